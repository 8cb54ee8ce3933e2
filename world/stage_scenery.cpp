// Far landmarks of a chapter stage and the play space: how far a landmark's
// drawn monolith reaches, and hiding those that would stand in a platform or
// in an arena fight. Drawing the monoliths is render/prop_models.cpp's job.
#include "world/stages.hpp"

#include "world/stage_builder.hpp"

#include <algorithm>
#include <cmath>

namespace
{
// The fight camera stands up to 15 behind the fighter and looks over it, so a
// landmark this close outside an arena's rim would stand in the view.
constexpr float arenaViewClearance = 15.0f;

// A moving platform sweeps its footprint by its slide or orbit amplitude.
float sweep(const Platform& platform)
{
    const bool moves = platform.kind == KindSlide || platform.kind == KindOrbit;
    return moves ? std::fabs(platform.amplitude) : 0.0f;
}

bool meetsPlatform(float top, float reach, const Prop& prop, const Platform& platform)
{
    if (top <= platform.base.y - 2.0f * platform.halfHeight)
        return false;
    Platform resting = platform;
    resting.pos = platform.base;
    return resting.overlapsXZ(prop.pos, reach + sweep(platform));
}

bool meetsArena(float top, float reach, const Prop& prop, const Arena& arena, const Level& level)
{
    float floorBottom = arena.centre.y;
    if (arena.platform >= 0 && arena.platform < static_cast<int>(level.platforms.size()))
    {
        const Platform& floor = level.platforms[static_cast<std::size_t>(arena.platform)];
        floorBottom = floor.base.y - 2.0f * floor.halfHeight;
    }
    return top > floorBottom &&
           distanceXZ(prop.pos, arena.centre) < arena.radius + arenaViewClearance + reach;
}
}

float farPropReach(const Prop& prop, int era)
{
    const float s = prop.scale;
    if (era == 9)
        return 0.6f * std::sqrt(2.0f) * s;  // a 1.2 s square column, turned
    if (era == 8)
        return std::hypot(1.5f, 0.4f) * s;  // a 3 s by 0.8 s slab, turned
    if (prop.kind == 0)
        return 2.6f * s;                    // a cone of base radius 2.6 s
    return 1.85f * s;                       // a column of radius 1.8 s under a 1.85 s cap
}

float stageGroundHeight(const Level& level)
{
    return level.killHeight - 5.0f;
}

float farPropTop(const Prop& prop, float groundHeight)
{
    // A column's cap stands 0.3 above the top; a cone's tip pokes out by 0.5%
    // of the monolith's height.
    const float top = prop.pos.y + 4.0f * prop.scale;
    return top + std::max(0.3f, 0.005f * (top - groundHeight));
}

bool farPropMeetsPlay(const Level& level, const Prop& prop)
{
    const float top = farPropTop(prop, stageGroundHeight(level));
    const float reach = farPropReach(prop, level.era);
    const auto inPlatform = [&](const Platform& platform) { return meetsPlatform(top, reach, prop, platform); };
    const auto inArena = [&](const Arena& arena) { return meetsArena(top, reach, prop, arena, level); };
    return std::any_of(level.platforms.begin(), level.platforms.end(), inPlatform) ||
           std::any_of(level.arenas.begin(), level.arenas.end(), inArena);
}

void hideFarPropsInPlay(Level& level)
{
    for (Prop& prop : level.props)
        if (prop.far && farPropMeetsPlay(level, prop))
            prop.hidden = true;
}
