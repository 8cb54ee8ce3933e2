// The boss region stays shut while its bridge is sunk: moves that carry a hero
// over the gap from the gate pad (a golden flight around the stones, lava
// bounces) end back on the pad with the bridge line, and no boss fight starts.
#include "core/game.hpp"
#include "test_support.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr float frameDt = 1.0f / 60.0f;
}

class BossBridgeTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};
    Vec3 pad;        // top centre of the boss region's gate pad
    Vec3 box;        // top centre of the first platform past the bridge
    Vec3 ahead;      // unit direction from the pad to that platform
    Vec3 side;       // unit direction across the gap
    float farEdge = 0.0f;  // distance from the pad's centre to that platform's near edge

    // Enters the chapter at its start (a start in the boss region would raise
    // the bridge) and puts the local players on the boss region's gate pad.
    void enterAtGatePad(int chapter, int heroIndex)
    {
        game.currentSave = -1;
        game.hero = heroIndex;
        game.enterChapter(chapter, 0);
        game.scenarioNoHarm = true;
        const Level& level = game.level;
        ASSERT_EQ(level.bridgeSteps.size(), 3u);
        int stones = -1;
        for (std::size_t i = 0; i < level.route.size(); ++i)
            if (level.route[i] == level.bridgeSteps.front())
                stones = static_cast<int>(i);
        ASSERT_GT(stones, 0);
        pad = level.platforms.at(static_cast<std::size_t>(level.route.at(static_cast<std::size_t>(stones - 1)))).pos;
        const Platform& first = level.platforms.at(static_cast<std::size_t>(level.route.at(static_cast<std::size_t>(stones + 3))));
        box = first.pos;
        const Vec3 toBox{box.x - pad.x, 0.0f, box.z - pad.z};
        ahead = toBox * (1.0f / length(toBox));
        side = Vec3{ahead.z, 0.0f, -ahead.x};
        farEdge = length(toBox) - first.sizeX;
        for (const int id : level.bridgeSteps)
            ASSERT_TRUE(level.platforms.at(static_cast<std::size_t>(id)).dormant);
        const Vec3 start = pad + Vec3{0.0f, 0.05f, 0.0f};
        game.chapterPlay.checkpoint = start;
        for (int i = 0; i < game.localPlayerCount(); ++i)
        {
            Character& player = game.localPlayers[static_cast<std::size_t>(i)];
            player.state.position = start + side * (i == 0 ? 0.0f : 1.5f);
            player.state.facing = yawOf(box - start);
            player.camera.yaw = player.state.facing;
            player.camera.target = player.state.position + Vec3{0.0f, 1.4f, 0.0f};
        }
        game.camera = game.localPlayers[0].camera;
        // The bridge line runs on across a chapter's entry: a line of the last
        // try must not count for this one.
        game.hudTimers.bridgeMessageTime = 0.0f;
    }

    CharacterState& body(int player = 0) { return game.localPlayers[static_cast<std::size_t>(player)].state; }

    // The gate pad the turn-back puts a hero on.
    const Platform& gatePad() const
    {
        const Level& level = game.level;
        const auto stones = std::find(level.route.begin(), level.route.end(), level.bridgeSteps.front());
        return level.platforms.at(static_cast<std::size_t>(*(stones - 1)));
    }

    bool onGatePad(int player = 0)
    {
        const Platform& padPlatform = gatePad();
        const Vec3 feet = body(player).position;
        return padPlatform.overlapsXZ(feet, 0.0f) && std::fabs(feet.y - padPlatform.pos.y) < 0.2f;
    }

    // True when some local player ends a frame standing on the boss region's
    // ground, or a fight has started.
    bool standsOnClosedGround()
    {
        for (int i = 0; i < game.localPlayerCount(); ++i)
            if (body(i).grounded && game.level.bossGround(body(i).platform))
                return true;
        return game.arenaFights.arenaFight;
    }

    float along() const
    {
        const Vec3 offset = game.localPlayers[0].state.position - pad;
        return offset.x * ahead.x + offset.z * ahead.z;
    }

    void standAt(Vec3 point)
    {
        body().position = point + Vec3{0.0f, 0.3f, 0.0f};
        body().velocity = Vec3{};
        game.camera.yaw = std::atan2(ahead.x, ahead.z);
        game.localPlayers[0].camera.yaw = game.camera.yaw;
        game.input = PlayerInput{};
        for (int i = 0; i < 30; ++i)
            game.updatePlay(frameDt);
        ASSERT_TRUE(body().grounded);
    }

    // True when a checkpoint the builder made on the boss region's ground is
    // the active one, or the respawn point lies there.
    bool closedCheckpointTaken() const
    {
        for (const Pickup& checkpoint : game.level.checkpoints)
            if (game.level.bossCheckpoint(checkpoint) &&
                (checkpoint.flag || lengthXZ(game.chapterPlay.checkpoint - checkpoint.pos) < 0.01f))
                return true;
        return false;
    }

    // Drops the hero into the gap over the sunk stones and lets him fall out
    // and come back; returns where the respawn set him down. Counts a
    // turn-back on the way in `turnedBack`, and a fall out in `fell`.
    Vec3 fallIntoTheGap(bool& turnedBack, bool& fell)
    {
        body().position = pad + ahead * 8.0f + Vec3{0.0f, 2.0f, 0.0f};
        body().velocity = Vec3{};
        body().grounded = false;
        game.input = PlayerInput{};
        game.hudTimers.bridgeMessageTime = 0.0f;
        turnedBack = false;
        for (int frame = 0; frame < 60 * 15 && body().respawnDelay <= 0.0f; ++frame)
            game.updatePlay(frameDt);
        fell = body().respawnDelay > 0.0f;
        for (int frame = 0; frame < 60 * 2 && body().respawnDelay > 0.0f; ++frame)
            game.updatePlay(frameDt);
        const Vec3 respawned = body().position;
        for (int frame = 0; frame < 30; ++frame)
        {
            game.updatePlay(frameDt);
            turnedBack = turnedBack || game.hudTimers.bridgeMessageTime > 0.0f;
        }
        return respawned;
    }

    // One frame of Ktr's flight out past the sunk stones: ahead until
    // `homeAfter` beyond the far platform's near edge, then straight for
    // `goal`, letting Flight go within `letGo` of it; Jump for the first
    // `jumpFrames` frames. Sets the world direction to steer.
    PlayerInput flyPastTheStones(int frame, Vec3 goal, float homeAfter, float letGo, int jumpFrames, bool& homing,
                                 Vec3& steer)
    {
        PlayerInput input;
        steer = ahead;
        homing = homing || along() > farEdge + homeAfter;
        const Vec3 toGoal{goal.x - body().position.x, 0.0f, goal.z - body().position.z};
        if (homing)
            steer = length(toGoal) > letGo ? toGoal * (1.0f / length(toGoal)) : Vec3{};
        input.flightHeld = !homing || length(toGoal) > letGo;
        input.jumpHeld = frame < jumpFrames;
        return input;
    }

    // One frame with the given input; true while the hero stands past the gap
    // or a fight has started, which the sunk bridge must never allow.
    bool crossed(PlayerInput input, Vec3 steer)
    {
        game.input = input;
        game.steerWorld(steer);
        game.updatePlay(frameDt);
        const bool standingAcross = body().grounded && along() > farEdge - 0.5f;
        return standingAcross || game.arenaFights.arenaFight;
    }
};

