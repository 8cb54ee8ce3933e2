// Region names and era hints: the two small text tables used with stages.
// The stage generator names its regions from here and the play HUD shows the hints.
#include "world/content.hpp"

#include <algorithm>

namespace
{
// Looks up region names and era hints in two fixed tables indexed by era. Both lookups pass the
// era through clampEra, so an out-of-range number yields the nearest valid row instead of reading
// outside the table. They return references to strings held in static storage, so callers may keep
// them without copying.
int clampEra(int value)
{
    // The upper bound is the last row, as eraCount is a count and not an index.
    return std::clamp(value, 0, eraCount - 1);
}
}

// The region argument is the column itself: the even or odd chapter offset is not applied here, so
// a caller wanting the first odd-chapter name passes 5. Row order has to follow the era numbers.
// If eraCount grows without a new row, the table still compiles and the added era gets empty
// names.
const std::string& regionName(int era, int region)
{
    // Row = era; even chapters use columns 0..4, odd ones 5..9.
    static const std::array<std::array<std::string, 10>, eraCount> names = {{
        {{"Noon Fields", "Shadow Road", "Bell Tower Steps", "The Long Courtyard", "Sunflower Rows", "Gnomon Hill", "Throne Bridge", "High Noon Gate", "Moat Gardens", "The Sun's Throne"}},
        {{"Skyway Nine", "Holo Market", "Flicker Alley", "Arcade Heights", "Monorail Loop", "Pixel Plaza", "Tomorrow Docks", "Signal Spire", "Chrome Gardens", "The Engine Floor"}},
        {{"Sunken Pier", "Barnacle Row", "Porthole Steps", "Drowned Square", "Anchor Yard", "Brass Reef", "The Wreck Hall", "Ballast Bay", "Lantern Deep", "The Last Air"}},
        {{"First Swing", "Chime Steps", "Arc Bridge", "Bob Fields", "Divergent Way", "The Billionth Gap", "Double Swing", "Drift Hall", "Echo Arcs", "The Root"}},
        {{"Lobby of Hours", "Filing Halls", "Stamp Office", "Drawer Stacks", "Memo Bridge", "Clerk Steps", "Gear Courtyard", "The Tick Floor", "Archive Lift", "The Warden's Desk"}},
        {{"Ticket Gate", "Carousel Ring", "Teacup Steps", "Balloon Bridge", "Mirror Maze", "Coaster Loop", "Strongman Yard", "Popcorn Lane", "Funhouse Hall", "The Big Top"}},
        {{"First Light", "Fern Steps", "Tar Pits", "Boulder Run", "Smoke Ridge", "Amber Caves", "Magma Wells", "Raptor Nest", "Ash Falls", "The First Fire"}},
        {{"Frozen Shore", "Hanging Snow", "Stopped Falls", "Still Lake", "Icicle Row", "Bolt Terrace", "The Waiting Wave", "Glacier Steps", "Hush Valley", "The Second's Heart"}},
        {{"Outer Wall", "Record Halls", "Seal Steps", "Quill Bridge", "Gilded Stacks", "Bell Court", "The Last Library", "Throne Stairs", "Hourglass Hall", "The End of Time"}},
        {{"Lost Shore", "Half Castles", "Floating Cars", "Birthday Hill", "Cut Threads", "Stray Fields", "Forgotten Steps", "The Unsung Hall", "Leftover Bridge", "The Elder's Hollow"}},
    }};
    // Era 1 with region 12 reads row 1, column 9, "The Engine Floor"; a negative region reads
    // column 0.
    return names[clampEra(era)][std::clamp(region, 0, 9)];
}

// Takes only the era, so both chapter halves of an era share one hint.
const std::string& eraHint(int era)
{
    // Built on the first call and kept until the program ends; entries are matched to eras by
    // position alone.
    static const std::array<std::string, eraCount> hints = {
        "Sun-pads bounce you up high.",
        "Neon platforms flicker in and out of tomorrow. Time your jumps.",
        "The tide of years rises and falls. Under water you swim: tap Jump to stroke upward.",
        "Gusts from the swinging pendulums push you around, and lightning strikes where you stand still.",
        "Clock gears turn under your feet, and some platforms swing around in circles.",
        "Paradox jelly is bouncy. Very bouncy. It bounced before you landed.",
        "The first lava burns. Geysers blast fire: watch for the glow.",
        "The frozen second is slippery. Stop early!",
        "Records fly back and forth along the shelves.",
        "Pruned things don't last. Platforms crumble and blink away.",
    };
    // Era -1 gives the sun-pad hint, the first entry.
    return hints[clampEra(era)];
}
