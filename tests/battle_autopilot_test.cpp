// The battle autopilot on hand-built arenas: whom it goes for, how it keeps to
// ground at the rim and over gaps, the spell cadence, the golden kit, and when
// it leaves player 1's input alone.
#include "core/game.hpp"
#include "mp/net/messages.hpp"
#include "scenario/battle_autopilot.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Both the poses built by rival() and the fixture's match use this round, so a pose counts as
// current unless a test changes it. The stale case uses 6.
constexpr int matchRound = 7;

// Builds a player that passes every filter battleTarget is tested for: present, in the current
// round, pose age zero. Tests then spoil one property at a time. Shown and target positions are
// equal, so the result does not depend on which of them is read.
mp::Player rival(int id, Vec3 position)
{
    mp::Player player;
    player.id = id;
    player.name = "P" + std::to_string(id);
    player.poseRound = matchRound;
    player.poseAge = 0.0f;
    player.flags = mp::PosePresent;
    player.shownPos = position;
    player.targetPos = position;
    return player;
}

struct TargetCase
{
    const char* what;
    mp::Player nearer;  // disqualified, or not, and nearer than the rival at distance 5
    int expected;       // list position chosen
};

}  // namespace

// Each list holds player 0 first, the candidate second and a good rival at distance 5 third.
// Skipping the candidate gives 2, choosing it gives 1. These are list positions, not ids: the
// rival at position 2 has id 3.
TEST(BattleTarget, SkipsRivalsThatCannotBeAttackedAndPrefersTheFirstOnTies)
{
    mp::Player hurt = rival(2, {0.0f, 0.0f, 1.0f});
    hurt.flags |= mp::PoseHurt;
    mp::Player down = rival(2, {0.0f, 0.0f, 1.0f});
    down.flags |= mp::PoseDown;
    mp::Player out = rival(2, {0.0f, 0.0f, 1.0f});
    out.flags |= mp::PoseEliminated;
    mp::Player absent = rival(2, {0.0f, 0.0f, 1.0f});
    absent.flags = 0;
    mp::Player oldRound = rival(2, {0.0f, 0.0f, 1.0f});
    oldRound.poseRound = matchRound - 1;
    mp::Player silent = rival(2, {0.0f, 0.0f, 1.0f});
    silent.poseAge = 1.0f;
    // A second entry with player 0's id at distance 0 would win on distance, so it has to be
    // excluded by id and not by its place in the list.
    mp::Player myself = rival(0, {0.0f, 0.0f, 0.0f});
    const TargetCase cases[] = {
        {"hurt", hurt, 2},
        {"down", down, 2},
        {"eliminated", out, 2},
        {"not present", absent, 2},
        {"another round", oldRound, 2},
        {"silent for 1 s", silent, 2},
        {"myself", myself, 2},
        {"a live nearer rival", rival(2, {0.0f, 0.0f, 1.0f}), 1},
        {"a tie at distance 5", rival(2, {3.0f, 0.0f, 4.0f}), 1},
    };
    for (const TargetCase& c : cases)
    {
        const std::vector<mp::Player> players = {rival(0, {}), c.nearer, rival(3, {0.0f, 0.0f, -5.0f})};
        EXPECT_EQ(battleTarget(players, 0, matchRound, {}), c.expected) << c.what;
    }
    // With its only candidate disqualified, the search reports -1 and not a list position.
    EXPECT_EQ(battleTarget({rival(0, {}), hurt}, 0, matchRound, {}), -1);
}

class BattleAutopilotTest : public ::testing::Test
{
protected:
    // Declared before the game, so it is constructed first and destroyed last.
    TempAppData appData;
    ZentTimewheel game{"unit"};

    // Also called directly by a test that loops over cases, so it assigns whole values and does
    // not append. It leaves scenario.battleCooldown and the fighter's flags as they are; a test
    // that depends on those sets them itself.
    void SetUp() override
    {
        game.selectPlayerView(0);
        game.camera.yaw = 0.0f;  // moveX = -dir.x, moveY = dir.z
        game.level = Level{};
        // The fresh level makes this disc platform 0, the index standAt() relies on.
        game.level.addPlatform({0.0f, 0.0f, 0.0f}, 8.0f, 8.0f, 0.0f, true, KindStatic);
        game.matchPlay.inMatch = true;
        game.matchPlay.matchMode = mp::modeBattle;
        game.matchPlay.matchRound = matchRound;
        game.matchPlay.countdown = 0.0f;
        // At 10 s both beats are off: trunc(2 x 10) = 20 is no multiple of 3, and trunc(3 x 10) =
        // 30 leaves 2 when divided by 4.
        game.matchPlay.matchClock = 10.0f;
        game.hero = plainHero();
        game.mpSession.myId = 0;
        game.mpSession.players = {rival(0, {})};
        body() = CharacterState{};
        // Has to follow the state reset above, which would overwrite it.
        body().magic = 0.0f;  // no spells unless a test asks for them
    }

