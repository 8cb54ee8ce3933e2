// The touch pass, relics and the region pass on small hand-built stages: what
// each pickup's touch distance is, relic masks and their files, checkpoints
// and respawn, arena warps, pads, the ring, the exit portal, region entry and
// the crumbling path.
#include "core/files.hpp"
#include "core/game.hpp"
#include "play/challenges.hpp"
#include "play/controller.hpp"
#include "play/mastery.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Most tests put a body on one wide floor, lay pickups around it, run a single touch pass and
// compare the stage's records with the counters and timers they feed. The region and crumbling
// path tests skip the touch pass and call updateRegions with two time steps. Bodies are placed by
// hand rather than simulated, so each expectation rests on one known position. Results are read
// from localPlayers and from the level, and the relic and mastery tests also read the written
// files back.
constexpr float frameDt = 1.0f / 60.0f;
}

// The framework builds a new fixture for each test, so stage, masks and timers start afresh. Rows
// looped inside one test share them and must reset what an earlier row changed.
class PickupsTest : public ::testing::Test
{
protected:
    // Declared before the game, so it is set up first and outlives it.
    TempAppData appData;
    ZentTimewheel game{"unit"};
    int floor = -1;

    // Returns a reference to the stored state, so a test sets a player up and reads the outcome
    // through the same call.
    CharacterState& body(int player = 0) { return game.localPlayers[player].state; }

    void SetUp() override
    {
        game.screen = Screen::Play;
        floor = game.level.addPlatform({0.0f, 0.0f, 0.0f}, 30.0f, 30.0f, 0.0f, false, KindStatic);
        // Has to follow addPlatform, because floor holds -1 until then.
        standOn(floor, {0.0f, 0.0f, 0.0f});
        game.selectPlayerView(0);
    }

    // Sets the three fields that say where a body stands, without any collision step. Velocity,
    // cooldowns and rail keep their values, so a test that reuses the body clears those itself.
    void standOn(int platform, const Vec3& position, int player = 0)
    {
        body(player).position = position;
        body(player).grounded = true;
        body(player).platform = platform;
    }

    // Loads player 1's view, runs the pass and stores the view again, in that order, so that
    // expectations on localPlayers see what the pass did. A longer dt lets the portal tests cover
    // half a second in one call.
    void touch(float dt = frameDt)
    {
        game.selectPlayerView(0);
        game.touchPickups(dt);
        game.storePlayerView();
    }
};

// Each pickup's reach: sparks, hearts, the Lost Second and relics by the body
// point (feet + 0.55), checkpoints across and up from the feet.
enum class Thing
{
    Spark,
    Heart,
    LostSecond,
    Relic,
    Checkpoint,
};

// Pairs of rows lie just inside and just outside a limit, so a small change to a touch distance
// turns one of them over.
struct ReachCase
{
    Thing thing;
    Vec3 offset;   // from the feet at the origin
    bool touched;
};

class PickupReachTest : public PickupsTest, public ::testing::WithParamInterface<ReachCase>
{
};

