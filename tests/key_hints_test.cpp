// The help lines that name keys: exactly as they always read with the default
// bindings, naming the key now bound once the player rebinds an action.
#include "core/controls.hpp"
#include "core/input_events.hpp"
#include "draw_log_fixture.hpp"
#include "story/radio_lines.hpp"
#include "ui/key_hints.hpp"

#include <gtest/gtest.h>

namespace
{

controls::Controls defaultTable()
{
    controls::Controls table;
    controls::registerActions(table);
    return table;
}

void rebind(controls::Controls& table, int action, int keyCode)
{
    table.bindings[static_cast<std::size_t>(action)].keys = {keyCode, -1, -1};
}

} // namespace

namespace
{

// The groups of a key line, set apart by a middle dot between gaps.
const std::string apart = " \xC2\xB7 ";

} // namespace

TEST(KeyHints, DefaultBindingsNameTheirKeysInGroupsSetApart)
{
    const controls::Controls table = defaultTable();
    EXPECT_EQ(playKeysHint(table), "WASD move" + apart + "Space jump" + apart + "J / click spin" + apart + "K / Shift ability" +
                                       apart + "1 2 3 spells" + apart + "B Spell Book" + apart + "right mouse or Q / E camera" +
                                       apart + "Esc pause");
    EXPECT_EQ(hubKeysHint(table), "WASD move" + apart + "Space jump" + apart + "1 2 3 cast spells" + apart + "B Spell Book" +
                                      apart + "Esc menu");
    EXPECT_EQ(spellBookKeysHint(table),
              "1 2 3 cast" + apart + "R casts the chosen one" + apart + "Tab picks" + apart + "B closes");
    EXPECT_EQ(splitPlayerOneKeysHint(table), "P1: WASD, Space jump, J spin, K ability, hold right mouse for camera");
    ChapterEntryFacts facts;
    facts.spellKeys = spellKeysSpoken(table);
    facts.bookKey = spellBookKeySpoken(table);
    facts.lessons.push_back({"Gateway", 0});
    const std::vector<RadioLine> lines = chapterEntryLines(facts);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "You've learned Gateway, Normal magic. Press B to carry it in your Spell Book.");
    EXPECT_EQ(lines[1].text, "Draw your sigils, hunter: 1, 2 and 3 cast your spells. B opens your Spell Book.");
}

TEST(KeyHints, ARebindingIsNamedWhereItsKeyIsNamed)
{
    namespace K = key;
    struct Row
    {
        int action;
        int keyCode;
        std::string (*hint)(const controls::Controls&);
        std::string expected;
    };
    const Row rows[] = {
        {controls::Jump, K::L, playKeysHint,
         "WASD move" + apart + "L jump" + apart + "J / click spin" + apart + "K / Shift ability" + apart + "1 2 3 spells" + apart +
             "B Spell Book" + apart + "right mouse or Q / E camera" + apart + "Esc pause"},
        {controls::Forward, K::I, hubKeysHint,
         "I A S D move" + apart + "Space jump" + apart + "1 2 3 cast spells" + apart + "B Spell Book" + apart + "Esc menu"},
        {controls::Spell2, K::H, hubKeysHint,
         "WASD move" + apart + "Space jump" + apart + "1 H 3 cast spells" + apart + "B Spell Book" + apart + "Esc menu"},
        {controls::TurnRight, K::O, playKeysHint,
         "WASD move" + apart + "Space jump" + apart + "J / click spin" + apart + "K / Shift ability" + apart + "1 2 3 spells" +
             apart + "B Spell Book" + apart + "right mouse or Q / O camera" + apart + "Esc pause"},
        {controls::SpellBook, K::N, spellBookKeysHint,
         "1 2 3 cast" + apart + "R casts the chosen one" + apart + "Tab picks" + apart + "N closes"},
        {controls::NextSpell, K::Y, spellBookKeysHint,
         "1 2 3 cast" + apart + "R casts the chosen one" + apart + "Y picks" + apart + "B closes"},
        {controls::Spell3, K::Num7, spellKeysSpoken, "1, 2 and 7"},
        {controls::Jump, K::L, splitPlayerOneKeysHint, "P1: WASD, L jump, J spin, K ability, hold right mouse for camera"},
        {controls::Forward, K::I, splitPlayerOneKeysHint,
         "P1: I A S D, Space jump, J spin, K ability, hold right mouse for camera"},
        // With split screen the arrows, Right Shift and the like are player 2's.
        {controls::Spin, K::RShift, splitPlayerOneKeysHint,
         "P1: WASD, Space jump, spin: no key, K ability, hold right mouse for camera"},
        {controls::SpellBook, K::N, spellBookKeySpoken, "N"},
        // Keys of two words are told apart by commas; an unbound one in words.
        {controls::Spell2, K::PageDown, hubKeysHint,
         "WASD move" + apart + "Space jump" + apart + "1, Page Down, 3 cast spells" + apart + "B Spell Book" + apart +
             "Esc menu"},
        {controls::SpellBook, -1, hubKeysHint,
         "WASD move" + apart + "Space jump" + apart + "1 2 3 cast spells" + apart + "Spell Book: no key" + apart + "Esc menu"},
        // The Hyphen key is named in words, never a bare "-".
        {controls::NextSpell, K::Hyphen, spellBookKeysHint,
         "1 2 3 cast" + apart + "R casts the chosen one" + apart + "Hyphen picks" + apart + "B closes"},
    };
    for (const Row& row : rows)
    {
        controls::Controls table = defaultTable();
        rebind(table, row.action, row.keyCode);
        EXPECT_EQ(row.hint(table), row.expected) << row.expected;
    }
}

