// The chapter autopilot on small hand-built stages: which platforms it jumps
// to, waiting at an edge, ice and air steering, route progress and falls,
// ambush fights and the tick lines of its fall dumps.
#include "core/game.hpp"
#include "scenario/autopilot.hpp"
#include "play/enemies.hpp"
#include "play/shard_stage.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
struct SafeCase
{
    const char* what;
    Platform platform;
    float levelTime;
    bool safe;
};

Platform makePlatform(int kind)
{
    Platform platform;
    platform.kind = kind;
    return platform;
}
}  // namespace

TEST(AutopilotSafety, LandsOnlyOnSolidRisenPlatformsAndBlinksInTheirFirstQuarter)
{
    Platform falling = makePlatform(KindCrumble);
    falling.crumbleState = 2;
    Platform shaking = makePlatform(KindCrumble);
    shaking.crumbleState = 1;
    Platform dormant = makePlatform(KindStatic);
    dormant.dormant = true;
    Platform erased = makePlatform(KindStatic);
    erased.hidden = true;
    Platform phasedOut = makePlatform(KindBlink);
    phasedOut.solid = false;
    Platform rising = makePlatform(KindStatic);
    rising.dip = 0.15f;
    Platform risen = makePlatform(KindStatic);
    risen.dip = 0.14f;
    const Platform blink = makePlatform(KindBlink);
    // 1.6 t: 0.5 rad is the first quarter, 2 rad the second, -0.5 rad the fourth.
    const SafeCase cases[] = {
        {"plain", makePlatform(KindStatic), 0.0f, true},
        {"falling", falling, 0.0f, false},
        {"shaking", shaking, 0.0f, true},
        {"dormant", dormant, 0.0f, false},
        {"erased", erased, 0.0f, false},
        {"phased out", phasedOut, 0.3125f, false},
        {"still rising", rising, 0.0f, false},
        {"risen", risen, 0.0f, true},
        {"blink first quarter", blink, 0.5f / 1.6f, true},
        {"blink second quarter", blink, 2.0f / 1.6f, false},
        {"blink fourth quarter", blink, -0.5f / 1.6f, false},
    };
    for (const SafeCase& c : cases)
        EXPECT_EQ(safeToLand(c.platform, c.levelTime), c.safe) << c.what;
}

TEST(AutopilotSafety, TickLinesKeepTheLastThirty)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 35; ++i)
        pushTickLine(lines, std::to_string(i));
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines.front(), "5");
    EXPECT_EQ(lines.back(), "34");
}

class AutopilotTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};
    int ground = -1;

    void SetUp() override
    {
        game.selectPlayerView(0);
        game.camera.yaw = 0.0f;  // moveX = -dir.x, moveY = dir.z
        ground = game.level.addPlatform({0.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0.0f, false, KindStatic);
    }

    CharacterState& body() { return game.activeCharacter->state; }

    void standAt(Vec3 position, int platform)
    {
        body().position = position;
        body().grounded = true;
        body().platform = platform;
        body().lastPlatform = platform;
    }

    // A disc of radius 1 whose centre lies `gap` + 1 beyond the player at
    // z = 1.5, on the +z edge of the ground box.
    int addTargetBeyond(float gap, float top = 0.0f)
    {
        return game.level.addPlatform({0.0f, top, 1.5f + gap + 1.0f}, 1.0f, 1.0f, 0.0f, true, KindStatic);
    }

    void steerTo(int platform)
    {
        game.input = PlayerInput{};
        game.steerToPlatform(platform);
    }
};

TEST_F(AutopilotTest, JumpsAGapOfFiveAsTheProbeLeavesTheGround)
{
    const int target = addTargetBeyond(5.0f);
    standAt({0.0f, 0.0f, 1.5f}, ground);
    steerTo(target);
    EXPECT_TRUE(game.input.jumpPressed);
    EXPECT_TRUE(game.input.jumpHeld);
    EXPECT_NEAR(game.input.moveY, 1.0f, 1e-5f);
}

