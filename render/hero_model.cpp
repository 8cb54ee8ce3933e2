// The hero model: any of the 25 heroes composed from primitive meshes, posed
// by a HeroPose. Everything a hero row changes comes from its body shape,
// segment count, colour and ability; the pose adds squash, spin and effects.
#include "render/model_drawer.hpp"

#include "core/maths.hpp"
#include "render/colour.hpp"
#include "render/mesh.hpp"
#include "render/renderer.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Ball bodies use this one colour for the eyes and for the seven dots of the smile.
const sf::Color buttonEye(60, 40, 10);

// Truncates instead of rounding and doesn't clamp, so callers keep their values within 0 to 255.
std::uint8_t byteOf(float value)
{
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

// The cycling colour of the super form at a phase, opaque.
sf::Color rainbowAt(float phase, std::uint8_t alpha)
{
    // Each channel maps its sine from -1..1 to 0..1 and then to 80..255, so no channel drops below
    // 80 or passes 255. The offsets 2.1 and 4.2 set the channels about a third of a turn apart.
    return sf::Color(byteOf(80.0f + 175.0f * (0.5f + 0.5f * std::sin(phase))),
                     byteOf(80.0f + 175.0f * (0.5f + 0.5f * std::sin(phase + 2.1f))),
                     byteOf(80.0f + 175.0f * (0.5f + 0.5f * std::sin(phase + 4.2f))), alpha);
}

// The hero colour darkened to 55 % for lids, fins, axles and feet.
sf::Color darkOf(const Rgba& colour, float alpha)
{
    // Takes away 45 % of the channel, so 200 becomes about 110.
    const auto dark = [](std::uint8_t x) { return byteOf(static_cast<float>(x) - 0.45f * static_cast<float>(x)); };
    const float a = static_cast<float>(colour.a);
    // A translucent hero colour gets a more solid dark one: 45 % of the missing opacity is added,
    // so an alpha of 155 becomes about 200 while 255 stays 255. The pose's alpha is applied
    // afterwards.
    const std::uint8_t opaque = byteOf((255.0f - a) * 0.45f + a);
    return sf::Color(dark(colour.r), dark(colour.g), dark(colour.b), byteOf(static_cast<float>(opaque) * alpha));
}
}

