// The course judge beside the chapter autopilot: the host's own walk and exit
// rule (mp/net/walk_judge.hpp), fed from player 1's own position.
#include "scenario/course_judge.hpp"

#include "mp/match/course_map.hpp"

#include <cstdio>

namespace
{

constexpr float startReach = 10.0f;  // how far from the start the rows of players begin

} // namespace

CourseJudge startCourseJudge(const Level& level, Vec3 start)
{
    CourseJudge judge;
    judge.map = mp::buildChapterCourseMap(level, start, startReach);
    judge.walk = mp::PoseWalk{start, 0.0f, true};
    // The last arena's centre stands in for the exit; a level without arenas uses the start, since
    // back() on an empty list is undefined.
    const Vec3 exit = level.arenas.empty() ? start : level.arenas.back().centre;
    judge.exit = mp::FinishZone{exit, exitPortalReach, exitPortalHeight};
    return judge;
}

void followCourseJudge(CourseJudge& judge, Vec3 position, float clock, bool down, bool rewinds)
{
    // May be called every frame: a call before the next pose is due changes nothing, counts
    // included.
    if (clock < judge.nextPose)
        return;
    // Counted from this call's clock, not from the missed due time, so a long frame gives one late
    // pose and no burst of catch-up poses.
    judge.nextPose = clock + mp::poseInterval;
    ++judge.poses;
    if (!mp::onCourse(judge.map, position))
        ++judge.offCourse;
    mp::WalkPose pose;
    pose.at = position;
    pose.sent = mp::PoseTime{clock, clock};
    pose.down = down;
    pose.rewinds = rewinds;
    pose.along = 1.0e9f;
    // The order matters: notePose is handed walk.at as it stands after this pose was judged.
    mp::takeWalkPose(judge.map, judge.walk, judge.trail, pose, clock);
    mp::notePose(judge.trail, position, judge.walk.at, clock);
}

std::string courseJudgeLine(const CourseJudge& judge, float clock, int bossesBeaten)
{
    const float bound = mp::courseEarliest(judge.map);
    const mp::Verdict verdict =
        mp::judgeExit(judge.map, judge.exit, judge.walk, static_cast<float>(bossesBeaten), clock, clock);
    // Bit i of stopsSeen belongs to stops[i]. With three stops, a value of 5 (binary 101) gives 2;
    // bits past the list are ignored.
    int stops = 0;
    for (std::size_t i = 0; i < judge.map.stops.size(); ++i)
        stops += (judge.walk.stopsSeen >> i) & 1u;
    // snprintf cuts a longer line at 255 characters.
    char text[256];
    std::snprintf(text, sizeof text,
                  "  course judge: exit %.2f s, bound %.2f s, banked %.0f of %.0f, guardians %d/%zu, off course "
                  "%d/%d poses: %s",
                  static_cast<double>(clock), static_cast<double>(bound), static_cast<double>(judge.walk.banked),
                  static_cast<double>(judge.map.goalWay), stops, judge.map.stops.size(), judge.offCourse,
                  judge.poses, verdict == mp::Verdict::Counts ? "counts" : "REFUSED");
    return text;
}
