// The whole-chapter scenarios without a window: the chapter queue of "bot",
// its cleared and stuck reports, the "duo" follower with its catch-up and
// the "spice" input feed.
#include "core/game.hpp"
#include "scenario/autopilot.hpp"
#include "scenario/bot_battle.hpp"
#include "draw_log_fixture.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TEST(BotChapterQueue, ListReplacesTheRangeAndEmptyPiecesAreChapterZero)
{
    struct QueueCase
    {
        const char* list;
        int from;
        int to;
        std::vector<int> queue;
    };
    // An empty list falls back to the range, whose end is left out: 17 to 20 gives 17, 18, 19, and
    // 5 to 5 gives nothing. A list that is not empty wins over the range, keeps its order and its
    // repeats, and a comma at the end adds one more empty piece. In the row with 12x reading stops
    // at the letter, and -1 comes through unchanged, so limiting to real chapters has to happen
    // later.
    const QueueCase cases[] = {
        {"", 0, 20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"", 5, 5, {}},
        {"", 17, 20, {17, 18, 19}},
        {"7,2,7", 5, 9, {7, 2, 7}},
        {"3,,4", 0, 20, {3, 0, 4}},
        {",", 0, 20, {0, 0}},
        {"5,", 0, 20, {5, 0}},
        {",,9", 0, 20, {0, 0, 9}},
        {" 12x, -1", 0, 20, {12, -1}},
        {"0", 3, 4, {0}},
    };
    for (const QueueCase& c : cases)
        EXPECT_EQ(botChapterQueue(c.list, c.from, c.to), c.queue) << "'" << c.list << "'";
}

namespace
{
class BotScenarioTest : public ::testing::Test
{
protected:
    // The order of these members matters: the folder is made first, the game next, and logPath
    // last because it is built from the folder's path.
    TempAppData appData;
    ZentTimewheel game{"bot"};
    std::string logPath = appData.path + "/log.txt";

    void SetUp() override { game.log.open(logPath); }

    // Reads the log afresh through a stream of its own while the game still has the file open. The
    // checks built on it need each line to have reached the file as soon as it is logged.
    std::vector<std::string> logLines()
    {
        std::ifstream in(logPath);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Runs the scenario's two hooks without game.update, so the world stands still between frames.
    // Tests set screens, times and counters by hand and see just the scenario's answer to them.
    void frame()
    {
        game.scenarioBeforeUpdate(1.0f / 60.0f);
        game.runScenarioBot();
    }
};
}  // namespace

TEST_F(BotScenarioTest, PlaysTheListedChaptersAndReportsEachClearedOne)
{
    ScopedEnv list("ZENTTW_LIST", "2,0");
    // A start at 5 would open with chapter 6. It is set to show that the list wins when both are
    // given.
    ScopedEnv from("ZENTTW_FROM", "5");
    frame();  // step 0: the queue
    frame();  // step 1: chapter 3 is entered
    // The scenario's steps are 0 for building the queue, 1 for entering the next chapter and 2 for
    // playing it. A chapter that ends, cleared or stuck, goes back to 1.
    EXPECT_EQ(game.scenario.step, 2);
    EXPECT_EQ(game.level.chapter, 2);
    EXPECT_EQ(game.screen, Screen::Play);
    EXPECT_TRUE(game.scenarioNoHarm);
    EXPECT_EQ(game.currentSave, -1);

    // The report cuts the time to whole seconds and does not round: 75.9 is written as 75s.
    game.chapterPlay.playTime = 75.9f;
    game.chapterPlay.falls = 2;
    game.chapterPlay.sparks = 4;
    game.screen = Screen::ChapterClear;
    frame();
    EXPECT_EQ(game.scenario.step, 1);
    const std::vector<std::string> lines = logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "chapter 3 CLEARED in 75s, falls 2, sparks 4/" + std::to_string(game.chapterPlay.sparksPlaced));
    EXPECT_EQ(lines.front(), "chapter 3 starts with hero 0 (Sl)");
    // The log holds the start line, one line for each puzzle of the level and the cleared line,
    // hence the 2 on top of the puzzles.
    EXPECT_EQ(lines.size(), game.level.puzzles.size() + 2);

