// One draw of the 2D toolkit as a test sees it: the toolkit appends a record
// to ZentTimewheel::drawLog for every shape and text when the log is set.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/PrimitiveType.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

struct DrawnItem
{
    char kind = 'r';                // 'r' rectangle, 't' text, 'h' heart, 'g' glyph, 'c' disc, 'v' vertices
    sf::Vector2f position;          // rectangle and heart top-left, text anchor, glyph and disc centre, first vertex
    sf::Vector2f size;              // rectangle size; heart size, glyph and disc radius in x; vertex count in x
    sf::Color fill;                 // fill, text, heart and glyph colour; the first vertex's colour
    sf::Color outline;              // outline colour of rectangles and texts
    float outlineThickness = 0.0f;  // view pixels, 0 none
    std::string text;               // text only
    unsigned textSize = 0;          // character size, text only
    int align = 0;                  // text alignment 0 left, 1 centre, 2 right
    sf::FloatRect area;             // what the draw covers in the view: a text's placed bounds, a shape's box
};