// Checks both the stage's record and what the pickup feeds, so one that is flagged but not counted
// fails too.
TEST_P(PickupReachTest, TouchesOnlyWithinItsReach)
{
    const ReachCase& c = GetParam();
    Level& level = game.level;
    // Below the maximum, so that a heart's gain can show; at full health the count would stay the
    // same either way.
    body().hearts = 1;
    switch (c.thing)
    {
    case Thing::Spark: level.sparks.push_back({c.offset, false}); break;
    case Thing::Heart: level.hearts.push_back({c.offset, false}); break;
    case Thing::LostSecond: level.lostSecondPos = c.offset; break;
    case Thing::Relic: level.relics.push_back({c.offset, 4, false}); break;
    case Thing::Checkpoint:
        // The active checkpoint is far out of reach. It is there to show that touching the other
        // one takes the active flag away from it.
        level.checkpoints = {{{50.0f, 0.0f, 50.0f}, true}, {c.offset, false}};
        break;
    }
    touch();
    switch (c.thing)
    {
    case Thing::Spark:
        EXPECT_EQ(level.sparks[0].flag, c.touched);
        EXPECT_EQ(game.chapterPlay.sparks, c.touched ? 1 : 0);
        break;
    case Thing::Heart:
        EXPECT_EQ(level.hearts[0].flag, c.touched);
        EXPECT_EQ(body().hearts, c.touched ? 2 : 1);
        break;
    case Thing::LostSecond:
        // The find is recorded twice, on the level and in the chapter's progress, and the two must
        // agree.
        EXPECT_EQ(level.lostSecondTaken, c.touched);
        EXPECT_EQ(game.chapterPlay.lostSecondTaken, c.touched);
        break;
    case Thing::Relic:
        EXPECT_EQ(level.relics[0].found, c.touched);
        EXPECT_EQ(game.relicCount(), c.touched ? 1 : 0);
        break;
    case Thing::Checkpoint:
        EXPECT_EQ(level.checkpoints[1].flag, c.touched);
        EXPECT_EQ(level.checkpoints[0].flag, !c.touched);
        break;
    }
}

// The body point is (0, 0.55, 0). The relic at height 1.95 is 1.95 from the feet but only 1.4 from
// the body point, and it is touched, while one 1.55 away is not. Checkpoints have separate limits:
// 1.75 across is too far although 1.95 down is still in reach.
INSTANTIATE_TEST_SUITE_P(Reach, PickupReachTest,
                         ::testing::Values(ReachCase{Thing::Spark, {0.0f, 0.55f, 1.05f}, true},
                                           ReachCase{Thing::Spark, {0.0f, 0.55f, 1.15f}, false},
                                           ReachCase{Thing::Spark, {0.0f, 1.7f, 0.0f}, false},
                                           ReachCase{Thing::Heart, {1.05f, 0.55f, 0.0f}, true},
                                           ReachCase{Thing::Heart, {1.15f, 0.55f, 0.0f}, false},
                                           ReachCase{Thing::LostSecond, {0.0f, 0.55f, 1.25f}, true},
                                           ReachCase{Thing::LostSecond, {0.0f, 0.55f, 1.35f}, false},
                                           ReachCase{Thing::Relic, {0.0f, 1.95f, 0.0f}, true},
                                           ReachCase{Thing::Relic, {0.0f, 0.55f, 1.55f}, false},
                                           ReachCase{Thing::Checkpoint, {1.65f, 0.0f, 0.0f}, true},
                                           ReachCase{Thing::Checkpoint, {1.75f, 0.0f, 0.0f}, false},
                                           ReachCase{Thing::Checkpoint, {0.0f, -1.95f, 0.0f}, true},
                                           ReachCase{Thing::Checkpoint, {0.0f, 2.05f, 0.0f}, false}));

TEST_F(PickupsTest, HeartAtFullHealthIsUsedUpWithoutEffect)
{
    game.level.hearts.push_back({{0.0f, 0.55f, 0.0f}, false});
    // Taken from maxHearts, so the test holds whatever the starting maximum is.
    body().hearts = body().maxHearts;
    touch();
    EXPECT_TRUE(game.level.hearts[0].flag);
    EXPECT_EQ(body().hearts, body().maxHearts);
}

TEST_F(PickupsTest, NothingIsCollectedWhileFallingOut)
{
    game.level.sparks.push_back({{0.0f, 0.55f, 0.0f}, false});
    game.level.relics.push_back({{0.0f, 0.55f, 0.0f}, 3, false});
    // A running respawn delay is what blocks the pass. Both pickups sit exactly on the body point,
    // so distance cannot be the reason they stay.
    body().respawnDelay = 0.5f;
    touch();
    EXPECT_FALSE(game.level.sparks[0].flag);
    EXPECT_FALSE(game.level.relics[0].found);
}

