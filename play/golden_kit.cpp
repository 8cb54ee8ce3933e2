// The golden kit of the Golden Wings hero (ability kind 3): the Golden Breath
// cone, the flight trail and the bridge warning, the rain meter and its Domain
// Expansion. The controller runs the flight itself; drawing is the render's.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "core/random.hpp"
#include "play/controller.hpp"
#include "play/mastery.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float breathLength = 0.5f;     // seconds a breath lasts
constexpr float breathRecharge = 2.5f;   // seconds between breaths
constexpr float domainLength = 6.0f;     // seconds a Domain Expansion lasts
constexpr float rainFull = 100.0f;       // the meter a Domain Expansion needs
constexpr float twoPi = 6.28318530718f;

// One draw of the generator as u in [0, 1).
float unit(std::mt19937& rng)
{
    return randFloat(rng, 0.0f, 1.0f);
}

// A draw folded to |2u - 1| in [0, 1].
float folded(std::mt19937& rng)
{
    return std::fabs(2.0f * unit(rng) - 1.0f);
}

Particle makeParticle(Vec3 position, Vec3 velocity, float life, float size, sf::Color colour, bool gravity)
{
    Particle particle;
    particle.position = position;
    particle.velocity = velocity;
    particle.life = life;
    particle.maxLife = life;
    particle.size = size;
    particle.colour = colour;
    particle.gravity = gravity;
    return particle;
}

// Six fire particles leaving the breath's origin; seven draws each.
void addBreathFire(std::vector<Particle>& particles, std::mt19937& rng, Vec3 origin, float facing)
{
    for (int i = 0; i < 6; ++i)
    {
        const float u1 = unit(rng);
        const float u2 = unit(rng);
        const float u3 = unit(rng);
        const Vec3 direction = normalize(Vec3{(2.0f * u3 - 1.0f) * 0.35f + std::sin(facing),
                                              (2.0f * u2 - 1.0f) * 0.22f + 0.04f,
                                              (2.0f * u1 - 1.0f) * 0.35f + std::cos(facing)});
        const float speed = 10.0f + 4.0f * folded(rng);
        const float life = 0.4f + 0.15f * folded(rng);
        const float size = 0.12f + 0.1f * folded(rng);
        const sf::Color colour = folded(rng) < 0.3f ? rgb(255, 250, 215) : rgb(255, 190, 50);
        particles.push_back(makeParticle(origin, direction * speed, life, size, colour, false));
    }
}

// One golden trail particle behind a flying hero; six draws.
void addFlightTrail(std::vector<Particle>& particles, std::mt19937& rng, Vec3 body)
{
    const float u1 = unit(rng);
    const float u2 = unit(rng);
    const float u3 = unit(rng);
    const Vec3 position = body + Vec3{0.25f * (2.0f * u3 - 1.0f), 0.25f * (2.0f * u2 - 1.0f), 0.25f * (2.0f * u1 - 1.0f)};
    const float u4 = unit(rng);
    const float u5 = unit(rng);
    const Vec3 velocity{0.3f * (2.0f * u5 - 1.0f), -0.4f, 0.3f * (2.0f * u4 - 1.0f)};
    const sf::Color colour = folded(rng) < 0.5f ? rgb(255, 215, 80) : rgb(255, 245, 200);
    particles.push_back(makeParticle(position, velocity, 0.6f, 0.16f, colour, false));
}

}  // namespace

// Step 1: defeats and sparks since the last step feed the rain meter, except
// during a Domain Expansion. Defeats by anyone count.
void ZentTimewheel::updateRainMeter(CharacterState& p)
{
    if (p.domainTime > 0.0f || !p.rainCounting)
        return;
    const int defeats = std::max(chapterPlay.enemiesBeaten - p.rainKills, 0);
    const int gained = std::max(chapterPlay.sparks - p.rainSparks, 0);
    p.rainMeter = std::min(p.rainMeter + 15.0f * static_cast<float>(defeats) + 2.0f * static_cast<float>(gained),
                           rainFull);
}

