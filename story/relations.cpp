// Scene queues, answers moving the relationship meters, and cleared cases
// written into the progress record. No game object: the story scene code
// in story/story_scene.cpp calls these on the record in use.
#include "story/relations.hpp"

#include <algorithm>

// A slot file's meters are clamped to the same range the answers keep them in.
static_assert(meterMin == relationMin && meterMax == relationMax);

namespace
{

// One meter's fixed data. The row's index is the meter number that also indexes the record's
// relations and an option's delta, so reordering rows would attach names and perks to the wrong
// values.
struct MeterRow
{
    const char* name;  // name in feedback
    int threshold;     // perk acts from this value
    const char* perk;  // perk description
};

const MeterRow meterRows[meterCount] = {
    {"Warden Ozz", 4, "Trust 4+: Ozz slips you an extra heart at the start of every case"},
    {"Hunter Vex", 3, "Respect 3+: Vex warns you about guardians, and they come in with one less hit"},
    {"Elder Sl", 3, "Bond 3+: Elder Sl's patience makes your ability recharge faster"},
    {"Your team", 5, "Bond 5+: your team cheers you on, and you earn a quarter more mastery"},
};

// A negative meter reads the first row and one past the end reads the last, so the three lookups
// below stay inside the table.
const MeterRow& meterRow(int meter)
{
    return meterRows[std::clamp(meter, 0, meterCount - 1)];
}

} // namespace

const char* meterName(int meter)
{
    return meterRow(meter).name;
}

int perkThreshold(int meter)
{
    return meterRow(meter).threshold;
}

const char* perkText(int meter)
{
    return meterRow(meter).perk;
}

std::vector<DialogueLine> buildSceneLines(const std::vector<DialogueLine>& caseLines, const ChoiceScene* scene,
                                          int choice)
{
    const int count = static_cast<int>(caseLines.size());
    const int route = choice == 0 ? 1 : choice;
    // Without a scene, -1 matches no index. With three case lines an insertAt of 7 becomes 3,
    // which the loop still reaches because it runs one step past the last line.
    const int promptAt = scene ? std::min(count, std::max(scene->insertAt, 0)) : -1;

    std::vector<DialogueLine> lines;
    for (int i = 0; i <= count; ++i)
    {
        if (i == promptAt)
            lines.push_back(DialogueLine{promptSpeaker, "", 0});
        if (i < count && (caseLines[i].route == 0 || caseLines[i].route == route))
            lines.push_back(caseLines[i]);
    }
    return lines;
}

void fitAnswers(std::string& answers)
{
    answers.resize(caseCount, '-');
}

std::string applyAnswer(SaveSlot& progress, const ChoiceScene& scene, int answer)
{
    // Leaves before the clamp, whose upper bound would be -1, and before the record is touched.
    if (scene.options.empty())
        return {};
    const int pick = std::clamp(answer, 0, static_cast<int>(scene.options.size()) - 1);
    const ChoiceOption& option = scene.options[pick];

    // Must precede the indexed write, since a shorter string has no place for a later chapter.
    fitAnswers(progress.answers);
    if (scene.chapter >= 0 && scene.chapter < caseCount)
        progress.answers[scene.chapter] = static_cast<char>('0' + pick);

    std::string feedback;
    for (int meter = 0; meter < meterCount; ++meter)
    {
        const int delta = option.delta[meter];
        if (delta == 0)
            continue;
        // Clamped before the delta too: a stored 14 with delta -2 gives 8, not 10.
        const int old = std::clamp(progress.relations[meter], meterMin, meterMax);
        const int now = std::clamp(old + delta, meterMin, meterMax);
        progress.relations[meter] = now;
        if (!feedback.empty())
            feedback += '\n';
        feedback += meterName(meter);
        feedback += delta > 0 ? " will remember that." : " didn't like that.";
        // Announces a perk only on an upward crossing: with threshold 4, going from 3 to 5 does
        // and from 4 to 5 does not.
        if (old < perkThreshold(meter) && perkThreshold(meter) <= now)
            feedback += std::string("\n  New: ") + perkText(meter);
    }

    if (option.memoryBit >= 0 && option.memoryBit < 32)
        progress.answerBits |= static_cast<int>(1u << option.memoryBit);
    return feedback;
}

std::vector<std::string> recordCase(SaveSlot& slot, const ClearedCase& cleared, int& sparksBanked)
{
    const int old = slot.casesDone;
    const int chapterIndex = std::clamp(cleared.chapter, 0, caseCount - 1);
    // Replaying an earlier case cannot lower the count.
    slot.casesDone = std::max(old, chapterIndex + 1);
    if (cleared.lostSecondTaken)
        slot.lostSeconds |= 1 << chapterIndex;
    // Adds just the sparks not yet banked: 50 carried with 30 banked adds 20, and a repeat with
    // the same count adds 0.
    slot.bankedSparks += cleared.sparks - sparksBanked;
    sparksBanked = cleared.sparks;
    slot.hero = cleared.hero;
    if (slot.inProgress == chapterIndex)
    {
        slot.inProgress = -1;
        slot.guardianBits = 0;
    }
    if (chapterIndex == caseCount - 1)
        slot.finished = true;
    slot.exists = true;

    std::vector<std::string> joined;
    for (const Hero& row : heroTable())
    {
        // A hero joins when this clear moves the count past unlockCase: going from 3 to 4 brings
        // in unlockCase 3. A replay leaves the range empty, so no one joins.
        const bool joinsNow = old <= row.unlockCase && row.unlockCase < slot.casesDone;
        if (joinsNow && (!row.variant || slot.choice == 1))
            joined.push_back(row.name);
    }
    return joined;
}
