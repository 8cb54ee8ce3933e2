// The character controller on small hand-built stages, driven frame by frame
// at 1/60 s: jump windows, air jumps, steps and landings, platform carry,
// rails, springs, the ground pound, damage and respawn.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "test_support.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

namespace
{
constexpr float frameDt = 1.0f / 60.0f;

}

class ControllerTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};

    CharacterState& body() { return game.localPlayers[0].state; }

    // A wide static floor whose top is at height 0.
    int addFloor(float top = 0.0f)
    {
        return game.level.addPlatform({0.0f, top, 0.0f}, 20.0f, 20.0f, 0.0f, false, KindStatic);
    }

    void standAt(const Vec3& position, int platform)
    {
        body().position = position;
        body().grounded = true;
        body().platform = platform;
        body().lastPlatform = platform;
    }

    // One controller step with this input.
    void step(const PlayerInput& in)
    {
        game.selectPlayerView(0);
        game.input = in;
        game.updatePlayer(frameDt);
        game.storePlayerView();
    }

    void idle(int frames)
    {
        for (int i = 0; i < frames; ++i)
            step(PlayerInput{});
    }

    static PlayerInput jump()
    {
        PlayerInput in;
        in.jumpPressed = true;
        in.jumpHeld = true;
        return in;
    }
};

// A press shortly before landing waits in the buffer and fires on touching down.
TEST_F(ControllerTest, JumpBufferFiresOnLandingWithinItsWindow)
{
    struct Row
    {
        int framesEarly;  // frames between the press and the landing frame
        bool jumps;
    };
    const Row cases[] = {{0, true}, {3, true}, {5, true}, {7, false}, {10, false}};
    addFloor();
    game.level.killHeight = -100.0f;

    // Find the landing frame of a drop from height 2.
    body().position = {0.0f, 2.0f, 0.0f};
    int landing = 0;
    while (!body().grounded)
    {
        idle(1);
        ++landing;
        ASSERT_LT(landing, 120);
    }

    for (const Row& c : cases)
    {
        body() = CharacterState{};
        body().position = {0.0f, 2.0f, 0.0f};
        bool jumped = false;
        for (int frame = 1; frame <= landing + 3; ++frame)
        {
            step(frame == landing - c.framesEarly ? jump() : PlayerInput{});
            // Released at once, the jump is cut to 5 in its first frame.
            if (frame >= landing && body().velocity.y > 3.0f)
                jumped = true;
        }
        EXPECT_EQ(jumped, c.jumps) << "pressed " << c.framesEarly << " frames early";
    }
}

