// What one guest's or one stranger's messages can do to a lobby, without
// sockets: times outside the match, padded poses, bursts of hero changes,
// lost start and end messages, leavers in a Battle, late race results, and
// goodbyes forged on the relay.
#include "mp/net/messages.hpp"
#include "mp/net/session.hpp"
#include "mp_session_support.hpp"
#include "world/content.hpp"
#include "world/level.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace mp;

namespace
{

// An offline host with extra players; `relayGuests` of them speak through
// relay connections whose inboxes the test fills by hand.
struct HostLobby
{
    Session host;

    HostLobby(int mode, std::initializer_list<const char*> others, int relayGuests = 0)
    {
        openPracticeLobby(host, mode, others);
        for (int id = 1; id <= relayGuests; ++id)
        {
            host.conns.push_back(std::make_unique<Conn>());
            host.conns.back()->playerId = id;
            host.conns.back()->token = "0000000" + std::to_string(id);
        }
    }

    Conn& conn(int id)
    {
        for (const std::unique_ptr<Conn>& each : host.conns)
            if (each->playerId == id)
                return *each;
        throw std::runtime_error("no such connection");
    }

    int queued(int id, int type)
    {
        const std::deque<sf::Packet>& outbox = conn(id).outbox;
        return static_cast<int>(std::count_if(outbox.begin(), outbox.end(),
                                              [&](const sf::Packet& p) { return readMsgType(packetBytes(p)) == type; }));
    }
};

// A joined guest whose host speaks through a relay connection.
struct RelayGuest
{
    Session guest;

    RelayGuest()
    {
        guest.role = roleGuest;
        guest.online = true;
        guest.joined = true;
        guest.myId = 1;
        guest.players = {makePlayer(0, "Hanna"), makePlayer(1, "Gus")};
        guest.hostConn = std::make_unique<Conn>();
        guest.hostConn->token = "0000abcd";
    }

    void receive(const Bytes& message)
    {
        if (guest.hostConn)
            guest.hostConn->inbox.push_back(makePacket(message));
        else
            ADD_FAILURE() << "the guest has left its lobby";
    }

    int count(int type) const
    {
        return static_cast<int>(std::count_if(guest.events.begin(), guest.events.end(),
                                              [&](const Event& event) { return event.type == type; }));
    }
};

StateMsg stateOf(bool started, int round)
{
    StateMsg state;
    state.mode = modeRace;
    state.started = started;
    state.round = round;
    state.players = {StatePlayer{0, "Hanna", 1, 0, 0.0f, 0, 0, 3, false, 1},
                     StatePlayer{1, "Gus", 2, 0, 0.0f, 0, 0, 3, false, 1}};
    return state;
}

} // namespace

TEST(PeerBounds, FinishAndMatchTimesStayWithinTheMatchLength)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        int mode;
        float reported;
        float kept;
    };
    const std::vector<Row> cases = {
        {modeRace, 3e38f, raceTimeLimit},   {modeRace, inf, raceTimeLimit}, {modeRace, nan, raceTimeLimit},
        {modeAttackRace, -5.0f, 0.0f},      {modeRace, 61.25f, 61.25f},     {modeTogether, 3e38f, togetherTimeLimit},
    };
    for (const Row& c : cases)
    {
        HostLobby lobby(c.mode, {"Ben", "Cid"});
        lobby.host.startMatch();
        lobby.host.finishZone = FinishZone{Vec3{}, exitPortalReach, exitPortalHeight};
        lobby.host.matchTime = matchLength(c.mode);  // any time within the match is a time gone by
        lobby.host.playerFinished(1, c.reported);
        hearPose(lobby.host, 1, finishedProgress - 10.0f);  // at the goal, or the exit
        EXPECT_EQ(lobby.host.findPlayer(1)->finishTime, c.kept) << c.mode << " " << c.reported;
    }

    // A guest bounds what a host lists, and the host's clock.
    Session guest;
    guest.role = roleGuest;
    StateMsg state = stateOf(true, 1);
    state.matchTime = 3e38f;
    state.players[0].finishTime = 3e38f;
    state.players[1].finishTime = -1e30f;
    guest.onHostPacket(makePacket(writeState(state)));
    EXPECT_EQ(guest.matchTime, raceTimeLimit);
    EXPECT_EQ(guest.players[0].finishTime, raceTimeLimit);
    EXPECT_EQ(guest.players[1].finishTime, 0.0f);
}

