// The help lines that name keys, made from the binding table: each names the
// keys bound now (controls::Controls::keyText), so with the default bindings it
// reads as it always did. Esc, Enter, Space in menus, player 2's keys and the
// mouse are fixed and keep their names.
#pragma once

#include "core/controls.hpp"
#include "ui/text_fit.hpp"

#include <string>
#include <vector>

// Several keys named in one group of a key line: one blank apart while each
// name is one word ("1 2 3"), else a comma and a blank apart ("Left Alt,
// Num 6, Num 4"), so the keys can be told apart by eye.
std::string keyList(const std::vector<std::string>& keys);

// Player 1's key for spell slot 0..2 ("1", "2", "3" at the defaults).
std::string spellSlotKey(const controls::Controls& table, int slot, controls::KeyNaming naming = {});

// A Spell Book text that names keys, naming the keys bound now: "press R"
// (the Cast key, which casts a charged Multi) and "(key 1)" to "(key 3)" (the
// spell slots' keys, which cast the surge spells); a key the player does not
// have is said so in words.
std::string withBoundSpellKeys(const controls::Controls& table, const std::string& description,
                               controls::KeyNaming naming = {});

// Chapter 0's key line, player 1's line of it with split screen (player 1's
// keys leave out those player 2 holds), the hub's, the Spell Book's, and the
// spell keys and Spell Book key as the radio names them ("1, 2 and 3", "B").
// The groups of a line (a key and what it does) stand apart by
// keyGroupSeparator, or by commas in player 1's split-screen list; an action
// without a key reads "Spell Book: no key". A line made with a `naming` names
// its keys so: a line too long for its box is made again with the keys'
// short forms.
std::string playKeysHint(const controls::Controls& table);
std::string playKeysHint(const controls::Controls& table, controls::KeyNaming naming);
std::string splitPlayerOneKeysHint(const controls::Controls& table);
std::string splitPlayerOneKeysHint(const controls::Controls& table, controls::KeyNaming naming);
std::string hubKeysHint(const controls::Controls& table);
std::string hubKeysHint(const controls::Controls& table, controls::KeyNaming naming);
std::string spellBookKeysHint(const controls::Controls& table);
std::string spellBookKeysHint(const controls::Controls& table, controls::KeyNaming naming);
std::string spellKeysSpoken(const controls::Controls& table);
std::string spellKeysSpoken(const controls::Controls& table, controls::KeyNaming naming);
std::string spellBookKeySpoken(const controls::Controls& table);
std::string spellBookKeySpoken(const controls::Controls& table, controls::KeyNaming naming);
