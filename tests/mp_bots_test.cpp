// Battle bots on small fixture arenas, driven at 1/60 s: chasing, jumping a
// gap, recovering from a ledge, attacking in range, falls, knock-outs and
// respawns, hits taken; the match generator, the difficulty table, spawning
// and the determinism of a whole bot run.
#include "core/game.hpp"
#include "mp/net/messages.hpp"
#include "play/controller.hpp"
#include "play/mastery.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace
{
// Every test steps at this fixed rate, so frame counts read as seconds: run(60) is 1 s and
// run(300) is 5 s.
constexpr float frameDt = 1.0f / 60.0f;

// A Battle match on a stage of hand-placed platforms; local player 1 is the
// bots' only possible target, parked where each test wants it.
class BotFixture : public ::testing::Test
{
protected:
    // Declared before game, so it is constructed first and outlives the game that runs on it.
    TempAppData appData;
    ZentTimewheel game{"unit"};

    void SetUp() override
    {
        game.matchPlay.inMatch = true;
        game.matchPlay.matchMode = 2;
        // With a countdown still above zero the bots are held still, so it is cleared here;
        // CountdownHoldsBotsStill sets it again.
        game.matchPlay.countdown = 0.0f;
        game.currentSave = -1;
        game.matchLevel = mp::MatchLevel{};
        game.matchLevel.killHeight = -14.0f;
        // The local player stands far away, out of reach, unless a test moves it.
        parkLocal({0.0f, 0.0f, -200.0f});
    }

    int addFloor(Vec3 centre, float halfWidth, float halfDepth)
    {
        return game.matchLevel.addPlatform(centre, halfWidth, halfDepth, false, KindStatic, 0.0f, 0.0f);
    }

    // Copies matchLevel into level, the stage that run() steps, so call it after the last
    // addFloor: a floor added later would reach matchLevel alone.
    void useStage(std::vector<Vec3> spawns)
    {
        game.matchLevel.spawnPoints = std::move(spawns);
        game.level = game.matchLevel;
    }

    // Sets position and footing only. Speed, hurt time and the rest carry over from before, which
    // matters in tests that park the player more than once.
    void parkLocal(Vec3 position)
    {
        game.localPlayers[0].state.position = position;
        game.localPlayers[0].state.grounded = true;
    }

    // Ids follow the list size, so the first bot is 1, and 0 stays with the local player. The
    // reference points into game.bots and is dead once that list is cleared, so tests that clear
    // it call addBot again.
    Bot& addBot(Vec3 position, int difficulty, int hero = 0)
    {
        Bot bot = makeBot(mp::LobbySeat{static_cast<int>(game.bots.size()) + 1, true, difficulty, hero}, 0,
                          {position});
        game.bots.push_back(bot);
        return game.bots.back();
    }

    // Looks the bot up afresh on each call, so it stays right after the list has been refilled.
    CharacterState& body(int i = 0) { return game.bots[static_cast<std::size_t>(i)].character.state; }

    // Steps the level time, the platforms, the match clock and then the bots, so bots decide on
    // platforms already moved for this frame. The local player is not stepped here and stays where
    // parkLocal put it unless the bots' update moves it.
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            game.level.time += frameDt;
            for (Platform& platform : game.level.platforms)
                platform.update(game.level.time, frameDt);
            game.matchPlay.matchClock += frameDt;
            game.updateBotList(frameDt);
        }
    }
};

// All three conditions must agree: a bot in the air over the platform, one grounded on another
// platform, or one whose position lies outside the edges does not count.
bool standsOn(const ZentTimewheel& game, const CharacterState& p, int platform)
{
    return p.grounded && p.platform == platform && game.level.platforms[platform].overlapsXZ(p.position, 0.0f);
}
} // namespace

