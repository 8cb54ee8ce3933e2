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

    // Every text of the screen's overlay as it stands.
    std::string overlayTexts()
    {
        drawn.clear();
        game.drawScreenOverlay();
        return drawnTexts();
    }

    std::string playFrame()
    {
        playWithMagic();
        game.localPlayers[0].state.multiCharged = 3.0f;
        game.localPlayers[0].state.surgeTime = 5.0f;
        return overlayTexts();
    }

    std::string bannerFrame()
    {
        playWithMagic();
        game.hudTimers.multiversalBannerTime = 3.0f;
        return overlayTexts();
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

    // Play as the golden hero with the rain meter full.
    std::string rainFrame()
    {
        for (int i = 0; i < heroCount(); ++i)
            if (heroRow(i).ability == AbilityGoldenWings)
                game.hero = i;
        playWithMagic();
        game.localPlayers[0].hero = game.hero;
        game.localPlayers[0].state.rainMeter = 100.0f;
        return overlayTexts();
    }

    std::string spellBookFrame()
    {
        playWithMagic();
        game.switchScreen(Screen::SpellBook);
        return overlayTexts();
    }

    std::string controlsFrame()
    {
        game.switchScreen(Screen::ControlsMenu);
        game.controls.row = 0;
        game.controls.scrollTop = 0;
        return overlayTexts();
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

// Every text that names a key, in four bindings: the defaults, every action
// on a key of its own, no key at all, and every action on the Hyphen key. A
// text reads the same at the defaults as it always did, names the keys bound
// now, says in words that a key is missing, and calls the Hyphen key by its
// name: an unbound key and the Hyphen never read alike, nor as a bare "-".
TEST_F(KeyTexts, EveryTextNamesTheKeysBoundNow)
{
    struct Row
    {
        const char* name;
        std::function<std::string()> text;
        std::string atDefaults;  // found within the text at the default keys
        std::string rebound;     // found within it with every action on a key of its own
        std::string unbound;     // found within it with no key bound at all
        std::string hyphen;      // found within it with every action on the Hyphen key
    };
    const controls::Controls* table = &game.controls;
    const std::string apart = " \xC2\xB7 ";  // a key line's group separator, blanks squeezed
    const Row rows[] = {
        {"empty slot", [&] { return emptySlotNotice(); }, "That slot is empty. Press B for your Spell Book",
         "That slot is empty. Press Right Alt for your Spell Book", "That slot is empty. Spell Book has no key",
         "That slot is empty. Press Hyphen for your Spell Book"},
        {"Multi charged", [&] { return multiChargedNotice(); }, "MULTI is charged! Press R (or 4)",
         "MULTI is charged! Press Page Up (or Backspace)", "MULTI is charged! Cast and Multi have no key",
         "MULTI is charged! Press Hyphen (or Hyphen)"},
        {"special stage", [&] { return specialStageFrame(); },
         "Left / Right to steer, Space to jump. Gather orbs, dodge the pruning mines!",
         "F3 / F4 to steer, F5 to jump. Gather orbs, dodge the pruning mines!",
         "steer: no key, jump: no key. Gather orbs", "Hyphen / Hyphen to steer, Hyphen to jump."},
        {"debug fly", [&] { return debugPanelLabels(*table)[1]; }, "2  Fly (Space up, Shift down)",
         "2  Fly (F5 up, F7 down)", "2  Fly (no key up, no key down)", "2  Fly (Hyphen up, Hyphen down)"},
        {"debug shards", [&] { return shardToolMessage(); }, "All 10 Era Shards (press F with 50 sparks)",
         "All 10 Era Shards (press F8 with 50 sparks)", "All 10 Era Shards (Transform has no key)",
         "All 10 Era Shards (press Hyphen with 50 sparks)"},
        {"Timeless Form", [&] { return playFrame(); }, "Press F for the Timeless Form",
         "Press F8 for the Timeless Form", "Timeless Form: no key", "Press Hyphen for the Timeless Form"},
        {"surge line", [&] { return playFrame(); },
         "untouchable" + apart + "1 Nova" + apart + "2 Prism Lance" + apart + "3 Thousand Selves",
         "untouchable" + apart + "Insert Nova" + apart + "Home Prism Lance" + apart + "End Thousand Selves",
         "untouchable" + apart + "Nova: no key" + apart + "Prism Lance: no key" + apart + "Thousand Selves: no key",
         "untouchable" + apart + "Hyphen Nova" + apart + "Hyphen Prism Lance" + apart + "Hyphen Thousand Selves"},
        {"slot keys", [&] { return playFrame(); }, "Nova 1 Prism 2 Thousand 3", "Nova Insert Prism Home Thousand End",
         "Nova no key Prism no key Thousand no key", "Nova Hyphen Prism Hyphen Thousand Hyphen"},
        {"Multi box", [&] { return playFrame(); }, "R: Multi", "Page Up: Multi", "Multi: no key", "Hyphen: Multi"},
        {"Multiversal banner", [&] { return bannerFrame(); },
         "Mirror Split, Kaleidofold and Echo Storm are in your Spell Book (B)",
         "Mirror Split, Kaleidofold and Echo Storm are in your Spell Book (Right Alt)",
         "are in your Spell Book (no key)", "are in your Spell Book (Hyphen)"},
        {"play key line", [&] { return playKeysHint(*table); },
         "WASD move \xC2\xB7 Space jump \xC2\xB7 J / click spin \xC2\xB7 K / Shift ability \xC2\xB7 1 2 3 spells "
         "\xC2\xB7 B Spell Book \xC2\xB7 right mouse or Q / E camera \xC2\xB7 Esc pause",
         "F1 F3 F2 F4 move \xC2\xB7 F5 jump \xC2\xB7 F6 / click spin \xC2\xB7 F7 ability \xC2\xB7 Insert Home End "
         "spells \xC2\xB7 Right Alt Spell Book \xC2\xB7 right mouse or F9 / F10 camera \xC2\xB7 Esc pause",
         "move: no key \xC2\xB7 jump: no key \xC2\xB7 click spin \xC2\xB7 ability: no key \xC2\xB7 spells: no key "
         "\xC2\xB7 Spell Book: no key \xC2\xB7 right mouse camera \xC2\xB7 Esc pause",
         "Hyphen Hyphen Hyphen Hyphen move \xC2\xB7 Hyphen jump \xC2\xB7 Hyphen / click spin \xC2\xB7 Hyphen ability"},
        {"split key line", [&] { return splitPlayerOneKeysHint(*table); },
         "P1: WASD, Space jump, J spin, K ability, hold right mouse for camera",
         "P1: F1 F3 F2 F4, F5 jump, F6 spin, F7 ability, hold right mouse for camera",
         "P1: move: no key, jump: no key, spin: no key, ability: no key, hold right mouse for camera",
         "P1: Hyphen Hyphen Hyphen Hyphen, Hyphen jump, Hyphen spin, Hyphen ability"},
        {"hub key line", [&] { return hubKeysHint(*table); },
         "WASD move \xC2\xB7 Space jump \xC2\xB7 1 2 3 cast spells \xC2\xB7 B Spell Book \xC2\xB7 Esc menu",
         "F1 F3 F2 F4 move \xC2\xB7 F5 jump \xC2\xB7 Insert Home End cast spells \xC2\xB7 Right Alt Spell Book \xC2\xB7 "
         "Esc menu",
         "move: no key \xC2\xB7 jump: no key \xC2\xB7 cast spells: no key \xC2\xB7 Spell Book: no key \xC2\xB7 Esc menu",
         "Hyphen Hyphen Hyphen cast spells \xC2\xB7 Hyphen Spell Book"},
        {"Spell Book key line", [&] { return spellBookKeysHint(*table); },
         "1 2 3 cast \xC2\xB7 R casts the chosen one \xC2\xB7 Tab picks \xC2\xB7 B closes",
         "Insert Home End cast \xC2\xB7 Page Up casts the chosen one \xC2\xB7 Left Alt picks \xC2\xB7 Right Alt closes",
         "cast: no key \xC2\xB7 casts the chosen one: no key \xC2\xB7 picks: no key \xC2\xB7 closes: no key",
         "Hyphen Hyphen Hyphen cast \xC2\xB7 Hyphen casts the chosen one \xC2\xB7 Hyphen picks \xC2\xB7 Hyphen closes"},
        {"Multi description", [&] { return withBoundSpellKeys(*table, spellTable()[SpellMulti].description); },
         "Multi charges: press R.", "Multi charges: press Page Up.", "Multi charges, but Cast has no key.",
         "Multi charges: press Hyphen."},
        {"Nova description", [&] { return withBoundSpellKeys(*table, spellTable()[SpellNova].description); },
         "Only during a Multi Surge (key 1).", "Only during a Multi Surge (key Insert).",
         "Only during a Multi Surge (no key).", "Only during a Multi Surge (key Hyphen)."},
        {"rain prompt", [&] { return rainFrame(); }, "Press T: Domain Expansion!", "Press Tab: Domain Expansion!",
         "Domain Expansion: no key", "Press Hyphen: Domain Expansion!"},
        {"chapter radio", [&] { return chapterRadio(); },
         "You've learned Gateway, Normal magic. Press B to carry it in your Spell Book.",
         "You've learned Gateway, Normal magic. Press Right Alt to carry it in your Spell Book.",
         "You've learned Gateway, Normal magic. Carry it in your Spell Book: give the book a key in CONTROLS.",
         "You've learned Gateway, Normal magic. Press Hyphen to carry it in your Spell Book."},
        {"Spell Book slots", [&] { return spellBookFrame(); }, "1: Sigil Bolt 2: Mandala Shield 3: Light Lash",
         "Insert: Sigil Bolt Home: Mandala Shield End: Light Lash", "no key: Sigil Bolt no key: Mandala Shield",
         "Hyphen: Sigil Bolt Hyphen: Mandala Shield"},
        {"CONTROLS boxes", [&] { return controlsFrame(); }, "Jump Space empty empty", "Jump F5 empty empty",
         "Jump empty empty empty", "Jump Hyphen empty empty"},
    };
    enum Binding
    {
        Defaults,
        Rebound,
        Unbound,
        OnHyphen,
    };
    const char* const bindingNames[] = {"at the defaults", "rebound", "unbound", "on the Hyphen"};
    for (const Row& row : rows)
    {
        std::string texts[4];
        for (const Binding binding : {Defaults, Rebound, Unbound, OnHyphen})
        {
            game.controls = controls::Controls{};
            controls::registerActions(game.controls);
            if (binding == Rebound)
                bindEveryActionAnew(game.controls);
            for (controls::Binding& action : game.controls.bindings)
            {
                if (binding == Unbound)
                    action.keys = {-1, -1, -1};
                if (binding == OnHyphen)
                    action.keys = {key::Hyphen, -1, -1};
            }
            texts[binding] = row.text();
            const std::string wanted[] = {row.atDefaults, row.rebound, row.unbound, row.hyphen};
            EXPECT_NE(texts[binding].find(wanted[binding]), std::string::npos)
                << row.name << " " << bindingNames[binding] << ": wanted " << wanted[binding] << " in\n"
                << texts[binding];
            EXPECT_EQ(texts[binding].find("Press -"), std::string::npos) << row.name << ": " << texts[binding];
        }
        EXPECT_NE(texts[Unbound], texts[OnHyphen]) << row.name;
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
        return overlayTexts();
    };
    const auto multiPage = [&]
    {
        playWithMagic();
        game.switchScreen(Screen::SpellBook);
        game.selectedButton = 11;
        return overlayTexts();
    };
    const Row rows[] = {
        {"hub key line", hubFrame, "F1 F3 F2 F4 move \xC2\xB7 F5 jump \xC2\xB7 Insert Home End cast spells"},
        {"hub key line's book", hubFrame, "Right Alt Spell Book \xC2\xB7 Esc menu"},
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
    std::function<std::string(const std::string& key, bool shortForm)> reads;  // the box's text naming `key`
    bool fullNames;    // the box always shows full names
    std::string none;  // with split screen, what it shows for a key of player 2's; empty with one player
};

// How a box reads around a key's label: `before` and `after` it.
std::function<std::string(const std::string&, bool)> around(const std::string& before, const std::string& after)
{
    return [before, after](const std::string& key, bool) { return before + key + after; };
}

// A key's short form in a text for player 1: with split screen player 2
// holds Right Shift and Right Ctrl, so the left ones are named which.
std::string shortFormOf(int code, bool split)
{
    const std::string shortForm = controls::shortKeyName(code);
    const bool which = split && (code == key::LShift || code == key::LControl);
    return which ? "L" + shortForm : shortForm;
}

} // namespace

// Every key of the key-name table, bound to the action each box shows: the
// box shows its whole name or its whole short form, never a cut one, and no
// two keys show the same label in one box.
TEST_F(KeyLabels, EveryKeyKeepsAWholeLabelOfItsOwnInEveryBox)
{
    ZentTimewheel& g = *game;
    const auto rect = [](float x, float y, float w, float h) { return compat::makeRect(x, y, w, h); };
    const auto timeless = [](const std::string& key, bool shortForm)
    { return shortForm ? key + ": Timeless Form" : "Press " + key + " for the Timeless Form"; };
    const std::vector<KeyBox> boxes = {
        {"slot", controls::Spell1, [&] { play(false); }, rect(286, 474, 66, 16), around("", ""), false, ""},
        {"split slot", controls::Spell1, [&] { play(true); }, rect(268, 474, 48, 16), around("", ""), false, "none"},
        {"Multi box", controls::Cast, [&] { play(false); }, rect(502, 474, 66, 50), around("", ": Multi"), false, ""},
        // Without a Cast key of its own, player 1's Multi key casts it.
        {"split Multi box", controls::Cast, [&] { play(true); }, rect(430, 474, 48, 50), around("", ": Multi"), false,
         "4: Multi"},
        {"Timeless Form", controls::Transform, [&] { play(false); }, rect(0, 446, 286, 24), timeless, false, ""},
        {"split Timeless Form", controls::Transform, [&] { play(true); }, rect(0, 446, 268, 24), timeless, false,
         "Timeless Form: no key"},
        {"Spell Book corner", controls::Spell2,
         [&]
         {
             play(false);
             g.switchScreen(Screen::SpellBook);
             g.buildMenu();
         },
         rect(70, 176, 240, 38), around("Mandala Shield ", ""), false, ""},
        {"hub key line", controls::SpellBook,
         [&]
         {
             g.splitScreen = false;
             g.enterHourkeep();
             g.screenTime = 2.0f;
         },
         rect(160, 70, 600, 50), around("", " Spell Book"), false, ""},
        {"rain prompt", controls::GoldenRain, [&] { goldenPlay(false); }, rect(0, 326, 480, 24),
         around("Press ", ": Domain Expansion!"), false, ""},
        // With split screen the prompt names player 1's key, never player 2's.
        {"split rain prompt", controls::GoldenRain, [&] { goldenPlay(true); }, rect(0, 326, 480, 24),
         around("Press ", ": Domain Expansion!"), false, "Domain Expansion: no key"},
        {"controls menu", controls::Jump,
         [&]
         {
             g.switchScreen(Screen::ControlsMenu);
             g.controls.row = 0;
             g.controls.scrollTop = 0;
         },
         rect(384, 292, 144, 32), around("", ""), true, ""},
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
            const bool split = !box.none.empty();
            const bool none = split && input::reservedForPlayer2(key.code);
            const std::string full = none ? box.none : box.reads(controls::keyLabel(key.code), false);
            const std::string shortForm = none ? box.none : box.reads(shortFormOf(key.code, split), true);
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
    // Player 2 holds the rain's first two keys with split screen: player 1's
    // prompt names the third.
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
            // The first key player 1 can press (with split screen, not one of player 2's).
            int code = -1;
            for (int key : g.controls.bindings[static_cast<std::size_t>(action)].keys)
                if (code < 0 && !(g.splitScreen && input::reservedForPlayer2(key)))
                    code = key;
            const bool named = texts.find(keyLabel(code)) != std::string::npos ||
                               texts.find(shortKeyName(code)) != std::string::npos;
            EXPECT_TRUE(named) << row.name << ": " << keyLabel(code) << " in\n" << texts;
        }
        // Player 1's rain prompt keeps to player 1's half and names none of player 2's keys.
        for (const DrawnItem& item : drawn)
        {
            if (item.kind == 't' && item.text.find("Domain Expansion!") != std::string::npos)
            {
                EXPECT_LE(compat::rectLeft(item.area) + compat::rectWidth(item.area), 480.0f) << item.text;
                EXPECT_EQ(item.text.find("Shift"), std::string::npos) << item.text;
                EXPECT_EQ(item.text.find("PgDn"), std::string::npos) << item.text;
                EXPECT_EQ(item.text.find("Page Down"), std::string::npos) << item.text;
            }
        }
        g.setScreen(Screen::Title);
    }
}
