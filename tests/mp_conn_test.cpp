/*
 * Exercises the message queues of a connection and the two ways their packets travel: over a TCP
 * socket, or framed into relay payloads. On the relay, queued packets get a two-byte length each
 * and are joined behind a token; the receiving side finds the connection by that token and
 * unframes the packets into its inbox. Only the TCP test opens sockets. The relay tests hand
 * payloads straight from the writing function to the reading one, so no broker is needed.
 */
#include "mp/net/conn.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/mqtt.hpp"
#include "mp/net/relay_lobby.hpp"

#include <SFML/Network/TcpListener.hpp>

#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

using namespace mp;

namespace
{

Bytes bytesOfSize(std::size_t size, std::uint8_t fill)
{
    return Bytes(size, fill);
}

// Copies the inbox as plain bytes without consuming it, so a whole queue can be compared with ==,
// which sf::Packet does not offer.
std::vector<Bytes> inboxBytes(const Conn& conn)
{
    std::vector<Bytes> all;
    for (const sf::Packet& packet : conn.inbox)
        all.push_back(packetBytes(packet));
    return all;
}

} // namespace

TEST(Conn, QueuesHoldAtMostFourHundred)
{
    Conn conn;
    for (int i = 0; i < 400; ++i)
        conn.queue(writeWelcome({i}));
    // The 401st packet is refused and nothing older makes way for it, so the last one queued is
    // still the welcome for 399.
    conn.queue(writeBye());
    ASSERT_EQ(conn.outbox.size(), 400u);
    EXPECT_EQ(packetBytes(conn.outbox.back()), writeWelcome({399}));

    Bytes frames;
    for (int i = 0; i < 401; ++i)
    {
        const Bytes ping = writePing();
        appendFrame(frames, ping.data(), ping.size());
    }
    // The same cap holds on the receiving side, even when one payload brings 401 frames at once.
    conn.unframe(frames, 0);
    EXPECT_EQ(conn.inbox.size(), 400u);
}

TEST(Conn, FramingDropsOversizedPacketsAndEmptiesTheQueue)
{
    Conn conn;
    conn.queue(bytesOfSize(10, 1));
    // A two-byte length reaches 65535 at most, so 70000 bytes cannot be framed. The packet is
    // discarded and those behind it still go out.
    conn.queue(bytesOfSize(70000, 2));
    conn.queue(bytesOfSize(3, 3));
    const Bytes frames = frameQueued(conn);
    EXPECT_EQ(frames.size(), 2u + 10 + 2 + 3);
    EXPECT_TRUE(conn.outbox.empty());
    // The length is written high byte first: 10 becomes 0, 10.
    EXPECT_EQ(frames[0], 0);
    EXPECT_EQ(frames[1], 10);
    EXPECT_TRUE(frameQueued(conn).empty());

    Conn receiver;
    receiver.token = "0123abcd";
    receiver.unframe(frames, 0);
    EXPECT_EQ(inboxBytes(receiver), (std::vector<Bytes>{bytesOfSize(10, 1), bytesOfSize(3, 3)}));
}

TEST(Conn, UnframeKeepsCompleteFramesAndDropsACutOne)
{
    Bytes frames;
    const Bytes hello = writeHello({2, "zenttimewheel", "Ana", 1});
    const Bytes ping = writePing();
    appendFrame(frames, hello.data(), hello.size());
    appendFrame(frames, ping.data(), ping.size());
    // Where the second whole frame ends; what is added after this point never completes.
    const std::size_t whole = frames.size();
    frames.push_back(0);
    frames.push_back(9);  // announces 9 bytes, only 4 follow
    frames.insert(frames.end(), {1, 2, 3, 4});

    struct Case
    {
        std::size_t length;
        std::size_t packets;
    };
    // Split reads: every cut point keeps exactly the frames that are whole.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {hello.size() + 1, 0}, {hello.size() + 2, 1},
                          {whole - 1, 1}, {whole, 2}, {whole + 1, 2}, {frames.size(), 2}};
    // The first frame ends at hello.size() + 2, its length bytes included, so one byte less gives
    // no packet. At whole + 1 only half of a length follows, which adds nothing.
    for (const Case& c : cases)
    {
        Conn conn;
        conn.unframe(Bytes(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(c.length)), 0);
        EXPECT_EQ(conn.inbox.size(), c.packets) << c.length;
    }

    // Merged reads: two payloads' frames back to back decode as one stream,
    // and a start position skips a head.
    Bytes merged(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(whole));
    merged.insert(merged.begin(), {'x', 'y'});
    merged.insert(merged.end(), frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(whole));
    Conn conn;
    conn.unframe(merged, 2);
    EXPECT_EQ(inboxBytes(conn), (std::vector<Bytes>{hello, ping, hello, ping}));
}

