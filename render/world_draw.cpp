// The stage's own elements in the world pass: platforms and props through the
// model drawer, and the checkpoints, gates, hub doors, pendulums, crumble
// fronts, pickups, ring, vents and ground planes drawn here from primitives.
// Puzzle rooms and Complexities come from render/challenge_rooms.cpp.
#include "render/world_draw.hpp"

#include "core/maths.hpp"
#include "render/challenge_props.hpp"
#include "render/colour.hpp"
#include "render/mesh.hpp"
#include "render/renderer.hpp"
#include "world/content.hpp"
#include "world/level.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Walks a stage's lists and sends whatever is near enough to the eye to the model drawer, skipping
// taken, finished or invalid entries. The entry points share nothing but their arguments: the
// drawer with its meshes and ground height, the level, and a view holding the eye, palette and
// progress. Lists that refer to platforms or pendulums do so by index, and each index is checked
// before use. Submission order matters little for overlaps among translucent parts, because the
// renderer queues those and sorts them by distance.
const sf::Color white(255, 255, 255, 255);
const sf::Color black(0, 0, 0, 255);

// The comparison is strict, and height counts as well as horizontal distance.
bool within(Vec3 eye, Vec3 point, float distance)
{
    return length(point - eye) < distance;
}

Vec3 uniform(float s)
{
    return {s, s, s};
}

// r, g, b moved halfway to a colour and alpha halfway to opaque.
sf::Color halfwayTo(sf::Color colour, sf::Color goal)
{
    // The channels are added as ints, so a sum above 255 doesn't wrap before it is halved. The
    // goal's own alpha is ignored: a colour with alpha 100 ends at 177.
    return sf::Color(static_cast<std::uint8_t>((colour.r + goal.r) / 2), static_cast<std::uint8_t>((colour.g + goal.g) / 2),
                     static_cast<std::uint8_t>((colour.b + goal.b) / 2), static_cast<std::uint8_t>((colour.a + 255) / 2));
}

void drawCheckpoints(const ModelDrawer& d, const Level& level, const StageView& v)
{
    for (const Pickup& checkpoint : level.checkpoints)
    {
        if (!within(v.eye, checkpoint.pos, 120.0f))
            continue;
        d.part(d.meshes->cylinder, checkpoint.pos + Vec3{0, 0.8f, 0}, {0.08f, 1.6f, 0.08f}, sf::Color(200, 200, 210), true);
        const Vec3 marker = checkpoint.pos + Vec3{0, 1.85f, 0};
        // Here a set flag means the checkpoint has been reached, and its marker turns in the
        // accent colour, free of shading. An unset one is grey and still.
        if (checkpoint.flag)
            d.part(d.meshes->bipyramid, marker, {0.25f, 0.3f, 0.25f}, v.palette[5], false, clockAngle(3.0f * d.time));
        else
            d.part(d.meshes->bipyramid, marker, {0.25f, 0.3f, 0.25f}, sf::Color(120, 120, 130), true);
    }
}

// Every region but the first has a gate with a medallion lit while it lies ahead.
void drawRegionGates(const ModelDrawer& d, const Level& level, const StageView& v)
{
    const sf::Color gate = halfwayTo(v.palette[4], sf::Color(200, 200, 205));
    for (std::size_t i = 1; i < level.regions.size(); ++i)
    {
        const Region& region = level.regions[i];
        if (!within(v.eye, region.gatePos, 120.0f))
            continue;
        // The gate stands on the region's platform when that index is valid, so posts, lintel and
        // medallion share its surface height; otherwise the gate's own height is used.
        const float k = validPlatform(level, region.platform) ? level.platforms[static_cast<std::size_t>(region.platform)].pos.y : region.gatePos.y;
        // This is the horizontal direction at right angles to the heading: yaw 0 gives +x. Posts
        // of radius 0.4 at 3.4 either side reach 3.8, exactly half the lintel's 7.6.
        const Vec3 across{std::cos(region.yaw), 0.0f, -std::sin(region.yaw)};
        for (int side = -1; side <= 1; side += 2)
        {
            const Vec3 foot = region.gatePos + across * (3.4f * static_cast<float>(side));
            d.part(d.meshes->cylinder, {foot.x, k + 2.0f, foot.z}, {0.4f, 4.0f, 0.4f}, gate, true);
        }
        const Vec3 top{region.gatePos.x, k + 4.2f, region.gatePos.z};
        d.part(d.meshes->cube, top, {7.6f, 0.5f, 0.7f}, gate, true, region.yaw);
        // With the view in region 2, the medallions of gates 1 and 2 are pale green and those from
        // 3 on have the accent colour.
        const sf::Color medallion = static_cast<int>(i) > v.region ? v.palette[5] : sf::Color(140, 255, 190);
        // Stood on its rim and turned with the gate, it faces along the route.
        d.part(d.meshes->cylinder, top, {0.55f, 0.1f, 0.55f}, medallion, false, region.yaw, pi / 2);
    }
}

