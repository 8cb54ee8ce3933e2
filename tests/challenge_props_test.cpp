// The challenge props, puzzle rooms and Complexities drawn through a capturing
// renderer: what shows in which state, what is culled, and where hands point.
#include "model_fixture.hpp"

#include "render/challenge_props.hpp"
#include "world/level.hpp"

#include <cmath>
#include <numbers>

namespace
{
struct ChallengeProps : ModelFixture
{
    Level level;

    // Everything one drawing queued: meshes, lines and glow lines.
    Capture drawn()
    {
        renderer.endFrame();
        Capture all = renderer.capture;
        renderer.resetCapture();
        renderer.beginFrame({0, 0, 960, 540}, 1.1f);
        return all;
    }

    Capture props()
    {
        drawChallengeProps(drawer, level, renderer.eye);
        return drawn();
    }

    static std::size_t lineCount(const VertexBatch& batch) { return batch.positions.size() / 6; }
};
}

TEST_F(ChallengeProps, FoundRelicsAreNotDrawn)
{
    level.relics.push_back({{0, 1, 0}, 0, false});
    level.relics.push_back({{1, 1, 0}, 1, true});
    const Capture c = props();
    EXPECT_EQ(countMesh(c.draws, meshes.bipyramid), 1);
    EXPECT_EQ(lineCount(c.glowLines), 8u);
    expectLibraryMeshes(c.draws);
}

// Idle orbs are faint; a running trial shows the orbs not yet taken; a done
// trial shows none.
TEST_F(ChallengeProps, TrialOrbsFollowTheTrialState)
{
    level.hasTrial = true;
    level.trialStone = {0, 0, 0};
    level.trialOrbs = {{2, 1, 0}, {4, 1, 0}, {6, 1, 0}};
    level.trialOrbTaken = {false, true, false};
    Capture c = props();
    EXPECT_EQ(countMesh(c.draws, meshes.smallSphere), 3);
    for (const CapturedDraw& d : c.draws)
        if (d.mesh == &meshes.smallSphere)
        {
            EXPECT_EQ(d.colour.a, 70);
        }

    level.trialActive = true;
    c = props();
    EXPECT_EQ(countMesh(c.draws, meshes.smallSphere), 2);
    EXPECT_EQ(countMesh(c.draws, meshes.thinRing), 2);

    level.trialActive = false;
    level.trialDone = true;
    c = props();
    EXPECT_EQ(countMesh(c.draws, meshes.smallSphere), 0);
}

// The hand goes once round backwards as the time runs out; idle it follows the clock.
TEST_F(ChallengeProps, TrialHandShowsTheTimeLeft)
{
    level.hasTrial = true;
    level.trialStone = {0, 0, 0};
    level.trialActive = true;
    level.trialLimit = 30.0f;
    level.trialTime = 7.5f;  // a quarter left: the hand points to -x
    Capture c = props();
    ASSERT_EQ(lineCount(c.glowLines), 1u);
    const std::vector<float>& p = c.glowLines.positions;
    EXPECT_NEAR(p[3] - p[0], -0.55f, 1e-5f);
    EXPECT_NEAR(p[4] - p[1], 0.0f, 1e-5f);
    EXPECT_NEAR(p[1], 1.6f, 1e-5f);

    level.trialActive = false;
    c = props();
    const float h = drawer.time;
    EXPECT_NEAR(c.glowLines.positions[3], 0.55f * std::sin(h), 1e-5f);
    EXPECT_NEAR(c.glowLines.positions[4] - 1.6f, 0.55f * std::cos(h), 1e-5f);
}

TEST_F(ChallengeProps, OnlyOneAmbushRingIsDrawn)
{
    const int disc = level.addPlatform({0, 0, 0}, 5.0f, 5.0f, 0.0f, true, KindStatic);
    const int box = level.addPlatform({10, 0, 0}, 4.0f, 3.0f, 0.3f, false, KindStatic);
    level.ambushes.push_back({disc, 0, 2, true, true, 0.0f});  // beaten: skipped
    level.ambushes.push_back({box, 0, 2, true, false, 0.0f});
    level.ambushes.push_back({disc, 0, 2, true, false, 0.0f});
    Capture c = props();
    EXPECT_EQ(lineCount(c.lines), 6u * 4u);  // the box: four sides, six copies
    level.ambushes[1].active = false;
    c = props();
    EXPECT_EQ(lineCount(c.lines), 6u * 32u);
}

// A rail is culled by its second point alone.
TEST_F(ChallengeProps, RailsAreCulledByTheirSecondPoint)
{
    Rail rail;
    rail.points = {{0, 1, 0}, {0, 1, 200}, {0, 1, 2}};
    rail.computeLengths();
    level.rails.push_back(rail);
    EXPECT_EQ(lineCount(props().lines), 0u);
    level.rails[0].points = {{0, 1, 0}, {3, 1, 0}};
    level.rails[0].computeLengths();
    const Capture c = props();
    EXPECT_EQ(lineCount(c.lines), 4u);
    EXPECT_EQ(countMesh(c.draws, meshes.smallSphere), 2);  // beads at 0 and 1.5: the clock starts them at 6t mod 1.5 = 0
}

// A crystal lights while the show names it and after it was spun.
TEST_F(ChallengeProps, CrystalsLightDuringTheShow)
{
    level.addPlatform({0, 0, 0}, 9.0f, 9.0f, 0.0f, false, KindStatic);
    Puzzle puzzle;
    puzzle.type = PuzzleCrystals;
    puzzle.platform = 0;
    puzzle.elements = {{-3, 0, 0}, {0, 0, 3}, {3, 0, 0}};
    puzzle.order = {2, 0, 1};
    puzzle.timer = 0.7f;  // entry 0 (crystal 2) shows
    drawPuzzleRoom(drawer, level, puzzle);
    std::vector<CapturedDraw> draws = collect();
    ASSERT_EQ(countMesh(draws, meshes.sphere), 1);
    for (const CapturedDraw& d : draws)
        if (d.mesh == &meshes.sphere)
        {
            EXPECT_NEAR(translationOf(d.model).x, 3.0f, 1e-5f);
        }

    puzzle.timer = -1.0f;
    drawPuzzleRoom(drawer, level, puzzle);
    EXPECT_EQ(countMesh(collect(), meshes.sphere), 0);
    puzzle.solved = true;
    drawPuzzleRoom(drawer, level, puzzle);
    EXPECT_EQ(countMesh(collect(), meshes.sphere), 3);
}

TEST_F(ChallengeProps, ComplexityShowsOnceDiscoveredAndShrinksAway)
{
    Complexity complexity;
    complexity.centre = {0, 2, 0};
    for (int i = 0; i < 10; ++i)
    {
        Knot knot;
        knot.yaw = static_cast<float>(i);
        knot.breakable = i < 8;
        knot.broken = i == 0;
        complexity.knots.push_back(knot);
    }
    drawComplexityTangle(drawer, complexity, renderer.eye);
    EXPECT_TRUE(drawn().draws.empty());

    complexity.discovered = true;
    drawComplexityTangle(drawer, complexity, renderer.eye);
    Capture c = drawn();
    EXPECT_EQ(countMesh(c.draws, meshes.bipyramid), 7);
    EXPECT_EQ(lineCount(c.glowLines), 40u + 7u);

    complexity.destroyed = true;
    complexity.fade = 0.0f;
    drawComplexityTangle(drawer, complexity, renderer.eye);
    c = drawn();
    EXPECT_TRUE(c.draws.empty());
    EXPECT_EQ(lineCount(c.glowLines), 0u);
}