// Running off a ledge leaves 0.12 s in which a jump still works.
TEST_F(ControllerTest, CoyoteTimeAllowsAJumpJustAfterTheLedge)
{
    struct Row
    {
        int framesAfter;  // airborne frames before the press
        bool jumps;
    };
    const Row cases[] = {{1, true}, {4, true}, {7, true}, {9, false}, {12, false}};
    game.level.addPlatform({0.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0.0f, false, KindStatic);
    game.level.killHeight = -100.0f;
    PlayerInput forward;
    forward.moveY = 1.0f;

    for (const Row& c : cases)
    {
        body() = CharacterState{};
        standAt({0.0f, 0.0f, 1.0f}, 0);
        body().velocity = {0.0f, 0.0f, 9.0f};
        int guard = 0;
        while (body().grounded && ++guard < 120)
            step(forward);
        for (int j = 1; j < c.framesAfter; ++j)
            step(forward);
        PlayerInput press = jump();
        press.moveY = 1.0f;
        step(press);
        EXPECT_EQ(body().velocity.y > 10.0f, c.jumps) << c.framesAfter << " frames after the ledge";
    }
}

// Air jumps per airtime by ability kind and mastery level.
TEST_F(ControllerTest, AirJumpsFollowTheHeroAndMastery)
{
    struct Row
    {
        int kind;
        int mastery;
        int airJumps;
    };
    const Row cases[] = {
        {AbilityWings, 19, 4},       {AbilityWings, 20, 5},     {AbilityGoldenWings, 1, 3},
        {AbilityGoldenWings, 20, 4}, {AbilityGustJump, 1, 2},   {AbilityGustJump, 20, 3},
        {AbilitySpinDash, 19, 0},    {AbilitySpinDash, 20, 1},  {AbilityGlide, 20, 0},
        {AbilityLightning, 20, 1},
    };
    game.level.killHeight = -10000.0f;
    for (const Row& c : cases)
    {
        game.localPlayers[0].hero = heroWithAbility(c.kind);
        ASSERT_GE(game.localPlayers[0].hero, 0);
        body() = CharacterState{};
        body().position = {0.0f, 500.0f, 0.0f};
        body().masteryLevel = c.mastery;
        int jumps = 0;
        for (int press = 0; press < 10; ++press)
        {
            body().velocity.y = -5.0f;
            step(jump());
            if (body().velocity.y > 0.0f)
                ++jumps;
            idle(2);
        }
        EXPECT_EQ(jumps, c.airJumps) << "kind " << c.kind << " at mastery " << c.mastery;
    }
}

// Walking steps up 0.6 at most; a higher step is a wall.
TEST_F(ControllerTest, StepUpWhileWalkingButNotOverAWall)
{
    struct Row
    {
        float height;
        bool onTop;
    };
    const Row cases[] = {{0.3f, true}, {0.55f, true}, {0.7f, false}, {1.5f, false}};
    PlayerInput forward;
    forward.moveY = 1.0f;
    for (const Row& c : cases)
    {
        game.level = Level{};
        addFloor();
        const int stepId = game.level.addPlatform({0.0f, c.height, 6.0f}, 3.0f, 3.0f, 0.0f, false, KindStatic);
        body() = CharacterState{};
        standAt({0.0f, 0.0f, 0.0f}, 0);
        for (int i = 0; i < 60; ++i)
            step(forward);
        EXPECT_EQ(body().platform == stepId, c.onTop) << "step " << c.height;
        if (!c.onTop)
        {
            EXPECT_LT(body().position.z, 3.0f - 0.39f) << "step " << c.height;
        }
    }
}

// A fast fall never tunnels through a top, and feet just under a top while
// airborne are caught within the 0.25 tolerance.
TEST_F(ControllerTest, LandingCatchesFastFallsAndFeetJustBelowTheTop)
{
    addFloor();
    body().position = {0.0f, 0.3f, 0.0f};
    body().velocity = {0.0f, -30.0f, 0.0f};
    idle(1);
    EXPECT_TRUE(body().grounded);
    EXPECT_FLOAT_EQ(body().position.y, 0.0f);

    body() = CharacterState{};
    body().position = {0.0f, -0.04f, 0.0f};
    idle(1);
    EXPECT_TRUE(body().grounded);
    EXPECT_FLOAT_EQ(body().position.y, 0.0f);
}

// A sliding platform carries whoever stands on it through the play step.
TEST_F(ControllerTest, MovingPlatformCarriesItsRider)
{
    const int id = game.level.addPlatform({0.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0.0f, false, KindSlide);
    game.level.platforms[id].amplitude = 3.0f;
    game.level.platforms[id].speed = 1.5f;
    game.screen = Screen::Play;
    standAt({0.5f, 0.0f, 0.0f}, id);
    for (int i = 0; i < 90; ++i)
    {
        game.input = PlayerInput{};
        game.updatePlay(frameDt);
    }
    const Platform& platform = game.level.platforms[id];
    EXPECT_TRUE(body().grounded);
    EXPECT_EQ(body().platform, id);
    EXPECT_NEAR(body().position.x - platform.pos.x, 0.5f, 0.05f);
    EXPECT_GT(std::fabs(platform.pos.x), 1.0f);
}

class RailTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        Rail rail;
        rail.points = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 20.0f}};
        rail.computeLengths();
        game.level.rails.push_back(rail);
        game.level.killHeight = -100.0f;
    }

    void dropOntoRail(float facing)
    {
        body().position = {0.0f, 1.2f, 2.0f};
        body().velocity = {0.0f, -1.0f, 0.0f};
        body().facing = facing;
        idle(1);
    }
};

TEST_F(RailTest, SnapsRidesAndRunsOffTheEnd)
{
    dropOntoRail(0.0f);
    ASSERT_EQ(body().rail, 0);
    EXPECT_EQ(body().railDirection, 1.0f);
    EXPECT_FLOAT_EQ(body().railSpeed, 17.0f);
    EXPECT_NEAR(body().position.y, 1.15f, 1e-4f);

    int frames = 0;
    while (body().rail == 0 && ++frames < 200)
        idle(1);
    EXPECT_EQ(body().rail, -1);
    EXPECT_NEAR(body().position.z, 20.0f + 17.0f * frameDt, 0.5f);
    EXPECT_FALSE(body().grounded);
    EXPECT_GT(body().velocity.y, 3.0f);  // left with 5 up, then gravity
    EXPECT_GT(body().relaunchCooldown, 0.0f);
}

