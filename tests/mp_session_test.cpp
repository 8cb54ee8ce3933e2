// Lobby sessions over loopback TCP and a local relay: joining, states,
// poses, pings, refusals, time-outs on a fake clock and the failure sentences.
#include "mp/net/messages.hpp"
#include "mp/net/session.hpp"
#include "mp_session_support.hpp"
#include "own_network.hpp"

#include <SFML/System/Err.hpp>

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

using namespace mp;

namespace
{

int countEvents(const Session& session, int type)
{
    return static_cast<int>(std::count_if(session.events.begin(), session.events.end(),
                                          [&](const Event& event) { return event.type == type; }));
}

bool hasNotice(const Session& session, const std::string& text)
{
    return std::any_of(session.events.begin(), session.events.end(),
                       [&](const Event& event) { return event.type == EventNotice && event.text == text; });
}

struct LanLobby
{
    Session host;
    std::vector<std::unique_ptr<Session>> guests;

    explicit LanLobby(int guestCount)
    {
        useTestPorts(host, freePort());
        EXPECT_TRUE(host.host(false, "  Hanna ", 3));
        for (int i = 0; i < guestCount; ++i)
            join("Gus" + std::to_string(i + 1), 5 + i);
    }

    unsigned short port() const { return lobbyPort(host); }

    Session& join(const std::string& name, int hero)
    {
        guests.push_back(std::make_unique<Session>());
        Session& guest = *guests.back();
        useTestPorts(guest, host.firstPort);
        guest.joinLan(sf::IpAddress::LocalHost, port(), name, hero);
        const std::size_t count = host.players.size() + 1;
        EXPECT_TRUE(tickUntil([&] { return guest.joined && guest.players.size() == count; }, {&host, &guest}));
        return guest;
    }

    void tickAll(float dt)
    {
        host.update(dt);
        for (auto& guest : guests)
            guest->update(dt);
    }
};

PoseMsg poseAt(float x, float y, float z, int round)
{
    PoseMsg pose;
    pose.round = round;
    pose.x = x;
    pose.y = y;
    pose.z = z;
    pose.yaw = 0.5f;
    pose.hearts = 2;
    pose.flags = PosePresent | PoseSpinning;
    return pose;
}

} // namespace

TEST(SessionLan, GuestsJoinAndSeeTheStateNoticesAndEachOthersPoses)
{
    LanLobby lobby(2);
    Session& host = lobby.host;
    Session& first = *lobby.guests[0];
    Session& second = *lobby.guests[1];

    EXPECT_EQ(host.code.substr(0, 5), "ZENT-");
    ASSERT_EQ(host.players.size(), 3u);
    EXPECT_EQ(host.players[0].name, "Hanna");
    EXPECT_EQ(host.players[1].name, "Gus1");
    EXPECT_EQ(host.players[2].hero, 6);
    EXPECT_EQ(first.myId, 1);
    EXPECT_EQ(second.myId, 2);
    EXPECT_EQ(first.status, "Joined on your local network.");
    EXPECT_EQ(countEvents(first, EventJoined), 1);
    EXPECT_TRUE(hasNotice(host, "Gus2 joined the lobby!"));
    ASSERT_TRUE(tickUntil([&] { return hasNotice(first, "Gus2 joined the lobby!") && first.players.size() == 3; },
                          {&host, &first, &second}));
    EXPECT_EQ(first.players[0].name, "Hanna");
    EXPECT_EQ(first.players[2].name, "Gus2");

    // A guest's pose reaches the host and, with its id added, the other guest.
    first.hostConn->queue(writePose(poseAt(4.0f, 1.0f, -2.0f, 0), false));
    ASSERT_TRUE(tickUntil([&] { return second.players[1].poseAge == 0.0f; }, {&host, &first, &second}));
    EXPECT_FLOAT_EQ(host.findPlayer(1)->targetPos.x, 4.0f);
    EXPECT_EQ(second.players[1].flags, PosePresent | PoseSpinning);
    EXPECT_FLOAT_EQ(second.players[1].shownPos.z, -2.0f);
    EXPECT_EQ(first.players[1].poseAge, 99.0f) << "a guest never takes its own pose";

    // A hero change travels to the host and back in the state.
    second.setHero(11);
    ASSERT_TRUE(tickUntil([&] { return first.findPlayer(2)->hero == 11; }, {&host, &first, &second}));
}

