/*
 * Checks the rules between a choice and the save slot on plain values, with no game object or
 * file. buildSceneLines drops the other route's lines and puts the prompt in its place.
 * applyAnswer moves the meters within their limits, marks the bit and the answer character, and
 * returns the feedback text. recordCase then books a cleared case: progress, sparks and the heroes
 * who join.
 */
#include "story/relations.hpp"

#include <gtest/gtest.h>

namespace
{

// Case lines named by index, with route filters 0, 1 and 2 mixed in.
std::vector<DialogueLine> caseLines(const std::vector<int>& routes)
{
    std::vector<DialogueLine> lines;
    for (std::size_t i = 0; i < routes.size(); ++i)
        lines.push_back(DialogueLine{"S", "line" + std::to_string(i), routes[i]});
    return lines;
}

// Writes a queue as short text, "line3" becoming "3". The "?" test comes first because a prompt
// has empty text, on which substr(4) would throw. A space follows each entry, so the expected
// strings end in one.
std::string shape(const std::vector<DialogueLine>& lines)
{
    std::string out;
    for (const DialogueLine& line : lines)
        out += (line.speaker == "?" ? std::string("?") : line.text.substr(4)) + " ";
    return out;
}

// Has no options, as these tests look only at where the prompt lands.
ChoiceScene sceneAt(int insertAt)
{
    return ChoiceScene{0, false, insertAt, "prompt", {}};
}

} // namespace

TEST(SceneLines, PromptGoesBeforeItsCaseLineCountingFilteredLines)
{
    const std::vector<DialogueLine> lines = caseLines({0, 1, 2, 0, 2, 0});
    const ChoiceScene scene = sceneAt(3);
    // Route 1 (and The Choice unmade) drops the route 2 lines.
    EXPECT_EQ(shape(buildSceneLines(lines, &scene, 0)), "0 1 ? 3 5 ");
    EXPECT_EQ(shape(buildSceneLines(lines, &scene, 1)), "0 1 ? 3 5 ");
    // Route 2 drops the route 1 lines; the prompt still sits before case line 3.
    EXPECT_EQ(shape(buildSceneLines(lines, &scene, 2)), "0 2 ? 3 4 5 ");
    // A position past the end puts the prompt last and does not lose it.
    const ChoiceScene late = sceneAt(40);
    EXPECT_EQ(shape(buildSceneLines(lines, &late, 1)), "0 1 3 5 ? ");
    EXPECT_EQ(shape(buildSceneLines(lines, nullptr, 1)), "0 1 3 5 ");
    // A case without lines still asks its question.
    EXPECT_EQ(shape(buildSceneLines({}, &scene, 1)), "? ");
    const std::vector<DialogueLine> built = buildSceneLines(lines, &scene, 1);
    // The prompt's entry is only a marker: its text is empty, and route 0 keeps it on both routes.
    EXPECT_EQ(built[2].text, "");
    EXPECT_EQ(built[2].route, 0);
}

TEST(SceneLines, RealChapterZeroOpeningHasItsPromptBeforeLineFive)
{
    const std::vector<DialogueLine>& opening = caseTable()[0].opening;
    const std::vector<DialogueLine> lines = buildSceneLines(opening, findChoiceScene(0, false), 0);
    // Guards lines[5] below.
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[5].speaker, "?");
    // Exactly one more than the source, so the filter took nothing out of this opening.
    EXPECT_EQ(lines.size(), opening.size() + 1);
}

TEST(Answers, ChapterZeroPaperworkRaisesTrustToItsPerk)
{
    SaveSlot progress;
    progress.relations[0] = 2;
    // Answer 2 gives +2 on meter 0, and 2 + 2 = 4 reaches the trust threshold, which adds the
    // "New:" line.
    const std::string feedback = applyAnswer(progress, *findChoiceScene(0, false), 2);
    EXPECT_EQ(feedback, "Warden Ozz will remember that.\n  New: Trust 4+: Ozz slips you an extra heart at the "
                        "start of every case");
    EXPECT_EQ(progress.relations[0], 4);
    EXPECT_EQ(progress.answerBits, 1);
    // One character per chapter: the digit of the answer taken, or '-' where none was given.
    EXPECT_EQ(progress.answers, "2-------------------");
}

TEST(Answers, MetersStayInsideMinusFiveToTen)
{
    struct Row
    {
        int chapter;   // scene
        int answer;
        int meter;     // meter looked at
        int before;
        int after;
        const char* feedback;
    };
    // Feedback follows the sign of the answer's change, not the movement left after the limit: at
    // 10 a +2 moves nothing and is still remembered. In the last row -4 - 2 = -6 is held at -5.
    const Row rows[] = {
        {7, 2, 0, 10, 10, "Warden Ozz will remember that."},  // +2 at the top
        {7, 2, 0, 9, 10, "Warden Ozz will remember that."},
        {2, 2, 0, -5, -5, "Warden Ozz didn't like that.\nYour team will remember that."},
        {13, 0, 1, -4, -5, "Warden Ozz will remember that.\nHunter Vex didn't like that.\nYour team will "
                           "remember that."},
    };
    for (const Row& row : rows)
    {
        // A fresh slot per row, so no meter carries over from the row before.
        SaveSlot progress;
        progress.relations[row.meter] = row.before;
        // Chapters 7, 2 and 13 have their scene in the closing; for a chapter without one the
        // lookup gives null and must not be dereferenced.
        const std::string feedback = applyAnswer(progress, *findChoiceScene(row.chapter, true), row.answer);
        EXPECT_EQ(progress.relations[row.meter], row.after) << row.chapter;
        EXPECT_EQ(feedback, row.feedback) << row.chapter;
    }
}

