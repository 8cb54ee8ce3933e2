// Plain numbers shared by every folder: pi in single precision and the timer
// count-down. Vectors and matrices are in render/math.hpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

inline constexpr float pi = std::numbers::pi_v<float>;

// An angle that grows with the animation clock, brought into one turn while
// it is still a double: the float angle then keeps its precision however long
// the game has run.
inline float clockAngle(double radians)
{
    return static_cast<float>(std::fmod(radians, 2.0 * std::numbers::pi));
}

// Counts a timer down by dt seconds, stopping at 0.
inline void countDown(float& timer, float dt)
{
    timer = std::max(timer - dt, 0.0f);
}
