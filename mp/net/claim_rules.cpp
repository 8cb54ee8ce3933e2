// How far each attack reaches, which hero has it and how far a walk may go,
// from the moves and spells of mp/match/match_hits.cpp, the heroes' abilities
// and the controller's speeds.
#include "mp/net/claim_rules.hpp"
#include "mp/net/course_bound.hpp"
#include "mp/net/messages.hpp"
#include "play/controller.hpp"
#include "play/magic.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace mp
{

namespace
{

struct AttackReach
{
    float reach;                        // from the attacker's body at the hit, every way
    float height;                       // a flat attack's reach up or down, 0 for one that reaches as far every way
    float linger;                       // seconds the attack lands after it was made
};

// Up or down, as far as a flat attack's reach goes: any height.
constexpr float everyHeight = 1.0e9f;

// By hit kind, 0..17, with the room of mp/match/match_hits.cpp's tests (the
// test AttackReach holds the two together). The body moves test the target
// against the attacker itself: stomp 1.15 across and 2.3 below, dive 1.9 and
// 3 below, spin 2.8 with all relics and 1.4 up or down, dash 1.5, magnet 3.4
// and 2, shockwave 9, breath 6.5 ahead of the mouth and 4.2 wide there; the
// domain wave 15 across at any height. Bolts fly 22 a second for 1.4 s,
// from the caster or from copies beside it that fire at what is near for as
// long as they last: a Mirror Split 9 s, the Thousand Selves the Multi
// Surge's 15. Light Lash and Age Away reach 7 and 9, Kaleidofold 16 around
// the caster; Echo Storm rings 20 around a target found within 22 of the
// caster and lasts 1.6 s; Nova 30 around the cast point for 0.9 s; Multi's
// burst 70 for 0.2 s; the Prism Lance 40 along and 1.8 across for 0.4 s.
const AttackReach attackReaches[] = {
    {0.0f, 0.0f, 0.0f},                 // 0 no attack
    {2.6f, 0.0f, 0.0f},                 // stomp
    {3.6f, 0.0f, 0.0f},                 // dive
    {3.2f, 0.0f, 0.0f},                 // spin
    {1.5f, 0.0f, 0.0f},                 // dash
    {4.0f, 0.0f, 0.0f},                 // magnet
    {9.0f, 0.0f, 0.0f},                 // shockwave
    {8.2f, 0.0f, 0.0f},                 // breath
    {0.0f, 0.0f, 0.0f},                 // 8 not used
    {15.0f, everyHeight, 0.0f},         // domain
    {36.0f, 0.0f, surgeLength + 1.4f},  // spell bolt
    {7.6f, 0.0f, 0.0f},                 // Light Lash
    {9.6f, 0.0f, 0.0f},                 // Age Away
    {16.6f, 0.0f, 0.0f},                // around the caster
    {42.6f, 0.0f, 1.6f},                // around a target
    {30.6f, 0.0f, 0.9f},                // around the cast point
    {70.6f, 0.0f, 0.2f},                // the wide burst
    {41.5f, 0.0f, 0.4f},                // the beam
};

// The two places lie within the attack's reach of each other, and the slack.
bool withinAttack(int kind, Vec3 apart, float slack)
{
    const AttackReach& attack = attackReaches[kind];
    if (attack.height <= 0.0f)
        return length(apart) <= attack.reach + slack;
    return std::hypot(apart.x, apart.z) <= attack.reach + slack && std::fabs(apart.y) <= attack.height + slack;
}

} // namespace

float hitReach(int kind)
{
    return isHitKind(kind) ? attackReaches[kind].reach : 0.0f;
}

float hitLinger(int kind)
{
    return isHitKind(kind) ? attackReaches[kind].linger : 0.0f;
}

float hitPoseSlack()
{
    return fastestMove * hitSlackSeconds;
}

bool heroHasAttack(int hero, int kind)
{
    const std::vector<Hero>& heroes = heroTable();
    if (heroes.empty() || !isHitKind(kind))
        return false;
    const int ability = heroes[static_cast<std::size_t>(std::clamp(hero, 0, heroCount() - 1))].ability;
    switch (kind)
    {
    case HitDash:
        return ability == AbilitySpinDash || ability == AbilityHoming || ability == AbilityFlameDash ||
               ability == AbilityThunderDash;
    case HitMagnet:
        return ability == AbilityWhirlpool;
    case HitShockwave:
        return ability == AbilityLightning;
    case HitBreath:
    case HitDomain:
        return ability == AbilityGoldenWings;
    default:
        return true;
    }
}

bool heroRewinds(int hero)
{
    const std::vector<Hero>& heroes = heroTable();
    return !heroes.empty() && heroes[static_cast<std::size_t>(std::clamp(hero, 0, heroCount() - 1))].ability == AbilityRewind;
}

std::uint16_t attackPoseFlag(int kind)
{
    switch (kind)
    {
    case HitSpin:
        return PoseSpinning;
    case HitDash:
        return PoseDashing;
    case HitMagnet:
        return PoseMagnet;
    case HitShockwave:
        return PoseShockwave;
    case HitBreath:
        return PoseBreath;
    case HitDomain:
        return PoseDomain;
    default:
        return kind >= HitSpellBolt && isHitKind(kind) ? PoseCastFlash : 0;
    }
}

void noteAttackFlags(AttackSightings& sightings, std::uint16_t flags, float clock)
{
    for (std::size_t bit = 0; bit < sightings.shownAt.size(); ++bit)
    {
        if ((flags & (1u << bit)) != 0)
            sightings.shownAt[bit] = clock;
    }
}

bool attackShown(const AttackSightings& sightings, int kind, float clock, float lagSeconds)
{
    if (!isHitKind(kind))
        return false;
    const std::uint16_t flag = attackPoseFlag(kind);
    if (flag == 0)
        return true;
    const std::size_t bit = static_cast<std::size_t>(std::countr_zero(flag));
    return clock - sightings.shownAt[bit] <= attackReaches[kind].linger + lagSeconds;
}

bool walkRespawned(const PoseWalk& walk, PoseTime sent, bool down)
{
    return !down && walk.downFrom >= 0.0f && sent.from - walk.downFrom >= respawnShortest;
}

bool stepWalk(PoseWalk& walk, Vec3 position, PoseTime sent, float clock, float lagSeconds, bool down, bool placed)
{
    if (!walk.begun)
    {
        walk = PoseWalk{position, 0.0f, true};
        walk.heardAt = clock;
        return true;
    }
    const float quiet = std::max(clock - walk.heardAt, 0.0f);
    const bool respawned = walkRespawned(walk, sent, down);
    walk.downFrom = !down ? -1.0f : walk.downFrom < 0.0f ? sent.from : walk.downFrom;
    walk.heardAt = clock;
    const float step = length(position - walk.at);
    const float quick = respawned ? fastestMove * lagSeconds : fastestMove * quiet + hitPoseSlack();
    const bool longStep = step > std::min(quick, fastestMove * lagSeconds);
    if (placed && longStep && std::isfinite(step))
    {
        walk.at = position;
        return true;
    }
    if (!std::isfinite(step) || walk.walked + step - walk.lead > fastestMove * (std::max(sent.until, 0.0f) + lagSeconds))
        return false;
    if (longStep)
        walk.settlesAt = clock + lagSeconds;
    walk.at = position;
    walk.walked += step;
    walk.banked += std::min(step, fastestMove * outageSeconds);
    walk.lead = std::min(walk.lead, walk.walked - fastestMove * sent.from);
    return true;
}

bool walkSettled(const PoseWalk& walk, float clock)
{
    return clock >= walk.settlesAt;
}

float walkEarliest(const PoseWalk& walk, float lagSeconds)
{
    return walk.walked / fastestMove - lagSeconds;
}

void notePose(PoseTrail& trail, Vec3 posed, Vec3 walked, float clock)
{
    const bool apart = trail.count == 0 ||
                       std::fabs(clock - trail.marks[static_cast<std::size_t>(trail.newest)].clock) >= poseTrailSpacing;
    if (apart)
    {
        trail.newest = (trail.newest + 1) % poseTrailMarks;
        trail.count = std::min(trail.count + 1, poseTrailMarks);
        trail.marks[static_cast<std::size_t>(trail.newest)].clock = clock;
    }
    PoseMark& mark = trail.marks[static_cast<std::size_t>(trail.newest)];
    mark.posed = posed;
    mark.walked = walked;
}

TrailSpan trailSince(const PoseTrail& trail, float since, bool walked, Vec3 now)
{
    TrailSpan span;
    span.at[0] = now;
    span.count = 1;
    for (int back = 0; back < trail.count; ++back)
    {
        const int index = (trail.newest - back + poseTrailMarks) % poseTrailMarks;
        const PoseMark& mark = trail.marks[static_cast<std::size_t>(index)];
        span.at[static_cast<std::size_t>(span.count++)] = walked ? mark.walked : mark.posed;
        if (mark.clock < since)
            break;
    }
    return span;
}

bool spansWithinReach(int kind, const TrailSpan& attacker, const TrailSpan& target)
{
    if (!isHitKind(kind))
        return false;
    for (int a = 0; a < attacker.count; ++a)
    {
        for (int t = 0; t < target.count; ++t)
        {
            const Vec3 apart = target.at[static_cast<std::size_t>(t)] - attacker.at[static_cast<std::size_t>(a)];
            if (withinAttack(kind, apart, hitPoseSlack()))
                return true;
        }
    }
    return false;
}

} // namespace mp