// Ktr flies out from the gate pad, or from the hub beside it, in lanes across
// the whole width of the gap, straight ahead past the stones, then turns for
// the platform beyond them and lets the flight go above it.
TEST_F(BossBridgeTest, GoldenFlightInAnyLaneEndsBackOnTheGatePad)
{
    for (const int chapter : {0, 2, 9, 19})
    {
        for (const float lane : {-6.5f, -4.3f, -2.0f, 0.0f, 2.0f, 4.3f, 6.5f})
        {
            SCOPED_TRACE("chapter " + std::to_string(chapter + 1) + ", lane " + std::to_string(lane));
            enterAtGatePad(chapter, 3);
            standAt(pad + side * lane);
            bool turnedBack = false;
            bool across = false;
            bool homing = false;
            for (int frame = 0; frame < 60 * 10 && !across; ++frame)
            {
                Vec3 steer;
                const PlayerInput input = flyPastTheStones(frame, box, 1.5f, 2.5f, 30, homing, steer);
                across = crossed(input, steer);
                turnedBack = turnedBack || game.hudTimers.bridgeMessageTime > 0.0f;
            }
            EXPECT_FALSE(across) << "stood past the sunk bridge at " << along();
            EXPECT_TRUE(turnedBack);
            EXPECT_EQ(game.bridgeMessage, "The bridge isn't up yet - beat the 4 guardians first!");
        }
    }
}

