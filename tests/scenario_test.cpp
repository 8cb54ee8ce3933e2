#include "core/game.hpp"
#include "scenario/run_log.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

TEST(ScenarioEnv, LeadingIntegerOfTheValue)
{
    struct Row
    {
        const char* text;
        int expected;
    };
    const Row cases[] = {
        {"", 0},          {"12", 12},          {"  -7x", -7},        {"+3", 3},
        {"abc", 0},       {"-", 0},            {" 4 5", 4},          {"\t8", 8},
        {"007", 7},       {"3.9", 3},          {"x12", 0},           {"- 4", 0},
        {"99999999999", INT_MAX},              {"-99999999999", INT_MIN},
        {"-2147483648", INT_MIN},              {"2147483647", INT_MAX},
    };
    for (const Row& c : cases)
        EXPECT_EQ(readLeadingInt(c.text), c.expected) << '"' << c.text << '"';
}

// A ZENTTW_ index is its leading number clamped into range; text that is
// not a whole number, or a number out of range, says so.
TEST(ScenarioEnv, IndexIsTheLeadingIntegerClampedAndSaysWhatIsWrong)
{
    struct ReadCase
    {
        const char* text;
        int index;
        const char* problem;
    };
    const ReadCase cases[] = {
        {"3", 3, ""},
        {" +3 ", 3, ""},
        {"0", 0, ""},
        {"24", 24, ""},
        {"abc", 0, "is not a number"},
        {"3x", 3, "is not a number"},
        {"1,2", 1, "is not a number"},
        {"", 0, "is not a number"},
        {"-", 0, "is not a number"},
        {"-1", 0, "is out of range (0 to 24)"},
        {"25", 24, "is out of range (0 to 24)"},
        {"99999999999", 24, "is out of range (0 to 24)"},
    };
    for (const ReadCase& c : cases)
    {
        const IndexReading reading = readIndex(c.text, 25);
        EXPECT_EQ(reading.index, c.index) << "'" << c.text << "'";
        EXPECT_EQ(reading.problem, c.problem) << "'" << c.text << "'";
    }
}

TEST(ScenarioEnv, UnsetIsZeroAndFlagsNeedExactlyOne)
{
    ::unsetenv("ZENTTW_UNIT_VALUE");
    EXPECT_EQ(envInt("ZENTTW_UNIT_VALUE"), 0);
    EXPECT_FALSE(envFlag("ZENTTW_UNIT_VALUE"));

    const std::pair<const char*, bool> flags[] = {
        {"1", true}, {"01", false}, {"1 ", false}, {" 1", false}, {"true", false}, {"", false}, {"2", false},
    };
    for (const auto& [value, on] : flags)
    {
        ::setenv("ZENTTW_UNIT_VALUE", value, 1);
        EXPECT_EQ(envFlag("ZENTTW_UNIT_VALUE"), on) << '"' << value << '"';
    }
    ::setenv("ZENTTW_UNIT_VALUE", " 15 chapters", 1);
    EXPECT_EQ(envInt("ZENTTW_UNIT_VALUE"), 15);
    ::unsetenv("ZENTTW_UNIT_VALUE");
}

TEST(ScenarioLog, NumberFormats)
{
    EXPECT_EQ(formatFixed(2.0), "2.000000");
    EXPECT_EQ(formatFixed(-0.5f), "-0.500000");
    EXPECT_EQ(formatNumber(2.0), "2");
    EXPECT_EQ(formatNumber(1.25f), "1.25");
    EXPECT_EQ(formatNumber(1234567.0), "1.23457e+06");
    EXPECT_EQ(formatNumber(0.1f), "0.1");
}

class ScenarioTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"no_such_scenario"};
    std::string logPath = appData.path + "/log.txt";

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
    // Frames of 1/60 s until the step time passes the wait.
    int framesUntilAbove(float wait)
    {
        int frames = 0;
        do
        {
            game.scenarioBeforeUpdate(frameStep(0.0f, true));
            ++frames;
        } while (game.scenario.stepTime <= wait && frames < 100000);
        return frames;
    }
};

TEST_F(ScenarioTest, FirstCallSeesOneFrameOfStepTime)
{
    game.scenarioBeforeUpdate(frameStep(0.0f, true));
    EXPECT_EQ(game.scenario.stepTime, 1.0f / 60.0f);
}

