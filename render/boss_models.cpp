// Boss models and boss hazards: a boss drawn as a hero, as the hypercube or as
// the generic body with two accessories and a face; and the rings, beams,
// falling circles and eruptions it leaves on the arena floor.
#include "render/model_drawer.hpp"

#include "core/maths.hpp"
#include "play/boss.hpp"
#include "render/colour.hpp"
#include "render/mesh.hpp"
#include "render/renderer.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// How far the boss has grown in: it appears over 1.6 s and shrinks away once down.
float growthOf(const Boss& boss, double time)
{
    // The scale rises as stateTime falls: 2.2 gives 0, 1.4 gives 0.5, and 0.6 or less gives full
    // size.
    if (boss.state == BossAppear)
        return std::clamp(1.0f - (boss.stateTime - 0.6f) / 1.6f, 0.0f, 1.0f);
    // The scale follows stateTime down from 1 at 2.5 to 0.5 at 1.25, with a 5% shiver on top. The
    // max stops a negative timer from giving a negative scale, which would turn the model inside
    // out.
    if (boss.state == BossDown)
        return (1.0f + 0.05f * clockSin(40.0f * time)) * std::max(boss.stateTime / 2.5f, 0.0f);
    return 1.0f;
}
}

// Tries the looks in a fixed order and returns after the first that fits: burrowed mound, hero,
// hypercube, then the generic body. The shadow comes before them all.
void ModelDrawer::drawBoss(const Boss& boss, float floorY) const
{
    if (boss.state == BossGone)
        return;
    const float g = growthOf(boss, time);
    // A scale near 0 would leave nothing to see, and returning here also holds back the shadow,
    // which is not scaled by g.
    if (g <= 0.01f)
        return;
    const BossInfo& row = boss.info();
    const float d = row.size;
    // The blink changes with every 0.05 s of cooldown: 0.32 gives 6, even, so white; 0.27 gives 5,
    // odd, so the normal colours. The first test is needed because a cooldown of 0 would also
    // count as even.
    const bool flash = boss.hitCooldown > 0.0f && static_cast<int>(20.0f * boss.hitCooldown) % 2 == 0;
    const sf::Color white = sf::Color::White;
    const sf::Color body = fadeColor(flash ? white : toColour(row.colour), boss.visibility);
    const sf::Color accent = fadeColor(flash ? white : toColour(row.accent), boss.visibility);
    const sf::Color eye = fadeColor(white, boss.visibility);
    const sf::Color dark =
        fadeColor(flash ? white : lerpColor(toColour(row.colour), sf::Color::Black, 0.5f), boss.visibility);
    // lift raises the model but not the shadow, which stays at floorY and so shows how high the
    // boss is.
    const Vec3 at{boss.position.x, boss.position.y + boss.lift, boss.position.z};
    const float rock = boss.state == BossWornOut ? 0.15f * clockSin(3.0f * time) : 0.0f;
    // Growth is part of this frame, so what partOn places in it shrinks towards the boss's feet.
    // The hero and the hypercube are not drawn through the frame and multiply by g themselves.
    const Mat4 frame = modelMatrix(at, {g, g, g}, boss.yaw, 0.0f, rock);
    const bool burrower = boss.index == 5;

    if (!boss.intangible || burrower)
        drawShadow({boss.position.x, floorY, boss.position.z}, 1.1f * d, 0.4f);
    if (burrower && boss.intangible)
    {
        // Taking lift off again cancels the lift already in the frame: at full growth and without
        // rocking the cone sits 0.5 above boss.position, whatever lift is.
        partOn(frame, meshes->cone, {0.0f, 0.5f - boss.lift, 0.0f}, {0.6f, 1.4f, 0.15f}, accent, true);
        const float k = 1.4f + clockPhase(time, 1.0);
        part(meshes->thinRing, {boss.position.x, floorY + 0.05f, boss.position.z}, {k, 1.0f, k},
             sf::Color(255, 255, 255, 120), false);
        return;
    }
    if (row.heroModel >= 0)
    {
        HeroPose pose;
        pose.hero = row.heroModel;
        pose.position = at;
        pose.yaw = boss.yaw;
        pose.spin = boss.state == BossDown ? clockAngle(12.0f * time) : 0.0f;
        pose.squash = boss.state == BossWornOut ? 0.25f + 0.1f * clockSin(6.0f * time) : 0.0f;
        pose.time = time;
        pose.alpha = boss.visibility;
        pose.scale = 1.25f * d * g;
        // The pose is given no body colour, so the hit blink is passed on as the shield flag,
        // which goes on and off with it.
        pose.shield = flash;
        drawHero(pose);
        return;
    }
    // The choice hangs on the row's name: after a rename this boss would fall through to the
    // generic body.
    if (row.name == "Hunter Vex")
    {
        const float speed = boss.state == BossDown ? 4.0f : boss.state == BossWornOut ? 0.4f : 1.2f;
        FigureColours colours = defaultFigureColours();
        if (flash)
            colours = {white, white, sf::Color(200, 200, 200), white};
        renderer->drawHypercube(*meshes, {at.x, at.y + 1.25f * d * g, at.z}, 0.85f * d * g, speed * time, colours,
                                boss.yaw, boss.visibility, 66, 0.6f);
        return;
    }
    drawGenericBoss(boss, frame, body, accent, dark, eye);
}

