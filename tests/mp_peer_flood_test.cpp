// Guests that flood the host with poses or hits: what the host passes on
// stays within a frame's worth, and its own states, notices and match end
// still reach everyone.
#include "mp/match/bots.hpp"
#include "mp/net/claim_rules.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/session.hpp"
#include "mp_session_support.hpp"

#include <gtest/gtest.h>
#include <algorithm>

using namespace mp;

namespace
{
constexpr float frame = 1.0f / 60.0f;

sf::Packet poseFrom(Vec3 at, std::uint16_t flags, int round)
{
    PoseMsg pose;
    pose.round = static_cast<std::uint8_t>(round);
    pose.x = at.x;
    pose.y = at.y;
    pose.z = at.z;
    pose.flags = flags;
    return makePacket(writePose(pose, false));
}

int countType(const Conn& conn, int type)
{
    return static_cast<int>(std::count_if(conn.outbox.begin(), conn.outbox.end(), [&](const sf::Packet& p) {
        return readMsgType(packetBytes(p)) == type;
    }));
}

// The forwarded poses in a guest's queue from the player at x.
int posesAt(const Conn& conn, float x)
{
    int n = 0;
    for (const sf::Packet& p : conn.outbox)
    {
        PoseMsg got;
        n += readMsgType(packetBytes(p)) == MsgPose && readPose(packetBytes(p), true, got) && got.x == x;
    }
    return n;
}
} // namespace

// Cid (1) plays beside E2..E4, who flood every frame, E5 falls out now
// and then, and at the end the time runs out. Whatever the flood, Cid's
// queue gets every state, every notice and the match's end.
TEST(PeerFlood, HostMessagesReachAGuestThroughAFlood)
{
    struct Row
    {
        const char* name;
        bool hits;                     // the flood: hits at Cid, else poses
    };
    for (const Row& row : {Row{"poses", false}, Row{"hits", true}})
    {
        Session host;
        openPracticeLobby(host, modeBattle, {"Cid", "E2", "E3", "E4", "E5"});
        for (int id = 1; id <= 5; ++id)
            guestConn(host, id);
        host.startMatch();
        const std::uint16_t spinning = static_cast<std::uint16_t>(PosePresent | attackPoseFlag(HitSpin));
        int due = 0, states = 0, notices = 0, overs = 0;
        for (int f = 0; f < 200 && host.started; ++f)
        {
            host.matchTime = f < 199 ? static_cast<float>(f + 1) * frame : battleTimeLimit + 1.0f;
            hearPoseAt(host, 1, Vec3{});
            hearPoseAt(host, 5, Vec3{9.0f, 0.0f, 0.0f});
            for (int e = 2; e <= 4; ++e)
                hearPoseAt(host, e, Vec3{1.5f, 0.0f, 0.0f}, spinning);
            for (int e = 2; e <= 4; ++e)
                for (int h = 0; h < hostReadLimit - 1; ++h)
                    guestConn(host, e).inbox.push_back(
                        row.hits ? makePacket(writeHit({1, HitSpin, 1, 1.0f, 0.0f}))
                                 : poseFrom(Vec3{1.5f, 0.0f, 0.0f}, spinning, host.round));
            guestConn(host, 1).outbox.clear();
            const bool noticeNow = f % 60 == 20;  // three falls: E5 is out, not the match
            if (noticeNow)
            {
                guestConn(host, 5).inbox.push_back(makePacket(writeKnockedOut({5})));
                ++due;
            }
            host.updateHost(frame);
            states += countType(guestConn(host, 1), MsgState) > 0;
            notices += noticeNow && countType(guestConn(host, 1), MsgNotice) > 0;
            overs += countType(guestConn(host, 1), MsgMatchOver);
        }
        EXPECT_FALSE(host.started) << row.name;
        EXPECT_EQ(notices, due) << row.name;
        EXPECT_GE(states, due + 1) << row.name;
        EXPECT_EQ(overs, 1) << row.name;
    }
}

