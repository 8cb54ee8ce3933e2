// The MQTT 3.1.1 subset the relay speaks: encoders for CONNECT, SUBSCRIBE,
// PUBLISH (quality of service 0), PINGREQ and DISCONNECT, and a reader for
// the packets a broker sends back. Pure byte work.
#pragma once

#include "mp/net/wire.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace mp
{

inline constexpr std::uint8_t mqttConnect = 0x10;
inline constexpr std::uint8_t mqttSubscribe = 0x82;
inline constexpr std::uint8_t mqttPublish = 0x30;
inline constexpr std::uint8_t mqttPingReq = 0xC0;
inline constexpr std::uint8_t mqttDisconnect = 0xE0;
inline constexpr int mqttConnAckKind = 2;               // kinds: the first byte's high 4 bits
inline constexpr int mqttPublishKind = 3;
inline constexpr int mqttSubAckKind = 9;
inline constexpr std::uint16_t mqttKeepAlive = 30;      // seconds
inline constexpr std::size_t maxMqttPacket = 8u << 20;  // bytes of body we are willing to buffer

// The first byte, the remaining length and the body of one packet.
struct MqttPacket
{
    std::uint8_t first = 0;
    Bytes body;
};

enum class MqttRead
{
    NeedMore,                           // the packet has not fully arrived
    Packet,
    Malformed,                          // the stream cannot be trusted any more
};

void writeRemainingLength(Bytes& out, std::size_t length);
Bytes mqttString(const std::string& bytes);   // uint16 big-endian count, then the bytes
std::string hex8(std::uint32_t value);        // 8 lower-case hex digits, most significant first
Bytes mqttPacket(std::uint8_t first, const Bytes& body);

Bytes connectBody(const std::string& clientId);
Bytes subscribeBody(const std::vector<std::string>& topics);
Bytes publishBody(const std::string& topic, const Bytes& payload);

// Reads one packet from the front of data; `used` is how many bytes it took.
MqttRead readMqttPacket(const std::uint8_t* data, std::size_t size, std::size_t& used, MqttPacket& packet);
bool readConnAck(const Bytes& body);          // accepted (return code 0)
bool readSubAck(const Bytes& body);           // no failure code among the return codes
bool readPublish(const MqttPacket& packet, std::string& topic, Bytes& payload);

} // namespace mp
