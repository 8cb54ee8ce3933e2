// Every text that names a key names the key bound now: at the default keys
// each reads exactly as it always did; with every action bound to a key of
// its own, each names those keys. Every box that shows a key shows the whole
// name or the whole short form of any key, and no two keys alike.
#include "core/controls.hpp"
#include "core/input_events.hpp"
#include "core/input_rules.hpp"
#include "core/sfml_compat.hpp"
#include "draw_log_fixture.hpp"
#include "ui/hud_special.hpp"
#include "ui/key_hints.hpp"
#include "play/controller.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Every action on a key of its own, none of them a default key nor one
// player 2 holds with split screen.
void bindEveryActionAnew(controls::Controls& table)
{
    namespace K = key;
    const int keys[controls::ActionCount] = {
        K::F1,     K::F2,   K::F3,  K::F4,     K::F5,        K::F6,    K::F7,       K::F8,     K::F9, K::F10, K::F12,
        K::Insert, K::Home, K::End, K::PageUp, K::Backspace, K::LAlt,  K::RAlt,     K::LControl, K::LShift, K::Tab,
    };
    for (int action = 0; action < controls::ActionCount; ++action)
        table.bindings[static_cast<std::size_t>(action)].keys = {keys[action], -1, -1};
}

class KeyTexts : public DrawLogTest
{
protected:
    // Every text drawn, one after the other, runs of blanks made one.
    std::string drawnTexts() const
    {
        std::string texts;
        for (const DrawnItem& item : drawn)
        {
            if (item.kind != 't')
                continue;
            for (char c : item.text + " ")
                if (!(c == ' ' && !texts.empty() && texts.back() == ' '))
                    texts += c;
        }
        return texts;
    }

    // Play in chapter 1 with every spell learned and carried, a charged
    // Multi, a running Surge and the sparks for the Timeless Form.
    void playWithMagic()
    {
        SaveSlot& save = game.saves[0];
        save.exists = true;
        save.casesDone = 20;
        save.hubFlags = 1;
        save.eraShards = 0x3FF;
        save.spells = {0, 1, 2};
        game.currentSave = 0;
        game.enterChapter(1, 0);
        game.radio.clear();
        game.chapterPlay.playTime = 30.0f;
        game.chapterPlay.sparks = 60;
        game.screen = Screen::Play;
    }

    std::string playFrame()
    {
        playWithMagic();
        game.localPlayers[0].state.multiCharged = 3.0f;
        game.localPlayers[0].state.surgeTime = 5.0f;
        drawn.clear();
        game.drawScreenOverlay();
        return drawnTexts();
    }

    std::string bannerFrame()
    {
        playWithMagic();
        game.hudTimers.multiversalBannerTime = 3.0f;
        drawn.clear();
        game.drawScreenOverlay();
        return drawnTexts();
    }

    std::string emptySlotNotice()
    {
        playWithMagic();
        game.castSpell(-1, Vec3{0.0f, 0.0f, 1.0f});
        return game.spellEffects.noticeText;
    }

    std::string multiChargedNotice()
    {
        playWithMagic();
        CharacterState& state = game.activeCharacter->state;
        for (int colourClass : {ClassYellow, ClassGreen, ClassBlue})
            game.chargeMulti(state, colourClass, true);
        return game.spellEffects.noticeText;
    }

    std::string specialStageFrame()
    {
        game.specialStage = buildSpecialStage(2);
        game.screenTime = 1.0f;
        drawn.clear();
        game.drawSpecialStageHud();
        return drawnTexts();
    }

    std::string shardToolMessage()
    {
        game.settings.debug = true;
        game.currentSave = -1;
        game.debugAction(6);
        return game.debugState.debugMessage;
    }

    std::string chapterRadio()
    {
        SaveSlot& save = game.saves[0];
        save.exists = true;
        save.casesDone = 1;
        game.currentSave = 0;
        game.scenarioName = "story";  // a run that keeps its radio lines
        game.enterChapter(1, 0);
        std::string lines;
        for (const RadioLine& line : game.radio)
            lines += line.text + "\n";
        return lines;
    }
};

} // namespace

