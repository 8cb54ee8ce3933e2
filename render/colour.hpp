// Colour helpers over sf::Color: blends, fades and the saturated hash colour of
// figure faces. All arithmetic works per channel on the byte values.
#pragma once

#include <SFML/Graphics/Color.hpp>

struct Rgba;

// The content tables' byte colour as the renderer's colour.
sf::Color toColour(const Rgba& colour);

// a + (b - a) * t per channel, alpha included, t clamped to [0, 1] and the
// result truncated (not rounded).
sf::Color lerpColor(sf::Color a, sf::Color b, float t);
// The colour with its alpha multiplied by t clamped to [0, 1], truncated.
sf::Color fadeColor(sf::Color c, float t);
// A saturated colour picked by hashing seed; alpha is the given byte.
sf::Color hashColor(unsigned seed, int alpha);
// Every channel of c, alpha included, moved the fraction t towards target's
// channel, truncated: c + (target - c) * t.
sf::Color towardsColor(sf::Color c, sf::Color target, float t);
// The colour with its alpha set to a byte value: alpha clamped to [0, 255],
// then truncated.
sf::Color withAlpha(sf::Color colour, float alpha);
// The alpha byte multiplied by k and truncated.
sf::Color alphaTimes(sf::Color c, float k);
// x clamped to [0, 1].
float clamp01(float x);
