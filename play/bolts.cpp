// The players' magic bolts: flight, homing, trail and hits on enemies, the
// boss and Complexity knots. Bolts fly on the world step, so a time stop
// does not hold them but Quickstep slows them.
#include "core/game.hpp"

#include <algorithm>
#include <cmath>

namespace
{

// Turns the bolt toward the nearest target ahead, keeping its speed.
void steerBolt(const ZentTimewheel& game, Bolt& bolt, float dt)
{
    const float speed = length(bolt.velocity);
    if (!bolt.homing || speed <= 0.1f)
        return;
    Vec3 target;
    if (!game.findTarget(bolt.position, bolt.velocity / speed, 14.0f, &target, 0.2f))
        return;
    const Vec3 toward = normalize(target - bolt.position);
    const Vec3 turned = bolt.velocity + (toward * speed - bolt.velocity) * std::min(5.0f * dt, 1.0f);
    bolt.velocity = normalize(turned) * speed;
}

} // namespace

// Enemies are tested even when the bolt's life ran out this step, so a bolt
// that dies on contact still lands; the boss and knots need a live bolt.
void ZentTimewheel::updatePlayerBolts(float dt)
{
    for (std::size_t i = 0; i < spellEffects.bolts.size(); ++i)
    {
        Bolt& bolt = spellEffects.bolts[i];
        bolt.life -= dt;
        bolt.spin += 12.0f * dt;
        steerBolt(*this, bolt, dt);
        bolt.position += bolt.velocity * dt;
        if (dt > std::fmod(bolt.life, 0.05f))
            spawnParticles(bolt.position, spellClassColour(bolt.colour), 1, 1.0f, 0.08f, false);

        for (int e = 0; e < static_cast<int>(level.enemies.size()); ++e)
        {
            const Enemy& enemy = level.enemies[static_cast<std::size_t>(e)];
            if (enemy.alive && length(enemy.pos + Vec3{0.0f, 0.5f, 0.0f} - bolt.position) < enemy.size + 0.45f)
            {
                defeatEnemy(e);
                spellEffects.bolts[i].life = 0.0f;
                break;
            }
        }
        // defeatEnemy may fire bolts of its own; take the reference again.
        Bolt& live = spellEffects.bolts[i];
        if (live.life <= 0.0f)
            continue;

        if (arenaFights.boss && arenaFights.boss->state != BossDown && arenaFights.boss->state != BossGone && !arenaFights.boss->intangible &&
            length(arenaFights.boss->bodyCentre() - live.position) < arenaFights.boss->size() + 0.5f)
        {
            const float power = live.power;
            const int colour = live.colour;
            live.life = 0.0f;
            wearBoss(power, spellClassColour(colour));
            continue;
        }
        const Vec3 position = live.position;
        if (breakKnotsNear(position, 1.3f, 1) > 0)
            spellEffects.bolts[i].life = 0.0f;
    }
    spellEffects.bolts.erase(std::remove_if(spellEffects.bolts.begin(), spellEffects.bolts.end(), [](const Bolt& bolt) { return bolt.life <= 0.0f; }),
                spellEffects.bolts.end());
}
