// The SaveSelect overlay: heading, the save list and the erase-mode hint.
#include "core/game.hpp"
#include "ui/ui.hpp"

void ZentTimewheel::drawSaveSelect()
{
    drawHeading("Choose a save", "Your cases, Lost Seconds and heroes are kept in a save");
    buildMenu();
    drawButtons();
    if (eraseMode)
    {
        const char* hint = eraseSlot < 0 ? "Pick the save to erase" : "Click that save again to erase it for good";
        drawText(hint, {480.0f, 100.0f}, 17, sf::Color(255, 140, 140), alignCentre, 2.0f, sf::Color(0, 0, 0, 200));
    }
}