TEST_F(ScenarioTest, WaitsActOnTheFrameTheFloatSumPassesThem)
{
    EXPECT_EQ(framesUntilAbove(1.5f), 91);
    setStep(game.scenario, 3);
    EXPECT_EQ(framesUntilAbove(1.0f), 61);
    EXPECT_EQ(game.scenario.step, 3);

    // After 90 frames the single-precision sum is still just below 1.5.
    setStep(game.scenario, 4);
    for (int i = 0; i < 90; ++i)
        game.scenarioBeforeUpdate(frameStep(0.0f, true));
    EXPECT_LT(game.scenario.stepTime, 1.5f);
    EXPECT_GT(game.scenario.stepTime, 1.4999f);
}

TEST_F(ScenarioTest, UnknownNameEndsAfterOneFrameWithAnEmptyLog)
{
    openLog();
    game.scenarioBeforeUpdate(frameStep(0.0f, true));
    ASSERT_TRUE(game.running);
    game.scenarioAfterFrame(frameStep(0.0f, true));
    EXPECT_FALSE(game.running);
    game.log.close();
    EXPECT_EQ(readLog(), "");
}

TEST_F(ScenarioTest, TimeoutOnlyAfterTheStepLimit)
{
    openLog();
    game.scenario.stepTime = 1800.0f;
    EXPECT_FALSE(game.checkScenarioTimeout());
    EXPECT_TRUE(game.running);
    EXPECT_EQ(readLog(), "");

    game.scenario.stepTime = std::nextafter(1800.0f, 2000.0f);
    EXPECT_TRUE(game.checkScenarioTimeout());
    EXPECT_FALSE(game.running);
    EXPECT_EQ(readLog(), "timeout\n");
}

TEST_F(ScenarioTest, LogLinesAreFlushedAtOnceAndEventsIndented)
{
    openLog();
    game.logLine("chapter 1");
    EXPECT_EQ(readLog(), "chapter 1\n");
    game.logEvent("cast 3");
    EXPECT_EQ(readLog(), "chapter 1\n  cast 3\n");
}

TEST_F(ScenarioTest, NothingIsLoggedInANormalRunOrWithoutALog)
{
    game.logLine("no log open");  // must not crash or create anything
    openLog();
    game.scenarioMode = false;
    game.logLine("normal run");
    EXPECT_EQ(readLog(), "");
}

TEST_F(ScenarioTest, OneShotRequestsActInExactlyOneFrame)
{
    const auto frame = [this] {
        game.input = PlayerInput{};
        game.scenarioBeforeUpdate(frameStep(0.0f, true));
    };
    game.scenario.pressMove = 1;
    game.scenario.pressTransform = true;
    game.scenarioSpell = 2;
    game.scenario.pendingClick = true;
    game.scenario.clickX = 480.0f;
    game.scenario.clickY = 270.0f;
    frame();
    EXPECT_TRUE(game.input.jumpPressed);
    EXPECT_TRUE(game.input.jumpHeld);
    EXPECT_TRUE(game.input.transformPressed);
    EXPECT_EQ(game.input.spellKey, 2);
    EXPECT_TRUE(game.input.click);
    EXPECT_EQ(game.input.pointerX, 480.0f);
    EXPECT_EQ(game.input.pointerY, 270.0f);
    frame();
    EXPECT_FALSE(game.input.jumpPressed);
    EXPECT_FALSE(game.input.transformPressed);
    EXPECT_EQ(game.input.spellKey, -1);
    EXPECT_FALSE(game.input.click);

    game.scenario.pressMove = 2;
    game.scenario.pressGolden = 2;
    frame();
    EXPECT_TRUE(game.input.spinPressed);
    EXPECT_FALSE(game.input.jumpPressed);
    EXPECT_TRUE(game.input.rainPressed);
    frame();
    EXPECT_FALSE(game.input.spinPressed);
    EXPECT_FALSE(game.input.rainPressed);
}

TEST_F(ScenarioTest, JumpHoldLastsUntilItsTimeIsUsedUp)
{
    // Three frames of 1/60 s (0.016666668 each) use up 0.05 s.
    game.scenario.jumpHoldTime = 0.05f;
    int held = 0;
    for (int i = 0; i < 10; ++i)
    {
        game.input = PlayerInput{};
        game.scenarioBeforeUpdate(frameStep(0.0f, true));
        held += game.input.jumpHeld ? 1 : 0;
    }
    EXPECT_EQ(held, 3);
    EXPECT_LE(game.scenario.jumpHoldTime, 0.0f);
}

