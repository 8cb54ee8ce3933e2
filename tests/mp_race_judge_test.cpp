// The host judges a race finish by the course it saw the racer cover. A
// finish claimed from a guest, or under a guest's token on the relay, that
// its poses could not have run gets no place and starts no countdown; an
// honest racer at full speed keeps its own time over a slow, lossy line and
// through an outage; a finish the host took keeps its place whoever leaves.
#include "core/game.hpp"
#include "mp/match/arenas.hpp"
#include "mp/match/course_map.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/relay_lobby.hpp"
#include "mp/net/session.hpp"
#include "mp_session_support.hpp"
#include "play/controller.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace mp;

namespace
{

constexpr float frameTime = 1.0f / 60.0f;
constexpr int gus = 1;
constexpr int evil = 2;

// A guest's line to the host and back. What the guest sends arrives `lag`
// seconds later, give or take `jitter`, never before the message sent ahead
// of it; one pose in `dropEvery` is lost; what arrives during the outage
// waits until it ends. The Start reaches the guest `lag` (and `startHeld`)
// after the host sent it, or, when it is lost on the way, the guest begins
// with the state the host sends 2 s on. The guest's clock runs `clockRate`
// as fast as real time (a game whose frames fall behind on a busy machine),
// and its game draws `frames` frames a second.
struct Line
{
    float lag = 0.0f;
    float jitter = 0.0f;
    int dropEvery = 0;
    float outageFrom = -1.0f;           // real seconds
    float outageLength = 0.0f;
    float lossFrom = -1.0f;             // poses sent from then on for `lossLength` are lost
    float lossLength = 0.0f;
    float startHeld = 0.0f;
    bool startLost = false;
    float clockRate = 1.0f;
    float frames = 60.0f;

    float startReaches() const { return (startLost ? stateInterval : 0.0f) + lag + startHeld; }
};

// The host's frames: `every` seconds apart, but for one frame `hitch`
// seconds long from `hitchAt` on.
struct HostFrames
{
    float hitchAt = -1.0f;
    float hitch = 0.0f;
    float every = frameTime;
};

// A guest's game as the match runs it: its seconds since it took the Start,
// the countdown, its match clock, and a pose at each pose interval of it,
// sent in the frames it draws.
struct GuestGame
{
    float startsAt = 0.0f;              // real second the Start reached it
    float rate = 1.0f;
    float frameEvery = frameTime;       // real seconds between its frames
    float nextFrameAt = 0.0f;           // real second of its next frame
    float elapsed = -1.0f;              // its seconds since the Start, -1 before
    float countedDown = -1.0f;          // `elapsed` when its countdown ran out
    float poseDueAt = 0.0f;
    int posesOwed = 0;                  // the poses this frame sends
    float lastClock = -1.0f;            // its match clock in the frame before, -1 before the Start

    void runFrame(float real)
    {
        posesOwed = 0;
        if (real < startsAt || (started() && real + 1.0e-4f < nextFrameAt))
            return;
        nextFrameAt = (started() ? nextFrameAt : real) + frameEvery;
        lastClock = started() ? clock() : -1.0f;
        elapsed = elapsed < 0.0f ? 0.0f : elapsed + frameEvery * rate;
        if (countedDown < 0.0f && elapsed >= versusCountdown)
            countedDown = elapsed;
        posesOwed = posesDue(poseDueAt, elapsed);
    }
    bool started() const { return elapsed >= 0.0f; }
    float clock() const { return countedDown < 0.0f ? 0.0f : elapsed - countedDown; }
    // Its clock reached `at` this frame.
    bool reached(float at) const { return started() && clock() >= at && lastClock < at; }
};

// Hanna hosts and races; Gus and Evil race as relay guests on course 0. Each
// game runs 60 frames a second of its own clock, which starts when the
// Start reaches it. The host's game runs its frames as `hostFrames` says,
// counting down for 3.5 s and then its match clock, stepped as the game
// steps them.
struct JudgedRace
{
    Session host;
    std::vector<Line> lines{Line{}, Line{}, Line{}};
    HostFrames hostFrames;
    GuestGame games[3];
    float real = 0.0f;                                  // seconds since the host sent the Start
    float hostDueAt = 0.0f;                             // when the host's next frame runs
    float hostCountdown = versusCountdown;
    std::deque<std::pair<float, Bytes>> onTheLine[3];  // per guest: arrival time, message
    int frame = 0;
    int sent = 0;
    unsigned jitterDraw = 1;

