// PNG files of RGBA images, made quickly: the screenshots of a scenario run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct z_stream_s;

// The order of an image's rows in memory. GL keeps a render texture's rows
// bottom first; a PNG file always stores its top row first.
enum class RowOrder
{
    TopFirst,
    BottomFirst,
};

// Makes PNG files of width x height RGBA images (4 bytes a pixel, no padding
// between rows): 8-bit RGBA, each row filtered by its left neighbour and
// deflated at zlib's fastest level, one row at a time. The zlib state, the
// filtered row and the file bytes are kept from one image to the next, so a
// run that saves many screenshots allocates them once. The same pixels
// always give the same bytes.
class PngEncoder
{
public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The file's bytes, valid until the next call; empty when the image has
    // no pixels or zlib fails.
    std::string_view encode(const std::uint8_t* pixels, unsigned width, unsigned height,
                            RowOrder order = RowOrder::TopFirst);

private:
    bool deflateRows(const std::uint8_t* pixels, unsigned width, unsigned height, RowOrder order);
    bool deflateRow(int flush);

    std::unique_ptr<z_stream_s> stream;  // set up by the first image, reset for each next one
    std::vector<std::uint8_t> row;       // one filtered row: filter byte, then its bytes
    std::vector<std::uint8_t> file;      // the file so far; grows, never shrinks
    std::size_t fileSize = 0;            // how much of `file` holds the file
};

// The PNG file of one image, by an encoder of its own.
std::string encodePng(const std::uint8_t* pixels, unsigned width, unsigned height,
                      RowOrder order = RowOrder::TopFirst);
