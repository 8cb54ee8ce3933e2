// The colour of a speaker's name as the 2D drawing takes it.
#pragma once

#include "story/choices.hpp"

#include <SFML/Graphics/Color.hpp>

#include <string>

inline sf::Color speakerColor(const std::string& speaker)
{
    const Rgba colour = speakerRgba(speaker);
    return sf::Color(colour.r, colour.g, colour.b, colour.a);
}
