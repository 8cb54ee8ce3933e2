// Particle bursts of play: the record and the per-step motion with its cap.
// Bursts are made by ZentTimewheel::spawnParticles, which owns the generator.
#pragma once

#include "render/math.hpp"

#include <SFML/Graphics/Color.hpp>

#include <random>
#include <vector>

// Live particles kept after each play step; the oldest go first.
constexpr std::size_t particleCap = 600;
// Downward acceleration of particles with gravity, units per second squared.
constexpr float particleGravity = 14.0f;

struct Particle
{
    Vec3 position;           // world position
    Vec3 velocity;           // units per second
    float life = 0.0f;       // seconds left; removed when not above 0
    float maxLife = 0.0f;    // life at birth (drawing fades by life / maxLife)
    float size = 0.1f;       // drawn size, world units
    sf::Color colour;        // RGBA; the alpha is the burst's
    bool gravity = false;    // falls at particleGravity
};

// Appends count particles at position, drawing six values per particle from
// rng; does nothing when count is not above 0.
void addParticleBurst(std::vector<Particle>& particles, std::mt19937& rng, const Vec3& position,
                      sf::Color colour, int count, float speed, float size, bool gravity);

// Ages and moves every particle by dt, removes the dead keeping the order of
// the rest, then drops the oldest until at most particleCap remain.
void updateParticles(std::vector<Particle>& particles, float dt);
