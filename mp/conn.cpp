// Connection queues, the TCP flush and receive, and relay framing. The session
// decides when to flush and what a received message means.
#include "mp/conn.hpp"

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

// A packet the socket took only in part stays at the front: the packet keeps
// its own send position, so next frame continues where this one stopped.
void Conn::flush()
{
    if (isRelay() || broken)
        return;
    while (!outbox.empty())
    {
        const sf::Socket::Status status = socket.send(outbox.front());
        if (status == sf::Socket::Done)
        {
            outbox.pop_front();
            continue;
        }
        if (status == sf::Socket::Disconnected || status == sf::Socket::Error)
            broken = true;
        return;
    }
}

void Conn::unframe(const Bytes& frames, std::size_t start)
{
    if (start < frames.size())
        unframe(frames.data() + start, frames.size() - start);
}

// Frames follow one another; a frame cut short ends the walk and its bytes are
// discarded. A full inbox still consumes the frames it drops.
void Conn::unframe(const std::uint8_t* frames, std::size_t size)
{
    std::size_t pos = 0;
    while (size - pos >= 2)
    {
        const std::size_t length = (std::size_t(frames[pos]) << 8) | frames[pos + 1];
        if (size - pos - 2 < length)
            return;
        if (inbox.size() < maxQueuedPackets)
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
    if (isRelay())
    {
        if (inbox.empty())
            return false;
        packet = std::move(inbox.front());
        inbox.pop_front();
    }
    else
    {
        packet.clear();
        const sf::Socket::Status status = socket.receive(packet);
        if (status == sf::Socket::Disconnected || status == sf::Socket::Error)
            broken = true;
        if (status != sf::Socket::Done)
            return false;
    }
    idle = 0.0f;
    return true;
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