    MatchLevel course = buildCourse(0);

    JudgedRace()
    {
        openPracticeLobby(host, modeRace, {"Gus", "Evil"});
        host.goalProgress = goalProgress(course);
        host.courseMap = buildRaceCourseMap(course);
        for (int id : {gus, evil})
            guestConn(host, id);
        host.startMatch();
        host.events.clear();
    }

    // The lines take effect from the start of the race.
    void useLines()
    {
        for (int id : {gus, evil})
        {
            games[id].startsAt = lines[static_cast<std::size_t>(id)].startReaches();
            games[id].rate = lines[static_cast<std::size_t>(id)].clockRate;
            games[id].frameEvery = 1.0f / lines[static_cast<std::size_t>(id)].frames;
        }
    }

    GuestGame& game(int id) { return games[id]; }
    float guestClock(int id) const { return games[id].clock(); }

    void send(int id, const Bytes& message)
    {
        const Line& line = lines[static_cast<std::size_t>(id)];
        ++sent;
        if (line.dropEvery > 0 && readMsgType(message) == MsgPose && sent % line.dropEvery == 0)
            return;
        if (readMsgType(message) == MsgPose && real >= line.lossFrom && real < line.lossFrom + line.lossLength)
            return;
        jitterDraw = jitterDraw * 1103515245u + 12345u;
        const float wobble = line.jitter * (static_cast<float>((jitterDraw >> 16) % 2001) / 1000.0f - 1.0f);
        float arrives = real + line.lag + wobble;
        if (line.outageFrom >= 0.0f && arrives >= line.outageFrom && arrives < line.outageFrom + line.outageLength)
            arrives = line.outageFrom + line.outageLength;
        auto& queue = onTheLine[static_cast<std::size_t>(id)];
        if (!queue.empty())
            arrives = std::max(arrives, queue.back().first);
        queue.emplace_back(arrives, message);
    }

    // A pose at `progress` along the course, standing there, or at the goal
    // once `finishedAt` (the racer's clock at its finish) is set.
    void sendPose(int id, float progress, float finishedAt = -1.0f)
    {
        PoseMsg pose;
        pose.round = static_cast<std::uint8_t>(host.round);
        pose.progress = finishedAt >= 0.0f ? finishedProgress - guestClock(id) : progress;
        const Vec3 at = polylinePointAt(course.course, finishedAt >= 0.0f ? host.goalProgress : std::max(progress, 0.0f));
        pose.x = at.x;
        pose.y = at.y;
        pose.z = at.z;
        send(id, writePose(pose, false));
    }

    // What a stranger publishes on the relay under a guest's token.
    void publishAs(int id, const std::vector<Bytes>& messages)
    {
        Conn stranger;
        stranger.token = guestConn(host, id).token;
        for (const Bytes& message : messages)
            stranger.queue(message);
        onGuestPayload(host.conns, writeGuestPayload(stranger));
    }

    // One real frame: each guest's game runs its frame, `guests` sends what
    // each sends, then, when its frame is due, the line delivers and the host
    // runs it.
    void runFrame(const std::function<void()>& guests)
    {
        if (frame == 0)
            useLines();
        ++frame;
        for (int id : {gus, evil})
            games[id].runFrame(real);
        guests();
        if (real + 1.0e-4f >= hostDueAt)
            runHostFrame();
        real += frameTime;
    }

