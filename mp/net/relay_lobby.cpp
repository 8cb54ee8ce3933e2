// Lobby traffic on the relay: topics, identifiers and the guest and host
// payloads. The session calls these from its relay tick and flush.
#include "mp/net/relay_lobby.hpp"
#include "mp/net/codes.hpp"
#include "mp/net/mqtt.hpp"
#include "mp/net/messages.hpp"

#include <algorithm>
#include <random>

namespace mp
{

std::string lobbyTopic(std::uint32_t lobbyId, const std::string& suffix)
{
    return std::string(gameId) + "/p" + std::to_string(protocolVersion) + "/" + hex8(lobbyId) + "/" + suffix;
}

std::uint32_t randomWord()
{
    static std::random_device device;
    return static_cast<std::uint32_t>(device());
}

std::uint32_t makeLobbyId()
{
    const std::uint32_t id = (randomWord() << 16) ^ randomWord();
    return id == 0 ? 1 : id;
}

std::string makeRelayToken()
{
    return hex8((randomWord() << 16) ^ randomWord());
}

std::string hostClientId()
{
    return "ztwhost" + hex8(randomWord());
}

// Not made from the token: every guest's token travels in the clear on the
// lobby's topics, and a broker hands a client id to whoever connects with it
// last, so a stranger could otherwise throw the guest off its own broker.
std::string guestClientId()
{
    return "ztw" + hex8(randomWord()) + hex8(randomWord());
}

bool isRelayToken(const std::string& text)
{
    if (text.size() != relayTokenBytes)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

Bytes writeGuestPayload(Conn& hostConn)
{
    if (hostConn.outbox.empty())
        return Bytes();
    Bytes payload(hostConn.token.begin(), hostConn.token.end());
    const Bytes frames = frameQueued(hostConn);
    payload.insert(payload.end(), frames.begin(), frames.end());
    return payload;
}

namespace
{

// True when the payload's first frame (after the token) is a whole Hello.
bool opensWithHello(const Bytes& payload)
{
    const std::size_t start = relayTokenBytes;
    if (payload.size() - start < 2)
        return false;
    const std::size_t length = (std::size_t(payload[start]) << 8) | payload[start + 1];
    if (payload.size() - start - 2 < length)
        return false;
    const auto first = payload.begin() + static_cast<std::ptrdiff_t>(start + 2);
    HelloMsg hello;
    return readHello(Bytes(first, first + static_cast<std::ptrdiff_t>(length)), hello);
}

} // namespace

// Anyone on the broker can publish on the host topic, so a payload whose
// token is not one our guests could have made is dropped, and a new token
// takes one of the 16 relay slots only with a hello. Slots count relay
// connections alone, so relay traffic never keeps out a guest on the LAN.
Conn* onGuestPayload(std::vector<std::unique_ptr<Conn>>& conns, const Bytes& payload)
{
    if (payload.size() < relayTokenBytes)
        return nullptr;
    const std::string token(payload.begin(), payload.begin() + relayTokenBytes);
    if (!isRelayToken(token))
        return nullptr;
    Conn* conn = nullptr;
    std::size_t relayConns = 0;
    for (const std::unique_ptr<Conn>& listed : conns)
    {
        if (!listed->isRelay())
            continue;
        ++relayConns;
        if (listed->token == token)
            conn = listed.get();
    }
    if (!conn)
    {
        if (relayConns >= maxRelayConns || !opensWithHello(payload))
            return nullptr;
        conns.push_back(std::make_unique<Conn>());
        conn = conns.back().get();
        conn->token = token;
        conn->bodyLimit = maxGuestMessageBytes;
    }
    conn->unframe(payload, relayTokenBytes);
    return conn;
}

Bytes writeHostPayload(std::vector<std::unique_ptr<Conn>>& conns)
{
    Bytes payload;
    for (const std::unique_ptr<Conn>& conn : conns)
    {
        if (!conn->isRelay() || conn->outbox.empty())
            continue;
        const Bytes frames = frameQueued(*conn);
        payload.insert(payload.end(), conn->token.begin(), conn->token.end());
        ByteWriter(payload).u32(static_cast<std::uint32_t>(frames.size()));
        payload.insert(payload.end(), frames.begin(), frames.end());
    }
    return payload;
}

void onHostPayload(Conn& hostConn, const Bytes& payload)
{
    std::size_t pos = 0;
    while (payload.size() - pos >= 12)
    {
        const std::size_t length = ByteReader(payload.data() + pos + 8, 4).u32();
        if (payload.size() - pos - 12 < length)
            return;
        const auto head = payload.begin() + static_cast<std::ptrdiff_t>(pos);
        if (hostConn.token.size() == relayTokenBytes && std::equal(head, head + relayTokenBytes, hostConn.token.begin()))
            hostConn.unframe(payload.data() + pos + 12, length);
        pos += 12 + length;
    }
}

} // namespace mp
