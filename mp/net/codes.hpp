// Invite codes, player names, mode and bot-level names, and the LAN beacon
// text with the list of lobbies heard. Pure: no sockets (see mp/net/lan.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp
{

inline constexpr const char* gameId = "zenttimewheel";
inline constexpr const char* codeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"; // symbol i is the 5-bit value i
inline constexpr std::uint16_t beaconPort = 47806;     // UDP, LAN discovery
inline constexpr std::uint16_t firstLobbyPort = 47807; // TCP, plus the port index 0..3
inline constexpr int lobbyPortCount = 4;
inline constexpr int maxNameBytes = 14;
inline constexpr std::size_t maxFoundLobbies = 8;
inline constexpr float foundLobbyLifetime = 4.0f;      // seconds after the last beacon

// A decoded invite code.
struct CodeInfo
{
    std::uint32_t value = 0;            // IPv4 address as an integer, or the online lobby id
    std::uint16_t port = firstLobbyPort;// 47807 + the code's index
    bool online = false;
    bool ok = false;                    // the text held a complete code
};

// A lobby heard on the local network.
struct FoundLobby
{
    std::uint32_t address = 0;          // IPv4 of the beacon's sender, a.b.c.d = a*2^24 + ...
    std::uint16_t port = 0;             // the lobby's TCP port
    std::string hostName;               // cleaned
    std::string playersText;            // at most 8 bytes, e.g. "2/6"
    float age = 0.0f;                   // seconds since the last beacon
};

std::string makeCode(std::uint32_t value, int index, bool online);
CodeInfo parseCode(const std::string& text);

std::string trim(const std::string& text);
std::string cleanName(const std::string& text);
// Printable ASCII of a sentence that came over the wire, trimmed and capped.
std::string cleanSentence(const std::string& text, std::size_t maxBytes);

std::string modeName(std::uint8_t mode);
std::string modeBlurb(std::uint8_t mode);
std::string botLevelName(int level);

// The beacon: "zenttimewheel 2", the TCP port, the host's name and "<n>/6",
// separated by line feeds.
std::string writeBeacon(const std::string& hostName, int port, int playerCount);
// False for datagrams of other programs or versions, an unknown sender
// (address 0) or a port that is not one of the four lobby ports.
bool readBeacon(const std::string& text, std::uint32_t sender, FoundLobby& lobby);
// Refreshes the entry with the same address and port, else appends. When 8
// are listed, the address holding the most entries (the newcomer counted)
// gives up its oldest; when every address holds one, the newcomer waits.
void noteFoundLobby(std::vector<FoundLobby>& lobbies, const FoundLobby& lobby);
// The lobbies in the order the menu offers them: those of an address that
// sends fewer first, so a flood of beacons from a few addresses goes last;
// else in the order first heard.
std::vector<FoundLobby> listedLobbies(const std::vector<FoundLobby>& lobbies);
// Where a lobby was heard from: "192.168.1.20", with ":47808" after it for
// any port but the first, so two lobbies of one name tell apart.
std::string lobbyPlace(const FoundLobby& lobby);
// Ages every entry and drops those not heard for more than 4 s.
void ageFoundLobbies(std::vector<FoundLobby>& lobbies, float dt);

} // namespace mp
