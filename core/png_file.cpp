// A small PNG writer on zlib. A scenario run saves many 1280x720 screenshots;
// zlib's fastest level with the "sub" row filter writes one in a fraction of
// the time a best-compression encoder takes, for somewhat larger files.
#include "core/png_file.hpp"

#include "core/files.hpp"

#include <zlib.h>

#include <vector>

namespace
{

void appendWord(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>((value >> 24) & 0xff));
    out.push_back(static_cast<char>((value >> 16) & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
    out.push_back(static_cast<char>(value & 0xff));
}

// One chunk: length, type, data and the CRC of type and data.
void appendChunk(std::string& out, const char* type, const std::string& data)
{
    appendWord(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    appendWord(out, static_cast<std::uint32_t>(crc32(0L, bytes, static_cast<uInt>(4 + data.size()))));
}

// The image as PNG scanlines: each row a filter byte (1, "sub") and the byte
// differences to the pixel on its left.
std::vector<std::uint8_t> filteredRows(const std::uint8_t* pixels, unsigned width, unsigned height)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> rows((stride + 1) * height);
    for (std::size_t y = 0; y < height; ++y)
    {
        const std::uint8_t* in = pixels + y * stride;
        std::uint8_t* out = rows.data() + y * (stride + 1);
        out[0] = 1;
        for (std::size_t i = 0; i < 4 && i < stride; ++i)
            out[1 + i] = in[i];
        for (std::size_t i = 4; i < stride; ++i)
            out[1 + i] = static_cast<std::uint8_t>(in[i] - in[i - 4]);
    }
    return rows;
}

bool deflateRows(const std::vector<std::uint8_t>& rows, std::string& out)
{
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    out.resize(size);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, rows.data(), static_cast<uLong>(rows.size()),
                  Z_BEST_SPEED) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

}  // namespace

std::string encodePng(const std::uint8_t* pixels, unsigned width, unsigned height)
{
    if (pixels == nullptr || width == 0 || height == 0)
        return {};
    std::string compressed;
    if (!deflateRows(filteredRows(pixels, width, height), compressed))
        return {};
    std::string header;
    appendWord(header, width);
    appendWord(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string& path, const std::uint8_t* pixels, unsigned width, unsigned height)
{
    const std::string png = encodePng(pixels, width, height);
    return !png.empty() && writeFileWhole(path, png);
}
