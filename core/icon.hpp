// The window icon: a 64x64 clock face with seven bright strokes, painted from
// arithmetic alone so the game ships no image files.
#pragma once

#include <cstdint>
#include <vector>

namespace sf
{
class Image;
}

constexpr int iconSize = 64;    // pixels per side

// The icon's RGBA bytes, row by row from the top (iconSize * iconSize * 4).
std::vector<std::uint8_t> makeIconPixels();
// The same pixels as an image for the window.
sf::Image makeIcon();
