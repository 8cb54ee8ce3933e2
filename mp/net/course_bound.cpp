// Where a hero can be on a course, and the shortest way along it: straight
// lines between the floors it must pass, tried in every order.
#include "mp/net/course_bound.hpp"
#include "mp/net/claim_rules.hpp"
#include "world/level.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace mp
{

namespace
{

bool pieceReaches(const CoursePiece& piece, Vec3 point)
{
    const float rise = point.y - piece.centre.y;
    const float across = std::hypot(point.x - piece.centre.x, point.z - piece.centre.z) - piece.radius;
    return rise <= (piece.thrower ? throwRise : hopRise) && across <= hopAcross + glideAcross * std::max(-rise, 0.0f);
}

// The way between two floors: from the edge of one to the edge of the other.
float wayBetween(const CourseStop& from, const CourseStop& to)
{
    return std::max(length(to.centre - from.centre) - from.radius - to.radius, 0.0f);
}

// The way past the stops in one order: each leg walked from the last floor,
// or from the start after a warp, whichever is shorter.
float wayInOrder(const CourseStop& start, const std::vector<CourseStop>& stops, const std::vector<std::size_t>& order,
                 const CourseStop& goal)
{
    float way = 0.0f;
    const CourseStop* at = &start;
    for (std::size_t index : order)
    {
        const CourseStop& next = stops[index];
        way += std::min(wayBetween(*at, next), wayBetween(start, next));
        at = &next;
    }
    return way + std::min(wayBetween(*at, goal), wayBetween(start, goal));
}

} // namespace

bool onCourse(const CourseMap& map, Vec3 point)
{
    if (map.pieces.empty())
        return true;
    return std::any_of(map.pieces.begin(), map.pieces.end(),
                       [&](const CoursePiece& piece) { return pieceReaches(piece, point); });
}

std::uint32_t stopsAt(const CourseMap& map, Vec3 point)
{
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < map.stops.size() && i < 32; ++i)
    {
        const CourseStop& stop = map.stops[i];
        const float across = std::hypot(point.x - stop.centre.x, point.z - stop.centre.z);
        if (across <= stop.radius && std::fabs(point.y - stop.centre.y) <= hopRise)
            seen |= 1u << i;
    }
    return seen;
}

bool allStops(const CourseMap& map, std::uint32_t seen)
{
    const std::size_t count = std::min<std::size_t>(map.stops.size(), 32);
    const std::uint32_t all = count == 32 ? 0xffffffffu : (1u << count) - 1u;
    return (seen & all) == all;
}

float courseWay(Vec3 start, float startReach, const std::vector<CourseStop>& stops, Vec3 goal, float goalReach)
{
    std::vector<std::size_t> order(std::min<std::size_t>(stops.size(), 8));
    std::iota(order.begin(), order.end(), std::size_t{0});
    const CourseStop from{start, startReach};
    const CourseStop to{goal, goalReach};
    float best = wayInOrder(from, stops, order, to);
    while (std::next_permutation(order.begin(), order.end()))
        best = std::min(best, wayInOrder(from, stops, order, to));
    return best;
}

float courseEarliest(const CourseMap& map)
{
    return map.goalWay / fastestMove;
}

bool atRespawn(const CourseMap& map, Vec3 point, float along)
{
    return std::any_of(map.respawns.begin(), map.respawns.end(), [&](Vec3 respawn) {
        return length(point - respawn) <= respawnReach &&
               (map.line.empty() || raceProgressAt(map, respawn) <= along + respawnReach);
    });
}

bool atWarp(const CourseMap& map, Vec3 point)
{
    return std::any_of(map.warps.begin(), map.warps.end(),
                       [&](Vec3 warp) { return length(point - warp) <= respawnReach; });
}

float raceProgressAt(const CourseMap& map, Vec3 point)
{
    return polylineProgress(map.line, point);
}

float wayToGoal(const CourseMap& map, Vec3 point)
{
    return std::max(std::hypot(point.x - map.goal.x, point.z - map.goal.z) - map.goalReach, 0.0f);
}

} // namespace mp
