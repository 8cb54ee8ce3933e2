// Plain numbers shared by every folder: pi in single precision and the timer
// count-down. Vectors and matrices are in render/math.hpp.
#pragma once

#include <algorithm>
#include <numbers>

inline constexpr float pi = std::numbers::pi_v<float>;

// Counts a timer down by dt seconds, stopping at 0.
inline void countDown(float& timer, float dt)
{
    timer = std::max(timer - dt, 0.0f);
}
