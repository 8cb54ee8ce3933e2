// The stage things without a model of their own, drawn after the enemies:
// grind rails, bounce pads, launchers, relics, the trial stone and its orbs,
// the running ambush ring and the extra parts of elite and special enemies.
// Also the game's challenge props call of the world pass.
#include "render/challenge_props.hpp"

#include "core/game.hpp"
#include "core/maths.hpp"
#include "render/colour.hpp"
#include "render/mesh.hpp"
#include "render/renderer.hpp"
#include "world/level.hpp"

#include <cmath>
#include <cstdint>

namespace
{
const sf::Color white(255, 255, 255, 255);

bool within(Vec3 eye, Vec3 point, float distance)
{
    return length(point - eye) < distance;
}

Vec3 up(float y)
{
    return {0.0f, y, 0.0f};
}

Vec3 uniform(float s)
{
    return {s, s, s};
}


// Vectors shorter than 1e-6 come back as zero instead of being divided by their length. drawRail
// depends on it for doubled points and for vertical stretches, where the cross product is zero:
// the lines then meet in the middle instead of becoming NaN.
Vec3 unitOrZero(Vec3 v)
{
    const float size = length(v);
    return size < 1e-6f ? Vec3{} : v * (1.0f / size);
}

// Two rails of two lines each, then beads running along at 6 units a second.
void drawRail(const ModelDrawer& d, const Rail& rail)
{
    const sf::Color gold(255, 215, 130);
    // Written as i + 1 < size because size() - 1 would wrap round for an empty rail.
    for (std::size_t i = 0; i + 1 < rail.points.size(); ++i)
    {
        const Vec3 a = rail.points[i];
        const Vec3 b = rail.points[i + 1];
        const Vec3 side = unitOrZero(cross(unitOrZero(b - a), {0.0f, 1.0f, 0.0f})) * 0.18f;
        for (float j : {-1.0f, 1.0f})
            for (float v : {-0.05f, 0.0f})
                d.renderer->addLine(a + side * j + up(v), b + side * j + up(v), gold, gold);
    }
    // The first bead slides from 0 to 1.5 and jumps back every 0.25 s, just as it reaches the
    // place where the second one started, so the row seems to run without a break. With a phase of
    // 1 and a total of 4 the beads stand at 1 and 2.5.
    for (float distance = clockPhase(6.0f * d.time, 1.5); distance < rail.total; distance += 1.5f)
        d.part(d.meshes->smallSphere, rail.sample(distance), uniform(0.09f), sf::Color(255, 240, 180), false);
}

void drawBouncePad(const ModelDrawer& d, const BouncePad& pad)
{
    d.part(d.meshes->disc, pad.pos + up(0.04f), {1.3f, 1.0f, 1.3f}, sf::Color(40, 120, 110), true, pad.yaw);
    const Vec3 forward{std::sin(pad.yaw), 0.0f, std::cos(pad.yaw)};
    const Vec3 right{std::cos(pad.yaw), 0.0f, -std::sin(pad.yaw)};
    for (int i = 0; i < 3; ++i)
    {
        // Three arrowheads a third of a cycle apart move from 0.6 behind the centre to 0.8 ahead
        // of it. Alpha reaches 0 at the end, which hides the jump back.
        const float k = clockPhase(1.5f * d.time + static_cast<float>(i) / 3.0f, 1.0);
        const Vec3 apex = pad.pos + forward * (1.4f * k - 0.6f) + up(0.08f);
        const sf::Color colour(120, 255, 220, static_cast<std::uint8_t>((1.0f - k) * 255.0f));
        d.renderer->addLine(apex, apex - forward * 0.5f + right * 0.6f, colour, colour);
        d.renderer->addLine(apex, apex - forward * 0.5f - right * 0.6f, colour, colour);
    }
}

void drawLauncher(const ModelDrawer& d, const Launcher& launcher)
{
    const Vec3 toward = launcher.target - launcher.pos;
    // A target straight above leaves no horizontal direction, so yaw is fixed at 0. Otherwise
    // atan2 takes x first, since yaw 0 looks along +z: a target off along +x gives pi / 2.
    const float yaw = std::hypot(toward.x, toward.z) < 1e-6f ? 0.0f : std::atan2(toward.x, toward.z);
    const sf::Color ring = launcher.flash > 0.0f ? sf::Color(255, 255, 220) : sf::Color(255, 170, 60);
    d.part(d.meshes->torus, launcher.pos, uniform(1.6f), ring, false, yaw, pi / 2.0f);
    d.part(d.meshes->disc, launcher.pos, {1.3f, 1.0f, 1.3f}, sf::Color(255, 200, 120, 60), false, yaw, pi / 2.0f);
}

void drawRelic(const ModelDrawer& d, const Relic& relic)
{
    const double t = d.time;
    const Vec3 p = relic.pos + up(0.15f * clockSin(2.0f * t));
    d.part(d.meshes->bipyramid, p, {0.5f, 0.8f, 0.5f}, sf::Color(255, 205, 70), false, clockAngle(1.6f * t));
    d.part(d.meshes->thinRing, p, {0.9f, 1.0f, 0.9f}, sf::Color(255, 240, 170, 170), false, clockAngle(-2.0f * t), 0.4f);
    for (int i = 0; i < 8; ++i)
    {
        // turn is left to run on in double, since 1.3 * turn does not repeat after a full circle:
        // wrapping it first would make the ray tips jump in height. The wrapped a is just for cos
        // and sin.
        const double turn = static_cast<float>(i) * pi / 4.0f + t;
        const float a = clockAngle(turn);
        const Vec3 tip = p + Vec3{1.3f * std::cos(a), 0.65f * clockSin(1.3f * turn), 1.3f * std::sin(a)};
        d.renderer->addGlowLine(p, tip, sf::Color(255, 230, 140, 200), sf::Color(255, 230, 140, 0));
    }
}

// The stone's dial turns with the clock while idle; during a run its hand
// goes once round backwards as the time runs out.
void drawTrialStone(const ModelDrawer& d, const Level& level)
{
    const Vec3 stone = level.trialStone;
    d.part(d.meshes->cylinder, stone + up(0.5f), {1.1f, 1.0f, 1.1f}, sf::Color(90, 80, 70), true);
    const sf::Color dial = level.trialDone     ? sf::Color(140, 255, 180)
                           : level.trialActive ? sf::Color(255, 240, 160)
                                               : sf::Color(255, 190, 90);
    const Vec3 centre = stone + up(1.6f);
    d.part(d.meshes->torus, centre, uniform(0.7f), dial, false, clockAngle(d.time), pi / 2.0f);
    // Keeps the division below from meeting a zero or negative limit.
    const float limit = level.trialLimit > 0.0f ? level.trialLimit : 1.0f;
    // An angle of 0 points straight up. With a limit of 30, a trialTime of 15 gives -pi, straight
    // down, and the hand is back at the top when the time reaches 0.
    const float hand = level.trialActive ? -(level.trialTime / limit) * 2.0f * pi : clockAngle(d.time);
    d.renderer->addGlowLine(centre, centre + Vec3{0.55f * std::sin(hand), 0.55f * std::cos(hand), 0.0f}, white, white);
}

void drawTrialOrbs(const ModelDrawer& d, const Level& level)
{
    const double t = d.time;
    for (std::size_t i = 0; i < level.trialOrbs.size(); ++i)
    {
        // The flags may be fewer than the orbs; an orb without one counts as not taken.
        const bool taken = i < level.trialOrbTaken.size() && level.trialOrbTaken[i];
        const Vec3 q = level.trialOrbs[i] + up(0.15f * clockSin(3.0f * t + static_cast<float>(i)));
        // During a run the untaken orbs shine; before it they are small and faint, to show where
        // they will be. Orbs taken in a run, and the orbs of a trial that is done and idle, match
        // neither branch and are not drawn.
        if (level.trialActive && !taken)
        {
            d.part(d.meshes->smallSphere, q, uniform(0.4f), sf::Color(255, 245, 190), false);
            d.part(d.meshes->thinRing, q, {0.7f, 1.0f, 0.7f}, sf::Color(255, 220, 120), false, clockAngle(3.0f * t), 0.5f);
        }
        else if (!level.trialActive && !level.trialDone)
        {
            d.part(d.meshes->smallSphere, q, uniform(0.22f), sf::Color(255, 230, 160, 70), false);
        }
    }
}

// The outline of the ring's platform at its top: a circle on a disc, the
// closed rectangle on a box.
std::vector<Vec3> ringOutline(const Platform& platform)
{
    std::vector<Vec3> points;
    if (platform.round)
    {
        // The outline is drawn 0.6 inside the edge. A round platform has its radius in sizeX; a
        // box has half its sides in sizeX and sizeZ.
        const float radius = platform.sizeX - 0.6f;
        // 33 points: the last repeats the first, as drawAmbushRing joins neighbours and does not
        // close the loop itself.
        for (int k = 0; k <= 32; ++k)
        {
            const float a = static_cast<float>(k) * 2.0f * pi / 32.0f;
            points.push_back(platform.pos + Vec3{radius * std::cos(a), 0.0f, radius * std::sin(a)});
        }
        return points;
    }
    const float x = platform.sizeX - 0.6f;
    const float z = platform.sizeZ - 0.6f;
    // The first corner comes again to close the loop, and platformFramePoint turns the corners
    // with the platform, which the circle does not need.
    for (const Vec3 corner : {Vec3{-x, 0, -z}, Vec3{x, 0, -z}, Vec3{x, 0, z}, Vec3{-x, 0, z}, Vec3{-x, 0, -z}})
        points.push_back(platformFramePoint(platform, corner));
    return points;
}

// Only the first running ambush shows its ring: six copies rising and fading.
void drawAmbushRing(const ModelDrawer& d, const Level& level)
{
    for (const Ambush& ambush : level.ambushes)
    {
        if (!ambush.active || ambush.beaten)
            continue;
        if (ambush.platform < 0 || ambush.platform >= static_cast<int>(level.platforms.size()))
            return;
        const std::vector<Vec3> outline = ringOutline(level.platforms[static_cast<std::size_t>(ambush.platform)]);
        for (int c = 0; c < 6; ++c)
        {
            const float fc = static_cast<float>(c);
            // The copies stand 0.55 apart and the shared phase also runs to 0.55, so when it wraps
            // a copy drops to the height the one below had just reached, and the climb looks
            // endless. Copy 2 at phase 0.25 is 1.65 up.
            const Vec3 lift = up(clockPhase(0.8f * d.time, 0.55f) + 0.55f * fc + 0.3f);
            const sf::Color colour(255, 70, 70, static_cast<std::uint8_t>(200.0f * (1.0f - fc / 7.0f)));
            for (std::size_t k = 0; k + 1 < outline.size(); ++k)
                d.renderer->addLine(outline[k] + lift, outline[k + 1] + lift, colour, colour);
        }
        return;
    }
}

// Expects kind 6 or 7, as drawEnemyExtras ensures: 6 gets the shield, and the rest of the function
// is the barrel and aim line of 7.
void drawShieldAndBarrel(const ModelDrawer& d, const Enemy& e, Vec3 forward)
{
    const double t = d.time;
    if (e.kind == 6)
    {
        d.part(d.meshes->disc, e.pos + up(0.55f) + forward * 0.75f, {0.75f, 1.0f, 0.75f}, sf::Color(170, 175, 190),
               true, e.yaw, pi / 2.0f);
        // 0.03 in front of the shield, so that the two flat pieces do not flicker through each
        // other.
        d.part(d.meshes->thinRing, e.pos + up(0.55f) + forward * 0.78f, {0.75f, 1.0f, 0.75f},
               sf::Color(120, 200, 255), false, e.yaw, pi / 2.0f);
        return;
    }
    d.part(d.meshes->cylinder, e.pos + up(1.1f) + forward * 0.4f, {0.08f, 0.9f, 0.08f}, sf::Color(60, 60, 70), true,
           e.yaw, pi / 2.0f);
    if (e.state != 1)
        return;
    const bool blink = e.stateTime < 0.3f && std::fmod(t, 0.1f) < 0.05f;
    d.renderer->addGlowLine(e.pos + up(1.1f) + forward * 0.5f, e.aimPoint,
                            blink ? sf::Color(255, 30, 30, 255) : sf::Color(255, 30, 30, 170),
                            blink ? sf::Color(255, 30, 30, 255) : sf::Color(255, 30, 30, 110));
    d.part(d.meshes->smallSphere, e.aimPoint, uniform(0.15f), sf::Color(255, 40, 40), false);
}

// Called for kinds 8 to 10; 8 and 9 return from their branches, so the wings and the hanging ball
// below belong to 10.
void drawHornsRingOrWings(const ModelDrawer& d, const Enemy& e, Vec3 forward, Vec3 right)
{
    const double t = d.time;
    if (e.kind == 8)
    {
        for (float s : {-1.0f, 1.0f})
            d.part(d.meshes->cone, e.pos + up(1.0f) + right * (0.32f * s) + forward * 0.25f, {0.13f, 0.5f, 0.13f},
                   sf::Color(240, 230, 210), true, e.yaw, 0.9f);
        if (e.state == 1)
            d.part(d.meshes->sphere, e.pos + up(0.55f), uniform(0.9f + 0.1f * clockSin(30.0f * t)),
                   sf::Color(255, 60, 40, 90), false);
        if (e.state == 3)
            for (int i = 0; i < 3; ++i)
            {
                const float g = clockAngle(5.0f * t + 2.1f * static_cast<float>(i));
                d.part(d.meshes->smallSphere, e.pos + Vec3{0.45f * std::cos(g), 1.35f, 0.45f * std::sin(g)},
                       uniform(0.1f), sf::Color(255, 240, 90), false);
            }
        return;
    }
    if (e.kind == 9)
    {
        d.part(d.meshes->thinRing, e.pos + up(0.55f), uniform(e.splitChild ? 0.5f : 0.75f),
               e.splitChild ? sf::Color(120, 255, 255) : sf::Color(200, 120, 255), false, clockAngle(4.0f * t), 0.3f);
        return;
    }
    for (float s : {-1.0f, 1.0f})
        d.part(d.meshes->smallSphere, e.pos + up(0.75f) + right * (0.6f * s), {0.45f, 0.06f, 0.25f},
               sf::Color(240, 240, 240), true, e.yaw, 0.0f, 0.5f * s * clockSin(14.0f * t));
    d.part(d.meshes->sphere, e.pos - up(0.1f), uniform(0.32f), sf::Color(30, 30, 35), true);
    d.part(d.meshes->smallSphere, e.pos + up(0.15f), uniform(0.08f),
           std::fmod(t, 0.3f) < 0.15f ? sf::Color(255, 120, 40) : sf::Color(255, 230, 120), false);
}

// Elite aura, hit flash and the parts of kinds 6 to 10, enemy by enemy.
void drawEnemyExtras(const ModelDrawer& d, const Enemy& e)
{
    const double t = d.time;
    // The aura follows e.size, while the parts in the two helpers have fixed measures.
    if (e.elite)
    {
        d.part(d.meshes->sphere, e.pos + up(0.55f), uniform(2.1f * e.size + 0.05f * clockSin(6.0f * t)),
               sf::Color(255, 200, 60, 50), false);
        d.part(d.meshes->thinRing, e.pos + up(0.06f), uniform(1.8f * e.size), sf::Color(255, 210, 80, 200), false,
               clockAngle(3.0f * t));
    }
    if (e.hitFlash > 0.0f)
        d.part(d.meshes->sphere, e.pos + up(0.55f), uniform(1.9f * e.size), sf::Color(255, 255, 255, 140), false);
    // The enemy's own axes on the ground, worked out once for the helpers; yaw 0 gives +z for
    // forward and +x for right.
    const Vec3 forward{std::sin(e.yaw), 0.0f, std::cos(e.yaw)};
    const Vec3 right{std::cos(e.yaw), 0.0f, -std::sin(e.yaw)};
    if (e.kind == 6 || e.kind == 7)
        drawShieldAndBarrel(d, e, forward);
    else if (e.kind >= 8 && e.kind <= 10)
        drawHornsRingOrWings(d, e, forward, right);
}
}

