// The session's life cycle: hosting, practice, joining on the local network or
// online, leaving, the lobby's bots, events and the one failure path. The
// per-frame traffic is in session_host.cpp, session_guest.cpp and session_relay.cpp.
#include "mp/net/session.hpp"
#include "mp/net/lan.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/relay_lobby.hpp"

#include "core/sfml_compat.hpp"

#include <algorithm>
#include <cstdint>
#include <thread>

namespace mp
{

void lanConnectThread(std::shared_ptr<Job> job, sf::IpAddress address, std::uint16_t port)
{
    auto conn = std::make_unique<Conn>();
    const bool ok = conn->socket.connect(address, port, sf::seconds(lanConnectTimeout)) == sf::Socket::Status::Done;
    std::lock_guard<std::mutex> lock(job->mutex);
    job->conn = std::move(conn);
    job->ok = ok;
    job->done = true;
}

Session::Session()
{
}

Session::~Session()
{
    leave();
}

bool Session::active() const
{
    return role == roleHost || (role == roleGuest && joined);
}

// The lobby as the host sees it right after opening: only its own player.
void Session::openLobby(const std::string& name, int hero)
{
    role = roleHost;
    myId = 0;
    nextId = 1;
    joined = true;
    started = false;
    Player self;
    self.id = 0;
    self.name = cleanName(name);
    self.hero = hero;
    players = {self};
    stateTimer = 0.0f;
    stateDue = false;
    beaconTimer = 0.0f;
    relayFlushTimer = 0.0f;
}

bool Session::host(bool onlineLobby, const std::string& name, int hero)
{
    leave();
    forgetError();

    listener.setBlocking(false);
    portIndex = -1;
    for (int i = 0; i < lobbyPortCount; ++i)
    {
        if (listener.listenAgain(static_cast<unsigned short>(firstPort + i)) == sf::Socket::Status::Done)
        {
            portIndex = i;
            break;
        }
    }
    if (portIndex < 0 && !onlineLobby)
    {
        error = "Couldn't start a lobby: the game's network ports are busy.";
        return false;
    }

    openLobby(name, hero);
    online = onlineLobby;
    const std::uint32_t local = compat::localAddressInteger();
    localAddress = (local == 0) ? sf::IpAddress::LocalHost.toInteger() : local;

    beaconSocket = std::make_unique<sf::UdpSocket>();
    if (portIndex < 0 || beaconSocket->bind(sf::Socket::AnyPort) != sf::Socket::Status::Done)
        beaconSocket.reset();

    if (online)
    {
        code.clear();
        status = "Connecting to the online relay...";
        relayIndex = 0;
        lobbyId = makeLobbyId();
        startRelayHost();
    }
    else
    {
        code = makeCode(localAddress, portIndex, false);
        status = "Anyone on the same Wi-Fi can join with this code, or find the lobby in their list.";
    }
    return true;
}

bool Session::practice(const std::string& name, int hero)
{
    leave();
    forgetError();
    openLobby(name, hero);
    practiceMode = true;
    online = false;
    mode = modeBattle;
    code.clear();
    status = "Offline practice - just you and the bots. No internet needed.";
    return true;
}

bool Session::joinLan(const sf::IpAddress& address, std::uint16_t port, const std::string& name, int hero)
{
    leave();
    forgetError();
    lanAddress = address.toInteger();
    lanPort = port;
    role = roleGuest;
    online = false;
    joined = false;
    ownName = cleanName(name);
    ownHero = hero;
    pingTimer = 0.0f;
    heardState = false;
    const int index = std::clamp(static_cast<int>(port) - static_cast<int>(firstPort), 0, lobbyPortCount - 1);
    code = makeCode(address.toInteger(), index, false);
    status = "Connecting...";
    job = std::make_shared<Job>();
    std::thread(lanConnectThread, job, address, port).detach();
    return true;
}

// The thread hands over a connection whose socket is connected (or not);
// the lock is let go before a failure ends the session.
void Session::pollConnect()
{
    if (!job)
        return;
    std::unique_lock<std::mutex> lock(job->mutex);
    if (!job->done || role != roleGuest || !job->conn)
        return;
    if (job->ok)
    {
        hostConn = std::move(job->conn);
        hostConn->socket.setBlocking(false);
        hostConn->queue(writeHello({protocolVersion, gameId, ownName, ownHero}));
        status = "Saying hello to the host...";
        lock.unlock();
        job.reset();
        return;
    }
    lock.unlock();
    fail("Couldn't reach that lobby. Check the code, and that you're both on the same Wi-Fi.");
}

bool Session::joinOnline(std::uint32_t id, int relayRow, const std::string& name, int hero)
{
    leave();
    forgetError();
    role = roleGuest;
    online = true;
    joined = false;
    ownName = cleanName(name);
    ownHero = hero;
    pingTimer = 0.0f;
    heardState = false;
    relayFlushTimer = 0.0f;
    lobbyId = id;
    relayIndex = std::clamp(relayRow, 0, 1);
    code = makeCode(lobbyId, relayIndex, true);
    relayToken = makeRelayToken();
    status = "Connecting to the online relay...";
    startRelayGuest();
    return true;
}

// Peers are told where the wire allows it: relay guests get the host's
// refusal, a joined guest says goodbye. Nothing here waits on a peer for
// long: the Bye has a short limit and the relay's close has its own. A host on the local network sends
// nothing; its guests see the connection close.
void Session::leave()
{
    if (relay)
    {
        if (role == roleHost)
        {
            for (const std::unique_ptr<Conn>& conn : conns)
                if (conn->isRelay() && conn->playerId >= 0)
                {
                    conn->dropUnsent();
                    conn->queue(writeReject({hostClosedLobby}));
                }
        }
        else if (role == roleGuest && hostConn && joined)
        {
            hostConn->dropUnsent();
            hostConn->queue(writeBye());
        }
        flushRelay();
        relay.reset();
    }
    else if (role == roleGuest && hostConn && joined && !hostConn->broken && !hostConn->isRelay())
    {
        // What still waits is moot; a packet half written is finished first
        // so the Bye starts a packet of its own. A host that does not read
        // holds the game for at most a fifth of a second.
        hostConn->dropUnsent();
        hostConn->queue(writeBye());
        hostConn->flushFor(goodbyeSendLimit);
    }
    job.reset();

    for (const std::unique_ptr<Conn>& conn : conns)
        conn->socket.disconnect();
    conns.clear();
    if (hostConn)
        hostConn->socket.disconnect();
    hostConn.reset();
    listener.close();
    beaconSocket.reset();

    role = roleIdle;
    players.clear();
    joined = false;
    started = false;
    practiceMode = false;
    code.clear();
    status.clear();
}

void Session::setHero(int hero)
{
    if (Player* self = ownPlayer())
        self->hero = hero;
    ownHero = hero;
    if (role == roleHost)
        sendState();
    else if (role == roleGuest && hostConn && joined)
        hostConn->queue(writeSetHero({hero}));
}

// Ids count up to 250 and wrap to 1. An id still held by someone in the
// lobby is skipped, so two players never share one.
int Session::takeNextId()
{
    for (int tries = 0; tries < maxPlayerId; ++tries)
    {
        const int id = nextId;
        nextId = (nextId + 1 > maxPlayerId) ? 1 : nextId + 1;
        if (!findPlayer(id))
            return id;
    }
    return nextId;
}

bool Session::hasBots() const
{
    return std::any_of(players.begin(), players.end(), [](const Player& player) { return player.bot; });
}

bool Session::addBot(int hero, int level)
{
    if (role != roleHost || started || mode != modeBattle || static_cast<int>(players.size()) >= maxLobbyPlayers)
        return false;

    // The smallest number at or above 1 that no bot's name uses.
    int number = 1;
    bool raised = true;
    while (raised)
    {
        raised = false;
        for (const Player& player : players)
        {
            if (player.bot && player.name == "Bot " + std::to_string(number))
            {
                ++number;
                raised = true;
            }
        }
    }

    Player bot;
    bot.id = takeNextId();
    bot.name = "Bot " + std::to_string(number);
    bot.hero = hero;
    bot.bot = true;
    bot.level = std::clamp(level, 0, maxBotLevel);
    players.push_back(bot);
    sendState();
    return true;
}

void Session::removeBots()
{
    if (role != roleHost || !hasBots())
        return;
    players.erase(std::remove_if(players.begin(), players.end(), [](const Player& player) { return player.bot; }),
                  players.end());
    sendState();
}

void Session::setBot(int id, int hero, int level)
{
    Player* bot = findPlayer(id);
    if (role != roleHost || !bot || !bot->bot)
        return;
    bot->hero = hero;
    bot->level = std::clamp(level, 0, maxBotLevel);
    sendState();
}

void Session::notice(const std::string& text)
{
    Event event;
    event.type = EventNotice;
    event.text = text;
    events.push_back(event);
}

void Session::logLine(const std::string& text)
{
    Event event;
    event.type = EventLog;
    event.text = text;
    events.push_back(event);
}

// Every failure of a lobby ends here: the lobby is left, the sentence kept.
void Session::fail(const std::string& text)
{
    leave();
    error = text;
    Event event;
    event.type = EventError;
    event.text = text;
    events.push_back(event);
}

void Session::forgetError()
{
    error.clear();
    lanAddress = 0;
    lanPort = 0;
}

// The lobby's traffic of one frame: a finished connect first, then the
// relay, then the host's or the guest's own update.
void Session::update(float dt)
{
    pollConnect();
    updateRelay(dt);
    if (role == roleHost)
        updateHost(dt);
    else if (role == roleGuest)
        updateGuest(dt);
}

void Session::pollLan(float dt)
{
    updateFoundLobbies(discoverySocket.get(), foundLobbies, dt);
}

Player* Session::findPlayer(int id)
{
    for (Player& player : players)
        if (player.id == id)
            return &player;
    return nullptr;
}

const Player* Session::findPlayer(int id) const
{
    for (const Player& player : players)
        if (player.id == id)
            return &player;
    return nullptr;
}

} // namespace mp