TEST_F(KeyTexts, EveryTextNamesTheKeysBoundNow)
{
    struct Row
    {
        const char* name;
        std::function<std::string()> text;
        std::string atDefaults;  // found within the text at the default keys
        std::string rebound;     // found within it with every action on a key of its own
    };
    const controls::Controls* table = &game.controls;
    const Row rows[] = {
        {"empty slot", [&] { return emptySlotNotice(); }, "That slot is empty. Press B for your Spell Book",
         "That slot is empty. Press Right Alt for your Spell Book"},
        {"Multi charged", [&] { return multiChargedNotice(); }, "MULTI is charged! Press R (or 4)",
         "MULTI is charged! Press Page Up (or Backspace)"},
        {"special stage", [&] { return specialStageFrame(); },
         "Left / Right to steer, Space to jump. Gather orbs, dodge the pruning mines!",
         "F3 / F4 to steer, F5 to jump. Gather orbs, dodge the pruning mines!"},
        {"debug fly", [&] { return debugPanelLabels(*table)[1]; }, "2  Fly (Space up, Shift down)",
         "2  Fly (F5 up, F7 down)"},
        {"debug shards", [&] { return shardToolMessage(); }, "All 10 Era Shards (press F with 50 sparks)",
         "All 10 Era Shards (press F8 with 50 sparks)"},
        {"Timeless Form", [&] { return playFrame(); }, "Press F for the Timeless Form",
         "Press F8 for the Timeless Form"},
        {"surge line", [&] { return playFrame(); }, "untouchable - 1 Nova 2 Prism Lance 3 Thousand Selves",
         "untouchable - Insert Nova Home Prism Lance End Thousand Selves"},
        {"slot keys", [&] { return playFrame(); }, "Nova 1 Prism 2 Thousand 3", "Nova Insert Prism Home Thousand End"},
        {"Multi box", [&] { return playFrame(); }, "R: Multi", "Page Up: Multi"},
        {"Multiversal banner", [&] { return bannerFrame(); },
         "Mirror Split, Kaleidofold and Echo Storm are in your Spell Book (B)",
         "Mirror Split, Kaleidofold and Echo Storm are in your Spell Book (Right Alt)"},
        {"play key line", [&] { return playKeysHint(*table); },
         "WASD move   Space jump   J / click spin   K / Shift ability   1 2 3 spells   B Spell Book   right mouse "
         "or Q / E camera   Esc pause",
         "F1 F3 F2 F4 move   F5 jump   F6 / click spin   F7 ability   Insert Home End spells   Right Alt Spell "
         "Book   right mouse or F9 / F10 camera   Esc pause"},
        {"split key line", [&] { return splitPlayerOneKeysHint(*table); },
         "P1: WASD, Space jump, J spin, K ability, hold right mouse for camera",
         "P1: F1 F3 F2 F4, F5 jump, F6 spin, F7 ability, hold right mouse for camera"},
        {"hub key line", [&] { return hubKeysHint(*table); },
         "WASD move   Space jump   1 2 3 cast spells   B Spell Book   Esc menu",
         "F1 F3 F2 F4 move   F5 jump   Insert Home End cast spells   Right Alt Spell Book   Esc menu"},
        {"Spell Book key line", [&] { return spellBookKeysHint(*table); },
         "1 2 3 cast  -  R casts the chosen one  -  Tab picks  -  B closes",
         "Insert Home End cast  -  Page Up casts the chosen one  -  Left Alt picks  -  Right Alt closes"},
        {"Multi description", [&] { return withBoundSpellKeys(*table, spellTable()[SpellMulti].description); },
         "Multi charges: press R.", "Multi charges: press Page Up."},
        {"Nova description", [&] { return withBoundSpellKeys(*table, spellTable()[SpellNova].description); },
         "Only during a Multi Surge (key 1).", "Only during a Multi Surge (key Insert)."},
        {"rain prompt", [&] { return "Press " + bindingKeysText(table->bindings[controls::GoldenRain]); }, "Press T",
         "Press Tab"},
        {"chapter radio", [&] { return chapterRadio(); },
         "You've learned Gateway, Normal magic. Press B to carry it in your Spell Book.",
         "You've learned Gateway, Normal magic. Press Right Alt to carry it in your Spell Book."},
    };
    for (const bool rebound : {false, true})
    {
        for (const Row& row : rows)
        {
            game.controls = controls::Controls{};
            controls::registerActions(game.controls);
            if (rebound)
                bindEveryActionAnew(game.controls);
            const std::string text = row.text();
            const std::string& wanted = rebound ? row.rebound : row.atDefaults;
            EXPECT_NE(text.find(wanted), std::string::npos)
                << row.name << (rebound ? " rebound" : " at the defaults") << ": wanted " << wanted << " in\n"
                << text;
        }
    }
}