TEST(MatchGenerator, LcgSequenceFromTheFixedSeed)
{
    std::uint32_t state = matchRngSeed;
    const std::uint32_t states[4] = {3779851977u, 188715412u, 1511935971u, 2969072614u};
    for (std::uint32_t expected : states)
    {
        const float r = nextMatchRandom(state);
        EXPECT_EQ(state, expected);
        // The result is the top 24 bits of the new state over 2^24: 3779851977 >> 8 is 14765046,
        // which gives about 0.880. A float holds 24 bits exactly, so nothing rounds up and the
        // largest result stays below 1.
        EXPECT_FLOAT_EQ(r, static_cast<float>(expected >> 8) / 16777216.0f);
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
    }
    TempAppData appData;
    ZentTimewheel game{"unit"};
    EXPECT_EQ(game.matchRng, 4242u);
}

TEST(BotTables, DifficultyRowsLabelsAndCooldowns)
{
    struct Row
    {
        int level;
        float think, engage, speed;
        const char* name;
    };
    // Levels run from 0 to 2; -3 and 7 lie outside and must get the row of the nearest end, Easy
    // or Hard.
    for (const Row& row : {Row{-3, 0.45f, 0.35f, 0.72f, "Easy"}, Row{0, 0.45f, 0.35f, 0.72f, "Easy"},
                           Row{1, 0.2f, 0.7f, 0.92f, "Normal"}, Row{2, 0.08f, 1.0f, 1.0f, "Hard"},
                           Row{7, 0.08f, 1.0f, 1.0f, "Hard"}})
    {
        EXPECT_FLOAT_EQ(botDifficulty(row.level).thinkInterval, row.think);
        EXPECT_FLOAT_EQ(botDifficulty(row.level).engageChance, row.engage);
        EXPECT_FLOAT_EQ(botDifficulty(row.level).groundSpeed, row.speed);
        EXPECT_EQ(botLevelName(row.level), row.name);
    }
    EXPECT_EQ(botLabel("Ada", true, 1), "Ada (Normal)");
    EXPECT_EQ(botLabel("Ada", false, 1), "Ada");
    // Kinds are written as plain numbers here, so renumbering the hit kinds shows up as a failure
    // as well as changing a time.
    const std::pair<int, float> cooldowns[] = {{1, 0.6f}, {6, 1.0f}, {9, 0.6f}, {10, 0.25f}, {13, 1.3f},
                                               {14, 1.7f}, {15, 1.0f}, {16, 3.2f}, {17, 0.6f}};
    for (const auto& [kind, seconds] : cooldowns)
        EXPECT_FLOAT_EQ(hitCooldown(kind), seconds) << kind;
}

TEST_F(BotFixture, SpawnsAtTheirLobbyPositionsWithStaggeredDecisions)
{
    useStage({{0, 0.1f, 5}, {5, 0.1f, 0}, {0, 0.1f, -5}, {0, 0.1f, 0}});
    // The seat's index picks the spawn point, and seat 0 uses one up though it is no bot: the bot
    // at index 1 starts at {5, 0.1, 0} and the one at index 2 at {0, 0.1, -5}. Difficulty 9 and
    // hero 999 are out of range and must come out as 2 and the last hero.
    const std::vector<mp::LobbySeat> seats = {{0, false, 1, 0}, {7, true, 2, 3}, {8, true, 9, 999}};
    game.placeBots(seats);
    ASSERT_EQ(game.bots.size(), 2u);
    EXPECT_EQ(game.bots[0].id, 7);
    EXPECT_EQ(body(0).position, (Vec3{5, 0.1f, 0}));
    EXPECT_EQ(body(1).position, (Vec3{0, 0.1f, -5}));
    // The first decisions fall 0.2 s apart, so the two bots do not both decide in the same frame
    // at the start.
    EXPECT_FLOAT_EQ(game.bots[0].thinkTimer, 0.2f);
    EXPECT_FLOAT_EQ(game.bots[1].thinkTimer, 0.4f);
    EXPECT_EQ(game.bots[1].difficulty, 2);
    EXPECT_EQ(game.bots[1].character.hero, heroCount() - 1);
    // Facing the centre: from +x the bot looks along -x.
    EXPECT_NEAR(dirFromYaw(body(0).facing).x, -1.0f, 1e-5f);
    EXPECT_EQ(body(0).hearts, 3);

    // Without spawn points nobody can be placed, and the bots of the call before must be gone too.
    game.matchLevel.spawnPoints.clear();
    game.placeBots(seats);
    EXPECT_TRUE(game.bots.empty());
}

