// The scenarios' own helpers and pacing rules, without a window: placing the
// hub camera, equipping spells, the aim point, the walk's log cadence, the
// "flow" sub-step clock and the "shots" region tour and boss bound.
#include "core/game.hpp"
#include "test_support.hpp"
#include "play/boss.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace
{

constexpr float frame = 1.0f / 60.0f;

class ScenarioHelpersTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"no_such_scenario"};
    std::string logPath = appData.path + "/log.txt";

    CharacterState& player()
    {
        return game.localPlayers[0].state;
    }
    void openLog()
    {
        game.log.open(logPath);
    }
    std::string readLog() const
    {
        std::ifstream in(logPath);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The "shots" tour of chapter 1 alone, at its boss shot.
    void atChapterOneBossShot()
    {
        game.level = buildLevel(0);
        openLog();
        tourEnd.emplace("ZENTTW_TO", "1");
        game.scenario.chapterCursor = 0;
        setStep(game.scenario, 14);
    }
    // Chapter 1's boss shot waits until `limit` seconds into its step, then
    // writes `line` and ends the tour.
    void expectBossShotWaitsUntil(float limit, const std::string& line)
    {
        game.scenario.stepTime = limit - 0.01f;
        game.shootTiredBoss("ch1");
        EXPECT_EQ(readLog(), "");
        EXPECT_TRUE(game.running);

        game.scenario.stepTime = limit;
        game.shootTiredBoss("ch1");
        EXPECT_EQ(readLog(), line + "\n");
        EXPECT_FALSE(game.running);
    }
    std::optional<ScopedEnv> tourEnd;  // ZENTTW_TO while a test sets it
};

}  // namespace

TEST_F(ScenarioHelpersTest, StandFacingPutsTheHeroBetweenTheCentreAndTheTarget)
{
    struct Row
    {
        Vec3 target;
        float distance;
        float pitch;
        Vec3 position;  // expected, on the plaza
    };
    const Row cases[] = {
        {{10.0f, 5.0f, 0.0f}, 4.0f, -0.3f, {6.0f, 0.0f, 0.0f}},
        {{-3.0f, 1.0f, -4.0f}, 1.5f, -0.35f, {-2.1f, 0.0f, -2.8f}},
        // A target a hair from the centre still gives its own direction.
        {{0.03f, 6.3f, 0.04f}, 9.0f, -0.3f, {-5.37f, 0.0f, -7.16f}},
        // Right over the centre: the hero stands on the -z side.
        {{0.0f, 2.0f, 0.0f}, 9.0f, -0.3f, {0.0f, 0.0f, -9.0f}},
    };
    for (const Row& c : cases)
    {
        player().velocity = Vec3{1.0f, 2.0f, 3.0f};
        game.standFacing(c.target, c.distance, c.pitch);
        const float yaw = std::atan2(c.target.x - c.position.x, c.target.z - c.position.z);
        EXPECT_NEAR(player().position.x, c.position.x, 1e-4f);
        EXPECT_EQ(player().position.y, 0.0f);
        EXPECT_NEAR(player().position.z, c.position.z, 1e-4f);
        EXPECT_EQ(length(player().velocity), 0.0f);
        EXPECT_NEAR(player().facing, yaw, 1e-5f);
        EXPECT_NEAR(game.camera.yaw, yaw, 1e-5f);
        EXPECT_NEAR(game.localPlayers[0].camera.yaw, yaw, 1e-5f);
        EXPECT_EQ(game.camera.pitchOffset, c.pitch);
        EXPECT_EQ(game.localPlayers[0].camera.pitchOffset, c.pitch);
    }
}