    frame();  // chapter 1 next
    EXPECT_EQ(game.level.chapter, 0);
    // A chapter may also end by going straight to a story scene without the clear screen. That has
    // to count as cleared too, or the run would wait on it.
    game.screen = Screen::StoryScene;
    frame();
    EXPECT_EQ(logLines().back().rfind("chapter 1 CLEARED in ", 0), 0u);
    // With nothing left in the queue the run stops by itself. It has not failed, because both
    // chapters were cleared.
    frame();  // the queue is empty
    EXPECT_FALSE(game.running);
    EXPECT_FALSE(game.runFailed);
}

// Chapter numbers and heroes beyond the game's play the nearest there is,
// and the reports name what was played.
TEST_F(BotScenarioTest, NumbersBeyondTheStoryPlayAndReportTheNearestChapterAndHero)
{
    struct RunCase
    {
        const char* list;
        const char* from;
        const char* to;
        const char* hero;
        // Expected chapters counted from 0, as in the level, while the log counts from 1. A list
        // of 25 and -3 is therefore entered as 19 and 0 and reported as chapters 20 and 1.
        std::vector<int> chapters;
        int playedHero;
    };
    const auto step = [](ZentTimewheel& run) {
        run.scenarioBeforeUpdate(1.0f / 60.0f);
        run.runScenarioBot();
    };
    const int lastHero = heroCount() - 1;
    // Pieces of a list are moved to the nearest chapter, but a range is cut to what exists: 18 to
    // 40 plays 18 and 19, -2 to 1 plays 0, and 30 to 40 plays nothing instead of chapter 20 over
    // and over. A hero of 99 becomes the last one and -4 becomes hero 0.
    const RunCase cases[] = {
        {"25,-3", nullptr, nullptr, "99", {19, 0}, lastHero},
        {nullptr, "18", "40", "-4", {18, 19}, 0},
        {nullptr, "-2", "1", "3", {0}, 3},
        {nullptr, "30", "40", nullptr, {}, 0},
    };
    for (const RunCase& c : cases)
    {
        ZentTimewheel run{"bot"};
        const std::string path = appData.path + "/runs.txt";
        run.log.open(path);
        ScopedEnv list("ZENTTW_LIST", c.list);
        ScopedEnv from("ZENTTW_FROM", c.from);
        ScopedEnv to("ZENTTW_TO", c.to);
        ScopedEnv hero("ZENTTW_HERO", c.hero);
        // The first step reads the variables and builds the queue, so they have to be set before
        // it.
        step(run);
        for (int chapterIndex : c.chapters)
        {
            step(run);
            ASSERT_EQ(run.scenario.step, 2) << c.list;
            EXPECT_EQ(run.level.chapter, chapterIndex);
            EXPECT_EQ(run.hero, c.playedHero);
            run.screen = Screen::ChapterClear;
            step(run);
            std::ifstream in(path);
            std::string line, last;
            // Keeps the last line of the file, which right after a clear is the report of the
            // chapter just played.
            while (std::getline(in, line))
                last = line;
            EXPECT_EQ(last.rfind("chapter " + std::to_string(chapterIndex + 1) + " CLEARED in ", 0), 0u) << last;
        }
        step(run);
        // The list may be a null pointer, and writing one to a stream is undefined, so the message
        // falls back to the start value, which is set in those rows.
        EXPECT_FALSE(run.running) << (c.list ? c.list : c.from);
    }
}

