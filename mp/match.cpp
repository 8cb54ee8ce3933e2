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

// TODO: the shown positions (raised 0.55) of the other players of a Battle or
// Attack Race round who are present, not stunned, knocked out or eliminated,
// with a fresh pose, once the session's player list is on the game.
std::vector<Vec3> ZentTimewheel::rivalTargets() const
{
    return {};
}

// TODO: inMatch and a match mode other than Together, once the mode is kept.
bool ZentTimewheel::inVersusMatch() const
{
    return false;
}

// Reactions to the session's events that need match play; the per-frame
// poll in multiplayer.cpp calls them. Still to come.
void ZentTimewheel::startMatchPlay(const mp::Event& event)
{
    (void)event;
}

void ZentTimewheel::endMatchPlay()
{
}

void ZentTimewheel::addNote(const std::string& text)
{
    (void)text;
}

void ZentTimewheel::takeRemoteHit(const mp::Event& event)
{
    (void)event;
}

void ZentTimewheel::botTakeHit(const mp::Event& event)
{
    (void)event;
}
