// Match play on the game side: starts of every mode from crafted events, the
// countdown freeze, the ticker, local hits, knock-outs, falls and the goal,
// pickups, the pose cadence and the match overlay in capture mode.
#include "core/game.hpp"
#include "mp/match/bots.hpp"
#include "mp/match/match_hits.hpp"
#include "mp/match_hud.hpp"
#include "mp/net/messages.hpp"
#include "mp_session_support.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

mp::Event startEvent(int mode, int map, int part, int round)
{
    mp::Event event;
    event.type = mp::EventMatchStart;
    event.mode = static_cast<std::uint8_t>(mode);
    event.map = map;
    event.part = part;
    event.round = round;
    return event;
}

} // namespace

class MatchTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};

    void SetUp() override
    {
        ASSERT_TRUE(game.mpSession.practice("Me", 1));
    }
    // Our own entry at list position `index` (others before it).
    void placeOwnEntryAt(int index)
    {
        mp::Player own = game.mpSession.players.front();
        game.mpSession.players.clear();
        for (int i = 0; i < index; ++i)
            game.mpSession.players.push_back(rival(100 + i, {}, -1));
        game.mpSession.players.push_back(own);
    }
    CharacterState& me() { return game.localPlayers[0].state; }
    void startBattleAtCentre()
    {
        game.startMatchPlay(startEvent(mp::modeBattle, 0, 0, 7));
        game.matchPlay.countdown = 0.0f;
        me().position = {0.0f, game.level.start.y, 0.0f};
        me().facing = 0.0f;
    }
};

TEST_F(MatchTest, BattleStartBuildsArenaAndPlacesPlayerBySpawnIndex)
{
    placeOwnEntryAt(5);
    game.startMatchPlay(startEvent(mp::modeBattle, 1, 0, 4));
    ASSERT_FALSE(game.matchLevel.spawnPoints.empty());
    const Vec3 spawn = game.matchLevel.spawnPoints[5 % game.matchLevel.spawnPoints.size()];
    EXPECT_TRUE(game.matchPlay.inMatch);
    EXPECT_EQ(game.screen, Screen::Play);
    EXPECT_EQ(game.matchPlay.matchRound, 4);
    EXPECT_FLOAT_EQ(game.matchPlay.countdown, 3.5f);
    EXPECT_EQ(game.matchPlay.fighter.lives, 3);
    EXPECT_EQ(game.level.platforms.size(), game.matchLevel.platforms.size());
    EXPECT_EQ(me().position, spawn);
    EXPECT_EQ(game.chapterPlay.checkpoint, spawn);
    EXPECT_NEAR(me().facing, std::atan2(-spawn.x, -spawn.z), 1e-5f);
    EXPECT_EQ(game.shieldTaken.size(), game.matchLevel.shieldSpots.size());
    EXPECT_EQ(game.heartRespawn.size(), game.level.hearts.size());
}

TEST_F(MatchTest, RaceStartFacesAlongTheCourse)
{
    game.startMatchPlay(startEvent(mp::modeRace, 2, 0, 1));
    ASSERT_GE(game.matchLevel.course.size(), 2u);
    const Vec3 along = game.matchLevel.course[1] - game.matchLevel.course[0];
    EXPECT_NEAR(me().facing, std::atan2(along.x, along.z), 1e-5f);
    EXPECT_TRUE(game.isVersusMatch());
    EXPECT_FLOAT_EQ(game.matchPlay.countdown, 3.5f);
}

TEST_F(MatchTest, TogetherSpreadsPlayersOnlyAtTheChapterStart)
{
    game.startMatchPlay(startEvent(mp::modeTogether, 0, 2, 0));
    const Vec3 ownStart = me().position;
    EXPECT_FALSE(game.isVersusMatch());
    EXPECT_FLOAT_EQ(game.matchPlay.countdown, 0.0f);
    EXPECT_TRUE(game.matchLevel.spawnPoints.empty());

    placeOwnEntryAt(5);  // second row, right-hand column
    game.startMatchPlay(startEvent(mp::modeTogether, 0, 0, 1));
    const Vec3 chapterStart = game.level.start;
    (void)ownStart;
    EXPECT_NEAR(me().position.x - chapterStart.x, 1.6f, 1e-4f);
    EXPECT_NEAR(me().position.z - chapterStart.z, -1.6f, 1e-4f);
    ASSERT_FALSE(game.matchPlay.ticker.empty());
    EXPECT_EQ(game.matchPlay.ticker.back().text, "Together: " + caseTable()[0].title + ". Beat the chapter boss together!");
}