    // A hero without the golden kit or a close-range ability.
    static int plainHero()
    {
        for (int i = 0; i < heroCount(); ++i)
        {
            const int ability = heroTable()[static_cast<std::size_t>(i)].ability;
            if (ability != 3 && ability != 11 && ability != 12)
                return i;
        }
        // Reached only if every hero has one of the three abilities.
        return 0;
    }

    // Returns a reference, so tests write straight into the live character.
    CharacterState& body() { return game.activeCharacter->state; }

    // Platform 0 is set without a check, so the position has to lie on the arena disc, within 8 of
    // the origin.
    void standAt(Vec3 position)
    {
        body().position = position;
        body().grounded = true;
        body().platform = 0;
    }

    void addRival(int id, Vec3 position) { game.mpSession.players.push_back(rival(id, position)); }

    void think()
    {
        // Clears the previous decision, so a press seen afterwards comes from this call. Cooldowns
        // and the match clock carry over between calls.
        game.input = PlayerInput{};
        game.battleAutopilot();
    }
};

TEST_F(BattleAutopilotTest, WithNobodyToAttackItRunsToTheMiddleAndAttacksNobody)
{
    standAt({4.0f, 0.0f, 0.0f});
    addRival(1, {5.0f, 0.0f, 0.0f});
    game.mpSession.players.back().flags |= mp::PoseDown;
    addRival(2, {4.0f, 0.0f, 1.0f});
    game.mpSession.players.back().poseAge = 1.5f;
    body().magic = 100.0f;
    // At clock 0 both the jump beat and the spell beat are on, and magic is full. Only the lack of
    // a valid target can hold the attacks back.
    game.matchPlay.matchClock = 0.0f;
    think();
    EXPECT_NEAR(game.input.moveX, 1.0f, 1e-5f) << "toward the origin along -x";
    EXPECT_NEAR(game.input.moveY, 0.0f, 1e-5f);
    EXPECT_FALSE(game.input.spinPressed);
    EXPECT_FALSE(game.input.jumpPressed);
    EXPECT_EQ(game.input.spellKey, -1);
}

struct GapCase
{
    const char* what;
    Vec3 landing;  // centre of a disc of radius 1 beyond the rim along +z
    bool jumps;
};

// The arena's rim is at z = 8 and player 1 stands at z = 7.5 with its rival at
// z = 20: the probe 1.4 ahead is over the void.
TEST_F(BattleAutopilotTest, JumpsGapsUpToSixAndAHalfAndOtherwiseTurnsBack)
{
    // Distances run from z = 7.5. The disc at 14.6 spans 13.6 to 15.6, so the point 6.5 ahead, z =
    // 14, is on it; the disc at 16.1 starts 7.6 ahead, out of reach. The height pairs pin both
    // limits as exclusive: 1.8 up and 3 down already fail.
    const GapCase cases[] = {
        {"landing 4.5 ahead", {0.0f, 0.0f, 12.0f}, true},
        {"landing 6.5 ahead", {0.0f, 0.0f, 14.6f}, true},
        {"landing 7.5 ahead", {0.0f, 0.0f, 16.1f}, false},
        {"landing 1.79 higher", {0.0f, 1.79f, 12.0f}, true},
        {"landing 1.8 higher", {0.0f, 1.8f, 12.0f}, false},
        {"landing 2.9 lower", {0.0f, -2.9f, 12.0f}, true},
        {"landing 3 lower", {0.0f, -3.0f, 12.0f}, false},
    };
    for (const GapCase& c : cases)
    {
        // The framework runs this once per test, not per case. Without it the disc at z = 12 from
        // the first case would remain and make the later refusals jump.
        SetUp();
        game.level.addPlatform(c.landing, 1.0f, 1.0f, 0.0f, true, KindStatic);
        standAt({0.0f, 0.0f, 7.5f});
        addRival(1, {0.0f, 0.0f, 20.0f});
        think();
        EXPECT_EQ(game.input.jumpPressed, c.jumps) << c.what;
        EXPECT_EQ(game.input.jumpHeld, c.jumps) << c.what;
        EXPECT_NEAR(game.input.moveY, c.jumps ? 1.0f : -1.0f, 1e-5f) << c.what;
    }
}

