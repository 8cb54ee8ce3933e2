// Match play on the game side: the match clock and the match step. Still to
// come; the play step already calls them around the players.
#include "core/game.hpp"
#include "mp/conn.hpp"
#include "mp/messages.hpp"

#include <algorithm>
#include <memory>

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

// ---- the bots' doors to the session ----

std::vector<mp::LobbySeat> ZentTimewheel::lobbySeats() const
{
    std::vector<mp::LobbySeat> seats;
    for (const mp::Player& player : mpSession.players)
        seats.push_back(mp::LobbySeat{player.id, player.bot, player.level, player.hero});
    return seats;
}

std::vector<mp::RivalPose> ZentTimewheel::lobbyPoses() const
{
    std::vector<mp::RivalPose> poses;
    for (const mp::Player& player : mpSession.players)
        poses.push_back(mp::RivalPose{player.id, player.shownPos, player.flags, player.poseRound, player.poseAge});
    return poses;
}

int ZentTimewheel::myPlayerId() const
{
    return mpSession.myId;
}

void ZentTimewheel::reportBotKnockout(int botId, int knockerId)
{
    mpSession.playerKnockedOut(botId, knockerId);
}

void ZentTimewheel::routeBotHit(int attackerId, int targetId, int kind, float pushX, float pushZ)
{
    mpSession.routeHit(attackerId, targetId, kind, 1, pushX, pushZ);
}

// The bot's lobby entry takes the pose every frame; when asked, a pose
// message from the host goes on every connection with an accepted player.
void ZentTimewheel::sendBotPose(int botId, const Vec3& position, float yaw, std::uint16_t flags, int hearts,
                                bool queueMessage)
{
    for (mp::Player& player : mpSession.players)
    {
        if (player.id != botId || !player.bot)
            continue;
        player.shownPos = position;
        player.targetPos = position;
        player.yaw = yaw;
        player.flags = flags;
        player.hearts = hearts;
        player.poseRound = mpSession.round;
        player.poseAge = 0.0f;
    }
    if (!queueMessage)
        return;
    mp::PoseMsg pose;
    pose.playerId = botId;
    pose.round = mpSession.round;
    pose.x = position.x;
    pose.y = position.y;
    pose.z = position.z;
    pose.yaw = yaw;
    pose.flags = flags;
    pose.hearts = std::clamp(hearts, 0, 255);
    pose.progress = 0.0f;
    const sf::Packet packet = mp::makePacket(mp::writePose(pose, true));
    for (const std::unique_ptr<mp::Conn>& conn : mpSession.conns)
    {
        if (conn->playerId >= 0)
            conn->queue(packet);
    }
}

// The spawn point whose nearest live other player is farthest away; the
// first on ties, the stage start when the stage has none.
Vec3 ZentTimewheel::pickSpawnPoint() const
{
    const std::vector<Vec3>& points = matchLevel.spawnPoints;
    if (points.empty())
        return level.start;
    const int me = myPlayerId();
    const std::vector<mp::RivalPose> poses = lobbyPoses();
    Vec3 best = points.front();
    float bestScore = -1.0f;
    for (const Vec3& point : points)
    {
        float nearest = 1e9f;
        for (const mp::RivalPose& pose : poses)
        {
            if (pose.id == me || pose.round != matchRound || (pose.flags & 0x0001) == 0 || pose.age >= 3.0f)
                continue;
            nearest = std::min(nearest, length(pose.position - point));
        }
        if (nearest > bestScore)
        {
            bestScore = nearest;
            best = point;
        }
    }
    return best;
}
