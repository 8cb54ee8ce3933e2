// Mastery, perks and the golden hero kit. Still to come; the controller
// already calls the kit at its place in the step.
#include "core/game.hpp"

void ZentTimewheel::updateGoldenKit(CharacterState& p, float dt)
{
    (void)p;
    (void)dt;
}

// TODO: mastery XP for the current hero with its level-ups, once mastery exists.
void ZentTimewheel::addMastery(int amount)
{
    (void)amount;
}
