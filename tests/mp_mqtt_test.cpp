/*
 * Pins the MQTT packets to exact bytes and feeds handmade broker bytes to a relay that has no
 * socket. The Mqtt tests call the packet writers and readers directly. Most Relay tests go through
 * OfflineRelay::feed(), which fills the input buffer and parses it, and then look at the relay's
 * state and messages: state 0 is waiting, 1 is accepted after CONNACK and SUBACK, 2 is failed. One
 * further test reads the broker table from text.
 */
#include "mp/net/mqtt.hpp"
#include "mp/net/relay.hpp"

#include <gtest/gtest.h>
#include <random>

using namespace mp;

namespace
{

// Gives the bare characters with no length in front; mqttString() is the one that adds the two
// length bytes.
Bytes ascii(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A relay that never gets a socket (no broker configured), so a test can
// feed its input buffer by hand.
struct OfflineRelay
{
    // The last argument lists the topics the relay takes, so a test must publish to exactly this
    // one to see a message delivered.
    Relay relay{RelayEntry{"", 0, 0.05f}, "ztwhost00000000", {"zenttimewheel/p2/00000001/host"}};

    void feed(const Bytes& bytes)
    {
        // Bytes are appended, not replaced, so a packet cut off at the end of one call is
        // completed by the next.
        relay.inBuffer.insert(relay.inBuffer.end(), bytes.begin(), bytes.end());
        // One call may bring several packets, so parsing repeats until parseOne() reports nothing
        // more to do.
        while (relay.parseOne())
        {
        }
    }
};

} // namespace

TEST(Mqtt, ConnectMatchesTheWireForHostAndGuest)
{
    const std::string hostId = "ztwhost" + hex8(0x0a1b2c3d);
    ASSERT_EQ(hostId.size(), 15u);
    const Bytes connect = mqttPacket(mqttConnect, connectBody(hostId));
    // The length 27 is 10 bytes of fixed fields, 2 for the id's length and 15 for the id. After
    // "MQTT" come protocol level 4, the clean session flag, a keep-alive of 0x001E (30 seconds)
    // and the id's length, 15.
    const Bytes expected = concat({Bytes{0x10, 27, 0x00, 0x04}, ascii("MQTT"), Bytes{0x04, 0x02, 0x00, 0x1E, 0x00, 0x0F}, ascii(hostId)});
    EXPECT_EQ(connect, expected);

    const Bytes guest = mqttPacket(mqttConnect, connectBody("ztw" + hex8(7)));
    // The shorter id has 3 + 8 = 11 characters, so the length is 10 + 2 + 11 = 23.
    EXPECT_EQ(guest[1], 23);
    EXPECT_EQ(hex8(0x0a1b2c3d), "0a1b2c3d");
    EXPECT_EQ(hex8(0), "00000000");
}

TEST(Mqtt, OtherPacketsMatchTheWire)
{
    // Length 12 is the 2-byte packet identifier, 6 bytes for "a/b" and 4 for "c"; each filter has
    // a 2-byte length in front and its requested quality of service, 0, behind. The low bits of
    // 0x82 are fixed by MQTT.
    EXPECT_EQ(mqttPacket(mqttSubscribe, subscribeBody({"a/b", "c"})),
              concat({Bytes{0x82, 12, 0x00, 0x01, 0x00, 0x03}, ascii("a/b"), Bytes{0x00, 0x00, 0x01}, ascii("c"), Bytes{0x00}}));
    // At quality of service 0 there is no packet identifier, so the payload follows the topic
    // directly.
    EXPECT_EQ(mqttPacket(mqttPublish, publishBody("t", Bytes{9, 8})), (Bytes{0x30, 5, 0x00, 0x01, 't', 9, 8}));
    EXPECT_EQ(mqttPacket(mqttPingReq, Bytes()), (Bytes{0xC0, 0x00}));
    EXPECT_EQ(mqttPacket(mqttDisconnect, Bytes()), (Bytes{0xE0, 0x00}));
    EXPECT_EQ(mqttString(""), (Bytes{0, 0}));
}

TEST(Mqtt, RemainingLengthEdges)
{
    struct Case
    {
        std::size_t length;
        Bytes encoded;
    };
    // Each byte holds seven bits, lowest group first, and its high bit says that another follows.
    // 321 is 2 * 128 + 65, giving 0x41 with the high bit set (0xC1), then 0x02. The other rows sit
    // on both sides of the points where one more byte is needed.
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {321, {0xC1, 0x02}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {2097151, {0xFF, 0xFF, 0x7F}},
        {2097152, {0x80, 0x80, 0x80, 0x01}},
    };
    for (const Case& c : cases)
    {
        Bytes encoded;
        writeRemainingLength(encoded, c.length);
        EXPECT_EQ(encoded, c.encoded) << c.length;

        // Decoding: the whole packet parses, one byte less waits for more.
        const Bytes packet = mqttPacket(mqttPublish, Bytes(c.length, 0x5A));
        MqttPacket read;
        std::size_t used = 0;
        ASSERT_EQ(readMqttPacket(packet.data(), packet.size(), used, read), MqttRead::Packet) << c.length;
        EXPECT_EQ(used, packet.size());
        EXPECT_EQ(read.body.size(), c.length);
        // For length 0 this leaves only the type byte, so a missing length must also count as
        // unfinished, not broken.
        EXPECT_EQ(readMqttPacket(packet.data(), packet.size() - 1, used, read), MqttRead::NeedMore) << c.length;
    }

    // A fourth length byte that still continues breaks the stream; so does a
    // body larger than we buffer.
    const Bytes tooLong = {0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
    MqttPacket read;
    std::size_t used = 0;
    EXPECT_EQ(readMqttPacket(tooLong.data(), tooLong.size(), used, read), MqttRead::Malformed);
    // The header announces 268435455 bytes and none follow. It has to be refused from the length
    // alone, not waited for.
    const Bytes huge = {0x30, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(readMqttPacket(huge.data(), huge.size(), used, read), MqttRead::Malformed);
    // The fourth length byte may still end the number, so this is unfinished where the five-byte
    // case above is broken.
    const Bytes threeContinuing = {0x30, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(readMqttPacket(threeContinuing.data(), threeContinuing.size(), used, read), MqttRead::NeedMore);
}

TEST(Mqtt, AcknowledgementsTable)
{
    // The second byte is the broker's return code, and only 0 accepts.
    EXPECT_TRUE(readConnAck(Bytes{0x00, 0x00}));
    EXPECT_FALSE(readConnAck(Bytes{0x00, 0x05}));
    EXPECT_FALSE(readConnAck(Bytes{0x00}));
    // Two identifier bytes come first, then one code per filter. 0x80 means a filter was refused;
    // one such code fails the whole answer, and so does having no code at all.
    EXPECT_TRUE(readSubAck(Bytes{0x00, 0x01, 0x00}));
    EXPECT_TRUE(readSubAck(Bytes{0x00, 0x01, 0x00, 0x01}));
    EXPECT_FALSE(readSubAck(Bytes{0x00, 0x01, 0x80}));
    EXPECT_FALSE(readSubAck(Bytes{0x00, 0x01, 0x00, 0x80}));
    EXPECT_FALSE(readSubAck(Bytes{0x00, 0x01}));
}

TEST(Mqtt, PublishWithAndWithoutPacketIdentifier)
{
    std::string topic;
    Bytes payload;
    ASSERT_TRUE(readPublish({0x30, concat({mqttString("a/b"), Bytes{1, 2, 3}})}, topic, payload));
    EXPECT_EQ(topic, "a/b");
    EXPECT_EQ(payload, (Bytes{1, 2, 3}));
    // Quality of service 1: a packet identifier sits between topic and payload.
    ASSERT_TRUE(readPublish({0x32, concat({mqttString("a/b"), Bytes{0x12, 0x34, 1, 2, 3}})}, topic, payload));
    EXPECT_EQ(payload, (Bytes{1, 2, 3}));
    EXPECT_FALSE(readPublish({0x32, concat({mqttString("a/b"), Bytes{0x12}})}, topic, payload));
    // The topic claims nine bytes but one follows.
    EXPECT_FALSE(readPublish({0x30, Bytes{0x00, 0x09, 'a'}}, topic, payload));
    EXPECT_FALSE(readPublish({0x30, Bytes{0x00}}, topic, payload));
}

TEST(Relay, AcceptsAfterConnAckAndSubAckAcrossSplitAndMergedReads)
{
    const Bytes connAck = {0x20, 0x02, 0x00, 0x00};
    const Bytes subAck = {0x90, 0x03, 0x00, 0x01, 0x00};
    const Bytes publish = mqttPacket(mqttPublish, publishBody("zenttimewheel/p2/00000001/host", Bytes{7, 7}));

    // Byte by byte.
    OfflineRelay split;
    for (std::uint8_t byte : concat({connAck, subAck, publish}))
        split.feed(Bytes{byte});
    EXPECT_EQ(split.relay.state, 1);
    ASSERT_EQ(split.relay.messages.size(), 1u);
    EXPECT_EQ(split.relay.messages[0].payload, (Bytes{7, 7}));

    // All in one read, with a PINGRESP between.
    OfflineRelay merged;
    merged.feed(concat({connAck, Bytes{0xD0, 0x00}, subAck, publish, publish}));
    EXPECT_EQ(merged.relay.state, 1);
    // The same publish sent twice is delivered twice; equal messages are not merged.
    EXPECT_EQ(merged.relay.messages.size(), 2u);
}

TEST(Relay, RefusalsAndBrokenStreamsFailIt)
{
    struct Case
    {
        Bytes input;
        int state;
    };
    const Case cases[] = {
        {{0x20, 0x02, 0x00, 0x05}, 2},              // CONNACK refused
        {{0x20, 0x01, 0x00}, 2},                    // CONNACK short
        {{0x20, 0x02, 0x00, 0x00, 0x90, 0x03, 0x00, 0x01, 0x80}, 2},  // SUBACK failure
        {{0x90, 0x02, 0x00, 0x01}, 2},              // SUBACK short
        {{0x30, 0x80, 0x80, 0x80, 0x80, 0x01}, 2},  // malformed length
        {{0x20, 0x02, 0x00, 0x00}, 0},              // CONNACK alone: still waiting
    };
    for (const Case& c : cases)
    {
        // Each row gets a new relay, so a failure in one cannot carry over to the next.
        OfflineRelay offline;
        offline.feed(c.input);
        EXPECT_EQ(offline.relay.state, c.state);
    }
}

TEST(Relay, DeliversOnlyItsTopicsAndAtMostTwoThousand)
{
    OfflineRelay offline;
    offline.feed(mqttPacket(mqttPublish, publishBody("zenttimewheel/p2/00000002/host", Bytes{1})));
    // The first publish has another lobby number and this one another last part, so the whole
    // topic has to match.
    offline.feed(mqttPacket(mqttPublish, publishBody("zenttimewheel/p2/00000001/all", Bytes{1})));
    EXPECT_TRUE(offline.relay.messages.empty());

    Bytes many;
    const Bytes one = mqttPacket(mqttPublish, publishBody("zenttimewheel/p2/00000001/host", Bytes{2}));
    for (int i = 0; i < 2100; ++i)
        many.insert(many.end(), one.begin(), one.end());
    // All 2100 arrive in one buffer; the 100 beyond the limit are dropped while parsing still runs
    // to the end.
    offline.feed(many);
    EXPECT_EQ(offline.relay.messages.size(), 2000u);
}

TEST(Relay, BrokerTableIsASetting)
{
    const RelayTable table = readRelayTable("# local brokers\n\n127.0.0.1 1884\nbroker.example 0\n");
    EXPECT_EQ(table[0].host, "127.0.0.1");
    EXPECT_EQ(table[0].port, 1884);
    EXPECT_EQ(table[1].host, "broker.example");
    // Port 0 in the text becomes 1883, the usual MQTT port.
    EXPECT_EQ(table[1].port, 1883);
    EXPECT_EQ(table[1].flushInterval, 0.125f);
    // Addresses are compared to show that the row itself is returned, not a copy. An index outside
    // the table falls back to the first row.
    EXPECT_EQ(&relayRow(table, 1), &table[1]);
    EXPECT_EQ(&relayRow(table, 5), &table[0]);
    EXPECT_EQ(&relayRow(table, -1), &table[0]);
    EXPECT_EQ(readRelayTable("").at(0).host, defaultRelayTable()[0].host);
}

TEST(Relay, RandomBrokerBytesNeverCrashIt)
{
    std::mt19937 rng(4242);
    for (int round = 0; round < 300; ++round)
    {
        OfflineRelay offline;
        Bytes junk(rng() % 200);
        // About a third of the bytes get a zero low half, such as 0x20, 0x30 or 0x90, so real
        // packet headers turn up far more often than by pure chance.
        for (std::uint8_t& byte : junk)
            byte = static_cast<std::uint8_t>(rng() % 3 == 0 ? (rng() % 16) << 4 : rng());
        for (std::size_t pos = 0; pos < junk.size();)
        {
            // Pieces of 1 to 16 bytes make packets split at random points. Taking at least one
            // byte keeps the loop moving, and the minimum stops it at the end of the junk.
            const std::size_t take = std::min<std::size_t>(1 + rng() % 16, junk.size() - pos);
            offline.feed(Bytes(junk.begin() + static_cast<std::ptrdiff_t>(pos), junk.begin() + static_cast<std::ptrdiff_t>(pos + take)));
            pos += take;
        }
    }
    SUCCEED();
}
