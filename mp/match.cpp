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

// TODO: the session records (host) or sends (guest) the local player's finish
// of a Together match at this match time.
void ZentTimewheel::reportMatchFinish(float matchTime)
{
    (void)matchTime;
}
