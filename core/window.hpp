// Where the game puts its windows on the screen.
#pragma once

#include <SFML/System/Vector2.hpp>

namespace sf
{
class Window;
}

// The top-left corner that centres a window of `window` pixels on a screen of
// `screen` pixels: x from the widths, y from the heights, and never above or
// left of the screen's corner when the window is the larger.
sf::Vector2i centredWindowPosition(sf::Vector2u window, sf::Vector2u screen);

// Moves a window to the centre of the desktop's screen. The window system's
// own choice is not kept: SFML 2.5 on X11 centres y with the screen's width.
void centreOnScreen(sf::Window& window);
