// The special stage's 3D pass: the chase camera behind the hero, the track
// slabs and rainbow rails ahead, the orbs and mines, the gates still to pass,
// and the hero with its shadow. The run itself is play/shard_stage.cpp.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "render/colour.hpp"
#include "render/shard_stage_draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

std::uint8_t rainbowChannel(float a)
{
    return static_cast<std::uint8_t>(static_cast<int>(80.0f + 175.0f * (0.5f + 0.5f * std::sin(a))));
}

// Yaw and pitch that lay a part's +z along the tangent.
float yawAlong(Vec3 tangent)
{
    return std::atan2(tangent.x, tangent.z);
}

float pitchAlong(Vec3 tangent)
{
    return -std::asin(std::clamp(tangent.y, -1.0f, 1.0f));
}

void drawMine(const ModelDrawer& drawer, const MeshLibrary& meshes, Vec3 at)
{
    drawer.part(meshes.cube, at, {0.5f, 0.5f, 0.5f}, sf::Color(15, 10, 20), true);
    for (int j = 0; j < 6; ++j)
    {
        const float a = 1.05f * static_cast<float>(j);
        drawer.part(meshes.cone, at + Vec3{0.5f * std::cos(a), 0.0f, 0.5f * std::sin(a)}, {0.12f, 0.4f, 0.12f},
                    sf::Color(220, 40, 60), true, 0.5f * pi - a, 0.5f * pi);
    }
}

}  // namespace

sf::Color stageRainbow(float a)
{
    return {rainbowChannel(a), rainbowChannel(a + 2.1f), rainbowChannel(a + 4.2f)};
}

sf::Color trackSlabColour(int era, float t)
{
    const int slab = static_cast<int>(std::floor(t / 2.0f));
    if (slab % 2 != 0)
        return lerpColor(eraColour(era, 5), sf::Color(20, 20, 40), 0.55f);
    return lerpColor(stageRainbow(0.04f * t), sf::Color(30, 30, 50), 0.35f);
}

void ZentTimewheel::drawSpecialStage3D(Viewport viewport)
{
    const SpecialStageRun& run = specialStage;
    const float d = run.distance;

    // The chase camera: behind and above the hero, looking down the track.
    cameraEye = trackPoint(d - 7.0f, 0.5f * run.lateral, 3.2f);
    cameraView = lookAt(cameraEye, trackPoint(d + 8.0f, 0.6f * run.lateral, 0.4f), {0.0f, 1.0f, 0.0f});
    renderer.view = cameraView;
    renderer.eye = cameraEye;
    renderer.beginFrame(viewport, 1.15f);

    drawSpecialTrack();
    drawSpecialItems();

    // The hero runs along the track, blinking while stunned.
    const TrackFrame frame = trackFrame(d);
    HeroPose pose;
    pose.hero = hero;
    pose.position = trackPoint(d, run.lateral, run.height);
    pose.yaw = yawAlong(frame.tangent);
    pose.squash = run.height > 0.0f ? -0.1f : 0.0f;
    pose.time = time;
    pose.alpha = run.stunTime > 0.0f && static_cast<int>(15.0f * run.stunTime) % 2 == 0 ? 0.4f : 1.0f;
    modelDrawer.drawHero(pose);
    modelDrawer.part(meshes.disc, trackPoint(d, run.lateral, 0.0f) + Vec3{0.0f, 0.08f, 0.0f}, {0.5f, 1.0f, 0.5f},
                     sf::Color(0, 0, 0, 89), false);
}

// Slabs of two units from just behind the hero to 140 ahead, each with a
// rainbow rail on both edges.
void ZentTimewheel::drawSpecialTrack()
{
    const SpecialStageRun& run = specialStage;
    const float d = run.distance;
    for (float t = 2.0f * std::floor(d / 2.0f) - 10.0f; t < d + 140.0f && t < run.trackLength + 30.0f; t += 2.0f)
    {
        const float s = t + 1.0f;
        const TrackFrame frame = trackFrame(s);
        const Vec3 centre = trackCentre(s);
        const float yaw = yawAlong(frame.tangent);
        const float pitch = pitchAlong(frame.tangent);
        modelDrawer.part(meshes.cube, centre, {7.4f, 0.3f, 2.05f}, trackSlabColour(run.era, t), true, yaw, pitch);
        const sf::Color rail = stageRainbow(clockAngle(2.0f * (0.05f * t + time)));
        for (int side = -1; side <= 1; side += 2)
            modelDrawer.part(meshes.cube, centre + frame.right * (3.85f * static_cast<float>(side)) + frame.up * 0.3f,
                             {0.18f, 0.25f, 2.05f}, rail, false, yaw, pitch);
    }
}

// Orbs and mines from just behind the hero to 120 ahead, and the gates not
// yet passed within 140.
void ZentTimewheel::drawSpecialItems()
{
    const SpecialStageRun& run = specialStage;
    const float d = run.distance;
    for (const StageItem& item : run.items)
    {
        if (item.taken || item.distance < d - 6.0f || item.distance > d + 120.0f)
            continue;
        const Vec3 at = trackPoint(item.distance, item.lateral, item.height);
        if (item.mine != 0)
            drawMine(modelDrawer, meshes, at);
        else
            modelDrawer.part(meshes.bipyramid, at, {0.3f, 0.42f, 0.3f}, sf::Color(255, 220, 60), false, clockAngle(3.0f * time));
    }
    for (int index = std::max(run.gateIndex, 0); index < specialGateCount; ++index)
    {
        const float g = run.gateDistance[static_cast<std::size_t>(index)];
        if (g > d + 140.0f)
            continue;
        const Vec3 tangent = trackFrame(g).tangent;
        modelDrawer.part(meshes.torus, trackCentre(g) + tangent * 2.0f, {5.0f, 5.0f, 5.0f},
                         stageRainbow(clockAngle(2.0f * (static_cast<float>(index) + time))), false, yawAlong(tangent), 0.5f * pi);
    }
}
