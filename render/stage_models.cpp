// Enemy and platform models: enemies as 4D simplex figures with their kind's
// extras, platforms as slabs, role shapes and support columns in the colours
// of the stage's era.
#include "render/model_drawer.hpp"

#include "core/maths.hpp"
#include "render/colour.hpp"
#include "render/mesh.hpp"
#include "render/renderer.hpp"
#include "world/level.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Turns the state of one enemy or platform into draw calls and changes nothing in that state. An
// enemy first gets its fade, swell and body matrix; one kind is then handed to the hero drawer,
// and the others become a simplex figure, some with extra parts placed on that matrix. A platform
// passes early exits in a fixed order, dormant outline before role shape before slab, and only a
// slab reaches the colour choice, the support column and the kind's extras. A platform's position
// is the centre of its upper face, so bodies are placed below it.
const sf::Color black(0, 0, 0, 255);

// The clamp must come before the cast, since a value outside 0..255 would not survive in a byte.
// The product is truncated, so 0.45 gives 114.
std::uint8_t alphaByte(float value)
{
    return static_cast<std::uint8_t>(static_cast<int>(255.0f * clamp01(value)));
}

// The leaper's warning flicker and dash spin come from its leap timer.
HeroPose leaperPose(const Enemy& enemy, double time, float fade)
{
    HeroPose pose;
    pose.hero = 5;
    pose.position = enemy.pos;
    pose.yaw = enemy.yaw;
    // The sign of leapTimer picks the look: below zero the figure spins, at zero it does neither,
    // and between 0 and 0.6 the shield flickers.
    pose.spin = enemy.leapTimer < 0.0f ? clockAngle(20.0f * time) : 0.0f;
    pose.time = time;
    pose.alpha = 0.92f * fade;
    // The shield shows during the first half of each 0.16 s, so a stretch of 0.6 s holds nearly
    // four flashes.
    pose.shield = enemy.leapTimer > 0.0f && enemy.leapTimer < 0.6f && std::fmod(time, 0.16f) < 0.08f;
    return pose;
}
}

