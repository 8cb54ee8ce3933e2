// The scenario runner's hooks around each frame of a scenario run.
#include "core/game.hpp"

void ZentTimewheel::scenarioBeforeUpdate(float dt)
{
    (void)dt;
    // No scenario is known yet: an unknown name ends the run after one frame.
    running = false;
}

void ZentTimewheel::scenarioAfterFrame(float dt)
{
    (void)dt;
}
