// What a guest's hits and Together exit claims can do, judged by the poses
// the host heard: hits from beyond their reach, from a player down, out or
// finished, or after a pose put down beside the victim; exit claims from a
// pose put down at the exit, from poses sprayed over a grid, with a forged
// time, or under a walker's token before it got there; knock-outs crediting
// an attacker whose hits never got through.
#include "mp/match/arenas.hpp"
#include "mp/match/course_map.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/relay_lobby.hpp"
#include "mp/net/session.hpp"
#include "mp_session_support.hpp"
#include "play/controller.hpp"
#include "world/content.hpp"
#include "world/level.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace mp;

namespace
{

// A player the host's own game moves (itself or a bot), standing at `at`.
void placeLocal(Session& host, int id, Vec3 at)
{
    Player& player = *host.findPlayer(id);
    player.targetPos = at;
    player.shownPos = at;
    player.flags = PosePresent;
    player.poseRound = host.round;
    player.poseAge = 0.0f;
}

int queuedHits(Session& host, int id)
{
    const std::deque<sf::Packet>& outbox = guestConn(host, id).outbox;
    return static_cast<int>(std::count_if(outbox.begin(), outbox.end(),
                                          [](const sf::Packet& p) { return readMsgType(packetBytes(p)) == MsgHit; }));
}

int eventCount(const Session& host, int type)
{
    return static_cast<int>(std::count_if(host.events.begin(), host.events.end(),
                                          [&](const Event& event) { return event.type == type; }));
}

} // namespace