void ModelDrawer::drawEnemy(const Enemy& enemy, int era) const
{
    // This exit also keeps fade above zero for a dead enemy in everything below.
    if (!enemy.alive && enemy.deathTimer <= 0.0f)
        return;
    // A dead enemy fades out and swells to 2.2 times over 0.4 s.
    const float fade = enemy.alive ? 1.0f : enemy.deathTimer / 0.4f;
    // Expects deathTimer to run down from 0.4: at 0.2 the fade is 0.5 and the swell 1.6, and just
    // before 0 the swell is close to 2.2.
    const float swell = enemy.alive ? 1.0f : 1.0f + 3.0f * (0.4f - enemy.deathTimer);
    // Only kind 2 bobs. Adding anim to the phase keeps enemies with different anim values out of
    // step.
    const float bob = enemy.kind == 2 ? 0.2f * clockSin(3.0f * time + enemy.anim) : 0.0f;
    const Vec3 p = enemy.pos;
    // Parts placed with partOn inherit the bob, swell and yaw from this matrix. The simplex
    // figures are given world positions instead, so each call below has to apply these values
    // itself.
    const Mat4 body = modelMatrix({p.x, p.y + bob, p.z}, {swell, swell, swell}, enemy.yaw, 0.0f, 0.0f);
    const sf::Color accent = eraColour(era, 5);
    const sf::Color main = enemy.kind == 4 ? sf::Color(255, 90, 90, alphaByte(fade)) : fadeColor(accent, fade);

    // Kind 5 returns before the shared figure code and never uses swell, so when it dies it fades
    // at its normal size.
    if (enemy.kind == 5)
    {
        if (enemy.alive)
            drawShadow(p, 0.6f, 0.35f);
        drawHero(leaperPose(enemy, time, fade));
        part(meshes->sphere, {p.x, p.y + 0.55f, p.z}, {0.62f, 0.62f, 0.62f},
             sf::Color(60, 0, 20, alphaByte(0.45f * fade)), false);
        return;
    }
    // The shadow disappears as soon as the enemy dies, while the body is still fading. Kind 2, the
    // one that bobs, has none.
    if (enemy.alive && enemy.kind != 2)
        drawShadow(p, 0.6f, 0.35f);

    // The seed comes from the home cell, so face colours hold while it moves.
    const int seed = enemy.kind + 31 * static_cast<int>(std::floor(5.3f * enemy.home.z)) +
                     7919 * static_cast<int>(std::floor(3.7f * enemy.home.x)) + (enemy.elite ? 3 : 0);
    if (enemy.kind == 3)
    {
        partOn(body, meshes->cylinder, {0.0f, 0.35f, 0.0f}, {0.5f, 0.7f, 0.5f}, fadeColor(eraColour(era, 4), fade),
               true);
        // A quarter turn of pitch lays the upright cylinder along the body's z axis. With length
        // 0.5 around z 0.45 it reaches from 0.2 to 0.7 in front of the centre.
        partOn(body, meshes->cylinder, {0.0f, 1.0f, 0.45f}, {0.14f, 0.5f, 0.14f}, main, true, 0.0f, pi / 2.0f);
        // The height is multiplied by swell by hand so the figure rises with the cylinders, which
        // get the same growth from the body matrix.
        renderer->drawSimplex(*meshes, {p.x, p.y + 1.05f * swell, p.z}, 0.5f * swell, 1.1f * time + enemy.anim,
                              lerpColor(accent, sf::Color(255, 60, 40), 0.5f), sf::Color(60, 15, 15), enemy.yaw,
                              fade, seed);
        return;
    }

    // These two colours carry no fade, because drawSimplex takes the fade as an argument of its
    // own.
    const sf::Color figure = enemy.kind == 4 ? sf::Color(255, 90, 90) : lerpColor(accent, sf::Color(255, 60, 40), 0.45f);
    const sf::Color edge =
        enemy.kind == 4 ? sf::Color(40, 10, 15) : lerpColor(eraColour(era, 4), sf::Color(40, 10, 10), 0.6f);
    const float rate = enemy.kind == 8 && enemy.state == 1 ? 3.0f : 1.1f;
    // The centre sits 1.05 sizes above the feet but at least 0.55, which takes over below a size
    // of about 0.52: size 0.4 would give 0.42 and gets 0.55. Swell scales only the figure, so a
    // dying enemy grows around a fixed centre.
    renderer->drawSimplex(*meshes, {p.x, p.y + std::max(1.05f * enemy.size, 0.55f) + bob, p.z},
                          1.1f * enemy.size * swell, rate * time + enemy.anim, figure, edge, enemy.yaw, fade, seed);
    if (enemy.kind == 2)
    {
        // Multiplying the roll by side mirrors the two wings, so they rise and fall together, up
        // to half a radian either way.
        const float wing = 0.5f * clockSin(14.0f * time);
        for (int side = -1; side <= 1; side += 2)
            partOn(body, meshes->smallSphere, {0.65f * static_cast<float>(side), 0.75f, 0.0f}, {0.45f, 0.06f, 0.25f},
                   sf::Color(255, 255, 255, alphaByte(0.8f * fade)), true, 0.0f, 0.0f,
                   static_cast<float>(side) * wing);
    }
    if (enemy.kind == 1)
        partOn(body, meshes->cone, {0.0f, 1.15f, 0.0f}, {0.15f, 0.3f, 0.15f}, main, true);
}

