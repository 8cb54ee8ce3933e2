// Magic: spells, bolts, the Multi charge and the Multi Surge. Still to come;
// chapter play already calls these at their place in the step.
#include "core/game.hpp"

void ZentTimewheel::updatePlayerMagic(CharacterState& p, float dt, const Vec3& aim)
{
    (void)p;
    (void)dt;
    (void)aim;
}

void ZentTimewheel::updatePlayerBolts(float dt)
{
    (void)dt;
}

void ZentTimewheel::updateMagicTimers(float dt)
{
    (void)dt;
}