// Ben (guest 1) hits the host, Cid (guest 2) and, in Battle, a bot, all
// standing within 3 of the arena's middle. His hits count only from where
// his walk of poses has got to, within the attack's reach, and only while he
// is up and still racing; only with an attack his hero has and his poses
// showed him make; and from the end of a step only a silence or a respawn
// can explain (a jump, a hop quicker than any move), once his poses flowed
// on.
TEST(PeerClaims, HitsCountOnlyWithinReachFromAnAttackerInPlay)
{
    struct Row
    {
        const char* what;
        int mode;
        Vec3 before;                    // Ben's pose a second before the hits
        Vec3 at;                        // his pose just before them
        std::uint16_t flags;
        float progress;
        int kind;
        bool counts;
        bool stood = false;             // Ben's poses held `before` steadily from the start
        bool shown = true;              // his poses at `at` show the attack (its flag, a spell's cast)
        int hero = 0;                   // Ben's hero: 0 spin-dashes; 3 has the golden kit
        float flowedOn = 0.0f;          // seconds his poses went on at `at` before the hits
        int heroLater = -1;             // the hero Ben tells the lobby he has, 5 s in
        float downFor = 0.0f;           // seconds his poses at `before` showed him down before the hits
    };
    const Vec3 beside{1.5f, 0.0f, 0.0f};
    const Vec3 far{1270.0f, 200.0f, 0.0f};
    const Vec3 sixty{60.0f, 0.0f, 0.0f};
    const std::uint16_t up = PosePresent;
    const std::vector<Row> cases = {
        {"a spin beside them", modeBattle, beside, beside, up, 0.0f, HitSpin, true},
        {"a spin from 1,270 away and 200 up", modeBattle, far, far, up, 0.0f, HitSpin, false},
        {"the widest spell from there", modeBattle, far, far, up, 0.0f, HitSpellAreaTargetC, false},
        {"a spin from 60 away", modeBattle, sixty, sixty, up, 0.0f, HitSpin, false},
        {"the widest spell from 60 away", modeBattle, sixty, sixty, up, 0.0f, HitSpellAreaTargetC, true},
        {"a spin while knocked out", modeBattle, beside, beside, up | PoseDown, 0.0f, HitSpin, false},
        {"a spin while out of the battle", modeBattle, beside, beside, up | PoseDown | PoseEliminated, 0.0f, HitSpin, false},
        {"a spin after a pose put down beside them", modeBattle, far, beside, up, 0.0f, HitSpin, false},
        {"a spin beside them in a race", modeAttackRace, beside, beside, up, 10.0f, HitSpin, true},
        {"a spin from far away in a race", modeAttackRace, far, far, up, 10.0f, HitSpin, false},
        {"a spin after a finish the host took", modeAttackRace, beside, beside, up, finishedProgress - 9.0f, HitSpin, false},
        {"a spin after standing 200 away, then one jump", modeBattle, Vec3{200.0f, 0.0f, 0.0f}, beside, up, 0.0f,
         HitSpin, false, true},
        {"a spin after standing 30 away, then one 29-unit hop", modeBattle, Vec3{30.5f, 0.0f, 0.0f}, beside, up, 0.0f,
         HitSpin, false, true},
        {"a spin after one pose down 30 away, then a 29-unit hop", modeBattle, Vec3{30.5f, 0.0f, 0.0f}, beside, up,
         0.0f, HitSpin, false, true, true, 0, 0.0f, -1, poseInterval},
        {"a spin just after a knock-out and a respawn 7.5 away", modeBattle, Vec3{9.0f, 0.0f, 0.0f}, beside, up, 0.0f,
         HitSpin, true, true, true, 0, 0.0f, -1, 2.2f},
        {"a spin after creeping near, then one jump", modeAttackRace, Vec3{200.0f, 0.0f, 0.0f}, beside, up, 10.0f,
         HitSpin, false, true},
        {"a spin his poses never showed", modeBattle, beside, beside, up, 0.0f, HitSpin, false, false, false},
        {"the widest spell from 60 away, no cast shown", modeBattle, sixty, sixty, up, 0.0f, HitSpellAreaTargetC, false,
         false, false},
        {"a breath from a hero without one", modeBattle, beside, beside, up, 0.0f, HitBreath, false},
        {"a breath from the golden-winged hero", modeBattle, beside, beside, up, 0.0f, HitBreath, true, false, true, 3},
        {"a magnet from a hero without one", modeAttackRace, beside, beside, up, 10.0f, HitMagnet, false},
        {"a dash from the spin-dashing hero", modeAttackRace, beside, beside, up, 10.0f, HitDash, true},
        {"a spin right after a silence and a 40-unit jump", modeBattle, Vec3{41.5f, 0.0f, 0.0f}, beside, up, 0.0f,
         HitSpin, false},
        {"a spin a second after coming back 40 away", modeBattle, Vec3{41.5f, 0.0f, 0.0f}, beside, up, 0.0f, HitSpin,
         true, false, true, 0, 1.1f},
        {"a breath after telling the lobby of the golden-winged hero", modeBattle, beside, beside, up, 0.0f,
         HitBreath, false, false, true, 0, 0.0f, 3},
    };
    for (const Row& c : cases)
    {
        Session host;
        openPracticeLobby(host, c.mode, {"Ben", "Cid"});
        int bot = -1;
        if (c.mode == modeBattle)
        {
            ASSERT_TRUE(host.addBot(1, 1));
            bot = host.players.back().id;
        }
        host.findPlayer(1)->hero = c.hero;
        host.startMatch();
        for (float t = poseInterval; c.stood && t < 10.0f - c.downFor - poseInterval * 0.5f; t += poseInterval)
        {
            host.matchTime = t;
            const float creep = c.mode == modeAttackRace ? t : 0.0f;  // one unit a second
            hearPoseAt(host, 1, c.before - Vec3{creep, 0.0f, 0.0f}, up, 10.0f);
        }
        for (host.matchTime = 10.0f - c.downFor; host.matchTime < 10.0f - poseInterval * 0.5f;
             host.matchTime += poseInterval)
            hearPoseAt(host, 1, c.before, up | PoseDown, 10.0f);
        host.matchTime = 9.0f;
        if (!c.stood)
            hearPoseAt(host, 1, c.before, up, 10.0f);
        hearPoseAt(host, 2, Vec3{0.0f, 0.0f, -3.0f}, up, 10.0f);
        if (c.heroLater >= 0)
            host.onGuestPacket(guestConn(host, 1), makePacket(writeSetHero({c.heroLater})));
        const std::uint16_t flags = c.shown ? static_cast<std::uint16_t>(c.flags | attackPoseFlag(c.kind)) : c.flags;
        for (host.matchTime = 10.0f; host.matchTime < 10.0f + c.flowedOn + poseInterval * 0.5f;
             host.matchTime += poseInterval)
            hearPoseAt(host, 1, c.at, flags, c.progress);
        if (showsFinish(c.progress))
            host.findPlayer(1)->place = 1;  // his finish counted
        placeLocal(host, 0, Vec3{});
        if (bot >= 0)
            placeLocal(host, bot, Vec3{0.0f, 0.0f, 3.0f});
        host.events.clear();
        guestConn(host, 2).outbox.clear();

        for (int target : {0, 2, bot})
            guestConn(host, 1).inbox.push_back(makePacket(writeHit({target, c.kind, 1, 1.0f, 0.0f})));
        host.updateHost(1.0f / 60.0f);

        const int expected = c.counts ? 1 : 0;
        EXPECT_EQ(eventCount(host, EventHitMe), expected) << c.what << ": on the host";
        EXPECT_EQ(queuedHits(host, 2), expected) << c.what << ": on Cid";
        if (bot >= 0)
        {
            EXPECT_EQ(eventCount(host, EventHitBot), expected) << c.what << ": on the bot";
        }
    }
}