TEST_F(BotFixture, ChasesItsTargetAcrossTheFloor)
{
    addFloor({0, 0, 0}, 20, 20);
    useStage({{0, 0.1f, 0}});
    parkLocal({10, 0, 0});
    addBot({-8, 0, 0}, 2);
    // The first 20 frames let the bot decide and pick up speed; the measured second after them
    // must then close more than 5 of the 18 units it started with.
    run(20);
    const float before = length(game.localPlayers[0].state.position - body().position);
    run(60);
    const float after = length(game.localPlayers[0].state.position - body().position);
    EXPECT_LT(after, before - 5.0f);
    // Updating the bots must leave the local player as the active character, not the last bot
    // handled.
    EXPECT_EQ(game.activeIndex, 0);
    EXPECT_EQ(game.activeCharacter, &game.localPlayers[0]);
}

TEST_F(BotFixture, JumpsAGapToReachItsTarget)
{
    addFloor({0, 0, 0}, 4, 4);
    // The near floor ends at z = 4 and this one begins at 11 - 4 = 7, so the bot has 3 units of
    // nothing to clear.
    const int far = addFloor({0, 0, 11}, 4, 4);
    useStage({{0, 0.1f, 0}});
    parkLocal({0, 0, 13});
    addBot({0, 0, 0}, 2);
    int landedAt = -1;
    // Stepped one frame at a time for up to 6 s, since a hopping bot may touch the far floor only
    // briefly.
    for (int frame = 0; frame < 360 && landedAt < 0; ++frame)
    {
        run(1);
        if (standsOn(game, body(), far))
            landedAt = frame;
    }
    EXPECT_GE(landedAt, 0) << body().position.z;
    // Once across it stays over the far platform, hopping at its target.
    for (int frame = 0; frame < 60; ++frame)
    {
        run(1);
        ASSERT_TRUE(game.level.platforms[far].overlapsXZ(body().position, 0.0f)) << frame << " " << body().position.z;
        ASSERT_GT(body().position.y, -0.1f) << frame;
    }
    // Still three lives: the bot got across without falling and respawning on the way.
    EXPECT_EQ(game.bots[0].fighter.lives, 3);
    EXPECT_GT(body().position.y, -1.0f);
}

TEST_F(BotFixture, SteersBackOntoThePlatformAfterLeavingALedge)
{
    const int floor = addFloor({0, 0, 0}, 5, 5);
    useStage({{0, 0.1f, 0}});
    Bot& bot = addBot({6.0f, 0.6f, 0}, 1);
    CharacterState& p = bot.character.state;
    // The bot starts 1 unit past the edge at x = 5, still flying outwards and up, so it has to
    // turn round in the air to get back.
    p.velocity = Vec3{3.0f, 4.0f, 0.0f};
    setAirborne(p);
    // Two seconds are too short for a fall and a respawn, whose delay alone is about that long, so
    // standing on the floor at the end means the bot steered there.
    run(120);
    EXPECT_TRUE(standsOn(game, body(), floor)) << body().position.x << " " << body().position.y;
    EXPECT_EQ(body().respawnDelay, 0.0f);
}

