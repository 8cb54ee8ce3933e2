// Reading a render texture's pixels back from GL without SFML's image copy.
#pragma once

#include <cstdint>
#include <vector>

namespace sf
{
class RenderTexture;
}

// Reads the finished image of a render texture (after display()) into
// `pixels`: RGBA, 4 bytes a pixel, rows bottom first as GL keeps them. The
// buffer is resized only when the image's size changed, so a caller that
// keeps it reads every later image without allocating. Returns false, with
// `pixels` undefined, when the context cannot be made current or GL stores
// the texture at another size than its image (a driver without
// non-power-of-two textures pads it); the caller then uses copyToImage.
bool readRenderTexturePixels(sf::RenderTexture& texture, std::vector<std::uint8_t>& pixels);
