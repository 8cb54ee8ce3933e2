#include "core/game.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(Frame, StepIsClampedOrFixed)
{
    EXPECT_FLOAT_EQ(frameStep(0.016f, false), 0.016f);
    EXPECT_FLOAT_EQ(frameStep(0.5f, false), 0.05f);
    EXPECT_FLOAT_EQ(frameStep(3.0f, false), 0.05f);
    EXPECT_FLOAT_EQ(frameStep(0.5f, true), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(frameStep(0.0001f, true), 1.0f / 60.0f);
}

// A run kept to real time (the "mp" run) steps 1/60 s a frame: a quick
// machine's frames wait for real time, and a frame that took half a second
// is not made up for by hurrying through the ones it missed, or the world
// would move several times faster than real time meanwhile. Its world never
// runs ahead of real time.
TEST(Frame, ARunKeptToRealTimeNeverHurries)
{
    struct Row
    {
        const char* name;
        double work;                    // seconds a frame's work takes
        double stallAt;                 // the frame begun then takes `stall` seconds, -1 none
        double stall;
        int leastSteps;                 // steps of 1/60 s in the last second at the least
    };
    const Row rows[] = {
        {"a quick machine", 0.002, -1.0, 0.0, 59},
        {"a machine that stalls for 0.5 s", 0.002, 1.0, 0.5, 59},
        {"a machine that stalls for 2 s", 0.002, 1.0, 2.0, 59},
        {"a machine that manages 40 frames a second", 0.025, -1.0, 0.0, 39},
    };
    for (const Row& row : rows)
    {
        long long frames = 0;
        double wall = 0.0;
        bool stalled = false;
        std::vector<double> steppedAt;
        while (wall < 5.0)
        {
            frames = pacedFrameCount(frames, static_cast<float>(wall));
            wall += wallClockWait(frames, static_cast<float>(wall));
            steppedAt.push_back(wall);
            EXPECT_LE(static_cast<double>(frames) / 60.0, wall + 1.0 / 60.0) << row.name << " at " << wall;
            const bool stalls = row.stallAt >= 0.0 && wall >= row.stallAt && !stalled;
            stalled = stalled || stalls;
            wall += stalls ? row.stall : row.work;
        }
        // However late a frame came, the next second of real time holds no
        // more than a second's frames and one at each end of it.
        for (std::size_t first = 0; first < steppedAt.size(); ++first)
        {
            const auto end = std::lower_bound(steppedAt.begin(), steppedAt.end(), steppedAt[first] + 1.0);
            if (end == steppedAt.end())
                break;
            EXPECT_LE(end - steppedAt.begin() - static_cast<long>(first), 62) << row.name << " from " << steppedAt[first];
        }
        const auto lastSecond = std::lower_bound(steppedAt.begin(), steppedAt.end(), wall - 1.0);
        EXPECT_GE(steppedAt.end() - lastSecond, row.leastSteps) << row.name;
    }
}

class GameTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};
};

TEST_F(GameTest, StartsOnTitleWithDefaults)
{
    EXPECT_TRUE(game.scenarioMode);
    EXPECT_EQ(game.screen, Screen::Title);
    EXPECT_EQ(game.currentSave, -1);
    std::mt19937 reference(12345);
    EXPECT_EQ(game.rng(), reference());
}

TEST_F(GameTest, NoUsableFontFailsStartUp)
{
    game.fontPaths = {"/nonexistent/bold.ttf", "/nonexistent/regular.ttf"};
    EXPECT_FALSE(game.init());
    EXPECT_FALSE(game.renderTexture.has_value());
}

TEST_F(GameTest, SettingsReturnsThroughControlsToWhereItOpened)
{
    game.setScreen(Screen::Pause);
    game.setScreen(Screen::SettingsScreen);
    game.setScreen(Screen::ControlsMenu);
    game.setScreen(Screen::SettingsScreen);
    EXPECT_EQ(game.returnScreen, Screen::Pause);
}