// A Together chapter starts at the origin and ends at an exit portal 200
// along. Ben's claim ends it only once his poses have walked there from the
// start, the chapter's boss beaten, and only with a time that walk allows: a
// pose put down at the exit 3.6 s in, claims sprayed with poses over a 6-unit
// grid around it, a forged time of 1.00, or a stranger's pose and claim under
// his token while he is still on his way all count for nothing. Claims a
// stranger sends under his token around his own neither hold it back nor
// change his time.
TEST(PeerClaims, TogetherExitCountsOnlyOnAWalkedPath)
{
    enum Path { Walked, PutDown, Grid, StrangerFirst, StoodThenJumped, StrangerFlood, StrangerLate };
    struct Row
    {
        const char* what;
        Path path;
        float claimed;                  // negative: the walker's own arrival time
        bool counts;
        float bosses = 1.0f;            // bosses beaten, by his poses
    };
    const std::vector<Row> cases = {
        {"walked there at a run", Walked, -1.0f, true},
        {"put down at the exit", PutDown, 3.6f, false},
        {"sprayed over a grid", Grid, 3.6f, false},
        {"walked there, claimed at 1.00", Walked, 1.0f, false},
        {"a stranger's claim before the walker's own", StrangerFirst, -1.0f, true},
        {"stood at the start 6.5 s, then one jump there", StoodThenJumped, 6.6f, false},
        {"walked there, the boss not beaten", Walked, -1.0f, false, 0.0f},
        {"a stranger's claims with each of his poses", StrangerFlood, -1.0f, true},
        {"a stranger's claim of 99:59 as he arrives", StrangerLate, -1.0f, true},
    };
    const Vec3 exit{200.0f, 0.0f, 0.0f};
    const float run = 8.5f;
    for (const Row& c : cases)
    {
        Session host;
        openPracticeLobby(host, modeTogether, {"Ben", "Cid"});
        host.startMatch();
        host.chapterStart = Vec3{};
        host.finishZone = FinishZone{exit, exitPortalReach, exitPortalHeight};
        host.matchTime = 3.6f;
        if (c.path == PutDown)
        {
            host.playerFinished(1, c.claimed);
            hearPoseAt(host, 1, exit);
        }
        for (float x = -30.0f; c.path == Grid && x <= 30.0f; x += 6.0f)
        {
            for (float z = -30.0f; z <= 30.0f; z += 6.0f)
            {
                host.playerFinished(1, c.claimed);
                hearPoseAt(host, 1, exit + Vec3{x, 0.0f, z});
            }
        }
        for (float t = poseInterval; c.path == StoodThenJumped && t < 6.5f; t += poseInterval)
        {
            host.matchTime = t;
            hearPoseAt(host, 1, Vec3{});
        }
        if (c.path == StoodThenJumped)
        {
            host.matchTime = 6.6f;
            host.playerFinished(1, c.claimed);
            hearPoseAt(host, 1, exit);
        }
        float arrival = -1.0f;
        const bool walks = c.path == Walked || c.path >= StrangerFirst;
        for (float t = 0.05f; walks && c.path != StoodThenJumped && arrival < 0.0f; t += poseInterval)
        {
            host.matchTime = t + 0.3f;  // each pose heard 0.3 s after it was sent
            const float x = std::min(run * t, exit.x);
            if (c.path == StrangerFirst && std::fabs(t - 5.0f) < 0.01f)
            {
                host.playerFinished(1, 5.0f);
                hearPoseAt(host, 1, exit);
            }
            if (c.path == StrangerFlood)
                host.playerFinished(1, 1.0f);
            hearPoseAt(host, 1, Vec3{x, 0.0f, 0.0f}, PosePresent, c.bosses);
            if (x >= exit.x)
                arrival = t;
        }
        if (arrival >= 0.0f)
        {
            if (c.path == StrangerFlood)
                host.playerFinished(1, 1.0f);
            if (c.path == StrangerLate)
                host.playerFinished(1, 5999.0f);
            host.playerFinished(1, c.claimed < 0.0f ? arrival : c.claimed);
            hearPoseAt(host, 1, exit + Vec3{0.5f, 0.0f, 0.0f}, PosePresent, c.bosses);
        }
        const Player& ben = *host.findPlayer(1);
        EXPECT_EQ(host.started, !c.counts) << c.what;
        EXPECT_EQ(ben.place, c.counts ? 1 : 0) << c.what;
        if (c.counts)
        {
            EXPECT_FLOAT_EQ(ben.finishTime, arrival) << c.what;
        }
    }
}

