// Platforms of a stage: adding them, their footprint hit tests and their
// motion by kind, plus the era-3 gust. Pendulums, polylines and rails are in
// world/level_paths.cpp.
#include "world/level.hpp"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float Pi = 3.14159265358979f;
}

// Starts the platform at rest, with base, pos and prevPos equal. The returned id is its index, so
// it holds only while nothing before it is removed. The push may move the whole array, so
// references to earlier platforms can dangle where ids do not.
int Level::addPlatform(Vec3 position, float sizeX, float sizeZ, float yaw, bool round, int kind)
{
    Platform platform;
    platform.kind = kind;
    platform.round = round;
    platform.base = position;
    platform.pos = position;
    platform.prevPos = position;
    platform.sizeX = sizeX;
    platform.sizeZ = round ? sizeX : sizeZ;
    platform.halfHeight = round ? 0.8f : 0.6f;
    platform.yaw = yaw;
    platforms.push_back(platform);
    return static_cast<int>(platforms.size()) - 1;
}

bool Level::bossGround(int platform) const
{
    // Without the empty check the last region's index would come out as -1, the very value hub
    // platforms carry, and those would count as boss ground.
    if (regions.empty() || platform < 0 || platform >= static_cast<int>(platforms.size()))
        return false;
    return platforms[static_cast<std::size_t>(platform)].region == static_cast<int>(regions.size()) - 1;
}

bool Level::bossCheckpoint(const Pickup& checkpoint) const
{
    return !regions.empty() && checkpoint.region == static_cast<int>(regions.size()) - 1;
}

bool Platform::overlapsXZ(Vec3 point, float margin) const
{
    const float dx = point.x - pos.x;
    const float dz = point.z - pos.z;
    if (round)
        return std::sqrt(dx * dx + dz * dz) < margin + sizeX;
    // Turns the offset into the platform's own frame, so a rotated box needs just one comparison
    // per axis.
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    const float across = dx * c - dz * s;
    const float along = dx * s + dz * c;
    return std::fabs(across) < margin + sizeX && std::fabs(along) < margin + sizeZ;
}

bool Platform::pushOut(Vec3& point, float margin) const
{
    const float dx = point.x - pos.x;
    const float dz = point.z - pos.z;
    if (round)
    {
        const float distance = std::sqrt(dx * dx + dz * dz);
        const float reach = margin + sizeX;
        if (distance >= reach)
            return false;
        // At the exact centre there is no direction to push in, so +x is used instead of dividing
        // by zero.
        float nx = 1.0f;
        float nz = 0.0f;
        if (distance > 0.0001f)
        {
            nx = dx / distance;
            nz = dz / distance;
        }
        point.x = pos.x + nx * reach;
        point.z = pos.z + nz * reach;
        return true;
    }

    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    float across = dx * c - dz * s;
    float along = dx * s + dz * c;
    // How far inside each pair of edges the point lies. With sizeX 2, sizeZ 3, margin 0.5 and a
    // point at across 2.2, along 1, the depths are 0.3 and 2.5, so only across changes, to 2.5.
    const float acrossDepth = margin + sizeX - std::fabs(across);
    const float alongDepth = margin + sizeZ - std::fabs(along);
    if (acrossDepth <= 0.0f || alongDepth <= 0.0f)
        return false;

    // Remove the smaller penetration; a coordinate of exactly 0 goes toward +.
    if (acrossDepth < alongDepth)
        across += across < 0.0f ? -acrossDepth : acrossDepth;
    else
        along += along < 0.0f ? -alongDepth : alongDepth;
    point.x = pos.x + s * along + c * across;
    point.z = pos.z + c * along - s * across;
    return true;
}

Vec3 Platform::nearestPointXZ(Vec3 point, float margin) const
{
    const float dx = point.x - pos.x;
    const float dz = point.z - pos.z;
    if (round)
    {
        const float distance = std::sqrt(dx * dx + dz * dz);
        // A margin below -sizeX would give a negative radius. Held at 0, it makes the centre the
        // answer, and the test distance > reach also rules out a division by zero.
        const float reach = std::max(sizeX + margin, 0.0f);
        const float scale = distance > reach ? reach / distance : 1.0f;
        return Vec3{pos.x + dx * scale, pos.y, pos.z + dz * scale};
    }
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    // Held at 0 or more because std::clamp needs its low bound not to exceed its high one.
    const float acrossLimit = std::max(sizeX + margin, 0.0f);
    const float alongLimit = std::max(sizeZ + margin, 0.0f);
    const float across = std::clamp(dx * c - dz * s, -acrossLimit, acrossLimit);
    const float along = std::clamp(dx * s + dz * c, -alongLimit, alongLimit);
    return Vec3{pos.x + s * along + c * across, pos.y, pos.z + c * along - s * across};
}

