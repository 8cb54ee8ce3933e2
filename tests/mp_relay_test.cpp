// Relay client over real sockets on loopback: a scripted fake broker for the
// exact bytes and time-outs, and a local mosquitto for two clients talking.
#include "mp/net/codes.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/mqtt.hpp"
#include "mp/net/relay.hpp"
#include "mp/net/relay_lobby.hpp"
#include "mp/net/session.hpp"
#include "mp_broker.hpp"

#include <SFML/Network/TcpListener.hpp>

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace mp;

namespace
{

// Ticks the relays with a tiny frame time (so their own deadlines stay far
// away) until the condition holds or two seconds of wall time pass.
bool tickUntil(const std::function<bool()>& done, std::initializer_list<Relay*> relays)
{
    for (int i = 0; i < 1000; ++i)
    {
        for (Relay* relay : relays)
            relay->update(0.0001f);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// A broker we script by hand: it accepts one client and reads its bytes.
struct FakeBroker
{
    sf::TcpListener listener;
    sf::TcpSocket client;
    Bytes received;
    bool accepted = false;

    FakeBroker()
    {
        EXPECT_EQ(listener.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Status::Done);
        listener.setBlocking(false);
    }

    RelayEntry entry() const { return RelayEntry{"127.0.0.1", listener.getLocalPort(), 0.05f}; }

    void poll()
    {
        if (!accepted && listener.accept(client) == sf::Socket::Status::Done)
        {
            accepted = true;
            client.setBlocking(false);
        }
        if (!accepted)
            return;
        char chunk[4096];
        std::size_t count = 0;
        while (client.receive(chunk, sizeof chunk, count) == sf::Socket::Status::Done)
            received.insert(received.end(), chunk, chunk + count);
    }

    void send(const Bytes& bytes)
    {
        client.setBlocking(true);
        EXPECT_EQ(client.send(bytes.data(), bytes.size()), sf::Socket::Status::Done);
        client.setBlocking(false);
    }
};

Bytes handshakeBytes(const std::string& clientId, const std::vector<std::string>& topics)
{
    Bytes expected = mqttPacket(mqttConnect, connectBody(clientId));
    const Bytes subscribe = mqttPacket(mqttSubscribe, subscribeBody(topics));
    expected.insert(expected.end(), subscribe.begin(), subscribe.end());
    return expected;
}

const Bytes acceptBytes = {0x20, 0x02, 0x00, 0x00, 0x90, 0x03, 0x00, 0x01, 0x00};

} // namespace

TEST(RelaySocket, UnreachableBrokerFailsWithoutWaitingForTheDeadline)
{
    Relay relay(RelayEntry{"127.0.0.1", freePort(), 0.05f}, "ztw00000001", {"t"});
    EXPECT_TRUE(tickUntil([&] { return relay.failed(); }, {&relay}));
    EXPECT_LT(relay.age, 1.0f);
}

TEST(RelaySocket, SilentBrokerFailsTenSecondsAfterCreation)
{
    FakeBroker broker;
    const std::vector<std::string> topics = {lobbyTopic(5, "all")};
    Relay relay(broker.entry(), "ztw0000abcd", topics);
    const Bytes expected = handshakeBytes("ztw0000abcd", topics);
    ASSERT_TRUE(tickUntil([&] { broker.poll(); return broker.received.size() >= expected.size(); }, {&relay}));
    EXPECT_EQ(broker.received, expected);
    EXPECT_EQ(relay.state, 0);

    relay.update(9.0f);
    EXPECT_EQ(relay.state, 0);
    relay.update(1.5f);
    EXPECT_EQ(relay.state, 2);
}

TEST(RelaySocket, PingsWhenQuietAndSaysGoodbyeAfterQueuedData)
{
    FakeBroker broker;
    const std::vector<std::string> topics = {lobbyTopic(9, "host")};
    auto relay = std::make_unique<Relay>(broker.entry(), "ztwhost00000009", topics);
    const Bytes handshake = handshakeBytes("ztwhost00000009", topics);
    ASSERT_TRUE(tickUntil([&] { broker.poll(); return broker.received.size() >= handshake.size(); }, {relay.get()}));
    broker.send(acceptBytes);
    ASSERT_TRUE(tickUntil([&] { return relay->ready(); }, {relay.get()}));
    broker.received.clear();

    // Fifteen quiet seconds give exactly one PINGREQ; the next waits another 15 s.
    relay->update(14.0f);
    relay->update(1.5f);
    relay->update(1.0f);
    relay->update(13.0f);
    tickUntil([&] { broker.poll(); return broker.received.size() >= 2; }, {relay.get()});
    EXPECT_EQ(broker.received, (Bytes{0xC0, 0x00}));
    broker.received.clear();

    // Closing writes the publish still queued, then DISCONNECT.
    relay->publish(topics[0], Bytes{1, 2, 3});
    relay.reset();
    const Bytes publish = mqttPacket(mqttPublish, publishBody(topics[0], Bytes{1, 2, 3}));
    Bytes expected = publish;
    expected.insert(expected.end(), {0xE0, 0x00});
    for (int i = 0; i < 500 && broker.received.size() < expected.size(); ++i)
    {
        broker.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(broker.received, expected);
}

// A broker that goes silent while its socket stays open: the relay asks with
// a PINGREQ, also while it publishes all the time, and gives up when no
// answer comes within the keep-alive interval.
TEST(RelaySocket, ABrokerThatNeverAnswersAPingIsGivenUp)
{
    for (const bool publishing : {false, true})
    {
        FakeBroker broker;
        const std::vector<std::string> topics = {lobbyTopic(9, "host")};
        Relay relay(broker.entry(), "ztwhost00000009", topics);
        const Bytes handshake = handshakeBytes("ztwhost00000009", topics);
        ASSERT_TRUE(tickUntil([&] { broker.poll(); return broker.received.size() >= handshake.size(); }, {&relay}));
        broker.send(acceptBytes);
        ASSERT_TRUE(tickUntil([&] { return relay.ready(); }, {&relay}));
        broker.poll();
        broker.received.clear();

        const Bytes ping = {0xC0, 0x00};
        auto sentPing = [&] {
            broker.poll();
            return std::search(broker.received.begin(), broker.received.end(), ping.begin(), ping.end()) !=
                   broker.received.end();
        };
        for (int second = 0; second < 16; ++second)
        {
            if (publishing)
                relay.publish(topics[0], Bytes{1});
            relay.update(1.0f);
        }
        EXPECT_TRUE(tickUntil(sentPing, {&relay})) << "publishing " << publishing;
        // The ping went out at the 15th or 16th second.
        for (int second = 0; second < 28; ++second)
            relay.update(1.0f);
        EXPECT_TRUE(relay.ready()) << "the keep-alive interval has not passed yet";
        relay.update(2.5f);
        EXPECT_TRUE(relay.failed()) << "publishing " << publishing;
    }
}

// Any packet from the broker answers: a PINGRESP keeps the relay.
TEST(RelaySocket, APingAnsweredKeepsTheRelay)
{
    FakeBroker broker;
    const std::vector<std::string> topics = {lobbyTopic(9, "all")};
    Relay relay(broker.entry(), "ztw0000000000000009", topics);
    ASSERT_TRUE(tickUntil([&] { broker.poll(); return !broker.received.empty(); }, {&relay}));
    broker.send(acceptBytes);
    ASSERT_TRUE(tickUntil([&] { return relay.ready(); }, {&relay}));
    for (int round = 0; round < 4; ++round)
    {
        relay.update(16.0f);
        broker.send(Bytes{0xD0, 0x00});
        ASSERT_TRUE(tickUntil([&] { return relay.pingWait < 0.0f; }, {&relay}));
        relay.update(20.0f);
    }
    EXPECT_TRUE(relay.ready());
}

TEST(RelaySocket, ClosingBeforeReadySendsNoGoodbye)
{
    FakeBroker broker;
    auto relay = std::make_unique<Relay>(broker.entry(), "ztw00000002", std::vector<std::string>{"t"});
    const Bytes handshake = handshakeBytes("ztw00000002", {"t"});
    ASSERT_TRUE(tickUntil([&] { broker.poll(); return broker.received.size() >= handshake.size(); }, {relay.get()}));
    relay.reset();
    for (int i = 0; i < 50; ++i)
    {
        broker.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(broker.received, handshake);
}


// The broker keeps real time, so the relay does too. A scenario run steps
// 1/60 s per frame as fast as it can, many frame seconds to one real second:
// those must not run out the relay's deadlines. And frames whose step stays
// small while real time passes (a stall, a clamped step) still bring the
// keep-alive closer.
TEST(RelaySession, DeadlinesFollowRealTimeNotTheFrameStep)
{
    FakeBroker broker;
    Session guest;
    guest.relays = RelayTable{broker.entry(), broker.entry()};
    ASSERT_TRUE(guest.joinOnline(0x1234abcdu, 0, "Gus", 2));
    ASSERT_NE(guest.relay, nullptr);
    EXPECT_EQ(guest.relay->clientId.find(guest.relayToken), std::string::npos);
    const Bytes handshake = handshakeBytes(guest.relay->clientId, {lobbyTopic(0x1234abcdu, "all")});
    for (int i = 0; i < 1000 && broker.received.size() < handshake.size(); ++i)
    {
        guest.updateRelay(4.0f);
        broker.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(broker.received, handshake);

    // Twenty frame seconds in a moment: the broker has not answered yet, and
    // the relay still waits for it.
    for (int i = 0; i < 5; ++i)
        guest.updateRelay(4.0f);
    EXPECT_EQ(guest.role, roleGuest);
    EXPECT_EQ(guest.error, "");
    ASSERT_NE(guest.relay, nullptr);
    EXPECT_EQ(guest.relay->state, 0);
    EXPECT_LT(guest.relay->age, 5.0f);

    // A third of a real second with no frame time at all.
    const float before = guest.relay->age;
    std::this_thread::sleep_for(std::chrono::milliseconds(330));
    guest.updateRelay(0.0f);
    EXPECT_GE(guest.relay->age - before, 0.3f);
    EXPECT_GE(guest.relay->quietTime, 0.3f);
}

// The tests' broker counts as started only when it runs on its own port: one
// whose port another listener holds (as another user could, between the
// port's choice and the broker's start) is not started, though the port
// answers; on a free port it starts.
TEST(PrivateBrokerTest, APortAnotherListenerHoldsIsNotTakenForTheBrokers)
{
    const std::string binary = findMosquitto();
    ASSERT_FALSE(binary.empty()) << "mosquitto is missing; install the Debian package mosquitto";
    sf::TcpListener stranger;
    ASSERT_EQ(stranger.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Status::Done);
    PrivateBroker refused;
    EXPECT_FALSE(refused.start(binary, stranger.getLocalPort())) << refused.logText();
    PrivateBroker own;
    EXPECT_TRUE(own.start(binary, freePort())) << own.logText();
}

TEST_F(LocalBroker, GuestHelloAndHostWelcomeCrossTheRelay)
{
    const std::uint32_t lobbyId = makeLobbyId();
    Relay host(entry(), hostClientId(), {lobbyTopic(lobbyId, "host")});
    const std::string token = makeRelayToken();
    Relay guest(entry(), guestClientId(), {lobbyTopic(lobbyId, "all")});
    ASSERT_TRUE(tickUntil([&] { return host.ready() && guest.ready(); }, {&host, &guest}));

    // Guest to host: its token, then the framed hello.
    Conn hostConn;
    hostConn.token = token;
    hostConn.queue(writeHello({protocolVersion, gameId, "Ana", 4}));
    guest.publish(lobbyTopic(lobbyId, "host"), writeGuestPayload(hostConn));
    ASSERT_TRUE(tickUntil([&] { return !host.messages.empty(); }, {&host, &guest}));

    std::vector<std::unique_ptr<Conn>> conns;
    Conn* conn = onGuestPayload(conns, host.messages.front().payload);
    host.messages.pop_front();
    ASSERT_NE(conn, nullptr);
    sf::Packet packet;
    ASSERT_TRUE(conn->takeMessage(packet));
    HelloMsg hello;
    ASSERT_TRUE(readHello(packetBytes(packet), hello));
    EXPECT_EQ(hello.name, "Ana");
    EXPECT_EQ(hello.hero, 4);

    // Host to guests: one block for this guest carrying the welcome.
    conn->queue(writeWelcome({1}));
    host.publish(lobbyTopic(lobbyId, "all"), writeHostPayload(conns));
    ASSERT_TRUE(tickUntil([&] { return !guest.messages.empty(); }, {&host, &guest}));
    onHostPayload(hostConn, guest.messages.front().payload);
    ASSERT_TRUE(hostConn.takeMessage(packet));
    WelcomeMsg welcome;
    ASSERT_TRUE(readWelcome(packetBytes(packet), welcome));
    EXPECT_EQ(welcome.playerId, 1);
}
