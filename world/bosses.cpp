// The boss table: the 20 written chapter bosses, the 80 arena guardians made by
// rule from the case and era tables, and the final boss of the Mainline route.
#include "world/content.hpp"

namespace
{
// The guardians' (name, title) pairs, four per case in row order.
struct GuardianName
{
    // Both pointers refer to string literals, which live as long as the program; buildGuardian
    // copies the text into the std::string fields of BossInfo.
    const char* name;
    const char* title;
};

// The position of a pair decides everything else about its guardian: entry 8, Magma Beetle,
// belongs to case 8 / 4 = 2 and becomes boss row 28. Moving a pair therefore moves the name to
// other stats, colours and attacks. The array size is fixed, so a missing row would compile and
// leave null pointers, which must not reach a std::string.
const GuardianName guardianNames[80] = {
    {"Stamp Golem", "Approver of Forms"},
    {"Drawer Mimic", "Snapper of Fingers"},
    {"Paper Wasp", "Shredder of Files"},
    {"Tick Sentry", "Counter of Steps"},
    {"Filing Serpent", "Coiled in Cabinets"},
    {"Hourglass Crab", "Sand in the Joints"},
    {"Inkstamp Toad", "Approved and Croaked"},
    {"Memo Moth", "Fluttering Reminder"},
    {"Magma Beetle", "Shell of First Fire"},
    {"Ash Pterror", "Glider of Smoke"},
    {"Boulder Tortoise", "The Slow Avalanche"},
    {"Fern Lurker", "Hidden in the Fronds"},
    {"Tar Golem", "The Sticky Deep"},
    {"Spark Lizard", "Tail of Embers"},
    {"Volcano Toad", "The Bubbling Mouth"},
    {"Amber Wasp", "Stinger of Ages"},
    {"Shadow Hound", "Stuck at Noon"},
    {"Bell Golem", "Ringer of One O'Clock"},
    {"Sunflower Knight", "Facing Forever"},
    {"Banner Wraith", "Flag of the Long Day"},
    {"Gnomon Spider", "Weaver of Shade"},
    {"Court Jester", "Joke of Noon"},
    {"Moat Serpent", "Ripple at the Gate"},
    {"Gargoyle Owl", "Watcher of the Hour"},
    {"Anchor Golem", "The Heavy Drop"},
    {"Barnacle Bell", "Rusting Ringer"},
    {"Kelp Clock", "Tangle of Minutes"},
    {"Rust Eel", "Spark of the Deep"},
    {"Submarine Ray", "Glider of Wrecks"},
    {"Porthole Crab", "Peeker of Ages"},
    {"Ballast Octopus", "Eight Heavy Arms"},
    {"Lantern Angler", "The Drowned Light"},
    {"Lost Birthday", "A Cake That Never Ended"},
    {"Half Castle", "The Unfinished Keep"},
    {"Floating Car", "From a Cancelled Tomorrow"},
    {"Cut Thread", "The Unspooled"},
    {"Pruned Knight", "Armour of a Lost Battle"},
    {"Forgotten Song", "The Unsung Chorus"},
    {"Stray Crown", "Ruler of Nowhere"},
    {"Snip Wraith", "Leftover Scissors"},
    {"Holo Hound", "Barking Static"},
    {"Drone Swarm", "The Buzzing Grid"},
    {"Billboard Golem", "Advert of Tomorrow"},
    {"Laser Moth", "Wings of Light"},
    {"Chrome Serpent", "The Polished Coil"},
    {"Pixel Knight", "Eight-Bit Blade"},
    {"Signal Jelly", "The Flickering One"},
    {"Taxi Ray", "Glider of the Skyway"},
    {"Carousel Horse", "Round and Round Before"},
    {"Balloon Bear", "Popped Tomorrow"},
    {"Mirror Clown", "Laughing Backwards"},
    {"Ticket Wasp", "Admit None"},
    {"Teacup Golem", "Spin Before Sip"},
    {"Coaster Serpent", "The Loop That Ends First"},
    {"Popcorn Swarm", "Popped Before Heated"},
    {"Strongman Statue", "The Lifting Paradox"},
    {"Frozen Wave", "Crest That Never Falls"},
    {"Icicle Knight", "Blade of One Second"},
    {"Snowflake Wisp", "Hanging in the Air"},
    {"Stilled Lightning", "The Bolt That Waits"},
    {"Glacier Clock", "Frozen at the Tick"},
    {"Hush Penguin", "The Unblinking"},
    {"Rime Stag", "Antlers of Stopped Time"},
    {"Frost Moth", "Wings Mid-Beat"},
    {"Swing Golem", "Bob of the First Pendulum"},
    {"Chime Wraith", "Ringer at the Bottom"},
    {"Divergent Bat", "A Billionth Apart"},
    {"Arc Spider", "Weaver of Swings"},
    {"Chaos Knight", "Never the Same Twice"},
    {"Twin Pendulum", "The Double Swing"},
    {"Ripple Serpent", "Drift of Timelines"},
    {"Echo Swarm", "A Hundred Almost-Mes"},
    {"Archive Golem", "Keeper of Records"},
    {"Quill Sentinel", "Writer of Endings"},
    {"Seal Knight", "Wax and Iron"},
    {"Gilded Moth", "Eater of Old Pages"},
    {"Last Librarian", "Shusher of Time"},
    {"Bell of Ends", "The Final Toll"},
    {"Throne Spider", "Weaver of the Last Web"},
    {"Hourglass Titan", "The Final Grain"},
};

// The movement kinds a guardian may use.
const int guardianMovements[6] = {0, 1, 2, 3, 6, 7};

// Rows are filled by position, in the field order of BossInfo, and stand in case order. A row
// drawn as a hero has body kind -1, accessories 0 and a hero row from 18 to 24 as its last value;
// the other rows have a body kind from 0 to 6 and end in -1. The name must match the speaker name
// used in the dialogue, as with King Noon or Elder Sl.
std::vector<BossInfo> buildWrittenBosses()
{
    // Name, title, hits, size, speed, colour, accent, movement, attacks, body,
    // accessory 1, accessory 2, face, hero model.
    return {
        {"Ticker Hound", "Sniffer of Strays", 3, 1.5f, 5.0f, {150, 110, 60, 255}, {255, 220, 120, 255}, 0, {3, 0}, 4, 2, 6, 2, -1},
        {"Hunter Vex", "Enforcer of the Hourkeep", 4, 1.6f, 4.5f, {200, 120, 40, 255}, {255, 240, 200, 255}, 7, {1, 8, 6}, 1, 7, 3, 1, -1},
        {"Raptor of Hours", "Chewer of Mornings", 3, 1.7f, 6.0f, {110, 70, 40, 255}, {255, 150, 40, 255}, 6, {3, 9}, 3, 6, 0, 2, -1},
        {"Primal Pr", "The First Fire", 5, 1.9f, 4.5f, {200, 90, 30, 255}, {255, 200, 80, 255}, 3, {9, 4, 0}, -1, 0, 0, 2, 18},
        {"Sundial Knight", "Keeper of Noon", 3, 1.8f, 4.0f, {210, 180, 110, 255}, {255, 220, 60, 255}, 0, {2, 6}, 2, 3, 7, 1, -1},
        {"King Noon", "Who Stopped the Shadows", 5, 2.3f, 2.4f, {255, 210, 90, 255}, {255, 120, 60, 255}, 2, {0, 6, 7}, 5, 7, 5, 2, -1},
        {"Clockfish", "Swallower of Tides", 3, 1.7f, 4.5f, {60, 140, 160, 255}, {150, 255, 230, 255}, 3, {0, 1}, 0, 1, 6, 1, -1},
        {"Captain Cl", "Captain of Nothing", 5, 1.9f, 4.0f, {40, 120, 150, 255}, {255, 230, 150, 255}, 1, {3, 5, 0}, -1, 0, 0, 2, 19},
        {"The Pruner", "Snip of the Void", 4, 1.6f, 5.0f, {30, 45, 40, 255}, {120, 255, 170, 255}, 1, {5, 8}, 6, 5, 4, 3, -1},
        {"Elder Sl", "Keeper of the Pruned", 6, 2.1f, 3.5f, {170, 200, 170, 255}, {255, 255, 220, 255}, 2, {6, 2, 7}, -1, 0, 0, 2, 20},
        {"Glitch Lt", "Tomorrow, Flickering", 4, 1.8f, 5.5f, {0, 255, 230, 255}, {255, 60, 220, 255}, 7, {8, 1, 4}, -1, 0, 0, 2, 21},
        {"The Tomorrow Engine", "Builder of Futures", 6, 2.4f, 2.0f, {70, 40, 120, 255}, {60, 220, 255, 255}, 2, {6, 4, 5}, 4, 5, 3, 3, -1},
        {"Ringmaster Ripple", "Seller of Never", 4, 1.7f, 5.0f, {200, 60, 120, 255}, {120, 255, 200, 255}, 6, {7, 1, 8}, 3, 7, 1, 2, -1},
        {"Twin aLt", "The Paradox Twins", 6, 1.8f, 5.0f, {255, 120, 230, 255}, {255, 215, 0, 255}, 4, {0, 8, 1}, -1, 0, 0, 2, 22},
        {"The Frozen Moment", "One Second, Forever", 4, 1.8f, 4.5f, {200, 230, 250, 255}, {150, 230, 255, 255}, 1, {4, 6}, 2, 4, 5, 1, -1},
        {"Iron Sr", "The Sr Who Never Stopped", 6, 2.2f, 3.5f, {170, 175, 190, 255}, {255, 70, 70, 255}, 0, {2, 3, 4}, -1, 0, 0, 2, 23},
        {"Pendulum Hydra", "The Swinging Many", 5, 2.0f, 4.0f, {90, 60, 130, 255}, {255, 230, 120, 255}, 3, {6, 0, 5}, 5, 5, 4, 3, -1},
        {"Shadow Sl", "Root of the Complexity", 7, 1.9f, 5.0f, {110, 60, 160, 255}, {255, 230, 120, 255}, 7, {5, 8, 3, 0}, -1, 0, 0, 2, 24},
        {"Clock Sentinel", "Guard of the Last Hour", 5, 2.2f, 2.0f, {120, 80, 50, 255}, {255, 210, 120, 255}, 2, {0, 2, 5}, 4, 3, 7, 1, -1},
        {"The Hand of Hours", "Keeper of the Mainline", 9, 2.6f, 3.5f, {230, 190, 120, 255}, {255, 250, 230, 255}, 7, {0, 6, 5, 4, 8, 9, 3}, 1, 3, 5, 1, -1},
    };
}

// Guardian i (0..79) of case i / 4, coloured from that case's era.
BossInfo buildGuardian(int i)
{
    // Integer division groups the guardians in fours: i = 37 gives case 9, and i & 3 = 1 makes it
    // the second of that case.
    const int caseIndex = i / 4;
    // The case table supplies the era number, so both tables get built here if they were not yet.
    // The reference points into the era table, which lives on after this call.
    const Era& era = eraTable()[caseTable()[caseIndex].era];
    BossInfo info;
    info.name = guardianNames[i].name;
    info.title = guardianNames[i].title;
    // Whole steps of seven cases: 3 hits in cases 0 to 6, 4 in cases 7 to 13, 5 in cases 14 to 19.
    info.hits = caseIndex / 7 + 3;
    // Size grows within a case: 1.7, 1.92, 2.14, then 2.36 for its fourth guardian.
    info.size = 1.7f + 0.22f * static_cast<float>(i & 3);
    // Speeds cycle through 3.6, 4.2 and 4.8. Three does not divide the group of four, so the next
    // case starts at another speed: case 0 at 3.6, case 1 at 4.2.
    info.speed = 3.6f + 0.6f * static_cast<float>(i % 3);

    // A hashed colour gives each guardian its own tint over the era's tones.
    const Rgba hashed = {static_cast<std::uint8_t>(41 * i % 190 + 60),
                         static_cast<std::uint8_t>(89 * i % 190 + 60),
                         static_cast<std::uint8_t>(37 * i % 190 + 60), 255};
    // Even guardians start from the era's body colour, odd ones from halfway between it and the
    // ground colour.
    const Rgba body = lerpRgba(era.colours[4], era.colours[3], 0.5f * static_cast<float>(i & 1));
    // The hashed channels lie in 60..249, so they fit a byte and are never near black; i = 5 gives
    // 75, 125, 245. Only 35 percent of that is mixed in, which keeps the era's tone dominant.
    info.colour = lerpRgba(body, hashed, 0.35f);
    // The hashed share rises with the place in the case: 0.25, 0.35, 0.45, 0.55.
    info.accent = lerpRgba(era.colours[5], hashed, 0.25f + 0.1f * static_cast<float>(i & 3));
    // Modulo 6, adding 5 is the same as stepping back by 1, so the four guardians of a case get
    // four different movements. Case 0 takes entries 2, 1, 0, 5, which are kinds 2, 1, 0, 7.
    info.movement = guardianMovements[(caseIndex + 5 * i + 2) % 6];

    // Two attacks, three from case 8 on, never the same kind twice.
    const int first = (i + 3) % 10;
    // This equals first whenever i leaves 4 after division by 5: i = 4 gives 7 for both, and
    // second then becomes 8. One step is enough, as there is only one value to avoid.
    int second = (3 * i + 5) % 10;
    if (second == first)
        second = (second + 1) % 10;
    // The order matters, since a fight runs through the list from the front and starts over.
    info.attacks = {first, second};
    if (i >= 32)
    {
        // With two of ten kinds taken, the loop below ends after two steps at the latest. For i =
        // 32 the first two are 5 and 1, and third moves from 5 to 6.
        int third = (7 * i + 1) % 10;
        while (third == first || third == second)
            third = (third + 1) % 10;
        info.attacks.push_back(third);
    }

    // Stays in 0..6, never the -1 that marks a row drawn as a hero.
    info.bodyKind = (i + 3) % 7;
    // Changes once every seven guardians, just when the body kinds have all been used, so a pair
    // of body and first accessory comes back only after 56 guardians.
    info.accessory1 = (i / 7 + 2) % 8;
    // The offset is 1 to 5, less than the 8 kinds, so the second accessory always differs from the
    // first: i = 0 gives 2 and 5.
    info.accessory2 = (info.accessory1 + (i + 2) % 5 + 1) % 8;
    // Keeps to faces 1 to 3; i = 0, 1, 2 give 2, 3, 1.
    info.face = (i + 1) % 3 + 1;
    info.heroModel = -1;
    return info;
}

// Row 100: Nul, who replaces the Hand of Hours when the Mainline was kept.
BossInfo buildFinalBoss(const BossInfo& handOfHours)
{
    // Nul has the same 9 hits and the same attack list as the boss he replaces, copied from the
    // row so that a change there reaches both. He is smaller, 2.4 against 2.6, and faster, 4.5
    // against 3.5.
    return {"Nul", "Father of Complexities", 9, 2.4f, 4.5f, {20, 20, 30, 255}, {255, 230, 120, 255}, 7,
            handOfHours.attacks, 5, 5, 6, 3, -1};
}

// The order of the three parts is what readers rely on: rows 0..19 written, 20..99 guardians, 100
// the final boss, as firstGuardianRow and finalBossRow state. A further written boss would shift
// all rows after it.
std::vector<BossInfo> buildBosses()
{
    std::vector<BossInfo> bosses = buildWrittenBosses();
    for (int i = 0; i < 80; ++i)
        bosses.push_back(buildGuardian(i));
    // Row 19 is the Hand of Hours. The new row is complete, with its own copy of the attacks,
    // before push_back may move the vector's storage, so the reference into the same vector does
    // no harm.
    bosses.push_back(buildFinalBoss(bosses[19]));
    return bosses;
}
}

const std::vector<BossInfo>& bossTable()
{
    // Built once, on the first call, even if several threads arrive together. The build calls
    // caseTable and eraTable, so building those must not call back into bossTable.
    static const std::vector<BossInfo> bosses = buildBosses();
    return bosses;
}