// Anna (guest 1) reports she was knocked out by Evil (guest 2). Her lives are
// her own word; Evil is credited only when the host let a hit of his through
// to her within the last 10 s. Otherwise it is her own fall, whoever sent the
// report: Anna herself or a stranger on the relay under her token.
TEST(PeerClaims, AKnockOutCreditsOnlyAnAttackerWhoseHitGotThrough)
{
    enum Hit { NoHit, EvilBeside, EvilFar, CidBeside };
    struct Row
    {
        const char* what;
        Hit hit;                        // the hit sent at 10 s, before the report
        float reportedAt;
        bool overRelay;                 // a stranger publishes the report under Anna's token
        bool credited;
    };
    const std::vector<Row> cases = {
        {"no hit from Evil", NoHit, 10.5f, false, false},
        {"no hit from Evil, a stranger under her token", NoHit, 10.5f, true, false},
        {"Evil's spin got through 2 s before", EvilBeside, 12.0f, false, true},
        {"Evil's spin got through 9.5 s before", EvilBeside, 19.5f, false, true},
        {"Evil's spin got through 12 s before", EvilBeside, 22.0f, false, false},
        {"Evil's spin from 1,270 away, refused", EvilFar, 12.0f, false, false},
        {"only Cid's spin got through", CidBeside, 12.0f, true, false},
    };
    const std::uint16_t spinning = PosePresent | PoseSpinning;
    for (const Row& c : cases)
    {
        Session host;
        openPracticeLobby(host, modeBattle, {"Anna", "Evil", "Cid"});
        host.startMatch();
        host.matchTime = 10.0f;
        hearPoseAt(host, 1, Vec3{});
        hearPoseAt(host, 2, c.hit == EvilFar ? Vec3{1270.0f, 200.0f, 0.0f} : Vec3{1.5f, 0.0f, 0.0f}, spinning);
        hearPoseAt(host, 3, Vec3{-1.5f, 0.0f, 0.0f}, spinning);
        if (c.hit != NoHit)
        {
            const int attacker = c.hit == CidBeside ? 3 : 2;
            guestConn(host, attacker).inbox.push_back(makePacket(writeHit({1, HitSpin, 1, 1.0f, 0.0f})));
        }
        host.updateHost(1.0f / 60.0f);
        ASSERT_EQ(queuedHits(host, 1), c.hit == EvilBeside || c.hit == CidBeside ? 1 : 0) << c.what;
        host.events.clear();

        host.matchTime = c.reportedAt;
        if (c.overRelay)
        {
            Conn stranger;
            stranger.token = guestConn(host, 1).token;
            stranger.queue(writeKnockedOut({2}));
            onGuestPayload(host.conns, writeGuestPayload(stranger));
        }
        else
            guestConn(host, 1).inbox.push_back(makePacket(writeKnockedOut({2})));
        host.updateHost(1.0f / 60.0f);

        EXPECT_EQ(host.findPlayer(1)->lives, matchLives - 1) << c.what;
        EXPECT_EQ(host.findPlayer(2)->knockouts, c.credited ? 1 : 0) << c.what;
        EXPECT_EQ(host.findPlayer(3)->knockouts, 0) << c.what;
        const std::vector<std::string> told = noticesOf(host);
        ASSERT_FALSE(told.empty()) << c.what;
        EXPECT_EQ(told.back(), c.credited ? "Evil knocked out Anna!" : "Anna fell out of the arena!") << c.what;
    }
}