TEST_F(GameTest, SetScreenResetsMenuState)
{
    game.selectedButton = 4;
    game.eraseMode = true;
    game.eraseSlot = 2;
    game.screenTime = 9.0f;
    game.setScreen(Screen::Credits);
    EXPECT_EQ(game.selectedButton, 0);
    EXPECT_FALSE(game.eraseMode);
    EXPECT_EQ(game.eraseSlot, -1);
    EXPECT_EQ(game.screenTime, 0.0f);
}

TEST(ScreenMusic, MenuScreensAskForTheirTrack)
{
    EXPECT_STREQ(screenMusic(Screen::Title), "title");
    EXPECT_STREQ(screenMusic(Screen::MatchResults), "title");
    EXPECT_STREQ(screenMusic(Screen::SettingsScreen), "title");
    EXPECT_STREQ(screenMusic(Screen::Credits), "words");
    EXPECT_STREQ(screenMusic(Screen::Epilogue), "words");
    EXPECT_STREQ(screenMusic(Screen::Play), "");
    EXPECT_STREQ(screenMusic(Screen::Pause), "");
    EXPECT_STREQ(screenMusic(Screen::ControlsMenu), "");
}

TEST_F(GameTest, ChapterSelectCursorSitsOnTheChaptersCell)
{
    struct Row
    {
        int save;       // -1 for the No Save game
        int casesDone;
        int chapter;
        int cursor;
    };
    // Cells run row by row: chapter c is in column c / 2, row c % 2.
    const Row cases[] = {
        {0, 5, 12, 12},  // chapter 12 not open yet: the last open one, chapter 5
        {0, 5, 3, 11},   // chapter 3 is open
        {0, 0, 0, 0},
        {0, 20, 19, 19},
        {-1, 0, 12, 6},  // No Save: every chapter is open
        {-1, 0, 19, 19},
    };
    for (const Row& c : cases)
    {
        game.currentSave = c.save;
        game.progress().casesDone = c.casesDone;
        game.chapter = c.chapter;
        game.setScreen(Screen::ChapterSelect);
        EXPECT_EQ(game.selectedButton, c.cursor) << "save " << c.save << " chapter " << c.chapter;
    }
}

TEST_F(GameTest, RadioLineLastsByItsLength)
{
    game.scenarioName = "story";
    game.screen = Screen::Play;
    game.pushRadio("Ozz", "twenty characters!!!");
    ASSERT_EQ(game.radio.size(), 1u);
    // 2.5 + 0.045 * 20 = 3.4 s.
    for (int i = 0; i < 203; ++i)
        game.update(1.0f / 60.0f);
    EXPECT_EQ(game.radio.size(), 1u);
    for (int i = 0; i < 2; ++i)
        game.update(1.0f / 60.0f);
    EXPECT_TRUE(game.radio.empty());
    EXPECT_EQ(game.radioTime, 0.0f);
}

TEST_F(GameTest, RadioWaitsOffThePlayScreenAndQueueIsCapped)
{
    game.scenarioName = "bot";
    for (int i = 0; i < 7; ++i)
        game.pushRadio("Vex", "line");
    EXPECT_EQ(game.radio.size(), 5u);
    game.screen = Screen::Pause;
    for (int i = 0; i < 600; ++i)
        game.update(1.0f / 60.0f);
    EXPECT_EQ(game.radio.size(), 5u);
    EXPECT_EQ(game.radioTime, 0.0f);
}

TEST_F(GameTest, RadioIsSilentInOtherScenarios)
{
    game.pushRadio("Ozz", "hello");
    EXPECT_TRUE(game.radio.empty());
}

