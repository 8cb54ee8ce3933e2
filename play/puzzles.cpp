// Puzzle rooms. Still to come; the play step already calls them at their places.
#include "core/game.hpp"

void ZentTimewheel::updatePuzzles(float dt)
{
    (void)dt;
}

void ZentTimewheel::updateCrates(float worldDt)
{
    (void)worldDt;
}
