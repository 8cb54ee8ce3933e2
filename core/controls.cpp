// Key bindings: the key-name table, the 21 actions, controls.txt and the
// CONTROLS menu's key, click and hover handling. Drawing is in ui/controls_screen.cpp.
#include "core/controls.hpp"

#include "core/files.hpp"
#include "core/input_events.hpp"
#include "core/input_rules.hpp"
#include "core/save.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <utility>

namespace controls
{

namespace
{

// Each setStatus call restarts this many seconds and updateStatus counts them down, so a new
// message always gets the full time.
constexpr float statusSeconds = 2.5f;

bool isKey(int key, int a, int b)
{
    return key == a || key == b;
}

} // namespace

// Builds the table in a fixed order: letters, digits, the named list, then the function keys.
// Letters, digits and F1 to F10 are computed by offset, so their key codes must be consecutive.
// The groups give 26 + 10 + 39 + 11 = 86 entries.
std::vector<KeyName> buildKeyNames()
{
    std::vector<KeyName> names;
    for (int i = 0; i < 26; ++i)
    {
        names.push_back({key::A + i, std::string(1, static_cast<char>('A' + i)), "", ""});
    }
    for (int i = 0; i < 10; ++i)
    {
        names.push_back({key::Num0 + i, std::string(1, static_cast<char>('0' + i)), "", ""});
    }
    // Names as controls.txt writes them, the words texts use for the lone
    // marks, and the short forms of the long names. The left modifier keys
    // are the plain "Shift", "Ctrl" and "Alt" (see Controls::keyText).
    const std::vector<KeyName> named = {
        {key::Space, "Space", "", "Spc"},
        {key::Enter, "Enter", "", "Ent"},
        {key::Escape, "Esc", "", ""},
        {key::Backspace, "Backspace", "", "Bksp"},
        {key::Tab, "Tab", "", ""},
        {key::LShift, "Left Shift", "", "Shift"},
        {key::RShift, "Right Shift", "", "RShift"},
        {key::LControl, "Left Ctrl", "", "Ctrl"},
        {key::RControl, "Right Ctrl", "", "RCtrl"},
        {key::LAlt, "Left Alt", "", "Alt"},
        {key::RAlt, "Right Alt", "", "RAlt"},
        {key::Left, "Left", "", ""},
        {key::Right, "Right", "", "Rt"},
        {key::Up, "Up", "", ""},
        {key::Down, "Down", "", "Dn"},
        {key::Insert, "Insert", "", "Ins"},
        {key::Delete, "Delete", "", "Del"},
        {key::Home, "Home", "", ""},
        {key::End, "End", "", ""},
        {key::PageUp, "Page Up", "", "PgUp"},
        {key::PageDown, "Page Down", "", "PgDn"},
        {key::Numpad0, "Num 0", "", "Num0"},
        {key::Numpad1, "Num 1", "", "Num1"},
        {key::Numpad2, "Num 2", "", "Num2"},
        {key::Numpad3, "Num 3", "", "Num3"},
        {key::Numpad4, "Num 4", "", "Num4"},
        {key::Numpad5, "Num 5", "", "Num5"},
        {key::Numpad6, "Num 6", "", "Num6"},
        {key::Comma, ",", "Comma", ""},
        {key::Period, ".", "Period", ""},
        {key::Slash, "/", "Slash", ""},
        {key::Semicolon, ";", "Semicolon", ""},
        {key::Apostrophe, "'", "Apostrophe", ""},
        {key::LBracket, "[", "Left Bracket", ""},
        {key::RBracket, "]", "Right Bracket", ""},
        {key::Backslash, "\\", "Backslash", ""},
        {key::Hyphen, "-", "Hyphen", ""},
        {key::Equal, "=", "Equals", ""},
        {key::Grave, "`", "Grave", ""},
    };
    names.insert(names.end(), named.begin(), named.end());
    // The loop ends at F10 and F12 is added by itself, so F11 has no entry and the menu refuses it
    // as a key that can't be used.
    for (int i = 0; i < 10; ++i)
    {
        std::string name = "F";
        name += std::to_string(i + 1);
        names.push_back({key::F1 + i, name, "", ""});
    }
    names.push_back({key::F12, "F12", "", ""});
    return names;
}

const std::vector<KeyName>& keyNames()
{
    // A function-local static is built on the first call and never changed afterwards, so the
    // entry pointers findKey returns stay valid while the program runs.
    static const std::vector<KeyName> table = buildKeyNames();
    return table;
}

namespace
{

const KeyName* findKey(int code)
{
    for (const KeyName& entry : keyNames())
    {
        if (entry.code == code)
        {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

// The "-" returned for a nameless key is also the real name of the Hyphen key, so the result alone
// can't tell the two apart. That is why writeText leaves an empty slot blank instead of asking for
// its name.
std::string keyName(int code)
{
    const KeyName* entry = findKey(code);
    return entry ? entry->name : "-";
}

std::string keyLabel(int code)
{
    const KeyName* entry = findKey(code);
    if (!entry)
    {
        return noKey;
    }
    return entry->label.empty() ? entry->name : entry->label;
}

std::string shortKeyName(int code)
{
    const KeyName* entry = findKey(code);
    if (!entry)
    {
        return noKey;
    }
    return entry->shortName.empty() ? entry->name : entry->shortName;
}

bool keyHasName(int code)
{
    return findKey(code) != nullptr;
}

// The match is exact and looks at display names only: "space" and "Hyphen" both give -1, while
// "Space" and "-" find their keys.
int keyCode(const std::string& name)
{
    for (const KeyName& entry : keyNames())
    {
        if (entry.name == name)
        {
            return entry.code;
        }
    }
    return -1;
}

// The order here must match the Action enum, because an action's index is simply its position in
// the table. The names are also the keys of controls.txt: after a rename, readText no longer
// matches the old line and the action keeps its default keys. Call this once per table, since add
// appends.
void registerActions(Controls& table)
{
    namespace K = key;
    table.add("Forward", "Run away from the camera", {K::W, K::Up});
    table.add("Back", "Run toward the camera", {K::S, K::Down});
    table.add("Left", "Run left", {K::A, K::Left});
    table.add("Right", "Run right", {K::D, K::Right});
    table.add("Jump", "Jump, and your hero's air move", {K::Space});
    table.add("Spin", "Spin attack (left click works too)", {K::J, K::X});
    table.add("Ability", "Your hero's special ability", {K::K, K::LShift, K::C});
    table.add("Transform", "Take your hero's Form", {K::F});
    table.add("Turn left", "Turn the camera left", {K::Q});
    table.add("Turn right", "Turn the camera right", {K::E});
    table.add("Pause", "Pause the game (Esc always works too)", {K::P});
    table.add("Spell 1", "Cast your first carried spell", {K::Num1});
    table.add("Spell 2", "Cast your second carried spell", {K::Num2});
    table.add("Spell 3", "Cast your third carried spell", {K::Num3});
    table.add("Cast", "Cast the picked spell (or Multi when it's charged)", {K::R});
    table.add("Multi", "Cast Multi", {K::Num4, K::M});
    table.add("Next spell", "Pick the next spell", {K::Tab});
    table.add("Spell Book", "Open the Spell Book", {K::B});
    table.add("Golden Breath", "Ktr only: breathe golden fire-light", {K::G});
    table.add("Golden Flight", "Ktr only: hold to fly (Jump rises, Ability sinks)", {K::V});
    table.add("Golden Rain", "Ktr only: Domain Expansion when the meter is full", {K::T});
    table.note = "These keys work in Multiplayer too. Gamepads and the touch buttons work everywhere.";
}

int Controls::add(const std::string& name, const std::string& description, const std::vector<int>& keys)
{
    Binding binding;
    binding.name = name;
    binding.description = description;
    // Keys after the third are dropped, and slots without a key keep the -1 they start with.
    for (size_t i = 0; i < keys.size() && i < 3; ++i)
    {
        binding.keys[i] = keys[i];
    }
    // This copy is what the Reset button restores; loading and editing change only the keys.
    binding.defaults = binding.keys;
    bindings.push_back(binding);
    return count() - 1;
}

bool Controls::matches(int action, int key) const
{
    // Empty slots hold -1, so without the test for a negative key, "no key" would match any action
    // that has a free slot.
    if (key < 0 || action < 0 || action >= count())
    {
        return false;
    }
    const std::array<int, 3>& keys = bindings[action].keys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

namespace
{

// The Shift, Ctrl and Alt keys, left and right.
constexpr std::pair<int, int> modifierPairs[] = {
    {key::LShift, key::RShift}, {key::LControl, key::RControl}, {key::LAlt, key::RAlt}};

bool isModifier(int code)
{
    return std::any_of(std::begin(modifierPairs), std::end(modifierPairs),
                       [code](const std::pair<int, int>& pair) { return code == pair.first || code == pair.second; });
}

// The right key beside a left Shift, Ctrl or Alt; -1 for any other key.
int rightTwin(int code)
{
    for (const auto& [left, right] : modifierPairs)
    {
        if (code == left)
            return right;
    }
    return -1;
}

} // namespace

// Works in two passes: it first joins those of the asked-for keys that are usable, and only if
// none is does it fall back to the first usable bound key. With Ability on its defaults K, Left
// Shift and C, asking for K and Left Shift with shortModifiers gives "K / Shift", or "K / LShift"
// while Right Shift is in use.
std::string Controls::keyText(int action, std::initializer_list<int> named, KeyNaming naming) const
{
    if (action < 0 || action >= count())
    {
        return noKey;
    }
    const auto usable = [&](int key)
    {
        // A key is named only if it has a name, is bound to this action now and, for player 1 in
        // split screen, isn't reserved for player 2.
        return keyHasName(key) && matches(action, key) && !(naming.playerOneOfTwo && input::reservedForPlayer2(key));
    };
    // The short forms "Shift", "Ctrl" and "Alt" are the left keys: while the
    // right one does something too (an action's, or player 2's with split
    // screen), the left one is named which.
    const auto inUse = [&](int key)
    {
        // Looks through the slots of every action, this one included, so a right Shift bound to
        // the same action also makes the left one be named "LShift".
        const auto holds = [key](const Binding& binding)
        { return std::find(binding.keys.begin(), binding.keys.end(), key) != binding.keys.end(); };
        const bool bound = std::any_of(bindings.begin(), bindings.end(), holds);
        return bound || (naming.playerOneOfTwo && input::reservedForPlayer2(key));
    };
    const auto nameOf = [&](int key)
    {
        if (!naming.shortForms && !(naming.shortModifiers && isModifier(key)))
            return keyLabel(key);
        const std::string shortForm = shortKeyName(key);
        const int twin = rightTwin(key);
        // The twin is tested first because a key without one gives -1, and inUse would find that
        // value in any empty slot and add a wrong "L".
        return twin >= 0 && inUse(twin) ? "L" + shortForm : shortForm;
    };
    std::string text;
    for (int key : named)
    {
        if (usable(key))
        {
            text += text.empty() ? "" : " / ";
            text += nameOf(key);
        }
    }
    for (int key : bindings[static_cast<std::size_t>(action)].keys)
    {
        // The test for empty text makes this a fallback only and also stops it after one key, so a
        // fallback never lists several.
        if (text.empty() && usable(key))
        {
            text = nameOf(key);
        }
    }
    if (text.empty())
    {
        return naming.shortForms ? noKeyShort : noKey;
    }
    return text;
}

bool isNoKey(const std::string& keys)
{
    return keys == noKey || keys == noKeyShort;
}

bool Controls::canPress(int action, KeyNaming naming) const
{
    // An empty list sends keyText straight to its fallback, which finds a key exactly when the
    // player has a usable one; isNoKey knows both wordings, so the naming's form doesn't matter.
    return !isNoKey(keyText(action, {}, naming));
}

std::string Controls::noKeyNote(int action) const
{
    const std::string name = action >= 0 && action < count() ? bindings[static_cast<std::size_t>(action)].name
                                                              : std::string("That action");
    return name + " has no key";
}

// ---- controls.txt ----

std::string Controls::writeText() const
{
    // Each action becomes one line with exactly two bars, so an empty slot keeps its place: W, Up
    // and an empty slot give "Forward=W|Up|", and a key in the third slot alone gives two bars
    // before its name.
    std::string text;
    for (const Binding& binding : bindings)
    {
        text += binding.name + "=";
        for (int i = 0; i < 3; ++i)
        {
            if (binding.keys[i] >= 0)
            {
                text += keyName(binding.keys[i]);
            }
            if (i < 2)
            {
                text += "|";
            }
        }
        text += "\n";
    }
    return text;
}

void Controls::readText(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        // Removes the carriage return of a file with Windows line ends, which would otherwise
        // become part of the last key's name and make it unknown.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        const size_t equals = line.find('=');
        if (line.empty() || equals == std::string::npos)
        {
            continue;
        }
        // A name that matches no action is passed over, and an action the text doesn't mention
        // keeps the keys it has. If a name appears twice, the later line wins.
        const std::string name = line.substr(0, equals);
        std::string rest = line.substr(equals + 1);
        for (Binding& binding : bindings)
        {
            if (binding.name != name)
            {
                continue;
            }
            // At most three pieces: the third keeps any further bars and then
            // names no key.
            size_t start = 0;
            for (int i = 0; i < 3; ++i)
            {
                std::string piece;
                // A start equal to the length is still a piece, the empty one after a final bar;
                // one past the length means the pieces have run out. For "W|Up|" start goes 0, 2,
                // 5 and the third piece is empty. For "W" it goes from 0 to 2, so the other two
                // slots become -1 without substr being called out of range.
                if (start <= rest.size())
                {
                    const size_t bar = (i < 2) ? rest.find('|', start) : std::string::npos;
                    piece = rest.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
                    start = (bar == std::string::npos) ? rest.size() + 1 : bar + 1;
                }
                binding.keys[i] = piece.empty() ? -1 : keyCode(piece);
            }
        }
    }
}

void Controls::load()
{
    std::string text;
    // With a folder the file is looked up by name inside it; otherwise AT_FDCWD makes a relative
    // path start at the working directory. If reading fails, the bindings stay as they are. The
    // actions must be registered before this, because readText fills existing rows and adds none.
    const bool read = folder ? readOwnSaveFile(folder->get(), saveFileName(path), path, text)
                             : readOwnSaveFile(AT_FDCWD, path, path, text);
    if (read)
        readText(text);
}

void Controls::save() const
{
    // With neither a folder nor a path set, nothing is written and the changes last only as long
    // as this object.
    if (folder)
        writeSaveFileIn(folder, saveFileName(path), path, writeText());
    else if (!path.empty())
        writeSaveFile(path, writeText());
}

// ---- the menu ----

void Controls::updateStatus(float dt)
{
    statusTime = std::max(statusTime - dt, 0.0f);
}

void Controls::onDrawn(float width, float height)
{
    layoutSize = {width, height};
    // The outer max keeps the upper bound from going below 0 for an empty table, where visibleRows
    // still reports one row; std::clamp needs ordered bounds.
    scrollTop = std::clamp(scrollTop, 0, std::max(count() - visibleRows(width, height), 0));
}

float Controls::rowHeight(float, float height) const
{
    // Shares the height left between the top and bottom margins among all rows, then limits the
    // result to 40 to 52 units. At height 720 with 21 actions the share is about 22.8, so rows are
    // 40 high and the list has to scroll.
    const float fit = (height - 110.0f - 132.0f) / static_cast<float>(std::max(count(), 1));
    return std::clamp(fit, 40.0f, 52.0f);
}

int Controls::visibleRows(float width, float height) const
{
    // At height 720 with rows of 40 this is 486 / 40, so 12 rows fit. The result is at least 1,
    // even for a very low window or an empty table.
    const int fit = static_cast<int>((height - 234.0f) / rowHeight(width, height));
    return std::max(std::min(fit, count()), 1);
}

void Controls::setStatus(const std::string& text)
{
    status = text;
    statusTime = statusSeconds;
}

void Controls::clearSelected()
{
    // The button row has index count(), so the range test makes Delete do nothing there.
    if (row >= 0 && row < count() && column >= 0 && column < 3)
    {
        bindings[row].keys[column] = -1;
        save();
        setStatus("Cleared");
    }
}

void Controls::keepSelectionVisible()
{
    const int visible = visibleRows(layoutSize.first, layoutSize.second);
    // Scrolls just far enough: with 12 rows visible from row 0, moving to row 12 sets scrollTop to
    // 1. The button row lies outside the list and leaves the scroll alone.
    if (row < count())
    {
        if (row < scrollTop)
        {
            scrollTop = row;
        }
        else if (row >= scrollTop + visible)
        {
            scrollTop = row - visible + 1;
        }
    }
}

bool Controls::onKey(int key)
{
    namespace K = key;
    const int n = count();
    if (capturing)
    {
        // Capture ends with this one key, whatever it is. Escape, Delete and Backspace are handled
        // before any binding, so the menu can't bind them.
        capturing = false;
        if (key == K::Escape)
        {
            setStatus("Not changed");
        }
        else if (isKey(key, K::Delete, K::Backspace))
        {
            clearSelected();
        }
        else if (!keyHasName(key))
        {
            setStatus("That key can't be used");
        }
        else if (row < n)
        {
            assign(row, column, key);
        }
        // Returning false here makes Escape during capture cancel only the capture; a second
        // Escape leaves the menu.
        return false;
    }
    if (key == K::Escape)
    {
        return true;
    }
    if (isKey(key, K::Up, K::W))
    {
        // The selection goes round n + 1 places, the actions and the button row. Adding n steps
        // back by one without going negative: with 21 actions, row 0 goes to 21, the buttons.
        row = (row + n) % (n + 1);
    }
    else if (isKey(key, K::Down, K::S))
    {
        row = (row + 1) % (n + 1);
    }
    else if (isKey(key, K::Left, K::A))
    {
        column = std::max(column - 1, 0);
    }
    else if (isKey(key, K::Right, K::D))
    {
        column = std::min(column + 1, row == n ? 1 : 2);
    }
    else if (isKey(key, K::Delete, K::Backspace))
    {
        clearSelected();
    }
    else if (isKey(key, K::Space, K::Enter))
    {
        return activate();
    }
    // The button row has only two columns, so arriving from the third key slot moves the selection
    // to Back.
    if (row == n)
    {
        column = std::min(column, 1);
    }
    keepSelectionVisible();
    return false;
}

// On a key slot this only starts the capture; the next onKey call supplies the key. On the button
// row, column 1 leaves the menu and column 0 restores and saves the defaults.
bool Controls::activate()
{
    if (row < count())
    {
        capturing = true;
        return false;
    }
    if (column == 1)
    {
        return true;
    }
    for (Binding& binding : bindings)
    {
        binding.keys = binding.defaults;
    }
    save();
    setStatus("Back to the default keys");
    return false;
}

// Keeps a key in one slot of the whole table by emptying any other slot that holds it before
// setting the new one. Giving Space to Forward, for example, takes it off Jump and says so, while
// moving a key between slots of the same action isn't reported as taken off. The result is saved
// at once.
void Controls::assign(int bindingRow, int slot, int key)
{
    if (bindingRow < 0 || bindingRow >= count() || slot < 0 || slot > 2)
    {
        return;
    }
    for (int b = 0; b < count(); ++b)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (bindings[b].keys[i] != key || (b == bindingRow && i == slot))
            {
                continue;
            }
            bindings[b].keys[i] = -1;
            if (b != bindingRow)
            {
                setStatus(keyLabel(key) + " was taken off " + bindings[b].name);
            }
        }
    }
    bindings[bindingRow].keys[slot] = key;
    const bool keepTakenOff = statusTime > 0.0f && status.find("taken off") != std::string::npos;
    if (!keepTakenOff)
    {
        setStatus(bindings[bindingRow].name + ": " + keyLabel(key));
    }
    save();
}

// Tests only the rows scrolled into view, then the two buttons, which are reported as row count().
// At width 1280 the key boxes are 192 wide and start at 512, 716 and 920. They are 32 high in
// steps of at least 40, so the gaps between them hit nothing.
std::pair<int, int> Controls::boxAt(float x, float y, float width, float height) const
{
    const auto inside = [x, y](float left, float top, float w, float h)
    {
        return x >= left && x < left + w && y >= top && y < top + h;
    };
    const float step = rowHeight(width, height);
    const int visible = visibleRows(width, height);
    for (int j = scrollTop; j < std::min(scrollTop + visible, count()); ++j)
    {
        const float top = 132.0f + step * static_cast<float>(j - scrollTop);
        for (int k = 0; k < 3; ++k)
        {
            const float left = 0.4f * width + static_cast<float>(k) * (0.15f * width + 12.0f);
            if (inside(left, top, 0.15f * width, 32.0f))
            {
                return {j, k};
            }
        }
    }
    if (inside(0.5f * width - 220.0f, height - 82.0f, 210.0f, 40.0f))
    {
        return {count(), 0};
    }
    if (inside(0.5f * width + 10.0f, height - 82.0f, 210.0f, 40.0f))
    {
        return {count(), 1};
    }
    return {-1, -1};
}

bool Controls::onClick(float x, float y, float width, float height)
{
    // A click while waiting for a key only cancels the wait, wherever it lands, and neither
    // selects nor activates the box under it.
    if (capturing)
    {
        capturing = false;
        setStatus("Not changed");
        return false;
    }
    const auto [hitRow, hitColumn] = boxAt(x, y, width, height);
    if (hitRow < 0)
    {
        return false;
    }
    row = hitRow;
    column = hitColumn;
    return activate();
}

void Controls::onMouseMove(float x, float y, float width, float height)
{
    // The captured key goes to the selected row and column, so hovering must not move the
    // selection until the capture is over.
    if (capturing)
    {
        return;
    }
    const auto [hitRow, hitColumn] = boxAt(x, y, width, height);
    if (hitRow >= 0)
    {
        row = hitRow;
        column = hitColumn;
    }
}

void Controls::onWheel(float delta)
{
    const int visible = visibleRows(layoutSize.first, layoutSize.second);
    // A positive delta moves toward the top of the list, and a fraction under one notch is cut to
    // 0 and not saved up. The selection stays where it is, even out of view, until a key move
    // brings it back through keepSelectionVisible.
    const int first = std::max(scrollTop - static_cast<int>(std::trunc(delta)), 0);
    scrollTop = std::min(first, std::max(count() - visible, 0));
}

} // namespace controls
