/*
 * Holds the table of story choices to a hand-written copy, then checks the lookups built around
 * it. The expected rows are walked by index beside choiceScenes(), so both lists must keep the
 * same scenes in the same order. The second test turns the table round, from answers to the memory
 * bits they set, and holds the callback lines to that map. The last two cover finding a scene by
 * chapter and side, and which source gives a speaker's name its colour.
 */
#include "story/choices.hpp"
#include "story/relations.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace
{

// Rows fill these fields by position: {2, 0, 0, 0, 0, 1, "Warden Ozz"} is +2 on the first meter,
// memory bit 0 and one reply. Six fields are ints, so swapping two of them would still compile and
// change what the table says.
struct ExpectedAnswer
{
    // The order matches option.delta, indices 0 to 3, and the relations array of a save slot.
    int ozz, vex, sl, team;  // meter deltas
    int bit;                 // memory bit, -1 none
    int replies;             // reply line count
    // Compared with the first reply only; where there are two replies, the second speaker is not
    // checked.
    const char* firstSpeaker;
};

struct ExpectedScene
{
    int chapter;
    bool closing;
    // Position among the unfiltered case lines that the prompt is placed in front of.
    int insertAt;
    std::vector<ExpectedAnswer> answers;
};

// One row per chapter, 0 to 19, each with four answers, because the test reads answers[0] to
// answers[3] without checking the size of this table. The last answer is silence: it sets no bit,
// and moves a meter only in chapter 3, where the team loses 1.
const std::vector<ExpectedScene> expectedScenes = {
    {0, false, 5, {{1, 0, 0, 0, -1, 1, "Warden Ozz"},
      {0, 0, 0, 1, -1, 2, "Sr"},
      {2, 0, 0, 0, 0, 1, "Warden Ozz"},
      {0, 0, 0, 0, -1, 1, "Warden Ozz"}}},
    {1, false, 4, {{0, 1, 0, 0, -1, 1, "Hunter Vex"},
      {0, 0, 0, 1, -1, 2, "Hunter Vex"},
      {1, -1, 0, 0, -1, 2, "Warden Ozz"},
      {0, 0, 0, 0, -1, 1, "Hunter Vex"}}},
    {2, true, 2, {{0, 0, 0, 1, -1, 1, "Pr"},
      {1, 1, 0, -1, -1, 2, "Warden Ozz"},
      {-1, 0, 0, 1, 1, 1, "Pr"},
      {0, 0, 0, 0, -1, 1, "Ktr"}}},
    {3, true, 4, {{1, -1, 0, 1, -1, 1, "Warden Ozz"},
      {0, 2, 0, -1, 5, 2, "Hunter Vex"},
      {0, 0, 0, 2, 2, 1, "Pr"},
      {0, 0, 0, -1, -1, 1, "Pr"}}},
    {4, false, 3, {{0, 0, 1, 1, -1, 1, "Cl"},
      {0, 1, 0, 0, -1, 2, "Todric"},
      {1, 0, 0, 0, 3, 1, "Fr"},
      {0, 0, 0, 0, -1, 1, "Shl"}}},
    {5, true, 1, {{0, -1, 1, 1, 4, 1, "King Noon"},
      {1, 1, 0, 0, -1, 2, "King Noon"},
      {0, 0, 0, 1, -1, 2, "King Noon"},
      {0, 0, 0, 0, -1, 1, "King Noon"}}},
    {6, false, 3, {{0, 0, 0, 2, -1, 1, "Wr"},
      {0, 1, 0, 0, -1, 1, "Hunter Vex"},
      {0, 0, 1, 1, -1, 1, "Cl"},
      {0, 0, 0, 0, -1, 1, "Wr"}}},
    {7, true, 4, {{1, -1, 1, 0, -1, 1, "Warden Ozz"},
      {0, 2, 0, -1, 5, 1, "Hunter Vex"},
      {2, 0, 0, 0, -1, 1, "Warden Ozz"},
      {0, 0, 0, 0, -1, 1, "Hunter Vex"}}},
    {8, false, 2, {{0, 0, 1, 1, 6, 2, "Tr"},
      {1, 0, 0, 0, -1, 1, "Warden Ozz"},
      {0, 0, 2, 0, -1, 1, "Elder Sl"},
      {0, 0, 0, 0, -1, 1, "Tr"}}},
    {9, false, 4, {{0, 0, 1, 1, -1, 1, "Elder Sl"},
      {0, 0, 2, 0, -1, 1, "Elder Sl"},
      {0, 0, 3, 0, 7, 1, "Elder Sl"},
      {0, 0, 0, 0, -1, 1, "Elder Sl"}}},
    {10, false, 5, {{0, 0, 1, 2, -1, 1, "Lt"},
      {1, 1, 0, 0, -1, 1, "Warden Ozz"},
      {1, -1, 0, 0, 8, 1, "Warden Ozz"},
      {0, 0, 0, 0, -1, 1, "Lt"}}},
    {11, true, 1, {{0, 0, 1, 1, -1, 1, "Rw"},
      {1, 1, 0, 0, -1, 1, "Hunter Vex"},
      {0, 0, 0, 2, -1, 1, "Nk"},
      {0, 0, 0, 0, -1, 1, "Tk"}}},
    {12, false, 3, {{0, 0, 1, 1, 9, 2, "Todric"},
      {0, 0, 0, 2, -1, 1, "Gst"},
      {2, 0, 0, 0, -1, 1, "Warden Ozz"},
      {0, 0, 0, 0, -1, 1, "Ringmaster Ripple"}}},
    {13, true, 3, {{1, -2, 0, 1, 10, 1, "Hunter Vex"},
      {2, 0, 0, 0, 8, 1, "Warden Ozz"},
      {-1, 2, 0, 0, -1, 1, "Hunter Vex"},
      {0, 0, 0, 0, -1, 1, "Warden Ozz"}}},
    {14, false, 1, {{0, 0, 1, 1, -1, 1, "Ktr"},
      {1, 0, 0, 0, -1, 1, "Warden Ozz"},
      {0, 0, 0, 1, -1, 1, "Zt"},
      {0, 0, 0, 0, -1, 1, "Zt"}}},
    {15, false, 2, {{0, 0, 0, 2, -1, 1, "Sr"},
      {0, 0, 2, 0, -1, 1, "Iron Sr"},
      {0, 1, 0, 0, -1, 1, "Hunter Vex"},
      {0, 0, 0, 0, -1, 1, "Iron Sr"}}},
    {16, false, 2, {{0, 1, 0, 0, -1, 1, "Vlt"},
      {1, 0, 1, 0, -1, 1, "Rw"},
      {0, 0, 0, 2, 11, 1, "Todric"},
      {0, 0, 0, 0, -1, 1, "Gst"}}},
    {17, true, 1, {{0, 0, 1, 2, -1, 1, "Shadow Sl"},
      {0, 0, 2, 0, -1, 1, "Shadow Sl"},
      {1, 0, 0, 1, -1, 1, "Shadow Sl"},
      {0, 0, 0, 0, -1, 1, "Shadow Sl"}}},
    {18, false, 1, {{2, 0, 0, 0, -1, 1, "Warden Ozz"},
      {0, 1, 0, 0, -1, 1, "Hunter Vex"},
      {0, 0, 0, 2, -1, 1, "Todric"},
      {0, 0, 0, 0, -1, 1, "Warden Ozz"}}},
    {19, true, 8, {{1, 0, 1, 1, 12, 1, "Warden Ozz"},
      {1, 1, 0, 0, 13, 1, "Warden Ozz"},
      {0, -1, 1, 1, 14, 1, "Warden Ozz"},
      {0, 0, 0, 0, -1, 1, "Warden Ozz"}}},
};

} // namespace

