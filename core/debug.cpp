// Debug code and debug tools. Still to come; the play step's debug panel
// already calls the panel's actions.
#include "core/game.hpp"

void ZentTimewheel::debugAction(int action)
{
    (void)action;
}
