#include "mp/net/codes.hpp"
#include "mp/net/lan.hpp"

#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <thread>

using namespace mp;

TEST(InviteCodes, RoundTripEveryIndexAndFlag)
{
    const std::uint32_t values[] = {0u, 1u, 0x7F000001u, 0xC0A80105u, 0x80000000u, 0xFFFFFFFFu, 0x12345678u};
    for (std::uint32_t value : values)
        for (int index = 0; index < 4; ++index)
            for (bool online : {false, true})
            {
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
                EXPECT_EQ(info.port, 47807 + index) << code;
                EXPECT_EQ(info.online, online) << code;
            }
}

TEST(InviteCodes, ParsesTypedAndPastedForms)
{
    const std::string code = makeCode(0xC0A80105u, 2, false);
    const std::string symbols = code.substr(5, 3) + code.substr(9, 4);
    std::string lower = code;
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
    EXPECT_EQ(found.hostName, "Zed");
    EXPECT_EQ(found.playersText, "somethin");
    EXPECT_FALSE(readBeacon(beacon, 0, found));  // unknown sender
}

TEST(LanBeacon, ListRefreshesCapsAndExpires)
{
    std::vector<FoundLobby> lobbies;
    FoundLobby a{0x0A000001u, 47807, "A", "1/6", 0.0f};
    FoundLobby b{0x0A000001u, 47808, "B", "1/6", 0.0f};  // same machine, second port
    noteFoundLobby(lobbies, a);
    noteFoundLobby(lobbies, b);
    ASSERT_EQ(lobbies.size(), 2u);

    ageFoundLobbies(lobbies, 3.0f);
    a.hostName = "A2";
    noteFoundLobby(lobbies, a);
    EXPECT_EQ(lobbies[0].hostName, "A2");
    EXPECT_EQ(lobbies[0].age, 0.0f);
    ageFoundLobbies(lobbies, 1.5f);  // b is now 4.5 s old
    ASSERT_EQ(lobbies.size(), 1u);
    EXPECT_EQ(lobbies[0].hostName, "A2");

    for (std::uint32_t i = 0; i < 10; ++i)
        noteFoundLobby(lobbies, FoundLobby{0x0A000100u + i, 47807, "X", "1/6", 0.0f});
    EXPECT_EQ(lobbies.size(), 8u);
    EXPECT_EQ(lobbies[0].hostName, "A2");
}

TEST(LanBeacon, DatagramCrossesLoopback)
{
    sf::UdpSocket listener;
    ASSERT_EQ(listener.bind(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Status::Done);
    listener.setBlocking(false);
    sf::UdpSocket sender;
    ASSERT_EQ(sender.bind(sf::Socket::AnyPort), sf::Socket::Status::Done);
    sendBeacon(sender, writeBeacon("Ana", 47807, 3), sf::IpAddress::LocalHost, listener.getLocalPort());
    sendBeacon(sender, "someone else's datagram", sf::IpAddress::LocalHost, listener.getLocalPort());

    std::vector<FoundLobby> lobbies;
    for (int tries = 0; tries < 200 && lobbies.empty(); ++tries)
    {
        updateFoundLobbies(&listener, lobbies, 0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(lobbies.size(), 1u);
    EXPECT_EQ(lobbies[0].address, sf::IpAddress::LocalHost.toInteger());
    EXPECT_EQ(lobbies[0].hostName, "Ana");
    EXPECT_EQ(lobbies[0].playersText, "3/6");
    updateFoundLobbies(nullptr, lobbies, 5.0f);
    EXPECT_TRUE(lobbies.empty());
}
