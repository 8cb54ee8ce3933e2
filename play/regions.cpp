// The region pass of chapter play: the region banner, the crossroads, entry
// into a region with its radio lines, and the crumbling paths of a pruning
// wave that collapse behind the player.
#include "core/game.hpp"
#include "core/random.hpp"
#include "play/controller.hpp"

#include <algorithm>
#include <cmath>

namespace
{
bool groundedOn(const CharacterState& p, int platform)
{
    return p.grounded && platform >= 0 && p.platform == platform;
}

// A vanishing platform sheds a puff of pale and black specks and takes the
// props standing on it along.
void vanishPlatform(ZentTimewheel& game, CrumblePath& path, int id)
{
    Platform& platform = game.level.platforms[static_cast<std::size_t>(id)];
    platform.hidden = true;
    for (int i = 0; i < 14; ++i)
    {
        const float dz = randFloat(game.rng, -platform.sizeZ, platform.sizeZ);
        const float dx = randFloat(game.rng, -platform.sizeX, platform.sizeX);
        const sf::Color colour = i % 3 == 0 ? rgb(240, 240, 255) : rgb(0, 0, 0);
        game.spawnParticles(platform.pos + Vec3{dx, 0.0f, dz}, colour, 1, 3.0f, 0.25f, false);
    }
    std::vector<Prop>& props = game.level.props;
    for (std::size_t j = 0; j < props.size(); ++j)
    {
        Prop& prop = props[j];
        if (prop.far || prop.hidden || !platform.overlapsXZ(prop.pos, 0.3f) ||
            std::abs(prop.pos.y - platform.pos.y) >= 0.5f)
            continue;
        prop.hidden = true;
        path.hiddenProps.push_back(static_cast<int>(j));
    }
    game.playSound(Sfx::NoiseThud, 0.5f);
}

// One running path: it ends when the player reaches its end platform, else
// its front eats on; when the front catches the player it hurts and falls back.
void advanceCrumblePath(ZentTimewheel& game, CrumblePath& path, float g, bool near, float worldDt)
{
    CharacterState& p = game.activeCharacter->state;
    if (groundedOn(p, path.endPlatform))
    {
        path.done = true;
        game.playSound(Sfx::Fanfare, 1.0f);
        return;
    }
    path.front += worldDt * path.speed;
    const int platformCount = static_cast<int>(game.level.platforms.size());
    for (std::size_t j = 0; j < path.platforms.size() && j < path.distances.size(); ++j)
    {
        const int id = path.platforms[j];
        if (id < 0 || id >= platformCount || game.level.platforms[static_cast<std::size_t>(id)].hidden)
            continue;
        if (path.distances[j] <= path.front - 1.5f)
            vanishPlatform(game, path, id);
    }
    if (!near || path.front <= g - 0.8f)
        return;
    game.hurtPlayer(polylinePointAt(path.points, path.front));
    // Scenario runs that switch harm off are pushed on instead, or the chase
    // would catch them for ever.
    if (game.scenarioNoHarm)
    {
        p.velocity.x += 4.0f * std::sin(p.facing);
        p.velocity.z += 4.0f * std::cos(p.facing);
    }
    path.front = std::max(g - 10.0f, 0.0f);
    game.screenFlash = 0.2f;
}

void updateCrumblePath(ZentTimewheel& game, CrumblePath& path, float worldDt)
{
    const CharacterState& p = game.activeCharacter->state;
    const float g = polylineProgress(path.points, p.position);
    const float offPath = lengthXZ(polylinePointAt(path.points, g) - p.position);
    const bool near = offPath < 7.0f && p.respawnDelay <= 0.0f;

    if (!path.started)
    {
        if (p.respawnDelay > 0.0f || !crumbleStartsAt(path, g, offPath))
            return;
        path.started = true;
        path.front = 0.0f;
        game.playSound(Sfx::LongRumble, 0.6f);
    }
    advanceCrumblePath(game, path, g, near, worldDt);
}
}

void ZentTimewheel::updateRegions(float dt, float worldDt)
{
    countDownHudNote(HudNote::RegionBanner, dt);
    chapterPlay.warpCooldown = std::max(chapterPlay.warpCooldown - dt, 0.0f);
    const CharacterState& p = activeCharacter->state;

    if (groundedOn(p, level.startPlatform) && !chapterPlay.atCrossroads)
    {
        chapterPlay.atCrossroads = true;
        hudTimers.regionBanner = 3.0f;
    }

    // A region is announced when it is new, or again after the crossroads.
    for (int i = 0; i < static_cast<int>(level.regions.size()); ++i)
    {
        if (!groundedOn(p, level.regions[static_cast<std::size_t>(i)].platform) || (i == chapterPlay.region && !chapterPlay.atCrossroads))
            continue;
        chapterPlay.region = i;
        chapterPlay.atCrossroads = false;
        hudTimers.regionBanner = 4.0f;
        playSound(Sfx::Arpeggio, 0.8f);
        radioRegionIntro(i);
    }

    for (CrumblePath& path : level.crumblePaths)
    {
        if (!path.done)
            updateCrumblePath(*this, path, worldDt);
    }
}
