// The chapter autopilot's pure helpers: which platforms it dares to land on,
// how far a platform reaches, directions on the ground plane and the bounded
// list of tick lines. No game object, no SFML.
#pragma once

#include "render/math.hpp"
#include "world/level.hpp"

#include <string>
#include <vector>

// Tick lines the autopilot keeps for its fall dumps.
constexpr std::size_t autopilotTickCap = 30;

// Whether a platform is there to stand on, its blinking aside: shown, not
// falling, not dormant and risen past its dip.
bool platformThere(const Platform& platform);

// Whether a platform is safe to land on at this level time: there, solid, and
// a blink platform only in the quarter of its cycle where it stays solid
// longest.
bool safeToLand(const Platform& platform, float levelTime);

// How far a platform reaches from its centre toward a jumper: the radius of a
// disc, the smaller half size of a box.
float platformReach(const Platform& platform);

// The horizontal unit vector from one point toward another; zero when they
// are 1e-6 or less apart.
Vec3 flatDirection(Vec3 from, Vec3 to);

// The horizontal distance between two points.
float flatDistance(Vec3 a, Vec3 b);

// The horizontal unit direction of a walk on the ground from one point toward
// another that passes the bounce pads on the way (within 1.5 in height, ahead
// and not beyond the point) at 1.9 from their middle, clear of their 1.3
// throw: toward the side of the nearest such pad away from it. Straight for
// the point when no pad is in the way.
Vec3 padFreeDirection(const std::vector<BouncePad>& pads, Vec3 from, Vec3 to);

// Where a flight comes down: the distance it can still cover along a
// horizontal unit direction (running toward runSpeed at the air's pull) by
// the time it sinks to the height top on its way down, and that time; the
// time is the look-ahead limit (5 s) when it never comes down that far.
struct FlightForecast
{
    float reach = 0.0f;
    float time = 0.0f;
};
FlightForecast forecastFlight(Vec3 position, Vec3 velocity, Vec3 toward, float top, float runSpeed, bool glides);

// Appends a tick line and drops the oldest while more than the cap are kept.
void pushTickLine(std::vector<std::string>& lines, std::string line);

// The crate room's grid walk: breadth-first over the cells -6..6 of the room
// frame, eight ways, around obstacles (blocking within 1.45 on both axes) and
// without cutting their corners. False when the goal cell cannot be reached;
// otherwise `first` is the key (100 x + z + 2020) of the first cell to walk to.
bool crateGridStep(int startX, int startZ, int goalX, int goalZ, const std::vector<Vec3>& obstacles, int& first);

// The chapters "bot" plays: the comma-separated list when it is not empty
// (each piece's leading integer, an empty piece is chapter 0), otherwise
// from up to but not including to.
std::vector<int> botChapterQueue(const std::string& list, int from, int to);
