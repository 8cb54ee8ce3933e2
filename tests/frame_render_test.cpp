#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "play/camera.hpp"
#include "render/frame_layout.hpp"
#include "render/world_draw.hpp"
#include "test_support.hpp"
#include "world/content.hpp"
#include "world/stages.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

TEST(FrameLayout, LetterboxFitsTheLargestCentredSixteenByNine)
{
    const sf::FloatRect wide = letterboxViewport(1920, 1080);
    EXPECT_NEAR(compat::rectLeft(wide), 0.0f, 1e-6f);
    EXPECT_NEAR(compat::rectTop(wide), 0.0f, 1e-6f);
    EXPECT_NEAR(compat::rectWidth(wide), 1.0f, 1e-6f);
    EXPECT_NEAR(compat::rectHeight(wide), 1.0f, 1e-6f);
    const sf::FloatRect square = letterboxViewport(1000, 1000);
    EXPECT_NEAR(compat::rectLeft(square), 0.0f, 1e-6f);
    EXPECT_NEAR(compat::rectWidth(square), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(compat::rectTop(square), 7.0f / 32.0f);
    EXPECT_FLOAT_EQ(compat::rectHeight(square), 9.0f / 16.0f);
    const sf::FloatRect tall = letterboxViewport(2000, 540);  // pillars left and right
    EXPECT_FLOAT_EQ(compat::rectTop(tall), 0.0f);
    EXPECT_FLOAT_EQ(compat::rectWidth(tall), 960.0f / 2000.0f);
    EXPECT_FLOAT_EQ(compat::rectLeft(tall), (1.0f - 960.0f / 2000.0f) / 2.0f);
}

TEST(FrameLayout, SplitScreenHalvesUseTheirOwnViewports)
{
    const WorldViewports single = worldViewports(1280, 720, false);
    ASSERT_EQ(single.count, 1);
    EXPECT_EQ(single.passes[0].width, 1280);
    const WorldViewports odd = worldViewports(1281, 720, true);
    ASSERT_EQ(odd.count, 2);
    EXPECT_EQ(odd.passes[0].left, 0);
    EXPECT_EQ(odd.passes[0].width, 640);
    EXPECT_EQ(odd.passes[1].left, 641);
    EXPECT_EQ(odd.passes[1].width, 640);
    EXPECT_EQ(odd.passes[1].height, 720);
}

TEST(FrameLayout, DangerDarkensSkyAndFogOnly)
{
    const std::array<sf::Color, 6> calm = framePalette(4, 0.0f);
    const std::array<sf::Color, 6> dark = framePalette(4, 1.0f);
    EXPECT_EQ(dark[0], sf::Color(8, 6, 20));
    EXPECT_EQ(dark[1], sf::Color(20, 12, 40));
    EXPECT_EQ(dark[2], sf::Color(8, 6, 20));
    for (std::size_t n = 3; n < 6; ++n)
        EXPECT_EQ(dark[n], calm[n]);
}

TEST(CameraZoom, FifteenFramesOverAPuzzleZoomMostOfTheWay)
{
    float zoom = 0.0f;
    for (int i = 0; i < 15; ++i)
        zoom = easeZoom(zoom, 1.0f);
    EXPECT_NEAR(zoom, 1.0f - std::pow(14.0f / 15.0f, 15.0f), 1e-5f);
}

TEST(PendulumBeam, RodEndsLandOnBothJoints)
{
    struct Row
    {
        Vec3 a, b, axis;
    };
    const Row cases[] = {
        {{0, 0, 0}, {1, -1, 0}, {1, 0, 0}},  // mirrored to (1,0,0)-(0,-1,0) by the old roll sign
        {{2, 5, 1}, {2, 1, 1}, {0, 0, 1}},
        {{0, 4, 0}, {-2.1f, 1.5f, 2.1f}, normalize({-1, 0, 1})},
        {{3, 3, 3}, {3 + 0.6f, 0.5f, 3 - 0.8f}, {0.6f, 0, -0.8f}},
    };
    for (const Row& c : cases)
    {
        const Mat4 m = beamMatrix(c.a, c.b, c.axis);
        const Vec3 lower = transformPoint(m, {0, -0.5f, 0});
        const Vec3 upper = transformPoint(m, {0, 0.5f, 0});
        const bool forward = length(upper - c.b) < 1e-4f && length(lower - c.a) < 1e-4f;
        const bool backward = length(upper - c.a) < 1e-4f && length(lower - c.b) < 1e-4f;
        EXPECT_TRUE(forward || backward) << upper.x << " " << upper.y << " " << upper.z;
    }
}

namespace
{
// A game in capture mode playing chapter `chapterIndex` from its start.
struct WorldPass : ::testing::Test
{
    TempAppData appData;
    ZentTimewheel game{"unit"};

    void start(int chapterIndex)
    {
        game.renderer.capturing = true;
        game.level = buildLevel(chapterIndex);
        game.level.spice();
        game.screen = Screen::Play;
        for (Character& character : game.localPlayers)
        {
            character.state.position = game.level.start;
            character.camera.target = game.level.start + Vec3{0, 1.4f, 0};
        }
        game.selectPlayerView(0);
    }

    std::vector<CapturedDraw> drawPass(Viewport viewport, int player)
    {
        game.renderer.resetCapture();
        game.drawWorld(viewport, player);
        game.renderer.endFrame();
        return game.renderer.capture.draws;
    }
};
}

TEST_F(WorldPass, ChapterZeroDrawsOnlyLibraryMeshesAndLeavesTheCameraAlone)
{
    start(0);
    game.localPlayers[0].camera.zoom = 1.0f;
    game.selectPlayerView(0);
    const std::vector<CapturedDraw> draws = drawPass({0, 0, 1280, 720}, 0);
    EXPECT_GT(draws.size(), 50u);
    for (const CapturedDraw& draw : draws)
    {
        bool owned = draw.mesh == &game.meshes.cube || draw.mesh == &game.meshes.sphere ||
                     draw.mesh == &game.meshes.smallSphere || draw.mesh == &game.meshes.cylinder ||
                     draw.mesh == &game.meshes.cone || draw.mesh == &game.meshes.bipyramid ||
                     draw.mesh == &game.meshes.torus || draw.mesh == &game.meshes.disc ||
                     draw.mesh == &game.meshes.ring || draw.mesh == &game.meshes.thinRing ||
                     draw.mesh == &game.meshes.gear;
        for (const auto& entry : game.meshes.cache)
            owned = owned || &entry.second == draw.mesh;
        EXPECT_TRUE(owned);
    }
    // The pass only reads the zoom (the camera update eases it): player 1's
    // camera and the current copy keep it, and the eye is pulled back by it.
    EXPECT_EQ(game.localPlayers[0].camera.zoom, 1.0f);
    EXPECT_EQ(game.camera.zoom, 1.0f);
    EXPECT_FLOAT_EQ(game.renderer.eye.y, game.cameraEye.y);
    const float pitch = 0.4f + 0.25f;
    EXPECT_NEAR(game.cameraEye.y - game.camera.target.y, std::sin(pitch) * 13.5f, 1e-3f);
}

TEST_F(WorldPass, VanishedCharacterIsNotDrawnAndHurtBlinkFollowsTheTimer)
{
    start(0);
    const std::size_t full = drawPass({0, 0, 1280, 720}, 0).size();
    const auto drawnWith = [&](float respawnDelay, float hurtTime)
    {
        game.localPlayers[0].state.respawnDelay = respawnDelay;
        game.localPlayers[0].state.hurtTime = hurtTime;
        return drawPass({0, 0, 1280, 720}, 0).size();
    };
    EXPECT_LE(drawnWith(0.5f, 0.0f), full - 9);  // no shadow, no hero
    EXPECT_EQ(drawnWith(0.7f, 0.0f), full);
    EXPECT_EQ(drawnWith(0.0f, 0.2f), full);      // trunc(3) is odd: drawn
    EXPECT_LE(drawnWith(0.0f, 0.14f), full - 8);  // trunc(2.1) is even: blinked out
}

TEST_F(WorldPass, SplitScreenPassesUseTheirHalvesAndPlayerOneStaysCurrent)
{
    start(0);
    game.splitScreen = true;
    game.localPlayers[1].camera.yaw = 1.0f;
    const WorldViewports halves = worldViewports(1281, 720, true);
    drawPass(halves.passes[1], 1);
    // Projection aspect is the half's, and player 2's camera framed the pass:
    // the eye stands behind player 2's target along that camera's yaw.
    EXPECT_NEAR(game.renderer.projection[5] / game.renderer.projection[0], 640.0f / 720.0f, 1e-4f);
    const Vec3 back = game.cameraEye - game.localPlayers[1].camera.target;
    EXPECT_NEAR(std::atan2(-back.x, -back.z), 1.0f, 1e-4f);
    // The pass gives the current character back: player 1 with its own camera.
    EXPECT_EQ(game.activeIndex, 0);
    EXPECT_EQ(game.activeCharacter, &game.localPlayers[0]);
    EXPECT_EQ(game.camera.yaw, game.localPlayers[0].camera.yaw);
}

// Renders chapter 0 from its start into a 1280x720 image under a display and
// checks that sky, platforms and hero show up; the PNG stays for a look.
TEST_F(WorldPass, ChapterZeroScreenshotShowsSkyPlatformsAndHero)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; run under xvfb-run";
    sf::RenderTexture texture;
    ASSERT_TRUE(compat::makeRenderTexture(texture, 1280, 720, sf::ContextSettings(24)));
    start(0);
    game.renderer.capturing = false;
    game.target = &texture;
    game.time = 2.0f;
    game.render();
    texture.display();
    const sf::Image image = texture.getTexture().copyToImage();
    EXPECT_TRUE(image.saveToFile("chapter0_start.png"));

    const std::array<sf::Color, 6> palette = framePalette(game.level.era, 0.0f);
    const sf::Color top = compat::getPixel(image, 640, 2);
    EXPECT_NEAR(top.r, palette[0].r, 12);
    EXPECT_NEAR(top.g, palette[0].g, 12);
    EXPECT_NEAR(top.b, palette[0].b, 12);

    // The ground under the hero is the stage's platforms, not sky.
    int nonSky = 0;
    for (unsigned y = 440; y < 700; y += 8)
        for (unsigned x = 200; x < 900; x += 8)
        {
            const sf::Color c = compat::getPixel(image, x, y);
            const sf::Color sky = compat::getPixel(image, x, 2);
            nonSky += std::abs(c.r - sky.r) + std::abs(c.g - sky.g) + std::abs(c.b - sky.b) > 40 ? 1 : 0;
        }
    EXPECT_GT(nonSky, 1000);
    // Hero 0 is green: a patch of green pixels stands in the middle.
    int green = 0;
    for (unsigned y = 250; y < 470; y += 2)
        for (unsigned x = 560; x < 720; x += 2)
        {
            const sf::Color c = compat::getPixel(image, x, y);
            green += c.g > c.r + 40 && c.g > c.b + 40 ? 1 : 0;
        }
    EXPECT_GT(green, 100);
    game.target = nullptr;
}

