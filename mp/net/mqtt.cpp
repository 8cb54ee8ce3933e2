// MQTT packet encoding and decoding for the relay client. The socket, the
// connect thread and the relay's state live in mp/net/relay.cpp.
#include "mp/net/mqtt.hpp"

namespace mp
{

void writeRemainingLength(Bytes& out, std::size_t length)
{
    do
    {
        std::uint8_t byte = static_cast<std::uint8_t>(length & 0x7F);
        length >>= 7;
        if (length > 0)
            byte |= 0x80;
        out.push_back(byte);
    } while (length > 0);
}

Bytes mqttString(const std::string& bytes)
{
    Bytes out;
    ByteWriter(out).u16(static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::string hex8(std::uint32_t value)
{
    const char* digits = "0123456789abcdef";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        text[i] = digits[value & 15];
    return text;
}

Bytes mqttPacket(std::uint8_t first, const Bytes& body)
{
    Bytes out;
    out.reserve(body.size() + 5);
    out.push_back(first);
    writeRemainingLength(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// "MQTT", level 4, clean session without will, user or password, 30 s keep-alive.
Bytes connectBody(const std::string& clientId)
{
    Bytes body = mqttString("MQTT");
    body.push_back(0x04);
    body.push_back(0x02);
    ByteWriter(body).u16(mqttKeepAlive);
    const Bytes id = mqttString(clientId);
    body.insert(body.end(), id.begin(), id.end());
    return body;
}

Bytes subscribeBody(const std::vector<std::string>& topics)
{
    Bytes body = {0x00, 0x01};
    for (const std::string& topic : topics)
    {
        const Bytes name = mqttString(topic);
        body.insert(body.end(), name.begin(), name.end());
        body.push_back(0x00);
    }
    return body;
}

Bytes publishBody(const std::string& topic, const Bytes& payload)
{
    Bytes body = mqttString(topic);
    body.insert(body.end(), payload.begin(), payload.end());
    return body;
}

// The remaining length has at most four bytes of 7 bits each. A fourth byte
// that still announces more, or a length beyond what we buffer, means the
// stream is broken.
MqttRead readMqttPacket(const std::uint8_t* data, std::size_t size, std::size_t& used, MqttPacket& packet)
{
    if (size < 2)
        return MqttRead::NeedMore;
    std::size_t length = 0;
    std::size_t pos = 1;
    for (int shift = 0;; shift += 7)
    {
        if (pos >= size)
            return MqttRead::NeedMore;
        const std::uint8_t byte = data[pos++];
        length |= std::size_t(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
        if (pos - 1 >= 4)
            return MqttRead::Malformed;
    }
    if (length > maxMqttPacket)
        return MqttRead::Malformed;
    if (size - pos < length)
        return MqttRead::NeedMore;
    packet.first = data[0];
    packet.body.assign(data + pos, data + pos + length);
    used = pos + length;
    return MqttRead::Packet;
}

bool readConnAck(const Bytes& body)
{
    return body.size() >= 2 && body[1] == 0;
}

bool readSubAck(const Bytes& body)
{
    if (body.size() < 3)
        return false;
    for (std::size_t i = 2; i < body.size(); ++i)
        if (body[i] == 0x80)
            return false;
    return true;
}

// A broker may deliver at a higher quality of service than asked; then a
// 2-byte packet identifier follows the topic. We never acknowledge it.
bool readPublish(const MqttPacket& packet, std::string& topic, Bytes& payload)
{
    const Bytes& body = packet.body;
    if (body.size() < 2)
        return false;
    const std::size_t topicLength = (std::size_t(body[0]) << 8) | body[1];
    const bool withId = ((packet.first >> 1) & 3) != 0;
    const std::size_t start = 2 + topicLength + (withId ? 2 : 0);
    if (body.size() < start)
        return false;
    topic.assign(reinterpret_cast<const char*>(body.data() + 2), topicLength);
    payload.assign(body.begin() + static_cast<std::ptrdiff_t>(start), body.end());
    return true;
}

} // namespace mp
