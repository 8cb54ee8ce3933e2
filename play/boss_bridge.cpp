// The sunk bridge into the boss region: until the last guardian falls, the
// boss region's ground past the bridge turns back every hero who lands on it,
// whatever move carried them over the gap. The fight itself is play/boss.cpp.
#include "core/game.hpp"
#include "play/controller.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// Place of a platform on the route, -1 when it is not on it.
int routePlace(const Level& level, int id)
{
    const auto at = std::find(level.route.begin(), level.route.end(), id);
    return at == level.route.end() ? -1 : static_cast<int>(at - level.route.begin());
}

// The route runs gate pad, bridge stones, then the boss region's ground up to
// its arena. The arena floor itself is left to the fight's own start, so a
// hero put there directly (a debug jump, a scenario) still meets the boss.
bool pastTheBridge(const Level& level, int platform)
{
    if (level.bridgeSteps.empty() || !validPlatform(level, platform))
        return false;
    const int bridgeEnd = routePlace(level, level.bridgeSteps.back());
    const int place = routePlace(level, platform);
    if (bridgeEnd < 0 || place <= bridgeEnd)
        return false;
    return std::none_of(level.arenas.begin(), level.arenas.end(),
                        [platform](const Arena& arena) { return arena.platform == platform; });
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

void ZentTimewheel::sayBridgeIsDown()
{
    bridgeMessage = "The bridge isn't up yet - beat the guardian first!";
    hudTimers.bridgeMessageTime = 2.5f;
}

// A landing past the sunk bridge puts the hero back on the gate pad before
// it, facing the gap, with the bridge line. A flight, a lava bounce or any
// jump that reaches the far side ends here, long before the boss's arena.
// A hero a scenario or debug tool placed there stays (play/placing.cpp). The
// run log names every turn-back, so a scenario run shows when one happened.
void ZentTimewheel::turnBackAtSunkBridge(CharacterState& p)
{
    if (p.placed || !p.grounded || !pastTheBridge(level, p.platform) || bossWayOpen())
        return;
    const int bridgeStart = routePlace(level, level.bridgeSteps.front());
    if (bridgeStart < 1 || !validPlatform(level, level.route[static_cast<std::size_t>(bridgeStart - 1)]))
        return;
    const Platform& pad = level.platforms[static_cast<std::size_t>(level.route[static_cast<std::size_t>(bridgeStart - 1)])];
    const int landedOn = p.platform;
    const Platform& landed = level.platforms[static_cast<std::size_t>(landedOn)];

    stopMoves(p);
    p.velocity = Vec3{};
    p.position = pad.pos + Vec3{0.0f, 0.05f, 0.0f};
    p.facing = std::atan2(landed.pos.x - pad.pos.x, landed.pos.z - pad.pos.z);
    p.lavaBounces = 0;
    p.history.clear();
    camera.yaw = p.facing;
    camera.target = p.position + Vec3{0.0f, 1.4f, 0.0f};
    sayBridgeIsDown();
    logEvent("turned back at the bridge: chapter " + std::to_string(level.chapter + 1) + ", platform " +
             std::to_string(landedOn));
}