TEST_F(RailTest, FacingAgainstTheRailRidesBackwards)
{
    dropOntoRail(3.14159f);
    ASSERT_EQ(body().rail, 0);
    EXPECT_EQ(body().railDirection, -1.0f);
    idle(5);
    EXPECT_LT(body().position.z, 2.0f);
}

TEST_F(RailTest, JumpingOffAddsTheJumpSpeedAndLocksSteering)
{
    dropOntoRail(0.0f);
    ASSERT_EQ(body().rail, 0);
    step(jump());
    EXPECT_EQ(body().rail, -1);
    EXPECT_FLOAT_EQ(body().velocity.y, heroTable()[0].jumpSpeed);
    EXPECT_NEAR(body().velocity.z, 17.0f, 0.5f);
    EXPECT_FLOAT_EQ(body().steerLock, 0.45f);
    EXPECT_TRUE(body().jumpCut);
}

// A hit or a knock-out takes the character off the rail for good.
TEST_F(RailTest, HitAndRespawnLeaveTheRail)
{
    dropOntoRail(0.0f);
    ASSERT_EQ(body().rail, 0);
    game.hurtPlayer(body().position + Vec3{0.0f, 0.0f, 1.0f});
    EXPECT_EQ(body().rail, -1);
    idle(1);
    EXPECT_EQ(body().rail, -1);
    EXPECT_LT(body().velocity.z, 0.0f);  // thrown back, not riding on

    dropOntoRail(0.0f);
    ASSERT_EQ(body().rail, 0);
    game.chapterPlay.checkpoint = {5.0f, 0.0f, 5.0f};
    game.respawnAtCheckpoint();
    EXPECT_EQ(body().rail, -1);
}

TEST_F(ControllerTest, SpringPlatformThrowsUpHigherWhileJumpIsHeld)
{
    for (const bool held : {false, true})
    {
        game.level = Level{};
        game.level.addPlatform({0.0f, 0.0f, 0.0f}, 3.0f, 3.0f, 0.0f, false, KindSpring);
        body() = CharacterState{};
        body().position = {0.0f, 0.1f, 0.0f};
        body().velocity = {0.0f, -8.0f, 0.0f};
        PlayerInput in;
        in.jumpHeld = held;
        step(in);
        EXPECT_FALSE(body().grounded);
        EXPECT_FLOAT_EQ(body().velocity.y, held ? 18.0f : 13.0f);
        EXPECT_TRUE(body().jumpCut);
    }
}

// From mastery 10 a second spin in the air pounds straight down at 28, and
// gravity acts on it within each frame.
TEST_F(ControllerTest, GroundPoundFromMasteryTen)
{
    PlayerInput spin;
    spin.spinPressed = true;
    game.level.killHeight = -1000.0f;
    for (const int mastery : {9, 10})
    {
        game.level = Level{};
        game.level.killHeight = -1000.0f;
        body() = CharacterState{};
        body().position = {0.0f, 100.0f, 0.0f};
        body().masteryLevel = mastery;
        step(spin);
        EXPECT_TRUE(body().airSpinUsed);
        EXPECT_GE(body().velocity.y, 4.5f - 32.0f * frameDt);
        step(spin);
        EXPECT_EQ(body().groundPounding, mastery >= 10);
        if (mastery < 10)
            continue;
        const float expected = -28.0f - 32.0f * frameDt;
        EXPECT_FLOAT_EQ(body().velocity.y, expected);
        idle(3);
        EXPECT_FLOAT_EQ(body().velocity.y, expected);
        EXPECT_EQ(body().velocity.x, 0.0f);
    }

    // The landing ends it with a squash.
    addFloor(0.0f);
    body().position = {0.0f, 1.0f, 0.0f};
    idle(3);
    EXPECT_TRUE(body().grounded);
    EXPECT_FALSE(body().groundPounding);
    EXPECT_GT(body().squash, 0.3f);
}

// A hit during a ground pound ends the pound: the knock-back carries the
// character up and away on the next frames instead of the pound's fall.
TEST_F(ControllerTest, HitDuringAGroundPoundKeepsItsKnockBack)
{
    game.level.killHeight = -1000.0f;
    body().position = {0.0f, 100.0f, 0.0f};
    body().masteryLevel = 10;
    body().airSpinUsed = true;
    PlayerInput spin;
    spin.spinPressed = true;
    step(spin);
    ASSERT_TRUE(body().groundPounding);

    game.hurtPlayer({0.0f, 100.0f, -1.0f});
    EXPECT_FALSE(body().groundPounding);
    idle(1);
    EXPECT_GT(body().velocity.y, 7.0f);
    EXPECT_GT(body().velocity.z, 6.0f);
}

