// The touch pass of chapter play: what the current player collects or uses by
// touching it (sparks, hearts, pads, relics, the ring, the Lost Second,
// checkpoints, arena warps and the exit portal). The hub has its own pass.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>

namespace
{
// Strictly within r of the body point.
bool nearBody(const CharacterState& p, const Vec3& point, float r)
{
    return length(point - bodyPoint(p)) < r;
}

// Strictly within `across` horizontally and `up` vertically of the feet.
bool nearFeet(const CharacterState& p, const Vec3& point, float across, float up)
{
    const Vec3 offset = point - p.position;
    return lengthXZ(offset) < across && std::abs(offset.y) < up;
}

bool eraShardWon(const ZentTimewheel& game)
{
    return (game.eraShardMask() >> std::clamp(game.level.era, 0, 30) & 1) != 0;
}

void takeSparks(ZentTimewheel& game, const CharacterState& p)
{
    for (Pickup& spark : game.level.sparks)
    {
        if (spark.flag || !nearBody(p, spark.pos, 1.1f))
            continue;
        spark.flag = true;
        game.chapterPlay.sparks += 1;
        game.playSound(Sfx::TwoToneChime, 1.0f);
    }
}

// A heart is used up even at full health.
void takeHearts(ZentTimewheel& game, CharacterState& p)
{
    for (Pickup& heart : game.level.hearts)
    {
        if (heart.flag || !nearBody(p, heart.pos, 1.1f))
            continue;
        heart.flag = true;
        p.hearts = std::min(p.hearts + 1, p.maxHearts);
        game.playSound(Sfx::Arpeggio, 1.3f);
        game.spawnParticles(heart.pos, rgb(255, 60, 90), 12, 5.0f, 0.14f, true);
    }
}

bool touchRing(ZentTimewheel& game, const CharacterState& p)
{
    const Level& level = game.level;
    if (!level.hasRing || level.ringUsed || eraShardWon(game) || !nearBody(p, level.ringPos, 1.9f) ||
        game.activeIndex != 0 || game.arenaFights.arenaFight)
        return false;
    game.startSpecialStage();
    return true;
}

void takeLostSecond(ZentTimewheel& game, const CharacterState& p)
{
    Level& level = game.level;
    if (level.lostSecondTaken || !nearBody(p, level.lostSecondPos, 1.3f))
        return;
    level.lostSecondTaken = true;
    game.chapterPlay.lostSecondTaken = true;
    game.playSound(Sfx::TriangleArpeggio, 1.0f);
    game.spawnParticles(level.lostSecondPos, rgb(255, 240, 190), 30, 6.0f, 0.14f, true);
}

// Every local player goes home to the start; the start checkpoint is the
// active one again.
void warpHome(ZentTimewheel& game, const CharacterState& p)
{
    Level& level = game.level;
    game.playSound(Sfx::Zap, 1.0f);
    game.spawnParticles(bodyPoint(p), eraColour(level.era, 5), 30, 7.0f, 0.14f, true);
    for (int i = 0; i < game.localPlayerCount(); ++i)
    {
        Character& character = game.localPlayers[i];
        character.state.position = level.start + Vec3{i == 1 ? 1.5f : 0.0f, 0.3f, 0.0f};
        character.state.velocity = Vec3{};
        character.camera.target = character.state.position + Vec3{0.0f, 1.4f, 0.0f};
        if (i == game.activeIndex)
            game.camera.target = character.camera.target;
    }
    for (Pickup& checkpoint : level.checkpoints)
        checkpoint.flag = false;
    if (!level.checkpoints.empty())
        level.checkpoints.front().flag = true;
    game.chapterPlay.checkpoint = level.start;
    game.chapterPlay.atCrossroads = true;
    game.hudTimers.regionBanner = 3.0f;
    game.chapterPlay.warpCooldown = 2.0f;
    game.screenFlash = std::max(game.screenFlash, 0.25f);
}

// A beaten arena (never the boss arena) warps home; true when it did.
bool touchArenaWarp(ZentTimewheel& game, const CharacterState& p)
{
    const std::vector<Arena>& arenas = game.level.arenas;
    if (game.chapterPlay.warpCooldown > 0.0f)
        return false;
    for (std::size_t i = 0; i + 1 < arenas.size(); ++i)
    {
        if (arenas[i].beaten && nearFeet(p, arenas[i].centre, 1.8f, 3.0f))
        {
            warpHome(game, p);
            return true;
        }
    }
    return false;
}

// Checkpoints touched in one frame activate in list order; the last wins.
// Those on the boss region's ground wait for the way to open.
void touchCheckpoints(ZentTimewheel& game, const CharacterState& p)
{
    std::vector<Pickup>& checkpoints = game.level.checkpoints;
    for (Pickup& touched : checkpoints)
    {
        if (touched.flag || !nearFeet(p, touched.pos, 1.7f, 2.0f) || !game.checkpointOpen(touched))
            continue;
        for (Pickup& other : checkpoints)
            other.flag = false;
        touched.flag = true;
        game.chapterPlay.checkpoint = touched.pos;
        game.playSound(Sfx::Arpeggio, 1.0f);
        game.spawnParticles(touched.pos + Vec3{0.0f, 1.8f, 0.0f}, eraColour(game.level.era, 5), 14, 4.0f, 0.14f,
                            true);
    }
}

// The portal fades in once the boss is beaten; stepping into it ends the
// chapter, or reports the finish of a Together match.
void touchExitPortal(ZentTimewheel& game, const CharacterState& p, float dt)
{
    if (!game.arenaFights.bossBeaten)
        return;
    game.chapterPlay.portalFade = std::min(game.chapterPlay.portalFade + 0.8f * dt, 1.0f);
    if (game.chapterPlay.portalFade <= 0.6f || !nearFeet(p, game.level.arenaCentre, exitPortalReach, exitPortalHeight))
        return;
    if (game.matchPlay.inMatch && game.matchPlay.matchMode == 0)
    {
        game.reportMatchFinish(game.chapterPlay.playTime);
        game.arenaFights.bossBeaten = false;
        game.chapterPlay.portalFade = 0.0f;
        return;
    }
    game.flushMastery();  // the chapter's gains are on disk before its closing story
    game.playSound(Sfx::Fanfare, 1.0f);
    game.playStory(game.level.chapter, true);
}
}

