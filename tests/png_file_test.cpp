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
