/*
 * Drives the game through story scenes and chapter entry by setting its fields and calling its
 * methods directly. playStory fills storyLines, where a "?" entry stands for the prompt; once
 * storyLine points at it, chooseAnswer, the timer or a skip settles the answer and a reply takes
 * its place. finishStory then records a closed case and picks the next screen. Tests that expect a
 * file call useSlot first, then read it back with loadSlot to tell what was really written from
 * what is only in memory.
 */
#include "core/game.hpp"
#include "story/relations.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

class StoryTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};

    // Resets the slot in memory only and touches no file. Values a test needs in the slot must be
    // set after this call, or they are wiped.
    void useSlot(int slot)
    {
        game.currentSave = slot;
        game.saves[slot] = SaveSlot{};
    }

    // Gives -1 when the queue has no prompt. Some tests store the result straight in storyLine, so
    // they must play a scene that has one.
    int promptIndex() const
    {
        for (std::size_t i = 0; i < game.storyLines.size(); ++i)
        {
            if (game.storyLines[i].speaker == "?")
                return static_cast<int>(i);
        }
        return -1;
    }

    // One frame of the story screen with the given input.
    void step(float dt, PlayerInput input = {})
    {
        game.input = input;
        // updateStory is called without the game's own update, so the screen's clock has to be
        // moved by hand. It moves first, so a press sees the time of its own step.
        game.screenTime += dt;
        game.updateStory(dt);
    }
};

} // namespace

TEST_F(StoryTest, AnswerIsWrittenToTheSlotFileAtOnce)
{
    useSlot(1);
    game.saves[1].relations[0] = 2;
    game.playStory(0, false);
    ASSERT_EQ(game.screen, Screen::StoryScene);
    // The scene of chapter 0 is inserted at 5 and none of the lines before it is filtered out, so
    // both positions agree.
    ASSERT_EQ(promptIndex(), 5);
    // Jumps to the prompt without reading the lines; the answers are offered while the current
    // line is the prompt.
    game.storyLine = 5;
    EXPECT_TRUE(game.isLockedAnswer());
    EXPECT_EQ(game.storyAnswerOptions().size(), 4u);

    game.chooseAnswer(2);
    // Read from the file right after the answer, with the scene still open, so the write cannot
    // have waited for the scene's end.
    const SaveSlot onDisk = loadSlot(1);
    EXPECT_EQ(onDisk.answers, "2-------------------");
    EXPECT_EQ(onDisk.relations[0], 4);
    EXPECT_EQ(onDisk.answerBits, 1);
    // The slot now has a file, so the save list must stop offering a "New Game".
    EXPECT_TRUE(game.saves[1].exists);
    // Giving an answer does not count as clearing the case.
    EXPECT_EQ(game.saves[1].casesDone, 0);
    game.switchScreen(Screen::SaveSelect);
    // The screen is switched first because the buttons are built for the current one; buttons[1]
    // is the entry of slot 1.
    game.buildMenu();
    EXPECT_EQ(game.buttons[1].label.find("New Game"), std::string::npos) << game.buttons[1].label;

    // The reply takes the prompt's place and is shown next.
    EXPECT_EQ(game.storyLine, 5);
    EXPECT_EQ(game.storyLines[5].text, "...Nobody has EVER asked to read the paperwork. I think I like you.");
    EXPECT_EQ(promptIndex(), -1);
    EXPECT_FLOAT_EQ(game.feedbackTime, 3.5f);
    EXPECT_FALSE(game.isLockedAnswer());
    EXPECT_TRUE(game.storyAnswerOptions().empty());
}

