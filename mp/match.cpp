// Match play on the game side: the match clock and the match step. Still to
// come; the play step already calls them around the players.
#include "core/game.hpp"

void ZentTimewheel::updateMatchClock(float dt)
{
    (void)dt;
}

void ZentTimewheel::updateMatch(float dt)
{
    (void)dt;
}
