// The radio lines of a chapter's entry and of each region's start.
#include "story/radio_lines.hpp"
#include "core/controls.hpp"
#include "story/choices.hpp"

#include <algorithm>

// Composes radio lines from the values passed in and returns them in the order they are meant to
// be heard. A chapter's entry puts its optional lines first and ends with two that are added every
// time; its spell lessons take their school wording from the name lookup here. A region's start is
// separate: it picks one fixed set, by region number first and by kind after that.
const char* schoolName(int kind)
{
    static const char* const names[] = {"Normal", "Temporal", "Multiversal", "Multi"};
    return names[std::clamp(kind, 0, 3)];
}

std::vector<RadioLine> chapterEntryLines(const ChapterEntryFacts& facts)
{
    std::vector<RadioLine> lines;
    if (facts.trustPerk)
        lines.push_back({"Warden Ozz", "I slipped an extra heart into your case file. Don't tell anyone."});
    for (const CallbackLine& line : callbackLines())
    {
        // The range test comes first because shifting a 32-bit int by a negative count, or by 32
        // or more, is undefined. With memoryBits 5 (binary 101), bit 2 counts as remembered and
        // bit 1 does not.
        const bool remembered = line.memoryBit >= 0 && line.memoryBit < 32 && (facts.memoryBits >> line.memoryBit) & 1;
        if (line.chapter == facts.chapter && remembered)
            lines.push_back({line.speaker, line.text});
    }
    // Without a key for the Spell Book, Sl says where to give it one.
    const bool bookKey = !controls::isNoKey(facts.bookKey);
    for (const SpellLesson& lesson : facts.lessons)
    {
        lines.push_back({"Elder Sl", "You've learned " + lesson.name + ", " + schoolName(lesson.kind) + " magic. " +
                                         (bookKey ? "Press " + facts.bookKey + " to carry it in your Spell Book."
                                                  : "Carry it in your Spell Book: give the book a key in CONTROLS.")});
    }
    if (facts.chapter == 0)
        lines.push_back({"Elder Sl", "Draw your sigils, hunter: " + facts.spellKeys + " cast your spells. " +
                                         (bookKey ? facts.bookKey + " opens your Spell Book."
                                                  : "Your Spell Book has no key yet: give it one in CONTROLS.")});
    // Chapters count from 0, so chapter 0 is announced as Case 1.
    lines.push_back({"Warden Ozz", "Case " + std::to_string(facts.chapter + 1) + ": " + facts.caseTitle +
                                       ". You're in " + facts.eraName + "."});
    lines.push_back({"Warden Ozz",
                     "Four guardians, one Complexity. Destroy the Complexity, beat the guardians, and the boss's "
                     "region opens."});
    return lines;
}

std::vector<RadioLine> regionIntroLines(int region, int regionKind, const std::string& regionName,
                                        const std::string& heroName, const std::string& bossName)
{
    // Tested before the kind, so region 4 gets the boss line whatever its kind is.
    if (region == 4)
        return {{"Warden Ozz", "This is it: the boss's region. " + bossName + " is waiting at the end. Careful."}};
    switch (regionKind)
    {
    case 1:
        return {{heroName, "A puzzle. Ozz, any hints?"}, {"Warden Ozz", "Hints cost extra. Fill in a form."}};
    case 2:
        return {{heroName, "Something's coming. Lots of somethings!"}};
    case 3:
        return {{"Warden Ozz", "Three time shards are scattered round here. Bring them back and the way opens."}};
    case 4:
        return {{"Hunter Vex", "A pruning wave is coming through this region. If I were you, I'd run."}};
    case 5:
        return {{heroName, "A tower. Of course it's a tower."}};
    case 6:
        return {{"Warden Ozz", "Hear that humming? The Complexity is out here. Cross the pendulums while they still "
                               "swing in step, then break its heart."}};
    // Takes kind 0 and any value outside 1..6, so the list is never empty. Region 2 is announced
    // as Region 3.
    default:
        return {{"Warden Ozz", "Region " + std::to_string(region + 1) + ": " + regionName +
                                   ". Its guardian is at the far end."}};
    }
}