// The feedback of an answer belongs to its scene: the next scene starts
// without it, even though its timer only runs on the story screen.
TEST_F(StoryTest, AnswerFeedbackDoesNotFollowIntoTheNextScene)
{
    useSlot(0);
    game.introDone = true;
    game.playStory(0, false);
    game.storyLine = promptIndex();
    ASSERT_GE(game.storyLine, 0);
    game.chooseAnswer(0);
    // Makes sure there is feedback to lose; without it the last check would pass for nothing.
    ASSERT_GT(game.feedbackTime, 0.0f);
    ASSERT_FALSE(game.answerFeedback.empty());

    // Leaves the story screen with the timer still running, the state in which old feedback could
    // reach the next scene.
    game.switchScreen(Screen::Play);
    game.playStory(0, true);
    ASSERT_EQ(game.screen, Screen::StoryScene);
    EXPECT_EQ(game.feedbackTime, 0.0f);
}

TEST_F(StoryTest, NoSaveGameKeepsAnswersInMemoryOnly)
{
    // No slot is chosen here, so the answer goes to noSaveProgress. Answer 0 of chapter 1 is +1 on
    // meter 1.
    game.playStory(1, false);
    game.storyLine = promptIndex();
    game.chooseAnswer(0);
    EXPECT_EQ(game.noSaveProgress.relations[1], 1);
    EXPECT_EQ(game.noSaveProgress.answers[1], '0');
    EXPECT_FALSE(loadSlot(0).exists);
}

TEST_F(StoryTest, QueuesAfterTheChoiceFollowTheRoute)
{
    for (int choice = 1; choice <= 2; ++choice)
    {
        useSlot(0);
        game.saves[0].choice = choice;
        // Starts at 10 because The Choice comes after the closing of case 9; the queues checked
        // here are those played once a route is set.
        for (int caseIndex = 10; caseIndex < caseCount; ++caseIndex)
        {
            for (bool after : {false, true})
            {
                SCOPED_TRACE(std::to_string(caseIndex) + (after ? " closing" : " opening") + " route " +
                             std::to_string(choice));
                game.storyChapter = caseIndex;
                game.storyAfter = after;
                game.buildStoryLines();
                const std::vector<DialogueLine>& source =
                    after ? caseTable()[caseIndex].closing : caseTable()[caseIndex].opening;
                const ChoiceScene* scene = findChoiceScene(caseIndex, after);

                // The kept lines in order, the prompt after the kept lines
                // that stand before its case line (filtered ones counted).
                const int promptAt = scene ? std::min<int>(scene->insertAt, static_cast<int>(source.size())) : -1;
                std::vector<std::string> expected;
                // Runs one past the last line so that a prompt at the very end is still placed;
                // the line itself is then skipped by the size check. A promptAt of -1 matches no
                // index.
                for (int i = 0; i <= static_cast<int>(source.size()); ++i)
                {
                    // Tested before the line is added, which puts the prompt in front of case line
                    // i even when that line is filtered out.
                    if (i == promptAt)
                        expected.push_back("?");
                    if (i < static_cast<int>(source.size()) && (source[i].route == 0 || source[i].route == choice))
                        expected.push_back(source[i].text);
                }
                std::vector<std::string> actual;
                // The prompt's text is empty, so its speaker stands in for it.
                for (const DialogueLine& line : game.storyLines)
                    actual.push_back(line.speaker == "?" ? "?" : line.text);
                EXPECT_EQ(actual, expected);
            }
        }
    }
}

TEST_F(StoryTest, WaitingTenSecondsAnswersSilence)
{
    useSlot(0);
    game.playStory(3, true);
    game.storyLine = promptIndex();
    // 590 frames are 9.83 s, just short of the 10 s limit, and the 20 frames further down make
    // 10.17 s. The margins keep rounding in the summed frame times from deciding the result.
    for (int frame = 0; frame < 590; ++frame)
        step(1.0f / 60.0f);
    EXPECT_TRUE(game.isLockedAnswer());
    for (int frame = 0; frame < 20; ++frame)
        step(1.0f / 60.0f);
    EXPECT_FALSE(game.isLockedAnswer());
    // Silence is the last answer, index 3. In chapter 3 it costs the team 1, hence the -1 below.
    EXPECT_EQ(loadSlot(0).answers[3], '3');
    EXPECT_EQ(game.saves[0].relations[3], -1);
    EXPECT_EQ(game.answerFeedback, "Your team didn't like that.");
}

