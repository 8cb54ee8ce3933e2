// The follow camera of the current character: yaw drift behind the motion,
// the tower and boss swings, target smoothing, the puzzle zoom, and the
// placement of the view.
#include "play/camera.hpp"

#include "core/game.hpp"
#include "core/maths.hpp"
#include "core/stable_math.hpp"

#include <algorithm>
#include <cmath>

namespace
{

// Turns yaw toward goal by the fraction of the wrapped difference.
void turnToward(float& yaw, float goal, float fraction)
{
    yaw += wrapAngle(goal - yaw) * fraction;
}
}

float wrapAngle(float angle)
{
    angle = std::fmod(angle + pi, 2.0f * pi);
    if (angle < 0.0f)
        angle += 2.0f * pi;
    return angle - pi;
}

Vec3 cameraEyeFor(const Vec3& target, float yaw, float distance, float pitch)
{
    return {target.x - std::sin(yaw) * std::cos(pitch) * distance, target.y + std::sin(pitch) * distance,
            target.z - std::cos(yaw) * std::cos(pitch) * distance};
}

float easeZoom(float zoom, float goal)
{
    return zoom + (goal - zoom) / 15.0f;
}

// Every frame the world is on screen (Play, and play frozen behind Pause, the
// Spell Book or ChapterClear), after the frame's update, each local player's
// camera takes one step of its puzzle zoom, so the world pass only reads it.
void ZentTimewheel::updateCameraZooms()
{
    if (!showsWorld(screen))
        return;
    for (int i = 0; i < localPlayerCount(); ++i)
    {
        const CurrentCharacter current(*this, i);
        updateCameraZoom();
    }
}

// Over an unsolved puzzle room the camera pulls back and up toward the room
// view; boss framing turns the room view off.
void ZentTimewheel::updateCameraZoom()
{
    const bool bossFraming = arenaFights.arenaFight && bossPresent();
    const int room = puzzleUnderPlayer();
    const bool overRoom = !bossFraming && room >= 0 && !level.puzzles[static_cast<std::size_t>(room)].solved;
    camera.zoom = easeZoom(camera.zoom, overRoom ? 1.0f : 0.0f);
}

void ZentTimewheel::updateCamera(float dt)
{
    FollowCamera& c = camera;
    const CharacterState& p = activeCharacter->state;
    const float turn = input.turn;
    const bool turning = std::fabs(turn) >= 0.01f;
    // The mouse hold belongs to player 1's mouse only.
    const bool holdApplies = activeIndex == 0 && cameraHoldTime > 0.0f;
    c.yaw += turn * 2.6f * dt;

    const bool onTowerStep = validPlatform(level, p.lastPlatform) && level.platforms[p.lastPlatform].role == RoleTowerStep;

    // On a tower the camera swings to look across the tower's axis.
    if (onTowerStep && !turning && !holdApplies)
    {
        const Vec3 centre = level.platforms[p.lastPlatform].towerCentre;
        turnToward(c.yaw, stableAtan2(centre.x - p.position.x, centre.z - p.position.z), std::min(3.0f * dt, 1.0f));
    }
    else if (onTowerStep && holdApplies)
    {
        cameraHoldTime -= dt;
    }
    else if (bossPresent())
    {
        const Vec3 boss = bossPosition();
        if (lengthXZ(boss - p.position) > 2.5f)
            turnToward(c.yaw, stableAtan2(boss.x - p.position.x, boss.z - p.position.z), std::min(2.5f * dt, 1.0f));
    }
    else if (holdApplies)
    {
        cameraHoldTime -= dt;
    }
    else if (!turning)
    {
        // Drift behind the motion, faster when running fast, but never swing
        // about for a reversal.
        const float speed = lengthXZ(p.velocity);
        const float difference = wrapAngle(stableAtan2(p.velocity.x, p.velocity.z) - c.yaw);
        if (speed > 2.0f && std::fabs(difference) < 2.5f)
            c.yaw += difference * dt * 0.9f * std::min(speed / 9.0f, 1.0f);
    }

    const float across = 1.0f - std::exp(-12.0f * dt);
    const float up = 1.0f - std::exp(-5.0f * dt);
    c.target.x += (p.position.x - c.target.x) * across;
    c.target.z += (p.position.z - c.target.z) * across;
    c.target.y += (p.position.y + 1.4f - c.target.y) * up;
}

void ZentTimewheel::placeCamera(const Vec3& focusPoint, float yaw, float distance, float pitch)
{
    cameraEye = cameraEyeFor(focusPoint, yaw, distance, pitch);
    cameraView = lookAt(cameraEye, focusPoint - Vec3{0.0f, 0.3f, 0.0f}, Vec3{0.0f, 1.0f, 0.0f});
}