// A hero, or a piece of the chapter list, that is not a number or is out of
// range is named once on the error output with what the run plays in its
// place, and the log names the hero at every chapter's start.
TEST_F(BotScenarioTest, TyposAreNamedOnceAndEveryChapterNamesItsHero)
{
    struct TypoCase
    {
        const char* list;
        const char* hero;
        std::vector<std::string> named;   // lines of the error output, in order
        std::vector<std::string> starts;  // the log's chapter start lines, in order
    };
    const int lastHero = heroCount() - 1;
    const std::string lastHeroText = std::to_string(lastHero) + " (" + heroTable()[lastHero].name + ")";
    // A hero of 1x is reported as not a number, yet the digit in front still counts and hero 1
    // plays. Spaces around a piece are fine: the 2 of the third row draws no message, while 25 is
    // moved to 19. The last row has nothing wrong and must leave the error output empty.
    const TypoCase cases[] = {
        {"1,x", "abc",
         {"ZentTimewheel: ZENTTW_LIST piece \"x\" is not a number; the run plays 0 (chapter 1) in its place",
          "ZentTimewheel: ZENTTW_HERO \"abc\" is not a number; the run plays hero 0"},
         {"chapter 2 starts with hero 0 (Sl)", "chapter 1 starts with hero 0 (Sl)"}},
        {"3,", "1x",
         {"ZentTimewheel: ZENTTW_LIST piece \"\" is not a number; the run plays 0 (chapter 1) in its place",
          "ZentTimewheel: ZENTTW_HERO \"1x\" is not a number; the run plays hero 1"},
         {"chapter 4 starts with hero 1 (Fr)", "chapter 1 starts with hero 1 (Fr)"}},
        {" 2 ,25", "99",
         {"ZentTimewheel: ZENTTW_LIST piece \"25\" is out of range (0 to 19); the run plays 19 (chapter 20) in its "
          "place",
          "ZentTimewheel: ZENTTW_HERO \"99\" is out of range (0 to " + std::to_string(lastHero) +
              "); the run plays hero " + std::to_string(lastHero)},
         {"chapter 3 starts with hero " + lastHeroText, "chapter 20 starts with hero " + lastHeroText}},
        {"2", "3", {}, {"chapter 3 starts with hero 3 (Ktr)"}},
    };
    for (const TypoCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.list) + " / " + c.hero);
        const std::string path = appData.path + "/typos.txt";
        ZentTimewheel run{"bot"};
        run.log.open(path);
        ScopedEnv list("ZENTTW_LIST", c.list);
        ScopedEnv hero("ZENTTW_HERO", c.hero);
        const auto step = [&run] {
            run.scenarioBeforeUpdate(1.0f / 60.0f);
            run.runScenarioBot();
        };
        // Capturing starts before the queue is built, since the messages may come at that point,
        // and lasts to the end of the run. A message repeated at a later chapter is therefore
        // caught as well.
        testing::internal::CaptureStderr();
        step();  // the queue and the hero
        for (std::size_t chapter = 0; chapter < c.starts.size(); ++chapter)
        {
            step();  // the chapter is entered
            run.screen = Screen::ChapterClear;
            step();
        }
        // One more step with an empty queue ends the run.
        step();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(run.running);

        std::vector<std::string> named;
        // Splitting the output into lines lets one comparison check wording, order and number.
        // Anything else written to the error output would also make it fail.
        std::istringstream errorLines(errors);
        for (std::string line; std::getline(errorLines, line);)
            named.push_back(line);
        EXPECT_EQ(named, c.named);
        // Closing the log makes sure everything is in the file before it is read back.
        run.log.close();
        std::ifstream in(path);
        std::vector<std::string> starts;
        // The log also holds puzzle and report lines, so just the start lines are picked out for
        // the comparison.
        for (std::string line; std::getline(in, line);)
            if (line.find(" starts with hero ") != std::string::npos)
                starts.push_back(line);
        EXPECT_EQ(starts, c.starts);
    }
}

TEST_F(BotScenarioTest, NoProgressForSeventySecondsIsStuckButAFightNeverIs)
{
    ScopedEnv list("ZENTTW_LIST", "0");
    frame();
    frame();
    ASSERT_EQ(game.scenario.step, 2);
    game.screen = Screen::Pause;  // the autopilot stays out of it; only the report runs
    game.scenario.lastProgressTime = 0.0f;

    game.arenaFights.arenaFight = true;
    // 80 s without progress is more than the 70 s allowed, yet the chapter goes on. The fight
    // moves lastProgressTime up to the present, so the count begins again when the fight ends.
    game.scenario.stepTime = 80.0f;
    frame();
    EXPECT_EQ(game.scenario.step, 2);
    EXPECT_GT(game.scenario.lastProgressTime, 79.9f);

    EXPECT_FALSE(game.runFailed);

    game.arenaFights.arenaFight = false;
    // Exactly 70 s after the last progress, which is already enough: the limit counts as reached
    // and does not have to be passed.
    game.scenario.stepTime = game.scenario.lastProgressTime + 70.0f;
    testing::internal::CaptureStderr();
    frame();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.scenario.step, 1);
    // The run goes on to the next chapter, fails in the end, and says why on
    // stderr, not in its log.
    EXPECT_TRUE(game.running);
    EXPECT_TRUE(game.runFailed);
    // One stuck chapter makes the whole run fail at its end, even though the run itself keeps
    // going.
    EXPECT_FALSE(game.finishRun());
    EXPECT_NE(message.find("chapter 1 is stuck"), std::string::npos) << message;
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 3u);
    // The report ends with the summary. Counting back from it, the line before names the zone and
    // the one before that the screen, so code that adds a line to the report has to keep these
    // three last and in this order.
    EXPECT_EQ(lines.back(), "chapter 1 STUCK at path " + std::to_string(game.scenario.routeTarget) + "/" +
                                std::to_string(game.level.route.size()) + " falls 0");
    EXPECT_EQ(lines[lines.size() - 2].rfind("  stuck in zone 1 (", 0), 0u);
    EXPECT_EQ(lines[lines.size() - 3].rfind("  screen 6 note ", 0), 0u);
}

