// The combat record every body in a versus match keeps, the local player's
// and each bot's alike, and the rules that read it: hit cooldowns, the
// knock-out with its knocker, and the blow of a Battle hit.
#pragma once

#include "mp/net/session.hpp"
#include "play/character.hpp"
#include "render/math.hpp"

#include <map>
#include <optional>
#include <vector>

// What a fighter remembers between frames.
struct Fighter
{
    int lives = mp::matchLives;          // Battle lives left
    bool eliminated = false;             // out of lives; the body stays down
    bool wasDown = false;                // the body was down (respawnDelay above 0) at the end of the last frame
    int lastHitter = -1;                 // id of the player whose hit reached the body last, -1 none
    float lastHitTime = -99.0f;          // match clock at that hit; read only while lastHitter names one
    std::map<int, float> hitCooldowns;   // per player id: seconds before this fighter may hit it again
    std::vector<int> waveTargets;        // ids struck by the fighter's current Domain Expansion wave
};

// Seconds of knock-out credit a hit gives its attacker.
constexpr float knockerWindow = 8.0f;

// Every hit cooldown runs down by dt (entries may go below 0).
void tickHitCooldowns(Fighter& fighter, float dt);

// Whether the fighter may not hit player `id` yet; the lookup adds no entry.
bool hitCoolingDown(const Fighter& fighter, int id);

// The fighter's Domain Expansion wave (of `body`) reaches player `id`, standing
// `horizontal` away, for the first time this wave: it is remembered as struck.
bool waveStrikes(Fighter& fighter, const CharacterState& body, float horizontal, int id);

// A hit from `attackerId` reached the fighter at `matchClock`.
void noteHitTaken(Fighter& fighter, int attackerId, float matchClock);

// Who is credited with the fighter's knock-out: its last hitter when that hit
// came less than 8 s ago, otherwise the fighter itself (`ownId`).
int knockerOf(const Fighter& fighter, float matchClock, int ownId);

// The Battle knock-out, once per fall: on the frame the body goes down at zero
// hearts a life is lost (the last one eliminates), the last hitter is
// forgotten and the body stays down at least 2 s. Returns the knocker when a
// knock-out was counted. The down state is remembered for the next frame.
std::optional<int> countKnockOut(Fighter& fighter, CharacterState& body, float matchClock, int ownId);

// An eliminated fighter's body is held down for good (and hidden by its pose).
void holdIfEliminated(const Fighter& fighter, CharacterState& body);

// A Battle hit that gets past shields, after the moves were stopped: at least
// one heart is lost, 1.4 s of invulnerability and a throw along the unit push.
// True when it knocks the body out (hearts 0, down 2.2 s).
bool takeBattleBlow(CharacterState& body, Vec3 push, int amount);