TEST_F(AutopilotTest, WaitsAtTheEdgeBeforeAGapOfSix)
{
    const int target = addTargetBeyond(6.0f);
    standAt({0.0f, 0.0f, 0.0f}, ground);
    steerTo(target);
    EXPECT_NEAR(game.input.moveY, 1.0f, 1e-5f) << "walks on while the probe is over the ground";
    EXPECT_FALSE(game.input.jumpPressed);

    standAt({0.0f, 0.0f, 1.5f}, ground);
    steerTo(target);
    EXPECT_FLOAT_EQ(game.input.moveX, 0.0f);
    EXPECT_FLOAT_EQ(game.input.moveY, 0.0f);
    EXPECT_FALSE(game.input.jumpPressed);
    EXPECT_FALSE(game.input.jumpHeld);
}

TEST_F(AutopilotTest, WaitsForAnUnsafeOrTooHighPlatform)
{
    const int dormant = addTargetBeyond(3.0f);
    game.level.platforms[static_cast<std::size_t>(dormant)].dormant = true;
    const int high = addTargetBeyond(3.0f, 2.3f);
    standAt({0.0f, 0.0f, 1.5f}, ground);
    for (const int target : {dormant, high})
    {
        steerTo(target);
        EXPECT_FALSE(game.input.jumpPressed) << target;
        EXPECT_FLOAT_EQ(game.input.moveY, 0.0f) << target;
    }
}

// Left at a corner from which the target is out of reach (after a fight, say),
// the autopilot walks along the edge to the point of its ground nearest the
// target and jumps from there; while the target is sunk it waits there.
TEST_F(AutopilotTest, OutOfReachAtACornerItWalksToTheNearestPointOfItsGround)
{
    const int target = game.level.addPlatform({-3.0f, 0.0f, 6.5f}, 1.0f, 1.0f, 0.0f, true, KindStatic);
    Platform& goal = game.level.platforms[static_cast<std::size_t>(target)];
    const Vec3 corner{1.8f, 0.0f, 1.8f};
    const Vec3 nearest{-1.4f, 0.0f, 1.4f};
    for (const bool sunk : {false, true})
    {
        goal.dormant = sunk;
        standAt(corner, ground);
        steerTo(target);
        EXPECT_GT(game.input.moveX, 0.95f) << "along the edge toward -x, sunk " << sunk;
        EXPECT_LT(game.input.moveY, 0.0f) << sunk;
        EXPECT_FALSE(game.input.jumpPressed) << sunk;

        standAt(nearest, ground);
        steerTo(target);
        EXPECT_EQ(game.input.jumpPressed, !sunk);
        EXPECT_FLOAT_EQ(std::hypot(game.input.moveX, game.input.moveY), sunk ? 0.0f : 1.0f) << sunk;
    }
}

// Off the ground while the target is not there (sunk, gone or still rising),
// in the air over the gap or in the water right beneath it, the autopilot
// heads back for the platform it last stood on; so it does in the water
// beneath a target that is there, which no jump from below gets onto. With
// no platform stood on yet it heads on for the target.
TEST_F(AutopilotTest, OffTheGroundItHeadsBackWhileTheTargetIsNotThere)
{
    const int target = addTargetBeyond(3.0f);
    Platform& goal = game.level.platforms[static_cast<std::size_t>(target)];
    struct AbsentCase
    {
        const char* what;
        bool dormant;
        bool hidden;
        float dip;
        int lastPlatform;
        bool backOverTheGap;
        bool backBeneath;
    };
    const AbsentCase cases[] = {
        {"sunk", true, false, 1.0f, ground, true, true},     {"gone", false, true, 0.0f, ground, true, true},
        {"rising", false, false, 0.5f, ground, true, true},  {"there", false, false, 0.0f, ground, false, true},
        {"never stood", true, false, 1.0f, -1, false, false},
    };
    for (const AbsentCase& c : cases)
    {
        goal.dormant = c.dormant;
        goal.hidden = c.hidden;
        goal.dip = c.dip;
        for (const bool beneath : {false, true})
        {
            body() = CharacterState{};
            body().position = beneath ? Vec3{0.0f, -1.5f, 5.2f} : Vec3{0.0f, 1.0f, 3.5f};
            body().inWater = beneath;
            body().lastPlatform = c.lastPlatform;
            steerTo(target);
            if (beneath ? c.backBeneath : c.backOverTheGap)
                EXPECT_LT(game.input.moveY, -0.5f) << c.what << " beneath " << beneath;
            else
                EXPECT_GT(game.input.moveY, 0.0f) << c.what << " beneath " << beneath;
            EXPECT_FALSE(game.input.jumpPressed) << c.what;
        }
    }
}

