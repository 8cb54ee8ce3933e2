// The hub's own sights in the world pass: the watchers orbiting the plaza,
// the great watcher and the presence above it, and the Loom landmark out past
// the unfinished balcony (its sign, pillar ring, lamps, gate and Multi-Stone).
#include "core/game.hpp"
#include "core/maths.hpp"
#include "render/colour.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

const sf::Color loomBlue(70, 150, 255);
// Lamps and stone change from loomBlue to this once awakened; the magic circles stay loomBlue.
const sf::Color paleLight(200, 230, 255);
const sf::Color gateWood(150, 120, 80);
const sf::Color pillarStone(28, 30, 48);

const FigureColours warmSet{sf::Color(255, 140, 40), sf::Color(255, 215, 120), sf::Color(150, 62, 12),
                            sf::Color(255, 236, 190)};
// Worn by the large watchers, the small ones taking warmSet.
const FigureColours goldSet{sf::Color(255, 175, 50), sf::Color(255, 230, 150), sf::Color(140, 80, 10),
                            sf::Color(255, 245, 210)};

// Odd watchers circle one way and even ones the other, starting 60 degrees apart. The rate grows
// from 0.035 for watcher 0 to 0.075 for watcher 5, so the spacing keeps changing.
float orbitAngle(int i, double t)
{
    const float direction = i % 2 == 1 ? 1.0f : -1.0f;
    return clockAngle(direction * t * (0.035f + 0.008f * static_cast<float>(i)) + static_cast<float>(i) * 2.0f * pi / 6.0f +
                      0.3f);
}

// Clamps before converting, so a brightness beyond the range saturates instead of wrapping round.
std::uint8_t byteOf(float value)
{
    return static_cast<std::uint8_t>(static_cast<int>(std::clamp(value, 0.0f, 255.0f)));
}

} // namespace

// Depends only on the index and the game time, with no stored position, so calls at the same time
// agree with the drawn figure. The index picks one of three orbits, 13, 16 or 19 from the hub's
// origin, and odd watchers float 0.35 higher.
Vec3 ZentTimewheel::hubFigurePosition(int i) const
{
    const float r = 13.0f + 3.0f * static_cast<float>(i % 3);
    const float a = orbitAngle(i, time);
    return {r * std::sin(a), 2.6f + 0.35f * static_cast<float>(i % 2) + 0.18f * clockSin(1.4f * time + static_cast<float>(i)),
            r * std::cos(a)};
}

void ZentTimewheel::drawHubFigures()
{
    const double t = time;
    for (int i = 0; i < 6; ++i)
    {
        const Vec3 p = hubFigurePosition(i);
        // Distance is measured from the eye the renderer currently holds; a watcher beyond 110
        // loses its shadow as well.
        if (length(p - renderer.eye) > 110.0f)
            continue;
        // Of the six, watchers 2 and 5 are large, which are also the two on the outermost orbit.
        const bool large = i % 3 == 2;
        // Rate and starting phase both depend on the index, so the watchers don't turn over in
        // step.
        renderer.drawHypercube(meshes, p, large ? 0.62f : 0.5f, (0.8f + 0.07f * static_cast<float>(i)) * t + 1.3f * static_cast<float>(i),
                               large ? goldSet : warmSet, orbitAngle(i, t), 1.0f, i + 1, 1.0f);
        modelDrawer.drawShadow({p.x, 0.0f, p.z}, 0.45f, 0.18f);
    }

    // The great watcher circles at radius 18, one lap taking about 105 units of time. Its heading
    // below uses the same -0.06 rate, so it turns along with its orbit.
    const float q = clockAngle(2.0f - 0.06f * t);
    const Vec3 great{18.0f * std::sin(q), 3.0f + 0.2f * clockSin(2.0f * t), 18.0f * std::cos(q)};
    renderer.drawHypercube(meshes, great, 0.85f, 1.2f * t, defaultFigureColours(), clockAngle(-0.06f * t), 1.0f, 66, 0.6f);
    modelDrawer.drawShadow({great.x, 0.0f, great.z}, 0.55f, 0.2f);

    // Drifts on a circle of radius 0.6 above the origin, between heights 6.0 and 6.6.
    const Vec3 presence{0.6f * clockSin(0.3f * t), 6.3f + 0.3f * clockSin(0.9f * t), 0.6f * clockCos(0.3f * t)};
    renderer.drawRingFigure(meshes, presence, 1.7f, t, 0.0f, 1.0f);
    modelDrawer.drawShadow({presence.x, 0.0f, presence.z}, 1.1f, 0.15f);
}

