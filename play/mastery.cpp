// Mastery XP and levels per hero, the perks they unlock, the mastery file and
// what a fresh character gets from its level. The golden kit lives in
// play/golden_kit.cpp; the controller applies the movement perks.
#include "play/mastery.hpp"

#include "core/files.hpp"
#include "core/game.hpp"
#include "play/controller.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>

namespace
{

// Relic perks that also shape a fresh character.
constexpr int stoutHeartRelics = 15;  // one more heart
constexpr int wardedRelics = 45;      // start with a shield
// The level of the "Tough" perk (one more heart) and of "Mastered" (shield).
constexpr int toughLevel = 15;
constexpr float masteryWriteGap = 1.0f;  // seconds of play between two writes of the mastery file

// The fifth perk: the extra air move of the hero's ability kind.
Perk airMovePerk(int abilityKind)
{
    switch (abilityKind)
    {
    case AbilityWings:
    case AbilityGoldenWings:
        return {20, "Extra Flap", "One more flap in the air"};
    case AbilityGustJump:
        return {20, "Fourth Jump", "One more jump on the wind"};
    case AbilityGlide:
        return {20, "Power Glide", "Glide down even slower"};
    default:
        return {20, "Double Jump", "Press Jump again in the air"};
    }
}

int saturatedAdd(int a, int b)
{
    return static_cast<int>(std::min<long long>(static_cast<long long>(a) + b, masteryXpCap));
}

}  // namespace

int masteryLevelOf(int xp)
{
    int level = 1;
    while (level < masteryMaxLevel && xp >= 20 * level + 40)
    {
        xp -= 20 * level + 40;
        ++level;
    }
    return level;
}

Perk perkFor(int perkIndex, int abilityKind)
{
    switch (perkIndex)
    {
    case 0: return {3, "Swift", "Run a little faster"};
    case 1: return {6, "Spark Magnet", "Sparks close by fly to you"};
    case 2: return {10, "Ground Pound", "Press Attack twice in the air to smash down"};
    case 3: return {15, "Tough", "One more heart"};
    case 4: return airMovePerk(abilityKind);
    case 5: return {25, "Quick Ability", "Your ability recharges much faster"};
    default: return {30, "Mastered", "Start every chapter with a shield"};
    }
}

std::string writeMasteryText(const MasteryTable& xp)
{
    std::string text;
    for (const int value : xp)
        text += std::to_string(value) + " ";
    return text;
}

int readMasteryText(const std::string& text, MasteryTable& xp, bool* whole)
{
    const std::vector<std::string_view> entries = saveTokens(text);
    int count = 0;
    bool allRead = true;
    for (std::size_t hero = 0; hero < entries.size() && hero < xp.size(); ++hero)
    {
        std::int64_t value = 0;
        if (!readWholeNumber(entries[hero], value))
        {
            allRead = false;
            continue;
        }
        xp[hero] = static_cast<int>(std::clamp<std::int64_t>(value, 0, masteryXpCap));
        ++count;
    }
    if (whole != nullptr)
        *whole = allRead;
    return count;
}

// A hero whose entry on disk does not read takes ours; the file as it was is
// kept aside by the save folder before this text replaces it.
MergedText mergeMasteryText(const std::string& onDisk, const std::string& mine)
{
    MasteryTable ours{};
    readMasteryText(mine, ours);
    MasteryTable kept = ours;
    MergedText merged;
    readMasteryText(onDisk, kept, &merged.diskReadWhole);
    for (std::size_t i = 0; i < kept.size(); ++i)
        kept[i] = std::max(kept[i], ours[i]);
    merged.text = writeMasteryText(kept);
    return merged;
}

std::string masteryPath(bool scenarioRun)
{
    return savePath(scenarioRun ? savefile::testMastery : savefile::mastery);
}

bool breathConeContains(Vec3 origin, Vec3 direction, Vec3 point, float extra)
{
    const float h = dot(point - origin, direction);
    if (h < -0.6f || h > extra + 6.5f)
        return false;
    const Vec3 axisPoint = origin + direction * h;
    return length(point - axisPoint) < 0.45f * h + 0.9f + extra;
}

float domainRadius(float left)
{
    return 15.0f * std::min((6.0f - left) / 0.7f, 1.0f);
}

