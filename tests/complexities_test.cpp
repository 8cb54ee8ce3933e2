// Complexities on a small hand-built crossing: discovery, the knots' swing,
// trails, touches and breaks, destruction and its reward, the drift meter
// and the nearness that darkens the frame.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "test_support.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float frameDt = 1.0f / 60.0f;
}

// A start platform at z 0, pendulum platforms at 8 and 16, a finish at 24 and a dormant exit step
// at 48, with one Complexity centred at z 40. The tests place the body by hand and step
// updateComplexities rather than the whole game.
class ComplexityTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};
    int start = -1;
    int finish = -1;
    int exitStep = -1;

    void SetUp() override
    {
        game.screen = Screen::Play;
        game.scenarioName = "story";  // keeps the radio on in this run
        Level& level = game.level;
        start = level.addPlatform({0, 0, 0}, 3.0f, 3.0f, 0.0f, true, KindStatic);
        for (int i = 0; i < 2; ++i)
        {
            const float z = 8.0f + 8.0f * static_cast<float>(i);
            Pendulum pendulum;
            pendulum.pivot = {0.0f, 12.0f, z};
            pendulum.platform = level.addPlatform({0, 0, z}, 2.0f, 2.0f, 0.0f, true, KindStatic);
            // All copies of an arm begin at the same angle, so the meter reads 0 until they drift
            // apart.
            pendulum.theta1.fill(2.0);
            pendulum.theta2.fill(2.6);
            level.pendulums.push_back(pendulum);
        }
        finish = level.addPlatform({0, 0, 24}, 3.0f, 3.0f, 0.0f, true, KindStatic);
        exitStep = level.addPlatform({0, 0, 48}, 2.0f, 2.0f, 0.0f, true, KindStatic);
        level.platforms[static_cast<std::size_t>(exitStep)].dormant = true;

        Complexity complexity;
        complexity.pendulums = {0, 1};
        complexity.startPlatform = start;
        complexity.endPlatform = finish;
        complexity.centre = {0.0f, 5.0f, 40.0f};
        complexity.exitSteps = {exitStep};
        for (int i = 0; i < 12; ++i)
        {
            Knot knot;
            // Wide apart, so a body point touches one knot at a time.
            knot.yaw = 0.5236f * static_cast<float>(i);
            knot.theta1 = 1.4;
            knot.theta2 = 1.0;
            // Knots 0 to 7 can be broken, 8 to 11 cannot. knotsLeft counts only the first kind, so
            // one break leaves 7.
            knot.breakable = i < 8;
            complexity.knots.push_back(knot);
        }
        level.complexities.push_back(complexity);
        standOn(start, {0, 0, 0});
    }

    // Refers into a vector: call it again after adding a Complexity instead of keeping the
    // reference.
    Complexity& tangle() { return game.level.complexities[0]; }
    CharacterState& body(int player = 0) { return game.localPlayers[static_cast<std::size_t>(player)].state; }

    // Platform -1 means in the air. Velocity is cleared, so a falling body gets its speed
    // afterwards, as in touchKnot.
    void standOn(int platform, Vec3 position)
    {
        body().position = position;
        body().velocity = {};
        body().grounded = platform >= 0;
        body().platform = platform;
    }

    void run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            game.updateComplexities(frameDt);
    }

    // Player 1's body point on knot k, with the given attack state.
    void touchKnot(int k, float dropSpeed = 0.0f, float raise = 0.0f)
    {
        const Vec3 at = tangle().knotPosition(tangle().knots[static_cast<std::size_t>(k)]);
        standOn(-1, at - Vec3{0.0f, bodyLift - raise, 0.0f});
        body().velocity.y = dropSpeed;
        // A step of 0 tests the contact without swinging the knot away from the place just worked
        // out.
        game.updateComplexities(0.0f);
    }
};