namespace
{
// Crates, blocks, switch pillars and tower columns replace the slab.
void drawRoleShape(const ModelDrawer& drawer, const Platform& platform, int era)
{
    // The size fields are half extents: the cube is one unit wide and needs them doubled, while
    // the cylinder has radius 1 and takes them as they are.
    const MeshLibrary& meshes = *drawer.meshes;
    const Vec3 p = platform.pos;
    const float hx = platform.sizeX;
    const float hz = platform.sizeZ;
    const float hh = platform.halfHeight;
    const float yaw = platform.yaw;
    const Vec3 middle{p.x, p.y - hh, p.z};
    switch (platform.role)
    {
    case RoleCrate:
    {
        const sf::Color band(110, 70, 35);
        drawer.part(meshes.cube, middle, {2 * hx, 2 * hh, 2 * hz}, sf::Color(170, 115, 60), true, yaw);
        // Each band spans 0.66 to 0.94 of the half height, so it stays inside the crate's top and
        // bottom. The factor 2.04 makes it stand out by 2 percent, since faces in the same plane
        // would flicker.
        for (int i = -1; i <= 1; i += 2)
            drawer.part(meshes.cube, {p.x, p.y - hh + 0.8f * static_cast<float>(i) * hh, p.z},
                        {2.04f * hx, 0.28f * hh, 2.04f * hz}, band, true, yaw);
        drawer.part(meshes.cube, middle, {2.04f * hx, 2.04f * hh, 0.28f * hz}, band, true, yaw);
        break;
    }
    // The base position is added to the yaw, so blocks standing at different x are turned
    // differently.
    case RoleBlock:
        drawer.part(meshes.smallSphere, middle, {1.15f * hx, 1.1f * hh, 1.15f * hz},
                    lerpColor(eraColour(era, 4), sf::Color(120, 120, 120), 0.6f), true, yaw + platform.base.x);
        break;
    case RoleSwitchPillar:
        drawer.part(meshes.cylinder, middle, {0.8f * hx, 2 * hh, 0.8f * hx},
                    lerpColor(eraColour(era, 4), sf::Color(200, 200, 200), 0.4f), true);
        // The cap is 0.2 thick and centred 0.1 down, which puts its upper face exactly at the
        // platform's height.
        drawer.part(meshes.cylinder, {p.x, p.y - 0.1f, p.z}, {hx, 0.2f, hx}, eraColour(era, 3), true);
        break;
    // The caller admits only the roles from RoleCrate to RoleTowerColumn, so a new role placed
    // between them would be drawn as a column until it gets its own case.
    default:  // tower column
        drawer.part(meshes.cylinder, middle, {hx, 2 * hh, hx},
                    lerpColor(eraColour(era, 4), sf::Color(150, 150, 160), 0.3f), true);
        // Rings start 2 below the top and repeat every 3 units: a column 10 high gets them at 2, 5
        // and 8, and one of 2 or less gets none.
        for (float level = 2.0f; level < 2 * hh; level += 3.0f)
            drawer.part(meshes.torus, {p.x, p.y - level, p.z}, Vec3{1, 1, 1} * (1.05f * hx), eraColour(era, 5), true);
        drawer.part(meshes.cone, {p.x, p.y + 1.5f, p.z}, {1.1f * hx, 3.0f, 1.1f * hx},
                    lerpColor(eraColour(era, 5), black, 0.3f), true);
        break;
    }
}

// Alpha is also kept on its own because drawPlatform tests it to decide whether a tower step gets
// its beam.
struct SlabColours
{
    sf::Color top;
    sf::Color side;
    std::uint8_t alpha = 255;
};

// Starts from the era's colours and lets the kind adjust or replace them. The masks in the era 8
// tint keep red within 60..123 and blue within 40..103 for any position: base.x 10 gives 70,
// masked to 6, so red is 66.
SlabColours slabColours(const Platform& platform, int era)
{
    SlabColours c{eraColour(era, 3), eraColour(era, 4), 255};
    switch (platform.kind)
    {
    case KindBlink:
        c.top = lerpColor(c.top, sf::Color(200, 240, 255), 0.5f);
        c.side = lerpColor(c.side, sf::Color(160, 200, 255), 0.5f);
        // Both values are below 255, so a blinking platform stays translucent even while solid.
        c.alpha = platform.solid ? 230 : 45;
        break;
    case KindIce:
        c.top = sf::Color(200, 235, 255);
        c.side = sf::Color(140, 190, 235);
        break;
    case KindCrumble:
        c.top = lerpColor(c.top, sf::Color(90, 70, 60), 0.35f);
        c.side = lerpColor(c.side, sf::Color(40, 30, 30), 0.3f);
        break;
    case KindSpring:
        c.top = era == 5 ? sf::Color(120, 230, 255) : sf::Color(255, 120, 200);
        break;
    case KindArenaFloor:
        c.side = lerpColor(c.side, black, 0.25f);
        break;
    default:
        break;
    }
    // Era 8 tints its moving slabs by their base position.
    if (era == 8 && (platform.kind == KindSlide || platform.kind == KindOrbit))
        c.side = sf::Color(static_cast<std::uint8_t>(60 + (static_cast<int>(7.0f * platform.base.x) & 63)), 30,
                           static_cast<std::uint8_t>(40 + (static_cast<int>(5.0f * platform.base.z) & 63)));
    // Alpha is written last because the cases above replace or blend whole colours, which would
    // overwrite it.
    c.top.a = c.alpha;
    c.side.a = c.alpha;
    return c;
}
}