void drawHubDoors(const ModelDrawer& d, const StageView& v)
{
    for (int i = 0; i < caseCount; ++i)
    {
        // Doors stand 18 degrees apart on a circle of radius 23 around the origin, starting at z =
        // -23 for the first.
        const float a = static_cast<float>(i) * pi / 10.0f + pi;
        const Vec3 p{23.0f * std::sin(a), 0.0f, 23.0f * std::cos(a)};
        // Points the door's +z at the hub's centre: the first door, at z = -23, gets yaw 0.
        const float yaw = std::atan2(-p.x, -p.z);
        // The done test must come first, because finished doors are normally among the open ones.
        // With 3 done and 5 open, doors 0 to 2 are green, 3 and 4 gold and the rest brown.
        const sf::Color door = i < v.doneDoors ? sf::Color(150, 230, 170)
                                               : (i < v.openDoors ? sf::Color(240, 200, 120) : sf::Color(110, 95, 80));
        const Vec3 across{std::cos(yaw), 0.0f, -std::sin(yaw)};
        for (int side = -1; side <= 1; side += 2)
            d.part(d.meshes->cube, p + across * (1.5f * static_cast<float>(side)) + Vec3{0, 1.7f, 0},
                   {0.35f, 3.4f, 0.35f}, door, true, yaw);
        d.part(d.meshes->cube, p + Vec3{0, 3.55f, 0}, {3.4f, 0.4f, 0.45f}, door, true, yaw);
        // The warp's rings belong in the middle of the 3.4-high opening, not
        // on the lintel.
        if (i < v.openDoors)
            d.drawWarp(p + Vec3{0, 1.7f - warpLift, 0}, 0.55f);
        else
            d.part(d.meshes->cube, p + Vec3{0, 1.7f, 0}, {2.6f, 3.1f, 0.2f}, sf::Color(60, 50, 45), true, yaw);
        // The door number doubles as the index into the case table, so the table must hold at
        // least caseCount entries.
        const int era = caseTable()[static_cast<std::size_t>(i)].era;
        d.part(d.meshes->sphere, p + Vec3{0, 4.3f, 0}, uniform(0.35f), eraColour(era, 5), false);
    }
}

// The angle is measured from straight down: 0 puts the joint length1 below the pivot, and a
// quarter turn puts it level with the pivot along swingAxis. This must agree with bobPosition, or
// the second rod would not fit between joint and bob.
Vec3 upperJoint(const Pendulum& pendulum, int timeline)
{
    const float theta = static_cast<float>(pendulum.theta1[static_cast<std::size_t>(timeline)]);
    return pendulum.pivot + pendulum.swingAxis * (pendulum.length1 * std::sin(theta)) -
           Vec3{0.0f, pendulum.length1 * std::cos(theta), 0.0f};
}