TEST_F(StoryTest, SpaceRevealsThenAdvancesAndBackSkipsThroughThePrompt)
{
    useSlot(0);
    game.playStory(0, false);
    PlayerInput space;
    space.confirm = true;
    step(0.25f);  // past the confirm delay
    step(0.01f, space);
    EXPECT_EQ(game.storyLine, 0);
    // 999 stands for a line shown in full. The first press only completes the text, and the second
    // moves on and starts the next line from 0.
    EXPECT_FLOAT_EQ(game.typedChars, 999.0f);
    step(0.01f, space);
    EXPECT_EQ(game.storyLine, 1);
    EXPECT_FLOAT_EQ(game.typedChars, 0.0f);

    PlayerInput back;
    back.back = true;
    step(0.01f, back);
    // Skipping the scene still settles its prompt: the slot holds '3' for silence, not the '-' of
    // a question never answered.
    EXPECT_EQ(loadSlot(0).answers[0], '3');
    EXPECT_EQ(game.screen, Screen::Play);
    EXPECT_EQ(game.chapter, 0);
}

// Enter tapped quickly through the lines reaches the prompt, but the prompt
// is read before Enter answers it; clicking an answer still picks at once.
TEST_F(StoryTest, EnterTappedThroughTheLinesDoesNotAnswerThePrompt)
{
    useSlot(0);
    game.playStory(1, false);
    PlayerInput enter;
    enter.confirm = true;
    step(0.25f);
    // A press every 0.3 s until the prompt shows.
    for (int press = 0; press < 200 && !game.isLockedAnswer(); ++press)
    {
        for (int frame = 0; frame < 17; ++frame)
            step(1.0f / 60.0f);
        step(0.01f, enter);
    }
    ASSERT_TRUE(game.isLockedAnswer());
    for (int press = 0; press < 2; ++press)
    {
        // Eighteen frames and the press make 0.31 s, so these two presses fall about 0.31 s and
        // 0.62 s after the prompt appears, and both are refused. The one after 30 more frames
        // comes at about 1.13 s and is taken.
        for (int frame = 0; frame < 18; ++frame)
            step(1.0f / 60.0f);
        step(0.01f, enter);
        EXPECT_TRUE(game.isLockedAnswer()) << "press " << press;
    }
    // Compared with a fresh slot's character, so nothing may have been written for this chapter
    // yet.
    EXPECT_EQ(loadSlot(0).answers[1], SaveSlot{}.answers[1]);
    for (int frame = 0; frame < 30; ++frame)
        step(1.0f / 60.0f);
    step(0.01f, enter);
    EXPECT_FALSE(game.isLockedAnswer());
    EXPECT_EQ(loadSlot(0).answers[1], '0');
}

TEST_F(StoryTest, ClearedCaseIsRecordedWrittenAndLeadsOn)
{
    useSlot(2);
    game.saves[2].casesDone = 1;
    game.chapter = 1;
    game.hero = 6;
    game.chapterPlay.sparks = 30;
    game.playStory(1, true);
    ASSERT_EQ(game.screen, Screen::StoryScene);
    // Goes straight to the last line. The scene of chapter 1 is in its opening, so this closing
    // has no prompt to pass over.
    game.storyLine = static_cast<int>(game.storyLines.size()) - 1;
    // Marks the line as fully shown, so a single press leaves the scene and is not spent on
    // finishing the text.
    game.typedChars = 999.0f;
    PlayerInput space;
    space.confirm = true;
    // The clock moves by 0.25 s before the input is handled, so the press in this same step is
    // already past the confirm delay.
    step(0.25f, space);

    EXPECT_EQ(game.screen, Screen::ChapterClear);
    const SaveSlot onDisk = loadSlot(2);
    EXPECT_TRUE(onDisk.exists);
    EXPECT_EQ(onDisk.casesDone, 2);
    EXPECT_EQ(onDisk.hero, 6);
    EXPECT_EQ(onDisk.bankedSparks, 30);
    // The names come from recordCase for a first clear of case 1 and are kept for the screen that
    // follows.
    EXPECT_EQ(game.joinedNames, (std::vector<std::string>{"Nk", "Rw", "Tk"}));
}