TEST(Conn, UnframeSurvivesRandomBytes)
{
    // A fixed seed makes each run try the same bytes, so a failure can be repeated.
    std::mt19937 rng(777);
    for (int round = 0; round < 2000; ++round)
    {
        Bytes junk(rng() % 300);
        // At least about a quarter of the bytes are zero. A zero high byte gives a length below
        // 256, which can fit in the junk, so complete frames turn up as well as cut ones.
        for (std::uint8_t& byte : junk)
            byte = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0 : rng());
        Conn conn;
        // The start position runs up to two past the end, which unframe has to tolerate.
        conn.unframe(junk, rng() % (junk.size() + 3));
        std::vector<std::unique_ptr<Conn>> conns;
        onGuestPayload(conns, junk);
        Conn guest;
        guest.token = "00000000";
        onHostPayload(guest, junk);
    }
    // There is no result to compare: the test passes by getting here without a crash or an
    // exception.
    SUCCEED();
}

TEST(Conn, TcpPacketsCrossLoopbackInOrder)
{
    sf::TcpListener listener;
    ASSERT_EQ(listener.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Status::Done);
    Conn guest;
    // This blocking connect can finish before accept is called, because the system completes it
    // for a listening socket.
    ASSERT_EQ(guest.socket.connect(sf::IpAddress::LocalHost, listener.getLocalPort(), sf::seconds(2)), sf::Socket::Status::Done);
    Conn host;
    ASSERT_EQ(listener.accept(host.socket), sf::Socket::Status::Done);
    // One thread plays both ends, so neither may block: a send waiting for room would wait for a
    // reader that never gets its turn.
    host.socket.setBlocking(false);
    guest.socket.setBlocking(false);

    guest.queue(writeHello({2, "zenttimewheel", "Ana", 3}));
    guest.queue(bytesOfSize(100000, 7));  // larger than one socket write
    guest.queue(writePing());
    std::vector<Bytes> received;
    // A large packet may leave in parts, so each pass flushes again and then takes whatever has
    // arrived whole. The packet of 100000 bytes also shows that the relay's two-byte limit does
    // not apply here.
    for (int tries = 0; tries < 500 && received.size() < 3; ++tries)
    {
        guest.flush();
        sf::Packet packet;
        while (host.takeMessage(packet))
            received.push_back(packetBytes(packet));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], writeHello({2, "zenttimewheel", "Ana", 3}));
    EXPECT_EQ(received[1].size(), 100000u);
    EXPECT_EQ(received[2], writePing());
    EXPECT_FALSE(host.broken);

    guest.socket.disconnect();
    sf::Packet packet;
    // The closed connection is noticed only by reading, so takeMessage is called until it marks
    // the connection broken.
    for (int tries = 0; tries < 200 && !host.broken; ++tries)
    {
        host.takeMessage(packet);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(host.broken);
}

TEST(RelayLobby, TopicsTokensAndClientIds)
{
    // The lobby's number is always eight lower-case hex digits, padded with zeros.
    EXPECT_EQ(lobbyTopic(0x00ab12cd, "host"), "zenttimewheel/p2/00ab12cd/host");
    EXPECT_EQ(lobbyTopic(0xffffffff, "all"), "zenttimewheel/p2/ffffffff/all");
    const std::string token = makeRelayToken();
    EXPECT_TRUE(isRelayToken(token));
    // A guest's client id is its own secret: not its token, which anyone on
    // the lobby's topics reads, and new for every relay.
    const std::string guestId = guestClientId();
    // Three characters of prefix and sixteen more; the host's id below has seven and eight.
    EXPECT_EQ(guestId.size(), 19u);
    EXPECT_EQ(guestId.rfind("ztw", 0), 0u);
    EXPECT_EQ(guestId.find(token), std::string::npos);
    EXPECT_NE(guestClientId(), guestId);
    const std::string hostId = hostClientId();
    EXPECT_EQ(hostId.size(), 15u);
    EXPECT_EQ(hostId.rfind("ztwhost", 0), 0u);
    EXPECT_NE(makeLobbyId(), 0u);
    // A token is exactly eight characters from 0-9 and a-f, so a wrong length, capitals, a line
    // break and other letters all fail.
    for (const char* bad : {"", "0123abc", "0123abcde", "0123ABCD", "0123abc\n", "ghijklmn"})
        EXPECT_FALSE(isRelayToken(bad)) << bad;
}

