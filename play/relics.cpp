// The relic record of a save: the 60-bit masks, the perk table, the count and
// the find itself, which writes a save slot's relics file at once.
#include "core/game.hpp"
#include "play/challenges.hpp"
#include "play/controller.hpp"

#include <bit>

namespace
{
constexpr std::uint64_t relicBits = (1ull << relicTotal) - 1;
}

const std::array<RelicPerk, 5>& relicPerks()
{
    static const std::array<RelicPerk, 5> perks{{
        {5, "Swift Soles", "You run a little faster"},
        {15, "Stout Heart", "One more heart"},
        {30, "Showboat", "Combos are worth twice the sparks"},
        {45, "Warded", "Start every chapter with a shield"},
        {60, "Relic Master", "Your spin reaches much further"},
    }};
    return perks;
}

int countRelics(std::int64_t mask)
{
    return std::popcount(static_cast<std::uint64_t>(mask) & relicBits);
}

std::string relicFoundText(int count)
{
    std::string text = "RELIC FOUND!   " + std::to_string(count) + " / " + std::to_string(relicTotal);
    for (const RelicPerk& perk : relicPerks())
    {
        if (perk.count == count)
            text += std::string("\nNew perk: ") + perk.name + " - " + perk.text;
    }
    return text;
}

std::int64_t ZentTimewheel::currentRelicMask() const
{
    return usesSaveSlot() ? relicMasks[static_cast<std::size_t>(currentSave)] : noSaveRelics;
}

int ZentTimewheel::relicCount() const
{
    return countRelics(currentRelicMask());
}

// A relic counts once per save. A save slot's file is rewritten with the
// whole mask; the No Save game keeps its relics in memory only.
void ZentTimewheel::relicFound(unsigned relic, const Vec3& pos)
{
    const std::uint64_t bit = relic < relicTotal ? 1ull << relic : 0;
    if (bit == 0 || (static_cast<std::uint64_t>(currentRelicMask()) & bit) != 0)
        return;

    const int before = relicCount();
    const bool slotInUse = usesSaveSlot();
    std::int64_t& mask = slotInUse ? relicMasks[static_cast<std::size_t>(currentSave)] : noSaveRelics;
    mask = static_cast<std::int64_t>(static_cast<std::uint64_t>(mask) | bit);
    if (slotInUse)
        writeRelicMask(currentSave, mask);

    hudTimers.relicTextTime = 4.5f;
    relicText = relicFoundText(before + 1);

    // The 15th relic brings the Stout Heart perk's heart at once.
    if (before == 14)
    {
        for (int i = 0; i < localPlayerCount(); ++i)
        {
            localPlayers[i].state.maxHearts += 1;
            localPlayers[i].state.hearts += 1;
        }
    }

    chapterPlay.sparks += 10;
    playSound(Sfx::TriangleArpeggio, 1.1f);
    spawnParticles(pos, rgb(255, 210, 80), 34, 8.0f, 0.14f, true);
    logEvent("relic " + std::to_string(relic) + " found (" + std::to_string(before + 1) + ")");
}
