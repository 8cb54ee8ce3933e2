// What only a match adds to the world pass: the race goal, the Battle shield
// pickups and the other players as translucent heroes with their pose
// effects, blob shadows and the name tags queued for the match HUD.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "mp/net/messages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

sf::Color rgba(int r, int g, int b, int a)
{
    return sf::Color(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                     static_cast<std::uint8_t>(a));
}

// The sine is squeezed into 0 to 1 and then spread over 80 to 255, so a channel never goes fully
// dark; phase 0 gives 167 after the cut to int.
int rainbowChannel(float phase)
{
    return static_cast<int>((std::sin(phase) * 0.5f + 0.5f) * 175.0f + 80.0f);
}

// Filter for the loop over the session's players: the own entry is dropped, as is anyone without a
// recent pose for this round or with any of the hidden flags set.
bool shownInRound(const mp::Player& player, int myId, int round)
{
    return player.id != myId && mp::hasRecentPose(player, round, mp::poseShownAge) &&
           (player.flags & mp::poseHiddenMask) == 0;
}

} // namespace

void ZentTimewheel::drawMatchWorld(Viewport viewport)
{
    if (!matchPlay.inMatch)
        return;
    // Each drawn player appends its tag further down, so without this the tags of earlier passes
    // would pile up.
    nameTags.clear();
    const double t = time;
    if (matchPlay.matchMode == mp::modeRace || matchPlay.matchMode == mp::modeAttackRace)
    {
        const Vec3 goal = matchLevel.goal;
        const float hue = clockAngle(1.4f * t);
        // Offsets of 2.1 are about a third of a full turn, so red, green and blue peak one after
        // another and the ring runs through the hues.
        const sf::Color ring = rgba(rainbowChannel(hue), rainbowChannel(hue + 2.1f), rainbowChannel(hue + 4.2f), 255);
        const float turn = clockAngle(0.6f * t);
        renderer.drawMesh(meshes.torus, modelMatrix(goal, {3.0f, 3.0f, 3.0f}, turn, pi / 2.0f, 0.0f), ring, false);
        const sf::Color face = rgba(255, 255, 220, 70);
        renderer.drawMesh(meshes.disc, modelMatrix(goal, {2.6f, 1.0f, 2.6f}, turn, pi / 2.0f, 0.0f), face, false);
        renderer.drawMesh(meshes.disc, modelMatrix(goal, {2.6f, 1.0f, 2.6f}, turn + pi, -pi / 2.0f, 0.0f), face,
                          false);
    }
    const std::vector<Vec3>& spots = matchLevel.shieldSpots;
    // Spots and taken flags are paired by index; the loop ends at the shorter list, so a spot
    // without a flag is not drawn and neither list is read past its end.
    for (std::size_t i = 0; i < spots.size() && i < shieldTaken.size(); ++i)
    {
        if (shieldTaken[i])
            continue;
        // The index shifts the phase, so neighbouring pickups bob out of step, up to 0.15 above
        // and below their spot.
        const Vec3 at = spots[i] + Vec3{0.0f, static_cast<float>(std::sin(2.0f * t + static_cast<float>(i))) * 0.15f, 0.0f};
        renderer.drawMesh(meshes.sphere, modelMatrix(at, {0.42f, 0.42f, 0.42f}, 0.0f, 0.0f, 0.0f),
                          rgba(120, 200, 255, 170), false);
        renderer.drawMesh(meshes.thinRing, modelMatrix(at, {0.7f, 1.0f, 0.7f}, clockAngle(2.0f * t), 0.6f, 0.0f),
                          rgba(200, 235, 255, 255), false);
    }
    for (const mp::Player& player : mpSession.players)
        if (shownInRound(player, mpSession.myId, matchPlay.matchRound))
            drawOtherPlayer(player, viewport);
}

// The top of the highest standable platform under a point, at most 0.05
// above it; false over a gap.
bool ZentTimewheel::groundUnder(Vec3 point, float& top) const
{
    bool found = false;
    for (const Platform& platform : level.platforms)
    {
        // The 0.05 of slack keeps the platform a player stands on when the shown position sits
        // slightly below its top: at y 2.00 a top at 2.04 still counts, one at 2.10 does not.
        if (!platform.solid || platform.crumbleState == 2 || platform.dormant || platform.hidden ||
            platform.dip >= 0.15f || !platform.overlapsXZ(point, 0.0f) || platform.pos.y > point.y + 0.05f)
            continue;
        // The platforms may come in any order, so the highest is kept: under a point at 4, tops of
        // 1 and 3 give 3. The first match is taken whatever the caller left in top, which stays
        // unchanged over a gap.
        if (!found || platform.pos.y > top)
            top = platform.pos.y;
        found = true;
    }
    return found;
}

