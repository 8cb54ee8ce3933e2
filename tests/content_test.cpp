/*
 * Checks the game's story data and its small lookup and colour helpers against values written out
 * by hand. The hero, era, case and boss tables are fetched through accessor functions and only
 * read, so the tests share no changing state and can run in any order. Rules that hold for whole
 * tables are checked in loops, and single rows are then compared literally to catch slips in the
 * data. Tables are also checked against one another: cases against eras, boss models against
 * heroes, and dialogue speakers against both name lists.
 */
#include "world/content.hpp"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The longest dialogue line the story box takes: three rows of its 780-pixel
// text area at size 19. A bold sans font averages about 12.5 pixels a character
// there, so 60 characters fit a row with room for wide capitals.
constexpr std::size_t lineBudget = 150;
// Wrapping strands space at row ends, so the 150-character budget stays below the 3 * 60 = 180
// that full rows would hold.
constexpr std::size_t charsPerRow = 60;
constexpr int boxRows = 3;

// Greedy word wrap: a word joins the current row if it still fits with one space before it, else
// it opens a new row. Runs of white space count as one break, empty text gives 0 rows, and a word
// longer than a row still counts as a single row.
int wrappedRows(const std::string& text)
{
    std::istringstream words(text);
    std::string word;
    int rows = 0;
    std::size_t rowLength = 0;
    while (words >> word)
    {
        // With 54 characters in the row, a 5-letter word makes 54 + 1 + 5 = 60 and stays, while a
        // 6-letter word makes 61 and wraps. The rows == 0 test opens the first row without
        // counting a leading space.
        if (rows == 0 || rowLength + 1 + word.size() > charsPerRow)
        {
            ++rows;
            rowLength = word.size();
        }
        else
            rowLength += 1 + word.size();
    }
    return rows;
}

// "Speaker/route" for every line of a scene, in order.
std::vector<std::string> speakerSlots(const std::vector<DialogueLine>& lines)
{
    // Flattened to strings, a scene can be compared in one go, covering line count, order, speaker
    // and route together.
    std::vector<std::string> slots;
    for (const DialogueLine& line : lines)
        slots.push_back(line.speaker + "/" + std::to_string(line.route));
    return slots;
}

// Counts the lines a player with this choice would see, leaving the rule itself to
// lineShownForChoice.
int shownCount(const std::vector<DialogueLine>& lines, int choice)
{
    int count = 0;
    for (const DialogueLine& line : lines)
        count += lineShownForChoice(line.route, choice) ? 1 : 0;
    return count;
}

// Gives the first match, or null if there is none. The pointer leads into the caller's vector, so
// it must not outlive that vector.
const DialogueLine* findLine(const std::vector<DialogueLine>& lines, const std::string& speaker, int route)
{
    for (const DialogueLine& line : lines)
        if (line.speaker == speaker && line.route == route)
            return &line;
    return nullptr;
}
}

TEST(Content, TablesHaveTheirSizesAndAreBuiltOnce)
{
    EXPECT_EQ(heroCount(), 25);
    EXPECT_EQ(heroTable().size(), 25u);
    EXPECT_EQ(eraTable().size(), 10u);
    EXPECT_EQ(caseTable().size(), 20u);
    EXPECT_EQ(bossTable().size(), 101u);
    // Equal addresses show that both calls hand out the same table, so references taken from it
    // stay usable across calls.
    EXPECT_EQ(&heroTable(), &heroTable());
    EXPECT_EQ(&eraTable(), &eraTable());
    EXPECT_EQ(&caseTable(), &caseTable());
    EXPECT_EQ(&bossTable(), &bossTable());
    // Counted again after the repeated calls: a table that appended its rows on each call would
    // have grown past 101 by now.
    EXPECT_EQ(bossTable().size(), 101u);
}

