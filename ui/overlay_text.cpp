// Texts and figures of the menu overlays that need no font: peoples, mastery
// progress, times, the joined-heroes sentence, the credits and the epilogue.
#include "ui/overlay_text.hpp"

#include "core/save.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// The people index used through the program is the position in this array, and peopleTexts follows
// the same order. Adding a people means a new row in both arrays and a new upper bound in the two
// clamps below.
const char* const peopleNames[] = {"Dova", "Suli", "Ploe", "Rask", "Tuvo", "Strays"};

const char* const peopleTexts[] = {
    "Heroes of the first world. Their bodies have as many sides as their hearts have stubbornness.",
    "Once the Dova's rivals, now their friends. Quick, clever and a little bit chaotic.",
    "The sea people of Tidebreak Reef. Smooth as drops of water, they sing to the tide.",
    "The storm people of Storm Spire. Spiky as lightning, they never stand still.",
    "The clockwork people of the Citadel. Every tooth of their cogs keeps perfect time.",
    "Variants: other versions of the heroes, from timelines the Hourkeep pruned. Same hearts, different days.",
};

// The two endings' lists; entry 3 is the first after the ending's line.
const std::vector<std::string>& setFreeCredits()
{
    // Index 2 holds the ending's line and index 3 the blank after it. creditsLines inserts at
    // index 3, so the first three entries must stay in place in both lists.
    static const std::vector<std::string> lines = {
        "ZentTimewheel", "", "Time is free to branch.", "",
        "Dova: Sl, Fr, Tr, Ktr, Todric", "Suli: Sr, Pr, Lt, aLt", "Ploe: Wr, Cl, Shl", "Rask: Zt, Gst, Vlt",
        "Tuvo: Nk, Rw, Tk", "", "and the variants, set free:", "Primal Pr, Captain Cl, Elder Sl, Glitch Lt,",
        "Twin aLt, Iron Sr and Shadow Sl", "", "with Warden Ozz of the Hourkeep", "", "Thank you for playing.",
    };
    return lines;
}

const std::vector<std::string>& mainlineCredits()
{
    static const std::vector<std::string> lines = {
        "ZentTimewheel", "", "The Mainline holds.", "",
        "Dova: Sl, Fr, Tr, Ktr, Todric", "Suli: Sr, Pr, Lt, aLt", "Ploe: Wr, Cl, Shl", "Rask: Zt, Gst, Vlt",
        "Tuvo: Nk, Rw, Tk", "", "and the Pruning Grounds, with an open door at last", "",
        "with Warden Ozz and Hunter Vex of the Hourkeep", "", "Thank you for playing.",
    };
    return lines;
}

// The first of bits 12, 13, 14 that is set names the Hourkeep's fate.
const char* hourkeepLine(int memoryBits)
{
    // The shift binds tighter than the mask, so this reads (memoryBits >> 12) & 1. With bits 12
    // and 13 both set (0x3000), this test returns first and the later ones never run.
    if ((memoryBits >> 12 & 1) != 0)
        return "The Hourkeep became a helper of branches.";
    if ((memoryBits >> 13 & 1) != 0)
        return "The Hourkeep kept watch, but kindly now.";
    if ((memoryBits >> 14 & 1) != 0)
        return "The Hourkeep closed its doors. Warden Ozz finally took a holiday.";
    // Null stands for "none of the three bits is set"; creditsLines tests for it and then adds no
    // line.
    return nullptr;
}

} // namespace

const char* peopleName(int people)
{
    return peopleNames[std::clamp(people, 0, 5)];
}

const char* peopleText(int people)
{
    return peopleTexts[std::clamp(people, 0, 5)];
}

float MasteryProgress::fill() const
{
    // At level 30 masteryProgress stops taking experience off, so xp can grow past needed.
    // Returning early keeps the bar at 1 instead of above it.
    if (mastered())
        return 1.0f;
    return static_cast<float>(xp) / static_cast<float>(needed);
}

MasteryProgress masteryProgress(int xp)
{
    MasteryProgress progress;
    progress.xp = std::max(xp, 0);
    // Each pass pays for one level out of the remaining experience. For 150: level 1 costs 60 and
    // leaves 90, level 2 costs 80 and leaves 10, so the result is level 3 with 10 of 100.
    while (progress.level < 30 && progress.xp >= 20 * progress.level + 40)
    {
        progress.xp -= 20 * progress.level + 40;
        ++progress.level;
    }
    // Set after the loop, because the cost belongs to the level reached, not to the last one paid
    // for.
    progress.needed = 20 * progress.level + 40;
    return progress;
}

std::string formatPlayTime(float seconds)
{
    // Clamped so a huge or broken timer cannot overflow the int.
    const int whole = static_cast<int>(std::clamp(seconds, 0.0f, 2.0e9f));
    char text[32];
    // The fraction is dropped, not rounded: 125.9 seconds becomes 125 and prints "2:05". The
    // largest clamped value prints "33333333:20", well inside the buffer.
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

std::string joinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // The separator goes in front of each name but the first, and the last name takes " and ".
        // One name therefore stands alone, and an empty list gives an empty string.
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::string formatCooldown(float seconds)
{
    char text[32];
    // %g drops trailing zeros, so 3.0 prints "3". From about 100 upwards two digits no longer hold
    // the number and it turns to an exponent: 120 prints "1.2e+02".
    std::snprintf(text, sizeof text, "%.2g", static_cast<double>(seconds));
    return text;
}

std::vector<std::string> creditsLines(int choice, int memoryBits, int shardMask)
{
    // This is a copy, since the insert below would otherwise alter the shared static list. Any
    // choice other than 2, an unmade one included, takes the first ending's credits.
    std::vector<std::string> lines = choice == 2 ? mainlineCredits() : setFreeCredits();
    std::vector<std::string> extra;
    if (countBits20(shardMask) >= 10)
        extra = {"", "With all ten Era Shards, every timeline", "keeps its own shape, and none of them fray."};
    if (const char* hourkeep = hourkeepLine(memoryBits))
    {
        extra.push_back(hourkeep);
        extra.push_back("");
    }
    // Inserting before index 3 puts the extra lines right under the ending's line, shards first
    // and then the Hourkeep. With nothing to add the list stays as it was.
    lines.insert(lines.begin() + 3, extra.begin(), extra.end());
    return lines;
}

const std::vector<std::string>& epilogueLines()
{
    static const std::vector<std::string> lines = {
        "You found every Lost Second. Each one was a moment the Hourkeep filed away and forgot.",
        "I have lived in a great many timelines. The best moments are never the ones on the Mainline.",
        "They are the small ones, a billionth to the side, that nobody files.",
        "Go on, then. Live another one.",
    };
    return lines;
}

std::string epilogueText(int lineIndex, float typedChars)
{
    const std::vector<std::string>& lines = epilogueLines();
    const std::string& line = lines[static_cast<std::size_t>(std::clamp(lineIndex, 0, static_cast<int>(lines.size()) - 1))];
    // Clamped as a float before the cast, because converting a negative float to an unsigned size
    // is undefined. A count of 5.9 on the last line shows "Go on". The lines are plain ASCII, so a
    // cut by bytes never splits a character.
    const float shown = std::clamp(typedChars, 0.0f, static_cast<float>(line.size()));
    return line.substr(0, static_cast<std::size_t>(shown));
}