// Works in the frame built by drawBoss, so position, yaw, rocking and growth need no care here.
// The colours come in already blinked and faded by visibility.
void ModelDrawer::drawGenericBoss(const Boss& boss, const Mat4& frame, sf::Color body, sf::Color accent,
                                  sf::Color dark, sf::Color eye) const
{
    const BossInfo& row = boss.info();
    const float d = row.size;
    const double t = time;
    const Vec3 c{0.0f, 1.1f * d, 0.0f};
    switch (row.bodyKind)
    {
    case 0:
        partOn(frame, meshes->sphere, c, {d, 0.9f * d, d}, body, true);
        break;
    case 1:
        partOn(frame, meshes->cube, c, {1.6f * d, 1.5f * d, 1.4f * d}, body, true, 0.1f * clockSin(t));
        break;
    case 2:
        partOn(frame, meshes->bipyramid, c, {0.9f * d, 1.2f * d, 0.9f * d}, body, true, clockAngle(0.8f * t));
        break;
    case 3:
        partOn(frame, meshes->cone, {0.0f, 1.3f * d, 0.0f}, {d, 1.8f * d, d}, body, true);
        partOn(frame, meshes->sphere, {0.0f, 0.5f * d, 0.0f}, {d, 0.35f * d, d}, body, true);
        break;
    case 4:
        partOn(frame, meshes->gear, c, {d, 0.8f * d, d}, body, true, clockAngle(t));
        break;
    case 5:
        partOn(frame, meshes->shape(2, 5), c, {d, 1.1f * d, d}, body, true, clockAngle(0.6f * t));
        break;
    default:
        partOn(frame, meshes->shape(0, 6), c, {0.9f * d, 1.5f * d, 0.9f * d}, body, true);
        break;
    }
    drawBossAccessory(row.accessory1, frame, c, d, body, accent, dark, eye);
    drawBossAccessory(row.accessory2, frame, c, d, body, accent, dark, eye);
    drawBossFace(row.face, frame, d, accent, eye);
}

