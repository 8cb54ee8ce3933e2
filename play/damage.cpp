// Damage to the current character (shield, knock-back, knock-out) and the
// respawn at the checkpoint that ends a fall or a knock-out.
#include "play/controller.hpp"

#include "core/game.hpp"
#include "core/stable_math.hpp"
#include "world/content.hpp"

#include <cmath>

namespace
{
bool hubFlagSet(const ZentTimewheel& game)
{
    return (game.progress().hubFlags & 1) != 0;
}

// Leaving the Loom before multiversal magic awoke closes it behind the player.
void closeLoom(ZentTimewheel& game)
{
    game.hubState.loomGatePassed = false;
    game.hubState.hubWind = 0.0f;
    game.hubState.danger = 0.0f;
    for (int id : {game.level.loomChamberPlatform, game.level.loomStepPlatform, game.level.loomBridgePlatform})
    {
        if (id >= 0 && id < static_cast<int>(game.level.platforms.size()))
            game.level.platforms[id].hidden = true;
    }
}

// Crumbling paths that were not crossed stand again for the next try.
void resetCrumblePaths(Level& level)
{
    for (CrumblePath& path : level.crumblePaths)
    {
        if (path.done)
            continue;
        path.started = false;
        path.front = 0.0f;
        for (int id : path.platforms)
        {
            if (id >= 0 && id < static_cast<int>(level.platforms.size()))
                level.platforms[id].hidden = false;
        }
        for (int id : path.hiddenProps)
        {
            if (id >= 0 && id < static_cast<int>(level.props.size()))
                level.props[id].hidden = false;
        }
        path.hiddenProps.clear();
    }
}
}

void ZentTimewheel::hurtPlayer(const Vec3& from)
{
    CharacterState& p = activeCharacter->state;
    if (p.hurtTime > 0.0f || p.respawnDelay > 0.0f || scenarioNoHarm || p.superForm || p.surgeTime > 0.0f ||
        p.domainTime > 0.0f || debugInvincibleOn())
        return;

    const Vec3 body = bodyPoint(p);
    if (p.shield)
    {
        p.shield = false;
        p.hurtTime = 1.0f;
        playSound(Sfx::ShieldChime, 0.7f);
        spawnParticles(body, rgb(120, 200, 255), 16, 5.0f, 0.14f, true);
        return;
    }

    p.hearts -= 1;
    p.hurtTime = 1.6f;
    Vec3 away{p.position.x - from.x, 0.0f, p.position.z - from.z};
    away = lengthXZ(away) < 0.1f ? -dirFromYaw(p.facing) : normalize(away);
    p.velocity = away * 7.0f + Vec3{0.0f, 8.0f, 0.0f};
    // A chapter hit breaks off fewer moves than a match hit (stopMoves): a
    // flight and a launch's steer lock carry on. A ground pound ends, or its
    // forced fall would swallow the knock-back the next frame.
    p.groundPounding = false;
    p.dashTime = 0.0f;
    p.hoverTime = 0.0f;
    p.stallTime = 0.0f;
    p.charging = false;
    p.slamPending = false;
    p.grounded = false;
    // A hit knocks a grinding character off its rail, or the knock-back
    // would be lost to the ride.
    p.rail = -1;
    playSound(Sfx::FallingBuzz, 1.0f);
    spawnParticles(body, toColour(heroRow(hero).colour), 12, 5.0f, 0.14f, true);
    if (p.hearts < 1)
    {
        p.respawnDelay = 1.1f;
        chapterPlay.falls += 1;
    }
}

void ZentTimewheel::respawnAtCheckpoint()
{
    CharacterState& p = activeCharacter->state;
    if (hubState.inHourkeep && hubState.loomGatePassed && !hubFlagSet(*this))
        closeLoom(*this);

    p.position = chapterPlay.checkpoint + Vec3{0.0f, 0.3f, 0.0f};
    p.velocity = Vec3{};
    p.magnetTime = 0.0f;
    p.stallTime = 0.0f;
    p.hoverTime = 0.0f;
    p.dashTime = 0.0f;
    p.slamPending = false;
    p.charging = false;
    p.charge = 0.0f;
    if (p.hearts < 1)
        p.hearts = p.maxHearts;
    p.hurtTime = 1.5f;
    p.groundPounding = false;
    p.history.clear();
    // A character knocked out on a rail would otherwise snap back onto it.
    p.rail = -1;

    resetCrumblePaths(level);
    camera.target = p.position + Vec3{0.0f, 1.4f, 0.0f};
    if (arenaFights.arenaFight && bossPresent())
    {
        const Vec3 boss = bossPosition();
        camera.yaw = stableAtan2(boss.x - p.position.x, boss.z - p.position.z);
    }
}