TEST(Answers, TwoPerksInOneAnswerEachFollowTheirMeter)
{
    SaveSlot progress;
    // Both thresholds are crossed at once: trust 3 + 1 = 4 and bond 4 + 1 = 5. Each perk line
    // stands right after the line of its own meter.
    progress.relations = {3, 0, 0, 4};
    const std::string feedback = applyAnswer(progress, *findChoiceScene(3, true), 0);  // +1 -1 0 +1
    EXPECT_EQ(feedback, "Warden Ozz will remember that.\n  New: Trust 4+: Ozz slips you an extra heart at the "
                        "start of every case\nHunter Vex didn't like that.\nYour team will remember that.\n"
                        "  New: Bond 5+: your team cheers you on, and you earn a quarter more mastery");
    // Already at or above a threshold: no perk line again.
    EXPECT_EQ(applyAnswer(progress, *findChoiceScene(3, true), 0).find("New:"), std::string::npos);
}

TEST(Answers, SilenceOutOfRangeAndShortAnswerStrings)
{
    SaveSlot progress;
    progress.answers = "01";  // a short string from an old file
    // Silence in chapter 9 moves no meter, so there is no feedback. The string is padded with '-'
    // to 20 characters before index 9 is written.
    EXPECT_EQ(applyAnswer(progress, *findChoiceScene(9, false), 3), "");
    EXPECT_EQ(progress.answers, "01-------3----------");
    EXPECT_EQ(progress.relations, (std::array<int, 4>{0, 0, 0, 0}));

    EXPECT_EQ(applyAnswer(progress, *findChoiceScene(3, true), 3), "Your team didn't like that.");
    EXPECT_EQ(progress.relations[3], -1);

    applyAnswer(progress, *findChoiceScene(19, true), 99);  // clamped to the last answer
    EXPECT_EQ(progress.answers[19], '3');
    // Answering a chapter again overwrites its character, here '3' with '0'.
    applyAnswer(progress, *findChoiceScene(19, true), -4);  // clamped to the first
    EXPECT_EQ(progress.answers[19], '0');
    // Bit 12 belongs to the first answer of chapter 19; the silent answers before it set none.
    EXPECT_EQ(progress.answerBits, 1 << 12);
    EXPECT_EQ(progress.answers.size(), 20u);
}

TEST(CaseRecord, ClearedCaseIsRecordedAndHeroesJoin)
{
    SaveSlot slot;
    slot.casesDone = 1;
    slot.inProgress = 1;
    slot.guardianBits = 5;
    slot.bankedSparks = 100;
    int banked = 12;
    // The last argument holds how many of the run's sparks are already paid in. Of 40 sparks 12
    // were, so 28 are added: 100 + 28 = 128. It then becomes 40, so booking the same run again
    // adds nothing.
    const std::vector<std::string> joined = recordCase(slot, ClearedCase{1, true, 40, 7}, banked);
    EXPECT_EQ(slot.casesDone, 2);
    // The value is the bit of case 1, 1 << 1.
    EXPECT_EQ(slot.lostSeconds, 2);
    EXPECT_EQ(slot.bankedSparks, 128);
    EXPECT_EQ(banked, 40);
    EXPECT_EQ(slot.hero, 7);
    EXPECT_EQ(slot.inProgress, -1);
    EXPECT_EQ(slot.guardianBits, 0);
    EXPECT_TRUE(slot.exists);
    EXPECT_FALSE(slot.finished);
    EXPECT_EQ(joined, (std::vector<std::string>{"Nk", "Rw", "Tk"}));

    // A replay of an earlier case keeps the count and brings nobody new.
    EXPECT_TRUE(recordCase(slot, ClearedCase{0, false, 40, 7}, banked).empty());
    // Case 0 lies below the count already reached, and 40 sparks against 40 banked leave nothing
    // to add.
    EXPECT_EQ(slot.casesDone, 2);
    EXPECT_EQ(slot.bankedSparks, 128);
}

TEST(CaseRecord, VariantsJoinOnlyWhenSetFreeAndTheLastCaseFinishes)
{
    SaveSlot kept;
    kept.casesDone = 9;
    // This slot and the next one clear the same case with the same count; only the choice differs,
    // 2 here and 1 there.
    kept.choice = 2;
    int banked = 0;
    EXPECT_TRUE(recordCase(kept, ClearedCase{9, false, 0, 0}, banked).empty());

    SaveSlot free;
    free.casesDone = 9;
    free.choice = 1;
    EXPECT_EQ(recordCase(free, ClearedCase{9, false, 0, 0}, banked),
              (std::vector<std::string>{"Primal Pr", "Captain Cl", "Elder Sl"}));

    SaveSlot last;
    // Clearing the last case, index 19, brings the count to 20 and marks the slot finished.
    last.casesDone = 19;
    recordCase(last, ClearedCase{19, false, 0, 0}, banked);
    EXPECT_TRUE(last.finished);
    EXPECT_EQ(last.casesDone, 20);
}
