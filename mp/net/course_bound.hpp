// The course a walk of poses is judged against: the walkable pieces of a race
// course or a Together chapter, the places a hero must pass on the way (a
// chapter's guardian arenas: the boss region stays shut until every guardian
// falls), and the shortest way from the start past them to the goal or exit.
#pragma once

#include "render/math.hpp"

#include <cstdint>
#include <vector>

namespace mp
{

// Every hero's move at its most generous, for how far from a piece a hero
// can be: Golden Flight's 3.5 s at the fastest boosted run (about 20 a
// second) and a jump carry a hero 75 across; a glide goes 15 across for each
// unit down (20 across for 1.4 down); a flight, four wing beats or a gust
// jump climb at most 30; a spring throws up 60.
inline constexpr float hopAcross = 75.0f;
inline constexpr float glideAcross = 15.0f;
inline constexpr float hopRise = 30.0f;
inline constexpr float throwRise = 60.0f;
// The longest outage a line may have (the host hears nothing for that long
// and then the player far on) at the fastest move: the way one silence may
// carry a walk along the course.
inline constexpr float outageSeconds = 8.0f;

// A walkable piece: the disc its top covers with its motion, at its top.
struct CoursePiece
{
    Vec3 centre;                    // top centre at rest
    float radius = 0.0f;            // the top's farthest corner and its motion
    bool thrower = false;           // a spring: throws a hero higher than a jump
};

// A floor a hero must stand on before the goal: its disc, at its height.
struct CourseStop
{
    Vec3 centre;
    float radius = 0.0f;
};

struct CourseMap
{
    std::vector<CoursePiece> pieces;
    std::vector<CourseStop> stops;  // at most 32
    Vec3 start;                     // where the walk begins
    float goalWay = -1.0f;          // the shortest way to the goal; negative: no course
    std::vector<Vec3> respawns;     // where a game puts its player back after a fall or a knock-out
    std::vector<Vec3> warps;        // where a game may send its player at any time (a chapter's start)
    std::vector<Vec3> line;         // a race's course line from start to goal, the racers' progress along it
    Vec3 goal;                      // a race's goal
    float goalReach = 0.0f;         // across the ground, how near the goal a racer's feet reach it
};

// The place lies within some piece's reach: no higher above it than a hero
// climbs, no further across than it hops or glides down to there. Every
// place is on a map with no pieces.
bool onCourse(const CourseMap& map, Vec3 point);
// The stops whose floor the place stands on, one bit each.
std::uint32_t stopsAt(const CourseMap& map, Vec3 point);
bool allStops(const CourseMap& map, std::uint32_t seen);
// The shortest way from `start` (anywhere within `startReach` of it) past
// every stop, in any order, to within `goalReach` of `goal`: straight lines
// between the floors, each stop's fight ending with a free warp back to the
// start.
float courseWay(Vec3 start, float startReach, const std::vector<CourseStop>& stops, Vec3 goal, float goalReach);
// The earliest second the goal can be reached along the course.
float courseEarliest(const CourseMap& map);
// How near a respawn point a player's first pose after it lies: the point
// itself (the game sets the feet a little above it) and what a pose step and
// a lost pose at a run add.
inline constexpr float respawnReach = 4.0f;
// The place is one a game puts its player back at: a respawn point no
// further along a race's course line than `along`.
bool atRespawn(const CourseMap& map, Vec3 point, float along);
// The place is one a game may send its player to at any time.
bool atWarp(const CourseMap& map, Vec3 point);
// A race's progress at the place: how far along its course line the place
// lies, as every racer's game measures its own (polylineProgress).
float raceProgressAt(const CourseMap& map, Vec3 point);
// The least way from the place into a race's goal, across the ground.
float wayToGoal(const CourseMap& map, Vec3 point);

} // namespace mp
