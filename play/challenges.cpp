// Ambushes, trials, combos and hazards. Still to come; the play step already
// calls them at their places.
#include "core/game.hpp"

void ZentTimewheel::updateTrial(float dt)
{
    (void)dt;
}

void ZentTimewheel::updateAmbushes(float dt)
{
    (void)dt;
}

void ZentTimewheel::comboPayout()
{
}

void ZentTimewheel::updateHazards(float dt)
{
    (void)dt;
}