namespace
{
// Whole frames (sky, world pass and HUD) drawn by the GL driver into an image
// with the game's 4x antialiasing.
struct FrameImages : WorldPass
{
    sf::RenderTexture texture;

    bool open()
    {
        return compat::makeRenderTexture(texture, 1280, 720, sf::ContextSettings(24, 0, 4)) && game.openFont();
    }

    sf::Image drawFrame() { return drawFrameInto(texture); }

    sf::Image drawFrameInto(sf::RenderTexture& into)
    {
        game.renderer.capturing = false;
        game.target = &into;
        game.render();
        into.display();
        game.target = nullptr;
        return into.getTexture().copyToImage();
    }

    std::size_t capturedDraws()
    {
        game.renderer.capturing = true;
        return drawPass({0, 0, 1280, 720}, 0).size();
    }
};

int differingPixels(const sf::Image& a, const sf::Image& b)
{
    int count = 0;
    for (unsigned y = 0; y < a.getSize().y; ++y)
        for (unsigned x = 0; x < a.getSize().x; ++x)
            count += compat::getPixel(a, x, y) != compat::getPixel(b, x, y) ? 1 : 0;
    return count;
}
}

// View culling drops many draws and not a single pixel: the frames with and
// without it must be equal pixel for pixel (tolerance 0), at chapter 0's
// start and at the start of chapter 16, the most crowded one, looking along
// the route and turned aside, and in split screen, whose halves have views
// of their own.
TEST_F(FrameImages, ViewCullingChangesNoPixel)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; run under xvfb-run";
    ASSERT_TRUE(open());
    struct Row
    {
        int chapter;
        float turn;   // radians added to player 1's camera yaw
        bool split;
    };
    for (const Row& c : {Row{0, 0.0f, false}, Row{0, 2.2f, false}, Row{16, 0.0f, false}, Row{16, 2.2f, false},
                          Row{0, 0.0f, true}})
    {
        start(c.chapter);
        game.splitScreen = c.split;
        game.localPlayers[0].camera.yaw += c.turn;
        game.localPlayers[1].camera.yaw += 1.5f;
        game.selectPlayerView(0);
        game.time = 3.0f;

        game.renderer.viewCulling = false;
        const std::size_t allDraws = capturedDraws();
        const sf::Image plain = drawFrame();
        game.renderer.viewCulling = true;
        const std::size_t keptDraws = capturedDraws();
        const sf::Image culled = drawFrame();

        const std::string name = "chapter " + std::to_string(c.chapter) + " turn " + std::to_string(c.turn) +
                                 (c.split ? " split" : "");
        EXPECT_LT(keptDraws, allDraws * 3 / 4) << name;
        EXPECT_EQ(differingPixels(plain, culled), 0) << name;
    }
}