    void runHostFrame()
    {
        for (int id : {gus, evil})
        {
            auto& queue = onTheLine[static_cast<std::size_t>(id)];
            while (!queue.empty() && queue.front().first <= real)
            {
                guestConn(host, id).inbox.push_back(makePacket(queue.front().second));
                queue.pop_front();
            }
        }
        float length = hostFrames.every;
        if (hostFrames.hitchAt >= 0.0f && real >= hostFrames.hitchAt)
        {
            length = hostFrames.hitch;
            hostFrames.hitchAt = -1.0f;
        }
        host.updateHost(frameStep(length, false));
        const float step = matchClockStep(length, false);
        if (hostCountdown > 0.0f)
        {
            host.countdownClock += step;
            hostCountdown -= step;
        }
        else
            host.matchTime += step;
        hostDueAt = real + length;
    }

    bool poseFrame(int id) const { return games[id].posesOwed > 0; }
    std::vector<std::string> notices() const { return noticesOf(host); }
};

// An honest racer going `speed` units a second along the course from its
// game's "GO!": its pose at each pose interval, its finish once its clock
// brings it to the goal.
struct Racer
{
    int id = gus;
    float speed = 10.0f;
    float finishedAt = -1.0f;

    void run(JudgedRace& race)
    {
        if (!race.game(id).started())
            return;
        const float clock = race.guestClock(id);
        const float progress = speed * clock;
        if (finishedAt < 0.0f && progress >= race.host.goalProgress)
        {
            finishedAt = clock;
            race.send(id, writeFinished({clock}));
        }
        for (int pose = 0; pose < race.game(id).posesOwed; ++pose)
            race.sendPose(id, progress, finishedAt);
    }
};

} // namespace

// The courses the judge sees: a goal some hundreds of units on, which no
// hero reaches in under several seconds.
TEST(RaceJudge, EveryCourseGoalLiesFarAlong)
{
    for (int map = 0; map < matchMapCount; ++map)
    {
        const float goal = goalProgress(buildCourse(map));
        EXPECT_GT(goal, 150.0f) << map;
        EXPECT_LT(goal, 1000.0f) << map;
        std::printf("course %d: goal at %.1f, %.1f s at top speed\n", map, static_cast<double>(goal),
                    static_cast<double>(goal / fastestMove));
    }
}

