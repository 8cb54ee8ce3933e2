// The battle autopilot: plays player 1's match in a multiplayer scenario run.
// It races courses with the chapter autopilot, hunts the nearest rival in a
// Battle and keeps to solid ground; it only writes player 1's input.
#include "core/env.hpp"
#include "core/game.hpp"
#include "mp/net/messages.hpp"
#include "play/controller.hpp"
#include "scenario/autopilot.hpp"
#include "scenario/battle_autopilot.hpp"

#include <cmath>

namespace
{

constexpr float autopilotFrame = 1.0f / 60.0f;  // the cooldown falls by one scenario frame per call
constexpr float spellSpacing = 0.8f;            // seconds between two spells
constexpr float breathSpacing = 1.5f;           // seconds after a Golden Breath
constexpr float abilitySpacing = 2.0f;          // seconds after an ability use
constexpr float groundProbe = 1.4f;             // world units ahead checked for ground
constexpr float rimRadius = 6.0f;               // beyond this, in the air, lean back toward the middle
constexpr int goldenKitAbility = 3;

// Ground points tried for a jump across a gap, nearest first.
constexpr float jumpProbes[] = {2.5f, 3.5f, 4.5f, 5.5f, 6.5f};

}  // namespace

bool isGroundPlatform(const Platform& platform)
{
    return platform.solid && platform.crumbleState != 2 && !platform.dormant && !platform.hidden &&
           platform.dip < 0.15f;
}

bool groundBelow(const std::vector<Platform>& platforms, Vec3 point, float feetY, float maxRise, bool riseInclusive,
                 float maxDrop)
{
    for (const Platform& platform : platforms)
    {
        if (!isGroundPlatform(platform) || !platform.overlapsXZ(point, 0.0f))
            continue;
        const float rise = platform.pos.y - feetY;
        const bool lowEnough = riseInclusive ? rise <= maxRise : rise < maxRise;
        if (lowEnough && -rise < maxDrop)
            return true;
    }
    return false;
}

int battleTarget(const std::vector<mp::Player>& players, int myId, int round, Vec3 from)
{
    int best = -1;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < players.size(); ++i)
    {
        const mp::Player& player = players[i];
        if (player.id == myId || !mp::hasRecentPose(player, round, mp::poseReachAge) || (player.flags & mp::poseUntouchableMask) != 0)
            continue;
        const float distance = length(player.shownPos - from);
        if (best < 0 || distance < bestDistance)
        {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Writes player 1's input for this frame of a match.
void ZentTimewheel::battleAutopilot()
{
    const CharacterState& p = activeCharacter->state;
    if (matchPlay.countdown > 0.0f || matchPlay.fighter.eliminated || p.respawnDelay > 0.0f)
        return;
    switch (matchPlay.matchMode)
    {
    case mp::modeTogether:
        // ZENTTW_IDLE=1 leaves the chapter to the others.
        if (getEnv("ZENTTW_IDLE") != "1")
            autopilotInput();
        return;
    case mp::modeRace:
    case mp::modeAttackRace:
        raceAutopilot();
        return;
    default:
        fightAutopilot();
        return;
    }
}

// Race and Attack Race: the course is the level's route; after the goal the
// runner stands still. In Attack Race a rival close by gets a spin.
void ZentTimewheel::raceAutopilot()
{
    if (matchPlay.finished)
    {
        steerWorld(Vec3{});
        return;
    }
    autopilotInput();
    if (matchPlay.matchMode != mp::modeAttackRace)
        return;
    const CharacterState& p = activeCharacter->state;
    const int targetIndex = battleTarget(mpSession.players, mpSession.myId, matchPlay.matchRound, p.position);
    if (targetIndex >= 0 && length(mpSession.players[static_cast<std::size_t>(targetIndex)].shownPos - p.position) < 2.0f &&
        p.spinCooldown <= 0.0f)
        input.spinPressed = true;
}

// Battle: run at the nearest rival (or the arena's middle), keep to ground,
// and attack with spin, jumps, the first spell, Multi and the hero's ability.
void ZentTimewheel::fightAutopilot()
{
    const CharacterState& p = activeCharacter->state;
    scenario.battleCooldown -= autopilotFrame;

    const int targetIndex = battleTarget(mpSession.players, mpSession.myId, matchPlay.matchRound, p.position);
    const Vec3 toMiddle = flatDirection(p.position, Vec3{});
    Vec3 dir = toMiddle;
    if (targetIndex >= 0)
        dir = flatDirection(p.position, mpSession.players[static_cast<std::size_t>(targetIndex)].shownPos);

    // No ground just ahead: jump to ground further on, or turn back.
    const bool groundAhead = groundBelow(level.platforms, p.position + dir * groundProbe, p.position.y, 0.7f, true, 3.0f);
    if (!groundAhead && p.grounded)
    {
        bool landing = false;
        for (const float reach : jumpProbes)
            landing = landing || groundBelow(level.platforms, p.position + dir * reach, p.position.y, 1.8f, false, 3.0f);
        if (landing)
        {
            input.jumpHeld = true;
            input.jumpPressed = true;
        }
        else
        {
            dir = toMiddle;
        }
    }
    if (!p.grounded && lengthXZ(p.position) > rimRadius)
        dir = normalize(dir + toMiddle);
    steerWorld(dir);

    if (targetIndex >= 0)
        attackTarget(flatDistance(p.position, mpSession.players[static_cast<std::size_t>(targetIndex)].shownPos));
}

// The attacks on a target `distance` away horizontally.
void ZentTimewheel::attackTarget(float distance)
{
    const CharacterState& p = activeCharacter->state;
    if (distance < 1.7f && p.spinCooldown <= 0.0f)
    {
        input.spinPressed = true;
    }
    else if (distance < 3.2f && p.grounded)
    {
        if (static_cast<int>(2.0f * matchPlay.matchClock) % 3 == 0)
        {
            input.jumpHeld = true;
            input.jumpPressed = true;
        }
    }
    if (!p.grounded && p.velocity.y > 0.0f)
        input.jumpHeld = true;

    if (distance < 12.0f && p.magic > 30.0f && scenario.battleCooldown <= 0.0f &&
        static_cast<int>(3.0f * matchPlay.matchClock) % 4 == 0)
    {
        input.spellKey = 0;
        scenario.battleCooldown = spellSpacing;
    }
    if (p.multiCharged > 0.0f)
        input.spellKey = 4;

    const int ability = heroRow(hero).ability;
    if (ability == goldenKitAbility)
    {
        if (distance < 5.0f && p.breathCooldown <= 0.0f && scenario.battleCooldown <= 0.0f)
        {
            input.breathPressed = true;
            scenario.battleCooldown = breathSpacing;
        }
        if (p.rainMeter >= 100.0f)
            input.rainPressed = true;
    }
    else if (distance < 6.0f && p.abilityCooldown <= 0.0f && scenario.battleCooldown <= 0.0f &&
             (ability == 11 || ability == 12))
    {
        input.abilityPressed = true;
        scenario.battleCooldown = abilitySpacing;
    }
}
