// The versus combat rules shared by the local player and the bots: hit
// cooldowns, who knocked a body out, and what a Battle hit does to it. The
// sounds, notes and log lines around them stay with the callers.
#include "mp/match/fighter.hpp"

#include <algorithm>

namespace
{
constexpr float knockOutHold = 2.0f;     // seconds a knocked-out body stays down at least
constexpr float eliminatedHold = 5.0f;   // respawnDelay an eliminated body is held at
}

void tickHitCooldowns(Fighter& fighter, float dt)
{
    for (auto& entry : fighter.hitCooldowns)
        entry.second -= dt;
}

bool hitCoolingDown(const Fighter& fighter, int id)
{
    const auto found = fighter.hitCooldowns.find(id);
    return found != fighter.hitCooldowns.end() && found->second > 0.0f;
}

bool waveStrikes(Fighter& fighter, const CharacterState& body, float horizontal, int id)
{
    if (body.domainTime <= 0.0f || horizontal >= 15.0f * std::min((6.0f - body.domainTime) / 0.7f, 1.0f))
        return false;
    if (std::find(fighter.waveTargets.begin(), fighter.waveTargets.end(), id) != fighter.waveTargets.end())
        return false;
    fighter.waveTargets.push_back(id);
    return true;
}

void noteHitTaken(Fighter& fighter, int attackerId, float matchClock)
{
    fighter.lastHitter = attackerId;
    fighter.lastHitTime = matchClock;
}

int knockerOf(const Fighter& fighter, float matchClock, int ownId)
{
    const bool recent = fighter.lastHitter >= 0 && matchClock - fighter.lastHitTime < knockerWindow;
    return recent ? fighter.lastHitter : ownId;
}

std::optional<int> countKnockOut(Fighter& fighter, CharacterState& body, float matchClock, int ownId)
{
    const bool down = body.respawnDelay > 0.0f;
    std::optional<int> knocker;
    if (down && !fighter.wasDown && !fighter.eliminated && body.hearts <= 0)
    {
        knocker = knockerOf(fighter, matchClock, ownId);
        fighter.lives -= 1;
        fighter.lastHitter = -1;
        if (fighter.lives <= 0)
            fighter.eliminated = true;
        body.respawnDelay = std::max(body.respawnDelay, knockOutHold);
    }
    fighter.wasDown = down;
    return knocker;
}

void holdIfEliminated(const Fighter& fighter, CharacterState& body)
{
    if (fighter.eliminated)
        body.respawnDelay = eliminatedHold;
}

bool takeBattleBlow(CharacterState& body, Vec3 push, int amount)
{
    body.hearts -= std::max(amount, 1);
    body.hurtTime = 1.4f;
    body.velocity = Vec3{9.0f * push.x, 9.0f, 9.0f * push.z};
    if (body.hearts > 0)
        return false;
    body.hearts = 0;
    body.respawnDelay = 2.2f;
    return true;
}