// Ben (guest 1) hits Cid (guest 2) 10 s into a Battle. Both send poses every
// 0.05 s from the start, Ben's showing the attack, each where its row's path
// puts it at the time. The hit counts only when some place Ben's game can
// have shown Cid at (where the host held Cid over the last crossing of the
// line) lies within the attack's reach of a place Ben stood meanwhile (and
// for a lingering spell, where he cast it), give or take a few units: a
// flat allowance of 30 units for lag let every hit from 32 to 100 away count.
TEST(PeerClaims, AHitCountsOnlyWhereTheAttackerCanHaveSeenItsTarget)
{
    using Path = Vec3 (*)(float);
    struct Row
    {
        const char* what;
        int kind;
        Path ben;
        Path cid;
        bool counts;
        int hero = 0;                   // 3 has the golden kit
    };
    const Path still = [](float) { return Vec3{}; };
    const std::vector<Row> cases = {
        {"a spin from 32 away", HitSpin, [](float) { return Vec3{32.0f, 0.0f, 0.0f}; }, still, false},
        {"the domain wave from 32 away", HitDomain, [](float) { return Vec3{0.0f, 0.0f, 32.0f}; }, still, false, 3},
        {"the Light Lash from 32 away", HitLightLash, [](float) { return Vec3{32.0f, 0.0f, 0.0f}; }, still, false},
        {"bolts from 50 away", HitSpellBolt, [](float) { return Vec3{50.0f, 0.0f, 0.0f}; }, still, false},
        {"the Nova from 50 away", HitSpellAreaTargetB, [](float) { return Vec3{50.0f, 0.0f, 0.0f}; }, still, false},
        {"the beam from 50 away", HitSpellBeam, [](float) { return Vec3{0.0f, 0.0f, -50.0f}; }, still, false},
        {"the storm ring from 50 away", HitSpellAreaTargetA, [](float) { return Vec3{50.0f, 0.0f, 0.0f}; }, still,
         false},
        {"bolts from 100 away", HitSpellBolt, [](float) { return Vec3{100.0f, 0.0f, 0.0f}; }, still, false},
        {"the widest spell from 100 away", HitSpellAreaTargetC, [](float) { return Vec3{100.0f, 0.0f, 0.0f}; }, still,
         false},
        {"the widest spell from 50 away", HitSpellAreaTargetC, [](float) { return Vec3{50.0f, 0.0f, 0.0f}; }, still,
         true},
        {"a spin after walking up from 32 away", HitSpin,
         [](float t) { return Vec3{std::max(32.0f - 9.0f * t, 1.5f), 0.0f, 0.0f}; }, still, true},
        {"a spin as Cid runs off at full speed 0.3 s ago", HitSpin, [](float) { return Vec3{1.5f, 0.0f, 0.0f}; },
         [](float t) { return Vec3{0.0f, 0.0f, -30.0f * std::max(t - 9.7f, 0.0f)}; }, true},
        {"a spin at Cid who walked off 3 s ago", HitSpin, [](float) { return Vec3{1.5f, 0.0f, 0.0f}; },
         [](float t) { return Vec3{0.0f, 0.0f, -7.0f * std::max(t - 7.0f, 0.0f)}; }, false},
        {"a spin as Ben dashes past Cid 0.4 s ago", HitSpin,
         [](float t) { return Vec3{24.0f * (t - 9.6f), 0.0f, 0.0f}; }, still, true},
        {"the Nova cast 20 away, Ben running off since", HitSpellAreaTargetB,
         [](float t) { return Vec3{20.0f + 30.0f * std::max(t - 9.2f, 0.0f), 0.0f, 0.0f}; }, still, true},
    };
    for (const Row& c : cases)
    {
        Session host;
        openPracticeLobby(host, modeBattle, {"Ben", "Cid"});
        host.findPlayer(1)->hero = c.hero;
        host.startMatch();
        const std::uint16_t attacking = static_cast<std::uint16_t>(PosePresent | attackPoseFlag(c.kind));
        for (int step = 1; step <= 200; ++step)
        {
            host.matchTime = static_cast<float>(step) * poseInterval;
            hearPoseAt(host, 1, c.ben(host.matchTime), attacking);
            hearPoseAt(host, 2, c.cid(host.matchTime));
        }
        guestConn(host, 2).outbox.clear();
        guestConn(host, 1).inbox.push_back(makePacket(writeHit({2, c.kind, 1, 1.0f, 0.0f})));
        host.updateHost(1.0f / 60.0f);
        EXPECT_EQ(queuedHits(host, 2), c.counts ? 1 : 0) << c.what;
        EXPECT_EQ(host.hitsRefused, c.counts ? 0 : 1) << c.what;
    }
}