// With split screen player 2 holds its keys (the arrows, Right Ctrl, Right
// Shift, Enter, Delete, Page Down, Num 0 to Num 6) and they do nothing for
// player 1: a text for player 1 names player 1's other key. Every action is
// bound to one of player 2's keys first and a key of its own second.
TEST_F(KeyTexts, SplitScreenTextsNamePlayerOnesOwnKeys)
{
    namespace K = key;
    const int playerTwoKeys[] = {K::Up,      K::Down,    K::Left,    K::Right,   K::RControl, K::RShift,
                                 K::Enter,   K::Delete,  K::PageDown, K::Numpad0, K::Numpad1, K::Numpad2,
                                 K::Numpad3, K::Numpad4, K::Numpad5, K::Numpad6};
    struct Row
    {
        const char* name;
        std::function<std::string()> text;
        std::string wanted;  // found within the text
    };
    const auto hubFrame = [&]
    {
        game.enterHourkeep();
        game.screen = Screen::Play;
        game.screenTime = 1.0f;
        drawn.clear();
        game.drawScreenOverlay();
        return drawnTexts();
    };
    const auto multiPage = [&]
    {
        playWithMagic();
        game.switchScreen(Screen::SpellBook);
        game.selectedButton = 11;
        drawn.clear();
        game.drawScreenOverlay();
        return drawnTexts();
    };
    const Row rows[] = {
        {"hub key line", hubFrame, "F1 F3 F2 F4 move F5 jump Insert Home End cast spells Right Alt Spell Book"},
        {"Multiversal banner", [&] { return bannerFrame(); }, "are in your Spell Book (Right Alt)"},
        {"Multi description", multiPage, "Multi charges: press Page Up."},
        {"chapter radio", [&] { return chapterRadio(); }, "Press Right Alt to carry it in your Spell Book."},
        {"special stage", [&] { return specialStageFrame(); }, "F3 / F4 to steer, F5 to jump."},
    };
    for (const Row& row : rows)
    {
        game.controls = controls::Controls{};
        controls::registerActions(game.controls);
        bindEveryActionAnew(game.controls);
        for (int action = 0; action < controls::ActionCount; ++action)
        {
            std::array<int, 3>& keys = game.controls.bindings[static_cast<std::size_t>(action)].keys;
            keys = {playerTwoKeys[action % 16], keys[0], -1};
        }
        game.splitScreen = true;
        const std::string text = row.text();
        EXPECT_NE(text.find(row.wanted), std::string::npos) << row.name << ": wanted " << row.wanted << " in\n" << text;
    }
}

namespace
{

// The game with its window and the real font, every draw logged.
class KeyLabels : public ::testing::Test
{
protected:
    TempAppData appData;
    std::optional<ZentTimewheel> game;
    std::vector<DrawnItem> drawn;

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display; run under xvfb-run";
        game.emplace("shots");
        ASSERT_TRUE(startWithRealFont(*game, appData));
        game->drawLog = &drawn;
        SaveSlot& save = game->saves[0];
        save.exists = true;
        save.casesDone = 20;
        save.hubFlags = 1;
        save.eraShards = 0x3FF;
        save.spells = {0, 1, 2};
        game->currentSave = 0;
    }

    // The texts drawn with their middle inside `box`, in drawing order, runs
    // of blanks made one.
    std::string textsIn(const sf::FloatRect& box) const
    {
        std::string texts;
        for (const DrawnItem& item : drawn)
        {
            const float x = compat::rectLeft(item.area) + 0.5f * compat::rectWidth(item.area);
            const float y = compat::rectTop(item.area) + 0.5f * compat::rectHeight(item.area);
            const bool inside = x >= compat::rectLeft(box) && x < compat::rectLeft(box) + compat::rectWidth(box) &&
                                y >= compat::rectTop(box) && y < compat::rectTop(box) + compat::rectHeight(box);
            if (item.kind != 't' || item.text.empty() || !inside)
                continue;
            for (char c : " " + item.text)
                if (!(c == ' ' && (texts.empty() || texts.back() == ' ')))
                    texts += c;
        }
        return texts;
    }

