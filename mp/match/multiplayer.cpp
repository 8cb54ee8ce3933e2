// The per-frame multiplayer poll: the discovery socket, the session's ticks
// (beacons, LAN connect, relay, host or guest traffic), remote players'
// easing and the session's events. Match play itself is in match.cpp.
#include "core/game.hpp"

#include <algorithm>

namespace
{

// The menu has heard every lobby on the network once it has listened this
// long (beacons come once a second); a lobby heard after that is new.
constexpr float lobbyListenSettle = 2.0f;

bool sameLobby(const mp::FoundLobby& a, const mp::FoundLobby& b)
{
    return a.address == b.address && a.port == b.port;
}

} // namespace

void ZentTimewheel::updateMultiplayer(float dt)
{
    updateDiscoverySocket();

    const std::vector<mp::FoundLobby> known = mpSession.foundLobbies;
    mpSession.pollLan(dt);
    onLobbiesHeard(known, dt);
    mpSession.update(dt);

    easeRemotePlayers(dt);

    // Events raised while these are handled wait for the next frame.
    std::vector<mp::Event> events;
    events.swap(mpSession.events);
    for (const mp::Event& event : events)
        onSessionEvent(event);
    // The match clock stands still through the start countdown, here as in
    // match play (a match that starts this frame starts with it): the Battle
    // clock reads 3:00 at "GO!"; the session counts those seconds apart. It
    // counts the seconds the frame step's clamp cut off too, as the match
    // clock does.
    if (mpSession.started)
    {
        const bool countingDown = matchPlay.inMatch && matchPlay.countdown > 0.0f;
        (countingDown ? mpSession.countdownClock : mpSession.matchTime) += dt + matchClockCut;
    }
    updateTicker(dt);
}

// The menu listens for LAN beacons only while no lobby is open; a failed
// bind is tried again every 180 frames.
void ZentTimewheel::updateDiscoverySocket()
{
    if (screen != Screen::MultiplayerMenu || mpSession.role != mp::roleIdle)
    {
        mpSession.discoverySocket.reset();
        mpSession.foundLobbies.clear();
        mpSession.discoveryRetry = 0;
        return;
    }
    if (mpSession.discoverySocket)
        return;
    const int tries = mpSession.discoveryRetry++;
    if (tries % 180 != 0)
        return;
    auto socket = std::make_unique<sf::UdpSocket>();
    if (socket->bind(mp::beaconPort) != sf::Socket::Status::Done)
        return;
    socket->setBlocking(false);
    mpSession.discoverySocket = std::move(socket);
}

// A lobby that comes up while the menu shows the error of an earlier try is
// a new chance: the error no longer applies. So is the lobby the error names
// ("couldn't reach", "closed") beaconing again. The first seconds of
// listening change nothing, so the error is read before the lobby it names,
// which a failed join often hears again at once, takes it away.
void ZentTimewheel::onLobbiesHeard(const std::vector<mp::FoundLobby>& known, float dt)
{
    lobbyListenTime = mpSession.discoverySocket ? lobbyListenTime + dt : 0.0f;
    if (lobbyListenTime <= lobbyListenSettle)
        return;
    const mp::FoundLobby named{mpSession.lanAddress, mpSession.lanPort, {}, {}, 0.0f};
    for (const mp::FoundLobby& lobby : mpSession.foundLobbies)
    {
        const bool heardBefore = std::any_of(known.begin(), known.end(),
                                             [&](const mp::FoundLobby& other) { return sameLobby(lobby, other); });
        const bool namedHeardNow = mpSession.lanAddress != 0 && sameLobby(lobby, named) && lobby.age <= 0.0f;
        if (!heardBefore || namedHeardNow)
            mpSession.forgetError();
    }
}

void ZentTimewheel::easeRemotePlayers(float dt)
{
    const float blend = std::min(mp::poseEaseRate * dt, 1.0f);
    for (mp::Player& player : mpSession.players)
    {
        player.poseAge += dt;
        player.shownPos += (player.targetPos - player.shownPos) * blend;
    }
}

void ZentTimewheel::onSessionEvent(const mp::Event& event)
{
    switch (event.type)
    {
    case mp::EventJoined:
        playSound(Sfx::Arpeggio, 1.0f);
        logEvent("joined the lobby as player " + std::to_string(mpSession.myId));
        break;
    case mp::EventMatchStart:
        startMatchPlay(event);
        break;
    case mp::EventMatchOver:
        endMatchPlay();
        break;
    case mp::EventError:
        // A lost lobby sends a player in a match or a lobby screen back to
        // the multiplayer menu, which shows the session's error.
        logEvent("lost: " + event.text);
        if (matchPlay.inMatch || screen == Screen::Lobby || screen == Screen::MatchResults || screen == Screen::Pause)
        {
            matchPlay.inMatch = false;
            leaveToScreen(Screen::MultiplayerMenu);
        }
        break;
    case mp::EventNotice:
        addNote(event.text);
        break;
    case mp::EventLog:
        logEvent(event.text);
        break;
    case mp::EventHitMe:
        takeRemoteHit(event);
        break;
    case mp::EventHitBot:
        botTakeHit(event);
        break;
    default:
        break;
    }
}

bool ZentTimewheel::sessionHasRole() const
{
    return mpSession.role != mp::roleIdle;
}

bool ZentTimewheel::isLobbyHost() const
{
    return mpSession.role == mp::roleHost;
}

void ZentTimewheel::leaveSession()
{
    mpSession.leave();
}