// Faces 1 and 2 are one eye and a pair; other numbers give three small spots. Positions are local
// to the frame, where +z is the front.
void ModelDrawer::drawBossFace(int face, const Mat4& frame, float d, sf::Color accent, sf::Color eye) const
{
    const Vec3 f{0.0f, 1.3f * d, 0.85f * d};
    const sf::Color pupil(20, 10, 30);
    if (face == 1)
    {
        partOn(frame, meshes->smallSphere, f, {0.32f * d, 0.32f * d, 0.15f}, eye, true);
        // The pupil goes 0.1 further forward than the eye, or the eye would cover it.
        partOn(frame, meshes->smallSphere, f + Vec3{0.0f, 0.0f, 0.1f}, {0.15f * d, 0.15f * d, 0.08f}, pupil, true);
    }
    else if (face == 2)
    {
        drawFaceEyes(frame, f, 0.3f * d, 0.14f * d, eye, pupil);
    }
    else
    {
        for (int i = -1; i <= 1; ++i)
        {
            const float side = static_cast<float>(i);
            partOn(frame, meshes->smallSphere, {0.38f * d * side, 1.3f * d - 0.1f * d * std::fabs(side), 0.85f * d},
                   {0.14f * d, 0.16f * d, 0.1f}, accent, false);
        }
    }
}

// Kinds 0 to 6 have a case and other numbers give the crown, so no number stands for "no
// accessory". Offsets start from the body centre c, apart from the legs.
void ModelDrawer::drawBossAccessory(int kind, const Mat4& frame, Vec3 c, float d, sf::Color body,
                                    sf::Color accent, sf::Color dark, sf::Color eye) const
{
    (void)eye;
    const double t = time;
    switch (kind)
    {
    case 0:  // horns
        // Stepping by 2 visits -1 and 1. Multiplying the sideways offset and the roll by the side
        // gives a mirrored pair.
        for (int side = -1; side <= 1; side += 2)
        {
            const float s = static_cast<float>(side);
            partOn(frame, meshes->cone, {c.x + 0.5f * d * s, c.y + 0.95f * d, c.z}, {0.2f, 0.7f * d, 0.2f}, accent,
                   true, 0.0f, 0.0f, -0.35f * s);
        }
        break;
    case 1:  // fins
        for (int side = -1; side <= 1; side += 2)
        {
            const float s = static_cast<float>(side);
            partOn(frame, meshes->smallSphere, {c.x + 1.2f * d * s, c.y + 0.3f * d, c.z - 0.2f},
                   {d, 0.08f, 0.5f * d}, alphaTimes(accent, 0.9f), true, 0.0f, 0.0f, 0.5f * clockSin(6.0f * t) * s);
        }
        break;
    case 2:  // legs, placed from the feet
        for (int i = 0; i < 4; ++i)
        {
            const float x = (i % 2 == 1 ? 0.6f : -0.6f) * d;
            const float z = (i < 2 ? -0.5f : 0.5f) * d;
            partOn(frame, meshes->cube, {x, 0.3f * d, z}, {0.25f, 0.7f * d, 0.25f}, dark, true, 0.0f,
                   0.35f * clockSin(10.0f * t + 1.6f * static_cast<float>(i)));
        }
        break;
    case 3:  // arms
        for (int side = -1; side <= 1; side += 2)
        {
            const float s = static_cast<float>(side);
            partOn(frame, meshes->cube, {c.x + 1.15f * d * s, c.y - 0.1f * d, c.z}, {0.35f * d, 1.1f * d, 0.35f * d},
                   dark, true, 0.0f, 0.5f * clockSin(3.0f * t) * s, 0.2f * s);
        }
        break;
    case 4:  // spikes pointing outwards
        for (int i = 0; i < 8; ++i)
        {
            const float a = static_cast<float>(i) * pi / 4.0f;
            // Yaw points along (sin, cos) in x and z while the offset uses (cos, sin), hence pi /
            // 2 - a: spike 2 lies on +z and gets yaw 0. The pitch of pi / 2 then lays the cone
            // down along that direction.
            partOn(frame, meshes->cone, {c.x + 0.95f * d * std::cos(a), c.y, c.z + 0.95f * d * std::sin(a)},
                   {0.18f, 0.6f * d, 0.18f}, accent, true, pi / 2.0f - a, pi / 2.0f);
        }
        break;
    case 5:  // halo
        partOn(frame, meshes->torus, c, {1.4f * d, 1.4f * d, 1.4f * d}, accent, false, clockAngle(1.5f * t), 0.5f);
        partOn(frame, meshes->torus, c, {1.7f * d, 1.7f * d, 1.7f * d}, alphaTimes(accent, 0.6f), false, clockAngle(-t), -0.4f,
               0.3f);
        break;
    case 6:  // tail
        for (int i = 1; i <= 4; ++i)
        {
            const float k = static_cast<float>(i);
            // The beads shrink from 0.38 d to 0.17 d, while their sideways sway grows with k and
            // lags by 1 rad per bead, so a wave runs towards the tip.
            const float size = (0.45f - 0.07f * k) * d;
            partOn(frame, meshes->smallSphere,
                   {c.x + 0.3f * k * static_cast<float>(std::sin(4.0f * t - k)), c.y - 0.3f * d, c.z - (0.6f + 0.45f * k) * d},
                   {size, size, size}, i % 2 == 1 ? dark : body, true);
        }
        break;
    default:  // crown
        partOn(frame, meshes->gear, {c.x, c.y + 1.05f * d, c.z}, {0.5f * d, 0.35f * d, 0.5f * d},
               sf::Color(255, 215, 60), true);
        break;
    }
}

