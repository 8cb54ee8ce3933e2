// The boss-effects step of the world pass: a drift of magic motes above the
// boss, then its casting circles, snares, chains and magic shot runes.
#include "core/game.hpp"

#include <cmath>

void ZentTimewheel::drawBossEffects(const Boss& fighter)
{
    if (fighter.state == BossGone)
        return;
    if (fighter.state != BossDown && std::fmod(time, 0.1f) < 0.02f)
    {
        const Vec3 above{fighter.position.x, fighter.position.y + fighter.lift + 2.0f * fighter.size(),
                         fighter.position.z};
        spawnParticles(above, bossMagicColour(fighter, 1.0f), 1, 2.0f, 0.12f, false);
    }
    drawBossMagicEffects(renderer, fighter, chapterPlay.shots, time);
}
