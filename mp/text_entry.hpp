// The multiplayer menu's two text fields as plain rules: the name file's
// text, typing, pasting and the option labels. No game state, no SFML.
#pragma once

#include <cstdint>
#include <string>

namespace mp
{

inline constexpr int fieldNone = 0;
inline constexpr int fieldName = 1;
inline constexpr int fieldCode = 2;
inline constexpr std::size_t maxCodeChars = 13;  // "ZENT-ABC-DEFG" and its like

// The name kept in player_name.txt: the first line with blanks, tabs and
// line ends stripped from both ends; empty when there is none.
std::string readPlayerNameText(const std::string& text);

// One typed character into a field's text; codes outside 32..126 and
// characters the field refuses leave it unchanged.
std::string typeIntoField(int field, const std::string& text, std::uint32_t character);

// Pasted text into a field: the name takes the first 14 bytes of name and
// paste; the code becomes the canonical form of a code found in the paste,
// else stays as it was.
std::string pasteIntoField(int field, const std::string& text, const std::string& pasted);

// "Meadow Ring" (Battle), "Reef Run" (races) or "Chapter 3: <title>".
std::string matchMapName(int mode, int map);
// "The Crossroads", "Region 2", ..., "The boss's region".
std::string regionLabel(int part);

} // namespace mp