TEST(ChoiceScenes, EveryAnswerMovesMetersSetsBitsAndRepliesAsWritten)
{
    const std::vector<ChoiceScene>& scenes = choiceScenes();
    // Stops the test on a mismatch, since the loop uses one index for both lists and would read
    // past the end of the shorter one.
    ASSERT_EQ(scenes.size(), expectedScenes.size());
    for (std::size_t s = 0; s < scenes.size(); ++s)
    {
        const ChoiceScene& scene = scenes[s];
        const ExpectedScene& want = expectedScenes[s];
        // Names the chapter in any failure below, which a failing line number inside a loop cannot
        // tell.
        SCOPED_TRACE("chapter " + std::to_string(want.chapter));
        EXPECT_EQ(scene.chapter, want.chapter);
        EXPECT_EQ(scene.closing, want.closing);
        EXPECT_EQ(scene.insertAt, want.insertAt);
        EXPECT_FALSE(scene.prompt.empty());
        ASSERT_EQ(scene.options.size(), 4u);
        for (std::size_t a = 0; a < 4; ++a)
        {
            const ChoiceOption& option = scene.options[a];
            const ExpectedAnswer& answer = want.answers[a];
            SCOPED_TRACE("answer " + std::to_string(a));
            // The extra parentheses keep the commas of the array type and its braces from being
            // read as more macro arguments.
            EXPECT_EQ(option.delta, (std::array<int, 4>{answer.ozz, answer.vex, answer.sl, answer.team}));
            EXPECT_EQ(option.memoryBit, answer.bit);
            // Must be an ASSERT: the rows expect at least one reply, so passing it guarantees that
            // front() on the next line has something to return.
            ASSERT_EQ(static_cast<int>(option.replies.size()), answer.replies);
            EXPECT_EQ(option.replies.front().speaker, answer.firstSpeaker);
            for (const DialogueLine& reply : option.replies)
            {
                // Route 0 passes the filter on both routes, so a reply is not tied to either side
                // of The Choice.
                EXPECT_EQ(reply.route, 0);
                EXPECT_FALSE(reply.text.empty());
            }
        }
        EXPECT_EQ(scene.options.back().text, "[Say nothing]");
        EXPECT_EQ(scene.options.back().memoryBit, -1);
    }
}

