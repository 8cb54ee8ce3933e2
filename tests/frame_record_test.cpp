// A recorded frame, replayed, must give the very pixels the live frame gives,
// and recording must leave the target untouched. Two games in the same state
// draw one frame each: one live, one recorded and then replayed.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace
{
// The scenario run's off-screen image: 1280x720, depth 24, 4x antialiasing.
const sf::ContextSettings gameContext(24, 0, 4, 1, 1);
const sf::Color untouched(255, 0, 255);

struct FrameCase
{
    std::string name;
    std::function<void(ZentTimewheel&)> setUp;
};

int firstChapterOfEra(int era)
{
    for (int i = 0; i < caseCount; ++i)
    {
        if (caseTable()[static_cast<std::size_t>(i)].era == era)
            return i;
    }
    return 0;
}

// Each case puts a game where a frame shows one kind of drawing: the menu
// diorama with text, chapter play with its HUD, a starry era darkened by
// danger with two split-screen passes, the cutscene's 2D sky under its 3D
// scene, and the special stage.
std::vector<FrameCase> frameCases()
{
    return {
        {"title", [](ZentTimewheel& game) { game.screenTime = 3.0f; }},
        {"play", [](ZentTimewheel& game)
         {
             game.enterChapter(0, 0);
             game.update(1.0f / 60.0f);
         }},
        {"starry_split_danger", [](ZentTimewheel& game)
         {
             game.enterChapter(firstChapterOfEra(3), 0);
             game.splitScreen = true;
             game.hubState.danger = 0.5f;
             game.screenFlash = 0.1f;
             game.update(1.0f / 60.0f);
         }},
        {"intro", [](ZentTimewheel& game)
         {
             game.switchScreen(Screen::Intro);
             game.introTime = 12.5f;
             game.time = 12.5f;
         }},
        {"special", [](ZentTimewheel& game)
         {
             game.enterChapter(2, 0);
             game.startSpecialStage();
             game.update(1.0f / 60.0f);
         }},
    };
}

struct DrawnFrame
{
    sf::Image image;
    float zoom = 0.0f;  // player 1's camera zoom after the frame: drawing only reads it
};

// One game in the case's state draws one frame into the image, cleared to
// magenta first; `recorded` draws it into the record. `beforeReplay` gets the
// image as the frame left it, before any replay.
DrawnFrame drawFrame(sf::RenderTexture& texture, const FrameCase& frameCase, bool recorded, sf::Image* beforeReplay)
{
    texture.setActive(true);
    texture.clear(untouched);
    ZentTimewheel game("unit");
    EXPECT_TRUE(game.openFont());
    frameCase.setUp(game);
    game.target = &texture;
    game.frameRecord.recording = recorded;
    const float zoomBefore = game.localPlayers[0].camera.zoom;
    game.render();
    EXPECT_EQ(game.localPlayers[0].camera.zoom, zoomBefore);
    if (beforeReplay)
    {
        texture.display();
        *beforeReplay = texture.getTexture().copyToImage();
    }
    if (recorded)
        game.rasteriseFrameRecord();
    texture.display();
    DrawnFrame out;
    out.image = texture.getTexture().copyToImage();
    out.zoom = game.localPlayers[0].camera.zoom;
    game.target = nullptr;
    return out;
}

int differingPixels(const sf::Image& a, const sf::Image& b)
{
    int count = 0;
    for (unsigned y = 0; y < a.getSize().y; ++y)
        for (unsigned x = 0; x < a.getSize().x; ++x)
            count += compat::getPixel(a, x, y) == compat::getPixel(b, x, y) ? 0 : 1;
    return count;
}
}

TEST(FrameRecord, ReplayedFrameMatchesTheLiveFramePixelForPixel)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; run under xvfb-run";
    TempAppData appData;
    sf::RenderTexture texture;
    ASSERT_TRUE(compat::makeRenderTexture(texture, 1280, 720, gameContext));
    for (const FrameCase& frameCase : frameCases())
    {
        SCOPED_TRACE(frameCase.name);
        const DrawnFrame live = drawFrame(texture, frameCase, false, nullptr);
        sf::Image beforeReplay;
        const DrawnFrame replayed = drawFrame(texture, frameCase, true, &beforeReplay);

        // Recording drew nothing: the image is still the clear colour.
        EXPECT_EQ(compat::getPixel(beforeReplay, 640, 360), untouched);
        EXPECT_EQ(compat::getPixel(beforeReplay, 5, 5), untouched);
        EXPECT_EQ(compat::getPixel(beforeReplay, 1275, 715), untouched);

        // The live frame drew something, and the replay drew the same.
        EXPECT_NE(compat::getPixel(live.image, 640, 360), untouched);
        EXPECT_EQ(differingPixels(live.image, replayed.image), 0);
        EXPECT_FLOAT_EQ(live.zoom, replayed.zoom);
    }
}

// A frame is replayed once however many shots are taken of it, and the next
// frame's record starts empty.
TEST(FrameRecord, ReplaysOnceAndEachFrameStartsAFreshRecord)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; run under xvfb-run";
    TempAppData appData;
    sf::RenderTexture texture;
    ASSERT_TRUE(compat::makeRenderTexture(texture, 1280, 720, gameContext));
    ZentTimewheel game("unit");
    ASSERT_TRUE(game.openFont());
    game.enterChapter(0, 0);
    game.target = &texture;
    game.frameRecord.recording = true;

    game.render();
    const std::size_t steps = game.frameRecord.steps.size();
    const std::size_t passes = game.renderer.capture.passes.size();
    EXPECT_GT(steps, 10u);
    EXPECT_EQ(passes, 1u);
    game.rasteriseFrameRecord();
    EXPECT_TRUE(game.frameRecord.rasterised);

    // Something drawn over the image after the replay stays: a second shot of
    // the same frame does not draw the frame again.
    texture.clear(untouched);
    game.rasteriseFrameRecord();
    texture.display();
    EXPECT_EQ(compat::getPixel(texture.getTexture().copyToImage(), 640, 360), untouched);

    game.render();
    EXPECT_FALSE(game.frameRecord.rasterised);
    EXPECT_EQ(game.frameRecord.steps.size(), steps);
    EXPECT_EQ(game.renderer.capture.passes.size(), passes);
    game.target = nullptr;
}
