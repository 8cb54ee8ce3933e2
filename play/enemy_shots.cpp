// Enemy and boss shots: firing, homing, flight and hits on the nearest local
// player (spun away, reflected by the Mandala Shield, or a hurt), and the
// clearing of shots near a character by abilities and spells.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "play/magic.hpp"
#include "world/content.hpp"

#include <algorithm>

namespace
{
// A homing shot turns toward the point at its own speed.
void steerShot(Shot& shot, const Vec3& point, float dt)
{
    const float speed = length(shot.velocity);
    const Vec3 desired = normalize(point - shot.position) * speed;
    shot.velocity += (desired - shot.velocity) * std::min(2.2f * dt, 1.0f);
    shot.velocity = normalize(shot.velocity) * speed;
}
}

void ZentTimewheel::fireEnemyShot(const Vec3& from, const Vec3& toward, float speed, float radius,
                                  sf::Color colour)
{
    Shot shot;
    shot.position = from;
    shot.velocity = normalize(toward - from) * speed;
    shot.life = 4.0f;
    shot.radius = radius;
    shot.colour = colour;
    chapterPlay.shots.push_back(shot);
}

void ZentTimewheel::updateEnemyShots(float dt)
{
    for (Shot& shot : chapterPlay.shots)
    {
        const CurrentCharacter nearest(*this, nearestPlayer(shot.position));
        CharacterState& p = activeCharacter->state;
        const Vec3 body = bodyPoint(p);
        if (shot.homing)
            steerShot(shot, body, dt);
        shot.position += shot.velocity * dt;
        shot.life -= dt;
        const float distance = length(shot.position - body);

        // A spin knocks shots out of the air.
        if (p.spinTime > 0.0f && distance < 1.8f)
        {
            shot.life = 0.0f;
            spawnParticles(shot.position, shot.colour, 6, 3.0f, 0.14f, true);
            continue;
        }
        // The Mandala Shield sends it back as a homing yellow bolt.
        if (p.mandalaTime > 0.0f && distance < 2.3f)
        {
            spellEffects.bolts.push_back(Bolt{shot.position, shot.velocity * -1.3f, 1.8f, 0.0f, ClassYellow, 0.75f, true});
            shot.life = 0.0f;
            spawnParticles(shot.position, sf::Color(255, 215, 50), 8, 4.0f, 0.14f, true);
            playSound(Sfx::ShieldChime, 1.5f);
            continue;
        }
        if (distance < shot.radius + 0.4f && p.respawnDelay <= 0.0f)
        {
            shot.life = 0.0f;
            // Under a time stop a touched shot only bursts; a Flame Dash burns through.
            if (spellEffects.timeStopTime > 0.0f)
                spawnParticles(shot.position, shot.colour, 6, 3.0f, 0.14f, true);
            else if (!(heroRow(hero).ability == AbilityFlameDash && p.lunging))
                hurtPlayer(shot.position);
        }
    }
    std::erase_if(chapterPlay.shots, [](const Shot& shot) { return shot.life <= 0.0f; });
}

int ZentTimewheel::clearShotsNear(const CharacterState& p, float radius)
{
    const Vec3 body = bodyPoint(p);
    return static_cast<int>(
        std::erase_if(chapterPlay.shots, [&](const Shot& shot) { return length(shot.position - body) < radius; }));
}
