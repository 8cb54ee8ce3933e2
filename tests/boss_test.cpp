// Bosses on a small fixture arena: the AI's movement and attack kinds, its
// draws, a whole fight driven at 1/60 s, damage rules and the guardian save.
#include "core/game.hpp"
#include "test_support.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
// Every simulated run below advances by this fixed step, so a frame count reads as time: 600
// frames are 10 s and 60 * 80 frames are 80 s. No wall clock is involved, so a run gives the same
// result on a slow machine.
constexpr float frameDt = 1.0f / 60.0f;

// One round arena floor of radius 13 around the origin.
Level arenaLevel()
{
    Level level;
    // The floor is the first platform added to an empty level, so its index is 0. arenaPlatform
    // below names that index, and arenaRadius repeats the 13 given here. Change these together,
    // since the bounds in the tests are worked out from a floor of 13.
    level.addPlatform({0.0f, 0.0f, 0.0f}, 13.0f, 13.0f, 0.0f, true, KindArenaFloor);
    level.arenaCentre = {0.0f, 0.0f, 0.0f};
    level.arenaRadius = 13.0f;
    level.arenaPlatform = 0;
    return level;
}

// Counts how often one event number occurs in the events a test has gathered. std::count returns a
// signed difference type, hence the cast to int for comparing with plain literals.
int count(const std::vector<int>& events, int event)
{
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}
}

// ---- the AI on its own ----

TEST(BossAi, EachMovementKindMovesItsWay)
{
    struct Row
    {
        // The movement kind handed straight to moveStep, so one boss row serves for all eight
        // kinds. The check beside it runs once, on the boss as it stands after the last frame.
        int kind;
        std::function<void(const Boss&)> check;
    };
    // The boss starts at the origin with the target 8 ahead on +z, so the expected z values read
    // as distances. Kind 0 stops 3.5 short at 4.5, kind 5 ends 2 short at 6, kind 7 ends 6 short
    // at 2, and kind 4 ends at -8, as far on the other side of the centre.
    const Vec3 target{0.0f, 0.0f, 8.0f};
    const Row cases[] = {
        {0, [](const Boss& b) { EXPECT_NEAR(b.position.z, 8.0f - 3.5f, 0.2f); }},
        {1, [](const Boss& b) { EXPECT_GT(b.lift, 2.5f); EXPECT_GT(b.orbitAngle, 0.0f); }},
        {2, [](const Boss& b) { EXPECT_LT(lengthXZ(b.position), 0.1f); }},
        {3, [](const Boss& b) { EXPECT_NEAR(lengthXZ(b.position), 9.5f, 0.5f); }},
        {4, [](const Boss& b) { EXPECT_NEAR(b.position.z, -8.0f, 0.1f); }},
        {5, [](const Boss& b) { EXPECT_TRUE(b.intangible); EXPECT_NEAR(b.position.z, 6.0f, 0.2f); }},
        {6, [](const Boss& b) { EXPECT_LT(lengthXZ(b.position - Vec3{0, 0, 8}), 6.0f); EXPECT_GE(b.lift, 0.0f); }},
        {7, [](const Boss& b) { EXPECT_NEAR(b.lift, 0.8f, 1e-4f); EXPECT_NEAR(b.position.z, 2.0f, 0.2f); }},
    };
    const Level level = arenaLevel();
    for (const Row& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Boss boss = makeBoss(0, level);
        boss.position = {0.0f, 0.0f, 0.0f};
        // Kind 2 is expected to end within 0.1 of the centre. Started at the origin it would pass
        // without moving at all, so it begins 5 to the side and has to travel back.
        if (c.kind == 2)
            boss.position = {5.0f, 0.0f, 0.0f};
        std::mt19937 rng(7);
        for (int frame = 0; frame < 600; ++frame)
        {
            // moveStep takes the distance as an argument, so it is measured again before each
            // step. A value kept from the first frame would go stale as soon as the boss moved.
            const float distance = lengthXZ(target - boss.position);
            boss.moveStep(c.kind, frameDt, 4.0f, target, distance, level, rng);
            // 11.5 is the arena radius 13 less the 1.5 size of row 0, so the whole body stays on
            // the floor. The bound is checked in every frame, not just at the end, and the 1e-3
            // allows for rounding when the boss is held at the rim.
            EXPECT_LE(lengthXZ(boss.position), 11.5f + 1e-3f);
            // Height above the floor is kept in lift, while position.y stays exactly at floor
            // level even for the kinds that rise. Code that needs the height of the body has to
            // add the two.
            EXPECT_EQ(boss.position.y, 0.0f);
        }
        c.check(boss);
    }
}