// Evil, a guest, claims finishes its poses never ran; a stranger on the
// relay claims one under Gus's token while Gus is on the course. None gets a
// place or starts the 30 s countdown, and Gus, who races honestly at 10 units
// a second, wins with his own time. Evil racing honestly at top pace counts.
TEST(RaceJudge, AFinishOnlyCountsOnACourseTheHostSawRun)
{
    struct Row
    {
        const char* name;
        std::function<void(JudgedRace&)> evilFrame;  // what Evil, or a stranger, sends each frame; none: Evil races
        bool counts;
    };
    const auto claimAt = [](float at, float claimed, float coursePace) {
        return [=](JudgedRace& race) {
            const float clock = race.guestClock(evil);
            if (clock < at && race.poseFrame(evil) && coursePace > 0.0f)
                race.sendPose(evil, std::min(coursePace * clock, race.host.goalProgress - 5.0f));
            if (race.game(evil).reached(at))
                race.send(evil, writeFinished({claimed}));
            if (race.game(evil).started() && clock >= at && race.poseFrame(evil))
                race.sendPose(evil, 0.0f, claimed);
        };
    };
    // Round the start platform at 28 units a second until 8.3 s, each pose
    // saying it has come 30 units a second along the course; then the claim,
    // with poses from where it circled, or, after 8 s of silence, from the
    // goal.
    const auto circleThenClaim = [](bool fromTheGoal) {
        return [=](JudgedRace& race) {
            const float clock = race.guestClock(evil);
            const bool circling = clock < 8.3f;
            if (race.game(evil).reached(8.3f))
                race.send(evil, writeFinished({8.3f}));
            if (!race.poseFrame(evil) || (fromTheGoal && !circling && clock < 16.3f))
                return;
            PoseMsg pose;
            pose.round = static_cast<std::uint8_t>(race.host.round);
            pose.progress = circling ? 30.0f * clock : finishedProgress - clock;
            const float turn = clock * 28.0f / 3.0f;
            Vec3 at = race.course.course.front() + Vec3{3.0f * std::cos(turn), 0.0f, 3.0f * std::sin(turn)};
            if (!circling && fromTheGoal)
                at = race.course.goal;
            pose.x = at.x;
            pose.y = at.y;
            pose.z = at.z;
            race.send(evil, writePose(pose, false));
        };
    };
    const std::vector<Row> cases = {
        {"Finished 0.0 and a goal pose at the start", claimAt(0.0f, 0.0f, 0.0f), false},
        {"a course pose at the goal, then Finished 0.0",
         [](JudgedRace& race) {
             if (race.game(evil).reached(0.0f))
             {
                 race.sendPose(evil, race.host.goalProgress + 1.0f);
                 race.send(evil, writeFinished({0.0f}));
             }
             else if (race.poseFrame(evil))
                 race.sendPose(evil, 0.0f, 0.0f);
         },
         false},
        {"no course poses, Finished 9.0 and goal poses at 9 s", claimAt(9.0f, 9.0f, 0.0f), false},
        {"no course poses, Finished 10.0 and goal poses at 10 s", claimAt(10.0f, 10.0f, 0.0f), false},
        {"Finished 0.0 after 10 s of course poses", claimAt(10.0f, 0.0f, 10.0f), false},
        {"Finished 9.9 after 10 s of course poses", claimAt(10.0f, 9.9f, 10.0f), false},
        {"10 s of course poses, silence, then 10.5 at 20 s",
         [](JudgedRace& race) {
             const float clock = race.guestClock(evil);
             if (clock < 10.0f && race.poseFrame(evil))
                 race.sendPose(evil, 10.0f * clock);
             if (race.game(evil).reached(20.0f))
                 race.send(evil, writeFinished({10.5f}));
             if (clock >= 20.0f && race.poseFrame(evil))
                 race.sendPose(evil, 0.0f, 10.5f);
         },
         false},
        {"seen short of the goal at 19 s, claims 12", claimAt(20.0f, 12.0f, 30.0f), false},
        {"claims a time the host's clock has not reached", claimAt(16.0f, 250.0f, 30.0f), false},
        {"a stranger under Gus's token, 8 s in",
         [](JudgedRace& race) {
             if (race.poseFrame(evil))
                 race.sendPose(evil, 5.0f * race.guestClock(evil));  // Evil only races, slowly
             if (race.game(gus).reached(8.0f))
             {
                 PoseMsg pose;
                 pose.round = static_cast<std::uint8_t>(race.host.round);
                 pose.progress = finishedProgress - 8.0f;
                 race.publishAs(gus, {writeFinished({8.0f}), writePose(pose, false)});
             }
         },
         false},
        {"circles the start at top speed writing a racer's progress, then claims 8.3 there", circleThenClaim(false),
         false},
        {"circles the start, keeps quiet, then claims 8.3 from the goal", circleThenClaim(true), false},
        {"Evil racing honestly at top pace", nullptr, true},
    };
    for (const Row& c : cases)
    {
        JudgedRace race;
        Racer gusRacer{gus, 10.0f};
        Racer evilRacer{evil, 28.0f};
        const bool honestEvil = c.counts;
        while (race.host.started && race.host.matchTime < 25.0f)
            race.runFrame([&] {
                gusRacer.run(race);
                if (honestEvil)
                    evilRacer.run(race);
                else
                    c.evilFrame(race);
            });
        if (!c.counts)
        {
            EXPECT_EQ(race.notices(), std::vector<std::string>{}) << c.name;
            EXPECT_EQ(race.host.firstFinishTime, -1.0f) << c.name << ": no countdown";
            EXPECT_TRUE(race.host.heardFinishes.empty()) << c.name;
        }
        // Evil gives up; the race ends 30 s after the first finish.
        while (race.host.started && race.host.matchTime < 80.0f)
            race.runFrame([&] {
                gusRacer.run(race);
                if (race.host.matchTime >= 35.0f)
                    race.host.playerFinished(0, race.host.matchTime);  // Hanna, last
            });
        const Player& gusPlayer = *race.host.findPlayer(gus);
        EXPECT_FALSE(race.host.started) << c.name;
        EXPECT_EQ(gusPlayer.place, c.counts ? 2 : 1) << c.name;
        EXPECT_FLOAT_EQ(gusPlayer.finishTime, gusRacer.finishedAt) << c.name;
        ASSERT_FALSE(race.notices().empty()) << c.name;
        EXPECT_EQ(race.notices().front() == "Evil finished 1st!", c.counts) << c.name;
        if (c.counts)
        {
            EXPECT_FLOAT_EQ(race.host.findPlayer(evil)->finishTime, evilRacer.finishedAt) << c.name;
        }
    }
}

