// The enemy pass: every enemy carried by its platform, then moving, shooting
// and dropping rocks by its kind against the nearest local player. Contact and
// defeats are in enemy_contact.cpp, the shots' flight in enemy_shots.cpp.
#include "play/enemies.hpp"

#include "core/game.hpp"
#include "core/maths.hpp"
#include "core/stable_math.hpp"
#include "play/controller.hpp"

#include <algorithm>
#include <cmath>

namespace
{

// What the behaviours know of their target this frame.
struct Target
{
    Vec3 position;       // feet of the current character
    Vec3 body;           // its body point
    float distance = 0;  // horizontal distance from the enemy
    bool far = false;    // heights differ by 2.5 or more
    bool down = false;   // waiting to respawn
    bool grounded = false;
};

Vec3 horizontalOffset(const Vec3& from, const Vec3& to)
{
    return Vec3{to.x - from.x, 0.0f, to.z - from.z};
}

// A point around home on the patrol circle: radius r, angular rate w of the clock a.
Vec3 patrolPoint(const Enemy& enemy, float radius, float rate)
{
    const float angle = rate * enemy.anim;
    return enemy.home + Vec3{radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
}

// A step along a direction that a rider only takes while it stays over its
// platform's footprint shrunk by margin; returns whether it was taken.
bool stepOnPlatform(Enemy& enemy, const Vec3& step, float margin, const Level& level)
{
    const Vec3 next = enemy.pos + step;
    const Platform* platform = enemyPlatform(level, enemy);
    if (platform != nullptr && !platform->overlapsXZ(next, -margin))
        return false;
    enemy.pos = next;
    return true;
}

// Walkers stand on the platform's top after moving; plus a hop for hoppers.
void standOnPlatform(Enemy& enemy, const Level& level, float hop)
{
    if (const Platform* platform = enemyPlatform(level, enemy))
        enemy.pos.y = platform->pos.y + hop;
}

// Carries the enemy with its platform. A platform that cannot be stood on
// drops it instead; returns true while it falls (it does nothing else).
bool carryEnemy(Enemy& enemy, const Level& level, float dt)
{
    const Platform* platform = enemyPlatform(level, enemy);
    if (platform == nullptr)
        return false;
    const Vec3 moved = platform->pos - platform->prevPos;
    enemy.pos += moved;
    enemy.home += moved;
    if (platform->standable())
        return false;
    enemy.fallSpeed -= gravityPull * dt;
    enemy.pos.y += enemy.fallSpeed * dt;
    // Falling out gives no reward.
    if (enemy.pos.y < level.killHeight)
        enemy.alive = false;
    return true;
}

void updateWalker(Enemy& e, const Target& t, const Level& level, float dt)
{
    if (t.distance < 6.0f && !t.far)
        moveEnemyToward(e, t.position, 2.8f, dt, level);
    else
        moveEnemyToward(e, patrolPoint(e, 2.0f, 0.7f), 1.6f, dt, level);
    standOnPlatform(e, level, 0.0f);
}

void updateHopper(Enemy& e, const Target& t, const Level& level, float dt)
{
    const float phase = std::fmod(e.anim, 1.6f);
    float hop = 0.0f;
    if (phase < 0.6f)
    {
        hop = 1.6f * std::sin(pi * phase / 0.6f);
        if (t.distance < 7.0f && !t.far)
            moveEnemyToward(e, t.position, 3.5f, dt, level);
    }
    standOnPlatform(e, level, hop);
}

// Flyers drift around home and lean toward a player near it; no platform height.
void updateFlyer(Enemy& e, const Target& t, float dt)
{
    const float a = e.anim;
    const Vec3 base = e.home + Vec3{2.5f * std::sin(0.8f * a), 0.0f, 1.5f * std::cos(0.5f * a)};
    Vec3 goal = base;
    if (length(t.position - e.home) < 7.0f)
        goal = base + (t.body - base) * 0.6f;
    e.pos += (goal - e.pos) * std::min(1.5f * dt, 1.0f);
    faceEnemyToward(e, t.position);
}

void updateTurret(ZentTimewheel& game, Enemy& e, const Target& t, float dt)
{
    faceEnemyToward(e, t.position);
    standOnPlatform(e, game.level, 0.0f);
    // Once per 2.4 s of its own clock, at any height.
    if (t.distance < 15.0f && std::fmod(e.anim, 2.4f) < dt)
    {
        const Vec3 muzzle = e.pos + Vec3{0.6f * std::sin(e.yaw), 1.0f, 0.6f * std::cos(e.yaw)};
        game.fireEnemyShot(muzzle, t.body, 8.0f, 0.35f, sf::Color(255, 90, 60));
        game.playSound(Sfx::NoiseThud, 1.8f);
    }
}

void updateMinion(Enemy& e, const Target& t, const Level& level, float dt)
{
    moveEnemyToward(e, t.position, 3.2f, dt, level);
    e.pos.y = level.arenaCentre.y;
}

// Walk above 0.6, aim down to 0, leap down to -0.5, then a new walk.
void updateLeaper(ZentTimewheel& game, Enemy& e, const Target& t, float dt)
{
    const Level& level = game.level;
    e.leapTimer -= dt;
    if (e.leapTimer > 0.6f)
    {
        moveEnemyToward(e, t.position, 3.6f, dt, level);
    }
    else if (e.leapTimer > 0.0f)
    {
        faceEnemyToward(e, t.position);
    }
    else if (e.leapTimer > -0.5f)
    {
        if (length(e.leapVelocity) < 0.01f)
        {
            const Vec3 centre = e.pos + Vec3{0.0f, enemyCentreLift, 0.0f};
            e.leapVelocity = normalize(t.body - centre) * 12.0f;
            game.playSound(Sfx::NoiseWhoosh, 1.2f);
        }
        stepOnPlatform(e, e.leapVelocity * dt, 0.5f, level);
    }
    else
    {
        e.leapTimer = std::fmod(0.7f * e.anim, 1.0f) + 1.8f;
        e.leapVelocity = Vec3{};
    }
    if (e.leapTimer > 0.0f || e.pos.y < level.arenaCentre.y)
        e.pos.y = level.arenaCentre.y;
}

void updateShieldBearer(Enemy& e, const Target& t, const Level& level, float dt)
{
    if (t.distance < 8.0f && !t.far)
    {
        moveEnemyToward(e, t.position, 2.3f, dt, level);
        if (t.distance > 0.1f)
            faceEnemyToward(e, t.position);
    }
    else
    {
        moveEnemyToward(e, patrolPoint(e, 1.5f, 0.6f), 1.4f, dt, level);
    }
    standOnPlatform(e, level, 0.0f);
}

// Idle (0) for 2.4 s, then aiming (1) for 1.1 s; the aim freezes for the
// last 0.3 s so a player who moves then is missed.
void updateSniper(ZentTimewheel& game, Enemy& e, const Target& t, float dt)
{
    e.stateTime -= dt;
    if (t.distance < 6.0f && !t.far && t.distance > 0.1f)
    {
        const Vec3 away = normalize(horizontalOffset(t.position, e.pos));
        moveEnemyToward(e, e.pos + away * 2.0f, 2.0f, dt, game.level);
    }
    standOnPlatform(e, game.level, 0.0f);
    if (e.state == 1)
    {
        if (e.stateTime > 0.3f)
        {
            e.aimPoint = t.body;
            if (t.distance > 0.1f)
                faceEnemyToward(e, t.position);
        }
        if (e.stateTime <= 0.0f)
        {
            const Vec3 muzzle = e.pos + Vec3{0.5f * std::sin(e.yaw), 1.1f, 0.5f * std::cos(e.yaw)};
            game.fireEnemyShot(muzzle, e.aimPoint, 21.0f, 0.3f, sf::Color(255, 40, 40));
            game.playSound(Sfx::FallingZap, 1.8f);
            e.state = 0;
            e.stateTime = 2.4f;
        }
        return;
    }
    if (t.distance > 0.1f)
        faceEnemyToward(e, t.position);
    if (e.stateTime <= 0.0f && t.distance < 22.0f && !t.down)
    {
        e.state = 1;
        e.stateTime = 1.1f;
    }
}

// Patrol, wind-up (0.75 s), charge (0.9 s or to the edge), recovery (1.4 s).
void updateCharger(ZentTimewheel& game, Enemy& e, const Target& t, float dt)
{
    e.stateTime -= dt;
    switch (e.state)
    {
    case ChargerPatrol:
        moveEnemyToward(e, patrolPoint(e, 2.0f, 0.5f), 1.5f, dt, game.level);
        if (t.distance < 9.0f && !t.far && e.stateTime <= 0.0f && !t.down)
        {
            e.state = ChargerWindUp;
            e.stateTime = 0.75f;
            e.chargeDirection = t.distance > 0.1f ? normalize(horizontalOffset(e.pos, t.position))
                                                  : dirFromYaw(e.yaw);
            game.playSound(Sfx::LongRumble, 1.8f);
        }
        break;
    case ChargerWindUp:
        e.yaw = yawOf(e.chargeDirection);
        if (e.stateTime <= 0.0f)
        {
            e.state = ChargerCharge;
            e.stateTime = 0.9f;
            game.playSound(Sfx::NoiseWhoosh, 0.8f);
        }
        break;
    case ChargerCharge:
        // It stops at its platform's edge instead of running off.
        if (!stepOnPlatform(e, e.chargeDirection * (12.0f * dt), 0.4f, game.level))
            e.stateTime = 0.0f;
        if (e.stateTime <= 0.0f)
        {
            e.state = ChargerRecovery;
            e.stateTime = 1.4f;
        }
        break;
    default:
        if (e.stateTime <= 0.0f)
        {
            e.state = ChargerPatrol;
            e.stateTime = 1.0f;
        }
        break;
    }
    standOnPlatform(e, game.level, 0.0f);
}

void updateSplitter(Enemy& e, const Target& t, const Level& level, float dt)
{
    const float period = e.splitChild ? 1.0f : 1.4f;
    const float phase = std::fmod(e.anim, period);
    float hop = 0.0f;
    if (phase < 0.5f)
    {
        hop = std::sin(2.0f * pi * phase) * (e.splitChild ? 0.9f : 1.3f);
        if (t.distance < 8.0f && !t.far)
            moveEnemyToward(e, t.position, e.splitChild ? 5.0f : 3.6f, dt, level);
    }
    standOnPlatform(e, level, hop);
}

// Circles above a player near its home and drops rocks on a grounded one.
void updateBomber(ZentTimewheel& game, Enemy& e, const Target& t, float dt)
{
    const float a = e.anim;
    Vec3 goal{e.home.x + 3.0f * std::sin(0.7f * a), e.home.y + 2.5f, e.home.z + 2.0f * std::cos(0.5f * a)};
    if (lengthXZ(t.position - e.home) < 14.0f)
        goal = Vec3{t.position.x + 2.0f * std::sin(a), t.position.y + 4.5f, t.position.z + 2.0f * std::cos(a)};
    e.pos += (goal - e.pos) * std::min(1.2f * dt, 1.0f);
    faceEnemyToward(e, t.position);
    e.stateTime -= dt;
    if (e.stateTime <= 0.0f && t.distance < 9.0f && !t.down && t.grounded)
    {
        game.chapterPlay.fallingRocks.push_back(FallingRock{t.position, 1.1f, 0.0f});
        e.stateTime = 2.6f;
        game.playSound(Sfx::NoiseThud, 0.7f);
    }
}
}

const Platform* enemyPlatform(const Level& level, const Enemy& enemy)
{
    if (enemy.platform < 0 || enemy.platform >= static_cast<int>(level.platforms.size()))
        return nullptr;
    return &level.platforms[static_cast<std::size_t>(enemy.platform)];
}

void moveEnemyToward(Enemy& enemy, const Vec3& target, float speed, float dt, const Level& level)
{
    const Vec3 offset = horizontalOffset(enemy.pos, target);
    const float distance = lengthXZ(offset);
    if (distance < 0.05f)
        return;
    const float stepLength = std::min(speed * dt, distance);
    if (stepOnPlatform(enemy, offset * (stepLength / distance), 0.5f, level))
        enemy.yaw = stableAtan2(offset.x, offset.z);
}

void faceEnemyToward(Enemy& enemy, const Vec3& point)
{
    const Vec3 offset = horizontalOffset(enemy.pos, point);
    if (offset.x != 0.0f || offset.z != 0.0f)
        enemy.yaw = stableAtan2(offset.x, offset.z);
}

bool shieldFaces(const Enemy& enemy, const Vec3& position)
{
    const Vec3 offset = horizontalOffset(enemy.pos, position);
    const float distance = lengthXZ(offset);
    if (distance < 0.05f)
        return true;
    return dot(offset * (1.0f / distance), dirFromYaw(enemy.yaw)) > 0.3f;
}

// Returns false while the enemy falls with its platform (it touches nothing then).
bool ZentTimewheel::updateEnemyBehaviour(Enemy& e, float dt)
{
    const CharacterState& p = activeCharacter->state;
    Target seen;
    seen.position = p.position;
    seen.body = bodyPoint(p);
    seen.distance = lengthXZ(p.position - e.pos);
    seen.far = std::fabs(p.position.y - e.pos.y) >= 2.5f;
    seen.down = p.respawnDelay > 0.0f;
    seen.grounded = p.grounded;
    if (carryEnemy(e, level, dt))
        return false;

    switch (e.kind)
    {
    case EnemyWalker: updateWalker(e, seen, level, dt); break;
    case EnemyHopper: updateHopper(e, seen, level, dt); break;
    case EnemyFlyer: updateFlyer(e, seen, dt); break;
    case EnemyTurret: updateTurret(*this, e, seen, dt); break;
    case EnemyArenaMinion: updateMinion(e, seen, level, dt); break;
    case EnemyArenaLeaper: updateLeaper(*this, e, seen, dt); break;
    case EnemyShield: updateShieldBearer(e, seen, level, dt); break;
    case EnemySniper: updateSniper(*this, e, seen, dt); break;
    case EnemyCharger: updateCharger(*this, e, seen, dt); break;
    case EnemySplitter: updateSplitter(e, seen, level, dt); break;
    case EnemyBomber: updateBomber(*this, e, seen, dt); break;
    default: break;
    }
    return true;
}

void ZentTimewheel::updateEnemies(float dt)
{
    // Enemies spawned during the pass wait in pendingEnemies, so the count is fixed.
    const int count = static_cast<int>(level.enemies.size());
    for (int i = 0; i < count; ++i)
    {
        Enemy& e = level.enemies[static_cast<std::size_t>(i)];
        if (!e.alive)
        {
            countDown(e.deathTimer, dt);
            continue;
        }
        countDown(e.hitCooldown, dt);
        countDown(e.hitFlash, dt);
        e.anim += dt;

        {
            // The enemy acts toward the nearest local player.
            const CurrentCharacter nearest(*this, nearestPlayer(e.pos));
            if (!updateEnemyBehaviour(e, dt))
                continue;
        }
        for (int player = 0; player < localPlayerCount() && e.alive; ++player)
        {
            const CurrentCharacter current(*this, player);
            touchEnemy(i);
        }
    }

    // Arena enemies leave the list once faded; the others stay, drawn faded.
    std::erase_if(level.enemies, [](const Enemy& e) {
        return !e.alive && e.deathTimer <= 0.0f && (e.kind == EnemyArenaMinion || e.kind == EnemyArenaLeaper);
    });
}
