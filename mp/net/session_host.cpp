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
#include <string>
#include <unordered_map>
#include <utility>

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
    forwardHeldPoses();
    const bool playerRemoved = dropBroken();
    if (started)
        checkMatchEnd(playerRemoved);

    stateTimer += dt;
    if (stateTimer > stateInterval || stateDue)
        sendState();
    sendBeaconIfDue(dt);
    flushTcp();
}

// A connection waits unaccepted until its whole hello has come, for at most
// `helloTimeout` from its accept. At most `maxWaitingConns` wait, so a flood
// cannot use up the game's open files: with the players and what was refused
// in this frame the host holds under 600 sockets, below the usual limit of
// 1024. A guest's connection keeps no body longer than the longest message
// a guest sends, its hello (`maxGuestMessageBytes`), so a full table holds at
// most 12 KiB of half-read hellos and a peer that announces a longer message
// is closed unread, before its welcome and after. At 400 new
// connections a second a full table of silent ones grows the host by about
// 0.2 MiB and its frame update to about 1.5 ms; a flood of part-read
// 128 KiB bodies, closed at their size, by less.
//
// Room for a new connection, when the table is full, after every waiting one
// has been read once this frame (a whole hello is answered, a peer that has
// closed goes on its own): the address holding the most waiting connections,
// the newcomer counted, gives up its oldest; when several hold as many, the
// oldest of all of theirs goes. The victim is read once more before it is
// closed: if its hello has come, it is answered instead. The newcomer is
// never the one closed, and no connection is closed while an older one of
// an address holding as many waits, silent or part-way through a hello.
//
// What this gives a guest whose hello is on its way:
// - Alone on its address, it is closed only when no address holds more
//   than one connection, which takes `maxWaitingConns` addresses; even then
//   it keeps its place until the table has taken that many after it
//   (0.64 s at 400 new connections a second).
// - Sharing its address with a flood, its address gives up its oldest
//   first, so the guest keeps its place at least until as many new
//   connections as the table holds have come after it (2.56 s at 100 a
//   second, 0.64 s at 400); floods from other addresses only lengthen that.
// The rule does not swing: the newcomer's address ends up holding no more
// than the victim's held before, so no later newcomer takes it back for it.
void Session::acceptConnections()
{
    if (portIndex < 0)
        return;
    bool readAll = false;
    for (int accepted = 0; accepted < maxAcceptsPerFrame; ++accepted)
    {
        auto fresh = std::make_unique<Conn>();
        if (listener.accept(fresh->socket) != sf::Socket::Status::Done)
            return;
        fresh->socket.setBlocking(false);
        fresh->address = peerAddress(fresh->socket);
        fresh->bodyLimit = maxGuestMessageBytes;
        conns.push_back(std::move(fresh));
        Conn& conn = *conns.back();
        readGuest(conn, 1);
        if (waitingCount() > maxWaitingConns)
            makeRoomForWaiting(conn, readAll);
    }
}

namespace
{

// A TCP connection that has not yet sent a whole hello. A refused one has,
// and only waits for its refusal to go out; a broken one is dropped at the
// end of the frame.
bool isWaiting(const Conn& conn)
{
    return !conn.isRelay() && conn.playerId < 0 && !conn.closing && !conn.broken;
}

// The oldest waiting connection, the newcomer aside, of an address holding
// the most waiting connections (the newcomer counted); none when the
// newcomer waits alone. The connections stand in the order they were
// accepted, so the first that qualifies is the oldest.
Conn* roomGiver(const std::vector<std::unique_ptr<Conn>>& conns, const Conn& newcomer)
{
    std::unordered_map<std::uint32_t, long> held;
    long most = 0;
    for (const std::unique_ptr<Conn>& conn : conns)
        if (isWaiting(*conn))
            most = std::max(most, ++held[conn->address]);
    for (const std::unique_ptr<Conn>& conn : conns)
        if (conn.get() != &newcomer && isWaiting(*conn) && held[conn->address] == most)
            return conn.get();
    return nullptr;
}

} // namespace

int Session::waitingCount() const
{
    return static_cast<int>(
        std::count_if(conns.begin(), conns.end(), [](const std::unique_ptr<Conn>& conn) { return isWaiting(*conn); }));
}