TEST(Content, HeroRowsKeepTheirInvariants)
{
    const auto& heroes = heroTable();
    for (int i = 0; i < heroCount(); ++i)
    {
        const Hero& hero = heroes[i];
        SCOPED_TRACE(hero.name);
        // Either -1 or an index into the 20-row case table.
        EXPECT_GE(hero.unlockCase, -1);
        EXPECT_LT(hero.unlockCase, 20);
        EXPECT_GE(hero.ability, 0);
        EXPECT_LE(hero.ability, 17);
        // The first 18 heroes cover abilities 0 to 17, one each in row order. Later heroes reuse
        // one of these, as row 22 does with ability 13, so the equality stops at row 17.
        if (i < 18)
        {
            EXPECT_EQ(hero.ability, i);
        }
        // Holds in both directions: a hero with people 5 must be a variant, and no other hero may
        // be one.
        EXPECT_EQ(hero.variant, hero.people == 5);
        EXPECT_EQ(hero.colour.a, 255);
        // Row 4 is the one exception to the 3 to 12 segment range, so it is pinned to its exact
        // value.
        if (i == 4)
        {
            EXPECT_EQ(hero.bodySegments, 40);
        }
        else
        {
            EXPECT_TRUE(hero.bodySegments >= 3 && hero.bodySegments <= 12);
        }
    }
    // Spot checks across the transcription.
    EXPECT_EQ(heroes[3].name, "Ktr");
    EXPECT_EQ(heroes[13].abilityName, "Gust Jump");
    EXPECT_EQ(heroes[24].name, "Shadow Sl");
    EXPECT_EQ(heroes[24].colour, (Rgba{110, 60, 160, 255}));
    EXPECT_FLOAT_EQ(heroes[24].runSpeed, 9.6f);
    EXPECT_FLOAT_EQ(heroes[18].jumpSpeed, 12.8f);
    EXPECT_EQ(heroes[22].ability, 13);
    EXPECT_EQ(heroes[22].unlockCase, 13);
    EXPECT_EQ(heroes[15].unlockCase, 1);
    EXPECT_EQ(heroes[20].abilityText, "Press Ability to slow the whole world down. Elder Sl has seen it all before");
}

TEST(Content, EraRowsKeepTheirInvariants)
{
    const auto& eras = eraTable();
    for (int i = 0; i < 10; ++i)
    {
        // The stored index must equal the row's position, so that an era number can be used
        // directly to index the table.
        EXPECT_EQ(eras[i].index, i);
        // Only checks that a song is set; it is not played or called here.
        EXPECT_TRUE(static_cast<bool>(eras[i].song)) << i;
        for (const Rgba& colour : eras[i].colours)
            EXPECT_EQ(colour.a, 255);
    }
    EXPECT_EQ(eras[9].word, "");
    EXPECT_EQ(eras[0].word, "Noon");
    EXPECT_EQ(eras[8].name, "The Citadel at the End of Time");
    EXPECT_EQ(eras[4].colours[4], (Rgba{110, 80, 50, 255}));
    EXPECT_EQ(eras[9].colours[5], (Rgba{120, 255, 170, 255}));
    EXPECT_EQ(eras[5].colours[0], (Rgba{255, 140, 190, 255}));
}

TEST(Content, EveryEraOwnsTwoConsecutiveCases)
{
    // Cases 2k and 2k + 1 share an era, but the eras do not come in numeric order: cases 0 and 1
    // lie in era 4, and cases 8 and 9 in era 9.
    const int expectedEras[20] = {4, 4, 6, 6, 0, 0, 2, 2, 9, 9, 1, 1, 5, 5, 7, 7, 3, 3, 8, 8};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(caseTable()[i].era, expectedEras[i]) << "case " << i;
    EXPECT_EQ(caseTable()[0].title, "Case Number Zero");
    EXPECT_EQ(caseTable()[12].title, "Roll Up, Roll Up");
    EXPECT_EQ(caseTable()[19].title, "The End of Time");
}