TEST(SessionLan, PingsAndStatesKeepALobbyAliveAndSilenceEndsIt)
{
    LanLobby lobby(1);
    Session& host = lobby.host;
    Session& guest = *lobby.guests[0];

    // One second a frame for twenty frames: pings and states keep both sides.
    for (int i = 0; i < 20; ++i)
    {
        lobby.tickAll(1.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_EQ(host.players.size(), 2u);
    EXPECT_TRUE(guest.joined);

    // The guest goes quiet: dropped after just over 15 s, not at 15. Its
    // last ping, still on the way, is taken first.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    host.update(0.0f);
    host.events.clear();
    for (int i = 0; i < 3; ++i)
        host.update(5.0f);
    EXPECT_EQ(host.players.size(), 2u);
    host.update(5.0f);
    EXPECT_EQ(host.players.size(), 1u);
    EXPECT_TRUE(hasNotice(host, "Gus1 left the lobby."));

    // The guest then sees a closed connection.
    ASSERT_TRUE(tickUntil([&] { return guest.role == roleIdle; }, {&guest}));
    EXPECT_EQ(guest.error, "The host closed the lobby (or the connection dropped).");
    EXPECT_EQ(countEvents(guest, EventError), 1);
}

TEST(SessionLan, SilentHostEndsTheGuestsLobby)
{
    LanLobby lobby(1);
    Session& guest = *lobby.guests[0];
    guest.update(8.0f);
    EXPECT_EQ(guest.role, roleGuest);
    guest.update(8.0f);
    EXPECT_EQ(guest.role, roleIdle);
    EXPECT_EQ(guest.error, "The host closed the lobby (or the connection dropped).");
}

TEST(SessionLan, LeavingGuestSaysGoodbyeAndTheHostDropsIt)
{
    LanLobby lobby(1);
    lobby.guests[0]->leave();
    EXPECT_EQ(lobby.guests[0]->role, roleIdle);
    EXPECT_TRUE(lobby.guests[0]->error.empty());
    ASSERT_TRUE(tickUntil([&] { return lobby.host.players.size() == 1; }, {&lobby.host}));
}

TEST(SessionLan, ConnectFailuresAndSilentLobbiesGiveTheirSentences)
{
    Session guest;
    guest.joinLan(sf::IpAddress::LocalHost, freePort(), "Gus", 0);
    ASSERT_TRUE(tickUntil([&] { return guest.role == roleIdle; }, {&guest}));
    EXPECT_EQ(guest.error, "Couldn't reach that lobby. Check the code, and that you're both on the same Wi-Fi.");
    EXPECT_EQ(countEvents(guest, EventError), 1);

    // Something listens but never welcomes: 15 s of silence.
    sf::TcpListener mute;
    ASSERT_EQ(mute.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Status::Done);
    guest.joinLan(sf::IpAddress::LocalHost, mute.getLocalPort(), "Gus", 0);
    EXPECT_TRUE(guest.error.empty());
    ASSERT_TRUE(tickUntil([&] { return guest.hostConn != nullptr; }, {&guest}));
    EXPECT_EQ(guest.status, "Saying hello to the host...");
    guest.update(8.0f);
    guest.update(8.0f);
    EXPECT_EQ(guest.role, roleIdle);
    EXPECT_EQ(guest.error, "The lobby didn't answer.");
}

TEST(SessionLan, FullLobbyRefusesTheSeventhPlayer)
{
    LanLobby lobby(0);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(lobby.host.addBot(0, 1));
    Session guest;
    useTestPorts(guest, lobby.host.firstPort);
    guest.joinLan(sf::IpAddress::LocalHost, lobby.port(), "Gus", 0);
    ASSERT_TRUE(tickUntil([&] { return guest.role == roleIdle; }, {&lobby.host, &guest}));
    EXPECT_EQ(guest.error, "That lobby is full.");
    EXPECT_EQ(lobby.host.players.size(), 6u);
    EXPECT_TRUE(tickUntil([&] { return lobby.host.conns.empty(); }, {&lobby.host}));
}

TEST(SessionLan, BusyPortsRefuseALocalLobby)
{
    // Four consecutive ports held by someone else: by other programs and by
    // other lobbies, whose listeners bind as a lobby's do.
    std::vector<std::unique_ptr<LobbyListener>> holders;
    unsigned short first = 0;
    for (int attempt = 0; attempt < 20 && holders.size() < 4; ++attempt)
    {
        holders.clear();
        first = freePort();
        for (int i = 0; i < 4; ++i)
        {
            auto holder = std::make_unique<LobbyListener>();
            const auto port = static_cast<unsigned short>(first + i);
            if ((i % 2 == 0 ? holder->listen(port) : holder->listenAgain(port)) != sf::Socket::Status::Done)
                break;
            holders.push_back(std::move(holder));
        }
    }
    ASSERT_EQ(holders.size(), 4u);

    // SFML reports each failed bind on its error stream; keep the log clean.
    std::streambuf* sfmlErrors = sf::err().rdbuf(nullptr);
    Session host;
    useTestPorts(host, first);
    EXPECT_FALSE(host.host(false, "Hanna", 0));
    EXPECT_EQ(host.role, roleIdle);
    EXPECT_EQ(host.error, "Couldn't start a lobby: the game's network ports are busy.");

    // Online it goes on without a port; with no broker to reach it then fails.
    const unsigned short nobody = freePort();
    host.relays = RelayTable{RelayEntry{"127.0.0.1", nobody, 0.05f}, RelayEntry{"127.0.0.1", nobody, 0.125f}};
    EXPECT_TRUE(host.host(true, "Hanna", 0));
    EXPECT_TRUE(host.error.empty());
    EXPECT_EQ(host.portIndex, -1);
    sf::err().rdbuf(sfmlErrors);
    ASSERT_TRUE(tickUntil([&] { return host.role == roleIdle; }, {&host}));
    EXPECT_EQ(host.error, "Couldn't reach the online relay. Check your internet connection and try again.");
}

// Closing a lobby leaves its guests' connections on its port for a while;
// hosting again at once takes the same port, so the code stays the same.
// A second lobby opened while the first is up never shares its port. The
// ports it expects free are its own: it runs in a network of its own.
TEST(SessionLan, HostingAgainAtOnceKeepsThePortAndTheCode)
{
    runInOwnNetwork([] {
        LanLobby lobby(2);
        const int index = lobby.host.portIndex;
        const std::string code = lobby.host.code;
        lobby.host.leave();  // the host closes first: its side waits out the close
        for (auto& guest : lobby.guests)
            guest->update(0.01f);

        ASSERT_TRUE(lobby.host.host(false, "Hanna", 3));
        EXPECT_EQ(lobby.host.portIndex, index);
        EXPECT_EQ(lobby.host.code, code);
        lobby.guests.clear();
        lobby.join("Gus", 1);
        EXPECT_EQ(lobby.host.players.size(), 2u);

        Session other;
        useTestPorts(other, lobby.host.firstPort);
        ASSERT_TRUE(other.host(false, "Olga", 1));
        EXPECT_EQ(other.portIndex, index + 1);
        EXPECT_NE(other.code, code);
    });
}

TEST(SessionLan, UnreachableRelayFallsBackToALocalCode)
{
    Session host;
    useTestPorts(host, freePort());
    const unsigned short nobody = freePort();
    host.relays = RelayTable{RelayEntry{"127.0.0.1", nobody, 0.05f}, RelayEntry{"127.0.0.1", nobody, 0.125f}};
    ASSERT_TRUE(host.host(true, "Hanna", 0));
    EXPECT_TRUE(host.code.empty());
    ASSERT_TRUE(tickUntil([&] { return !host.code.empty(); }, {&host}));
    EXPECT_EQ(host.role, roleHost);
    EXPECT_FALSE(host.online);
    EXPECT_EQ(host.relay, nullptr);
    const CodeInfo code = parseCode(host.code);
    EXPECT_TRUE(code.ok);
    EXPECT_FALSE(code.online);
    EXPECT_EQ(host.status,
              "Couldn't reach the online relay, so this is a Local code (same Wi-Fi only). Check your internet connection.");
}

TEST_F(LocalBroker, SessionsMeetThroughTheRelay)
{
    Session host;
    ASSERT_TRUE(hostThroughRelay(host, entry()));
    EXPECT_TRUE(host.online);
    EXPECT_EQ(host.status, "Friends anywhere can join with this code. It goes through the online relay, so no router setup is needed.");

    const CodeInfo code = parseCode(host.code);
    ASSERT_TRUE(code.ok && code.online);
    EXPECT_EQ(code.value, host.lobbyId);
    Session guest;
    guest.relays = host.relays;
    guest.joinOnline(code.value, code.port - firstLobbyPort, "Gus", 2);
    ASSERT_TRUE(tickUntil([&] { return guest.joined && guest.players.size() == 2; }, {&host, &guest}, 0.005f));
    EXPECT_EQ(guest.status, "Joined over the internet.");
    EXPECT_EQ(host.players[1].name, "Gus");

    guest.hostConn->queue(writePose(poseAt(1.0f, 2.0f, 3.0f, 0), false));
    ASSERT_TRUE(tickUntil([&] { return host.players[1].poseAge == 0.0f; }, {&host, &guest}, 0.005f));
    EXPECT_FLOAT_EQ(host.players[1].targetPos.y, 2.0f);

    // The online host's leaving reaches the guest as a refusal.
    host.leave();
    ASSERT_TRUE(tickUntil([&] { return guest.role == roleIdle; }, {&guest}, 0.005f));
    EXPECT_EQ(guest.error, "The host closed the lobby.");
}

TEST(SessionRelay, GuestWithoutAnyAnswerGivesUpAfterTenSeconds)
{
    // A relay guest that has a connection but no welcome.
    Session guest;
    guest.role = roleGuest;
    guest.online = true;
    guest.hostConn = std::make_unique<Conn>();
    guest.hostConn->token = "0123abcd";
    guest.update(6.0f);
    EXPECT_EQ(guest.role, roleGuest);
    guest.update(6.0f);
    EXPECT_EQ(guest.error, "No lobby answered that code. Check it with the host, and that their lobby is still open.");
}
