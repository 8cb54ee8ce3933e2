// The special stage: the track frame, each era's fixed layout and gates, the
// run's speed, jump, mines and pause, and whole runs at 1/60 s to a won and a
// lost result with the Era Shard saved only for a saved game.
#include "core/game.hpp"
#include "play/shard_stage.hpp"
#include "test_support.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float frameDt = 1.0f / 60.0f;

int orbsBefore(const SpecialStageRun& run, float distance)
{
    int count = 0;
    for (const StageItem& item : run.items)
        count += item.mine == 0 && item.distance < distance ? 1 : 0;
    return count;
}
}  // namespace

TEST(SpecialTrack, FrameIsOrthonormalAndPointsSitOnIt)
{
    for (const float s : {0.0f, 100.0f, 333.3f, 640.0f})
    {
        const TrackFrame frame = trackFrame(s);
        EXPECT_NEAR(length(frame.tangent), 1.0f, 1e-5f);
        EXPECT_NEAR(length(frame.right), 1.0f, 1e-5f);
        EXPECT_NEAR(length(frame.up), 1.0f, 1e-5f);
        EXPECT_NEAR(dot(frame.tangent, frame.right), 0.0f, 1e-5f);
        EXPECT_EQ(frame.right.y, 0.0f);
        EXPECT_GT(frame.up.y, 0.0f);
        const Vec3 point = trackPoint(s, 2.0f, 1.0f);
        const Vec3 expected = trackCentre(s) + frame.right * 2.0f + frame.up * 1.15f;
        EXPECT_NEAR(length(point - expected), 0.0f, 1e-4f);
    }
    EXPECT_NEAR(trackCentre(0.0f).x, 7.0f * std::sin(1.0f), 1e-5f);
}

// Every era has its own fixed stage; the gates ask 50/55/60 % in era 0 and
// one point more per era.
TEST(SpecialLayout, FixedPerEraWithItsGateShares)
{
    for (int era = 0; era < 10; ++era)
    {
        const SpecialStageRun run = buildSpecialStage(era);
        const SpecialStageRun again = buildSpecialStage(era);
        ASSERT_EQ(run.items.size(), again.items.size());
        for (std::size_t i = 0; i < run.items.size(); ++i)
        {
            EXPECT_EQ(run.items[i].distance, again.items[i].distance);
            EXPECT_EQ(run.items[i].lateral, again.items[i].lateral);
        }
        for (int n = 0; n < 3; ++n)
        {
            const float at = 640.0f * static_cast<float>(n + 1) / 3.0f;
            EXPECT_FLOAT_EQ(run.gateDistance[static_cast<std::size_t>(n)], at);
            const double share = 0.5 + 0.05 * n + 0.01 * era;
            EXPECT_NEAR(run.gateRequired[static_cast<std::size_t>(n)], share * orbsBefore(run, at), 1.0)
                << "era " << era << " gate " << n;
        }
        for (const StageItem& item : run.items)
        {
            EXPECT_GE(item.distance, 30.0f);
            EXPECT_LT(item.distance, 640.0f);
            EXPECT_TRUE(item.lateral == -2.4f || item.lateral == 0.0f || item.lateral == 2.4f);
            EXPECT_EQ(item.height, item.mine ? 0.5f : item.height);
        }
        EXPECT_GT(orbsBefore(run, 214.0f), 20);
    }
    // Different eras draw different layouts.
    const SpecialStageRun first = buildSpecialStage(0);
    const SpecialStageRun second = buildSpecialStage(1);
    bool differs = first.items.size() != second.items.size();
    for (std::size_t i = 0; !differs && i < first.items.size(); ++i)
        differs = first.items[i].distance != second.items[i].distance || first.items[i].lateral != second.items[i].lateral;
    EXPECT_TRUE(differs);
}

class SpecialStageTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};

    void SetUp() override
    {
        game.level.era = 3;
        game.level.hasRing = true;
        game.screen = Screen::Play;
        game.localPlayers[0].state.position = {4.0f, 2.0f, -6.0f};
    }

    SpecialStageRun& run() { return game.specialStage; }

    void frame(const PlayerInput& in = PlayerInput{})
    {
        game.input = in;
        game.update(frameDt);
    }

    // Frames until the screen leaves the stage, at most `limit`.
    int runToTheEnd(int limit)
    {
        int frames = 0;
        while (game.screen == Screen::SpecialStage && frames < limit)
        {
            frame();
            ++frames;
        }
        return frames;
    }

    // No items: the orbs held are exactly what the test gives.
    void startEmpty(int orbs)
    {
        game.startSpecialStage();
        run().items.clear();
        run().orbs = orbs;
    }
};

TEST_F(SpecialStageTest, StartBuildsTheEraStageAndSwitchesScreen)
{
    game.screenTime = 5.0f;
    game.startSpecialStage();
    EXPECT_EQ(game.screen, Screen::SpecialStage);
    EXPECT_EQ(game.screenTime, 0.0f);
    EXPECT_EQ(run().era, 3);
    EXPECT_EQ(run().items.size(), buildSpecialStage(3).items.size());
    EXPECT_EQ(run().savedPosition, (Vec3{4.0f, 2.0f, -6.0f}));
    EXPECT_EQ(run().distance, 0.0f);
}

