// The per-frame multiplayer poll: discovery, connections, relay and events.
#include "core/game.hpp"

void ZentTimewheel::updateMultiplayer(float dt)
{
    (void)dt;
}