TEST_F(ScenarioHelpersTest, EquippedSpellsGoToTheSaveInUseAndTheChargeEmptiesOnlyAtStep24)
{
    player().magic = 10.0f;
    player().spellCooldowns.fill(5.0f);
    player().multiCharged = 2.0f;
    player().colourCharge = {1.0f, 1.0f, 1.0f};
    game.currentSave = -1;
    game.scenario.step = 23;
    game.equipScenarioSpells(4, 9, 10);
    EXPECT_EQ(game.noSaveProgress.spells, (std::array<int, 3>{4, 9, 10}));
    EXPECT_EQ(player().magic, 100.0f);
    for (const float cooldown : player().spellCooldowns)
        EXPECT_EQ(cooldown, 0.0f);
    EXPECT_EQ(player().multiCharged, 2.0f);
    EXPECT_EQ(player().colourCharge[1], 1.0f);

    game.currentSave = 1;
    game.scenario.step = 24;
    game.equipScenarioSpells(0, 6, 8);
    EXPECT_EQ(game.saves[1].spells, (std::array<int, 3>{0, 6, 8}));
    EXPECT_EQ(game.noSaveProgress.spells, (std::array<int, 3>{4, 9, 10}));
    EXPECT_EQ(player().multiCharged, 0.0f);
    EXPECT_EQ(player().colourCharge, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

TEST_F(ScenarioHelpersTest, AimPointIsTheNearestLiveEnemyFirstOnTies)
{
    player().position = Vec3{0.0f, 0.0f, 0.0f};
    player().facing = 1.5707964f;
    EXPECT_NEAR(game.scenarioAimPoint().x, 1.0f, 1e-5f);
    EXPECT_NEAR(game.scenarioAimPoint().z, 0.0f, 1e-5f);

    Enemy dead;
    dead.pos = Vec3{1.0f, 0.0f, 0.0f};
    dead.alive = false;
    Enemy far;
    far.pos = Vec3{0.0f, 0.0f, 5.0f};
    Enemy first;
    first.pos = Vec3{0.0f, 3.0f, 0.0f};
    Enemy tied;
    tied.pos = Vec3{-3.0f, 0.0f, 0.0f};
    game.level.enemies = {dead, far, first, tied};
    const Vec3 aim = game.scenarioAimPoint();
    EXPECT_EQ(aim.y, 3.0f);
}

TEST_F(ScenarioHelpersTest, WalkLogsOncePerTenSecondsCountedInSinglePrecision)
{
    game.enterHourkeep();
    openLog();
    setStep(game.scenario, 101);
    std::vector<int> loggedFrames;
    for (int frameNumber = 1; frameNumber <= 1900; ++frameNumber)
    {
        game.scenario.stepTime += frame;
        const std::size_t before = readLog().size();
        game.watchStoneWalk();
        if (readLog().size() != before)
            loggedFrames.push_back(frameNumber);
    }
    EXPECT_EQ(loggedFrames, (std::vector<int>{600, 1201, 1801}));
    const std::string log = readLog();
    EXPECT_EQ(log.substr(0, 18), "  walking: 10.0000");
    EXPECT_EQ(log.substr(20, 20), "s, 0% of the way\n  w");
    EXPECT_EQ(game.scenario.step, 101);
}

TEST_F(ScenarioHelpersTest, WalkEndsAtTheStoneOrWhenTheHeroIsDown)
{
    game.enterHourkeep();
    openLog();
    setStep(game.scenario, 101);
    game.scenarioWalk = true;
    game.scenario.stepTime = 2.0f;
    player().respawnDelay = 0.5f;
    game.watchStoneWalk();
    EXPECT_EQ(game.scenario.step, 105);
    EXPECT_FALSE(game.scenarioWalk);
    EXPECT_EQ(readLog(), "  did NOT reach the stone (dead 1, 0%)\n");

    player().respawnDelay = 0.0f;
    setStep(game.scenario, 101);
    game.scenario.stepTime = 4.0f;
    game.noSaveProgress.hubFlags |= 1;
    game.watchStoneWalk();
    EXPECT_EQ(game.scenario.step, 5);
    EXPECT_EQ(game.scenario.stepTime, 0.0f);
}

TEST_F(ScenarioHelpersTest, FlowWaitsTwentyFourFramesAndTakesTheHeroSelectForTheChapterList)
{
    game.switchScreen(Screen::HeroSelect);
    game.scenario.flowStep = 2;
    int frames = 0;
    while (game.scenario.flowStep == 2 && frames < 100)
    {
        game.input = PlayerInput{};
        game.runScenarioFlow();
        ++frames;
    }
    EXPECT_EQ(frames, 24);
    EXPECT_EQ(game.scenario.flowStep, 3);
    EXPECT_FALSE(game.input.confirm);

    // The next sub-step presses right on the hero grid, again 24 frames on.
    frames = 0;
    while (game.scenario.flowStep == 3 && frames < 100)
    {
        game.input = PlayerInput{};
        game.runScenarioFlow();
        ++frames;
    }
    EXPECT_EQ(frames, 24);
    EXPECT_TRUE(game.input.menuRight);
    EXPECT_EQ(game.scenario.flowStep, 4);
}

TEST_F(ScenarioHelpersTest, FlowPressesConfirmOnTheChapterListWhenItComes)
{
    game.switchScreen(Screen::ChapterSelect);
    game.scenario.flowStep = 2;
    game.scenario.flowTimer = 0.4f;
    game.runScenarioFlow();
    EXPECT_TRUE(game.input.confirm);
    EXPECT_EQ(game.scenario.flowStep, 3);
    EXPECT_EQ(game.scenario.flowTimer, 0.0f);
}

TEST_F(ScenarioHelpersTest, RegionTourStandsInPuzzleRoomsThenGoesToTheFightArena)
{
    game.level = buildLevel(0);
    const Level& level = game.level;
    int puzzleRegion = -1;
    for (std::size_t i = 1; i < level.regions.size() && puzzleRegion < 0; ++i)
    {
        if (level.regions[i].kind >= 1 && level.regions[i].kind <= 3)
            puzzleRegion = static_cast<int>(i);
    }
    ASSERT_GE(puzzleRegion, 0);
    ASSERT_FALSE(level.puzzles.empty());

    game.scenario.regionCursor = puzzleRegion;
    game.scenario.puzzleCursor = 0;
    EXPECT_TRUE(game.standInNextRegion());
    const Platform& room = level.platforms[static_cast<std::size_t>(level.puzzles[0].platform)];
    const Vec3 expected =
        room.pos + Vec3{std::sin(room.yaw), 0.0f, std::cos(room.yaw)} * (1.5f - room.sizeZ);
    EXPECT_NEAR(player().position.x, expected.x, 1e-4f);
    EXPECT_NEAR(player().position.y, room.pos.y, 1e-4f);
    EXPECT_NEAR(player().position.z, expected.z, 1e-4f);
    EXPECT_EQ(game.camera.yaw, room.yaw);
    EXPECT_EQ(game.scenario.puzzleCursor, 1);

    game.scenario.regionCursor = static_cast<int>(level.regions.size());
    EXPECT_FALSE(game.standInNextRegion());
    EXPECT_NEAR(length(player().position - (level.arenaEntry + Vec3{0.0f, 0.1f, 0.0f})), 0.0f, 1e-5f);
}

// In every chapter the mid-route stop stands on a route platform from the
// middle on that is neither a sunk stone nor an arena floor, and where no
// pruning wave starts: standing on a floor would start that guardian's fight,
// and the boss stop would show it; a wave would run on behind the tour.
TEST_F(ScenarioHelpersTest, MidRouteStopStandsOnNoSunkStoneNoArenaFloorAndStartsNoWave)
{
    for (int chapter = 0; chapter < caseCount; ++chapter)
    {
        SCOPED_TRACE("chapter " + std::to_string(chapter + 1));
        game.level = buildLevel(chapter);
        const Level& level = game.level;
        game.standMidRoute();
        const auto platformOf = [&](int id) -> const Platform& { return level.platforms[static_cast<std::size_t>(id)]; };
        const auto standing = std::find_if(level.route.begin() + static_cast<std::ptrdiff_t>(level.route.size() / 2),
                                           level.route.end(),
                                           [&](int id) { return length(platformOf(id).pos - player().position) == 0.0f; });
        ASSERT_NE(standing, level.route.end());
        EXPECT_FALSE(platformOf(*standing).dormant);
        for (const Arena& arena : level.arenas)
            EXPECT_NE(*standing, arena.platform);
        for (const CrumblePath& path : level.crumblePaths)
            EXPECT_FALSE(crumbleStartsAt(path, player().position));
    }
}

TEST_F(ScenarioHelpersTest, BossShotGivesUpAfterTwentyFiveSecondsWhenTheBossNeverTires)
{
    atChapterOneBossShot();
    const int row = game.level.arenas.back().boss;
    game.arenaFights.arenaFight = true;
    game.arenaFights.boss = makeBoss(row, game.level);
    const std::string name = bossTable()[static_cast<std::size_t>(row)].name;
    expectBossShotWaitsUntil(25.0f, "chapter 1: boss " + name + " never tired at 25.000000");

    // With more chapters to go, the tour moves on and keeps its clock.
    game.running = true;
    const ScopedEnv longerTour("ZENTTW_TO", "3");
    game.scenario.chapterCursor = 1;
    game.shootTiredBoss("ch2");
    EXPECT_TRUE(game.running);
    EXPECT_EQ(game.scenario.step, 10);
    EXPECT_EQ(game.scenario.chapterCursor, 2);
    EXPECT_EQ(game.scenario.stepTime, 25.0f);
}

// Without a boss there is nothing to shoot: the tour waits, and a boss that
// never comes is a failure in the log, not a "never tired" boss.
TEST_F(ScenarioHelpersTest, BossShotWaitsForTheBossAndLogsAFailureWhenNoneComes)
{
    atChapterOneBossShot();
    expectBossShotWaitsUntil(120.0f, "chapter 1: NO BOSS came to the fight arena in 120.000000s");
}