void ModelDrawer::drawPlatform(const Platform& platform, int era) const
{
    // A crumbled platform is still drawn until its fall offset passes 30, so the player sees it
    // drop.
    if (platform.hidden || (platform.crumbleState == 2 && platform.fallOffset > 30.0f))
        return;
    const Vec3 p = platform.pos;
    const Vec3 base = platform.base;
    const float hx = platform.sizeX;
    const float hz = platform.sizeZ;
    const float hh = platform.halfHeight;
    // Tested before role and kind, so a dormant platform shows nothing but the ring, whose alpha
    // swings between 20 and 80.
    if (platform.dormant)
    {
        // A dormant step shows only its pulsing outline at its base.
        part(meshes->thinRing, {base.x, base.y + 0.05f, base.z}, {hx, 1.0f, hx},
             sf::Color(255, 255, 255, static_cast<std::uint8_t>(static_cast<int>(50.0f + 30.0f * std::sin(3.0f * time)))),
             false);
        return;
    }
    // This range test relies on the four role values being consecutive. Returning here also means
    // these shapes get no support column or spring ring.
    if (platform.role >= RoleCrate && platform.role <= RoleTowerColumn)
    {
        drawRoleShape(*this, platform, era);
        return;
    }

    const SlabColours c = slabColours(platform, era);
    // The slab is a 0.3 thick cap with the body filling the rest, so the half height must exceed
    // 0.15. For a half height of 0.5 the body is 0.7 high and centred 0.65 below the top, ending
    // exactly 1.0 down.
    const float bodyHeight = 2 * hh - 0.3f;
    const Vec3 bodyCentre{p.x, p.y - (0.5f * bodyHeight + 0.3f), p.z};
    const bool gear = platform.round && (platform.kind == KindSpin || (platform.kind == KindOrbit && era == 4));
    if (gear)
    {
        sf::Color teeth = lerpColor(c.top, eraColour(era, 5), 0.3f);
        teeth.a = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(teeth.a) * static_cast<float>(c.alpha) / 255.0f));
        part(meshes->gear, {p.x, p.y - hh, p.z}, {hx, 2 * hh, hx}, teeth, true, platform.spin);
        // The hub is 0.02 taller than the gear and raised by 0.01, so its top shows just above the
        // gear's face while the undersides stay level.
        part(meshes->cylinder, {p.x, p.y - hh + 0.01f, p.z}, {0.25f * hx, 2 * hh + 0.02f, 0.25f * hx}, c.side, true,
             platform.spin);
    }
    else if (platform.round)
    {
        part(meshes->cylinder, {p.x, p.y - 0.15f, p.z}, {hx, 0.3f, hx}, c.top, true);
        // The body is 3 percent narrower than the cap, which leaves a small overhang.
        part(meshes->cylinder, bodyCentre, {0.97f * hx, bodyHeight, 0.97f * hx}, c.side, true);
        if (platform.kind == KindArenaFloor)
            part(meshes->thinRing, {p.x, p.y + 0.03f, p.z}, {0.98f * hx, 1.0f, 0.98f * hx}, eraColour(era, 5), false);
    }
    else
    {
        part(meshes->cube, {p.x, p.y - 0.15f, p.z}, {2 * hx, 0.3f, 2 * hz}, c.top, true, platform.yaw);
        part(meshes->cube, bodyCentre, {1.94f * hx, bodyHeight, 1.94f * hz}, c.side, true, platform.yaw);
    }

    const bool columnKind = platform.kind == KindStatic || platform.kind == KindSpring || platform.kind == KindIce ||
                            platform.kind == KindArenaFloor;
    // Only these kinds stand on a column; slabs that slide, orbit, spin, blink or crumble hang
    // free.
    if (columnKind && platform.role == RoleOrdinary)
        drawSupportColumn(platform, c.side);

    // A tower step reaches back to its tower with a beam and a strut.
    if (platform.role == RoleTowerStep && c.alpha == 255)
    {
        // The offset is measured from the base, but the beam is placed from the current position,
        // so its length and heading hold when the step is displaced.
        const float dx = platform.towerCentre.x - base.x;
        const float dz = platform.towerCentre.z - base.z;
        const float reach = std::sqrt(dx * dx + dz * dz);
        // Besides skipping a stub too short to matter, this keeps the divisions below away from
        // zero.
        if (reach > 0.5f)
        {
            const float heading = std::atan2(dx / reach, dz / reach);
            const sf::Color beam = lerpColor(c.side, black, 0.3f);
            // For an offset of 3 and 4 the reach is 5, so a beam 5 long is centred at 1.5 and 2
            // and joins the step's centre to the tower's. It lies 0.5 to 1.7 half heights down,
            // within the slab's thickness.
            part(meshes->cube, {p.x + dx / 2, p.y - 1.1f * hh, p.z + dz / 2}, {0.7f * hx, 1.2f * hh, reach}, beam, true,
                 heading);
            part(meshes->cube, {p.x + 0.75f * dx, p.y - (2 * hh + 0.6f), p.z + 0.75f * dz}, {0.35f, 1.6f, reach / 2},
                 beam, true, heading, -0.6f);
        }
    }
    if (platform.kind == KindSpring)
    {
        // The shorter half side is used so the ring stays on a narrow slab: 2 by 1 gives 0.6
        // before the pulse.
        const float radius = platform.round ? hx : std::min(hx, hz);
        const float k = 1.0f + 0.05f * clockSin(5.0f * time + base.x);
        part(meshes->torus, {p.x, p.y + 0.05f, p.z}, {0.6f * radius * k, 0.5f, 0.6f * radius * k}, eraColour(era, 5),
             true);
    }
}

