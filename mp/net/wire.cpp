// Field packing for lobby messages, relay frames and MQTT packets. Pure: works
// on byte vectors so the message code is tested without sockets.
#include "mp/net/wire.hpp"

#include <cmath>
#include <cstring>

namespace mp
{

void ByteWriter::u8(int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void ByteWriter::u16(std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void ByteWriter::u32(std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// The packet class appends a float's memory as it stands; on every machine we
// ship for that is little-endian, so we write it that way everywhere.
void ByteWriter::f32(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift <= 24; shift += 8)
        out.push_back(static_cast<std::uint8_t>((bits >> shift) & 0xFF));
}

void ByteWriter::boolean(bool value)
{
    out.push_back(value ? 1 : 0);
}

void ByteWriter::text(const std::string& value)
{
    u32(static_cast<std::uint32_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
}

bool ByteReader::take(std::size_t count)
{
    if (!good || size - pos < count)
    {
        good = false;
        return false;
    }
    pos += count;
    return true;
}

std::uint8_t ByteReader::u8()
{
    if (!take(1))
        return 0;
    return data[pos - 1];
}

std::uint16_t ByteReader::u16()
{
    if (!take(2))
        return 0;
    return static_cast<std::uint16_t>((data[pos - 2] << 8) | data[pos - 1]);
}

std::uint32_t ByteReader::u32()
{
    if (!take(4))
        return 0;
    const std::uint8_t* p = data + pos - 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// A NaN or infinite position would spread through every game in the lobby, so
// a message carrying one is treated like a short one and dropped.
float ByteReader::f32()
{
    if (!take(4))
        return 0.0f;
    const std::uint8_t* p = data + pos - 4;
    const std::uint32_t bits = p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value))
    {
        good = false;
        return 0.0f;
    }
    return value;
}

bool ByteReader::boolean()
{
    return u8() != 0;
}

std::string ByteReader::text()
{
    const std::uint32_t count = u32();
    if (!take(count))
        return std::string();
    return std::string(reinterpret_cast<const char*>(data + pos - count), count);
}

} // namespace mp
