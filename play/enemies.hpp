// Enemy kinds and the small pieces of the enemy update that tests and other
// play code share. The update itself is ZentTimewheel::updateEnemies.
#pragma once

#include "world/level.hpp"

// Enemy kinds (Enemy::kind); the names are those the scenario runner prints.
enum EnemyKind
{
    EnemyWalker = 0,
    EnemyHopper = 1,
    EnemyFlyer = 2,
    EnemyTurret = 3,
    EnemyArenaMinion = 4,
    EnemyArenaLeaper = 5,
    EnemyShield = 6,
    EnemySniper = 7,
    EnemyCharger = 8,
    EnemySplitter = 9,
    EnemyBomber = 10,
};

// Charger states (Enemy::state of kind 8).
enum ChargerState
{
    ChargerPatrol = 0,
    ChargerWindUp = 1,
    ChargerCharge = 2,
    ChargerRecovery = 3,
};

// Lift from an enemy's feet to its centre, used by touch tests.
constexpr float enemyCentreLift = 0.5f;

// The platform an enemy rides, or null when its index is out of range.
const Platform* enemyPlatform(const Level& level, const Enemy& enemy);

// The shared walking step: up to speed*dt toward target, height unchanged;
// a rider never leaves its platform's footprint shrunk by 0.5. Turns the
// enemy along the step it takes.
void moveEnemyToward(Enemy& enemy, const Vec3& target, float speed, float dt, const Level& level);

// Turns the enemy toward a point; a point straight above or below changes nothing.
void faceEnemyToward(Enemy& enemy, const Vec3& point);

// Whether a shield-bearer's front faces a character standing at position.
bool shieldFaces(const Enemy& enemy, const Vec3& position);
