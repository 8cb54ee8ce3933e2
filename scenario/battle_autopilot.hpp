// The battle autopilot's pure helpers: which platforms count as ground in a
// match arena and which other player it goes for. No game object, no SFML.
#pragma once

#include "mp/net/session.hpp"
#include "world/level.hpp"

#include <vector>

// Whether a match platform is ground the battle autopilot may run or jump onto:
// solid, not falling, neither dormant nor erased, and risen past its dip.
bool isGroundPlatform(const Platform& platform);

// Whether some ground platform lies under the point with its top no more than
// `maxRise` above the feet (exactly `maxRise` counts only when `riseInclusive`)
// and less than `maxDrop` below them.
bool groundBelow(const std::vector<Platform>& platforms, Vec3 point, float feetY, float maxRise, bool riseInclusive,
                 float maxDrop);

// The list position of the nearest other player (straight-line distance from
// `from`) that may be attacked: present, posed in this round less than 1 s
// ago, and neither hurt, down nor eliminated. Ties go to the first in the
// list; -1 when there is none.
int battleTarget(const std::vector<mp::Player>& players, int myId, int round, Vec3 from);
