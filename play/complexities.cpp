// Complexities: tangled pendulum bridges and their knots. Still to come.
#include "core/game.hpp"

void ZentTimewheel::updateComplexities(float worldDt)
{
    (void)worldDt;
}
