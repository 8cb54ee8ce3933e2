// Enemies and their shots on a small floor, stepped at 1/60 s: each kind's
// movement and attack, touches and defeats, shield blocks, shots, and two
// identical runs of a spiced chapter.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "play/enemies.hpp"
#include "test_support.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace
{
constexpr float frameDt = 1.0f / 60.0f;
}

class EnemiesTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};

    void SetUp() override
    {
        game.screen = Screen::Play;
        game.level.addPlatform({0.0f, 0.0f, 0.0f}, 20.0f, 20.0f, 0.0f, false, KindStatic);
        body().grounded = true;
        body().platform = 0;
    }

    CharacterState& body() { return game.localPlayers[0].state; }

    // An enemy standing on the floor (platform 0) unless told otherwise.
    Enemy& addEnemy(int kind, Vec3 position, int platform = 0)
    {
        Enemy enemy;
        enemy.kind = kind;
        enemy.pos = position;
        enemy.home = position;
        enemy.platform = platform;
        game.level.enemies.push_back(enemy);
        return game.level.enemies.back();
    }

    void stepEnemies(int frames)
    {
        for (int i = 0; i < frames; ++i)
            game.updateEnemies(frameDt);
    }

    // Puts the player so that its body point sits at the given distance
    // in front of (+z of) an enemy at the origin, as for a stomp or touch.
    void standInFront(float distance)
    {
        body().position = {0.0f, 0.0f, distance};
    }
};

// Chasers close in at their own speed while the player is near and level.
struct ChaseCase
{
    int kind;
    float speed;        // units per second
    float leapTimer;    // leapers walk only while this is above 0.6
};

class EnemyChaseTest : public EnemiesTest, public ::testing::WithParamInterface<ChaseCase>
{
};

TEST_P(EnemyChaseTest, ClosesInAtItsSpeed)
{
    const ChaseCase c = GetParam();
    Enemy& enemy = addEnemy(c.kind, {0.0f, 0.0f, 5.0f});
    enemy.leapTimer = c.leapTimer;
    stepEnemies(24);  // 0.4 s, inside every hop's moving phase
    const Enemy& after = game.level.enemies[0];
    EXPECT_NEAR(after.pos.z, 5.0f - c.speed * 0.4f, 1e-3f);
    EXPECT_NEAR(after.pos.x, 0.0f, 1e-4f);
    EXPECT_NEAR(after.yaw, std::atan2(0.0f, -1.0f), 1e-4f);
    EXPECT_TRUE(after.alive);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyChaseTest,
                         ::testing::Values(ChaseCase{EnemyWalker, 2.8f, 0.0f}, ChaseCase{EnemyHopper, 3.5f, 0.0f},
                                           ChaseCase{EnemyArenaMinion, 3.2f, 0.0f},
                                           ChaseCase{EnemyArenaLeaper, 3.6f, 5.0f},
                                           ChaseCase{EnemyShield, 2.3f, 0.0f},
                                           ChaseCase{EnemySplitter, 3.6f, 0.0f}),
                         [](const ::testing::TestParamInfo<ChaseCase>& testInfo) {
                             return "kind" + std::to_string(testInfo.param.kind);
                         });

// A player 2.5 higher or more is out of reach: the walker patrols around home.
TEST_F(EnemiesTest, WalkerIgnoresAPlayerFarAboveAndPatrols)
{
    addEnemy(EnemyWalker, {0.0f, 0.0f, 4.0f});
    body().position = {0.0f, 2.6f, 0.0f};
    stepEnemies(30);
    const Enemy& enemy = game.level.enemies[0];
    EXPECT_NEAR(enemy.pos.x, 1.6f * 0.5f, 0.05f);
    EXPECT_GE(enemy.pos.z, 4.0f);
}

