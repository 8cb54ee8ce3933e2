// The Battle arenas and race courses: same map, same stage (golden listing
// hashes), spawn points on solid ground, finite numbers, the course counts
// and a few surveyed values of two courses.
#include "mp/match/arenas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{

// Folds the text in byte by byte with an XOR and then a multiplication, so the order of the
// characters counts as well as their values. The 64-bit unsigned product wraps by definition, and
// reading unsigned char keeps bytes above 127 from being sign-extended, so the result is the same
// on every platform.
std::uint64_t hashText(const std::string& text)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool finite(Vec3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every coordinate a match stage holds, for the non-finite check.
std::vector<Vec3> allPoints(const mp::MatchLevel& level)
{
    // Starts from a copy of the spawn points and appends the rest; the level itself isn't changed.
    std::vector<Vec3> points = level.spawnPoints;
    auto add = [&points](const std::vector<Vec3>& more) { points.insert(points.end(), more.begin(), more.end()); };
    add(level.heartSpots);
    add(level.shieldSpots);
    add(level.course);
    points.push_back(level.goal);
    points.push_back(level.start);
    for (const Platform& p : level.platforms)
    {
        points.push_back(p.pos);
        // Sizes and motion values aren't positions, but packing them in threes lets the one finite
        // check cover them too.
        points.push_back(Vec3{p.sizeX, p.sizeZ, p.halfHeight});
        points.push_back(Vec3{p.yaw, p.amplitude, p.speed});
    }
    for (const Prop& p : level.props)
        points.push_back(p.pos);
    for (const Pickup& p : level.sparks)
        points.push_back(p.pos);
    for (const Rail& rail : level.rails)
        add(rail.points);
    for (const BouncePad& pad : level.bouncePads)
    {
        points.push_back(pad.pos);
        points.push_back(pad.target);
    }
    for (const Launcher& launcher : level.launchers)
        points.push_back(launcher.target);
    return points;
}

// The platform the point stands on: over it and within 0.5 of its top.
bool standsOnSolid(const mp::MatchLevel& level, Vec3 point)
{
    for (const Platform& p : level.platforms)
    {
        // The zero margin demands that the point itself lies over the platform. The height may
        // differ either way: a spawn at y 0.1 stands on a platform at y 0, one at 0.6 doesn't.
        if (p.standable() && p.overlapsXZ(point, 0.0f) && std::fabs(p.pos.y - point.y) <= 0.5f)
            return true;
    }
    return false;
}

void expectNear(Vec3 actual, Vec3 expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

// Regenerate on purpose only: every game of a lobby builds these itself, so a
// changed hash means peers of different builds play different stages.
TEST(MatchStages, GoldenListingsAndRepeatable)
{
    // Indexed by map number like the courses below, so another map needs a new entry in both
    // tables.
    const std::uint64_t arenas[4] = {0xc2441d128b92079full, 0x2409fdd6564e0d5bull, 0x23c710359d7ee283ull,
                                     0x9ca7b1c74c4c1868ull};
    const std::uint64_t courses[4] = {0xae1675b56521a3e4ull, 0x44710e6f5ae40f0eull, 0xb619a6bf5c91f99dull,
                                      0x56ae57d012582ef0ull};
    for (int map = 0; map < mp::matchMapCount; ++map)
    {
        const std::string arena = mp::dumpMatchLevel(mp::buildArena(map));
        const std::string course = mp::dumpMatchLevel(mp::buildCourse(map));
        // Builds the same map a second time in the same run, which catches a builder that carries
        // state over from one call to the next. The texts are compared directly, so a failure
        // shows the differing listing and not just a hash.
        EXPECT_EQ(arena, mp::dumpMatchLevel(mp::buildArena(map)));
        EXPECT_EQ(course, mp::dumpMatchLevel(mp::buildCourse(map)));
        EXPECT_EQ(hashText(arena), arenas[map]) << "arena " << map;
        EXPECT_EQ(hashText(course), courses[map]) << "course " << map;
    }
}

TEST(MatchStages, CourseCounts)
{
    for (int map = 0; map < mp::matchMapCount; ++map)
    {
        const mp::MatchLevel course = mp::buildCourse(map);
        SCOPED_TRACE(course.name);
        EXPECT_EQ(course.platforms.size(), 31u);
        // One course point and one route entry for each of the 31 platforms; a change to the
        // number of platforms has to change all three.
        EXPECT_EQ(course.course.size(), 31u);
        EXPECT_EQ(course.route.size(), 31u);
        EXPECT_EQ(course.spawnPoints.size(), 6u);
        EXPECT_EQ(course.sparks.size(), 90u);
        EXPECT_EQ(course.hearts.size(), 3u);
        EXPECT_EQ(course.checkpoints.size(), 5u);
        EXPECT_TRUE(course.checkpoints[0].flag);
        EXPECT_FALSE(course.checkpoints[4].flag);
        EXPECT_EQ(course.rails.size(), 3u);
        EXPECT_EQ(course.bouncePads.size(), 2u);
        EXPECT_EQ(course.launchers.size(), 2u);
        EXPECT_EQ(course.props.size(), 21u);
        EXPECT_TRUE(course.shieldSpots.empty());
        EXPECT_TRUE(course.lostSecondTaken);

        // The last of the 31 platforms is the goal: a still, round one, level with the platform
        // before it. The goal point floats 2.2 above its position.
        const Platform& goal = course.platforms[30];
        EXPECT_EQ(goal.kind, KindStatic);
        EXPECT_TRUE(goal.round);
        EXPECT_EQ(goal.sizeX, 7.0f);
        EXPECT_EQ(goal.pos.y, course.platforms[29].pos.y);
        expectNear(course.goal, goal.pos + Vec3{0.0f, 2.2f, 0.0f}, 1e-5f);
        // Starts above any real height, so the first course point replaces it. The kill height
        // hangs 7 below the lowest point found: a lowest y of 1 gives -6.
        float lowest = 1e9f;
        for (const Vec3& point : course.course)
            lowest = std::min(lowest, point.y);
        EXPECT_FLOAT_EQ(course.killHeight, lowest - 7.0f);
    }
    // The loop binds to a member of a temporary level, which keeps the whole level alive until the
    // loop ends. Only course 1 is held to this band of heights.
    for (const Platform& platform : mp::buildCourse(1).platforms)
    {
        EXPECT_GE(platform.pos.y, 0.8f);
        EXPECT_LE(platform.pos.y, 4.0f);
    }
}

TEST(MatchStages, ArenaFacts)
{
    const char* const names[4] = {"Meadow Ring", "Clockwork Crown", "Ember Pit", "Frost Rink"};
    const std::size_t platforms[4] = {9, 7, 9, 10};
    const std::size_t shields[4] = {2, 2, 2, 2};
    for (int map = 0; map < mp::matchMapCount; ++map)
    {
        const mp::MatchLevel arena = mp::buildArena(map);
        SCOPED_TRACE(names[map]);
        EXPECT_EQ(arena.name, names[map]);
        EXPECT_EQ(arena.platforms.size(), platforms[map]);
        EXPECT_EQ(arena.shieldSpots.size(), shields[map]);
        EXPECT_EQ(arena.spawnPoints.size(), 6u);
        // Each heart spot starts with one heart, so the two lists must grow together.
        EXPECT_EQ(arena.hearts.size(), arena.heartSpots.size());
        EXPECT_TRUE(arena.course.empty());
        // An arena has no course to finish, so its goal stays at the zero vector.
        EXPECT_EQ(arena.goal, Vec3{});
        EXPECT_EQ(arena.killHeight, -14.0f);
        EXPECT_EQ(arena.start, arena.spawnPoints.front());
    }
    const mp::MatchLevel meadow = mp::buildArena(0);
    // The expected values are written to two decimals, which can be off by up to 0.005; the
    // tolerance of 0.006 just covers that rounding.
    expectNear(meadow.spawnPoints[0], {-3.50f, 0.1f, 8.29f}, 0.006f);
    expectNear(meadow.heartSpots[0], {14.85f, 3.6f, 14.85f}, 0.006f);
    expectNear(meadow.shieldSpots[0], {-14.85f, 3.6f, 14.85f}, 0.006f);
    expectNear(mp::buildArena(1).launchers[0].target, {-8.5f, 1.2f, 14.72f}, 0.006f);
    expectNear(mp::buildArena(2).spawnPoints[5], {-1.66f, 0.1f, 3.64f}, 0.006f);
}

TEST(MatchStages, ClampedMapIndex)
{
    // Numbers out of range go to the nearest valid map: -5 builds map 0 and 9 builds map 3, for
    // arenas and courses alike.
    EXPECT_EQ(mp::buildArena(-5).name, "Meadow Ring");
    EXPECT_EQ(mp::buildCourse(-5).name, "Meadow Dash");
    EXPECT_EQ(mp::buildArena(9).name, "Frost Rink");
    EXPECT_EQ(mp::buildCourse(9).name, "Frostfall Slide");
}

TEST(MatchStages, SpawnPointsOnSolidGroundAndNumbersFinite)
{
    for (int map = 0; map < mp::matchMapCount; ++map)
    {
        // Both levels live in the braced list until the loop is over, so the reference stays valid
        // for each pass.
        for (const mp::MatchLevel& level : {mp::buildArena(map), mp::buildCourse(map)})
        {
            SCOPED_TRACE(level.name);
            for (const Vec3& spawn : level.spawnPoints)
                EXPECT_TRUE(standsOnSolid(level, spawn)) << spawn.x << "," << spawn.y << "," << spawn.z;
            for (const Vec3& point : allPoints(level))
                EXPECT_TRUE(finite(point));
        }
    }
}

TEST(MatchStages, ScatterAroundWithNoCountAddsNothing)
{
    mp::MatchLevel level;
    // The sides differ, 3 and 2, so that the scatter limit below shows which of them it follows.
    // The half height isn't passed, and 0.6 is the value it must get by itself.
    const int index = level.addPlatform({0.0f, 0.0f, 0.0f}, 3.0f, 2.0f, false, KindStatic, 0.0f, 0.0f);
    EXPECT_EQ(level.platforms[0].halfHeight, 0.6f);
    // The same platform and the same last argument are used for both calls, so the count alone
    // decides between no props and three.
    level.scatterAround(index, 0, 7);
    EXPECT_TRUE(level.props.empty());
    level.scatterAround(index, 3, 7);
    ASSERT_EQ(level.props.size(), 3u);
    for (const Prop& prop : level.props)
    {
        EXPECT_FALSE(prop.far);
        // The platform sits at the origin, so a prop's XZ length is its distance from the
        // platform's centre. The limit is 0.9 of the shorter size, 0.9 * 2 = 1.8, with a little
        // slack for float rounding.
        EXPECT_LE(lengthXZ(prop.pos), 0.9f * 2.0f + 1e-5f);
    }
}
