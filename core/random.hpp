// The game's fixed random draws. Every stage builder and the game's own
// generator draw through these, so a stage is identical on every machine and
// every standard library (peers of a Together match build it themselves).
#pragma once

#include <cstdint>
#include <random>
#include <utility>

// A uniform float in [a, b) from one 32-bit draw: a + (u >> 8) * 2^-24 * (b - a).
inline float randFloat(std::mt19937& rng, float a, float b)
{
    const std::uint32_t u = static_cast<std::uint32_t>(rng());
    return a + static_cast<float>(u >> 8) * (1.0f / 16777216.0f) * (b - a);
}

// A uniform integer in [a, b], inclusive: multiply-shift with rejection.
inline int randInt(std::mt19937& rng, int a, int b)
{
    const std::uint64_t n = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a + 1);
    if (n <= 1)
        return a;
    const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - n) % n);
    std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(rng())) * n;
    while (static_cast<std::uint32_t>(product) < threshold)
        product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(rng())) * n;
    return static_cast<int>(a + static_cast<std::int64_t>(product >> 32));
}

// Fisher-Yates from the back: entry i swaps with entry randInt(0, i).
template <typename List>
void shuffle(std::mt19937& rng, List& list)
{
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i)
    {
        const int j = randInt(rng, 0, i);
        using std::swap;
        swap(list[i], list[j]);
    }
}
