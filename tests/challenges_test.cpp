// Ambush rings, the trial stone, the combo payout, flame vents, falling rocks
// and the challenge HUD lines, on small hand-built stages.
#include "core/game.hpp"
#include "play/challenges.hpp"
#include "play/controller.hpp"
#include "test_support.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// One 60 Hz frame, for calls that only need the update to run once; tests that must cross a timer
// pass larger steps by hand.
constexpr float frameDt = 1.0f / 60.0f;

}

// Builds a bare play stage and calls single update methods on it directly, so only the timers
// those calls step move between checks.
class ChallengesTest : public ::testing::Test
{
protected:
    // Declared before the game, so it is constructed first and destroyed last.
    TempAppData appData;
    ZentTimewheel game{"unit"};
    int floor = -1;

    CharacterState& body(int player = 0) { return game.localPlayers[player].state; }

    // Sizes are half extents, so the floor reaches 60 each way. The players start at x 30 and -30,
    // well away from the origin where most tests put their ring, stone or vent, and nothing
    // triggers until a test moves them.
    void SetUp() override
    {
        game.screen = Screen::Play;
        floor = game.level.addPlatform({0.0f, 0.0f, 0.0f}, 60.0f, 60.0f, 0.0f, false, KindStatic);
        standOn(floor, {30.0f, 0.0f, 30.0f});
        standOn(floor, {-30.0f, 0.0f, 30.0f}, 1);
        game.selectPlayerView(0);
    }

    // Writes the state directly without running physics. The platform index has to be passed in
    // because a ring often lies at the same height as the floor, where position alone would not
    // tell them apart.
    void standOn(int platform, const Vec3& position, int player = 0)
    {
        body(player).position = position;
        body(player).grounded = true;
        body(player).platform = platform;
    }

    // Group 1000 marks the enemies of the ambush at index 0. Enemies still waiting in
    // pendingEnemies are not counted.
    int ambushEnemies(bool aliveOnly = true) const
    {
        int count = 0;
        for (const Enemy& enemy : game.level.enemies)
            count += enemy.group == 1000 && (enemy.alive || !aliveOnly) ? 1 : 0;
        return count;
    }

    // Clears the flag without any kill handling, so sparks counted afterwards come from the ambush
    // reward alone. The dead stay in the list, and pending enemies are untouched.
    void beatAmbushEnemies()
    {
        for (Enemy& enemy : game.level.enemies)
            enemy.alive = false;
    }
};

TEST(AmbushWaves, SizeGrowsPerWaveAndFromChapterTen)
{
    struct Row
    {
        int chapter;
        int wave;
        int size;
    };
    // Three enemies, plus one per wave index, plus one from chapter 10 on. Chapter 19, wave 1
    // gives 3 + 1 + 1 = 5, so the chapter bonus is still one there.
    for (const Row c : {Row{0, 0, 3}, Row{9, 0, 3}, Row{9, 2, 5}, Row{10, 0, 4}, Row{10, 2, 6}, Row{19, 1, 5}})
        EXPECT_EQ(ambushWaveSize(c.chapter, c.wave), c.size) << c.chapter << " " << c.wave;
}

