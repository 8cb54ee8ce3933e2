// Grind rails (snapping on, riding, jumping off and running off an end) and
// the ballistic launch that bounce pads and launchers use.
#include "play/controller.hpp"

#include "core/game.hpp"
#include "core/maths.hpp"
#include "core/stable_math.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float railLeaveCooldown = 0.35f;  // no rail, pad or launcher after leaving a rail
constexpr float railSteerLock = 0.45f;      // no steering after leaving a rail
constexpr float snapDistance = 0.9f;        // how near a rail the body must come

// The arc length of the rail point nearest to p (3D), and that distance.
float nearestOnRail(const Rail& rail, const Vec3& p, float& nearest)
{
    nearest = 1e9f;
    float arc = 0.0f;
    for (std::size_t i = 1; i < rail.points.size(); ++i)
    {
        const Vec3 a = rail.points[i - 1];
        const Vec3 ab = rail.points[i] - a;
        const float lengthSquared = dot(ab, ab);
        const float t = lengthSquared > 0.0f ? std::clamp(dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        const float distance = length(a + ab * t - p);
        if (distance < nearest)
        {
            nearest = distance;
            arc = rail.lengths[i - 1] + (rail.lengths[i] - rail.lengths[i - 1]) * t;
        }
    }
    return arc;
}

// Airborne, slow vertically and with both timers run out, the first rail
// near enough takes the character.
void snapToRail(ZentTimewheel& game, CharacterState& p)
{
    if (p.rail >= 0 || p.grounded || p.velocity.y >= 3.0f || p.relaunchCooldown > 0.0f || p.steerLock > 0.0f)
        return;
    for (int i = 0; i < static_cast<int>(game.level.rails.size()); ++i)
    {
        const Rail& rail = game.level.rails[i];
        if (rail.points.size() < 2 || rail.lengths.size() != rail.points.size())
            continue;
        float nearest = 0.0f;
        const float arc = nearestOnRail(rail, p.position, nearest);
        Vec3 tangent;
        const Vec3 point = rail.sample(arc, &tangent);
        if (nearest >= snapDistance || point.y - 0.5f >= p.position.y)
            continue;
        const float along = (p.velocity.x + 0.5f * std::sin(p.facing)) * tangent.x +
                            (p.velocity.z + 0.5f * std::cos(p.facing)) * tangent.z;
        p.rail = i;
        p.railDistance = arc;
        p.railDirection = along < 0.0f ? -1.0f : 1.0f;
        p.railSpeed = std::max(lengthXZ(p.velocity), 17.0f);
        game.playSound(Sfx::Whoosh, 1.6f);
        return;
    }
}

// Leaving a rail: thrown along it with some lift, steering locked a moment.
void leaveRail(CharacterState& p, const Vec3& t, float lift)
{
    p.rail = -1;
    p.relaunchCooldown = railLeaveCooldown;
    p.velocity = Vec3{t.x * p.railSpeed, std::max(t.y * p.railSpeed, 0.0f) + lift, t.z * p.railSpeed};
    p.steerLock = railSteerLock;
    p.jumpCut = true;
    setAirborne(p);
}
}

bool ZentTimewheel::grindRail(CharacterState& p, float dt)
{
    countDown(p.relaunchCooldown, dt);
    countDown(p.steerLock, dt);
    snapToRail(*this, p);
    if (p.rail < 0 || p.rail >= static_cast<int>(level.rails.size()))
    {
        p.rail = -1;
        return false;
    }

    const Rail& rail = level.rails[p.rail];
    Vec3 tangent;
    rail.sample(p.railDistance, &tangent);
    const Vec3 t = tangent * p.railDirection;
    // Downhill speeds the ride up, uphill slows it.
    p.railSpeed = std::clamp(p.railSpeed - 18.0f * t.y * dt, 15.0f, 28.0f);
    p.railDistance += p.railSpeed * p.railDirection * dt;

    if (p.railDistance <= 0.0f || p.railDistance >= rail.total)
    {
        p.position = rail.sample(p.railDistance) + Vec3{0.0f, 0.15f, 0.0f};
        leaveRail(p, t, 5.0f);
        return false;
    }
    if (input.jumpPressed)
    {
        leaveRail(p, t, heroRow(hero).jumpSpeed);
        playSound(Sfx::RisingBlip, 1.0f);
        return true;
    }
    p.position = rail.sample(p.railDistance) + Vec3{0.0f, 0.15f, 0.0f};
    p.velocity = t * p.railSpeed;
    p.facing = stableAtan2(t.x, t.z);
    setAirborne(p);
    resetAirMoves(p);
    if (std::fmod(time, 0.04f) < dt)
        spawnParticles(p.position, rgb(255, 230, 150), 2, 4.0f, 0.08f, true);
    return true;
}

void launchTo(CharacterState& p, const Vec3& target, float speed)
{
    const Vec3 flat{target.x - p.position.x, 0.0f, target.z - p.position.z};
    const float distance = lengthXZ(flat);
    const float flight = std::max(distance / speed, 0.55f);
    const Vec3 across = distance > 0.01f ? flat * (1.0f / distance) * (distance / flight) : Vec3{};
    // Under gravity 32 this lands on the target point after the flight time.
    p.velocity = Vec3{across.x, 16.0f * flight + (target.y - p.position.y) / flight, across.z};
    p.steerLock = flight;
    setAirborne(p);
    p.jumpCut = true;
    resetAirMoves(p);
    p.dashTime = 0.0f;
    p.slamPending = false;
    p.groundPounding = false;
    p.rail = -1;
}
