// The relay client: a small MQTT 3.1.1 client over TCP that carries an online
// lobby's packets through a public broker. The broker table is a setting.
#pragma once

#include "mp/net/wire.hpp"

#include <SFML/Network/TcpSocket.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mp
{

struct MqttPacket;

// One row of the relay table: a broker reachable without TLS.
struct RelayEntry
{
    std::string host;                   // broker host name; empty means none configured
    std::uint16_t port = 1883;          // TCP port
    float flushInterval = 0.05f;        // seconds between the session's publishes
};

using RelayTable = std::array<RelayEntry, 2>;

inline constexpr std::size_t maxRelayMessages = 2000;    // received, waiting for the session
inline constexpr std::size_t maxRelayOutBuffer = 524288; // publishes beyond this are dropped
inline constexpr float relayConnectTimeout = 6.0f;       // seconds, in the connect thread
inline constexpr float relaySocketDeadline = 8.0f;       // seconds without a socket: failed
inline constexpr float relayAcceptDeadline = 10.0f;      // seconds without CONNACK and SUBACK: failed
inline constexpr float relayPingAfter = 15.0f;           // quiet seconds before a PINGREQ
inline constexpr float relayKeepAlive = 30.0f;           // the CONNECT's keep-alive: longest wait for an answer to a PINGREQ
inline constexpr float relayCloseLimit = 0.3f;           // seconds closing may spend writing what waits

RelayTable defaultRelayTable();
// Rows from text, one "host [port]" line each, over the defaults; blank lines
// and lines starting with '#' are skipped, a bad port keeps 1883.
RelayTable readRelayTable(const std::string& text);
// Any row other than 0 or 1 means row 0.
const RelayEntry& relayRow(const RelayTable& table, int row);

struct RelayMessage
{
    std::string topic;
    Bytes payload;
};

class Relay
{
public:
    // Hand-over record between the relay and its connect thread.
    struct Pending
    {
        std::mutex mutex;
        bool done = false;                       // the thread has finished
        std::unique_ptr<sf::TcpSocket> socket;   // connected socket, or none on failure
    };

    // Starts the detached connect thread to the broker.
    Relay(const RelayEntry& broker, std::string id, std::vector<std::string> topicNames);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // `seconds`: real time since the last call (the broker keeps real time).
    void update(float seconds);
    void publish(const std::string& topic, const Bytes& payload);
    void sendPacket(std::uint8_t first, const Bytes& body);
    void pump();
    bool parseOne();
    void close();
    bool ready() const { return state == 1; }
    bool failed() const { return state == 2; }

    int state = 0;                           // 0 connecting, 1 ready, 2 failed or closed
    std::vector<std::string> topics;         // subscribed; PUBLISH on others is dropped
    std::string clientId;                    // MQTT client identifier
    Bytes outBuffer;                         // encoded packets not yet written
    Bytes inBuffer;                          // read, not yet parsed (from inRead on)
    std::size_t inRead = 0;                  // bytes of inBuffer already parsed
    std::deque<RelayMessage> messages;       // received publishes, at most 2000
    float quietTime = 0.0f;                  // seconds since a packet was last queued
    float silentTime = 0.0f;                 // seconds since the broker last sent a packet
    float pingWait = -1.0f;                  // seconds a PINGREQ has waited for an answer; -1 none out
    float age = 0.0f;                        // seconds since creation
    bool connectSent = false;                // CONNECT and SUBSCRIBE queued
    bool connAcked = false;
    bool subAcked = false;
    bool closed = false;
    std::shared_ptr<Pending> pending;
    std::unique_ptr<sf::TcpSocket> socket;   // the broker connection once handed over

private:
    bool takeSocket();
    void keepAlive(float seconds);
    void onPacket(const MqttPacket& packet);
};

// Resolves the broker, connects with a 6 s time-out and hands the socket over.
void relayConnectThread(std::shared_ptr<Relay::Pending> pending, std::string host, std::uint16_t port);

} // namespace mp