TEST(PeerBounds, ForwardedPosesKeepOnlyTheirFields)
{
    HostLobby lobby(modeBattle, {"Ben", "Cid"}, 2);
    lobby.host.startMatch();
    PoseMsg pose;
    pose.round = lobby.host.round;
    pose.x = 4.0f;
    Bytes padded = writePose(pose, false);
    const Bytes plain = writePose(pose, false);
    padded.insert(padded.end(), 130000, 0x55);
    // The host passes on the latest pose of each frame.
    for (int f = 0; f < 3; ++f)
    {
        for (int i = 0; i < 100; ++i)
            lobby.host.onGuestPacket(lobby.conn(1), makePacket(padded));
        lobby.host.forwardHeldPoses();
    }

    std::size_t bytes = 0;
    for (const sf::Packet& packet : lobby.conn(2).outbox)
        if (readMsgType(packetBytes(packet)) == MsgPose)
        {
            EXPECT_EQ(packetBytes(packet), forwardPose(plain, 1));
            bytes += packet.getDataSize();
        }
    EXPECT_EQ(bytes, 3 * (2 + poseFieldBytes));
    std::printf("300 poses padded by 130000 bytes: %zu bytes queued for the other guest\n", bytes);
    EXPECT_FLOAT_EQ(lobby.host.findPlayer(1)->targetPos.x, 4.0f);
}

// However many hero changes arrive in a frame, one state goes out for them.
TEST(PeerBounds, AtMostOneStateAFrameForAnyNumberOfHeroChanges)
{
    HostLobby lobby(modeBattle, {"Ben", "Cid"}, 2);
    const int frames = 5;
    const int perFrame = hostReadLimit;
    for (int frame = 0; frame < frames; ++frame)
    {
        for (int i = 0; i < perFrame; ++i)
            lobby.conn(1).inbox.push_back(makePacket(writeSetHero({i % 7})));
        lobby.host.update(0.016f);
    }
    const int states = lobby.queued(2, MsgState);
    EXPECT_GE(states, 1);
    EXPECT_LE(states, frames);
    EXPECT_EQ(lobby.host.findPlayer(1)->hero, std::min((perFrame - 1) % 7, heroCount() - 1));
    std::printf("states sent per SetHero: %d states for %d SetHero messages\n", states, frames * perFrame);
}

TEST(PeerBounds, GuestStartsAndEndsFromTheStateWhenTheOneOffMessagesAreLost)
{
    RelayGuest lobby;
    Session& guest = lobby.guest;
    guest.onHostPacket(makePacket(writeState(stateOf(false, 3))));

    // The Start was lost: the state's new running round starts the match.
    StateMsg running = stateOf(true, 4);
    running.matchTime = 1.5f;
    guest.onHostPacket(makePacket(writeState(running)));
    EXPECT_TRUE(guest.started);
    ASSERT_EQ(lobby.count(EventMatchStart), 1);
    EXPECT_EQ(guest.events.back().round, 4);
    EXPECT_FLOAT_EQ(guest.matchTime, 1.5f);

    // The Start still comes: it brings its seed and starts nothing twice.
    guest.onHostPacket(makePacket(writeStart({modeRace, 0, 0, 4, 0xBEEF})));
    guest.onHostPacket(makePacket(writeState(running)));
    EXPECT_EQ(lobby.count(EventMatchStart), 1);
    EXPECT_EQ(guest.events.back().seed, 0xBEEFu);

    // The Match Over was lost: the state ends the match; a late one does nothing more.
    guest.onHostPacket(makePacket(writeState(stateOf(false, 4))));
    EXPECT_FALSE(guest.started);
    EXPECT_EQ(lobby.count(EventMatchOver), 1);
    guest.onHostPacket(makePacket(writeMatchOver()));
    EXPECT_EQ(lobby.count(EventMatchOver), 1);

    // Both lost, and the next match already runs: the guest joins it.
    guest.onHostPacket(makePacket(writeState(stateOf(true, 5))));
    guest.onHostPacket(makePacket(writeState(stateOf(true, 6))));
    EXPECT_EQ(lobby.count(EventMatchStart), 3);
    EXPECT_EQ(guest.round, 6);
}

