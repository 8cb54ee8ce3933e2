// The SettingsScreen overlay: heading, the settings list and its hint.
#include "core/game.hpp"
#include "ui/ui.hpp"

void ZentTimewheel::drawSettings()
{
    drawHeading("Settings", "");
    buildMenu();
    drawButtons();
    drawText("Left / Right change the volume", {480.0f, 420.0f}, 15, sf::Color(220, 220, 240), alignCentre, 2.0f,
             sf::Color(0, 0, 0, 200));
}