// Ktr flies past the stones 4.3 to either side of them, low over the
// platform beyond, turns for the boss region's checkpoint on it and lets the
// flight go right above it, in every chapter. The checkpoint is not taken on
// the way, so a fall afterwards brings him back where he was playing, not
// onto the closed ground to be turned back again.
TEST_F(BossBridgeTest, AFlightBesideTheStonesTakesNoCheckpointOnTheClosedGround)
{
    for (int chapter = 0; chapter < 20; ++chapter)
    {
        for (const float lane : {-4.3f, 4.3f})
        {
            SCOPED_TRACE("chapter " + std::to_string(chapter + 1) + ", lane " + std::to_string(lane));
            enterAtGatePad(chapter, 3);
            for (Enemy& enemy : game.level.enemies)
                enemy.alive = false;
            Vec3 goal;
            for (const Pickup& checkpoint : game.level.checkpoints)
                if (game.level.bossCheckpoint(checkpoint) && lengthXZ(checkpoint.pos - box) < 4.5f)
                    goal = checkpoint.pos;
            standAt(pad + side * lane);
            bool taken = false;
            bool turnedBack = false;
            bool homing = false;
            for (int frame = 0; frame < 60 * 10 && !turnedBack; ++frame)
            {
                Vec3 steer;
                game.input = flyPastTheStones(frame, goal, 0.5f, 0.3f, 20, homing, steer);
                game.steerWorld(steer);
                game.updatePlay(frameDt);
                taken = taken || closedCheckpointTaken();
                turnedBack = game.hudTimers.bridgeMessageTime > 0.0f;
            }
            EXPECT_TRUE(homing) << "never passed the stones";
            EXPECT_FALSE(taken);
            // The fall brings him back to the checkpoint he last took, where
            // he stays.
            const Vec3 lastTaken = game.chapterPlay.checkpoint;
            bool turnedBackAgain = false;
            bool fell = false;
            const Vec3 respawned = fallIntoTheGap(turnedBackAgain, fell);
            EXPECT_TRUE(fell);
            EXPECT_LT(lengthXZ(respawned - lastTaken), 0.5f);
            EXPECT_FALSE(turnedBackAgain);
        }
    }
}