// Reads the boss's hazard lists without looking at its state or visibility, so a hazard keeps its
// full colour while the boss fades or blinks.
void ModelDrawer::drawBossHazards(const Boss& boss, float floorY) const
{
    const BossInfo& row = boss.info();
    const sf::Color accent = toColour(row.accent);
    const int a = accent.a;
    for (const ShockRing& ring : boss.rings)
    {
        const float k = ring.radius + 0.5f;
        // Holds 0.9 until the last second of life, then falls with it: life 0.5 gives 0.45.
        const float fade = std::clamp(0.9f * std::min(ring.life, 1.0f), 0.0f, 1.0f);
        part(meshes->ring, {ring.centre.x, ring.centre.y + 0.08f, ring.centre.z}, {k, 1.0f, k},
             withAlpha(accent, static_cast<float>(a) * fade), false);
    }
    for (const Beam& beam : boss.beams)
    {
        // The mesh is centred on its position, so the beam needs its midpoint: length 10 at yaw 0
        // puts it 5 units along +z from the origin.
        const Vec3 m = beam.origin + Vec3{std::sin(beam.yaw), 0.0f, std::cos(beam.yaw)} * (beam.length / 2.0f);
        if (beam.warning > 0.0f)
        {
            part(meshes->cube, {m.x, floorY + 0.05f, m.z}, {0.15f, 0.04f, beam.length}, sf::Color(255, 60, 60, 140),
                 false, beam.yaw);
            continue;
        }
        const sf::Color light = towardsColor(accent, sf::Color::White, 0.4f);
        // Moves the alpha 40% of the way to 255, as the colour goes to white: 200 becomes 222,
        // then 0.85 of that is drawn.
        const auto lightAlpha = static_cast<std::uint8_t>(0.4f * static_cast<float>(255 - a) + static_cast<float>(a));
        part(meshes->cube, {m.x, floorY + 0.6f, m.z}, {0.35f, 0.35f, beam.length},
             withAlpha(light, static_cast<float>(lightAlpha) * 0.85f), false, beam.yaw);
    }
    for (const SlamCircle& slam : boss.slams)
    {
        // u falls from 1 to 0 as the slam comes: at a warning of 0.55 it is 0.5, so the disc has
        // grown to 0.8 of its size, its alpha is 170 and the ball hangs 7.6 above the centre.
        const float u = std::clamp(slam.warning / 1.1f, 0.0f, 1.0f);
        const float w = 1.0f - 0.4f * u;
        part(meshes->disc, {slam.centre.x, slam.centre.y + 0.06f, slam.centre.z}, {1.5f * w, w, 1.5f * w},
             sf::Color(255, 40, 40, static_cast<std::uint8_t>(static_cast<int>(120.0f + 100.0f * (1.0f - u)))), false);
        if (slam.warning > 0.0f)
        {
            const bool star = boss.index == 6;
            const sf::Color ball = star ? sf::Color(255, 250, 150) : lerpColor(toColour(row.colour), accent, 0.3f);
            part(meshes->smallSphere, {slam.centre.x, slam.centre.y + 0.6f + 14.0f * u, slam.centre.z},
                 {0.7f, 0.7f, 0.7f}, ball, !star, clockAngle(3.0f * time));
        }
        else
        {
            part(meshes->cylinder, {slam.centre.x, slam.centre.y + 4.0f, slam.centre.z}, {0.4f, 8.0f, 0.4f},
                 withAlpha(accent, 0.7f * static_cast<float>(a)), false);
        }
    }
    for (const Orb& orb : boss.orbs)
    {
        if (orb.warning > 0.0f)
        {
            const float blink = std::clamp(0.5f + 0.15f * static_cast<float>(std::sin(20.0f * time)), 0.0f, 1.0f);
            part(meshes->disc, {orb.centre.x, orb.centre.y + 0.06f, orb.centre.z}, {orb.radius, 1.0f, orb.radius},
                 withAlpha(accent, static_cast<float>(a) * blink), false);
        }
        else
        {
            part(meshes->cylinder, {orb.centre.x, orb.centre.y + 1.5f, orb.centre.z}, {orb.radius, 3.0f, orb.radius},
                 withAlpha(accent, 0.75f * static_cast<float>(a)), false);
        }
    }
}