TEST_F(AutopilotTest, OnIceANearTargetGivesNoInputAndInTheAirJumpStaysHeld)
{
    const int ice = game.level.addPlatform({0.0f, 0.0f, 50.0f}, 5.0f, 5.0f, 0.0f, false, KindIce);
    const int near = game.level.addPlatform({0.0f, 0.0f, 50.1f}, 1.0f, 1.0f, 0.0f, true, KindStatic);
    standAt({0.0f, 0.0f, 50.0f}, ice);
    steerTo(near);
    EXPECT_FLOAT_EQ(game.input.moveX, 0.0f);
    EXPECT_FLOAT_EQ(game.input.moveY, 0.0f);
    EXPECT_FALSE(game.input.jumpHeld);

    // In the air 2 short of a target: the push is 2.5 d over the run speed.
    body().grounded = false;
    body().platform = -1;
    body().position = {0.0f, 3.0f, 48.1f};
    steerTo(near);
    EXPECT_TRUE(game.input.jumpHeld);
    EXPECT_FALSE(game.input.jumpPressed);
    const float runSpeed = heroTable()[static_cast<std::size_t>(game.hero)].runSpeed;
    EXPECT_NEAR(game.input.moveY, std::min(5.0f / runSpeed, 1.0f), 1e-4f);
}

// Jump stays held in the air except where letting go helps: through a pad's
// or launcher's aimed throw, and for the glider coming down where a plain
// fall still reaches the platform (a glide would drift past it). The target
// is a disc of radius 1 centred 5.5 ahead at height 0.
TEST_F(AutopilotTest, JumpStaysHeldInTheAirUnlessAThrowOrAPlainFallLandsIt)
{
    const int target = addTargetBeyond(3.0f);
    struct HoldCase
    {
        const char* what;
        int hero;
        Vec3 position;
        float upward;
        float steerLock;
        bool held;
    };
    const HoldCase cases[] = {
        {"glider, a plain fall reaches", 1, {0.0f, 1.0f, 4.5f}, -1.0f, 0.0f, false},
        {"glider, a plain fall falls short", 1, {0.0f, 1.0f, 0.0f}, -1.0f, 0.0f, true},
        {"glider on the way up", 1, {0.0f, 1.0f, 4.5f}, 5.0f, 0.0f, true},
        {"glider below the top", 1, {0.0f, -0.5f, 4.5f}, -1.0f, 0.0f, true},
        {"glider thrown", 1, {0.0f, 1.0f, 0.0f}, -1.0f, 0.5f, false},
        {"runner, a plain fall reaches", 0, {0.0f, 1.0f, 4.5f}, -1.0f, 0.0f, true},
        {"runner thrown", 0, {0.0f, 1.0f, 0.0f}, 3.0f, 0.5f, false},
    };
    for (const HoldCase& c : cases)
    {
        game.hero = c.hero;
        body() = CharacterState{};
        body().position = c.position;
        body().velocity = {0.0f, c.upward, 8.0f};
        body().steerLock = c.steerLock;
        body().lastPlatform = ground;
        steerTo(target);
        EXPECT_EQ(game.input.jumpHeld, c.held) << c.what;
        EXPECT_FALSE(game.input.jumpPressed) << c.what;
    }
}

