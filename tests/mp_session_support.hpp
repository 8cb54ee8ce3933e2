// Lobby sessions driven by hand on loopback: ticking sessions until a
// condition holds, and the free ports and peers a test lobby uses.
#pragma once

#include "mp/net/messages.hpp"
#include "mp/net/session.hpp"
#include "mp_broker.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Ticks the sessions with a small frame time until the condition holds or
// about three seconds of wall time pass.
inline bool tickUntil(const std::function<bool()>& done, std::initializer_list<mp::Session*> sessions,
                      float dt = 0.002f)
{
    for (int i = 0; i < 1500; ++i)
    {
        for (mp::Session* session : sessions)
            session->update(dt);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// A session on ports found free, with its beacons sent to a port nobody hears.
inline void useTestPorts(mp::Session& session, unsigned short first)
{
    session.firstPort = first;
    session.beaconTargetPort = freePort();
}

// The port a hosting session listens on.
inline unsigned short lobbyPort(const mp::Session& host)
{
    return static_cast<unsigned short>(host.firstPort + host.portIndex);
}

// Hosts an online lobby through the relay `entry` (listed twice, as a relay
// file may) and ticks until its code is known; false when it never is.
inline bool hostThroughRelay(mp::Session& host, const mp::RelayEntry& entry)
{
    useTestPorts(host, freePort());
    host.relays = mp::RelayTable{entry, entry};
    if (!host.host(true, "Hanna", 1))
        return false;
    return tickUntil([&] { return !host.code.empty(); }, {&host}, 0.005f);
}

// A bare TCP peer on the host's lobby port, taken in as the host's only
// connection; false when it cannot connect or the host never takes it.
inline bool connectBarePeer(sf::TcpSocket& peer, mp::Session& host)
{
    if (peer.connect(sf::IpAddress::LocalHost, lobbyPort(host), sf::seconds(2)) != sf::Socket::Status::Done)
        return false;
    return tickUntil([&] { return host.conns.size() == 1; }, {&host});
}

// A lobby player with only its id and name set.
inline mp::Player makePlayer(int id, const std::string& name)
{
    mp::Player player;
    player.id = id;
    player.name = name;
    return player;
}

// The course progress at the goal of the test lobbies' race course.
inline constexpr float testGoalProgress = 100.0f;

// Opens an offline host lobby (no sockets) in the mode with extra players
// named by the list, ids from 1 on, on a course whose goal lies at
// testGoalProgress.
inline void openPracticeLobby(mp::Session& host, int mode, std::initializer_list<const char*> others)
{
    host.practice("Hanna", 0);
    host.mode = static_cast<std::uint8_t>(mode);
    host.goalProgress = testGoalProgress;
    int id = 1;
    for (const char* name : others)
        host.players.push_back(makePlayer(id++, name));
    host.nextId = id;
}

// The texts of the notices a session has queued for its game, oldest first.
inline std::vector<std::string> noticesOf(const mp::Session& session)
{
    std::vector<std::string> texts;
    for (const mp::Event& event : session.events)
        if (event.type == mp::EventNotice)
            texts.push_back(event.text);
    return texts;
}

// The connection a lobby player speaks through on a host without sockets: a
// relay connection made for it when it has none; what the test hands the
// host through it is read as the guest's own.
inline mp::Conn& guestConn(mp::Session& host, int id)
{
    for (const std::unique_ptr<mp::Conn>& conn : host.conns)
        if (conn->playerId == id)
            return *conn;
    host.conns.push_back(std::make_unique<mp::Conn>());
    host.conns.back()->playerId = id;
    host.conns.back()->token = "0000" + std::to_string(1000 + id);
    return *host.conns.back();
}

// A guest's pose of the running round heard by the host: at `at`, with its
// flags, its racer `progress` along the course (a finished racer's poses
// carry finishedProgress less its clock).
inline void hearPoseAt(mp::Session& host, int id, Vec3 at, std::uint16_t flags = mp::PosePresent,
                       float progress = 0.0f)
{
    mp::PoseMsg pose;
    pose.round = static_cast<std::uint8_t>(host.round);
    pose.x = at.x;
    pose.y = at.y;
    pose.z = at.z;
    pose.flags = flags;
    pose.progress = progress;
    host.onGuestPacket(guestConn(host, id), mp::makePacket(mp::writePose(pose, false)));
}

// A racer's pose: `progress` along the course, at `at`.
inline void hearPose(mp::Session& host, int id, float progress, Vec3 at = {})
{
    hearPoseAt(host, id, at, mp::PosePresent, progress);
}

// A player another game shows standing at `at` in the match of `round`.
inline mp::Player rival(int id, Vec3 at, int round)
{
    mp::Player player;
    player.id = id;
    player.name = "Rival" + std::to_string(id);
    player.hero = 2;
    player.flags = mp::PosePresent;
    player.poseRound = round;
    player.poseAge = 0.0f;
    player.shownPos = at;
    player.targetPos = at;
    return player;
}

// A guest's finish as its game sends it: the report, then its first pose
// from the goal.
inline void hearFinishAtGoal(mp::Session& host, int id, float finishTime)
{
    host.onGuestPacket(guestConn(host, id), mp::makePacket(mp::writeFinished({finishTime})));
    hearPose(host, id, mp::finishedProgress - finishTime);
}

// The host's clock runs on to `until` at the pose rate while the listed
// guests race on the course's last stretch, a step short of the goal, each
// pose heard as it is sent.
inline void raceOn(mp::Session& host, std::initializer_list<int> racing, float until)
{
    while (host.matchTime < until)
    {
        host.matchTime = std::min(host.matchTime + mp::poseInterval, until);
        for (int id : racing)
            hearPose(host, id, host.goalProgress - 1.0f);
        host.checkMatchEnd(false);
    }
}