// On a window that is not 16:9 the interface view is letterboxed, and the
// veils and the white flash still reach the window's edges: every pixel of the
// bands around the view differs from the same frame without them, unless it
// already had the veil's own colour.
TEST_F(FrameImages, VeilsCoverTheWholeWindowAtAnyShape)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; run under xvfb-run";
    ASSERT_TRUE(game.openFont());
    struct Row
    {
        const char* name;
        unsigned width;
        unsigned height;
        std::function<void()> veil;
        sf::Color colour;  // the veil's own
    };
    const sf::Color pauseVeil(0, 0, 20);
    const Row rows[] = {
        {"pause at 16:10", 1920, 1200, [&] { game.screen = Screen::Pause; }, pauseVeil},
        {"pause at 4:3", 800, 600, [&] { game.screen = Screen::Pause; }, pauseVeil},
        {"pause on a wide window", 2000, 900, [&] { game.screen = Screen::Pause; }, pauseVeil},
        {"Spell Book at 16:10", 1920, 1200, [&] { game.screen = Screen::SpellBook; }, sf::Color(4, 2, 12)},
        {"flash at 4:3", 800, 600, [&] { game.screenFlash = 0.2f; }, sf::Color::White},
    };
    const auto near = [](sf::Color a, sf::Color b)
    { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; };
    for (const Row& row : rows)
    {
        sf::RenderTexture window;
        ASSERT_TRUE(compat::makeRenderTexture(window, row.width, row.height, sf::ContextSettings(24))) << row.name;
        start(0);
        game.time = 2.0f;
        game.screenFlash = 0.0f;
        const sf::Image plain = drawFrameInto(window);
        row.veil();
        const sf::Image veiled = drawFrameInto(window);

        const sf::FloatRect view = letterboxViewport(row.width, row.height);
        const float left = compat::rectLeft(view) * static_cast<float>(row.width);
        const float top = compat::rectTop(view) * static_cast<float>(row.height);
        const float right = left + compat::rectWidth(view) * static_cast<float>(row.width);
        const float bottom = top + compat::rectHeight(view) * static_cast<float>(row.height);
        int bandPixels = 0;
        int unveiled = 0;
        for (unsigned y = 0; y < row.height; ++y)
            for (unsigned x = 0; x < row.width; ++x)
            {
                const float px = static_cast<float>(x) + 0.5f;
                const float py = static_cast<float>(y) + 0.5f;
                if (px > left && px < right && py > top && py < bottom)
                    continue;
                ++bandPixels;
                const sf::Color before = compat::getPixel(plain, x, y);
                unveiled += before == compat::getPixel(veiled, x, y) && !near(before, row.colour) ? 1 : 0;
            }
        EXPECT_GT(bandPixels, 50000) << row.name;
        EXPECT_EQ(unveiled, 0) << row.name;
        game.screen = Screen::Play;
    }
}