    std::string frame(const std::function<void()>& setUp, const sf::FloatRect& box)
    {
        setUp();
        drawn.clear();
        game->drawScreenOverlay();
        return textsIn(box);
    }

    void play(bool split)
    {
        game->splitScreen = split;
        game->enterChapter(1, 0);
        game->chapterPlay.playTime = 30.0f;
        game->chapterPlay.sparks = 60;
        game->localPlayers[0].state.multiCharged = 3.0f;
    }

    // Play as the golden hero with the rain ready.
    void goldenPlay(bool split)
    {
        int golden = 0;
        for (int i = 0; i < heroCount(); ++i)
            if (heroRow(i).ability == AbilityGoldenWings)
                golden = i;
        game->hero = golden;
        play(split);
        for (Character& player : game->localPlayers)
            player.hero = golden;
        game->localPlayers[0].state.rainMeter = 100.0f;
    }
};

// A box that shows a key: where it is drawn, the action whose key it shows
// and how its text reads around the key's label.
struct KeyBox
{
    const char* name;
    int action;
    std::function<void()> setUp;
    sf::FloatRect area;
    std::string before;  // the text before the key's label
    std::string after;   // the text after it
    bool fullNames;      // the box always shows full names
    bool splitScreen;    // player 2's keys show "-"
};

} // namespace

// Every key of the key-name table, bound to the action each box shows: the
// box shows its whole name or its whole short form, never a cut one, and no
// two keys show the same label in one box.
TEST_F(KeyLabels, EveryKeyKeepsAWholeLabelOfItsOwnInEveryBox)
{
    ZentTimewheel& g = *game;
    const auto rect = [](float x, float y, float w, float h) { return compat::makeRect(x, y, w, h); };
    const std::vector<KeyBox> boxes = {
        {"slot", controls::Spell1, [&] { play(false); }, rect(286, 474, 66, 16), "", "", false, false},
        {"split slot", controls::Spell1, [&] { play(true); }, rect(268, 474, 48, 16), "", "", false, true},
        {"Multi box", controls::Cast, [&] { play(false); }, rect(502, 474, 66, 50), "", ": Multi", false, false},
        {"split Multi box", controls::Cast, [&] { play(true); }, rect(430, 474, 48, 50), "", ": Multi", false, true},
        {"Timeless Form", controls::Transform, [&] { play(false); }, rect(0, 446, 286, 24), "Press ",
         " for the Timeless Form", false, false},
        {"split Timeless Form", controls::Transform, [&] { play(true); }, rect(0, 446, 268, 24), "Press ",
         " for the Timeless Form", false, true},
        {"Spell Book corner", controls::Spell2,
         [&]
         {
             play(false);
             g.switchScreen(Screen::SpellBook);
             g.buildMenu();
         },
         rect(70, 176, 240, 38), "Mandala Shield ", "", false, false},
        {"hub key line", controls::SpellBook,
         [&]
         {
             g.splitScreen = false;
             g.enterHourkeep();
             g.screenTime = 2.0f;
         },
         rect(160, 70, 600, 50), "", " Spell Book Esc menu", false, false},
        {"rain prompt", controls::GoldenRain, [&] { goldenPlay(false); }, rect(0, 326, 480, 24), "Press ",
         ": Domain Expansion!", false, false},
        {"split rain prompt", controls::GoldenRain, [&] { goldenPlay(true); }, rect(0, 326, 480, 24), "Press ",
         ": Domain Expansion!", false, false},
        {"controls menu", controls::Jump,
         [&]
         {
             g.switchScreen(Screen::ControlsMenu);
             g.controls.row = 0;
             g.controls.scrollTop = 0;
         },
         rect(384, 292, 144, 32), "", "", true, false},
    };
    for (const KeyBox& box : boxes)
    {
        std::map<std::string, std::string> keyOfLabel;
        for (const controls::KeyName& key : controls::keyNames())
        {
            g.controls = controls::Controls{};
            controls::registerActions(g.controls);
            g.controls.bindings[static_cast<std::size_t>(box.action)].keys = {key.code, -1, -1};
            const std::string shown = frame(box.setUp, box.area);
            const bool none = box.splitScreen && input::reservedForPlayer2(key.code);
            const std::string full = box.before + (none ? "-" : key.name) + box.after;
            const std::string shortForm = box.before + (none ? "-" : controls::shortKeyName(key.code)) + box.after;
            const bool cut = shown.find(ellipsis) != std::string::npos;
            const bool whole = shown.find(full) != std::string::npos ||
                               (!box.fullNames && shown.find(shortForm) != std::string::npos);
            EXPECT_FALSE(cut) << box.name << ", key " << key.name << ": shows \"" << shown << "\"";
            EXPECT_TRUE(whole) << box.name << ", key " << key.name << ": shows \"" << shown << "\"";
            if (none)
                continue;
            const auto [at, added] = keyOfLabel.emplace(shown, key.name);
            EXPECT_TRUE(added) << box.name << ": " << key.name << " and " << at->second << " both show \"" << shown
                               << "\"";
        }
        g.splitScreen = false;
        g.setScreen(Screen::Title);
    }
}