// Every attack kind run to its end from a boss standing 6 in front of the target.
TEST(BossAi, EachAttackKindMakesItsHazardsAndEnds)
{
    // What one attack is expected to leave behind. Shots and minions are totals over the attack,
    // rings, beams and orbs are the most alive at one time, and the two times bracket its length
    // in seconds. An event of -1 means that no event is checked.
    struct Row
    {
        int kind;
        int shots;
        int rings;
        int beams;
        int slams;
        int orbs;
        int minions;
        int event;
        float minTime;
        float maxTime;
    };
    // Row 0: size 1.5, movement 0. Pace 1.
    const Row cases[] = {
        {0, 14, 0, 0, 0, 0, 0, EventVolley, 1.15f, 1.2f},
        {1, 9, 0, 0, 0, 0, 0, EventVolley, 1.8f, 1.85f},
        {2, 0, 1, 0, 0, 0, 0, EventImpact, 1.6f, 1.65f},
        {3, 0, 0, 0, 0, 0, 0, EventDash, 0.7f, 2.5f},
        {4, 0, 0, 0, 7, 0, 0, -1, 2.6f, 2.65f},
        {5, 2, 0, 0, 0, 0, 0, EventVolley, 1.2f, 1.25f},
        {6, 0, 0, 1, 0, 0, 0, EventWarning, 4.29f, 4.4f},
        {7, 0, 0, 0, 0, 0, 3, EventSummon, 1.1f, 1.15f},
        {8, 8, 0, 0, 0, 0, 0, EventVanish, 0.6f, 1.0f},
        {9, 0, 0, 0, 0, 6, 0, EventCue, 2.2f, 2.25f},
    };
    const Level level = arenaLevel();
    for (const Row& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Boss boss = makeBoss(0, level);
        // State and kind are set by hand so that the attack starts in the first update, without
        // the appearance and the walk that come before it in a fight. The other fields are as
        // makeBoss leaves them.
        boss.state = BossAttack;
        boss.attack = c.kind;
        std::vector<Shot> shots;
        std::vector<Enemy> enemies;
        std::vector<int> events;
        std::mt19937 rng(3);
        // Hazards can run out before the attack does, so the lists may be empty again once the
        // loop ends. The largest size seen after an update is kept instead.
        std::size_t rings = 0, beams = 0, slams = 0, orbs = 0;
        float elapsed = 0.0f;
        // The 10 s limit is well above the longest expected attack, 4.4 s. An attack that fails to
        // end then shows up as a wrong state below instead of hanging the test.
        while (boss.state == BossAttack && elapsed < 10.0f)
        {
            boss.update(frameDt, {0.0f, 0.0f, 6.0f}, level, shots, enemies, rng);
            elapsed += frameDt;
            rings = std::max(rings, boss.rings.size());
            beams = std::max(beams, boss.beams.size());
            slams = std::max(slams, boss.slams.size());
            orbs = std::max(orbs, boss.orbs.size());
            // Events are copied out and the list is emptied in each frame. Left in place, an event
            // could be gathered again on the next pass.
            events.insert(events.end(), boss.events.begin(), boss.events.end());
            boss.events.clear();
        }
        EXPECT_EQ(boss.state, BossMove);
        // An attack that has run to its end counts towards the round, and this count is what later
        // decides when the boss tires.
        EXPECT_EQ(boss.roundAttacks, 1);
        // The windows are a few frames wide because elapsed is a sum of rounded steps. For kind 0,
        // 1.15 s is 69 frames and 1.2 s is 72, so a change of timing by more than about three
        // frames is noticed.
        EXPECT_GE(elapsed, c.minTime);
        EXPECT_LE(elapsed, c.maxTime);
        // The shots list is handed to each update and not emptied by the test, so its final size
        // is the number fired over the whole attack.
        EXPECT_EQ(static_cast<int>(shots.size()), c.shots);
        EXPECT_EQ(static_cast<int>(rings), c.rings);
        EXPECT_EQ(static_cast<int>(beams), c.beams);
        // Falling circles overlap in time, so count them by the attack's steps.
        EXPECT_EQ(c.kind == 4 ? boss.attackStep : static_cast<int>(slams), c.slams);
        EXPECT_EQ(static_cast<int>(orbs), c.orbs);
        EXPECT_EQ(static_cast<int>(enemies.size()), c.minions);
        if (c.event >= 0)
        {
            EXPECT_GE(count(events, c.event), 1);
        }
        for (const Shot& shot : shots)
            EXPECT_EQ(shot.colour, sf::Color(255, 227, 147, 255));  // accent lightened a fifth
    }
}