// The real timeline solid, and while unsettled its three ghost timelines.
void drawPendulum(const ModelDrawer& d, const Pendulum& pendulum, bool settled, const StageView& v)
{
    const sf::Color accent = v.palette[5];
    const sf::Color pivotColour = halfwayTo(accent, sf::Color(200, 170, 90));
    const Vec3 axis = pendulum.swingAxis;
    d.part(d.meshes->cube, pendulum.pivot + Vec3{0, 0.3f, 0}, {1.2f, 0.6f, 1.2f}, pivotColour, true,
           std::atan2(axis.x, axis.z));
    // Timeline 0 is the real one; the ghosts are 1 to 3.
    const Vec3 bob0 = pendulum.bobPosition(0);
    if (!settled)
        for (int j = 1; j < 4; ++j)
        {
            const Vec3 bob = pendulum.bobPosition(j);
            // A ghost whose bob nearly coincides with the real one is left out, rods included, as
            // it would only tint the solid bob.
            if (length(bob - bob0) < 0.05f)
                continue;
            // Later timelines are paler, moved 0.3, 0.6 and 0.9 of the way to white. The reduced
            // alpha sends them through the renderer's translucent queue.
            const sf::Color ghost = alphaTimes(towardsColor(accent, white, clamp01(0.3f * static_cast<float>(j))), 0.22f);
            const Vec3 joint = upperJoint(pendulum, j);
            drawBeam(d, pendulum.pivot, joint, axis, ghost, false);
            drawBeam(d, joint, bob, axis, ghost, false);
            d.part(d.meshes->sphere, bob, uniform(1.2f), ghost, false);
        }
    const Vec3 joint = upperJoint(pendulum, 0);
    drawBeam(d, pendulum.pivot, joint, axis, pivotColour, true);
    drawBeam(d, joint, bob0, axis, pivotColour, true);
    d.part(d.meshes->sphere, joint, uniform(0.55f), towardsColor(pivotColour, white, 0.2f), true);
    d.part(d.meshes->sphere, bob0, uniform(1.2f), settled ? sf::Color(150, 230, 170) : accent, true);
}

void drawPendulums(const ModelDrawer& d, const Level& level, const StageView& v)
{
    // Pendulums are reached through their complexity because the settled flag is kept there, so
    // one that no complexity lists is not drawn.
    for (const Complexity& complexity : level.complexities)
        for (int id : complexity.pendulums)
        {
            if (id < 0 || id >= static_cast<int>(level.pendulums.size()))
                continue;
            const Pendulum& pendulum = level.pendulums[static_cast<std::size_t>(id)];
            if (within(v.eye, pendulum.pivot, 120.0f))
                drawPendulum(d, pendulum, complexity.settled, v);
        }
}

// A black wall of nothing chases the player along a collapsing path.
void drawCrumbleFronts(const ModelDrawer& d, const Level& level, const StageView& v)
{
    for (const CrumblePath& path : level.crumblePaths)
    {
        // An empty path has to be dropped here, before its points are used to place the front.
        if (!path.started || path.done || path.points.empty())
            continue;
        float heading = 0.0f;
        const Vec3 front = polylinePointAt(path.points, path.front, &heading);
        // The eye must be at least 1 unit past the front along the path, otherwise the wall would
        // stand before the camera and black out the view.
        if (!within(v.eye, front, 120.0f) || polylineProgress(path.points, v.eye) < path.front + 1.0f)
            continue;
        // The wall's size pulses by 3 percent, so its width runs between 135.8 and 144.2.
        const float g = 1.0f + 0.03f * clockSin(3.0f * v.time);
        d.part(d.meshes->cube, front, {140.0f * g, 110.0f * g, 3.0f * g}, black, false, heading);
        for (int k = 0; k < 16; ++k)
        {
            const float fk = static_cast<float>(k);
            // The factor 1.7 spreads the sixteen cubes over a cycle of 6, so they don't all start
            // from the wall together. Each drifts from 2 to 8 units ahead of it.
            const float q = clockPhase(1.7f * fk + 3.0f * v.time, 6.0);
            // Kept as a double until it becomes an angle, because a float loses small steps once
            // the clock is large.
            const double turn = 1.2f * v.time + 0.39f * fk;
            const float angle = clockAngle(turn);
            const Vec3 at = front + Vec3{std::sin(heading), 0.0f, std::cos(heading)} * (q + 2.0f) +
                            Vec3{9.0f * std::cos(angle), 5.0f * clockSin(1.7f * turn) + 1.0f, 0.0f};
            d.part(d.meshes->cube, at, uniform(0.35f), black, false, angle, angle);
        }
    }
}

