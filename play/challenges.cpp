// The optional challenges of a chapter: ambush rings with their enemy waves,
// the trial stone's timed orb hunt and the combo payout. Hazards live in
// play/hazards.cpp, the challenge HUD in ui/hud_challenge_lines.cpp.
#include "core/game.hpp"
#include "core/random.hpp"
#include "play/controller.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Enemies of ambush k carry this group.
constexpr int ambushGroupBase = 1000;

// Keeps a player inside the ring: on a disc back onto the inner circle, on a
// box inside the inner rectangle of the box's own frame. Only x and z change.
void holdOnPlatform(const Platform& platform, CharacterState& p)
{
    const float dx = p.position.x - platform.pos.x;
    const float dz = p.position.z - platform.pos.z;
    if (platform.round)
    {
        // On a disc sizeX is the radius, and the player is kept 0.8 inside the rim. The test for a
        // distance above zero avoids dividing by zero at the exact centre.
        const float limit = platform.sizeX - 0.8f;
        const float distance = std::sqrt(dx * dx + dz * dz);
        if (distance > limit && distance > 0.0f)
        {
            p.position.x = platform.pos.x + dx / distance * limit;
            p.position.z = platform.pos.z + dz / distance * limit;
        }
        return;
    }
    // Turns the offset into the box's own axes, clamps each axis, then turns it back with the
    // inverse rotation. sizeX and sizeZ are half sizes, and both must be at least 0.8 because
    // std::clamp needs its low bound no higher than its high one.
    const float c = std::cos(platform.yaw);
    const float s = std::sin(platform.yaw);
    const float across = std::clamp(dx * c - dz * s, -(platform.sizeX - 0.8f), platform.sizeX - 0.8f);
    const float along = std::clamp(dx * s + dz * c, -(platform.sizeZ - 0.8f), platform.sizeZ - 0.8f);
    p.position.x = platform.pos.x + across * c + along * s;
    p.position.z = platform.pos.z + along * c - across * s;
}

// Counts the living enemies of the ambush plus those still in pendingEnemies. Without the second
// loop, a wave could seem cleared while an enemy spawned during the step waits to join the level.
int ambushEnemiesLeft(const ZentTimewheel& game, int ambush)
{
    const int group = ambush + ambushGroupBase;
    int left = 0;
    for (const Enemy& enemy : game.level.enemies)
        left += enemy.alive && enemy.group == group ? 1 : 0;
    for (const Enemy& enemy : game.chapterPlay.pendingEnemies)
        left += enemy.group == group ? 1 : 0;
    return left;
}

// A beaten ambush keeps its active flag, so both flags are tested; otherwise the first victory
// would block every later ambush.
bool anotherAmbushRunning(const Level& level)
{
    for (const Ambush& ambush : level.ambushes)
    {
        if (ambush.active && !ambush.beaten)
            return true;
    }
    return false;
}

void tryTriggerAmbush(ZentTimewheel& game, Ambush& ambush)
{
    if (game.arenaFights.arenaFight || anotherAmbushRunning(game.level))
        return;
    // The first local player found standing on the platform starts the ambush for everyone. Being
    // airborne above it or waiting to respawn does not count.
    for (int i = 0; i < game.localPlayerCount(); ++i)
    {
        const CharacterState& p = game.localPlayers[i].state;
        if (!p.grounded || p.platform != ambush.platform || p.respawnDelay > 0.0f)
            continue;
        ambush.active = true;
        ambush.wave = 0;
        // The delay before the first wave; runAmbush counts it down.
        ambush.timer = 0.9f;
        game.showHint("AMBUSH!  Beat every wave to get out", 3.0f);
        game.playSound(Sfx::LongRumble, 1.0f);
        game.logEvent("ambush on platform " + std::to_string(ambush.platform));
        return;
    }
}

void beatAmbush(ZentTimewheel& game, Ambush& ambush)
{
    ambush.beaten = true;
    const Vec3 heart = game.level.platforms[static_cast<std::size_t>(ambush.platform)].pos + Vec3{0.0f, 1.0f, 0.0f};
    game.level.hearts.push_back(Pickup{heart, false});
    game.chapterPlay.sparks += 15;
    game.showHint("Ambush beaten!  +15 sparks", 3.0f);
    game.playSound(Sfx::Fanfare, 1.0f);
    game.spawnParticles(heart, rgb(255, 220, 120), 30, 7.0f, 0.14f, true);
    // Every local player earns the mastery, whoever set the ambush off. addMastery takes no
    // player, so each award is made with a CurrentCharacter for player i in scope.
    for (int i = 0; i < game.localPlayerCount(); ++i)
    {
        const CurrentCharacter current(game, i);
        game.addMastery(60);
    }
    game.logEvent("ambush beaten");
}