// An attack kind outside the table ends in its first frame, so the boss
// goes back to moving instead of standing in it for good.
TEST(BossAi, AnAttackKindOutsideTheTableEndsAtOnce)
{
    const Level level = arenaLevel();
    // The table above covers kinds 0 to 9. The three values tried here are one below it, the first
    // one past it, and one far beyond it.
    for (const int kind : {-1, 10, 99})
    {
        Boss boss = makeBoss(0, level);
        boss.state = BossAttack;
        boss.attack = kind;
        std::vector<Shot> shots;
        std::vector<Enemy> enemies;
        std::mt19937 rng(3);
        // A single update has to be enough. The attack also counts in roundAttacks, so an unknown
        // kind uses up a place in the round just as a real one does.
        boss.update(frameDt, {0.0f, 0.0f, 6.0f}, level, shots, enemies, rng);
        EXPECT_EQ(boss.state, BossMove) << kind;
        EXPECT_EQ(boss.roundAttacks, 1) << kind;
    }
}

// Watches attackCount to see when an attack starts and notes its kind, and remembers whether the
// boss has tired yet. Together these show both where a round ends and which attack the next one
// opens with.
TEST(BossAi, RoundsWearOutAndWalkTheAttackListAcrossRounds)
{
    // Row 19 has seven attacks: four per round, the fifth opens the next round.
    Level level = arenaLevel();
    Boss boss = makeBoss(19, level);
    std::vector<Shot> shots;
    std::vector<Enemy> enemies;
    std::mt19937 rng(1);
    std::vector<int> started;
    int lastCount = 0;
    bool wornOut = false;
    // Stops at the fifth attack, the first of the second round. The 80 s limit covers the case in
    // which the boss stops attacking.
    for (int frame = 0; frame < 60 * 80 && started.size() < 5; ++frame)
    {
        boss.update(frameDt, {0.0f, 0.0f, 5.0f}, level, shots, enemies, rng);
        boss.events.clear();
        if (boss.attackCount != lastCount)
        {
            started.push_back(boss.attack);
            lastCount = boss.attackCount;
            // For the first four attacks both sides are false, and for the fifth both are true. A
            // rest that came too early, or did not come at all, breaks the equality at the attack
            // where it went wrong.
            EXPECT_EQ(started.size() == 5, wornOut);
        }
        if (boss.state == BossWornOut)
        {
            wornOut = true;
            // Tiring clears the beams. One left over would go on hurting the player during the
            // very time meant for striking the boss.
            EXPECT_TRUE(boss.beams.empty());
        }
    }
    // The fifth entry is 8 and not 0 again, so the place in the attack list carries over from one
    // round to the next. Restarting it with each round would leave the last three of the seven
    // attacks unused.
    EXPECT_EQ(started, (std::vector<int>{0, 6, 5, 4, 8}));
}