TEST_F(GameTest, DebugSpeedScalesPlayOnlyInNoSaveGames)
{
    game.screen = Screen::Play;
    game.settings.debug = true;
    game.debugState.gameSpeed = 0.5f;
    game.toastTime = 1.0f;
    game.debugState.debugMessageTime = 1.0f;
    game.update(0.04f);
    EXPECT_FLOAT_EQ(game.time, 0.02f);
    EXPECT_FLOAT_EQ(game.screenTime, 0.02f);
    EXPECT_FLOAT_EQ(game.toastTime, 0.96f);
    EXPECT_FLOAT_EQ(game.debugState.debugMessageTime, 0.96f);

    game.currentSave = 0;
    game.update(0.04f);
    EXPECT_FLOAT_EQ(game.time, 0.06f);

    game.currentSave = -1;
    game.screen = Screen::Pause;
    game.update(0.04f);
    EXPECT_FLOAT_EQ(game.time, 0.10f);
}

TEST_F(GameTest, MessageTimersStopAtZero)
{
    game.toastTime = 0.01f;
    game.update(0.05f);
    EXPECT_EQ(game.toastTime, 0.0f);
    EXPECT_EQ(game.debugState.debugMessageTime, 0.0f);
}

TEST_F(GameTest, NearestPlayerSkipsThoseWaitingToRespawn)
{
    game.localPlayers[0].state.position = {10.0f, 0.0f, 0.0f};
    game.localPlayers[1].state.position = {1.0f, 0.0f, 0.0f};
    const Vec3 origin{};
    EXPECT_EQ(game.nearestPlayer(origin), 0);  // one local player only
    game.splitScreen = true;
    EXPECT_EQ(game.nearestPlayer(origin), 1);
    game.localPlayers[1].state.respawnDelay = 0.5f;
    EXPECT_EQ(game.nearestPlayer(origin), 0);
    game.localPlayers[0].state.position = {1200.0f, 0.0f, 0.0f};
    EXPECT_EQ(game.nearestPlayer(origin), 1);  // more than 1000 farther
    game.localPlayers[0].state.position = {1.0f, 0.0f, 0.0f};
    game.localPlayers[1].state.respawnDelay = 0.0f;
    EXPECT_EQ(game.nearestPlayer(origin), 0);  // a tie goes to the lower index
}

TEST_F(GameTest, SelectPlayerViewCopiesWithoutWritingBack)
{
    game.localPlayers[1].hero = 7;
    game.localPlayers[1].input.jumpHeld = true;
    game.localPlayers[1].camera.yaw = 1.25f;
    game.selectPlayerView(1);
    EXPECT_EQ(game.activeCharacter, &game.localPlayers[1]);
    EXPECT_EQ(game.activeIndex, 1);
    EXPECT_EQ(game.hero, 7);
    EXPECT_TRUE(game.input.jumpHeld);
    EXPECT_EQ(game.camera.yaw, 1.25f);
    game.camera.yaw = 3.0f;
    game.selectPlayerView(0);
    EXPECT_EQ(game.localPlayers[1].camera.yaw, 1.25f);
}

