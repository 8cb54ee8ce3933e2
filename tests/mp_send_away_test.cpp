// The host sends players away from its lobby screen: made-up players that
// fill a lobby are sent away and stay out, on the local network by their
// address (hosting again included) and on the relay by their token, while
// everyone else comes and goes as before.
#include "core/game.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/relay_lobby.hpp"
#include "mp/net/session.hpp"
#include "mp_raw_peer.hpp"
#include "mp_session_support.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <thread>
#include <string>

using namespace mp;

namespace
{

// A stranger's made-up player on the local network: a hello, and nothing
// after it but what keeps it in.
struct Squatter
{
    std::string address;                 // loopback address it connects from
    std::string name;
    RawPeer peer;

    bool comeIn(unsigned short port)
    {
        return peer.connect(address.c_str(), port) && peer.send(writeHello({protocolVersion, gameId, name, 1}));
    }
};

class SendAwayTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};
    Session& host = game.mpSession;
    std::array<Squatter, 5> squatters{Squatter{"127.0.0.10", "Hanna", {}}, Squatter{"127.0.0.11", "Hanna", {}},
                                      Squatter{"127.0.0.12", "Hanna", {}}, Squatter{"127.0.0.13", "Hanna", {}},
                                      Squatter{"127.0.0.14", "Hanna", {}}};

    void SetUp() override
    {
        useTestPorts(host, freePort());
        ASSERT_TRUE(host.host(false, "Hanna", 0));
        game.switchScreen(Screen::Lobby);
    }

    // Ticks the host and the guests given, reading every squatter, until the
    // condition holds or about three seconds pass.
    bool run(const std::function<bool()>& done, const std::vector<Session*>& guests = {})
    {
        for (int i = 0; i < 1500; ++i)
        {
            host.update(0.002f);
            for (Session* guest : guests)
                guest->update(0.002f);
            for (Squatter& squatter : squatters)
                squatter.peer.read();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Presses "Send away" on the lobby row of the player with the id, with
    // the mouse, as the menu takes any lobby button.
    bool pressSendAway(int playerId)
    {
        game.buttons.clear();
        game.buildMultiplayerButtons();
        const auto row = std::find_if(host.players.begin(), host.players.end(),
                                      [&](const Player& player) { return player.id == playerId; });
        const int rowIndex = static_cast<int>(row - host.players.begin());
        for (const Button& button : game.buttons)
        {
            if (button.label != "Send away" || button.y != 208 + 38.0f * static_cast<float>(rowIndex))
                continue;
            game.input = PlayerInput{};
            game.input.click = true;
            game.input.pointerX = button.x + button.width / 2;
            game.input.pointerY = button.y + button.height / 2;
            game.updateMenus();
            game.input = PlayerInput{};
            return true;
        }
        return false;
    }

    // A guest of this game on 127.0.0.1 trying to join; true once welcomed,
    // false with its error once refused.
    bool join(Session& guest)
    {
        useTestPorts(guest, host.firstPort);
        guest.joinLan(sf::IpAddress::LocalHost, lobbyPort(host), "Gus", 4);
        run([&] { return guest.joined || guest.role == roleIdle; }, {&guest});
        return guest.joined;
    }
};

} // namespace

// Five made-up players from five addresses fill the lobby and a real guest
// is told it is full. The host sends one away from the lobby screen: it is
// told why, the real guest gets its place, and the one sent away is refused
// again from the same address, on a new connection and after the host hosts
// again on the same port and code; the others are not.
TEST_F(SendAwayTest, FiveSquattersAndARealGuest)
{
    for (Squatter& squatter : squatters)
        ASSERT_TRUE(squatter.comeIn(lobbyPort(host)));
    ASSERT_TRUE(run([&] { return host.players.size() == 6; }));

    Session guest;
    EXPECT_FALSE(join(guest));
    EXPECT_EQ(guest.error, "That lobby is full.");

    Squatter& sent = squatters[2];
    const int sentId = host.players[3].id;
    ASSERT_TRUE(pressSendAway(sentId)) << "no Send away button on the squatter's row";
    EXPECT_EQ(host.players.size(), 5u);
    ASSERT_TRUE(run([&] { return sent.peer.hostClosed(); }));
    EXPECT_EQ(sent.peer.refusal(), sentAwayReason);

    ASSERT_TRUE(join(guest)) << guest.error;
    EXPECT_EQ(host.players.back().name, "Gus");
    guest.leave();
    ASSERT_TRUE(run([&] { return host.players.size() == 5; }));

    // Again from the same address, on a new connection: refused, while the
    // lobby has room.
    ASSERT_TRUE(sent.comeIn(lobbyPort(host)));
    ASSERT_TRUE(run([&] { return sent.peer.hostClosed(); }));
    EXPECT_EQ(sent.peer.refusal(), sentAwayReason);
    EXPECT_EQ(host.players.size(), 5u);

    // Hosting again brings back the same port and code, not the one sent away.
    const std::string code = host.code;
    host.leave();
    ASSERT_TRUE(host.host(false, "Hanna", 0));
    EXPECT_EQ(host.code, code);
    ASSERT_TRUE(sent.comeIn(lobbyPort(host)));
    ASSERT_TRUE(squatters[0].comeIn(lobbyPort(host)));
    ASSERT_TRUE(run([&] { return sent.peer.hostClosed() && squatters[0].peer.welcomed(); }));
    EXPECT_EQ(sent.peer.refusal(), sentAwayReason);
    EXPECT_EQ(host.players.size(), 2u);
    ASSERT_TRUE(join(guest)) << guest.error;
}

