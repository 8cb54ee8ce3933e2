/*
 * Poses heroes and checks the draw calls that result, not any rendered pixels. Tests fill a
 * HeroPose, hand it to drawer.drawHero and fetch the recorded draws with collect(), once per drawn
 * pose so that two heroes never share a list. Body parts are recognised by mesh address, exact
 * colour or place in the list, so changing the order in which parts are drawn can break these
 * tests though the picture stays the same.
 */
#include "model_fixture.hpp"

#include "world/content.hpp"

#include <cmath>

namespace
{
using HeroModel = ModelFixture;

// Draws with a visible alpha in the order they were recorded.
std::vector<CapturedDraw> visible(const std::vector<CapturedDraw>& draws)
{
    std::vector<CapturedDraw> out;
    for (const CapturedDraw& draw : draws)
        if (draw.colour.a > 0)
            out.push_back(draw);
    return out;
}

// Compares in order and without tolerance, matrices included, so it suits only poses that should
// lead to identical arithmetic, such as two values clamped to the same limit. The queue is not
// compared.
bool sameDraws(const std::vector<CapturedDraw>& a, const std::vector<CapturedDraw>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].mesh != b[i].mesh || a[i].colour != b[i].colour || a[i].model.m != b[i].model.m)
            return false;
    return true;
}
}

TEST_F(HeroModel, EveryHeroDrawsFromLibraryMeshesInBudget)
{
    for (int hero = 0; hero < heroRowCount; ++hero)
    {
        HeroPose pose;
        pose.hero = hero;
        pose.time = 0.7f;
        drawer.drawHero(pose);
        const std::vector<CapturedDraw> draws = collect();
        SCOPED_TRACE(hero);
        expectLibraryMeshes(draws);
        EXPECT_GE(draws.size(), 8u);
        EXPECT_LE(draws.size(), 30u);
    }
}

