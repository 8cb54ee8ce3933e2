// One connection of a lobby session with its two bounded packet queues, and
// the relay frames that carry queued packets inside relay messages.
#pragma once

#include "mp/wire.hpp"

#include <SFML/Network/Packet.hpp>
#include <SFML/Network/TcpSocket.hpp>

#include <deque>
#include <string>

namespace mp
{

inline constexpr std::size_t maxQueuedPackets = 400;  // per queue and connection
inline constexpr std::size_t maxFramePacket = 65535;  // larger packets never travel on the relay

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

    void queue(const sf::Packet& packet);    // dropped silently when 400 wait
    void queue(const Bytes& message);
    void flush();                            // TCP only: send what the socket takes
    void unframe(const Bytes& frames, std::size_t start);
    void unframe(const std::uint8_t* frames, std::size_t size);
    bool takeMessage(sf::Packet& packet);    // next received message; resets idle
    bool isRelay() const { return !token.empty(); }
};

sf::Packet makePacket(const Bytes& message);
Bytes packetBytes(const sf::Packet& packet);

// The queued packets as consecutive frames (uint16 big-endian size, then the
// bytes), in queue order; empties the outbox. Packets over 65535 bytes are dropped.
Bytes frameQueued(Conn& conn);

// Appends one frame; false (nothing appended) for a message over 65535 bytes.
bool appendFrame(Bytes& out, const std::uint8_t* data, std::size_t size);

} // namespace mp
