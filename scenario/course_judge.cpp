// The course judge beside the chapter autopilot: the same walk, course and
// rules the host keeps for a guest (mp/net/match_rules.cpp), fed from player
// 1's own position.
#include "scenario/course_judge.hpp"

#include "core/maths.hpp"
#include "mp/match/course_map.hpp"
#include "mp/net/claim_rules.hpp"
#include "mp/net/session.hpp"

#include <cstdio>

namespace
{

struct CourseJudge
{
    mp::CourseMap map;
    mp::PoseWalk walk;
    Vec3 exit;
    float nextPose = 0.0f;
    int poses = 0;
    int offCourse = 0;
};

CourseJudge judge;

} // namespace

void startCourseJudge(const Level& level, Vec3 start)
{
    judge = CourseJudge{};
    judge.map = mp::buildChapterCourseMap(level, start, 10.0f);
    judge.walk = mp::PoseWalk{start, 0.0f, true};
    judge.exit = level.arenas.empty() ? start : level.arenas.back().centre;
}

void followCourseJudge(Vec3 position, float clock, bool down)
{
    if (clock < judge.nextPose)
        return;
    judge.nextPose = clock + mp::poseInterval;
    ++judge.poses;
    if (!mp::onCourse(judge.map, position))
    {
        ++judge.offCourse;
        return;
    }
    if (mp::stepWalk(judge.walk, position, clock, mp::poseLagAllowance, mp::poseInterval, down) &&
        mp::walkSettled(judge.walk, clock))
        judge.walk.stopsSeen |= mp::stopsAt(judge.map, judge.walk.at);
}

std::string courseJudgeLine(float clock)
{
    const float bound = mp::courseEarliest(judge.map);
    const bool along = judge.walk.banked >= judge.map.goalWay && mp::allStops(judge.map, judge.walk.stopsSeen);
    const bool inTime = clock >= bound - mp::poseLagAllowance &&
                        clock >= mp::walkEarliest(judge.walk, mp::poseLagAllowance);
    const bool atExit = mp::insideZone(mp::FinishZone{judge.exit, exitPortalReach, exitPortalHeight}, judge.walk.at,
                                       mp::finishZoneMargin);
    int stops = 0;
    for (std::size_t i = 0; i < judge.map.stops.size(); ++i)
        stops += (judge.walk.stopsSeen >> i) & 1u;
    char text[256];
    std::snprintf(text, sizeof text,
                  "  course judge: exit %.2f s, bound %.2f s, banked %.0f of %.0f, guardians %d/%zu, off course "
                  "%d/%d poses: %s",
                  static_cast<double>(clock), static_cast<double>(bound), static_cast<double>(judge.walk.banked),
                  static_cast<double>(judge.map.goalWay), stops, judge.map.stops.size(), judge.offCourse,
                  judge.poses, along && inTime && atExit ? "counts" : "REFUSED");
    return text;
}
