// Complexities: tangled pendulum bridges and their knots. The tangle and the
// knot contact are still to come; spells and bolts already break knots here.
#include "core/game.hpp"

void ZentTimewheel::updateComplexities(float worldDt)
{
    (void)worldDt;
}

// TODO: the burst, sound, radio line, knot count and the Complexity's
// destruction once Complexities are played; until then the knot only breaks.
void ZentTimewheel::breakKnot(Complexity& complexity, Knot& knot, int breakerHero)
{
    (void)breakerHero;
    if (complexity.destroyed || !knot.breakable || knot.broken)
        return;
    knot.broken = true;
}

// Up to max breakable, unbroken knots of discovered, standing Complexities,
// strictly nearer than radius, in Complexity and knot order.
int ZentTimewheel::breakKnotsNear(const Vec3& point, float radius, int max)
{
    int broken = 0;
    for (Complexity& complexity : level.complexities)
    {
        if (!complexity.discovered || complexity.destroyed)
            continue;
        for (Knot& knot : complexity.knots)
        {
            if (broken >= max)
                return broken;
            if (!knot.breakable || knot.broken || length(complexity.knotPosition(knot) - point) >= radius)
                continue;
            breakKnot(complexity, knot, hero);
            ++broken;
        }
    }
    return broken;
}