// Evil sends nothing but noise, three messages a frame: random bytes, or a
// pose or a finish report with every field drawn at random (a place on or
// about the course, any flags, any progress, a finished racer's among them;
// any time). Gus, racing honestly, wins with his own time in each of twelve
// draws. What the host takes of the noise is a walk among the drawn places no
// faster than the fastest move; one that stands at the goal after banking the
// course's way may finish (one draw does, last, after 46 s), never ahead of a
// racer who ran it.
TEST(RaceJudge, RandomAndMutatedMessagesNeverWin)
{
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        JudgedRace race;
        Racer gusRacer{gus, 10.0f};
        unsigned draw = seed * 2654435761u;
        const auto next = [&](unsigned range) {
            draw = draw * 1664525u + 1013904223u;
            return (draw >> 8) % range;
        };
        const auto unit = [&] { return static_cast<float>(next(10001)) / 10000.0f; };
        const std::vector<Vec3>& line = race.course.course;
        while (race.host.started && race.host.matchTime < 70.0f)
            race.runFrame([&] {
                gusRacer.run(race);
                if (race.host.matchTime >= 35.0f)
                    race.host.playerFinished(0, race.host.matchTime);
                for (int message = 0; message < 3 && race.game(evil).started(); ++message)
                {
                    const unsigned kind = next(3);
                    if (kind == 0)
                    {
                        Bytes noise(1 + next(40));
                        for (std::uint8_t& byte : noise)
                            byte = static_cast<std::uint8_t>(next(256));
                        race.send(evil, noise);
                    }
                    else if (kind == 1)
                    {
                        PoseMsg pose;
                        pose.round = static_cast<std::uint8_t>(next(4) == 0 ? next(256) : race.host.round);
                        const Vec3 at = line[next(static_cast<unsigned>(line.size()))] +
                                        Vec3{unit() * 40.0f - 20.0f, unit() * 10.0f - 5.0f, unit() * 40.0f - 20.0f};
                        pose.x = at.x;
                        pose.y = at.y;
                        pose.z = at.z;
                        pose.flags = static_cast<std::uint16_t>(next(65536));
                        pose.progress = next(2) == 0 ? unit() * 400.0f : finishedProgress - unit() * 300.0f;
                        race.send(evil, writePose(pose, false));
                    }
                    else
                        race.send(evil, writeFinished({unit() * 300.0f}));
                }
            });
        const Player& evilPlayer = *race.host.findPlayer(evil);
        EXPECT_NE(evilPlayer.place, 1) << "seed " << seed;
        if (evilPlayer.finishTime > 0.0f)
        {
            EXPECT_GT(evilPlayer.finishTime, gusRacer.finishedAt) << "seed " << seed;
            std::printf("seed %u: Evil's noise finished %s in %.2f s\n", seed, placeText(evilPlayer.place).c_str(),
                        static_cast<double>(evilPlayer.finishTime));
        }
        EXPECT_EQ(race.host.findPlayer(gus)->place, 1) << "seed " << seed;
        EXPECT_FLOAT_EQ(race.host.findPlayer(gus)->finishTime, gusRacer.finishedAt) << "seed " << seed;
    }
}

