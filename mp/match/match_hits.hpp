// Pure reach tests of versus hits (the cooldowns are in mp/match/bots.hpp).
#pragma once

#include "play/character.hpp"
#include "render/math.hpp"

// The cone of Light Lash and Age Away: target within range of the origin;
// from 1.2 away its horizontal direction must be above minCos to the unit aim;
// less than 3.5 apart in height.
bool spellConeContains(Vec3 target, Vec3 origin, Vec3 aim, float range, float minCos);
// The Golden Wings breath cone of a character reaching a player standing at
// the point.
bool breathReaches(const CharacterState& state, Vec3 target);
// The first body move of a character that reaches a player standing at
// `them`, as a hit kind (stomp, dive, spin, dash, magnet, shockwave, breath),
// 0 for none. All 60 relics widen the spin. The local player and the bots
// both hit through it; the local player's spells come after it.
int moveHitKind(const CharacterState& me, Vec3 them, bool allRelics);
