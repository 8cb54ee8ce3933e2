// What the host can check of a peer's claims by the poses it has heard: how
// far each attack reaches, and the way a player's poses walked.
#pragma once

#include "mp/net/pose_clock.hpp"
#include "render/math.hpp"

#include <array>
#include <cstdint>

namespace mp
{

// The fastest any character moves: a fall at full speed. The charged dash
// (26), rails (up to 28) and the ground pound (28) stay under it.
inline constexpr float fastestMove = 30.0f;       // units per second

// The farthest an attack of the kind reaches from its attacker's body to its
// target's, in units, from where the attacker stood when it made the attack:
// a lingering spell (a bolt in flight, a ring, a beam) reaches that far from
// where it was cast. The domain wave reaches that far across the ground, at
// any height. 0 for no attack.
float hitReach(int kind);
// Seconds an attack of the kind may land after it was made, 0 for the body
// moves: a spell's bolts or rings linger where they were cast while the
// caster moves on, and copies of the caster fire bolts for as long as they
// last.
float hitLinger(int kind);

// A game eases a rival's drawn place toward its last pose by this share a
// second (frame by frame), so the place lags the poses by about 1/15 s; its
// hits are tested on that drawn place.
inline constexpr float poseEaseRate = 15.0f;

// Units a hit may lie beyond its reach when the host holds both players'
// poses over the time the attacker can have seen them. The poses leave each
// game 20 times a second and the host keeps them all, so what is left is
// what lies between two poses, at the fastest move:
// - the attacker hit from where it stood at the hit, which the host knows by
//   the pose sent before it, at most one pose step old (0.05 s, 1.5 units);
//   a hit that follows its pose at once (a spin just begun) shows exactly
//   where;
// - the rival the attacker aimed at is drawn eased toward its poses, a blend
//   of the poses heard that lies among them, so at most half a pose step off
//   the nearest (0.75 units);
// - a trail mark holds the last of the poses heard within 25 ms (0.75).
// That is 0.1 s of movement, 3 units, against the 30 a flat second of lag
// gave. A lost pose adds a step on either side, which the game's real speeds
// (runs near 9 a second, dashes 24; only a fall reaches 30) leave room for.
inline constexpr float hitSlackSeconds = 0.1f;
float hitPoseSlack();

// The hero (a row of the hero table) has the attack: stomps, dives, spins and
// spells are everyone's; the hurting dashes, the magnet, the shockwave, the
// breath and the domain belong to the heroes whose ability makes them.
bool heroHasAttack(int hero, int kind);
// The hero (a row of the hero table) can put itself back where it stood
// lately: the rewind ability.
bool heroRewinds(int hero);
// The pose flag a player's poses show while it makes the attack, 0 for the
// attacks no flag shows (stomp, dive). A spell shows the cast's flash.
std::uint16_t attackPoseFlag(int kind);

// When a player's poses last showed each attack, by the host's clock.
struct AttackSightings
{
    std::array<float, 16> shownAt;      // by pose flag bit; far in the past for never
    AttackSightings() { shownAt.fill(-1.0e9f); }
};

void noteAttackFlags(AttackSightings& sightings, std::uint16_t flags, float clock);
// A pose heard lately showed the attack: no longer ago than the attack can
// land after its flag went out (a spell's linger) and the lag between a pose
// and a hit on one line. An attack no flag shows is always shown.
bool attackShown(const AttackSightings& sightings, int kind, float clock, float lagSeconds);

// Where a player's poses put it lately, newest last, by this game's match
// clock: the pose as sent, and for a guest at the host where its walk had got
// to. A ring of marks, so keeping it never allocates; poses heard within
// `poseTrailSpacing` of a mark (a burst, a frame's) share it, the last one
// kept. At 20 poses a second it holds the last 4.8 s, and at least 2.4 s
// however poses bunch: more than a hit looks back (two crossings of a slow
// line and a spell's linger).
inline constexpr int poseTrailMarks = 96;
inline constexpr float poseTrailSpacing = 0.025f;

struct PoseMark
{
    float clock = 0.0f;
    Vec3 posed;                         // the pose's own position
    Vec3 walked;                        // the walk's place after it (the pose itself off the host)
};

struct PoseTrail
{
    std::array<PoseMark, poseTrailMarks> marks{};
    int count = 0;                      // marks held
    int newest = -1;                    // index of the newest mark
};

void notePose(PoseTrail& trail, Vec3 posed, Vec3 walked, float clock);

// The places a trail held over the stretch from `since` on: each mark at or
// after it, the one that stood at `since` itself, and `now` (where the player
// is held to be at present), walked or as posed.
struct TrailSpan
{
    std::array<Vec3, poseTrailMarks + 1> at{};
    int count = 0;
};

TrailSpan trailSince(const PoseTrail& trail, float since, bool walked, Vec3 now);
// Some place of the attacker's and some of its target's lie within the
// attack's reach and the pose slack of each other.
bool spansWithinReach(int kind, const TrailSpan& attacker, const TrailSpan& target);

// The way a player's poses walked in the running match, as the host took
// them. Every stretch of the walk must fit in the way the fastest move covers
// between the poses at its ends: from the earliest its first pose can have
// left to the latest its last can have. So idling or creeping saves nothing
// for a jump later. A pose further off is not taken; the walk waits where it
// was.
struct PoseWalk
{
    Vec3 at;                            // the last position taken
    float walked = 0.0f;                // units walked this match
    bool begun = false;                 // `at` is set
    float lead = 0.0f;                  // least of walked - fastestMove * (when its pose left) over the walk
    float heardAt = -1.0f;              // host clock of the last pose heard, taken or not
    float settlesAt = -1.0f;            // clock from which `at` counts after a long step
    float banked = 0.0f;                // units walked, a step after a silence counting at most an outage's
    std::uint32_t stopsSeen = 0;        // the course's stops the walk stood on, one bit each
    float downFrom = -1.0f;             // when the first pose of a run showing it down left, -1 up
};

// The shortest time a player is down before it comes back at a spawn point
// or checkpoint (a fall in a race, 0.8 s), less what a lost pose or two may
// take off it.
inline constexpr float respawnShortest = 0.5f;

// Takes the pose's position into the walk when the way there fits; true
// when it did. `sent` is when the pose left its game, `clock` the host's
// match clock as it hears it, `lagSeconds` how long a hit may trail the
// pose it answers. A walk not yet begun begins at the position. A step
// longer than the fastest move covers since the last pose was heard (give or
// take the pose slack; poses that waited on the line come in order, a step
// apart), or than it covers in the lag (30), comes only after a silence, a
// lost pose or with a respawn: an honest player back from an outage, or one
// that kept quiet or skipped ahead to jump. It is taken, but its place counts
// only once the poses have flowed on from it for the lag (`walkSettled`).
// Poses that showed the player down (`down`) for `respawnShortest` end in a
// respawn at a spawn point or checkpoint, which may lie anywhere near: the
// first step up from them is long only past the lag's 30 units. Lying down
// that long costs a player as much time as walking most of the way.
// The walk banks each step it takes, a step no longer than the fastest move
// covers in the longest outage a line may have: the course a walk shows it
// came along.
//
// A place the player's game put it at rather than moved it to (`placed`: a
// respawn, a warp, a rewind; see walkRespawned), by a step longer than a
// walk explains, is taken as it is, at once, and counts at once: it is no
// way walked, and the walk goes on from there. A step a walk explains is
// walked, whatever the place (the rewinding hero's every pose lies near
// where it stood lately).
bool stepWalk(PoseWalk& walk, Vec3 position, PoseTime sent, float clock, float lagSeconds, bool down, bool placed);
// The walk's poses have shown the player down as long as a respawn takes,
// and the pose that left at `sent` shows it up again.
bool walkRespawned(const PoseWalk& walk, PoseTime sent, bool down);
// The walk's place counts: no long step was taken within the last lag.
bool walkSettled(const PoseWalk& walk, float clock);
// The earliest match second the walk could have got as far as it has.
float walkEarliest(const PoseWalk& walk, float lagSeconds);

} // namespace mp
