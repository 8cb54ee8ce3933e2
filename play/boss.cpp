// The boss record and its fight. Until the boss exists no boss is ever
// present, so the camera, the abilities and the respawn leave it alone.
#include "core/game.hpp"

bool ZentTimewheel::bossPresent() const
{
    return false;
}

bool ZentTimewheel::bossWornOut() const
{
    return false;
}

Vec3 ZentTimewheel::bossPosition() const
{
    return Vec3{};
}

Vec3 ZentTimewheel::bossAimPoint() const
{
    return Vec3{};
}

float ZentTimewheel::bossSize() const
{
    return 0.0f;
}

void ZentTimewheel::hitBoss(bool fromPlayer)
{
    (void)fromPlayer;
}

void ZentTimewheel::updateArenaFight(float dt, bool firstPlayer)
{
    (void)dt;
    (void)firstPlayer;
}