// Walkers stop at the edge of their platform shrunk by 0.5; the charger stops
// its charge there (0.4) and goes to recovery.
TEST_F(EnemiesTest, WalkerAndChargerStayOnTheirPlatform)
{
    const int small = game.level.addPlatform({0.0f, 5.0f, 0.0f}, 4.0f, 4.0f, 0.0f, false, KindStatic);
    addEnemy(EnemyWalker, {-2.0f, 5.0f, 0.0f}, small);
    body().position = {-2.0f, 5.0f, 5.0f};
    body().hurtTime = 100.0f;
    stepEnemies(200);
    const Enemy& walker = game.level.enemies[0];
    EXPECT_LT(walker.pos.z, 3.5f);
    EXPECT_GT(walker.pos.z, 3.4f);
    EXPECT_EQ(walker.pos.y, 5.0f);

    game.level.enemies.clear();
    addEnemy(EnemyCharger, {2.0f, 5.0f, 0.0f}, small);
    game.updateEnemies(frameDt);
    EXPECT_EQ(game.level.enemies[0].state, ChargerWindUp);
    EXPECT_NEAR(game.level.enemies[0].chargeDirection.z, 5.0f / std::hypot(4.0f, 5.0f), 1e-2f);
    stepEnemies(46);
    EXPECT_EQ(game.level.enemies[0].state, ChargerCharge);
    stepEnemies(30);
    EXPECT_EQ(game.level.enemies[0].state, ChargerRecovery);
    EXPECT_LT(game.level.enemies[0].pos.z, 3.6f);
    EXPECT_GT(game.level.enemies[0].pos.z, 3.3f);
}

// Once per 2.4 s of its own clock within 15 horizontally, at any height.
TEST_F(EnemiesTest, TurretFiresOncePerCycleWithinRange)
{
    addEnemy(EnemyTurret, {0.0f, 0.0f, 0.0f});
    body().position = {0.0f, 9.0f, 10.0f};
    stepEnemies(400);  // 6.67 s: shots at 2.4 and 4.8
    ASSERT_EQ(game.chapterPlay.shots.size(), 2u);
    const Shot& shot = game.chapterPlay.shots[0];
    EXPECT_NEAR(length(shot.velocity), 8.0f, 1e-4f);
    EXPECT_EQ(shot.radius, 0.35f);
    EXPECT_EQ(shot.colour, sf::Color(255, 90, 60));
    EXPECT_FLOAT_EQ(shot.life, 4.0f);
    EXPECT_GT(shot.velocity.y, 0.0f);

    game.chapterPlay.shots.clear();
    body().position = {0.0f, 0.0f, 15.5f};
    stepEnemies(300);
    EXPECT_TRUE(game.chapterPlay.shots.empty());
}

// The aim freezes 0.3 s before the shot: stepping aside then dodges it.
TEST_F(EnemiesTest, SniperAimFreezesBeforeTheShot)
{
    addEnemy(EnemySniper, {0.0f, 0.0f, 0.0f});
    body().position = {0.0f, 0.0f, 12.0f};
    game.updateEnemies(frameDt);
    EXPECT_EQ(game.level.enemies[0].state, 1);
    stepEnemies(48);  // 0.8 s: 0.3 s of aim left
    body().position = {4.0f, 0.0f, 12.0f};
    for (int i = 0; i < 30 && game.chapterPlay.shots.empty(); ++i)
        game.updateEnemies(frameDt);
    ASSERT_EQ(game.chapterPlay.shots.size(), 1u);
    const Shot& shot = game.chapterPlay.shots[0];
    EXPECT_NEAR(length(shot.velocity), 21.0f, 1e-3f);
    EXPECT_NEAR(shot.velocity.x, 0.0f, 0.2f);
    EXPECT_EQ(game.level.enemies[0].state, 0);
    EXPECT_NEAR(game.level.enemies[0].stateTime, 2.4f, 0.02f);
}

TEST_F(EnemiesTest, LeaperLeapsAtTwelveAndWalksAgain)
{
    addEnemy(EnemyArenaLeaper, {0.0f, 0.0f, 0.0f});
    body().position = {0.0f, 0.0f, 6.0f};
    game.updateEnemies(frameDt);
    EXPECT_NEAR(length(game.level.enemies[0].leapVelocity), 12.0f, 1e-3f);
    stepEnemies(30);
    const Enemy& enemy = game.level.enemies[0];
    EXPECT_EQ(enemy.leapVelocity, Vec3{});
    EXPECT_GE(enemy.leapTimer, 1.8f);
    EXPECT_LT(enemy.leapTimer, 2.8f);
    EXPECT_EQ(enemy.pos.y, 0.0f);
    EXPECT_GT(enemy.pos.z, 2.0f);
}