// Steps 2 and 3: a press starts a breath; while it lasts it burns what lies
// in its cone and strikes the boss once.
void ZentTimewheel::updateBreath(CharacterState& p, float dt)
{
    countDown(p.breathCooldown, dt);
    if (input.breathPressed && p.breathCooldown <= 0.0f && p.respawnDelay <= 0.0f)
    {
        p.breathTime = breathLength;
        p.breathCooldown = breathRecharge;
        p.breathHitBoss = false;
        playSound(Sfx::LowRumble, 1.2f);
    }
    if (p.breathTime <= 0.0f)
        return;
    countDown(p.breathTime, dt);

    const float f = p.facing;
    const Vec3 origin = p.position + Vec3{0.45f * std::sin(f), 0.65f, 0.45f * std::cos(f)};
    const Vec3 direction{std::sin(f), 0.0f, std::cos(f)};
    addBreathFire(chapterPlay.particles, rng, origin, f);

    for (std::size_t i = 0; i < level.enemies.size(); ++i)
    {
        const Enemy& enemy = level.enemies[i];
        if (enemy.alive && breathConeContains(origin, direction, enemy.pos + Vec3{0.0f, 0.5f, 0.0f}, enemy.size))
            defeatEnemy(static_cast<int>(i));
    }
    std::erase_if(chapterPlay.shots, [&](const Shot& shot) { return breathConeContains(origin, direction, shot.position, 0.3f); });
    if (bossPresent() && !p.breathHitBoss && breathConeContains(origin, direction, bossAimPoint(), bossSize()))
    {
        if (hitBossInPlace())
            p.breathHitBoss = true;
    }
}

// Step 4: the flight's trail, and no flying over the boss region's bridge
// before it has risen: the hero would skip the guardians whose fall raises
// it, so over a sunk stone the flight ends back on the gate pad.
void ZentTimewheel::updateFlightTrail(CharacterState& p)
{
    if (!p.flying || p.grounded)
        return;
    addFlightTrail(chapterPlay.particles, rng, bodyPoint(p));
    turnBackAtSunkBridge(p);
}

// Steps 5 and 6: a full meter opens the Domain Expansion; while it runs its
// dome clears enemies and shots, strikes the boss once and rains gold.
void ZentTimewheel::updateDomain(CharacterState& p, float dt)
{
    if (input.rainPressed && p.rainMeter >= rainFull && p.domainTime <= 0.0f && p.respawnDelay <= 0.0f)
    {
        p.domainTime = domainLength;
        p.rainMeter = 0.0f;
        p.domainHitBoss = false;
        playSound(Sfx::LongRumble, 1.6f);
        playSound(Sfx::TriangleArpeggio, 0.6f);
        screenFlash = 0.4f;
        spawnParticles(bodyPoint(p), rgb(255, 210, 70), 50, 12.0f, 0.22f, false);
        spawnParticles(bodyPoint(p), rgb(255, 250, 220), 20, 6.0f, 0.3f, false);
    }
    if (p.domainTime <= 0.0f)
        return;
    countDown(p.domainTime, dt);

    const float radius = domainRadius(p.domainTime);
    const Vec3 centre = p.position;
    for (std::size_t i = 0; i < level.enemies.size(); ++i)
    {
        const Vec3 at = level.enemies[i].pos;
        if (!level.enemies[i].alive || length(at - centre) > radius)
            continue;
        defeatEnemy(static_cast<int>(i));
        spawnParticles(at + Vec3{0.0f, 0.8f, 0.0f}, rgb(255, 215, 80), 8, 5.0f, 0.14f, true);
    }
    std::erase_if(chapterPlay.shots, [&](const Shot& shot) { return length(shot.position - centre) <= radius; });
    if (bossPresent() && !p.domainHitBoss && length(bossAimPoint() - centre) <= radius + bossSize())
    {
        if (hitBossInPlace())
            p.domainHitBoss = true;
    }

    // Golden rain: one drop every 0.05 s of game time, somewhere in the dome.
    if (std::fmod(time, 0.05f) < dt)
    {
        const float angle = twoPi * folded(rng);
        const float reach = radius * folded(rng);
        const Vec3 start{centre.x + reach * std::cos(angle), centre.y + 0.2f, centre.z + reach * std::sin(angle)};
        chapterPlay.particles.push_back(makeParticle(start, Vec3{0.0f, 3.0f, 0.0f}, 0.35f, 0.18f, rgb(255, 230, 120), true));
    }
}

void ZentTimewheel::updateGoldenKit(CharacterState& p, float dt)
{
    if (heroRow(hero).ability != AbilityGoldenWings)
        return;
    updateRainMeter(p);
    updateBreath(p, dt);
    updateFlightTrail(p);
    updateDomain(p, dt);

    // Step 7: the baseline for the next step's meter gain.
    p.rainKills = chapterPlay.enemiesBeaten;
    p.rainSparks = chapterPlay.sparks;
    p.rainCounting = true;
}