TEST_F(BotScenarioTest, AChapterPastFifteenMinutesIsStuckEvenInAFight)
{
    ScopedEnv list("ZENTTW_LIST", "0");
    frame();
    frame();
    game.screen = Screen::Pause;
    game.arenaFights.arenaFight = true;
    // 900 s is the limit for a whole chapter. The fight flag, which holds off the 70 s rule, gives
    // no extra time here.
    game.scenario.stepTime = 900.0f;
    testing::internal::CaptureStderr();
    frame();
    // The text is not needed, but the capture has to be closed, as GoogleTest allows just one
    // capture of a stream at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.scenario.step, 1);
    EXPECT_TRUE(game.runFailed);
    const std::string last = logLines().back();
    // The fight flag was set without any boss, and the report then gives -1 for its health. Only
    // the end of the line is compared, because the route numbers before it depend on the level.
    const std::string suffix = " falls 0 (in boss fight, boss hp -1)";
    // Checked first because the subtraction below is unsigned: a line shorter than the suffix
    // would wrap round to a huge start position.
    ASSERT_GE(last.size(), suffix.size());
    EXPECT_EQ(last.substr(last.size() - suffix.size()), suffix);
}

// A chapter reported stuck halfway along a shard walk and in a fall: the next
// one starts its route afresh, with no walk, fall or tick lines of the last.
TEST_F(BotScenarioTest, TheNextChapterStartsWithNothingLeftOfAStuckOne)
{
    ScopedEnv list("ZENTTW_LIST", "2,3");
    frame();
    frame();
    game.screen = Screen::Pause;
    // From here on the fields get values that a fresh chapter would not have, so anything that is
    // not reset shows up below. The 900 s then end the chapter in the middle of all this.
    game.scenario.routeTarget = 33;
    game.scenario.puzzleIndex = 0;
    game.scenario.puzzleBranch = 1;
    game.scenario.branchPos = 2;
    game.scenario.fallLogged = true;
    game.scenario.tickLog = {"1.0: pos 0,0,0"};
    game.scenario.stepTime = 900.0f;
    testing::internal::CaptureStderr();
    frame();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(game.scenario.step, 1);
    frame();  // chapter 4 is entered
    ASSERT_EQ(game.level.chapter, 3);
    // A fresh route aims at point 1, not 0. For the puzzle, -1 means that none is being walked to,
    // because 0 is a valid index.
    EXPECT_EQ(game.scenario.routeTarget, 1);
    EXPECT_EQ(game.scenario.puzzleIndex, -1);
    EXPECT_EQ(game.scenario.puzzleBranch, 0);
    EXPECT_EQ(game.scenario.branchPos, 0);
    EXPECT_FALSE(game.scenario.fallLogged);
    EXPECT_TRUE(game.scenario.tickLog.empty());
    EXPECT_FLOAT_EQ(game.scenario.lastProgressTime, 0.0f);
}