// The play HUD's key line in chapter 0 follows the bindings too.
class KeyHintsOnHud : public DrawLogTest
{
};

TEST_F(KeyHintsOnHud, ChapterZeroLineNamesTheBoundJumpKey)
{
    game.enterChapter(0, 0);
    game.chapterPlay.playTime = 12.0f;
    rebind(game.controls, controls::Jump, key::L);
    game.drawPlayHud();
    const DrawnItem* line = textStartingWith("WASD move");
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->text.find(apart + "L jump" + apart), std::string::npos);
}

// With split screen player 1's half names player 1's bound keys, leaving out
// the keys player 2 holds; player 2's half names player 2's fixed keys.
TEST_F(KeyHintsOnHud, SplitScreenNamesEachPlayersKeysInItsHalf)
{
    game.splitScreen = true;
    game.enterChapter(0, 0);
    game.chapterPlay.playTime = 12.0f;
    game.controls.bindings[controls::Jump].keys = {key::RControl, key::L, -1};
    game.controls.bindings[controls::Ability].keys = {key::Enter, key::C, -1};
    game.drawPlayHud();
    const DrawnItem* one = textStartingWith("P1:");
    const DrawnItem* two = textStartingWith("P2:");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->text, "P1: WASD, L jump, J spin, C ability, hold right mouse for camera");
    EXPECT_LT(one->position.x, 480.0f);
    EXPECT_GT(two->position.x, 480.0f);
}


namespace
{

// `text` with every run of blanks made one blank, so a text wrapped onto
// lines reads as it does on one.
std::string squeezed(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    return out;
}

// Every text drawn in this frame, one after the other, blanks squeezed.
std::string allTexts(const std::vector<DrawnItem>& drawn)
{
    std::string texts;
    for (const DrawnItem& item : drawn)
        if (item.kind == 't')
            texts += item.text + " ";
    return squeezed(texts);
}

} // namespace

// The magic HUD's slot keys, the charged Multi box, the surge line, the
// Timeless Form prompt, the Spell Book's slot keys and Multi's description
// name the keys bound now, and read as they always did at the defaults.
TEST_F(KeyHintsOnHud, MagicTextsNameTheBoundKeys)
{
    namespace K = key;
    struct Row
    {
        int action;   // rebound, or -1 for the defaults
        int keyCode;
        std::vector<std::string> hudTexts;   // drawn on their own on the HUD
        std::vector<std::string> hudWords;   // found within the HUD's texts
        std::vector<std::string> bookTexts;  // drawn on their own in the Spell Book
        std::vector<std::string> bookWords;  // found within the Spell Book's texts
    };
    const Row rows[] = {
        {-1, -1, {"1", "2", "3", "R: Multi", "Press F for the Timeless Form"},
         {"untouchable" + apart + "1 Nova" + apart + "2 Prism Lance" + apart + "3 Thousand Selves"}, {"1", "2", "3"},
         {"Multi charges: press R."}},
        {controls::Spell1, K::H, {"H", "2", "3"}, {apart + "H Nova" + apart + "2 Prism Lance"}, {"H", "2", "3"}, {}},
        {controls::Spell3, K::Z, {"1", "2", "Z"}, {"Lance" + apart + "Z Thousand Selves"}, {"1", "2", "Z"}, {}},
        {controls::Cast, K::T, {"T: Multi"}, {}, {}, {"Multi charges: press T."}},
        {controls::Transform, K::G, {"Press G for the Timeless Form"}, {}, {}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.hudTexts.front());
        game.controls = defaultTable();
        if (row.action >= 0)
            rebind(game.controls, row.action, row.keyCode);
        game.currentSave = 0;
        game.saves[0].exists = true;
        game.saves[0].casesDone = 20;
        game.saves[0].hubFlags = 1;
        game.saves[0].eraShards = 0x3FF;
        game.saves[0].spells = {0, 1, 2};
        game.enterChapter(1, 0);
        game.chapterPlay.playTime = 30.0f;
        game.chapterPlay.sparks = 60;
        game.localPlayers[0].state.multiCharged = 3.0f;
        game.localPlayers[0].state.surgeTime = 5.0f;
        game.screen = Screen::Play;
        drawn.clear();
        game.drawScreenOverlay();
        const std::string hud = allTexts(drawn);
        for (const std::string& wanted : row.hudTexts)
            EXPECT_NE(textEqualTo(wanted), nullptr) << wanted << " in\n" << hud;
        for (const std::string& wanted : row.hudWords)
            EXPECT_NE(hud.find(squeezed(wanted)), std::string::npos) << wanted << " in\n" << hud;

        // Multi in focus: its description, and each carried spell's key in its button's corner.
        game.switchScreen(Screen::SpellBook);
        game.buildMenu();
        for (int i = 0; i < static_cast<int>(game.buttons.size()); ++i)
            if (game.buttons[static_cast<std::size_t>(i)].id == SpellMulti)
                game.selectedButton = i;
        drawn.clear();
        game.drawScreenOverlay();
        const std::string book = allTexts(drawn);
        for (const std::string& wanted : row.bookTexts)
            EXPECT_NE(textEqualTo(wanted), nullptr) << wanted << " in\n" << book;
        for (const std::string& wanted : row.bookWords)
            EXPECT_NE(book.find(squeezed(wanted)), std::string::npos) << wanted << " in\n" << book;
    }
}
