// The frame's pure layout rules: the letterboxed interface view, the world
// viewports of one or two local players, the danger-darkened era palette and
// the camera's puzzle-zoom easing. No GL, no window.
#pragma once

#include "render/renderer.hpp"

#include <SFML/Graphics/Rect.hpp>

#include <array>

// The largest centred 16:9 area of a w x h target, as fractions of it.
sf::FloatRect letterboxViewport(unsigned width, unsigned height);

// The world viewports: the whole target, or integer left and right halves.
struct WorldViewports
{
    std::array<Viewport, 2> passes;  // one per local player
    int count = 1;                   // 1, or 2 in split screen
};
WorldViewports worldViewports(int width, int height, bool splitScreen);

// Era e's six colours with the sky and fog darkened by danger d (0..1).
std::array<sf::Color, 6> framePalette(int era, float danger);
// Whether the sky gradient of a palette (colours 0 and 1) hides everything
// beneath it, so the frame needs no clear and the sky no blending.
bool skyIsOpaque(const std::array<sf::Color, 6>& palette);
