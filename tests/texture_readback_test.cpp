// A screenshot read straight from GL must be the image SFML's copy gives: the
// same pixels, top row first in the file. Needs a display (xvfb-run).
#include "core/sfml_compat.hpp"
#include "render/texture_readback.hpp"
#include "scenario/screenshot_writer.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace
{

// An odd, non-power-of-two size, as the game's 1280x720 is not one either.
const unsigned width = 90;
const unsigned height = 50;

// Four quarters of different colours, so a picture turned upside down or
// mirrored cannot pass, drawn with the antialiasing the game's shots use.
struct ReadbackTest : ::testing::Test
{
    sf::RenderTexture texture;

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display; run under xvfb-run";
        ASSERT_TRUE(compat::makeRenderTexture(texture, width, height, compat::contextSettings(24, 4)));
        texture.clear(sf::Color::Black);
        const float halfWidth = width / 2.0f;
        const float halfHeight = height / 2.0f;
        drawQuarter(0, 0, sf::Color(220, 30, 30));
        drawQuarter(halfWidth, 0, sf::Color(30, 220, 30));
        drawQuarter(0, halfHeight, sf::Color(30, 30, 220));
        drawQuarter(halfWidth, halfHeight, sf::Color(240, 240, 60));
        texture.display();
    }

    void drawQuarter(float left, float top, sf::Color colour)
    {
        sf::RectangleShape quarter({width / 2.0f, height / 2.0f});
        quarter.setPosition({left, top});
        quarter.setFillColor(colour);
        texture.draw(quarter);
    }

    static void expectPixel(const sf::Image& image, unsigned x, unsigned y, sf::Color colour)
    {
        EXPECT_EQ(compat::getPixel(image, x, y).toInteger(), colour.toInteger()) << x << "," << y;
    }

    // The quarters where SFML's copy puts them, so the comparisons below
    // compare against a right picture.
    static void expectQuarters(const sf::Image& image)
    {
        ASSERT_EQ(image.getSize(), sf::Vector2u(width, height));
        expectPixel(image, 2, 2, sf::Color(220, 30, 30));
        expectPixel(image, width - 3, 2, sf::Color(30, 220, 30));
        expectPixel(image, 2, height - 3, sf::Color(30, 30, 220));
        expectPixel(image, width - 3, height - 3, sf::Color(240, 240, 60));
    }
};

}  // namespace

TEST_F(ReadbackTest, GivesSfmlsPixelsBottomRowFirst)
{
    const sf::Image copied = texture.getTexture().copyToImage();
    expectQuarters(copied);

    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(readRenderTexturePixels(texture, pixels));
    ASSERT_EQ(pixels.size(), std::size_t{width} * height * 4);
    const std::size_t stride = std::size_t{width} * 4;
    for (unsigned y = 0; y < height; ++y)
    {
        const std::uint8_t* read = pixels.data() + (height - 1 - y) * stride;
        ASSERT_TRUE(std::equal(read, read + stride, copied.getPixelsPtr() + y * stride)) << "row " << y;
    }
}

struct SavedShotTest : ReadbackTest
{
    std::filesystem::path folder;

    void SetUp() override
    {
        ReadbackTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("zenttw-readback-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }

    void TearDown() override { std::filesystem::remove_all(folder); }

    void expectSavedImage(const std::string& path)
    {
        sf::Image saved;
        ASSERT_TRUE(saved.loadFromFile(path)) << path;
        expectQuarters(saved);
        const sf::Image copied = texture.getTexture().copyToImage();
        EXPECT_TRUE(std::equal(copied.getPixelsPtr(), copied.getPixelsPtr() + std::size_t{width} * height * 4,
                               saved.getPixelsPtr()))
            << path;
    }
};

// Shots one after the other through one writer (the kept buffers take turns),
// each file whole once finish() returns.
TEST_F(SavedShotTest, HoldsTheImageTopRowFirst)
{
    ScreenshotWriter writer;
    for (int shot = 0; shot < 3; ++shot)
    {
        const std::string path = (folder / ("shot" + std::to_string(shot) + ".png")).string();
        writer.save(texture, path);
        writer.finish();
        expectSavedImage(path);
    }
}

// The run ends right after its last shot: the writer still writes it.
TEST_F(SavedShotTest, TheLastShotIsWrittenBeforeTheWriterGoes)
{
    const std::string first = (folder / "first.png").string();
    const std::string last = (folder / "last.png").string();
    {
        ScreenshotWriter writer;
        writer.save(texture, first);
        writer.save(texture, last);
    }
    expectSavedImage(first);
    expectSavedImage(last);
}

TEST_F(SavedShotTest, AShotThatCannotBeWrittenLeavesNoFileAndTheNextIsWritten)
{
    ScreenshotWriter writer;
    writer.save(texture, (folder / "missing" / "shot.png").string());
    const std::string path = (folder / "shot.png").string();
    writer.save(texture, path);
    writer.finish();
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    expectSavedImage(path);
}