TEST_F(ControllerTest, HitsCostHeartsThenInvulnerabilityHolds)
{
    addFloor();
    standAt({0.0f, 0.0f, 0.0f}, 0);
    game.hurtPlayer({0.0f, 0.0f, -1.0f});
    EXPECT_EQ(body().hearts, 2);
    EXPECT_FLOAT_EQ(body().hurtTime, 1.6f);
    EXPECT_NEAR(body().velocity.z, 7.0f, 1e-5f);
    EXPECT_FLOAT_EQ(body().velocity.y, 8.0f);
    EXPECT_FALSE(body().grounded);

    game.hurtPlayer({0.0f, 0.0f, -1.0f});
    EXPECT_EQ(body().hearts, 2);

    // A hit from the body's own point throws it backwards from its facing.
    body() = CharacterState{};
    body().facing = 1.5707963f;
    game.hurtPlayer(body().position);
    EXPECT_NEAR(body().velocity.x, -7.0f, 1e-4f);
}

TEST_F(ControllerTest, ShieldTakesTheHitWithoutKnockBack)
{
    body().shield = true;
    game.hurtPlayer({0.0f, 0.0f, -1.0f});
    EXPECT_FALSE(body().shield);
    EXPECT_EQ(body().hearts, 3);
    EXPECT_FLOAT_EQ(body().hurtTime, 1.0f);
    EXPECT_EQ(body().velocity, Vec3{});
}

// The last heart knocks the character out; the play step respawns it at the
// checkpoint with full hearts after 1.1 s, and no hit lands meanwhile.
TEST_F(ControllerTest, KnockOutRespawnsAtTheCheckpointWithFullHearts)
{
    addFloor();
    game.screen = Screen::Play;
    game.chapterPlay.checkpoint = {3.0f, 0.0f, 4.0f};
    standAt({0.0f, 0.0f, 0.0f}, 0);
    body().hearts = 1;
    body().maxHearts = 4;
    game.hurtPlayer({0.0f, 0.0f, -1.0f});
    EXPECT_FLOAT_EQ(body().respawnDelay, 1.1f);
    EXPECT_EQ(game.chapterPlay.falls, 1);
    body().hurtTime = 0.0f;
    game.hurtPlayer({0.0f, 0.0f, -1.0f});
    EXPECT_EQ(body().hearts, 0);

    for (int i = 0; i < 70; ++i)
    {
        game.input = PlayerInput{};
        game.updatePlay(frameDt);
    }
    EXPECT_LE(body().respawnDelay, 0.0f);
    EXPECT_EQ(body().hearts, 4);
    EXPECT_NEAR(body().position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(body().position.z, 4.0f, 1e-4f);
    EXPECT_GT(body().hurtTime, 1.4f);
}

// Falling below the kill height costs a heart; hearts left are kept.
TEST_F(ControllerTest, FallingOutCostsAHeartAndRespawns)
{
    game.screen = Screen::Play;
    game.level.killHeight = -5.0f;
    body().position = {0.0f, -5.01f, 0.0f};
    game.updatePlay(frameDt);
    EXPECT_EQ(body().hearts, 2);
    EXPECT_FLOAT_EQ(body().respawnDelay, 0.8f);
    EXPECT_EQ(game.chapterPlay.falls, 1);
    for (int i = 0; i < 50; ++i)
        game.updatePlay(frameDt);
    EXPECT_EQ(body().hearts, 2);
    EXPECT_NEAR(body().position.y, game.chapterPlay.checkpoint.y + 0.3f, 0.2f);
}

// Lava throws every hero up at 16 even after the hurt's knock-back; the third
// bounce without landing costs a heart and a respawn.
TEST_F(ControllerTest, LavaBouncesAtSixteenAndTheThirdCostsAHeart)
{
    game.level.era = 6;
    game.level.killHeight = -1000.0f;
    body().position = {0.0f, -5.0f, 0.0f};
    idle(1);
    EXPECT_FLOAT_EQ(body().velocity.y, 16.0f);
    EXPECT_EQ(body().hearts, 2);
    EXPECT_EQ(body().lavaBounces, 1);
    for (int bounce = 2; bounce <= 3; ++bounce)
    {
        body().hurtTime = 0.0f;
        body().position.y = -5.0f;
        idle(1);
    }
    EXPECT_EQ(body().hearts, 0);
    EXPECT_GT(body().respawnDelay, 0.0f);
}
