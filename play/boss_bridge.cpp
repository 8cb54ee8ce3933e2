// The sunk bridge into the boss region: until the last guardian falls, the
// boss region's ground past the bridge is closed. One rule keeps it closed
// for every move: a hero standing on that ground, or flying over the sunk
// stones, goes back to the gate pad unharmed, the boss's fight does not start
// and the checkpoints on that ground are not taken. The fight itself is
// play/boss.cpp.
#include "core/game.hpp"
#include "play/controller.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// The gate pad before the bridge: the route platform just before its first
// stone; -1 when the level has no such pad.
int gatePad(const Level& level)
{
    if (level.bridgeSteps.empty() || !validPlatform(level, level.bridgeSteps.front()))
        return -1;
    const auto stones = std::find(level.route.begin(), level.route.end(), level.bridgeSteps.front());
    if (stones == level.route.end() || stones == level.route.begin())
        return -1;
    const int pad = *(stones - 1);
    return validPlatform(level, pad) ? pad : -1;
}

// A flight ends over a sunk stone when the body is over its footprint grown
// by 2.5, at any height.
bool overSunkStone(const Level& level, Vec3 position)
{
    return std::any_of(level.bridgeSteps.begin(), level.bridgeSteps.end(), [&](int id) {
        if (!validPlatform(level, id))
            return false;
        const Platform& stone = level.platforms[static_cast<std::size_t>(id)];
        return stone.dormant && stone.overlapsXZ(position, 2.5f);
    });
}

}  // namespace

// The way is open once every guardian is beaten, or when the stones stand
// for another reason (a replay, a stage with one arena).
bool ZentTimewheel::bossWayOpen() const
{
    const bool sunk = std::any_of(level.bridgeSteps.begin(), level.bridgeSteps.end(), [this](int id) {
        return validPlatform(level, id) && level.platforms[static_cast<std::size_t>(id)].dormant;
    });
    return !sunk || countRemaining() == 0;
}

// The rule of the closed boss region, asked every frame of every local
// player and by the fight's start: the hero stands on the boss region's
// ground (any platform the stage builder made for it, its arena floor
// included), or is in flight over a sunk bridge stone, while the way is shut.
// A golden hero still holding Flight is in flight though the meter has run
// dry: held keys lift him off the gate pad again on the trickle the meter
// refills there, and that flight must not end in the gap either.
bool ZentTimewheel::onClosedBossGround(const CharacterState& p) const
{
    // A hero a scenario or debug tool placed there stays (play/placing.cpp).
    if (p.placed || bossWayOpen())
        return false;
    if (p.grounded)
        return level.bossGround(p.platform);
    const bool holdsFlight = input.flightHeld && heroRow(hero).ability == AbilityGoldenWings;
    return (p.flying || holdsFlight) && overSunkStone(level, p.position);
}

// A checkpoint made on the boss region's ground is taken only once the way is
// open. However a hero comes near it while the way is shut (a flight or a
// glide beside the stones, a knock-back, a Gateway, a drop), a later fall
// must bring him back where he was playing, not onto the closed ground.
bool ZentTimewheel::checkpointOpen(const Pickup& checkpoint) const
{
    return !level.bossCheckpoint(checkpoint) || bossWayOpen();
}

// The line names the guardians as they stand.
void ZentTimewheel::sayBridgeIsDown()
{
    const int left = countRemaining();
    if (left > 1)
        bridgeMessage = "The bridge isn't up yet - beat the " + std::to_string(left) + " guardians first!";
    else
        bridgeMessage = "The bridge isn't up yet - beat the guardian first!";
    hudTimers.bridgeMessageTime = 2.5f;
    hudTimers.bridgeMessagePlayer = activeIndex;
}

// A hero on the closed ground goes back onto the gate pad before the gap,
// facing back the way he came (away from the stones), with no speed, no move
// running and the bridge line; a flight ends there with its meter empty. The
// keys he holds stay stopped until he lets them go, so holding on never walks
// or flies him into the gap. Nothing harms the hero on the way.
void ZentTimewheel::turnBackAtSunkBridge(CharacterState& p)
{
    if (!onClosedBossGround(p))
        return;
    const int padId = gatePad(level);
    if (padId < 0)
        return;
    const Platform& pad = level.platforms[static_cast<std::size_t>(padId)];
    const Platform& firstStone = level.platforms[static_cast<std::size_t>(level.bridgeSteps.front())];
    const int stoodOn = p.platform;

    if (p.flying)
        p.flightMeter = 0.0f;
    stopMoves(p);
    stopHeldInputs(p, input);
    p.velocity = Vec3{};
    p.position = pad.pos + Vec3{0.0f, 0.05f, 0.0f};
    p.facing = yawOf(pad.pos - firstStone.pos);
    p.lavaBounces = 0;
    p.history.clear();
    camera.yaw = p.facing;
    camera.target = p.position + Vec3{0.0f, 1.4f, 0.0f};
    sayBridgeIsDown();
    // The run log names every turn-back, so a scenario run shows when one
    // happened (platform -1: a flight over the stones).
    logEvent("turned back at the bridge: chapter " + std::to_string(level.chapter + 1) + ", platform " +
             std::to_string(stoodOn));
}
