// Pickups, relics and region entry. Still to come, except the relic count
// the controller's run speed reads.
#include "core/game.hpp"

#include <bit>

void ZentTimewheel::touchPickups(float dt)
{
    (void)dt;
}

void ZentTimewheel::updateRegions(float dt, float worldDt)
{
    (void)dt;
    (void)worldDt;
}

// TODO: the No Save game's own relic mask, once relics are collected in play.
int ZentTimewheel::relicCount() const
{
    if (currentSave < 0)
        return 0;
    return std::popcount(static_cast<std::uint64_t>(relicMasks[currentSave]) & ((1ull << 60) - 1));
}
