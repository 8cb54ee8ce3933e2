// How far each attack reaches and how far a walk may go, from the moves and
// spells of mp/match/match_hits.cpp and the controller's speeds.
#include "mp/net/claim_rules.hpp"
#include "mp/net/messages.hpp"

#include <algorithm>
#include <cmath>

namespace mp
{

namespace
{

struct AttackReach
{
    float reach;                        // from the attacker's body at the hit
    float linger;                       // seconds the attack stays where it was made
};

// By hit kind, 0..17. The body moves test the target against the attacker
// itself: stomp 1.15 across and 2.3 below, dive 1.9 and 3 below, spin 2.8
// with all relics and 1.4 up or down, dash 1.5, magnet 3.4 and 2, shockwave
// 9, breath 6.5 ahead of the mouth and 4.2 wide there, the domain wave 15
// across. Bolts fly 22 a second for 1.4 s from copies beside the caster;
// Light Lash and Age Away reach 7 and 9, Kaleidofold 16 around the caster;
// Echo Storm rings 20 around a target found within 22 of the caster and
// lasts 1.6 s; Nova 30 around the cast point for 0.9 s; Multi's burst 70
// for 0.2 s; the Prism Lance 40 along and 1.8 across for 0.4 s.
const AttackReach attackReaches[] = {
    {0.0f, 0.0f},   // 0 no attack
    {2.6f, 0.0f},   // stomp
    {3.6f, 0.0f},   // dive
    {3.2f, 0.0f},   // spin
    {1.5f, 0.0f},   // dash
    {4.0f, 0.0f},   // magnet
    {9.0f, 0.0f},   // shockwave
    {8.2f, 0.0f},   // breath
    {0.0f, 0.0f},   // 8 not used
    {15.0f, 0.0f},  // domain
    {36.0f, 1.4f},  // spell bolt
    {7.6f, 0.0f},   // Light Lash
    {9.6f, 0.0f},   // Age Away
    {16.6f, 0.0f},  // around the caster
    {42.6f, 1.6f},  // around a target
    {30.6f, 0.9f},  // around the cast point
    {70.6f, 0.2f},  // the wide burst
    {41.5f, 0.4f},  // the beam
};

} // namespace

float hitReach(int kind)
{
    if (!isHitKind(kind))
        return 0.0f;
    const AttackReach& attack = attackReaches[kind];
    return attack.reach + fastestMove * attack.linger;
}

float hitLagReach(float lagSeconds)
{
    return fastestMove * lagSeconds;
}

bool withinHitReach(int kind, Vec3 attacker, Vec3 target, float lagSeconds)
{
    if (!isHitKind(kind))
        return false;
    return length(target - attacker) <= hitReach(kind) + hitLagReach(lagSeconds);
}

namespace
{

// The earliest the pose heard now can have been sent. In a steady flow it
// trailed the clock by at most the lag; heard after a silence or in a burst
// it may have waited on the line, so it vouches only for one pose step past
// the last.
float sentNoSooner(PoseWalk& walk, float clock, float lagSeconds, float poseGap)
{
    const float gap = clock - walk.heardAt;
    const bool paced = walk.heardAt >= 0.0f && gap >= poseGap * 0.5f && gap <= lagSeconds;
    const bool steady = paced && walk.paced;
    walk.paced = paced;
    walk.heardAt = clock;
    const float trailing = clock - lagSeconds;
    return std::max(walk.sentBy, steady ? trailing : std::min(trailing, walk.sentBy + poseGap));
}

} // namespace

bool stepWalk(PoseWalk& walk, Vec3 position, float clock, float lagSeconds, float poseGap)
{
    if (!walk.begun)
    {
        walk = PoseWalk{position, 0.0f, true};
        walk.heardAt = clock;
        return true;
    }
    const float sent = sentNoSooner(walk, clock, lagSeconds, poseGap);
    const float step = length(position - walk.at);
    if (!std::isfinite(step) || walk.walked + step - walk.lead > fastestMove * (std::max(clock, 0.0f) + lagSeconds))
        return false;
    walk.at = position;
    walk.walked += step;
    walk.sentBy = sent;
    walk.lead = std::min(walk.lead, walk.walked - fastestMove * sent);
    return true;
}

float walkEarliest(const PoseWalk& walk, float lagSeconds)
{
    return walk.walked / fastestMove - lagSeconds;
}

} // namespace mp