TEST_F(ComplexityTest, DiscoveredOnceWithinReach)
{
    standOn(-1, {0.0f, 0.0f, 1.9f});  // 38.1 across
    run(1);
    EXPECT_FALSE(tangle().discovered);
    // At z 3 the distance across is 37, which is near enough, so only the height keeps this one
    // out.
    standOn(-1, {0.0f, -20.5f, 3.0f});  // 25.5 down
    run(1);
    EXPECT_FALSE(tangle().discovered);
    standOn(-1, {0.0f, 0.0f, 2.1f});
    run(1);
    EXPECT_TRUE(tangle().discovered);
    ASSERT_EQ(game.radio.size(), 1u);
    EXPECT_EQ(game.radio.back().speaker, "Warden Ozz");
    run(5);
    EXPECT_EQ(game.radio.size(), 1u);

    // A destroyed Complexity is never found again.
    tangle().discovered = false;
    // With the body still in reach and discovered cleared, destroyed is the one thing left to
    // prevent a new discovery.
    tangle().destroyed = true;
    run(1);
    EXPECT_FALSE(tangle().discovered);
}

TEST_F(ComplexityTest, StrandsSwingAndLeaveTrailsOnlyOnceDiscovered)
{
    standOn(-1, {0.0f, 0.0f, 30.0f});
    const double before = tangle().knots[0].theta1;
    run(200);
    const Knot& knot = tangle().knots[0];
    EXPECT_NE(knot.theta1, before);
    EXPECT_EQ(knot.trailCount, 170);
    // The trail is a ring of 170 points: 200 writes leave the head at 30 and the newest point at
    // (30 + 169) % 170 = 29. Adding 169 instead of subtracting 1 keeps the index from going
    // negative at head 0.
    EXPECT_EQ(knot.trailHead, 200 % 170);
    const Vec3 newest = knot.trail[static_cast<std::size_t>((knot.trailHead + 169) % 170)];
    EXPECT_LT(length(newest - tangle().knotPosition(knot)), 1e-5f);

    // A copy with an empty trail, moved out of reach. Adding it may move the vector's contents, so
    // knot above must not be used from here on.
    Complexity far = tangle();
    far.discovered = false;
    far.knots[0].trailCount = 0;
    game.level.complexities.push_back(far);
    standOn(-1, {0.0f, 0.0f, 30.0f});
    game.level.complexities[1].centre = {500.0f, 0.0f, 0.0f};
    run(3);
    EXPECT_EQ(game.level.complexities[1].knots[0].trailCount, 0);
}

// Walking into a knot hurts; a spin breaks it; a stomp breaks it and bounces.
TEST_F(ComplexityTest, KnotsGiveWayOnlyToAttacks)
{
    tangle().discovered = true;
    touchKnot(0);
    EXPECT_FALSE(tangle().knots[0].broken);
    EXPECT_EQ(body().hearts, 2);
    // Cleared so that the first hit has no say in how the next touches end.
    body().hurtTime = 0.0f;

    body().spinTime = 0.3f;
    touchKnot(1);
    // Ends the spin, so knot 2 can only break by the stomp: falling at 5 with the body point 0.55
    // above it.
    body().spinTime = 0.0f;
    EXPECT_TRUE(tangle().knots[1].broken);
    EXPECT_EQ(tangle().knotsLeft, 7);
    EXPECT_EQ(game.radio.back().speaker, heroRow(game.hero).name);
    EXPECT_EQ(game.radio.back().text, "Got one! The whole thing just flickered!");

    touchKnot(2, -5.0f, 0.55f);
    EXPECT_TRUE(tangle().knots[2].broken);
    EXPECT_FLOAT_EQ(body().velocity.y, 9.0f);
    EXPECT_EQ(body().hearts, 2);
}

TEST_F(ComplexityTest, SpellsBreakUpToTheirCountAndTheLastDestroys)
{
    game.splitScreen = true;
    game.localPlayers[1].hero = 4;
    game.localPlayers[0].hero = 2;
    game.selectPlayerView(0);
    EXPECT_EQ(game.breakKnotsNear(tangle().centre, 100.0f, 8), 0);  // not yet discovered

    tangle().discovered = true;
    EXPECT_EQ(game.breakKnotsNear(tangle().centre, 100.0f, 3), 3);
    EXPECT_EQ(tangle().knotsLeft, 5);
    EXPECT_EQ(game.breakKnotsNear(tangle().centre, 0.01f, 3), 0);

    const int xpOne = game.masteryOf(2);
    const int xpTwo = game.masteryOf(4);
    standOn(-1, {0.0f, 0.0f, 500.0f});  // far away
    // The result is the number really broken, 8 - 3 = 5, not the limit of 99. The last break
    // destroys the Complexity within the same call.
    EXPECT_EQ(game.breakKnotsNear(tangle().centre, 100.0f, 99), 5);
    EXPECT_TRUE(tangle().destroyed);
    EXPECT_FLOAT_EQ(tangle().fade, 1.6f);
    EXPECT_FLOAT_EQ(game.hudTimers.complexityBanner, 4.0f);
    EXPECT_FALSE(game.level.platforms[static_cast<std::size_t>(exitStep)].dormant);
    EXPECT_EQ(game.masteryOf(2), xpOne + 100);
    EXPECT_EQ(game.masteryOf(4), xpTwo + 100);
    // Both players get the 100, and afterwards player 1 must still be the selected one.
    EXPECT_EQ(game.activeIndex, 0);
    EXPECT_EQ(game.hero, 2);
    for (const Knot& knot : tangle().knots)
        EXPECT_EQ(knot.broken, knot.breakable);
    EXPECT_EQ(game.radio.back().text,
              "Complexity destroyed! This era's timeline is whole again. The way on is rising.");
    EXPECT_EQ(game.breakKnotsNear(tangle().centre, 100.0f, 99), 0);
}

