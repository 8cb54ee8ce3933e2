// What the host can check of a peer's claims by the poses it has heard: how
// far each attack reaches, and the way a player's poses walked.
#pragma once

#include "render/math.hpp"

#include <array>
#include <cstdint>

namespace mp
{

// The fastest any character moves: a fall at full speed. The charged dash
// (26), rails (up to 28) and the ground pound (28) stay under it.
inline constexpr float fastestMove = 30.0f;       // units per second

// The farthest an attack of the kind reaches from its attacker's body to its
// target's, in units: the move's or spell's own reach, and for a spell that
// lingers where it was cast (a bolt in flight, a ring, a beam) the way its
// caster may move meanwhile. 0 for no attack.
float hitReach(int kind);
// Units a hit may lie beyond its reach: the way the fastest move carries a
// player while poses and the hit cross a slow line (`lagSeconds`).
float hitLagReach(float lagSeconds);
// The attacker, by its pose, is near enough the target to land the attack.
bool withinHitReach(int kind, Vec3 attacker, Vec3 target, float lagSeconds);
// The hero (a row of the hero table) has the attack: stomps, dives, spins and
// spells are everyone's; the hurting dashes, the magnet, the shockwave, the
// breath and the domain belong to the heroes whose ability makes them.
bool heroHasAttack(int hero, int kind);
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

// The way a player's poses walked in the running match, as the host took
// them. Every stretch of the walk must fit in the way the fastest move covers
// between the poses at its ends: from the earliest its first pose can have
// been sent to the host's clock at its last. So idling or creeping saves
// nothing for a jump later. A pose further off is not taken; the walk waits
// where it was.
struct PoseWalk
{
    Vec3 at;                            // the last position taken
    float walked = 0.0f;                // units walked this match
    bool begun = false;                 // `at` is set
    float sentBy = 0.0f;                // the last taken pose was sent no sooner
    float lead = 0.0f;                  // least of walked - fastestMove * sentBy over the walk
    float heardAt = -1.0f;              // clock of the last pose heard, taken or not
    bool paced = false;                 // that pose came at the pace poses are sent
    float settlesAt = -1.0f;            // clock from which `at` counts after a long step
};

// Takes the pose's position into the walk when the way there fits; true
// when it did. `clock` is the match's seconds, `lagSeconds` how far a pose
// heard in a steady flow may trail them, `poseGap` the seconds between a
// player's poses. A walk not yet begun begins at the position. A step longer
// than the fastest move covers in the lag (30) comes only after a silence or
// with a respawn: an honest player back from an outage, or one that kept
// quiet to jump. It is taken, but its place counts only once the poses have
// flowed on from it for the lag (`walkSettled`).
bool stepWalk(PoseWalk& walk, Vec3 position, float clock, float lagSeconds, float poseGap);
// The walk's place counts: no long step was taken within the last lag.
bool walkSettled(const PoseWalk& walk, float clock);
// The earliest match second the walk could have got as far as it has.
float walkEarliest(const PoseWalk& walk, float lagSeconds);

} // namespace mp