// A saved game sets the slot's bit and rewrites its relics file whole; the No
// Save game keeps its relics in memory only.
TEST_F(PickupsTest, RelicMaskIsWrittenOnlyForASavedGame)
{
    game.currentSave = 1;
    // Bit 0 is already held, so the new relic must be added to the mask and not replace it.
    game.relicMasks[1] = 1;
    game.relicFound(7, {});
    // Bit 7 joins bit 0: 128 + 1 = 129, two bits set, hence the "2 / 60" in the text.
    EXPECT_EQ(game.relicMasks[1], (1LL << 7) | 1);
    EXPECT_EQ(loadRelicMask(1), (1LL << 7) | 1);
    EXPECT_EQ(game.relicText, "RELIC FOUND!   2 / 60");
    EXPECT_FLOAT_EQ(game.hudTimers.relicTextTime, 4.5f);
    // A new relic also pays ten sparks.
    EXPECT_EQ(game.chapterPlay.sparks, 10);

    game.currentSave = -1;
    game.relicFound(8, {});
    EXPECT_EQ(game.noSaveRelics, 1LL << 8);
    // The count follows the current game: relic 8 alone, not the two held in slot 1.
    EXPECT_EQ(game.relicCount(), 1);
    // Slot 1's file must still hold 129, with no trace of relic 8.
    EXPECT_EQ(loadRelicMask(1), (1LL << 7) | 1);
    EXPECT_FALSE(std::filesystem::exists(relicsPath(0)));
    EXPECT_FALSE(std::filesystem::exists(relicsPath(2)));
}

TEST_F(PickupsTest, KnownOrOutOfRangeRelicGivesNothing)
{
    game.currentSave = 0;
    game.relicMasks[0] = 1LL << 5;
    // 5 is already held, 60 is the first number past the last relic, 63 would hit the sign bit of
    // the 64-bit mask, and 4000000000 would turn negative as a 32-bit int. Shifting by that last
    // one would be undefined, so the range check has to come before the shift.
    for (unsigned relic : {5u, 60u, 63u, 4000000000u})
        game.relicFound(relic, {});
    EXPECT_EQ(game.chapterPlay.sparks, 0);
    EXPECT_EQ(game.hudTimers.relicTextTime, 0.0f);
    EXPECT_EQ(game.relicMasks[0], 1LL << 5);
    EXPECT_FALSE(std::filesystem::exists(relicsPath(0)));

    // The stage's record is still marked found.
    game.level.relics.push_back({{0.0f, 0.55f, 0.0f}, 5, false});
    // Touching a relic whose bit is already set marks the record without paying the ten sparks
    // again.
    touch();
    EXPECT_TRUE(game.level.relics[0].found);
    EXPECT_EQ(game.chapterPlay.sparks, 0);
}

TEST_F(PickupsTest, FifteenthRelicGivesEveryLocalPlayerAHeart)
{
    game.splitScreen = true;
    game.currentSave = 2;
    // Bits 0 to 13, fourteen relics. The next one is the fifteenth whatever its number, which is
    // why relic 40 brings the perk.
    game.relicMasks[2] = (1LL << 14) - 1;
    game.relicFound(40, {});
    for (int player : {0, 1})
    {
        // Both the maximum and the current hearts rise, so the added heart arrives full.
        EXPECT_EQ(body(player).maxHearts, 4);
        EXPECT_EQ(body(player).hearts, 4);
    }
    EXPECT_EQ(game.relicText, "RELIC FOUND!   15 / 60\nNew perk: Stout Heart - One more heart");
}

TEST(RelicText, PerkLinesComeWithTheirCounts)
{
    // Goes through each count, so a perk line that is missing and one that appears at a wrong
    // count both fail.
    for (int count = 1; count <= 60; ++count)
    {
        const bool perk = count == 5 || count == 15 || count == 30 || count == 45 || count == 60;
        EXPECT_EQ(relicFoundText(count).find("\nNew perk: ") != std::string::npos, perk) << count;
    }
    EXPECT_EQ(relicFoundText(60), "RELIC FOUND!   60 / 60\nNew perk: Relic Master - Your spin reaches much further");
    // -1 has all 64 bits set, yet the count is 60: bits 60 to 63 do not count.
    EXPECT_EQ(countRelics(-1), 60);
}