// Hits far out of reach, 199 a frame from each of 15 guests: all but a few
// a second are refused before any distance is measured.
TEST(PeerFlood, AHitFloodIsRefusedUnjudged)
{
    Session host;
    openPracticeLobby(host, modeBattle, {"Cid", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "E10", "E11", "E12",
                                         "E13", "E14", "E15", "E16"});
    host.startMatch();
    const int attackers = 15;
    const int frames = 120;
    const std::uint16_t flags = static_cast<std::uint16_t>(PosePresent | attackPoseFlag(HitSpellAreaTargetA));
    for (int f = 0; f < frames; ++f)
    {
        host.matchTime = static_cast<float>(f + 1) * frame;
        hearPoseAt(host, 1, Vec3{});
        for (int e = 2; e < 2 + attackers; ++e)
        {
            hearPoseAt(host, e, Vec3{200.0f, 0.0f, static_cast<float>(e)}, flags);
            for (int h = 0; h < hostReadLimit - 1; ++h)
                guestConn(host, e).inbox.push_back(makePacket(writeHit({1, HitSpellAreaTargetA, 1, 1.0f, 0.0f})));
        }
        host.updateHost(frame);
    }
    const float seconds = static_cast<float>(frames) * frame;
    const int perAttacker = hitBurst + static_cast<int>(seconds / hitSpacing) + 1;
    EXPECT_LE(host.hitsJudged, attackers * perAttacker);
    EXPECT_EQ(host.hitsJudged, host.hitsRefused);
    EXPECT_EQ(host.hitsJudged + host.hitsOverPace, attackers * frames * (hostReadLimit - 1));
}

// The pace leaves room for every honest hit: the game's cooldowns are at
// least twice the spacing, a domain wave may follow a hit a frame later,
// and a slow line may bring a second's hits at once.
TEST(PeerFlood, HonestHitsAreAllJudged)
{
    for (int kind = HitStomp; kind <= HitSpellBeam; ++kind)
        EXPECT_GE(hitCooldown(kind), 2.0f * hitSpacing) << kind;

    Session host;
    openPracticeLobby(host, modeBattle, {"Cid", "Dee"});
    host.startMatch();
    const auto hit = [&](float at) {
        host.matchTime = at;
        host.onGuestPacket(guestConn(host, 2), makePacket(writeHit({1, HitSpin, 1, 1.0f, 0.0f})));
    };
    const float shortest = hitCooldown(HitSpellBolt);
    float t = 1.0f;
    for (int i = 0; i < 20; ++i, t += shortest)
    {
        hit(t);
        if (i % 5 == 0)
            hit(t + frame);  // a domain wave strikes on
    }
    t += 1.0f;  // a stalled line, then the second's hits at once
    for (int i = 0; i < 4; ++i)
        hit(t);
    EXPECT_EQ(host.hitsOverPace, 0);
    EXPECT_EQ(host.hitsJudged, 20 + 4 + 4);
}

// A guest's poses reach the others, the latest of each frame, while two
// others flood poses; during a match poses of another round are kept back.
TEST(PeerFlood, HonestPosesReachTheOthersAtTheirRate)
{
    Session host;
    openPracticeLobby(host, modeRace, {"Gus", "Anna", "E3", "E4"});
    for (int id : {3, 4, 2, 1})
        guestConn(host, id);
    host.startMatch();
    int reached = 0, sent = 0;
    for (int f = 0; f < 120; ++f)
    {
        host.matchTime = static_cast<float>(f + 1) * frame;
        for (int e = 3; e <= 4; ++e)
            for (int h = 0; h < hostReadLimit; ++h)
                guestConn(host, e).inbox.push_back(poseFrom(Vec3{50.0f, 0.0f, 0.0f}, PosePresent, host.round));
        guestConn(host, 2).inbox.push_back(poseFrom(Vec3{6.0f, 0.0f, 0.0f}, PosePresent, host.round - 1));
        if (f % 3 == 0)
        {
            guestConn(host, 2).inbox.push_back(poseFrom(Vec3{8.0f, 0.0f, 0.0f}, PosePresent, host.round));
            guestConn(host, 2).inbox.push_back(poseFrom(Vec3{1.0f, 0.0f, 0.0f}, PosePresent, host.round));
            ++sent;
        }
        guestConn(host, 1).outbox.clear();
        host.updateHost(frame);
        reached += posesAt(guestConn(host, 1), 1.0f);
        EXPECT_EQ(posesAt(guestConn(host, 1), 8.0f), 0) << "an earlier pose of the same frame";
        EXPECT_EQ(posesAt(guestConn(host, 1), 6.0f), 0) << "a pose of the last round";
        EXPECT_LE(posesAt(guestConn(host, 1), 50.0f), 2);
    }
    EXPECT_EQ(reached, sent);
}