void Platform::update(float time, float dt)
{
    // Saved before any motion, so pos - prevPos is exactly this step's movement.
    prevPos = pos;
    prevSpin = spin;

    switch (kind)
    {
    case KindSlide:
        pos = base + axis * (amplitude * std::sin(time * speed + phase));
        break;
    case KindOrbit:
    {
        const float angle = time * speed + phase;
        pos = Vec3{base.x + amplitude * std::cos(angle), base.y, base.z + amplitude * std::sin(angle)};
        break;
    }
    case KindBlink:
        // A cycle lasts about 3.9 seconds, and the platform is out for about 1.2 of them.
        solid = std::sin(1.6f * time + phase) > -0.6f;
        break;
    case KindCrumble:
        // State 0 is never left here. State 1 counts down to the fall, which lasts 3.2 seconds at
        // 12 units per second, about 38 units, before the platform is back at its base.
        if (crumbleState == 1)
        {
            crumbleTimer -= dt;
            if (crumbleTimer <= 0.0f)
            {
                crumbleTimer = 3.2f;
                crumbleState = 2;
            }
        }
        else if (crumbleState == 2)
        {
            fallOffset += 12.0f * dt;
            crumbleTimer -= dt;
            if (crumbleTimer <= 0.0f)
            {
                fallOffset = 0.0f;
                crumbleState = 0;
            }
        }
        pos = base - Vec3{0.0f, fallOffset, 0.0f};
        if (crumbleState == 1)
            pos.x += 0.06f * std::sin(60.0f * time);
        break;
    case KindSpin:
        spin += dt * spinRate;
        break;
    default:
        break;
    }

    // A released stone rises out of its dip, whatever its kind.
    if (dip > 0.0f && !dormant)
    {
        // The depth goes with the square of dip, 8 units at 1 but 2 at 0.5, so the rise slows
        // toward the top.
        dip = std::max(0.0f, dip - 0.9f * dt);
        pos = base - Vec3{0.0f, dip * dip * 8.0f, 0.0f};
    }
}

bool Platform::standable() const
{
    // At dip 0.15 the stone is 0.18 units below its base, so it can be stood on just before it has
    // fully risen.
    return solid && crumbleState != 2 && !dormant && !hidden && dip < 0.15f;
}

Vec3 Level::gust() const
{
    if (era != 3)
        return Vec3{};
    // Each nine-second cycle has five calm seconds, then four of wind that swells from 0 to 5.5
    // and back. The direction changes only between cycles. At time 16 the cycle stands at 7 with
    // one cycle done, so strength is 5.5 and angle 3.6.
    const float cycle = std::fmod(time, 9.0f);
    if (cycle < 5.0f)
        return Vec3{};
    const float strength = 5.5f * std::sin((cycle - 5.0f) * Pi / 4.0f);
    const float angle = std::floor(time / 9.0f) * 2.4f + 1.2f;
    return Vec3{std::sin(angle) * strength, 0.0f, std::cos(angle) * strength};
}

void flipTiles(std::vector<bool>& lit, int tile)
{
    if (tile < 0 || tile > 8 || lit.size() < 9)
        return;
    const int row = tile / 3;
    const int column = tile % 3;
    auto toggle = [&lit](int index) { lit[static_cast<std::size_t>(index)] = !lit[static_cast<std::size_t>(index)]; };
    toggle(tile);
    // The row and column tests keep a flip from wrapping round an edge: tile 2 reaches 1 and 5,
    // but not 3.
    if (column > 0)
        toggle(tile - 1);
    if (column < 2)
        toggle(tile + 1);
    if (row > 0)
        toggle(tile - 3);
    if (row < 2)
        toggle(tile + 3);
}

Vec3 platformFramePoint(const Platform& platform, Vec3 local)
{
    // Reverses the rotation of the hit tests: at a yaw of pi/2, local (1, 0, 0) lands one unit
    // toward -z.
    const float c = std::cos(platform.yaw);
    const float s = std::sin(platform.yaw);
    return platform.pos + Vec3{local.x * c + local.z * s, local.y, local.z * c - local.x * s};
}
