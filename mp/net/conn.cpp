// Connection queues, the TCP framing (size prefix, body) in both directions,
// and relay framing. The session decides when to flush and what a received
// message means.
#include "mp/net/conn.hpp"
#include "mp/net/messages.hpp"

#include "core/sfml_compat.hpp"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <algorithm>
#include <cstdint>

namespace mp
{

sf::Packet makePacket(const Bytes& message)
{
    sf::Packet packet;
    if (!message.empty())
        packet.append(message.data(), message.size());
    return packet;
}

Bytes packetBytes(const sf::Packet& packet)
{
    const auto* data = static_cast<const std::uint8_t*>(packet.getData());
    return Bytes(data, data + packet.getDataSize());
}

void Conn::queue(const sf::Packet& packet)
{
    if (outbox.size() >= maxQueuedPackets)
        return;
    outbox.push_back(packet);
}

void Conn::queue(const Bytes& message)
{
    if (outbox.size() >= maxQueuedPackets)
        return;
    outbox.push_back(makePacket(message));
}

void Conn::queueForwarded(const Bytes& message)
{
    if (outbox.size() >= forwardedQueueLimit)
        return;
    outbox.push_back(makePacket(message));
}

// The front packet is moved into `sending` with its size prefix; a packet the
// socket took only in part stays there, so next frame continues where this
// one stopped. A packet larger than a peer takes is dropped unsent.
void Conn::flush()
{
    if (isRelay() || broken)
        return;
    for (;;)
    {
        if (sent >= sending.size())
        {
            sending.clear();
            sent = 0;
            if (outbox.empty())
                return;
            const sf::Packet& packet = outbox.front();
            const std::size_t size = packet.getDataSize();
            if (size <= maxTcpPacket)
            {
                ByteWriter(sending).u32(static_cast<std::uint32_t>(size));
                const auto* data = static_cast<const std::uint8_t*>(packet.getData());
                sending.insert(sending.end(), data, data + size);
            }
            outbox.pop_front();
            continue;
        }
        std::size_t written = 0;
        const sf::Socket::Status status = socket.send(sending.data() + sent, sending.size() - sent, written);
        sent += std::min(written, sending.size() - sent);
        if (status == sf::Socket::Status::Done)
            continue;
        if (status == sf::Socket::Status::Disconnected || status == sf::Socket::Status::Error)
            broken = true;
        return;
    }
}

bool Conn::flushFor(float limit)
{
    const sf::Clock clock;
    for (;;)
    {
        flush();
        if (!sendPending())
            return true;
        if (broken || isRelay() || clock.getElapsedTime().asSeconds() >= limit)
            return false;
        sf::sleep(sf::milliseconds(1));
    }
}

void Conn::unframe(const Bytes& frames, std::size_t start)
{
    if (start < frames.size())
        unframe(frames.data() + start, frames.size() - start);
}

// Frames follow one another; a frame cut short ends the walk and its bytes are
// discarded. A full inbox still consumes the frames it drops, and a frame over
// `bodyLimit` is passed over without a copy.
void Conn::unframe(const std::uint8_t* frames, std::size_t size)
{
    std::size_t pos = 0;
    while (size - pos >= 2)
    {
        const std::size_t length = (std::size_t(frames[pos]) << 8) | frames[pos + 1];
        if (size - pos - 2 < length)
            return;
        if (length > bodyLimit)
            refusedSize = std::max(refusedSize, length);
        else if (inbox.size() < maxQueuedPackets)
        {
            sf::Packet packet;
            if (length > 0)
                packet.append(frames + pos + 2, length);
            inbox.push_back(std::move(packet));
        }
        pos += 2 + length;
    }
}

bool Conn::takeMessage(sf::Packet& packet)
{
    if (broken)
        return false;
    if (!isRelay())
        return receivePacket(packet);
    if (inbox.empty())
        return false;
    packet = std::move(inbox.front());
    inbox.pop_front();
    return true;
}

// Reads the 4-byte size, checks it against `bodyLimit`, then the body as it
// arrives; the body never holds more than the peer has really sent.
bool Conn::receivePacket(sf::Packet& packet)
{
    for (;;)
    {
        std::uint8_t* into = nullptr;
        std::size_t wanted = 0;
        if (headerRead < tcpHeaderBytes)
        {
            into = header.data() + headerRead;
            wanted = tcpHeaderBytes - headerRead;
        }
        else if (body.size() < bodySize)
        {
            const std::size_t chunk = std::min<std::size_t>(bodySize - body.size(), 16384);
            const std::size_t start = body.size();
            body.resize(start + chunk);
            into = body.data() + start;
            wanted = chunk;
        }

        if (into)
        {
            std::size_t received = 0;
            const sf::Socket::Status status = socket.receive(into, wanted, received);
            received = std::min(received, wanted);
            if (headerRead >= tcpHeaderBytes)
                body.resize(body.size() - (wanted - received));
            if (status != sf::Socket::Status::Done)
            {
                if (status == sf::Socket::Status::Disconnected || status == sf::Socket::Status::Error)
                    broken = true;
                return false;
            }
            if (headerRead < tcpHeaderBytes)
            {
                headerRead += received;
                if (headerRead < tcpHeaderBytes)
                    continue;
                bodySize = ByteReader(header.data(), header.size()).u32();
                if (bodySize > bodyLimit)
                {
                    refusedSize = bodySize;
                    broken = true;
                    return false;
                }
                body.clear();
                body.reserve(std::min<std::size_t>(bodySize, 16384));
            }
            if (body.size() < bodySize)
                continue;
        }

        packet.clear();
        if (!body.empty())
            packet.append(body.data(), body.size());
        body.clear();
        bodySize = 0;
        headerRead = 0;
        return true;
    }
}

std::uint32_t peerAddress(const sf::TcpSocket& socket)
{
#if ZENT_SFML3
    const std::optional<sf::IpAddress> address = socket.getRemoteAddress();
    return address ? address->toInteger() : 0;
#else
    return socket.getRemoteAddress().toInteger();
#endif
}

bool isLiveMessage(const sf::Packet& packet)
{
    if (packet.getDataSize() == 0)
        return false;
    return isMsgType(static_cast<const std::uint8_t*>(packet.getData())[0]);
}

bool appendFrame(Bytes& out, const std::uint8_t* data, std::size_t size)
{
    if (size > maxFramePacket)
        return false;
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.push_back(static_cast<std::uint8_t>(size & 0xFF));
    out.insert(out.end(), data, data + size);
    return true;
}

Bytes frameQueued(Conn& conn)
{
    Bytes frames;
    for (const sf::Packet& packet : conn.outbox)
        appendFrame(frames, static_cast<const std::uint8_t*>(packet.getData()), packet.getDataSize());
    conn.outbox.clear();
    return frames;
}

} // namespace mp