TEST(Content, BossRowsKeepTheirInvariants)
{
    const auto& bosses = bossTable();
    for (std::size_t i = 0; i < bosses.size(); ++i)
    {
        const BossInfo& boss = bosses[i];
        SCOPED_TRACE(boss.name);
        // An empty list would pass the range loop below without a single check, so it has to be
        // ruled out first.
        ASSERT_FALSE(boss.attacks.empty());
        for (int attack : boss.attacks)
            EXPECT_TRUE(attack >= 0 && attack <= 9);
        EXPECT_TRUE(boss.movement >= 0 && boss.movement <= 7);
        // -1 stands for a boss not drawn as a hero; other values index heroTable.
        EXPECT_GE(boss.heroModel, -1);
        EXPECT_LT(boss.heroModel, heroCount());
        // A boss drawn as a hero carries that hero's name, so speakers find both.
        if (boss.heroModel >= 0)
        {
            EXPECT_EQ(heroTable()[boss.heroModel].name, boss.name);
            // The two ways of drawing a boss exclude each other: a hero model goes with bodyKind
            // -1, while the guardian rows further down have heroModel -1 and a body kind of their
            // own.
            EXPECT_EQ(boss.bodyKind, -1);
        }
    }
    EXPECT_EQ(bosses[1].name, "Hunter Vex");
    // Comparing vectors checks the order of the attacks as well as their set.
    EXPECT_EQ(bosses[19].attacks, (std::vector<int>{0, 6, 5, 4, 8, 9, 3}));
    EXPECT_EQ(bosses[17].attacks, (std::vector<int>{5, 8, 3, 0}));
    EXPECT_EQ(bosses[12].colour, (Rgba{200, 60, 120, 255}));
    EXPECT_FLOAT_EQ(bosses[11].size, 2.4f);

    const BossInfo& nul = bosses[finalBossRow];
    EXPECT_EQ(nul.name, "Nul");
    EXPECT_EQ(nul.title, "Father of Complexities");
    EXPECT_EQ(nul.hits, 9);
    // The final boss repeats row 19's attack list, so a change to one of them has to be made in
    // both.
    EXPECT_EQ(nul.attacks, bosses[19].attacks);
    EXPECT_EQ(nul.colour, (Rgba{20, 20, 30, 255}));
    EXPECT_EQ(nul.accessory2, 6);
    EXPECT_EQ(nul.face, 3);
}

// Compares five guardian rows field by field, where the next test checks only the rules that all
// 80 share.
TEST(Content, GuardianRowsMatchTheWorkedRows)
{
    struct Worked
    {
        int row;
        int hits;
        float size;
        float speed;
        Rgba colour;
        Rgba accent;
        int movement;
        std::vector<int> attacks;
        int body;
        int accessory1;
        int accessory2;
        int face;
    };
    // The rows are picked from both ends and the middle of the range. Row 52 is guardian 32: 32 /
    // 4 = 8 brings the third attack, and 8 / 7 + 3 gives 4 hits. Row 99 is guardian 79: 79 / 4 =
    // 19, and 19 / 7 + 3 gives 5 hits.
    const Worked rows[] = {
        {20, 3, 1.7f, 3.6f, {92, 73, 53, 255}, {206, 195, 165, 255}, 2, {3, 5}, 3, 2, 5, 2},
        {21, 3, 1.92f, 4.2f, {136, 130, 79, 255}, {201, 208, 163, 255}, 1, {4, 8}, 4, 2, 6, 3},
        {52, 4, 1.7f, 4.8f, {107, 122, 68, 255}, {148, 253, 153, 255}, 2, {5, 1, 6}, 0, 6, 3, 1},
        {53, 4, 1.92f, 3.6f, {107, 145, 135, 255}, {107, 217, 159, 255}, 1, {6, 4, 2}, 1, 6, 7, 2},
        {99, 5, 2.36f, 4.2f, {134, 107, 124, 255}, {152, 128, 127, 255}, 2, {2, 3, 4}, 5, 5, 7, 3},
    };
    for (const Worked& expected : rows)
    {
        const BossInfo& guardian = bossTable()[expected.row];
        SCOPED_TRACE(expected.row);
        EXPECT_EQ(guardian.hits, expected.hits);
        EXPECT_FLOAT_EQ(guardian.size, expected.size);
        EXPECT_FLOAT_EQ(guardian.speed, expected.speed);
        EXPECT_EQ(guardian.colour, expected.colour);
        EXPECT_EQ(guardian.accent, expected.accent);
        EXPECT_EQ(guardian.movement, expected.movement);
        EXPECT_EQ(guardian.attacks, expected.attacks);
        EXPECT_EQ(guardian.bodyKind, expected.body);
        EXPECT_EQ(guardian.accessory1, expected.accessory1);
        EXPECT_EQ(guardian.accessory2, expected.accessory2);
        EXPECT_EQ(guardian.face, expected.face);
        EXPECT_EQ(guardian.heroModel, -1);
    }
    // Guardian 4: b = 7 collides with a = 7 and moves on to 8.
    EXPECT_EQ(bossTable()[24].attacks, (std::vector<int>{7, 8}));
    EXPECT_EQ(bossTable()[20].name, "Stamp Golem");
    EXPECT_EQ(bossTable()[99].title, "The Final Grain");
}

