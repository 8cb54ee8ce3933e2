// Particle bursts: the random burst that leans upward, and the per-step
// motion, ageing and cap. Drawing them is the world pass's job.
#include "play/particles.hpp"

#include "core/game.hpp"
#include "core/random.hpp"

#include <algorithm>
#include <cmath>

void addParticleBurst(std::vector<Particle>& particles, std::mt19937& rng, const Vec3& position,
                      sf::Color colour, int count, float speed, float size, bool gravity)
{
    for (int i = 0; i < count; ++i)
    {
        // The draw order is fixed: z, y, x, speed, life. The +0.6 on y makes
        // every burst lean upward.
        const float z = 2.0f * randFloat(rng, 0.0f, 1.0f) - 1.0f;
        const float y = 2.0f * randFloat(rng, 0.0f, 1.0f) - 1.0f + 0.6f;
        const float x = 2.0f * randFloat(rng, 0.0f, 1.0f) - 1.0f;
        const Vec3 direction = normalize(Vec3{x, y, z});
        const float scale = std::fabs(2.0f * randFloat(rng, 0.0f, 1.0f) - 1.0f) * 0.5f + 0.5f;
        const float life = std::fabs(2.0f * randFloat(rng, 0.0f, 1.0f) - 1.0f) * 0.4f + 0.5f;
        randFloat(rng, 0.0f, 1.0f);  // the sixth draw of every particle is unused

        Particle particle;
        particle.position = position;
        particle.velocity = direction * (scale * speed);
        particle.life = life;
        particle.maxLife = life;
        particle.size = size;
        particle.colour = colour;
        particle.gravity = gravity;
        particles.push_back(particle);
    }
}

void updateParticles(std::vector<Particle>& particles, float dt)
{
    for (Particle& particle : particles)
    {
        particle.life -= dt;
        if (particle.gravity)
            particle.velocity.y -= particleGravity * dt;
        particle.position += particle.velocity * dt;
    }
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const Particle& particle) { return particle.life <= 0.0f; }),
                    particles.end());
    if (particles.size() > particleCap)
        particles.erase(particles.begin(),
                        particles.begin() + static_cast<std::ptrdiff_t>(particles.size() - particleCap));
}

void ZentTimewheel::spawnParticles(const Vec3& position, sf::Color colour, int count, float speed,
                                   float size, bool gravity)
{
    addParticleBurst(chapterPlay.particles, rng, position, colour, count, speed, size, gravity);
}
