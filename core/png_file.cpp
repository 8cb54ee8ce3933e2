// A small PNG writer on zlib. A scenario run saves many 1280x720 screenshots;
// zlib's fastest level with the "sub" row filter writes one in a fraction of
// the time a best-compression encoder takes, for somewhat larger files. Rows
// are filtered one at a time into a small buffer and deflated straight into
// the file's bytes, so no copy of the whole image is ever made.
#include "core/png_file.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace
{

constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t headerChunkSize = 4 + 4 + 13 + 4;  // length, type, data, CRC
constexpr std::size_t chunkFrameSize = 4 + 4 + 4;        // length, type, CRC
constexpr std::uint8_t subFilter = 1;

std::uint8_t* putWord(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
    return at + 4;
}

std::uint8_t* putType(std::uint8_t* at, const char* type)
{
    std::copy(type, type + 4, at);
    return at + 4;
}

// The CRC that ends a chunk covers its type and its data.
std::uint8_t* putChunkCrc(std::uint8_t* typeAt, std::size_t dataSize)
{
    const auto crc = crc32(0L, typeAt, static_cast<uInt>(4 + dataSize));
    return putWord(typeAt + 4 + dataSize, static_cast<std::uint32_t>(crc));
}

// A row as PNG's "sub" filter gives it: each byte less the same byte of the
// pixel on its left.
void filterSub(const std::uint8_t* in, std::uint8_t* out, std::size_t stride)
{
    const std::size_t first = std::min<std::size_t>(4, stride);
    std::copy(in, in + first, out);
    for (std::size_t i = first; i < stride; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] - in[i - 4]);
}

}  // namespace

PngEncoder::PngEncoder() = default;

PngEncoder::~PngEncoder()
{
    if (stream)
        deflateEnd(stream.get());
}

std::string_view PngEncoder::encode(const std::uint8_t* pixels, unsigned width, unsigned height, RowOrder order)
{
    fileSize = 0;
    if (pixels == nullptr || width == 0 || height == 0 || width > (UINT_MAX - 1) / 4)
        return {};
    if (!stream)
    {
        stream = std::make_unique<z_stream_s>();
        if (deflateInit(stream.get(), Z_BEST_SPEED) != Z_OK)
        {
            stream.reset();
            return {};
        }
    }
    else if (deflateReset(stream.get()) != Z_OK)
    {
        return {};
    }

    const std::size_t rowsSize = (static_cast<std::size_t>(width) * 4 + 1) * height;
    const std::size_t needed = sizeof signature + headerChunkSize + 2 * chunkFrameSize +
                               deflateBound(stream.get(), static_cast<uLong>(rowsSize));
    if (file.size() < needed)
        file.resize(needed);

    std::uint8_t* at = std::copy(std::begin(signature), std::end(signature), file.data());
    at = putWord(at, 13);
    std::uint8_t* headerType = at;
    at = putWord(putType(at, "IHDR"), width);
    at = putWord(at, height);
    const std::uint8_t headerTail[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, sub filters, no interlace
    at = std::copy(std::begin(headerTail), std::end(headerTail), at);
    at = putChunkCrc(headerType, 13);
    std::uint8_t* dataType = at + 4;  // the length comes once the data is known
    const std::size_t dataAt = static_cast<std::size_t>(putType(dataType, "IDAT") - file.data());

    fileSize = dataAt;
    if (!deflateRows(pixels, width, height, order))
    {
        fileSize = 0;
        return {};
    }
    // The file may have grown: its bytes can have moved.
    const std::size_t dataSize = fileSize - dataAt;
    dataType = file.data() + dataAt - 4;
    putWord(dataType - 4, static_cast<std::uint32_t>(dataSize));
    at = putChunkCrc(dataType, dataSize);
    at = putWord(at, 0);
    putType(at, "IEND");
    at = putChunkCrc(at, 0);
    fileSize = static_cast<std::size_t>(at - file.data());
    return {reinterpret_cast<const char*>(file.data()), fileSize};
}

bool PngEncoder::deflateRows(const std::uint8_t* pixels, unsigned width, unsigned height, RowOrder order)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    row.resize(stride + 1);
    row[0] = subFilter;
    for (unsigned y = 0; y < height; ++y)
    {
        const unsigned source = order == RowOrder::TopFirst ? y : height - 1 - y;
        filterSub(pixels + source * stride, row.data() + 1, stride);
        stream->next_in = row.data();
        stream->avail_in = static_cast<uInt>(row.size());
        if (!deflateRow(y + 1 == height ? Z_FINISH : Z_NO_FLUSH))
            return false;
    }
    return true;
}

// Deflates the row in `stream` into the file after its last byte, growing the
// file when the bound it was given runs out (it never should). With Z_FINISH
// it also ends the stream.
bool PngEncoder::deflateRow(int flush)
{
    // Room for the trailing CRC and the closing chunk stays free.
    const std::size_t trailer = 4 + chunkFrameSize;
    while (true)
    {
        if (file.size() < fileSize + trailer + 1)
            file.resize(2 * file.size() + trailer + 1);
        stream->next_out = file.data() + fileSize;
        stream->avail_out = static_cast<uInt>(std::min<std::size_t>(file.size() - trailer - fileSize, UINT_MAX));
        const uInt before = stream->avail_out;
        const int result = deflate(stream.get(), flush);
        fileSize += before - stream->avail_out;
        if (result == Z_STREAM_END)
            return true;
        if (result != Z_OK && result != Z_BUF_ERROR)
            return false;
        if (flush == Z_NO_FLUSH && stream->avail_in == 0)
            return true;
    }
}

std::string encodePng(const std::uint8_t* pixels, unsigned width, unsigned height, RowOrder order)
{
    PngEncoder encoder;
    return std::string(encoder.encode(pixels, width, height, order));
}
