// The relay client's connect thread, per-frame tick, socket pump and packet
// handling. The session turns its messages into lobby connections.
#include "mp/net/relay.hpp"
#include "mp/net/mqtt.hpp"

#include "core/sfml_compat.hpp"

#include <SFML/Network/IpAddress.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <thread>

namespace mp
{

// Public brokers that take anonymous clients on port 1883. Only the defaults:
// the game may read its own table (readRelayTable), and tests use a local one.
RelayTable defaultRelayTable()
{
    return RelayTable{RelayEntry{"broker.emqx.io", 1883, 0.05f}, RelayEntry{"test.mosquitto.org", 1883, 0.125f}};
}

RelayTable readRelayTable(const std::string& text)
{
    RelayTable table = defaultRelayTable();
    std::istringstream lines(text);
    std::string line;
    std::size_t row = 0;
    while (row < table.size() && std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string host;
        if (!(words >> host) || host[0] == '#')
            continue;
        long port = 0;
        table[row].host = host;
        table[row].port = (words >> port && port > 0 && port <= 65535) ? static_cast<std::uint16_t>(port) : 1883;
        ++row;
    }
    return table;
}

const RelayEntry& relayRow(const RelayTable& table, int row)
{
    return table[(row == 1) ? 1 : 0];
}

void relayConnectThread(std::shared_ptr<Relay::Pending> pending, std::string host, std::uint16_t port)
{
    auto socket = std::make_unique<sf::TcpSocket>();
    bool connected = false;
    if (!host.empty())
    {
        const std::optional<sf::IpAddress> address = compat::resolveAddress(host);
        if (address)
            connected = socket->connect(*address, port, sf::seconds(relayConnectTimeout)) == sf::Socket::Status::Done;
    }
    std::lock_guard<std::mutex> lock(pending->mutex);
    if (connected)
        pending->socket = std::move(socket);
    pending->done = true;
}

Relay::Relay(const RelayEntry& broker, std::string id, std::vector<std::string> topicNames)
    : topics(std::move(topicNames)), clientId(std::move(id)), pending(std::make_shared<Pending>())
{
    std::thread(relayConnectThread, pending, broker.host, broker.port).detach();
}

Relay::~Relay()
{
    close();
}

// The thread's socket, once it has one; false while it still connects.
bool Relay::takeSocket()
{
    std::lock_guard<std::mutex> lock(pending->mutex);
    if (!pending->done)
        return false;
    if (!pending->socket)
    {
        state = 2;
        return false;
    }
    socket = std::move(pending->socket);
    socket->setBlocking(false);
    return true;
}

void Relay::update(float seconds)
{
    if (state == 2)
        return;
    quietTime += seconds;
    silentTime += seconds;
    age += seconds;

    if (!socket && !takeSocket())
    {
        if (age > relaySocketDeadline)
            state = 2;
        return;
    }

    if (!connectSent)
    {
        connectSent = true;
        sendPacket(mqttConnect, connectBody(clientId));
        sendPacket(mqttSubscribe, subscribeBody(topics));
    }
    keepAlive(seconds);
    if (state == 0 && age > relayAcceptDeadline)
        state = 2;

    pump();
    while (parseOne())
    {
    }
    inBuffer.erase(inBuffer.begin(), inBuffer.begin() + static_cast<std::ptrdiff_t>(inRead));
    inRead = 0;
}

// A PINGREQ goes out after 15 s without sending, or without hearing from the
// broker (a lobby that publishes all the time would otherwise never ask).
// A broker that then says nothing for the whole keep-alive interval is gone,
// even when its socket still takes our bytes.
void Relay::keepAlive(float seconds)
{
    if (pingWait >= 0.0f)
    {
        pingWait += seconds;
        if (pingWait > relayKeepAlive)
            state = 2;
        return;
    }
    if (quietTime > relayPingAfter || (state == 1 && silentTime > relayPingAfter))
    {
        sendPacket(mqttPingReq, Bytes());
        pingWait = 0.0f;
    }
}

void Relay::publish(const std::string& topic, const Bytes& payload)
{
    if (state == 2 || outBuffer.size() > maxRelayOutBuffer)
        return;
    sendPacket(mqttPublish, publishBody(topic, payload));
}

void Relay::sendPacket(std::uint8_t first, const Bytes& body)
{
    const Bytes packet = mqttPacket(first, body);
    outBuffer.insert(outBuffer.end(), packet.begin(), packet.end());
    quietTime = 0.0f;
}

void Relay::pump()
{
    if (!socket)
        return;

    // Write what the socket takes; the rest waits for the next frame.
    while (!outBuffer.empty())
    {
        std::size_t sent = 0;
        const sf::Socket::Status status = socket->send(outBuffer.data(), outBuffer.size(), sent);
        outBuffer.erase(outBuffer.begin(), outBuffer.begin() + static_cast<std::ptrdiff_t>(std::min(sent, outBuffer.size())));
        if (status == sf::Socket::Status::Done)
            continue;
        if (status == sf::Socket::Status::Disconnected || status == sf::Socket::Status::Error)
            state = 2;
        break;
    }

    // Read at most 64 chunks a frame.
    char chunk[8192];
    for (int i = 0; i < 64 && state != 2; ++i)
    {
        std::size_t received = 0;
        const sf::Socket::Status status = socket->receive(chunk, sizeof chunk, received);
        if (status != sf::Socket::Status::Done)
        {
            if (status == sf::Socket::Status::Disconnected || status == sf::Socket::Status::Error)
                state = 2;
            break;
        }
        inBuffer.insert(inBuffer.end(), chunk, chunk + received);
    }
}

bool Relay::parseOne()
{
    MqttPacket packet;
    std::size_t used = 0;
    const MqttRead read = readMqttPacket(inBuffer.data() + inRead, inBuffer.size() - inRead, used, packet);
    if (read == MqttRead::NeedMore)
        return false;
    if (read == MqttRead::Malformed)
    {
        state = 2;
        return false;
    }
    inRead += used;
    silentTime = 0.0f;
    pingWait = -1.0f;
    onPacket(packet);
    if (connAcked && subAcked && state == 0)
        state = 1;
    return state != 2;
}

// Only the lobby's own topics are delivered: the broker should send nothing
// else, and a message on another topic must not reach the lobby code.
void Relay::onPacket(const MqttPacket& packet)
{
    switch (packet.first >> 4)
    {
    case mqttConnAckKind:
        if (readConnAck(packet.body))
            connAcked = true;
        else
            state = 2;
        break;
    case mqttSubAckKind:
        subAcked = readSubAck(packet.body);
        if (!subAcked)
            state = 2;
        break;
    case mqttPublishKind:
    {
        RelayMessage message;
        if (!readPublish(packet, message.topic, message.payload) || messages.size() >= maxRelayMessages)
            break;
        for (const std::string& topic : topics)
        {
            if (topic == message.topic)
            {
                messages.push_back(std::move(message));
                break;
            }
        }
        break;
    }
    default:
        break;
    }
}

// Sends what is queued (and DISCONNECT when ready) before the socket goes,
// without blocking and for a short while at most: a broker that stops
// reading must not hold the game when it leaves a lobby or quits.
void Relay::close()
{
    if (closed)
        return;
    closed = true;
    if (state == 1)
        sendPacket(mqttDisconnect, Bytes());
    if (socket)
    {
        const sf::Clock clock;
        while (!outBuffer.empty())
        {
            std::size_t sent = 0;
            const sf::Socket::Status status = socket->send(outBuffer.data(), outBuffer.size(), sent);
            outBuffer.erase(outBuffer.begin(), outBuffer.begin() + static_cast<std::ptrdiff_t>(std::min(sent, outBuffer.size())));
            if (status == sf::Socket::Status::Done)
                continue;
            if (status != sf::Socket::Status::NotReady && status != sf::Socket::Status::Partial)
                break;
            if (clock.getElapsedTime().asSeconds() >= relayCloseLimit)
                break;
            sf::sleep(sf::milliseconds(1));
        }
        outBuffer.clear();
        socket->disconnect();
    }
    state = 2;
    socket.reset();
}

} // namespace mp
