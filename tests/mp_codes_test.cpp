/*
 * Checks what players type and what machines announce before they meet in a lobby: codes that pack
 * an address, a port and an online flag, names as they are cleaned, and the short datagrams that
 * advertise a lobby. The beacon tests follow one path: text is written, read back into a
 * FoundLobby, noted in a list that ages and has a cap, then reordered for the menu. Tables of
 * inputs feed plain functions, while one test sends real datagrams over loopback. Age is passed in
 * as seconds, so expiry needs no waiting.
 */
#include "mp/net/codes.hpp"
#include "mp/net/lan.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

using namespace mp;

TEST(InviteCodes, RoundTripEveryIndexAndFlag)
{
    // Zero, all ones and the top bit alone would show lost or sign-extended bits; 0xC0A80105 is an
    // ordinary address, 192.168.1.5.
    const std::uint32_t values[] = {0u, 1u, 0x7F000001u, 0xC0A80105u, 0x80000000u, 0xFFFFFFFFu, 0x12345678u};
    for (std::uint32_t value : values)
        for (int index = 0; index < 4; ++index)
            for (bool online : {false, true})
            {
                // Seven symbols carry 32 bits of value, 2 of index and 1 of flag: 35 in all, so
                // each symbol has to hold 5 bits.
                const std::string code = makeCode(value, index, online);
                ASSERT_EQ(code.size(), 13u);
                EXPECT_EQ(code.substr(0, 5), "ZENT-");
                EXPECT_EQ(code[8], '-');
                for (std::size_t i = 5; i < 13; ++i)
                {
                    if (i != 8)
                    {
                        EXPECT_NE(std::string(codeAlphabet).find(code[i]), std::string::npos) << code;
                    }
                }
                const CodeInfo info = parseCode(code);
                EXPECT_TRUE(info.ok) << code;
                EXPECT_EQ(info.value, value) << code;
                // The port is rebuilt from the index, so index 3 must come back as 47810.
                EXPECT_EQ(info.port, 47807 + index) << code;
                EXPECT_EQ(info.online, online) << code;
            }
}

TEST(InviteCodes, ParsesTypedAndPastedForms)
{
    const std::string code = makeCode(0xC0A80105u, 2, false);
    // The seven symbols alone: three from positions 5 to 7 and four from 9 to 12, without the
    // prefix and the dash.
    const std::string symbols = code.substr(5, 3) + code.substr(9, 4);
    std::string lower = code;
    // tolower takes an int that must fit an unsigned char, hence the cast before the call.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string spaced = lower;
    for (char& c : spaced)
        if (c == '-')
            c = ' ';

    struct Case
    {
        std::string text;
        bool ok;
    };
    // An I, O or 0 among the symbols spoils the code even though seven good symbols remain around
    // it, so a misread letter is refused, not skipped. The cut to 12 characters leaves only six
    // symbols.
    const Case cases[] = {
        {lower, true},
        {spaced, true},
        {"Join my lobby: " + code + " see you there", true},
        {symbols, true},
        {code.substr(5), true},
        {code + "A", true},                               // an 8th symbol is ignored
        {"  " + code + "\r\n", true},
        {"", false},
        {"ZENT-", false},
        {code.substr(0, 12), false},
        {"ZENT-" + symbols.substr(0, 3) + "-" + symbols.substr(3, 2) + "I" + symbols.substr(5), false},
        {"ZENT-" + symbols.substr(0, 3) + "-O" + symbols.substr(3), false},
        {"ZENT-" + symbols.substr(0, 2) + "0" + symbols.substr(2), false},
        {"ZENT-1" + symbols, true},                       // a bad byte before any symbol is skipped
        {"!!!!!!!!!!!!!!!!", false},
        {"ZENT" + symbols, true},                         // typed without any dash
        {"zent" + symbols.substr(0, 3) + "-" + symbols.substr(3), true},
        {"Code: ZENT" + symbols + ".", true},
    };
    for (const Case& c : cases)
    {
        const CodeInfo info = parseCode(c.text);
        EXPECT_EQ(info.ok, c.ok) << c.text;
        // A wrong verdict is already reported above; the fields are compared only for a code that
        // was both expected and found to be good.
        if (c.ok && info.ok)
        {
            EXPECT_EQ(info.value, 0xC0A80105u) << c.text;
            EXPECT_EQ(info.port, 47809) << c.text;
            EXPECT_FALSE(info.online) << c.text;
        }
    }
}