// A shard hunt's walk out to its stones starts from the room's floor only:
// over the room's edge in the air it would turn the landing away toward the
// first stone.
TEST_F(AutopilotTest, AShardWalkStartsFromTheRoomFloorOnly)
{
    const int room = game.level.addPlatform({0.0f, 0.0f, 20.0f}, 4.0f, 4.0f, 0.0f, false, KindStatic);
    const int stone = game.level.addPlatform({12.0f, 0.0f, 20.0f}, 1.0f, 1.0f, 0.0f, true, KindStatic);
    Puzzle hunt;
    hunt.type = PuzzleShards;
    hunt.platform = room;
    hunt.shards = {{12.0f, 1.0f, 20.0f}};
    hunt.shardPaths = {{stone}};
    hunt.shardTaken = {false};
    game.level.puzzles.push_back(hunt);
    // In the air just outside the room's edge, on the way in.
    body().position = {0.0f, 1.5f, 15.8f};
    body().velocity = {0.0f, -2.0f, 8.0f};
    body().grounded = false;
    body().platform = -1;
    body().lastPlatform = ground;
    game.input = PlayerInput{};
    EXPECT_FALSE(game.solvePuzzle());
    EXPECT_EQ(game.scenario.puzzleIndex, -1);
    standAt({0.0f, 0.0f, 17.0f}, room);
    game.input = PlayerInput{};
    EXPECT_TRUE(game.solvePuzzle());
    EXPECT_EQ(game.scenario.puzzleIndex, 0);
    EXPECT_EQ(game.scenario.puzzleBranch, 0);
}

TEST_F(AutopilotTest, LandingMovesTheTargetOnAndAFallPutsItAfterTheCheckpoint)
{
    for (int i = 0; i < 5; ++i)
        game.level.route.push_back(game.level.addPlatform({0.0f, 0.0f, 10.0f * (i + 1)}, 2.0f, 2.0f, 0.0f, false,
                                                          KindStatic));
    game.scenario.routeTarget = 1;
    game.scenario.stepTime = 7.0f;
    standAt({0.0f, 0.0f, 30.0f}, game.level.route[2]);
    game.autopilotInput();
    EXPECT_EQ(game.scenario.routeTarget, 3);
    EXPECT_FLOAT_EQ(game.scenario.lastProgressTime, 7.0f);

    // Down after a fall: reported once, then back at the third platform's checkpoint.
    game.chapterPlay.checkpoint = {0.5f, 0.2f, 30.0f};
    game.scenario.routeTarget = 4;
    game.scenario.puzzleIndex = 2;
    body().respawnDelay = 1.0f;
    game.autopilotInput();
    EXPECT_TRUE(game.scenario.fallLogged);
    EXPECT_EQ(game.scenario.puzzleIndex, -1);
    body().respawnDelay = 0.0f;
    standAt({0.5f, 0.2f, 30.0f}, game.level.route[2]);
    game.autopilotInput();
    EXPECT_FALSE(game.scenario.fallLogged);
    EXPECT_EQ(game.scenario.routeTarget, 3) << "the platform after the checkpoint's";
    EXPECT_EQ(body().lastPlatform, -1);
}

// A fall that puts the hero back at the hub far along a zone: the target goes
// back to the zone's first platform; a fall that puts it back further along
// the zone keeps its target after the checkpoint.
TEST_F(AutopilotTest, AFallBackToTheHubRestartsTheZoneOfTheTarget)
{
    Level& level = game.level;
    level.route.push_back(ground);  // the hub
    const int zones[] = {4, 4, 7, 7, 7};
    for (std::size_t i = 0; i < std::size(zones); ++i)
    {
        const int id = level.addPlatform({0.0f, 0.0f, 10.0f * static_cast<float>(i + 1)}, 2.0f, 2.0f, 0.0f, false,
                                         KindStatic);
        level.platforms[static_cast<std::size_t>(id)].region = zones[i];
        level.route.push_back(id);
    }
    const struct
    {
        Vec3 checkpoint;
        int targetBefore;
        int targetAfter;
    } cases[] = {
        {{0.5f, 0.0f, 0.5f}, 5, 3},   // at the hub, far along zone 7: its first platform
        {{0.5f, 0.0f, 0.5f}, 2, 1},   // at the hub in zone 4
        {{0.5f, 0.0f, 0.5f}, 1, 1},   // at the hub before the first platform
        {{0.5f, 0.0f, 40.0f}, 5, 5},  // on the zone's own fourth platform
    };
    for (const auto& c : cases)
    {
        game.chapterPlay.checkpoint = c.checkpoint;
        game.scenario.routeTarget = c.targetBefore;
        game.scenario.fallLogged = true;
        standAt(c.checkpoint, -1);
        body().grounded = false;
        game.recoverFromFall();
        EXPECT_EQ(game.scenario.routeTarget, c.targetAfter) << c.targetBefore << " at z " << c.checkpoint.z;
    }
}

