// Mastery: the XP of every hero, the level it gives, the seven perks the
// levels unlock, the mastery file's text form, and the golden kit's breath
// cone. Pure code; the game object holds the XP and calls these.
#pragma once

#include "core/save.hpp"
#include "render/math.hpp"

#include <array>
#include <string>

constexpr int masteryHeroes = 25;           // one XP total per hero-table row
constexpr int masteryMaxLevel = 30;
constexpr int masteryXpCap = 100000000;     // XP read or gained stops here (no int overflow)
constexpr int perkCount = 7;

using MasteryTable = std::array<int, masteryHeroes>;

struct Perk
{
    int level = 0;            // mastery level that unlocks it
    std::string name;         // "Swift", ...
    std::string description;  // one line for the perk text and the mastery screen
};

// The level of an XP total, 1..30: level L needs 20 L + 40 more XP to reach
// L + 1, so level 2 starts at 60 and level 30 at 9,860.
int masteryLevelOf(int xp);

// Perk 0..6; the fifth depends on the hero's ability kind, and any index above
// 5 gives the last perk.
Perk perkFor(int perkIndex, int abilityKind);

// The mastery file: every hero's XP in table order, each followed by one blank.
std::string writeMasteryText(const MasteryTable& xp);
// Reads whitespace-separated integers into the heroes in order. Each entry
// stands alone: one that is not a number leaves its hero's value as it was
// and spoils no other, missing entries keep their value and each value read
// is clamped to 0..masteryXpCap. Returns how many were read; `whole`, when
// given, says whether every entry was a number.
int readMasteryText(const std::string& text, MasteryTable& xp, bool* whole = nullptr);
// The mastery file to write when `onDisk` is what the file holds now and
// `mine` what this copy of the game would write: each hero keeps the larger
// XP, so XP never falls and two copies on one save folder keep each other's.
MergedText mergeMasteryText(const std::string& onDisk, const std::string& mine);
// "mastery.txt" in the save folder, or "test_mastery.txt" in a scenario run.
std::string masteryPath(bool scenarioRun);

// The Golden Breath's cone from origin along the unit direction: points from
// 0.6 behind to 6.5 + extra ahead, within 0.45 h + 0.9 + extra of the axis.
bool breathConeContains(Vec3 origin, Vec3 direction, Vec3 point, float extra);

// The Domain Expansion's radius after `left` of its 6 seconds: it grows to 15
// in its first 0.7 s.
float domainRadius(float left);