// The other ways near the boss region's checkpoints: a drop onto each from
// above and a knock-back that throws the hero across it. None is taken while
// a guardian stands; once the way is open the same drop takes it.
TEST_F(BossBridgeTest, TheClosedGroundsCheckpointsWaitForTheWayToOpen)
{
    for (const int chapter : {0, 5, 11, 19})
    {
        SCOPED_TRACE("chapter " + std::to_string(chapter + 1));
        enterAtGatePad(chapter, 0);
        for (Enemy& enemy : game.level.enemies)
            enemy.alive = false;
        std::vector<Vec3> closed;
        for (const Pickup& checkpoint : game.level.checkpoints)
            if (game.level.bossCheckpoint(checkpoint))
                closed.push_back(checkpoint.pos);
        ASSERT_FALSE(closed.empty());
        // The first is the boss region's own, on the platform past the bridge.
        EXPECT_LT(lengthXZ(closed.front() - box), 4.5f);

        for (std::size_t i = 0; i < closed.size(); ++i)
        {
            const Vec3 point = closed[i];
            bool dropTook = false;
            body().position = point + Vec3{0.0f, 1.5f, 0.0f};
            body().velocity = Vec3{};
            body().grounded = false;
            game.input = PlayerInput{};
            for (int frame = 0; frame < 40; ++frame)
            {
                game.updatePlay(frameDt);
                dropTook = dropTook || closedCheckpointTaken();
            }
            EXPECT_FALSE(dropTook) << "a drop onto checkpoint " << i;

            bool knockTook = false;
            game.scenarioNoHarm = false;
            body().position = point - ahead * 2.5f + Vec3{0.0f, 0.5f, 0.0f};
            body().grounded = false;
            body().hurtTime = 0.0f;
            game.hurtPlayer(point - ahead * 4.0f);
            game.scenarioNoHarm = true;
            for (int frame = 0; frame < 40; ++frame)
            {
                game.updatePlay(frameDt);
                knockTook = knockTook || closedCheckpointTaken();
            }
            EXPECT_FALSE(knockTook) << "a knock-back across checkpoint " << i;
        }

        // The honest side: with the guardians beaten the stones rise, and the
        // same drop takes the boss region's checkpoint.
        for (std::size_t i = 0; i + 1 < game.level.arenas.size(); ++i)
            game.level.arenas[i].beaten = true;
        for (const int id : game.level.bridgeSteps)
            game.level.platforms[static_cast<std::size_t>(id)].dormant = false;
        ASSERT_TRUE(game.bossWayOpen());
        body().position = closed.front() + Vec3{0.0f, 1.5f, 0.0f};
        body().velocity = Vec3{};
        body().grounded = false;
        for (int frame = 0; frame < 40; ++frame)
            game.updatePlay(frameDt);
        EXPECT_TRUE(closedCheckpointTaken());
        EXPECT_LT(lengthXZ(game.chapterPlay.checkpoint - closed.front()), 0.01f);
    }
}

// In the lava era the lava under the gap throws a hero up twice on its way
// over; holding forward from the gate pad used to end on the far platform.
// (The glider, Lt and Wr glide or fall short of it and never get across.)
TEST_F(BossBridgeTest, LavaBouncesOverTheGapEndBackOnTheGatePad)
{
    for (const int heroIndex : {0, 5, 6})
    {
        SCOPED_TRACE("hero " + std::to_string(heroIndex));
        enterAtGatePad(2, heroIndex);
        ASSERT_EQ(game.level.era, 6);
        standAt(pad);
        bool across = false;
        bool turnedBack = false;
        for (int frame = 0; frame < 60 * 8 && !across; ++frame)
        {
            PlayerInput input;
            input.jumpHeld = true;
            input.jumpPressed = frame % 20 == 0;
            across = crossed(input, ahead);
            turnedBack = turnedBack || game.hudTimers.bridgeMessageTime > 0.0f;
        }
        EXPECT_FALSE(across) << "stood past the sunk bridge at " << along();
        EXPECT_TRUE(turnedBack);
    }
}

// Once the last guardian has fallen the stones stand and the same landing
// stays where it is.
TEST_F(BossBridgeTest, RaisedBridgeLetsTheHeroLandBeyondIt)
{
    enterAtGatePad(0, 0);
    for (std::size_t i = 0; i + 1 < game.level.arenas.size(); ++i)
        game.level.arenas[i].beaten = true;
    EXPECT_TRUE(game.bossWayOpen());
    standAt(box);
    EXPECT_GT(along(), farEdge);
    EXPECT_EQ(game.hudTimers.bridgeMessageTime, 0.0f);

    enterAtGatePad(0, 0);
    EXPECT_FALSE(game.bossWayOpen());
    body().position = box + Vec3{0.0f, 0.3f, 0.0f};
    body().velocity = Vec3{};
    body().grounded = false;
    for (int i = 0; i < 30; ++i)
        game.updatePlay(frameDt);
    EXPECT_LT(along(), 3.5f);
    EXPECT_GT(game.hudTimers.bridgeMessageTime, 0.0f);
}

