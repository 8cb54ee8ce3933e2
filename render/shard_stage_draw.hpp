// The special stage's looks shared by its 3D pass (render/shard_stage_pass.cpp)
// and its HUD (ui/hud_special.cpp): the cycling rainbow and the track slabs.
#pragma once

#include <SFML/Graphics/Color.hpp>

// The stage's rainbow at phase a: each channel 80..255 on a sine, the three
// channels 2.1 radians apart, truncated; alpha 255.
sf::Color stageRainbow(float a);

// The colour of the track slab that starts at track parameter t: odd slabs
// take the era's accent darkened towards night blue, even ones the rainbow.
sf::Color trackSlabColour(int era, float t);