// A race cut short before anyone finished ranks its racers by the progress
// the host accepted: Evil, who poses from the goal with no finish the course
// allows, comes after Gus, who has run 200 units.
TEST(RaceJudge, UnfinishedRacersRankByTheProgressTheHostAccepted)
{
    JudgedRace race;
    Racer gusRacer{gus, 10.0f};
    while (race.host.matchTime < 20.0f)
        race.runFrame([&] {
            gusRacer.run(race);
            if (race.poseFrame(evil))
                race.sendPose(evil, finishedProgress - 1.0f);
        });
    race.host.endMatch();
    EXPECT_EQ(race.host.findPlayer(gus)->place, 1);
    EXPECT_GT(race.host.findPlayer(evil)->place, 1);
    EXPECT_EQ(race.notices(), std::vector<std::string>{});
}

// Honest racers at top speed over the lines the game meets: each game's
// clock starts when the Start reaches it, late on a slow line, later still
// when the Start was held on the way or lost and the guest began with the
// next state. Each finish counts with the racer's own time, the faster
// first, also while a stranger floods finishes and poses under their tokens,
// on a host whose frames are slow (the frame step's clamp must not hold its
// clock back), and from a guest whose clock falls behind real time.
TEST(RaceJudge, HonestRacersAtFullSpeedKeepTheirTimesOverEveryLine)
{
    struct Row
    {
        const char* name;
        Line line;
        bool strangerFloods = false;    // Finished 0.0 and a start pose under each racer's token every frame
        HostFrames hostFrames{};
        bool rewinders = false;         // both racers play the hero that can put itself back where it stood
    };
    const std::vector<Row> cases = {
        {"local network", Line{.lag = 0.002f}},
        {"150 ms each way, jitter, 10 % of poses lost", Line{.lag = 0.3f, .jitter = 0.075f, .dropEvery = 10}},
        {"0.6 s each way, jitter, 10 % of poses lost", Line{.lag = 0.6f, .jitter = 0.15f, .dropEvery = 10}},
        {"0.55 s each way", Line{.lag = 0.55f}},
        {"local network, the Start held 1.2 s", Line{.lag = 0.002f, .startHeld = 1.2f}},
        {"0.3 s each way, 0.45 s more on the Start", Line{.lag = 0.3f, .startHeld = 0.45f}},
        {"0.3 s each way, the Start lost and the next state taken", Line{.lag = 0.3f, .startLost = true}},
        {"the Start held 2 s, an 8 s outage over the finish",
         Line{.lag = 0.05f, .outageFrom = 10.0f, .outageLength = 8.0f, .startHeld = 2.0f}},
        {"8 s outage over the finish", Line{.lag = 0.05f, .outageFrom = 10.5f, .outageLength = 8.0f}},
        {"14 s outage over the finish, lossy",
         Line{.lag = 0.3f, .jitter = 0.075f, .dropEvery = 10, .outageFrom = 7.5f, .outageLength = 14.0f}},
        {"8 s of poses lost up to the finish", Line{.lag = 0.05f, .lossFrom = 5.9f, .lossLength = 8.0f}},
        {"8 s of poses lost over the finish, lossy",
         Line{.lag = 0.3f, .jitter = 0.075f, .dropEvery = 10, .lossFrom = 9.5f, .lossLength = 8.0f}},
        {"a guest clock 5 % slow", Line{.lag = 0.05f, .clockRate = 0.95f}},
        {"0.6 s each way, a guest clock 5 % slow", Line{.lag = 0.6f, .jitter = 0.15f, .clockRate = 0.95f}},
        {"local network, a stranger's flood", Line{.lag = 0.002f}, true},
        {"150 ms each way, lossy, a stranger's flood", Line{.lag = 0.3f, .jitter = 0.075f, .dropEvery = 10}, true},
        {"the host's game hitches once for 2 s", Line{.lag = 0.05f}, false, HostFrames{12.0f, 2.0f}},
        {"the host's game hitches once for 1.2 s", Line{.lag = 0.05f}, false, HostFrames{12.0f, 1.2f}},
        {"0.6 s each way, the host's game hitches once for 0.9 s", Line{.lag = 0.6f, .jitter = 0.15f}, false,
         HostFrames{12.5f, 0.9f}},
        {"the host's game draws 15 frames a second", Line{.lag = 0.05f}, false, HostFrames{-1.0f, 0.0f, 4.0f * frameTime}},
        {"local network, racers of the hero that rewinds", Line{.lag = 0.002f}, false, HostFrames{}, true},
        {"0.6 s each way, lossy, racers of the hero that rewinds", Line{.lag = 0.6f, .jitter = 0.15f, .dropEvery = 10},
         false, HostFrames{}, true},
    };
    int rewindHero = 0;
    while (heroTable()[static_cast<std::size_t>(rewindHero)].ability != AbilityRewind)
        ++rewindHero;
    for (const Row& c : cases)
    {
        JudgedRace race;
        race.lines[gus] = c.line;
        race.lines[evil] = c.line;
        race.hostFrames = c.hostFrames;
        for (int id : {gus, evil})
            race.host.findPlayer(id)->matchHero = c.rewinders ? rewindHero : 0;
        Racer gusRacer{gus, 28.0f};   // a grind rail's top speed the whole way
        Racer evilRacer{evil, 27.0f};
        while (race.host.started && race.host.matchTime < 40.0f)
            race.runFrame([&] {
                gusRacer.run(race);
                evilRacer.run(race);
                PoseMsg start;
                start.round = static_cast<std::uint8_t>(race.host.round);
                for (int id : {gus, evil})
                    if (c.strangerFloods)
                        race.publishAs(id, {writeFinished({0.0f}), writePose(start, false)});
                if (race.host.matchTime >= 30.0f)
                    race.host.playerFinished(0, race.host.matchTime);
            });
        EXPECT_FALSE(race.host.started) << c.name;
        EXPECT_EQ(race.notices(),
                  (std::vector<std::string>{"Gus finished 1st!", "Evil finished 2nd!", "Hanna finished 3rd!"}))
            << c.name;
        EXPECT_FLOAT_EQ(race.host.findPlayer(gus)->finishTime, gusRacer.finishedAt) << c.name;
        EXPECT_FLOAT_EQ(race.host.findPlayer(evil)->finishTime, evilRacer.finishedAt) << c.name;
        std::printf("%s: Gus %.2f s, Evil %.2f s\n", c.name, static_cast<double>(gusRacer.finishedAt),
                    static_cast<double>(evilRacer.finishedAt));
    }
}