TEST(PeerBounds, ALatecomerOnlyWatchesTheRunningMatch)
{
    RelayGuest lobby;
    lobby.guest.onHostPacket(makePacket(writeState(stateOf(true, 8))));
    EXPECT_EQ(lobby.count(EventMatchStart), 0);
    lobby.guest.onHostPacket(makePacket(writeState(stateOf(true, 9))));
    EXPECT_EQ(lobby.count(EventMatchStart), 1);
}

TEST(PeerBounds, ABattleWhoseOtherPlayersLeaveEndsWithTheLastOnesWin)
{
    HostLobby lobby(modeBattle, {"Ben"});
    lobby.host.startMatch();
    lobby.host.matchTime = 20.0f;
    lobby.host.players.erase(lobby.host.players.begin() + 1);  // Ben's connection dropped this frame
    lobby.host.checkMatchEnd(true);
    EXPECT_FALSE(lobby.host.started);
    EXPECT_EQ(lobby.host.players[0].place, 1);
}

// A finish counts with the time its racer reported once the racer's next
// pose bears it out: a race pose sent after the goal, or, Together, a pose at
// the chapter's exit. Claimed anywhere else it gets no place, starts no 30 s
// countdown and ends nothing, however early or late it was sent.
TEST(PeerBounds, AFinishCountsOnlyWhenTheRacersNextPoseShowsTheGoal)
{
    enum Next { AfterGoal, OnCourse, AtExit, AwayFromExit };
    struct Row
    {
        int mode;
        float heardAt;
        float reported;
        Next next;
        bool counts;
    };
    const std::vector<Row> cases = {
        {modeRace, 4.0f, 3.95f, OnCourse, false},       // sent at the start, far from the goal
        {modeAttackRace, 60.0f, 20.0f, OnCourse, false},
        {modeRace, 38.0f, 30.22f, AfterGoal, true},     // heard after a long stall: its own time stands
        {modeAttackRace, 12.1f, 12.0f, AfterGoal, true},
        {modeTogether, 88.1f, 88.0f, AtExit, true},
        {modeTogether, 88.1f, 88.0f, AwayFromExit, false},
    };
    const Vec3 exit{5.0f, 2.0f, 5.0f};
    for (const Row& c : cases)
    {
        HostLobby lobby(c.mode, {"Ben", "Cid"}, 2);
        Session& host = lobby.host;
        host.startMatch();
        host.finishZone = FinishZone{exit, exitPortalReach, exitPortalHeight};
        host.events.clear();
        host.matchTime = c.heardAt;
        lobby.conn(1).inbox.push_back(makePacket(writeFinished({c.reported})));
        host.updateHost(1.0f / 60.0f);
        EXPECT_EQ(host.firstFinishTime, -1.0f) << "nothing counts before the pose";
        const float progress = c.next == AfterGoal ? finishedProgress - c.reported : 10.0f;
        const Vec3 at = c.next == AtExit ? exit + Vec3{0.6f, 0.5f, 0.0f} : Vec3{40.0f, 0.0f, 0.0f};
        hearPose(host, 1, progress, at);
        host.matchTime = c.heardAt + raceAfterFirst + 1.0f;
        host.checkMatchEnd(false);

        const std::string row = std::to_string(c.mode) + " " + std::to_string(c.reported);
        const Player& ben = *host.findPlayer(1);
        EXPECT_EQ(ben.finishTime, c.counts ? c.reported : 0.0f) << row;
        EXPECT_EQ(host.started, !c.counts) << row << ": ended by the 30 s countdown or the finish";
        const bool told = std::any_of(host.events.begin(), host.events.end(),
                                      [](const Event& event) { return event.type == EventNotice; });
        EXPECT_EQ(told, c.counts) << row;
        if (isRace(c.mode) && c.counts)
        {
            EXPECT_EQ(host.firstFinishTime, c.heardAt) << row;
        }
    }
}

// On the relay a stranger can post under a guest's token. Its finish, sent
// at the start, meets the guest's own next pose on the course and counts for
// nothing; the guest's real finish later counts with its own time, also when
// the pose behind it comes a frame later.
TEST(PeerBounds, AStrangersFinishUnderAGuestsTokenCountsForNothing)
{
    HostLobby lobby(modeRace, {"Gus"}, 1);
    Session& host = lobby.host;
    host.startMatch();
    raceOn(host, {1}, 5.95f);
    lobby.conn(1).inbox.push_back(makePacket(writeFinished({5.92f})));
    host.updateHost(1.0f / 60.0f);
    raceOn(host, {1}, 40.0f);
    EXPECT_EQ(host.firstFinishTime, -1.0f);
    EXPECT_EQ(host.findPlayer(1)->place, 0);
    EXPECT_TRUE(host.started);

    lobby.conn(1).inbox.push_back(makePacket(writeFinished({39.9f})));
    host.updateHost(1.0f / 60.0f);
    EXPECT_EQ(host.findPlayer(1)->place, 0) << "its pose is still on the line";
    hearPose(host, 1, finishedProgress - 39.95f);
    host.checkMatchEnd(false);
    EXPECT_EQ(host.findPlayer(1)->place, 1);
    EXPECT_EQ(host.findPlayer(1)->finishTime, 39.9f);
}

