// The help lines that name keys. With the default bindings each reads as it
// always did; once the player rebinds an action, its part names the keys now
// bound to it. Esc, Enter, Space in menus and the mouse are fixed and keep
// their names.
#pragma once

#include "core/controls.hpp"

#include <initializer_list>
#include <string>

// `defaultText` while every action listed keeps its default keys; otherwise
// the first bound key of each, joined by `separator` (an action with no key
// reads "-").
std::string keysHint(const controls::Controls& table, std::initializer_list<int> actions,
                     const std::string& defaultText, const std::string& separator = " ");

// Player 1's key for one action: `defaultText` at its default keys, else its
// first bound key; with split screen the first one player 2 does not hold.
std::string playerOneKey(const controls::Controls& table, int action, const std::string& defaultText,
                         bool splitScreen);
// Player 1's key for spell slot 0..2 ("1", "2", "3" at the defaults).
std::string spellSlotKey(const controls::Controls& table, int slot, bool splitScreen);

// A Spell Book text that names keys, naming the keys bound now: "press R"
// (the Cast key, which casts a charged Multi) and "(key 1)" to "(key 3)" (the
// spell slots' keys, which cast the surge spells).
std::string withBoundSpellKeys(const controls::Controls& table, const std::string& description);

// Chapter 0's key line, player 1's line of it with split screen (player 1's
// keys leave out those player 2 holds), the hub's, the Spell Book's, and the
// spell keys and Spell Book key as the radio names them ("1, 2 and 3", "B").
std::string playKeysHint(const controls::Controls& table);
std::string splitPlayerOneKeysHint(const controls::Controls& table);
std::string hubKeysHint(const controls::Controls& table);
std::string spellBookKeysHint(const controls::Controls& table);
std::string spellKeysSpoken(const controls::Controls& table);
std::string spellBookKeySpoken(const controls::Controls& table);