void drawPickups(const ModelDrawer& d, const Level& level, const StageView& v)
{
    const double t = d.time;
    // On sparks and hearts a set flag hides the item, unlike on checkpoints, where it lights the
    // marker. Sparks also have the shortest range, 70.
    for (const Pickup& spark : level.sparks)
        if (!spark.flag && within(v.eye, spark.pos, 70.0f))
            d.part(d.meshes->bipyramid, {spark.pos.x, spark.pos.y + 0.1f * clockSin(3.0f * t + spark.pos.x), spark.pos.z},
                   {0.2f, 0.28f, 0.2f}, sf::Color(255, 220, 60), false, clockAngle(3.0f * t));
    for (const Pickup& heart : level.hearts)
        if (!heart.flag && within(v.eye, heart.pos, 120.0f))
            d.drawHeart(heart.pos);
    if (!level.lostSecondTaken && within(v.eye, level.lostSecondPos, 120.0f))
        d.drawLostSecond(level.lostSecondPos);
    if (level.hasRing && !level.ringUsed && !v.shardWon && within(v.eye, level.ringPos, 150.0f))
    {
        // Ring and veil share this spin, so the discs stay in the plane of the torus as it turns.
        const float spin = clockAngle(1.5f * v.time);
        d.part(d.meshes->torus, level.ringPos, uniform(1.8f), sf::Color(255, 215, 60), false, spin, pi / 2);
        // Two discs facing opposite ways: the culled disc shows from both sides.
        const sf::Color veil(255, 255, 200, 90);
        d.part(d.meshes->disc, level.ringPos, {1.5f, 1.0f, 1.5f}, veil, false, spin, pi / 2);
        d.part(d.meshes->disc, level.ringPos, {1.5f, 1.0f, 1.5f}, veil, false, spin, -pi / 2);
    }
}

void drawFlameVents(const ModelDrawer& d, const Level& level)
{
    for (const FlameVent& vent : level.flameVents)
    {
        // A period of zero or less is refused because fmod by zero gives NaN, and every comparison
        // below would then fail.
        if (vent.platform < 0 || vent.platform >= static_cast<int>(level.platforms.size()) || vent.period <= 0.0f)
            continue;
        // The offset is added to the platform's current position, so a vent moves along with its
        // platform.
        const Vec3 at = level.platforms[static_cast<std::size_t>(vent.platform)].pos + vent.offset;
        const float c = std::fmod(vent.phase, vent.period);
        const float period = vent.period;
        // The last 1.8 of each period is split in half, warning first and flame after. With a
        // period of 5 the disc glows for phases above 3.2 up to 4.1, and the flame burns from
        // there to the end.
        const bool warning = period - 1.8f < c && c <= period - 0.9f;
        d.part(d.meshes->disc, at + Vec3{0, 0.04f, 0}, {1.1f, 1.0f, 1.1f},
               warning ? sf::Color(255, 120, 40, 200) : sf::Color(60, 30, 25, 200), false);
        // The cone is 3.5 high and centred at half of that, so its base rests on the vent.
        if (c > period - 0.9f)
            d.part(d.meshes->cone, at + Vec3{0, 1.75f, 0}, {0.9f, 3.5f, 0.9f}, sf::Color(255, 150, 40, 200), false);
    }
}
}

// Places a thin cylinder between two points. The swing axis must be horizontal and of unit length,
// and b - a must lie in the plane of that axis and the vertical; any part outside that plane is
// lost and the rod misses its ends.
Mat4 beamMatrix(Vec3 a, Vec3 b, Vec3 swingAxis)
{
    const Vec3 d = b - a;
    // Local +x goes onto the swing axis; the roll then turns local +y onto
    // b - a inside the swing plane, so the rod's two ends land on a and b.
    const float yaw = std::atan2(-swingAxis.z, swingAxis.x);
    // The sign follows from roll turning +y towards -x: for b - a along the swing axis the roll is
    // minus a quarter turn, which lays the rod along it.
    const float roll = std::atan2(-dot(d, swingAxis), d.y);
    return modelMatrix((a + b) * 0.5f, {0.14f, length(d), 0.14f}, yaw, 0.0f, roll);
}

// The colour's alpha decides the route in drawMesh: 255 is drawn at once, while the pendulum
// ghosts are queued for the far-to-near pass.
void drawBeam(const ModelDrawer& drawer, Vec3 a, Vec3 b, Vec3 swingAxis, sf::Color colour, bool lit)
{
    drawer.renderer->drawMesh(drawer.meshes->cylinder, beamMatrix(a, b, swingAxis), colour, lit);
}

// Finds the highest usable surface under a point. The 0.05 allowance keeps a platform whose top is
// slightly above the point: with tops at 2, 5 and 9, a point at height 4.97 gets 5. When nothing
// lies below, the result is -1e30, which callers must recognise before placing a shadow there.
float shadowHeight(const Level& level, Vec3 point)
{
    float best = -1e30f;
    for (const Platform& platform : level.platforms)
        if (platform.solid && platform.crumbleState != 2 && !platform.dormant && !platform.hidden &&
            platform.dip < 0.15f && platform.overlapsXZ(point, 0.0f) && platform.pos.y <= point.y + 0.05f)
            best = std::max(best, platform.pos.y);
    return best;
}

