// The host's frame: accepting guests, reading their messages, dropping the
// broken and the silent, the 2 s state, the LAN beacon and the TCP flush.
// The match rules the handlers call are in match_rules.cpp.
#include "mp/net/session.hpp"
#include "mp/net/lan.hpp"
#include "mp/net/messages.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mp
{

int clampHero(int hero)
{
    return std::clamp(hero, 0, heroCount() - 1);
}

void applyPose(Player& player, int poseRound, Vec3 position, float yaw, std::uint16_t flags, int hearts, float progress)
{
    const Vec3 step = position - player.targetPos;
    const float distance = std::fabs(step.x) + std::fabs(step.y) + std::fabs(step.z);
    if (player.poseAge > poseSnapAge || player.poseRound != poseRound || distance > poseSnapDistance)
        player.shownPos = position;
    player.targetPos = position;
    player.yaw = yaw;
    player.flags = flags;
    player.hearts = hearts;
    player.progress = progress;
    player.poseRound = poseRound;
    player.poseAge = 0.0f;
}

void Session::updateHost(float dt)
{
    if (role != roleHost)
        return;
    if (!practiceMode)
        acceptConnections();
    readGuests(dt);
    const bool playerRemoved = dropBroken();
    if (started)
        checkMatchEnd(playerRemoved);

    stateTimer += dt;
    if (stateTimer > stateInterval || stateDue)
        sendState();
    sendBeaconIfDue(dt);
    flushTcp();
}

// A connection waits unaccepted until its hello: at most eight wait at once,
// each for at most 5 s, so idle or silent peers can neither use up the
// game's open files nor keep a real guest out. Up to 256 connections come in
// one frame, so room is made as they come, never by closing a guest whose
// hello already waits in its socket.
void Session::acceptConnections()
{
    if (portIndex < 0)
        return;
    for (int accepted = 0; accepted < maxAcceptsPerFrame; ++accepted)
    {
        auto conn = std::make_unique<Conn>();
        if (listener.accept(conn->socket) != sf::Socket::Status::Done)
            return;
        conn->socket.setBlocking(false);
        conn->address = peerAddress(conn->socket);
        conns.push_back(std::move(conn));
        if (waitingCount() > maxWaitingConns)
            makeRoomForWaiting();
    }
}

namespace
{

// A TCP connection that has not yet sent a whole hello. A refused one has,
// and only waits for its refusal to go out.
bool isWaiting(const Conn& conn)
{
    return !conn.isRelay() && conn.playerId < 0 && !conn.closing;
}

// Which waiting connections give up their place first: those that have sent
// nothing although they had time to, then those part-way through a message,
// and last those that came so lately that a real guest's hello may still be
// on its way.
int roomOrder(const Conn& conn)
{
    if (conn.heard)
        return 1;
    return conn.idle > helloGrace ? 0 : 2;
}

// The waiting connection to close: the first in room order; among equals the
// oldest of the address with the most of them, so a peer that opens
// connections in a loop pushes out its own first.
std::size_t roomVictim(const std::vector<std::unique_ptr<Conn>>& conns)
{
    int first = 2;
    for (const std::unique_ptr<Conn>& conn : conns)
        if (isWaiting(*conn))
            first = std::min(first, roomOrder(*conn));
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < conns.size(); ++i)
        if (isWaiting(*conns[i]) && roomOrder(*conns[i]) == first)
            candidates.push_back(i);
    std::size_t victim = candidates.front();
    long most = 0;
    for (std::size_t i : candidates)
    {
        const long share = std::count_if(candidates.begin(), candidates.end(),
                                         [&](std::size_t j) { return conns[j]->address == conns[i]->address; });
        if (share > most)
        {
            most = share;
            victim = i;
        }
    }
    return victim;
}

} // namespace

int Session::waitingCount() const
{
    return static_cast<int>(
        std::count_if(conns.begin(), conns.end(), [](const std::unique_ptr<Conn>& conn) { return isWaiting(*conn); }));
}