// Once the chapter boss is beaten the exit portal stands at the arena centre,
// as large as its opening fade; before that nothing is drawn there.
TEST_F(WorldPass, BeatenBossOpensTheExitPortalAtTheArenaCentre)
{
    start(0);
    game.level.arenaCentre = game.level.start + Vec3{0.0f, 0.0f, 2.0f};
    game.time = 0.0f;  // the warp's pulse is 1 at time 0
    game.modelDrawer.time = 0.0f;
    const Vec3 rings = game.level.arenaCentre + Vec3{0.0f, 1.8f, 0.0f};
    const auto portalRings = [&]
    {
        std::vector<float> sizes;
        for (const CapturedDraw& draw : drawPass({0, 0, 1280, 720}, 0))
        {
            const Vec3 at{draw.model[12], draw.model[13], draw.model[14]};
            if (draw.mesh == &game.meshes.torus && length(at - rings) < 1e-3f)
                sizes.push_back(length(Vec3{draw.model[0], draw.model[1], draw.model[2]}));
        }
        return sizes;
    };
    EXPECT_TRUE(portalRings().empty());

    game.arenaFights.bossBeaten = true;
    game.chapterPlay.portalFade = 0.4f;
    const std::vector<float> sizes = portalRings();
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_NEAR(sizes[0], 1.5f * 0.4f, 1e-4f);
    EXPECT_NEAR(sizes[2], 0.9f * 0.4f, 1e-4f);
}
