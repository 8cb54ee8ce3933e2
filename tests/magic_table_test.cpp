// The spell table, the class colours, who may cast what, and the Spell Book's
// list built from them.
#include "core/game.hpp"
#include "play/magic.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Pins the spell data and the rules built on it. The expected rows are compared with spellTable()
// by index, and that index is the spell id used in the rest of the file: by isSpellUnlocked(), by
// the slots of a save and by the Spell Book's buttons. The later tests write progress straight
// into a save or into noSaveProgress, then ask which spells are unlocked or call buildMenu() and
// read the labels, places and enabled flags of the buttons.
struct SpellRow
{
    const char* name;
    // The class: 0 yellow, 1 green, 2 blue, 3 white.
    int colour;
    int cost;
    float cooldown;
    // Finished cases needed, where 0 means known from the start. -1 marks the spells that no
    // number of cases unlocks; they hang on the hub flag instead.
    int casesRequired;
};

// The order matters, since a row's place is its id: Stillpoint is 4, costs 45, cools down for 10
// seconds and needs 3 cases. Moving a row would change what the ids stored in a save's slots mean.
const SpellRow expectedRows[] = {
    {"Sigil Bolt", 0, 12, 0.35f, 0},     {"Mandala Shield", 0, 25, 3.0f, 0}, {"Light Lash", 0, 18, 1.1f, 0},
    {"Gateway", 0, 30, 2.0f, 1},         {"Stillpoint", 1, 45, 10.0f, 3},    {"Unwind", 1, 40, 9.0f, 5},
    {"Quickstep", 1, 35, 8.0f, 7},       {"Age Away", 1, 30, 2.5f, 9},       {"Mirror Split", 2, 50, 12.0f, -1},
    {"Kaleidofold", 2, 60, 14.0f, -1},   {"Echo Storm", 2, 80, 20.0f, -1},   {"Multi", 3, 0, 0.0f, -1},
    {"Nova", 3, 0, 1.2f, -1},            {"Prism Lance", 3, 0, 0.6f, -1},    {"Thousand Selves", 3, 0, 6.0f, -1},
};

TEST(SpellTable, FifteenRowsWithTheirCostsCooldownsAndRequirements)
{
    ASSERT_EQ(spellTable().size(), 15u);
    // Both sizes are asserted before the loop, which reads 15 rows from each table.
    ASSERT_EQ(spellCount, 15);
    for (int i = 0; i < 15; ++i)
    {
        SCOPED_TRACE(i);
        const SpellInfo& row = spellTable()[i];
        EXPECT_EQ(std::string(row.name), expectedRows[i].name);
        EXPECT_EQ(row.colour, expectedRows[i].colour);
        EXPECT_EQ(row.cost, expectedRows[i].cost);
        EXPECT_FLOAT_EQ(row.cooldown, expectedRows[i].cooldown);
        EXPECT_EQ(row.casesRequired, expectedRows[i].casesRequired);
        EXPECT_FALSE(std::string(row.description).empty());
        EXPECT_FALSE(std::string(row.flavour).empty());
    }
    EXPECT_EQ(std::string(spellTable()[11].flavour), "Three colours make white.");
    // The ids of Nova, Prism Lance and Thousand Selves. Multi is white as well, but it is id 11
    // and not one of the three.
    EXPECT_EQ(surgeSpells, (std::array<int, 3>{12, 13, 14}));
}

TEST(SpellTable, ClassColoursWithYellowForAnyOtherValue)
{
    EXPECT_EQ(spellClassColour(0), sf::Color(255, 215, 50, 255));
    EXPECT_EQ(spellClassColour(1), sf::Color(80, 255, 130, 255));
    EXPECT_EQ(spellClassColour(2), sf::Color(70, 150, 255, 255));
    EXPECT_EQ(spellClassColour(3), sf::Color(255, 255, 255, 255));
    // One value past the last class and one below the first both fall back to yellow.
    EXPECT_EQ(spellClassColour(4), spellClassColour(0));
    EXPECT_EQ(spellClassColour(-1), spellClassColour(0));
}

class SpellUnlockTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};
};

