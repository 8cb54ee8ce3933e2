// The screenshot PNG writer: what it writes reads back as the same pixels,
// and the same pixels always give the same bytes.
#include "core/png_file.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

std::vector<std::uint8_t> patternPixels(unsigned width, unsigned height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : pixels)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return pixels;
}

struct Size
{
    unsigned width;
    unsigned height;
};

// The same image with its rows in the other order.
std::vector<std::uint8_t> upsideDown(const std::vector<std::uint8_t>& pixels, unsigned width, unsigned height)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(pixels.size());
    for (std::size_t y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * stride), stride,
                    flipped.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * stride));
    return flipped;
}

}  // namespace

TEST(PngFile, ReadsBackAsTheSamePixels)
{
    for (const Size size : {Size{1, 1}, Size{2, 3}, Size{37, 5}, Size{1280, 720}})
    {
        const std::vector<std::uint8_t> pixels = patternPixels(size.width, size.height);
        const std::string png = encodePng(pixels.data(), size.width, size.height);
        sf::Image image;
        ASSERT_TRUE(image.loadFromMemory(png.data(), png.size())) << size.width << "x" << size.height;
        ASSERT_EQ(image.getSize().x, size.width);
        ASSERT_EQ(image.getSize().y, size.height);
        const std::uint8_t* read = image.getPixelsPtr();
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), read)) << size.width << "x" << size.height;
    }
}

TEST(PngFile, SamePixelsGiveTheSameBytes)
{
    const std::vector<std::uint8_t> pixels = patternPixels(64, 48);
    EXPECT_EQ(encodePng(pixels.data(), 64, 48), encodePng(pixels.data(), 64, 48));
}

TEST(PngFile, AnImageWithoutPixelsGivesNoFile)
{
    const std::vector<std::uint8_t> pixels = patternPixels(4, 4);
    EXPECT_TRUE(encodePng(pixels.data(), 0, 4).empty());
    EXPECT_TRUE(encodePng(nullptr, 4, 4).empty());
}

// A render texture's rows come bottom first; the file must still show the
// top row first, and be the very file the top-first rows give.
TEST(PngFile, BottomFirstRowsAreWrittenTopFirst)
{
    for (const Size size : {Size{1, 1}, Size{3, 2}, Size{37, 5}, Size{1280, 720}})
    {
        const std::vector<std::uint8_t> pixels = patternPixels(size.width, size.height);
        const std::vector<std::uint8_t> bottomFirst = upsideDown(pixels, size.width, size.height);
        const std::string png = encodePng(bottomFirst.data(), size.width, size.height, RowOrder::BottomFirst);
        EXPECT_EQ(png, encodePng(pixels.data(), size.width, size.height)) << size.width << "x" << size.height;
        sf::Image image;
        ASSERT_TRUE(image.loadFromMemory(png.data(), png.size())) << size.width << "x" << size.height;
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image.getPixelsPtr()))
            << size.width << "x" << size.height;
    }
}

// One encoder serves a whole run: whatever it wrote before, the next image's
// file is the one a new encoder makes.
TEST(PngFile, AReusedEncoderGivesTheSameBytes)
{
    PngEncoder encoder;
    for (const Size size : {Size{1280, 720}, Size{2, 3}, Size{64, 48}, Size{1280, 720}, Size{1, 1}})
    {
        const std::vector<std::uint8_t> pixels = patternPixels(size.width, size.height);
        EXPECT_EQ(std::string(encoder.encode(pixels.data(), size.width, size.height)),
                  encodePng(pixels.data(), size.width, size.height))
            << size.width << "x" << size.height;
    }
    EXPECT_TRUE(encoder.encode(nullptr, 4, 4).empty());
}