// A scoped current character reads its record as selectPlayerView does,
// writes its input and camera back on exit and makes the one before current
// again, also when a bot's body is made current inside a local player's turn.
TEST_F(GameTest, CurrentCharacterWritesBackAndGivesThePreviousOneBack)
{
    game.localPlayers[0].hero = 2;
    game.localPlayers[0].camera.yaw = 0.5f;
    game.localPlayers[1].hero = 7;
    game.localPlayers[1].camera.yaw = 0.75f;
    game.selectPlayerView(0);
    Character bot;
    bot.hero = 4;
    bot.camera.yaw = -1.0f;
    bot.input.jumpHeld = true;
    {
        const CurrentCharacter second(game, 1);
        EXPECT_EQ(game.activeCharacter, &game.localPlayers[1]);
        EXPECT_EQ(game.hero, 7);
        EXPECT_EQ(game.camera.yaw, 0.75f);
        {
            const CurrentCharacter body(game, bot, 9);
            EXPECT_EQ(game.activeCharacter, &bot);
            EXPECT_EQ(game.activeIndex, 9);
            EXPECT_EQ(game.hero, 4);
            EXPECT_EQ(game.camera.yaw, -1.0f);
            EXPECT_TRUE(game.input.jumpHeld);
            game.camera.yaw = -2.0f;
            game.input.jumpHeld = false;
        }
        EXPECT_EQ(game.activeCharacter, &game.localPlayers[1]);
        EXPECT_EQ(game.activeIndex, 1);
        EXPECT_EQ(game.hero, 7);
        EXPECT_EQ(game.camera.yaw, 0.75f);
        game.camera.yaw = 1.25f;
        game.input.spinPressed = true;
    }
    EXPECT_EQ(bot.camera.yaw, -2.0f);
    EXPECT_FALSE(bot.input.jumpHeld);
    EXPECT_EQ(game.localPlayers[1].camera.yaw, 1.25f);
    EXPECT_TRUE(game.localPlayers[1].input.spinPressed);
    EXPECT_EQ(game.activeCharacter, &game.localPlayers[0]);
    EXPECT_EQ(game.activeIndex, 0);
    EXPECT_EQ(game.hero, 2);
    EXPECT_EQ(game.camera.yaw, 0.5f);
    EXPECT_FALSE(game.input.spinPressed);
}