TEST(RelayLobby, GuestPayloadReachesTheConnectionOfItsToken)
{
    Conn guest;
    guest.token = "1234abcd";
    // With nothing queued there is no payload at all, not even a bare token.
    EXPECT_TRUE(writeGuestPayload(guest).empty());
    guest.queue(writeHello({2, "zenttimewheel", "Ana", 1}));
    guest.queue(writePing());
    const Bytes payload = writeGuestPayload(guest);
    EXPECT_TRUE(guest.outbox.empty());
    ASSERT_EQ(std::string(payload.begin(), payload.begin() + 8), "1234abcd");

    std::vector<std::unique_ptr<Conn>> conns;
    conns.push_back(std::make_unique<Conn>());  // a TCP guest
    // An unknown token makes a new connection, owned by conns and not yet tied to a player; the
    // TCP guest has no token and is not matched.
    Conn* conn = onGuestPayload(conns, payload);
    ASSERT_EQ(conns.size(), 2u);
    ASSERT_EQ(conn, conns[1].get());
    EXPECT_EQ(conn->playerId, -1);
    EXPECT_EQ(inboxBytes(*conn), (std::vector<Bytes>{writeHello({2, "zenttimewheel", "Ana", 1}), writePing()}));

    // The same token again lands on the same connection.
    EXPECT_EQ(onGuestPayload(conns, payload), conn);
    EXPECT_EQ(conns.size(), 2u);
    // Packets are added behind those already waiting: two from each delivery.
    EXPECT_EQ(conn->inbox.size(), 4u);
}

TEST(RelayLobby, HostDropsShortForgedAndSurplusTokens)
{
    std::vector<std::unique_ptr<Conn>> conns;
    EXPECT_EQ(onGuestPayload(conns, Bytes{'1', '2', '3'}), nullptr);
    // Eight bytes, so the length is right; the line break and the capitals are what make it fail.
    const std::string forged = "12\n4ABCD";
    EXPECT_EQ(onGuestPayload(conns, Bytes(forged.begin(), forged.end())), nullptr);
    EXPECT_TRUE(conns.empty());

    const Bytes hello = writeHello({2, "zenttimewheel", "Ana", 1});
    // Each number gives a valid new token, such as 00000010 for 16. Sixteen connections are
    // accepted, and the seventeenth token gets null and leaves the list as it was.
    for (std::uint32_t i = 0; i < 17; ++i)
    {
        const std::string token = hex8(i);
        Bytes payload(token.begin(), token.end());
        appendFrame(payload, hello.data(), hello.size());
        Conn* conn = onGuestPayload(conns, payload);
        EXPECT_EQ(conn != nullptr, i < 16) << i;
    }
    EXPECT_EQ(conns.size(), 16u);
}

TEST(RelayLobby, GuestTakesOnlyItsOwnBlocks)
{
    std::vector<std::unique_ptr<Conn>> conns;
    for (const char* token : {"aaaaaaaa", "bbbbbbbb", "cccccccc"})
    {
        conns.push_back(std::make_unique<Conn>());
        conns.back()->token = token;
    }
    conns.push_back(std::make_unique<Conn>());  // TCP: never on the relay
    conns[0]->queue(writeWelcome({1}));
    conns[1]->queue(writeWelcome({2}));
    conns[1]->queue(writePing());
    conns[3]->queue(writeWelcome({4}));
    // One payload serves all relay guests and empties their queues, while the TCP guest's packet
    // stays for its own socket.
    const Bytes payload = writeHostPayload(conns);
    EXPECT_TRUE(conns[0]->outbox.empty());
    EXPECT_EQ(conns[3]->outbox.size(), 1u);

    Conn second;
    second.token = "bbbbbbbb";
    onHostPayload(second, payload);
    EXPECT_EQ(inboxBytes(second), (std::vector<Bytes>{writeWelcome({2}), writePing()}));
    Conn third;
    third.token = "cccccccc";
    onHostPayload(third, payload);
    EXPECT_TRUE(third.inbox.empty());

    // A block cut short delivers nothing of itself; blocks before it stay.
    Conn first;
    first.token = "aaaaaaaa";
    onHostPayload(first, Bytes(payload.begin(), payload.end() - 1));
    EXPECT_EQ(first.inbox.size(), 1u);
    second.inbox.clear();
    // The missing byte belongs to this guest's block, the last one, as the third guest had nothing
    // queued. Both its packets are lost, although the welcome was complete: a block counts whole
    // or not at all.
    onHostPayload(second, Bytes(payload.begin(), payload.end() - 1));
    EXPECT_TRUE(second.inbox.empty());
}