TEST(BossAi, DrawsRepeatWithTheSeed)
{
    const Level level = arenaLevel();
    // Each run builds its own boss, lists and generator, so the seed is the one thing that can
    // differ between two runs.
    const auto run = [&](unsigned seed) {
        Boss boss = makeBoss(2, level);  // hopper with dash and eruptions
        std::vector<Shot> shots;
        std::vector<Enemy> enemies;
        std::mt19937 rng(seed);
        std::vector<float> trace;
        for (int frame = 0; frame < 60 * 12; ++frame)
        {
            boss.update(frameDt, {3.0f, 0.0f, 4.0f}, level, shots, enemies, rng);
            trace.push_back(boss.position.x);
            trace.push_back(boss.position.z);
            // A frame adds two numbers for the position and one for each orb, so a different
            // number of orbs shifts the rest of the trace. Two runs match when place, orbs and
            // timing all agree.
            for (const Orb& orb : boss.orbs)
                trace.push_back(orb.centre.x + orb.warning);
        }
        return trace;
    };
    // Comparing floats exactly is right here, because the same operations in the same order have
    // to give the same bits. The check with another seed guards against draws that ignore the
    // generator.
    EXPECT_EQ(run(12345), run(12345));
    EXPECT_NE(run(12345), run(777));
}

TEST(BossAi, PickArenaPointKeepsAwayOrFallsBackToTheCentre)
{
    Level level = arenaLevel();
    const Boss boss = makeBoss(0, level);
    std::mt19937 rng(5);
    for (int i = 0; i < 50; ++i)
    {
        // Asks for a point more than 5 from the origin. Fifty draws have to stay between that
        // distance and 11.5, the floor's radius less the 1.5 size of row 0.
        const Vec3 point = boss.pickArenaPoint(5.0f, {0, 0, 0}, level, rng);
        EXPECT_GT(lengthXZ(point), 5.0f);
        EXPECT_LE(lengthXZ(point), 11.5f + 1e-3f);
    }
    // No point on a floor of radius 13 lies 100 from its centre, so the search cannot succeed. The
    // answer is then exactly the arena centre, which means a caller may get a point closer than it
    // asked for.
    EXPECT_EQ(boss.pickArenaPoint(100.0f, {0, 0, 0}, level, rng), level.arenaCentre);
}

