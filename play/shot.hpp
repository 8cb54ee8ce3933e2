// A projectile of an enemy or a boss. The enemies fire them, the bosses fire
// them, the shot update flies them and the model drawer draws them.
#pragma once

#include "render/math.hpp"

#include <SFML/Graphics/Color.hpp>

struct Shot
{
    Vec3 position;          // centre, world units
    Vec3 velocity;          // units per second
    float life = 4.0f;      // seconds left; removed when not above 0
    float radius = 0.38f;   // hit radius, world units (0.3 to 0.45)
    sf::Color colour;       // body colour
    bool homing = false;    // steers toward the nearest player (drawn with a pulsing halo)
    int streak = 0;         // 1: drawn as a streak along its velocity
    bool magic = false;     // a boss-magic shot (drawn with a small rune circle)
};
