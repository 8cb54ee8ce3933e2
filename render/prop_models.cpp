// Prop, pickup and portal models: scenery props by era (near ones on the
// prop's matrix, far ones as monoliths down to the ground plane), the heart,
// the Lost Second, the warp and the crystal orb.
#include "render/model_drawer.hpp"

#include "core/maths.hpp"
#include "render/colour.hpp"
#include "render/mesh.hpp"
#include "render/renderer.hpp"
#include "play/shot.hpp"
#include "world/level.hpp"

#include <cmath>
#include <cstdint>

namespace
{
const sf::Color black(0, 0, 0, 255);

Vec3 uniform(float s)
{
    return {s, s, s};
}

// The value is cut towards zero, not rounded, and goes through int because converting a float
// outside 0 to 255 straight to a byte is undefined. Both callers stay in range: drawWarp gives 80
// to 255, drawShot at most 0.3 of an alpha, which is 76.
std::uint8_t byteOf(float value)
{
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

// A distant landmark reaching from the ground plane to 4 scale above the prop.
void drawFarProp(const ModelDrawer& d, const Prop& prop, int era)
{
    const MeshLibrary& m = *d.meshes;
    const Vec3 p = prop.pos;
    const float s = prop.scale;
    const float g = d.groundY;
    // With the ground at -60, a prop at height 0 and scale 2, the height is 68 and the centre lies
    // at -26, so the landmark runs from -60 up to 8.
    const float height = p.y - g + 4.0f * s;
    const Vec3 centre{p.x, g + height / 2, p.z};
    if (era == 9)
    {
        d.part(m.cube, centre, {1.2f * s, height, 1.2f * s}, sf::Color(225, 225, 235), true, prop.yaw);
    }
    else if (era == 8)
    {
        // Red steps by 30 per kind: 90, 120 and 150 for kinds 0 to 2. The kind arrives here
        // unlimited, so the remainder keeps larger ones within a byte: kind 6 gives 270, which
        // wraps to 14.
        d.part(m.cube, centre, {3.0f * s, height, 0.8f * s},
               sf::Color(static_cast<std::uint8_t>((30 * prop.kind + 90) % 256), 40, 35), true, prop.yaw);
    }
    else if (prop.kind == 0)
    {
        d.part(m.cone, centre, {2.6f * s, height, 2.6f * s}, lerpColor(eraColour(era, 4), black, 0.15f), true, prop.yaw);
        // On a cone one unit tall about its origin, this cap spans 0.755 to 1.005 of the height
        // and so just covers the tip. At its base it is 0.75 wide where the main cone has narrowed
        // to about 0.64, so it encloses the peak instead of sinking into it.
        d.part(m.cone, {p.x, g + 0.88f * height, p.z}, {0.75f * s, 0.25f * height, 0.75f * s}, eraColour(era, 3), true,
               prop.yaw);
    }
    else
    {
        d.part(m.cylinder, centre, {1.8f * s, height, 1.8f * s}, lerpColor(eraColour(era, 4), black, 0.2f), true,
               prop.yaw);
        d.part(m.cylinder, {p.x, g + height, p.z}, {1.85f * s, 0.6f, 1.85f * s}, eraColour(era, 3), true, prop.yaw);
    }
}

using Colour = sf::Color;

// Eras 0 to 4 of the near props.
void drawNearEarly(const ModelDrawer& d, const Mat4& P, int era, int kind, double T)
{
    const MeshLibrary& m = *d.meshes;
    // Three numbers per era put both values into one switch: era 2 with kind 1 is case 7. This
    // works only while kind lies in 0 to 2, which drawProp ensures. Case 14, the last of era 4, is
    // the default.
    switch (era * 3 + kind)
    {
    case 0:  // tree
        d.partOn(P, m.cylinder, {0, 0.6f, 0}, {0.15f, 1.2f, 0.15f}, Colour(120, 80, 50), true);
        d.partOn(P, m.sphere, {0, 1.6f, 0}, {0.8f, 0.7f, 0.8f}, Colour(60, 170, 70), true);
        break;
    case 1:  // flower
        d.partOn(P, m.cylinder, {0, 0.25f, 0}, {0.03f, 0.5f, 0.03f}, Colour(60, 140, 60), true);
        d.partOn(P, m.sphere, {0, 0.55f, 0}, {0.16f, 0.08f, 0.16f}, Colour(255, 230, 90), true);
        break;
    case 2:  // stone
        d.partOn(P, m.smallSphere, {0, 0.15f, 0}, {0.4f, 0.3f, 0.35f}, Colour(150, 150, 140), true);
        break;
    case 3:  // crystal
        d.partOn(P, m.bipyramid, {0, 0.9f, 0}, {0.3f, 0.9f, 0.3f}, Colour(220, 230, 255, 200), true);
        break;
    case 4:  // small crystal
        d.partOn(P, m.bipyramid, {0, 0.5f, 0}, {0.2f, 0.5f, 0.2f}, Colour(255, 210, 255, 200), true);
        break;
    case 5:  // pane
        d.partOn(P, m.cube, {0, 0.3f, 0}, {0.05f, 0.6f, 0.5f}, Colour(200, 220, 255, 150), true);
        break;
    case 6:  // coral
        for (int i = 0; i < 3; ++i)
        {
            // Steps of 2.1 radians are close to a third of a turn, so the cones stand evenly round
            // the middle. They grow from 0.8 to 1.2 in height about the same centre, so the taller
            // ones also reach lower.
            const float a = 2.1f * static_cast<float>(i);
            d.partOn(P, m.cone, {0.2f * std::cos(a), 0.4f, 0.2f * std::sin(a)},
                     {0.15f, 0.8f + 0.2f * static_cast<float>(i), 0.15f}, Colour(255, 110, 130), true);
        }
        break;
    case 7:  // shell
        d.partOn(P, m.torus, {0, 0.1f, 0}, {0.3f, 0.6f, 0.3f}, Colour(255, 220, 230), true, 0.0f, 0.5f);
        break;
    case 8:  // reeds
        for (int j = 0; j < 3; ++j)
        {
            const float f = static_cast<float>(j);
            d.partOn(P, m.cylinder, {0.15f * f - 0.15f, 0.7f, 0}, {0.04f, 1.4f + 0.2f * f, 0.04f}, Colour(60, 180, 90),
                     true, 0.0f, 0.0f, 0.1f * clockSin(f + T));
        }
        break;
    case 9:  // lamp
        d.partOn(P, m.cylinder, {0, 1, 0}, {0.05f, 2, 0.05f}, Colour(90, 90, 100), true);
        d.partOn(P, m.smallSphere, {0, 2.05f, 0}, uniform(0.1f), Colour(255, 240, 120), false);
        break;
    case 10:  // post
        d.partOn(P, m.cylinder, {0, 0.5f, 0}, {0.35f, 1, 0.35f}, Colour(150, 150, 165), true);
        break;
    case 11:  // stone
        d.partOn(P, m.smallSphere, {0, 0.15f, 0}, {0.4f, 0.3f, 0.35f}, Colour(100, 100, 115), true);
        break;
    case 12:  // gear
        d.partOn(P, m.gear, {0, 0.6f, 0}, {0.6f, 0.12f, 0.6f}, Colour(200, 160, 70), true, 0.0f, pi / 2, clockAngle(T));
        break;
    case 13:  // post
        d.partOn(P, m.cylinder, {0, 0.7f, 0}, {0.12f, 1.4f, 0.12f}, Colour(150, 110, 60), true);
        break;
    default:  // crate
        d.partOn(P, m.cube, {0, 0.25f, 0}, uniform(0.5f), Colour(130, 100, 70), true);
        break;
    }
}

// Eras 5 to 8 of the near props; era 9 floats the same block for every kind.
void drawNearLate(const ModelDrawer& d, const Mat4& P, int era, int kind, double T, float yaw)
{
    const MeshLibrary& m = *d.meshes;
    // Eras 5 to 8 give cases 15 to 26. The default takes more than era 9: drawProp sends each era
    // outside 0 to 4 here, so era -1 or 12 also ends as the floating block.
    switch (era * 3 + kind)
    {
    case 15:  // sign
        d.partOn(P, m.cylinder, {0, 0.5f, 0}, {0.04f, 1, 0.04f}, Colour(255, 255, 255), true);
        d.partOn(P, m.cylinder, {0, 1.1f, 0}, {0.4f, 0.08f, 0.4f}, Colour(255, 100, 160), true, 0.0f, pi / 2);
        break;
    case 16:  // cake
        d.partOn(P, m.cylinder, {0, 0.2f, 0}, {0.35f, 0.4f, 0.35f}, Colour(200, 130, 90), true);
        d.partOn(P, m.sphere, {0, 0.45f, 0}, {0.38f, 0.25f, 0.38f}, Colour(255, 200, 230), true);
        d.partOn(P, m.smallSphere, {0, 0.72f, 0}, uniform(0.08f), Colour(230, 30, 50), true);
        break;
    case 17:  // pole
        d.partOn(P, m.cylinder, {0, 0.6f, 0}, {0.06f, 1.2f, 0.06f}, Colour(255, 80, 80), true);
        break;
    case 18:  // spike
        d.partOn(P, m.cone, {0, 0.7f, 0}, {0.3f, 1.4f, 0.3f}, Colour(30, 25, 35), true);
        break;
    case 19:  // dead tree
        d.partOn(P, m.cylinder, {0, 0.6f, 0}, {0.1f, 1.2f, 0.1f}, Colour(50, 40, 35), true);
        d.partOn(P, m.cylinder, {0.2f, 1, 0}, {0.05f, 0.5f, 0.05f}, Colour(50, 40, 35), true, 0.0f, 0.0f, -0.8f);
        break;
    case 20:  // ember rock
        d.partOn(P, m.smallSphere, {0, 0.2f, 0}, {0.35f, 0.3f, 0.35f}, Colour(60, 40, 35), true);
        d.partOn(P, m.smallSphere, {0, 0.25f, 0}, uniform(0.2f), Colour(255, 120, 30), false);
        break;
    case 21:  // pine
        for (int j = 0; j < 3; ++j)
        {
            const float f = static_cast<float>(j);
            d.partOn(P, m.cone, {0, 0.5f + 0.45f * f, 0}, {0.6f - 0.15f * f, 0.7f, 0.6f - 0.15f * f},
                     Colour(60, 120, 90), true);
        }
        break;
    case 22:  // icicle
        d.partOn(P, m.cone, {0, 0.6f, 0}, {0.25f, 1.2f, 0.25f}, Colour(190, 230, 255, 210), true);
        break;
    case 23:  // snow figure
        d.partOn(P, m.sphere, {0, 0.3f, 0}, {0.35f, 0.3f, 0.35f}, Colour(250, 252, 255), true);
        d.partOn(P, m.sphere, {0, 0.75f, 0}, {0.24f, 0.22f, 0.24f}, Colour(250, 252, 255), true);
        break;
    case 24:  // book stack
        for (int j = 0; j < 4; ++j)
        {
            const float f = static_cast<float>(j);
            d.partOn(P, m.cube, {0, 0.1f + 0.2f * f, 0}, {0.6f, 0.18f, 0.45f},
                     Colour(static_cast<std::uint8_t>(80 + 40 * j), static_cast<std::uint8_t>(40 + 15 * j), 50), true,
                     0.3f * f);
        }
        break;
    case 25:  // candle
        d.partOn(P, m.cylinder, {0, 0.3f, 0}, {0.08f, 0.6f, 0.08f}, Colour(250, 240, 220), true);
        // The flame bobs by 0.02 about 0.7. At its lowest the centre is at 0.68, and half its
        // height of 0.15 still leaves the base just above the candle's top at 0.6.
        d.partOn(P, m.cone, {0, 0.7f + 0.02f * clockSin(9.0f * T), 0}, {0.05f, 0.15f, 0.05f}, Colour(255, 200, 80),
                 false);
        break;
    case 26:  // slab
        d.partOn(P, m.cube, {0, 0.5f, 0}, {0.1f, 1, 0.6f}, Colour(240, 230, 200), true, 0.0f, 0.0f, 0.2f);
        break;
    default:  // era 9: a floating block
        // The prop's yaw serves as a phase, so blocks with different yaws bob out of step, between
        // 0.4 and 0.8. Yaw and pitch run at different rates, which gives a tumble rather than a
        // plain spin.
        d.partOn(P, m.cube, {0, 0.6f + 0.2f * clockSin(T + yaw), 0}, uniform(0.35f), Colour(240, 240, 250), true,
                 clockAngle(0.5f * T), clockAngle(0.3f * T));
        break;
    }
}
}

void ModelDrawer::drawProp(const Prop& prop, int era) const
{
    if (prop.hidden)
        return;
    if (prop.far)
    {
        drawFarProp(*this, prop, era);
        return;
    }
    const Mat4 placement = modelMatrix(prop.pos, uniform(prop.scale), prop.yaw, 0.0f, 0.0f);
    // A kind outside 0 to 2 is drawn as kind 0. Otherwise it would run into another era's cases:
    // era 3 with kind 5 gives 14, the crate of era 4.
    const int kind = prop.kind < 0 || prop.kind > 2 ? 0 : prop.kind;
    if (era >= 0 && era <= 4)
        drawNearEarly(*this, placement, era, kind, time);
    else
        drawNearLate(*this, placement, era, era == 9 ? 0 : kind, time, prop.yaw);
}

void ModelDrawer::drawHeart(Vec3 position) const
{
    // Bob and turn sit in the parent matrix, so the three parts move as one body. The cone is
    // pitched by half a turn to put its point below the two lobes.
    const Mat4 q =
        modelMatrix({position.x, position.y + 0.12f * clockSin(3.0f * time), position.z}, uniform(1), clockAngle(2.0f * time), 0, 0);
    const sf::Color red(255, 60, 90);
    partOn(q, meshes->smallSphere, {-0.13f, 0.08f, 0}, {0.2f, 0.2f, 0.15f}, red, true);
    partOn(q, meshes->smallSphere, {0.13f, 0.08f, 0}, {0.2f, 0.2f, 0.15f}, red, true);
    partOn(q, meshes->cone, {0, -0.12f, 0}, {0.3f, 0.35f, 0.15f}, red, true, 0.0f, pi);
}

void ModelDrawer::drawLostSecond(Vec3 position) const
{
    const Mat4 q =
        modelMatrix({position.x, position.y + 0.15f * clockSin(2.0f * time), position.z}, uniform(1), clockAngle(1.5f * time), 0, 0);
    partOn(q, meshes->cube, {0, 0, 0}, {0.55f, 0.75f, 0.04f}, sf::Color(250, 240, 210), true, 0.0f, 0.0f, 0.15f);
    // The page is 0.04 thick, so its face lies at 0.02, while the lines span 0.025 to 0.035 in
    // depth. That small gap keeps them from flickering against the page.
    for (int i = 0; i < 4; ++i)
        partOn(q, meshes->cube, {0, 0.2f - 0.13f * static_cast<float>(i), 0.03f}, {0.38f, 0.03f, 0.01f},
               sf::Color(90, 70, 50), false, 0.0f, 0.0f, 0.15f);
    // The ring is placed in world space and not on q, so it stays still while the page above it
    // bobs and turns.
    part(meshes->thinRing, {position.x, position.y - 0.9f, position.z}, {0.8f, 1, 0.8f}, sf::Color(255, 240, 180, 120),
         false);
}

void ModelDrawer::drawWarp(Vec3 position, float size) const
{
    const float k = size * (1.0f + 0.04f * clockSin(4.0f * time));
    const Vec3 centre{position.x, position.y + warpLift, position.z};
    for (int i = 0; i < 3; ++i)
    {
        const float f = static_cast<float>(i);
        const float u = clockAngle(2.0f * (f + time));
        // The channels swing between 80 and 255, a third of a turn apart, so the hue runs round
        // and no channel goes dark. At u = 0 red is 167.5, cut to 167.
        const sf::Color colour(byteOf(80.0f + 175.0f * (0.5f + 0.5f * std::sin(u))),
                               byteOf(80.0f + 175.0f * (0.5f + 0.5f * std::sin(u + 2.1f))),
                               byteOf(80.0f + 175.0f * (0.5f + 0.5f * std::sin(u + 4.2f))), 255);
        part(meshes->torus, centre, uniform((1.5f - 0.3f * f) * k), colour, false, clockAngle((f + 1.0f) * time), pi / 2);
    }
    // Two halos facing opposite ways, so the culled disc shows from both sides.
    const sf::Color halo(255, 255, 255, 120);
    const float turn = clockAngle(time);
    part(meshes->disc, centre, {1.3f * k, k, 1.3f * k}, halo, false, turn, pi / 2);
    part(meshes->disc, centre, {1.3f * k, k, 1.3f * k}, halo, false, turn, -pi / 2);
}

void ModelDrawer::drawOrb(Vec3 position, float size, sf::Color colour) const
{
    part(meshes->bipyramid, position, {0.5f * size, 0.9f * size, 0.5f * size}, colour, false, clockAngle(time));
    part(meshes->bipyramid, position, {0.9f * size, 0.5f * size, 0.5f * size}, colour, false, 0.0f, 0.0f, pi / 2);
    sf::Color glow = colour;
    // This is whole-number division: 255 becomes 63, so the glow is translucent even round an
    // opaque core. An alpha under 4 becomes 0, which Renderer::drawMesh drops.
    glow.a = static_cast<std::uint8_t>(colour.a / 4);
    part(meshes->sphere, position, uniform(1.2f * size * (1.0f + 0.08f * clockSin(3.0f * time))), glow, false);
}

void ModelDrawer::drawShot(const Shot& shot) const
{
    // The spindle has a fixed size and returns early, so radius and homing do not affect it. Its
    // yaw comes from the x and z velocity alone: (1, 0, 0) gives pi / 2, and a shot moving
    // straight up gives atan2(0, 0), which is 0.
    if (shot.streak == 1)
    {
        // A spindle lying along the shot's horizontal heading.
        const Mat4 heading = modelMatrix(shot.position, uniform(1), std::atan2(shot.velocity.x, shot.velocity.z), pi / 2, 0);
        renderer->drawMesh(meshes->bipyramid, mul(heading, modelMatrix({}, {0.18f, 0.42f, 0.18f}, 0, 0, 0)), shot.colour,
                           false);
        return;
    }
    const float k = shot.homing ? 1.0f + 0.15f * clockSin(12.0f * time) : 1.0f;
    part(meshes->smallSphere, shot.position, uniform(shot.radius * k), shot.colour, false);
    if (shot.homing)
    {
        sf::Color halo = shot.colour;
        halo.a = byteOf(0.3f * static_cast<float>(shot.colour.a));
        // The halo uses the steady radius. At 1.7 times it, the halo stays outside the core, which
        // pulses up to 1.15 times.
        part(meshes->smallSphere, shot.position, uniform(1.7f * shot.radius), halo, false);
    }
}