// Every waiting connection is read first: a whole hello is answered there and
// then, and a peer that has already closed, or sent anything but a hello,
// goes on its own. Only if that leaves too many waiting is one closed.
void Session::makeRoomForWaiting()
{
    for (const std::unique_ptr<Conn>& conn : conns)
        if (isWaiting(*conn))
            readGuest(*conn, 1);
    std::erase_if(conns, [](const std::unique_ptr<Conn>& conn) {
        return !conn->isRelay() && conn->broken && conn->playerId < 0;
    });
    if (waitingCount() <= maxWaitingConns)
        return;
    const std::size_t victim = roomVictim(conns);
    conns[victim]->socket.disconnect();
    conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(victim));
}

void Session::readGuests(float dt)
{
    for (std::size_t i = 0; i < conns.size(); ++i)
    {
        Conn& conn = *conns[i];
        conn.idle += dt;
        readGuest(conn, hostReadLimit);
        const float limit = conn.closing ? refusalLinger : (conn.playerId < 0) ? helloTimeout : idleTimeout;
        if (conn.idle > limit)
            conn.broken = true;
        if (conn.farewell >= 0.0f)
        {
            conn.farewell += dt;
            if (conn.farewell > farewellConfirm)
                conn.broken = true;
        }
    }
}

// Only a message of a known kind counts as life. A refused connection's
// bytes are read and thrown away while its refusal goes out.
void Session::readGuest(Conn& conn, int limit)
{
    sf::Packet packet;
    for (int read = 0; read < limit && !conn.broken; ++read)
    {
        if (!conn.takeMessage(packet))
            break;
        if (conn.closing)
            continue;
        if (isLiveMessage(packet))
        {
            conn.idle = 0.0f;
            conn.farewell = -1.0f;
        }
        onGuestPacket(conn, packet);
    }
}