void drawStage(const ModelDrawer& drawer, const Level& level, const StageView& view)
{
    for (const Platform& platform : level.platforms)
        if (within(view.eye, platform.pos, 150.0f))
            drawer.drawPlatform(platform, level.era);
    // Props marked far ignore the distance limit, so they stay visible from anywhere in the stage.
    for (const Prop& prop : level.props)
        if (prop.far || within(view.eye, prop.pos, 120.0f))
            drawer.drawProp(prop, level.era);
    drawCheckpoints(drawer, level, view);
    // The index test must stay in front of the distance test, which reads the platform.
    for (const Puzzle& puzzle : level.puzzles)
        if (puzzle.platform >= 0 && puzzle.platform < static_cast<int>(level.platforms.size()) &&
            within(view.eye, level.platforms[static_cast<std::size_t>(puzzle.platform)].pos, 140.0f))
            drawPuzzleRoom(drawer, level, puzzle);
    drawRegionGates(drawer, level, view);
    if (view.inHub)
        drawHubDoors(drawer, view);
    for (const Complexity& complexity : level.complexities)
        drawComplexityTangle(drawer, complexity, view.eye);
    drawPendulums(drawer, level, view);
    drawCrumbleFronts(drawer, level, view);
    drawPickups(drawer, level, view);
    drawFlameVents(drawer, level);
}

void drawStageGround(const ModelDrawer& drawer, const Level& level, const StageView& view)
{
    // The discs follow the eye horizontally, so their rims stay 260 units away however far the
    // player goes.
    const Vec3 e = view.eye;
    const float g = drawer.groundY;
    // Rescales darken so that 0.7 counts as fully dark: 0.35 gives 0.5, which moves the ground 0.7
    // of the way to black. Even with no darkening the ground is already 0.45 of the way there.
    const float dark = view.darken / 0.7f;
    drawer.part(drawer.meshes->disc, {e.x, g, e.z}, {260.0f, 1.0f, 260.0f},
                lerpColor(view.palette[3], black, clamp01(0.5f * dark + 0.45f)), true);
    drawer.part(drawer.meshes->disc, {e.x, g + 5.0f, e.z}, {260.0f, 1.0f, 260.0f},
                alphaTimes(towardsColor(view.palette[2], sf::Color(8, 6, 20, 255), clamp01(dark)), 0.55f), false);
    const float clock = level.time;
    // The surface rises and falls between -4.5 and 0.1, driven by the level's clock and not the
    // view's.
    if (level.era == 2)
        drawer.part(drawer.meshes->disc, {e.x, 2.3f * std::sin(0.45f * clock) - 2.2f, e.z}, {220.0f, 1.0f, 220.0f},
                    sf::Color(60, 170, 220, 120), true);
    if (level.era == 6)
    {
        // The glowing surface moves between -3.65 and -3.15, and the sparks below start from this
        // height so they ride on it.
        const float y = 0.25f * std::sin(0.8f * clock) - 3.4f;
        drawer.part(drawer.meshes->disc, {e.x, y, e.z}, {220.0f, 1.0f, 220.0f}, sf::Color(230, 80, 20), false);
        const Vec3 c = view.character;
        for (int j = 0; j < 12; ++j)
        {
            const float fj = static_cast<float>(j);
            const double u = 0.5f * view.time + 0.37f * fj;
            // The fraction of u is the spark's age and its whole part numbers the cycle. The angle
            // uses only the whole part, so a spark keeps its place while it rises 0.4 and shrinks
            // from 0.35 to 0.05, then reappears elsewhere on its circle.
            const float q = clockPhase(u, 1.0);
            const float angle = clockAngle(1.7f * std::floor(u) + 2.4f * fj);
            // Each spark has its own circle around the character, with radii from 5 to 27 in steps
            // of 2.
            const float radius = 2.0f * fj + 5.0f;
            drawer.part(drawer.meshes->smallSphere, {c.x + radius * std::cos(angle), y + 0.4f * q, c.z + radius * std::sin(angle)},
                        uniform((1.0f - q) * 0.3f + 0.05f), sf::Color(255, 200, 60), false);
        }
    }
}
