// The window icon's pixel maths and its thin image wrapper.
#include "core/icon.hpp"

#include "core/sfml_compat.hpp"

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace
{

using Colour = std::array<float, 4>;

// Moves a colour toward another by s, each channel cut to a whole byte value.
Colour blend(const Colour& from, const Colour& to, float s)
{
    Colour result;
    for (int i = 0; i < 4; ++i)
    {
        // Truncating after each blend keeps the channels whole numbers while layers pile up. From
        // 40 to 255 at s = 0.5 gives 147.5, stored as 147.
        result[i] = std::trunc(from[i] + (to[i] - from[i]) * s);
    }
    return result;
}

// Projects the point onto the line from a to b, clamps the projection to the segment, and measures
// to that nearest spot.
float segmentDistance(float p, float q, float ap, float aq, float bp, float bq)
{
    const float dp = bp - ap;
    const float dq = bq - aq;
    const float lengthSquared = dp * dp + dq * dq;
    float t = 0.0f;
    // A segment of zero length would divide by zero; t stays 0 and the distance is taken to point
    // a.
    if (lengthSquared > 0.0f)
    {
        t = std::clamp(((p - ap) * dp + (q - aq) * dq) / lengthSquared, 0.0f, 1.0f);
    }
    return std::hypot(p - (ap + t * dp), q - (aq + t * dq));
}

// Stroke k: a bent line from the centre-left hub out to a round tip.
Colour paintStroke(Colour colour, int k, float p, float q)
{
    // k runs 0..6, so u spans 0..1 and both ink and angle shift steadily from the first stroke to
    // the last.
    const float u = static_cast<float>(k) / 6.0f;
    const Colour ink = {90.0f + 165.0f * u, 230.0f - 80.0f * u, 255.0f - 150.0f * u, 255.0f};
    const float theta = 1.4f * std::pow(u, 1.3f) - 0.7f;
    const float kneeP = 18.0f + 12.0f * std::cos(theta);
    const float kneeQ = 32.0f + 12.0f * std::sin(theta);
    // The remainder scatters the bends: k = 0, 1, 2, 3 gives 0, 2, 4, 6, so the outer half turns
    // from -1.0 to +1.4 radians off theta.
    const float phi = static_cast<float>((37 * k) % 7) * 0.4f + theta - 1.0f;
    const float tipP = kneeP + 10.0f * std::cos(phi);
    const float tipQ = kneeQ + 10.0f * std::sin(phi);
    const float distance = std::min(segmentDistance(p, q, 18.0f, 32.0f, kneeP, kneeQ),
                                    segmentDistance(p, q, kneeP, kneeQ, tipP, tipQ));
    if (distance < 0.9f)
    {
        // Ink fades linearly from full on the centre line to none at 0.9 pixels, which smooths the
        // edge; at 0.45 it is half mixed.
        colour = blend(colour, ink, 1.0f - distance / 0.9f);
    }
    if (std::hypot(p - tipP, q - tipQ) < 2.2f)
    {
        colour = ink;
    }
    return colour;
}

Colour paintPixel(int x, int y)
{
    // 31.5 is the middle of the indices 0..63, so the disc is symmetric.
    const float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
    if (d > 31.0f)
    {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const float t = std::min(d / 26.0f, 1.0f);
    Colour colour = {std::trunc(180.0f - 140.0f * t), std::trunc(90.0f - 72.0f * t), std::trunc(50.0f + 10.0f * t),
                     255.0f};
    const float ringOffset = std::fabs(d - 24.0f);
    if (ringOffset < 1.8f)
    {
        colour = blend(colour, {255.0f, 210.0f, 120.0f, 255.0f}, 1.0f - ringOffset / 1.8f);
    }
    // The strokes work in (row, column) order, at the pixel's centre.
    const float p = static_cast<float>(y) + 0.5f;
    // The half pixel matters because the stroke geometry uses continuous coordinates, unlike the
    // disc above, which measures between pixel indices.
    const float q = static_cast<float>(x) + 0.5f;
    for (int k = 0; k < 7; ++k)
    {
        colour = paintStroke(colour, k, p, q);
    }
    return colour;
}

} // namespace

std::vector<std::uint8_t> makeIconPixels()
{
    std::vector<std::uint8_t> pixels(iconSize * iconSize * 4, 0);
    for (int y = 0; y < iconSize; ++y)
    {
        for (int x = 0; x < iconSize; ++x)
        {
            const Colour colour = paintPixel(x, y);
            for (int i = 0; i < 4; ++i)
            {
                // The cast cannot overflow: base colours lie in 0..255 and blends with s in 0..1
                // stay between their two ends.
                pixels[(y * iconSize + x) * 4 + i] = static_cast<std::uint8_t>(colour[i]);
            }
        }
    }
    return pixels;
}

sf::Image makeIcon()
{
    const std::vector<std::uint8_t> pixels = makeIconPixels();
    sf::Image image;
    compat::makeImage(image, iconSize, iconSize, pixels.data());
    return image;
}