// Ben (guest 1) races course 0 in an Attack Race at 28 units a second, his
// every pose heard as it goes out. His game then puts him somewhere rather
// than moving him there: spun out, off the course and back at the start; or,
// for the hero that rewinds, back where he was 3 s before. Cid stands beside
// the place he comes back at, and Ben spins him there 0.15 s later: the hit
// counts, as the host takes the place as it is. A place no respawn or rewind
// explains (the start with no fall, a checkpoint further along than he got,
// a rewind by a hero without one) is no place he could be at once.
TEST(PeerClaims, AHitCountsFromWhereARespawnOrARewindPutTheAttacker)
{
    enum Back { Respawn, NoFall, FarCheckpoint, Rewind };
    struct Row
    {
        const char* what;
        Back back;
        bool rewinds;                   // Ben plays the hero that rewinds
        bool counts;
    };
    const std::vector<Row> cases = {
        {"a spin just after a spin-out, a fall and the respawn at the start", Respawn, false, true},
        {"a spin at the start with no fall before", NoFall, false, false},
        {"a spin after a fall, at a checkpoint beyond where he got", FarCheckpoint, false, false},
        {"a spin just after rewinding 3 s", Rewind, true, true},
        {"a spin just after a rewind of a hero without one", Rewind, false, false},
    };
    int rewindHero = 0;
    while (heroTable()[static_cast<std::size_t>(rewindHero)].ability != AbilityRewind)
        ++rewindHero;
    const MatchLevel course = buildCourse(0);
    const std::uint16_t up = PosePresent;
    for (const Row& c : cases)
    {
        Session host;
        openPracticeLobby(host, modeAttackRace, {"Ben", "Cid"});
        host.goalProgress = goalProgress(course);
        host.courseMap = buildRaceCourseMap(course);
        host.findPlayer(1)->hero = c.rewinds ? rewindHero : 0;
        host.startMatch();
        const auto along = [&](float t) { return polylinePointAt(course.course, 28.0f * t); };
        Vec3 back = course.spawnPoints.front();
        if (c.back == FarCheckpoint)
            back = course.checkpoints.back().pos;
        if (c.back == Rewind)
            back = along(5.0f);
        const float runs = c.back == Respawn || c.back == FarCheckpoint ? 6.0f : 8.0f;
        for (host.matchTime = poseInterval; host.matchTime < 8.0f; host.matchTime += poseInterval)
        {
            const float t = host.matchTime;
            hearPoseAt(host, 2, back + Vec3{1.5f, 0.0f, 0.0f}, up);
            if (t <= runs)
                hearPoseAt(host, 1, along(t), up, 28.0f * t);
            else if (c.back == NoFall || t <= runs + 1.1f)
                hearPoseAt(host, 1, along(runs) - Vec3{0.0f, 3.0f * (t - runs), 0.0f}, up | PoseSpunOut | PoseHurt);
            else
                hearPoseAt(host, 1, along(runs) - Vec3{0.0f, 8.0f, 0.0f}, up | PoseDown);
        }
        for (int step = 0; step < 3; ++step, host.matchTime += poseInterval)
            hearPoseAt(host, 1, back, up | PoseHurt | PoseSpinning);
        guestConn(host, 2).outbox.clear();
        guestConn(host, 1).inbox.push_back(makePacket(writeHit({2, HitSpin, 1, 1.0f, 0.0f})));
        host.updateHost(1.0f / 60.0f);
        EXPECT_EQ(queuedHits(host, 2), c.counts ? 1 : 0) << c.what;
    }
}