namespace
{
// The ways play puts a hero on a platform: a fall onto it, a ride that ends
// with the hero already standing on it (a lift, a moving platform), and a
// respawn at a checkpoint on it.
enum class Arrival
{
    Fall,
    Ride,
    Respawn,
};

const char* arrivalName(Arrival arrival)
{
    switch (arrival)
    {
    case Arrival::Fall: return "fall";
    case Arrival::Ride: return "ride";
    case Arrival::Respawn: return "respawn";
    }
    return "?";
}
}  // namespace

// Every platform the builder made for the boss region's ground, on its route
// or off it (tower column, crates, pillars, planks, the arena floor), sends a
// hero who reaches it in any way back to the gate pad, unharmed, while the
// guardians stand; player 2 of a split screen too.
TEST_F(BossBridgeTest, EveryPlatformOfTheClosedBossGroundTurnsTheHeroBack)
{
    std::set<int> rolesSeen;
    int offRoute = 0;
    for (const int chapter : {0, 2, 3, 10, 11, 13, 19})
    {
        const bool split = chapter == 13;
        const int player = split ? 1 : 0;
        game.splitScreen = split;
        enterAtGatePad(chapter, 0);
        game.scenarioNoHarm = false;
        const std::vector<int> route = game.level.route;
        for (int id = 0; id < static_cast<int>(game.level.platforms.size()); ++id)
        {
            if (!game.level.bossGround(id) || !game.level.platforms[static_cast<std::size_t>(id)].standable())
                continue;
            const bool onRoute = std::find(route.begin(), route.end(), id) != route.end();
            offRoute += onRoute ? 0 : 1;
            const Platform& ground = game.level.platforms[static_cast<std::size_t>(id)];
            rolesSeen.insert(ground.kind == KindArenaFloor ? -1 : ground.role);
            for (const Arrival arrival : {Arrival::Fall, Arrival::Ride, Arrival::Respawn})
            {
                // A crumbling step the last arrival broke is no ground any more.
                if (!game.level.platforms[static_cast<std::size_t>(id)].standable())
                    continue;
                SCOPED_TRACE("chapter " + std::to_string(chapter + 1) + ", platform " + std::to_string(id) +
                             ", " + arrivalName(arrival) + ", player " + std::to_string(player + 1));
                for (Enemy& enemy : game.level.enemies)
                    enemy.alive = false;
                CharacterState& p = body(player);
                const int hearts = p.hearts;
                const int falls = game.chapterPlay.falls;
                const Vec3 top = game.level.platforms[static_cast<std::size_t>(id)].pos;
                p.velocity = Vec3{};
                p.position = top + Vec3{0.0f, arrival == Arrival::Ride ? 0.0f : 0.3f, 0.0f};
                p.grounded = arrival == Arrival::Ride;
                p.platform = arrival == Arrival::Ride ? id : -1;
                if (arrival == Arrival::Respawn)
                {
                    game.chapterPlay.checkpoint = top;
                    p.respawnDelay = frameDt / 2.0f;
                }
                game.input = PlayerInput{};
                game.input2 = PlayerInput{};
                bool stood = false;
                for (int frame = 0; frame < 40; ++frame)
                {
                    game.updatePlay(frameDt);
                    stood = stood || standsOnClosedGround();
                }
                EXPECT_FALSE(stood);
                EXPECT_TRUE(onGatePad(player)) << "ended at " << p.position.x << " " << p.position.y << " "
                                               << p.position.z;
                EXPECT_EQ(p.hearts, hearts);
                EXPECT_EQ(game.chapterPlay.falls, falls);
                EXPECT_GT(game.hudTimers.bridgeMessageTime, 0.0f);
                game.hudTimers.bridgeMessageTime = 0.0f;
            }
        }
    }
    game.splitScreen = false;
    // The table reaches ground off the route: the tower column, a puzzle
    // room's crate and blocks, and the arena floor.
    EXPECT_GT(offRoute, 0);
    for (const int role : {int{RoleTowerColumn}, int{RoleTowerStep}, int{RoleCrate}, int{RoleBlock}, -1})
        EXPECT_EQ(rolesSeen.count(role), 1u) << "role " << role;
}