// The players of broken connections leave the lobby; true when any did.
bool Session::dropBroken()
{
    bool removed = false;
    for (std::size_t i = 0; i < conns.size();)
    {
        Conn& conn = *conns[i];
        if (!conn.broken)
        {
            ++i;
            continue;
        }
        if (const Player* player = (conn.playerId >= 0) ? findPlayer(conn.playerId) : nullptr)
        {
            notice(player->name + " left the lobby.");
            players.erase(players.begin() + (player - players.data()));
            removed = true;
        }
        conn.socket.disconnect();
        conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (removed)
        sendState();
    return removed;
}

void Session::sendBeaconIfDue(float dt)
{
    beaconTimer += dt;
    if (!beaconSocket || beaconTimer <= beaconInterval || players.empty())
        return;
    beaconTimer = 0.0f;
    const std::string text = writeBeacon(players.front().name, firstPort + portIndex, static_cast<int>(players.size()));
    sendBeacon(*beaconSocket, text, sf::IpAddress::Broadcast, beaconTargetPort);
}

// A refused connection is closed once its refusal is out.
void Session::flushTcp()
{
    for (const std::unique_ptr<Conn>& conn : conns)
    {
        if (conn->isRelay())
            continue;
        conn->flush();
        if (conn->closing && !conn->sendPending())
            conn->broken = true;
    }
}

void Session::onGuestPacket(Conn& conn, const sf::Packet& packet)
{
    const Bytes message = packetBytes(packet);
    const int type = readMsgType(message);
    if (type < 0)
        return;
    if (type == MsgBye)
    {
        // On the relay a joined guest's Bye may be a stranger's: it leaves
        // once it has stayed silent after it.
        if (conn.isRelay() && conn.playerId >= 0)
            conn.farewell = 0.0f;
        else
            conn.broken = true;
        return;
    }
    if (conn.playerId < 0)
    {
        // Before the welcome only a hello is taken.
        if (type == MsgHello)
            onHello(conn, message);
        else
            conn.broken = true;
        return;
    }
    if (Player* player = findPlayer(conn.playerId))
        onAcceptedPacket(conn, *player, message);
}

// Checks in this order: the game, the version, room in the lobby.
void Session::onHello(Conn& conn, const Bytes& message)
{
    HelloMsg hello;
    if (!readHello(message, hello))
    {
        conn.broken = true;
        return;
    }
    if (hello.game != gameId)
        return refuse(conn, "That code is for a different game.");
    if (hello.version != protocolVersion)
        return refuse(conn, "That lobby is on a different version of the game.");
    if (static_cast<int>(players.size()) >= maxLobbyPlayers)
        return refuse(conn, "That lobby is full.");

    // A latecomer to a running match waits for the next one.
    Player player;
    player.id = takeNextId();
    player.name = cleanName(hello.name);
    player.hero = clampHero(hello.hero);
    player.lives = started ? 0 : matchLives;
    players.push_back(player);
    conn.playerId = player.id;
    conn.queue(writeWelcome({player.id}));
    broadcastNotice(player.name + " joined the lobby!");
    stateDue = true;
}

// The refusal goes out at once on the relay, with an immediate publish. On
// TCP it is queued and written without blocking; the connection closes once
// it is out, or after a second when the peer does not read.
void Session::refuse(Conn& conn, const std::string& reason)
{
    const Bytes message = writeReject({reason});
    if (conn.isRelay())
    {
        conn.queue(message);
        flushRelay();
        conn.broken = true;
        return;
    }
    conn.dropUnsent();
    conn.queue(message);
    conn.flush();
    conn.closing = true;
    conn.idle = 0.0f;
}

// A message that runs short, or of a kind a guest never sends, is ignored.
void Session::onAcceptedPacket(Conn& conn, Player& player, const Bytes& message)
{
    const int id = player.id;
    switch (readMsgType(message))
    {
    case MsgSetHero:
    {
        SetHeroMsg msg;
        if (!readSetHero(message, msg))
            return;
        player.hero = clampHero(msg.hero);
        stateDue = true;
        return;
    }
    case MsgPose:
    {
        PoseMsg pose;
        if (!readPose(message, false, pose))
            return;
        applyPose(player, pose.round, Vec3{pose.x, pose.y, pose.z}, pose.yaw, pose.flags, pose.hearts, pose.progress);
        queueAccepted(forwardPose(message, id), &conn);
        onGuestPose(player);
        return;
    }
    case MsgFinished:
    {
        FinishedMsg msg;
        if (readFinished(message, msg))
            playerFinished(id, msg.finishTime);
        return;
    }
    case MsgHit:
    {
        HitMsg hit;
        if (readHit(message, hit))
            routeHit(id, hit.playerId, hit.kind, hit.amount, hit.pushX, hit.pushZ);
        return;
    }
    case MsgKnockedOut:
    {
        KnockedOutMsg msg;
        if (readKnockedOut(message, msg))
            playerKnockedOut(id, msg.byId);
        return;
    }
    default:
        return;
    }
}

void Session::queueAccepted(const Bytes& message, const Conn* except)
{
    const sf::Packet packet = makePacket(message);
    for (const std::unique_ptr<Conn>& conn : conns)
        if (conn->playerId >= 0 && conn.get() != except)
            conn->queue(packet);
}

void Session::sendState()
{
    StateMsg msg;
    msg.mode = mode;
    msg.map = map;
    msg.part = part;
    msg.started = started;
    msg.round = round;
    msg.matchTime = matchTime;
    for (const Player& player : players)
    {
        msg.players.push_back(StatePlayer{player.id, player.name, player.hero, player.place, player.finishTime,
                                          player.knockouts, player.falls, player.lives, player.bot, player.level});
    }
    queueAccepted(writeState(msg));
    stateTimer = 0.0f;
    stateDue = false;
}

void Session::broadcastNotice(const std::string& text)
{
    queueAccepted(writeNotice({text}));
    notice(text);
}

} // namespace mp
