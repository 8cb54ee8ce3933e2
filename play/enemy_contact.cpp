// Touching enemies: attacks and stomps that defeat them, shield blocks, and
// the hurt when a player simply runs into one. defeatEnemy is the one way any
// attack of the game damages an enemy.
#include "play/enemies.hpp"

#include "core/game.hpp"
#include "core/random.hpp"
#include "play/controller.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int allRelics = 60;

// Whether the current character's move defeats what it touches.
bool attacking(const CharacterState& p)
{
    return p.spinTime > 0.0f || (p.dashTime > 0.0f && p.dashHurts) || p.slamPending || p.groundPounding ||
           p.stallTime > 0.0f;
}

// A fall faster than 1 unit/s with the feet above the enemy's position + 0.35.
bool stomping(const CharacterState& p, const Enemy& e)
{
    return p.velocity.y < -1.0f && p.position.y > e.pos.y + 0.35f;
}

// The stomp bounces the player up and gives back its air moves.
void bounceOffEnemy(CharacterState& p)
{
    p.velocity.y = 11.0f;
    p.jumpCut = true;
    p.airSpinUsed = false;
    p.airAbilityUsed = false;
    p.dashTime = 0.0f;
    p.dashFree = false;
}

// One in three: a 32-bit draw d (never 0) with floor(3d / 2^32) == 0.
bool heartDropDraw(std::mt19937& rng)
{
    std::uint32_t draw = static_cast<std::uint32_t>(rng());
    while (draw == 0)
        draw = static_cast<std::uint32_t>(rng());
    return (3ull * draw) >> 32 == 0;
}

// The two halves of a splitter, queued for the end of the step.
void queueSplitterHalves(std::vector<Enemy>& pending, const Enemy& parent)
{
    const float c = std::cos(parent.yaw);
    const float s = std::sin(parent.yaw);
    for (const float side : {1.0f, -1.0f})
    {
        Enemy half = parent;
        half.pos.x += side * 0.8f * c;
        half.pos.z -= side * 0.8f * s;
        half.size = 0.38f;
        half.hp = 1;
        half.elite = false;
        half.splitChild = true;
        half.hitCooldown = 0.4f;
        half.hitFlash = 0.0f;
        half.anim = parent.anim - side * 0.3f;
        pending.push_back(half);
    }
}
}

void ZentTimewheel::touchEnemy(int enemyIndex)
{
    Enemy& e = level.enemies[static_cast<std::size_t>(enemyIndex)];
    CharacterState& p = activeCharacter->state;
    const float d = length(e.pos + Vec3{0.0f, enemyCentreLift, 0.0f} - bodyPoint(p));
    const bool stomp = stomping(p, e);
    const bool shieldUp = e.kind == EnemyShield && shieldFaces(e, p.position) && !stomp;

    if (d < e.size + 0.5f && p.respawnDelay <= 0.0f)
    {
        const bool chargerOpen = e.kind == EnemyCharger && e.state == ChargerRecovery && p.velocity.y < 0.0f;
        if (shieldUp && attacking(p))
        {
            shieldBlock(e);
            return;
        }
        if (attacking(p) || chargerOpen)
        {
            defeatEnemy(enemyIndex);
        }
        else if (stomp)
        {
            defeatEnemy(enemyIndex);
            bounceOffEnemy(p);
        }
        else if (spellEffects.timeStopTime > 0.0f)
        {
            // A frozen enemy shatters at a touch.
            defeatEnemy(enemyIndex);
        }
        else if (p.hurtTime <= 0.0f)
        {
            hurtPlayer(e.pos);
        }
    }

    // The spin reaches farther than the body; all 60 relics widen it.
    if (!e.alive || p.spinTime <= 0.0f)
        return;
    const float reach = relicCount() >= allRelics ? 2.8f : 1.9f;
    if (d >= reach)
        return;
    if (shieldUp)
    {
        if (d < e.size + 0.7f)
            shieldBlock(e);
        return;
    }
    defeatEnemy(enemyIndex);
}

void ZentTimewheel::defeatEnemy(int enemyIndex)
{
    if (enemyIndex < 0 || enemyIndex >= static_cast<int>(level.enemies.size()))
        return;
    Enemy& e = level.enemies[static_cast<std::size_t>(enemyIndex)];
    if (!e.alive)
        return;

    // Only a hit the enemy survived guards it, while it still flashes from
    // it and its cooldown runs: two hits on an elite within 0.3 s take one
    // point. The cooldown of a fresh splitter half or of a shield that just
    // blocked guards nothing here.
    if (e.hitCooldown > 0.0f && e.hitFlash > 0.0f)
        return;

    // An elite's first hit: it flashes, is knocked back and survives.
    if (e.hp >= 2)
    {
        e.hp -= 1;
        e.hitCooldown = 0.3f;
        e.hitFlash = 0.35f;
        playSound(Sfx::HeavyHit, 1.7f);
        spawnParticles(e.pos + Vec3{0.0f, 0.6f, 0.0f}, sf::Color(255, 230, 120), 10, 5.0f, 0.14f, true);
        const Vec3 away = normalize(Vec3{e.pos.x - activeCharacter->state.position.x, 0.0f,
                                         e.pos.z - activeCharacter->state.position.z});
        const Vec3 knocked = e.pos + away * 1.2f;
        const Platform* platform = enemyPlatform(level, e);
        if (platform == nullptr || platform->overlapsXZ(knocked, -0.3f))
            e.pos = knocked;
        if (e.kind == EnemyCharger)
        {
            e.state = ChargerRecovery;
            e.stateTime = 0.8f;
        }
        return;
    }

    chapterPlay.comboCount += 1;
    chapterPlay.comboTimer = 2.5f;
    if (e.kind == EnemySplitter && !e.splitChild)
        queueSplitterHalves(chapterPlay.pendingEnemies, e);
    if (e.elite && heartDropDraw(rng))
        level.hearts.push_back(Pickup{e.pos + Vec3{0.0f, 1.0f, 0.0f}, false});
    e.alive = false;
    e.deathTimer = 0.4f;
    chapterPlay.enemiesBeaten += 1;
    addMastery(e.kind == EnemyArenaLeaper ? 30 : 12);
    playSound(Sfx::NoiseThud, 1.0f);
    spawnParticles(e.pos + Vec3{0.0f, 0.5f, 0.0f}, eraColour(level.era, 5), 14, 6.0f, 0.14f, true);
}

void ZentTimewheel::shieldBlock(Enemy& e)
{
    if (e.hitCooldown > 0.0f)
        return;
    e.hitCooldown = 0.4f;
    CharacterState& p = activeCharacter->state;
    Vec3 away = normalize(Vec3{p.position.x - e.pos.x, 0.0f, p.position.z - e.pos.z});
    if (away == Vec3{})
        away = dirFromYaw(e.yaw);
    p.velocity = away * 10.0f + Vec3{0.0f, 5.0f, 0.0f};
    p.dashTime = 0.0f;
    setAirborne(p);
    playSound(Sfx::ShieldChime, 0.8f);
    const Vec3 shield = e.pos + Vec3{0.6f * std::sin(e.yaw), 0.8f, 0.6f * std::cos(e.yaw)};
    spawnParticles(shield, sf::Color(255, 255, 255), 10, 5.0f, 0.14f, true);

    // The first block of a chapter or match explains itself to player 1.
    if (!chapterPlay.shieldHintShown && activeIndex == 0)
    {
        chapterPlay.shieldHintShown = true;
        showHint("Its shield blocks you from the front. Get behind it, or jump on it!", 3.0f, 0);
    }
}
