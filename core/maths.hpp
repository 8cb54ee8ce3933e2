// Plain numbers shared by every folder: pi in single precision and the timer
// count-down. Vectors and matrices are in render/math.hpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

inline constexpr float pi = std::numbers::pi_v<float>;

// The animation clock runs as a double so that it keeps its pace however long
// the game runs; what is drawn from it is narrowed to float only once it is
// small. A phase of the clock within one period (seconds, turns, units):
inline float clockPhase(double value, double period)
{
    return static_cast<float>(std::fmod(value, period));
}

// An angle that grows with the clock, brought into one turn.
inline float clockAngle(double radians)
{
    return clockPhase(radians, 2.0 * std::numbers::pi);
}

// The sine and cosine of an angle that grows with the clock, taken in double.
inline float clockSin(double radians)
{
    return static_cast<float>(std::sin(radians));
}

inline float clockCos(double radians)
{
    return static_cast<float>(std::cos(radians));
}

// Counts a timer down by dt seconds, stopping at 0.
inline void countDown(float& timer, float dt)
{
    timer = std::max(timer - dt, 0.0f);
}