namespace
{
// Steering for a golden flight to a point: straight at it horizontally,
// rising while below the given height.
PlayerInput flyToward(const CharacterState& p, Vec3 target, float height, Vec3& steer)
{
    PlayerInput input;
    const Vec3 to{target.x - p.position.x, 0.0f, target.z - p.position.z};
    const float distance = length(to);
    steer = distance > 0.3f ? to * (1.0f / distance) : Vec3{};
    input.flightHeld = true;
    input.jumpHeld = p.position.y < height;
    return input;
}
}  // namespace

// The golden hero flies from the gate pad, in a lane clear of the sunk
// stones, onto the top of the boss region's tower column, rests there until
// the meter is full and flies on to the arena floor. The first landing ends
// on the gate pad, and no fight starts.
TEST_F(BossBridgeTest, TwoFlightsByTheTowerColumnEndOnTheGatePad)
{
    enterAtGatePad(0, 3);
    game.scenarioNoHarm = false;
    for (Enemy& enemy : game.level.enemies)
        enemy.alive = false;
    const Level& level = game.level;
    int column = -1;
    for (int id = 0; id < static_cast<int>(level.platforms.size()); ++id)
        if (level.bossGround(id) && level.platforms[static_cast<std::size_t>(id)].role == RoleTowerColumn)
            column = id;
    ASSERT_GE(column, 0);
    const Vec3 columnTop = level.platforms[static_cast<std::size_t>(column)].pos;
    const Arena& arena = level.arenas.back();
    // Far enough to the side that the flight never passes over a stone.
    const Vec3 out = pad + side * 6.5f + ahead * 4.0f;
    standAt(pad + side * 2.0f + ahead * 2.0f);
    const int hearts = body().hearts;
    const int falls = game.chapterPlay.falls;

    // Legs: 0 out to the side of the stones, 1 on to the column, 2 resting
    // on it, 3 on to the arena floor.
    int leg = 0;
    bool stood = false;
    bool turnedBack = false;
    for (int frame = 0; frame < 60 * 25 && !turnedBack; ++frame)
    {
        CharacterState& p = body();
        Vec3 steer;
        PlayerInput input;
        if (leg == 0)
        {
            input = flyToward(p, out, columnTop.y + 1.5f, steer);
            if (lengthXZ(out - p.position) < 1.0f)
                leg = 1;
        }
        if (leg == 1)
        {
            input = flyToward(p, columnTop, columnTop.y + 2.0f, steer);
            input.flightHeld = lengthXZ(columnTop - p.position) > 1.0f;
            if (p.grounded && p.platform == column)
                leg = 2;
        }
        else if (leg == 2 && p.flightMeter >= 3.5f)
        {
            leg = 3;
        }
        if (leg == 3)
        {
            input = flyToward(p, arena.centre, columnTop.y + 5.0f, steer);
            input.flightHeld = lengthXZ(arena.centre - p.position) > arena.radius - 5.0f;
        }
        game.input = input;
        game.steerWorld(steer);
        game.updatePlay(frameDt);
        stood = stood || standsOnClosedGround();
        turnedBack = game.hudTimers.bridgeMessageTime > 0.0f;
    }
    EXPECT_FALSE(stood) << "reached leg " << leg;
    EXPECT_TRUE(turnedBack);
    game.input = PlayerInput{};
    for (int frame = 0; frame < 30; ++frame)
        game.updatePlay(frameDt);
    EXPECT_TRUE(onGatePad());
    EXPECT_FALSE(game.arenaFights.arenaFight);
    EXPECT_EQ(body().hearts, hearts);
    EXPECT_EQ(game.chapterPlay.falls, falls);
}