TEST_F(ComplexityTest, TheChoiceAddsItsLineOnDestruction)
{
    tangle().discovered = true;
    game.noSaveChoice = 2;
    game.breakKnotsNear(tangle().centre, 100.0f, 99);
    // back() is the last line spoken, so the choice's line has to come after the one about the
    // destruction.
    EXPECT_EQ(game.radio.back().speaker, "Hunter Vex");
}

// In step on the start platform, drifting after it, in step and at rest once
// the end is reached.
TEST_F(ComplexityTest, MeterFollowsTheCrossing)
{
    run(120);
    EXPECT_EQ(game.complexityMeter(tangle()), 0.0f);
    EXPECT_FALSE(tangle().stirred);
    EXPECT_EQ(tangle().clock, 0.0f);

    standOn(-1, {5.0f, 10.0f, 0.0f});
    run(1);
    EXPECT_TRUE(tangle().stirred);
    const float early = game.complexityMeter(tangle());
    run(1200);
    const float drifted = game.complexityMeter(tangle());
    EXPECT_GT(drifted, early + 0.2f);
    // 1 + 1200 frames at 1/60 make about 20.02 seconds; the 120 frames on the start platform added
    // nothing.
    EXPECT_NEAR(tangle().clock, 1201 * frameDt, 1e-3f);

    standOn(finish, {0.0f, 0.0f, 24.0f});
    run(1);
    EXPECT_TRUE(tangle().settled);
    const Pendulum& first = game.level.pendulums[0];
    // Settling brings the copies to one angle within a single frame; the meter then gets 3600
    // frames, a minute, to come down.
    EXPECT_EQ(first.theta1[3], first.theta1[0]);
    run(3600);
    EXPECT_LT(game.complexityMeter(tangle()), 0.1f);

    // Without pendulums there is nothing to compare, and the meter must still give 0.
    Complexity bare;
    EXPECT_EQ(game.complexityMeter(bare), 0.0f);
}

TEST_F(ComplexityTest, SwingingBobsHurtUntilSettled)
{
    standOn(-1, {40.0f, 0.0f, 0.0f});
    run(1);
    // Read after the frame that stirred the pendulums, since the swing moves the bob; the step of
    // 0 below then keeps it there.
    const Vec3 bob = game.level.pendulums[0].bobPosition(0);
    standOn(-1, bob - Vec3{0.0f, bodyLift, 0.0f});
    game.updateComplexities(0.0f);
    EXPECT_EQ(body().hearts, 2);
}

TEST_F(ComplexityTest, NearnessEasesTowardTheClosestDiscovered)
{
    tangle().discovered = true;
    standOn(-1, {0.0f, 5.0f, 30.0f});
    game.updateComplexities(0.1f);
    EXPECT_NEAR(game.chapterPlay.complexityNear, 0.2f, 1e-5f);
    tangle().destroyed = true;
    // Half of the 1.6 set on destruction, so the target falls from 1 to 0.5. A step of 0.1 closes
    // a fifth of the gap: 0 to 0.2 before, now 0.2 + 0.3 * 0.2 = 0.26.
    tangle().fade = 0.8f;
    game.updateComplexities(0.1f);  // fade falls after the nearness is taken
    EXPECT_NEAR(game.chapterPlay.complexityNear, 0.2f + (0.5f - 0.2f) * 0.2f, 1e-5f);
}