// Gus races at top speed over the local network and finishes first; Evil,
// far behind, plays on a game that draws from 60 down to 10 frames a
// second. Gus's place is told once Evil's clock, as the host counts it by
// his poses, has passed Gus's time, as soon as on a game at full speed: a
// slow game sends a pose for every turn of its clock, some frames two.
TEST(RaceJudge, AFinishIsToldAsSoonWhateverTheOthersFrameRate)
{
    for (float frames : {60.0f, 30.0f, 20.0f, 15.0f, 12.0f, 10.0f})
    {
        JudgedRace race;
        race.lines[gus] = Line{.lag = 0.002f};
        race.lines[evil] = Line{.lag = 0.002f, .frames = frames};
        Racer gusRacer{gus, 28.0f};
        Racer evilRacer{evil, 8.0f};
        float toldAt = -1.0f;
        while (race.host.started && toldAt < 0.0f && race.host.matchTime < 30.0f)
        {
            race.runFrame([&] {
                gusRacer.run(race);
                evilRacer.run(race);
            });
            const std::vector<std::string> told = race.notices();
            if (std::find(told.begin(), told.end(), "Gus finished 1st!") != told.end())
                toldAt = race.host.matchTime;
        }
        EXPECT_GT(toldAt, gusRacer.finishedAt) << frames << " frames a second";
        EXPECT_LT(toldAt, gusRacer.finishedAt + poseLagAllowance + 0.25f) << frames << " frames a second";
        EXPECT_EQ(race.host.findPlayer(evil)->place, 0) << frames << " frames a second";
    }
}

