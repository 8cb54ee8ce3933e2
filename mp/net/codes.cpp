// Invite codes (35 bits as seven symbols behind "ZENT-"), name cleaning, the
// mode and bot-level names, and the LAN beacon text. The UDP socket work is in
// mp/net/lan.cpp; the session decides when to listen.
#include "mp/net/codes.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace mp
{

namespace
{

// Codes made by one build are read only by builds with the same mask.
constexpr std::uint64_t codeMask = 0x4B6D2A9C5ull;
constexpr std::uint64_t payloadBits = (1ull << 35) - 1;

int symbolValue(char c)
{
    const char* found = std::strchr(codeAlphabet, c);
    return (c != '\0' && found) ? static_cast<int>(found - codeAlphabet) : -1;
}

// Reads up to seven symbols from `from` on into `payload`, 5 bits each, and
// returns how many it read. Dashes and blanks between symbols are skipped, as
// are other bytes before the first symbol; any other byte after it ends the code.
int collectSymbols(const std::string& upper, std::size_t from, std::uint64_t& payload)
{
    payload = 0;
    int collected = 0;
    for (std::size_t i = from; i < upper.size() && collected < 7; ++i)
    {
        const int value = symbolValue(upper[i]);
        if (value >= 0)
        {
            payload = (payload << 5) | std::uint64_t(value);
            ++collected;
        }
        else if (upper[i] != '-' && upper[i] != ' ' && collected > 0)
            break;
    }
    return collected;
}

// Where the code's symbols start: after the first "ZENT-" (or "ZENT " when the
// dashes were typed as spaces); after a bare "ZENT" when a whole code follows
// it (the first dash left out: Z, E, N and T are code symbols too, so the
// prefix must not be read as part of the code); else at the first byte.
std::size_t codeStart(const std::string& upper)
{
    const std::size_t dash = upper.find("ZENT-");
    const std::size_t space = upper.find("ZENT ");
    const std::size_t at = std::min(dash, space);
    if (at != std::string::npos)
        return at + 5;
    const std::size_t bare = upper.find("ZENT");
    std::uint64_t unused = 0;
    if (bare != std::string::npos && collectSymbols(upper, bare + 4, unused) == 7)
        return bare + 4;
    return 0;
}

} // namespace

std::string makeCode(std::uint32_t value, int index, bool online)
{
    std::uint64_t payload = (std::uint64_t(value) << 3) | (std::uint64_t(index & 3) << 1) | (online ? 1 : 0);
    payload = (payload ^ codeMask) & payloadBits;
    std::string symbols;
    for (int group = 6; group >= 0; --group)
        symbols += codeAlphabet[(payload >> (group * 5)) & 31];
    return "ZENT-" + symbols.substr(0, 3) + "-" + symbols.substr(3);
}

CodeInfo parseCode(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    std::uint64_t payload = 0;
    const int collected = collectSymbols(upper, codeStart(upper), payload);

    CodeInfo info;
    if (collected < 7)
        return info;
    payload = (payload ^ codeMask) & payloadBits;
    info.value = static_cast<std::uint32_t>(payload >> 3);
    info.port = static_cast<std::uint16_t>(firstLobbyPort + ((payload >> 1) & 3));
    info.online = (payload & 1) != 0;
    info.ok = true;
    return info;
}

std::string trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Printable ASCII only and at most 14 bytes: every name that enters a lobby
// passes here, so a peer cannot put control bytes or long text on our screen.
std::string cleanName(const std::string& text)
{
    std::string kept;
    for (char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte <= 126 && kept.size() < std::size_t(maxNameBytes))
            kept += c;
    }
    kept = trim(kept);
    return kept.empty() ? "Player" : kept;
}

std::string cleanSentence(const std::string& text, std::size_t maxBytes)
{
    std::string kept;
    for (char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte <= 126 && kept.size() < maxBytes)
            kept.push_back(c);
    }
    return trim(kept);
}

std::string modeName(std::uint8_t mode)
{
    switch (mode)
    {
    case 0: return "Together";
    case 1: return "Race";
    case 2: return "Battle";
    default: return "Attack Race";
    }
}

std::string modeBlurb(std::uint8_t mode)
{
    switch (mode)
    {
    case 0: return "Play a chapter together, each on your own screen.";
    case 1: return "Race through a course. First to the goal wins!";
    case 2: return "Stomp, spin and blast each other in an arena. Last one standing wins!";
    default: return "Race to the goal - and knock the other racers into a spin on the way!";
    }
}