TEST_F(MatchTest, CountdownFreezesInputAndClockStartsAfterIt)
{
    game.startMatchPlay(startEvent(mp::modeBattle, 0, 0, 0));
    int frames = 0;
    while (game.matchPlay.countdown > 0.0f)
    {
        game.input.moveY = 1.0f;
        game.input.jumpPressed = true;
        game.input.pausePressed = true;
        game.updateMatchClock(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(game.input.moveY, 0.0f);
        EXPECT_FALSE(game.input.jumpPressed);
        EXPECT_TRUE(game.input.pausePressed);
        EXPECT_FLOAT_EQ(game.matchPlay.matchClock, 0.0f);
        ++frames;
    }
    EXPECT_NEAR(frames, 210, 1);
    game.input.moveY = 1.0f;
    game.input.transformPressed = true;
    game.updateMatchClock(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(game.input.moveY, 1.0f);
    EXPECT_FALSE(game.input.transformPressed);
    EXPECT_GT(game.matchPlay.matchClock, 0.0f);
}

// The Battle clock and the session's match time wait for "GO!" as the match
// clock does: 3:00 when the countdown ends, and both run on together.
TEST_F(MatchTest, BattleClockWaitsForTheCountdown)
{
    game.mpSession.addBot(4, 1);
    game.mpSession.startMatch();
    const float dt = 1.0f / 60.0f;
    game.updateMultiplayer(dt);
    ASSERT_TRUE(game.matchPlay.inMatch);
    ASSERT_GT(game.matchPlay.countdown, 0.0f);
    while (game.matchPlay.countdown > 0.0f)
    {
        game.updateMultiplayer(dt);
        game.updateMatchClock(dt);
    }
    EXPECT_EQ(mp::clockText(mp::battleTimeLimit - game.mpSession.matchTime), "3:00");
    for (int frame = 0; frame < 150; ++frame)
    {
        game.updateMultiplayer(dt);
        game.updateMatchClock(dt);
    }
    EXPECT_NEAR(game.mpSession.matchTime, game.matchPlay.matchClock, 1e-4f);
    EXPECT_EQ(mp::clockText(mp::battleTimeLimit - game.mpSession.matchTime), "2:58");
}

TEST_F(MatchTest, TickerKeepsFourNotesForFourAndAHalfSeconds)
{
    for (int i = 0; i < 5; ++i)
        game.addNote("note " + std::to_string(i));
    ASSERT_EQ(game.matchPlay.ticker.size(), 4u);
    EXPECT_EQ(game.matchPlay.ticker.front().text, "note 1");
    game.updateTicker(4.4f);
    EXPECT_EQ(game.matchPlay.ticker.size(), 4u);
    game.addNote("late");
    game.updateTicker(0.1f);
    ASSERT_EQ(game.matchPlay.ticker.size(), 1u);
    EXPECT_EQ(game.matchPlay.ticker.front().text, "late");
}

TEST_F(MatchTest, MatchOverOutsideMatchAndLobbyChangesNothing)
{
    game.screen = Screen::MultiplayerMenu;
    game.endMatchPlay();
    EXPECT_EQ(game.screen, Screen::MultiplayerMenu);
    game.startMatchPlay(startEvent(mp::modeBattle, 0, 0, 0));
    game.endMatchPlay();
    EXPECT_FALSE(game.matchPlay.inMatch);
    EXPECT_EQ(game.screen, Screen::MatchResults);
}

TEST_F(MatchTest, LocalHitKindsByTable)
{
    struct Row
    {
        const char* what;
        Vec3 offset;                           // rival relative to us
        void (*arm)(CharacterState&);
        int kind;
    };
    const Row cases[] = {
        {"stomp from above", {0.0f, -1.0f, 0.5f}, [](CharacterState& s) { s.velocity.y = -3.0f; }, 1},
        {"stomp wins over spin", {0.0f, -1.0f, 0.5f},
         [](CharacterState& s) { s.velocity.y = -3.0f; s.spinTime = 0.3f; }, 1},
        {"spin near", {1.5f, 0.0f, 0.0f}, [](CharacterState& s) { s.spinTime = 0.3f; }, 3},
        {"spin too far", {2.2f, 0.0f, 0.0f}, [](CharacterState& s) { s.spinTime = 0.3f; }, 0},
        {"shockwave", {0.0f, 0.0f, 8.0f}, [](CharacterState& s) { s.shockwaveTime = 0.3f; }, 6},
        {"breath ahead", {0.0f, 0.0f, 4.0f}, [](CharacterState& s) { s.breathTime = 0.5f; }, 7},
        {"breath behind", {0.0f, 0.0f, -4.0f}, [](CharacterState& s) { s.breathTime = 0.5f; }, 0},
        {"nothing armed", {0.5f, 0.0f, 0.0f}, [](CharacterState&) {}, 0},
    };
    for (const Row& c : cases)
    {
        startBattleAtCentre();
        c.arm(me());
        game.mpSession.players.push_back(rival(9, me().position + c.offset, game.matchPlay.matchRound));
        game.localAttacks();
        EXPECT_EQ(game.matchPlay.hitsDealt, c.kind ? 1 : 0) << c.what;
        if (c.kind)
        {
            EXPECT_FLOAT_EQ(game.matchPlay.fighter.hitCooldowns[9], hitCooldown(c.kind)) << c.what;
        }
        else
        {
            // Asking about the cooldown leaves no entry behind.
            EXPECT_EQ(game.matchPlay.fighter.hitCooldowns.count(9), 0u) << c.what;
        }
        game.mpSession.players.pop_back();
    }
}

TEST_F(MatchTest, CooldownStopsRepeatHitsButBoltIsSpentOnce)
{
    startBattleAtCentre();
    me().spinTime = 0.3f;
    game.mpSession.players.push_back(rival(9, {1.0f, me().position.y, 0.0f}, game.matchPlay.matchRound));
    game.localAttacks();
    game.localAttacks();
    EXPECT_EQ(game.matchPlay.hitsDealt, 1);
    me().spinTime = 0.0f;

    Bolt bolt;
    bolt.life = 1.0f;
    bolt.position = Vec3{5.0f, me().position.y + 0.55f, 0.0f};
    game.spellEffects.bolts = {bolt};
    game.mpSession.players.push_back(rival(10, {5.0f, me().position.y, 0.0f}, game.matchPlay.matchRound));
    game.mpSession.players.push_back(rival(11, {5.0f, me().position.y, 0.3f}, game.matchPlay.matchRound));
    game.localAttacks();
    EXPECT_EQ(game.matchPlay.hitsDealt, 2);
    EXPECT_FLOAT_EQ(game.spellEffects.bolts[0].life, 0.0f);
}

TEST_F(MatchTest, HitTakenShieldAbsorbsThenHeartsThenKnockOutCostsLife)
{
    startBattleAtCentre();
    game.mpSession.players.push_back(rival(9, {3.0f, 0.0f, 0.0f}, game.matchPlay.matchRound));
    mp::Event hit;
    hit.type = mp::EventHitMe;
    hit.fromId = 9;
    hit.kind = 3;
    hit.pushX = 1.0f;
    me().shield = true;
    game.takeRemoteHit(hit);
    EXPECT_FALSE(me().shield);
    EXPECT_EQ(me().hearts, 3);
    game.takeRemoteHit(hit);  // still hurt: ignored
    EXPECT_EQ(game.matchPlay.hitsTaken, 1);

    for (int i = 0; i < 3; ++i)
    {
        me().hurtTime = 0.0f;
        game.takeRemoteHit(hit);
    }
    EXPECT_EQ(me().hearts, 0);
    EXPECT_FLOAT_EQ(me().respawnDelay, 2.2f);
    game.updateMatch(1.0f / 60.0f);
    EXPECT_EQ(game.matchPlay.fighter.lives, 2);
    EXPECT_EQ(game.matchPlay.fighter.lastHitter, -1);
    EXPECT_EQ(game.matchPlay.ticker.back().text, "Knocked out! 2 lives left.");
    game.updateMatch(1.0f / 60.0f);  // still down: counted once
    EXPECT_EQ(game.matchPlay.fighter.lives, 2);
}

TEST_F(MatchTest, LastLifeEliminatesAndPoseCarriesTheFlag)
{
    startBattleAtCentre();
    game.matchPlay.fighter.lives = 1;
    me().hearts = 0;
    me().respawnDelay = 2.2f;
    game.updateMatch(1.0f / 60.0f);
    EXPECT_TRUE(game.matchPlay.fighter.eliminated);
    EXPECT_EQ(game.matchPlay.ticker.back().text, "You're out! Watch how the battle ends.");
    EXPECT_FLOAT_EQ(me().respawnDelay, 5.0f);
    const mp::Player* own = game.mpSession.ownPlayer();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->flags & mp::PoseEliminated);
    EXPECT_TRUE(own->flags & mp::PoseDown);
}

TEST_F(MatchTest, HitsOutsideBattleAndAttackRaceAreDropped)
{
    game.startMatchPlay(startEvent(mp::modeRace, 0, 0, 0));
    game.matchPlay.countdown = 0.0f;
    mp::Event hit;
    hit.type = mp::EventHitMe;
    game.takeRemoteHit(hit);
    EXPECT_EQ(game.matchPlay.hitsTaken, 0);
}

TEST_F(MatchTest, AttackRaceHitDropsFiveSparksAndKeepsHearts)
{
    game.startMatchPlay(startEvent(mp::modeAttackRace, 0, 0, 0));
    game.matchPlay.countdown = 0.0f;
    game.chapterPlay.sparks = 7;
    const std::size_t before = game.level.sparks.size();
    mp::Event hit;
    hit.type = mp::EventHitMe;
    hit.fromId = 77;
    game.takeRemoteHit(hit);
    EXPECT_EQ(game.chapterPlay.sparks, 2);
    EXPECT_EQ(game.level.sparks.size(), before + 5);
    EXPECT_EQ(me().hearts, 3);
    EXPECT_FLOAT_EQ(me().spunOutTime, 1.1f);
    EXPECT_EQ(game.matchPlay.ticker.back().text, "Someone sent you spinning!");
}

TEST_F(MatchTest, RaceGoalFinishesOnceAndFallsBelowCourse)
{
    game.startMatchPlay(startEvent(mp::modeRace, 0, 0, 0));
    game.matchPlay.countdown = 0.0f;
    game.matchPlay.matchClock = 12.0f;
    me().position = game.matchLevel.goal - Vec3{0.0f, 2.2f, 0.0f};
    game.updateMatch(1.0f / 60.0f);
    EXPECT_TRUE(game.matchPlay.finished);
    EXPECT_EQ(game.matchPlay.ticker.back().text, "You reached the goal!");
    EXPECT_NEAR(game.mpSession.ownPlayer()->progress, 100000.0f - 12.0f, 0.01f);

    float lowest = 1e9f;
    for (const Vec3& point : game.matchLevel.course)
        lowest = std::min(lowest, point.y);
    me().position.y = lowest - 3.0f;
    game.updateMatch(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(me().respawnDelay, 0.8f);
    EXPECT_EQ(game.chapterPlay.falls, 1);
}

TEST_F(MatchTest, ShieldAndHeartPickupsRespawn)
{
    startBattleAtCentre();
    ASSERT_FALSE(game.matchLevel.shieldSpots.empty());
    me().position = game.matchLevel.shieldSpots[0] - Vec3{0.0f, 0.55f, 0.0f};
    game.updateMatchPickups(0.01f);
    EXPECT_TRUE(me().shield);
    EXPECT_TRUE(game.shieldTaken[0]);
    game.updateMatchPickups(14.9f);
    EXPECT_TRUE(game.shieldTaken[0]);
    game.updateMatchPickups(0.2f);
    EXPECT_FALSE(game.shieldTaken[0]);

    ASSERT_FALSE(game.level.hearts.empty());
    game.level.hearts[0].flag = true;
    game.updateMatchPickups(11.9f);
    EXPECT_TRUE(game.level.hearts[0].flag);
    game.updateMatchPickups(0.2f);
    EXPECT_FALSE(game.level.hearts[0].flag);
}

TEST_F(MatchTest, SpawnPointFarthestFromLivePlayers)
{
    startBattleAtCentre();
    const std::vector<Vec3>& spawns = game.matchLevel.spawnPoints;
    ASSERT_GE(spawns.size(), 2u);
    EXPECT_EQ(game.pickSpawnPoint(), spawns[0]);  // nobody live: the first point
    game.mpSession.players.push_back(rival(9, spawns[0], game.matchPlay.matchRound));
    const Vec3 picked = game.pickSpawnPoint();
    float best = 0.0f;
    for (const Vec3& s : spawns)
        best = std::max(best, length(s - spawns[0]));
    EXPECT_FLOAT_EQ(length(picked - spawns[0]), best);
}

TEST_F(MatchTest, PosesGoOutTwentyTimesASecond)
{
    game.mpSession.leave();
    ASSERT_TRUE(game.mpSession.host(false, "Host", 0));
    auto conn = std::make_unique<mp::Conn>();
    conn->playerId = 1;
    game.mpSession.conns.push_back(std::move(conn));
    startBattleAtCentre();
    mp::Conn& guest = *game.mpSession.conns.back();
    for (int frame = 0; frame < 120; ++frame)
    {
        game.updateMatchClock(1.0f / 60.0f);
        game.sendPoseIfDue();
    }
    EXPECT_EQ(guest.outbox.size(), 40u);
    game.mpSession.leave();
}

TEST_F(MatchTest, OverlayDrawsOthersGoalAndQueuesTags)
{
    game.startMatchPlay(startEvent(mp::modeRace, 0, 0, 3));
    game.renderer.capturing = true;
    game.renderer.resetCapture();
    const Vec3 ahead = me().position + Vec3{0.0f, 0.0f, 4.0f};
    game.mpSession.players.push_back(rival(9, ahead, 3));
    mp::Player stale = rival(10, ahead, 3);
    stale.poseAge = 3.0f;
    game.mpSession.players.push_back(stale);
    mp::Player down = rival(11, ahead, 3);
    down.flags |= mp::PoseDown;
    game.mpSession.players.push_back(down);
    game.renderer.eye = me().position + Vec3{0.0f, 3.0f, -8.0f};
    game.renderer.view = lookAt(game.renderer.eye, ahead, {0.0f, 1.0f, 0.0f});
    game.drawMatchWorld(Viewport{0, 0, 1280, 720});
    ASSERT_EQ(game.nameTags.size(), 1u);
    EXPECT_EQ(game.nameTags[0].name, "Rival9");
    int torus = 0;
    for (const CapturedDraw& draw : game.renderer.capture.draws)
        if (draw.mesh == &game.meshes.torus)
            ++torus;
    EXPECT_EQ(torus, 1);
    EXPECT_GT(game.renderer.capture.draws.size(), 3u);
}

// A rival's last pose stands for the rival as long as its use allows: the
// world draws it, and respawns keep away from it, through a 3 s stall, while
// the auto-aim picks only a rival heard within the last second.
TEST_F(MatchTest, APoseStandsForItsRivalAsLongAsItsUseAllows)
{
    struct Row
    {
        float age;     // seconds since the rival's last pose
        bool drawn;    // its name tag is queued
        bool aimedAt;  // the auto-aim may pick it
    };
    const Row rows[] = {{0.5f, true, true}, {1.0f, true, false}, {2.5f, true, false}, {3.0f, false, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.age);
        startBattleAtCentre();
        game.mpSession.players.resize(1);
        const Vec3 ahead = me().position + Vec3{0.0f, 0.0f, 4.0f};
        mp::Player other = rival(9, ahead, 7);
        other.poseAge = row.age;
        game.mpSession.players.push_back(other);
        game.nameTags.clear();
        game.renderer.capturing = true;
        game.renderer.resetCapture();
        game.renderer.eye = me().position + Vec3{0.0f, 3.0f, -8.0f};
        game.renderer.view = lookAt(game.renderer.eye, ahead, {0.0f, 1.0f, 0.0f});
        game.drawMatchWorld(Viewport{0, 0, 1280, 720});
        EXPECT_EQ(game.nameTags.size(), row.drawn ? 1u : 0u);
        EXPECT_EQ(game.rivalTargets().size(), row.aimedAt ? 1u : 0u);
    }
}

// The victim's own game takes no hit from an attacker whose pose here puts
// it down, out of the battle, or beyond the attack's reach with the way a
// slow line lets either move, nor an attack the attacker's hero does not
// have; an attacker it has no pose of this round from is taken on the host's
// word. The local character and a bot alike.
TEST_F(MatchTest, TheVictimRefusesHitsItsAttackersPoseCannotBearOut)
{
    struct Row
    {
        const char* what;
        Vec3 offset;                    // the attacker's pose from the victim
        std::uint16_t flags;
        bool thisRound;
        bool counts;
        int kind = mp::HitSpin;
        int hero = 2;                   // the attacker's hero; 3 has the golden kit
    };
    const Vec3 beside{2.0f, 0.0f, 0.0f};
    const Vec3 far{1270.0f, 200.0f, 0.0f};
    const std::vector<Row> cases = {
        {"beside", beside, mp::PosePresent, true, true},
        {"1,270 away and 200 up", far, mp::PosePresent, true, false},
        {"100 away", Vec3{100.0f, 0.0f, 0.0f}, mp::PosePresent, true, false},
        {"knocked out beside", beside, mp::PosePresent | mp::PoseDown, true, false},
        {"out of the battle beside", beside, mp::PosePresent | mp::PoseDown | mp::PoseEliminated, true, false},
        {"far, by a pose of the last match", far, mp::PosePresent, false, true},
        {"a breath beside, from a hero without one", beside, mp::PosePresent, true, false, mp::HitBreath},
        {"a breath beside, from the golden-winged hero", beside, mp::PosePresent, true, true, mp::HitBreath, 3},
    };
    for (const Row& c : cases)
    {
        game.mpSession.removeBots();
        game.mpSession.players.resize(1);
        ASSERT_TRUE(game.mpSession.addBot(1, 1));
        startBattleAtCentre();
        ASSERT_EQ(game.bots.size(), 1u);
        Bot& bot = game.bots[0];
        bot.character.state.shield = false;
        const int round = c.thisRound ? game.matchPlay.matchRound : game.matchPlay.matchRound + 1;
        game.mpSession.players.push_back(rival(9, me().position + c.offset, round));
        game.mpSession.players.back().flags = c.flags;
        game.mpSession.players.back().hero = c.hero;
        mp::Event hit;
        hit.type = mp::EventHitMe;
        hit.fromId = 9;
        hit.kind = c.kind;
        game.takeRemoteHit(hit);
        EXPECT_EQ(game.matchPlay.hitsTaken, c.counts ? 1 : 0) << c.what;

        game.mpSession.players.back().targetPos = bot.character.state.position + c.offset;
        const int hearts = bot.character.state.hearts;
        game.botTakeHit(mp::BotHit{9, bot.id, c.kind, 1, 1.0f, 0.0f});
        EXPECT_EQ(bot.character.state.hearts, c.counts ? hearts - 1 : hearts) << c.what << ": the bot";
    }
}

// A hit reaches this game the long way round: its pose went out to the
// attacker, whose hit came back through the host, over two lines whose lag
// this game cannot time. So the victim takes it when a place its own poses
// held, as far back as it keeps them (4.8 s), lies within the attack's reach
// of a place the attacker's poses held here, give or take a few units: a hit
// over two lines 0.7 s each way counts; one from an attacker that never came
// near in that time does not.
TEST_F(MatchTest, TheVictimTakesAHitFromWhereBothStoodLately)
{
    using Path = Vec3 (*)(float);
    struct Row
    {
        const char* what;
        Path mine;                      // my place from the rival's, by match second
        bool counts;
    };
    const std::vector<Row> cases = {
        {"beside me all along", [](float) { return Vec3{2.0f, 0.0f, 0.0f}; }, true},
        {"32 away all along", [](float) { return Vec3{32.0f, 0.0f, 0.0f}; }, false},
        {"beside me until I ran off 1.5 s ago", [](float t) { return Vec3{2.0f + 20.0f * std::max(t - 8.5f, 0.0f), 0.0f, 0.0f}; },
         true},
        {"beside me until I walked off 2.9 s ago", [](float t) { return Vec3{2.0f + 10.0f * std::max(t - 7.1f, 0.0f), 0.0f, 0.0f}; },
         true},
        {"beside me until I walked off 6 s ago", [](float t) { return Vec3{2.0f + 10.0f * std::max(t - 4.0f, 0.0f), 0.0f, 0.0f}; },
         false},
    };
    for (const Row& c : cases)
    {
        game.mpSession.removeBots();
        game.mpSession.players.resize(1);
        startBattleAtCentre();
        const Vec3 rivalAt{0.0f, me().position.y, 0.0f};
        game.mpSession.players.push_back(rival(9, rivalAt, game.matchPlay.matchRound));
        for (int step = 1; step <= 200; ++step)
        {
            game.mpSession.matchTime = static_cast<float>(step) * mp::poseInterval;
            me().position = rivalAt + c.mine(game.mpSession.matchTime);
            game.sendPose();
            mp::notePose(game.mpSession.players.back().trail, rivalAt, rivalAt, game.mpSession.matchTime);
        }
        mp::Event hit;
        hit.type = mp::EventHitMe;
        hit.fromId = 9;
        hit.kind = mp::HitSpin;
        game.matchPlay.hitsTaken = 0;
        game.takeRemoteHit(hit);
        EXPECT_EQ(game.matchPlay.hitsTaken, c.counts ? 1 : 0) << c.what;
    }
}

// A guest's hit goes to the host behind a pose that shows its attack, so the
// host, which counts only attacks the poses showed, never hears the hit
// first: a spin begun since the last pose sends one at once; a spin that pose
// showed, or a stomp, which no pose shows, sends the hit alone.
TEST_F(MatchTest, AGuestsHitFollowsAPoseShowingItsAttack)
{
    struct Row
    {
        const char* what;
        Vec3 offset;
        bool spin;                      // spinning, else falling onto the rival
        bool shownBefore;               // the last pose sent showed the spin
        std::vector<int> sent;          // message types to the host, in order
    };
    const std::vector<Row> cases = {
        {"a spin begun since the last pose", {1.5f, 0.0f, 0.0f}, true, false, {mp::MsgPose, mp::MsgHit}},
        {"a spin the last pose showed", {1.5f, 0.0f, 0.0f}, true, true, {mp::MsgHit}},
        {"a stomp", {0.0f, -1.0f, 0.5f}, false, false, {mp::MsgHit}},
    };
    for (const Row& c : cases)
    {
        startBattleAtCentre();
        game.mpSession.role = mp::roleGuest;
        game.mpSession.joined = true;
        game.mpSession.hostConn = std::make_unique<mp::Conn>();
        game.matchPlay.poseDueAt = game.matchPlay.elapsed + 1.0f;  // no pose due this frame
        game.mpSession.ownPlayer()->flags = c.shownBefore ? mp::PosePresent | mp::PoseSpinning : mp::PosePresent;
        if (c.spin)
            me().spinTime = 0.3f;
        else
            me().velocity.y = -3.0f;
        game.mpSession.players.push_back(rival(9, me().position + c.offset, game.matchPlay.matchRound));
        game.localAttacks();
        std::vector<int> sent;
        for (const sf::Packet& packet : game.mpSession.hostConn->outbox)
            sent.push_back(mp::readMsgType(mp::packetBytes(packet)));
        EXPECT_EQ(sent, c.sent) << c.what;
        game.mpSession.players.pop_back();
        game.mpSession.hostConn.reset();
        game.mpSession.role = mp::roleHost;
    }
}

// A guest's game sends a pose for every 0.05 s of its match clock, however
// few frames it draws (two in some frames at 15 a second), as the host
// counts that clock by its poses: 60 in 3 s from 60 frames a second down to
// 5.
TEST_F(MatchTest, AGuestSendsAPoseForEveryTurnOfItsClock)
{
    for (float frames : {60.0f, 30.0f, 15.0f, 12.0f, 10.0f, 5.0f})
    {
        startBattleAtCentre();
        game.mpSession.role = mp::roleGuest;
        game.mpSession.joined = true;
        game.mpSession.hostConn = std::make_unique<mp::Conn>();
        const float from = game.matchPlay.elapsed;
        game.matchPlay.poseDueAt = from;
        while (game.matchPlay.elapsed < from + 3.0f - 0.001f)
        {
            game.matchPlay.elapsed += 1.0f / frames;
            game.sendPoseIfDue();
        }
        int poses = 0;
        for (const sf::Packet& packet : game.mpSession.hostConn->outbox)
            poses += mp::readMsgType(mp::packetBytes(packet)) == mp::MsgPose ? 1 : 0;
        EXPECT_NEAR(poses, 60, 1) << frames << " frames a second";
        game.mpSession.hostConn.reset();
        game.mpSession.role = mp::roleHost;
    }
}