// A list that plays a chapter again keeps each pass's shots: the first pass
// has the plain names, later ones carry their pass number.
TEST(BotShots, ARepeatedChapterKeepsEachPassApart)
{
    TempAppData appData;
    ZentTimewheel game{"bot"};
    ASSERT_TRUE(startWithRealFont(game, appData));
    ScopedEnv list("ZENTTW_LIST", "0,1,0");
    const auto frame = [&game] {
        game.scenarioBeforeUpdate(1.0f / 60.0f);
        game.runScenarioBot();
    };
    frame();  // the queue
    for (int pass = 0; pass < 3; ++pass)
    {
        frame();  // the next chapter is entered
        ASSERT_EQ(game.scenario.step, 2);
        // Sets the clock to the moment of the shot and calls the bot hook directly, without the
        // other hook in between. The same is done again below to end the chapter.
        game.scenario.stepTime = 10.0f;  // the 10 s shot
        game.runScenarioBot();
        // Ending the last pass as stuck, just past the 900 s limit, covers the second kind of
        // closing picture, so both clear and stuck names are tested.
        if (pass == 2)
            game.scenario.stepTime = 900.5f;  // the last pass is stuck
        else
            game.screen = Screen::ChapterClear;
        game.runScenarioBot();
        ASSERT_EQ(game.scenario.step, 1);
    }
    // Waits for the pictures still being written. Looking for the files before this could miss the
    // last ones.
    game.screenshots.finish();
    const std::string out = appData.path + "/out/";
    // Two pictures for each of the three passes. The pass number counts plays of the same chapter
    // and not places in the queue, so the third entry of the list, chapter 1 again, is pass2.
    for (const char* name : {"bot_ch1_10", "bot_ch1_clear", "bot_ch2_10", "bot_ch2_clear", "bot_ch1_pass2_10",
                             "bot_ch1_pass2_stuck"})
        EXPECT_TRUE(std::filesystem::exists(out + name + ".png")) << name;
    // The stuck picture belongs to the second pass and must not turn up under the plain name,
    // where it would pass for one of the first.
    EXPECT_FALSE(std::filesystem::exists(out + "bot_ch1_stuck.png"));
    EXPECT_FALSE(std::filesystem::exists(out + "bot_ch2_pass2_clear.png"));
}

namespace
{
// Two local players on one wide floor; player 2 follows player 1.
class DuoFollowerTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"duo"};

    void SetUp() override
    {
        game.splitScreen = true;
        game.level.addPlatform({0.0f, 0.0f, 0.0f}, 40.0f, 40.0f, 0.0f, false, KindStatic);
        // Both players start grounded on platform 0 with their cameras at yaw 0, so a test changes
        // just the values it is about.
        for (Character& player : game.localPlayers)
        {
            player.state.grounded = true;
            player.state.platform = 0;
            player.camera.yaw = 0.0f;
        }
    }
    CharacterState& one() { return game.localPlayers[0].state; }
    CharacterState& two() { return game.localPlayers[1].state; }
    void follow()
    {
        // Input from an earlier call is wiped first. A direction or a jump seen afterwards was set
        // by this call.
        game.input2 = PlayerInput{};
        game.followPlayerOne();
    }
};
}  // namespace

TEST_F(DuoFollowerTest, WalksAfterPlayerOneAlongItsOwnCamera)
{
    // 3 to the side and 4 ahead is a distance of 5, so the direction is 0.6 and 0.8. Since right
    // is -x, the sideways part comes out as -0.6.
    one().position = {3.0f, 0.0f, 4.0f};
    follow();
    // Camera yaw 0: forward is +z, right is -x.
    EXPECT_NEAR(game.input2.moveY, 0.8f, 1e-5f);
    EXPECT_NEAR(game.input2.moveX, -0.6f, 1e-5f);
    EXPECT_FALSE(game.input2.jumpPressed);

    // With the camera turned a quarter, forward is +x and right is +z. The same target now gives
    // 0.6 forward and 0.8 to the right, which shows that the input is relative to player 2's
    // camera and not to the world.
    game.localPlayers[1].camera.yaw = 3.14159265f / 2.0f;  // forward +x
    follow();
    EXPECT_NEAR(game.input2.moveY, 0.6f, 1e-5f);
    EXPECT_NEAR(game.input2.moveX, 0.8f, 1e-5f);

    one().position = {0.0f, 0.0f, 2.4f};  // close enough: stand
    follow();
    EXPECT_FLOAT_EQ(game.input2.moveX, 0.0f);
    EXPECT_FLOAT_EQ(game.input2.moveY, 0.0f);
    // Distances like these are walked. The jump to player 1's side is kept for a follower left
    // much further behind.
    EXPECT_EQ(game.scenario.duoCatchUps, 0);
}

