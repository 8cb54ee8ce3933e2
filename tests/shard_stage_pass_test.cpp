// The special stage's 3D pass in capture mode for every era (camera, slabs in
// the era's colours, rails, items, gates, the stunned hero's blink), its HUD
// helpers, and one rendered frame under a display saved for a look.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "play/shard_stage.hpp"
#include "render/shard_stage_draw.hpp"
#include "test_support.hpp"
#include "ui/hud_special.hpp"
#include "world/content.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{

Vec3 translationOf(const Mat4& m)
{
    return {m[12], m[13], m[14]};
}

struct SpecialPass : ::testing::Test
{
    TempAppData appData;
    ZentTimewheel game{"unit"};

    void start(int era, float distance)
    {
        game.specialStage = buildSpecialStage(era);
        game.specialStage.distance = distance;
        game.screen = Screen::SpecialStage;
        game.time = 1.5f;
    }

    std::vector<CapturedDraw> draw()
    {
        game.renderer.capturing = true;
        game.renderer.resetCapture();
        game.drawSpecialStage3D({0, 0, 1280, 720});
        game.renderer.endFrame();
        return game.renderer.capture.draws;
    }

    int count(const std::vector<CapturedDraw>& draws, const Mesh& mesh) const
    {
        int n = 0;
        for (const CapturedDraw& d : draws)
            n += d.mesh == &mesh ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(SpecialPass, EveryEraDrawsItsTrackItemsAndCamera)
{
    for (int era = 0; era < eraCount; ++era)
    {
        const float d = 38.0f + 50.0f * static_cast<float>(era);
        start(era, d);
        game.specialStage.lateral = 1.0f;
        const std::vector<CapturedDraw> draws = draw();

        // The chase camera sits behind and above the hero.
        EXPECT_NEAR(length(game.cameraEye - trackPoint(d - 7.0f, 0.5f, 3.2f)), 0.0f, 1e-4f) << era;
        EXPECT_EQ(game.renderer.eye, game.cameraEye);

        // One lit slab per two units from 10 behind to 140 ahead, in the
        // era's colours, each over the centre line.
        int slabs = 0;
        for (float t = 2.0f * std::floor(d / 2.0f) - 10.0f; t < d + 140.0f && t < 670.0f; t += 2.0f, ++slabs)
        {
            const Vec3 centre = trackCentre(t + 1.0f);
            bool found = false;
            for (const CapturedDraw& slab : draws)
                found = found || (slab.mesh == &game.meshes.cube && slab.lit &&
                                  slab.colour == trackSlabColour(era, t) &&
                                  length(translationOf(slab.model) - centre) < 1e-3f);
            EXPECT_TRUE(found) << "era " << era << " slab at " << t;
        }
        EXPECT_EQ(slabs, 75);
        const sf::Color night = lerpColor(eraColour(era, 5), sf::Color(20, 20, 40), 0.55f);
        EXPECT_EQ(trackSlabColour(era, 2.0f), night);
        EXPECT_EQ(trackSlabColour(era, -10.0f), night);

        // Orbs and mines in reach; a mine is a body and six spikes.
        int orbs = 0;
        int mines = 0;
        for (const StageItem& item : game.specialStage.items)
            if (item.distance >= d - 6.0f && item.distance <= d + 120.0f)
                (item.mine != 0 ? mines : orbs) += 1;
        EXPECT_EQ(count(draws, game.meshes.bipyramid), orbs) << era;
        EXPECT_EQ(count(draws, game.meshes.cone), 6 * mines) << era;
        EXPECT_GT(orbs, 0);
    }
}

TEST_F(SpecialPass, TakenItemsAndPassedGatesAreGone)
{
    start(4, 100.0f);
    EXPECT_EQ(count(draw(), game.meshes.torus), 1) << "gate 1 stands 113 ahead";
    const int orbsBefore = count(draw(), game.meshes.bipyramid);
    for (StageItem& item : game.specialStage.items)
        if (item.mine == 0)
            item.taken = true;
    EXPECT_EQ(count(draw(), game.meshes.bipyramid), 0);
    EXPECT_GT(orbsBefore, 0);

    start(4, 0.0f);
    EXPECT_EQ(count(draw(), game.meshes.torus), 0) << "no gate within 140 at the start";
    start(4, 300.0f);
    game.specialStage.gateIndex = 1;
    const std::vector<CapturedDraw> draws = draw();
    ASSERT_EQ(count(draws, game.meshes.torus), 1);
    for (const CapturedDraw& gate : draws)
        if (gate.mesh == &game.meshes.torus)
        {
            const float g = game.specialStage.gateDistance[1];
            EXPECT_NEAR(length(translationOf(gate.model) - (trackCentre(g) + trackFrame(g).tangent * 2.0f)), 0.0f,
                        1e-3f);
        }
}

// A stunned hero blinks: see-through on even fifteenths of a second.
TEST_F(SpecialPass, StunnedHeroBlinks)
{
    start(2, 50.0f);
    const auto translucent = [this] {
        int n = 0;
        for (const CapturedDraw& d : draw())
            n += d.queue == DrawQueue::Translucent ? 1 : 0;
        return n;
    };
    game.specialStage.stunTime = 0.1f;  // trunc(1.5) = 1: drawn solid
    const int solid = translucent();
    game.specialStage.stunTime = 0.14f;  // trunc(2.1) = 2: faded
    EXPECT_GT(translucent(), solid);
}

TEST(SpecialLooks, RainbowChannelsStayInRangeAndRepeat)
{
    EXPECT_EQ(stageRainbow(0.0f), sf::Color(167, 80 + static_cast<int>(175.0f * (0.5f + 0.5f * std::sin(2.1f))),
                                            80 + static_cast<int>(175.0f * (0.5f + 0.5f * std::sin(4.2f)))));
    for (float a = -7.0f; a < 7.0f; a += 0.37f)
    {
        const sf::Color c = stageRainbow(a);
        for (int channel : {int(c.r), int(c.g), int(c.b)})
        {
            EXPECT_GE(channel, 80);
            EXPECT_LE(channel, 255);
        }
        EXPECT_EQ(c.a, 255);
    }
}

TEST(SpecialHud, GateLine)
{
    SpecialStageRun run = buildSpecialStage(0);
    run.gateRequired = {12, 30, 50};
    run.gateIndex = 1;
    EXPECT_EQ(nextGateText(run), "Gate 2: 30 orbs");
    run.gateIndex = 3;
    EXPECT_EQ(nextGateText(run), "");
}

// The whole frame of the special stage under a display: the track in front
// of the hero and the HUD; the PNG stays in the build folder for a look.
TEST_F(SpecialPass, ScreenshotShowsTrackHeroAndHud)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; run under xvfb-run";
    game.fontPaths = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    game.openFont();
    sf::RenderTexture texture;
    ASSERT_TRUE(compat::makeRenderTexture(texture, 1280, 720, sf::ContextSettings(24)));
    start(3, 150.0f);
    game.specialStage.orbs = 23;
    game.specialStage.lateral = 0.8f;
    game.screenTime = 1.0f;
    game.modelDrawer.time = game.time;
    game.renderer.capturing = false;
    game.target = &texture;
    game.render();
    texture.display();
    const sf::Image image = texture.getTexture().copyToImage();
    EXPECT_TRUE(image.saveToFile("special_stage.png"));

    // The lower middle of the picture is track, not sky.
    int nonSky = 0;
    for (unsigned y = 420; y < 700; y += 8)
        for (unsigned x = 300; x < 980; x += 8)
        {
            const sf::Color c = compat::getPixel(image, x, y);
            const sf::Color sky = compat::getPixel(image, x, 2);
            nonSky += std::abs(c.r - sky.r) + std::abs(c.g - sky.g) + std::abs(c.b - sky.b) > 40 ? 1 : 0;
        }
    EXPECT_GT(nonSky, 800);
    game.target = nullptr;
}
