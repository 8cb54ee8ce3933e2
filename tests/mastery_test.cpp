// Mastery: the XP-to-level table, perks by level, the mastery file and its
// bad inputs, XP gains with their level-ups, and the golden kit's meters and
// timers.
#include "core/files.hpp"
#include "core/game.hpp"
#include "play/controller.hpp"
#include "play/mastery.hpp"
#include "test_support.hpp"
#include "world/content.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float frameDt = 1.0f / 60.0f;


// The result of the read is dropped, so a missing file can't be told from an empty one here. Tests
// that need a file to be absent check what readFileWhole returns instead.
std::string readText(const std::string& path)
{
    std::string text;
    readFileWhole(path, text);
    return text;
}
}  // namespace

TEST(MasteryLevel, XpTableWithItsCaps)
{
    const struct
    {
        // The rows sit on both sides of a threshold: level 2 starts at 20 * 1 + 40 = 60 XP and
        // level 3 at 60 + 80 = 140. Negative XP counts as level 1, and XP past 9860 stays at level
        // 30.
        int xp;
        int level;
    } cases[] = {
        {-50, 1}, {0, 1}, {59, 1}, {60, 2}, {139, 2}, {140, 3}, {9859, 29}, {9860, 30}, {9861, 30},
        {masteryXpCap, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(masteryLevelOf(c.xp), c.level) << c.xp << " XP";

    // Each level costs 20 L + 40 more than the one before.
    int total = 0;
    // At the top of each pass total is the exact XP at which that level starts. The 29 steps add
    // up to 20 * 435 + 40 * 29 = 8700 + 1160 = 9860, which ties the formula to the table above.
    for (int level = 1; level < masteryMaxLevel; ++level)
    {
        EXPECT_EQ(masteryLevelOf(total), level);
        total += 20 * level + 40;
    }
    EXPECT_EQ(total, 9860);
}

TEST(MasteryPerks, LevelsNamesAndTheAirMoveByKind)
{
    // The loop reads one entry for each perk below perkCount, so a new perk needs its level added
    // here too, or the loop would read past the array.
    const int levels[] = {3, 6, 10, 15, 20, 25, 30};
    for (int i = 0; i < perkCount; ++i)
        EXPECT_EQ(perkFor(i, 0).level, levels[i]) << "perk " << i;
    EXPECT_EQ(perkFor(0, 0).name, "Swift");
    EXPECT_EQ(perkFor(3, 0).description, "One more heart");
    // An index past the seven perks still gives a usable entry, so a caller asking for the next
    // perk after the last one gets this name.
    EXPECT_EQ(perkFor(9, 0).name, "Mastered");

    const struct
    {
        int kind;
        const char* name;
    } airMoves[] = {
        {AbilityWings, "Extra Flap"}, {AbilityGoldenWings, "Extra Flap"}, {AbilityGustJump, "Fourth Jump"},
        {AbilityGlide, "Power Glide"}, {AbilitySpinDash, "Double Jump"}, {AbilityShield, "Double Jump"},
    };
    // Perk 4, the level 20 one, is named after the hero's kind of air move; kinds with no special
    // air move of their own, such as the shield, get Double Jump.
    for (const auto& move : airMoves)
        EXPECT_EQ(perkFor(4, move.kind).name, move.name) << "kind " << move.kind;
}

TEST(MasteryFile, RoundTripsEveryHero)
{
    MasteryTable written{};
    // Each hero gets a different value, so a shifted or swapped entry would show. Hero 24 gets 888
    // + 9860 = 10748, which proves that XP beyond the level 30 threshold survives the trip uncut.
    for (int i = 0; i < masteryHeroes; ++i)
        written[static_cast<std::size_t>(i)] = i * 37 + (i == 24 ? 9860 : 0);
    const std::string text = writeMasteryText(written);
    // The ninth character is the first digit of hero 3's 111. Entries stand in hero order on one
    // line, with a space after each one, the last included.
    EXPECT_EQ(text.substr(0, 9), "0 37 74 1");
    EXPECT_EQ(text.back(), ' ');
    EXPECT_EQ(text.find('\n'), std::string::npos);

    MasteryTable read{};
    EXPECT_EQ(readMasteryText(text, read), masteryHeroes);
    EXPECT_EQ(read, written);
}

TEST(MasteryFile, BadInputIsClampedOrStopsTheRead)
{
    const struct
    {
        const char* text;
        // Counts good entries, not positions: "12 x 40" gives 2, for 12 and 40, while the bad
        // middle entry still uses up hero 1's place.
        int count;           // entries read
        int first;           // hero 0 afterwards
        int second;          // hero 1 afterwards
        const char* what;
    } cases[] = {
        {"", 0, 7, 7, "empty"},
        {"garbage 5 6", 2, 7, 5, "garbage first: only its hero keeps its XP"},
        {"12 3", 2, 12, 3, "truncated: the rest keep their XP"},
        {"12 x 40", 2, 12, 7, "a bad entry spoils no later one"},
        {"-5 -99999", 2, 0, 0, "negatives become 0"},
        {"999999999999 4", 2, masteryXpCap, 4, "huge values are capped"},
        {"99999999999999999999999 4", 1, 7, 4, "beyond any integer is a bad entry"},
        {"1\n2\t", 2, 1, 2, "any whitespace"},
    };
    for (const auto& c : cases)
    {
        MasteryTable xp;
        // The 7 marks what the read left alone. An expected 7 below means that the hero had no
        // entry or an unreadable one.
        xp.fill(7);
        EXPECT_EQ(readMasteryText(c.text, xp), c.count) << c.what;
        EXPECT_EQ(xp[0], c.first) << c.what;
        EXPECT_EQ(xp[1], c.second) << c.what;
        // None of the texts reaches hero 24, so a change here would mean that the read wrote
        // beyond its input.
        EXPECT_EQ(xp[24], 7) << c.what;
    }

    // More entries than heroes: the extra ones are left alone.
    MasteryTable xp{};
    std::string text;
    // Hero i is given i + 1, so hero 24 must end with 25, and the count must stop at the number of
    // heroes rather than at 30.
    for (int i = 0; i < 30; ++i)
        text += std::to_string(i + 1) + " ";
    EXPECT_EQ(readMasteryText(text, xp), masteryHeroes);
    EXPECT_EQ(xp[24], 25);
}

class MasteryTest : public ::testing::Test
{
protected:
    // Must stay declared before game. Members are destroyed in reverse order, and the game writes
    // XP that still waits when it is destroyed, so the folder has to outlive it.
    TempAppData appData;
    ZentTimewheel game{"unit"};

    // The first local player's state, which is also the one that addMastery levels up in the tests
    // below.
    CharacterState& body() { return game.localPlayers[0].state; }
};

// A scenario run reads and writes test_mastery.txt; a normal run mastery.txt.
TEST_F(MasteryTest, ScenarioRunsNeverTouchThePlayersFile)
{
    // The two files hold different XP, so the value loaded tells which of them was read.
    ASSERT_TRUE(writeFileWhole(masteryPath(false), "500 "));
    ASSERT_TRUE(writeFileWhole(masteryPath(true), "70 "));

    game.loadMastery();
    EXPECT_TRUE(game.masteryLoaded);
    EXPECT_EQ(game.masteryXp[0], 70);
    game.addMastery(12);
    // A gain changes the table in memory; this call is what brings it to disk, here 70 + 12 = 82.
    game.updateMasteryFile(frameDt);
    EXPECT_EQ(readText(masteryPath(false)), "500 ");
    EXPECT_EQ(readText(masteryPath(true)).substr(0, 3), "82 ");

    ZentTimewheel player{""};
    player.loadMastery();
    EXPECT_EQ(player.masteryXp[0], 500);
}

// The file is read once; an XP set after that stays even though the file differs.
TEST_F(MasteryTest, ReadsTheFileOnlyOnce)
{
    ASSERT_TRUE(writeFileWhole(masteryPath(true), "5 "));
    game.loadMastery();
    // Had applyMastery read the file again, the 5 XP in it would have put the level back to 1.
    game.masteryXp[0] = 100000;
    game.applyMastery(body(), 0);
    EXPECT_EQ(body().masteryLevel, 30);
}

TEST_F(MasteryTest, AFreshCharacterGetsLevelHeartsAndShield)
{
    // Marks the table as already loaded, so that the XP set by hand below isn't replaced by a read
    // of the file.
    game.masteryLoaded = true;
    const struct
    {
        int xp;
        int level;
        int hearts;
        // Level 15 starts at 20 * 105 + 40 * 14 = 2660 XP and brings the fourth heart; one XP less
        // still means level 14 and three hearts. Level 30 adds the shield.
        bool shield;
    } cases[] = {{0, 1, 3, false}, {2659, 14, 3, false}, {2660, 15, 4, false}, {9860, 30, 4, true}};
    for (const auto& c : cases)
    {
        game.masteryXp[2] = c.xp;
        // A new state for each row, so that a heart or shield from the row before can't carry
        // over.
        CharacterState state;
        game.applyMastery(state, 2);
        EXPECT_EQ(state.masteryLevel, c.level) << c.xp;
        EXPECT_EQ(state.hearts, c.hearts) << c.xp;
        EXPECT_EQ(state.maxHearts, c.hearts) << c.xp;
        EXPECT_EQ(state.shield, c.shield) << c.xp;
    }
}

// Relic perks: 15 relics give a heart, 45 a shield.
TEST_F(MasteryTest, RelicPerksShapeAFreshCharacter)
{
    game.masteryLoaded = true;
    game.currentSave = 0;
    // Sets the lowest 45 bits, one for each relic, which meets both thresholds at once. The shift
    // needs the long long literal because 45 is beyond a 32-bit int. With no mastery XP the hero
    // is level 1, so the extra heart and the shield come from the relics.
    game.relicMasks[0] = (1ll << 45) - 1;
    CharacterState state;
    game.applyMastery(state, 0);
    EXPECT_EQ(state.maxHearts, 4);
    EXPECT_TRUE(state.shield);
}

TEST_F(MasteryTest, GainsAreWrittenAndTheTeamBondAddsAQuarter)
{
    game.hero = 4;
    game.addMastery(12);
    EXPECT_EQ(game.masteryXp[4], 12);
    // Turns the bonus on for the gains that follow; the 12 XP gained before it stays as it is.
    game.noSaveProgress.relations[3] = 5;
    game.addMastery(12);
    game.addMastery(30);
    // With the bonus 12 becomes 15, and 30 becomes 37.5, cut to 37. Together with the first 12
    // that is the 64 found on disk below.
    EXPECT_EQ(game.masteryXp[4], 12 + 15 + 37);

    game.updateMasteryFile(frameDt);
    MasteryTable onDisk{};
    EXPECT_EQ(readMasteryText(readText(masteryPath(true)), onDisk), masteryHeroes);
    EXPECT_EQ(onDisk[4], 64);
}

TEST_F(MasteryTest, NoGainWithoutHarmInFlightOrForNothing)
{
    game.scenarioNoHarm = true;
    game.addMastery(50);
    game.scenarioNoHarm = false;
    // Flight blocks XP only together with the debug mode, so both are set here.
    game.settings.debug = true;
    game.debugState.flying = true;
    game.addMastery(50);
    game.debugState.flying = false;
    // Flight is off again, so these two calls are refused for their amount alone; a negative gain
    // must not take XP away.
    game.addMastery(0);
    game.addMastery(-10);
    EXPECT_EQ(game.masteryXp[0], 0);
    game.updateMasteryFile(frameDt);
    std::string text;
    // With nothing gained there is nothing to write, so the update must not even create the file.
    EXPECT_FALSE(readFileWhole(masteryPath(true), text));
}

// The Fly switch only blocks XP while flight is in force: left on after the
// debug mode closed, in a saved game or in a match it blocks nothing.
TEST_F(MasteryTest, AStaleFlySwitchBlocksNoGain)
{
    const struct
    {
        bool debug;
        int save;
        bool match;
        // The first row has everything flight needs: debug on, no saved game (-1) and no match.
        // Each later row changes one of these, and that alone lets the 12 XP through.
        int gained;
    } cases[] = {{true, -1, false, 0}, {false, -1, false, 12}, {true, 0, false, 12}, {true, -1, true, 12}};
    game.masteryLoaded = true;
    game.debugState.flying = true;
    for (const auto& c : cases)
    {
        // Starts each row from zero, so the total afterwards is exactly what the row gained.
        game.masteryXp[0] = 0;
        game.settings.debug = c.debug;
        game.currentSave = c.save;
        game.matchPlay.inMatch = c.match;
        game.addMastery(12);
        EXPECT_EQ(game.masteryXp[0], c.gained) << c.debug << " " << c.save << " " << c.match;
    }
}

// Thirty gains in one frame of play write the file once, at the frame's end;
// later gains in play wait up to a second, and leaving play writes them.
TEST_F(MasteryTest, GainsOfAFrameAreWrittenOnceAtItsEnd)
{
    game.masteryLoaded = true;
    // Being on the play screen is what makes later writes wait, as the second half of this test
    // shows.
    game.switchScreen(Screen::Play);
    for (int i = 0; i < 30; ++i)
        game.addMastery(12);
    std::string text;
    EXPECT_FALSE(readFileWhole(masteryPath(true), text)) << "written before the frame ended";
    // The first write has no earlier one to wait for, so it goes out at once with all 30 * 12 =
    // 360 XP.
    game.updateMasteryFile(frameDt);
    EXPECT_EQ(readText(masteryPath(true)).substr(0, 4), "360 ");

    game.addMastery(12);
    game.updateMasteryFile(frameDt);
    EXPECT_EQ(readText(masteryPath(true)).substr(0, 4), "360 ") << "a second write within the second";
    game.switchScreen(Screen::Pause);
    // Runs the whole update rather than just the file step, to show that the normal loop writes
    // the waiting 12 XP once play is left, well before the second is up.
    game.update(frameDt);
    EXPECT_EQ(readText(masteryPath(true)).substr(0, 4), "372 ");
}

// A gain still waiting for its write is written when the game goes away.
TEST_F(MasteryTest, QuittingWritesTheWaitingGain)
{
    {
        // Lives in its own block so that its destructor runs before the last check. The first 12
        // XP are written at once, the 30 after them wait, and destruction brings the file to 42.
        ZentTimewheel quitting{"unit"};
        quitting.masteryLoaded = true;
        quitting.switchScreen(Screen::Play);
        quitting.addMastery(12);
        quitting.updateMasteryFile(frameDt);
        quitting.addMastery(30);
        quitting.updateMasteryFile(frameDt);
        EXPECT_EQ(readText(masteryPath(true)).substr(0, 3), "12 ");
    }
    EXPECT_EQ(readText(masteryPath(true)).substr(0, 3), "42 ");
}

// Two copies of the game on one save folder: every write keeps each hero's
// larger XP, the file's or the copy's own, so neither copy loses the other's
// gains; a write that waited on a full disk is merged when it is made.
TEST_F(MasteryTest, TwoCopiesOnOneFolderKeepEachOthersXp)
{
    // Reads the file anew on each call, so a check never sees an older copy of it.
    auto onDisk = [] {
        MasteryTable xp{};
        readMasteryText(readText(masteryPath(true)), xp);
        return xp;
    };
    ZentTimewheel other{"unit"};
    game.loadMastery();
    // Both copies load before either writes, so each holds a table that lacks the other's gain.
    // Without the merge, the second flush would put hero 0 back to 0.
    other.loadMastery();
    game.hero = 0;
    other.hero = 1;
    game.addMastery(30);
    // Writes at once, without the wait that updateMasteryFile may impose.
    game.flushMastery();
    other.addMastery(12);
    other.flushMastery();
    EXPECT_EQ(onDisk()[0], 30);
    EXPECT_EQ(onDisk()[1], 12);

    {
        // The limit lasts until the closing brace and makes this flush fail. The file keeps 30 XP
        // for hero 0 while the game holds 60 that still wait.
        FileSizeLimit full(4);
        game.addMastery(30);
        game.flushMastery();
    }
    MasteryTable elsewhere = onDisk();
    // Plays the part of another copy that writes while this one is waiting. The late write must
    // merge with the file as it is then, not as it was when the flush failed.
    elsewhere[3] = 500;
    ASSERT_TRUE(writeFileWhole(masteryPath(true), writeMasteryText(elsewhere)));
    // Saving the settings also brings out the waiting XP, so hero 0 reaches 60 on disk without
    // another flush.
    EXPECT_TRUE(game.settings.save());
    const MasteryTable merged = onDisk();
    EXPECT_EQ(merged[0], 60);
    EXPECT_EQ(merged[1], 12);
    EXPECT_EQ(merged[3], 500);
}

TEST(MasteryFile, AWriteKeepsEachHerosLargerXp)
{
    MasteryTable mine{};
    mine[0] = 100;
    mine[1] = 40;
    const struct
    {
        const char* onDisk;
        int first;
        int second;
        int third;
    } cases[] = {
        {"", 100, 40, 0},          {"500 10 7 ", 500, 40, 7}, {"20 ", 100, 40, 0},
        {"abc 900", 100, 900, 0},  {"-5 900 ", 100, 900, 0},  {"100 40 0 ", 100, 40, 0},
    };
    for (const auto& c : cases)
    {
        MasteryTable merged{};
        // The merged text has an entry for each hero even when the file held just one or two. An
        // unreadable or negative entry can't win: "abc 900" leaves hero 0 at our own 100 and still
        // raises hero 1 to 900.
        EXPECT_EQ(readMasteryText(mergeMasteryText(c.onDisk, writeMasteryText(mine)).text, merged), masteryHeroes);
        EXPECT_EQ(merged[0], c.first) << c.onDisk;
        EXPECT_EQ(merged[1], c.second) << c.onDisk;
        EXPECT_EQ(merged[2], c.third) << c.onDisk;
    }
}

// Two levels at once: only the later perk's text, the Tough heart at once.
TEST_F(MasteryTest, LevelUpShowsTheHighestNewPerkAndAddsTheToughHeart)
{
    game.masteryLoaded = true;
    game.hero = heroWithAbility(AbilitySpinDash);
    // Level 10 starts at 20 * 45 + 40 * 9 = 1260 XP. The state's level is set to match, so the
    // level-up is counted from 10 and not from 1.
    game.masteryXp[static_cast<std::size_t>(game.hero)] = 1260;  // level 10
    body().masteryLevel = 10;
    // One heart is missing on purpose: the perk must add one to both numbers, giving 3 of 4, and
    // not refill the hero.
    body().hearts = 2;
    body().maxHearts = 3;

    // This passes level 15, with its heart, and level 20, with its air move, in one gain. The
    // heart has to be given although the text shows the later perk.
    game.addMastery(3300);  // 4560: level 20
    EXPECT_EQ(body().masteryLevel, 20);
    EXPECT_EQ(body().maxHearts, 4);
    EXPECT_EQ(body().hearts, 3);
    EXPECT_EQ(game.hudTimers.masteryToastTime, 4.0f);
    EXPECT_EQ(game.masteryToast, heroTable()[static_cast<std::size_t>(game.hero)].name + " MASTERY  Lv 20");
    EXPECT_EQ(game.perkText, "NEW: Double Jump - Press Jump again in the air");

    // A level-up that unlocks no perk clears the text.
    game.addMastery(440);
    EXPECT_EQ(body().masteryLevel, 21);
    EXPECT_EQ(game.perkText, "");
    EXPECT_EQ(body().maxHearts, 4);
}

TEST(BreathCone, ReachAndWidth)
{
    const Vec3 origin{0.0f, 0.0f, 0.0f};
    const Vec3 ahead{0.0f, 0.0f, 1.0f};
    const struct
    {
        Vec3 point;
        // Lengthens the reach: 7.0 ahead is outside the plain 6.5 but inside 6.5 + 0.6 = 7.1.
        float extra;
        bool inside;
    } cases[] = {
        {{0.0f, 0.0f, 6.4f}, 0.0f, true},     {{0.0f, 0.0f, 6.6f}, 0.0f, false},
        {{0.0f, 0.0f, 7.0f}, 0.6f, true},     {{0.0f, 0.0f, -0.5f}, 0.0f, true},
        {{0.0f, 0.0f, -0.7f}, 0.0f, false},   {{3.5f, 0.0f, 6.0f}, 0.0f, true},   // width 0.45*6+0.9 = 3.6
        {{3.7f, 0.0f, 6.0f}, 0.0f, false},    {{0.95f, 0.0f, 0.0f}, 0.0f, false},
    };
    // Reach is measured along the facing direction, not as straight distance: the point at 3.5,
    // 6.0 is about 6.9 away and still inside. A little room behind the origin counts too, -0.5 but
    // not -0.7, and at the origin itself the half-width is 0.9, so 0.95 is out.
    for (const auto& c : cases)
        EXPECT_EQ(breathConeContains(origin, ahead, c.point, c.extra), c.inside)
            << c.point.x << "," << c.point.z << " extra " << c.extra;
}

class GoldenKitTest : public MasteryTest
{
protected:
    // The hero is set on both the game and the player before the view is selected, so the two
    // agree when the kit asks whose abilities to use.
    void SetUp() override
    {
        game.hero = heroWithAbility(AbilityGoldenWings);
        game.localPlayers[0].hero = game.hero;
        game.selectPlayerView(0);
    }

    // Steps the kit alone, so shots, enemies and movement stay as the test put them, and the clock
    // has to be moved by hand. Left without an argument, it releases the buttons of the step
    // before.
    void kitStep(const PlayerInput& in = PlayerInput{})
    {
        game.input = in;
        game.updateGoldenKit(body(), frameDt);
        game.time += frameDt;
    }
};

// The first step only takes a baseline; then 15 a defeat, 2 a spark, capped.
TEST_F(GoldenKitTest, RainMeterFillsFromDefeatsAndSparks)
{
    // What was counted before the first step must not pay out: the 5 defeats and 40 sparks would
    // otherwise fill the meter at once.
    game.chapterPlay.enemiesBeaten = 5;
    game.chapterPlay.sparks = 40;
    kitStep();
    EXPECT_EQ(body().rainMeter, 0.0f);
    game.chapterPlay.enemiesBeaten += 2;
    game.chapterPlay.sparks += 3;
    kitStep();
    // Two defeats and three sparks: 2 * 15 + 3 * 2 = 36. The ten defeats further down would bring
    // it to 186, hence the cap at 100.
    EXPECT_EQ(body().rainMeter, 36.0f);
    game.chapterPlay.sparks -= 10;  // spending sparks takes nothing away
    kitStep();
    EXPECT_EQ(body().rainMeter, 36.0f);
    game.chapterPlay.enemiesBeaten += 10;
    kitStep();
    EXPECT_EQ(body().rainMeter, 100.0f);
}

TEST_F(GoldenKitTest, BreathLastsHalfASecondAndRechargesInTwoAndAHalf)
{
    PlayerInput breath;
    breath.breathPressed = true;
    kitStep(breath);
    // The step that starts the breath may already use up a frame of it, so the check allows for a
    // little less than 0.5.
    EXPECT_GT(body().breathTime, 0.45f);
    EXPECT_NEAR(body().breathCooldown, 2.5f, 1e-6f);
    const std::size_t fire = game.chapterPlay.particles.size();
    EXPECT_EQ(fire, 6u);

    // Starts at 1 because the step with the press has already burned a frame. Half a second is 30
    // frames, give or take one for float rounding, and the limit of 100 keeps a breath that never
    // ends from hanging the test.
    int frames = 1;
    while (body().breathTime > 0.0f && frames < 100)
    {
        kitStep(breath);  // held presses do nothing while it recharges
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);
    // 120 steps are 2 of the 2.5 seconds, so the next press is refused. That step and 40 more make
    // 161, past the 150 needed.
    for (int i = 0; i < 120; ++i)
        kitStep();
    EXPECT_GT(body().breathCooldown, 0.0f);
    kitStep(breath);
    EXPECT_EQ(body().breathTime, 0.0f);
    for (int i = 0; i < 40; ++i)
        kitStep();
    EXPECT_EQ(body().breathCooldown, 0.0f);
    kitStep(breath);
    EXPECT_GT(body().breathTime, 0.0f);
}

TEST_F(GoldenKitTest, DomainExpansionNeedsAFullMeterAndRunsSixSeconds)
{
    PlayerInput rain;
    rain.rainPressed = true;
    // One point short of full, so the press must do nothing.
    body().rainMeter = 99.0f;
    kitStep(rain);
    EXPECT_EQ(body().domainTime, 0.0f);

    body().rainMeter = 100.0f;
    kitStep(rain);
    EXPECT_GT(body().domainTime, 5.9f);
    EXPECT_EQ(body().rainMeter, 0.0f);
    EXPECT_GT(game.screenFlash, 0.0f);

    // The meter stands still while the dome is up.
    game.chapterPlay.enemiesBeaten += 3;
    for (int i = 0; i < 60; ++i)
        kitStep();
    EXPECT_EQ(body().rainMeter, 0.0f);
    // domainRadius takes the time left, not the time passed. About a second in, the dome has its
    // full 15; with 6.0 - 0.35 left, so 0.35 seconds after the start, it has half of that.
    EXPECT_NEAR(domainRadius(body().domainTime), 15.0f, 1e-4f);
    EXPECT_NEAR(domainRadius(6.0f - 0.35f), 7.5f, 1e-4f);

    // With the opening step and the 60 before, this makes 361 steps, just over the 360 that six
    // seconds take.
    for (int i = 0; i < 300; ++i)
        kitStep();
    EXPECT_EQ(body().domainTime, 0.0f);
}

// The sunk stones into the boss region stop the flight in every chapter until
// the last guardian's fall raises them; flying elsewhere goes on.
TEST_F(GoldenKitTest, FlyingOverTheSunkBossBridgeEmptiesTheMeter)
{
    for (const int chapter : {0, 3, 9, 19})
    {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        // Building the level anew sinks the stones again after the chapter before raised them.
        game.level = buildLevel(chapter);
        ASSERT_EQ(game.level.bridgeSteps.size(), 3u);
        // Puts the hero in flight 4 above the point with a part-full meter and no message, runs
        // one step and tells whether the flight went on. Setting everything anew keeps one
        // flight's end from deciding the next.
        const auto flyOver = [&](Vec3 point) {
            body().flying = true;
            body().grounded = false;
            body().flightMeter = 3.5f;
            body().position = point + Vec3{0.0f, 4.0f, 0.0f};
            game.hudTimers.bridgeMessageTime = 0.0f;
            kitStep();
            return body().flying;
        };

        EXPECT_TRUE(flyOver(game.level.start));
        EXPECT_EQ(game.hudTimers.bridgeMessageTime, 0.0f);
        for (const int id : game.level.bridgeSteps)
        {
            const Platform& stone = game.level.platforms.at(static_cast<std::size_t>(id));
            ASSERT_TRUE(stone.dormant);
            // 2.4 past the stone's rim still counts; the flight ends at once.
            EXPECT_FALSE(flyOver(stone.pos + Vec3{0.0f, 0.0f, stone.sizeX + 2.4f}));
            EXPECT_EQ(body().flightMeter, 0.0f);
            EXPECT_EQ(game.bridgeMessage, "The bridge isn't up yet - beat the 4 guardians first!");
            EXPECT_EQ(game.hudTimers.bridgeMessageTime, 2.5f);
        }

        // Stands in for the last guardian's fall. The stones are all raised before the first
        // flight over them, because a neighbour still sunk and within the margin could end it.
        for (const int id : game.level.bridgeSteps)
            game.level.platforms.at(static_cast<std::size_t>(id)).dormant = false;
        for (const int id : game.level.bridgeSteps)
            EXPECT_TRUE(flyOver(game.level.platforms.at(static_cast<std::size_t>(id)).pos));
        EXPECT_EQ(game.hudTimers.bridgeMessageTime, 0.0f);
    }
}

TEST_F(GoldenKitTest, OtherHeroesHaveNoKit)
{
    game.hero = heroWithAbility(AbilitySpinDash);
    PlayerInput breath;
    breath.breathPressed = true;
    kitStep(breath);
    EXPECT_EQ(body().breathTime, 0.0f);
    // The kit must not even take its baseline for a hero without it.
    EXPECT_FALSE(body().rainCounting);
}

TEST_F(GoldenKitTest, BreathAndDomainClearShots)
{
    const auto shotAt = [](Vec3 position) {
        Shot shot;
        shot.position = position;
        return shot;
    };
    // One shot in the flame, one behind the hero and one beyond its reach. They don't move between
    // steps, since kitStep runs the kit alone.
    game.chapterPlay.shots = {shotAt({0.0f, 0.65f, 4.0f}), shotAt({0.0f, 0.65f, -3.0f}), shotAt({0.0f, 0.65f, 7.3f})};
    PlayerInput breath;
    breath.breathPressed = true;
    kitStep(breath);
    ASSERT_EQ(game.chapterPlay.shots.size(), 2u);  // behind, and just past the reach of 6.5 + 0.3
    // The shot behind is now first, so the one at 4.0 is the one that went.
    EXPECT_EQ(game.chapterPlay.shots[0].position.z, -3.0f);

    // One shot inside the full radius of 15 and one far outside it. After 60 steps the dome has
    // also taken the two that the breath left, so just the one at 40 remains.
    game.chapterPlay.shots.push_back(shotAt({14.0f, 0.0f, 0.0f}));
    game.chapterPlay.shots.push_back(shotAt({40.0f, 0.0f, 0.0f}));
    body().rainMeter = 100.0f;
    PlayerInput rain;
    rain.rainPressed = true;
    kitStep(rain);
    EXPECT_EQ(game.chapterPlay.shots.size(), 4u);  // the dome starts small
    for (int i = 0; i < 60; ++i)
        kitStep();
    ASSERT_EQ(game.chapterPlay.shots.size(), 1u);
    EXPECT_EQ(game.chapterPlay.shots[0].position.x, 40.0f);
}
