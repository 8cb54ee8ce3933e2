// The contrast rule of texts on panels (see ui/text_contrast.hpp).
#include "ui/text_contrast.hpp"

#include <cmath>
#include <cstdint>

namespace
{

float linearChannel(std::uint8_t value)
{
    const float c = static_cast<float>(value) / 255.0f;
    // The two branches meet near channel value 10: 10 / 255 = 0.039 takes the straight part, 11 /
    // 255 = 0.043 the power curve.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t towards(std::uint8_t from, std::uint8_t to, int step, int steps)
{
    // to - from is computed as int, so moving down works too: 200 towards 0 at step 16 of 64 gives
    // 150.
    const float moved = static_cast<float>(from) +
                        static_cast<float>(to - from) * static_cast<float>(step) / static_cast<float>(steps);
    return static_cast<std::uint8_t>(std::lround(moved));
}

std::uint8_t blend(std::uint8_t top, std::uint8_t bottom, float alpha)
{
    return static_cast<std::uint8_t>(std::lround(alpha * static_cast<float>(top) +
                                                 (1.0f - alpha) * static_cast<float>(bottom)));
}

// Also the answer of stepsToReadable for "none found", so it must stay above every step the loop
// tries.
constexpr int steps = 64;

// The first step from `text` toward `end` (0 or 255) that keeps the rule
// over `under`; steps when none does.
int stepsToReadable(sf::Color text, std::uint8_t end, const Underlay& under)
{
    // The end colour itself, step 64, is not tried here; readableOver falls back on it.
    for (int step = 0; step < steps; ++step)
    {
        const sf::Color moved(towards(text.r, end, step, steps), towards(text.g, end, step, steps),
                              towards(text.b, end, step, steps), text.a);
        if (contrastOver(moved, under) >= minTextContrast)
            return step;
    }
    return steps;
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
    // Taking the lighter on top makes the order of the arguments irrelevant, and the 0.05 keeps
    // the divisor above zero for black.
    return (std::fmax(la, lb) + 0.05f) / (std::fmin(la, lb) + 0.05f);
}

sf::Color over(sf::Color top, sf::Color bottom)
{
    const float alpha = static_cast<float>(top.a) / 255.0f;
    // The result is opaque, so it can be the bottom of the next layer.
    return sf::Color(blend(top.r, bottom.r, alpha), blend(top.g, bottom.g, alpha), blend(top.b, bottom.b, alpha));
}

Underlay withLayer(Underlay under, sf::Color fill, bool panel)
{
    // Layers must be added from the bottom up, as drawn. Black at alpha 51 turns a white end into
    // 204 grey and leaves the black end black.
    under.darkest = over(fill, under.darkest);
    under.brightest = over(fill, under.brightest);
    under.onPanel = under.onPanel || panel;
    return under;
}

Underlay rimUnderlay(sf::Color outline)
{
    // Both ends are this one colour, so contrastOver measures against the rim alone.
    const sf::Color rim(outline.r, outline.g, outline.b);
    return Underlay{rim, rim, false};
}

float contrastOver(sf::Color text, const Underlay& under)
{
    return std::fmin(contrastRatio(text, under.darkest), contrastRatio(text, under.brightest));
}

sf::Color readableOver(sf::Color text, const Underlay& under)
{
    if (contrastOver(text, under) >= minTextContrast)
        return text;
    const int toWhite = stepsToReadable(text, 255, under);
    const int toBlack = stepsToReadable(text, 0, under);
    if (toWhite < steps || toBlack < steps)
    {
        // A direction that failed holds 64 and loses to one that succeeded; on a tie white wins.
        const std::uint8_t end = toWhite <= toBlack ? 255 : 0;
        const int step = toWhite <= toBlack ? toWhite : toBlack;
        return sf::Color(towards(text.r, end, step, steps), towards(text.g, end, step, steps),
                         towards(text.b, end, step, steps), text.a);
    }
    // Where not even white or black keeps the ratio, the better of the two.
    const sf::Color white(255, 255, 255, text.a);
    const sf::Color black(0, 0, 0, text.a);
    return contrastOver(white, under) >= contrastOver(black, under) ? white : black;
}
