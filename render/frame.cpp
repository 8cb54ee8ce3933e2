// The frame render: the 3D pass chosen by screen, then the screen's 2D overlay.
#include "core/game.hpp"

void ZentTimewheel::render()
{
    if (!target)
        return;
    target->clear(sf::Color(40, 30, 70));
}
