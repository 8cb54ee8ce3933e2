// The boss-effects step of the world pass: the boss's casting circles,
// snares, chains and magic shot runes. The drift of magic motes above the
// boss is play state, made by updateBossMotes.
#include "core/game.hpp"

void ZentTimewheel::drawBossEffects(const Boss& fighter)
{
    if (fighter.state == BossGone)
        return;
    drawBossMagicEffects(renderer, fighter, chapterPlay.shots, time);
}
