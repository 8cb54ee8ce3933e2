// The Play and SpecialStage screens' per-frame updates.
#include "core/game.hpp"

void ZentTimewheel::updatePlay(float dt)
{
    (void)dt;
}

void ZentTimewheel::updateSpecialStage(float dt)
{
    (void)dt;
}
