/*
 * Builds the chapter, hub and backdrop stages and checks that they are repeatable, laid out to
 * plan and free of misplaced scenery. Chapter stages come from two shared lists, plain and spiced,
 * which are built on first use and then only read; a test that must alter a stage works on its own
 * copy. The golden hashes catch a change in a listing without saying what is wrong, while the
 * later tests state the separate rules: region order, arenas, side paths, extras and boss ground.
 * Many checks go through the route, a list of platform ids, and regionStarts, which holds
 * positions in that route and not ids.
 */
#include "world/content.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace
{

// Each byte is mixed in by xor and then a multiply, in the FNV-1a order, with overflow wrapping at
// 64 bits. Reading bytes as unsigned matters: a negative char would flip the upper bits too, and
// hashes would differ between platforms. The golden values depend on both constants and on this
// order.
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

// All 20 chapter stages, built once for the whole file: plain and spiced.
const std::vector<Level>& plainStages()
{
    // The static is filled by the first call and shared by the tests after it, hence the const
    // reference. Tests index up to 19, so caseCount must be at least 20.
    static const std::vector<Level> stages = [] {
        std::vector<Level> built;
        for (int chapter = 0; chapter < caseCount; ++chapter)
            built.push_back(buildLevel(chapter));
        return built;
    }();
    return stages;
}

// Spices a copy, so the plain list stays as built and the two can be compared in one run.
const std::vector<Level>& spicedStages()
{
    static const std::vector<Level> stages = [] {
        std::vector<Level> built = plainStages();
        for (Level& level : built)
            level.spice();
        return built;
    }();
    return stages;
}

bool finite(Vec3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A negative id turns into a huge index, so at() throws for it as for one past the end, and the
// test fails instead of reading stray memory.
const Platform& platformOf(const Level& level, int id)
{
    return level.platforms.at(static_cast<std::size_t>(id));
}

// Keeps the last region that starts at or before the index, which needs the starts in ascending
// order. With starts 0, 9 and 17, index 12 gives region 1; an index before the first start gives
// -1.
int regionOfRouteIndex(const Level& level, int index)
{
    int region = -1;
    for (std::size_t r = 0; r < level.regionStarts.size(); ++r)
        if (level.regionStarts[r] <= index)
            region = static_cast<int>(r);
    return region;
}

float distanceXZ(Vec3 a, Vec3 b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A platform's reach from its rest footprint while it slides or orbits.
float sweepOf(const Platform& platform)
{
    return platform.kind == KindSlide || platform.kind == KindOrbit ? std::fabs(platform.amplitude) : 0.0f;
}

} // namespace

// Regenerate on purpose only: a changed hash means every peer and every
// recorded scenario sees a different stage.
TEST(Stages, GoldenListings)
{
    const std::uint64_t plain[20] = {
        0x302a3bd707ae8f78ull, 0xfc9ffe6b712df0caull, 0x8b2584985144092bull, 0xb1a97131918060e4ull,
        0x7efa891c5bd05204ull, 0x6d53cf7141e45392ull, 0xeab79ff2d82d7767ull, 0x4f7c275bd2e6c2acull,
        0xd50aa65ac3d36a13ull, 0x9b2221a85b8c2e38ull, 0x7798bda01ce08a40ull, 0x65fc3bf7491adb0full,
        0x5c69245d8492f34cull, 0x5beabe425b9af37full, 0x5cbfb07222517837ull, 0x105867bd08ca4174ull,
        0x70a8a71ebb04685eull, 0xb9e5aa05c6c26588ull, 0xe44848beaac8d780ull, 0xe490734291ee70ddull,
    };
    const std::uint64_t spiced[20] = {
        0x03f991b2c1f82e91ull, 0x0aee0e8c1eaf0136ull, 0x5d42b3c1cce50ef9ull, 0x5ee65c9c1296607eull,
        0xe49f2acbcd2f59b1ull, 0x05f023db3dee27a2ull, 0xfa2e8495694c960full, 0xbe9b0ad2d09928cfull,
        0x13229bf6ec457b8cull, 0x5c650442d6ef135aull, 0x01b195d5d532b249ull, 0x9e8d525ea1859eabull,
        0x10df80a85c730750ull, 0x193d37cdbec462b3ull, 0x322a36d045baa024ull, 0xe2f9610bec7de64eull,
        0x0c6282254907ba43ull, 0xaf1550c688502c61ull, 0x453f388f8919bf2full, 0x8c8d951e344b4879ull,
    };
    // With every far landmark shown again a stage lists as it did before the
    // ones standing in play were hidden: hiding them moves nothing and takes
    // no random draw.
    const std::uint64_t allShown[20] = {
        0x60d9a90541054837ull, 0xe2f6e325e7d6ae47ull, 0x27f15f7175fff7a3ull, 0x7dd24394d2f8957eull,
        0x3d55a14efa74faffull, 0x999dbde49eedda21ull, 0xe0c6a9b3c2c8c6a1ull, 0xf8e70b52c8bb6520ull,
        0x1d39d82176edeb18ull, 0xed380b38c1ef1324ull, 0x75337668cbb57cecull, 0x43776655d4d100aaull,
        0xb13d7b181332b47bull, 0xb5ab10a0063c9f46ull, 0x53cc2a21c4846267ull, 0x68e432c5d91a944aull,
        0x3477b922fd676e74ull, 0x087f6dcec35b4d89ull, 0xc2f4b05e42185dacull, 0x3b2c9f5cdca26a07ull,
    };
    const std::uint64_t backdrops[10] = {
        0x6c4335d92857a73aull, 0x1e8983369671ad81ull, 0x984fc5a478aeceadull, 0x9447083f8b5e2851ull,
        0x2f4228306fed9d57ull, 0x47b7e15229373bf4ull, 0x3df19ecaa20ff446ull, 0xfe5dc34888e23d16ull,
        0xcbc3fa79e1c2d2e7ull, 0xd3adfbb50e515a43ull,
    };
    const std::uint64_t hub = 0x1486418adbdc6c3full;

    // On a mismatch the message prints the new hash as a C++ literal, ready to paste into the
    // tables. That is 2 + 16 + 3 = 21 characters, which fits the buffer. Since the text of
    // dumpLevel is hashed, a change in its format alters the hashes just as a moved platform does.
    auto expectHash = [](const Level& level, std::uint64_t expected, const std::string& name) {
        char actual[32];
        std::snprintf(actual, sizeof actual, "0x%016llxull", static_cast<unsigned long long>(hashText(dumpLevel(level))));
        EXPECT_EQ(hashText(dumpLevel(level)), expected) << name << " now hashes to " << actual;
    };
    for (int chapter = 0; chapter < 20; ++chapter)
    {
        expectHash(plainStages()[chapter], plain[chapter], "chapter " + std::to_string(chapter));
        expectHash(spicedStages()[chapter], spiced[chapter], "spiced chapter " + std::to_string(chapter));
        Level shown = plainStages()[chapter];
        // Only far props are uncovered; a hidden near prop stays hidden, so the hash differs from
        // the plain one by the landmarks alone.
        for (Prop& prop : shown.props)
            prop.hidden = prop.hidden && !prop.far;
        expectHash(shown, allShown[chapter], "chapter " + std::to_string(chapter) + " with every landmark shown");
    }
    for (int era = 0; era < 10; ++era)
        expectHash(buildBackdropStage(era), backdrops[era], "backdrop " + std::to_string(era));
    expectHash(buildHubStage(), hub, "hub");
}

TEST(Stages, SameChapterSameStage)
{
    // A fresh build is compared with the shared one, so state left behind by building other stages
    // would show up here.
    for (int chapter : {0, 7, 19})
        EXPECT_EQ(dumpLevel(buildLevel(chapter)), dumpLevel(plainStages()[chapter])) << "chapter " << chapter;
    // Guards against a listing so poor that different stages read the same.
    EXPECT_NE(dumpLevel(plainStages()[0]), dumpLevel(plainStages()[1]));
}

TEST(Stages, RegionPlanPerChapter)
{
    // The pair kept from (waves, shards, pruning run, tower) by chapter.
    const std::set<int> kept[20] = {{4, 5}, {4, 5}, {3, 5}, {3, 4}, {3, 5}, {2, 5}, {2, 5}, {2, 4}, {3, 4}, {2, 4},
                                    {2, 3}, {2, 3}, {4, 5}, {4, 5}, {3, 5}, {3, 4}, {3, 5}, {2, 5}, {2, 5}, {2, 4}};
    for (int chapter = 0; chapter < 20; ++chapter)
    {
        const Level& level = plainStages()[chapter];
        ASSERT_EQ(level.regions.size(), 5u);
        EXPECT_EQ(level.regions[0].kind, 0);
        // Multisets compare the four later regions without fixing their order. Chapter 10 keeps 2
        // and 3, so its regions must be 1, 2, 3 and 6 in some order.
        std::multiset<int> rest;
        for (int r = 1; r < 5; ++r)
            rest.insert(level.regions[r].kind);
        std::multiset<int> expected(kept[chapter].begin(), kept[chapter].end());
        expected.insert(1);
        expected.insert(6);
        EXPECT_EQ(rest, expected) << "chapter " << chapter;
        // A tower or pruning run always ends up as the boss region.
        if (kept[chapter].count(4) || kept[chapter].count(5))
        {
            // Where a chapter keeps both 4 and 5, as chapter 0 does, either may come last.
            EXPECT_TRUE(level.regions[4].kind == 4 || level.regions[4].kind == 5) << "chapter " << chapter;
        }

        const bool tower = kept[chapter].count(5) != 0;
        const bool pruning = kept[chapter].count(4) != 0;
        const auto steps = std::count_if(level.platforms.begin(), level.platforms.end(),
                                         [](const Platform& p) { return p.role == RoleTowerStep; });
        EXPECT_EQ(steps, tower ? 13 : 0) << "chapter " << chapter;
        EXPECT_EQ(level.crumblePaths.size(), pruning ? 1u : 0u) << "chapter " << chapter;
        EXPECT_EQ(level.complexities.size(), 1u);
        // One puzzle belongs to the puzzle room, and each kept region of kind 2 or 3 adds its own:
        // chapter 10 has three, chapter 0 has one.
        ASSERT_EQ(level.puzzles.size(), 1u + kept[chapter].count(2) + kept[chapter].count(3));
        // The room's puzzle is found by its type being below PuzzleWaves, so the order of that
        // enum matters. The type then cycles with the chapter: chapter 7 has type 3.
        const auto room = std::find_if(level.puzzles.begin(), level.puzzles.end(),
                                       [](const Puzzle& p) { return p.type < PuzzleWaves; });
        ASSERT_NE(room, level.puzzles.end());
        EXPECT_EQ(room->type, chapter % 4) << "chapter " << chapter;
    }
}

TEST(Stages, RouteRegionsAndArenas)
{
    for (int chapter = 0; chapter < 20; ++chapter)
    {
        const Level& level = plainStages()[chapter];
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        ASSERT_EQ(level.route.front(), 0);
        EXPECT_EQ(level.startPlatform, 0);
        EXPECT_TRUE(level.checkpoints.at(0).flag);
        ASSERT_EQ(level.regionStarts.size(), 5u);
        ASSERT_EQ(level.arenas.size(), 5u);
        for (int r = 0; r < 5; ++r)
        {
            const int start = level.regionStarts[r];
            // Two lookups are needed: the region start is a place in the route, and the route
            // entry there is the platform id.
            const Platform& pad = platformOf(level, level.route.at(start));
            EXPECT_TRUE(pad.round);
            EXPECT_FLOAT_EQ(pad.sizeX, 3.0f);
            EXPECT_FLOAT_EQ(pad.pos.y, 0.06f);
            // Even chapters take the era's names 0 to 4 and odd ones 5 to 9, so region 2 of
            // chapter 3 uses name 7.
            EXPECT_EQ(level.regions[r].name, regionName(level.era, r + 5 * (chapter % 2)));

            const Arena& arena = level.arenas[r];
            const int end = r < 4 ? level.regionStarts[r + 1] : static_cast<int>(level.route.size());
            EXPECT_EQ(level.route.at(end - 1), arena.platform);  // every region ends in its arena
            EXPECT_EQ(platformOf(level, arena.platform).kind, KindArenaFloor);
            EXPECT_FLOAT_EQ(arena.radius, r == 4 ? 18.0f : 15.0f);
            // Last arenas use ids 0 to 19, the chapter itself. The others start at 20 with four
            // ids per chapter: region 3 of chapter 2 gives 20 + 8 + 3 = 31. The highest is 99, and
            // no two arenas share an id.
            EXPECT_EQ(arena.boss, r == 4 ? chapter : 20 + 4 * chapter + r);
            EXPECT_TRUE(arena.walls.empty());
        }
        // The boss region opens with three sunk stones before its first platform.
        const int bossStart = level.regionStarts[4];
        ASSERT_EQ(level.bridgeSteps.size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(level.route.at(bossStart + 1 + i), level.bridgeSteps[i]);
            const Platform& stone = platformOf(level, level.bridgeSteps[i]);
            EXPECT_TRUE(stone.dormant);
            EXPECT_EQ(stone.dip, 1.0f);
            EXPECT_FALSE(stone.standable());
        }
        // From the boss region's start the route holds the pad, the three stones at offsets 1 to
        // 3, and then this platform.
        EXPECT_EQ(level.route.at(bossStart + 4), level.regions[4].platform);
        EXPECT_TRUE(level.arenaCentre == level.arenas.back().centre);
        EXPECT_EQ(level.arenaPlatform, level.arenas.back().platform);
        EXPECT_EQ(level.arenaRadius, 18.0f);
    }
}

TEST(Stages, SidePathsAndKillHeight)
{
    for (int chapter = 0; chapter < 20; ++chapter)
    {
        const Level& level = plainStages()[chapter];
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        EXPECT_TRUE(level.hasRing);
        EXPECT_FALSE(level.ringUsed);
        EXPECT_GT(lengthXZ(level.lostSecondPos), 34.0f);  // off the hub, out in region 0
        // Both side paths stand off the route.
        const std::set<int> route(level.route.begin(), level.route.end());
        // The side stone is looked for by its place: round, off the route, under lostSecondPos and
        // with its top 1.3 below it. Exactly one platform may fit.
        int sideStones = 0;
        for (std::size_t id = 0; id < level.platforms.size(); ++id)
        {
            const Platform& p = level.platforms[id];
            if (route.count(static_cast<int>(id)) == 0 && p.round && std::fabs(p.pos.y + 1.3f - level.lostSecondPos.y) < 1e-4f
                && p.overlapsXZ(level.lostSecondPos, 0.0f))
                ++sideStones;
        }
        EXPECT_EQ(sideStones, 1);

        // Starting at zero keeps the kill height at -14 or lower even if no platform dips below
        // the ground. Otherwise the lowest underside counts: one at -3 gives -17. Tower columns
        // are left out of the search.
        float lowest = 0.0f;
        for (const Platform& p : level.platforms)
            if (p.role != RoleTowerColumn)
                lowest = std::min(lowest, p.pos.y - 2.0f * p.halfHeight);
        EXPECT_LE(level.killHeight, -14.0f);
        EXPECT_FLOAT_EQ(level.killHeight, lowest - 14.0f);
    }
}

TEST(Stages, EveryCoordinateIsFinite)
{
    auto check = [](const Level& level, const std::string& name) {
        for (const Platform& p : level.platforms)
            EXPECT_TRUE(finite(p.pos) && finite(p.base) && std::isfinite(p.sizeX) && std::isfinite(p.halfHeight)) << name;
        for (const Enemy& e : level.enemies)
            EXPECT_TRUE(finite(e.pos) && finite(e.home)) << name;
        for (const auto* list : {&level.sparks, &level.hearts, &level.checkpoints})
            for (const Pickup& pickup : *list)
                EXPECT_TRUE(finite(pickup.pos)) << name;
        for (const Prop& prop : level.props)
            EXPECT_TRUE(finite(prop.pos)) << name;
        for (const Relic& relic : level.relics)
            EXPECT_TRUE(finite(relic.pos)) << name;
        for (const Rail& rail : level.rails)
            for (Vec3 point : rail.points)
                EXPECT_TRUE(finite(point)) << name;
        for (Vec3 orb : level.trialOrbs)
            EXPECT_TRUE(finite(orb)) << name;
        EXPECT_TRUE(std::isfinite(level.killHeight)) << name;
    };
    // The spiced stages are checked because they hold the plain content plus the rails, relics and
    // trial orbs that plain ones lack.
    for (int chapter = 0; chapter < 20; ++chapter)
        check(spicedStages()[chapter], "chapter " + std::to_string(chapter));
    check(buildHubStage(), "hub");
    for (int era = 0; era < 10; ++era)
        check(buildBackdropStage(era), "backdrop " + std::to_string(era));
}

// No far landmark that is still drawn stands in a platform (swept by its
// motion) or in an arena fight, including the ring outside the arena's rim
// from which the fight camera, 15 behind the fighter, looks across it.
TEST(Stages, FarLandmarksStayOutOfPlay)
{
    for (const std::vector<Level>* stages : {&plainStages(), &spicedStages()})
        for (const Level& level : *stages)
        {
            SCOPED_TRACE("chapter " + std::to_string(level.chapter));
            int far = 0;
            int shown = 0;
            for (const Prop& prop : level.props)
            {
                // Hidden landmarks count here too. With 52 in total and at least 40 shown, no more
                // than 12 may be hidden in a stage.
                far += prop.far ? 1 : 0;
                if (!prop.far || prop.hidden)
                    continue;
                ++shown;
                const float reach = farPropReach(prop, level.era);
                const float top = farPropTop(prop, stageGroundHeight(level));
                for (const Platform& platform : level.platforms)
                {
                    // A landmark that ends at or below the platform's underside passes beneath it
                    // and cannot block it. With a base at 12 and a half height of 0.6, tops up to
                    // 10.8 are skipped.
                    if (top <= platform.base.y - 2.0f * platform.halfHeight)
                        continue;
                    // Motion is measured from the base, so a copy is put back there before its
                    // footprint is widened by the sweep. Using the current position could shift
                    // the swept area to one side.
                    Platform resting = platform;
                    resting.pos = platform.base;
                    const Vec3 nearest = resting.nearestPointXZ(prop.pos, sweepOf(platform));
                    EXPECT_GE(distanceXZ(nearest, prop.pos), reach) << "landmark at " << prop.pos.x << "," << prop.pos.z;
                }
                for (const Arena& arena : level.arenas)
                {
                    const Platform& floor = platformOf(level, arena.platform);
                    if (top <= floor.base.y - 2.0f * floor.halfHeight)
                        continue;
                    // The boss arena, with its radius of 18, thus keeps landmarks 33 plus their
                    // own reach away from its centre.
                    EXPECT_GE(distanceXZ(prop.pos, arena.centre), arena.radius + 15.0f + reach);
                }
            }
            EXPECT_EQ(far, 52);
            EXPECT_GE(shown, 40) << "most landmarks still stand";
        }
}

TEST(Spice, PlainStagesHaveNoExtras)
{
    for (const Level& level : plainStages())
    {
        EXPECT_TRUE(level.rails.empty() && level.bouncePads.empty() && level.launchers.empty());
        EXPECT_TRUE(level.relics.empty() && level.ambushes.empty());
        EXPECT_FALSE(level.hasTrial);
        for (const Enemy& enemy : level.enemies)
        {
            EXPECT_FALSE(enemy.elite);
            // Kinds above 3 count as extras and may appear only once a stage is spiced.
            EXPECT_LE(enemy.kind, 3);
        }
    }
}

TEST(Spice, ExtrasStayOutOfTheBossRegion)
{
    for (int chapter = 0; chapter < 20; ++chapter)
    {
        const Level& level = spicedStages()[chapter];
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        // Runs from 0 in the first chapter to 1 in the last, and sets the expected ambush waves
        // and trial time below.
        const float d = static_cast<float>(chapter) / 19.0f;
        // The route index of the platform whose top plus 0.3 is a target.
        auto routeIndexOfTarget = [&level](Vec3 target) {
            // Only the horizontal distance is compared, so the target's extra height doesn't
            // matter. The first match wins, and -1 means the target is over no route platform; the
            // callers stop on that before asking for a region.
            for (std::size_t j = 0; j < level.route.size(); ++j)
                if (lengthXZ(platformOf(level, level.route[j]).pos - target) < 1e-4f)
                    return static_cast<int>(j);
            return -1;
        };
        for (const Launcher& launcher : level.launchers)
        {
            const int index = routeIndexOfTarget(launcher.target);
            ASSERT_GE(index, 0);
            EXPECT_LT(regionOfRouteIndex(level, index), 4);
        }
        for (const BouncePad& pad : level.bouncePads)
        {
            const int index = routeIndexOfTarget(pad.target);
            ASSERT_GE(index, 0);
            EXPECT_LT(regionOfRouteIndex(level, index), 4);
        }
        for (const Rail& rail : level.rails)
        {
            ASSERT_EQ(rail.points.size(), 4u);
            // The last entry of the running lengths must equal the total, or a ride measured by
            // one would end at a different place from the other.
            EXPECT_FLOAT_EQ(rail.lengths.back(), rail.total);
            // Only the rail's first point is tested, against the route platforms from the boss
            // region's start onwards.
            for (int j = level.regionStarts[4]; j < static_cast<int>(level.route.size()); ++j)
                EXPECT_FALSE(platformOf(level, level.route[j]).overlapsXZ(rail.points.front(), 0.0f));
        }
        EXPECT_LE(level.ambushes.size(), 4u);
        for (const Ambush& ambush : level.ambushes)
        {
            // The step falls between chapter 9, where d is about 0.47, and chapter 10, where it is
            // about 0.53.
            EXPECT_EQ(ambush.waves, d > 0.5f ? 3 : 2);
            // An ambush stores a platform id, so it must be turned into a route position before
            // its region can be found.
            const auto at = std::find(level.route.begin(), level.route.end(), ambush.platform);
            ASSERT_NE(at, level.route.end());
            EXPECT_LT(regionOfRouteIndex(level, static_cast<int>(at - level.route.begin())), 4);
        }
        // Chapter 7 may hold relics 21 and 22; the next id, 23, must not appear among a spiced
        // stage's relics.
        for (const Relic& relic : level.relics)
            EXPECT_TRUE(relic.id == chapter * 3 || relic.id == chapter * 3 + 1);
        // A stage with a rail must have the second relic, and it must be last in the list.
        if (!level.rails.empty())
        {
            EXPECT_EQ(level.relics.back().id, chapter * 3 + 1);
        }

        ASSERT_TRUE(level.hasTrial);
        const float stoneDistance = lengthXZ(level.trialStone);
        // These bounds are fractions of the hub's half size of 34, so the stone stands between 6.8
        // and 22.44 from the centre.
        EXPECT_GE(stoneDistance, 0.2f * 34.0f - 1e-3f);
        EXPECT_LE(stoneDistance, 0.66f * 34.0f + 1e-3f);
        EXPECT_EQ(level.trialOrbs.size(), 10u);
        EXPECT_EQ(level.trialOrbTaken.size(), 10u);
        // The limit shrinks from 24 in the first chapter to 20 in the last.
        EXPECT_FLOAT_EQ(level.trialLimit, 24.0f - 4.0f * d);
    }
}

TEST(Spice, EliteShareFollowsDifficulty)
{
    int eligible[2] = {0, 0};
    int elites[2] = {0, 0};
    for (int chapter = 0; chapter < 20; ++chapter)
        for (const Enemy& enemy : spicedStages()[chapter].enemies)
        {
            const int half = chapter < 10 ? 0 : 1;
            ++eligible[half];
            elites[half] += enemy.elite ? 1 : 0;
            EXPECT_EQ(enemy.hp, enemy.elite ? 2 : 1);
            EXPECT_FLOAT_EQ(enemy.size, enemy.elite ? 0.55f * 1.25f : 0.55f);
        }
    // Cross-multiplying compares the two shares without dividing, so there is no rounding and no
    // division by zero. For example, 2 of 40 against 9 of 50 becomes 100 < 360.
    EXPECT_LT(elites[0] * eligible[1], elites[1] * eligible[0]);  // later chapters: more elites
}

TEST(Spice, LeavesFixedStagesAlone)
{
    Level hub = buildHubStage();
    // Comparing listings before and after shows a change in whatever dumpLevel writes out.
    const std::string before = dumpLevel(hub);
    hub.spice();
    EXPECT_EQ(dumpLevel(hub), before);
    Level backdrop = buildBackdropStage(3);
    const std::string backdropBefore = dumpLevel(backdrop);
    backdrop.spice();
    EXPECT_EQ(dumpLevel(backdrop), backdropBefore);
}

TEST(HubStage, BalconyAndLoom)
{
    const Level hub = buildHubStage();
    EXPECT_EQ(hub.era, 4);
    EXPECT_EQ(hub.route, (std::vector<int>{0, 0}));
    EXPECT_EQ(hub.killHeight, -30.0f);
    EXPECT_TRUE(hub.enemies.empty() && hub.sparks.empty() && hub.regions.empty());
    const Platform& balcony = platformOf(hub, hub.balconyPlatform);
    EXPECT_EQ(balcony.role, RoleBlock);
    EXPECT_EQ(balcony.pos.y, 0.0f);
    // The three loom platforms are already in place at 2.5 but hidden, and must not carry anyone
    // in that state.
    for (int id : {hub.loomStepPlatform, hub.loomBridgePlatform, hub.loomChamberPlatform})
    {
        EXPECT_TRUE(platformOf(hub, id).hidden);
        EXPECT_FALSE(platformOf(hub, id).standable());
        EXPECT_FLOAT_EQ(platformOf(hub, id).pos.y, 2.5f);
    }
    // The walkway takes the place of balcony slot 9, and no landmark blocks its view.
    const float bearing = std::atan2(hub.balconyDir.x, hub.balconyDir.z);
    // The slot's bearing is given in the range 0 to two pi, but atan2 returns at most pi, so a
    // full turn is taken off: the expected value is about -0.157.
    EXPECT_NEAR(bearing, 6.126106f - 2.0f * 3.14159265f, 1e-5f);
    int balconies = 0;
    for (const Prop& prop : hub.props)
    {
        const Vec3 out = normalize(Vec3{prop.pos.x, 0.0f, prop.pos.z});
        // Balcony props are picked out by their distance of 28.5 from the centre. They must lie
        // more than about 8 degrees off the walkway's direction, and far landmarks about 37
        // degrees or more.
        if (!prop.far && std::fabs(lengthXZ(prop.pos) - 28.5f) < 1e-3f)
        {
            ++balconies;
            EXPECT_LT(dot(out, hub.balconyDir), 0.99f);
        }
        if (prop.far)
        {
            EXPECT_LE(dot(out, hub.balconyDir), 0.8f + 1e-5f);
        }
    }
    EXPECT_EQ(balconies, 19);
}

TEST(BackdropStage, ErasDifferOnlyInEraAndLandmarks)
{
    // Takes the level by value, so the era and the far props are stripped from a copy. The callers
    // still compare the full listings, which must differ.
    auto nearPart = [](Level level) {
        level.era = 0;
        level.props.erase(std::remove_if(level.props.begin(), level.props.end(), [](const Prop& p) { return p.far; }),
                          level.props.end());
        return dumpLevel(level);
    };
    const Level first = buildBackdropStage(0);
    EXPECT_EQ(first.props.size(), 27u);
    EXPECT_EQ(first.startPlatform, -1);
    for (int era = 1; era < 10; ++era)
    {
        const Level other = buildBackdropStage(era);
        EXPECT_EQ(nearPart(other), nearPart(first));
        EXPECT_NE(dumpLevel(other), dumpLevel(first));
    }
}

TEST(StageDump, RouteLinesFormat)
{
    const Level& level = plainStages()[0];
    const std::vector<std::string> lines = dumpRouteLines(level);
    ASSERT_EQ(lines.size(), level.route.size());
    // The first line has no gap or height difference, as there is no platform before it; the loop
    // expects both on the later lines.
    EXPECT_EQ(lines[0], "  0 solid round pos 0,0,0 half 34x34 yaw 0 amp 0");
    for (std::size_t j = 1; j < lines.size(); ++j)
    {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(lines[j].rfind("  " + std::to_string(j) + " ", 0), 0u) << lines[j];
        EXPECT_NE(lines[j].find("  gap "), std::string::npos) << lines[j];
        EXPECT_NE(lines[j].find(" dy "), std::string::npos) << lines[j];
    }
    EXPECT_EQ(platformKindName(8), "arena");
    EXPECT_EQ(platformKindName(3), "phase");
}

// The boss region's ground is what the builder made for the last region: its
// route past the bridge, its arena floor and whatever stands off the route;
// never the gate pad, the bridge stones, the hub or another region's ground.
TEST(Stages, BossGroundIsWhatTheLastRegionWasBuiltWith)
{
    for (int chapter = 0; chapter < 20; ++chapter)
    {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        Level level = buildLevel(chapter);
        level.spice();
        ASSERT_EQ(level.regions.size(), 5u);
        ASSERT_EQ(level.bridgeSteps.size(), 3u);
        // The first stone's place in the route splits it into what must not be boss ground and,
        // three entries later, what must be.
        const auto stones = std::find(level.route.begin(), level.route.end(), level.bridgeSteps.front());
        ASSERT_NE(stones, level.route.end());
        // Stepping back is valid because the route opens with the hub and the boss region's pad
        // comes just before the stones.
        const int gatePad = *(stones - 1);
        EXPECT_FALSE(level.bossGround(gatePad));
        EXPECT_FALSE(level.bossGround(level.startPlatform));
        for (const int stone : level.bridgeSteps)
            EXPECT_FALSE(level.bossGround(stone));
        for (auto at = stones + 3; at != level.route.end(); ++at)
            EXPECT_TRUE(level.bossGround(*at)) << "route platform " << *at;
        EXPECT_TRUE(level.bossGround(level.regions.back().platform));
        EXPECT_TRUE(level.bossGround(level.arenas.back().platform));
        // Stops one short of the end, since the last arena is the boss region's own.
        for (std::size_t i = 0; i + 1 < level.arenas.size(); ++i)
            EXPECT_FALSE(level.bossGround(level.arenas[i].platform));
        for (auto at = level.route.begin(); at != stones; ++at)
            EXPECT_FALSE(level.bossGround(*at)) << "route platform " << *at;
        // Ids just outside both ends of the platform list must give false, so callers may pass -1
        // for no platform.
        EXPECT_FALSE(level.bossGround(-1));
        EXPECT_FALSE(level.bossGround(static_cast<int>(level.platforms.size())));
    }
}
