// The per-frame multiplayer poll: discovery, connections, relay and events.
#include "core/game.hpp"

void ZentTimewheel::updateMultiplayer(float dt)
{
    (void)dt;
}

// Stubs until the session and the multiplayer screens land: no lobby exists.
void ZentTimewheel::loadPlayerName()
{
}

void ZentTimewheel::savePlayerName()
{
    editField = 0;
}

bool ZentTimewheel::sessionHasRole() const
{
    return false;
}

bool ZentTimewheel::isLobbyHost() const
{
    return false;
}

void ZentTimewheel::leaveSession()
{
}

void ZentTimewheel::buildMultiplayerButtons()
{
}

void ZentTimewheel::activateMultiplayerButton(int id)
{
    (void)id;
}

void ZentTimewheel::onPauseMatchExit()
{
    inMatch = false;
    setScreen(Screen::Lobby);
}