void ZentTimewheel::drawOtherPlayer(const mp::Player& player, Viewport viewport)
{
    const double t = time;
    const Vec3 p = player.shownPos;
    // The index comes from the player's record and later picks a row of the hero table in
    // queueNameTag, so it is forced into range here; -1 becomes 0.
    const int h = std::clamp(player.hero, 0, heroCount() - 1);
    const std::uint16_t flags = player.flags;
    float top = 0.0f;
    // The shadow lies on the ground found, not at the feet, so it stays below a jumping player and
    // vanishes over a gap. The 0.03 lift keeps it out of the platform's own plane.
    if (groundUnder(p, top))
        renderer.drawMesh(meshes.disc, modelMatrix({p.x, top + 0.03f, p.z}, {0.45f, 1.0f, 0.45f}, 0.0f, 0.0f, 0.0f),
                          rgba(0, 0, 0, 51), false);
    // A hurt player is hidden for the first half of every 0.16 seconds: at t = 0.20 the remainder
    // 0.04 hides the hero, at 0.25 the remainder 0.09 shows it. Only the hero blinks; shadow,
    // effects and tag stay.
    const bool blinkedOut = (flags & mp::PoseHurt) != 0 && std::fmod(t, 0.16f) < 0.08f;
    if (!blinkedOut)
    {
        HeroPose pose;
        pose.hero = h;
        pose.position = p;
        pose.yaw = player.yaw;
        // Being spun out wins when both flags are set, and turns more slowly than the spin, 18
        // against 30 radians a second.
        pose.spin = (flags & mp::PoseSpunOut) != 0   ? clockAngle(18.0f * t)
                     : (flags & mp::PoseSpinning) != 0 ? clockAngle(30.0f * t)
                                                       : 0.0f;
        // Adding the id shifts each player's animation clock, so heroes in the same pose do not
        // move in lockstep.
        pose.time = static_cast<float>(player.id) + t;
        pose.alpha = 0.55f;
        pose.shield = (flags & mp::PoseShield) != 0;
        pose.trail = (flags & mp::PoseLunging) != 0;
        pose.bubble = (flags & mp::PoseHovering) != 0;
        modelDrawer.drawHero(pose);
    }
    drawPoseEffects(player);
    queueNameTag(player, h, viewport);
}