TEST_F(BotFixture, SpinsAtATargetInRangeAndRespectsTheCooldown)
{
    addFloor({0, 0, 0}, 10, 10);
    useStage({{0, 0.1f, 0}});
    parkLocal({0, 0, 1.0f});
    addBot({0, 0, 0}, 2);
    int firstHit = -1;
    for (int frame = 0; frame < 60 && firstHit < 0; ++frame)
    {
        run(1);
        // An entry for the player appears with the first hit. count() only looks; operator[] would
        // add the missing entry and pass for a hit.
        if (game.bots[0].fighter.hitCooldowns.count(game.myPlayerId()) != 0)
            firstHit = frame;
    }
    ASSERT_GE(firstHit, 0) << "no hit in a second";
    EXPECT_NEAR(game.bots[0].fighter.hitCooldowns[0], hitCooldown(mp::HitSpin), 1e-4f);
    // No second hit while the cooldown runs: it only counts down.
    run(10);
    // Ten frames take 10/60, about 0.167 s, off the cooldown; a second hit would have set it back
    // to its full length.
    EXPECT_NEAR(game.bots[0].fighter.hitCooldowns[0], hitCooldown(mp::HitSpin) - 10 * frameDt, 1e-4f);
}

// A bot's moves reach the local player by the same rules as the local
// player's own moves reach a rival.
TEST_F(BotFixture, BotHitKindsFollowTheSameRulesAsThePlayers)
{
    addFloor({0, 0, 0}, 10, 10);
    useStage({{0, 0.1f, 0}});
    struct Row
    {
        const char* what;
        Vec3 offset;  // the bot relative to the local player
        void (*arm)(CharacterState&);
        int kind;
    };
    // The player stands at the origin and the bot faces +z, so the breath row puts the bot at z =
    // -4, looking at its target. The two spin rows hold the reach between 1.5 and 2.2 units. Kind
    // 0 means that no hit may land.
    const Row cases[] = {
        {"stomp from above", {0.0f, 1.0f, -0.5f}, [](CharacterState& s) { s.velocity.y = -3.0f; }, mp::HitStomp},
        {"ground pound", {1.5f, 2.0f, 0.0f}, [](CharacterState& s) { s.groundPounding = true; }, mp::HitDive},
        {"spin near", {1.5f, 0.0f, 0.0f}, [](CharacterState& s) { s.spinTime = 0.3f; }, mp::HitSpin},
        {"spin too far", {2.2f, 0.0f, 0.0f}, [](CharacterState& s) { s.spinTime = 0.3f; }, 0},
        {"breath ahead", {0.0f, 0.0f, -4.0f}, [](CharacterState& s) { s.breathTime = 0.5f; }, mp::HitBreath},
        {"nothing armed", {0.5f, 0.0f, 0.0f}, [](CharacterState&) {}, 0},
    };
    for (const Row& c : cases)
    {
        // A fresh bot for each row, so no cooldown from the row before can hide a hit or pass for
        // one.
        game.bots.clear();
        parkLocal({0.0f, 0.0f, 0.0f});
        Bot& bot = addBot(c.offset, 1);
        bot.character.state.position = c.offset;
        bot.character.state.facing = 0.0f;
        c.arm(bot.character.state);
        // Called directly and not through run(), so the bot neither moves nor decides anything and
        // the armed state is judged just as the row set it.
        game.botAttacks(bot);
        const auto& cooldowns = bot.fighter.hitCooldowns;
        if (c.kind != 0)
        {
            ASSERT_EQ(cooldowns.count(game.myPlayerId()), 1u) << c.what;
            EXPECT_FLOAT_EQ(cooldowns.at(game.myPlayerId()), hitCooldown(c.kind)) << c.what;
        }
        else
        {
            EXPECT_TRUE(cooldowns.empty()) << c.what;
        }
    }
}