TEST(Content, GuardianAttacksGrowAndNeverRepeat)
{
    // Movements 4 and 5 are allowed for bosses in general but not for guardians.
    const std::set<int> movements = {0, 1, 2, 3, 6, 7};
    for (int i = 0; i < 80; ++i)
    {
        const BossInfo& guardian = bossTable()[firstGuardianRow + i];
        // Integer division groups the guardians in fours. Guardian 31 gives 7 and has two attacks;
        // guardian 32 gives 8 and has three.
        const std::size_t expectedCount = i / 4 >= 8 ? 3 : 2;
        EXPECT_EQ(guardian.attacks.size(), expectedCount) << i;
        // A set drops duplicates, so equal sizes mean that no attack occurs twice in the list.
        EXPECT_EQ(std::set<int>(guardian.attacks.begin(), guardian.attacks.end()).size(),
                  guardian.attacks.size()) << i;
        EXPECT_TRUE(movements.count(guardian.movement)) << i;
        // Hits step up every 28 guardians: 0 to 27 have 3, 28 to 55 have 4, and 56 to 79 have 5.
        EXPECT_EQ(guardian.hits, i / 4 / 7 + 3) << i;
    }
}

TEST(Content, CaseScenesHaveTheirSpeakersAndRoutes)
{
    // Each case holds its opening first and its closing second. Route 0 is shown whatever the
    // choice, while routes 1 and 2 belong to one choice each and first appear in case 10.
    const std::vector<std::vector<std::string>> expected[20] = {
        {{"Sl/0", "Warden Ozz/0", "Sr/0", "Warden Ozz/0", "Warden Ozz/0"},
         {"Fr/0", "Warden Ozz/0"}},
        {{"Tk/0", "Nk/0", "Warden Ozz/0", "Hunter Vex/0"},
         {"Hunter Vex/0", "Warden Ozz/0", "Warden Ozz/0", "Rw/0", "Warden Ozz/0"}},
        {{"Pr/0", "Lt/0", "Warden Ozz/0"},
         {"Ktr/0", "Sl/0"}},
        {{"Primal Pr/0", "Pr/0", "Hunter Vex/0", "Sr/0"},
         {"Primal Pr/0", "Hunter Vex/0", "Pr/0", "Warden Ozz/0", "Wr/0"}},
        {{"Fr/0", "Cl/0", "Warden Ozz/0"},
         {"Shl/0", "Todric/0"}},
        {{"King Noon/0", "Ktr/0"},
         {"King Noon/0", "Zt/0", "Gst/0"}},
        {{"Wr/0", "Warden Ozz/0", "Vlt/0"},
         {"Cl/0", "Sl/0"}},
        {{"Captain Cl/0", "Cl/0", "Hunter Vex/0", "Ktr/0"},
         {"Captain Cl/0", "Hunter Vex/0", "Warden Ozz/0", "Hunter Vex/0"}},
        {{"Warden Ozz/0", "Tr/0", "Warden Ozz/0"},
         {"Lt/0", "Primal Pr/0"}},
        {{"Elder Sl/0", "Sl/0", "Elder Sl/0", "Elder Sl/0"},
         {"Elder Sl/0", "Hunter Vex/0", "Warden Ozz/0"}},
        {{"Elder Sl/1", "Glitch Lt/1", "Hunter Vex/2", "Warden Ozz/2", "Lt/0"},
         {"Glitch Lt/1", "Glitch Lt/2", "Tk/0"}},
        {{"Nk/0", "Warden Ozz/0"},
         {"Rw/0", "Hunter Vex/2", "Elder Sl/1"}},
        {{"Todric/0", "Gst/0", "Warden Ozz/0"},
         {"Shl/0", "Fr/0"}},
        {{"Twin aLt/0", "Twin aLt/0", "aLt/0"},
         {"Twin aLt/1", "Hunter Vex/2", "Warden Ozz/0"}},
        {{"Zt/0", "Warden Ozz/0"},
         {"Ktr/0", "Sr/0"}},
        {{"Iron Sr/0", "Sr/0"},
         {"Iron Sr/1", "Hunter Vex/2", "Hunter Vex/2", "Warden Ozz/2", "Elder Sl/1"}},
        {{"Gst/0", "Rw/0", "Warden Ozz/0"},
         {"Vlt/0", "Tr/0"}},
        {{"Shadow Sl/0", "Sl/0", "Hunter Vex/2"},
         {"Shadow Sl/1", "Elder Sl/1", "Hunter Vex/2", "Warden Ozz/2"}},
        {{"Warden Ozz/0", "Todric/0", "Elder Sl/1", "Hunter Vex/2"},
         {"Nk/0", "Warden Ozz/0"}},
        {{"The Hand of Hours/1", "Elder Sl/1", "Sl/1", "Nul/2", "Hunter Vex/2", "Sl/2"},
         {"The Hand of Hours/1", "Elder Sl/1", "Warden Ozz/1", "Sl/1", "Nul/2", "Warden Ozz/2", "Hunter Vex/2", "Sr/0"}},
    };
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(speakerSlots(caseTable()[i].opening), expected[i][0]);
        EXPECT_EQ(speakerSlots(caseTable()[i].closing), expected[i][1]);
    }
}

