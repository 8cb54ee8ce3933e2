// Boss models and boss hazards in the renderer's capture mode: what each way
// of drawing a boss queues, its growth, its hit flash and the floor hazards.
#include "model_fixture.hpp"

#include "play/boss.hpp"
#include "render/colour.hpp"
#include "world/content.hpp"

namespace
{
using BossModels = ModelFixture;

Boss standingBoss(int index)
{
    Level level;
    level.arenaCentre = {2.0f, 1.0f, -3.0f};
    Boss boss = makeBoss(index, level);
    boss.state = BossMove;
    return boss;
}
}

TEST_F(BossModels, EveryRowDrawsFromLibraryMeshes)
{
    for (int index = 0; index < bossRowCount; ++index)
    {
        SCOPED_TRACE(index);
        drawer.drawBoss(standingBoss(index), 1.0f);
        const std::vector<CapturedDraw> draws = collect();
        expectLibraryMeshes(draws);
        EXPECT_GE(draws.size() + renderer.capture.glowLines.positions.size(), 1u);
    }
}

TEST_F(BossModels, GenericBodyShadowBodyAccessoriesAndFace)
{
    // Row 0: gear body, legs and tail, a pair of eyes, on a shadow.
    const Boss boss = standingBoss(0);
    drawer.drawBoss(boss, 1.0f);
    const std::vector<CapturedDraw> draws = collect();
    const BossInfo& row = bossTable()[0];
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(countMesh(draws, meshes.disc), 1);       // the shadow
    EXPECT_EQ(countMesh(draws, meshes.gear), 1);       // the body
    EXPECT_EQ(countMesh(draws, meshes.cube), 4);       // four legs
    EXPECT_EQ(countMesh(draws, meshes.smallSphere), 4 + 4);  // tail, then two eyes with pupils
    const sf::Color body(row.colour.r, row.colour.g, row.colour.b, row.colour.a);
    int bodyColoured = 0;
    for (const CapturedDraw& draw : draws)
        bodyColoured += draw.colour == body ? 1 : 0;
    EXPECT_EQ(bodyColoured, 1 + 2);  // the gear and the even tail spheres
}

TEST_F(BossModels, GrowthFlashAndGoneState)
{
    Boss boss = standingBoss(0);
    boss.state = BossGone;
    drawer.drawBoss(boss, 1.0f);
    EXPECT_TRUE(collect().empty());
    boss.state = BossAppear;
    boss.stateTime = 2.2f;
    drawer.drawBoss(boss, 1.0f);
    EXPECT_TRUE(collect().empty());  // not grown yet, no shadow either
    boss.stateTime = 0.6f;
    drawer.drawBoss(boss, 1.0f);
    std::vector<CapturedDraw> draws = collect();
    ASSERT_FALSE(draws.empty());

    boss.state = BossWornOut;
    boss.hitCooldown = 0.9f;  // int(18) is even: the flash is on
    drawer.drawBoss(boss, 1.0f);
    draws = collect();
    for (const CapturedDraw& draw : draws)
        if (draw.mesh != &meshes.disc && !(draw.colour == sf::Color(20, 10, 30)))
        {
            EXPECT_EQ(draw.colour, sf::Color::White);
        }

    boss.hitCooldown = 0.0f;
    boss.intangible = true;
    drawer.drawBoss(boss, 1.0f);
    EXPECT_EQ(countMesh(collect(), meshes.disc), 0);  // no shadow while intangible
}

TEST_F(BossModels, BurrowerShowsItsFinAndRingOnly)
{
    Boss boss = standingBoss(5);
    boss.intangible = true;
    drawer.drawBoss(boss, 1.0f);
    const std::vector<CapturedDraw> draws = collect();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(countMesh(draws, meshes.disc), 1);
    EXPECT_EQ(countMesh(draws, meshes.cone), 1);
    EXPECT_EQ(countMesh(draws, meshes.thinRing), 1);
}

TEST_F(BossModels, HazardsByKindAndPhase)
{
    Boss boss = standingBoss(0);
    boss.rings.push_back({{0, 1, 0}, 3.0f, 8.0f, 0.5f});
    boss.beams.push_back({{0, 1, 0}, 0.0f, 1.0f, 13.0f, 0.5f, 3.0f});
    boss.beams.push_back({{0, 1, 0}, 1.0f, 1.0f, 13.0f, 0.0f, 3.0f});
    boss.slams.push_back({{4, 1, 0}, 1.1f, 0.35f});
    boss.slams.push_back({{5, 1, 0}, 0.0f, 0.35f});
    boss.orbs.push_back({{6, 1, 0}, 1.8f, 1.0f, 0.6f});
    boss.orbs.push_back({{7, 1, 0}, 1.8f, 0.0f, 0.6f});
    drawer.drawBossHazards(boss, 1.0f);
    const std::vector<CapturedDraw> draws = collect();
    expectLibraryMeshes(draws);
    EXPECT_EQ(countMesh(draws, meshes.ring), 1);
    EXPECT_EQ(countMesh(draws, meshes.cube), 2);         // a warning line and a live beam
    EXPECT_EQ(countMesh(draws, meshes.disc), 2 + 1);     // two slam discs, a warned orb
    EXPECT_EQ(countMesh(draws, meshes.smallSphere), 1);  // the falling ball
    EXPECT_EQ(countMesh(draws, meshes.cylinder), 2);     // a slam column, an eruption
    for (const CapturedDraw& draw : draws)
    {
        if (draw.mesh == &meshes.ring)
        {
            EXPECT_EQ(draw.colour.a, static_cast<int>(255 * 0.45f));  // fading over its last second
        }
        if (draw.mesh == &meshes.cube && draw.colour.r == 255 && draw.colour.g == 60)
        {
            EXPECT_EQ(draw.colour.a, 140);
        }
    }
}

TEST_F(BossModels, MagicEffectsDrawCirclesLinesAndRunes)
{
    Boss boss = standingBoss(0);
    boss.magicFlash = 1.0f;
    boss.beams.push_back({{0, 1, 0}, 0.0f, 1.0f, 13.0f, 0.5f, 3.0f});
    std::vector<Shot> shots(2);
    shots[0].magic = true;
    shots[0].velocity = {1, 0, 0};
    drawBossMagicEffects(renderer, boss, shots, 1.0f);
    EXPECT_EQ(renderer.capture.glowLines.positions.size(), 0u);  // still in the renderer's buffers
    renderer.endFrame();
    EXPECT_GE(renderer.capture.glowLines.positions.size(), 3u * 2u * 3u);
    boss.state = BossGone;
    renderer.resetCapture();
    renderer.beginFrame({0, 0, 960, 540}, 1.1f);
    drawBossMagicEffects(renderer, boss, shots, 1.0f);
    renderer.endFrame();
    EXPECT_TRUE(renderer.capture.glowLines.positions.empty());
}