// Trigger, first wave 0.9 s later, the next 1.2 s after a wave is cleared,
// then the reward.
TEST_F(ChallengesTest, AmbushRingStartsAndClears)
{
    const int ring = game.level.addPlatform({0.0f, 0.0f, 0.0f}, 6.0f, 6.0f, 0.0f, true, KindStatic);
    game.level.ambushes.push_back({ring, 0, 2, false, false, 0.0f});
    // Refers into the vector, so nothing may be added to ambushes while this test uses it.
    const Ambush& ambush = game.level.ambushes[0];
    // Player 2 is the one on the ring, which shows that either player can set it off in split
    // screen.
    game.splitScreen = true;
    standOn(ring, {1.0f, 0.0f, 0.0f}, 1);

    // The trigger frame already counts toward the first wave's 0.9 s.
    game.updateAmbushes(0.5f);
    EXPECT_TRUE(ambush.active);
    EXPECT_EQ(game.hintText, "AMBUSH!  Beat every wave to get out");
    EXPECT_FLOAT_EQ(ambush.timer, 0.4f);
    EXPECT_EQ(ambushEnemies(), 0);
    game.updateAmbushes(0.5f);
    EXPECT_EQ(ambushEnemies(), 3);
    // The second 0.5 s step takes the timer from 0.4 to below zero. It is then set to a full 1.2,
    // so the overshoot is not carried over.
    EXPECT_FLOAT_EQ(ambush.timer, 1.2f);
    EXPECT_EQ(ambush.wave, 1);
    // The first wave leaves the opening hint in place; the wave count appears from the second
    // wave.
    EXPECT_EQ(game.hintText, "AMBUSH!  Beat every wave to get out");

    // A pending spawn of the ambush counts as live.
    beatAmbushEnemies();
    Enemy pending;
    pending.group = 1000;
    game.chapterPlay.pendingEnemies.push_back(pending);
    // A 2 s step would outlast the 1.2 s pause, but the countdown is held while anything of the
    // ambush is live. The next step of 1.1 s still spawning nothing confirms that no time was lost
    // here.
    game.updateAmbushes(2.0f);
    EXPECT_EQ(ambush.wave, 1);
    game.chapterPlay.pendingEnemies.clear();

    game.updateAmbushes(1.1f);
    EXPECT_EQ(ambush.wave, 1);
    game.updateAmbushes(0.2f);
    EXPECT_EQ(ambush.wave, 2);
    // The three dead of the first wave are still in the list but not counted, so 4 is the second
    // wave alone: 3 + 1 for wave index 1.
    EXPECT_EQ(ambushEnemies(), 4);
    EXPECT_EQ(game.hintText, "Wave 2 / 2");
    EXPECT_FLOAT_EQ(game.hudTimers.hintTextTime, 1.5f);

    beatAmbushEnemies();
    // Again 1.3 s passes the 1.2 s pause, but both waves are used up, so the ring is beaten
    // instead of spawning a third.
    game.updateAmbushes(1.3f);
    EXPECT_TRUE(ambush.beaten);
    ASSERT_EQ(game.level.hearts.size(), 1u);
    EXPECT_EQ(game.level.hearts[0].pos, (Vec3{0.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(game.level.hearts[0].flag);
    EXPECT_EQ(game.chapterPlay.sparks, 15);
    EXPECT_EQ(game.hintText, "Ambush beaten!  +15 sparks");
    // Player 2 triggered the ring, yet the active player must be back at the first once the update
    // returns.
    EXPECT_EQ(game.activeIndex, 0);
}

// One blocker at a time: another running ambush, an arena fight, then a player waiting to respawn.
// The running ambush sits later in the list, so the trigger check has to look at every entry and
// not just earlier ones.
TEST_F(ChallengesTest, AmbushWaitsForFightsAndOtherAmbushes)
{
    const int ring = game.level.addPlatform({0.0f, 0.0f, 0.0f}, 6.0f, 6.0f, 0.0f, true, KindStatic);
    const int other = game.level.addPlatform({20.0f, 0.0f, 0.0f}, 6.0f, 6.0f, 0.0f, true, KindStatic);
    game.level.ambushes.push_back({ring, 0, 2, false, false, 0.0f});
    game.level.ambushes.push_back({other, 0, 2, true, false, 0.5f});
    standOn(ring, {});
    game.updateAmbushes(frameDt);
    EXPECT_FALSE(game.level.ambushes[0].active);

    // The entry stays active; being beaten is what ends it.
    game.level.ambushes[1].beaten = true;
    game.arenaFights.arenaFight = true;
    game.updateAmbushes(frameDt);
    EXPECT_FALSE(game.level.ambushes[0].active);

    game.arenaFights.arenaFight = false;
    body().respawnDelay = 0.5f;
    game.updateAmbushes(frameDt);
    EXPECT_FALSE(game.level.ambushes[0].active);
}

// Both players are held inside the ring: a disc by its inner circle, a box by
// its inner rectangle in its own frame; a player far below is not held.
TEST_F(ChallengesTest, AmbushHoldsPlayersOnThePlatform)
{
    const int disc = game.level.addPlatform({0.0f, 0.0f, 0.0f}, 6.0f, 6.0f, 0.0f, true, KindStatic);
    // Five seconds on the timer keep a wave from spawning during the single frame.
    game.level.ambushes.push_back({disc, 0, 1, true, false, 5.0f});
    game.splitScreen = true;
    standOn(disc, {10.0f, 0.0f, 0.0f});
    standOn(disc, {0.0f, -1.6f, -10.0f}, 1);
    game.updateAmbushes(frameDt);
    // The inner edge lies 0.8 inside the platform: 6 - 0.8 = 5.2.
    EXPECT_NEAR(body().position.x, 5.2f, 1e-5f);
    EXPECT_EQ(body(1).position.z, -10.0f);

    game.level.ambushes.clear();
    // The quarter turn lays the 6 half extent along world x and the 4 along world z, so the limits
    // become 5.2 and 3.2. Clamping in world axes without the turn would swap them.
    const int box = game.level.addPlatform({0.0f, 0.0f, 0.0f}, 4.0f, 6.0f, std::numbers::pi_v<float> / 2.0f, false,
                                           KindStatic);
    game.level.ambushes.push_back({box, 0, 1, true, false, 5.0f});
    // Only positions change; both players still name the disc as their platform, so holding cannot
    // depend on that index.
    body(0).position = {10.0f, 0.0f, 0.0f};
    body(1).position = {0.0f, 0.0f, 10.0f};
    game.updateAmbushes(frameDt);
    EXPECT_NEAR(body(0).position.x, 5.2f, 1e-4f);
    EXPECT_NEAR(body(0).position.z, 0.0f, 1e-4f);
    EXPECT_NEAR(body(1).position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(body(1).position.z, 3.2f, 1e-4f);
}

// Enemies ring the platform at 0.6 of its size, kinds from the table.
TEST_F(ChallengesTest, AmbushWaveStandsInARing)
{
    game.level.chapter = 10;
    const int ring = game.level.addPlatform({5.0f, 2.0f, 0.0f}, 5.0f, 5.0f, 0.0f, true, KindStatic);
    game.level.ambushes.push_back({ring, 1, 3, true, false, 0.0f});
    // The argument picks the ambush, not the wave. The wave comes from the entry, here 1, which in
    // chapter 10 makes 3 + 1 + 1 = 5 enemies; wave 0 would give 4.
    game.spawnAmbushWave(0);
    ASSERT_EQ(game.level.enemies.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        const Enemy& enemy = game.level.enemies[static_cast<std::size_t>(i)];
        const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 5.0f + 1.0f;
        EXPECT_NEAR(enemy.pos.x, 5.0f + 3.0f * std::cos(angle), 1e-4f);
        EXPECT_NEAR(enemy.pos.z, 3.0f * std::sin(angle), 1e-4f);
        EXPECT_EQ(enemy.pos.y, 2.0f);
        // The index wraps round the eight kinds: 13 to 17 become 5, 6, 7, 0, 1.
        EXPECT_EQ(enemy.kind, ambushKinds[static_cast<std::size_t>((10 + 3 + i) % 8)]);
        EXPECT_EQ(enemy.platform, ring);
        // Which enemies are elite is left open, so either case is accepted as long as the health
        // matches.
        EXPECT_EQ(enemy.hp, enemy.elite ? 2 : 1);
        // Staggered from 0.8 s for the first to 2.0 s for the fifth.
        EXPECT_FLOAT_EQ(enemy.stateTime, 0.8f + 0.3f * static_cast<float>(i));
    }
}

class TrialTest : public ChallengesTest
{
protected:
    // The base set-up runs first because it creates the floor these tests stand on. A play time of
    // 5 s is already past the opening 4 s in which the stone does not respond.
    void SetUp() override
    {
        ChallengesTest::SetUp();
        Level& level = game.level;
        level.chapter = 4;
        level.hasTrial = true;
        level.trialStone = {0.0f, 0.0f, 0.0f};
        level.trialOrbs = {{10.0f, 0.55f, 0.0f}, {20.0f, 0.55f, 0.0f}};
        level.trialOrbTaken = {false, false};
        level.trialLimit = 30.0f;
        game.chapterPlay.playTime = 5.0f;
    }
};

TEST_F(TrialTest, StartsOnlyForPlayerOneAfterFourSecondsOutsideFights)
{
    game.splitScreen = true;
    standOn(floor, {0.0f, 0.0f, 0.0f}, 1);
    game.updateTrial(frameDt);
    EXPECT_FALSE(game.level.trialActive) << "player 2 at the stone";

    standOn(floor, {1.5f, 1.9f, 0.0f});
    // Exactly 4 s is still too early; the play time has to exceed it.
    game.chapterPlay.playTime = 4.0f;
    game.updateTrial(frameDt);
    EXPECT_FALSE(game.level.trialActive) << "first 4 s";
    game.chapterPlay.playTime = 5.0f;
    game.arenaFights.arenaFight = true;
    game.updateTrial(frameDt);
    EXPECT_FALSE(game.level.trialActive) << "arena fight";
    game.arenaFights.arenaFight = false;
    game.updateTrial(0.5f);
    EXPECT_TRUE(game.level.trialActive);
    // The starting call also counts down: 30 - 0.5 = 29.5.
    EXPECT_FLOAT_EQ(game.level.trialTime, 29.5f);
    EXPECT_EQ(game.hintText, "TRIAL!  Grab all 2 orbs in 30 seconds");
}

// Both players collect orbs; a win pays 20 sparks each time but the relic once.
TEST_F(TrialTest, WinPaysSparksAndTheChaptersThirdRelic)
{
    game.splitScreen = true;
    game.currentSave = 0;
    standOn(floor, {0.0f, 0.0f, 0.0f});
    game.updateTrial(frameDt);
    standOn(floor, {10.0f, 0.0f, 1.4f});
    standOn(floor, {20.0f, 0.0f, 0.0f}, 1);
    // Each player takes one orb in the same update, which completes the set. The time left is 30 -
    // 1/60 - 0.6, about 29.38, shown as 29.
    game.updateTrial(0.6f);
    EXPECT_FALSE(game.level.trialActive);
    EXPECT_TRUE(game.level.trialDone);
    EXPECT_FLOAT_EQ(game.level.trialCooldown, 3.0f);
    EXPECT_EQ(game.hintText, "Trial beaten with 29s to spare!  +20 sparks");
    // Bit 14 is chapter 4 times three relics a chapter, plus 2 for the third. The next check reads
    // it back from storage, so the win must save the mask at once.
    EXPECT_EQ(game.relicMasks[0], 1LL << 14);
    EXPECT_EQ(loadRelicMask(0), 1LL << 14);
    // 20 for the trial and 10 for the new relic. The second win adds only 20, reaching 50.
    EXPECT_EQ(game.chapterPlay.sparks, 30);

    standOn(floor, {0.0f, 0.0f, 0.0f});
    game.updateTrial(2.9f);
    EXPECT_FALSE(game.level.trialActive) << "cooldown";
    // The cooldown has 0.1 s left, so this call ends it and restarts the trial at once. A finished
    // trial can be run again, and the restart clears the taken flags.
    game.updateTrial(0.2f);
    EXPECT_TRUE(game.level.trialActive);
    EXPECT_FALSE(game.level.trialOrbTaken[0]);
    // Player 2 still stands at the second orb, so player 1 only needs the first to win again.
    standOn(floor, {10.0f, 0.0f, 0.0f});
    game.updateTrial(frameDt);
    EXPECT_FALSE(game.level.trialActive);
    EXPECT_EQ(game.chapterPlay.sparks, 50);
}

TEST_F(TrialTest, RunsOutOfTime)
{
    standOn(floor, {0.0f, 0.0f, 0.0f});
    game.updateTrial(frameDt);
    // Leaves about 0.08 s, which the next step uses up.
    game.updateTrial(29.9f);
    EXPECT_TRUE(game.level.trialActive);
    game.updateTrial(0.2f);
    EXPECT_FALSE(game.level.trialActive);
    EXPECT_FALSE(game.level.trialDone);
    // The player is still on the stone; the cooldown is what keeps the trial from restarting
    // straight away.
    EXPECT_FLOAT_EQ(game.level.trialCooldown, 3.0f);
    EXPECT_EQ(game.hintText, "Out of time!  Touch the stone to try again");
}

TEST(Combo, RatingTable)
{
    struct Row
    {
        int count;
        int sparks;
        const char* word;
    };
    // From 3 up the pay is n(n - 1) / 2, so 5 gives 10 and 12 gives 66; below 3 it is nothing. The
    // rows sit on both sides of each change of word, at 3, 5, 8 and 12.
    for (const Row c : {Row{1, 0, ""}, Row{2, 0, ""}, Row{3, 3, "NICE"}, Row{4, 6, "NICE"}, Row{5, 10, "GREAT"},
                         Row{7, 21, "GREAT"}, Row{8, 28, "AWESOME"}, Row{11, 55, "AWESOME"},
                         Row{12, 66, "UNSTOPPABLE"}, Row{20, 190, "UNSTOPPABLE"}})
    {
        EXPECT_EQ(comboSparks(c.count, false), c.sparks) << c.count;
        EXPECT_EQ(comboSparks(c.count, true), 2 * c.sparks) << c.count;
        EXPECT_EQ(comboRating(c.count), c.word) << c.count;
    }
}

TEST_F(ChallengesTest, ComboPayoutPaysAndResets)
{
    // Two in a row is too few to pay or show text, but the count is still reset.
    game.chapterPlay.comboCount = 2;
    game.comboPayout();
    EXPECT_EQ(game.chapterPlay.sparks, 0);
    EXPECT_EQ(game.chapterPlay.comboCount, 0);
    EXPECT_EQ(game.hudTimers.comboTextTime, 0.0f);

    game.chapterPlay.comboCount = 5;
    game.comboPayout();
    EXPECT_EQ(game.chapterPlay.sparks, 10);
    EXPECT_EQ(game.comboText, "GREAT!   5 in a row   +10 sparks");
    EXPECT_FLOAT_EQ(game.hudTimers.comboTextTime, 2.5f);

    // Showboat: thirty relics double every payout.
    game.currentSave = 1;
    // Sets bits 0 to 29, thirty relics, in the mask of the save just selected. The payout then
    // adds 2 x 3 to the 10 already earned.
    game.relicMasks[1] = (1LL << 30) - 1;
    game.chapterPlay.comboCount = 3;
    game.comboPayout();
    EXPECT_EQ(game.chapterPlay.sparks, 16);
}

// A vent fires in the last 0.9 s of its cycle and reaches 1.2 across, 3.5 up
// and 0.2 down.
TEST_F(ChallengesTest, FlameVentTimingAndReach)
{
    const int plate = game.level.addPlatform({0.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0.0f, true, KindStatic);
    game.level.flameVents.push_back({plate, {}, 0.0f, 3.0f});
    standOn(plate, {0.0f, 0.0f, 0.0f});
    // The cycle is 3 s, so fire starts at 2.1: 2.0 is still harmless and the next step, to 2.2,
    // burns.
    game.updateHazards(2.0f);
    EXPECT_EQ(body().hearts, 3);
    game.updateHazards(0.2f);
    EXPECT_EQ(body().hearts, 2);

    struct Row
    {
        Vec3 at;
        bool hurt;
    };
    for (const Row c : {Row{{1.1f, 0.0f, 0.0f}, true}, Row{{0.0f, 0.0f, 1.3f}, false}, Row{{0.0f, 3.4f, 0.0f}, true},
                         Row{{0.0f, 3.6f, 0.0f}, false}, Row{{0.0f, -0.2f, 0.0f}, true},
                         Row{{0.0f, -0.3f, 0.0f}, false}})
    {
        body().hearts = 3;
        // Hits leave a hurt time behind, which must not carry over into the next row.
        body().hurtTime = 0.0f;
        body().position = c.at;
        // A zero step holds the vent at 2.2 s, inside its firing window, so only the position
        // decides the result.
        game.updateHazards(0.0f);
        EXPECT_EQ(body().hearts, c.hurt ? 2 : 3) << c.at.x << " " << c.at.y << " " << c.at.z;
    }

    body().hearts = 3;
    body().hurtTime = 0.0f;
    body().position = {};
    // The same spot burned the player earlier, so the hero's ability is the only difference.
    game.hero = heroWithAbility(AbilityFlameDash);
    ASSERT_GE(game.hero, 0);
    game.updateHazards(0.0f);
    EXPECT_EQ(body().hearts, 3);
}

// Era 3 drops a rock on a grounded player; an airborne player delays it.
TEST_F(ChallengesTest, Era3DropsRocksOnTheGroundedPlayer)
{
    game.level.era = 3;
    game.chapterPlay.hazardTimer = 0.01f;
    body().grounded = false;
    // The 0.01 s timer runs out here with nobody on the ground. The drop stays due until the
    // player lands.
    game.updateHazards(frameDt);
    EXPECT_TRUE(game.chapterPlay.fallingRocks.empty());
    body().grounded = true;
    // The drop is due and the player grounded, but a call with no elapsed time must not release
    // it, or the second player's pass could drop a rock too.
    game.updateHazards(0.0f);
    EXPECT_TRUE(game.chapterPlay.fallingRocks.empty()) << "player 2's call";
    game.updateHazards(frameDt);
    ASSERT_EQ(game.chapterPlay.fallingRocks.size(), 1u);
    EXPECT_EQ(game.chapterPlay.fallingRocks[0].pos, body().position);
    EXPECT_FLOAT_EQ(game.chapterPlay.fallingRocks[0].warning, 1.2f - frameDt) << "stepped in the frame it drops";
    EXPECT_FLOAT_EQ(game.chapterPlay.hazardTimer, 3.2f);

    // The timer is spent and the player grounded, so only the era prevents a rock.
    game.level.era = 2;
    game.chapterPlay.hazardTimer = 0.0f;
    game.chapterPlay.fallingRocks.clear();
    game.updateHazards(frameDt);
    EXPECT_TRUE(game.chapterPlay.fallingRocks.empty());
}

// A rock hurts only while its impact time is above 0.22 (its first 0.08 s
// down) and goes once both its times are spent.
TEST_F(ChallengesTest, RockHurtsOnlyRightAfterImpact)
{
    struct Row
    {
        FallingRock rock;
        float step;
        bool hurt;
    };
    // Rocks are position, warning, impact. A spent warning starts impact at 0.3, above 0.22, so
    // the first row hurts. 0.25 - 0.02 = 0.23 hurts, while 0.23 - 0.02 = 0.21 does not. A warning
    // of 0.2 - 0.1 is still running and harmless. The last two rows test the reach.
    for (const Row c : {Row{{{}, 0.05f, 0.0f}, 0.1f, true}, Row{{{}, 0.0f, 0.25f}, 0.02f, true},
                         Row{{{}, 0.0f, 0.23f}, 0.02f, false}, Row{{{}, 0.2f, 0.0f}, 0.1f, false},
                         Row{{{1.3f, 1.4f, 0.0f}, 0.0f, 0.3f}, 0.01f, true},
                         Row{{{1.5f, 0.0f, 0.0f}, 0.0f, 0.3f}, 0.01f, false}})
    {
        body().hearts = 3;
        body().hurtTime = 0.0f;
        body().position = {};
        game.chapterPlay.fallingRocks = {c.rock};
        game.updateHazards(c.step);
        EXPECT_EQ(body().hearts, c.hurt ? 2 : 3) << c.rock.warning << " " << c.rock.impact;
    }

    game.screenFlash = 0.0f;
    // Far from the rocks, so this part sees only their timing: the first is spent and removed, the
    // second lands, the third keeps warning. The survivors keep their order.
    body().position = {50.0f, 0.0f, 0.0f};
    game.chapterPlay.fallingRocks = {{{1.0f, 0.0f, 0.0f}, 0.0f, 0.01f}, {{2.0f, 0.0f, 0.0f}, 0.01f, 0.0f},
                         {{3.0f, 0.0f, 0.0f}, 1.0f, 0.0f}};
    game.updateHazards(0.02f);
    ASSERT_EQ(game.chapterPlay.fallingRocks.size(), 2u);
    EXPECT_EQ(game.chapterPlay.fallingRocks[0].pos.x, 2.0f);
    EXPECT_FLOAT_EQ(game.chapterPlay.fallingRocks[0].impact, 0.3f);
    EXPECT_FLOAT_EQ(game.screenFlash, 0.08f);
    EXPECT_EQ(game.chapterPlay.fallingRocks[1].pos.x, 3.0f);
}

TEST_F(ChallengesTest, HudLinesFollowThePlayState)
{
    // Returns the first line starting with the prefix, or null. The static vector keeps the result
    // alive after the call, but the next call refills it, so a pointer must be used before
    // searching again.
    auto find = [&](const std::string& prefix) -> const HudText* {
        static std::vector<HudText> lines;
        lines = game.challengeHudTexts();
        for (const HudText& line : lines)
        {
            if (line.text.rfind(prefix, 0) == 0)
                return &line;
        }
        return nullptr;
    };

    ASSERT_NE(find("Relics 0 / 60"), nullptr);
    game.matchPlay.inMatch = true;
    // Being in a match is not enough to hide the relic count: mode 2 hides it, mode 0 keeps it.
    game.matchPlay.matchMode = 2;
    EXPECT_EQ(find("Relics"), nullptr);
    game.matchPlay.matchMode = 0;
    EXPECT_NE(find("Relics"), nullptr);

    game.hintText = "Wave 2 / 3";
    game.hudTimers.hintTextTime = 0.25f;
    ASSERT_NE(find("Wave"), nullptr);
    EXPECT_EQ(find("Wave")->y, 236.0f);
    // With 0.25 s left the text is at half strength: 127.5 cut to 127.
    EXPECT_EQ(find("Wave")->a, 127);

    game.relicText = relicFoundText(5);
    game.hudTimers.relicTextTime = 3.0f;
    // The hint moves down from 236 while a relic message is up, leaving room for its two lines at
    // 176 and 216.
    EXPECT_EQ(find("Wave")->y, 300.0f);
    ASSERT_NE(find("RELIC FOUND!"), nullptr);
    EXPECT_EQ(find("RELIC FOUND!")->y, 176.0f);
    EXPECT_EQ(find("RELIC FOUND!")->size, 30u);
    ASSERT_NE(find("New perk: Swift Soles"), nullptr);
    EXPECT_EQ(find("New perk: Swift Soles")->y, 216.0f);
    EXPECT_EQ(find("New perk: Swift Soles")->size, 17u);

    game.level.hasTrial = true;
    game.level.trialActive = true;
    // Shown rounded up, so 4.2 s reads as 5.
    game.level.trialTime = 4.2f;
    game.level.trialOrbs.resize(3);
    game.level.trialOrbTaken = {true, false, false};
    ASSERT_NE(find("TRIAL   5s   1 / 3 orbs"), nullptr);
    EXPECT_EQ(find("TRIAL")->g, 110);

    game.chapterPlay.comboCount = 4;
    game.chapterPlay.comboTimer = 1.25f;
    ASSERT_NE(find("4 in a row!"), nullptr);
    const std::vector<HudText> lines = game.challengeHudTexts();
    // The combo bar is found by its positive width, since it has no text to search for.
    const auto bar = std::find_if(lines.begin(), lines.end(), [](const HudText& line) { return line.width > 0.0f; });
    ASSERT_NE(bar, lines.end());
    EXPECT_FLOAT_EQ(bar->width, 60.0f);
}
