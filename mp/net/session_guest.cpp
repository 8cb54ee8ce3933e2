// The guest's frame: reading the host's messages, the 2 s ping, the flush
// and the time-outs that end a lobby, and what each host message does here.
#include "mp/net/session.hpp"
#include "mp/net/messages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mp
{

void Session::updateGuest(float dt)
{
    if (role != roleGuest || !hostConn)
        return;
    hostConn->idle += dt;

    // A handler may end the session; then nothing more is done this frame.
    sf::Packet packet;
    for (int read = 0; read < guestReadLimit; ++read)
    {
        if (role != roleGuest || !hostConn || hostConn->broken)
            break;
        if (!hostConn->takeMessage(packet))
            break;
        if (isLiveMessage(packet))
        {
            hostConn->idle = 0.0f;
            hostConn->farewell = -1.0f;
        }
        onHostPacket(packet);
    }
    if (role != roleGuest || !hostConn)
        return;
    if (hostConn->farewell >= 0.0f)
    {
        hostConn->farewell += dt;
        if (hostConn->farewell > farewellConfirm)
            return fail(farewellReason);
    }

    pingTimer += dt;
    if (pingTimer > pingInterval)
    {
        pingTimer = 0.0f;
        hostConn->queue(writePing());
    }
    resendOwnFinish(dt);
    hostConn->flush();
    giveUpOnHost();
}

// A finish report lost on the way (a relay that reconnected drops what was
// published meanwhile) is sent again every second until the host's state
// places the racer or the match ends. The host takes one report per racer;
// the same report again changes nothing.
void Session::resendOwnFinish(float dt)
{
    const Player* me = findPlayer(myId);
    if (!started || (me && me->place > 0))
        ownFinish = -1.0f;
    if (ownFinish < 0.0f)
        return;
    ownFinishTimer += dt;
    if (ownFinishTimer < finishResendInterval)
        return;
    ownFinishTimer = 0.0f;
    hostConn->queue(writeFinished({ownFinish}));
}

// After the welcome a host on the relay refuses nothing: its Rejects say it
// closed the lobby or sent this guest away. Anyone on the broker can send
// those too, so they count once the host has stayed silent after them; any
// other text is a stranger's.
bool isHostFarewell(const std::string& reason)
{
    return reason == hostClosedLobby || reason == sentAwayReason;
}

void Session::onRelayFarewell(const std::string& reason)
{
    if (!isHostFarewell(reason))
        return;
    farewellReason = reason;
    if (hostConn->farewell < 0.0f)
        hostConn->farewell = 0.0f;
}

void Session::giveUpOnHost()
{
    const bool unansweredRelay = hostConn->isRelay() && !joined && hostConn->idle > relayWelcomeTimeout;
    if (!hostConn->broken && hostConn->idle <= idleTimeout && !unansweredRelay)
        return;
    if (joined)
        fail("The host closed the lobby (or the connection dropped).");
    else if (online)
        fail("No lobby answered that code. Check it with the host, and that their lobby is still open.");
    else
        fail("The lobby didn't answer.");
}

void Session::onHostPacket(const sf::Packet& packet)
{
    const Bytes message = packetBytes(packet);
    switch (readMsgType(message))
    {
    case MsgWelcome:
    {
        // A guest's id is never the host's 0 nor above 250.
        WelcomeMsg welcome;
        if (!readWelcome(message, welcome) || welcome.playerId < 1 || welcome.playerId > maxPlayerId)
            return;
        myId = welcome.playerId;
        joined = true;
        status = online ? "Joined over the internet." : "Joined on your local network.";
        Event event;
        event.type = EventJoined;
        events.push_back(event);
        return;
    }
    case MsgReject:
    {
        RejectMsg reject;
        if (!readReject(message, reject))
            return;
        if (joined && hostConn && hostConn->isRelay())
            return onRelayFarewell(reject.reason);
        const std::string reason = cleanSentence(reject.reason, maxReasonBytes);
        fail(reason.empty() ? "The lobby said no." : reason);
        return;
    }
    case MsgState:
        onState(message);
        return;
    case MsgStart:
        onStart(message);
        return;
    case MsgPose:
    {
        PoseMsg pose;
        if (!readPose(message, true, pose) || pose.playerId == myId)
            return;
        Player* player = findPlayer(pose.playerId);
        if (!player)
            return;
        const Vec3 position{pose.x, pose.y, pose.z};
        applyPose(*player, pose.round, position, pose.yaw, pose.flags, pose.hearts, pose.progress);
        if (started && pose.round == round)
            notePose(player->trail, position, position, matchTime);
        return;
    }
    case MsgNotice:
    {
        NoticeMsg msg;
        if (readNotice(message, msg))
            notice(cleanSentence(msg.text, maxNoticeBytes));
        return;
    }
    case MsgMatchOver:
        // The final state may have ended the match already.
        if (started)
            raiseMatchOver();
        return;
    case MsgHit:
        onHitMe(message);
        return;
    default:
        return;
    }
}

// The match fields are taken even when the player list runs short; each
// entry keeps the pose fields of the player it names. The repeating state
// also starts and ends the match here when the one-off Start or Match Over
// went missing; the first state after joining only shows what runs, so a
// latecomer waits for the next match.
void Session::onState(const Bytes& message)
{
    StateMsg msg;
    const StateRead read = readState(message, msg);
    if (read == StateRead::Short)
        return;
    const bool wasStarted = started;
    const int oldRound = round;
    const bool follow = heardState;
    heardState = true;
    mode = static_cast<std::uint8_t>(std::min(msg.mode, modeAttackRace));
    map = msg.map;
    part = msg.part;
    round = msg.round;
    const float hostTime = boundedTime(msg.matchTime, matchLength(mode));
    const bool begins = follow && msg.started && (!wasStarted || round != oldRound);
    const bool ends = follow && !msg.started && wasStarted;
    started = msg.started;
    if (begins)
    {
        resetMatchFigures();
        matchTime = hostTime;
        countdownClock = 0.0f;
    }
    else if (std::fabs(hostTime - matchTime) > 2.0f)
        matchTime = hostTime;
    if (read == StateRead::Whole)
        takeStatePlayers(msg.players);
    if (begins)
        events.push_back(startEvent());
    if (ends)
        raiseMatchOver();
}

void Session::takeStatePlayers(const std::vector<StatePlayer>& entries)
{
    std::vector<Player> list;
    for (const StatePlayer& entry : entries)
    {
        // A lobby holds six players with distinct ids; whatever a host lists
        // beyond that is not a lobby and is left out.
        if (static_cast<int>(list.size()) >= maxLobbyPlayers)
            break;
        const bool listed = std::any_of(list.begin(), list.end(), [&](const Player& other) { return other.id == entry.id; });
        if (entry.id > maxPlayerId || listed)
            continue;
        Player player;
        if (const Player* known = findPlayer(entry.id))
            player = *known;
        player.id = entry.id;
        player.name = cleanName(entry.name);
        player.hero = clampHero(entry.hero);
        player.place = std::min(entry.place, maxLobbyPlayers);
        player.finishTime = boundedTime(entry.finishTime, matchLength(mode));
        player.knockouts = entry.knockouts;
        player.falls = entry.falls;
        player.lives = std::min(entry.lives, matchLives);
        player.bot = entry.bot;
        player.level = std::min(entry.level, maxBotLevel);
        list.push_back(player);
        // The places a running race has announced, a leaver's included.
        if (started)
            finishedCount = std::max(finishedCount, player.place);
    }
    players = std::move(list);
}

// A start for the match a state has already begun only brings its seed.
void Session::onStart(const Bytes& message)
{
    StartMsg msg;
    if (!readStart(message, msg))
        return;
    seed = msg.seed;
    if (started && round == msg.round)
    {
        for (Event& event : events)
            if (event.type == EventMatchStart && event.round == round)
                event.seed = seed;
        return;
    }
    mode = static_cast<std::uint8_t>(std::min(msg.mode, modeAttackRace));
    map = msg.map;
    part = msg.part;
    round = msg.round;
    started = true;
    matchTime = 0.0f;
    countdownClock = 0.0f;
    resetMatchFigures();
    events.push_back(startEvent());
}

void Session::raiseMatchOver()
{
    started = false;
    Event event;
    event.type = EventMatchOver;
    events.push_back(event);
}

// A hit from somebody who is not in the lobby is dropped.
void Session::onHitMe(const Bytes& message)
{
    HitMsg hit;
    if (!readHit(message, hit) || !findPlayer(hit.playerId))
        return;
    Event event;
    event.type = EventHitMe;
    event.fromId = hit.playerId;
    event.kind = hit.kind;
    event.amount = hit.amount;
    event.pushX = hit.pushX;
    event.pushZ = hit.pushZ;
    events.push_back(event);
}

} // namespace mp