namespace
{

// Bit 0 of the saved hub flags; the other bits don't matter here.
bool awakened(const ZentTimewheel& game)
{
    return (game.progress().hubFlags & 1) != 0;
}

// Thirty pillars around the Loom, open towards the hub, with their lintels.
void drawPillarRing(const ModelDrawer& drawer, const MeshLibrary& meshes, Vec3 centre, Vec3 d)
{
    // Returns height 0; the callers add the ring's own height through centre.y.
    const auto pillarAt = [&](float a) { return Vec3{centre.x + 36.0f * std::cos(a), 0.0f, centre.z + 36.0f * std::sin(a)}; };
    for (int i = 0; i < 30; ++i)
    {
        const float a = 2.0f * pi * static_cast<float>(i) / 30.0f;
        const Vec3 p = pillarAt(a);
        // Projects the pillar's offset on d, the outward direction. Pillars more than 30 back
        // towards the hub, within about 34 degrees of that side, are left out to form the
        // entrance. This relies on d having length 1.
        if (36.0f * (std::cos(a) * d.x + std::sin(a) * d.z) >= -30.0f)
        {
            drawer.part(meshes.cube, {p.x, centre.y + 8.0f, p.z}, {3.5f, 64.0f, 3.5f}, pillarStone, true, a);
            // Slightly deeper than the pillar, 3.7 against 3.5, so the light strip stands out from
            // the faces instead of coinciding with them.
            drawer.part(meshes.cube, {p.x, centre.y + 4.0f, p.z}, {0.6f, 18.0f, 3.7f}, sf::Color(70, 150, 255, 89), false, a);
        }
        // The lintel is drawn even where the pillar was skipped, so the ring stays closed overhead
        // above the entrance.
        const Vec3 next = pillarAt(a + 2.0f * pi / 30.0f);
        const float dx = next.x - p.x;
        const float dz = next.z - p.z;
        // Neighbouring pillars are about 7.5 apart; the extra 1 makes adjoining lintels overlap at
        // the corners. The z difference is negated because a positive yaw turns the x axis towards
        // negative z.
        drawer.part(meshes.cube, {(p.x + next.x) / 2.0f, centre.y + 38.0f, (p.z + next.z) / 2.0f},
                    {std::hypot(dx, dz) + 1.0f, 2.0f, 2.0f}, pillarStone, true, std::atan2(-dz, dx));
    }
}

// The gate before the stone and its curtain and ribbons of light.
void drawLoomGate(const ModelDrawer& drawer, Renderer& renderer, const MeshLibrary& meshes, Vec3 g, Vec3 d, double t)
{
    // Horizontal and perpendicular to d: for d along +z it is +x. It carries the gate's width,
    // with the posts 12 to either side.
    const Vec3 side{d.z, 0.0f, -d.x};
    const float heading = std::atan2(d.x, d.z);
    drawer.part(meshes.cylinder, g + side * 12.0f + Vec3{0.0f, 14.0f, 0.0f}, {1.3f, 28.0f, 1.3f}, gateWood, true);
    drawer.part(meshes.cylinder, g - side * 12.0f + Vec3{0.0f, 14.0f, 0.0f}, {1.3f, 28.0f, 1.3f}, gateWood, true);
    drawer.part(meshes.cube, g + Vec3{0.0f, 28.3f, 0.0f}, {26.0f, 1.4f, 1.6f}, gateWood, true, heading);
    drawer.part(meshes.cube, g + Vec3{0.0f, 1.2f, 0.0f}, {26.0f, 0.9f, 1.2f}, gateWood, true, heading);

    const sf::Color strands[3] = {sf::Color(120, 220, 255), sf::Color(70, 150, 255), sf::Color(130, 110, 255)};
    for (int k = 0; k < 70; ++k)
    {
        const float o = 22.0f * static_cast<float>(k) / 69.0f - 11.0f;
        // Starts at the strand's top, where the sway is zero, so the first segment joins on
        // without a jump.
        Vec3 previous = g + side * o + Vec3{0.0f, 27.8f, 0.0f};
        for (int j = 1; j <= 14; ++j)
        {
            const float s = static_cast<float>(j) / 14.0f;
            // The factor sin(pi * s) is zero at the top and bottom and one halfway, so both ends
            // stay put while the middle swings up to 0.35 along d.
            const float sway = 0.35f * clockSin(2.3f * t + 0.7f * o + 9.0f * s) * std::sin(pi * s);
            const Vec3 point = g + side * o + d * sway + Vec3{0.0f, 27.8f - 26.0f * s, 0.0f};
            // Time and s have opposite signs, so the bright pulses travel down the strand. Cutting
            // the sine off at zero leaves a steady 0.45 opacity between pulses.
            const float wave = std::max(clockSin(3.0f * t - 6.0f * s + 0.4f * o), 0.0f);
            sf::Color colour = strands[k % 3];
            colour.a = byteOf(255.0f * std::clamp(0.45f + 0.55f * wave, 0.0f, 1.0f));
            renderer.addLine(previous, point, colour, colour);
            previous = point;
        }
    }
    for (int r = 0; r < 14; ++r)
    {
        // Each ribbon's bright spot is shifted by 0.37 of a cycle from the row below, so the rows
        // don't flash together.
        const float p = clockPhase(0.5f * t + 0.37f * static_cast<float>(r), 1.0);
        const Vec3 up{0.0f, 3.0f + 1.8f * static_cast<float>(r), 0.0f};
        for (int j = 0; j < 16; ++j)
        {
            const float f = static_cast<float>(j) / 16.0f;
            // Brightness falls off linearly on both sides of the spot and reaches the floor of
            // 0.25 at a distance of 0.15 of the width.
            const sf::Color colour(110, 180, 255, byteOf(255.0f * std::max(1.0f - 5.0f * std::fabs(f - p), 0.25f)));
            renderer.addLine(g + side * (22.0f * f - 11.0f) + up, g + side * (22.0f * static_cast<float>(j + 1) / 16.0f - 11.0f) + up,
                             colour, colour);
        }
    }
}

// The Multi-Stone on its pedestal with its glow, rays and circle.
void drawMultiStone(const ModelDrawer& drawer, Renderer& renderer, const MeshLibrary& meshes, Vec3 m, double t, bool awake)
{
    drawer.part(meshes.cylinder, m + Vec3{0.0f, 0.6f, 0.0f}, {1.4f, 1.2f, 1.4f}, sf::Color(90, 90, 110), true);
    // The bobbing centre is shared by stone, glow and rays, which therefore move as one; the
    // circle stays on the floor.
    const Vec3 s = m + Vec3{0.0f, 1.9f + 0.15f * clockSin(2.0f * t), 0.0f};
    drawer.part(meshes.bipyramid, s, {0.75f, 1.05f, 0.75f}, awake ? paleLight : loomBlue, false, clockAngle(1.4f * t));
    const float glow = 1.3f + 0.1f * clockSin(5.0f * t);
    drawer.part(meshes.sphere, s, {glow, glow, glow}, sf::Color(70, 150, 255, 63), false);
    for (int i = 0; i < 28; ++i)
    {
        // Steps of 2.399 radians, close to the golden angle, scatter the rays around the stone
        // without visible rows.
        const float a = clockAngle(0.4f * t + 2.399f * static_cast<float>(i));
        const float e = 1.1f * std::sin(1.9f * static_cast<float>(i));
        const float r = 1.6f + 0.6f * clockSin(2.0f * t + 2.7f * static_cast<float>(i));
        // The direction has length 1, so r is the ray's true length, from 1.0 to 2.2. The far end
        // has alpha 0 and fades out.
        renderer.addGlowLine(s, s + Vec3{std::cos(a) * std::cos(e), std::sin(e), std::sin(a) * std::cos(e)} * r,
                             sf::Color(200, 230, 255, 229), sf::Color(70, 150, 255, 0));
    }
    renderer.drawMagicCircle(m + Vec3{0.0f, 0.05f, 0.0f}, {0.0f, 1.0f, 0.0f}, 3.5f, loomBlue, 0.5f * t, awake ? 1.0f : 0.6f);
}

} // namespace

