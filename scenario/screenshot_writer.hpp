// The screenshots of a scenario run, read from the off-screen image and
// written as PNG files.
#pragma once

#include "core/png_file.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace sf
{
class RenderTexture;
}

// Keeps the pixel buffer and the PNG encoder from one shot to the next, so a
// run that saves hundreds of shots allocates them once.
class ScreenshotWriter
{
public:
    // Writes the finished image of `texture` (after display()) to `path` as a
    // PNG file, whole. False when the file cannot be made or written.
    bool save(sf::RenderTexture& texture, const std::string& path);

private:
    std::vector<std::uint8_t> pixels;  // the last image read, rows as GL kept them
    PngEncoder encoder;
};
