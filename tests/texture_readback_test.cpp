// A screenshot read straight from GL must be the image SFML's copy gives: the
// same pixels, top row first in the file. Needs a display (xvfb-run).
#include "core/sfml_compat.hpp"
#include "render/texture_readback.hpp"
#include "scenario/screenshot_writer.hpp"
#include "temp_folder.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    TempFolder folder{"zenttw-readback"};

    // Marks the picture as shot number `shot` with a stripe of its own place
    // and colour, so each shot's file can only match its own image; returns
    // that image as SFML copies it.
    sf::Image markShot(int shot)
    {
        sf::RectangleShape stripe({6.0f, static_cast<float>(height) - 10.0f});
        stripe.setPosition({10.0f + 20.0f * static_cast<float>(shot), 5.0f});
        stripe.setFillColor(sf::Color(static_cast<std::uint8_t>(40 * shot), 200, static_cast<std::uint8_t>(250 - 40 * shot)));
        texture.draw(stripe);
        texture.display();
        return texture.getTexture().copyToImage();
    }

    std::string shotPath(const std::string& name) const { return (folder.path / (name + ".png")).string(); }

    static void expectSavedImage(const std::string& path, const sf::Image& expected)
    {
        sf::Image saved;
        ASSERT_TRUE(saved.loadFromFile(path)) << path;
        expectQuarters(saved);
        EXPECT_TRUE(std::equal(expected.getPixelsPtr(), expected.getPixelsPtr() + std::size_t{width} * height * 4,
                               saved.getPixelsPtr()))
            << path;
    }
};

// Shots one after the other through one writer (the kept buffers take turns,
// each shot read while the one before it is written): each file holds its own
// image, top row first, once finish() returns.
TEST_F(SavedShotTest, EachFileHoldsItsOwnImageTopRowFirst)
{
    ScreenshotWriter writer;
    std::vector<sf::Image> images;
    for (int shot = 0; shot < 3; ++shot)
    {
        images.push_back(markShot(shot));
        writer.save(texture, shotPath("shot" + std::to_string(shot)));
    }
    writer.finish();
    for (int shot = 0; shot < 3; ++shot)
        expectSavedImage(shotPath("shot" + std::to_string(shot)), images[static_cast<std::size_t>(shot)]);
    EXPECT_TRUE(writer.takeFailures().empty());
}

// The run ends right after its last shot: the writer still writes it.
TEST_F(SavedShotTest, TheLastShotIsWrittenBeforeTheWriterGoes)
{
    sf::Image first;
    sf::Image last;
    {
        ScreenshotWriter writer;
        first = markShot(0);
        writer.save(texture, shotPath("first"));
        last = markShot(1);
        writer.save(texture, shotPath("last"));
    }
    expectSavedImage(shotPath("first"), first);
    expectSavedImage(shotPath("last"), last);
}

// A shot that cannot be written leaves no file and is handed out once as a
// failure, so the run can fail; the next shot is written as usual.
TEST_F(SavedShotTest, AShotThatCannotBeWrittenIsReportedAndTheNextIsWritten)
{
    ScreenshotWriter writer;
    const std::string missing = (folder.path / "missing" / "shot.png").string();
    markShot(0);
    writer.save(texture, missing);
    const sf::Image next = markShot(1);
    writer.save(texture, shotPath("shot"));
    writer.finish();
    EXPECT_FALSE(std::filesystem::exists(folder.path / "missing"));
    expectSavedImage(shotPath("shot"), next);
    EXPECT_EQ(writer.takeFailures(), std::vector<std::string>{missing});
    EXPECT_TRUE(writer.takeFailures().empty());
}

// A link standing where a shot goes is never followed nor replaced: the shot
// is refused (the run reports it), the link stays and the file it points at
// keeps what it held.
TEST_F(SavedShotTest, ALinkInTheShotsPlaceIsNeitherFollowedNorReplaced)
{
    const std::filesystem::path target = folder.path / "not-ours.txt";
    {
        std::ofstream(target) << "keep me\n";
    }
    std::filesystem::create_symlink(target, shotPath("shot"));
    ScreenshotWriter writer;
    markShot(0);
    writer.save(texture, shotPath("shot"));
    writer.finish();
    EXPECT_TRUE(std::filesystem::is_symlink(shotPath("shot")));
    EXPECT_EQ(writer.takeFailures(), std::vector<std::string>{shotPath("shot")});
    std::ifstream kept(target);
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, "keep me");
}