// Flight held toward the sunk stones for 12 s, as a player holds it: steered
// straight at the stones with Jump for a moment, or ahead by the camera with
// Jump for a while or all along. After each turn-back the held keys lift the
// hero again on a meter that has barely begun to refill; that flight runs dry
// at once, and the hero still in the air over the stones goes back to the
// gate pad like a flying one. Never a fall into the gap, never a heart lost.
TEST_F(BossBridgeTest, FlightHeldTowardTheSunkBridgeCostsNothing)
{
    struct Hold
    {
        const char* name;
        std::vector<int> chapters;
        bool steerAtStones;  // steered at the stones, else ahead by the camera
        int jumpFrames;      // Jump is held for this many frames from the start
    };
    const Hold holds[] = {
        {"steered, Jump 20 frames", {0, 4, 9, 14, 19}, true, 20},
        {"ahead, Jump held 0.6 s", {0, 6, 12, 19}, false, 36},
        {"ahead, Jump held all along", {0, 6, 12, 19}, false, 60 * 12},
    };
    for (const Hold& hold : holds)
        for (const int chapter : hold.chapters)
        {
            SCOPED_TRACE("chapter " + std::to_string(chapter + 1) + ", " + hold.name);
            enterAtGatePad(chapter, 3);
            game.scenarioNoHarm = false;
            // The hub's walkers and the flyers by the gap are not what is tried here.
            for (Enemy& enemy : game.level.enemies)
                enemy.alive = false;
            standAt(pad);
            const int hearts = body().hearts;
            const int falls = game.chapterPlay.falls;
            int turnBacks = 0;
            bool stood = false;
            for (int frame = 0; frame < 60 * 12; ++frame)
            {
                PlayerInput input;
                input.flightHeld = true;
                input.moveY = hold.steerAtStones ? 0.0f : 1.0f;
                input.jumpPressed = !hold.steerAtStones && frame == 0;
                input.jumpHeld = frame < hold.jumpFrames;
                const float before = game.hudTimers.bridgeMessageTime;
                game.input = input;
                if (hold.steerAtStones)
                    game.steerWorld(ahead);
                game.updatePlay(frameDt);
                turnBacks += game.hudTimers.bridgeMessageTime > before ? 1 : 0;
                stood = stood || standsOnClosedGround();
            }
            EXPECT_GT(turnBacks, 0);
            EXPECT_FALSE(stood);
            EXPECT_EQ(body().hearts, hearts);
            EXPECT_EQ(game.chapterPlay.falls, falls);
            EXPECT_EQ(game.bridgeMessage, "The bridge isn't up yet - beat the 4 guardians first!");
        }
}