// Every action bound to one of the longest key names at once: the key lines
// of chapter 0, the hub and the Spell Book, the magic HUD and the golden
// rain prompt keep every key whole, by its name or its short form, nothing
// is cut, and player 1's prompt keeps to player 1's half.
TEST_F(KeyLabels, TheLongestKeyNamesAtOnceStayWhole)
{
    ZentTimewheel& g = *game;
    namespace K = key;
    // The longest names on the spell slots, Cast and Transform, whose boxes are narrowest.
    const int longest[controls::ActionCount] = {
        K::LAlt,    K::PageUp,  K::Delete,  K::Insert,   K::Enter,    K::Numpad6,  K::Numpad5,
        K::LShift,  K::Numpad4, K::Numpad3, K::Numpad2,  K::RShift,   K::PageDown, K::Backspace,
        K::RControl, K::Numpad1, K::LControl, K::RAlt,   K::Numpad0,  K::Home,     K::Space,
    };
    for (int action = 0; action < controls::ActionCount; ++action)
        g.controls.bindings[static_cast<std::size_t>(action)].keys = {longest[action], -1, -1};
    // The rain prompt names all three of its keys.
    g.controls.bindings[controls::GoldenRain].keys = {K::RShift, K::PageDown, K::Backspace};
    using namespace controls;
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
        std::vector<int> actions;  // whose keys the frame names
    };
    const Row rows[] = {
        {"chapter 0",
         [&]
         {
             g.enterChapter(0, 0);
             g.chapterPlay.playTime = 5.0f;
         },
         {Forward, Back, Left, Right, Jump, Spin, Spell1, Spell2, Spell3, SpellBook, TurnLeft, TurnRight}},
        {"hub",
         [&]
         {
             g.enterHourkeep();
             g.screenTime = 2.0f;
         },
         {Forward, Back, Left, Right, Jump, Spell1, Spell2, Spell3, SpellBook}},
        {"magic HUD", [&] { play(false); }, {Spell1, Spell2, Spell3, Cast, Transform}},
        {"split rain prompt", [&] { goldenPlay(true); }, {Spell1, Spell2, Spell3, Transform, GoldenRain}},
        {"Spell Book",
         [&]
         {
             play(false);
             g.switchScreen(Screen::SpellBook);
             g.buildMenu();
         },
         {Spell1, Spell2, Spell3, Cast, NextSpell, SpellBook}},
    };
    for (const Row& row : rows)
    {
        const std::string texts = frame(row.setUp, compat::makeRect(0.0f, 0.0f, 960.0f, 540.0f));
        EXPECT_EQ(texts.find(ellipsis), std::string::npos) << row.name << ":\n" << texts;
        for (int action : row.actions)
        {
            const int code = g.controls.bindings[static_cast<std::size_t>(action)].keys[0];
            const bool named = texts.find(keyName(code)) != std::string::npos ||
                               texts.find(shortKeyName(code)) != std::string::npos;
            EXPECT_TRUE(named) << row.name << ": " << keyName(code) << " in\n" << texts;
        }
        // Player 1's rain prompt keeps to player 1's half.
        for (const DrawnItem& item : drawn)
        {
            if (item.kind == 't' && item.text.find("Domain Expansion!") != std::string::npos)
            {
                EXPECT_LE(compat::rectLeft(item.area) + compat::rectWidth(item.area), 480.0f) << item.text;
            }
        }
        g.setScreen(Screen::Title);
    }
}