TEST_F(AutopilotTest, AmbushShieldsAreJumpedOnAndOtherKindsSpunAt)
{
    Ambush ambush;
    ambush.active = true;
    game.level.ambushes.push_back(ambush);
    standAt({0.0f, 0.0f, 0.0f}, ground);
    struct KindCase
    {
        int kind;
        float distance;
        bool jump;
        bool spin;
    };
    const KindCase cases[] = {
        {6, 2.0f, true, false}, {10, 2.5f, true, false}, {6, 3.0f, false, false},
        {0, 1.5f, false, true}, {2, 1.5f, false, true},  {0, 2.0f, false, false},
    };
    for (const KindCase& c : cases)
    {
        game.level.enemies.clear();
        Enemy enemy;
        enemy.kind = c.kind;
        enemy.group = 1000;
        enemy.pos = {c.distance, 0.0f, 0.0f};
        game.level.enemies.push_back(enemy);
        game.input = PlayerInput{};
        game.autopilotInput();
        EXPECT_EQ(game.input.jumpPressed, c.jump) << c.kind << " at " << c.distance;
        EXPECT_EQ(game.input.spinPressed, c.spin) << c.kind << " at " << c.distance;
        EXPECT_NEAR(game.input.moveX, -1.0f, 1e-5f) << "steers toward it";
    }

    // Every enemy gone but the ambush not yet marked: stand still.
    game.level.enemies.front().alive = false;
    game.input = PlayerInput{};
    game.autopilotInput();
    EXPECT_FLOAT_EQ(game.input.moveX, 0.0f);
    EXPECT_FLOAT_EQ(game.input.moveY, 0.0f);
}

TEST_F(AutopilotTest, WalkToBrakesOnArrival)
{
    standAt({0.0f, 0.0f, 0.0f}, ground);
    body().velocity = {0.0f, 0.0f, 4.0f};
    EXPECT_TRUE(game.walkTo({0.0f, 0.0f, 0.2f}, 0.3f));
    EXPECT_NEAR(game.input.moveY, -1.0f, 1e-5f);
    body().velocity = {};
    EXPECT_FALSE(game.walkTo({0.0f, 0.0f, 5.0f}, 0.3f));
    EXPECT_NEAR(game.input.moveY, 1.0f, 1e-5f);
}

TEST_F(AutopilotTest, ABumpShowsInOneTickLineOnly)
{
    ::setenv("ZENTTW_VERBOSE", "1", 1);
    standAt({0.0f, 0.0f, 0.0f}, ground);
    game.level.route = {ground};
    game.sideContactPlatform = ground;
    game.scenario.stepTime = 0.0f;
    game.autopilotInput();
    game.scenario.stepTime = 3.0f / 60.0f;  // not a 4th frame: no line
    game.autopilotInput();
    game.scenario.stepTime = 4.01f / 60.0f;
    game.autopilotInput();
    ::unsetenv("ZENTTW_VERBOSE");
    ASSERT_EQ(game.scenario.tickLog.size(), 2u);
    EXPECT_EQ(game.scenario.tickLog[0],
              "0: pos 0,0,0 vel 0,0,0 g 1 on 0 move 0,0 jump 0 bump 0 (0,0,0 half 2/0.6 look 0 round 0)");
    EXPECT_NE(game.scenario.tickLog[1].find(" bump -1"), std::string::npos);
    EXPECT_EQ(game.sideContactPlatform, -1);
}