// A hero dropped onto the closed ground with keys held, as a player lands
// there holding ahead: the turn-back sets him on the gate pad facing back the
// way he came, and what he holds stays stopped until he lets it go. Seconds
// of holding on never walk or fly him into the gap; let go and pressed
// again, ahead takes him back toward the hub.
TEST_F(BossBridgeTest, ATurnBackWithKeysHeldCostsNothing)
{
    struct Hold
    {
        const char* name;
        int hero;
        bool jump;
        bool flight;
    };
    const Hold holds[] = {
        {"Sl, ahead", 0, false, false},
        {"Fr, ahead and Jump", 1, true, false},
        {"Ktr with his meter spent, ahead, Jump and Flight", 3, true, true},
        {"Sr, ahead and Jump", 5, true, false},
    };
    for (const Hold& hold : holds)
        for (const int chapter : {0, 7, 19})
        {
            SCOPED_TRACE("chapter " + std::to_string(chapter + 1) + ", " + hold.name);
            enterAtGatePad(chapter, hold.hero);
            game.scenarioNoHarm = false;
            for (Enemy& enemy : game.level.enemies)
                enemy.alive = false;
            const int hearts = body().hearts;
            body().position = box + Vec3{0.0f, 1.0f, 0.0f};
            body().velocity = Vec3{};
            body().grounded = false;
            // Flight held on a spent meter: he lands, and the meter refills
            // on the gate pad under the held key.
            body().flightMeter = 0.0f;
            game.camera.yaw = std::atan2(ahead.x, ahead.z);
            game.localPlayers[0].camera.yaw = game.camera.yaw;
            bool turnedBack = false;
            for (int frame = 0; frame < 60 * 5; ++frame)
            {
                PlayerInput input;
                input.moveY = 1.0f;
                input.jumpHeld = hold.jump;
                input.flightHeld = hold.flight;
                game.input = input;
                game.updatePlay(frameDt);
                if (!turnedBack && game.hudTimers.bridgeMessageTime > 0.0f)
                {
                    turnedBack = true;
                    EXPECT_LT(dot(dirFromYaw(body().facing), ahead), -0.99f) << "faces the gap";
                }
            }
            EXPECT_TRUE(turnedBack);
            EXPECT_TRUE(onGatePad()) << "ended at " << along() << " along the bridge";
            EXPECT_EQ(game.chapterPlay.falls, 0);
            EXPECT_EQ(body().hearts, hearts);

            // Let go for a frame, then ahead again: back toward the hub.
            game.input = PlayerInput{};
            game.updatePlay(frameDt);
            const float before = along();
            for (int frame = 0; frame < 30; ++frame)
            {
                PlayerInput input;
                input.moveY = 1.0f;
                game.input = input;
                game.updatePlay(frameDt);
            }
            EXPECT_LT(along(), before - 1.0f);
            EXPECT_EQ(game.chapterPlay.falls, 0);
        }
}

// The fight's start asks the same question: a hero standing on the boss
// arena's floor starts nothing while one guardian stands (in the last chapter
// not even its guard waves), and the fight once the last has fallen.
TEST_F(BossBridgeTest, BossFightWaitsForTheLastGuardian)
{
    for (const int chapter : {0, 19})
    {
        SCOPED_TRACE("chapter " + std::to_string(chapter + 1));
        enterAtGatePad(chapter, 0);
        std::vector<Arena>& arenas = game.level.arenas;
        for (std::size_t i = 0; i + 2 < arenas.size(); ++i)
            arenas[i].beaten = true;
        ASSERT_EQ(game.countRemaining(), 1);
        CharacterState& p = body();
        p.position = arenas.back().centre;
        p.grounded = true;
        p.platform = arenas.back().platform;
        game.updateArenaFight(frameDt, true);
        EXPECT_FALSE(game.arenaFights.arenaFight);
        EXPECT_FALSE(game.arenaFights.boss.has_value());
        EXPECT_EQ(game.arenaFights.finalWaveBoss, -1);

        arenas[arenas.size() - 2].beaten = true;
        game.updateArenaFight(frameDt, true);
        EXPECT_TRUE(game.arenaFights.arenaFight);
        EXPECT_EQ(game.arenaFights.arenaIndex, static_cast<int>(arenas.size()) - 1);
    }
}

// The bridge line names the guardians as they stand.
TEST_F(BossBridgeTest, BridgeLineCountsTheGuardiansStanding)
{
    enterAtGatePad(0, 0);
    std::vector<Arena>& arenas = game.level.arenas;
    const std::pair<int, const char*> cases[] = {
        {4, "The bridge isn't up yet - beat the 4 guardians first!"},
        {2, "The bridge isn't up yet - beat the 2 guardians first!"},
        {1, "The bridge isn't up yet - beat the guardian first!"},
    };
    for (const auto& [standing, line] : cases)
    {
        for (std::size_t i = 0; i + 1 < arenas.size(); ++i)
            arenas[i].beaten = static_cast<int>(i) >= standing;
        ASSERT_EQ(game.countRemaining(), standing);
        game.sayBridgeIsDown();
        EXPECT_EQ(game.bridgeMessage, line);
    }
}