// Two checkpoints touched in one frame both activate in order; the later wins
// and a respawn comes back to it.
TEST_F(PickupsTest, CheckpointActivationAndRespawnPoint)
{
    // The two inactive checkpoints are each 0.5 from the feet, so one pass reaches both; the
    // active one is 20 away.
    game.level.checkpoints = {{{0.0f, 0.0f, 20.0f}, true}, {{0.5f, 0.0f, 0.0f}, false}, {{-0.5f, 0.0f, 0.0f}, false}};
    touch();
    EXPECT_FALSE(game.level.checkpoints[0].flag);
    // Activated first, then cleared again when the next one in the list is touched, which keeps a
    // single checkpoint active.
    EXPECT_FALSE(game.level.checkpoints[1].flag);
    EXPECT_TRUE(game.level.checkpoints[2].flag);
    EXPECT_EQ(game.chapterPlay.checkpoint, (Vec3{-0.5f, 0.0f, 0.0f}));

    body().position = {10.0f, -30.0f, 10.0f};
    body().hearts = 0;
    game.respawnAtCheckpoint();
    // The body comes back 0.3 above the checkpoint's own height.
    EXPECT_EQ(body().position, (Vec3{-0.5f, 0.3f, 0.0f}));
    EXPECT_EQ(body().hearts, body().maxHearts);
}

TEST_F(PickupsTest, CheckpointsWaitWhileAnArenaFightIsOn)
{
    game.level.checkpoints = {{{0.0f, 0.0f, 20.0f}, true}, {{0.5f, 0.0f, 0.0f}, false}};
    // The checkpoint is only 0.5 away, so the fight alone holds it back.
    game.arenaFights.arenaFight = true;
    touch();
    EXPECT_FALSE(game.level.checkpoints[1].flag);
}

// A beaten guardian's arena warps everyone home; the boss arena and unbeaten
// arenas do not, and a warp cannot fire twice within 2 s.
TEST_F(PickupsTest, ArenaWarpTakesEveryoneHome)
{
    game.splitScreen = true;
    Level& level = game.level;
    level.start = {3.0f, 1.0f, -4.0f};
    // Checkpoint 0 lies at the stage start, so the warp home has one to activate in place of the
    // far one.
    level.checkpoints = {{level.start, false}, {{9.0f, 0.0f, 9.0f}, true}};
    level.arenas.resize(3);
    // Kept 20 away, so that only arenas 1 and 2 are near the player.
    level.arenas[0].centre = {20.0f, 0.0f, 0.0f};
    level.arenas[1].centre = {0.5f, 0.0f, 0.0f};
    level.arenas[2].centre = {0.0f, 0.0f, 0.5f};
    // The boss arena is beaten and in reach, so the first pass shows that being beaten is not
    // enough for it.
    level.arenas[2].beaten = true;
    game.chapterPlay.atCrossroads = false;

    touch();
    EXPECT_EQ(body().position, (Vec3{0.0f, 0.0f, 0.0f})) << "unbeaten arena and boss arena";

    level.arenas[1].beaten = true;
    // Gives player 2 some speed, so the check below proves the warp clears it.
    body(1).velocity = {1.0f, 2.0f, 3.0f};
    touch();
    EXPECT_EQ(body(0).position, (Vec3{3.0f, 1.3f, -4.0f}));
    // Player 2 lands 1.5 to the side of player 1: 3.0 + 1.5 = 4.5 in x.
    EXPECT_EQ(body(1).position, (Vec3{4.5f, 1.3f, -4.0f}));
    EXPECT_EQ(body(1).velocity, (Vec3{}));
    // The camera target moves along with the body, to 1.4 above the new feet height: 1.3 + 1.4 =
    // 2.7.
    EXPECT_NEAR(game.localPlayers[1].camera.target.y, 2.7f, 1e-5f);
    EXPECT_EQ(game.localPlayers[1].camera.target.x, 4.5f);
    EXPECT_TRUE(level.checkpoints[0].flag);
    EXPECT_FALSE(level.checkpoints[1].flag);
    EXPECT_EQ(game.chapterPlay.checkpoint, level.start);
    EXPECT_TRUE(game.chapterPlay.atCrossroads);
    EXPECT_FLOAT_EQ(game.chapterPlay.warpCooldown, 2.0f);
    EXPECT_FLOAT_EQ(game.hudTimers.regionBanner, 3.0f);

    // Back on the beaten arena with the cooldown still near 2 s, the player must stay where it
    // stands.
    standOn(floor, level.arenas[1].centre);
    touch();
    EXPECT_EQ(body().position, level.arenas[1].centre);
}

