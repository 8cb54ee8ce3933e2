/*
 * Checks a level's moving platforms, double pendulums, paths, wind and tile puzzle against
 * positions worked out by hand. Most cases build a small object at the origin, step or query it,
 * and compare the result with a table or a closed formula. Platform state builds up from one
 * update to the next, so tests that step over time depend on the order of their rows. Angles share
 * one convention: yaw 0 faces +z and a quarter turn faces +x, which many expected values rely on.
 */
#include "world/level.hpp"

#include <gtest/gtest.h>
#include <cmath>

namespace
{

// In float precision the cosine of Pi / 2 is not quite zero but a few hundred-millionths off, so
// positions built from it are compared with a tolerance.
constexpr float Pi = 3.14159265358979f;

// Goes through Level::addPlatform so the platform gets the same setup as one in a real level. The
// result is a copy, so it stays valid after the local level is gone.
Platform makePlatform(bool round, float sizeX, float sizeZ, float yaw, int kind = KindStatic)
{
    Level level;
    level.addPlatform(Vec3{}, sizeX, sizeZ, yaw, round, kind);
    return level.platforms[0];
}

// Uses EXPECT rather than ASSERT, so one failure still reports the other two components; `what`
// tells apart several calls in one test.
void expectNear(Vec3 actual, Vec3 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

} // namespace

TEST(Platform, AddPlatformDefaults)
{
    Level level;
    // The 9 passed as sizeZ differs from the radius on purpose: only then does the check for 2
    // below prove that a disc drops it.
    const int disc = level.addPlatform(Vec3{1, 2, 3}, 2.0f, 9.0f, 0.5f, true, KindSlide);
    const int box = level.addPlatform(Vec3{4, 5, 6}, 2.0f, 3.0f, 0.5f, false, KindStatic);
    EXPECT_EQ(disc, 0);
    EXPECT_EQ(box, 1);
    EXPECT_EQ(level.platforms[0].sizeZ, 2.0f);  // a disc takes its radius both ways
    EXPECT_EQ(level.platforms[0].halfHeight, 0.8f);
    EXPECT_EQ(level.platforms[1].halfHeight, 0.6f);
    EXPECT_EQ(level.platforms[1].sizeZ, 3.0f);
    EXPECT_TRUE(level.platforms[1].base == level.platforms[1].pos);
    EXPECT_TRUE(level.platforms[1].prevPos == level.platforms[1].pos);
    EXPECT_TRUE(level.platforms[0].standable());
}

TEST(Platform, OverlapsFootprintTable)
{
    struct Case
    {
        bool round;
        float sizeX, sizeZ, yaw;
        Vec3 point;
        float margin;
        bool over;
    };
    const Case cases[] = {
        {true, 2, 2, 0, {2.0f, 0, 0}, 0.0f, false},   // exactly on the rim
        {true, 2, 2, 0, {1.99f, 9, 0}, 0.0f, true},   // height is ignored
        {true, 2, 2, 0, {1.6f, 0, 0}, -0.5f, false},  // a negative margin shrinks
        {true, 2, 2, 0, {0, 0, 2.4f}, 0.5f, true},
        {false, 2, 3, 0, {1.9f, 0, 2.9f}, 0.0f, true},
        {false, 2, 3, 0, {2.1f, 0, 0}, 0.0f, false},
        {false, 2, 3, 0, {0, 0, 3.1f}, 0.0f, false},
        {false, 2, 3, 0, {2.4f, 0, 0}, 0.5f, true},
        {false, 1, 4, Pi / 2, {3.5f, 0, 0}, 0.0f, true},   // turned: along is world x
        {false, 1, 4, Pi / 2, {0, 0, 3.5f}, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        const Platform platform = makePlatform(c.round, c.sizeX, c.sizeZ, c.yaw);
        EXPECT_EQ(platform.overlapsXZ(c.point, c.margin), c.over)
            << c.point.x << "," << c.point.z << " margin " << c.margin;
    }
}

TEST(Platform, PushOutTable)
{
    struct Case
    {
        bool round;
        float sizeX, sizeZ, yaw;
        Vec3 point;
        float margin;
        bool moved;
        Vec3 result;
    };
    const Case cases[] = {
        {true, 2, 2, 0, {0, 0, 0}, 0.0f, true, {2, 0, 0}},       // the centre goes along +x
        {true, 2, 2, 0, {1, 5, 0}, 0.0f, true, {2, 5, 0}},       // y is kept
        {true, 2, 2, 0, {0, 0, -1}, 0.4f, true, {0, 0, -2.4f}},
        {true, 2, 2, 0, {2, 0, 0}, 0.0f, false, {2, 0, 0}},      // on the rim: not pushed
        {false, 2, 3, 0, {0, 0, 0}, 0.0f, true, {2, 0, 0}},      // smaller penetration across, toward +
        {false, 2, 3, 0, {0, 0, 2.5f}, 0.0f, true, {0, 0, 3}},
        {false, 2, 3, 0, {-1.5f, 0, 0}, 0.0f, true, {-2, 0, 0}},
        {false, 2, 2, 0, {0, 0, 0}, 0.0f, true, {0, 0, 2}},      // equal: along the yaw direction
        {false, 2, 2, Pi / 2, {0, 0, 0}, 0.0f, true, {2, 0, 0}}, // turned box: along is +x
        {false, 2, 3, 0, {3, 0, 0}, 0.0f, false, {3, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const Platform platform = makePlatform(c.round, c.sizeX, c.sizeZ, c.yaw);
        // A fresh copy, because pushOut changes its argument and the message still needs the
        // starting point.
        Vec3 point = c.point;
        EXPECT_EQ(platform.pushOut(point, c.margin), c.moved) << c.point.x << "," << c.point.z;
        expectNear(point, c.result, "push-out result");
    }
}

// With speed and phase left at their defaults, the slide follows amplitude times the sine of time
// along its axis, so it is at 2 at Pi / 2 and home again at Pi. The orbit starts at +x and passes
// through +z a quarter turn later.
TEST(Platform, SlideAndOrbitPositions)
{
    Platform slide = makePlatform(true, 2, 2, 0, KindSlide);
    slide.amplitude = 2.0f;
    slide.axis = Vec3{0, 0, 1};
    Platform orbit = makePlatform(true, 2, 2, 0, KindOrbit);
    orbit.amplitude = 1.3f;
    const float times[] = {0.0f, Pi / 2, Pi};
    const Vec3 slideAt[] = {{0, 0, 0}, {0, 0, 2}, {0, 0, 0}};
    const Vec3 orbitAt[] = {{1.3f, 0, 0}, {0, 0, 1.3f}, {-1.3f, 0, 0}};
    for (int i = 0; i < 3; ++i)
    {
        // Taken before the update, since prevPos must hold where the platform stood one step
        // earlier.
        const Vec3 before = slide.pos;
        slide.update(times[i], 0.016f);
        orbit.update(times[i], 0.016f);
        expectNear(slide.pos, slideAt[i], "slide");
        expectNear(orbit.pos, orbitAt[i], "orbit");
        EXPECT_TRUE(slide.prevPos == before);
    }
}

TEST(Platform, BlinkFollowsFixedRate)
{
    Platform blink = makePlatform(true, 2, 2, 0, KindBlink);
    blink.speed = 9.0f;  // the blink rate is fixed, not the speed
    const std::pair<float, bool> table[] = {{0.0f, true}, {2.0f, true}, {2.5f, false}, {3.0f, false}, {4.0f, true}};
    for (auto [time, solid] : table)
    {
        blink.update(time, 0.016f);
        EXPECT_EQ(blink.solid, solid) << "t " << time;
        EXPECT_EQ(blink.standable(), solid);
    }
}

// Walks the whole cycle: state 1 shakes, state 2 falls, state 0 is intact. Seven steps of 0.125 s
// leave 0.025 s of the 0.9 s shake, so the eighth starts the fall with no offset yet. Each later
// step adds 1.5, which makes 25 * 1.5 = 37.5 after step 33, and step 34 puts the platform back.
TEST(Platform, CrumbleShakesFallsAndComesBack)
{
    Platform crumble = makePlatform(false, 2, 2, 0, KindCrumble);
    // Both must be set: the height is worked out as base minus the fall offset, so a base left at
    // 0 would fail the height checks.
    crumble.base = crumble.pos = Vec3{0, 5, 0};
    crumble.crumbleState = 1;  // a character landed: shake for 0.9 s
    crumble.crumbleTimer = 0.9f;
    // An eighth is exact in binary, so the summed steps carry no rounding that could shift a state
    // change to a neighbouring step.
    const float dt = 0.125f;
    // Step count, state after it, fall offset after it.
    struct Row
    {
        int steps;
        int state;
        float fall;
    };
    const Row table[] = {{1, 1, 0.0f}, {7, 1, 0.0f}, {8, 2, 0.0f}, {9, 2, 1.5f}, {33, 2, 37.5f}, {34, 0, 0.0f}};
    int done = 0;
    for (const Row& row : table)
    {
        // `done` carries over between rows, so step counts are totals since the start and each row
        // runs only the steps still owed.
        for (; done < row.steps; ++done)
            crumble.update(static_cast<float>(done + 1) * dt, dt);
        EXPECT_EQ(crumble.crumbleState, row.state) << "after " << row.steps;
        EXPECT_FLOAT_EQ(crumble.fallOffset, row.fall) << "after " << row.steps;
        EXPECT_NEAR(crumble.pos.y, 5.0f - row.fall, 1e-4f);
        EXPECT_EQ(crumble.standable(), row.state != 2);
    }
    EXPECT_TRUE(crumble.pos == crumble.base);  // back, intact, not shaking
}

// The angle adds up rate times step length and does not come from the time argument: two
// half-second steps give -0.4, then -0.8, where rate times the final time of 1.5 would give -1.2.
TEST(Platform, SpinTurnsByRate)
{
    Platform spin = makePlatform(true, 2, 2, 0.3f, KindSpin);
    spin.spinRate = -0.8f;
    spin.update(1.0f, 0.5f);
    spin.update(1.5f, 0.5f);
    EXPECT_FLOAT_EQ(spin.spin, -0.8f);
    EXPECT_FLOAT_EQ(spin.prevSpin, -0.4f);
    EXPECT_FLOAT_EQ(spin.yaw, 0.3f);  // the hit tests keep using the yaw
}

// Once released, the dip runs from 1 to 0 in about 1.11 s, roughly 0.9 a second. The stone can be
// stood on slightly before it rests, at about 0.944 s, when the dip is near 0.15.
TEST(Platform, DormantStoneRisesAfterRelease)
{
    Platform stone = makePlatform(true, 1.4f, 1.4f, 0);
    stone.base = stone.pos = Vec3{0, 2, 0};
    stone.dormant = true;
    stone.dip = 1.0f;
    for (int i = 0; i < 120; ++i)
        stone.update(static_cast<float>(i) / 60.0f, 1.0f / 60.0f);
    EXPECT_EQ(stone.dip, 1.0f);  // held sunk while dormant
    EXPECT_FALSE(stone.standable());

    stone.dormant = false;
    float standableAt = -1.0f;
    float restAt = -1.0f;
    // Stops at the first step where the dip is exactly 0, so restAt records the arrival and not a
    // later step.
    for (int i = 1; i <= 120 && restAt < 0.0f; ++i)
    {
        stone.update(static_cast<float>(i) / 60.0f, 1.0f / 60.0f);
        if (standableAt < 0.0f && stone.standable())
            standableAt = static_cast<float>(i) / 60.0f;
        // Until it rests, the depth is the dip squared times 8: a dip of 0.5 puts the stone 2
        // below its base, so it slows as it nears the top.
        if (stone.dip == 0.0f)
            restAt = static_cast<float>(i) / 60.0f;
        else
            EXPECT_NEAR(stone.pos.y, 2.0f - stone.dip * stone.dip * 8.0f, 1e-4f);
    }
    EXPECT_NEAR(standableAt, 0.944f, 0.02f);
    EXPECT_NEAR(restAt, 1.111f, 0.02f);
    EXPECT_TRUE(stone.pos == stone.base);
}

namespace
{

// Energy of an equal-mass double pendulum (unit masses).
double pendulumEnergy(double t1, double t2, double w1, double w2, double l1, double l2, double g)
{
    const double kinetic = 0.5 * (l1 * l1 * w1 * w1)
                           + 0.5 * (l1 * l1 * w1 * w1 + l2 * l2 * w2 * w2 + 2.0 * l1 * l2 * w1 * w2 * std::cos(t1 - t2));
    const double y1 = -l1 * std::cos(t1);
    const double y2 = y1 - l2 * std::cos(t2);
    return kinetic + g * (y1 + y2);
}

} // namespace

// Runs five seconds from a high start, where the motion is lively. With zero damping, step must
// give exactly the same numbers as stepDoublePendulum, hence EXPECT_EQ, while energy may drift by
// a thousandth.
TEST(Pendulum, UndampedStepKeepsEnergyAndMatchesFreeStep)
{
    Pendulum pendulum;
    pendulum.theta1.fill(2.15);
    pendulum.theta2.fill(2.35);
    double t1 = 2.15, t2 = 2.35, w1 = 0.0, w2 = 0.0;
    // The 3.6 and 3.2 here must equal the pendulum's default rod lengths, because the free step
    // reads length1 and length2.
    const double start = pendulumEnergy(t1, t2, w1, w2, 3.6, 3.2, 9.8);
    for (int i = 0; i < 1200; ++i)
    {
        pendulum.step(1, 1.0 / 240.0, 9.8, 0.0);
        stepDoublePendulum(t1, t2, w1, w2, pendulum.length1, pendulum.length2, 1.0 / 240.0, 9.8);
    }
    EXPECT_EQ(pendulum.theta1[1], t1);
    EXPECT_EQ(pendulum.omega2[1], w2);
    EXPECT_NEAR(pendulumEnergy(t1, t2, w1, w2, 3.6, 3.2, 9.8), start, 1e-3 * std::fabs(start));
    EXPECT_EQ(pendulum.theta1[0], 2.15);  // other timelines untouched
    EXPECT_EQ(pendulum.theta1[3], 2.15);
    EXPECT_NE(t1, 2.15);
}

// Only theta1 is set; the starting energy assumes that the second angle and both speeds begin at
// zero.
TEST(Pendulum, DampingDrainsEnergy)
{
    Pendulum pendulum;
    pendulum.theta1.fill(1.0);
    const double start = pendulumEnergy(1.0, 0.0, 0.0, 0.0, 3.6, 3.2, 9.8);
    for (int i = 0; i < 600; ++i)
        pendulum.step(0, 1.0 / 120.0, 9.8, 0.4);
    const double after = pendulumEnergy(pendulum.theta1[0], pendulum.theta2[0], pendulum.omega1[0],
                                        pendulum.omega2[0], 3.6, 3.2, 9.8);
    EXPECT_LT(after, start - 1.0);
}

TEST(Pendulum, BobAndKnotPositions)
{
    Pendulum pendulum;
    pendulum.pivot = Vec3{1, 10, 2};
    pendulum.swingAxis = Vec3{0, 0, 1};
    pendulum.theta1 = {0.0, Pi / 2, 0.0, 0.0};
    pendulum.theta2 = {0.0, Pi / 2, Pi / 2, 0.0};
    // Each expected point follows from rods of 3.6 and 3.2 below a pivot at y = 10: straight down
    // gives 10 - 6.8 = 3.2, both level gives z = 2 + 6.8 = 8.8, and only the second level gives y
    // = 6.4, z = 5.2.
    expectNear(pendulum.bobPosition(0), Vec3{1, 3.2f, 2}, "hanging straight down");
    expectNear(pendulum.bobPosition(1), Vec3{1, 10, 8.8f}, "both rods level");
    expectNear(pendulum.bobPosition(2), Vec3{1, 6.4f, 5.2f}, "second rod level");

    Complexity complexity;
    complexity.centre = Vec3{0, 5, 0};
    Knot knot;
    knot.yaw = Pi / 2;  // swings along +x
    knot.theta1 = Pi / 2;
    knot.theta2 = 0.0;
    expectNear(complexity.knotPosition(knot), Vec3{4, 1.4f, 0}, "knot");
}

// Distance along the path is measured on the ground, ignoring height, so both segments count as 10
// although they climb. A point beside the path is projected onto it: (12, 0, 5) gives 10 + 5 = 15.
// Results are held between the two ends.
TEST(Polyline, ProgressAndPointTable)
{
    const std::vector<Vec3> path = {{0, 0, 0}, {10, 2, 0}, {10, 4, 10}};
    EXPECT_FLOAT_EQ(polylineProgress(path, Vec3{5, 30, 1}), 5.0f);
    EXPECT_FLOAT_EQ(polylineProgress(path, Vec3{12, 0, 5}), 15.0f);
    EXPECT_FLOAT_EQ(polylineProgress(path, Vec3{-4, 0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(polylineProgress(path, Vec3{10, 0, 30}), 20.0f);
    EXPECT_FLOAT_EQ(polylineProgress({{1, 1, 1}}, Vec3{}), 0.0f);

    // An impossible heading, so a call that leaves it alone can be told from one that writes 0; a
    // path without a segment has no direction to report.
    float heading = 99.0f;
    expectNear(polylinePointAt(path, 15.0f, &heading), Vec3{10, 3, 5}, "middle of the second segment");
    EXPECT_NEAR(heading, 0.0f, 1e-6f);
    expectNear(polylinePointAt(path, 5.0f, &heading), Vec3{5, 1, 0}, "first segment");
    EXPECT_NEAR(heading, Pi / 2, 1e-6f);
    expectNear(polylinePointAt(path, -3.0f), path.front(), "before the start");
    expectNear(polylinePointAt(path, 100.0f), path.back(), "past the end");

    heading = 99.0f;
    expectNear(polylinePointAt({{2, 0, 2}}, 3.0f, &heading), Vec3{2, 0, 2}, "single point");
    EXPECT_EQ(heading, 99.0f);
    expectNear(polylinePointAt({}, 3.0f), Vec3{}, "empty");
    expectNear(polylinePointAt({{0, 0, 0}, {3, 0, 4}}, 0.0f, &heading), Vec3{}, "single segment start");
    EXPECT_NEAR(heading, std::atan2(3.0f, 4.0f), 1e-6f);
}

// Unlike the polyline, a rail counts height in its length: the step (3, 4, 0) is 5 long. Distance
// 10 is therefore 5 past the corner, at z = 5.
TEST(Rail, LengthsAndSamples)
{
    Rail rail;
    rail.points = {{0, 0, 0}, {3, 4, 0}, {3, 4, 10}};
    rail.computeLengths();
    ASSERT_EQ(rail.lengths.size(), 3u);
    EXPECT_FLOAT_EQ(rail.lengths[1], 5.0f);
    EXPECT_FLOAT_EQ(rail.total, 15.0f);

    Vec3 tangent;
    expectNear(rail.sample(2.5f, &tangent), Vec3{1.5f, 2, 0}, "first segment");
    expectNear(tangent, Vec3{0.6f, 0.8f, 0}, "first tangent");
    expectNear(rail.sample(10.0f, &tangent), Vec3{3, 4, 5}, "second segment");
    expectNear(tangent, Vec3{0, 0, 1}, "second tangent");
    expectNear(rail.sample(-1.0f), rail.points.front(), "before the start");
    expectNear(rail.sample(99.0f), rail.points.back(), "past the end");

    Rail single;
    single.points = {{1, 2, 3}};
    single.computeLengths();
    EXPECT_EQ(single.total, 0.0f);
    tangent = Vec3{7, 7, 7};
    expectNear(single.sample(1.0f, &tangent), Vec3{1, 2, 3}, "single point");
    expectNear(tangent, Vec3{7, 7, 7}, "tangent untouched");
    EXPECT_EQ(Rail{}.sample(1.0f).x, 0.0f);
}

// Calm and blowing times repeat 9 s apart: 4.9 and 13.9 are both calm, 7 and 16 both blow at 5.5.
// Each new gust turns its direction by 2.4 radians, from 1.2 to 3.6.
TEST(Level, GustCycle)
{
    Level level;
    level.era = 3;
    for (float t : {0.0f, 2.0f, 4.9f, 9.5f, 13.9f})
    {
        level.time = t;
        expectNear(level.gust(), Vec3{}, "calm");
    }
    level.time = 7.0f;
    expectNear(level.gust(), Vec3{std::sin(1.2f) * 5.5f, 0, std::cos(1.2f) * 5.5f}, "first gust");
    level.time = 16.0f;
    expectNear(level.gust(), Vec3{std::sin(3.6f) * 5.5f, 0, std::cos(3.6f) * 5.5f}, "next gust turned 2.4");
    level.era = 2;
    expectNear(level.gust(), Vec3{}, "other eras");
}

// Nine tiles form a 3 by 3 board, and a press flips the tile and its neighbours up, down, left and
// right. Tile 4 flips 1, 3, 4, 5 and 7; corner 0 then flips only 0, 1 and 3, with no wrapping
// round the edge. The board carries over from press to press.
TEST(Level, FlipTilesTogglesNeighbours)
{
    std::vector<bool> lit(9, true);
    flipTiles(lit, 4);
    EXPECT_EQ(lit, (std::vector<bool>{true, false, true, false, false, false, true, false, true}));
    flipTiles(lit, 0);
    EXPECT_EQ(lit, (std::vector<bool>{false, true, true, true, false, false, true, false, true}));
    flipTiles(lit, 9);  // out of range: nothing
    EXPECT_EQ(lit, (std::vector<bool>{false, true, true, true, false, false, true, false, true}));
}