// Knock-outs and falls travel as a byte: the host's count stops at 255, so
// its results show what its guests read.
TEST(PeerBounds, KnockOutCountsStopWhereTheWireByteEnds)
{
    HostLobby lobby(modeBattle, {"Ben", "Cid"}, 1);
    Session& host = lobby.host;
    host.startMatch();
    host.findPlayer(1)->knockouts = maxWireCount;
    host.findPlayer(2)->falls = maxWireCount;
    host.playerKnockedOut(2, 1);
    EXPECT_EQ(host.findPlayer(1)->knockouts, maxWireCount);
    EXPECT_EQ(host.findPlayer(2)->falls, maxWireCount);

    host.sendState();
    StateMsg state;
    ASSERT_EQ(readState(packetBytes(lobby.conn(1).outbox.back()), state), StateRead::Whole);
    for (const StatePlayer& entry : state.players)
    {
        const Player* player = host.findPlayer(entry.id);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(entry.knockouts, player->knockouts) << player->name;
        EXPECT_EQ(entry.falls, player->falls) << player->name;
    }
}

// On the relay anyone can publish a Bye under a guest's token. A guest that
// keeps talking after it did not send it; one that stays silent has left.
TEST(PeerBounds, ARelayByeCountsOnlyWhenTheGuestFallsSilent)
{
    HostLobby lobby(modeBattle, {"Ben"}, 1);
    Session& host = lobby.host;
    lobby.conn(1).inbox.push_back(makePacket(writeBye()));
    host.update(1.0f);
    lobby.conn(1).inbox.push_back(makePacket(writePing()));
    for (int second = 0; second < 6; ++second)
        host.update(1.0f);
    ASSERT_EQ(host.players.size(), 2u) << "a forged Bye";

    lobby.conn(1).inbox.push_back(makePacket(writeBye()));
    host.update(1.0f);
    host.update(farewellConfirm - 1.5f);
    EXPECT_EQ(host.players.size(), 2u);
    host.update(1.0f);
    EXPECT_EQ(host.players.size(), 1u) << "the real Bye";
    EXPECT_TRUE(host.conns.empty());
}

TEST(PeerBounds, AJoinedRelayGuestTakesOnlyTheHostsClosingRejectAndOnlyFromASilentHost)
{
    {
        RelayGuest lobby;
        lobby.receive(writeReject({"You are out."}));
        lobby.guest.update(0.1f);
        EXPECT_EQ(lobby.guest.role, roleGuest) << "the host refuses nothing after its welcome";
    }
    {
        RelayGuest lobby;
        lobby.receive(writeReject({hostClosedLobby}));
        lobby.guest.update(1.0f);
        lobby.receive(writeState(stateOf(false, 0)));
        for (int second = 0; second < 6; ++second)
        {
            lobby.guest.update(1.0f);
            if (second % 2 == 1)
                lobby.receive(writeState(stateOf(false, 0)));
        }
        EXPECT_EQ(lobby.guest.role, roleGuest) << "a host that goes on talking did not close";
    }
    {
        RelayGuest lobby;
        lobby.receive(writeReject({hostClosedLobby}));
        lobby.guest.update(1.0f);
        EXPECT_EQ(lobby.guest.role, roleGuest);
        lobby.guest.update(farewellConfirm);
        EXPECT_EQ(lobby.guest.role, roleIdle);
        EXPECT_EQ(lobby.guest.error, hostClosedLobby);
    }
    {
        // Before the welcome a refusal is the host's answer to the hello.
        RelayGuest lobby;
        lobby.guest.joined = false;
        lobby.receive(writeReject({"That lobby is full."}));
        lobby.guest.update(0.1f);
        EXPECT_EQ(lobby.guest.error, "That lobby is full.");
    }
}