std::string botLevelName(int level)
{
    if (level <= 0)
        return "Easy";
    return level == 1 ? "Normal" : "Hard";
}

std::string writeBeacon(const std::string& hostName, int port, int playerCount)
{
    return std::string(gameId) + " 2\n" + std::to_string(port) + "\n" + hostName + "\n"
        + std::to_string(playerCount) + "/6";
}

namespace
{

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text)
    {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// Leading blanks and a sign allowed; anything unreadable gives 0.
long readDecimal(const std::string& line)
{
    return std::strtol(line.c_str(), nullptr, 10);
}

} // namespace

bool readBeacon(const std::string& text, std::uint32_t sender, FoundLobby& lobby)
{
    const std::vector<std::string> lines = splitLines(text);
    if (lines.size() < 4 || lines[0] != std::string(gameId) + " 2" || sender == 0)
        return false;
    const long port = readDecimal(lines[1]);
    if (port < firstLobbyPort || port >= firstLobbyPort + lobbyPortCount)
        return false;
    lobby.address = sender;
    lobby.port = static_cast<std::uint16_t>(port);
    lobby.hostName = cleanName(lines[2]);
    lobby.playersText = cleanSentence(lines[3], 8);
    lobby.age = 0.0f;
    return true;
}

namespace
{

// How many listed lobbies come from each address, the newcomer's counted
// when there is one.
std::unordered_map<std::uint32_t, std::size_t> lobbiesByAddress(const std::vector<FoundLobby>& lobbies,
                                                                const FoundLobby* newcomer = nullptr)
{
    std::unordered_map<std::uint32_t, std::size_t> held;
    for (const FoundLobby& lobby : lobbies)
        ++held[lobby.address];
    if (newcomer)
        ++held[newcomer->address];
    return held;
}

// The entry that makes room for a newcomer in a full list: the oldest of an
// address holding the most, the newcomer counted (when several hold as many,
// the oldest of all of theirs); none when every address holds one.
std::optional<std::size_t> roomGiver(const std::vector<FoundLobby>& lobbies, const FoundLobby& newcomer)
{
    const auto held = lobbiesByAddress(lobbies, &newcomer);
    std::size_t most = 0;
    for (const auto& [address, count] : held)
        most = std::max(most, count);
    if (most <= 1)
        return std::nullopt;
    for (std::size_t i = 0; i < lobbies.size(); ++i)
        if (held.at(lobbies[i].address) == most)
            return i;
    return std::nullopt;
}

} // namespace

// Beacons are easy to forge, and a machine may send them from many ports,
// so a full list makes room by the rule above: a flood from a few addresses
// gives up its own entries, and a lobby alone on its address never gives up
// its place. The list stays in the order first heard.
void noteFoundLobby(std::vector<FoundLobby>& lobbies, const FoundLobby& lobby)
{
    bool matched = false;
    for (FoundLobby& listed : lobbies)
    {
        if (listed.address == lobby.address && listed.port == lobby.port)
        {
            listed.hostName = lobby.hostName;
            listed.playersText = lobby.playersText;
            listed.age = 0.0f;
            matched = true;
        }
    }
    if (matched)
        return;
    if (lobbies.size() >= maxFoundLobbies)
    {
        const std::optional<std::size_t> giver = roomGiver(lobbies, lobby);
        if (!giver)
            return;
        lobbies.erase(lobbies.begin() + static_cast<std::ptrdiff_t>(*giver));
    }
    lobbies.push_back(lobby);
}

std::vector<FoundLobby> listedLobbies(const std::vector<FoundLobby>& lobbies)
{
    const auto held = lobbiesByAddress(lobbies);
    std::vector<FoundLobby> listed = lobbies;
    std::stable_sort(listed.begin(), listed.end(), [&](const FoundLobby& a, const FoundLobby& b) {
        return held.at(a.address) < held.at(b.address);
    });
    return listed;
}

std::string lobbyPlace(const FoundLobby& lobby)
{
    std::string text = std::to_string(lobby.address >> 24);
    for (int shift = 16; shift >= 0; shift -= 8)
    {
        text += '.';
        text += std::to_string((lobby.address >> shift) & 0xFF);
    }
    if (lobby.port != firstLobbyPort)
    {
        text += ':';
        text += std::to_string(lobby.port);
    }
    return text;
}

void ageFoundLobbies(std::vector<FoundLobby>& lobbies, float dt)
{
    for (FoundLobby& lobby : lobbies)
        lobby.age += dt;
    std::erase_if(lobbies, [](const FoundLobby& lobby) { return lobby.age > foundLobbyLifetime; });
}

} // namespace mp
