// Moving the current character against the stage's platforms: walls, the
// head against ceilings, and landing with its step-up tolerance.
#include "play/controller.hpp"

#include "core/game.hpp"

#include <algorithm>

namespace
{
constexpr float wallMargin = 0.4f;       // how far walls keep the body
constexpr float stepUp = 0.6f;           // a walking character steps up this much without a wall
constexpr float groundedReach = 0.62f;   // landing tolerance while grounded
constexpr float airReach = 0.25f;        // landing tolerance while airborne

// Walls: a slab the body overlaps vertically pushes it out sideways.
void pushOutOfWalls(ZentTimewheel& game, const CharacterState& p, Vec3& next)
{
    const float y = p.position.y;
    const std::vector<Platform>& platforms = game.level.platforms;
    for (int i = 0; i < static_cast<int>(platforms.size()); ++i)
    {
        const Platform& platform = platforms[i];
        if (!platform.standable())
            continue;
        const float top = platform.pos.y;
        const bool overlaps = y < top - 0.05f && top - 2.0f * platform.halfHeight < y + standingHeight;
        const bool isWall = !p.grounded || top - y > stepUp || p.velocity.y > 0.0f;
        if (overlaps && isWall && platform.pushOut(next, wallMargin))
            game.sideContactPlatform = i;
    }
}

// Rising: the head stops under a slab; later platforms see the lowered height.
void bumpHead(const Level& level, CharacterState& p, const Vec3& next, float& newY)
{
    for (const Platform& platform : level.platforms)
    {
        if (!platform.standable() || !platform.overlapsXZ(Vec3{next.x, newY, next.z}, -0.1f))
            continue;
        const float bottom = platform.pos.y - 2.0f * platform.halfHeight;
        if (p.position.y + standingHeight <= bottom + 0.05f && bottom < newY + standingHeight)
        {
            p.velocity.y = 0.0f;
            newY = bottom - standingHeight;
            p.hoverTime = 0.0f;
        }
    }
}

// Falling or level: the highest top within reach catches the feet. A
// platform that rose this frame may catch them from below.
int findGround(const Level& level, const CharacterState& p, const Vec3& next, float newY)
{
    const float reach = p.grounded ? groundedReach : airReach;
    int best = -1;
    for (int i = 0; i < static_cast<int>(level.platforms.size()); ++i)
    {
        const Platform& platform = level.platforms[i];
        if (!platform.standable() || !platform.overlapsXZ(Vec3{next.x, newY, next.z}, 0.16f))
            continue;
        const float top = platform.pos.y;
        const float rise = std::max(top - platform.prevPos.y, 0.0f);
        if (top - (rise + reach) <= p.position.y && newY <= top + 0.001f &&
            (best < 0 || top > level.platforms[best].pos.y))
            best = i;
    }
    return best;
}
}

void ZentTimewheel::collidePlatforms(float dt)
{
    CharacterState& p = activeCharacter->state;
    Vec3 next{p.position.x + p.velocity.x * dt, p.position.y, p.position.z + p.velocity.z * dt};
    pushOutOfWalls(*this, p, next);

    const bool rising = p.velocity.y > 0.0f;
    float newY = p.position.y + p.velocity.y * dt;
    int ground = -1;
    if (rising)
    {
        bumpHead(level, p, next, newY);
    }
    else
    {
        ground = findGround(level, p, next, newY);
        if (ground >= 0)
        {
            p.velocity.y = 0.0f;
            p.lastPlatform = ground;
            newY = level.platforms[ground].pos.y;
        }
    }
    p.grounded = ground >= 0;
    p.platform = ground;
    p.position = Vec3{next.x, newY, next.z};
}