void ZentTimewheel::touchPickups(float dt)
{
    if (hubState.inHourkeep)
    {
        updateHourkeep(dt);
        return;
    }
    CharacterState& p = activeCharacter->state;
    if (p.respawnDelay > 0.0f)
        return;

    touchPadsAndRelics();
    takeSparks(*this, p);
    takeHearts(*this, p);
    if (touchRing(*this, p))
        return;
    takeLostSecond(*this, p);
    if (!arenaFights.arenaFight)
    {
        if (touchArenaWarp(*this, p))
            return;
        touchCheckpoints(*this, p);
    }
    touchExitPortal(*this, p, dt);
}

// At most one pad or launcher throws the player per frame; relics are taken
// whatever the player is doing.
void ZentTimewheel::touchPadsAndRelics()
{
    CharacterState& p = activeCharacter->state;
    if (p.relaunchCooldown <= 0.0f && p.steerLock <= 0.0f && p.rail < 0)
    {
        for (const BouncePad& pad : level.bouncePads)
        {
            if (!nearFeet(p, pad.pos, 1.3f, 0.7f))
                continue;
            launchTo(p, pad.target, 19.0f);
            p.relaunchCooldown = 0.5f;
            playSound(Sfx::RisingTriangle, 1.3f);
            spawnParticles(pad.pos, rgb(120, 255, 220), 14, 6.0f, 0.14f, true);
            break;
        }
        for (Launcher& launcher : level.launchers)
        {
            if (p.relaunchCooldown > 0.0f || !nearBody(p, launcher.pos, 1.9f))
                continue;
            launchTo(p, launcher.target, 17.0f);
            p.relaunchCooldown = 0.5f;
            launcher.flash = 0.6f;
            playSound(Sfx::RisingTriangle, 1.6f);
            spawnParticles(launcher.pos, rgb(255, 200, 90), 18, 6.0f, 0.14f, true);
            break;
        }
    }
    for (Relic& relic : level.relics)
    {
        if (relic.found || !nearBody(p, relic.pos, 1.5f))
            continue;
        relic.found = true;
        relicFound(static_cast<unsigned>(relic.id), relic.pos);
    }
}