TEST_F(ScenarioTest, SteerWorldFollowsTheCameraYaw)
{
    game.camera.yaw = 0.0f;
    game.steerWorld(Vec3{0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(game.input.moveY, 1.0f);
    EXPECT_NEAR(game.input.moveX, 0.0f, 1e-6f);

    // Facing +x, a step along +x is straight ahead; along -z it is to the left.
    game.camera.yaw = 1.5707964f;
    game.steerWorld(Vec3{1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(game.input.moveY, 1.0f);
    EXPECT_NEAR(game.input.moveX, 0.0f, 1e-6f);
    game.steerWorld(Vec3{0.0f, 0.0f, -1.0f});
    EXPECT_NEAR(game.input.moveY, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(game.input.moveX, -1.0f);
}

TEST_F(ScenarioTest, PlayerOneKeepsTheSimulatedInputAndCameraOnPlay)
{
    game.switchScreen(Screen::Play);
    game.input.moveY = 0.5f;
    game.camera.yaw = 2.0f;
    game.scenarioAfterFrame(frameStep(0.0f, true));
    EXPECT_EQ(game.localPlayers[0].input.moveY, 0.5f);
    EXPECT_EQ(game.localPlayers[0].camera.yaw, 2.0f);
}

TEST(ScenarioDump, ListsTwentyRoutesInOneFrame)
{
    TempAppData appData;
    ZentTimewheel game{"dump"};
    const std::string logPath = appData.path + "/log.txt";
    game.log.open(logPath);
    game.scenarioBeforeUpdate(frameStep(0.0f, true));
    game.scenarioAfterFrame(frameStep(0.0f, true));
    EXPECT_FALSE(game.running);
    game.log.close();

    // Each chapter line is followed by its route; only the first route
    // platform has no gap part.
    std::ifstream in(logPath);
    std::string line;
    int chapters = 0;
    int routeLines = 0;
    bool first = false;
    while (std::getline(in, line))
    {
        if (line.rfind("chapter ", 0) == 0)
        {
            ++chapters;
            EXPECT_EQ(line, "chapter " + std::to_string(chapters));
            first = true;
            continue;
        }
        ++routeLines;
        EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
        EXPECT_EQ(line.find("  gap ") == std::string::npos, first) << line;
        first = false;
    }
    EXPECT_EQ(chapters, 20);
    EXPECT_GT(routeLines, 20 * 5);
}

// The walk request turns both cameras toward the hub's Multi-Stone and walks
// straight ahead every frame until cleared; not while player 1 respawns or
// off the Play screen.
TEST_F(ScenarioTest, WalkRequestSteersTowardTheMultiStone)
{
    game.enterHourkeep();
    game.switchScreen(Screen::Play);
    game.localPlayers[0].state.position = game.level.multiStonePos + Vec3{-6.0f, 0.0f, -6.0f};
    game.scenarioWalk = true;
    for (int frame = 0; frame < 2; ++frame)
    {
        game.input = PlayerInput{};
        game.camera.yaw = 0.0f;
        game.scenarioBeforeUpdate(frameStep(0.0f, true));
        EXPECT_NEAR(game.camera.yaw, 0.7853982f, 1e-5f);
        EXPECT_NEAR(game.localPlayers[0].camera.yaw, 0.7853982f, 1e-5f);
        EXPECT_EQ(game.input.moveX, 0.0f);
        EXPECT_EQ(game.input.moveY, 1.0f);
    }
    EXPECT_TRUE(game.scenarioWalk);

    game.localPlayers[0].state.respawnDelay = 0.5f;
    game.input = PlayerInput{};
    game.camera.yaw = 0.0f;
    game.scenarioBeforeUpdate(frameStep(0.0f, true));
    EXPECT_EQ(game.camera.yaw, 0.0f);
    EXPECT_EQ(game.input.moveY, 0.0f);

    game.localPlayers[0].state.respawnDelay = 0.0f;
    game.switchScreen(Screen::Pause);
    game.scenarioBeforeUpdate(frameStep(0.0f, true));
    EXPECT_EQ(game.input.moveY, 0.0f);
}