TEST_F(DuoFollowerTest, JumpsWhenPlayerOneIsUpAndHoldsJumpInTheAir)
{
    struct JumpCase
    {
        Vec3 onePosition;
        bool oneGrounded;
        bool twoGrounded;
        bool pressed;
        bool held;
    };
    // Pressed and held differ in the last row: in the air Jump stays held without a new press. On
    // the ground a jump needs player 1 to be airborne or more than 0.8 higher, and also far enough
    // away, as the row at 1.9 shows.
    const JumpCase cases[] = {
        {{0, 0, 5}, true, true, false, false},
        {{0, 0, 5}, false, true, true, true},      // player 1 in the air
        {{0, 0.9f, 5}, true, true, true, true},    // player 1 more than 0.8 higher
        {{0, 0.7f, 5}, true, true, false, false},
        {{0, 0, 1.9f}, false, true, false, false}, // within 2: no jump
        {{0, 0, 5}, true, false, false, true},     // player 2 in the air holds Jump
    };
    for (const JumpCase& c : cases)
    {
        one().position = c.onePosition;
        one().grounded = c.oneGrounded;
        two().grounded = c.twoGrounded;
        follow();
        EXPECT_EQ(game.input2.jumpPressed, c.pressed) << c.onePosition.y << " " << c.onePosition.z;
        EXPECT_EQ(game.input2.jumpHeld, c.held) << c.onePosition.y << " " << c.onePosition.z;
    }
}

TEST_F(DuoFollowerTest, FallingFarBehindPutsPlayerTwoBehindPlayerOne)
{
    one().position = {20.0f, 1.0f, 0.0f};
    one().facing = 3.14159265f / 2.0f;  // facing +x
    two().velocity = {3.0f, -2.0f, 0.0f};
    follow();
    EXPECT_EQ(game.scenario.duoCatchUps, 1);
    // Player 2 lands 1.5 behind player 1 against its facing, 20 less 1.5, and 0.5 above its height
    // of 1. Its old speed is cleared so that it does not slide on from there.
    EXPECT_NEAR(two().position.x, 18.5f, 1e-4f);
    EXPECT_NEAR(two().position.y, 1.5f, 1e-4f);
    EXPECT_NEAR(two().position.z, 0.0f, 1e-4f);
    EXPECT_EQ(two().velocity, Vec3{});
    // The camera target moves along with the character, to 1.4 above its new height of 1.5. Left
    // behind, the view would have to travel the whole way after it.
    EXPECT_NEAR(game.localPlayers[1].camera.target.y, 2.9f, 1e-4f);

    // Far below also counts; not while player 1 is in the air or player 2 is down.
    two().position = {19.0f, -8.5f, 0.0f};
    // Here player 2 is just 1 away on x but 9.5 below player 1, so the drop alone brings on the
    // catch-up.
    follow();
    EXPECT_EQ(game.scenario.duoCatchUps, 2);
    two().position = {-20.0f, 0.0f, 0.0f};
    // From 40 away each condition is tried by itself: first player 1 in the air, then, with that
    // undone, player 2 waiting to respawn. Neither may move player 2 or add to the count.
    one().grounded = false;
    follow();
    one().grounded = true;
    two().respawnDelay = 1.0f;
    follow();
    EXPECT_EQ(game.scenario.duoCatchUps, 2);
    EXPECT_FLOAT_EQ(two().position.x, -20.0f);
}

TEST(SpiceFeed, AnAmbushIsFoughtOtherwiseTheGuardianPhaseSteers)
{
    TempAppData appData;
    ZentTimewheel game{"spice"};
    game.selectPlayerView(0);
    game.camera.yaw = 0.0f;
    const int floor = game.level.addPlatform({0.0f, 0.0f, 0.0f}, 10.0f, 10.0f, 0.0f, false, KindStatic);
    CharacterState& p = game.localPlayers[0].state;
    p.grounded = true;
    p.platform = floor;
    // Two uneven values that the autopilot would hardly produce by itself, so finding them in the
    // input shows that they were copied from the scenario.
    game.scenario.spiceMoveX = 0.25f;
    game.scenario.spiceMoveY = -0.5f;

    // Phase 15 leaves the stick alone and 16 is the first phase tried that passes the stored
    // direction on.
    game.scenario.spicePhase = 15;
    game.feedSpiceInput();
    EXPECT_FLOAT_EQ(game.input.moveX, 0.0f);

    game.scenario.spicePhase = 16;
    game.feedSpiceInput();
    EXPECT_FLOAT_EQ(game.input.moveX, 0.25f);
    EXPECT_FLOAT_EQ(game.input.moveY, -0.5f);

    // A live ambush enemy 5 ahead along +z: the autopilot walks at it.
    Ambush ambush;
    ambush.platform = floor;
    ambush.active = true;
    game.level.ambushes.push_back(ambush);
    Enemy enemy;
    enemy.pos = {0.0f, 0.0f, 5.0f};
    enemy.group = 1000;
    game.level.enemies.push_back(enemy);
    // The input is cleared but the phase stays at 16, so the stored direction could still be used.
    // Getting straight ahead instead of 0.25 and -0.5 shows that a running ambush comes first.
    game.input = PlayerInput{};
    game.feedSpiceInput();
    EXPECT_NEAR(game.input.moveX, 0.0f, 1e-5f);
    EXPECT_NEAR(game.input.moveY, 1.0f, 1e-5f);
}

