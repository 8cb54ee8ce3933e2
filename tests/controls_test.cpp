/*
 * Tests the key binding table from key names up to the menu that edits it. Key presses, clicks and
 * wheel turns go into the table's handlers, and the tests then read back its bindings, its
 * selection, its status message and the file it saves. The fixture gives each test newly
 * registered actions and a temporary folder, so no bindings carry over from one test to the next.
 * Actions must be registered before a file is loaded, because lines are matched to the registered
 * names. A binding has three key slots, and -1 marks an empty one.
 */
#include "core/controls.hpp"
#include "core/input_events.hpp"
#include "core/save.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace K = key;
using Keys = std::array<int, 3>;

namespace
{

// A binding table with the game's 21 actions, saving into a fresh folder.
class ControlsTest : public ::testing::Test
{
protected:
    // The defaults are copied after registration, which fills the table, and before a test can
    // change it.
    void SetUp() override
    {
        controls::registerActions(table);
        table.path = (folder.path / "controls.txt").string();
        defaults = table.bindings;
    }

    // Reads in binary mode so that line ends arrive as they were written. A missing file gives an
    // empty string.
    std::string fileText() const
    {
        std::ifstream in(table.path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Feeds keys in order and drops the results, so it suits sequences that are not expected to
    // leave the menu.
    void press(std::initializer_list<int> keys)
    {
        for (int key : keys)
        {
            table.onKey(key);
        }
    }

    // Declared before the table, so the folder outlives the table that saves into it.
    TempFolder folder{"zenttw-controls"};
    controls::Controls table;
    std::vector<controls::Binding> defaults;
};

} // namespace

// The file stores key names and the table works with codes, so both must be unique for a key to
// survive saving and loading.
TEST(KeyNames, TableHasEightySixUniqueEntries)
{
    const auto& names = controls::keyNames();
    ASSERT_EQ(names.size(), 86u);
    std::set<int> codes;
    std::set<std::string> texts;
    for (const auto& entry : names)
    {
        codes.insert(entry.code);
        texts.insert(entry.name);
        // Slots are joined with this character in the file, so a name holding it would be read
        // back as two slots.
        EXPECT_EQ(entry.name.find('|'), std::string::npos) << "a name may not hold the slot separator";
    }
    EXPECT_EQ(codes.size(), 86u);
    EXPECT_EQ(texts.size(), 86u);
}

TEST(KeyNames, NamesAndUnnamedKeys)
{
    // A key without a name gives "-", which is also the Hyphen key's real name. The text alone
    // cannot tell them apart, which is why keyHasName exists beside keyName.
    const std::pair<int, const char*> cases[] = {
        {K::A, "A"}, {K::Z, "Z"}, {K::Num0, "0"}, {K::Num9, "9"}, {K::Escape, "Esc"},
        {K::LControl, "Left Ctrl"}, {K::RShift, "Right Shift"}, {K::PageDown, "Page Down"},
        {K::Numpad0, "Num 0"}, {K::Numpad6, "Num 6"}, {K::Apostrophe, "'"}, {K::Grave, "`"},
        {K::Hyphen, "-"}, {K::Equal, "="}, {K::Backslash, "\\"}, {K::F10, "F10"}, {K::F12, "F12"},
        // No name: these cannot be bound.
        {K::F11, "-"}, {K::Numpad7, "-"}, {K::Add, "-"}, {K::LSystem, "-"}, {K::Menu, "-"}, {-1, "-"},
    };
    for (const auto& [code, name] : cases)
    {
        EXPECT_EQ(controls::keyName(code), name) << "code " << code;
    }
    EXPECT_FALSE(controls::keyHasName(K::F11));
    EXPECT_TRUE(controls::keyHasName(K::Hyphen));
    EXPECT_EQ(controls::keyCode("-"), K::Hyphen);
    // Lookup is case-sensitive: the name is "Space", so "space" finds nothing and gives -1.
    EXPECT_EQ(controls::keyCode("space"), -1);
}

// A box too narrow for a key's name shows its short form: every label, a
// name, the word a text uses or a short form, belongs to one key only, and
// no short form is longer than its name. A key with no name is said so in
// words by the texts.
TEST(KeyNames, LabelsAndShortFormsAreShortAndBelongToOneKey)
{
    std::map<std::string, int> keyOfLabel;
    for (const auto& entry : controls::keyNames())
    {
        const std::string shortForm = controls::shortKeyName(entry.code);
        EXPECT_LE(shortForm.size(), 6u) << entry.name;
        EXPECT_LE(shortForm.size(), entry.name.size()) << entry.name;
        // One key may use the same text for several of its forms, as W does for all three.
        for (const std::string& label : {entry.name, controls::keyLabel(entry.code), shortForm})
        {
            const auto [at, added] = keyOfLabel.emplace(label, entry.code);
            // emplace keeps the first owner of a label. A repeat is fine if it comes from the same
            // key and an error if another key had the label first.
            EXPECT_TRUE(added || at->second == entry.code) << label << " names two keys";
            EXPECT_NE(label, controls::noKey);
        }
    }
    // Punctuation keys get a word as their label and keep the sign as their short form: Hyphen and
    // "-". F11 and code -1 have no name, so both forms say "no key".
    const std::tuple<int, const char*, const char*> cases[] = {
        {K::PageDown, "Page Down", "PgDn"}, {K::RShift, "Right Shift", "RShift"}, {K::RControl, "Right Ctrl", "RCtrl"},
        {K::LShift, "Left Shift", "Shift"}, {K::Numpad6, "Num 6", "Num6"},       {K::Backspace, "Backspace", "Bksp"},
        {K::W, "W", "W"},                   {K::F12, "F12", "F12"},              {K::Hyphen, "Hyphen", "-"},
        {K::Comma, "Comma", ","},           {K::LBracket, "Left Bracket", "["},  {K::F11, "no key", "no key"},
        {-1, "no key", "no key"},
    };
    for (const auto& [code, label, shortForm] : cases)
    {
        EXPECT_EQ(controls::keyLabel(code), label) << "code " << code;
        EXPECT_EQ(controls::shortKeyName(code), shortForm) << "code " << code;
    }
}

// The key a text names for an action: the keys it names by default while
// they are bound, else the first bound key (player 1's own with split
// screen), else "no key". The plain "Shift" is the left one only while the
// right one does nothing.
TEST_F(ControlsTest, KeyTextNamesAKeyBoundNow)
{
    // One situation for the Ability action. named lists the keys the text would like to mention.
    // The first naming flag limits the text to player 1's keys, and the second asks for short
    // forms.
    struct Row
    {
        const char* name;
        Keys keys;
        std::vector<int> named;
        controls::KeyNaming naming;
        std::string expected;
        int rightShiftAction = -1;  // bound to Right Shift too
    };
    // With keys C and Left Shift and K asked for, K is not bound, so the first filled slot gives
    // "C". With Enter alone and the player 1 flag, the only key belongs to player 2, so the result
    // is "no key". The last rows show "Shift" turning into "LShift" as soon as the right one is in
    // use.
    const Row rows[] = {
        {"the first key", {K::K, K::LShift, K::C}, {}, {}, "K"},
        {"the named keys bound", {K::K, K::LShift, K::C}, {K::K, K::LShift}, {}, "K / Left Shift"},
        {"short forms", {K::K, K::LShift, K::C}, {K::K, K::LShift}, {false, true}, "K / Shift"},
        {"a named key no longer bound", {K::C, K::LShift, -1}, {K::K}, {}, "C"},
        {"a named key moved to another slot", {-1, K::H, K::K}, {K::K}, {}, "K"},
        {"the first filled slot", {-1, -1, K::H}, {}, {}, "H"},
        {"no key", {-1, -1, -1}, {K::K}, {}, "no key"},
        {"player 1 of two skips player 2's keys", {K::RShift, K::Delete, K::L}, {}, {true, false}, "L"},
        {"player 1 of two with only player 2's keys", {K::Enter, -1, -1}, {}, {true, false}, "no key"},
        {"one player names any key", {K::RShift, K::L, -1}, {}, {false, true}, "RShift"},
        {"the Hyphen by its name", {K::Hyphen, -1, -1}, {}, {}, "Hyphen"},
        {"the Hyphen in short", {K::Hyphen, -1, -1}, {}, {false, true}, "-"},
        {"which Shift, with Cast on the right one", {K::K, K::LShift, K::C}, {K::K, K::LShift}, {false, true},
         "K / LShift", controls::Cast},
        {"which Shift, both on the action", {K::LShift, K::RShift, -1}, {}, {false, true}, "LShift"},
        {"which Shift, with player 2 on the right one", {K::LShift, -1, -1}, {}, {true, true}, "LShift"},
        {"which Ctrl, with player 2 on the right one", {K::LControl, -1, -1}, {}, {true, true}, "LCtrl"},
        {"the plain Alt while the right one is free", {K::LAlt, -1, -1}, {}, {true, true}, "Alt"},
    };
    for (const Row& row : rows)
    {
        // Restores the defaults for every row, since a row may also have changed a second action's
        // keys.
        table.bindings = defaults;
        table.bindings[controls::Ability].keys = row.keys;
        if (row.rightShiftAction >= 0)
            table.bindings[static_cast<std::size_t>(row.rightShiftAction)].keys = {K::RShift, -1, -1};
        std::string text;
        // The call is chosen by the number of named keys, with the list spelled out each time. A
        // row may name two at most: a longer list would fall through to the last branch and be
        // ignored.
        if (row.named.size() == 2)
            text = table.keyText(controls::Ability, {row.named[0], row.named[1]}, row.naming);
        else if (row.named.size() == 1)
            text = table.keyText(controls::Ability, {row.named[0]}, row.naming);
        else
            text = table.keyText(controls::Ability, {}, row.naming);
        EXPECT_EQ(text, row.expected) << row.name;
        // canPress must agree with the text: it is true exactly when some key could be named.
        EXPECT_EQ(table.canPress(controls::Ability, row.naming), row.expected != "no key") << row.name;
    }
    // Indexes just outside the table on either side give the fallback text instead of reading a
    // binding.
    EXPECT_EQ(table.keyText(-1), "no key");
    EXPECT_EQ(table.keyText(controls::ActionCount), "no key");
    EXPECT_EQ(table.noKeyNote(controls::SpellBook), "Spell Book has no key");
}

TEST_F(ControlsTest, RegistersTheActionsInOrder)
{
    // Stops here on a wrong count, because the lines below index the table by action.
    ASSERT_EQ(table.bindings.size(), static_cast<size_t>(controls::ActionCount));
    EXPECT_EQ(table.bindings[controls::Forward].name, "Forward");
    EXPECT_EQ(table.bindings[controls::GoldenRain].name, "Golden Rain");
    EXPECT_EQ(table.bindings[controls::Ability].keys, (Keys{K::K, K::LShift, K::C}));
    EXPECT_EQ(table.bindings[controls::Multi].keys, (Keys{K::Num4, K::M, -1}));
    // defaults holds the original keys apart from the current ones in keys.
    EXPECT_EQ(table.bindings[controls::Jump].defaults, (Keys{K::Space, -1, -1}));
    EXPECT_EQ(table.rowHeight(960, 540), 40.0f);
    // With 21 actions and 7 rows shown at this window size, the list can scroll down by at most 21
    // - 7 = 14 rows.
    EXPECT_EQ(table.visibleRows(960, 540), 7);
}

TEST_F(ControlsTest, WritesOneLinePerBindingWithDisplayNames)
{
    const std::string text = table.writeText();
    // All three slots are written even when empty, so Forward with two keys ends in a bare
    // separator.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Forward=W|Up|\n");
    EXPECT_NE(text.find("\nJump=Space||\n"), std::string::npos);
    // The file uses the full key names, not the short forms.
    EXPECT_NE(text.find("\nAbility=K|Left Shift|C\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21);
}

TEST_F(ControlsTest, RoundTripsThroughTheFileAndLeavesNoTemporary)
{
    // These keys are the hard ones to store: "=" also separates the action from its keys, and "-"
    // is also the text for a key without a name.
    table.bindings[controls::Jump].keys = {K::Hyphen, K::Equal, K::Apostrophe};
    // An empty slot in front must stay in front, not be closed up on loading.
    table.bindings[controls::Spin].keys = {-1, K::Grave, K::Backslash};
    // An action with no keys must load as cleared and not fall back to its defaults.
    table.bindings[controls::Forward].keys = {-1, -1, -1};
    table.save();
    EXPECT_FALSE(std::filesystem::exists(table.path + ".tmp"));

    controls::Controls loaded;
    // The second table starts from the defaults, so the changed keys can only come from the file.
    controls::registerActions(loaded);
    loaded.path = table.path;
    loaded.load();
    for (size_t i = 0; i < table.bindings.size(); ++i)
    {
        EXPECT_EQ(loaded.bindings[i].keys, table.bindings[i].keys) << table.bindings[i].name;
    }
}

// Loading with no file is a normal start: the defaults stay, and nothing is written until
// something saves.
TEST_F(ControlsTest, MissingFileKeepsDefaultsAndWritesNothing)
{
    table.load();
    EXPECT_FALSE(std::filesystem::exists(table.path));
    EXPECT_EQ(table.bindings[controls::Jump].keys, (Keys{K::Space, -1, -1}));

    // The parent folder does not exist, so the file cannot be created.
    table.path = (folder.path / "no_such_folder" / "controls.txt").string();
    table.save();   // a failed write is silent
    EXPECT_FALSE(std::filesystem::exists(table.path));
    dropWaitingSave(table.path);  // it would wait for the rest of the process
}

TEST_F(ControlsTest, ReadsBadFilesTolerantly)
{
    struct Case
    {
        std::string text;
        Keys jump;      // Jump's keys afterwards; every other binding keeps its defaults
        const char* what;
    };
    // The first "=" ends the action's name, so "Jump==|-|Space" leaves "=|-|Space" and fills all
    // three slots. Only two separators are used, so "A|B|C|D" has "C|D" as its third piece, which
    // names no key. A known action with bad or missing pieces gets empty slots, while a line with
    // an unknown action changes nothing. The garbage string is given its length because it
    // contains a zero byte.
    const Case cases[] = {
        {"Jump=Space|Nonsense|\n", {K::Space, -1, -1}, "unknown key name"},
        {"jump=J||\n", {K::Space, -1, -1}, "names are case-sensitive"},
        {"Jumping=J||\nNo equals sign here\n\n=Space\n", {K::Space, -1, -1}, "unknown names and garbage"},
        {"Jump=Q||\nJump=Z||\n", {K::Z, -1, -1}, "a repeated line: the last one counts"},
        {"Jump=A|B|C|D\n", {K::A, K::B, -1}, "too many pieces: the third is not a name"},
        {"Jump=\n", {-1, -1, -1}, "all slots empty"},
        {"Jump=Q\n", {K::Q, -1, -1}, "missing pieces are empty"},
        {"Jump=Q||\r\n", {K::Q, -1, -1}, "Windows line ends"},
        {"Jump==|-|Space", {K::Equal, K::Hyphen, K::Space}, "punctuation names, no final line end"},
        {std::string("\xff\xfe=\0\x01|||\n=\n|=|", 14), {K::Space, -1, -1}, "binary garbage"},
    };
    for (const Case& c : cases)
    {
        controls::Controls read;
        controls::registerActions(read);
        read.readText(c.text);
        EXPECT_EQ(read.bindings[controls::Jump].keys, c.jump) << c.what;
        for (int i = 0; i < controls::ActionCount; ++i)
        {
            if (i != controls::Jump)
            {
                // A bad line must not spill over into the other actions.
                EXPECT_EQ(read.bindings[i].keys, defaults[i].keys) << c.what << ": " << defaults[i].name;
            }
        }
    }
}

TEST_F(ControlsTest, KeyboardNavigation)
{
    struct Case
    {
        std::vector<int> keys;
        int row, column, scrollTop;
        bool left;          // the last key leaves the menu
        bool capturing;
        const char* what;
    };
    // Rows 0 to 20 are the actions and row 21 is the button row, with columns 0 for reset and 1
    // for Back. Seven steps down reach row 7; with 7 rows shown, scrollTop becomes 1. Two steps up
    // go to the buttons and then to row 20, which needs scrollTop 20 - 6 = 14. Moving from the
    // third box to the buttons lowers column 2 to 1, as there are only two buttons.
    const Case cases[] = {
        {{K::Up}, 21, 0, 0, false, false, "up from the first row reaches the buttons"},
        {{K::Up, K::Down}, 0, 0, 0, false, false, "down from the buttons wraps to the first row"},
        {{K::Up, K::Right, K::Right, K::D}, 21, 1, 0, false, false, "right stops at Back"},
        {{K::Right, K::Right, K::Right}, 0, 2, 0, false, false, "right stops at the third box"},
        {{K::Right, K::Right, K::W}, 21, 1, 0, false, false, "third box to the button row selects Back"},
        {{K::Right, K::Left, K::A}, 0, 0, 0, false, false, "left stops at the first box"},
        {{K::S, K::S, K::S, K::S, K::S, K::S, K::S}, 7, 0, 1, false, false, "scrolls to keep the row shown"},
        {{K::Up, K::Up}, 20, 0, 14, false, false, "the last row scrolls the list to its end"},
        {{K::Up, K::Up, K::Down, K::Down}, 0, 0, 0, false, false, "wrapping scrolls back to the top"},
        {{K::Escape}, 0, 0, 0, true, false, "escape leaves"},
        {{K::Up, K::Right, K::Enter}, 21, 1, 0, true, false, "Back leaves"},
        {{K::Down, K::Space}, 1, 0, 0, false, true, "space on a box starts capturing"},
    };
    for (const Case& c : cases)
    {
        controls::Controls menu;
        controls::registerActions(menu);
        bool left = false;
        for (int key : c.keys)
        {
            // Overwritten by each key, so only the last one's answer is compared.
            left = menu.onKey(key);
        }
        EXPECT_EQ(menu.row, c.row) << c.what;
        EXPECT_EQ(menu.column, c.column) << c.what;
        EXPECT_EQ(menu.scrollTop, c.scrollTop) << c.what;
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(menu.capturing, c.capturing) << c.what;
    }
}

// A key serves one action at a time: binding it to a second one empties the slot it had before.
TEST_F(ControlsTest, CapturedKeyIsTakenOffAnotherAction)
{
    table.row = controls::Spin;
    table.column = 0;
    EXPECT_FALSE(table.onKey(K::Enter));
    EXPECT_TRUE(table.capturing);
    // While capturing, Space is taken as the new key, although it would otherwise activate the
    // selected box.
    EXPECT_FALSE(table.onKey(K::Space));
    EXPECT_FALSE(table.capturing);
    EXPECT_EQ(table.bindings[controls::Spin].keys, (Keys{K::Space, K::X, -1}));
    // Space was Jump's only key, so Jump is left with none. The status message tells the player
    // about it.
    EXPECT_EQ(table.bindings[controls::Jump].keys, (Keys{-1, -1, -1}));
    EXPECT_EQ(table.status, "Space was taken off Jump");
    EXPECT_FLOAT_EQ(table.statusTime, 2.5f);
    // Both changed actions are already in the file: a capture saves at once, without a separate
    // call.
    EXPECT_NE(fileText().find("\nJump=||\n"), std::string::npos);
    EXPECT_NE(fileText().find("\nSpin=Space|X|\n"), std::string::npos);

    // Another key within 2.5 s keeps the warning on screen.
    table.column = 2;
    // Z goes into the empty third slot and takes nothing from another action, yet its plain
    // message must not replace the warning while that still has time left.
    press({K::Enter, K::Z});
    EXPECT_EQ(table.bindings[controls::Spin].keys, (Keys{K::Space, K::X, K::Z}));
    EXPECT_EQ(table.status, "Space was taken off Jump");

    // Once it has faded, the plain message returns.
    table.statusTime = 0.0f;
    table.column = 1;
    press({K::Enter, K::Y});
    EXPECT_EQ(table.status, "Spin: Y");
}

// W moves from Forward's first slot to its second, where it replaces Up. The old slot empties, but
// the action keeps the key, so the plain message is shown instead of a warning.
TEST_F(ControlsTest, KeyMovedWithinOneActionIsNotTakenOff)
{
    table.row = controls::Forward;
    table.column = 1;
    press({K::Enter, K::W});
    EXPECT_EQ(table.bindings[controls::Forward].keys, (Keys{-1, K::W, -1}));
    EXPECT_EQ(table.status, "Forward: W");
}

TEST_F(ControlsTest, CaptureEndings)
{
    struct Case
    {
        int key;
        Keys jump;
        const char* status;
        bool written;
    };
    // Only a real change writes the file: cancelling and refused keys leave both the bindings and
    // the disk alone. Hyphen has to stay last, because the check after the loop reads the file it
    // leaves behind.
    const Case cases[] = {
        {K::Escape, {K::Space, -1, -1}, "Not changed", false},
        {K::F11, {K::Space, -1, -1}, "That key can't be used", false},
        {K::Numpad8, {K::Space, -1, -1}, "That key can't be used", false},
        {-1, {K::Space, -1, -1}, "That key can't be used", false},
        {K::Delete, {-1, -1, -1}, "Cleared", true},
        {K::Backspace, {-1, -1, -1}, "Cleared", true},
        // The status says which key in words: a lone "-" would read as nothing.
        {K::Hyphen, {K::Hyphen, -1, -1}, "Jump: Hyphen", true},
    };
    for (const Case& c : cases)
    {
        // The file is removed first so that its existence afterwards shows whether this case
        // saved.
        std::filesystem::remove(table.path);
        table.bindings = defaults;
        table.row = controls::Jump;
        table.column = 0;
        table.onKey(K::Enter);
        // A key that ends a capture does not leave the menu, not even Escape, which does so
        // outside a capture.
        EXPECT_FALSE(table.onKey(c.key));
        EXPECT_FALSE(table.capturing);
        EXPECT_EQ(table.bindings[controls::Jump].keys, c.jump) << c.key;
        EXPECT_EQ(table.status, c.status) << c.key;
        EXPECT_EQ(std::filesystem::exists(table.path), c.written) << c.key;
    }
    // The hyphen comes back from the file.
    controls::Controls reread;
    // The file stores this key as "-", so reading must treat that as a key name and not as an
    // empty slot.
    controls::registerActions(reread);
    reread.path = table.path;
    reread.load();
    EXPECT_EQ(reread.bindings[controls::Jump].keys, (Keys{K::Hyphen, -1, -1}));
}

TEST_F(ControlsTest, DeleteClearsWithoutCapturingAndResetRestores)
{
    table.row = controls::Ability;
    table.column = 1;
    table.onKey(K::Delete);
    // Only the selected slot empties; the third key keeps its place and does not move up.
    EXPECT_EQ(table.bindings[controls::Ability].keys, (Keys{K::K, -1, K::C}));
    EXPECT_EQ(table.status, "Cleared");

    // The row just after the last action is the button row, and its first column resets.
    table.row = controls::ActionCount;
    table.column = 0;
    EXPECT_FALSE(table.onKey(K::Enter));
    EXPECT_EQ(table.bindings[controls::Ability].keys, (Keys{K::K, K::LShift, K::C}));
    EXPECT_EQ(table.status, "Back to the default keys");
    // Resetting saves too, so the file matches the table straight away.
    EXPECT_EQ(fileText(), table.writeText());
}

TEST_F(ControlsTest, ClicksHoverAndWheel)
{
    // Row 2, second box: x from 540 to 684, y from 212 to 244.
    EXPECT_FALSE(table.onClick(545, 217, 960, 540));
    // One click both selects the box and starts the capture, with no Enter needed.
    EXPECT_EQ(table.row, 2);
    EXPECT_EQ(table.column, 1);
    EXPECT_TRUE(table.capturing);

    // A click while capturing only cancels, even on Back.
    EXPECT_FALSE(table.onClick(500, 470, 960, 540));
    EXPECT_FALSE(table.capturing);
    EXPECT_EQ(table.status, "Not changed");
    // The click fell on Back, but while capturing it neither leaves the menu nor moves the
    // selection.
    EXPECT_EQ(table.row, 2);

    // Hover selects; a click on nothing does nothing; Back leaves.
    table.onMouseMove(270, 470, 960, 540);
    // Hovering over the reset button selects it without pressing it.
    EXPECT_EQ(table.row, 21);
    EXPECT_EQ(table.column, 0);
    EXPECT_FALSE(table.onClick(10, 10, 960, 540));
    EXPECT_EQ(table.row, 21);
    EXPECT_TRUE(table.onClick(500, 470, 960, 540));

    // Three notches down scroll three rows; the list never scrolls past its end.
    table.onWheel(-3.0f);
    EXPECT_EQ(table.scrollTop, 3);
    table.onMouseMove(400, 140, 960, 540);
    // The hit test takes scrolling into account. Row 2 was drawn from y 212 and rows are 40 high,
    // so the top row starts at 132 and y 140 falls in it. After scrolling by three, that is row 3.
    EXPECT_EQ(table.row, 3);
    table.onWheel(-30.0f);
    // 3 + 30 would be 33, but the offset stops at 14, where the last seven rows are shown.
    EXPECT_EQ(table.scrollTop, 14);
    table.onWheel(20.0f);
    // 14 - 20 would be negative, so the offset stops at 0.
    EXPECT_EQ(table.scrollTop, 0);
}
