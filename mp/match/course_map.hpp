// The course the host judges a walk of poses by, built from the stage every
// game plays: its platforms and arena floors, the floors a hero must pass and
// the goal.
#pragma once

#include "mp/match/arenas.hpp"
#include "mp/net/course_bound.hpp"
#include "world/level.hpp"

namespace mp
{

// A race course: from the start platform, where every racer appears, to the
// goal.
CourseMap buildRaceCourseMap(const MatchLevel& course);
// A Battle arena: where its fighters come back after a knock-out; it asks
// nothing of a walk's way.
CourseMap buildArenaCourseMap(const MatchLevel& arena);
// A Together chapter: from where its players begin (spread within
// `startReach`) past every guardian's arena to the exit portal on the boss's.
CourseMap buildChapterCourseMap(const Level& level, Vec3 start, float startReach);

} // namespace mp