TEST(BotBattleSeats, PairsSplitByCommasAndColonsAreClamped)
{
    const int last = heroCount() - 1;
    struct SeatCase
    {
        const char* text;
        std::vector<std::pair<int, int>> seats;
    };
    // Heroes are limited to the table and levels to 0 to 2, so 99:5 becomes the last hero at level
    // 2 and -4:-1 becomes 0 and 0. A bad pair ends the reading, which loses the valid 4:1 after it
    // but keeps the pairs before it. Spaces are skipped and can even stand in for the colon, as 1
    // 2 shows.
    const SeatCase cases[] = {
        {"3:2,7:0", {{3, 2}, {7, 0}}},
        {"3:2,7:0,5", {{3, 2}, {7, 0}}},   // a lone hero after the last pair adds nothing
        {"99:5,-4:-1", {{last, 2}, {0, 0}}},
        {"", {}},
        {"2:1,x:1,4:1", {{2, 1}}},         // reading stops at the first bad pair
        {" 1 2 , 3 : 0 ", {{1, 2}, {3, 0}}},
    };
    for (const SeatCase& c : cases)
        EXPECT_EQ(botBattleSeats(c.text), c.seats) << "'" << c.text << "'";
}

TEST(BotBattleScenario, OpensAPracticeLobbyWithTheListedBotsAndWatchGivesUpEveryLife)
{
    TempAppData appData;
    ZentTimewheel game{"botbattle"};
    const std::string logPath = appData.path + "/log.txt";
    game.log.open(logPath);
    ScopedEnv bots("ZENTTW_BOTS", "3:2,7:0");
    ScopedEnv hero("ZENTTW_HERO", "999");
    ScopedEnv watch("ZENTTW_VSWATCH", "1");
    game.scenarioBeforeUpdate(1.0f / 60.0f);
    game.runScenarioBotBattle();
    EXPECT_EQ(game.screen, Screen::Lobby);
    EXPECT_EQ(game.playerHero, heroCount() - 1);
    EXPECT_EQ(game.playerName, "You");
    // The player and the two listed bots. The player has the first place, so the bots follow from
    // index 1 in the order of the list.
    ASSERT_EQ(game.mpSession.players.size(), 3u);
    EXPECT_EQ(game.mpSession.players[1].hero, 3);
    EXPECT_EQ(game.mpSession.players[1].level, 2);
    EXPECT_EQ(game.mpSession.players[2].hero, 7);
    EXPECT_EQ(game.mpSession.players[2].level, 0);
    EXPECT_EQ(game.addBotHero, -1);
    EXPECT_EQ(game.addBotLevel, 1);
    EXPECT_EQ(game.scenario.botBattlePhase, 1);

    // Into the match: player 1 gives up all three lives once the countdown ends.
    game.scenario.stepTime = 1.6f;
    // 1.6 s into the lobby the scenario moves on to the match phase. The screen is then set by
    // hand, so the test does not wait for the match to open.
    game.runScenarioBotBattle();
    EXPECT_EQ(game.scenario.botBattlePhase, 2);
    game.screen = Screen::Play;
    game.matchPlay.countdown = 0.5f;
    game.runScenarioBotBattle();
    // Nothing may be given up while the countdown runs. The same call with the countdown at 0
    // takes all the lives at once.
    EXPECT_FALSE(game.matchPlay.fighter.eliminated);
    game.matchPlay.countdown = 0.0f;
    game.runScenarioBotBattle();
    EXPECT_TRUE(game.matchPlay.fighter.eliminated);
    EXPECT_EQ(game.matchPlay.fighter.lives, 0);
    ASSERT_NE(game.mpSession.ownPlayer(), nullptr);
    // The falls in the session have to agree with the lost lives: three lives gone are three
    // falls, so the standings match what the fighter's own state says.
    EXPECT_EQ(game.mpSession.ownPlayer()->falls, 3);
    game.log.close();
    std::ifstream in(logPath);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "practice lobby with 2 bots");
}