// Adds light on top of what drawBossHazards draws, from the same orbs and beams. The shots are not
// matched to a boss here, but once this one is gone they get no circle from this function.
void drawBossMagicEffects(Renderer& renderer, const Boss& boss, const std::vector<Shot>& shots, double time)
{
    if (boss.state == BossGone)
        return;
    const float size = boss.size();
    const Vec3& p = boss.position;
    if (boss.magicFlash > 0.0f)
    {
        // Full strength until magicFlash drops under 2/3, then a fade: 0.4 gives 0.6.
        const float f = std::min(1.5f * boss.magicFlash, 1.0f);
        const Vec3 above{p.x, p.y + boss.lift + 2.0f * size + 1.5f, p.z};
        renderer.drawMagicCircle(above, renderer.eye - above, 0.6f * size + 1.4f, bossMagicColour(boss, 1.0f),
                                 3.0f * time, f);
        renderer.drawMagicCircle({p.x, p.y + 0.08f, p.z}, {0.0f, 1.0f, 0.0f}, 2.0f * size + 1.0f,
                                 bossMagicColour(boss, 1.0f), -2.0f * time, 0.8f * f);
    }
    for (const Orb& orb : boss.orbs)
    {
        const float alpha = orb.warning > 0.0f ? 0.5f + 0.5f * clockSin(20.0f * time) : 1.0f;
        renderer.drawMagicCircle(orb.centre + Vec3{0.0f, 0.1f, 0.0f}, {0.0f, 1.0f, 0.0f}, orb.radius,
                                 bossMagicColour(boss, 1.0f), 4.0f * time, alpha);
    }
    for (const Beam& beam : boss.beams)
    {
        const bool warning = beam.warning > 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            const Vec3 from{beam.origin.x, beam.origin.y + 0.6f + 0.15f * static_cast<float>(i), beam.origin.z};
            const Vec3 to = from + Vec3{std::sin(beam.yaw), 0.0f, std::cos(beam.yaw)} * beam.length;
            renderer.addGlowLine(from, to, bossMagicColour(boss, warning ? 0.35f : 1.0f),
                                 bossMagicColour(boss, warning ? 0.1f : 0.6f));
        }
    }
    // The velocity is the circle's normal, so it stands across the line of flight.
    for (const Shot& shot : shots)
        if (shot.magic)
            renderer.drawMagicCircle(shot.position, shot.velocity, 0.5f, shot.colour, 6.0f * time, 1.0f);
}
