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
