// The pieces of the menu overlays that do not draw: people names, mastery
// progress, play time, the joined-heroes sentence, cooldown figures, the
// credits' lines for a save's ending and the epilogue's lines.
#pragma once

#include <string>
#include <vector>

// "Dova", "Suli", "Ploe", "Rask", "Tuvo", "Strays"; the index is clamped to 0..5.
const char* peopleName(int people);
// The one-sentence description of a people, same index rule.
const char* peopleText(int people);

// Where a hero's mastery experience stands.
struct MasteryProgress
{
    int level = 1;     // 1..30
    int xp = 0;        // experience inside the level
    int needed = 60;   // experience the level takes to finish: 20 level + 40
    bool mastered() const { return level >= 30; }
    float fill() const;  // 0..1 of the level done; 1 when mastered
};
MasteryProgress masteryProgress(int xp);

// "m:ss" of whole seconds played; minutes are not padded and pass 59.
std::string formatPlayTime(float seconds);

// "A", "A and B", "A, B and C": the heroes who joined, in order.
std::string joinNames(const std::vector<std::string>& names);

// The shortest general form with at most two significant digits: 0.35, 3, 10, 2.5.
std::string formatCooldown(float seconds);

// The credits for a save: its ending's list (The Choice 2 keeps the
// Mainline), with the Era Shard lines and the Hourkeep line of the
// remembered answers (bits 12, 13, 14) after the ending's line.
std::vector<std::string> creditsLines(int choice, int memoryBits, int shardMask);

// The four lines Elder Sl speaks in the epilogue.
const std::vector<std::string>& epilogueLines();

// The epilogue line shown for a line index (clamped to the four) and a reveal
// count (its whole part, at least 0, at most the line's length, in bytes).
std::string epilogueText(int lineIndex, float typedChars);
