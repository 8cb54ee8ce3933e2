/*
 * Checks which lines the radio queues when a chapter or region starts and how the queue drains,
 * then the text helpers of the story screen. Some tests go through a game object with
 * enterChapter, pushRadio and update, others hand facts straight to the line builders. The name
 * given to the game matters: "story" keeps radio lines and "unit" drops them. The slot has to be
 * chosen and filled before enterChapter, which takes trust and remembered answers from it.
 */
#include "core/game.hpp"
#include "story/radio_lines.hpp"
#include "test_support.hpp"
#include "ui/story_screen.hpp"

#include <gtest/gtest.h>

namespace
{

class RadioTest : public ::testing::Test
{
protected:
    // Members are built in order of declaration, so this exists before the game is built and is
    // destroyed after it.
    TempAppData appData;
    ZentTimewheel game{"story"};  // a scenario run that keeps its radio lines

    std::vector<std::string> speakers() const
    {
        std::vector<std::string> out;
        for (const RadioLine& line : game.radio)
            out.push_back(line.speaker);
        return out;
    }
};

} // namespace

TEST_F(RadioTest, ChapterZeroOpensWithSigilsCaseAndGuardians)
{
    game.currentSave = 0;
    game.enterChapter(0, 0);
    ASSERT_EQ(game.radio.size(), 3u);
    EXPECT_EQ(game.radio[0].speaker, "Elder Sl");
    // rfind with position 0 can only match at the start, so this pins the opening words and leaves
    // the rest of the line free.
    EXPECT_EQ(game.radio[0].text.rfind("Draw your sigils", 0), 0u);
    EXPECT_EQ(game.radio[1].text, "Case 1: " + caseTable()[0].title + ". You're in " +
                                      eraTable()[caseTable()[0].era].name + ".");
    EXPECT_EQ(game.radio[2].text.rfind("Four guardians, one Complexity.", 0), 0u);
}

TEST_F(RadioTest, TrustAndARememberedAnswerSpeakFirst)
{
    game.currentSave = 0;
    // 4 is the trust threshold that earns the extra heart line, and answerBits 1 is bit 0, set by
    // the paperwork answer of chapter 0. They give the first two lines of the queue.
    game.saves[0].relations[0] = 4;
    game.saves[0].answerBits = 1;
    game.saves[0].casesDone = 1;
    game.enterChapter(1, 0);
    EXPECT_EQ(speakers(),
              (std::vector<std::string>{"Warden Ozz", "Warden Ozz", "Elder Sl", "Warden Ozz", "Warden Ozz"}));
    EXPECT_EQ(game.radio[0].text, "I slipped an extra heart into your case file. Don't tell anyone.");
    EXPECT_EQ(game.radio[1].text, "I left you some light reading. Forty pages. You did ask.");
    EXPECT_EQ(game.radio[2].text.rfind("You've learned Gateway, ", 0), 0u);
    EXPECT_EQ(game.radio[3].text.rfind("Case 2: ", 0), 0u);

    // A later region: only that region's lines, no heart line.
    game.enterChapter(1, 3);
    // enterChapter counts regions from 1 when given a start, while the list counts from 0: start 3
    // is regions[2], and regionIntroLines takes 2.
    const Region& third = game.level.regions[2];
    const std::vector<RadioLine> expected =
        regionIntroLines(2, third.kind, third.name, heroTable()[game.hero].name, bossTable()[1].name);
    ASSERT_EQ(game.radio.size(), expected.size());
    EXPECT_EQ(game.radio.front().text, expected.front().text);
}

// Five is also as many lines as pushRadio keeps, so another kind of entry line would not fit
// beside these.
TEST(RadioLines, EntryWithEveryKindOfLineHasFiveInOrder)
{
    ChapterEntryFacts facts;
    facts.chapter = 1;
    facts.trustPerk = true;
    facts.memoryBits = 1;
    facts.lessons = {{"Gateway", 2}};
    facts.caseTitle = "T";
    facts.eraName = "E";
    const std::vector<RadioLine> lines = chapterEntryLines(facts);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2].text, "You've learned Gateway, Multiversal magic. Press B to carry it in your Spell Book.");
    EXPECT_EQ(lines[3].text, "Case 2: T. You're in E.");
    // STREQ compares the characters; EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(schoolName(9), "Multi");
    EXPECT_STREQ(schoolName(-1), "Normal");
}