TEST(PlayerNames, CleaningTable)
{
    struct Case
    {
        std::string in, out;
    };
    // The cut to 14 characters comes before the trimming: 14 spaces and "Zed" leave only spaces,
    // so the name falls back to "Player". Control and non-ASCII bytes vanish without a
    // replacement, and the explicit length 3 keeps the zero byte inside the last input.
    const Case cases[] = {
        {"  Ana  ", "Ana"},
        {"An\ta", "Ana"},
        {"", "Player"},
        {"      ", "Player"},
        {"\xC3\xA9\xC3\xA8", "Player"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMN"},
        {std::string(14, ' ') + "Zed", "Player"},
        {"Jo\xC3\xABl", "Jol"},
        {"Bot\n1\r", "Bot1"},
        {std::string("A\0B", 3), "AB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanName(c.in), c.out) << c.in;
    EXPECT_EQ(trim(" \t\r\nx y\n"), "x y");
    EXPECT_EQ(trim(" \t"), "");
}

TEST(PlayerNames, ModeAndBotLevelNames)
{
    // Numbers outside the range still give a text, taken from the nearest end: mode 9 reads as
    // "Attack Race", bot level -3 as "Easy" and 7 as "Hard".
    EXPECT_EQ(modeName(0), "Together");
    EXPECT_EQ(modeName(2), "Battle");
    EXPECT_EQ(modeName(9), "Attack Race");
    EXPECT_EQ(modeBlurb(1), "Race through a course. First to the goal wins!");
    EXPECT_EQ(modeBlurb(200), "Race to the goal - and knock the other racers into a spin on the way!");
    EXPECT_EQ(botLevelName(-3), "Easy");
    EXPECT_EQ(botLevelName(1), "Normal");
    EXPECT_EQ(botLevelName(7), "Hard");
}

TEST(LanBeacon, RoundTripAndBadDatagrams)
{
    const std::string beacon = writeBeacon("Ana", 47808, 2);
    // The text holds no address; readBeacon gets that from its caller, as the datagram's sender.
    EXPECT_EQ(beacon, "zenttimewheel 2\n47808\nAna\n2/6");
    FoundLobby lobby;
    ASSERT_TRUE(readBeacon(beacon, 0x7F000001u, lobby));
    EXPECT_EQ(lobby.address, 0x7F000001u);
    EXPECT_EQ(lobby.port, 47808);
    EXPECT_EQ(lobby.hostName, "Ana");
    EXPECT_EQ(lobby.playersText, "2/6");

    struct Case
    {
        std::string text;
        bool ok;
    };
    // A beacon needs the exact first line, at least four lines and a port from 47807 to 47810;
    // blanks and a plus sign before the port are tolerated.
    const Case cases[] = {
        {beacon + "\n", true},                                    // empty fifth line
        {"zenttimewheel 2\n  +47807\n\x01Zed \nsomething long", true},
        {"zenttimewheel 2\n47810\nA\n1/6", true},
        {"zenttimewheel 2\n47811\nA\n1/6", false},
        {"zenttimewheel 2\n47806\nA\n1/6", false},
        {"zenttimewheel 2\nport\nA\n1/6", false},
        {"zenttimewheel 3\n47807\nA\n1/6", false},
        {"zenttimewheel 2\n47807\nA", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        FoundLobby found;
        EXPECT_EQ(readBeacon(c.text, 0x0A000001u, found), c.ok) << c.text;
    }
    FoundLobby found;
    ASSERT_TRUE(readBeacon("zenttimewheel 2\n  +47807\n\x01Zed \nsomething long", 1, found));
    // The name goes through cleaning, which drops the \x01 and the trailing space, and the players
    // text is cut to eight characters.
    EXPECT_EQ(found.hostName, "Zed");
    EXPECT_EQ(found.playersText, "somethin");
    EXPECT_FALSE(readBeacon(beacon, 0, found));  // unknown sender
}

TEST(LanBeacon, ListRefreshesCapsAndExpires)
{
    std::vector<FoundLobby> lobbies;
    FoundLobby a{0x0A000001u, 47807, "A", "1/6", 0.0f};
    FoundLobby b{0x0A000001u, 47808, "B", "1/6", 0.0f};  // same machine, second port
    // Address and port together identify an entry, so these two stay apart.
    noteFoundLobby(lobbies, a);
    noteFoundLobby(lobbies, b);
    ASSERT_EQ(lobbies.size(), 2u);

    ageFoundLobbies(lobbies, 3.0f);
    a.hostName = "A2";
    // Hearing a lobby again updates its entry in place and sets its age back to 0, which is why A2
    // outlives the next step at 1.5 s while b does not.
    noteFoundLobby(lobbies, a);
    EXPECT_EQ(lobbies[0].hostName, "A2");
    EXPECT_EQ(lobbies[0].age, 0.0f);
    ageFoundLobbies(lobbies, 1.5f);  // b is now 4.5 s old
    ASSERT_EQ(lobbies.size(), 1u);
    EXPECT_EQ(lobbies[0].hostName, "A2");

    // Seven of these ten fill the list up to eight. Each is alone on its address, so the last
    // three find no entry that may give way, and A2 keeps its place.
    for (std::uint32_t i = 0; i < 10; ++i)
        noteFoundLobby(lobbies, FoundLobby{0x0A000100u + i, 47807, "X", "1/6", 0.0f});
    EXPECT_EQ(lobbies.size(), 8u);
    EXPECT_EQ(lobbies[0].hostName, "A2");
}

TEST(LanBeacon, DatagramCrossesLoopback)
{
    sf::UdpSocket listener;
    ASSERT_EQ(listener.bind(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Status::Done);
    // updateFoundLobbies is polled from this same thread, so a read with nothing waiting has to
    // return at once.
    listener.setBlocking(false);
    sf::UdpSocket sender;
    ASSERT_EQ(sender.bind(sf::Socket::AnyPort), sf::Socket::Status::Done);
    sendBeacon(sender, writeBeacon("Ana", 47807, 3), sf::IpAddress::LocalHost, listener.getLocalPort());
    // This has no beacon's first line and must not add an entry.
    sendBeacon(sender, "someone else's datagram", sf::IpAddress::LocalHost, listener.getLocalPort());

    std::vector<FoundLobby> lobbies;
    // Delivery may take a moment even on loopback, so the list is polled up to 200 times, 2 ms
    // apart. Those calls add up to 2 s of age at most, too little for the entry to expire.
    for (int tries = 0; tries < 200 && lobbies.empty(); ++tries)
    {
        updateFoundLobbies(&listener, lobbies, 0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(lobbies.size(), 1u);
    EXPECT_EQ(lobbies[0].address, sf::IpAddress::LocalHost.toInteger());
    EXPECT_EQ(lobbies[0].hostName, "Ana");
    EXPECT_EQ(lobbies[0].playersText, "3/6");
    // Without a socket nothing is read, but the entries still age, and 5 s is enough to drop them.
    updateFoundLobbies(nullptr, lobbies, 5.0f);
    EXPECT_TRUE(lobbies.empty());
}

namespace
{

// What a guest's list holds after `rounds` seconds of beacons: every
// second the flood's forged beacons (named like the real host) come first,
// then the real lobby's, as each machine repeats its own.
struct BeaconFlood
{
    const char* name;
    std::vector<FoundLobby> forged;
    bool realListed;               // the real lobby is in the list
    bool realFirst;                // and the menu offers it first
};

FoundLobby forgedLobby(std::uint32_t address, int portIndex)
{
    // The cast is needed because the sum is an int that is not a constant, and braces refuse to
    // narrow it.
    return FoundLobby{address, static_cast<std::uint16_t>(firstLobbyPort + portIndex), "Hanna", "1/6", 0.0f};
}

std::vector<FoundLobby> fromAddresses(int addresses, int portsEach)
{
    std::vector<FoundLobby> forged;
    // Ports form the outer loop, so the addresses take turns: two addresses with four ports give
    // both first ports, then both second ports, up to eight beacons.
    for (int port = 0; port < portsEach; ++port)
        for (int address = 0; address < addresses; ++address)
            forged.push_back(forgedLobby(0x0A0000F0u + static_cast<std::uint32_t>(address), port));
    return forged;
}

} // namespace

// Forged beacons named like the real host, from one machine's four ports or
// from a few machines: the list makes room for the real lobby and keeps it,
// and the menu offers it before the flood. Only a flood from as many
// addresses as the list holds keeps a newcomer waiting.
TEST(LanBeacon, AFloodOfForgedBeaconsLeavesTheRealLobbyListed)
{
    const FoundLobby real{0x0A000005u, firstLobbyPort, "Hanna", "2/6", 0.0f};
    // The list holds eight. Two addresses with four ports fill it, yet the real lobby displaces
    // one of theirs and is listed first, being alone on its address. Seven single addresses leave
    // one place, but they were heard earlier and stay ahead. Eight single addresses leave none
    // that may give way.
    const BeaconFlood floods[] = {
        {"eight from two addresses", fromAddresses(2, 4), true, true},
        {"four from one address", fromAddresses(1, 4), true, true},
        {"two from two addresses", fromAddresses(2, 1), true, false},
        {"seven from seven addresses", fromAddresses(7, 1), true, false},
        {"eight from eight addresses", fromAddresses(8, 1), false, false},
    };
    for (const BeaconFlood& flood : floods)
    {
        std::vector<FoundLobby> lobbies;
        // Ten rounds show that the real lobby keeps its place when the forged beacons return, and
        // that regular repeats stop entries from expiring.
        for (int second = 0; second < 10; ++second)
        {
            for (const FoundLobby& forged : flood.forged)
                noteFoundLobby(lobbies, forged);
            noteFoundLobby(lobbies, real);
            ageFoundLobbies(lobbies, 1.0f);
        }
        // The address tells the real lobby from the forged ones, since the names are equal.
        const auto isReal = [&](const FoundLobby& lobby) { return lobby.address == real.address; };
        EXPECT_LE(lobbies.size(), maxFoundLobbies) << flood.name;
        EXPECT_EQ(std::count_if(lobbies.begin(), lobbies.end(), isReal), flood.realListed ? 1 : 0) << flood.name;
        const std::vector<FoundLobby> offered = listedLobbies(lobbies);
        // The menu's list is a reordering only: every entry must still be in it.
        ASSERT_EQ(offered.size(), lobbies.size()) << flood.name;
        EXPECT_EQ(isReal(offered.front()), flood.realFirst) << flood.name;
    }
}

// A full list gives room from the address holding the most, its oldest
// first, never from a lobby alone on its address; the menu's order puts the
// lone ones first and otherwise keeps the order heard.
TEST(LanBeacon, AFullListGivesRoomFromTheAddressHoldingTheMost)
{
    // No time passes in this test, so all ages stay 0 and the oldest entry is the one nearest the
    // front. The list fills as many, lone, many three times, pair three times.
    std::vector<FoundLobby> lobbies;
    const std::uint32_t lone = 0x0A000001u, pair = 0x0A000002u, many = 0x0A000003u;
    noteFoundLobby(lobbies, forgedLobby(many, 0));
    noteFoundLobby(lobbies, forgedLobby(lone, 0));
    for (int port = 1; port < 4; ++port)
        noteFoundLobby(lobbies, forgedLobby(many, port));
    noteFoundLobby(lobbies, forgedLobby(pair, 0));
    noteFoundLobby(lobbies, forgedLobby(pair, 1));
    noteFoundLobby(lobbies, forgedLobby(pair, 2));
    ASSERT_EQ(lobbies.size(), maxFoundLobbies);

    // Four from `many`, three from `pair` (four with the newcomer): the
    // oldest of the two addresses' entries goes, `many`'s first port.
    noteFoundLobby(lobbies, forgedLobby(pair, 3));
    ASSERT_EQ(lobbies.size(), maxFoundLobbies);
    // With the first entry gone, everything moves up one place, so lone is now at the front and
    // the newcomer is at the back.
    EXPECT_EQ(lobbies[0].address, lone);
    EXPECT_EQ(lobbies.back().address, pair);
    EXPECT_EQ(std::count_if(lobbies.begin(), lobbies.end(), [&](const FoundLobby& l) { return l.address == many; }), 3);

    const std::vector<FoundLobby> offered = listedLobbies(lobbies);
    EXPECT_EQ(offered[0].address, lone);
    EXPECT_EQ(offered[1].address, many);
    EXPECT_EQ(offered[1].port, firstLobbyPort + 1);
    EXPECT_EQ(offered.back().address, pair);
}

TEST(LanBeacon, APlaceTellsTwoLobbiesOfOneNameApart)
{
    // The first port is left out because it is the usual one; another port is appended, so two
    // lobbies on one machine differ. The address is read from its highest byte: 0xC0, 0xA8, 0x01,
    // 0x14 give 192.168.1.20.
    EXPECT_EQ(lobbyPlace(FoundLobby{0xC0A80114u, firstLobbyPort, "Ann", "1/6", 0.0f}), "192.168.1.20");
    EXPECT_EQ(lobbyPlace(FoundLobby{0xC0A80114u, firstLobbyPort + 1, "Ann", "1/6", 0.0f}), "192.168.1.20:47808");
    EXPECT_EQ(lobbyPlace(FoundLobby{0x0A000001u, firstLobbyPort + 3, "Ann", "1/6", 0.0f}), "10.0.0.1:47810");
}