TEST_F(BotFixture, FallLosesALifeAndRespawnsAtASpawnPoint)
{
    addFloor({0, 0, 0}, 3, 3);
    useStage({{0, 0.1f, 0}});
    Bot& bot = addBot({0, 0.1f, 0}, 1);
    // Down to one heart, so that the three found after the respawn show they were refilled.
    bot.character.state.hearts = 1;
    // Far off the floor, which ends at x = 3, and 0.1 above the kill height of -14, so the fall
    // ends within the five frames run below.
    bot.character.state.position = Vec3{30, -13.9f, 0};
    setAirborne(bot.character.state);
    run(5);
    EXPECT_EQ(game.bots[0].fighter.lives, 2);
    EXPECT_GE(body().respawnDelay, 1.9f);
    EXPECT_EQ(game.bots[0].fighter.lastHitter, -1);
    // Down for many frames: still one knock-out.
    run(60);
    EXPECT_EQ(game.bots[0].fighter.lives, 2);
    int frames = 0;
    while (body().respawnDelay > 0.0f && frames < 200)
    {
        run(1);
        ++frames;
    }
    // With the 5 and 60 frames already run this keeps the whole time down below about 2.4 s.
    EXPECT_LT(frames, 80);
    EXPECT_EQ(body().position, (Vec3{0, 0.1f, 0}));
    EXPECT_EQ(body().hearts, 3);
    // Read in the very frame of the respawn, before it counts down. While hurt time runs
    // botTakeHit ignores hits, so a bot comes back with 1.5 s of cover.
    EXPECT_FLOAT_EQ(body().hurtTime, 1.5f);
    run(60);
    EXPECT_TRUE(standsOn(game, body(), 0));
}

TEST_F(BotFixture, HitsTakenShieldHurtAndKnockOutCredit)
{
    addFloor({0, 0, 0}, 10, 10);
    useStage({{0, 0.1f, 0}});
    Bot& bot = addBot({0, 0.1f, 0}, 1);
    bot.character.state.shield = true;
    game.matchPlay.matchClock = 1.0f;

    // The shield takes the whole hit and no heart is lost, yet the hitter is still noted for a
    // later knock-out.
    game.botTakeHit(mp::BotHit{4, bot.id, 3, 0, 1.0f, 0.0f});
    EXPECT_FALSE(body().shield);
    EXPECT_EQ(body().hearts, 3);
    EXPECT_EQ(game.bots[0].fighter.lastHitter, 4);

    // Still hurt from the shield: ignored, the last hitter kept.
    game.botTakeHit(mp::BotHit{5, bot.id, 3, 1, 1.0f, 0.0f});
    EXPECT_EQ(body().hearts, 3);
    EXPECT_EQ(game.bots[0].fighter.lastHitter, 4);

    // No frames run between these hits, so the hurt time has to be cleared by hand before the next
    // one can count.
    body().hurtTime = 0.0f;
    game.botTakeHit(mp::BotHit{5, bot.id, 1, 0, 0.0f, 0.0f});  // amount 0 still costs a heart
    EXPECT_EQ(body().hearts, 2);
    EXPECT_FLOAT_EQ(body().velocity.y, 9.0f);

    // A knock-out within 8 s of the hit goes to the hitter, later to the bot.
    struct Row
    {
        float sinceHit;
        int knocker;
    };
    // The 8 s limit is exclusive: at 7.9 s player 5 gets the knock-out, at exactly 8.0 s it falls
    // to the bot itself.
    for (const Row& c : {Row{7.9f, 5}, Row{8.0f, game.bots[0].id}})
    {
        Bot& b = game.bots[0];
        b.fighter.lastHitter = 5;
        b.fighter.lastHitTime = 0.0f;
        // A knock-out counts once, on going from up to down. The bot is still down from the first
        // row, so without this reset the second row would cost no life.
        b.fighter.wasDown = false;
        game.matchPlay.matchClock = c.sinceHit;
        CharacterState& p = b.character.state;
        p.hearts = 0;
        p.respawnDelay = 2.2f;
        // Asked before the frame runs, because counting the knock-out sets lastHitter back to -1.
        EXPECT_EQ(knockerOf(b.fighter, game.matchPlay.matchClock, b.id), c.knocker);
        const int lives = b.fighter.lives;
        run(1);
        EXPECT_EQ(game.bots[0].fighter.lives, lives - 1);
        EXPECT_EQ(game.bots[0].fighter.lastHitter, -1);
    }
}