// The helpers above do not test distance themselves, so how far off a prop is drawn is set here:
// 140 for rails and launchers, for example, and 80 for the enemy extras.
void drawChallengeProps(const ModelDrawer& drawer, const Level& level, Vec3 eye)
{
    // The size test must come first, since points[1] is read next. The second point stands for the
    // whole rail, which therefore appears or vanishes in one piece.
    for (const Rail& rail : level.rails)
        if (rail.points.size() >= 2 && within(eye, rail.points[1], 140.0f))
            drawRail(drawer, rail);
    for (const BouncePad& pad : level.bouncePads)
        if (within(eye, pad.pos, 120.0f))
            drawBouncePad(drawer, pad);
    for (const Launcher& launcher : level.launchers)
        if (within(eye, launcher.pos, 140.0f))
            drawLauncher(drawer, launcher);
    for (const Relic& relic : level.relics)
        if (!relic.found && within(eye, relic.pos, 120.0f))
            drawRelic(drawer, relic);
    if (level.hasTrial)
    {
        if (within(eye, level.trialStone, 160.0f))
            drawTrialStone(drawer, level);
        drawTrialOrbs(drawer, level);
    }
    drawAmbushRing(drawer, level);
    for (const Enemy& enemy : level.enemies)
        if (enemy.alive && within(eye, enemy.pos, 80.0f))
            drawEnemyExtras(drawer, enemy);
}

void ZentTimewheel::drawProps()
{
    drawChallengeProps(modelDrawer, level, renderer.eye);
}
