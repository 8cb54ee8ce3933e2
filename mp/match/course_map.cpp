// The pieces of a stage for the course a walk is judged by: each platform as
// the disc its top sweeps at rest and in motion, and each arena floor.
#include "mp/match/course_map.hpp"

#include <algorithm>
#include <cmath>

namespace mp
{

namespace
{

CoursePiece platformPiece(const Platform& platform)
{
    const float top = platform.round ? platform.sizeX : std::hypot(platform.sizeX, platform.sizeZ);
    const bool moves = platform.kind == KindSlide || platform.kind == KindOrbit;
    return CoursePiece{platform.base, top + (moves ? std::fabs(platform.amplitude) : 0.0f),
                       platform.kind == KindSpring};
}

CourseMap piecesOf(const Level& level)
{
    CourseMap map;
    for (const Platform& platform : level.platforms)
        map.pieces.push_back(platformPiece(platform));
    for (const Arena& arena : level.arenas)
        map.pieces.push_back(CoursePiece{arena.centre, arena.radius});
    return map;
}

// How far above its floor a hero's reported feet may be where it counts as
// there: a step up, a bob.
constexpr float feetReach = 2.5f;

} // namespace

CourseMap buildRaceCourseMap(const MatchLevel& course)
{
    CourseMap map = piecesOf(course);
    map.respawns = course.spawnPoints;
    for (const Pickup& checkpoint : course.checkpoints)
        map.respawns.push_back(checkpoint.pos);
    if (course.course.empty())
        return map;
    map.start = course.course.front();
    map.line = course.course;
    map.goal = course.goal;
    map.goalReach = goalReach;
    float spread = 0.0f;
    for (const Vec3& spawn : course.spawnPoints)
        spread = std::max(spread, length(spawn - map.start));
    map.goalWay = courseWay(map.start, spread + feetReach, {}, course.course.back(), goalReach + feetReach);
    return map;
}

CourseMap buildArenaCourseMap(const MatchLevel& arena)
{
    CourseMap map;
    map.respawns = arena.spawnPoints;
    return map;
}

// A chapter puts its players back at its start (also the warp home after a
// guardian falls), at its checkpoints, and at an arena's entry or centre while
// its fight is on.
CourseMap buildChapterCourseMap(const Level& level, Vec3 start, float startReach)
{
    CourseMap map = piecesOf(level);
    map.start = start;
    map.respawns.push_back(level.start);
    map.warps.push_back(level.start);
    for (const Pickup& checkpoint : level.checkpoints)
        map.respawns.push_back(checkpoint.pos);
    for (const Arena& arena : level.arenas)
    {
        map.respawns.push_back(arena.entry);
        map.respawns.push_back(arena.centre);
    }
    if (level.arenas.empty())
        return map;
    for (std::size_t i = 0; i + 1 < level.arenas.size(); ++i)
        map.stops.push_back(CourseStop{level.arenas[i].centre, level.arenas[i].radius});
    map.goalWay = courseWay(start, startReach + feetReach, map.stops, level.arenas.back().centre,
                            exitPortalReach + exitPortalHeight + feetReach);
    return map;
}

} // namespace mp