TEST_F(BotFixture, EliminatedBotStaysDownAndShowsIt)
{
    addFloor({0, 0, 0}, 10, 10);
    useStage({{0, 0.1f, 0}});
    Bot& bot = addBot({0, 0.1f, 0}, 1);
    bot.fighter.lives = 1;
    bot.character.state.hearts = 0;
    bot.character.state.respawnDelay = 2.2f;
    run(1);
    EXPECT_TRUE(game.bots[0].fighter.eliminated);
    run(600);
    // Ten seconds would have run any ordinary delay out. For an eliminated bot it is held at 5 and
    // does not reach zero, which would bring the bot back.
    EXPECT_EQ(body().respawnDelay, 5.0f);
    const std::uint16_t flags = botPoseFlags(game.bots[0]);
    EXPECT_NE(flags & mp::PoseEliminated, 0);
    EXPECT_NE(flags & mp::PoseDown, 0);
}

TEST_F(BotFixture, CountdownHoldsBotsStill)
{
    addFloor({0, 0, 0}, 10, 10);
    useStage({{0, 0.1f, 0}});
    parkLocal({0, 0, 1.0f});
    addBot({0, 0.1f, 0}, 2);
    game.matchPlay.countdown = 2.0f;
    const std::uint32_t before = game.matchRng;
    run(60);
    // The bots' decisions draw on this generator, so an unchanged state shows that none was made,
    // not merely that nobody moved.
    EXPECT_EQ(game.matchRng, before);
    EXPECT_TRUE(game.bots[0].fighter.hitCooldowns.empty());
    EXPECT_LT(lengthXZ(body().position), 0.01f);
}

namespace
{
// Six bots of every difficulty on Ember Pit for ten seconds, the listing of
// where they ended and the generator's state.
std::string botRunListing()
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    game.matchPlay.inMatch = true;
    game.matchPlay.matchMode = 2;
    game.matchLevel = mp::buildArena(2);
    game.level = game.matchLevel;
    // The stage is put in place by hand, so the shield lists need one entry for each shield spot
    // before the bots are updated.
    game.shieldTaken.assign(game.matchLevel.shieldSpots.size(), false);
    game.shieldRespawn.assign(game.matchLevel.shieldSpots.size(), 0.0f);
    game.localPlayers[0].state.position = game.matchLevel.spawnPoints[0];
    std::vector<mp::LobbySeat> seats = {{0, false, 0, 0}};
    // i from 1 to 5 gives difficulties 1, 2, 0, 1, 2 and heroes 4, 8, 12, 16, 20, so all three
    // difficulties take part.
    for (int i = 1; i <= 5; ++i)
        seats.push_back(mp::LobbySeat{i, true, i % 3, i * 4});
    game.placeBots(seats);
    for (int frame = 0; frame < 600; ++frame)
    {
        game.level.time += frameDt;
        for (Platform& platform : game.level.platforms)
            platform.update(game.level.time, frameDt);
        game.matchPlay.matchClock += frameDt;
        game.updateBotList(frameDt);
    }
    std::ostringstream out;
    // The generator's state comes first: one draw more or less shows here even if the bots end in
    // the same places.
    out << game.matchRng;
    for (const Bot& bot : game.bots)
    {
        const CharacterState& p = bot.character.state;
        out << " | " << p.position.x << "," << p.position.y << "," << p.position.z << " h" << p.hearts << " l"
            << bot.fighter.lives << " r" << bot.recovery;
    }
    return out.str();
}
} // namespace

TEST(BotRun, TwoRunsAreIdentical)
{
    const std::string first = botRunListing();
    // Each call builds its own game, so a difference can only come from something outside it or
    // from a value left unset.
    EXPECT_EQ(first, botRunListing());
    // Two runs without bots would be equal as well; the bar is written once per bot, so finding it
    // proves that some took part.
    EXPECT_NE(first.find('|'), std::string::npos);
}

