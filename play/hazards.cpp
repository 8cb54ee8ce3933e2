// Era hazards of chapter play: the flame vents of the fire era and the falling
// rocks of era 3 (enemies drop rocks too; every rock is stepped here).
#include "core/game.hpp"
#include "play/controller.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>

namespace
{
// The ability that makes lava harmless also walks through fire.
constexpr int fireproofAbility = AbilityFlameDash;

// A vent fires during the last 0.9 s of each cycle.
void updateFlameVent(ZentTimewheel& game, FlameVent& vent, float worldDt)
{
    vent.phase += worldDt;
    const Level& level = game.level;
    if (vent.platform < 0 || vent.platform >= static_cast<int>(level.platforms.size()) || vent.period <= 0.0f)
        return;
    const Vec3 at = level.platforms[static_cast<std::size_t>(vent.platform)].pos + vent.offset;
    if (std::fmod(vent.phase, vent.period) <= vent.period - 0.9f)
        return;

    const CharacterState& p = game.activeCharacter->state;
    const float above = p.position.y - at.y;
    if (lengthXZ(p.position - at) < 1.2f && above < 3.5f && above >= -0.2f &&
        heroRow(game.hero).ability != fireproofAbility)
        game.hurtPlayer(at);
    if (worldDt > std::fmod(vent.phase, 0.1f))
        game.spawnParticles(at + Vec3{0.0f, 0.3f, 0.0f}, rgb(255, 150, 40), 2, 7.0f, 0.18f, false);
}

// Era 3 drops a rock on a grounded player every 3.2 s; an airborne player
// delays the drop until it lands.
void dropRocks(ZentTimewheel& game, float worldDt)
{
    if (game.level.era != 3 || game.arenaFights.arenaFight)
        return;
    game.chapterPlay.hazardTimer -= worldDt;
    const CharacterState& p = game.activeCharacter->state;
    if (worldDt <= 0.0f || game.chapterPlay.hazardTimer > 0.0f || !p.grounded)
        return;
    game.chapterPlay.fallingRocks.push_back(FallingRock{p.position, 1.2f, 0.0f});
    game.chapterPlay.hazardTimer = 3.2f;
}

// A rock warns, lands with a flash and hurts during its first 0.08 s down.
void updateRock(ZentTimewheel& game, FallingRock& rock, float worldDt)
{
    if (rock.warning > 0.0f)
    {
        rock.warning -= worldDt;
        if (rock.warning <= 0.0f)
        {
            rock.impact = 0.3f;
            game.screenFlash = std::max(game.screenFlash, 0.08f);
            game.playSound(Sfx::FallingZap, 0.8f);
        }
    }
    else
    {
        rock.impact -= worldDt;
    }
    const CharacterState& p = game.activeCharacter->state;
    if (rock.warning <= 0.0f && rock.impact > 0.22f && lengthXZ(p.position - rock.pos) < 1.4f &&
        std::abs(p.position.y - rock.pos.y) < 1.5f)
        game.hurtPlayer(rock.pos);
}
}

void ZentTimewheel::updateHazards(float worldDt)
{
    for (FlameVent& vent : level.flameVents)
        updateFlameVent(*this, vent, worldDt);
    dropRocks(*this, worldDt);
    for (FallingRock& rock : chapterPlay.fallingRocks)
        updateRock(*this, rock, worldDt);
    std::erase_if(chapterPlay.fallingRocks, [](const FallingRock& rock) { return rock.warning <= 0.0f && rock.impact <= 0.0f; });
}