TEST_F(SpellUnlockTest, CasesDoneTeachesTheFirstEightAndTheHubFlagTheRest)
{
    struct Case
    {
        int casesDone;
        bool multiversal;
        int spell;
        bool unlocked;
    };
    // The limits are inclusive: spell 7 needs 9 cases, so 8 refuse it and 9 allow it. Twenty cases
    // do not stand in for the hub flag (spell 8), nor the flag for cases (spell 5), and ids
    // outside 0 to 14 are refused even with both.
    const Case cases[] = {
        {0, false, 0, true},   {0, false, 2, true},   {0, false, 3, false}, {1, false, 3, true},
        {2, false, 4, false},  {3, false, 4, true},   {8, false, 7, false}, {9, false, 7, true},
        {20, false, 8, false}, {20, true, 8, true},   {0, true, 14, true},  {0, true, 5, false},
        {20, true, -1, false}, {20, true, 15, false},
    };
    game.currentSave = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.spell);
        game.saves[0].casesDone = c.casesDone;
        game.saves[0].hubFlags = c.multiversal ? 1 : 0;
        EXPECT_EQ(game.hasMultiversalMagic(), c.multiversal);
        EXPECT_EQ(game.isSpellUnlocked(c.spell), c.unlocked);
    }
}

TEST_F(SpellUnlockTest, NoSaveGameCountsTwentyCasesButNeedsItsOwnHubFlag)
{
    game.currentSave = -1;
    // The stored count is 0, yet spells 0 to 7 are open: without a save the rule works with twenty
    // cases, and the highest requirement is 9.
    game.noSaveProgress.casesDone = 0;
    for (int spell = 0; spell <= 7; ++spell)
        EXPECT_TRUE(game.isSpellUnlocked(spell)) << spell;
    for (int spell = 8; spell <= 14; ++spell)
        EXPECT_FALSE(game.isSpellUnlocked(spell)) << spell;
    game.noSaveProgress.hubFlags = 1;
    EXPECT_TRUE(game.isSpellUnlocked(10));
}

// Returns the first match, or null when there is none. The pointer leads into the vector passed
// in, so look the button up again after buildMenu() has rebuilt the list.
const Button* findButton(const std::vector<Button>& buttons, int id)
{
    for (const Button& button : buttons)
    {
        if (button.id == id)
            return &button;
    }
    return nullptr;
}

TEST_F(SpellUnlockTest, SpellBookListsThreeColumnsMultiAndTheCarriedSlots)
{
    game.currentSave = 0;
    // Four cases cover Gateway (1) and Stillpoint (3) but not Unwind (5).
    game.saves[0].casesDone = 4;
    // Slot entries are spell ids, with -1 for an empty slot.
    game.saves[0].spells = {3, -1, 14};
    game.screen = Screen::SpellBook;
    game.buildMenu();
    // 11 spell cells, Multi, three slots and Back.
    ASSERT_EQ(game.buttons.size(), 16u);
    const Button* gateway = findButton(game.buttons, 3);
    ASSERT_NE(gateway, nullptr);
    EXPECT_EQ(gateway->label, "Gateway");
    EXPECT_EQ(gateway->x, 70.0f);
    EXPECT_EQ(gateway->y, 132.0f + 44.0f * 3);
    const Button* unwind = findButton(game.buttons, 5);
    EXPECT_EQ(unwind->label, "Unwind  (locked)");
    EXPECT_FALSE(unwind->enabled);
    // Unwind is the second green spell, so it sits in the second column one row down: 132 + 44 =
    // 176.
    EXPECT_EQ(unwind->x, 360.0f);
    EXPECT_EQ(unwind->y, 176.0f);
    const Button* echo = findButton(game.buttons, 10);
    // A spell that waits for the hub flag hides its name, while one that waits for cases shows it
    // with "(locked)".
    EXPECT_EQ(echo->label, "?????");
    EXPECT_FALSE(echo->enabled);
    EXPECT_EQ(findButton(game.buttons, 11)->label, "?????");
    EXPECT_FALSE(findButton(game.buttons, 11)->enabled);
    EXPECT_EQ(findButton(game.buttons, 20)->label, "1:  Gateway");
    EXPECT_EQ(findButton(game.buttons, 21)->label, "2:  (empty)");
    // The slot names its spell although the hub flag is still off.
    EXPECT_EQ(findButton(game.buttons, 22)->label, "3:  Thousand Selves");
    EXPECT_EQ(findButton(game.buttons, 22)->x, 600.0f);

    game.saves[0].hubFlags = 1;
    game.buildMenu();
    EXPECT_EQ(findButton(game.buttons, 10)->label, "Echo Storm");
    EXPECT_TRUE(findButton(game.buttons, 10)->enabled);
    EXPECT_EQ(findButton(game.buttons, 11)->label, "Multi");
    EXPECT_TRUE(findButton(game.buttons, 11)->enabled);
    // Nova, the first white spell after Multi, gets no button even with the flag set.
    EXPECT_EQ(findButton(game.buttons, 12), nullptr);
}

}