// At most one pad or launcher throws the player per frame.
TEST_F(PickupsTest, OnePadOrLauncherPerFrame)
{
    // The pad throws along +z and the launcher along +x, so the axis of the velocity tells which
    // one fired.
    game.level.bouncePads.push_back({{0.5f, 0.0f, 0.0f}, {0.0f, 5.0f, 20.0f}, 0.0f});
    game.level.launchers.push_back({{0.0f, 0.55f, 0.5f}, {20.0f, 5.0f, 0.0f}, 0.0f});
    touch();
    EXPECT_FLOAT_EQ(body().relaunchCooldown, 0.5f);
    EXPECT_GT(body().velocity.z, 0.0f);
    EXPECT_EQ(game.level.launchers[0].flash, 0.0f);

    // Clears the timers from the first throw, so the launcher is tested on a body that is free to
    // be thrown.
    body().relaunchCooldown = 0.0f;
    body().steerLock = 0.0f;
    game.level.bouncePads.clear();
    touch();
    EXPECT_FLOAT_EQ(game.level.launchers[0].flash, 0.6f);
    EXPECT_GT(body().velocity.x, 0.0f);

    // A rider on a rail is left alone.
    body().relaunchCooldown = 0.0f;
    body().steerLock = 0.0f;
    body().velocity = {};
    // Rail 0 is a real rail index. The velocity was zeroed above, so any throw would show.
    body().rail = 0;
    touch();
    EXPECT_EQ(body().velocity, (Vec3{}));
}

// The ring ends the pass (the Lost Second on the same spot waits) unless the
// era's shard is won, player 2 touches it or an arena fight is on.
TEST_F(PickupsTest, RingStartsTheSpecialStageOnlyWhenItMay)
{
    struct Row
    {
        bool shardWon;
        bool fight;
        bool playerTwo;
        bool ringFires;
    };
    // The first row has nothing in the way; each of the others adds exactly one obstacle.
    for (const Row c : {Row{false, false, false, true}, Row{true, false, false, false},
                         Row{false, true, false, false}, Row{false, false, true, false}})
    {
        // The rows share one level, so the ring and the Lost Second are put back each time.
        game.level.hasRing = true;
        game.level.era = 4;
        game.level.ringPos = {0.0f, 0.55f, 0.0f};
        game.level.lostSecondPos = {0.0f, 0.55f, 0.0f};
        game.level.lostSecondTaken = false;
        // Shards are bits by era. For era 4 the won mask is 16; otherwise it is 8, the shard of
        // era 3, which must not block this ring.
        game.noSaveShards = c.shardWon ? 1 << 4 : 1 << 3;
        game.arenaFights.arenaFight = c.fight;
        game.splitScreen = c.playerTwo;
        standOn(floor, {}, c.playerTwo ? 1 : 0);
        // touch() would select player 1, so the pass is called directly on the chosen player's
        // view.
        game.selectPlayerView(c.playerTwo ? 1 : 0);
        game.touchPickups(frameDt);
        // The Lost Second shows how far the pass got: it is left untaken only when the ring ended
        // the pass first.
        EXPECT_EQ(game.level.lostSecondTaken, !c.ringFires);
    }
}