// Parts drawn with partOn inherit the body matrix, with its position, scale and turn. Parts drawn
// with part are placed in world space and must apply the pose's scale themselves, as the glow,
// shield and bubble do.
void ModelDrawer::drawHero(const HeroPose& pose) const
{
    const std::vector<Hero>& heroes = heroTable();
    // A hero number outside the table falls back to the first or last row instead of indexing past
    // it.
    const Hero& hero = heroes[static_cast<std::size_t>(std::clamp(pose.hero, 0, heroRowCount - 1))];
    const float alpha = std::clamp(pose.alpha, 0.0f, 1.0f);
    // Positive squash flattens and widens the body, negative stretches it. At the upper limit of
    // 0.4 a non-ball body is 0.7 wide and 0.49 high, against 0.5 and 0.82 at rest.
    const float s = std::clamp(pose.squash, -0.3f, 0.4f);
    const double t = pose.time;
    const Vec3 p = pose.position;
    const Mat4 body = modelMatrix(p, {pose.scale, pose.scale, pose.scale}, pose.yaw + pose.spin, 0.0f, 0.0f);

    // Main colour: the hero's own, or the cycling super-form colours with their glow.
    sf::Color main = pose.rainbow ? rainbowAt(clockAngle(6.0f * time), 255) : toColour(hero.colour);
    // Only the main colour takes the pose's alpha here; the super-form glow below keeps its fixed
    // 76.
    main.a = byteOf(static_cast<float>(main.a) * alpha);
    if (pose.rainbow)
        part(meshes->sphere, {p.x, p.y + 0.55f, p.z}, Vec3{1, 1, 1} * (0.95f * pose.scale),
             rainbowAt(clockAngle(6.0f * time + 2.0f), 76), false);
    // Built from the hero's own colour even in the super form, so lids and feet don't cycle.
    const sf::Color dark = darkOf(hero.colour, alpha);
    // The centre sinks by the same factor that shortens the body, so a flattened body settles
    // towards its feet instead of hovering.
    const float centre = 0.55f * (1.0f - s);

    // Effects that stay in world space and ignore the pose's scale and alpha.
    if (pose.trail)
        for (int i = 1; i <= 4; ++i)
        {
            // Each puff lies further behind the facing direction, smaller, redder and fainter: the
            // first is 0.45 back at size 0.46 and alpha 160, the fourth 1.8 back at size 0.19 and
            // alpha 40.
            const float back = 0.45f * static_cast<float>(i);
            part(meshes->smallSphere, p + Vec3{-std::sin(pose.yaw) * back, 0.55f, -std::cos(pose.yaw) * back},
                 Vec3{1, 1, 1} * (0.55f - 0.09f * static_cast<float>(i)),
                 sf::Color(255, byteOf(210.0f - 35.0f * static_cast<float>(i)), 40,
                           byteOf(200.0f - 40.0f * static_cast<float>(i))),
                 false);
        }
    if (pose.sparkles)
        for (int i = 0; i < 3; ++i)
        {
            // Steps of 2.1 radians spread the three sparkles almost evenly around the circle.
            const float a = clockAngle(2.1f * static_cast<float>(i) + 20.0f * time);
            part(meshes->smallSphere, {p.x + 0.6f * std::cos(a), p.y + 0.3f, p.z + 0.6f * std::sin(a)},
                 {0.08f, 0.08f, 0.08f}, sf::Color(255, 255, 255, 180), false);
        }

    // Wings of the winged abilities, and the glider planes.
    if (hero.ability == 2 || hero.ability == 3)
    {
        const sf::Color wing = withAlpha(hero.ability == 3 ? sf::Color(255, 215, 0) : sf::Color(245, 250, 255),
                                         255.0f * alpha);
        // At rest the roll sways between 0.2 and 0.6; a full flap of 1 takes off another 0.9 and
        // swings the wings past level. Multiplying by the side mirrors the two wings.
        const float roll = 0.4f - (0.2f * clockSin(8.0f * t) + 0.9f * pose.flap);
        for (int side = -1; side <= 1; side += 2)
            partOn(body, meshes->smallSphere, {0.62f * static_cast<float>(side), 0.75f, -0.2f},
                   {0.55f, 0.1f, 0.3f}, wing, true, 0.0f, 0.0f, static_cast<float>(side) * roll);
    }
    if (pose.glide)
        for (int side = -1; side <= 1; side += 2)
            partOn(body, meshes->cube, {0.55f * static_cast<float>(side), 0.9f, -0.1f}, {0.6f, 0.04f, 0.35f},
                   withAlpha(sf::Color(255, 255, 255), 255.0f * (0.8f * pose.alpha)), true, 0.0f, 0.0f,
                   0.15f * static_cast<float>(side));

    // A segment count of 40 or more selects the ball body, whatever the body kind says.
    const bool round = hero.bodySegments >= 40;
    if (round)
    {
        // A ball body rolls with the spin; its button face rolls with it.
        partOn(body, meshes->sphere, {0.0f, centre, 0.0f}, Vec3{1, 1, 1} * (0.52f * (1.0f + 0.3f * s)), main,
               true, 0.0f, 3.0f * pose.spin, 0.0f);
        // Repeats the ball's centre and its 3 * spin rotation, so face offsets are measured from
        // the ball's centre and stay fixed to its surface. Both must change together, or the face
        // slides over the ball.
        const Mat4 face = mul(body, modelMatrix({0.0f, centre, 0.0f}, {1, 1, 1}, 0.0f, 3.0f * pose.spin, 0.0f));
        drawFaceEyes(face, {0.0f, 0.12f, 0.46f}, 0.16f, 0.08f, buttonEye, buttonEye);
        for (int i = 0; i < 7; ++i)
        {
            // The angle runs from 0.2 pi to 0.8 pi. The middle dot hangs lowest at -0.23 and the
            // end dots sit at about -0.16, which bends the row into a smile.
            const float a = 0.2f * pi + 0.1f * pi * static_cast<float>(i);
            partOn(face, meshes->smallSphere, {0.25f * std::cos(a), -0.05f - 0.18f * std::sin(a), 0.47f},
                   {0.035f, 0.035f, 0.035f}, buttonEye, true);
        }
    }
    else
    {
        const float w = 0.5f * (1.0f + s);
        const float h = 0.82f * (1.0f - s);
        const Mesh& shape = meshes->shape(hero.bodyKind, hero.bodySegments);
        // Only body kind 3 turns by itself. The lid and shine band reuse this angle to stay
        // aligned with the body's edges, while the face doesn't turn.
        const float turn = hero.bodyKind == 3 ? clockAngle(0.8f * t) : 0.0f;
        const bool gilded = hero.ability == 3 && !pose.rainbow;
        partOn(body, shape, {0.0f, centre, 0.0f}, {w, h, w}, main, true, turn);

        if (hero.bodyKind == 0)
            partOn(body, shape, {0.0f, centre + 0.5f * h + 0.02f, 0.0f}, {0.8f * w, 0.04f, 0.8f * w},
                   gilded ? withAlpha(sf::Color(255, 236, 150), 255.0f * alpha) : dark, true, turn);
        if (gilded)
        {
            // The band climbs from just above the bottom of the body to just below its top while
            // the phase is under 1; above that nothing is drawn, which leaves a pause between
            // sweeps.
            const float band = clockPhase(0.6f * t, 1.8f);
            if (band < 1.0f)
                partOn(body, shape, {0.0f, centre + (band - 0.5f) * h * 0.95f, 0.0f}, {1.03f * w, 0.06f, 1.03f * w},
                       withAlpha(sf::Color(255, 250, 215), 255.0f * (0.8f * pose.alpha)), false, turn);
            partOn(body, meshes->smallSphere, {0.22f, centre + 0.45f * h, 0.3f},
                   Vec3{1, 1, 1} * (0.04f + 0.06f * (0.5f + 0.5f * clockSin(4.0f * t))),
                   withAlpha(sf::Color(255, 255, 230), 255.0f * alpha), false);
        }
        // The axle is 0.06 longer than the body, so it shows at both ends.
        if (hero.bodyKind == 3)
            partOn(body, meshes->cylinder, {0.0f, centre, 0.0f}, {0.2f, h + 0.06f, 0.2f}, dark, true);
        if (hero.bodyKind == 2)
            partOn(body, meshes->cone, {0.0f, centre + 0.5f * h + 0.18f, 0.0f}, {0.08f, 0.35f, 0.08f},
                   withAlpha(sf::Color(255, 250, 160), 255.0f * alpha), true);
        if (hero.bodyKind == 1)
            partOn(body, meshes->cone, {0.0f, centre + 0.3f, -0.42f}, {0.18f, 0.35f, 0.06f}, dark, true, 0.0f,
                   -0.7f);

        const float lift = hero.bodyKind == 1 ? 0.04f : 0.1f;
        // Distance from the axis to the face, chosen per body kind. It's scaled by 1 + s below,
        // like the body's width, so the eyes follow the surface as it squashes.
        const float depth = hero.bodyKind == 2 ? 0.5f : (hero.bodyKind == 1 ? 0.41f : 0.47f);
        drawFaceEyes(body, {0.0f, centre + lift, depth * (1.0f + s)}, 0.15f, 0.11f, sf::Color(255, 255, 255),
                     sf::Color(20, 20, 40));
    }

    // Feet swing only while the pose carries no squash at all.
    const float swing = pose.squash == 0.0f ? 1.0f : 0.0f;
    // The side factor also flips the swing, so one foot goes forward as the other goes back.
    for (int side = -1; side <= 1; side += 2)
        partOn(body, meshes->smallSphere,
               {0.22f * static_cast<float>(side), 0.09f, 0.12f * static_cast<float>(std::sin(14.0f * t)) * swing * static_cast<float>(side)},
               {0.14f, 0.09f, 0.2f}, dark, true);

    if (pose.shield)
        part(meshes->sphere, {p.x, p.y + 0.55f, p.z}, Vec3{1, 1, 1} * (0.85f * pose.scale),
             sf::Color(120, 200, 255, 90), false);
    // Pulses between 0.96 and 1.04 times the pose's scale, so it encloses the shield's 0.85 when
    // both are on.
    if (pose.bubble)
        part(meshes->sphere, {p.x, p.y + 0.6f, p.z}, Vec3{1, 1, 1} * (pose.scale * (1.0f + 0.04f * clockSin(6.0f * time))),
             sf::Color(180, 230, 255, 80), true);
}