TEST_F(SpecialStageTest, SpeedRisesAlongTheTrackAndAMineSlowsAndCosts)
{
    startEmpty(5);
    frame();
    EXPECT_NEAR(run().distance, 17.0f * frameDt, 1e-4f);
    run().distance = 640.0f;
    EXPECT_FLOAT_EQ(specialStageSpeed(run()), 26.0f);

    run().distance = 100.0f;
    run().items.push_back(StageItem{100.5f, 0.0f, 0.5f, 1, false});
    frame();
    EXPECT_TRUE(run().items[0].taken);
    EXPECT_EQ(run().orbs, 0);
    EXPECT_NEAR(run().stunTime, 0.8f, 1e-6f);
    const float before = run().distance;
    frame();
    EXPECT_GT(run().stunTime, 0.0f);
    EXPECT_NEAR(run().distance - before, 0.6f * (17.0f + 9.0f * before / 640.0f) * frameDt, 1e-3f);
}

// About 1.93 high at 60 frames a second; the top of an arc (2.8) needs 1.2.
TEST_F(SpecialStageTest, JumpHeightAndTheArcTop)
{
    startEmpty(0);
    PlayerInput jump;
    jump.jumpPressed = true;
    frame(jump);
    float top = 0.0f;
    for (int i = 0; i < 60; ++i)
    {
        frame(i < 20 ? jump : PlayerInput{});  // presses in the air do nothing
        top = std::max(top, run().height);
    }
    EXPECT_NEAR(top, 1.93f, 0.03f);
    EXPECT_EQ(run().height, 0.0f);
    EXPECT_EQ(run().verticalSpeed, 0.0f);
}

TEST_F(SpecialStageTest, SteeringIsClampedToTheTrack)
{
    startEmpty(0);
    PlayerInput right;
    right.moveX = 1.0f;
    for (int i = 0; i < 40; ++i)
        frame(right);
    EXPECT_FLOAT_EQ(run().lateral, 3.2f);
}

TEST_F(SpecialStageTest, PauseQuitsAtOnceAndUsesTheRing)
{
    game.arenaFights.arenaFight = true;
    startEmpty(0);
    PlayerInput pause;
    pause.pausePressed = true;
    frame(pause);
    EXPECT_TRUE(run().leaving);
    const float frozen = run().distance;
    EXPECT_LE(runToTheEnd(100), 31);
    EXPECT_EQ(run().distance, frozen);
    EXPECT_EQ(game.screen, Screen::Play);
    EXPECT_TRUE(game.level.ringUsed);
    const CharacterState& p = game.localPlayers[0].state;
    EXPECT_EQ(p.position, (Vec3{4.0f, 2.3f, -6.0f}));
    EXPECT_EQ(p.hurtTime, 1.5f);
}

// A whole run with too few orbs: shut out at gate 1, frozen, no shard.
TEST_F(SpecialStageTest, ShutGateLosesTheRunAndSavesNothing)
{
    game.currentSave = 0;
    startEmpty(0);
    runToTheEnd(2000);
    EXPECT_EQ(game.screen, Screen::Play);
    EXPECT_TRUE(run().leaving);
    EXPECT_FALSE(run().won);
    EXPECT_EQ(run().gateIndex, 0);
    EXPECT_NEAR(run().distance, 640.0f / 3.0f, 0.5f);
    EXPECT_EQ(run().message, "Not enough orbs... the gate stays shut.");
    EXPECT_EQ(game.saves[0].eraShards, 0);
    EXPECT_FALSE(loadSlot(0).exists);
    EXPECT_TRUE(game.level.ringUsed);
}

// A whole run with orbs to spare: three gates, the shard, the slot written.
TEST_F(SpecialStageTest, ThirdGateWinsTheShardForASavedGame)
{
    game.currentSave = 1;
    game.saves[1].eraShards = 1;
    startEmpty(1000);
    int frames = 0;
    while (!run().won && frames < 3000)
    {
        frame();
        ++frames;
    }
    ASSERT_TRUE(run().won);
    EXPECT_NEAR(frames / 60.0f, 30.0f, 2.0f);  // 640 units at 17 to 26 a second
    EXPECT_EQ(run().gateIndex, 3);
    EXPECT_EQ(run().message, "You got the Era Shard of " + eraTable()[3].name + "!");
    EXPECT_EQ(game.saves[1].eraShards, 1 | 8);
    const SaveSlot saved = loadSlot(1);
    EXPECT_TRUE(saved.exists);
    EXPECT_EQ(saved.eraShards, 1 | 8);
    EXPECT_EQ(game.noSaveShards, 0);

    // Four seconds of steering in place, then back in the chapter.
    const float stop = run().distance;
    PlayerInput left;
    left.moveX = -1.0f;
    frame(left);
    EXPECT_LT(run().lateral, 0.0f);
    EXPECT_EQ(run().distance, stop);
    EXPECT_NEAR(runToTheEnd(400) + 1, 240, 2);
    EXPECT_EQ(game.screen, Screen::Play);
}

TEST_F(SpecialStageTest, NoSaveGameKeepsTheShardInMemory)
{
    startEmpty(1000);
    runToTheEnd(3000);
    EXPECT_TRUE(run().won);
    EXPECT_EQ(game.noSaveShards, 8);
    for (int slot = 0; slot < slotCount; ++slot)
        EXPECT_FALSE(loadSlot(slot).exists);
}

// Debug tool 7 starts the stage unless an arena fight is on; tool 6 hands the
// No Save game every shard, which is what the ring and the stage read.
TEST_F(SpecialStageTest, DebugToolsStartTheStageAndGiveTheShards)
{
    game.settings.debug = true;
    game.arenaFights.arenaFight = true;
    game.debugAction(7);
    EXPECT_EQ(game.screen, Screen::Play);
    game.arenaFights.arenaFight = false;
    game.debugState.debugPanel = true;
    game.debugAction(7);
    EXPECT_EQ(game.screen, Screen::SpecialStage);
    EXPECT_FALSE(game.debugState.debugPanel);

    game.debugAction(6);
    EXPECT_EQ(game.noSaveShards, 1023);
}
