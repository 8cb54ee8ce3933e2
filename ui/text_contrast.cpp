// The contrast rule of texts on panels (see ui/text_contrast.hpp).
#include "ui/text_contrast.hpp"

#include <cmath>
#include <cstdint>

namespace
{

float linearChannel(std::uint8_t value)
{
    const float c = static_cast<float>(value) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t towards(std::uint8_t from, std::uint8_t to, int step, int steps)
{
    const float moved = static_cast<float>(from) +
                        static_cast<float>(to - from) * static_cast<float>(step) / static_cast<float>(steps);
    return static_cast<std::uint8_t>(std::lround(moved));
}

} // namespace

float relativeLuminance(sf::Color colour)
{
    return 0.2126f * linearChannel(colour.r) + 0.7152f * linearChannel(colour.g) + 0.0722f * linearChannel(colour.b);
}

float contrastRatio(sf::Color a, sf::Color b)
{
    const float la = relativeLuminance(a);
    const float lb = relativeLuminance(b);
    return (std::fmax(la, lb) + 0.05f) / (std::fmin(la, lb) + 0.05f);
}

sf::Color readableOn(sf::Color text, sf::Color panel)
{
    // Where not even white (black) keeps the ratio, white (black) it is.
    const std::uint8_t end = relativeLuminance(text) >= relativeLuminance(panel) ? 255 : 0;
    constexpr int steps = 64;
    for (int step = 0; step < steps; ++step)
    {
        const sf::Color moved(towards(text.r, end, step, steps), towards(text.g, end, step, steps),
                              towards(text.b, end, step, steps), text.a);
        if (contrastRatio(moved, panel) >= minTextContrast)
            return moved;
    }
    return sf::Color(end, end, end, text.a);
}
