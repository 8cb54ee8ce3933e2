// The course a host judges a finish or a Together exit by, built from the
// stage itself: where a hero can be, the floors it must pass and the
// shortest way to the goal. A walk straight from a chapter's start to its
// exit, past no guardian's arena, ends nothing; a walk along the chapter at
// the fastest move does.
#include "mp/match/arenas.hpp"
#include "mp/match/course_map.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/session.hpp"
#include "mp_session_support.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

using namespace mp;

namespace
{

constexpr float heardAfter = 0.3f;      // each pose is heard this long after it was sent
constexpr float fightLength = 5.0f;     // seconds in a guardian's arena, shorter than any fight

Level chapterStage(int chapter)
{
    Level level = buildLevel(chapter);
    level.spice();
    return level;
}

// Ben (guest 1) walks a Together chapter as his poses show it: at `pace`
// units a second along straight legs, a pose every pose interval, each
// heard `heardAfter` late, the chapter's boss beaten by his poses' count.
struct ChapterWalk
{
    Session host;
    float clock = 0.0f;                 // Ben's clock
    Vec3 at;
    int dropEvery = 0;                  // one pose in this many is lost
    float lostFrom = -1.0f;             // poses sent from then on for `lostFor` are lost
    float lostFor = 0.0f;
    int sent = 0;

    explicit ChapterWalk(const Level& level)
    {
        openPracticeLobby(host, modeTogether, {"Ben"});
        host.startMatch();
        host.chapterStart = level.start;
        host.finishZone = FinishZone{level.arenas.back().centre, exitPortalReach, exitPortalHeight};
        host.courseMap = buildChapterCourseMap(level, level.start, 10.0f);
        at = level.start;
    }

    void pose()
    {
        clock += poseInterval;
        host.matchTime = clock + heardAfter;
        ++sent;
        if ((dropEvery > 0 && sent % dropEvery == 0) || (clock >= lostFrom && clock < lostFrom + lostFor))
            return;
        PoseMsg pose;
        pose.round = static_cast<std::uint8_t>(host.round);
        pose.x = at.x;
        pose.y = at.y;
        pose.z = at.z;
        pose.progress = 1.0f;
        host.onGuestPacket(guestConn(host, 1), makePacket(writePose(pose, false)));
    }

    void walkTo(Vec3 to, float pace)
    {
        while (length(to - at) > 1.0e-3f)
        {
            const Vec3 way = to - at;
            const float step = std::min(length(way), pace * poseInterval);
            at = at + way * (step / length(way));
            pose();
        }
    }

    void stay(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += poseInterval)
            pose();
    }

    // A guardian's fight in its arena, then the warp back to the start.
    void fightAndWarp(Vec3 arena, Vec3 start, float pace)
    {
        walkTo(arena, pace);
        stay(fightLength);
        at = start;
        stay(1.0f);
    }
};

} // namespace

// The shortest way of every course and chapter lies well beyond the straight
// line: a race's goal some hundreds of units on, a chapter's exit past its
// four guardians' arenas.
TEST(CourseBound, EveryGoalLiesAlongTheCourse)
{
    for (int map = 0; map < matchMapCount; ++map)
    {
        const MatchLevel course = buildCourse(map);
        const CourseMap bound = buildRaceCourseMap(course);
        const float straight = length(course.course.back() - course.course.front());
        EXPECT_GT(bound.goalWay, 240.0f) << "course " << map << ": beyond one outage's way";
        EXPECT_LT(bound.goalWay, straight) << "course " << map;
        std::printf("course %d: way %.1f, %.2f s\n", map, static_cast<double>(bound.goalWay),
                    static_cast<double>(courseEarliest(bound)));
    }
    for (int chapter = 0; chapter < 20; ++chapter)
    {
        const Level level = chapterStage(chapter);
        const CourseMap bound = buildChapterCourseMap(level, level.start, 10.0f);
        const float straight = length(level.arenas.back().centre - level.start);
        EXPECT_EQ(bound.stops.size(), level.arenas.size() - 1) << "chapter " << chapter;
        EXPECT_GT(bound.goalWay, 3.0f * straight) << "chapter " << chapter;
        std::printf("chapter %d: straight %.1f, way %.1f, %.2f s\n", chapter, static_cast<double>(straight),
                    static_cast<double>(bound.goalWay), static_cast<double>(courseEarliest(bound)));
    }
}