TEST_F(PickupsTest, ExitPortalFadesInThenEndsTheChapter)
{
    game.level.arenaCentre = {0.5f, 0.0f, 0.0f};
    game.arenaFights.bossBeaten = true;
    touch(0.5f);
    // The fade gains 0.8 per second: 0.5 s gives 0.4, the next 0.1 s gives 0.48 with play still
    // on, and 0.25 s more gives 0.68, where the chapter ends.
    EXPECT_FLOAT_EQ(game.chapterPlay.portalFade, 0.4f);
    touch(0.1f);
    EXPECT_EQ(game.screen, Screen::Play);
    touch(0.25f);
    EXPECT_FLOAT_EQ(game.chapterPlay.portalFade, 0.68f);
    EXPECT_EQ(game.screen, Screen::StoryScene);
}

// The chapter's mastery gains are in the file once the chapter ends, even
// those that were still waiting for the next write of play.
TEST_F(PickupsTest, ChapterEndWritesTheWaitingMastery)
{
    game.masteryLoaded = true;
    game.addMastery(12);
    game.updateMasteryFile(frameDt);
    game.addMastery(30);
    game.updateMasteryFile(frameDt);
    game.level.arenaCentre = {0.5f, 0.0f, 0.0f};
    game.arenaFights.bossBeaten = true;
    // Fully faded in, so a single frame is enough to end the chapter.
    game.chapterPlay.portalFade = 1.0f;
    touch();
    ASSERT_EQ(game.screen, Screen::StoryScene);
    std::string text;
    ASSERT_TRUE(readFileWhole(masteryPath(true), text));
    MasteryTable onDisk{};
    readMasteryText(text, onDisk);
    // 12 + 30 = 42. Without the write at chapter end the file could lack the second gain.
    EXPECT_EQ(onDisk[static_cast<std::size_t>(game.hero)], 42);
}

TEST_F(PickupsTest, ExitPortalReportsATogetherFinish)
{
    game.level.arenaCentre = {0.5f, 0.0f, 0.0f};
    game.arenaFights.bossBeaten = true;
    game.chapterPlay.portalFade = 1.0f;
    game.matchPlay.inMatch = true;
    game.matchPlay.matchMode = 1;
    touch();
    EXPECT_EQ(game.screen, Screen::StoryScene) << "a Race finish still starts the story";

    // The Race finish left the story screen showing, so play is restored before the second mode
    // runs.
    game.screen = Screen::Play;
    game.matchPlay.matchMode = 0;
    touch();
    EXPECT_EQ(game.screen, Screen::Play);
    // A Together finish stays in play and lowers the flag and the fade, so the portal is no longer
    // open on the next pass.
    EXPECT_FALSE(game.arenaFights.bossBeaten);
    EXPECT_EQ(game.chapterPlay.portalFade, 0.0f);
}

// Region entry: once per region; again only after the crossroads.
TEST_F(PickupsTest, RegionEntryOncePerRegion)
{
    Level& level = game.level;
    const int start = level.addPlatform({0.0f, 0.0f, 40.0f}, 3.0f, 3.0f, 0.0f, true, KindStatic);
    const int first = level.addPlatform({0.0f, 0.0f, 60.0f}, 3.0f, 3.0f, 0.0f, true, KindStatic);
    const int second = level.addPlatform({0.0f, 0.0f, 80.0f}, 3.0f, 3.0f, 0.0f, true, KindStatic);
    level.startPlatform = start;
    level.regions.resize(2);
    level.regions[0].platform = first;
    level.regions[1].platform = second;
    game.chapterPlay.region = 0;
    // Region 0 is already current, so the first step is announced only because the body comes from
    // the crossroads.
    game.chapterPlay.atCrossroads = true;

    struct Step
    {
        int platform;
        int region;
        bool crossroads;
        float banner;  // 0 when nothing was announced
    };
    const Step steps[] = {
        {first, 0, false, 4.0f},  // from the crossroads into region 0
        {first, 0, false, 0.0f},  // standing on it again
        {floor, 0, false, 0.0f},
        {first, 0, false, 0.0f},  // back without passing the crossroads
        {second, 1, false, 4.0f},
        {start, 1, true, 3.0f},   // the crossroads
        {second, 1, false, 4.0f}, // the same region, announced again
    };
    for (const Step& step : steps)
    {
        // Zeroed before each step, so a banner left from an earlier step cannot pass for a new
        // one.
        game.hudTimers.regionBanner = 0.0f;
        standOn(step.platform, level.platforms[static_cast<std::size_t>(step.platform)].pos);
        game.updateRegions(frameDt, frameDt);
        EXPECT_EQ(game.chapterPlay.region, step.region) << step.platform;
        EXPECT_EQ(game.chapterPlay.atCrossroads, step.crossroads) << step.platform;
        EXPECT_FLOAT_EQ(game.hudTimers.regionBanner, step.banner) << step.platform;
    }
}