// A bomber drops a rock only on a grounded player within 9.
TEST_F(EnemiesTest, BomberDropsRocksOnAGroundedPlayer)
{
    addEnemy(EnemyBomber, {0.0f, 0.0f, 3.0f}, -1);
    body().grounded = false;
    stepEnemies(10);
    EXPECT_TRUE(game.chapterPlay.fallingRocks.empty());
    body().grounded = true;
    game.updateEnemies(frameDt);
    ASSERT_EQ(game.chapterPlay.fallingRocks.size(), 1u);
    EXPECT_EQ(game.chapterPlay.fallingRocks[0].pos, body().position);
    EXPECT_FLOAT_EQ(game.chapterPlay.fallingRocks[0].warning, 1.1f);
    stepEnemies(150);  // 2.5 s: not yet the next
    EXPECT_EQ(game.chapterPlay.fallingRocks.size(), 1u);
    EXPECT_GT(game.level.enemies[0].pos.y, 2.0f);
}

// A platform that gives way drops its riders; below the kill height they die unrewarded.
TEST_F(EnemiesTest, EnemyFallsWithAVanishedPlatformWithoutReward)
{
    const int ledge = game.level.addPlatform({30.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0.0f, false, KindStatic);
    addEnemy(EnemyWalker, {30.0f, 0.0f, 0.0f}, ledge);
    game.level.platforms[ledge].hidden = true;
    stepEnemies(120);
    EXPECT_FALSE(game.level.enemies[0].alive);
    EXPECT_EQ(game.chapterPlay.enemiesBeaten, 0);
    EXPECT_EQ(game.chapterPlay.comboCount, 0);
}

// A stomp defeats, bounces the player at 11 and gives back the air moves.
TEST_F(EnemiesTest, StompDefeatsAndBounces)
{
    addEnemy(EnemyWalker, {0.0f, 0.0f, 0.0f});
    body().position = {0.0f, 0.5f, 0.0f};
    body().velocity = {0.0f, -5.0f, 0.0f};
    body().airSpinUsed = true;
    body().airAbilityUsed = true;
    body().dashTime = 0.3f;
    game.updateEnemies(frameDt);
    const Enemy& enemy = game.level.enemies[0];
    EXPECT_FALSE(enemy.alive);
    EXPECT_FLOAT_EQ(enemy.deathTimer, 0.4f);
    EXPECT_EQ(body().velocity.y, 11.0f);
    EXPECT_FALSE(body().airSpinUsed);
    EXPECT_FALSE(body().airAbilityUsed);
    EXPECT_EQ(body().dashTime, 0.0f);
    EXPECT_EQ(body().hearts, 3);
    EXPECT_EQ(game.chapterPlay.enemiesBeaten, 1);
    EXPECT_EQ(game.chapterPlay.comboCount, 1);
    EXPECT_FLOAT_EQ(game.chapterPlay.comboTimer, 2.5f);
    EXPECT_EQ(game.chapterPlay.particles.size(), 14u);
}

// Feet too low or a fall too slow is no stomp: the player is hurt.
TEST_F(EnemiesTest, PlainTouchHurtsThePlayer)
{
    addEnemy(EnemyWalker, {0.0f, 0.0f, 0.0f});
    body().position = {0.0f, 0.3f, 0.3f};
    body().velocity = {0.0f, -5.0f, 0.0f};
    game.updateEnemies(frameDt);
    EXPECT_TRUE(game.level.enemies[0].alive);
    EXPECT_EQ(body().hearts, 2);
}

// An elite hit twice within 0.3 s loses one point; the hit 0.3 s later kills it.
TEST_F(EnemiesTest, EliteTakesTwoHitsSpacedByTheCooldown)
{
    Enemy& enemy = addEnemy(EnemyCharger, {0.0f, 0.0f, 0.0f});
    enemy.hp = 2;
    enemy.elite = true;
    body().position = {0.0f, 0.0f, -30.0f};  // out of touch while time passes
    game.defeatEnemy(0);
    game.defeatEnemy(0);
    EXPECT_TRUE(game.level.enemies[0].alive);
    EXPECT_EQ(game.level.enemies[0].hp, 1);
    EXPECT_EQ(game.level.enemies[0].state, ChargerRecovery);
    EXPECT_NEAR(game.level.enemies[0].pos.z, 1.2f, 1e-4f);
    stepEnemies(18);
    game.defeatEnemy(0);
    EXPECT_FALSE(game.level.enemies[0].alive);
    EXPECT_EQ(game.chapterPlay.enemiesBeaten, 1);
}

// Over many elite defeats about one in three leaves a heart one unit up.
TEST_F(EnemiesTest, ElitesDropAHeartOneTimeInThree)
{
    for (int i = 0; i < 300; ++i)
    {
        Enemy& enemy = addEnemy(EnemyWalker, {0.0f, 0.0f, 0.0f});
        enemy.elite = true;
        game.defeatEnemy(i);
    }
    EXPECT_GT(game.level.hearts.size(), 70u);
    EXPECT_LT(game.level.hearts.size(), 130u);
    EXPECT_EQ(game.level.hearts[0].pos.y, 1.0f);
    EXPECT_FALSE(game.level.hearts[0].flag);
}

// Spin into a shield-bearer: thrown back from the front, a defeat from behind;
// a stomp always defeats it.
struct ShieldCase
{
    float playerZ;      // the shield-bearer at the origin faces +z
    float playerY;
    float fallSpeed;
    bool defeated;
};

std::string shieldCaseName(std::size_t index)
{
    static const char* const names[] = {"SpinFromTheFront", "SpinFromBehind", "Stomp"};
    return names[index];
}

class ShieldTest : public EnemiesTest, public ::testing::WithParamInterface<ShieldCase>
{
};

TEST_P(ShieldTest, BlocksOnlyFromTheFront)
{
    const ShieldCase c = GetParam();
    addEnemy(EnemyShield, {0.0f, 0.0f, 0.0f});
    body().position = {0.0f, c.playerY, c.playerZ};
    body().velocity = {0.0f, -c.fallSpeed, 0.0f};
    body().spinTime = 0.3f;
    game.level.enemies[0].pos = {0.0f, 0.0f, 0.0f};
    game.touchEnemy(0);
    EXPECT_EQ(game.level.enemies[0].alive, !c.defeated);
    EXPECT_EQ(body().hearts, 3);
    if (!c.defeated)
    {
        EXPECT_NEAR(body().velocity.z, 10.0f, 1e-4f);
        EXPECT_EQ(body().velocity.y, 5.0f);
        EXPECT_FALSE(body().grounded);
        EXPECT_TRUE(game.chapterPlay.shieldHintShown);
        EXPECT_FLOAT_EQ(game.hudTimers.hintTextTime, 3.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, ShieldTest,
                         ::testing::Values(ShieldCase{0.8f, 0.0f, 0.0f, false}, ShieldCase{-0.8f, 0.0f, 0.0f, true},
                                           ShieldCase{0.3f, 0.6f, 5.0f, true}),
                         [](const ::testing::TestParamInfo<ShieldCase>& testInfo) { return shieldCaseName(testInfo.index); });

// A shield-bearer that just blocked a spin falls to a stomp at once, an
// elite one loses a point to it.
TEST_F(EnemiesTest, AShieldThatJustBlockedCanBeStomped)
{
    for (const bool elite : {false, true})
    {
        game.level.enemies.clear();
        Enemy& bearer = addEnemy(EnemyShield, {0.0f, 0.0f, 0.0f});
        bearer.elite = elite;
        bearer.hp = elite ? 2 : 1;
        body() = CharacterState{};
        body().position = {0.0f, 0.0f, 0.8f};
        body().spinTime = 0.3f;
        game.touchEnemy(0);
        ASSERT_GT(game.level.enemies[0].hitCooldown, 0.0f);

        body() = CharacterState{};
        body().position = {0.0f, 0.6f, 0.3f};
        body().velocity = {0.0f, -5.0f, 0.0f};
        game.touchEnemy(0);
        EXPECT_EQ(game.level.enemies[0].alive, elite) << "elite " << elite;
        EXPECT_EQ(game.level.enemies[0].hp, 1) << "elite " << elite;
        EXPECT_EQ(body().hearts, 3);
    }
}

// With all 60 relics the spin reaches 2.8 instead of 1.9.
TEST_F(EnemiesTest, RelicMasterWidensTheSpin)
{
    addEnemy(EnemyWalker, {0.0f, 0.0f, 0.0f});
    body().position = {0.0f, 0.0f, 2.3f};
    body().spinTime = 0.3f;
    game.touchEnemy(0);
    EXPECT_TRUE(game.level.enemies[0].alive);
    game.currentSave = 0;
    game.relicMasks[0] = (std::int64_t{1} << 60) - 1;
    game.touchEnemy(0);
    EXPECT_FALSE(game.level.enemies[0].alive);
}

// Under a time stop nothing moves, a touch shatters an enemy and a touched shot only bursts.
TEST_F(EnemiesTest, TimeStopFreezesAndShatters)
{
    addEnemy(EnemyWalker, {0.0f, 0.0f, 3.0f});
    game.fireEnemyShot({0.0f, 0.55f, 0.5f}, {0.0f, 0.55f, 0.0f}, 8.0f, 0.35f, sf::Color::Red);
    game.spellEffects.timeStopTime = 2.0f;
    game.input = PlayerInput{};
    game.updatePlay(frameDt);
    EXPECT_EQ(game.level.enemies[0].pos.z, 3.0f);
    EXPECT_TRUE(game.chapterPlay.shots.empty());
    EXPECT_EQ(body().hearts, 3);

    game.level.enemies[0].pos = {0.0f, 0.0f, 0.5f};
    game.updateEnemies(0.0f);
    EXPECT_FALSE(game.level.enemies[0].alive);
}

// A splitter becomes two small halves at the end of the step; each dies in one hit.
TEST_F(EnemiesTest, SplitterSplitsOnceIntoTwoHalves)
{
    Enemy& parent = addEnemy(EnemySplitter, {0.0f, 0.0f, 0.0f});
    parent.anim = 1.0f;
    game.defeatEnemy(0);
    ASSERT_EQ(game.chapterPlay.pendingEnemies.size(), 2u);
    EXPECT_NEAR(game.chapterPlay.pendingEnemies[0].pos.x, 0.8f, 1e-5f);
    EXPECT_NEAR(game.chapterPlay.pendingEnemies[1].pos.x, -0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(game.chapterPlay.pendingEnemies[0].anim, 0.7f);
    body().position = {0.0f, 0.0f, -30.0f};
    game.updatePlay(frameDt);
    ASSERT_EQ(game.level.enemies.size(), 3u);
    // A fresh half falls to the first hit, even in the frame it appears.
    for (int i = 1; i < 3; ++i)
    {
        const Enemy& half = game.level.enemies[i];
        EXPECT_TRUE(half.alive && half.splitChild);
        EXPECT_EQ(half.size, 0.38f);
        EXPECT_EQ(half.hp, 1);
        EXPECT_GT(half.hitCooldown, 0.0f);
        game.defeatEnemy(i);
        EXPECT_FALSE(half.alive);
    }
    EXPECT_TRUE(game.chapterPlay.pendingEnemies.empty());
    EXPECT_EQ(game.chapterPlay.enemiesBeaten, 3);
}

// Faded arena enemies leave the list; other kinds stay.
TEST_F(EnemiesTest, FadedArenaEnemiesAreRemoved)
{
    addEnemy(EnemyArenaMinion, {0.0f, 0.0f, 0.0f});
    addEnemy(EnemyWalker, {1.0f, 0.0f, 0.0f});
    addEnemy(EnemyArenaLeaper, {2.0f, 0.0f, 0.0f});
    body().position = {0.0f, 0.0f, -30.0f};
    for (int i = 0; i < 3; ++i)
        game.defeatEnemy(i);
    stepEnemies(23);
    EXPECT_EQ(game.level.enemies.size(), 3u);
    stepEnemies(2);
    ASSERT_EQ(game.level.enemies.size(), 1u);
    EXPECT_EQ(game.level.enemies[0].kind, EnemyWalker);
}

// Shots: life, a hit, a spin and the homing turn.
TEST_F(EnemiesTest, ShotsLiveFourSecondsAndHurtOnContact)
{
    game.fireEnemyShot({0.0f, 20.0f, 0.0f}, {0.0f, 20.0f, 10.0f}, 1.0f, 0.35f, sf::Color::Red);
    for (int i = 0; i < 239; ++i)
        game.updateEnemyShots(frameDt);
    EXPECT_EQ(game.chapterPlay.shots.size(), 1u);
    game.updateEnemyShots(frameDt);
    game.updateEnemyShots(frameDt);
    EXPECT_TRUE(game.chapterPlay.shots.empty());

    game.fireEnemyShot({0.0f, 0.55f, 2.0f}, {0.0f, 0.55f, 0.0f}, 8.0f, 0.35f, sf::Color::Red);
    for (int i = 0; i < 12 && !game.chapterPlay.shots.empty(); ++i)
        game.updateEnemyShots(frameDt);
    EXPECT_TRUE(game.chapterPlay.shots.empty());
    EXPECT_EQ(body().hearts, 2);

    body().hurtTime = 0.0f;
    body().spinTime = 0.3f;
    const std::size_t particlesBefore = game.chapterPlay.particles.size();
    game.fireEnemyShot({0.0f, 0.55f, 1.9f}, {0.0f, 0.55f, 0.0f}, 8.0f, 0.35f, sf::Color::Red);
    game.updateEnemyShots(frameDt);
    EXPECT_TRUE(game.chapterPlay.shots.empty());
    EXPECT_EQ(body().hearts, 2);
    EXPECT_EQ(game.chapterPlay.particles.size(), particlesBefore + 6);
}

TEST_F(EnemiesTest, HomingShotTurnsTowardThePlayerAtItsSpeed)
{
    Shot shot;
    shot.position = {10.0f, 0.55f, 0.0f};
    shot.velocity = {0.0f, 0.0f, 6.0f};
    shot.life = 4.0f;
    shot.homing = true;
    game.chapterPlay.shots.push_back(shot);
    game.updateEnemyShots(0.1f);
    const Vec3 v = game.chapterPlay.shots[0].velocity;
    EXPECT_NEAR(length(v), 6.0f, 1e-4f);
    EXPECT_LT(v.x, 0.0f);
    EXPECT_NEAR(v.x, -6.0f * 1.32f / length(Vec3{-1.32f, 0.0f, 4.68f}), 1e-3f);
}

// Shots strictly within the radius of the body point go; the count is returned.
TEST_F(EnemiesTest, ClearShotsNearRemovesOnlyThoseInside)
{
    for (const float z : {1.0f, 3.4f, 3.5f, 8.0f})
        game.fireEnemyShot({0.0f, 0.55f, z}, {0.0f, 0.55f, z + 1.0f}, 1.0f, 0.35f, sf::Color::Red);
    EXPECT_EQ(game.clearShotsNear(body(), 3.5f), 2);
    ASSERT_EQ(game.chapterPlay.shots.size(), 2u);
    EXPECT_EQ(game.chapterPlay.shots[0].position.z, 3.5f);
}

// Two runs of a spiced chapter with the same input end in the same world.
TEST(EnemyDeterminism, TwoRunsMatch)
{
    TempAppData appData;
    Level stage = buildLevel(5);
    stage.spice();
    auto run = [&stage](std::vector<Enemy>& enemies, std::vector<Shot>& shots, int& beaten) {
        ZentTimewheel game{"unit"};
        game.screen = Screen::Play;
        game.level = stage;
        game.localPlayers[0].state.position = stage.start;
        game.chapterPlay.checkpoint = stage.start;
        for (int frame = 0; frame < 900; ++frame)
        {
            game.input = PlayerInput{};
            game.input.moveY = 1.0f;
            game.input.spinPressed = frame % 30 == 0;
            game.input.jumpPressed = frame % 50 == 0;
            game.input.jumpHeld = frame % 50 < 25;
            game.updatePlay(frameDt);
        }
        enemies = game.level.enemies;
        shots = game.chapterPlay.shots;
        beaten = game.chapterPlay.enemiesBeaten;
    };
    std::vector<Enemy> enemiesA, enemiesB;
    std::vector<Shot> shotsA, shotsB;
    int beatenA = 0, beatenB = 0;
    run(enemiesA, shotsA, beatenA);
    run(enemiesB, shotsB, beatenB);
    ASSERT_EQ(enemiesA.size(), enemiesB.size());
    for (std::size_t i = 0; i < enemiesA.size(); ++i)
    {
        EXPECT_EQ(enemiesA[i].pos, enemiesB[i].pos);
        EXPECT_EQ(enemiesA[i].alive, enemiesB[i].alive);
        EXPECT_EQ(enemiesA[i].state, enemiesB[i].state);
    }
    ASSERT_EQ(shotsA.size(), shotsB.size());
    for (std::size_t i = 0; i < shotsA.size(); ++i)
        EXPECT_EQ(shotsA[i].position, shotsB[i].position);
    EXPECT_EQ(beatenA, beatenB);
    // The run is worth comparing only if the enemies did something.
    int moved = 0;
    for (const Enemy& enemy : enemiesA)
        moved += enemy.pos == enemy.home ? 0 : 1;
    EXPECT_GT(moved, 3);
}
