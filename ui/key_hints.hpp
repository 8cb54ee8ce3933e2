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

// Chapter 0's key line, player 1's line of it with split screen (player 1's
// keys leave out those player 2 holds), the hub's, the Spell Book's, and the
// spell keys and Spell Book key as the radio names them ("1, 2 and 3", "B").
std::string playKeysHint(const controls::Controls& table);
std::string splitPlayerOneKeysHint(const controls::Controls& table);
std::string hubKeysHint(const controls::Controls& table);
std::string spellBookKeysHint(const controls::Controls& table);
std::string spellKeysSpoken(const controls::Controls& table);
std::string spellBookKeySpoken(const controls::Controls& table);