TEST(RadioLines, RegionStartsByKindAndTheBossRegion)
{
    // Kind 1 gives a two-line exchange in region 1, yet region 4 still announces the boss, so the
    // boss region is decided before the kind.
    EXPECT_EQ(regionIntroLines(4, 1, "R", "Sl", "Boss")[0].text,
              "This is it: the boss's region. Boss is waiting at the end. Careful.");
    const std::vector<RadioLine> puzzle = regionIntroLines(1, 1, "R", "Sl", "Boss");
    ASSERT_EQ(puzzle.size(), 2u);
    EXPECT_EQ(puzzle[0].speaker, "Sl");
    EXPECT_EQ(puzzle[1].speaker, "Warden Ozz");
    EXPECT_EQ(regionIntroLines(2, 4, "R", "Sl", "Boss")[0].speaker, "Hunter Vex");
    EXPECT_EQ(regionIntroLines(0, 0, "Amber Steps", "Sl", "Boss")[0].text,
              "Region 1: Amber Steps. Its guardian is at the far end.");
    // Kind 9 gets the same wording as kind 0, and the number shown is the index plus one.
    EXPECT_EQ(regionIntroLines(3, 9, "X", "Sl", "Boss")[0].text, "Region 4: X. Its guardian is at the far end.");
}

TEST_F(RadioTest, QueueHoldsFiveAndEachLineStaysByItsLength)
{
    for (int i = 0; i < 7; ++i)
        game.pushRadio("Warden Ozz", std::string(20, 'a' + i));  // 2.5 + 0.045 * 20 = 3.4 s each
    // Seven lines are pushed and 'a' to 'e' stay: a full queue refuses the new line and does not
    // drop its oldest.
    ASSERT_EQ(game.radio.size(), 5u);
    EXPECT_EQ(game.radio.back().text, std::string(20, 'e'));

    game.switchScreen(Screen::Pause);  // paused: nothing drains
    // Five seconds is longer than the 3.4 s of one line, so a queue that drained while paused
    // would be one short here.
    game.update(5.0f);
    EXPECT_EQ(game.radio.size(), 5u);

    game.switchScreen(Screen::Play);
    game.update(3.3f);
    EXPECT_EQ(game.radio.size(), 5u);
    // 3.3 s is short of 3.4 s and 3.5 s is past it, so one line leaves. The clock then restarts
    // from 0 without carrying over the extra 0.1 s.
    game.update(0.2f);
    EXPECT_EQ(game.radio.size(), 4u);
    EXPECT_EQ(game.radioTime, 0.0f);
    EXPECT_EQ(game.radio.front().text, std::string(20, 'b'));
}

TEST(RadioLines, OtherScenarioRunsKeepTheRadioQuiet)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    game.pushRadio("Warden Ozz", "Hello");
    EXPECT_TRUE(game.radio.empty());
}

TEST(StoryScreen, HeadersFeedbackTypingAndTimer)
{
    EXPECT_EQ(episodeHeader(0), "Episode 1: Under Arrest");
    EXPECT_EQ(episodeHeader(19), "Episode 5: The End of Time");
    // A case number past the last one, 19, keeps the last episode's header.
    EXPECT_EQ(episodeHeader(27), "Episode 5: The End of Time");
    EXPECT_EQ(caseHeader(4, true), "After case 5: " + caseTable()[4].title);
    EXPECT_EQ(caseHeader(0, false), "Case 1: " + caseTable()[0].title);

    // The text ends in a newline, so splitting it leaves an empty third line.
    const std::vector<std::string> lines = feedbackLines("Warden Ozz will remember that.\nYour team didn't like that.\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(isDislikeLine(lines[0]));
    EXPECT_TRUE(isDislikeLine(lines[1]));
    EXPECT_EQ(lines[2], "");

    // The count is cut down, not rounded: 12.7 shows 12 characters.
    EXPECT_EQ(typedPrefix("Hello, world of time", 12.7f), "Hello, world");
    EXPECT_EQ(typedPrefix("Hello", 999.0f), "Hello");
    EXPECT_EQ(typedPrefix("Hello", -3.0f), "");
    // The count is in bytes. Two bytes would end inside the two-byte character after "a", so the
    // cut moves back to one.
    EXPECT_EQ(typedPrefix("a\xc3\xa9z", 2.0f), "a");  // never half a character

    // An answer has 10 s: after 8 s a share of 0.2 is left, and 660 * 0.2 = 132. Past 10 s the
    // share stays at 0.
    EXPECT_FLOAT_EQ(660.0f * answerTimeLeft(8.0f), 132.0f);
    EXPECT_LT(answerTimeLeft(8.0f), 0.3f);
    EXPECT_EQ(answerTimeLeft(12.0f), 0.0f);
    EXPECT_EQ(answerTimeLeft(0.0f), 1.0f);
}
