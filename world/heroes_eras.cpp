// The hero and era tables, written out as literals. Rows never change and are
// read by position: hero indices live in saves, the mastery file and packets.
#include "world/content.hpp"

#include "audio/songs.hpp"

namespace
{
// The written part of an era row; the song generator is bound after.
struct EraRow
{
    // The rows in buildEras fill these fields by position, so inserting or moving a field means
    // changing every row.
    const char* name;
    const char* description;
    // A row needs nested braces here: one pair for std::array, one for the plain array inside it,
    // then one for each colour.
    std::array<Rgba, 6> colours;
    // Also the subscript that picks the row's song, so it must lie between 0 and eraCount - 1.
    int index;
    const char* word;
};

// Writes the roster as one list whose order is the hero index. In the first eighteen rows the
// ability number equals the row, from 0 for Sl to 17 for Tk. The seven variants after them reuse
// those numbers: Primal Pr shares 4 with Todric, Elder Sl 15 with Nk, Iron Sr 17 with Tk. A change
// to what a shared number does therefore reaches both heroes, and the ability text of both rows
// has to stay true.
std::vector<Hero> buildHeroes()
{
    // Name, people, body kind, segments, colour, run, jump, ability, ability
    // name, ability text, unlock case, variant.
    return {
        {"Sl", 0, 0, 3, {120, 255, 120, 255}, 9.0f, 12.5f, 0, "Spin Dash",
         "Hold Ability to rev up, let go to blast forward through enemies",
         -1, false},
        {"Fr", 0, 0, 4, {0, 200, 255, 255}, 8.4f, 12.5f, 1, "Glide",
         "Hold Jump in the air to glide down slowly",
         -1, false},
        {"Tr", 0, 0, 5, {0, 255, 181, 255}, 8.2f, 12.3f, 2, "Wings",
         "Press Jump in the air to flap your wings (4 flaps)",
         -1, false},
        {"Ktr", 0, 0, 6, {240, 180, 30, 255}, 8.6f, 12.6f, 3, "Golden Wings",
         "Jump in the air for 3 big golden flaps. Ktr's own powers: Golden Breath, Golden Flight and his Domain Expansion, Golden Rain!",
         -1, false},
        {"Todric", 0, 0, 40, {255, 215, 50, 255}, 8.8f, 12.4f, 4, "Bounce",
         "Press Ability in the air to slam down and bounce up high",
         -1, false},
        {"Sr", 1, 0, 7, {255, 60, 60, 255}, 9.2f, 12.5f, 5, "Homing Attack",
         "Press Ability in the air to dash at the nearest enemy",
         -1, false},
        {"Pr", 1, 0, 8, {255, 140, 0, 255}, 8.5f, 12.4f, 6, "Flame Dash",
         "Press Ability to burst forward in flames. Fire and lava can't hurt Pr",
         -1, false},
        {"Lt", 1, 0, 9, {255, 0, 150, 255}, 8.1f, 12.3f, 7, "Gadget Spring",
         "Press Ability to build a spring under you, even in mid-air",
         -1, false},
        {"aLt", 1, 0, 10, {255, 215, 0, 255}, 8.7f, 12.5f, 8, "Blink",
         "Press Ability to teleport forward, straight through enemies",
         -1, false},
        {"Wr", 2, 1, 3, {90, 170, 255, 255}, 8.3f, 12.4f, 9, "Bubble Float",
         "Press Ability to float up inside a bubble. Press again to pop it",
         3, false},
        {"Cl", 2, 1, 4, {255, 120, 110, 255}, 8.6f, 12.4f, 10, "Tide Surge",
         "Press Ability to ride a wave forward, even across gaps",
         3, false},
        {"Shl", 2, 1, 6, {60, 230, 210, 255}, 8.4f, 12.4f, 11, "Whirlpool",
         "Press Ability to spin a whirlpool that pulls in sparks and smashes enemies",
         3, false},
        {"Zt", 3, 2, 4, {255, 240, 80, 255}, 8.8f, 12.5f, 12, "Lightning",
         "Press Ability to strike every enemy around you with lightning",
         5, false},
        {"Gst", 3, 2, 5, {200, 220, 255, 255}, 8.6f, 12.2f, 13, "Gust Jump",
         "Press Jump in the air for a second and a third jump on the wind",
         5, false},
        {"Vlt", 3, 2, 6, {170, 90, 255, 255}, 9.4f, 12.4f, 14, "Thunder Dash",
         "Press Ability to dash in a straight line, in the air too",
         5, false},
        {"Nk", 4, 3, 8, {205, 160, 90, 255}, 8.4f, 12.4f, 15, "Time Slow",
         "Press Ability to slow down the whole world for a few seconds",
         1, false},
        {"Rw", 4, 3, 10, {150, 200, 170, 255}, 8.5f, 12.4f, 16, "Rewind",
         "Press Ability to rewind yourself to where you were 3 seconds ago",
         1, false},
        {"Tk", 4, 3, 12, {230, 110, 70, 255}, 8.3f, 12.4f, 17, "Wind-up Shield",
         "Press Ability to wind up a shield that blocks one hit",
         1, false},
        {"Primal Pr", 5, 2, 8, {200, 90, 30, 255}, 8.9f, 12.8f, 4, "Club Slam",
         "Press Ability in the air to slam down like a falling boulder and bounce up high",
         9, true},
        {"Captain Cl", 5, 1, 4, {40, 120, 150, 255}, 8.4f, 12.4f, 9, "Diving Bell",
         "Press Ability to float up inside a brass diving bell. Press again to drop out",
         9, true},
        {"Elder Sl", 5, 0, 3, {170, 200, 170, 255}, 8.0f, 12.2f, 15, "Old Patience",
         "Press Ability to slow the whole world down. Elder Sl has seen it all before",
         9, true},
        {"Glitch Lt", 5, 3, 9, {0, 255, 230, 255}, 8.6f, 12.4f, 8, "Glitch Step",
         "Press Ability to glitch forward, straight through enemies",
         10, true},
        {"Twin aLt", 5, 2, 10, {255, 120, 230, 255}, 8.8f, 12.5f, 13, "Twin Jump",
         "Press Jump in the air for a second and a third jump, one for each twin",
         13, true},
        {"Iron Sr", 5, 3, 7, {170, 175, 190, 255}, 8.6f, 12.2f, 17, "Iron Plating",
         "Press Ability to bolt on a plate of armour that blocks one hit",
         15, true},
        {"Shadow Sl", 5, 0, 3, {110, 60, 160, 255}, 9.6f, 12.6f, 14, "Shadow Dash",
         "Press Ability to dash through the dark in a straight line, in the air too",
         17, true},
    };
}

// Joins the written rows and the song functions into the era table. Rows are pushed in the order
// written, and their indices run from 0 to 9 in that same order, so the era at position i also has
// index i.
std::vector<Era> buildEras()
{
    // The array takes its length from the rows and the loop below runs once for each, so a new row
    // needs no count changed here, but it does need a song at its index.
    const EraRow rows[] = {
        {"The Sundial Kingdom",
         "Where the shadows stopped moving at noon, a thousand years ago",
         {{{120, 170, 255, 255}, {255, 235, 190, 255}, {250, 225, 185, 255}, {150, 200, 90, 255}, {170, 120, 70, 255}, {255, 200, 60, 255}}},
         0, "Noon"},
        {"Neon Tomorrow",
         "A city from a future that hasn't happened yet, and keeps flickering",
         {{{20, 10, 50, 255}, {120, 40, 160, 255}, {80, 30, 120, 255}, {60, 220, 255, 255}, {70, 40, 120, 255}, {255, 60, 220, 255}}},
         1, "Soon"},
        {"The Drowned Century",
         "A hundred years that sank, and are still sinking",
         {{{20, 80, 120, 255}, {110, 190, 200, 255}, {90, 160, 180, 255}, {200, 190, 150, 255}, {90, 110, 120, 255}, {120, 255, 220, 255}}},
         2, "Ebb"},
        {"The Complexity",
         "Not one timeline, not two: a thousand, all a billionth apart",
         {{{25, 15, 45, 255}, {130, 90, 170, 255}, {90, 60, 130, 255}, {170, 150, 200, 255}, {80, 60, 110, 255}, {255, 230, 120, 255}}},
         3, "Swing"},
        {"The Hourkeep",
         "The agency at the edge of time, where every second is filed away",
         {{{170, 110, 60, 255}, {255, 215, 150, 255}, {235, 190, 130, 255}, {200, 160, 90, 255}, {110, 80, 50, 255}, {255, 240, 200, 255}}},
         4, "Tick"},
        {"The Paradox Fair",
         "A fairground where the rides end before they start",
         {{{255, 140, 190, 255}, {255, 230, 200, 255}, {255, 205, 215, 255}, {255, 240, 220, 255}, {190, 90, 130, 255}, {120, 255, 200, 255}}},
         5, "Again"},
        {"Dawn of Days",
         "The very first morning, still hot from the making",
         {{{90, 30, 20, 255}, {240, 140, 60, 255}, {170, 80, 40, 255}, {120, 95, 70, 255}, {70, 45, 35, 255}, {255, 160, 40, 255}}},
         6, "First"},
        {"The Frozen Second",
         "One single second, stopped and stretched out forever",
         {{{150, 200, 235, 255}, {240, 250, 255, 255}, {220, 238, 250, 255}, {240, 248, 255, 255}, {140, 190, 230, 255}, {150, 230, 255, 255}}},
         7, "Still"},
        {"The Citadel at the End of Time",
         "The last castle, where every timeline's records are kept",
         {{{30, 20, 30, 255}, {140, 100, 80, 255}, {100, 70, 60, 255}, {230, 215, 190, 255}, {110, 50, 50, 255}, {255, 210, 120, 255}}},
         8, "Last"},
        {"The Pruning Grounds",
         "Where the Hourkeep sends everything it cuts from time",
         {{{6, 8, 10, 255}, {40, 55, 50, 255}, {16, 22, 20, 255}, {200, 235, 215, 255}, {40, 55, 50, 255}, {120, 255, 170, 255}}},
         9, ""},
    };
    // Holds the generators themselves; no song is made here. Extra entries would not compile, but
    // with too few the remaining std::function objects would be empty, and calling one throws
    // std::bad_function_call.
    const std::function<Song()> songs[eraCount] = {songEra0, songEra1, songEra2, songEra3, songEra4,
                                                   songEra5, songEra6, songEra7, songEra8, songEra9};
    std::vector<Era> eras;
    for (const EraRow& row : rows)
    {
        Era era;
        era.name = row.name;
        era.description = row.description;
        era.colours = row.colours;
        era.index = row.index;
        // Goes by the row's own index and not by its place in the loop, so a row moved within the
        // list keeps its song. The subscript is unchecked: an index of eraCount or more would read
        // past the end.
        era.song = songs[row.index];
        era.word = row.word;
        // The era is moved in to avoid copying what it owns, so it must not be read after this
        // line.
        eras.push_back(std::move(era));
    }
    return eras;
}
}

// A row's unlock case counts from 0 like the case index: Glitch Lt has 10, the case in which
// Glitch Lt asks to come along. The first nine rows have -1, which no case index from 0 to 19 can
// equal, so the field must be tested before it serves as an index.
const std::vector<Hero>& heroTable()
{
    // A local static is built once, on the first call, even if several threads arrive together.
    // Other globals can therefore use the table while they are being initialised, whatever the
    // order of the source files.
    static const std::vector<Hero> heroes = buildHeroes();
    // Callers share this one table. Nothing can add to a const vector, so references to its rows
    // stay good until static objects are destroyed at exit.
    return heroes;
}

// Counts the table itself, so it follows the rows: 25 of them, giving hero indices 0 to 24. The
// call builds the table if nothing has asked for it yet.
int heroCount()
{
    // The size is unsigned; as an int it can be compared with a signed hero index without -1
    // turning into a huge number.
    return static_cast<int>(heroTable().size());
}

// Works like heroTable but with its own static, so asking for one table does not build the other.
const std::vector<Era>& eraTable()
{
    static const std::vector<Era> eras = buildEras();
    return eras;
}