// Ben plays the hero that rewinds, in Battle. A rewind puts him back where he
// stood a while before, and his spin from there counts at once; but every
// pose a few units on from the last is no rewind: creeping 2.9 units a pose
// to Cid, 116 units off, however many poses a frame, gets his walk no
// further than the fastest move allows, and his spin on Cid is refused.
TEST(PeerClaims, ARewindOnlyTakesTheHeroBackWhereItStood)
{
    struct Row
    {
        const char* what;
        int posesPerFrame;              // Ben's poses in each host frame after his walk
        float creep;                    // units between those poses
        int frames;                     // host frames they go on for
        Vec3 cid;                       // where Cid stands, and Ben's spin lands
        bool counts;
    };
    const std::vector<Row> cases = {
        {"rewinds to where he stood 1 s before", 1, 0.0f, 3, Vec3{11.5f, 0.0f, 0.0f}, true},
        {"creeps 2.9 units a pose, 40 poses in one frame", 40, 2.9f, 1, Vec3{136.0f, 0.0f, 0.0f}, false},
        {"creeps 2.9 units a pose, a pose a frame", 1, 2.9f, 40, Vec3{136.0f, 0.0f, 0.0f}, false},
    };
    int rewindHero = 0;
    while (heroTable()[static_cast<std::size_t>(rewindHero)].ability != AbilityRewind)
        ++rewindHero;
    constexpr float frame = 1.0f / 60.0f;
    for (const Row& c : cases)
    {
        Session host;
        openPracticeLobby(host, modeBattle, {"Ben", "Cid"});
        host.findPlayer(1)->hero = rewindHero;
        host.startMatch();
        // Ben walks 10 units a second from the origin to 20 units on.
        for (host.matchTime = poseInterval; host.matchTime < 2.0f; host.matchTime += poseInterval)
        {
            hearPoseAt(host, 2, c.cid);
            hearPoseAt(host, 1, Vec3{10.0f * host.matchTime, 0.0f, 0.0f});
        }
        const bool rewinds = c.creep == 0.0f;
        Vec3 at = rewinds ? Vec3{10.0f, 0.0f, 0.0f} : Vec3{20.0f, 0.0f, 0.0f};
        for (int i = 0; i < c.frames; ++i, host.matchTime += frame)
        {
            hearPoseAt(host, 2, c.cid);
            for (int pose = 0; pose < c.posesPerFrame; ++pose)
            {
                at.x += c.creep;
                hearPoseAt(host, 1, at, PosePresent | PoseSpinning);
            }
        }
        guestConn(host, 2).outbox.clear();
        guestConn(host, 1).inbox.push_back(makePacket(writeHit({2, HitSpin, 1, 1.0f, 0.0f})));
        host.updateHost(frame);
        EXPECT_EQ(queuedHits(host, 2), c.counts ? 1 : 0) << c.what;
    }
}