// The Loom: a faint sign in the sky until the Gateway is cast at the balcony,
// then the pillar ring, lamps, gate, stone and, once awakened, the pad home.
void ZentTimewheel::drawHubLandmark()
{
    // An index outside the platform list, such as a negative one, means there is no Loom to draw.
    // The check also guards the platform lookup further down.
    if (level.loomChamberPlatform < 0 || level.loomChamberPlatform >= static_cast<int>(level.platforms.size()))
        return;
    const double t = time;
    const Vec3 d = level.balconyDir;
    if (!hubState.loomGatePassed)
    {
        // The sixth power narrows the sine to brief flashes, visible for a little under a third of
        // each cycle. The cut at zero has to come first, since an even power would turn the
        // negative half into a second flash.
        const float k = std::pow(std::max(clockSin(0.7f * t), 0.0f), 6.0f);
        if (k > 0.05f)
            renderer.drawMagicCircle(d * 64.0f + Vec3{0.0f, 6.0f, 0.0f}, d, k + 0.5f, loomBlue, t, 0.8f * k);
        return;
    }
    const bool awake = awakened(*this);
    // The chamber platform's height is the floor for the pillar ring and the lamps, while the gate
    // and stone take theirs from multiStonePos.
    const float y = level.platforms[static_cast<std::size_t>(level.loomChamberPlatform)].pos.y;
    const Vec3 side{d.z, 0.0f, -d.x};
    drawPillarRing(modelDrawer, meshes, d * 92.0f + Vec3{0.0f, y, 0.0f}, d);
    for (int i = 0; i < 10; ++i)
    {
        for (float s : {-1.0f, 1.0f})
        {
            // Ten pairs line the path from 68 to about 110 out from the hub, 2.1 to either side of
            // its middle.
            const Vec3 q = d * (68.0f + 4.7f * static_cast<float>(i)) + side * (2.1f * s) + Vec3{0.0f, y, 0.0f};
            modelDrawer.part(meshes.cylinder, q + Vec3{0.0f, 0.9f, 0.0f}, {0.15f, 1.8f, 0.15f}, gateWood, true);
            modelDrawer.part(meshes.smallSphere, q + Vec3{0.0f, 1.9f, 0.0f}, {0.22f, 0.22f, 0.22f}, awake ? paleLight : loomBlue,
                             false);
        }
    }
    // The gate stands 5 further out along d than the stone.
    const Vec3 gate = level.multiStonePos + d * 5.0f;
    drawLoomGate(modelDrawer, renderer, meshes, gate, d, t);
    if (!awake)
    {
        for (int i = 0; i < 24; ++i)
        {
            // Until the stone is awakened, streaks leave the gate and run 50 back towards the hub,
            // fading to nothing as p nears 1. The index offsets spread them in phase, width and
            // height.
            const float p = clockPhase(0.6f * t + 0.37f * static_cast<float>(i), 1.0);
            const Vec3 e = gate - d * (50.0f * p) + side * (2.5f * std::sin(2.1f * static_cast<float>(i))) +
                           Vec3{0.0f, std::fmod(0.61f * static_cast<float>(i), 2.5f) + 0.6f, 0.0f};
            renderer.addGlowLine(e, e - d * 3.0f, sf::Color(200, 230, 255, byteOf(160.0f * (1.0f - p))),
                                 sf::Color(120, 180, 255, 0));
        }
    }
    drawMultiStone(modelDrawer, renderer, meshes, level.multiStonePos, t, awake);
    if (!awake && hubState.hubWind > 0.0f)
    {
        const Vec3 p = activeCharacter->state.position;
        for (int i = 1; i <= 3; ++i)
        {
            // Each echo starts from a fresh copy of the hero's current pose, so shifting and
            // fading it leaves the hero's own drawing alone.
            HeroPose echo = makePose();
            // Stronger wind pulls the echoes further back and makes them more visible: at 1 they
            // trail by 1.7, 3.4 and 5.1 with alphas 0.4, 0.2 and 0.13.
            echo.position = p - d * ((1.2f * hubState.hubWind + 0.5f) * static_cast<float>(i)) +
                            side * (0.25f * hubState.hubWind * clockSin(7.0f * t + static_cast<float>(i)));
            echo.alpha = 0.4f * hubState.hubWind / static_cast<float>(i);
            modelDrawer.drawHero(echo);
        }
    }
    // The warp home stands on its pad, rings 1.7 up like a hub door's.
    if (awake)
        modelDrawer.drawWarp(level.loomExitPos + Vec3{0.0f, 1.7f - warpLift, 0.0f}, 0.55f);
}