// A walk that follows the direction step by step from (0, 0, -6) toward
// (0, 0, 6): it arrives, and keeps clear of a pad's throw (1.3) when the pad
// is in its way; a pad off the way, beyond the goal, behind or on another
// level leaves the walk straight.
TEST(PadFreeDirection, WalksRoundThePadsInTheWayAndStraightPastOthers)
{
    struct PadCase
    {
        const char* what;
        std::vector<Vec3> pads;
        bool straight;
    };
    const PadCase cases[] = {
        {"none", {}, true},
        {"dead ahead", {{0.0f, 0.0f, 0.0f}}, false},
        {"a little right", {{0.7f, 0.0f, 0.0f}}, false},
        {"a little left", {{-0.7f, 0.0f, -2.0f}}, false},
        {"two in a row", {{0.0f, 0.0f, -2.0f}, {0.3f, 0.0f, 2.5f}}, false},
        {"off the way", {{2.0f, 0.0f, 0.0f}}, true},
        {"beyond the goal", {{0.0f, 0.0f, 7.5f}}, true},
        {"behind", {{0.0f, 0.0f, -8.0f}}, true},
        {"on a lower level", {{0.0f, -2.0f, 0.0f}}, true},
    };
    const Vec3 goal{0.0f, 0.0f, 6.0f};
    for (const PadCase& c : cases)
    {
        std::vector<BouncePad> pads;
        for (const Vec3& at : c.pads)
            pads.push_back(BouncePad{at, at + Vec3{0.0f, 0.0f, 10.0f}, 0.0f});
        Vec3 at{0.0f, 0.0f, -6.0f};
        const Vec3 first = padFreeDirection(pads, at, goal);
        EXPECT_EQ(first.x == 0.0f && first.z == 1.0f, c.straight) << c.what;
        float closest = 100.0f;
        int steps = 0;
        for (; steps < 1000 && flatDistance(at, goal) > 0.1f; ++steps)
        {
            at += padFreeDirection(pads, at, goal) * 0.05f;
            for (const BouncePad& pad : pads)
                closest = std::fabs(pad.pos.y) < 1.0f ? std::min(closest, flatDistance(at, pad.pos)) : closest;
        }
        EXPECT_LT(steps, 1000) << c.what << ": arrives";
        EXPECT_GT(closest, 1.5f) << c.what;
    }
}

TEST(CrateGridStep, GoesAroundAnObstacleWithoutCuttingItsCorner)
{
    int first = 0;
    // Open ground: of the equally short ways, the one found first (dz = -1
    // is tried before 0) begins with the step to (1, -1).
    ASSERT_TRUE(crateGridStep(0, 0, 3, 0, {}, first));
    EXPECT_EQ(first, 1 * 100 - 1 + 2020);
    // A block at (2, 0) stops the straight way and the two diagonals that
    // would pass within 1.45 of it on both axes.
    ASSERT_TRUE(crateGridStep(0, 0, 4, 0, {Vec3{2.0f, 0.0f, 0.0f}}, first));
    const int x = first / 100 - 20;
    const int z = first % 100 - 20;
    EXPECT_TRUE(std::abs(x - 2) >= 2 || std::abs(z) >= 2) << x << "," << z;
    // From (0, -1) to (1, -2) the diagonal would brush the block's corner
    // cell (1, -1): the way goes down to (0, -2) first.
    ASSERT_TRUE(crateGridStep(0, -1, 1, -2, {Vec3{2.0f, 0.0f, 0.0f}}, first));
    EXPECT_EQ(first, 0 * 100 - 2 + 2020);
    // A goal outside the 13 by 13 grid or inside an obstacle is never reached.
    EXPECT_FALSE(crateGridStep(0, 0, 7, 0, {}, first));
    EXPECT_FALSE(crateGridStep(0, 0, 3, 3, {Vec3{3.0f, 0.0f, 3.0f}}, first));
}