TEST(Content, QuotedLinesStandAsWritten)
{
    const Case& first = caseTable()[0];
    EXPECT_EQ(first.opening[1].text, "Name? Shape? Timeline? Never mind, I have it here. Sl, three sides, the Prime "
                                     "Meadows line. You're under arrest.");
    const DialogueLine* elder = findLine(caseTable()[10].opening, "Elder Sl", 1);
    const DialogueLine* vex = findLine(caseTable()[10].opening, "Hunter Vex", 2);
    // Stops the test if either line is missing, because both pointers are dereferenced next.
    ASSERT_TRUE(elder && vex);
    EXPECT_EQ(elder->text, "You chose to set us free. Then let's go somewhere with a little more light.");
    EXPECT_EQ(vex->text, "You chose the Mainline. Good. A whole city of strays flickered into tomorrow. Prune it.");
}

TEST(Content, EveryLineFitsTheStoryBox)
{
    for (std::size_t c = 0; c < caseTable().size(); ++c)
        for (const auto* scene : {&caseTable()[c].opening, &caseTable()[c].closing})
        {
            EXPECT_GE(scene->size(), 2u) << "case " << c;
            for (const DialogueLine& line : *scene)
            {
                SCOPED_TRACE("case " + std::to_string(c) + ": " + line.text);
                // Needed on its own, since empty text wraps to 0 rows and would pass the limits
                // below.
                EXPECT_FALSE(line.text.empty());
                EXPECT_LE(line.text.size(), lineBudget);
                // The character count alone is not enough: long words can leave rows part empty
                // and push a line within budget onto a fourth row.
                EXPECT_LE(wrappedRows(line.text), boxRows);
                // wrappedRows treats a line break like a space, so a break inside the text would
                // add a row that the count misses.
                EXPECT_EQ(line.text.find('\n'), std::string::npos);
            }
        }
}

TEST(Content, SpeakersAreFoundByName)
{
    // Collects the names a speaker may have: these three, the heroes, the first 20 bosses and the
    // final boss. Guardian names are left out, so a line spoken under one fails unless the name is
    // also in the list.
    std::set<std::string> known = {"Warden Ozz", "Hunter Vex", "Nul"};
    for (const Hero& hero : heroTable())
        known.insert(hero.name);
    for (int row = 0; row < 20; ++row)
        known.insert(bossTable()[row].name);
    known.insert(bossTable()[finalBossRow].name);
    std::set<std::string> speakers;
    for (const Case& story : caseTable())
        for (const auto* scene : {&story.opening, &story.closing})
            for (const DialogueLine& line : *scene)
            {
                EXPECT_TRUE(known.count(line.speaker)) << line.speaker;
                // Kept for the reverse check below, which makes sure that the listed bosses do
                // speak somewhere.
                speakers.insert(line.speaker);
            }
    // Bosses that speak do so under their row's own name.
    for (int row : {1, 3, 5, 7, 9, 10, 13, 15, 17, 19, finalBossRow})
        EXPECT_TRUE(speakers.count(bossTable()[row].name)) << row;
}