// A path along +x with a platform every 5 units: it starts only between 7
// from its start and 5 from its end, eats platforms 1.5 behind its front,
// hurts and falls back when it catches the player, and stands whole again
// after a respawn.
TEST_F(PickupsTest, CrumblePathChasesThePlayer)
{
    Level& level = game.level;
    CrumblePath path;
    path.points = {{0.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}};
    path.speed = 5.0f;
    for (int i = 0; i < 8; ++i)
    {
        // Ten units above the floor, so hiding these platforms never removes the one the player
        // stands on.
        path.platforms.push_back(level.addPlatform({5.0f * i, 10.0f, 0.0f}, 2.0f, 2.0f, 0.0f, false, KindStatic));
        path.distances.push_back(5.0f * i);
    }
    // Stands at the platform at x = 5 and is expected to vanish and return with it.
    level.props.push_back({{5.0f, 10.0f, 0.5f}});
    path.endPlatform = path.platforms.back();
    level.crumblePaths.push_back(path);
    // push_back stored a copy, so the test must watch this one and not path. The reference stays
    // valid only while crumblePaths does not grow.
    CrumblePath& live = level.crumblePaths[0];

    // 6 is short of the 7 needed from the start, and 36 is past 40 - 5 = 35.
    for (float x : {6.0f, 36.0f})
    {
        standOn(floor, {x, 0.0f, 0.0f});
        game.updateRegions(frameDt, frameDt);
        EXPECT_FALSE(live.started) << x;
    }
    standOn(floor, {8.0f, 0.0f, 0.0f});
    game.updateRegions(frameDt, frameDt);
    EXPECT_TRUE(live.started);

    // The starting frame already moved the front by 5 / 60 = 0.08, and the second step adds 5 *
    // 1.3 = 6.5. The front less 1.5 is then 5.08, past the platform at 5 but not the one at 10.
    game.updateRegions(1.0f, 1.3f);  // front 6.5: platforms at 0 and 5 go
    EXPECT_TRUE(level.platforms[static_cast<std::size_t>(live.platforms[1])].hidden);
    EXPECT_FALSE(level.platforms[static_cast<std::size_t>(live.platforms[2])].hidden);
    EXPECT_TRUE(level.props[0].hidden);
    EXPECT_EQ(body().hearts, 3);

    game.updateRegions(0.1f, 0.1f);  // front 7.08, not yet past 8 - 0.8
    EXPECT_EQ(body().hearts, 3);
    game.updateRegions(0.1f, 0.1f);  // front 7.58 catches the player
    EXPECT_EQ(body().hearts, 2);
    // The hit sends the front back to the start of the path, so the player gets a new lead.
    EXPECT_FLOAT_EQ(live.front, 0.0f);
    EXPECT_FLOAT_EQ(game.screenFlash, 0.2f);

    game.respawnAtCheckpoint();
    EXPECT_FALSE(live.started);
    EXPECT_FALSE(level.platforms[static_cast<std::size_t>(live.platforms[1])].hidden);
    EXPECT_FALSE(level.props[0].hidden);

    standOn(live.endPlatform, {35.0f, 10.0f, 0.0f});
    // The respawn cleared this, so it is set by hand; standing on the end platform then finishes
    // the path.
    live.started = true;
    game.updateRegions(frameDt, frameDt);
    EXPECT_TRUE(live.done);
}