// Through the real play step: a row of platforms 7 apart (gaps of 3) on the
// route, player 1 at the first, the autopilot choosing the input each frame.
class AutopilotPlay : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};
    Level& level = game.level;
    CharacterState& body = game.localPlayers[0].state;

    void layRow(int count)
    {
        game.screen = Screen::Play;
        for (int i = 0; i < count; ++i)
            level.route.push_back(level.addPlatform({0.0f, 0.0f, 7.0f * i}, 2.0f, 2.0f, 0.0f, false, KindStatic));
        level.killHeight = -30.0f;
        game.chapterPlay.checkpoint = {0.0f, 0.0f, 0.0f};
        game.scenario.routeTarget = 1;
    }

    // No platform has this index: play() then plays all its frames.
    static constexpr int allFrames = -2;

    // Plays up to the number of frames, stopping once player 1 stands on `until`.
    void play(int frames, int until)
    {
        for (int frame = 0; frame < frames && body.platform != until; ++frame)
        {
            game.scenario.stepTime += 1.0f / 60.0f;
            game.selectPlayerView(0);
            game.input = PlayerInput{};  // as every frame of play clears it
            game.autopilotInput();
            game.updatePlay(1.0f / 60.0f);
        }
    }
};

// From the first of three platforms the autopilot walks to the edge, jumps
// both gaps and lands on the last.
TEST_F(AutopilotPlay, CrossesTwoGapsAlongTheRoute)
{
    layRow(3);
    body.grounded = true;
    body.platform = level.route[0];
    play(600, level.route[2]);
    EXPECT_EQ(body.platform, level.route[2]);
    EXPECT_TRUE(body.grounded);
    EXPECT_EQ(game.scenario.routeTarget, 2);
    EXPECT_FALSE(game.scenario.fallLogged);
}

// Thrown off the first platform toward the next while that one is still sunk,
// the autopilot turns back in the air and lands where it came from; once the
// next one is up it crosses.
TEST_F(AutopilotPlay, TurnsBackFromASunkPlatformAndCrossesOnceItIsUp)
{
    layRow(2);
    Platform& next = level.platforms[static_cast<std::size_t>(level.route[1])];
    next.dormant = true;
    body.position = {0.0f, 0.1f, 1.8f};
    body.velocity = {0.0f, 8.0f, 6.0f};
    body.lastPlatform = level.route[0];
    play(180, allFrames);
    EXPECT_FALSE(game.scenario.fallLogged);
    EXPECT_EQ(game.chapterPlay.falls, 0);
    EXPECT_TRUE(body.grounded);
    EXPECT_EQ(body.platform, level.route[0]);

    next.dormant = false;
    play(240, level.route[1]);
    EXPECT_EQ(body.platform, level.route[1]);
    EXPECT_EQ(game.chapterPlay.falls, 0);
}

// An ambush on a big platform with a bounce pad between the hero and the
// last enemy, a turret that stands its ground: the autopilot goes round the
// pad and beats the ambush. Over the pad, the pad would throw the hero back
// toward the platform behind it and the ring would hold it there, again and
// again.
TEST_F(AutopilotPlay, InAnAmbushItWalksRoundABouncePadToTheEnemy)
{
    game.screen = Screen::Play;
    game.scenarioNoHarm = true;
    level.killHeight = -30.0f;
    const int ring = level.addPlatform({0.0f, 0.0f, 0.0f}, 8.0f, 8.0f, 0.0f, false, KindStatic);
    const int next = level.addPlatform({0.0f, 0.0f, -20.0f}, 3.0f, 3.0f, 0.0f, false, KindStatic);
    level.route = {ring, next};
    game.scenario.routeTarget = 1;
    for (const float across : {0.0f, 0.6f, -0.6f})
    {
        SCOPED_TRACE(across);
        level.enemies.clear();
        level.ambushes.clear();
        level.bouncePads = {BouncePad{{across, 0.0f, 0.0f}, {0.0f, 0.3f, -20.0f}, 0.0f}};
        Ambush ambush;
        ambush.platform = ring;
        ambush.active = true;
        ambush.wave = 1;
        ambush.waves = 1;
        level.ambushes.push_back(ambush);
        Enemy turret;
        turret.kind = EnemyTurret;
        turret.pos = turret.home = {0.0f, 0.0f, 6.0f};
        turret.platform = ring;
        turret.group = 1000;
        level.enemies.push_back(turret);
        game.placeCharacter(body, {0.0f, 0.05f, -6.0f});
        body.grounded = false;  // until it lands there
        body.platform = -1;
        body.lastPlatform = -1;
        int throws = 0;
        for (int frame = 0; frame < 60 * 10 && !level.ambushes[0].beaten; ++frame)
        {
            const float cooldown = body.relaunchCooldown;
            play(1, allFrames);
            throws += body.relaunchCooldown > cooldown ? 1 : 0;
        }
        EXPECT_TRUE(level.ambushes[0].beaten);
        EXPECT_EQ(throws, 0);
    }
}