// The rule above acceptConnections. Every waiting connection is read once a
// frame, the first time the table is full. What is closed is marked broken
// and goes with the others at the frame's drop.
void Session::makeRoomForWaiting(Conn& newcomer, bool& readAll)
{
    if (!readAll)
    {
        readAll = true;
        for (const std::unique_ptr<Conn>& conn : conns)
            if (isWaiting(*conn))
                readGuest(*conn, 1);
        if (waitingCount() <= maxWaitingConns)
            return;
    }
    if (!isWaiting(newcomer))
        return;
    Conn* victim = roomGiver(conns, newcomer);
    if (!victim)
    {
        newcomer.broken = true;
        return;
    }
    // Its hello may have come since it was last read: then it is answered.
    readGuest(*victim, 1);
    if (isWaiting(*victim))
        victim->broken = true;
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
// bytes are read and thrown away while its refusal goes out. Until its
// welcome a connection gives no more than `waitingReadLimit` messages a
// read, whoever asks; once welcomed, `limit`.
void Session::readGuest(Conn& conn, int limit)
{
    sf::Packet packet;
    for (int read = 0; read < (conn.playerId < 0 ? std::min(limit, waitingReadLimit) : limit) && !conn.broken; ++read)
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
    if (conn.refusedSize > 0)
        onRefusedSize(conn);
}

// A message longer than any a guest sends was refused at its size (conn.cpp).
// On TCP its connection is closed already; a welcomed guest's leaves a line
// in the log. On the relay anyone may post under a guest's token, so the
// frame proves nothing of the guest: it counts as a goodbye, and the
// connection goes unless the guest speaks within `farewellConfirm`.
void Session::onRefusedSize(Conn& conn)
{
    const std::size_t size = std::exchange(conn.refusedSize, 0);
    const Player* player = (conn.playerId >= 0) ? findPlayer(conn.playerId) : nullptr;
    if (!player)
    {
        conn.broken = true;
        return;
    }
    const std::string refused = "a " + std::to_string(size) + "-byte message from " + player->name +
                                ", over the " + std::to_string(maxGuestMessageBytes) + " bytes a guest sends";
    if (!conn.isRelay())
        return logLine("closed the connection of " + refused);
    if (conn.farewell >= 0.0f)
        return;
    conn.farewell = 0.0f;
    logLine("refused " + refused + " on the relay; it goes unless it speaks");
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

// Checks in this order: the game, the version, a place sent away, room in
// the lobby.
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
    if (sentAway.refuses(conn))
        return refuse(conn, sentAwayReason);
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

// Only before a match, and only a guest with a connection: a bot has its own
// X, and a player in a match is left to finish it. The guest's place is
// refused from now on (a hello from it is answered with the same reason);
// its connection stops being a player's at once, so nothing but the
// refusal goes out on it.
bool Session::sendAway(int playerId)
{
    if (role != roleHost || started || playerId == myId)
        return false;
    const auto conn = std::find_if(conns.begin(), conns.end(), [&](const std::unique_ptr<Conn>& listed) {
        return listed->playerId == playerId && !listed->closing && !listed->broken;
    });
    const Player* player = findPlayer(playerId);
    if (conn == conns.end() || !player)
        return false;
    notice(player->name + " was sent away.");
    players.erase(players.begin() + (player - players.data()));
    sentAway.add(**conn);
    (*conn)->playerId = -1;
    refuse(**conn, sentAwayReason);
    stateDue = true;
    return true;
}

void Session::letSentAwayBack()
{
    sentAway = SentAway{};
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
        if (!started || pose.round == round)
            conn.heldPose = forwardPose(message, id);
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

// Each guest's latest pose of the frame goes to the others, once the frame's
// messages are read. A game keeps only the latest pose of each player, so
// the earlier ones of the same frame would be overwritten unseen: passing on
// one a frame loses nothing, and a guest sending hundreds a frame cannot fill
// the others' queues. During a match a pose of another round has no one to
// use it; in the lobby poses pass on as they come.
void Session::forwardHeldPoses()
{
    for (const std::unique_ptr<Conn>& from : conns)
    {
        if (from->heldPose.empty())
            continue;
        for (const std::unique_ptr<Conn>& to : conns)
            if (to->playerId >= 0 && to != from)
                to->queueForwarded(from->heldPose);
        from->heldPose.clear();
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