TEST(Content, RoutesSplitOnlyAfterTheChoice)
{
    // Cases 0 to 9 come before the choice, so a line bound to a route there would be hidden from
    // some players.
    for (int c = 0; c < 10; ++c)
        for (const auto* scene : {&caseTable()[c].opening, &caseTable()[c].closing})
            for (const DialogueLine& line : *scene)
                EXPECT_EQ(line.route, 0) << "case " << c;

    // Choice 0 (not made) reads as route 1.
    EXPECT_TRUE(lineShownForChoice(1, 0));
    EXPECT_FALSE(lineShownForChoice(2, 0));
    EXPECT_TRUE(lineShownForChoice(0, 2));
    EXPECT_FALSE(lineShownForChoice(1, 2));

    struct Shown
    {
        int caseIndex;
        bool closing;
        int routeOne;
        int routeTwo;
    };
    // Case 17's opening has routes 0, 0 and 2, so route 1 sees two lines and route 2 sees three.
    // Case 19's closing has four lines for route 1, three for route 2 and one for both, giving 5
    // and 4.
    const Shown counts[] = {{10, false, 3, 3}, {17, false, 2, 3}, {19, false, 3, 3}, {19, true, 5, 4},
                            {15, true, 2, 3},  {0, false, 5, 5}};
    for (const Shown& shown : counts)
    {
        const Case& story = caseTable()[shown.caseIndex];
        const auto& lines = shown.closing ? story.closing : story.opening;
        // Choices 0 and 1 must give the same count, since a choice not yet made reads as route 1.
        EXPECT_EQ(shownCount(lines, 0), shown.routeOne) << shown.caseIndex;
        EXPECT_EQ(shownCount(lines, 1), shown.routeOne) << shown.caseIndex;
        EXPECT_EQ(shownCount(lines, 2), shown.routeTwo) << shown.caseIndex;
    }
}

TEST(Content, RegionNamesAndHintsClampTheirArguments)
{
    EXPECT_EQ(regionName(0, 0), "Noon Fields");
    EXPECT_EQ(regionName(4, 9), "The Warden's Desk");
    EXPECT_EQ(regionName(9, 9), "The Elder's Hollow");
    // Both arguments clamp separately to 0 to 9: (-3, -1) becomes (0, 0), and (12, 40) becomes (9,
    // 9).
    EXPECT_EQ(regionName(-3, -1), "Noon Fields");
    EXPECT_EQ(regionName(12, 40), "The Elder's Hollow");
    EXPECT_EQ(eraHint(-3), eraHint(0));
    EXPECT_EQ(eraHint(12), "Pruned things don't last. Platforms crumble and blink away.");
    EXPECT_EQ(eraHint(7), "The frozen second is slippery. Stop early!");
}

TEST(Content, ColoursPackRedLowAndBlendByTruncation)
{
    const Rgba colour = {0x11, 0x22, 0x33, 0x44};
    // Red fills the lowest byte and alpha the highest, so the hex number reads in the reverse of
    // the field order.
    EXPECT_EQ(colour.packed(), 0x44332211u);
    EXPECT_EQ(unpackRgba(0x44332211u), colour);
    // Halfway is 127.5, which truncates to 127; rounding would give 128.
    EXPECT_EQ(lerpRgba({0, 0, 0, 0}, {255, 255, 255, 255}, 0.5f), (Rgba{127, 127, 127, 127}));
    // The blend factor is clamped to 0 to 1. Unclamped, -1 would take red to 10 - 190 = -180 and 2
    // would take it to 390, both outside a byte.
    EXPECT_EQ(lerpRgba({10, 20, 30, 40}, {200, 200, 200, 200}, -1.0f), (Rgba{10, 20, 30, 40}));
    EXPECT_EQ(lerpRgba({10, 20, 30, 40}, {200, 200, 200, 200}, 2.0f), (Rgba{200, 200, 200, 200}));
}