void ModelDrawer::drawSupportColumn(const Platform& platform, sf::Color side) const
{
    const Vec3 p = platform.pos;
    const float hx = platform.sizeX;
    const float hz = platform.sizeZ;
    // The column starts 0.02 inside the slab, so no gap shows at the joint.
    const float top = p.y - 2 * platform.halfHeight + 0.02f;
    const float depth = top - groundY;
    // The underside is already at or below the ground, so there is nothing to support.
    if (depth <= 0.0f)
        return;
    const sf::Color column = lerpColor(side, black, 0.28f);
    const sf::Color band = lerpColor(side, black, 0.12f);
    const Vec3 centre{p.x, top - depth / 2, p.z};
    // A band every 7 units keeps tall stages cheap.
    if (platform.round)
    {
        part(meshes->cylinder, centre, {0.96f * hx, depth, 0.96f * hx}, column, true);
        // The first band lies 4 below the column's top: a depth of 20 gives bands at 4, 11 and 18.
        if (depth > 4.0f)
            for (float o = 4.0f; o < depth; o += 7.0f)
                part(meshes->cylinder, {p.x, top - o, p.z}, {0.98f * hx, 0.5f, 0.98f * hx}, band, true);
        return;
    }
    part(meshes->cube, centre, {1.92f * hx, depth, 1.92f * hz}, column, true, platform.yaw);
    if (depth > 4.0f)
        for (float o = 4.0f; o < depth; o += 7.0f)
            part(meshes->cube, {p.x, top - o, p.z}, {1.95f * hx, 0.5f, 1.95f * hz}, band, true, platform.yaw);
}