// Anna finishes first at 28 s and leaves 4 s later; Cid sends no poses,
// stops sending them at 20 s, sends them only from the goal, or sends two at
// once every 0.9 s. Anna keeps 1st in the notices and the results, and Cid
// holds her place back no longer than a line may stall: only poses that show
// him getting on along the course keep him waited for.
TEST(RaceJudge, AFinishTheHostTookKeepsItsPlaceWhenItsRacerLeaves)
{
    struct Row
    {
        const char* name;
        float cidStopsAt;       // Cid's poses end here
        float annaToldBy;       // host clock by which Anna's place is out
        float cidProgress = testGoalProgress - 1.0f;
        int cidEvery = 1;       // Cid's poses go out in bursts of two every this many pose steps
    };
    const std::vector<Row> cases = {
        {"Cid never sends a pose", 0.0f, 28.0f + poseLagAllowance + 0.1f},
        {"Cid stalls from 20 s", 20.0f, 20.0f + raceStallLimit + 0.5f},
        {"Cid poses only from the goal", 40.0f, 28.0f + poseLagAllowance + 0.1f, finishedProgress},
        {"Cid sends two poses at once every 0.9 s", 40.0f, 28.0f + poseLagAllowance + 0.1f, 10.0f, 18},
    };
    for (const Row& c : cases)
    {
        Session host;
        openPracticeLobby(host, modeRace, {"Anna", "Bert", "Cid"});
        host.startMatch();
        host.events.clear();
        float annaToldAt = -1.0f;
        for (int step = 1; host.started && host.matchTime < 40.0f; ++step)
        {
            host.matchTime += poseInterval;
            hearPose(host, 2, testGoalProgress - 1.0f);
            const int cidPoses = c.cidEvery == 1 ? 1 : (step % c.cidEvery == 0 ? 2 : 0);
            for (int pose = 0; pose < cidPoses && host.matchTime < c.cidStopsAt; ++pose)
                hearPose(host, 3, c.cidProgress);
            if (host.matchTime < 28.0f)
                hearPose(host, 1, testGoalProgress - 1.0f);
            else if (host.findPlayer(1) && host.findPlayer(1)->finishTime == 0.0f)
                hearFinishAtGoal(host, 1, 28.0f);
            if (host.matchTime >= 32.0f && host.findPlayer(1))
                guestConn(host, 1).broken = true;  // Anna leaves
            if (host.matchTime >= 37.0f && host.findPlayer(2)->finishTime == 0.0f)
                hearFinishAtGoal(host, 2, 37.0f);
            host.updateHost(0.0f);
            const std::vector<std::string> told = noticesOf(host);
            if (annaToldAt < 0.0f && std::find(told.begin(), told.end(), "Anna finished 1st!") != told.end())
                annaToldAt = host.matchTime;
        }
        host.endMatch();
        std::vector<std::string> places;
        for (const std::string& text : noticesOf(host))
            if (text.find(" finished ") != std::string::npos)
                places.push_back(text);
        EXPECT_EQ(places, (std::vector<std::string>{"Anna finished 1st!", "Bert finished 2nd!"})) << c.name;
        EXPECT_GE(annaToldAt, 28.0f) << c.name;
        EXPECT_LE(annaToldAt, c.annaToldBy) << c.name;
        EXPECT_EQ(host.findPlayer(1), nullptr) << c.name;
        EXPECT_EQ(host.findPlayer(2)->place, 2) << c.name;
        EXPECT_GT(host.findPlayer(3)->place, 2) << c.name;
    }
}
