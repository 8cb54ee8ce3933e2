// Peers that speak the lobby's TCP framing by hand, from a loopback address
// of the test's choice: what a stranger on the local network can send.
#pragma once

#include "mp/net/messages.hpp"
#include "mp/net/wire.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

// One packet as it travels on TCP: the uint32 big-endian size, then the body.
inline mp::Bytes tcpPacket(const mp::Bytes& body)
{
    mp::Bytes wire;
    mp::ByteWriter(wire).u32(static_cast<std::uint32_t>(body.size()));
    wire.insert(wire.end(), body.begin(), body.end());
    return wire;
}

// Splits a TCP byte stream into whole packets; `rest` gets what is left over.
inline std::vector<mp::Bytes> splitPackets(const mp::Bytes& stream, std::size_t& rest)
{
    std::vector<mp::Bytes> packets;
    std::size_t pos = 0;
    while (stream.size() - pos >= 4)
    {
        const std::size_t size = mp::ByteReader(stream.data() + pos, 4).u32();
        if (stream.size() - pos - 4 < size)
            break;
        packets.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                             stream.begin() + static_cast<std::ptrdiff_t>(pos + 4 + size));
        pos += 4 + size;
    }
    rest = stream.size() - pos;
    return packets;
}

// A blocking TCP connect from the given loopback address to `target`; -1
// when it fails or takes more than 0.2 s (a host whose backlog is full drops
// the attempt). The port is chosen at the connect, so one closed a moment ago
// on loopback can serve again however many a flood has left in TIME_WAIT.
inline int connectFrom(const char* source, unsigned short port, const char* target = "127.0.0.1")
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const timeval patience{0, 200000};
    const int portAtConnect = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &portAtConnect, sizeof portAtConnect);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, target, &remote.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A lobby peer on a raw socket: it sends what the test gives it and keeps
// what the host sends back.
class RawPeer
{
public:
    RawPeer() = default;
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    ~RawPeer() { hangUp(); }

    // Connects from `source`; false when the connect fails.
    bool connect(const char* source, unsigned short port)
    {
        hangUp();
        fd = connectFrom(source, port);
        stream.clear();
        closed = false;
        return fd >= 0;
    }

    bool send(const mp::Bytes& message)
    {
        const mp::Bytes wire = tcpPacket(message);
        return fd >= 0 && ::send(fd, wire.data(), wire.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(wire.size());
    }

    // Bytes as they are, a size with no body or a part of one.
    bool sendRaw(const mp::Bytes& bytes)
    {
        return fd >= 0 && ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // Reads what has come, without waiting; notes when the host closed.
    void read()
    {
        std::uint8_t buffer[4096];
        while (fd >= 0)
        {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got <= 0)
            {
                closed = closed || got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                return;
            }
            stream.insert(stream.end(), buffer, buffer + got);
        }
    }

    // The whole messages the host has sent so far.
    std::vector<mp::Bytes> received() const
    {
        std::size_t rest = 0;
        return splitPackets(stream, rest);
    }

    // The reason of the host's refusal; empty when none has come.
    std::string refusal() const
    {
        for (const mp::Bytes& message : received())
        {
            mp::RejectMsg reject;
            if (mp::readReject(message, reject))
                return reject.reason;
        }
        return {};
    }

    bool welcomed() const
    {
        for (const mp::Bytes& message : received())
            if (mp::readMsgType(message) == mp::MsgWelcome)
                return true;
        return false;
    }

    bool hostClosed() const { return closed; }

    void hangUp()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

private:
    int fd = -1;
    mp::Bytes stream;
    bool closed = false;
};