// A guest who shares the address of one sent away (a second game on that
// machine) is refused too, until the host lets the sent away back in.
TEST_F(SendAwayTest, LettingThemBackOpensTheAddressAgain)
{
    ASSERT_TRUE(squatters[0].comeIn(lobbyPort(host)));
    ASSERT_TRUE(run([&] { return host.players.size() == 2; }));
    ASSERT_TRUE(pressSendAway(host.players[1].id));

    Squatter sameMachine{squatters[0].address, "Ann", {}};
    ASSERT_TRUE(sameMachine.comeIn(lobbyPort(host)));
    ASSERT_TRUE(run([&] {
        sameMachine.peer.read();
        return sameMachine.peer.hostClosed();
    }));
    EXPECT_EQ(sameMachine.peer.refusal(), sentAwayReason);

    game.buttons.clear();
    game.buildMultiplayerButtons();
    const auto letBack = std::find_if(game.buttons.begin(), game.buttons.end(),
                                      [](const Button& button) { return button.label == "Let the sent away back in"; });
    ASSERT_NE(letBack, game.buttons.end());
    game.activateMultiplayerButton(letBack->id);
    EXPECT_TRUE(host.sentAway.empty());
    ASSERT_TRUE(sameMachine.comeIn(lobbyPort(host)));
    ASSERT_TRUE(run([&] {
        sameMachine.peer.read();
        return sameMachine.peer.welcomed();
    }));
}

// Only a guest with a connection, and only before a match: not the host,
// not a bot, not during a match.
TEST_F(SendAwayTest, OnlyGuestsBeforeAMatch)
{
    ASSERT_TRUE(squatters[0].comeIn(lobbyPort(host)));
    ASSERT_TRUE(run([&] { return host.players.size() == 2; }));
    host.setMatch(modeBattle, 0, 0);
    ASSERT_TRUE(host.addBot(0, 1));
    const int guestId = host.players[1].id;
    const int botId = host.players[2].id;
    EXPECT_FALSE(host.sendAway(host.myId));
    EXPECT_FALSE(host.sendAway(botId));
    host.started = true;
    EXPECT_FALSE(pressSendAway(guestId)) << "no Send away during a match";
    EXPECT_FALSE(host.sendAway(guestId));
    host.started = false;
    EXPECT_TRUE(host.sendAway(guestId));
    EXPECT_EQ(host.players.size(), 2u);
    EXPECT_FALSE(host.sendAway(guestId));
}

namespace
{

// A relay client of the test's own that posts under a token of its choice
// on the host's topic and reads what the host sends that token.
struct RelayStranger
{
    Relay relay;
    Session& host;
    std::string token;

    RelayStranger(const RelayEntry& entry, Session& lobby, std::string as)
        : relay(entry, "ztwstranger01", {lobby.topic("all")}), host(lobby), token(std::move(as))
    {
    }

    void post(const Bytes& message)
    {
        Bytes payload(token.begin(), token.end());
        appendFrame(payload, message.data(), message.size());
        relay.publish(host.topic("host"), payload);
    }

    // The host's messages to the token so far, read into `heard`.
    void read(Conn& heard)
    {
        while (!relay.messages.empty())
        {
            onHostPayload(heard, relay.messages.front().payload);
            relay.messages.pop_front();
        }
    }
};

} // namespace

// On the relay the host sends a guest away by its token: the guest leaves
// with the reason, and a hello under that token is refused with it.
TEST_F(LocalBroker, SendAwayOnTheRelayRefusesTheToken)
{
    Session host;
    ASSERT_TRUE(hostThroughRelay(host, entry()));
    const CodeInfo code = parseCode(host.code);
    Session guest;
    guest.relays = host.relays;
    guest.joinOnline(code.value, code.port - firstLobbyPort, "Gus", 2);
    ASSERT_TRUE(tickUntil([&] { return guest.joined && guest.players.size() == 2; }, {&host, &guest}, 0.005f));
    const std::string token = guest.relayToken;

    ASSERT_TRUE(host.sendAway(host.players[1].id));
    ASSERT_TRUE(tickUntil([&] { return guest.role == roleIdle; }, {&host, &guest}, 0.005f));
    EXPECT_EQ(guest.error, sentAwayReason);

    RelayStranger stranger(entry(), host, token);
    ASSERT_TRUE(tickUntil(
        [&] {
            stranger.relay.update(0.005f);
            return stranger.relay.ready();
        },
        {&host}, 0.005f));
    stranger.post(writeHello({protocolVersion, gameId, "Gus", 2}));
    Conn heard;
    heard.token = token;
    ASSERT_TRUE(tickUntil(
        [&] {
            stranger.relay.update(0.005f);
            stranger.read(heard);
            return !heard.inbox.empty();
        },
        {&host}, 0.005f));
    RejectMsg reject;
    ASSERT_TRUE(readReject(packetBytes(heard.inbox.front()), reject));
    EXPECT_EQ(reject.reason, sentAwayReason);
    EXPECT_EQ(host.players.size(), 1u);

    // A guest under another token joins as ever.
    Session other;
    other.relays = host.relays;
    other.joinOnline(code.value, code.port - firstLobbyPort, "Ann", 3);
    ASSERT_TRUE(tickUntil([&] { return other.joined && other.players.size() == 2; }, {&host, &other}, 0.005f));
}