// Holds the players, waits for the wave to be cleared, then counts the timer down to the next wave
// or the reward. With waves at 3 it spawns waves 0, 1 and 2, and pays out on the pass that finds
// wave at 3.
void runAmbush(ZentTimewheel& game, int index, float dt)
{
    Ambush& ambush = game.level.ambushes[static_cast<std::size_t>(index)];
    const Platform& platform = game.level.platforms[static_cast<std::size_t>(ambush.platform)];
    for (int i = 0; i < game.localPlayerCount(); ++i)
    {
        CharacterState& p = game.localPlayers[i].state;
        // A player more than 1.5 below the platform is left alone, so someone who has fallen off
        // is not dragged along under it.
        if (p.respawnDelay <= 0.0f && p.position.y >= platform.pos.y - 1.5f)
            holdOnPlatform(platform, p);
    }
    if (ambushEnemiesLeft(game, index) > 0)
        return;
    // Reached only with no enemies left, so the timer measures the pause after a cleared wave, not
    // the time spent fighting it.
    ambush.timer -= dt;
    if (ambush.timer > 0.0f)
        return;
    if (ambush.wave >= ambush.waves)
    {
        beatAmbush(game, ambush);
        return;
    }
    // spawnAmbushWave reads ambush.wave for the size, angle and kinds, so the increment must come
    // after it. From then on wave is the 1-based number the hint shows.
    game.spawnAmbushWave(index);
    ambush.wave += 1;
    ambush.timer = 1.2f;
    if (ambush.wave >= 2)
        game.showHint("Wave " + std::to_string(ambush.wave) + " / " + std::to_string(ambush.waves), 1.5f);
}

void startTrial(ZentTimewheel& game)
{
    Level& level = game.level;
    level.trialActive = true;
    level.trialTime = level.trialLimit;
    // Clears the flags of an earlier attempt, so a retry needs every orb again.
    level.trialOrbTaken.assign(level.trialOrbs.size(), false);
    game.showHint("TRIAL!  Grab all " + std::to_string(level.trialOrbs.size()) + " orbs in " +
                      std::to_string(static_cast<int>(level.trialLimit)) + " seconds",
                  3.0f);
    game.playSound(Sfx::TickTock, 1.2f);
    game.logEvent("trial started");
}

// Either local player collects orbs, by its body point.
void collectTrialOrbs(ZentTimewheel& game)
{
    Level& level = game.level;
    level.trialOrbTaken.resize(level.trialOrbs.size(), false);
    for (std::size_t j = 0; j < level.trialOrbs.size(); ++j)
    {
        // The loop ends once the orb is taken, so two players touching it in the same step set off
        // one chime and one burst.
        for (int i = 0; i < game.localPlayerCount() && !level.trialOrbTaken[j]; ++i)
        {
            if (length(level.trialOrbs[j] - bodyPoint(game.localPlayers[i].state)) >= 1.5f)
                continue;
            level.trialOrbTaken[j] = true;
            game.playSound(Sfx::TwoToneChime, 1.3f);
            game.spawnParticles(level.trialOrbs[j], rgb(255, 240, 160), 10, 4.0f, 0.14f, true);
        }
    }
}

void winTrial(ZentTimewheel& game)
{
    Level& level = game.level;
    level.trialActive = false;
    level.trialDone = true;
    // Keeps a player still standing at the stone from starting the next run at once.
    level.trialCooldown = 3.0f;
    game.chapterPlay.sparks += 20;
    game.showHint("Trial beaten with " + std::to_string(static_cast<int>(level.trialTime)) + "s to spare!  +20 sparks",
                  3.0f);
    game.playSound(Sfx::Fanfare, 1.0f);
    // The last of the chapter's three relic numbers: chapter 0 gives 2, chapter 4 gives 14.
    game.relicFound(static_cast<unsigned>(level.chapter * 3 + 2), level.trialStone + Vec3{0.0f, 1.5f, 0.0f});
    game.logEvent("trial beaten");
}

void loseTrial(ZentTimewheel& game)
{
    game.level.trialActive = false;
    game.level.trialCooldown = 3.0f;
    game.showHint("Out of time!  Touch the stone to try again", 3.0f);
    game.playSound(Sfx::RefusalBuzz, 1.0f);
}
}

int ambushWaveSize(int chapterIndex, int wave)
{
    // Chapter 12, wave 2 gives 3 + 2 + 1 = 6 enemies.
    return 3 + wave + (chapterIndex >= 10 ? 1 : 0);
}

int comboSparks(int count, bool showboat)
{
    if (count < 3)
        return 0;
    // A combo of 5 pays 5 * 4 / 2 = 10 sparks, or 20 with showboat.
    const int sparks = count * (count - 1) / 2;
    return showboat ? sparks * 2 : sparks;
}

std::string comboRating(int count)
{
    // Tested from the highest threshold down, so the first match is the best rating: 7 is GREAT, 8
    // is AWESOME.
    if (count >= 12)
        return "UNSTOPPABLE";
    if (count >= 8)
        return "AWESOME";
    if (count >= 5)
        return "GREAT";
    if (count >= 3)
        return "NICE";
    return "";
}

