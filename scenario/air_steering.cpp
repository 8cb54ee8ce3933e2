// The chapter autopilot in the air: where a jump comes down, when Jump stays
// held, and hopping along a spring pad to its far end before the bounce that
// crosses the gap.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "scenario/autopilot.hpp"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float flightStep = 1.0f / 60.0f;
constexpr float flightHorizon = 5.0f;    // seconds a prediction looks ahead at most
// How far inside a platform's edge a landing counts as safe, and how far
// inside a spring pad's far edge the autopilot lands to bounce again.
constexpr float landingMargin = 1.0f;
constexpr float hopMargin = 1.2f;

bool validIndex(int index, std::size_t size)
{
    return index >= 0 && index < static_cast<int>(size);
}
}  // namespace

FlightForecast forecastFlight(Vec3 position, Vec3 velocity, Vec3 toward, float top, float runSpeed, bool glides)
{
    FlightForecast forecast;
    float along = velocity.x * toward.x + velocity.z * toward.z;
    float vy = velocity.y;
    float y = position.y;
    for (float t = 0.0f; t < flightHorizon; t += flightStep)
    {
        along += std::clamp(runSpeed - along, -airAcceleration * flightStep, airAcceleration * flightStep);
        vy = std::max(vy - gravityPull * flightStep, -maxFallSpeed);
        // The glide before the Power Glide perk: a slower fall only carries
        // farther than forecast.
        if (glides && vy < -glideFallSpeed)
            vy = -glideFallSpeed;
        y += vy * flightStep;
        forecast.reach += along * flightStep;
        if (vy < 0.0f && y <= top)
        {
            forecast.time = t + flightStep;
            return forecast;
        }
    }
    forecast.time = flightHorizon;
    return forecast;
}

// Off the ground on the way to a platform: hops along the spring pad left
// last while its bounce would fall short of the platform. True when it set
// the steering.
bool ZentTimewheel::steerAirborne(int platformIndex)
{
    CharacterState& p = activeCharacter->state;
    if (p.grounded || !validIndex(platformIndex, level.platforms.size()))
        return false;
    const Hero& row = heroRow(hero);
    const Platform& goal = level.platforms[static_cast<std::size_t>(platformIndex)];
    const Vec3 edge = goal.nearestPointXZ(p.position, -landingMargin);
    const float need = flatDistance(p.position, edge);
    const FlightForecast flight = forecastFlight(p.position, p.velocity, flatDirection(p.position, edge), goal.pos.y,
                                                 row.runSpeed, row.ability == AbilityGlide);
    if (flight.reach >= need)
        return false;
    return hopAlongSpring(goal);
}

// Whether Jump stays held in the air on the way to a platform. It does on the
// way up, where letting go would cut the jump short. A pad's or launcher's
// throw is aimed at where it lands, and a glide held through it would carry
// the hero far past. Coming down, the glider glides only while a plain fall
// would come down short of the platform: a glide it does not need keeps it
// drifting in the air, past the platform, or there still when a blinking one
// has faded.
bool ZentTimewheel::holdJumpInAir(const Platform& goal) const
{
    const CharacterState& p = activeCharacter->state;
    if (p.steerLock > 0.0f)
        return false;
    const Hero& row = heroRow(hero);
    if (row.ability != AbilityGlide || p.velocity.y > 0.0f || p.position.y < goal.pos.y)
        return true;
    const Vec3 edge = goal.nearestPointXZ(p.position, -landingMargin);
    const FlightForecast fall = forecastFlight(p.position, p.velocity, flatDirection(p.position, edge), goal.pos.y,
                                               row.runSpeed, false);
    return fall.reach < flatDistance(p.position, edge);
}

// Over the spring pad left last while its bounce falls short of the goal:
// steers to come down on the pad's point nearest the goal, whose bounce then
// carries over the gap. False when there is no such pad beneath the flight.
bool ZentTimewheel::hopAlongSpring(const Platform& goal)
{
    const CharacterState& p = activeCharacter->state;
    if (!validIndex(p.lastPlatform, level.platforms.size()))
        return false;
    const Platform& spring = level.platforms[static_cast<std::size_t>(p.lastPlatform)];
    if (spring.kind != KindSpring || &spring == &goal || !platformThere(spring) || p.position.y < spring.pos.y)
        return false;
    const Vec3 spot = spring.nearestPointXZ(goal.pos, -hopMargin);
    const float runSpeed = heroRow(hero).runSpeed;
    const FlightForecast down = forecastFlight(p.position, p.velocity, Vec3{}, spring.pos.y, 0.0f, false);
    const Vec3 wanted = Vec3{spot.x - p.position.x, 0.0f, spot.z - p.position.z} / std::max(down.time, 0.1f);
    const float speed = lengthXZ(wanted);
    steerWorld(speed > runSpeed ? wanted / speed : wanted / runSpeed);
    input.jumpHeld = true;
    return true;
}
