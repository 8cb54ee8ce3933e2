// The one judge of a player's walk of poses and of the finish or exit claimed
// at its end: the host runs it for every guest, and the "bot" scenario runs
// it beside the autopilot to show that honest play gets through.
#pragma once

#include "mp/net/claim_rules.hpp"
#include "mp/net/course_bound.hpp"
#include "mp/net/pose_clock.hpp"
#include "render/math.hpp"

namespace mp
{

// Where a chapter played Together ends: its exit portal, as the host's own
// game built the chapter. A radius of 0 is no place at all.
struct FinishZone
{
    Vec3 centre;
    float radius = 0.0f;                // across, in the ground plane
    float height = 0.0f;                // up and down from the centre
};

// Units a pose may lie outside the finish zone: the way a player can go
// between touching it and its next pose going out.
inline constexpr float finishZoneMargin = 3.0f;

// The point lies in the zone, widened by `margin` every way.
bool insideZone(const FinishZone& zone, Vec3 point, float margin);

// A racer's poses carry this minus its match clock once it has finished,
// far beyond the length of any course.
inline constexpr float finishedProgress = 100000.0f;
// A race pose sent after its racer reached the goal.
bool showsFinish(float progress);

// Units a racer may cover beyond the fastest move on its last stretch to the
// goal: a blink's 5.5 at once.
inline constexpr float raceStretchSlack = 6.0f;

// How far the host has seen a racer get, by its walk along the course.
struct CourseSighting
{
    float reach = 0.0f;                 // furthest course progress its walk stood at, no further than its poses said
    float goalBy = 0.0f;                // the earliest match second its walk's places let it reach the goal
    float racingBy = 0.0f;              // its match clock at its latest pose on the way, at least
    bool atGoal = false;                // its walk stood at the goal
};

// One pose of a player as the judge takes it.
struct WalkPose
{
    Vec3 at;                            // where the pose puts the player
    PoseTime sent;                      // when it left its game, by that game's match clock
    bool down = false;                  // it shows the player down (fallen, knocked out)
    bool rewinds = false;               // the player's hero can put itself back where it stood lately
    float along = 0.0f;                 // a race: how far along the course the player had got
};

// The player's game put it where the pose shows rather than moved it there:
// back at a respawn point after its poses showed it down as long as a respawn
// takes (in a race no further along the course than it had got); at a place
// its game sends it to at any time (a chapter's start, where a beaten
// guardian's arena warps every player); or, for a hero that rewinds, back
// where its walk stood lately (`trail`). None of these gets a player anywhere
// it could not have walked to before.
bool placedByItsGame(const CourseMap& map, const PoseWalk& walk, const PoseTrail& trail, const WalkPose& pose);
// Takes the pose into the walk when it is a place on the course the walk can
// have got to (stepWalk), or one its game put it at; marks the course's stops
// a settled walk stands on. True when the walk took it. `clock` is the
// judge's clock as it hears the pose.
bool takeWalkPose(const CourseMap& map, PoseWalk& walk, const PoseTrail& trail, const WalkPose& pose, float clock);

// A race pose the walk took, sent at `sentFrom` or later: its place along
// the course line (no further than the number the racer sent, `progress`),
// whether it stands at the goal, and, short of the goal, how soon from there
// the goal can be reached and how far the racer's clock has got on the way.
// A map with no course line (a test's bare lobby) takes the number.
void noteRaceSighting(const CourseMap& map, CourseSighting& sighting, Vec3 walkAt, float progress, float sentFrom,
                      float goalProgress);

// How a claim stands by the poses heard so far: it counts, it may count once
// more poses come, or no pose to come can bear it out (the rules only grow
// stricter as the walk goes on).
enum class Verdict
{
    Counts,
    Waits,
    Never,
};

// A Together exit claimed at the player's clock `claimed`, judged at
// `clock`: it counts at the end of a walk that came along the chapter (it
// banked the chapter's shortest way and stood on every guardian's arena
// floor), its place settled in the exit portal, with the chapter's boss
// beaten (`bossesBeaten`; the portal opens only then), at a time no earlier
// than that walk, or the chapter's shortest way, allows at the fastest move
// less the lag.
Verdict judgeExit(const CourseMap& map, const FinishZone& exit, const PoseWalk& walk, float bossesBeaten,
                  float claimed, float clock);
// A race finish claimed at `claimed`: it counts once the walk that came
// along the course stood at the goal, at a time from which the goal lies
// within the fastest move (and a blink) of every place the walk took on the
// way, and no sooner than the course's shortest way allows less the lag.
Verdict judgeRaceFinish(const CourseMap& map, const CourseSighting& sighting, const PoseWalk& walk,
                        float claimed);

} // namespace mp