TEST_F(HeroModel, SquashIsClampedAndOnlyZeroSwingsTheFeet)
{
    HeroPose pose;
    pose.hero = 0;
    pose.time = 0.3f;
    pose.squash = 5.0f;
    drawer.drawHero(pose);
    const std::vector<CapturedDraw> huge = collect();
    // 5.0 and 0.4 must give identical draws, so the upper limit of squash is 0.4 or lower.
    pose.squash = 0.4f;
    drawer.drawHero(pose);
    EXPECT_TRUE(sameDraws(huge, collect()));

    // The feet are the last two small spheres; they swing along z only at squash 0.
    const auto footZ = [&](float squash)
    {
        pose.squash = squash;
        drawer.drawHero(pose);
        const std::vector<CapturedDraw> draws = collect();
        // The last draw is one of the two feet. The pose is captured by reference, so hero 0 and
        // time 0.3 still apply.
        return translationOf(draws[draws.size() - 1].model).z;
    };
    EXPECT_NE(footZ(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(footZ(0.001f), 0.0f);
}

TEST_F(HeroModel, AlphaZeroLeavesOnlyEyesAndEffects)
{
    HeroPose pose;
    pose.hero = 0;  // a shaped body, no wings
    pose.alpha = 0.0f;
    drawer.drawHero(pose);
    const std::vector<CapturedDraw> plain = collect();
    EXPECT_EQ(plain.size(), 4u);  // two eye whites, two pupils
    for (const CapturedDraw& draw : plain)
        EXPECT_EQ(draw.mesh, &meshes.smallSphere);

    pose.trail = true;
    pose.sparkles = true;
    pose.shield = true;
    pose.bubble = true;
    drawer.drawHero(pose);
    // Alpha is still 0, so the four eye draws remain. The trail adds 4, and sparkles, shield and
    // bubble add the other 5 between them.
    EXPECT_EQ(collect().size(), 4u + 4u + 3u + 2u);

    pose = HeroPose{};
    pose.alpha = 7.0f;
    drawer.drawHero(pose);
    const std::vector<CapturedDraw> over = collect();
    pose.alpha = 1.0f;
    drawer.drawHero(pose);
    EXPECT_TRUE(sameDraws(over, collect()));
}

TEST_F(HeroModel, RainbowGoldenWingsKeepDarkLidAndNoShimmer)
{
    HeroPose pose;
    pose.hero = 3;  // golden wings on a prism body
    pose.time = 0.5f;  // shimmer band is running: fmod(0.3, 1.8) < 1
    drawer.drawHero(pose);
    const std::vector<CapturedDraw> gilded = collect();
    pose.rainbow = true;
    drawer.drawHero(pose);
    const std::vector<CapturedDraw> rainbow = collect();

    const sf::Color gold(255, 215, 0, 255);
    int wings = 0;
    for (const CapturedDraw& draw : rainbow)
        wings += draw.colour == gold ? 1 : 0;
    EXPECT_EQ(wings, 2);
    // Gilded: body, lid, shimmer, sparkle; rainbow: glow, body, lid only.
    const Mesh& prism = meshes.shape(0, 6);
    EXPECT_EQ(countMesh(gilded, prism), 3);
    EXPECT_EQ(countMesh(rainbow, prism), 2);
    // The blue part is 30 * 0.55 = 16.5, cut to 16; the exact match below would fail if it were
    // rounded up.
    const sf::Color dark(132, 99, 16, 255);  // 240, 180, 30 at 55 %
    bool darkLid = false;
    for (const CapturedDraw& draw : rainbow)
        darkLid = darkLid || (draw.mesh == &prism && draw.colour == dark);
    EXPECT_TRUE(darkLid);
}

TEST_F(HeroModel, TrailFollowsYawNotSpinAndIgnoresScale)
{
    HeroPose pose;
    pose.hero = 1;
    pose.position = {2, 1, 3};
    pose.yaw = 0.5f;
    pose.spin = 2.0f;
    pose.scale = 3.0f;
    pose.trail = true;
    drawer.drawHero(pose);
    const std::vector<CapturedDraw> draws = collect();
    // Trail spheres are the translucent ones, drawn far to near after the pass.
    int found = 0;
    for (const CapturedDraw& draw : visible(draws))
    {
        if (draw.queue != DrawQueue::Translucent)
            continue;
        const Vec3 at = translationOf(draw.model);
        const Vec3 back = at - pose.position;
        EXPECT_NEAR(back.y, 0.55f, 1e-5f);
        // Straight behind the pose's yaw.
        EXPECT_NEAR(back.x * std::cos(0.5f) - back.z * std::sin(0.5f), 0.0f, 1e-5f);
        // Forward for this yaw is (sin 0.5, cos 0.5) in x and z, so a negative projection means
        // behind. Were the spin of 2.0 added to the yaw, the sideways offset above would be sin 2,
        // about 0.91 of the distance, not 0.
        EXPECT_LT(back.x * std::sin(0.5f) + back.z * std::cos(0.5f), 0.0f);
        // With i from 1 to 4 the sizes run from 0.46 down to 0.19. Tripled, even the smallest
        // would be 0.57 and break the limit.
        EXPECT_LE(draw.model[0], 0.46f + 1e-5f);  // scale 0.55 - 0.09 i, not times 3
        ++found;
    }
    // Without this count the loop would pass when no trail was drawn.
    EXPECT_EQ(found, 4);
}

TEST_F(HeroModel, RoundHeroHasNoShapeExtrasAndItsFaceRolls)
{
    HeroPose pose;
    pose.hero = 4;  // a ball body
    drawer.drawHero(pose);
    const std::vector<CapturedDraw> still = collect();
    EXPECT_EQ(countMesh(still, meshes.sphere), 1);
    EXPECT_EQ(countMesh(still, meshes.cone), 0);
    EXPECT_EQ(countMesh(still, meshes.cylinder), 0);
    EXPECT_EQ(countMesh(still, meshes.smallSphere), 4 + 7 + 2);

    pose.spin = 0.5f;  // the face turns with pitch 1.5 about the body centre
    drawer.drawHero(pose);
    const std::vector<CapturedDraw> rolled = collect();
    const Vec3 eyeStill = translationOf(still[1].model);
    const Vec3 eyeRolled = translationOf(rolled[1].model);
    // Height shows the roll: a turn about the upright axis would leave the eye's y unchanged.
    EXPECT_GT(std::fabs(eyeStill.y - eyeRolled.y), 0.1f);
}
