// One connection of a lobby session with its two bounded packet queues, and
// the relay frames that carry queued packets inside relay messages.
#pragma once

#include "mp/net/codes.hpp"
#include "mp/net/wire.hpp"

#include <SFML/Network/Packet.hpp>
#include <SFML/Network/TcpSocket.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <string>

namespace mp
{

inline constexpr std::size_t maxQueuedPackets = 400;  // per queue and connection
// What the host passes on from one guest to another (poses, hits) stops at
// this many waiting, so the host's own states, notices and match end always
// find room in the last part of a guest's outbox.
inline constexpr std::size_t forwardedQueueLimit = 300;
inline constexpr std::size_t maxFramePacket = 65535;  // larger packets never travel on the relay
// The largest packet a TCP peer may announce. Real lobby messages stay under
// a kilobyte; a peer that announces more is dropped before any body is kept.
inline constexpr std::size_t maxTcpPacket = 131072;
inline constexpr std::size_t tcpHeaderBytes = 4;      // uint32 big-endian body size
// Seconds a goodbye on the relay waits for the peer to prove it false: a
// joined guest pings every 2 s and a host sends its state every 2 s.
inline constexpr float farewellConfirm = 4.0f;

// The host holds one per guest; a guest holds one to its host. A connection
// with a relay token is fed and emptied by the relay and never uses its socket.
struct Conn
{
    sf::TcpSocket socket;                // TCP connection; unused on the relay
    std::deque<sf::Packet> outbox;       // waiting to be sent, at most 400
    int playerId = -1;                   // -1 until the host accepts the hello
    float idle = 0.0f;                   // seconds since a message last arrived
    bool broken = false;                 // failed or said goodbye; dropped at the next chance
    std::string token;                   // relay token of the guest; empty on TCP
    std::deque<sf::Packet> inbox;        // relay: decoded messages waiting, at most 400
    bool closing = false;                // host: a refusal waits to go out; dropped once sent
    std::uint32_t address = 0;           // host, TCP: the peer's IPv4 address, 0 unknown
    // Relay: seconds since a goodbye (a guest's Bye, the host's closing
    // Reject) arrived, -1 none. Anyone on the broker can forge one, so it
    // counts only once the peer has stayed silent for `farewellConfirm`.
    float farewell = -1.0f;

    // TCP framing, done here rather than by the socket's packet calls so the
    // announced size is checked before a byte of the body is kept, and so a
    // packet half written is known and never cut into.
    Bytes sending;                       // size prefix and body of the packet being written
    std::size_t sent = 0;                // bytes of `sending` already written
    std::array<std::uint8_t, tcpHeaderBytes> header{}; // size prefix being read
    std::size_t headerRead = 0;          // bytes of `header` read so far
    Bytes body;                          // body being read; grows as bytes arrive
    std::size_t bodySize = 0;            // announced size of `body`
    // The largest body taken. On TCP a peer that announces more is dropped
    // at the size; on the relay a longer frame is skipped unread. The host
    // holds a guest's connection to `maxGuestMessageBytes`.
    std::size_t bodyLimit = maxTcpPacket;
    // The size of a message refused for `bodyLimit` that the owner has not
    // yet seen to; 0 none.
    std::size_t refusedSize = 0;
    // Host: the latest pose heard from this guest in the running frame, ready
    // to pass on to the others; empty when none.
    Bytes heldPose;

    void queue(const sf::Packet& packet);    // dropped silently when 400 wait
    void queue(const Bytes& message);
    void queueForwarded(const Bytes& message); // dropped silently when 300 wait
    void flush();                            // TCP only: send what the socket takes
    // Flushes for at most `limit` seconds, waiting on a peer that reads slowly;
    // true when everything queued went out.
    bool flushFor(float limit);
    bool sendPending() const { return sent < sending.size() || !outbox.empty(); }
    // Drops what waits unsent; a packet already half written is kept so the
    // stream stays whole.
    void dropUnsent() { outbox.clear(); }
    void unframe(const Bytes& frames, std::size_t start);
    void unframe(const std::uint8_t* frames, std::size_t size);
    // The next received message. Idle time is reset by the caller, and only
    // for a message of a known kind (isLiveMessage): an empty packet is no sign of life.
    bool takeMessage(sf::Packet& packet);
    bool isRelay() const { return !token.empty(); }

private:
    bool receivePacket(sf::Packet& packet);
};

// The IPv4 address of a connected socket's peer as an integer, 0 when unknown.
std::uint32_t peerAddress(const sf::TcpSocket& socket);

// A non-empty message whose first byte names one of the lobby's kinds.
bool isLiveMessage(const sf::Packet& packet);

sf::Packet makePacket(const Bytes& message);
Bytes packetBytes(const sf::Packet& packet);

// The queued packets as consecutive frames (uint16 big-endian size, then the
// bytes), in queue order; empties the outbox. Packets over 65535 bytes are dropped.
Bytes frameQueued(Conn& conn);

// Appends one frame; false (nothing appended) for a message over 65535 bytes.
bool appendFrame(Bytes& out, const std::uint8_t* data, std::size_t size);

} // namespace mp
