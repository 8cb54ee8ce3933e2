// The stages of versus matches: four Battle arenas and four race courses.
// Each is an ordinary Level (so the whole play code runs on it) plus what a
// match needs on top. Every game builds its copy from the map index alone.
#pragma once

#include "world/level.hpp"

#include <string>
#include <vector>

namespace mp
{

constexpr int matchMapCount = 4;  // arenas and courses, map indices 0..3

// An arena or a course. The Level part is the stage; assigning a MatchLevel
// to a Level copies exactly that part into the game's current stage.
struct MatchLevel : Level
{
    std::string name;               // display name of the arena or course
    std::vector<Vec3> spawnPoints;  // feet positions where characters appear (6)
    std::vector<Vec3> heartSpots;   // arenas: heart pickup spots (copied into hearts)
    std::vector<Vec3> shieldSpots;  // arenas only: shield pickup spots
    std::vector<Vec3> course;       // courses only: top centres from start to goal (31)
    Vec3 goal;                      // courses only: the last centre raised by 2.2

    // Appends a platform (base, current and previous position equal; the
    // height is its top) and returns its index. A half height of 0 or less
    // takes 0.8 round, 0.6 box; a round platform's half depth is its radius.
    int addPlatform(Vec3 position, float halfWidth, float halfDepth, bool round, int kind, float yaw,
                    float halfHeight);
    // 28 far decorations in a ring between the two distances.
    void scatterDecor(int seed, float inner, float outer);
    // `count` small props on top of one platform.
    void scatterAround(int platformIndex, int count, int seed);
};

// The Battle arena of a map index (clamped to 0..3).
MatchLevel buildArena(int map);
// The race course of a map index (clamped to 0..3), for Race and Attack Race.
MatchLevel buildCourse(int map);
// Across the ground, how near the goal a racer's feet reach it.
constexpr float goalReach = 3.4f;
// The progress along a course (polylineProgress) at the near edge of its
// goal: no racer reaches the goal with less.
float goalProgress(const MatchLevel& course);

// A full listing of a match stage: the Level listing plus the match lists.
std::string dumpMatchLevel(const MatchLevel& level);

} // namespace mp
