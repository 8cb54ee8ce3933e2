// Text rules of the multiplayer menu: the name file's line, typing into the
// name and invite-code fields, pasting, and the labels of the match options.
#include "mp/text_entry.hpp"

#include "mp/net/codes.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace mp
{

std::string readPlayerNameText(const std::string& text)
{
    // With no line break, find gives npos and substr takes the whole text. Only the first line
    // counts: a file that opens with a blank line yields an empty name, whatever follows.
    const std::string line = text.substr(0, text.find('\n'));
    const char* const blanks = " \t\r\n";
    const std::size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const std::size_t last = line.find_last_not_of(blanks);
    return line.substr(first, last - first + 1);
}

std::string typeIntoField(int field, const std::string& text, std::uint32_t character)
{
    if (character < 32 || character > 126)
        return text;
    const char typed = static_cast<char>(character);
    if (field == fieldName)
        return text.size() < static_cast<std::size_t>(maxNameBytes) ? text + typed : text;
    if (field != fieldCode || text.size() >= maxCodeChars)
        return text;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
    // strchr also matches the terminating zero of the alphabet, but the range check above has
    // already turned character 0 away. The dash is let through by its own test.
    if (upper != '-' && std::strchr(codeAlphabet, upper) == nullptr)
        return text;
    return text + upper;
}

std::string pasteIntoField(int field, const std::string& text, const std::string& pasted)
{
    if (field == fieldName)
        return (text + pasted).substr(0, static_cast<std::size_t>(maxNameBytes));
    if (field != fieldCode)
        return text;
    // A code found in the paste replaces the whole field, so characters typed before it are
    // dropped rather than joined to it.
    const CodeInfo code = parseCode(pasted);
    if (!code.ok)
        return text;
    // makeCode takes an index counted from firstLobbyPort, not the port itself: a parsed port of
    // firstLobbyPort + 2 goes back in as 2.
    return makeCode(code.value, code.port - firstLobbyPort, code.online);
}

std::string matchMapName(int mode, int map)
{
    static const char* const arenas[] = {"Meadow Ring", "Clockwork Crown", "Ember Pit", "Frost Rink"};
    static const char* const courses[] = {"Meadow Dash", "Reef Run", "Citadel Climb", "Frostfall Slide"};
    // Modes as the session numbers them: 1 Race, 2 Battle, 3 Attack Race.
    const int mapIndex = std::clamp(map, 0, 3);
    if (mode == 2)
        return arenas[mapIndex];
    if (mode == 1 || mode == 3)
        return courses[mapIndex];
    // Every mode other than 1, 2 and 3 ends up here. The clamp keeps the table lookup within its
    // caseCount rows; map counts from 0, so map 2 reads "Chapter 3".
    const int chapterIndex = std::clamp(map, 0, caseCount - 1);
    return "Chapter " + std::to_string(map + 1) + ": " + caseTable()[static_cast<std::size_t>(chapterIndex)].title;
}

std::string regionLabel(int part)
{
    if (part == 0)
        return "The Crossroads";
    if (part == 5)
        return "The boss's region";
    return "Region " + std::to_string(part);
}

} // namespace mp
