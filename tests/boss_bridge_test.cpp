// The boss region stays shut while its bridge is sunk: moves that carry a hero
// over the gap from the gate pad (a golden flight around the stones, lava
// bounces) end back on the pad with the bridge line, and no boss fight starts.
#include "core/game.hpp"
#include "test_support.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

    void enterAtGatePad(int chapter, int heroIndex)
    {
        game.currentSave = -1;
        game.hero = heroIndex;
        game.enterChapter(chapter, 5);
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
    }

    CharacterState& body() { return game.localPlayers[0].state; }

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
                PlayerInput input;
                Vec3 steer = ahead;
                homing = homing || along() > farEdge + 1.5f;
                const Vec3 toBox{box.x - body().position.x, 0.0f, box.z - body().position.z};
                if (homing)
                    steer = length(toBox) > 2.5f ? toBox * (1.0f / length(toBox)) : Vec3{};
                input.flightHeld = !homing || length(toBox) > 2.5f;
                input.jumpHeld = frame < 30;
                across = crossed(input, steer);
                turnedBack = turnedBack || game.hudTimers.bridgeMessageTime > 0.0f;
            }
            EXPECT_FALSE(across) << "stood past the sunk bridge at " << along();
            EXPECT_TRUE(turnedBack);
            EXPECT_EQ(game.bridgeMessage, "The bridge isn't up yet - beat the guardian first!");
        }
    }
}

// In the lava era the lava under the gap throws a hero up twice on its way
// over; holding forward from the gate pad used to end on the far platform.
TEST_F(BossBridgeTest, LavaBouncesOverTheGapEndBackOnTheGatePad)
{
    for (const int heroIndex : {0, 1, 5})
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