// Bits 5 and 8 each have two setters. Bit 5, for example, comes from answer 1 of chapter 3 or of
// chapter 7, so a callback on it cannot tell which of them was given.
TEST(ChoiceScenes, MemoryBitsComeFromTheirAnswersAndFeedTheCallbacks)
{
    // Bit -> the (chapter, answer) pairs that set it.
    const std::map<int, std::set<std::pair<int, int>>> setters = {
        {0, {{0, 2}}},  {1, {{2, 2}}},           {2, {{3, 2}}},  {3, {{4, 2}}},  {4, {{5, 0}}},
        {5, {{3, 1}, {7, 1}}}, {6, {{8, 0}}},    {7, {{9, 2}}},  {8, {{10, 2}, {13, 1}}},
        {9, {{12, 0}}}, {10, {{13, 0}}},         {11, {{16, 2}}}, {12, {{19, 0}}}, {13, {{19, 1}}},
        {14, {{19, 2}}},
    };
    std::map<int, std::set<std::pair<int, int>>> found;
    for (const ChoiceScene& scene : choiceScenes())
    {
        for (int a = 0; a < static_cast<int>(scene.options.size()); ++a)
        {
            if (scene.options[a].memoryBit >= 0)
                found[scene.options[a].memoryBit].insert({scene.chapter, a});
        }
    }
    // Comparing the whole maps catches a bit that lost its setter as well as an answer that sets a
    // bit it should not.
    EXPECT_EQ(found, setters);

    const std::vector<CallbackLine>& lines = callbackLines();
    ASSERT_EQ(lines.size(), 13u);
    // A multiset, so two lines for the same chapter would show up as a difference instead of
    // merging into one.
    std::multiset<int> chaptersOfBit2;
    for (const CallbackLine& line : lines)
    {
        // A callback on a bit that no answer sets could never be earned.
        EXPECT_TRUE(setters.count(line.memoryBit)) << line.text;
        if (line.memoryBit == 2)
            chaptersOfBit2.insert(line.chapter);
    }
    EXPECT_EQ(chaptersOfBit2, (std::multiset<int>{4, 8}));
    EXPECT_EQ(lines.front().chapter, 1);
    EXPECT_EQ(lines.front().speaker, "Warden Ozz");
    EXPECT_EQ(lines.back().chapter, 18);
}

TEST(ChoiceScenes, FindLooksUpChapterAndSide)
{
    // Chapter and side must both match: the scene of chapter 0 is in the opening, so asking for
    // its closing finds nothing.
    EXPECT_EQ(findChoiceScene(0, true), nullptr);
    ASSERT_NE(findChoiceScene(0, false), nullptr);
    EXPECT_EQ(findChoiceScene(0, false)->prompt, "Warden Ozz is waiting for an answer.");
    const ChoiceScene* last = findChoiceScene(19, true);
    ASSERT_NE(last, nullptr);
    // Compares addresses: the lookup points into the shared table and does not hand out a copy.
    EXPECT_EQ(last, &choiceScenes().back());
    EXPECT_EQ(last->insertAt, 8);
    // Chapters past either end give null, so callers have to test the pointer before using it.
    EXPECT_EQ(findChoiceScene(20, false), nullptr);
    EXPECT_EQ(findChoiceScene(-1, true), nullptr);
    EXPECT_EQ(findChoiceScene(5, true)->prompt, "King Noon asks: \"Let me keep just one more noon?\"");
}

TEST(SpeakerColour, HeroesBossesFixedNamesAndTheRest)
{
    const Hero& hero = heroTable()[3];
    EXPECT_EQ(speakerRgba(hero.name), hero.colour);
    EXPECT_EQ(speakerRgba("Elder Sl"), heroTable()[20].colour);  // a hero row, not a fixed colour
    const BossInfo& boss = bossTable()[5];
    // A boss colour is mixed three tenths of the way to white; a channel of 100 ends near 146.
    EXPECT_EQ(speakerRgba(boss.name), lerpRgba(boss.colour, Rgba{255, 255, 255, 255}, 0.3f));
    EXPECT_EQ(speakerRgba("Warden Ozz"), (Rgba{255, 200, 120, 255}));
    // Vex and Nul are boss rows too: the boss colour comes first.
    for (const BossInfo& row : bossTable())
    {
        if (row.name == "Hunter Vex" || row.name == "Nul")
        {
            EXPECT_EQ(speakerRgba(row.name), lerpRgba(row.colour, Rgba{255, 255, 255, 255}, 0.3f));
        }
    }
    // The prompt's speaker "?", an empty name and a name in the wrong case share one fallback
    // colour, so the match is case sensitive.
    EXPECT_EQ(speakerRgba("?"), (Rgba{255, 240, 170, 255}));
    EXPECT_EQ(speakerRgba(""), (Rgba{255, 240, 170, 255}));
    EXPECT_EQ(speakerRgba("warden ozz"), (Rgba{255, 240, 170, 255}));
}