// The file is read once per run; a missing or unreadable file leaves the XP
// as it is. The flag is set either way, so a scenario that overwrites a
// hero's XP after this call is never undone by a later read.
void ZentTimewheel::loadMastery()
{
    const std::string_view name = scenarioMode ? savefile::testMastery : savefile::mastery;
    std::string text;
    bool whole = true;
    if (readSaveFile(name, text))
        readMasteryText(text, masteryXp, &whole);
    if (!whole)
        keepDamagedSaveFile(name, text);
    masteryLoaded = true;
}

// Another copy of the game may have written the file since we read it: each
// write keeps the larger XP of every hero. A failed write keeps the XP in
// memory; the save folder tries the file again at its next save point and
// the game tells the player.
void ZentTimewheel::saveMastery() const
{
    writeSaveFile(masteryPath(scenarioMode), writeMasteryText(masteryXp), mergeMasteryText);
}

// Gains are written at the end of the frame that made them, in play at most
// once a second: a spell that defeats thirty enemies writes the file once.
// Any other screen (pause, a story scene, the chapter results, the menus)
// writes at once, and so does leaving the game (the destructor).
void ZentTimewheel::updateMasteryFile(float dt)
{
    masteryWriteWait = std::max(masteryWriteWait - dt, 0.0f);
    if (screen == Screen::Play && masteryWriteWait > 0.0f)
        return;
    flushMastery();
}

void ZentTimewheel::flushMastery()
{
    if (!masteryPending)
        return;
    masteryPending = false;
    masteryWriteWait = masteryWriteGap;
    saveMastery();
}

int ZentTimewheel::masteryOf(int heroIndex) const
{
    if (heroIndex < 0 || heroIndex >= masteryHeroes)
        return 0;
    return masteryXp[static_cast<std::size_t>(heroIndex)];
}

void ZentTimewheel::applyMastery(CharacterState& state, int heroIndex)
{
    if (!masteryLoaded)
        loadMastery();
    state.masteryLevel = masteryLevelOf(masteryOf(heroIndex));
    const int relics = relicCount();
    state.maxHearts = 3 + (relics >= stoutHeartRelics ? 1 : 0) + (state.masteryLevel >= toughLevel ? 1 : 0);
    state.hearts = state.maxHearts;
    if (state.masteryLevel >= masteryMaxLevel || relics >= wardedRelics)
        state.shield = true;
}

void ZentTimewheel::addMastery(int xp)
{
    if (xp <= 0 || scenarioNoHarm || debugFlightOn() || hero < 0 || hero >= masteryHeroes)
        return;
    if (!masteryLoaded)
        loadMastery();

    // "Your team" at Bond 5 or more adds a quarter, rounded down.
    const int gain = progress().relations[3] >= 5 ? xp + xp / 4 : xp;
    int& total = masteryXp[static_cast<std::size_t>(hero)];
    const int oldLevel = masteryLevelOf(total);
    total = saturatedAdd(total, gain);
    masteryPending = true;

    const int newLevel = masteryLevelOf(total);
    if (newLevel != oldLevel)
        onMasteryLevelUp(oldLevel, newLevel);
}

// Level-up: the new level in effect, the Tough heart at once, the toast, the
// text of the highest perk just unlocked, a chime and a golden burst.
void ZentTimewheel::onMasteryLevelUp(int oldLevel, int newLevel)
{
    CharacterState& p = activeCharacter->state;
    p.masteryLevel = newLevel;
    if (oldLevel < toughLevel && newLevel >= toughLevel)
    {
        p.maxHearts += 1;
        p.hearts = std::min(p.hearts + 1, p.maxHearts);
    }
    hudTimers.masteryToastTime = 4.0f;
    masteryToast = heroRow(hero).name + " MASTERY  Lv " + std::to_string(newLevel);

    perkText.clear();
    const int kind = heroRow(hero).ability;
    for (int i = 0; i < perkCount; ++i)
    {
        const Perk perk = perkFor(i, kind);
        if (oldLevel < perk.level && perk.level <= newLevel)
            perkText = "NEW: " + perk.name + " - " + perk.description;
    }
    playSound(Sfx::TriangleArpeggio, 1.2f);
    spawnParticles(bodyPoint(p), rgb(255, 220, 90), 24, 6.0f, 0.14f, true);
}
