// The walk of a player's poses along a course, and the verdict on a finish or
// exit at its end. Session (mp/net/match_rules.cpp) and the "bot" scenario's
// course judge both call these; neither keeps a rule of its own.
#include "mp/net/walk_judge.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mp
{

namespace
{

// The walk came along the course: it banked at least the course's shortest
// way (a silence carrying it no further than an outage's worth at the
// fastest move, so a player that sends no poses on the way has too little),
// and stood on every floor the course passes (a chapter's guardian arenas).
// A match with no course (a test's bare lobby) asks none of this.
bool cameAlongCourse(const CourseMap& map, const PoseWalk& walk)
{
    if (map.goalWay < 0.0f)
        return true;
    return walk.banked >= map.goalWay && allStops(map, walk.stopsSeen);
}

// No finish or exit before the course's shortest way at the fastest move,
// less the lag a report may trail the clock by.
bool beforeTheCourseAllows(const CourseMap& map, float claimed)
{
    return claimed < courseEarliest(map) - poseLagAllowance;
}

bool heldLately(const PoseTrail& trail, const PoseWalk& walk, Vec3 at)
{
    const TrailSpan held = trailSince(trail, -std::numeric_limits<float>::infinity(), true, walk.at);
    return std::any_of(held.at.begin(), held.at.begin() + held.count,
                       [&](Vec3 place) { return length(at - place) <= hitPoseSlack(); });
}

} // namespace

// Half the marker: no course comes near it, and every finished pose of a
// race within its time limit lies above it.
bool showsFinish(float progress)
{
    return progress > finishedProgress * 0.5f;
}

bool insideZone(const FinishZone& zone, Vec3 point, float margin)
{
    if (zone.radius <= 0.0f)
        return false;
    const float across = std::hypot(point.x - zone.centre.x, point.z - zone.centre.z);
    return across < zone.radius + margin && std::fabs(point.y - zone.centre.y) < zone.height + margin;
}

bool placedByItsGame(const CourseMap& map, const PoseWalk& walk, const PoseTrail& trail, const WalkPose& pose)
{
    if (walkRespawned(walk, pose.sent, pose.down) && atRespawn(map, pose.at, pose.along))
        return true;
    if (atWarp(map, pose.at))
        return true;
    return pose.rewinds && heldLately(trail, walk, pose.at);
}

bool takeWalkPose(const CourseMap& map, PoseWalk& walk, const PoseTrail& trail, const WalkPose& pose, float clock)
{
    // A pose out of every piece's reach is no place a hero can be: the walk
    // waits where it was.
    if (!onCourse(map, pose.at))
        return false;
    const bool placed = placedByItsGame(map, walk, trail, pose);
    if (!stepWalk(walk, pose.at, pose.sent, clock, poseLagAllowance, pose.down, placed))
        return false;
    if (walkSettled(walk, clock))
        walk.stopsSeen |= stopsAt(map, walk.at);
    return true;
}

void noteRaceSighting(const CourseMap& map, CourseSighting& sighting, Vec3 walkAt, float progress, float sentFrom,
                      float goalProgress)
{
    const bool lined = !map.line.empty();
    const bool finishedPose = showsFinish(progress);
    const float along = lined ? raceProgressAt(map, walkAt) : progress;
    // A pose sent after the goal may have walked on from it: any pose that
    // stood there bears the finish out.
    sighting.atGoal = sighting.atGoal || (goalProgress > 0.0f && (lined ? along >= goalProgress : finishedPose));
    if (finishedPose)
        return;
    sighting.reach = std::max(sighting.reach, std::min(along, std::max(progress, 0.0f)));
    const float way = lined ? std::max(wayToGoal(map, walkAt) - raceStretchSlack, 0.0f) : 0.0f;
    sighting.goalBy = std::max(sighting.goalBy, sentFrom + way / fastestMove);
    sighting.racingBy = std::max(sighting.racingBy, sentFrom);
}

Verdict judgeExit(const CourseMap& map, const FinishZone& exit, const PoseWalk& walk, float bossesBeaten,
                  float claimed, float clock)
{
    if (claimed < walkEarliest(walk, poseLagAllowance) || beforeTheCourseAllows(map, claimed))
        return Verdict::Never;
    const bool there = bossesBeaten >= 1.0f && walkSettled(walk, clock) && insideZone(exit, walk.at, finishZoneMargin);
    return there && cameAlongCourse(map, walk) ? Verdict::Counts : Verdict::Waits;
}

Verdict judgeRaceFinish(const CourseMap& map, const CourseSighting& sighting, const PoseWalk& walk, float claimed)
{
    if (claimed < sighting.goalBy || beforeTheCourseAllows(map, claimed))
        return Verdict::Never;
    return sighting.atGoal && cameAlongCourse(map, walk) ? Verdict::Counts : Verdict::Waits;
}

} // namespace mp
