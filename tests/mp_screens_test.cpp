// The multiplayer screens: the name file, typing and pasting into the two
// fields, the button lists and actions of the menu, lobby and results for
// host, guest and no lobby, the overlays and the match HUD through the draw
// recorder, and real-font screenshots of the three screens under Xvfb.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "core/files.hpp"
#include "core/save.hpp"
#include "mp/clipboard.hpp"
#include "mp/lobby_screens.hpp"
#include "mp/match_hud.hpp"
#include "mp/net/conn.hpp"
#include "mp/net/lan.hpp"
#include "mp/net/messages.hpp"
#include "mp/text_entry.hpp"
#include "draw_log_fixture.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace
{

InputEvent keyPress(int key, bool control = false)
{
    InputEvent event;
    event.type = InputEventType::KeyPressed;
    event.key = key;
    event.control = control;
    return event;
}

InputEvent textEvent(std::uint32_t character)
{
    InputEvent event;
    event.type = InputEventType::Text;
    event.character = character;
    return event;
}

mp::Player makePlayer(int id, const std::string& name, bool bot = false)
{
    mp::Player player;
    player.id = id;
    player.name = name;
    player.bot = bot;
    return player;
}

class MpScreensTest : public DrawLogTest
{
protected:
    ~MpScreensTest() override
    {
        mp::clipboardReadHook = nullptr;
        mp::clipboardWriteHook = nullptr;
    }
    std::vector<int> buttonIds()
    {
        game.buttons.clear();
        game.buildMultiplayerButtons();
        std::vector<int> ids;
        for (const Button& button : game.buttons)
            ids.push_back(button.id);
        return ids;
    }
    const Button* button(int id)
    {
        for (const Button& b : game.buttons)
        {
            if (b.id == id)
                return &b;
        }
        return nullptr;
    }
    const DrawnItem* text(const std::string& wanted) const { return textEqualTo(wanted); }
    // The menu hears beacons on a port of its own, sent from loopback.
    void listenForLobbies()
    {
        auto listening = std::make_unique<sf::UdpSocket>();
        ASSERT_EQ(listening->bind(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Status::Done);
        listening->setBlocking(false);
        discoveryPort = listening->getLocalPort();
        game.mpSession.discoverySocket = std::move(listening);
        ASSERT_EQ(beaconSender.bind(sf::Socket::AnyPort, lobbyHost), sf::Socket::Status::Done);
    }
    // Sends one beacon and runs the multiplayer poll until the lobby is
    // listed with the beacon's player count.
    bool hearLobby(const char* host, int lobbyPort)
    {
        beaconPlayers = beaconPlayers % 5 + 1;
        const std::string count = std::to_string(beaconPlayers) + "/6";
        mp::sendBeacon(beaconSender, mp::writeBeacon(host, lobbyPort, beaconPlayers), sf::IpAddress::LocalHost,
                       discoveryPort);
        const auto listed = [&]
        {
            return std::any_of(game.mpSession.foundLobbies.begin(), game.mpSession.foundLobbies.end(),
                               [&](const mp::FoundLobby& lobby)
                               { return lobby.hostName == host && lobby.playersText == count; });
        };
        for (int tries = 0; tries < 200 && !listed(); ++tries)
        {
            game.updateMultiplayer(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return listed();
    }
    // Joins, from the lobby screen, a lobby at `lobbyHost` that refuses, and
    // runs the multiplayer poll until the refusal is back on the menu. The
    // guest closes first, so the lobby's port is free again at once. The
    // lobby's port; 0 when none was free.
    unsigned short failJoiningALobby()
    {
        sf::TcpListener listener;
        unsigned short port = 0;
        for (int index = 0; index < mp::lobbyPortCount && port == 0; ++index)
        {
            const auto tried = static_cast<unsigned short>(mp::firstLobbyPort + index);
            if (listener.listen(tried, lobbyHost) == sf::Socket::Status::Done)
                port = tried;
        }
        if (port == 0)
            return 0;
        listener.setBlocking(false);
        game.setScreen(Screen::Lobby);
        game.mpSession.joinLan(lobbyHost, port, "Gus", 0);
        sf::TcpSocket taken;
        bool refused = false;
        for (int tries = 0; tries < 1000 && game.screen != Screen::MultiplayerMenu; ++tries)
        {
            if (!refused && listener.accept(taken) == sf::Socket::Status::Done)
            {
                sf::Packet refusal = mp::makePacket(mp::writeReject({"That lobby is full."}));
                refused = taken.send(refusal) == sf::Socket::Status::Done;
            }
            game.updateMultiplayer(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return port;
    }
    const sf::IpAddress lobbyHost{127, 0, 0, 77};  // the test's lobbies beacon and listen here
    sf::UdpSocket beaconSender;
    unsigned short discoveryPort = 0;
    int beaconPlayers = 0;  // each beacon tells another count, so the next one is known when heard
    // A guest welcomed into a lobby whose host is player 0.
    void becomeGuest()
    {
        game.mpSession.role = mp::roleGuest;
        game.mpSession.joined = true;
        game.mpSession.myId = 3;
        game.mpSession.code = "ZENT-ABC-DEFG";
        game.mpSession.players = {makePlayer(0, "Host"), makePlayer(3, "Me")};
    }
};

} // namespace

TEST(PlayerNameText, FirstLineStrippedOfBlanksAndLineEnds)
{
    EXPECT_EQ(mp::readPlayerNameText("  Zed Kay \r\nsecond line"), "Zed Kay");
    EXPECT_EQ(mp::readPlayerNameText("\tAbc\t"), "Abc");
    EXPECT_EQ(mp::readPlayerNameText(""), "");
    EXPECT_EQ(mp::readPlayerNameText(" \r\n Name on line two"), "");
}

TEST_F(MpScreensTest, NameIsSavedWholeAndReadBack)
{
    game.scenarioMode = false;
    game.screen = Screen::MultiplayerMenu;
    game.editField = mp::fieldName;
    game.playerName = "  Zed\x01 Kay  ";
    game.savePlayerName();
    EXPECT_EQ(game.editField, 0);
    EXPECT_EQ(game.playerName, "Zed Kay");

    std::string contents;
    ASSERT_TRUE(readFileWhole(saveDir() + "player_name.txt", contents));
    EXPECT_EQ(contents, "Zed Kay");  // no line end

    game.playerName.clear();
    game.loadPlayerName();
    EXPECT_EQ(game.playerName, "Zed Kay");
}

TEST_F(MpScreensTest, BadOrEmptyNameFileGivesARandomDefault)
{
    game.scenarioMode = false;
    const std::string path = saveDir() + "player_name.txt";
    for (const std::string& contents : {std::string(""), std::string(" \r\n"), std::string("\x01\x02")})
    {
        std::ofstream(path, std::ios::binary) << contents;
        game.playerName.clear();
        game.loadPlayerName();
        const std::string& name = game.playerName;
        if (contents == "\x01\x02")
        {
            EXPECT_EQ(name, "Player");  // a name of nothing printable cleans to "Player"
            continue;
        }
        ASSERT_EQ(name.size(), 9u) << name;
        EXPECT_EQ(name.substr(0, 6), "Player");
        const int number = std::stoi(name.substr(6));
        EXPECT_GE(number, 100);
        EXPECT_LE(number, 999);
    }
    // Ending a code edit never writes the name.
    std::filesystem::remove(path);
    game.editField = mp::fieldCode;
    game.savePlayerName();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MpScreensTest, ScenarioRunIsNamedTesterAndWritesNoFile)
{
    ::unsetenv("ZENTTW_NAME");
    game.loadPlayerName();
    EXPECT_EQ(game.playerName, "Tester");
    game.editField = mp::fieldName;
    game.savePlayerName();
    EXPECT_FALSE(std::filesystem::exists(saveDir() + "player_name.txt"));
}

TEST(TextEntry, TypingRulesByTable)
{
    struct Row
    {
        int field;
        std::string before;
        std::uint32_t typed;
        std::string after;
    };
    const Row cases[] = {
        {mp::fieldName, "Abc", 'd', "Abcd"},
        {mp::fieldName, "ABCDEFGHIJKLM", 'N', "ABCDEFGHIJKLMN"},  // the 14th fits
        {mp::fieldName, "ABCDEFGHIJKLMN", 'O', "ABCDEFGHIJKLMN"}, // a 15th does not
        {mp::fieldName, "Ab", 8, "Ab"},                           // Backspace's character
        {mp::fieldName, "Ab", 127, "Ab"},
        {mp::fieldName, "Ab", 0xE9, "Ab"},
        {mp::fieldCode, "ZENT", 'a', "ZENTA"},                    // upper-cased
        {mp::fieldCode, "ZENT", '-', "ZENT-"},
        {mp::fieldCode, "Z", 'i', "Z"},
        {mp::fieldCode, "Z", 'O', "Z"},
        {mp::fieldCode, "Z", '0', "Z"},
        {mp::fieldCode, "Z", '1', "Z"},
        {mp::fieldCode, "Z", ' ', "Z"},
        {mp::fieldCode, "ZENT-ABC-DEF", 'G', "ZENT-ABC-DEFG"},
        {mp::fieldCode, "ZENT-ABC-DEFG", 'H', "ZENT-ABC-DEFG"},   // 13 at most
        {mp::fieldNone, "x", 'a', "x"},
    };
    for (const Row& c : cases)
        EXPECT_EQ(mp::typeIntoField(c.field, c.before, c.typed), c.after) << c.before << " + " << c.typed;
}

TEST_F(MpScreensTest, PollerRoutesKeysAndTextWhileAFieldIsEdited)
{
    game.screen = Screen::MultiplayerMenu;
    game.editField = mp::fieldName;
    game.playerName = "Abc";
    // Backspace arrives as a key and as character 8: exactly one character goes.
    game.onInputEvent(keyPress(key::Backspace));
    game.onInputEvent(textEvent(8));
    EXPECT_EQ(game.playerName, "Ab");
    game.onInputEvent(textEvent('x'));
    EXPECT_EQ(game.playerName, "Abx");
    // Other keys are swallowed: no menu input is raised.
    game.input = {};
    game.onInputEvent(keyPress(key::Down));
    EXPECT_FALSE(game.input.menuDown);
    EXPECT_EQ(game.editField, mp::fieldName);

    struct Row
    {
        int field;
        int key;
        std::string code;
        int fieldAfter;
    };
    const Row ends[] = {
        {mp::fieldName, key::Enter, "", 0},
        {mp::fieldName, key::Escape, "", 0},
        {mp::fieldCode, key::Tab, "ZE", 0},
        {mp::fieldCode, key::Enter, "", 0},
        {mp::fieldCode, key::Left, "ZE", mp::fieldCode},
    };
    for (const Row& c : ends)
    {
        game.editField = c.field;
        game.codeEntry = c.code;
        game.onInputEvent(keyPress(c.key));
        EXPECT_EQ(game.editField, c.fieldAfter) << c.key;
    }

    // Enter on a filled code that does not parse joins, which fails with the sentence.
    game.editField = mp::fieldCode;
    game.codeEntry = "ZZ";
    game.onInputEvent(keyPress(key::Enter));
    EXPECT_EQ(game.editField, 0);
    EXPECT_EQ(game.mpSession.error, "That doesn't look like an invite code. It's like ZENT-ABC-DEFG.");
    EXPECT_EQ(game.screen, Screen::MultiplayerMenu);

    // Ctrl+V pastes through the clipboard hook.
    mp::clipboardReadHook = [] { return std::string("Kay"); };
    game.editField = mp::fieldName;
    game.playerName = "Zed";
    game.onInputEvent(keyPress(key::V, true));
    EXPECT_EQ(game.playerName, "ZedKay");
}

TEST_F(MpScreensTest, PasteOfLongAndOddClipboardText)
{
    const std::string canonical = mp::makeCode(0x0A000005u, 2, false);
    std::string lower = canonical;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string spaced;
    for (char c : lower)
        spaced += c == '-' ? std::string(" ") : std::string(1, c);

    struct Row
    {
        int field;
        std::string before;
        std::string clipboard;
        std::string after;
    };
    const Row cases[] = {
        {mp::fieldName, "ABCDEFGHIJ", "klmnopqrstuvwxyz", "ABCDEFGHIJklmn"},  // only 4 pasted characters
        {mp::fieldName, "", std::string(5000, 'x'), std::string(14, 'x')},
        {mp::fieldCode, "ZEN", lower, canonical},
        {mp::fieldCode, "ZEN", spaced, canonical},
        {mp::fieldCode, "ZEN", "Join my lobby! Open Multiplayer and type the code: " + canonical, canonical},
        {mp::fieldCode, "ZEN", "hello world", "ZEN"},
        {mp::fieldCode, "ZEN", "", "ZEN"},
        {mp::fieldCode, "ZEN", std::string("\xff\xfe\x00\x01", 4), "ZEN"},
    };
    game.screen = Screen::MultiplayerMenu;
    for (const Row& c : cases)
    {
        const std::string clip = c.clipboard;
        mp::clipboardReadHook = [clip] { return clip; };
        game.editField = c.field;
        (c.field == mp::fieldName ? game.playerName : game.codeEntry) = c.before;
        game.pasteClipboard();
        EXPECT_EQ(c.field == mp::fieldName ? game.playerName : game.codeEntry, c.after) << c.clipboard;
    }
    // An odd name paste is cleaned when the edit ends.
    mp::clipboardReadHook = [] { return std::string("\t\x7f\x80 "); };
    game.editField = mp::fieldName;
    game.playerName = "";
    game.pasteClipboard();
    game.savePlayerName();
    EXPECT_EQ(game.playerName, "Player");
}

TEST_F(MpScreensTest, ButtonListsForAloneHostAndGuest)
{
    struct Row
    {
        const char* name;
        std::function<void(ZentTimewheel&)> setUp;
        Screen screen;
        std::vector<int> ids;
    };
    const auto practice = [](ZentTimewheel& g) { g.mpSession.practice("Me", 2); };
    const Row cases[] = {
        {"menu, no lobbies", [](ZentTimewheel&) {}, Screen::MultiplayerMenu, {0, 1, 2, 3, 4, 5, 100, 7}},
        {"menu, four lobbies",
         [](ZentTimewheel& g) { g.mpSession.foundLobbies.resize(4); }, Screen::MultiplayerMenu,
         {0, 1, 2, 3, 4, 5, 10, 11, 12, 100, 7}},
        {"lobby joining", [](ZentTimewheel& g) { g.mpSession.role = mp::roleGuest; }, Screen::Lobby, {100}},
        {"practice host", practice, Screen::Lobby, {1, 2, 3, 20, 21, 22, 5, 100}},
        {"host with a bot",
         [&](ZentTimewheel& g) {
             practice(g);
             g.mpSession.players.push_back(makePlayer(4, "Bot 1", true));
             g.mpSession.code = "X";
         },
         Screen::Lobby, {1, 2, 3, 20, 21, 22, 5, 201, 301, 401, 6, 100}},
        {"host, six players",
         [&](ZentTimewheel& g) {
             practice(g);
             for (int i = 1; i < 6; ++i)
                 g.mpSession.players.push_back(makePlayer(i, "Bot", true));
         },
         Screen::Lobby, {1, 2, 3, 5, 201, 301, 401, 202, 302, 402, 203, 303, 403, 204, 304, 404, 205, 305, 405, 100}},
        {"host, a guest and a bot",
         [&](ZentTimewheel& g) {
             practice(g);
             g.mpSession.practiceMode = false;
             g.mpSession.players.push_back(makePlayer(4, "Gus"));
             g.mpSession.players.push_back(makePlayer(5, "Bot 1", true));
         },
         Screen::Lobby, {1, 2, 3, 20, 21, 22, 5, 504, 202, 302, 402, 100}},
        {"host, a guest, someone sent away",
         [&](ZentTimewheel& g) {
             practice(g);
             g.mpSession.practiceMode = false;
             g.mpSession.mode = mp::modeRace;
             g.mpSession.players.push_back(makePlayer(4, "Gus"));
             g.mpSession.sentAway.tokens.push_back("0badf00d");
         },
         Screen::Lobby, {1, 2, 3, 5, 504, 100, 8}},
        {"host, a guest, match running",
         [&](ZentTimewheel& g) {
             practice(g);
             g.mpSession.players.push_back(makePlayer(4, "Gus"));
             g.mpSession.started = true;
         },
         Screen::Lobby, {1, 2, 3, 5, 100}},
        {"host, Together",
         [&](ZentTimewheel& g) {
             practice(g);
             g.mpSession.practiceMode = false;
             g.mpSession.mode = mp::modeTogether;
         },
         Screen::Lobby, {1, 2, 3, 4, 5, 100}},
        {"host, match running",
         [&](ZentTimewheel& g) {
             practice(g);
             g.mpSession.started = true;
         },
         Screen::Lobby, {1, 2, 3, 5, 100}},
        {"guest", [](ZentTimewheel&) {}, Screen::Lobby, {1, 6, 100}},
        {"results, guest", [](ZentTimewheel&) {}, Screen::MatchResults, {0}},
        {"results, host", practice, Screen::MatchResults, {0, 1}},
    };
    for (const Row& c : cases)
    {
        game.mpSession.leave();
        game.mpSession.foundLobbies.clear();
        game.mpSession.letSentAwayBack();
        if (std::string(c.name).rfind("guest", 0) == 0 || std::string(c.name) == "results, guest")
            becomeGuest();
        c.setUp(game);
        game.screen = c.screen;
        EXPECT_EQ(buttonIds(), c.ids) << c.name;
    }

    // A guest's only results button stands in the middle of the view.
    game.mpSession.leave();
    becomeGuest();
    game.screen = Screen::MatchResults;
    buttonIds();
    EXPECT_EQ(button(0)->x + button(0)->width / 2, 480.0f);

    // Labels and enabled states of the menu.
    game.mpSession.leave();
    game.screen = Screen::MultiplayerMenu;
    game.playerName = "Zed";
    game.editField = mp::fieldName;
    buttonIds();
    EXPECT_EQ(button(0)->label, "Your name:  Zed_");
    EXPECT_EQ(button(4)->label, "Code:  type it here");
    EXPECT_FALSE(button(5)->enabled);
    game.editField = mp::fieldCode;
    buttonIds();
    EXPECT_EQ(button(4)->label, "Code:  _");
    game.codeEntry = "ZE";
    buttonIds();
    EXPECT_TRUE(button(5)->enabled);
    EXPECT_EQ(button(4)->label, "Code:  ZE_");
}

TEST_F(MpScreensTest, MenuActions)
{
    game.scenarioMode = false;
    game.screen = Screen::MultiplayerMenu;
    game.playerName = "Zed";

    // The name and code buttons toggle their fields; moving to the code keeps the name unsaved.
    game.activateMultiplayerButton(0);
    EXPECT_EQ(game.editField, mp::fieldName);
    game.activateMultiplayerButton(4);
    EXPECT_EQ(game.editField, mp::fieldCode);
    EXPECT_FALSE(std::filesystem::exists(saveDir() + "player_name.txt"));
    game.activateMultiplayerButton(4);
    EXPECT_EQ(game.editField, 0);
    game.activateMultiplayerButton(0);
    game.activateMultiplayerButton(1);  // any other action ends the edit first
    EXPECT_EQ(game.editField, 0);
    EXPECT_EQ(game.playerHero, 1);
    EXPECT_TRUE(std::filesystem::exists(saveDir() + "player_name.txt"));

    game.activateMultiplayerButton(7);
    EXPECT_EQ(game.screen, Screen::Lobby);
    EXPECT_TRUE(game.mpSession.practiceMode);

    // A found lobby that is missing does nothing.
    game.screen = Screen::MultiplayerMenu;
    game.activateMultiplayerButton(11);
    EXPECT_EQ(game.screen, Screen::MultiplayerMenu);

    game.activateMultiplayerButton(100);
    EXPECT_EQ(game.screen, Screen::Title);
    EXPECT_EQ(game.mpSession.role, mp::roleIdle);
}

TEST_F(MpScreensTest, LobbyCyclingAndActions)
{
    const int heroes = heroCount();
    game.mpSession.practice("Me", 0);
    game.mpSession.players.push_back(makePlayer(7, "Bot 1", true));
    game.screen = Screen::Lobby;

    // The add-bot hero runs through "Random" and every hero.
    game.addBotHero = -1;
    game.cycleLobbyOption(21, -1);
    EXPECT_EQ(game.addBotHero, heroes - 1);
    game.cycleLobbyOption(21, 1);
    EXPECT_EQ(game.addBotHero, -1);
    game.addBotLevel = 0;
    game.cycleLobbyOption(22, -1);
    EXPECT_EQ(game.addBotLevel, 2);

    // A practice lobby stays in Battle with four arenas.
    game.cycleLobbyOption(2, 1);
    EXPECT_EQ(game.mpSession.mode, mp::modeBattle);
    game.cycleLobbyOption(3, -1);
    EXPECT_EQ(game.mpSession.map, 3);

    // A bot's hero and level, by left and right on its buttons.
    game.buttons.clear();
    game.buildMultiplayerButtons();
    for (int i = 0; i < static_cast<int>(game.buttons.size()); ++i)
    {
        if (game.buttons[static_cast<std::size_t>(i)].id == 301)
            game.selectedButton = i;
    }
    game.input.menuRight = true;
    game.activateMultiplayerButton(-1);
    game.input.menuRight = false;
    EXPECT_EQ(game.mpSession.players[1].level, 2);
    game.activateMultiplayerButton(201);
    EXPECT_EQ(game.mpSession.players[1].hero, 1);

    // Copy code writes the invitation.
    std::string copied;
    mp::clipboardWriteHook = [&copied](const std::string& text) { copied = text; };
    game.mpSession.code = "ZENT-ABC-DEFG";
    game.activateMultiplayerButton(6);
    EXPECT_EQ(copied, "Join my ZentTimewheel lobby! Open Multiplayer and type the code: ZENT-ABC-DEFG");

    // X removes the bot; a human row's X does nothing.
    game.activateMultiplayerButton(400);
    EXPECT_EQ(game.mpSession.players.size(), 2u);
    game.activateMultiplayerButton(401);
    EXPECT_EQ(game.mpSession.players.size(), 1u);
    EXPECT_EQ(game.selectedButton, 0);

    // A Together lobby cycles 20 chapters; a new mode resets map and part.
    game.mpSession.practiceMode = false;
    game.mpSession.setMatch(mp::modeTogether, 0, 3);
    game.cycleLobbyOption(3, -1);
    EXPECT_EQ(game.mpSession.map, 19);
    game.cycleLobbyOption(2, 1);
    EXPECT_EQ(game.mpSession.mode, mp::modeRace);
    EXPECT_EQ(game.mpSession.map, 0);
    EXPECT_EQ(game.mpSession.part, 0);

    game.activateMultiplayerButton(100);
    EXPECT_EQ(game.screen, Screen::MultiplayerMenu);
    EXPECT_EQ(game.mpSession.role, mp::roleIdle);

    // Results: back goes to the menu without a lobby, else to the lobby.
    game.screen = Screen::MatchResults;
    game.activateMultiplayerButton(0);
    EXPECT_EQ(game.screen, Screen::MultiplayerMenu);
    becomeGuest();
    game.screen = Screen::MatchResults;
    game.activateMultiplayerButton(0);
    EXPECT_EQ(game.screen, Screen::Lobby);
}

// Eight beacons forged from two machines, named like the real host and
// heard before it every second, leave the real lobby on the menu, saying
// where it comes from.
TEST_F(MpScreensTest, ForgedBeaconsLeaveTheRealLobbyOnTheMenu)
{
    game.screen = Screen::MultiplayerMenu;
    listenForLobbies();
    sf::UdpSocket forgers[2];
    ASSERT_EQ(forgers[0].bind(sf::Socket::AnyPort, sf::IpAddress(127, 0, 0, 2)), sf::Socket::Status::Done);
    ASSERT_EQ(forgers[1].bind(sf::Socket::AnyPort, sf::IpAddress(127, 0, 0, 3)), sf::Socket::Status::Done);
    for (int second = 0; second < 3; ++second)
    {
        for (sf::UdpSocket& forger : forgers)
            for (int port = 0; port < mp::lobbyPortCount; ++port)
                mp::sendBeacon(forger, mp::writeBeacon("Hanna", mp::firstLobbyPort + port, 1), sf::IpAddress::LocalHost,
                               discoveryPort);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        game.updateMultiplayer(0.01f);
        mp::sendBeacon(beaconSender, mp::writeBeacon("Hanna", mp::firstLobbyPort, 2), sf::IpAddress::LocalHost,
                       discoveryPort);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        game.updateMultiplayer(0.01f);
    }
    const auto real = std::find_if(game.mpSession.foundLobbies.begin(), game.mpSession.foundLobbies.end(),
                                   [&](const mp::FoundLobby& lobby) { return lobby.address == lobbyHost.toInteger(); });
    ASSERT_NE(real, game.mpSession.foundLobbies.end()) << "the real lobby is listed";
    buttonIds();
    const std::string offered = "Join Hanna's lobby  (2/6)  at 127.0.0.77";
    const auto join = std::find_if(game.buttons.begin(), game.buttons.end(),
                                   [&](const Button& b) { return b.label + b.labelTail == offered; });
    ASSERT_NE(join, game.buttons.end()) << "the menu offers the real lobby";
    game.activateMultiplayerButton(join->id);
    EXPECT_EQ(game.screen, Screen::Lobby);
    EXPECT_EQ(game.mpSession.code, mp::makeCode(lobbyHost.toInteger(), 0, false)) << "joining the real lobby";
    game.mpSession.leave();
}

namespace
{

// A host's Race lobby before a match with relay guests of the given ids and
// names (relay guests have no socket to touch), shown on the Lobby screen.
void hostLobbyWithGuests(ZentTimewheel& game, const std::vector<std::pair<int, std::string>>& guests)
{
    game.mpSession.practice("Me", 0);
    game.mpSession.practiceMode = false;
    game.mpSession.mode = mp::modeRace;
    for (const auto& [id, name] : guests)
    {
        game.mpSession.players.push_back(makePlayer(id, name));
        auto conn = std::make_unique<mp::Conn>();
        conn->playerId = id;
        conn->token = "0000000" + std::to_string(id);
        game.mpSession.conns.push_back(std::move(conn));
    }
    game.switchScreen(Screen::Lobby);
    game.screenTime = 1.0;
    game.buildMenu();
}

// The "Send away" button on the row of the player with the name.
const Button* sendAwayButton(const ZentTimewheel& game, const std::string& name)
{
    const std::vector<mp::Player>& players = game.mpSession.players;
    const auto row = std::find_if(players.begin(), players.end(), [&](const mp::Player& p) { return p.name == name; });
    const float y = 208 + 38.0f * static_cast<float>(row - players.begin());
    for (const Button& button : game.buttons)
        if (button.label == "Send away" && button.y == y)
            return &button;
    return nullptr;
}

} // namespace

// "Send away" stands on every guest's row, reached with the keys like the
// other lobby buttons; picking it sends that guest away by its place.
TEST_F(MpScreensTest, SendAwayIsReachedByKeysAndSendsThatGuestAway)
{
    hostLobbyWithGuests(game, {{4, "Gus"}, {5, "Ann"}});
    const Button* annsButton = sendAwayButton(game, "Ann");
    ASSERT_NE(annsButton, nullptr);
    const int annsId = annsButton->id;
    const auto selectedId = [&] { return game.buttons[static_cast<std::size_t>(game.selectedButton)].id; };
    for (int presses = 0; presses < 20 && selectedId() != annsId; ++presses)
    {
        game.input = PlayerInput{};
        game.input.menuDown = true;
        game.updateMenus();
    }
    ASSERT_EQ(selectedId(), annsId) << "Down reaches Ann's Send away";
    game.input = PlayerInput{};
    game.input.confirm = true;
    game.updateMenus();
    game.input = PlayerInput{};

    ASSERT_EQ(game.mpSession.players.size(), 2u);
    EXPECT_EQ(game.mpSession.players[1].name, "Gus");
    EXPECT_EQ(game.mpSession.sentAway.tokens, std::vector<std::string>{"00000005"});
    EXPECT_EQ(game.selectedButton, 0);
}

// The buttons picked in a frame were laid out in the frame before it: a
// guest on a row above that left in between moves the rows up, and the
// button still sends away the guest it stood beside, not the one on its row
// now. A guest who left is nobody to send away.
TEST_F(MpScreensTest, SendAwayFollowsTheGuestWhenARowAboveLeaves)
{
    hostLobbyWithGuests(game, {{4, "Gus"}, {5, "Ann"}, {6, "Bea"}});
    const Button* annsButton = sendAwayButton(game, "Ann");
    const Button* gusButton = sendAwayButton(game, "Gus");
    ASSERT_TRUE(annsButton && gusButton);
    const int annsId = annsButton->id, gusId = gusButton->id;

    // Gus leaves before the click is taken.
    std::erase_if(game.mpSession.players, [](const mp::Player& p) { return p.id == 4; });
    std::erase_if(game.mpSession.conns, [](const std::unique_ptr<mp::Conn>& c) { return c->playerId == 4; });
    game.activateMultiplayerButton(annsId);
    ASSERT_EQ(game.mpSession.players.size(), 2u);
    EXPECT_EQ(game.mpSession.players[1].name, "Bea");
    EXPECT_EQ(game.mpSession.sentAway.tokens, std::vector<std::string>{"00000005"});

    game.activateMultiplayerButton(gusId);
    EXPECT_EQ(game.mpSession.players.size(), 2u);
    EXPECT_EQ(game.mpSession.sentAway.tokens, std::vector<std::string>{"00000005"});
}

// A press on a row's "Send away" means the player that row shows. A row that
// loses its player moves the rows under it up, so for half a second no
// "Send away" takes a press: the second click of a double click (on a
// guest's "Send away" or a bot's X, whose spot the next row's "Send away"
// covers) and a click as a guest above leaves send nobody else away. A press
// once the rows have settled sends away whoever the row then shows.
TEST_F(MpScreensTest, APressOnSendAwayMeansThePlayerItsRowShows)
{
    struct Row
    {
        const char* name;
        int mode;
        std::vector<const char*> guests;  // after the host; a name starting "Bot" is a bot
        int spot;                         // the button whose middle is clicked
        const char* leaving;              // a guest that leaves just before the first click
        std::vector<double> clicks;       // seconds from the first click
        std::vector<std::string> left;    // the lobby afterwards
    };
    const Row rows[] = {
        {"double click", mp::modeRace, {"Gus", "Squat", "Ann"}, 505, nullptr, {0.0, 0.15}, {"Me", "Gus", "Ann"}},
        {"slow double click", mp::modeRace, {"Gus", "Squat", "Ann"}, 505, nullptr, {0.0, 0.45}, {"Me", "Gus", "Ann"}},
        {"double click on a bot's X", mp::modeBattle, {"Bot 1", "Ann"}, 401, nullptr, {0.0, 0.15}, {"Me", "Ann"}},
        {"a guest above leaves", mp::modeRace, {"Gus", "Squat", "Ann"}, 505, "Gus", {0.1}, {"Me", "Squat", "Ann"}},
        {"two presses apart", mp::modeRace, {"Gus", "Squat", "Ann"}, 505, nullptr, {0.0, 0.6}, {"Me", "Gus"}},
        {"a press after a guest left", mp::modeRace, {"Gus", "Squat", "Ann"}, 505, "Gus", {0.6}, {"Me", "Squat"}},
    };
    for (const Row& row : rows)
    {
        game.mpSession.leave();
        game.mpSession.practice("Me", 0);
        game.mpSession.practiceMode = false;
        game.mpSession.mode = static_cast<std::uint8_t>(row.mode);
        int id = 4;
        for (const char* guest : row.guests)
        {
            const std::string name = guest;
            const bool bot = name.rfind("Bot", 0) == 0;
            game.mpSession.players.push_back(makePlayer(id, name, bot));
            if (!bot)
            {
                auto conn = std::make_unique<mp::Conn>();
                conn->playerId = id;
                conn->token = "0000000" + std::to_string(id);  // a relay guest: no socket to touch
                game.mpSession.conns.push_back(std::move(conn));
            }
            ++id;
        }
        game.switchScreen(Screen::Lobby);
        game.screenTime = 1.0;
        buttonIds();
        game.time += 1.0;
        buttonIds();
        const Button* spot = button(row.spot);
        ASSERT_NE(spot, nullptr) << row.name;
        const float x = spot->x + spot->width / 2;
        const float y = spot->y + spot->height / 2;
        // Each frame draws the lobby after its update, building the buttons.
        if (row.leaving)
        {
            std::erase_if(game.mpSession.players, [&](const mp::Player& p) { return p.name == row.leaving; });
            buttonIds();
        }
        double clock = 0.0;
        for (const double at : row.clicks)
        {
            game.time += at - clock;
            clock = at;
            game.input = PlayerInput{};
            game.input.click = true;
            game.input.pointerX = x;
            game.input.pointerY = y;
            game.updateMenus();
            buttonIds();
        }
        game.input = PlayerInput{};
        std::vector<std::string> left;
        for (const mp::Player& player : game.mpSession.players)
            left.push_back(player.name);
        EXPECT_EQ(left, row.left) << row.name;
    }
    game.mpSession.leave();
}

// The red error under the menu tells of the last try. A code that reads as
// an invite code, or a lobby that comes up once the menu has heard the
// network, makes it stale; the lobbies of the first seconds of listening (a
// refused join hears its own lobby again) do not.
TEST_F(MpScreensTest, StaleMenuErrorClears)
{
    const std::string error = "That doesn't look like an invite code. It's like ZENT-ABC-DEFG.";
    game.screen = Screen::MultiplayerMenu;
    game.mpSession.error = error;
    game.editField = mp::fieldCode;
    for (const char c : std::string("ZENT-ABC"))
        game.typeChar(static_cast<std::uint32_t>(c));
    EXPECT_EQ(game.mpSession.error, error);
    game.codeEntry.clear();
    for (const char c : mp::makeCode(0x0A000005u, 2, false))
        game.typeChar(static_cast<std::uint32_t>(c));
    EXPECT_TRUE(game.mpSession.error.empty());

    listenForLobbies();
    game.mpSession.error = error;
    ASSERT_TRUE(hearLobby("Ann", 47807));
    EXPECT_EQ(game.mpSession.error, error) << "heard while the menu starts listening";
    game.updateMultiplayer(2.5f);
    ASSERT_TRUE(hearLobby("Ann", 47807));
    EXPECT_EQ(game.mpSession.error, error) << "the same lobby again";
    ASSERT_TRUE(hearLobby("Bob", 47808));
    EXPECT_TRUE(game.mpSession.error.empty());
}

// A join that fails sends the player back to the menu with the error, which
// names the lobby tried. Leaving the menu ends it, by the Back button or the
// back key alike; so does the lobby it names beaconing again once the menu
// has listened a while, though it never left the list. Another lobby that
// stays listed changes nothing.
TEST_F(MpScreensTest, MenuErrorEndsWithTheVisitAndWhenItsLobbyIsHeardAgain)
{
    const std::function<void()> leaves[] = {
        [&] { game.activateMultiplayerButton(100); },
        [&] { game.onMenuBack(); },
    };
    for (const std::function<void()>& leave : leaves)
    {
        ASSERT_NE(failJoiningALobby(), 0) << "the lobby ports are all taken";
        ASSERT_EQ(game.screen, Screen::MultiplayerMenu);
        ASSERT_EQ(game.mpSession.error, "That lobby is full.");
        leave();
        ASSERT_EQ(game.screen, Screen::Title);
        game.setScreen(Screen::MultiplayerMenu);
        EXPECT_TRUE(game.mpSession.error.empty()) << game.mpSession.error;
    }

    const unsigned short lobbyPort = failJoiningALobby();
    const std::string error = game.mpSession.error;
    ASSERT_FALSE(error.empty());
    const int otherPort = lobbyPort == mp::firstLobbyPort ? lobbyPort + 1 : mp::firstLobbyPort;
    listenForLobbies();
    ASSERT_TRUE(hearLobby("Ann", otherPort));
    ASSERT_TRUE(hearLobby("Gus", lobbyPort));
    EXPECT_EQ(game.mpSession.error, error) << "heard while the menu starts listening";
    game.updateMultiplayer(2.5f);
    ASSERT_TRUE(hearLobby("Ann", otherPort));
    EXPECT_EQ(game.mpSession.error, error) << "a lobby the error does not name";
    ASSERT_TRUE(hearLobby("Gus", lobbyPort));
    EXPECT_TRUE(game.mpSession.error.empty()) << "the lobby the error names, heard again";
}

TEST(OptionTexts, MapNamesAndRegions)
{
    EXPECT_EQ(mp::matchMapName(mp::modeBattle, 9), "Frost Rink");
    EXPECT_EQ(mp::matchMapName(mp::modeRace, 1), "Reef Run");
    EXPECT_EQ(mp::matchMapName(mp::modeAttackRace, -2), "Meadow Dash");
    EXPECT_EQ(mp::matchMapName(mp::modeTogether, 2).rfind("Chapter 3: ", 0), 0u);
    EXPECT_EQ(mp::regionLabel(0), "The Crossroads");
    EXPECT_EQ(mp::regionLabel(3), "Region 3");
    EXPECT_EQ(mp::regionLabel(5), "The boss's region");
}

TEST_F(MpScreensTest, OverlaysLayout)
{
    // The menu: the Wi-Fi hint without lobbies, the error wrapped under the
    // buttons and between Back (ends at 180) and "Battle vs Bots" (starts at 600).
    game.screen = Screen::MultiplayerMenu;
    game.mpSession.error = "That doesn't look like an invite code. It's like ZENT-ABC-DEFG.";
    game.drawMultiplayerMenu();
    ASSERT_NE(text("Lobbies on your Wi-Fi show up here..."), nullptr);
    const DrawnItem* error = text("That doesn't look like an invite code. It's like");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->position, sf::Vector2f(390, 488));
    EXPECT_EQ(error->fill, sf::Color(255, 140, 140, 255));
    const DrawnItem* second = text("ZENT-ABC-DEFG.");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->position, sf::Vector2f(390, 506));
    for (const DrawnItem* line : {error, second})
    {
        EXPECT_GE(compat::rectLeft(line->area), 180.0f);
        EXPECT_LE(compat::rectLeft(line->area) + compat::rectWidth(line->area), 600.0f);
    }

    // A practice lobby of six: count, no add-bot hint, bot rows with level bars.
    drawn.clear();
    game.mpSession.practice("Me", 0);
    for (int i = 1; i < 6; ++i)
    {
        mp::Player bot = makePlayer(i, "Bot " + std::to_string(i), true);
        bot.level = i % 3;
        game.mpSession.players.push_back(bot);
    }
    game.screen = Screen::Lobby;
    game.drawLobby();
    EXPECT_NE(text("Players 6 / 6"), nullptr);
    EXPECT_NE(text("BATTLE VS BOTS"), nullptr);
    EXPECT_EQ(text("Add a bot: pick its hero and difficulty, then press + Add bot"), nullptr);
    int levelBars = 0;
    for (const DrawnItem& item : drawn)
    {
        if (item.kind == 'r' && item.size == sf::Vector2f(76, 5))
            ++levelBars;
    }
    EXPECT_EQ(levelBars, 5);
    const DrawnItem* me = text("Me");
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->fill, sf::Color(255, 230, 140, 255));

    // A guest sees the bots described and the waiting line; the code cycles dots while empty.
    drawn.clear();
    game.mpSession.leave();
    becomeGuest();
    game.mpSession.code.clear();
    game.time = 1.0f;
    game.drawLobby();
    EXPECT_NE(text("Getting it..."), nullptr);
    EXPECT_NE(text("Waiting for the host to start..."), nullptr);

    // Results: placed players first, unplaced last, race times.
    drawn.clear();
    game.matchPlay.matchMode = mp::modeRace;
    mp::Player a = makePlayer(0, "Ann");
    a.place = 2;
    a.finishTime = 70.0f;
    mp::Player b = makePlayer(3, "Bob");
    mp::Player c = makePlayer(5, "Cid");
    c.place = 1;
    c.finishTime = 62.5f;
    game.mpSession.players = {a, b, c};
    game.screen = Screen::MatchResults;
    game.drawMatchResults();
    EXPECT_NE(text("Cid wins!"), nullptr);
    EXPECT_EQ(text("Cid")->position.y, 152.0f);
    EXPECT_EQ(text("Ann")->position.y, 196.0f);
    EXPECT_EQ(text("Bob  (you)")->position.y, 240.0f);
    EXPECT_NE(text("1:02.50"), nullptr);
    EXPECT_NE(text("didn't finish"), nullptr);
    EXPECT_NE(text("-"), nullptr);
}

// A race or an attack race that nobody finished names no winner: the title
// reads "Results" and no row is the winner's gold.
TEST_F(MpScreensTest, ResultsWithNoFinisherNameNoWinner)
{
    for (const int mode : {mp::modeRace, mp::modeAttackRace})
    {
        game.matchPlay.matchMode = mode;
        mp::Player a = makePlayer(0, "Ann");
        mp::Player b = makePlayer(5, "Cid");
        game.mpSession.players = {a, b};
        game.screen = Screen::MatchResults;
        drawn.clear();
        game.drawMatchResults();
        EXPECT_NE(text("Results"), nullptr) << mode;
        for (const DrawnItem& item : drawn)
        {
            if (item.kind != 't')
                continue;
            EXPECT_EQ(item.text.find("wins"), std::string::npos) << mode << ": " << item.text;
            EXPECT_NE(item.fill, sf::Color(255, 220, 90, 255)) << mode << ": " << item.text;
        }
        // One finisher is the winner.
        game.mpSession.players[1].place = 1;
        game.mpSession.players[1].finishTime = 80.0f;
        drawn.clear();
        game.drawMatchResults();
        EXPECT_NE(text("Cid wins!"), nullptr) << mode;
    }
}

// The menu's error, short or long, keeps a clear gap (8 units between the
// rims) under the help lines,
// stays between the Back and "Battle vs Bots" buttons and inside the view.
TEST_F(MpScreensTest, MenuErrorKeepsClearOfTheHelpLines)
{
    const std::string refusal(260, 'x');
    const std::string errors[] = {
        "The lobby is full.",
        "That doesn't look like an invite code. It's like ZENT-ABC-DEFG.",
        "The host said no: " + refusal,
    };
    game.screen = Screen::MultiplayerMenu;
    for (const std::string& message : errors)
    {
        game.mpSession.error = message;
        drawn.clear();
        game.drawMultiplayerMenu();
        float helpBottom = 0;
        std::vector<sf::FloatRect> lines;
        for (const DrawnItem& item : drawn)
        {
            if (item.kind != 't')
                continue;
            if (item.fill == sf::Color(255, 140, 140, 255))
                lines.push_back(item.area);
            else if (item.text.rfind("Every spell", 0) == 0 || item.text.rfind("Local:", 0) == 0)
                helpBottom = std::max(helpBottom, compat::rectTop(item.area) + compat::rectHeight(item.area));
        }
        ASSERT_FALSE(lines.empty()) << message;
        ASSERT_GT(helpBottom, 0) << message;
        for (const sf::FloatRect& line : lines)
        {
            EXPECT_GE(compat::rectTop(line), helpBottom + 8) << message;
            EXPECT_LE(compat::rectTop(line) + compat::rectHeight(line), 540) << message;
            EXPECT_GE(compat::rectLeft(line), 180) << message;
            EXPECT_LE(compat::rectLeft(line) + compat::rectWidth(line), 600) << message;
        }
    }
}

// A player's colour dot sits on the middle of the name's capitals, in the
// lobby and in the results.
TEST_F(MpScreensTest, ColourDotsSitBesideTheirNames)
{
    game.mpSession.practice("Ann", 0);
    game.mpSession.players.push_back(makePlayer(1, "Bob", true));
    game.matchPlay.matchMode = mp::modeRace;
    for (const Screen screen : {Screen::Lobby, Screen::MatchResults})
    {
        game.screen = screen;
        drawn.clear();
        if (screen == Screen::Lobby)
            game.drawLobby();
        else
            game.drawMatchResults();
        std::vector<float> dots;
        for (const DrawnItem& item : drawn)
        {
            if (item.kind == 'c')
                dots.push_back(item.position.y);
        }
        ASSERT_EQ(dots.size(), 2u) << static_cast<int>(screen);
        for (const std::string name : {"Ann", "Bob"})
        {
            // The row's name, not the results' "... wins!" heading.
            const auto row = std::find_if(drawn.begin(), drawn.end(), [&](const DrawnItem& item) {
                return item.kind == 't' && item.text.rfind(name, 0) == 0 && item.text.find("wins") == std::string::npos;
            });
            ASSERT_NE(row, drawn.end()) << name;
            const DrawnItem* drawnName = &*row;
            const float middle = compat::rectTop(drawnName->area) + 0.5f * compat::rectHeight(drawnName->area);
            const bool beside = std::any_of(dots.begin(), dots.end(), [&](float y) { return std::abs(y - middle) <= 1; });
            EXPECT_TRUE(beside) << static_cast<int>(screen) << ": " << name << " has its middle at " << middle;
        }
    }
}

TEST(MatchHudText, ClockCountdownAndColours)
{
    EXPECT_EQ(mp::clockText(180.0f - 0.2f), "3:00");
    EXPECT_EQ(mp::clockText(180.0f - 179.5f), "0:01");
    EXPECT_EQ(mp::clockText(-3.0f), "0:00");
    EXPECT_EQ(mp::countdownText(3.2f), "3");
    EXPECT_EQ(mp::countdownSize(3.2f), 75u);
    EXPECT_EQ(mp::countdownText(0.3f), "GO!");
    EXPECT_EQ(mp::countdownSize(0.3f), 78u);
    EXPECT_EQ(mp::lightenTag(sf::Color(100, 0, 200, 255)), sf::Color(169, 114, 224, 255));
    EXPECT_EQ(mp::placeSuffix(4), "th");
}

TEST_F(MpScreensTest, MatchHudPanels)
{
    game.matchPlay.inMatch = true;
    game.matchPlay.matchMode = mp::modeBattle;
    game.mpSession.myId = 0;
    mp::Player me = makePlayer(0, "Me");
    me.lives = 0;
    mp::Player one = makePlayer(2, "Uno");
    one.lives = 1;
    game.mpSession.players = {me, one};
    game.mpSession.matchTime = 0.2f;
    game.matchPlay.fighter.lives = 0;
    NameTag tag;
    tag.name = "Uno";
    tag.color = sf::Color(100, 0, 200, 255);
    tag.hearts = 2;
    game.nameTags = {tag};
    game.drawMatchHud();
    EXPECT_NE(text("3:00"), nullptr);
    EXPECT_NE(text("Lives 0     KOs 0"), nullptr);
    ASSERT_NE(text("Me   0 lives  0 KO"), nullptr);
    EXPECT_EQ(text("Me   0 lives  0 KO")->fill, sf::Color(165, 165, 175, 255));
    EXPECT_NE(text("Uno   1 life  0 KO"), nullptr);
    std::vector<sf::Color> hearts;
    for (const DrawnItem& item : drawn)
    {
        if (item.kind == 'h')
            hearts.push_back(item.fill);
    }
    EXPECT_EQ(hearts, (std::vector<sf::Color>{{255, 60, 90, 255}, {255, 60, 90, 255}, {60, 40, 50, 160}}));

    // A race: equal progress and other rounds do not count; three ahead is 4th.
    drawn.clear();
    game.matchPlay.matchMode = mp::modeRace;
    game.mpSession.round = 2;
    MatchHudFigures figures;
    figures.matchRound = 2;
    std::vector<mp::Player> racers = {makePlayer(0, "Me")};
    racers[0].progress = 10;
    for (int i = 1; i <= 5; ++i)
    {
        mp::Player racer = makePlayer(i, "R");
        racer.poseRound = i == 5 ? 1 : 2;
        racer.flags = mp::PosePresent;
        racer.poseAge = 0.1f;
        racer.progress = i == 4 ? 10.0f : 20.0f;
        racers.push_back(racer);
    }
    game.mpSession.players = racers;
    game.drawMatchHudWith(figures);
    EXPECT_NE(text("4th place"), nullptr);

    // The place counts whom the results will: not a racer who left the
    // match (no pose for a while), but a finisher announced before leaving.
    struct PlaceRow
    {
        float aheadPoseAge;
        int announced;
        const char* shown;
    };
    for (const PlaceRow& row : {PlaceRow{0.1f, 0, "2nd place"}, PlaceRow{5.0f, 0, "1st place"},
                                PlaceRow{5.0f, 1, "2nd place"}})
    {
        drawn.clear();
        racers.resize(2);
        racers[1].poseAge = row.aheadPoseAge;
        game.mpSession.players = racers;
        game.mpSession.finishedCount = row.announced;
        game.drawMatchHudWith(figures);
        EXPECT_NE(text(row.shown), nullptr) << row.aheadPoseAge << " " << row.announced;
    }
    game.mpSession.finishedCount = 0;

    // Together with nobody, and no "GO!" fading in.
    drawn.clear();
    game.matchPlay.matchMode = mp::modeTogether;
    game.nameTags.clear();
    game.mpSession.players = {makePlayer(0, "Me")};
    figures.matchClock = 0.5f;
    game.drawMatchHudWith(figures);
    EXPECT_NE(text("Together with nobody yet"), nullptr);
    EXPECT_EQ(text("GO!"), nullptr);
    game.matchPlay.matchMode = mp::modeRace;
    game.drawMatchHudWith(figures);
    ASSERT_NE(text("GO!"), nullptr);
    EXPECT_EQ(text("GO!")->fill.a, 127);

    // Nothing outside a match.
    drawn.clear();
    game.matchPlay.inMatch = false;
    game.drawMatchHud();
    EXPECT_TRUE(drawn.empty());
}

TEST_F(MpScreensTest, MatchHudReadsTheGameAndDrawsTheTicker)
{
    game.matchPlay.inMatch = true;
    game.matchPlay.matchMode = mp::modeRace;
    game.matchLevel.name = "Gear Spiral";
    game.matchPlay.countdown = 3.2f;
    game.matchPlay.finished = true;
    game.mpSession.players = {makePlayer(0, "Me")};
    game.matchPlay.ticker = {{"Ann knocked out Bob!", 0.5f}, {"Bob fell off!", 3.0f}};
    game.drawMatchHud();
    ASSERT_NE(text("3"), nullptr);
    EXPECT_EQ(text("3")->textSize, 75u);
    EXPECT_NE(text("Race: Gear Spiral"), nullptr);
    EXPECT_NE(text("Finished!"), nullptr);
    const DrawnItem* older = text("Ann knocked out Bob!");
    const DrawnItem* newer = text("Bob fell off!");
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    // The ticker gives way to the countdown in the middle of the view.
    const float tickerBottom = compat::rectTop(newer->area) + compat::rectHeight(newer->area);
    EXPECT_LE(tickerBottom, compat::rectTop(text("3")->area));
    EXPECT_EQ(newer->position.y - older->position.y, 22.0f);

    // Without the countdown the notes stand in their own place, oldest first.
    drawn.clear();
    game.matchPlay.countdown = 0.0f;
    game.matchPlay.matchClock = 5.0f;
    game.drawMatchHud();
    older = text("Ann knocked out Bob!");
    newer = text("Bob fell off!");
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(older->position, sf::Vector2f(480, 140));
    EXPECT_EQ(older->fill, sf::Color(255, 255, 255, 127));
    EXPECT_EQ(older->textSize, 16u);
    EXPECT_EQ(newer->position, sf::Vector2f(480, 162));
    EXPECT_EQ(newer->fill.a, 255);
    game.matchPlay.countdown = 3.2f;

    // Battle: own lives, the arena title, the spectator line.
    drawn.clear();
    game.matchPlay.matchMode = mp::modeBattle;
    game.matchPlay.fighter.lives = 2;
    game.matchPlay.fighter.eliminated = true;
    game.matchPlay.ticker.clear();
    game.drawMatchHud();
    EXPECT_NE(text("Lives 2     KOs 0"), nullptr);
    EXPECT_NE(text("Battle in Gear Spiral"), nullptr);
    EXPECT_NE(text("You're out - watching the battle"), nullptr);

    // The pause line names the mode and the match stage.
    drawn.clear();
    game.drawPause();
    EXPECT_NE(text("Battle: Gear Spiral   (the match goes on!)"), nullptr);
}

TEST_F(MpScreensTest, AddLobbyBotTakesTheChosenOrADrawnHero)
{
    game.mpSession.practice("Me", 0);
    const int heroes = heroCount();
    struct Row
    {
        int hero;
        int level;
    };
    for (const Row c : {Row{-1, 0}, Row{2, 2}, Row{-1, 1}})
    {
        std::uint32_t state = game.matchRng;
        int expected = c.hero;
        if (c.hero < 0)
        {
            state = state * 1664525u + 1013904223u;
            expected = static_cast<int>(static_cast<float>(heroes) * static_cast<float>(state >> 8) / 16777216.0f) %
                       heroes;
        }
        game.addBotHero = c.hero;
        game.addBotLevel = c.level;
        game.addLobbyBot();
        EXPECT_EQ(game.matchRng, state);
        const mp::Player& bot = game.mpSession.players.back();
        EXPECT_TRUE(bot.bot);
        EXPECT_EQ(bot.hero, expected);
        EXPECT_EQ(bot.level, c.level);
    }
    EXPECT_EQ(game.mpSession.players.size(), 4u);
    while (game.mpSession.players.size() < 6)
        game.addLobbyBot();
    game.addLobbyBot();
    EXPECT_EQ(game.mpSession.players.size(), 6u);  // a full lobby refuses
}

TEST(BotLabel, NamesBotsWithTheirLevel)
{
    const struct
    {
        bool bot;
        int level;
        const char* label;
    } cases[] = {{false, 2, "Ada"}, {true, -1, "Ada (Easy)"}, {true, 1, "Ada (Normal)"}, {true, 5, "Ada (Hard)"}};
    for (const auto& c : cases)
    {
        mp::Player player = makePlayer(4, "Ada", c.bot);
        player.level = c.level;
        EXPECT_EQ(botLabel(player), c.label);
    }
}

// With the real font under Xvfb: the three screens saved for a look by eye
// as screen_shots/mp_*.png in the build folder.
TEST(MpScreenShots, MenuLobbyAndResults)
{
    TempAppData appData;
    ZentTimewheel game{"shots"};
    ASSERT_TRUE(startWithRealFont(game, appData));
    std::filesystem::create_directories("screen_shots");

    game.playerName = "Zed";
    game.playerHero = 4;
    game.mpSession.error = "Couldn't reach that lobby. Check the code and that you're on the same Wi-Fi.";
    // Two lobbies of one name: a flood's from one machine, the real one's.
    const mp::FoundLobby lobby{0xC0A80114u, mp::firstLobbyPort, "Ann", "2/6", 0.0f};
    const mp::FoundLobby forged{0xC0A801FEu, mp::firstLobbyPort + 2, "Ann", "1/6", 0.0f};
    const mp::FoundLobby forgedToo{0xC0A801FEu, mp::firstLobbyPort + 3, "Ann", "1/6", 0.0f};
    const mp::FoundLobby another{0xC0A801FDu, mp::firstLobbyPort, "Ann", "1/6", 0.0f};
    const auto shoot = [&game](Screen screen, const char* name) {
        game.switchScreen(screen);
        game.time = 1.0f;
        game.render();
        game.renderTexture->display();
        ASSERT_TRUE(game.renderTexture->getTexture().copyToImage().saveToFile(std::string("screen_shots/") + name));
    };
    game.mpSession.foundLobbies = {forged, forgedToo, another, lobby};
    shoot(Screen::MultiplayerMenu, "mp_menu.png");

    game.mpSession.practice("Zed", 4);
    for (int i = 0; i < 3; ++i)
    {
        mp::Player bot = makePlayer(i + 1, "Bot " + std::to_string(i + 1), true);
        bot.hero = 3 * i + 1;
        bot.level = i;
        game.mpSession.players.push_back(bot);
    }
    shoot(Screen::Lobby, "mp_lobby.png");

    // A host's lobby with guests beside its bots, one place sent away.
    game.mpSession.practiceMode = false;
    game.mpSession.code = mp::makeCode(0xC0A80114u, 0, false);
    game.mpSession.players.insert(game.mpSession.players.begin() + 1, makePlayer(7, "Gus"));
    game.mpSession.players.insert(game.mpSession.players.begin() + 2, makePlayer(8, "Hanna-lookalike"));
    game.mpSession.sentAway.addresses.push_back(0xC0A801FEu);
    shoot(Screen::Lobby, "mp_lobby_guests.png");
    game.mpSession.practiceMode = true;
    game.mpSession.letSentAwayBack();
    std::erase_if(game.mpSession.players, [](const mp::Player& player) { return player.id == 7 || player.id == 8; });

    game.matchPlay.matchMode = mp::modeBattle;
    for (std::size_t i = 0; i < game.mpSession.players.size(); ++i)
    {
        mp::Player& player = game.mpSession.players[i];
        player.place = static_cast<int>(i) + 1;
        player.knockouts = 4 - static_cast<int>(i);
        player.falls = static_cast<int>(i);
        player.lives = 3 - static_cast<int>(i);
    }
    shoot(Screen::MatchResults, "mp_results.png");
}