TEST_F(BattleAutopilotTest, AnUnsafeLandingIsNotJumpedTo)
{
    // Same spot as the landing 4.5 ahead that is accepted above, so distance and height cannot
    // explain the refusal; the crumbling state does.
    const int landing = game.level.addPlatform({0.0f, 0.0f, 12.0f}, 1.0f, 1.0f, 0.0f, true, KindCrumble);
    game.level.platforms[static_cast<std::size_t>(landing)].crumbleState = 2;
    standAt({0.0f, 0.0f, 7.5f});
    addRival(1, {0.0f, 0.0f, 20.0f});
    think();
    EXPECT_FALSE(game.input.jumpPressed);
    EXPECT_NEAR(game.input.moveY, -1.0f, 1e-5f);
}

TEST_F(BattleAutopilotTest, InTheAirFarOutItLeansBackTowardTheMiddle)
{
    // Seven out from the middle on an arena of radius 8, which is far enough for the inward pull
    // to be added to the chase direction.
    body().position = {0.0f, 2.0f, 7.0f};
    body().grounded = false;
    body().velocity = {0.0f, 3.0f, 0.0f};
    addRival(1, {7.0f, 2.0f, 7.0f});  // straight along +x
    think();
    // (1, 0, 0) + (0, 0, -1), normalised.
    EXPECT_NEAR(game.input.moveX, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(game.input.moveY, -std::sqrt(0.5f), 1e-5f);
    EXPECT_TRUE(game.input.jumpHeld) << "rising: Jump stays held";
}

TEST_F(BattleAutopilotTest, SpinsUpCloseAndJumpsAtMidRangeOnItsBeat)
{
    standAt({0.0f, 0.0f, 0.0f});
    addRival(1, {0.0f, 0.0f, 1.5f});
    game.matchPlay.matchClock = 10.5f;  // trunc(2 x 10.5) = 21, a multiple of 3
    think();
    EXPECT_TRUE(game.input.spinPressed);
    EXPECT_FALSE(game.input.jumpPressed) << "a spin is chosen before the jump";

    // The clock stays at 10.5, so the jump beat is still on and only the spin's readiness has
    // changed.
    body().spinCooldown = 0.3f;
    think();
    EXPECT_FALSE(game.input.spinPressed) << "spin not ready";
    EXPECT_TRUE(game.input.jumpPressed);
    EXPECT_TRUE(game.input.jumpHeld);

    game.matchPlay.matchClock = 10.0f;  // trunc(2 x 10) = 20: off the beat
    think();
    EXPECT_FALSE(game.input.jumpPressed);
    EXPECT_NEAR(game.input.moveY, 1.0f, 1e-5f) << "still closing in";
}

TEST_F(BattleAutopilotTest, CastsTheFirstSpellOnlyOnItsBeatAndAtMostEveryEightTenths)
{
    standAt({0.0f, 0.0f, 0.0f});
    addRival(1, {0.0f, 0.0f, 8.0f});
    body().magic = 100.0f;
    game.matchPlay.matchClock = 0.0f;
    game.scenario.battleCooldown = 0.0f;
    std::vector<float> casts;
    // 300 frames cover 5 s. The beat is on for a third of a second every 4/3 s, from 0, 1.33, 2.67
    // and 4 s, so at least three casts fit. Within one window only the cooldown prevents a cast on
    // the next frame.
    for (int frame = 0; frame < 300; ++frame)
    {
        think();
        if (game.input.spellKey == 0)
        {
            EXPECT_EQ(static_cast<int>(3.0f * game.matchPlay.matchClock) % 4, 0) << game.matchPlay.matchClock;
            casts.push_back(game.matchPlay.matchClock);
        }
        // Advanced after the check, so the beat is tested against the same clock value the
        // autopilot saw.
        game.matchPlay.matchClock += 1.0f / 60.0f;
    }
    ASSERT_GE(casts.size(), 3u);
    for (std::size_t i = 1; i < casts.size(); ++i)
        EXPECT_GE(casts[i] - casts[i - 1], 0.8f - 1e-4f) << i;

    // A charged Multi takes the spell key over.
    body().multiCharged = 1.0f;
    // The clock is now about 5 s, where trunc(3 x 5) is 14 or 15, off the first spell's beat; the
    // charged key does not wait for it.
    think();
    EXPECT_EQ(game.input.spellKey, 4);
}

TEST_F(BattleAutopilotTest, TheGoldenKitBreathesCloseAndRainsWhenTheMeterIsFull)
{
    const int golden = heroWithAbility(3);
    ASSERT_GE(golden, 0);
    // Replaces the plain hero from SetUp. Magic stays at 0, so neither breath nor rain depends on
    // it here.
    game.hero = golden;
    standAt({0.0f, 0.0f, 0.0f});
    addRival(1, {0.0f, 0.0f, 4.0f});
    game.scenario.battleCooldown = 0.0f;
    body().rainMeter = 100.0f;
    think();
    EXPECT_TRUE(game.input.breathPressed);
    EXPECT_TRUE(game.input.rainPressed);
    // The breath starts the same battleCooldown, which is why the second call below, with no time
    // passed on the clock, must not breathe again.
    EXPECT_NEAR(game.scenario.battleCooldown, 1.5f, 1e-6f);
    think();
    EXPECT_FALSE(game.input.breathPressed) << "the breath waits for the cooldown";
}

TEST_F(BattleAutopilotTest, LeavesTheInputAloneInTheCountdownWhileDownOrOut)
{
    standAt({4.0f, 0.0f, 0.0f});
    addRival(1, {4.0f, 0.0f, 1.0f});
    // Each pass turns on exactly one of the three blocks and clears the other two, so each must
    // suffice alone. The rival is 1 away, close enough to draw a spin otherwise.
    for (int which = 0; which < 3; ++which)
    {
        game.matchPlay.countdown = which == 0 ? 1.0f : 0.0f;
        body().respawnDelay = which == 1 ? 0.5f : 0.0f;
        game.matchPlay.fighter.eliminated = which == 2;
        think();
        EXPECT_FLOAT_EQ(game.input.moveX, 0.0f) << which;
        EXPECT_FLOAT_EQ(game.input.moveY, 0.0f) << which;
        EXPECT_FALSE(game.input.spinPressed) << which;
    }
}

TEST_F(BattleAutopilotTest, AFinishedRacerStandsAndAnAttackRacerSpinsAtCloseRivals)
{
    game.matchPlay.matchMode = mp::modeRace;
    game.matchPlay.finished = true;
    standAt({0.0f, 0.0f, 0.0f});
    game.input = PlayerInput{};
    // Calls the autopilot directly because think() would wipe this value first. The stick starts
    // pushed forward to prove that a finished racer's movement is actively zeroed, unlike the
    // cases above where input is left alone.
    game.input.moveY = 1.0f;
    game.battleAutopilot();
    EXPECT_FLOAT_EQ(game.input.moveX, 0.0f);
    EXPECT_FLOAT_EQ(game.input.moveY, 0.0f);

    game.matchPlay.matchMode = mp::modeAttackRace;
    game.matchPlay.finished = false;
    game.level.route = {0, 0};
    addRival(1, {0.0f, 0.0f, 1.9f});
    think();
    EXPECT_TRUE(game.input.spinPressed);
    body().spinCooldown = 0.2f;
    think();
    EXPECT_FALSE(game.input.spinPressed);
}

// A racer put back on the start platform runs the course again from its
// first platform; in a chapter the first route platform is the hub, where
// standing says nothing of how far along the route the hero is.
TEST_F(BattleAutopilotTest, ARacerBackAtTheStartHeadsForTheFirstPlatformAgain)
{
    game.level.addPlatform({0.0f, 0.0f, 12.0f}, 4.0f, 4.0f, 0.0f, true, KindStatic);
    game.level.addPlatform({0.0f, 0.0f, 24.0f}, 4.0f, 4.0f, 0.0f, true, KindStatic);
    // Entries are platform indices, with the arena as 0; routeTarget is a position in this list.
    // The two numberings coincide here.
    game.level.route = {0, 1, 2};
    const struct
    {
        const char* what;
        bool inMatch;
        int mode;
        int target;
    } cases[] = {
        {"race", true, mp::modeRace, 1},
        {"attack race", true, mp::modeAttackRace, 1},
        {"chapter", false, mp::modeBattle, 2},
    };
    for (const auto& c : cases)
    {
        game.matchPlay.inMatch = c.inMatch;
        game.matchPlay.matchMode = c.mode;
        // Pretends the hero had already got past platform 1. Back on platform 0, a race must drop
        // the target to 1, while a chapter keeps 2.
        game.scenario.routeTarget = 2;
        standAt({0.0f, 0.0f, 0.0f});
        body().lastPlatform = 0;
        game.input = PlayerInput{};
        // Goes through autopilotInput, not battleAutopilot, since the route target must also be
        // checked outside a match.
        game.autopilotInput();
        EXPECT_EQ(game.scenario.routeTarget, c.target) << c.what;
    }
}
