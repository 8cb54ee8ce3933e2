// Key bindings: the table of named gameplay actions with up to three keys each,
// their file controls.txt, and the CONTROLS menu that edits them.
// Key codes follow the keyboard key numbering of SFML (A = 0 ... Pause = 100);
// the file stores display names, never codes.
#pragma once

#include "core/interface_view.hpp"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FolderHandle;

namespace controls
{

// One row of the key-name table: a key code, its display name, the word a
// text calls it by where the name is a lone mark, and the short form a box
// too narrow for the name shows.
struct KeyName
{
    int code = -1;          // keyboard key code
    std::string name;       // display name, also the text written to controls.txt
    std::string label;      // what texts call it ("Hyphen" for "-"); empty when that is the name
    std::string shortName;  // a short form, different for every key; empty when the name is short already
};

// What a text says in place of a key where the player can press none, and
// its short form for a box too narrow for that.
inline constexpr const char* noKey = "no key";
inline constexpr const char* noKeyShort = "none";
// True when `keys`, as Controls::keyText names them, are no key at all.
bool isNoKey(const std::string& keys);

// The 86 nameable keys, in a fixed order; built once on first use.
const std::vector<KeyName>& keyNames();
std::vector<KeyName> buildKeyNames();
// The display name of a key as controls.txt writes it, or "-" when the key
// has none (also for -1).
std::string keyName(int code);
// The name a text gives a key: its display name, but a word for the keys
// named by a lone mark ("Hyphen", "Comma"), which a sentence would swallow;
// noKey when the key has no name (also for -1).
std::string keyLabel(int code);
// The short form of a key's name ("PgDn", "RShift", "Num6", "-"), or its
// name where that is short already; noKey when the key has none.
std::string shortKeyName(int code);
bool keyHasName(int code);
// The key whose display name is exactly `name`, or -1.
int keyCode(const std::string& name);

// One gameplay action.
struct Binding
{
    std::string name;                       // shown in the menu; key of controls.txt
    std::string description;                // one line of help
    std::array<int, 3> keys = {-1, -1, -1};     // bound keys, -1 for an empty slot
    std::array<int, 3> defaults = {-1, -1, -1}; // keys given at registration
};

// The action indices in registration order (see registerActions).
enum Action
{
    Forward, Back, Left, Right, Jump, Spin, Ability, Transform, TurnLeft, TurnRight,
    Pause, Spell1, Spell2, Spell3, Cast, Multi, NextSpell, SpellBook,
    GoldenBreath, GoldenFlight, GoldenRain,
    ActionCount
};

// How a text names the keys of an action.
struct KeyNaming
{
    bool playerOneOfTwo = false;  // split screen: player 1's keys, leaving out those player 2 holds
    bool shortForms = false;      // each key by its short form
    bool shortModifiers = false;  // Shift, Ctrl and Alt by their short forms ("K / Shift"), other keys in full
};

// The binding table and the state of the CONTROLS menu.
class Controls
{
public:
    std::vector<Binding> bindings;                  // actions in registration order
    std::string path;                               // the bindings file
    std::shared_ptr<const FolderHandle> folder;     // when set, the file is made by its name in this open folder
    int row = 0;                                    // selected row; bindings.size() is the button row
    int column = 0;                                 // key slot 0..2; on the button row 0 Reset, 1 Back
    int scrollTop = 0;                              // first binding row shown
    std::pair<float, float> layoutSize = {viewWidth, viewHeight};  // size the menu was last drawn at
    std::string note;                               // shown at the bottom when not empty
    bool capturing = false;                         // the selected key slot waits for a key
    std::string status;                             // the status line
    float statusTime = 0.0f;                        // seconds the status line is still shown

    int add(const std::string& name, const std::string& description, const std::vector<int>& keys);
    void load();
    void save() const;
    // Reads and writes the file's text; load and save wrap these.
    void readText(const std::string& text);
    std::string writeText() const;

    // Menu events; positions are in the layout's units. True means leave the menu.
    bool onKey(int key);
    bool onClick(float x, float y, float width, float height);
    void onMouseMove(float x, float y, float width, float height);
    // The mouse wheel over the list: scrolls by whole notches.
    void onWheel(float delta);
    bool activate();
    void assign(int bindingRow, int slot, int key);

    // The menu is being drawn at a layout size: the size is kept for key and
    // wheel moves and the scroll is clamped to the rows that fit.
    void onDrawn(float width, float height);
    // The status line fades with the frame's time step, whatever the frame rate.
    void updateStatus(float dt);

    float rowHeight(float width, float height) const;
    int visibleRows(float width, float height) const;

    // True when `key` is one of the keys of binding `action`.
    bool matches(int action, int key) const;

    // The key a text names for `action`, so that every text that tells the
    // player a key names one that does it now: of the keys `named`, those
    // still bound to the action, joined by " / "; when none of them is (or
    // none is given), the first key bound to it; noKey (noKeyShort in short
    // forms) when the player has no key for it. A left Shift, Ctrl or Alt is named which one ("LShift")
    // in short forms while its right twin is in use too.
    std::string keyText(int action, std::initializer_list<int> named = {}, KeyNaming naming = {}) const;
    // True when the player has a key for `action` (player 1's own with split screen).
    bool canPress(int action, KeyNaming naming = {}) const;
    // "<Action> has no key": what a text says where it would tell the player
    // to press a key for `action` and there is none.
    std::string noKeyNote(int action) const;

private:
    int count() const { return static_cast<int>(bindings.size()); }
    void setStatus(const std::string& text);
    void clearSelected();
    void keepSelectionVisible();
    // The box under a position: (row, column), or (-1, -1).
    std::pair<int, int> boxAt(float x, float y, float width, float height) const;
};

// The 21 actions with their default keys and the menu's note.
void registerActions(Controls& table);

} // namespace controls