// The flags are tested independently, so several effects can show on one player at once.
void ZentTimewheel::drawPoseEffects(const mp::Player& player)
{
    const double t = time;
    const Vec3 p = player.shownPos;
    const float y = p.y;
    const float yaw = player.yaw;
    const std::uint16_t flags = player.flags;
    // Takes a world height, not an offset from the feet, so callers add y themselves.
    const auto at = [&p](float height) { return Vec3{p.x, height, p.z}; };
    if (flags & mp::PoseSpinning)
        renderer.drawMesh(meshes.thinRing, modelMatrix(at(y + 0.55f), {1.7f, 1.0f, 1.7f}, clockAngle(20.0f * t), 0.0f, 0.0f),
                          rgba(255, 255, 255, 90), false);
    if (flags & mp::PoseMagnet)
        for (int i = 0; i < 3; ++i)
        {
            // The three rings widen as they rise, with scales 1.5, 2.5 and 3.5 at 0.2, 0.6 and 1.0
            // above the feet, and turn backwards at 6, 7 and 8 radians a second.
            const float s = 1.5f + static_cast<float>(i);
            renderer.drawMesh(meshes.thinRing,
                              modelMatrix(at(y + 0.4f * static_cast<float>(i) + 0.2f), {s, s, s},
                                          clockAngle(-t * (i + 6)), 0.0f, 0.0f),
                              rgba(60, 230, 210, 120), false);
        }
    if (flags & mp::PoseShockwave)
        renderer.drawMesh(meshes.ring, modelMatrix(at(y + 0.1f), {6.0f, 1.0f, 6.0f}, 0.0f, 0.0f, 0.0f),
                          rgba(255, 250, 120, 150), false);
    if (flags & mp::PoseBreath)
        for (int i = 0; i < 8; ++i)
        {
            // f runs from 0 at the nearest puff to 1 at the eighth. Along it the size grows from
            // 0.22 to 1.42, the distance from 0.8 to 6.65, and the alpha falls from 200 to about
            // 60.
            const float f = static_cast<float>(i) / 7.0f;
            const float g = 1.2f * f + 0.22f;
            const float d = 6.5f * f * 0.9f + 0.8f;
            // Yaw 0 points along +z, hence sine for x and cosine for z; the cast flash below uses
            // the same convention.
            const Vec3 puff{p.x + d * std::sin(yaw), y + 0.65f, p.z + d * std::cos(yaw)};
            renderer.drawMesh(meshes.smallSphere, modelMatrix(puff, {g, 0.75f * g, g}, 0.0f, 0.0f, 0.0f),
                              rgba(255, 190, 60, static_cast<int>((1.0f - 0.7f * f) * 200.0f)), false);
        }
    if (flags & mp::PoseDomain)
    {
        renderer.drawMesh(meshes.sphere, modelMatrix(p, {15.0f, 8.25f, 15.0f}, 0.0f, 0.0f, 0.0f),
                          rgba(255, 205, 60, 35), false);
        renderer.drawMesh(meshes.thinRing, modelMatrix(at(y + 0.15f), {15.0f, 1.0f, 15.0f}, clockAngle(0.5f * t), 0.0f, 0.0f),
                          rgba(255, 225, 110, 200), false);
    }
    if (flags & mp::PoseCastFlash)
        renderer.drawMagicCircle({p.x + 0.9f * std::sin(yaw), y + 0.7f, p.z + 0.9f * std::cos(yaw)},
                                 {std::sin(yaw), 0.0f, std::cos(yaw)}, 0.75f, rgba(255, 235, 150, 255), 4.0f * t,
                                 0.8f);
    if (flags & mp::PoseFlying)
        renderer.drawMesh(meshes.smallSphere, modelMatrix(at(y + 0.3f), {0.6f, 0.2f, 0.6f}, 0.0f, 0.0f, 0.0f),
                          rgba(255, 215, 80, 150), false);
}

// The tag two units over the player's feet, in the pass's viewport pixels.
void ZentTimewheel::queueNameTag(const mp::Player& player, int heroIndex, Viewport viewport)
{
    const Vec3 p = player.shownPos;
    // Distance is measured from the camera, not from the own player; from 70 units on, the player
    // is still drawn but gets no tag.
    if (length(p - renderer.eye) >= 70.0f)
        return;
    // Uses the renderer's current eye, view and projection, so this must run while they belong to
    // the pass whose viewport is handed in.
    const Mat4 m = mul(renderer.projection, renderer.view);
    const Vec3 q{p.x, p.y + 2.0f, p.z};
    float clip[4];
    // Multiplies the column-major matrix by (q, 1); elements 12 to 15 are the translation column.
    for (int i = 0; i < 4; ++i)
        clip[i] = m[i] * q.x + m[4 + i] * q.y + m[8 + i] * q.z + m[12 + i];
    // Points behind the camera or almost level with it are dropped before the division, which
    // would otherwise mirror them onto the screen or blow up near zero.
    if (clip[3] < 0.1f)
        return;
    const float nx = clip[0] / clip[3];
    const float ny = clip[1] / clip[3];
    NameTag tag;
    // Maps -1..1 to the viewport's width: nx 0.5 in a viewport 960 wide with left 0 gives 720.
    // Values beyond that range are kept, so a tag can lie outside the viewport.
    tag.screenX = (nx * 0.5f + 0.5f) * static_cast<float>(viewport.width) + static_cast<float>(viewport.left);
    // Clip space points up while window pixels count down, so ny is subtracted: ny 1 lands on the
    // viewport's top edge.
    tag.screenY = (0.5f - ny * 0.5f) * static_cast<float>(viewport.height) + static_cast<float>(viewport.top);
    tag.name = player.name;
    // Indexes the table unchecked and relies on drawOtherPlayer having clamped heroIndex.
    tag.color = toColour(heroTable()[static_cast<std::size_t>(heroIndex)].colour);
    tag.hearts = player.hearts;
    nameTags.push_back(tag);
}
