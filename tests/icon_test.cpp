/*
 * Checks the icon twice: first as a raw buffer of four channel bytes per pixel, then as the SFML
 * image. Both tests expect the same colour at 14, 25, which ties the buffer's layout to the
 * image's.
 */
#include "core/icon.hpp"
#include "core/sfml_compat.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{

std::array<int, 4> pixelAt(const std::vector<std::uint8_t>& pixels, int x, int y)
{
    // Pixels lie row after row, four bytes each: with a size of 64, pixel 14, 25 starts at (25 *
    // 64 + 14) * 4 = 6456.
    const int at = (y * iconSize + x) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

} // namespace

TEST(Icon, PixelsMatchWorkedExamples)
{
    const std::vector<std::uint8_t> pixels = makeIconPixels();
    // A wrong size has to end the test here, because pixelAt indexes the buffer without a bounds
    // check.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(iconSize * iconSize * 4));
    struct Case
    {
        int x, y;
        std::array<int, 4> rgba;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 0, 0}, "corner outside the disc"},
        {63, 63, {0, 0, 0, 0}, "far corner"},
        {0, 31, {0, 0, 0, 0}, "just past radius 31"},
        {1, 31, {40, 18, 60, 255}, "rim of the disc"},
        {31, 50, {80, 38, 57, 255}, "plain disc"},
        {31, 55, {199, 158, 103, 255}, "on the ring"},
        {40, 10, {157, 119, 89, 255}, "ring, upper half"},
        {14, 25, {90, 230, 255, 255}, "tip of the first stroke"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(pixelAt(pixels, c.x, c.y), c.rgba) << c.what;
    }
}

TEST(Icon, ImageCarriesThePixels)
{
    const sf::Image image = makeIcon();
    ASSERT_EQ(image.getSize().x, 64u);
    ASSERT_EQ(image.getSize().y, 64u);
    EXPECT_EQ(compat::getPixel(image, 14, 25), sf::Color(90, 230, 255, 255));
    EXPECT_EQ(compat::getPixel(image, 0, 0).a, 0);
}