// One ambush runs at a time; it holds its players until every wave is beaten.
void ZentTimewheel::updateAmbushes(float dt)
{
    for (int k = 0; k < static_cast<int>(level.ambushes.size()); ++k)
    {
        Ambush& ambush = level.ambushes[static_cast<std::size_t>(k)];
        // runAmbush, beatAmbush and spawnAmbushWave index the platforms unchecked and rely on this
        // test.
        if (ambush.beaten || !validPlatform(level, ambush.platform))
            continue;
        if (!ambush.active)
            tryTriggerAmbush(*this, ambush);
        // Not an else: an ambush triggered just above already holds its players in the same step.
        if (ambush.active)
            runAmbush(*this, k, dt);
    }
}

// The wave's enemies stand in a ring at 0.6 of the platform's size, turned a
// radian further each wave.
void ZentTimewheel::spawnAmbushWave(int ambush)
{
    const Ambush& ring = level.ambushes[static_cast<std::size_t>(ambush)];
    const Platform& platform = level.platforms[static_cast<std::size_t>(ring.platform)];
    const int w = ring.wave;
    const int n = ambushWaveSize(level.chapter, w);
    // A disc uses its radius on both axes, giving a circle; a box gets an ellipse fitted to its
    // two half sizes.
    const float along = platform.round ? platform.sizeX : platform.sizeZ;
    for (int i = 0; i < n; ++i)
    {
        const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(n) +
                            static_cast<float>(w);
        float ox = 0.6f * platform.sizeX * std::cos(angle);
        float oz = 0.6f * along * std::sin(angle);
        if (!platform.round)
        {
            const float c = std::cos(platform.yaw);
            const float s = std::sin(platform.yaw);
            // Same rotation as in holdOnPlatform. x is kept apart because the next line still
            // needs the unrotated ox.
            const float x = c * ox + s * oz;
            oz = c * oz - s * ox;
            ox = x;
        }
        Enemy enemy;
        // Chapter 2, wave 1, enemy 0 gives 2 + 3 + 0 = 5, so ambushKinds[5], kind 1. Adding 8 and
        // taking the remainder again keeps the index in range even for a negative sum.
        enemy.kind = ambushKinds[static_cast<std::size_t>(((level.chapter + 3 * w + i) % 8 + 8) % 8)];
        enemy.pos = platform.pos + Vec3{ox, 0.0f, oz};
        enemy.home = enemy.pos;
        enemy.anim = 0.4f * static_cast<float>(i);
        enemy.platform = ring.platform;
        enemy.group = ambush + ambushGroupBase;
        enemy.stateTime = 0.8f + 0.3f * static_cast<float>(i);
        // The elite chance grows with the chapter: 0.15 in chapter 0, 0.35 in chapter 10.
        if (0.02f * static_cast<float>(level.chapter) + 0.15f > randFloat(rng, 0.0f, 1.0f))
        {
            enemy.elite = true;
            enemy.hp = 2;
            enemy.size = 0.6875f;
        }
        level.enemies.push_back(enemy);
        spawnParticles(enemy.pos + Vec3{0.0f, 0.6f, 0.0f}, rgb(255, 80, 80), 12, 5.0f, 0.14f, true);
    }
    playSound(Sfx::RisingTriangle, 0.6f);
}

// Only local player 1 starts the trial; a won trial can be run again for its
// sparks, though its relic counts once.
void ZentTimewheel::updateTrial(float dt)
{
    if (!level.hasTrial)
        return;
    level.trialCooldown = std::max(level.trialCooldown - dt, 0.0f);
    const Vec3 offset = level.trialStone - localPlayers[0].state.position;
    if (!level.trialActive && level.trialCooldown <= 0.0f && !arenaFights.arenaFight && chapterPlay.playTime > 4.0f &&
        lengthXZ(offset) < 1.6f && std::abs(offset.y) < 2.0f)
        startTrial(*this);
    if (!level.trialActive)
        return;

    level.trialTime -= dt;
    collectTrialOrbs(*this);
    // Checked before the clock, so an orb taken in the step that runs out of time still wins. An
    // empty orb list counts as all taken.
    if (std::all_of(level.trialOrbTaken.begin(), level.trialOrbTaken.end(), [](bool taken) { return taken; }))
        winTrial(*this);
    else if (level.trialTime <= 0.0f)
        loseTrial(*this);
}

// There is one hint slot: a new hint replaces the text, time and player of the one showing.
void ZentTimewheel::showHint(const std::string& text, float seconds, int player)
{
    hintText = text;
    hudTimers.hintTextTime = seconds;
    hudTimers.hintPlayer = player;
}

void ZentTimewheel::comboPayout()
{
    const int n = chapterPlay.comboCount;
    // Reset before the length test, so a combo too short to pay is dropped too instead of carrying
    // into the next one.
    chapterPlay.comboCount = 0;
    if (n < 3)
        return;
    // From 30 relics on the payout doubles: 6 in a row pays 30 instead of 15.
    const int payout = comboSparks(n, relicCount() >= 30);
    chapterPlay.sparks += payout;
    comboText = comboRating(n) + "!   " + std::to_string(n) + " in a row   +" + std::to_string(payout) + " sparks";
    hudTimers.comboTextTime = 2.5f;
    playSound(Sfx::TwoToneChime, 0.8f);
}
