// PNG files of RGBA images, made quickly: the screenshots of a scenario run.
#pragma once

#include <cstdint>
#include <string>

// The PNG file of a width x height RGBA image (rows top to bottom, 4 bytes a
// pixel, no padding): 8-bit RGBA, each row filtered by its left neighbour
// and deflated at zlib's fastest level. The same pixels always give the same
// bytes. Empty when the image has no pixels or zlib fails.
std::string encodePng(const std::uint8_t* pixels, unsigned width, unsigned height);

// Writes the image as a PNG file, whole (temporary file, then rename).
bool writePng(const std::string& path, const std::uint8_t* pixels, unsigned width, unsigned height);