TEST_F(BotFixture, TakesItsHerosMasteryButStartsWithThreeHeartsAndNoShield)
{
    useStage({{0, 0.1f, 0}, {5, 0.1f, 0}});
    game.masteryXp[3] = 100000;
    game.masteryLoaded = true;
    // Three seats share two spawn points, and the bot at index 2 must still be placed.
    game.placeBots({{0, false, 1, 0}, {7, true, 1, 3}, {8, true, 1, 4}});
    ASSERT_EQ(game.bots.size(), 2u);
    EXPECT_EQ(body(0).masteryLevel, masteryMaxLevel);
    EXPECT_EQ(body(1).masteryLevel, masteryLevelOf(game.masteryXp[4]));
    for (int i = 0; i < 2; ++i)
    {
        // Checked for the bot at the highest mastery level too: mastery must not give it more
        // hearts or a shield at the start.
        EXPECT_EQ(body(i).hearts, 3) << i;
        EXPECT_EQ(body(i).maxHearts, 3) << i;
        EXPECT_FALSE(body(i).shield) << i;
    }
}

// A charging Spin Dash stands still; the hold is let go at the next decision,
// so the bot dashes and keeps moving instead of charging for good.
TEST_F(BotFixture, ASpinDashBotStillMovesFiveSecondsAfterItsFirstAbilityUse)
{
    const int spinDashHero = heroWithAbility(AbilitySpinDash);
    ASSERT_GE(spinDashHero, 0);
    addFloor({0, 0, 0}, 30, 30);
    useStage({{0, 0.1f, 0}});
    for (int difficulty : {1, 2})
    {
        game.bots.clear();
        parkLocal({4, 0, 0});
        // The pass for the other difficulty may have left the player hurt, which would carry over
        // into this one.
        game.localPlayers[0].state.hurtTime = 0.0f;
        addBot({-1, 0, 0}, difficulty, spinDashHero);
        int frame = 0;
        // When the bot first uses its ability depends on its decisions, so the test waits up to 20
        // s for a charge to begin.
        while (frame < 1200 && !body().charging)
        {
            run(1);
            ++frame;
        }
        ASSERT_TRUE(body().charging) << "difficulty " << difficulty;
        run(300);
        float travelled = 0.0f;
        for (int i = 0; i < 60; ++i)
        {
            const Vec3 before = body().position;
            run(1);
            // Adds up the path frame by frame, not the distance between start and end, so circling
            // the target counts as moving, while a bot stuck charging adds nothing.
            travelled += lengthXZ(body().position - before);
        }
        EXPECT_GT(travelled, 1.0f) << "difficulty " << difficulty;
    }
}

// The bots' event lines start with the log's own two blanks, no more.
TEST_F(BotFixture, EventLinesStartWithTwoBlanks)
{
    const std::string logPath = appData.path + "/log.txt";
    game.log.open(logPath);
    addFloor({0, 0, 0}, 10, 10);
    useStage({{0, 0.1f, 0}});
    Bot& bot = addBot({0, 0, 0}, 1);
    bot.character.state.hearts = 1;
    game.botTakeHit(mp::BotHit{0, bot.id, 3, 1, 1.0f, 0.0f});
    // The hit only takes the heart; the knock-out is counted and logged in the bots' update, so
    // frames must run. The second frame must not log it again.
    run(2);
    // Closed before reading, so that lines still buffered reach the file.
    game.log.close();
    std::ifstream in(logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::vector<std::string> expected = {"  bot 1 hit by 0 (how 3) hearts 1",
                                               "  bot 1 knocked out by 0, lives left 2"};
    // Compares the whole file, so an extra line fails as surely as an extra blank.
    EXPECT_EQ(lines, expected);
}