TEST_F(StoryTest, ClosingScenesLeadToTheChoiceOrTheEpisodeEnd)
{
    useSlot(0);
    game.storyAfter = true;
    game.storyChapter = 9;
    game.chapter = 9;
    // With no choice made, the closing of case 9 leads to The Choice and records nothing yet,
    // which is why casesDone is still 0.
    game.finishStory();
    EXPECT_EQ(game.screen, Screen::TheChoice);
    EXPECT_EQ(game.saves[0].casesDone, 0);

    game.saves[0].choice = 2;
    // The same call now records the case. The count jumps from 0 to 10: it is set to the case
    // index plus one, not raised by one.
    game.finishStory();
    EXPECT_EQ(game.screen, Screen::ChapterClear);
    EXPECT_EQ(game.saves[0].casesDone, 10);

    game.storyChapter = 19;
    game.chapter = 19;
    game.finishStory();
    EXPECT_EQ(game.screen, Screen::EpisodeEnd);
    EXPECT_TRUE(loadSlot(0).finished);
}

TEST_F(StoryTest, ChapterEntryResetsPlayAndPlacesBothPlayers)
{
    game.splitScreen = true;
    game.hero = 3;
    game.player2Hero = 4;
    // These fields are given leftover values on purpose, so that the zeros checked after
    // enterChapter prove a reset.
    game.chapterPlay.sparks = 12;
    game.chapterPlay.falls = 4;
    game.chapterPlay.playTime = 50.0f;
    game.chapterPlay.region = 3;
    game.localPlayers[0].state.hearts = 1;
    game.localPlayers[1].state.velocity = Vec3{3.0f, 0.0f, 0.0f};
    game.radio.push_back(RadioLine{"x", "y"});
    game.chapterPlay.shots.push_back(Shot{});

    game.enterChapter(0, 0);
    EXPECT_TRUE(game.chapterPlay.shots.empty());
    EXPECT_EQ(game.screen, Screen::Play);
    EXPECT_FALSE(game.hubState.inHourkeep);
    EXPECT_EQ(game.chapterPlay.sparks, 0);
    EXPECT_EQ(game.chapterPlay.falls, 0);
    EXPECT_EQ(game.chapterPlay.playTime, 0.0f);
    EXPECT_EQ(game.chapterPlay.region, 0);
    EXPECT_EQ(game.chapterPlay.startRegion, 0);
    EXPECT_TRUE(game.chapterPlay.atCrossroads);
    EXPECT_TRUE(game.radio.empty());  // this scenario run keeps the radio quiet

    const Vec3 start = game.level.start;
    const Vec3 next = game.level.platforms[game.level.route[1]].pos;
    // atan2 takes x before z here, so a yaw of 0 faces +z and a quarter turn faces +x. Both
    // players and their cameras look at the second platform of the route.
    const float yaw = std::atan2(next.x - start.x, next.z - start.z);
    for (int p = 0; p < 2; ++p)
    {
        const Character& player = game.localPlayers[p];
        // The two stand 1.5 to either side of the start, 3 apart, so they do not share one spot.
        EXPECT_FLOAT_EQ(player.state.position.x, start.x + (p == 0 ? -1.5f : 1.5f));
        EXPECT_FLOAT_EQ(player.state.position.z, start.z);
        EXPECT_FLOAT_EQ(player.state.facing, yaw);
        EXPECT_EQ(player.state.hearts, 3);
        EXPECT_EQ(player.state.velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(player.camera.yaw, yaw);
        EXPECT_FLOAT_EQ(player.camera.target.y, player.state.position.y + 1.4f);
    }
    EXPECT_EQ(game.localPlayers[0].hero, 3);
    EXPECT_EQ(game.localPlayers[1].hero, 4);
    // After both players are placed, the first is active again, so game.hero is 3 and not the
    // second player's 4.
    EXPECT_EQ(game.activeIndex, 0);
    EXPECT_EQ(game.hero, 3);
    // The checkpoint is the start point itself, without the sideways offset of a player.
    EXPECT_EQ(game.chapterPlay.checkpoint.x, start.x);
}

TEST_F(StoryTest, LaterRegionStartsAtItsGateWithTheBanner)
{
    useSlot(0);
    game.saves[0].relations[0] = 6;  // the extra heart still comes
    // Start regions count from 1, with 0 for the chapter's own start; 3 is the region at index 2.
    // That is why region reads 2 and startRegion reads 3 below.
    game.enterChapter(2, 3);
    ASSERT_GE(game.level.regions.size(), 3u);
    // Two steps are needed: regionStarts gives a position on the route, and the route gives the
    // platform's id. The gate's id is stored in the region itself.
    const Platform& pad = game.level.platforms[game.level.route[game.level.regionStarts[2]]];
    const Vec3 gate = game.level.platforms[game.level.regions[2].platform].pos;
    const CharacterState& player = game.localPlayers[0].state;
    EXPECT_FLOAT_EQ(player.position.y, pad.pos.y + 0.05f);
    EXPECT_FLOAT_EQ(player.facing, std::atan2(gate.x - pad.pos.x, gate.z - pad.pos.z));
    EXPECT_EQ(game.chapterPlay.region, 2);
    EXPECT_EQ(game.chapterPlay.startRegion, 3);
    EXPECT_FLOAT_EQ(game.hudTimers.regionBanner, 4.0f);
    EXPECT_EQ(player.hearts, 4);
    EXPECT_EQ(player.maxHearts, 4);

    // The start is in region 3, not at the Crossroads: standing on its gate
    // announces nothing again, and a restart from the pause menu comes back here.
    EXPECT_FALSE(game.chapterPlay.atCrossroads);
    // Lowered from 4.0 so that a second announcement would show: after 0.1 s the banner must read
    // 0.9, not 4.0 again.
    game.hudTimers.regionBanner = 1.0f;
    CharacterState& onGate = game.localPlayers[0].state;
    // The landing is set by hand because no movement is simulated in this test.
    onGate.grounded = true;
    onGate.platform = game.level.regions[2].platform;
    game.updateRegions(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(game.hudTimers.regionBanner, 0.9f);
    EXPECT_FALSE(game.chapterPlay.atCrossroads);
    game.switchScreen(Screen::Pause);
    game.onMenuAction(1);
    EXPECT_EQ(game.chapterPlay.startRegion, 3);
    EXPECT_EQ(game.chapterPlay.region, 2);

    // A start past the end becomes the last region, counted from 1, and a negative one becomes 0,
    // the chapter's own start.
    game.enterChapter(2, 99);
    EXPECT_EQ(game.chapterPlay.startRegion, static_cast<int>(game.level.regions.size()));
    game.enterChapter(2, -3);
    EXPECT_EQ(game.chapterPlay.startRegion, 0);
}

TEST_F(StoryTest, ReplayOpensTheBossRoute)
{
    useSlot(0);
    game.enterChapter(1, 0);
    ASSERT_FALSE(game.level.bridgeSteps.empty());
    EXPECT_TRUE(game.level.platforms[game.level.bridgeSteps.front()].dormant);

    // A count of 2 means that case 1 has been cleared, so chapter 1 is now a replay. It is set
    // before enterChapter, which decides whether the bridge steps are dormant.
    game.saves[0].casesDone = 2;
    game.enterChapter(1, 0);
    for (int id : game.level.bridgeSteps)
        EXPECT_FALSE(game.level.platforms[id].dormant);
}
