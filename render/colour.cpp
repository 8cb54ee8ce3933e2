// Colour blends and the figure face hash. Kept apart from the vector maths so
// pure code that needs only vectors does not pull in SFML.
#include "render/colour.hpp"

#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Keeps the blend fraction of lerpColor and fadeColor between the two ends. towardsColor and
// alphaTimes do not call it, so there the caller supplies a factor that keeps the result within a
// byte.
float clamp01(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

namespace
{
// Works in float so that b below a gives a negative step. The cast through int drops the fraction:
// 10 to 21 at t 0.5 is 15.5, stored as 15.
std::uint8_t blendChannel(std::uint8_t a, std::uint8_t b, float t)
{
    const float fa = static_cast<float>(a);
    const float fb = static_cast<float>(b);
    return static_cast<std::uint8_t>(static_cast<int>(fa + (fb - fa) * t));
}

std::uint32_t pcgHash(std::uint32_t s, std::uint32_t k)
{
    std::uint32_t x = s - k;
    // The top four bits choose the shift, from 4 to 19, so it stays below the word's 32 bits.
    x = x ^ (x >> ((x >> 28) + 4));
    x = x * 277803737u;
    // The mask leaves 0 to 65535, which hashColor divides by 65535 to get a fraction from 0 to 1.
    return (x ^ (x >> 22)) & 0xFFFFu;
}
}

sf::Color lerpColor(sf::Color a, sf::Color b, float t)
{
    t = clamp01(t);
    return sf::Color(blendChannel(a.r, b.r, t), blendChannel(a.g, b.g, t),
                     blendChannel(a.b, b.b, t), blendChannel(a.a, b.a, t));
}

sf::Color towardsColor(sf::Color c, sf::Color target, float t)
{
    return sf::Color(blendChannel(c.r, target.r, t), blendChannel(c.g, target.g, t),
                     blendChannel(c.b, target.b, t), blendChannel(c.a, target.a, t));
}

sf::Color fadeColor(sf::Color c, float t)
{
    c.a = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(c.a) * clamp01(t)));
    return c;
}

sf::Color toColour(const Rgba& colour)
{
    return sf::Color(colour.r, colour.g, colour.b, colour.a);
}

sf::Color withAlpha(sf::Color colour, float alpha)
{
    colour.a = static_cast<std::uint8_t>(static_cast<int>(std::clamp(alpha, 0.0f, 255.0f)));
    return colour;
}

sf::Color alphaTimes(sf::Color c, float k)
{
    c.a = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(c.a) * k));
    return c;
}

sf::Color hashColor(unsigned seed, int alpha)
{
    const std::uint32_t s = static_cast<std::uint32_t>(seed) * 747796405u;
    // Both hashes start from the same s; only the second argument separates the hue from the
    // saturation.
    const std::uint32_t h1 = pcgHash(s, 1403630843u);
    const std::uint32_t h2 = pcgHash(s, 950983478u);

    // Hue picks one of six sectors of the colour wheel, then a blend inside it.
    const float hue = static_cast<float>(h1) / 65535.0f * 6.0f;
    const float f = hue - std::floor(hue);
    // A hash of 65535 makes hue exactly 6; the modulo sends it to sector 0 with f 0, pure red,
    // which is also where sector 5 ends.
    const int sector = static_cast<int>(hue) % 6;
    float rgb[3] = {1.0f, 0.0f, 0.0f};
    switch (sector)
    {
    case 0: rgb[0] = 1.0f; rgb[1] = f; rgb[2] = 0.0f; break;
    case 1: rgb[0] = 1.0f - f; rgb[1] = 1.0f; rgb[2] = 0.0f; break;
    case 2: rgb[0] = 0.0f; rgb[1] = 1.0f; rgb[2] = f; break;
    case 3: rgb[0] = 0.0f; rgb[1] = 1.0f - f; rgb[2] = 1.0f; break;
    case 4: rgb[0] = f; rgb[1] = 0.0f; rgb[2] = 1.0f; break;
    default: rgb[0] = 1.0f; rgb[1] = 0.0f; rgb[2] = 1.0f - f; break;
    }

    // Saturation between 0.75 and 1: a full channel stays 255.
    const float d = static_cast<float>(h2) / 65535.0f * 0.25f + 0.75f;
    std::uint8_t bytes[3];
    // Mixes in white by 1 - d. With d 0.75 an empty channel becomes 0.25 * 255 = 63.75, stored as
    // 63.
    for (int i = 0; i < 3; ++i)
        bytes[i] = static_cast<std::uint8_t>(static_cast<int>((d * rgb[i] + (1.0f - d)) * 255.0f));
    // Clamped while still an int, because narrowing 256 to a byte would wrap to 0.
    const int clampedAlpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    return sf::Color(bytes[0], bytes[1], bytes[2], static_cast<std::uint8_t>(clampedAlpha));
}
