// The compass strip at the top of the play view: where the unbeaten arenas
// and the Crossroads lie, seen from the current character's camera.
#pragma once

#include "render/math.hpp"

#include <SFML/Graphics/Color.hpp>

#include <functional>
#include <string>
#include <vector>

// One mark on the strip, rebuilt every frame.
struct CompassMarker
{
    float x = 480.0f;       // view x, 284..676
    std::string label;      // "< " or " >" added when the place is behind
    std::string distance;   // whole units and "m"
    sf::Color colour;       // alpha cut to 65 % when behind
    bool offScreen = false; // more than 1.75 radians off the camera's heading
};

// Adds a marker for a place, seen from `from` with the camera turned to
// `cameraYaw`; nothing for a place closer than 4 across.
void addCompassMarker(std::vector<CompassMarker>& markers, const Vec3& from, float cameraYaw,
                      const Vec3& position, const std::string& label, sf::Color colour);

// Sorts the markers by x and gives each a row, 0 the top or 1, sliding them
// along the strip as little as it takes for every one to lie on the strip
// (270 to 690, 4 to spare) with 8 free between neighbours of a row; the second
// row keeps right of `lowerRowsLeft`. `widthOf` is a marker's measured width.
// Markers two rows cannot hold are dropped, the last one added first. Returns
// the rows in the markers' new order.
std::vector<int> placeCompassRows(std::vector<CompassMarker>& markers,
                                  const std::function<float(const CompassMarker&)>& widthOf,
                                  float lowerRowsLeft = 270.0f);
