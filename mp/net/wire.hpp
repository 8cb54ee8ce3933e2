// Byte-level packing of lobby messages: big-endian integers, floats as the
// packet class lays them out, and length-prefixed strings. No sockets here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mp
{

using Bytes = std::vector<std::uint8_t>;

// Appends fields to a byte vector in wire order.
class ByteWriter
{
public:
    explicit ByteWriter(Bytes& bytes) : out(bytes) {}

    void u8(int value);                 // the low 8 bits
    void u16(std::uint32_t value);      // the low 16 bits, big-endian
    void u32(std::uint32_t value);      // big-endian
    void f32(float value);              // IEEE single, little-endian like the packet class
    void boolean(bool value);           // one byte, 0 or 1
    void text(const std::string& value); // uint32 byte count, then the bytes

private:
    Bytes& out;
};

// Reads fields from a byte range. The first read that runs past the end marks
// the reader short; every later read then returns a zero value, so a message
// is read whole first and checked once with ok().
class ByteReader
{
public:
    ByteReader(const std::uint8_t* begin, std::size_t count) : data(begin), size(count) {}
    explicit ByteReader(const Bytes& bytes) : data(bytes.data()), size(bytes.size()) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    float f32();                        // non-finite values also mark the reader bad
    bool boolean();
    std::string text();

    bool ok() const { return good; }
    std::size_t position() const { return pos; }
    std::size_t remaining() const { return good ? size - pos : 0; }

private:
    bool take(std::size_t count);

    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    bool good = true;
};

} // namespace mp