// "special": small stretches of track played through the stage's own update
// with the steering choosing the input each frame.
namespace
{
struct StretchResult
{
    int orbs = 0;
    int minesHit = 0;
};

StretchResult runStretch(ZentTimewheel& game, const std::vector<StageItem>& items, float startLateral)
{
    game.specialStage = SpecialStageRun{};
    game.specialStage.distance = 100.0f;
    game.specialStage.lateral = startLateral;
    game.specialStage.gateDistance = {1000.0f, 1000.0f, 1000.0f};
    game.specialStage.items = items;
    game.screen = Screen::SpecialStage;
    StretchResult result;
    for (int frame = 0; frame < 120; ++frame)
    {
        game.input = PlayerInput{};
        game.steerSpecialStage();
        const float stun = game.specialStage.stunTime;
        game.updateSpecialStage(1.0f / 60.0f);
        result.minesHit += game.specialStage.stunTime > stun ? 1 : 0;
    }
    result.orbs = game.specialStage.orbs;
    return result;
}

StageItem stageItem(float distance, float lateral, float height, int mine)
{
    StageItem item;
    item.distance = distance;
    item.lateral = lateral;
    item.height = height;
    item.mine = mine;
    return item;
}
}  // namespace

TEST(SpecialStageSteering, DodgesMinesJumpsOrbArcsAndCrossesLanesForOrbs)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    // A mine in the runner's lane with nothing else: passed without a hit.
    StretchResult result = runStretch(game, {stageItem(110.0f, 0.0f, 0.5f, 1)}, 0.0f);
    EXPECT_EQ(result.minesHit, 0);

    // The arc of five orbs over a mine: jumped along, four or more orbs, no hit.
    std::vector<StageItem> arc = {stageItem(113.0f, 2.4f, 0.5f, 1)};
    for (int i = 0; i < 5; ++i)
        arc.push_back(stageItem(110.0f + 1.5f * i, 2.4f, 0.6f + 2.2f * std::sin(0.25f * 3.14159265f * i), 0));
    result = runStretch(game, arc, 2.4f);
    EXPECT_EQ(result.minesHit, 0);
    EXPECT_GE(result.orbs, 4);

    // Orbs two lanes over, past a mine in the middle lane: fetched, no hit.
    std::vector<StageItem> across = {stageItem(108.0f, 0.0f, 0.5f, 1)};
    for (int i = 0; i < 3; ++i)
        across.push_back(stageItem(112.0f + 2.0f * i, 2.4f, 0.6f, 0));
    result = runStretch(game, across, -2.4f);
    EXPECT_EQ(result.minesHit, 0);
    EXPECT_EQ(result.orbs, 3);
}

// Every era's stage, from the start to the third gate, steered by the runner.
TEST(SpecialStageSteering, WinsTheShardStageOfEveryEra)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    for (int era = 0; era < 10; ++era)
    {
        game.specialStage = buildSpecialStage(era);
        game.screen = Screen::SpecialStage;
        for (int frame = 0; frame < 60 * 60 && game.screen == Screen::SpecialStage; ++frame)
        {
            game.input = PlayerInput{};
            game.steerSpecialStage();
            game.updateSpecialStage(1.0f / 60.0f);
        }
        EXPECT_TRUE(game.specialStage.won) << "era " << era << ": " << game.specialStage.orbs << " orbs at gate "
                                           << game.specialStage.gateIndex + 1;
    }
}
