// The colour of a speaker's name as the 2D drawing takes it.
#pragma once

#include "render/colour.hpp"
#include "story/choices.hpp"

#include <string>

inline sf::Color speakerColor(const std::string& speaker)
{
    return toColour(speakerRgba(speaker));
}