TEST(BossAi, HazardsHurtOnlyAfterTheirWarning)
{
    const Level level = arenaLevel();
    Boss boss = makeBoss(0, level);
    boss.slams.push_back({{2.0f, 0.0f, 0.0f}, 0.5f, 0.35f});
    boss.beams.push_back({{0, 0, 0}, 0.0f, 0.0f, 13.0f, 0.5f, 3.0f});
    // The two points lie in the middle of the slam and on the beam, where both would hit if they
    // were live. Nothing but the remaining warning keeps them harmless.
    EXPECT_FALSE(boss.hazardHits({2.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_FALSE(boss.hazardHits({0.0f, 0.0f, 6.0f}, 0.0f));
    boss.slams[0].warning = 0.0f;
    boss.beams[0].warning = 0.0f;
    EXPECT_TRUE(boss.hazardHits({2.0f, 0.0f, 0.0f}, 0.0f));
    // The beam has width and height: 0.3 to the side and 1.0 up is still a hit, while 1.2 up,
    // tested below, clears it. A jump therefore has to rise above a height between these two.
    EXPECT_TRUE(boss.hazardHits({0.3f, 1.0f, 6.0f}, 0.0f));
    EXPECT_FALSE(boss.hazardHits({0.0f, 0.0f, -6.0f}, 0.0f));  // behind the beam's origin
    EXPECT_FALSE(boss.hazardHits({0.0f, 1.2f, 6.0f}, 0.0f));   // jumped over it
    boss.rings.push_back({{0, 0, 0}, 4.0f, 8.0f, 1.0f});
    // A ring hurts at its edge and not inside it. With radius 4, a point at 4.3 is hit and one at
    // 3.0 is missed. The missed point is nearer to the slam at x 2, so the hit at 4.3 comes from
    // the ring.
    EXPECT_TRUE(boss.hazardHits({-4.3f, 0.0f, 0.0f}, 0.0f));
    EXPECT_FALSE(boss.hazardHits({-3.0f, 0.0f, 0.0f}, 0.0f));
}

// ---- the fight inside the game ----

class BossFightTest : public ::testing::Test
{
protected:
    // Members are built in the order they are declared and destroyed in reverse, so the temporary
    // folder exists before the game is made and outlives it. Keep appData above game.
    TempAppData appData;
    ZentTimewheel game{"unit"};

    // Arena 0 (guardian row 20) on platform 0, the boss arena (row 0) on platform 1.
    void SetUp() override
    {
        game.screen = Screen::Play;
        game.level.chapter = 0;
        game.level.addPlatform({0.0f, 0.0f, 0.0f}, 13.0f, 13.0f, 0.0f, true, KindArenaFloor);
        game.level.addPlatform({100.0f, 0.0f, 0.0f}, 13.0f, 13.0f, 0.0f, true, KindArenaFloor);
        // The third platform, index 2, serves as the bridge. It starts dormant so that a test can
        // see it being raised, and tests refer to it by that index.
        const int bridge = game.level.addPlatform({50.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0.0f, false, KindStatic);
        game.level.platforms[static_cast<std::size_t>(bridge)].dormant = true;
        game.level.bridgeSteps = {bridge};
        for (int i = 0; i < 2; ++i)
        {
            Arena arena;
            arena.centre = game.level.platforms[static_cast<std::size_t>(i)].pos;
            arena.entry = arena.centre + Vec3{0.0f, 0.0f, -11.0f};
            // Arena i stands on platform i, so the number passed to standOn also picks the arena
            // and with it the boss row.
            arena.platform = i;
            arena.boss = i == 0 ? 20 : 0;
            game.level.arenas.push_back(arena);
        }
        game.scenarioNoHarm = true;
    }

    // Places player 1 at rest on a platform. Position, grounded flag, platform index and velocity
    // are set together, because a character moved by position alone would keep the ground and
    // speed of the place it left.
    void standOn(int platform, Vec3 offset)
    {
        CharacterState& p = game.localPlayers[0].state;
        p.position = game.level.platforms[static_cast<std::size_t>(platform)].pos + offset;
        p.grounded = true;
        p.platform = platform;
        p.velocity = Vec3{};
    }

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Advances the arena fight and the particles without running game.update. The
            // character therefore stays where standOn put it unless the fight itself moves it.
            game.updateArenaFight(frameDt, true);
            updateParticles(game.chapterPlay.particles, frameDt);
        }
    }
};

TEST_F(BossFightTest, ChapterBossFightFromEntryToTheOpenPortal)
{
    standOn(1, {0.0f, 0.0f, -8.0f});
    step();
    ASSERT_TRUE(game.arenaFights.boss.has_value());
    EXPECT_TRUE(game.arenaFights.arenaFight);
    EXPECT_EQ(game.arenaFights.arenaIndex, 1);
    EXPECT_EQ(game.arenaFights.boss->index, 0);
    EXPECT_EQ(game.level.arenaCentre, game.level.arenas[1].centre);
    // The banner still has its full 3 s after the step that started the fight, so that frame does
    // not count it down.
    EXPECT_FLOAT_EQ(game.arenaFights.bossBannerTime, 3.0f);

    // Nothing lands before the boss tires; it tires after a round of two attacks.
    int hits = 0;
    int wornOutRounds = 0;
    bool wasWorn = false;
    for (int frame = 0; frame < 60 * 120 && game.arenaFights.boss->state != BossGone; ++frame)
    {
        // Read before any hit is tried, since a hit can change the state. Comparing it with the
        // value of the last frame counts each rest once, however many frames it lasts.
        const bool worn = game.arenaFights.boss->state == BossWornOut;
        if (worn && !wasWorn)
            ++wornOutRounds;
        wasWorn = worn;
        // While the boss arrives, moves or attacks, a hit has to be refused. Once it is down
        // neither branch tries one, so the defeat plays out undisturbed.
        if (!worn && game.arenaFights.boss->state != BossDown)
            EXPECT_FALSE(game.hitBoss(false));
        else if (worn && game.hitBoss(false))
            ++hits;
        // A hit can throw the character upwards, so it is put back on its spot before every step.
        standOn(1, {0.0f, 0.0f, -8.0f});
        step();
    }
    ASSERT_TRUE(game.arenaFights.boss.has_value());
    EXPECT_EQ(game.arenaFights.boss->state, BossGone);
    // A hit is tried in each frame of a rest, yet three rests give three hits, so one rest is
    // worth one hit. With two attacks before each rest, that makes the 6 attacks counted below.
    EXPECT_EQ(hits, 3);
    EXPECT_EQ(wornOutRounds, 3);
    EXPECT_EQ(game.arenaFights.boss->attackCount, 6);
    EXPECT_TRUE(game.arenaFights.bossBeaten);
    EXPECT_TRUE(game.arenaFights.arenaFight);  // the fight flag stays with the open portal
    EXPECT_TRUE(game.level.arenas[1].beaten);
    // The arena's index is 1 but the number kept for display starts at one, hence 2.
    EXPECT_EQ(game.arenaFights.beatenArenaNumber, 2);
    EXPECT_EQ(game.arenaFights.bossesBeaten, 1);
    EXPECT_TRUE(game.chapterPlay.shots.empty());
}

TEST_F(BossFightTest, HitRulesSuperFormCooldownWearAndWhiteStrikes)
{
    standOn(1, {0.0f, 0.0f, -8.0f});
    step();
    Boss& boss = *game.arenaFights.boss;
    game.wearBoss(1.0f, sf::Color::Green);  // entering: no wear
    EXPECT_EQ(boss.magicWear, 0.0f);
    boss.state = BossMove;
    // Wear adds up: 1.5 and 1.5 make 3.0, which tires the boss without a full round of attacks and
    // starts a rest of 4 s.
    game.wearBoss(1.5f, sf::Color::Green);
    game.wearBoss(1.5f, sf::Color::Green);
    EXPECT_EQ(boss.state, BossWornOut);
    EXPECT_FLOAT_EQ(boss.stateTime, 4.0f);
    game.wearBoss(1.0f, sf::Color::Green);  // worn out: a hit instead
    EXPECT_EQ(boss.hp, 2);
    // The state is put back to worn out so that the time left from the last hit is the one reason
    // for the refusal. Clearing hitCooldown then lets the next hit land.
    boss.state = BossWornOut;
    EXPECT_FALSE(game.hitBoss(false));  // the cooldown
    boss.hitCooldown = 0.0f;
    boss.hp = 1;
    game.localPlayers[0].state.superForm = true;
    EXPECT_TRUE(game.hitBoss(true));
    EXPECT_EQ(boss.hp, 0);
    EXPECT_EQ(boss.state, BossDown);
    EXPECT_FLOAT_EQ(game.localPlayers[0].state.velocity.y, 11.0f);

    Boss guardian = makeBoss(20, game.level);
    guardian.hp = 5;
    guardian.state = BossAttack;
    game.arenaFights.boss = guardian;
    game.localPlayers[0].state.superForm = false;
    // A white strike needs no worn-out boss. It takes 4 of the 5 points during an attack, leaves
    // 1, and forces a rest of 5 s.
    game.whiteStrike(4);
    EXPECT_EQ(game.arenaFights.boss->hp, 1);
    EXPECT_EQ(game.arenaFights.boss->state, BossWornOut);
    EXPECT_FLOAT_EQ(game.arenaFights.boss->stateTime, 5.0f);
    game.arenaFights.boss->hp = 3;
    game.whiteStrike(4);
    // 3 less 4 stops at 0 instead of going to -1, and reaching 0 brings the boss down.
    EXPECT_EQ(game.arenaFights.boss->hp, 0);
    EXPECT_EQ(game.arenaFights.boss->state, BossDown);
}

// A ground pound that stomps a worn-out boss ends with the bounce: the
// character rises off the boss instead of pounding on into it.
TEST_F(BossFightTest, GroundPoundOnAWornOutBossBouncesOff)
{
    standOn(1, {0.0f, 0.0f, -8.0f});
    step();
    Boss& boss = *game.arenaFights.boss;
    boss.state = BossWornOut;
    boss.stateTime = 4.0f;
    const int hp = boss.hp;
    CharacterState& p = game.localPlayers[0].state;
    // Puts the feet 2.5 sizes above the boss's lift, 3.75 for a size of 1.5, and slightly off its
    // axis. Together with the fall speed set below, this makes the contact a stomp from above.
    p.position = boss.position + Vec3{0.0f, boss.lift + 2.5f * boss.size(), 0.3f};
    p.grounded = false;
    p.platform = -1;
    p.masteryLevel = 10;
    p.groundPounding = true;
    p.velocity = {0.0f, -28.0f, 0.0f};
    game.selectPlayerView(0);
    game.checkPlayerHitsOnBoss();
    EXPECT_EQ(boss.hp, hp - 1);
    EXPECT_FALSE(p.groundPounding);

    game.input = PlayerInput{};
    game.updatePlayer(frameDt);
    // One ordinary player update after the hit must leave the upward speed nearly whole. A pound
    // still in progress would have the character moving down here.
    EXPECT_GT(p.velocity.y, 10.0f);
}

TEST_F(BossFightTest, GuardianWinIsSavedOnlyForASavedGame)
{
    for (const int slot : {0, -1})
    {
        SCOPED_TRACE(slot);
        game.currentSave = slot;
        game.saves[0] = SaveSlot{};
        // Leftovers of another chapter: the level is chapter 0, while the slot says 7 and has a
        // guardian bit set. They show whether old bits are mixed into the new chapter's.
        game.saves[0].inProgress = 7;
        game.saves[0].guardianBits = 0b0100;
        game.noSaveProgress = SaveSlot{};
        game.resetArenaFights();
        game.level.arenas[0].beaten = false;
        game.chapterPlay.sparks = 12;
        game.chapterPlay.sparksBanked = 0;
        standOn(0, {0.0f, 0.0f, -8.0f});
        step();
        ASSERT_TRUE(game.arenaFights.boss.has_value());
        // Skips the fight by setting its final state. The next step then does everything that
        // follows a win, which is what is tested here.
        game.arenaFights.boss->state = BossGone;
        step();
        // A beaten guardian is removed and its fight flag cleared, whereas a beaten chapter boss
        // stays in place with the flag still set.
        EXPECT_FALSE(game.arenaFights.boss.has_value());
        EXPECT_FALSE(game.arenaFights.arenaFight);
        EXPECT_EQ(game.chapterPlay.checkpoint, game.level.arenas[0].centre);
        // The last guardian before the boss arena raises the bridge stones.
        EXPECT_FALSE(game.level.platforms[2].dormant);
        EXPECT_EQ(game.level.platforms[2].dip, 1.0f);
        const SaveSlot onDisk = loadSlot(0);
        if (slot == 0)
        {
            // Arena 0 owns bit 0, so the result is 1. Adding to the old 0b0100 would have given 5
            // and credited this chapter with a guardian nobody beat.
            EXPECT_EQ(game.saves[0].guardianBits, 1);  // another chapter's bits restart
            EXPECT_EQ(game.saves[0].inProgress, 0);
            EXPECT_EQ(game.saves[0].bankedSparks, 12);
            EXPECT_EQ(onDisk.guardianBits, 1);
            EXPECT_FLOAT_EQ(game.hudTimers.savedNoteTime, 3.0f);
        }
        else
        {
            EXPECT_EQ(game.noSaveProgress.guardianBits, 0);
            EXPECT_EQ(game.saves[0].guardianBits, 0b0100);
        }
        // Both passes share one game and one folder. The file and the raised bridge are undone
        // here so that the second pass cannot lean on the first.
        std::filesystem::remove(slotPath(0));
        game.level.platforms[2].dormant = true;
        game.hudTimers.savedNoteTime = 0.0f;
    }
}

// "Guardian beaten!" shows for 4 s, but the next fight's title card ends it:
// a fight started at once, or a final boss arriving after its guard waves.
TEST_F(BossFightTest, NextFightsTitleEndsTheBeatenBanner)
{
    standOn(0, {0.0f, 0.0f, -8.0f});
    step();
    ASSERT_TRUE(game.arenaFights.boss.has_value());
    game.arenaFights.boss->state = BossGone;
    step();
    EXPECT_FLOAT_EQ(game.arenaFights.portalHintTime, 4.0f);
    EXPECT_EQ(game.arenaFights.beatenArenaNumber, 1);

    standOn(1, {0.0f, 0.0f, -8.0f});
    step();
    ASSERT_TRUE(game.arenaFights.boss.has_value());
    EXPECT_FLOAT_EQ(game.arenaFights.bossBannerTime, 3.0f);
    EXPECT_EQ(game.arenaFights.portalHintTime, 0.0f);

    game.resetArenaFights();
    game.level.chapter = caseCount - 1;
    game.level.arenas[1].beaten = false;
    step();
    ASSERT_FALSE(game.arenaFights.boss.has_value());
    for (int frame = 0; frame < 60 * 20 && !game.arenaFights.boss; ++frame)
    {
        for (Enemy& enemy : game.level.enemies)
            enemy.alive = false;
        // The hint is set back to its full 4 s before every step. Otherwise it would run out by
        // itself during the waves, and the zero below would prove nothing about the title card.
        game.arenaFights.portalHintTime = 4.0f;
        step();
    }
    ASSERT_TRUE(game.arenaFights.boss.has_value());
    EXPECT_FLOAT_EQ(game.arenaFights.bossBannerTime, 3.0f);
    EXPECT_EQ(game.arenaFights.portalHintTime, 0.0f);
}

TEST_F(BossFightTest, RespectShortensAGuardianAndTimeStopFreezesIt)
{
    game.currentSave = 0;
    game.saves[0].relations[1] = 3;
    standOn(0, {0.0f, 0.0f, -8.0f});
    step();
    ASSERT_TRUE(game.arenaFights.boss.has_value());
    const int hits = bossTable()[20].hits;
    // Respect takes one hit off but not below two: 5 would become 4, while 2 stays 2. maxHp is
    // lowered along with it, so the guardian still starts at full health.
    EXPECT_EQ(game.arenaFights.boss->hp, std::max(hits - 1, 2));
    EXPECT_EQ(game.arenaFights.boss->maxHp, game.arenaFights.boss->hp);
    game.spellEffects.timeStopTime = 1.0f;
    const Boss before = *game.arenaFights.boss;
    // 30 frames are half a second, inside the 1 s of stopped time. The state's clock and the
    // position are compared exactly, as a frozen boss must not move at all.
    step(30);
    EXPECT_EQ(game.arenaFights.boss->stateTime, before.stateTime);
    EXPECT_EQ(game.arenaFights.boss->position, before.position);
}

TEST_F(BossFightTest, FinalChapterSendsThreeWavesBeforeTheBoss)
{
    game.level.chapter = caseCount - 1;
    standOn(1, {0.0f, 0.0f, -8.0f});
    std::vector<int> waveSizes;
    for (int frame = 0; frame < 60 * 20 && !game.arenaFights.boss; ++frame)
    {
        // Measured right before the step, so any growth is the wave that this step sent in, and
        // the difference is its size.
        const std::size_t before = game.level.enemies.size();
        step();
        if (game.level.enemies.size() > before)
            waveSizes.push_back(static_cast<int>(game.level.enemies.size() - before));
        for (Enemy& enemy : game.level.enemies)
            enemy.alive = false;  // every wave is cleared at once
    }
    EXPECT_EQ(waveSizes, (std::vector<int>{5, 6, 6}));
    ASSERT_TRUE(game.arenaFights.boss.has_value());
    EXPECT_EQ(game.arenaFights.boss->index, 0);
    EXPECT_TRUE(game.arenaFights.finalWavesDone);
}

// A wave's enemies start their leap cycles staggered, 1.5 s plus 0.4 s per
// place in the wave: the first leaper walks, aims, and leaps only after 1.5 s.
TEST_F(BossFightTest, FinalWaveLeapersStartTheirLeapsStaggered)
{
    game.level.chapter = caseCount - 1;
    standOn(1, {0.0f, 0.0f, -8.0f});
    // Stops in the very frame in which the wave appears, before its timers have run. The five
    // should then read 1.5, 1.9, 2.3, 2.7 and 3.1.
    for (int frame = 0; frame < 120 && game.level.enemies.empty(); ++frame)
        step();
    ASSERT_EQ(game.level.enemies.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(game.level.enemies[i].leapTimer, 1.5f + 0.4f * static_cast<float>(i));
    const Enemy& leaper = game.level.enemies[0];
    ASSERT_EQ(leaper.kind, 5);
    int frames = 0;
    while (length(leaper.leapVelocity) < 0.01f && frames < 600)
    {
        // Runs the enemies alone, so the time counted is the leaper's own. The limit of 600 frames
        // ends the loop after 10 s if it does not leap.
        game.updateEnemies(frameDt);
        ++frames;
    }
    // The first frame whose timer is at or below 0 (float steps: 90 or 91).
    EXPECT_NEAR(static_cast<float>(frames) * frameDt, 1.5f, 0.02f);
}
