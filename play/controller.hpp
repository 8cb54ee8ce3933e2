// Shared pieces of the character controller: ability kinds, the body point
// and the small state changes several controller files make.
#pragma once

#include "play/character.hpp"

#include <SFML/Graphics/Color.hpp>

#include <cstdint>

struct Hero;
struct Level;

// Ability kinds of the hero table.
enum AbilityKind
{
    AbilitySpinDash = 0,
    AbilityGlide = 1,
    AbilityWings = 2,
    AbilityGoldenWings = 3,
    AbilityBounce = 4,
    AbilityHoming = 5,
    AbilityFlameDash = 6,
    AbilitySpring = 7,
    AbilityBlink = 8,
    AbilityBubble = 9,
    AbilityTideSurge = 10,
    AbilityWhirlpool = 11,
    AbilityLightning = 12,
    AbilityGustJump = 13,
    AbilityThunderDash = 14,
    AbilityTimeSlow = 15,
    AbilityRewind = 16,
    AbilityShield = 17,
};

constexpr float gravityPull = 32.0f;       // units per second squared
constexpr float maxFallSpeed = 30.0f;      // units per second
constexpr float bodyLift = 0.55f;          // feet to body point
constexpr float standingHeight = 1.1f;     // against ceilings and walls
constexpr float groundPoundSpeed = 28.0f;  // downward, units per second
constexpr float airAcceleration = 24.0f;   // units per second squared toward the wished run speed in the air
constexpr float glideFallSpeed = 2.2f;     // a glide's steady fall, units per second
constexpr float powerGlideFallSpeed = 1.4f;  // the same with the Power Glide perk (mastery level 20)

// Kinds whose ability key also jumps while airborne.
bool isAirJumpKind(int kind);

// The hero row of an index, clamped into the table.
const Hero& heroRow(int heroIndex);

inline Vec3 bodyPoint(const CharacterState& p)
{
    return p.position + Vec3{0.0f, bodyLift, 0.0f};
}

// Leaves the ground: not grounded and on no platform.
inline void setAirborne(CharacterState& p)
{
    p.grounded = false;
    p.platform = -1;
}

// Breaks off every move under way, as a match hit on a player or a bot does:
// dash, hover, stall, a launch's steer lock, a held charge, a dive, a ground
// pound, a flight and a rail ride; the body leaves the ground so its
// knock-back is not lost. (A chapter hit and a respawn stop fewer moves.)
void stopMoves(CharacterState& p);

// Held inputs that a turn-back at the sunk bridge stops (CharacterState::heldStopped).
enum HeldInput
{
    HeldMove = 1,
    HeldJump = 2,
    HeldAbility = 4,
    HeldFlight = 8,
};

// Stops every move the input holds now until it is let go: a player who was
// holding ahead into a rule does not walk on when it sets him down.
void stopHeldInputs(CharacterState& p, const PlayerInput& in);

// Takes out of the input what is still held since it was stopped. A move that
// was let go, or pressed anew, acts again from then on.
void releaseStoppedInputs(CharacterState& p, PlayerInput& in);

// Starts an ability dash; flags not given are cleared.
void startDash(CharacterState& p, const Vec3& direction, float time, float speed, bool hurts, bool level,
               bool free);

// Landing and riding reset the air moves.
void resetAirMoves(CharacterState& p);

// After the frame's collision: a placed body keeps its mark on the platform
// below the point it was put at and loses it anywhere else (play/placing.cpp).
void settlePlacement(const Level& level, CharacterState& p);

// A ballistic throw toward a point under the controller's gravity; used by
// bounce pads and launchers.
void launchTo(CharacterState& p, const Vec3& target, float speed);

inline sf::Color rgb(int r, int g, int b)
{
    return sf::Color(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}
