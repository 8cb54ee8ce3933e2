// Lobbies against peers that lie or stall, on loopback: announced sizes past
// the cap, idle and empty-packet connections, hosts that never read, token
// floods on the relay and values outside their tables.
#include "mp/net/messages.hpp"
#include "mp/net/mqtt.hpp"
#include "mp/net/relay_lobby.hpp"
#include "mp/net/session.hpp"
#include "mp_raw_peer.hpp"
#include "mp_session_support.hpp"
#include "own_network.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mp;

namespace
{

using Clock = std::chrono::steady_clock;

// Resident memory of this process in kilobytes.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
    {
        if (word == "VmRSS:")
        {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return 0;
}

// A joined LAN guest whose "host" is a raw socket under the test's control.
struct RawHost
{
    sf::TcpListener listener;
    sf::TcpSocket peer;
    Session guest;

    RawHost()
    {
        EXPECT_EQ(listener.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Status::Done);
        guest.joinLan(sf::IpAddress::LocalHost, listener.getLocalPort(), "Gus", 2);
        EXPECT_EQ(listener.accept(peer), sf::Socket::Status::Done);
        EXPECT_TRUE(tickUntil([&] { return guest.hostConn != nullptr; }, {&guest}));
    }

    void send(const Bytes& wire)
    {
        EXPECT_EQ(peer.send(wire.data(), wire.size()), sf::Socket::Status::Done);
    }

    void welcome()
    {
        send(tcpPacket(writeWelcome({1})));
        EXPECT_TRUE(tickUntil([&] { return guest.joined; }, {&guest}));
    }
};

} // namespace

// Before its welcome a connection may announce no packet longer than the
// longest hello: a longer one is dropped at its size, whatever it streams.
TEST(HostilePeers, HostDropsAPeerThatAnnouncesMoreThanAHelloBeforeKeepingItsBody)
{
    const std::uint32_t sizes[] = {0x80000000u, static_cast<std::uint32_t>(maxTcpPacket),
                                   static_cast<std::uint32_t>(maxHelloBytes + 1)};
    for (const std::uint32_t announced : sizes)
    {
        Session host;
        useTestPorts(host, freePort());
        ASSERT_TRUE(host.host(false, "Hanna", 0));

        sf::TcpSocket peer;
        ASSERT_TRUE(connectBarePeer(peer, host));
        const long before = residentKilobytes();

        // The size, then as much body as the host takes in a second, all
        // but its last byte at most.
        Bytes header;
        ByteWriter(header).u32(announced);
        ASSERT_EQ(peer.send(header.data(), header.size()), sf::Socket::Status::Done);
        peer.setBlocking(false);
        const Bytes chunk(65536, 0x41);
        std::size_t streamed = 0;
        bool refused = false;
        const auto until = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < until && !refused)
        {
            std::size_t sent = 0;
            const std::size_t left = std::min<std::size_t>(chunk.size(), announced - 1 - streamed);
            const sf::Socket::Status status = (left == 0) ? sf::Socket::Status::NotReady : peer.send(chunk.data(), left, sent);
            streamed += sent;
            refused = status == sf::Socket::Status::Disconnected || status == sf::Socket::Status::Error;
            host.update(0.0f);  // no time passes: it is not dropped for its silence
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(host.conns.empty()) << announced << " bytes announced: the peer is dropped at its size";
        EXPECT_LT(residentKilobytes() - before, 512L) << announced << " bytes announced, " << streamed << " streamed";
        EXPECT_EQ(host.players.size(), 1u);
    }
}

// The longest hello a guest sends is welcomed. After the welcome a message
// as long as a guest's longest is read; one longer is refused at its size,
// before a byte of its body has come: the guest leaves the lobby and the
// host's log says why.
TEST(HostilePeers, AfterTheWelcomeNoMessageLongerThanAGuestsLongestIsRead)
{
    struct Row
    {
        std::size_t announced;
        bool taken;
    };
    const Row rows[] = {
        {maxGuestMessageBytes, true},
        {maxGuestMessageBytes + 1, false},
        {1024, false},
        {128 * 1024, false},
    };
    for (const Row& row : rows)
    {
        Session host;
        useTestPorts(host, freePort());
        ASSERT_TRUE(host.host(false, "Hanna", 0));
        RawPeer peer;
        ASSERT_TRUE(peer.connect("127.0.0.1", lobbyPort(host)));
        const Bytes hello = writeHello({protocolVersion, gameId, std::string(maxNameBytes, 'N'), 3});
        ASSERT_EQ(hello.size(), maxHelloBytes);
        ASSERT_TRUE(peer.send(hello));
        ASSERT_TRUE(tickUntil([&] { return host.players.size() == 2; }, {&host}));
        EXPECT_EQ(host.players[1].name, std::string(maxNameBytes, 'N'));
        host.events.clear();

        // The size alone; a message that is taken follows with its body.
        Bytes size;
        ByteWriter(size).u32(static_cast<std::uint32_t>(row.announced));
        ASSERT_TRUE(peer.sendRaw(size));
        if (row.taken)
        {
            ASSERT_TRUE(peer.sendRaw(Bytes(row.announced, MsgPing)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (int i = 0; i < 5; ++i)
            host.update(0.0f);

        EXPECT_EQ(host.players.size(), row.taken ? 2u : 1u) << row.announced;
        EXPECT_EQ(host.conns.size(), row.taken ? 1u : 0u) << row.announced;
        const auto logged = std::find_if(host.events.begin(), host.events.end(),
                                         [](const Event& event) { return event.type == EventLog; });
        ASSERT_EQ(logged != host.events.end(), !row.taken) << row.announced;
        if (!row.taken)
        {
            EXPECT_NE(logged->text.find(std::to_string(row.announced) + "-byte message from " +
                                        std::string(maxNameBytes, 'N')),
                      std::string::npos)
                << logged->text;
        }
    }
}

// On the relay a frame longer than a guest's longest is passed over unread.
// Anyone may post under a guest's token, so it counts as a goodbye: the
// guest stays while it speaks, and goes once it keeps quiet after it.
TEST(HostilePeers, OnTheRelayALongFrameIsPassedOverAndCountsAsAGoodbye)
{
    for (const bool guestSpeaks : {true, false})
    {
        Session host;
        openPracticeLobby(host, modeBattle, {});
        const std::string token = "0badf00d";
        const auto post = [&](const std::vector<Bytes>& messages) {
            Bytes payload(token.begin(), token.end());
            for (const Bytes& message : messages)
                appendFrame(payload, message.data(), message.size());
            onGuestPayload(host.conns, payload);
        };
        post({writeHello({protocolVersion, gameId, "Gus", 2})});
        host.updateHost(0.0f);
        ASSERT_EQ(host.players.size(), 2u);
        host.events.clear();

        PoseMsg pose;
        pose.x = 5.0f;
        post({Bytes(1024, MsgPing), writePose(pose, false)});
        ASSERT_EQ(host.conns.size(), 1u);
        EXPECT_EQ(host.conns[0]->inbox.size(), 1u) << "the long frame is not kept";
        host.updateHost(0.0f);
        EXPECT_EQ(host.players[1].targetPos.x, 5.0f);
        ASSERT_EQ(std::count_if(host.events.begin(), host.events.end(),
                                [](const Event& event) { return event.type == EventLog; }),
                  1);

        for (int second = 0; second < 6; ++second)
        {
            if (guestSpeaks)
                post({writePing()});
            host.updateHost(1.0f);
        }
        EXPECT_EQ(host.players.size(), guestSpeaks ? 2u : 1u) << guestSpeaks;
    }
}

TEST(HostilePeers, GuestLeavesAHostThatAnnouncesAHugePacket)
{
    RawHost raw;
    raw.welcome();
    Bytes wire;
    ByteWriter(wire).u32(0xFFFFFFF0u);
    wire.insert(wire.end(), 100000, 0x42);
    raw.peer.setBlocking(false);
    std::size_t sent = 0;
    static_cast<void>(raw.peer.send(wire.data(), wire.size(), sent));  // the guest drops it part way
    ASSERT_TRUE(tickUntil([&] { return raw.guest.role == roleIdle; }, {&raw.guest}));
    EXPECT_EQ(raw.guest.error, "The host closed the lobby (or the connection dropped).");
}

TEST(HostilePeers, PacketsUpToTheCapCrossAndOneByteMoreEndsTheConnection)
{
    sf::TcpListener listener;
    ASSERT_EQ(listener.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Status::Done);
    sf::TcpSocket peer;
    ASSERT_EQ(peer.connect(sf::IpAddress::LocalHost, listener.getLocalPort(), sf::seconds(2)), sf::Socket::Status::Done);
    Conn conn;
    ASSERT_EQ(listener.accept(conn.socket), sf::Socket::Status::Done);
    conn.socket.setBlocking(false);

    // A hello dribbled a byte at a time, an empty packet, then one at the cap.
    const Bytes hello = tcpPacket(writeHello({2, "zenttimewheel", "Ana", 3}));
    std::vector<Bytes> received;
    sf::Packet packet;
    for (std::uint8_t byte : hello)
    {
        ASSERT_EQ(peer.send(&byte, 1), sf::Socket::Status::Done);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (conn.takeMessage(packet))
            received.push_back(packetBytes(packet));
    }
    const Bytes empty = tcpPacket(Bytes());
    const Bytes atCap = tcpPacket(Bytes(maxTcpPacket, 7));
    ASSERT_EQ(peer.send(empty.data(), empty.size()), sf::Socket::Status::Done);
    std::thread writer([&] { static_cast<void>(peer.send(atCap.data(), atCap.size())); });
    for (int tries = 0; tries < 1000 && received.size() < 3; ++tries)
    {
        while (conn.takeMessage(packet))
            received.push_back(packetBytes(packet));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    writer.join();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], writeHello({2, "zenttimewheel", "Ana", 3}));
    EXPECT_TRUE(received[1].empty());
    EXPECT_EQ(received[2].size(), maxTcpPacket);
    EXPECT_FALSE(conn.broken);

    Bytes over;
    ByteWriter(over).u32(static_cast<std::uint32_t>(maxTcpPacket + 1));
    ASSERT_EQ(peer.send(over.data(), over.size()), sf::Socket::Status::Done);
    for (int tries = 0; tries < 500 && !conn.broken; ++tries)
    {
        conn.takeMessage(packet);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(conn.broken);
}

TEST(HostilePeers, IdleConnectionsDoNotPileUpOrKeepAGuestOut)
{
    Session host;
    useTestPorts(host, freePort());
    ASSERT_TRUE(host.host(false, "Hanna", 0));

    std::vector<std::unique_ptr<sf::TcpSocket>> idle;
    for (int i = 0; i < 60; ++i)
    {
        idle.push_back(std::make_unique<sf::TcpSocket>());
        ASSERT_EQ(idle.back()->connect(sf::IpAddress::LocalHost, lobbyPort(host), sf::seconds(2)), sf::Socket::Status::Done);
        if (i % 10 == 9)
            host.update(0.0f);
    }
    for (int i = 0; i < 20; ++i)
    {
        host.update(0.0f);
        EXPECT_LE(host.conns.size(), static_cast<std::size_t>(maxWaitingConns));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    Session guest;
    useTestPorts(guest, host.firstPort);
    guest.joinLan(sf::IpAddress::LocalHost, lobbyPort(host), "Gus", 4);
    ASSERT_TRUE(tickUntil([&] { return guest.joined && guest.players.size() == 2; }, {&host, &guest}));
    EXPECT_EQ(host.players[1].name, "Gus");
}

// A peer on another address opens connections as fast as it can and never
// says a word, keeping the newest sixteen open, while a real guest joins:
// the flood pushes out its own connections, never the guest's.
TEST(HostilePeers, AConnectionFloodDoesNotKeepOutAGuestFromAnotherAddress)
{
    Session host;
    useTestPorts(host, freePort());
    ASSERT_TRUE(host.host(false, "Hanna", 0));
    const unsigned short port = lobbyPort(host);

    std::atomic<bool> stop{false};
    std::atomic<long> opened{0};
    std::thread flood([&] {
        std::vector<int> open;
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (!stop && Clock::now() < until)
        {
            const int fd = connectFrom("127.0.0.2", port);
            if (fd >= 0)
            {
                open.push_back(fd);
                ++opened;
            }
            if (open.size() > 16 || (fd < 0 && !open.empty()))
            {
                ::close(open.front());
                open.erase(open.begin());
            }
        }
        for (int fd : open)
            ::close(fd);
    });
    // The flood is going before the guest comes.
    tickUntil([&] { return opened > 200; }, {&host});

    Session guest;
    useTestPorts(guest, host.firstPort);
    const auto start = Clock::now();
    guest.joinLan(sf::IpAddress::LocalHost, port, "Gus", 4);
    const bool joined = tickUntil([&] { return guest.joined && guest.players.size() == 2; }, {&host, &guest});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long floodCount = opened;
    stop = true;
    flood.join();
    ASSERT_TRUE(joined) << guest.error << " after " << floodCount << " flood connections";
    EXPECT_EQ(host.players[1].name, "Gus");
    std::printf("join under a connection flood: %.3f s while the flood opened %ld connections\n", seconds, floodCount);
}

namespace
{

// Connections to the host's port from the source addresses in turn, until
// the flood goes out of scope. They go to another of the host's loopback
// addresses than the guest's, so the ports their closing leaves in TIME_WAIT
// are never the ones the guest's connect needs.
class ConnectionFlood
{
public:
    enum Kind
    {
        ConnectClose,  // two threads open connections and close them at once
        SlowHello,     // 64 connections each send a hello a byte every 0.3 s, never its last
    };

    ConnectionFlood(Kind kind, std::vector<std::string> sources, unsigned short lobbyPort)
        : addresses(std::move(sources)), port(lobbyPort)
    {
        if (kind == SlowHello)
        {
            threads.emplace_back([this] { sendSlowHellos(); });
            return;
        }
        for (std::size_t thread = 0; thread < closingThreads; ++thread)
            threads.emplace_back([this, thread] { connectAndClose(thread); });
    }

    ~ConnectionFlood()
    {
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
    }

    ConnectionFlood(const ConnectionFlood&) = delete;
    ConnectionFlood& operator=(const ConnectionFlood&) = delete;

    long opened() const { return count; }

private:
    int open(std::size_t next)
    {
        const int fd = connectFrom(addresses[next % addresses.size()].c_str(), port, "127.0.1.1");
        if (fd >= 0)
            ++count;
        return fd;
    }

    void connectAndClose(std::size_t next)
    {
        for (; !stop; next += closingThreads)
            if (const int fd = open(next); fd >= 0)
                ::close(fd);
    }

    // A slot whose connection the host closed connects again at once.
    void sendSlowHellos()
    {
        const Bytes hello = tcpPacket(writeHello({2, "zenttimewheel", "Slow", 1}));
        struct Slot
        {
            int fd = -1;
            std::size_t sent = 0;
            Clock::time_point last;
        };
        std::vector<Slot> slots(64);
        std::size_t next = 0;
        while (!stop)
        {
            for (Slot& slot : slots)
            {
                if (slot.fd < 0)
                    slot = Slot{open(next++), 0, Clock::now() - std::chrono::seconds(1)};
                if (slot.fd < 0)
                    continue;
                bool closed = false;
                if (Clock::now() - slot.last > std::chrono::milliseconds(300) && slot.sent + 1 < hello.size())
                {
                    closed = ::send(slot.fd, hello.data() + slot.sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1;
                    ++slot.sent;
                    slot.last = Clock::now();
                }
                char byte = 0;
                const ssize_t got = ::recv(slot.fd, &byte, 1, MSG_DONTWAIT);
                if (closed || got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                {
                    ::close(slot.fd);
                    slot.fd = -1;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const Slot& slot : slots)
            if (slot.fd >= 0)
                ::close(slot.fd);
    }

    static constexpr std::size_t closingThreads = 2;
    std::vector<std::string> addresses;
    const unsigned short port;
    std::atomic<bool> stop{false};
    std::atomic<long> count{0};
    std::vector<std::thread> threads;
};

// Runs the sessions at the game's pace, one update each per 1/60 s of wall
// time, until the condition holds or `limit` seconds pass.
bool runFrames(std::initializer_list<Session*> sessions, const std::function<bool()>& done, double limit)
{
    const auto frame = std::chrono::microseconds(16667);
    const auto start = Clock::now();
    auto next = start;
    while (Clock::now() - start < std::chrono::duration<double>(limit))
    {
        for (Session* session : sessions)
            session->update(1.0f / 60.0f);
        if (done())
            return true;
        next += frame;
        std::this_thread::sleep_until(next);
    }
    return false;
}

std::vector<std::string> loopbackAddresses(int first, int count)
{
    std::vector<std::string> addresses;
    for (int i = first; i < first + count; ++i)
        addresses.push_back("127.0.0." + std::to_string(i));
    return addresses;
}

// `count` loopback addresses in 127.2.0.0/16, none of the guest's or the host's.
std::vector<std::string> manyLoopbackAddresses(int count)
{
    std::vector<std::string> addresses;
    for (int i = 0; i < count; ++i)
        addresses.push_back("127.2." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250));
    return addresses;
}

// At 60 frames a second the host takes hundreds of new connections in one
// frame. No flood keeps out a guest whose hello arrives, whether it comes
// from the guest's own address or from sixteen others: connections that
// close at once, or that dribble out a hello that never ends. Guests join
// one after another while each flood goes on. ZENT_FLOOD_SECONDS makes each
// flood last longer, for measuring by hand.
void floodTheHostWhileGuestsJoin()
{
    const char* seconds = std::getenv("ZENT_FLOOD_SECONDS");
    const double floodSeconds = seconds ? std::atof(seconds) : 0.75;
    struct Row
    {
        ConnectionFlood::Kind kind;
        const char* name;
        std::vector<std::string> sources;
    };
    const std::vector<Row> rows = {
        {ConnectionFlood::ConnectClose, "connect/close from the guest's own address", {"127.0.0.1"}},
        {ConnectionFlood::ConnectClose, "connect/close from 16 other addresses", loopbackAddresses(2, 16)},
        {ConnectionFlood::SlowHello, "slow hellos from the guest's own address", {"127.0.0.1"}},
        {ConnectionFlood::SlowHello, "slow hellos from 16 other addresses", loopbackAddresses(2, 16)},
    };
    for (const Row& row : rows)
    {
        Session host;
        useTestPorts(host, freePort());
        ASSERT_TRUE(host.host(false, "Hanna", 0));
        ConnectionFlood flood(row.kind, row.sources, lobbyPort(host));
        runFrames({&host}, [&] { return flood.opened() > 500; }, 5.0);

        const auto floodStart = Clock::now();
        const long openedBefore = flood.opened();
        std::vector<double> joins;
        while (joins.size() < 5 || Clock::now() - floodStart < std::chrono::duration<double>(floodSeconds))
        {
            Session guest;
            useTestPorts(guest, host.firstPort);
            const auto start = Clock::now();
            guest.joinLan(sf::IpAddress::LocalHost, lobbyPort(host), "Gus", 4);
            const bool joined = runFrames(
                {&host, &guest}, [&] { return (guest.joined && host.players.size() == 2) || guest.role == roleIdle; },
                8.0);
            ASSERT_TRUE(joined && guest.joined) << row.name << ", join " << joins.size() + 1 << ": " << guest.error;
            joins.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            guest.leave();
            ASSERT_TRUE(runFrames({&host}, [&] { return host.players.size() == 1; }, 2.0));
        }
        const double floodTime = std::chrono::duration<double>(Clock::now() - floodStart).count();
        std::sort(joins.begin(), joins.end());
        std::printf("%s: %.0f new connections a frame for %.1f s; %zu joins, "
                    "join time min %.3f s, median %.3f s, max %.3f s\n",
                    row.name, static_cast<double>(flood.opened() - openedBefore) / (floodTime * 60.0), floodTime,
                    joins.size(), joins.front(), joins[joins.size() / 2], joins.back());
    }
}

} // namespace

TEST(HostilePeers, FloodsAtFramePaceLetEveryGuestIn)
{
    runInOwnNetwork(floodTheHostWhileGuestsJoin);
}

namespace
{

// Connections opened at a steady pace from the source addresses in turn and
// each held until the host closes it, until the flood goes out of scope:
// silent ones say nothing; slow ones send a hello a byte every 0.3 s and
// never its last; part-read ones announce a packet of the largest size
// there is and send all of it but its last byte. Like ConnectionFlood's
// they go to another of the host's loopback addresses than the guest's.
class PacedFlood
{
public:
    enum Kind
    {
        Silent,
        SlowHello,
        PartBody,
        EmptyPackets,
    };

    PacedFlood(Kind floodKind, std::vector<std::string> sources, unsigned short lobbyPort, double perSecond)
        : kind(floodKind), addresses(std::move(sources)), port(lobbyPort), pace(1.0 / perSecond)
    {
        thread = std::thread([this] { run(); });
    }

    ~PacedFlood()
    {
        stop = true;
        thread.join();
    }

    PacedFlood(const PacedFlood&) = delete;
    PacedFlood& operator=(const PacedFlood&) = delete;

    long opened() const { return count; }

private:
    struct Held
    {
        int fd = -1;
        std::size_t sent = 0;      // bytes of the hello sent
        Clock::time_point last;    // when the last one went
    };

    void run()
    {
        const Bytes hello = (kind == PartBody)       ? tcpPacket(Bytes(maxTcpPacket, 0))
                            : (kind == EmptyPackets) ? Bytes(65536, 0)
                                                     : tcpPacket(writeHello({2, "zenttimewheel", "Slow", 1}));
        std::vector<Held> held;
        std::size_t next = 0;
        auto due = Clock::now();
        while (!stop)
        {
            // A flood that fell behind (a full backlog holds a connect up)
            // goes on at its pace rather than in a burst.
            if (Clock::now() - due > std::chrono::milliseconds(100))
                due = Clock::now();
            while (Clock::now() >= due)
            {
                due += std::chrono::duration_cast<Clock::duration>(pace);
                const int fd = connectFrom(addresses[next++ % addresses.size()].c_str(), port, "127.0.1.1");
                if (fd >= 0)
                {
                    held.push_back(Held{fd, 0, Clock::now()});
                    ++count;
                }
            }
            for (Held& connection : held)
                keepUp(connection, hello);
            std::erase_if(held, [](const Held& connection) { return connection.fd < 0; });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const Held& connection : held)
            ::close(connection.fd);
    }

    // Sends the next byte when it is due, or a part-read body as fast as the
    // host takes it; closes a connection the host closed.
    void keepUp(Held& connection, const Bytes& hello)
    {
        bool closed = false;
        if (kind == EmptyPackets)
        {
            const ssize_t sent = ::send(connection.fd, hello.data(), hello.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            closed = sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
        }
        if (kind == PartBody && connection.sent + 1 < hello.size())
        {
            const ssize_t sent = ::send(connection.fd, hello.data() + connection.sent, hello.size() - 1 - connection.sent,
                                        MSG_NOSIGNAL | MSG_DONTWAIT);
            closed = sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
            connection.sent += static_cast<std::size_t>(std::max<ssize_t>(sent, 0));
        }
        if (kind == SlowHello && Clock::now() - connection.last > std::chrono::milliseconds(300) &&
            connection.sent + 1 < hello.size())
        {
            closed = ::send(connection.fd, hello.data() + connection.sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1;
            ++connection.sent;
            connection.last = Clock::now();
        }
        char byte = 0;
        const ssize_t got = ::recv(connection.fd, &byte, 1, MSG_DONTWAIT);
        if (closed || got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
        {
            ::close(connection.fd);
            connection.fd = -1;
        }
    }

    const Kind kind;
    std::vector<std::string> addresses;
    const unsigned short port;
    const std::chrono::duration<double> pace;
    std::atomic<bool> stop{false};
    std::atomic<long> count{0};
    std::thread thread;
};

// A guest on a slow link: it connects at once, but its whole hello reaches
// the host only `delay` seconds later. True once the host welcomes it; false
// when the host closes the connection, or says nothing for 2 s after the
// hello. The host runs at the game's pace meanwhile.
bool joinWithLateHello(Session& host, double delay)
{
    const int fd = connectFrom("127.0.0.1", lobbyPort(host));
    if (fd < 0)
        return false;
    const Bytes hello = tcpPacket(writeHello({2, "zenttimewheel", "Gus", 4}));
    const auto connected = Clock::now();
    bool sent = false;
    bool welcomed = false;
    bool closed = false;
    Bytes stream;
    runFrames({&host},
              [&] {
                  if (!sent && Clock::now() - connected >= std::chrono::duration<double>(delay))
                      sent = ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size());
                  std::uint8_t buffer[512];
                  for (;;)
                  {
                      const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                      if (got <= 0)
                      {
                          closed = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                          break;
                      }
                      stream.insert(stream.end(), buffer, buffer + got);
                  }
                  std::size_t rest = 0;
                  for (const Bytes& packet : splitPackets(stream, rest))
                      welcomed = welcomed || readMsgType(packet) == MsgWelcome;
                  return welcomed || closed;
              },
              delay + 2.0);
    ::close(fd);
    return welcomed;
}

// Runs the host alone at the game's pace for `seconds`; its mean update
// time in milliseconds.
double meanUpdateMilliseconds(Session& host, double seconds)
{
    const auto frame = std::chrono::microseconds(16667);
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto next = Clock::now();
    double total = 0.0;
    int frames = 0;
    while (Clock::now() < end)
    {
        const auto start = Clock::now();
        host.update(1.0f / 60.0f);
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++frames;
        next += frame;
        std::this_thread::sleep_until(next);
    }
    return frames > 0 ? total / frames : 0.0;
}

struct LateHelloRow
{
    PacedFlood::Kind kind;
    std::string name;
    std::vector<std::string> sources;
    double perSecond;
    std::vector<double> delays;  // seconds the guest's hello is late
    int tries;                   // joins tried per delay
};

// For measuring by hand, ZENT_FLOOD_SOURCES replaces the table by one flood
// from that many addresses (1: the guest's own) of the kind ZENT_FLOOD_KIND
// names (silent, slow or part), at ZENT_FLOOD_RATE a second, with hellos on
// time and 0.5 s late, or as late as the seconds ZENT_LATE_HELLO_DELAYS lists
// ("0.1,0.25"); ZENT_LATE_HELLO_JOINS sets the joins tried per delay in every
// row and ZENT_FLOOD_HOLD the seconds the host's update time is measured
// under each flood before the guests come.
std::vector<LateHelloRow> lateHelloRows()
{
    const char* joinsText = std::getenv("ZENT_LATE_HELLO_JOINS");
    const char* rateText = std::getenv("ZENT_FLOOD_RATE");
    const char* sourcesText = std::getenv("ZENT_FLOOD_SOURCES");
    std::vector<LateHelloRow> rows = {
        {PacedFlood::Silent, "silent, the guest's own address", {"127.0.0.1"}, 100.0, {0.3, 0.5, 1.0}, 1},
        {PacedFlood::SlowHello, "slow hellos, the guest's own address", {"127.0.0.1"}, 100.0, {0.3, 0.5, 1.0}, 1},
        {PacedFlood::Silent, "silent, 16 other addresses", loopbackAddresses(2, 16), 400.0, {0.3, 0.5, 1.0}, 1},
        {PacedFlood::SlowHello, "slow hellos, 16 other addresses", loopbackAddresses(2, 16), 400.0, {0.3, 0.5, 1.0}, 1},
        {PacedFlood::Silent, "silent, the guest's own address, fast", {"127.0.0.1"}, 400.0, {0.5}, 8},
        {PacedFlood::Silent, "silent, 300 other addresses", manyLoopbackAddresses(300), 400.0, {0.0}, 8},
        {PacedFlood::PartBody, "part-read bodies, 16 other addresses", loopbackAddresses(2, 16), 400.0, {0.5}, 2},
    };
    if (sourcesText)
    {
        const int sources = std::max(1, std::atoi(sourcesText));
        const std::string kind = std::getenv("ZENT_FLOOD_KIND") ? std::getenv("ZENT_FLOOD_KIND") : "silent";
        const PacedFlood::Kind floodKind = (kind == "part")    ? PacedFlood::PartBody
                                           : (kind == "slow")  ? PacedFlood::SlowHello
                                           : (kind == "empty") ? PacedFlood::EmptyPackets
                                                               : PacedFlood::Silent;
        std::vector<double> delays = {0.0, 0.5};
        if (const char* delaysText = std::getenv("ZENT_LATE_HELLO_DELAYS"))
        {
            delays.clear();
            for (const char* at = delaysText; *at; at += (*at == ',') ? 1 : 0)
            {
                char* end = nullptr;
                delays.push_back(std::strtod(at, &end));
                if (end == at)
                    break;
                at = end;
            }
        }
        rows = {{floodKind, kind + ", " + std::to_string(sources) + " address(es)",
                 sources == 1 ? std::vector<std::string>{"127.0.0.1"} : manyLoopbackAddresses(sources), 400.0, delays,
                 1}};
    }
    for (LateHelloRow& row : rows)
    {
        row.perSecond = rateText ? std::atof(rateText) : row.perSecond;
        row.tries = joinsText ? std::max(1, std::atoi(joinsText)) : row.tries;
    }
    return rows;
}

// A guest whose hello comes late still joins while the port is flooded at
// the game's frame pace, by silent connections, by ones that dribble out a
// hello or by ones that stop one byte short of the largest packet, from the
// guest's own address or from others. Every waiting connection keeps its
// place until the table has taken as many after it, 2.56 s at 100 a second
// and 0.64 s at 400; a flood from addresses other than the guest's gives
// its place to it sooner. Each flood runs until the host's table of waiting
// connections is full, or a table's worth have come and gone, before the
// guests come; meanwhile the host's memory grows by no more than a few
// hellos' worth per connection.
void joinWithLateHellosUnderFloods()
{
    for (const LateHelloRow& row : lateHelloRows())
    {
        Session host;
        useTestPorts(host, freePort());
        ASSERT_TRUE(host.host(false, "Hanna", 0));
        const long memoryBefore = residentKilobytes();
        PacedFlood flood(row.kind, row.sources, lobbyPort(host), row.perSecond);
        runFrames({&host},
                  [&] {
                      return host.conns.size() >= static_cast<std::size_t>(maxWaitingConns) ||
                             flood.opened() >= 2L * maxWaitingConns;
                  },
                  4.0);
        const char* holdText = std::getenv("ZENT_FLOOD_HOLD");
        const double hold = holdText ? std::atof(holdText) : 0.5;
        const long openedBefore = flood.opened();
        const double updateMilliseconds = meanUpdateMilliseconds(host, hold);
        const long grown = residentKilobytes() - memoryBefore;
        EXPECT_LT(grown, 8192L) << row.name << ": kilobytes the host grew by";
        std::printf("%s at %.0f a second (%.0f came): host grew by %ld KiB, mean update %.2f ms\n", row.name.c_str(),
                    row.perSecond, static_cast<double>(flood.opened() - openedBefore) / hold, grown,
                    updateMilliseconds);

        for (const double delay : row.delays)
        {
            int joins = 0;
            for (int i = 0; i < row.tries; ++i)
            {
                joins += joinWithLateHello(host, delay) ? 1 : 0;
                runFrames({&host}, [&] { return host.players.size() == 1; }, 2.0);
            }
            EXPECT_EQ(joins, row.tries) << row.name << ", hello " << delay << " s late";
            std::printf("%s at %.0f a second, hello %.1f s late: %d/%d joins (%zu connections at the host)\n",
                        row.name.c_str(), row.perSecond, delay, joins, row.tries, host.conns.size());
        }
    }
}

} // namespace

TEST(HostilePeers, AGuestWhoseHelloIsLateJoinsUnderFloods)
{
    runInOwnNetwork(joinWithLateHellosUnderFloods);
}

TEST(HostilePeers, EmptyPacketsAreNoSignOfLifeBeforeAHello)
{
    Session host;
    useTestPorts(host, freePort());
    ASSERT_TRUE(host.host(false, "Hanna", 0));
    sf::TcpSocket chatty;
    ASSERT_TRUE(connectBarePeer(chatty, host));

    // An empty packet every second: still dropped once its 5 s for a hello pass.
    const Bytes empty = tcpPacket(Bytes());
    for (int second = 0; second < 5; ++second)
    {
        ASSERT_EQ(chatty.send(empty.data(), empty.size()), sf::Socket::Status::Done);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        host.update(0.99f);
        ASSERT_EQ(host.conns.size(), 1u) << second;
    }
    static_cast<void>(chatty.send(empty.data(), empty.size()));  // too late: the host drops it anyway
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    host.update(0.1f);
    host.update(0.0f);
    EXPECT_TRUE(host.conns.empty());
}

// Bytes the host has not yet read from the connection a peer opened from
// `peerPort`: the host's socket is the one whose far end is that port.
std::size_t unreadBytesFrom(unsigned short peerPort)
{
    for (int fd = 0; fd < 4096; ++fd)
    {
        sockaddr_in far{};
        socklen_t size = sizeof far;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&far), &size) != 0 || far.sin_family != AF_INET ||
            ntohs(far.sin_port) != peerPort)
            continue;
        int waiting = 0;
        return ::ioctl(fd, FIONREAD, &waiting) == 0 ? static_cast<std::size_t>(waiting) : 0;
    }
    return 0;
}

// A peer that streams empty packets before its hello costs the host a
// receive or so a frame, however it times them: waiting at the accept, or
// sent to a connection already waiting. Once welcomed, a guest's messages
// are read as many as ever.
TEST(HostilePeers, EmptyPacketsBeforeAHelloAreReadAFewAFrame)
{
    struct Row
    {
        const char* name;
        bool beforeAccept;  // the packets wait in the backlog
        bool helloFirst;
    };
    const Row rows[] = {
        {"empty packets waiting at the accept", true, false},
        {"empty packets to a waiting connection", false, false},
        {"a hello, then empty packets", false, true},
    };
    const int empties = 300;
    for (const Row& row : rows)
    {
        Session host;
        useTestPorts(host, freePort());
        ASSERT_TRUE(host.host(false, "Hanna", 0));
        sf::TcpSocket peer;
        if (row.beforeAccept)
            ASSERT_EQ(peer.connect(sf::IpAddress::LocalHost, lobbyPort(host), sf::seconds(2)), sf::Socket::Status::Done);
        else
            ASSERT_TRUE(connectBarePeer(peer, host)) << row.name;
        Bytes stream = row.helloFirst ? tcpPacket(writeHello({2, "zenttimewheel", "Gus", 4})) : Bytes();
        for (int i = 0; i < empties; ++i)
        {
            const Bytes empty = tcpPacket(Bytes());
            stream.insert(stream.end(), empty.begin(), empty.end());
        }
        ASSERT_EQ(peer.send(stream.data(), stream.size()), sf::Socket::Status::Done);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

        host.update(1.0f / 60.0f);
        ASSERT_EQ(host.conns.size(), 1u) << row.name;
        const std::size_t taken = empties - unreadBytesFrom(peer.getLocalPort()) / tcpHeaderBytes;
        if (row.helloFirst)
        {
            EXPECT_EQ(host.players.size(), 2u) << row.name;
            EXPECT_EQ(taken, static_cast<std::size_t>(hostReadLimit - 1)) << row.name;
        }
        else
        {
            EXPECT_EQ(host.conns[0]->playerId, -1) << row.name;
            EXPECT_LE(taken, 3u) << row.name << ": empty packets read in one frame";
        }
    }
}

TEST(HostilePeers, LeavingReturnsQuicklyWhenTheHostNeverReads)
{
    RawHost raw;
    raw.welcome();

    // Far more than the sockets hold, so the guest's writes stall half-way.
    for (int i = 0; i < 300; ++i)
        raw.guest.hostConn->queue(Bytes(100000, 0x43));
    for (int i = 0; i < 50; ++i)
        raw.guest.hostConn->flush();
    ASSERT_TRUE(raw.guest.hostConn->sendPending());

    const auto start = Clock::now();
    raw.guest.leave();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(raw.guest.role, roleIdle);
}

TEST(HostilePeers, ByeWaitsForTheHalfWrittenPacketAndNeverCutsIntoIt)
{
    sf::TcpListener listener;
    ASSERT_EQ(listener.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Status::Done);
    Conn conn;
    ASSERT_EQ(conn.socket.connect(sf::IpAddress::LocalHost, listener.getLocalPort(), sf::seconds(2)), sf::Socket::Status::Done);
    sf::TcpSocket host;
    ASSERT_EQ(listener.accept(host), sf::Socket::Status::Done);
    conn.socket.setBlocking(false);

    for (int i = 0; i < 200; ++i)
        conn.queue(Bytes(100000, 0x44));
    for (int i = 0; i < 50; ++i)
        conn.flush();
    ASSERT_TRUE(conn.sent > 0 && conn.sent < conn.sending.size()) << "a packet is half written";

    // The host starts reading late; the Bye must follow whole packets only.
    conn.dropUnsent();
    conn.queue(writeBye());
    std::atomic<bool> stop = false;
    Bytes stream;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char chunk[65536];
        while (!stop)
        {
            std::size_t got = 0;
            if (host.receive(chunk, sizeof chunk, got) != sf::Socket::Status::Done)
                break;
            stream.insert(stream.end(), chunk, chunk + got);
        }
    });
    EXPECT_TRUE(conn.flushFor(5.0f));
    conn.socket.disconnect();
    reader.join();

    std::size_t rest = 0;
    const std::vector<Bytes> packets = splitPackets(stream, rest);
    EXPECT_EQ(rest, 0u);
    ASSERT_GE(packets.size(), 2u);
    for (std::size_t i = 0; i + 1 < packets.size(); ++i)
        EXPECT_EQ(packets[i], Bytes(100000, 0x44)) << i;
    EXPECT_EQ(packets.back(), writeBye());
}

TEST(HostilePeers, RelayCloseReturnsQuicklyWhenTheBrokerStopsReading)
{
    // A broker that accepts and never reads: a listener nobody serves.
    sf::TcpListener mute;
    ASSERT_EQ(mute.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Status::Done);
    Relay relay(RelayEntry{"127.0.0.1", mute.getLocalPort(), 0.05f}, "ztw00000001", {"t"});
    for (int i = 0; i < 500 && !relay.socket; ++i)
    {
        relay.update(0.0001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(relay.socket);
    relay.state = 1;
    for (int i = 0; i < 400; ++i)
    {
        relay.publish("t", Bytes(60000, 0x45));
        relay.pump();
    }
    ASSERT_GT(relay.outBuffer.size(), 0u) << "the broker's buffers are full";

    const auto start = Clock::now();
    relay.close();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
    EXPECT_TRUE(relay.failed());
}

TEST_F(LocalBroker, TokenFloodOnTheRelayDoesNotKeepOutARealGuest)
{
    Session host;
    ASSERT_TRUE(hostThroughRelay(host, entry()));

    // Sixteen tokens that never say hello, each with one empty frame.
    Relay flooder(entry(), "ztwflood0001", {host.topic("all")});
    for (int i = 0; i < 500 && !flooder.ready(); ++i)
    {
        flooder.update(0.0001f);
        host.update(0.0001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(flooder.ready());
    for (std::uint32_t i = 0; i < 16; ++i)
    {
        const std::string token = hex8(0xf100d000u + i);
        Bytes payload(token.begin(), token.end());
        payload.push_back(0);
        payload.push_back(0);
        flooder.publish(host.topic("host"), payload);
    }
    for (int i = 0; i < 100; ++i)
    {
        flooder.update(0.0001f);
        host.update(0.0001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(host.conns.empty());

    const CodeInfo code = parseCode(host.code);
    Session guest;
    guest.relays = host.relays;
    guest.joinOnline(code.value, code.port - firstLobbyPort, "Gus", 2);
    ASSERT_TRUE(tickUntil([&] { return guest.joined && guest.players.size() == 2; }, {&host, &guest}, 0.005f));
    EXPECT_EQ(host.players[1].name, "Gus");
}

TEST(HostilePeers, RelaySlotsNeedAHelloAndAreNotSharedWithTheLan)
{
    std::vector<std::unique_ptr<Conn>> conns;
    for (int i = 0; i < 20; ++i)
        conns.push_back(std::make_unique<Conn>());  // LAN guests

    // A token alone, or with anything but a whole hello first, takes no slot.
    const std::string lone = "0000abcd";
    Bytes tokenOnly(lone.begin(), lone.end());
    EXPECT_EQ(onGuestPayload(conns, tokenOnly), nullptr);
    Bytes pingFirst = tokenOnly;
    const Bytes ping = writePing();
    appendFrame(pingFirst, ping.data(), ping.size());
    EXPECT_EQ(onGuestPayload(conns, pingFirst), nullptr);
    Bytes shortHello = tokenOnly;
    Bytes cut = writeHello({2, "zenttimewheel", "Ana", 1});
    cut.pop_back();
    appendFrame(shortHello, cut.data(), cut.size());
    EXPECT_EQ(onGuestPayload(conns, shortHello), nullptr);
    EXPECT_EQ(conns.size(), 20u);

    // Sixteen hellos get their slots beside the twenty LAN guests; a 17th not.
    const Bytes hello = writeHello({2, "zenttimewheel", "Ana", 1});
    for (std::uint32_t i = 0; i < 17; ++i)
    {
        const std::string token = hex8(i);
        Bytes payload(token.begin(), token.end());
        appendFrame(payload, hello.data(), hello.size());
        EXPECT_EQ(onGuestPayload(conns, payload) != nullptr, i < 16) << i;
    }
    EXPECT_EQ(conns.size(), 36u);

    // A known token needs no hello: its traffic goes on.
    Bytes more(conns[20]->token.begin(), conns[20]->token.end());
    appendFrame(more, ping.data(), ping.size());
    EXPECT_EQ(onGuestPayload(conns, more), conns[20].get());
}

TEST(HostilePeers, HostClampsHeroesFromHelloAndSetHero)
{
    Session host;
    useTestPorts(host, freePort());
    ASSERT_TRUE(host.host(false, "Hanna", 0));
    host.conns.push_back(std::make_unique<Conn>());
    Conn& conn = *host.conns.back();
    conn.token = "0000abcd";  // a relay connection: nothing touches a socket

    host.onGuestPacket(conn, makePacket(writeHello({2, "zenttimewheel", "Ana", 255})));
    ASSERT_EQ(host.players.size(), 2u);
    EXPECT_EQ(host.players[1].hero, heroCount() - 1);
    for (const int hero : {200, 7, 255})
    {
        host.onGuestPacket(conn, makePacket(writeSetHero({hero})));
        EXPECT_EQ(host.players[1].hero, std::min(hero, heroCount() - 1)) << hero;
    }
}

TEST(HostilePeers, GuestKeepsAStateToSixDistinctPlayersWithinTheirTables)
{
    Session guest;
    guest.role = roleGuest;
    guest.joined = true;
    StateMsg state;
    for (int i = 0; i < 255; ++i)
    {
        StatePlayer entry;
        entry.id = (i < 3) ? 7 : i;  // the first three share one id
        entry.name = "P\x1b" + std::to_string(i);
        entry.hero = 255;
        entry.place = 200;
        entry.lives = 250;
        entry.level = 9;
        state.players.push_back(entry);
    }
    guest.onHostPacket(makePacket(writeState(state)));

    ASSERT_EQ(guest.players.size(), static_cast<std::size_t>(maxLobbyPlayers));
    std::vector<int> ids;
    for (const Player& player : guest.players)
    {
        ids.push_back(player.id);
        EXPECT_EQ(player.hero, heroCount() - 1);
        EXPECT_LE(player.place, maxLobbyPlayers);
        EXPECT_LE(player.lives, matchLives);
        EXPECT_EQ(player.level, maxBotLevel);
        EXPECT_EQ(player.name.find('\x1b'), std::string::npos);
    }
    EXPECT_EQ(ids, (std::vector<int>{7, 3, 4, 5, 6, 8}));
}

TEST(HostilePeers, NoticesAndBeaconsLoseTheirControlBytes)
{
    Session guest;
    guest.role = roleGuest;
    guest.joined = true;
    guest.onHostPacket(makePacket(writeNotice({"Ana\x1b[2J joined\x07 the lobby!\n"})));
    ASSERT_EQ(guest.events.size(), 1u);
    EXPECT_EQ(guest.events[0].text, "Ana[2J joined the lobby!");

    FoundLobby lobby;
    ASSERT_TRUE(readBeacon("zenttimewheel 2\n47807\nHan\x1bna\n3/6\x1b[31m\x07", 0x7F000001, lobby));
    EXPECT_EQ(lobby.hostName, "Hanna");
    EXPECT_EQ(lobby.playersText, "3/6[31m");
}