TEST(CharacterState, DefaultsAndDeepCopy)
{
    CharacterState a;
    EXPECT_EQ(a.hearts, 3);
    EXPECT_EQ(a.maxHearts, 3);
    EXPECT_EQ(a.masteryLevel, 1);
    EXPECT_EQ(a.magic, 100.0f);
    EXPECT_EQ(a.flightMeter, 3.5f);
    EXPECT_EQ(a.railDirection, 1.0f);
    EXPECT_EQ(a.castDir, (Vec3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(a.platform, -1);
    EXPECT_EQ(a.lastPlatform, -1);
    EXPECT_EQ(a.rail, -1);
    a.history.push_back({1.0f, 2.0f, 3.0f});
    CharacterState b = a;
    b.history.clear();
    EXPECT_EQ(a.history.size(), 1u);
}

TEST_F(GameTest, DebugCodeTogglesTheModeAndSavesIt)
{
    for (char c : std::string("jun0319994pm!"))
        game.typeDebugCodeChar(static_cast<unsigned char>(c));
    EXPECT_EQ(game.debugState.codeText, "JUN0319994PM");  // folded, punctuation and a 13th character ignored
    game.checkDebugCode();
    EXPECT_TRUE(game.settings.debug);
    EXPECT_EQ(game.toastText, "Debug mode unlocked! Press F1 in a No Save game");
    EXPECT_EQ(game.toastTime, 3.0f);
    EXPECT_FALSE(game.debugState.codeBoxOpen);
    EXPECT_TRUE(loadSettings().debug);

    game.openDebugCodeBox();
    EXPECT_TRUE(game.debugState.codeText.empty());
    for (char c : std::string(debugCode()))
        game.typeDebugCodeChar(static_cast<unsigned char>(c));
    game.checkDebugCode();
    EXPECT_FALSE(game.settings.debug);
    EXPECT_EQ(game.toastText, "Debug mode switched off");
    EXPECT_FALSE(loadSettings().debug);

    game.openDebugCodeBox();
    game.typeDebugCodeChar('J');
    game.checkDebugCode();
    EXPECT_EQ(game.toastText, "Nothing happens...");
    EXPECT_FALSE(game.settings.debug);
}

// A match runs as a No Save game too, but neither the tools nor the debug
// speed may bend it.
TEST_F(GameTest, DebugToolsAndSpeedRefusedInAMatch)
{
    game.settings.debug = true;
    game.currentSave = -1;
    game.matchPlay.inMatch = true;
    game.screen = Screen::Play;
    game.debugState.gameSpeed = 2.0f;
    game.update(0.02f);
    EXPECT_FLOAT_EQ(game.time, 0.02f);
    const int hearts = game.localPlayers[0].state.hearts;
    game.localPlayers[0].state.hearts = 1;
    game.debugAction(10);
    game.debugAction(8);
    EXPECT_EQ(game.localPlayers[0].state.hearts, 1);
    EXPECT_EQ(game.debugState.gameSpeed, 2.0f);
    EXPECT_EQ(game.debugState.debugMessage, "Debug tools only work in No Save games");
    game.localPlayers[0].state.hearts = hearts;
}

TEST_F(GameTest, DebugToolsOnlyInNoSaveGames)
{
    game.settings.debug = true;
    game.currentSave = 0;
    game.debugAction(8);
    EXPECT_EQ(game.debugState.gameSpeed, 1.0f);
    EXPECT_EQ(game.debugState.debugMessage, "Debug tools only work in No Save games");
    EXPECT_EQ(game.debugState.debugMessageTime, 3.0f);

    game.currentSave = -1;
    const float speeds[] = {2.0f, 0.5f, 1.0f};
    for (float speed : speeds)
    {
        game.debugAction(8);
        EXPECT_EQ(game.debugState.gameSpeed, speed);
    }
    EXPECT_EQ(game.debugState.debugMessage, "Game speed x1");
    EXPECT_EQ(game.debugState.debugMessageTime, 2.5f);

    game.debugAction(1);
    EXPECT_TRUE(game.debugState.invincible);
    EXPECT_EQ(game.debugState.debugMessage, "Invincible: on");
    game.localPlayers[0].state.hearts = 1;
    game.localPlayers[1].state.maxHearts = 5;
    game.debugAction(10);
    EXPECT_EQ(game.localPlayers[0].state.hearts, 3);
    EXPECT_EQ(game.localPlayers[1].state.hearts, 5);
    game.debugAction(9);  // sets no message: the previous one shows again
    EXPECT_EQ(game.debugState.debugMessage, "Full hearts");
    EXPECT_EQ(debugPanelLabels(game.controls).size(), 10u);
    EXPECT_EQ(debugPanelLabels(game.controls)[9], "0  Full hearts");
}

// Fly and Invincible switched on in a No Save chapter do nothing in a match:
// the body falls and a hit costs a heart, as it does for everyone else.
TEST_F(GameTest, FlyAndInvincibleHaveNoEffectInAMatch)
{
    game.settings.debug = true;
    game.currentSave = -1;
    game.debugState.flying = true;
    game.debugState.invincible = true;
    game.level.killHeight = -1000.0f;
    for (const bool match : {false, true})
    {
        game.matchPlay.inMatch = match;
        CharacterState& body = game.localPlayers[0].state;
        body = CharacterState{};
        body.position = {0.0f, 50.0f, 0.0f};
        game.selectPlayerView(0);
        game.input = PlayerInput{};
        game.updatePlayer(1.0f / 60.0f);
        EXPECT_EQ(body.velocity.y < 0.0f, match) << "in a match: " << match;
        game.hurtPlayer({0.0f, 50.0f, -1.0f});
        EXPECT_EQ(body.hearts, match ? 2 : 3) << "in a match: " << match;
    }
}

// Tool 4 ends a running boss fight; away from a fight it takes both players
// to the current region's arena unless that arena is beaten already.
TEST_F(GameTest, DebugToolFourBeatsTheBossOrGoesToTheArena)
{
    game.settings.debug = true;
    game.enterChapter(1, 0);
    game.debugAction(3);
    EXPECT_EQ(game.chapterPlay.sparks, 50);
    EXPECT_EQ(game.debugState.debugMessage, "+50 sparks");

    game.splitScreen = true;
    game.chapterPlay.region = 2;
    game.selectPlayerView(1);
    game.localPlayers[0].state.velocity = Vec3{3.0f, 1.0f, 0.0f};
    game.debugAction(4);
    const Vec3 first = game.level.arenas[2].entry + Vec3{0.0f, 0.3f, 0.0f};
    const Vec3 second = first + Vec3{1.5f, 0.0f, 0.0f};
    const Vec3 lift{0.0f, 1.4f, 0.0f};
    EXPECT_EQ(game.debugState.debugMessage, "To the guardian of region 3");
    EXPECT_LT(length(game.localPlayers[0].state.position - first), 1e-4f);
    EXPECT_LT(length(game.localPlayers[1].state.position - second), 1e-4f);
    EXPECT_EQ(length(game.localPlayers[0].state.velocity), 0.0f);
    EXPECT_LT(length(game.localPlayers[1].camera.target - (second + lift)), 1e-4f);
    EXPECT_EQ(game.activeIndex, 0);
    EXPECT_LT(length(game.camera.target - (first + lift)), 1e-4f);

    // A beaten arena: nothing moves and the previous message shows again.
    game.level.arenas[2].beaten = true;
    game.localPlayers[0].state.position = Vec3{};
    game.debugAction(3);
    game.debugAction(4);
    EXPECT_EQ(length(game.localPlayers[0].state.position), 0.0f);
    EXPECT_EQ(game.debugState.debugMessage, "+50 sparks");

    game.arenaFights.arenaFight = true;
    game.arenaFights.boss = Boss{};
    game.arenaFights.boss->state = BossAttack;
    game.debugAction(4);
    EXPECT_EQ(game.arenaFights.boss->hp, 0);
    EXPECT_EQ(game.arenaFights.boss->state, BossDown);
    EXPECT_EQ(game.arenaFights.boss->stateTime, 1.5f);
    EXPECT_EQ(game.debugState.debugMessage, "Boss beaten");
}

// Tool 5 restarts the chapter at the next region's gate; on the last region
// it only says so.
TEST_F(GameTest, DebugToolFiveSkipsToTheNextRegion)
{
    game.settings.debug = true;
    game.enterChapter(2, 0);
    game.chapterPlay.sparks = 30;
    game.debugAction(5);
    EXPECT_EQ(game.chapterPlay.region, 1);
    EXPECT_EQ(game.chapterPlay.sparks, 0);
    EXPECT_EQ(game.debugState.debugMessage, "Region 2");
    EXPECT_EQ(game.debugState.debugMessageTime, 2.5f);

    const int last = static_cast<int>(game.level.regions.size()) - 1;
    game.enterChapter(2, last + 1);
    ASSERT_EQ(game.chapterPlay.region, last);
    game.chapterPlay.sparks = 30;
    game.debugAction(5);
    EXPECT_EQ(game.chapterPlay.region, last);
    EXPECT_EQ(game.chapterPlay.sparks, 30);
    EXPECT_EQ(game.debugState.debugMessage, "This is the last region");
}

TEST_F(GameTest, HubMapBuildsItsPreviewOncePerChapter)
{
    game.chapter = 4;
    game.setScreen(Screen::HubMap);
    EXPECT_EQ(game.previewChapter, 4);
    ASSERT_FALSE(game.chapterPreview.platforms.empty());
    // A second entry for the same chapter keeps the stage already built.
    game.chapterPreview.platforms.clear();
    game.setScreen(Screen::Title);
    game.setScreen(Screen::HubMap);
    EXPECT_TRUE(game.chapterPreview.platforms.empty());
    game.chapter = 5;
    game.setScreen(Screen::HubMap);
    EXPECT_FALSE(game.chapterPreview.platforms.empty());
    EXPECT_EQ(game.previewChapter, 5);
}

// The plain switch starts afresh what it is asked to: everything, the screen
// time only (play begins with the menu cursor where it was), or nothing
// (resumed play keeps its screen time).
TEST_F(GameTest, PlainScreenSwitchStartsAfreshWhatItIsAskedTo)
{
    struct Row
    {
        ScreenFresh fresh;
        float screenTime;
        int cursor;
        bool erasing;
    };
    for (const Row& row : {Row{ScreenFresh::Everything, 0.0f, 0, false}, Row{ScreenFresh::Clock, 0.0f, 3, true},
                           Row{ScreenFresh::Nothing, 2.5f, 3, true}})
    {
        game.screen = Screen::SaveSelect;
        game.screenTime = 2.5f;
        game.selectedButton = 3;
        game.eraseMode = true;
        game.eraseSlot = 1;
        game.switchScreen(Screen::Play, row.fresh);
        EXPECT_EQ(game.screen, Screen::Play);
        EXPECT_EQ(game.screenTime, row.screenTime);
        EXPECT_EQ(game.selectedButton, row.cursor);
        EXPECT_EQ(game.eraseMode, row.erasing);
        EXPECT_EQ(game.eraseSlot, row.erasing ? 1 : -1);
    }
}

// The Choice is kept by the save slot in use, or by the No Save game, and
// read back through the same door; the Era Shards are read the same way.
TEST_F(GameTest, RouteChoiceAndShardsBelongToTheSaveInUseOrTheNoSaveGame)
{
    game.saves[1].eraShards = 0b101;
    game.noSaveProgress.eraShards = 0b111;  // the No Save game keeps its shards apart
    game.noSaveShards = 0b10;
    game.currentSave = 1;
    EXPECT_EQ(game.eraShardMask(), 0b101);
    game.currentSave = -1;
    EXPECT_EQ(game.eraShardMask(), 0b10);

    game.currentSave = 1;
    game.setRouteChoice(2);
    EXPECT_EQ(game.saves[1].choice, 2);
    EXPECT_EQ(game.noSaveChoice, 0);
    EXPECT_EQ(game.routeChoice(), 2);
    game.currentSave = -1;
    EXPECT_EQ(game.routeChoice(), 0);
    game.setRouteChoice(1);
    EXPECT_EQ(game.noSaveChoice, 1);
    EXPECT_EQ(game.saves[1].choice, 2);
    EXPECT_EQ(game.routeChoice(), 1);
}

// The animation clock keeps its pace however long the game has run: a frame
// after a week of play moves it exactly as far as the first frame did, on the
// title, paused, or at any frame rate, and the model drawer follows it.
TEST_F(GameTest, AnimationClockStepAfterAWeekEqualsTheFirst)
{
    constexpr double week = 7.0 * 24.0 * 3600.0;
    struct ClockCase
    {
        Screen screen;
        float dt;
    };
    const ClockCase cases[] = {
        {Screen::Title, 1.0f / 60.0f},
        {Screen::Title, 1.0f / 120.0f},
        {Screen::Pause, 1.0f / 144.0f},
        {Screen::Credits, 0.05f},
    };
    for (const ClockCase& c : cases)
    {
        game.screen = c.screen;
        game.time = 0.0;
        game.screenTime = 0.0;
        game.update(c.dt);
        const double first = game.time;
        const double firstOnScreen = game.screenTime;
        game.time = week;
        game.screenTime = week;
        game.update(c.dt);
        EXPECT_EQ(game.time - week, first) << static_cast<int>(c.screen) << " at " << c.dt;
        EXPECT_EQ(game.screenTime - week, firstOnScreen) << static_cast<int>(c.screen) << " at " << c.dt;
        EXPECT_EQ(game.modelDrawer.time, game.time);
    }
}

// After a week on the title its backdrop still steps to the next era every
// seven seconds (a week is a whole number of ten-era rounds).
TEST_F(GameTest, TitleEraStillChangesEverySevenSecondsAfterAWeek)
{
    game.screen = Screen::Title;
    game.screenTime = 7.0 * 24.0 * 3600.0;
    EXPECT_EQ(game.frameEra(), 0);
    for (int frame = 0; frame < 900; ++frame)  // 7.5 s at 120 frames a second
        game.update(1.0f / 120.0f);
    EXPECT_EQ(game.screen, Screen::Title);
    EXPECT_EQ(game.frameEra(), 1);
}