// Where a hero can be: on and around every platform and floor, not far
// above them nor far out beside them.
TEST(CourseBound, APlaceFarFromEveryPieceIsOffTheCourse)
{
    const Level level = chapterStage(0);
    const CourseMap map = buildChapterCourseMap(level, level.start, 10.0f);
    EXPECT_TRUE(onCourse(map, level.start));
    EXPECT_TRUE(onCourse(map, level.arenas.back().centre + Vec3{0.0f, 20.0f, 0.0f}));
    EXPECT_TRUE(onCourse(map, level.start + Vec3{0.0f, -30.0f, 0.0f})) << "a fall";
    EXPECT_FALSE(onCourse(map, level.start + Vec3{0.0f, 200.0f, 0.0f}));
    EXPECT_FALSE(onCourse(map, Vec3{1270.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(onCourse(map, Vec3{0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}));
}

// Ben claims the chapter's exit at his arrival. A walk straight there at the
// fastest move, one that left out a guardian's arena, or a jump there after
// a silence ends nothing; a walk past every guardian's arena does, with his
// own time, at the fastest move and at a run, over a lossy line and through
// 8 s of lost poses up to the exit.
TEST(CourseBound, ATogetherExitNeedsAWalkAlongTheChapter)
{
    enum Path { Straight, Silent, MissesOne, Tour };
    struct Row
    {
        const char* what;
        int chapter;
        Path path;
        float pace;
        bool counts;
        int dropEvery = 0;
        float lostBeforeExit = 0.0f;    // seconds of poses lost up to the arrival
    };
    const std::vector<Row> cases = {
        {"straight to the exit at the fastest move", 0, Straight, fastestMove, false},
        {"straight to the exit at the fastest move", 15, Straight, fastestMove, false},
        {"silent 20 s, then at the exit", 0, Silent, fastestMove, false},
        {"past three of the four guardians", 7, MissesOne, fastestMove, false},
        {"past every guardian at the fastest move", 0, Tour, fastestMove, true},
        {"past every guardian at the fastest move", 19, Tour, fastestMove, true},
        {"past every guardian at a run", 3, Tour, 9.0f, true},
        {"past every guardian, one pose in ten lost", 11, Tour, fastestMove, true, 10},
        {"past every guardian, 8 s of poses lost up to the exit", 4, Tour, 9.0f, true, 0, 8.0f},
        {"past every guardian, lossy, 8 s lost up to the exit", 16, Tour, fastestMove, true, 10, 8.0f},
    };
    for (const Row& c : cases)
    {
        const Level level = chapterStage(c.chapter);
        ChapterWalk ben(level);
        ben.dropEvery = c.dropEvery;
        const Vec3 exit = level.arenas.back().centre;
        if (c.path == Silent)
            ben.clock = 20.0f;
        const std::size_t guardians = c.path == Tour ? level.arenas.size() - 1
                                      : c.path == MissesOne ? level.arenas.size() - 2
                                                            : 0;
        for (std::size_t i = 0; i < guardians; ++i)
            ben.fightAndWarp(level.arenas[i].centre, level.start, c.pace);
        if (c.path == Silent)
        {
            ben.at = exit;
            ben.pose();
        }
        ben.lostFrom = ben.clock + length(exit - ben.at) / c.pace - c.lostBeforeExit;
        ben.lostFor = c.lostBeforeExit;
        ben.walkTo(exit, c.pace);
        const float arrival = ben.clock;
        ben.host.playerFinished(1, arrival);
        ben.stay(2.0f);
        const Player& player = *ben.host.findPlayer(1);
        EXPECT_EQ(player.place, c.counts ? 1 : 0) << c.what << ", chapter " << c.chapter;
        EXPECT_EQ(ben.host.started, !c.counts) << c.what << ", chapter " << c.chapter;
        if (c.counts)
        {
            EXPECT_FLOAT_EQ(player.finishTime, arrival) << c.what;
            EXPECT_GE(arrival, courseEarliest(ben.host.courseMap)) << c.what;
        }
    }
}
