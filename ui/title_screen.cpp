// The Title overlay: the game's name, taglines, main menu, debug mark, the
// debug code box and its result toast. The box's keys belong to core/.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>

namespace
{

const sf::Color textShadow(0, 0, 0, 200);

} // namespace

void ZentTimewheel::drawTitleScreen()
{
    const float bob = std::round(60.0f + 4.0f * clockSin(1.5f * time));
    drawText("ZentTimewheel", {480.0f, bob}, 72, sf::Color::White, alignCentre, 5.0f, sf::Color(40, 20, 90));
    drawText("20 cases  -  10 eras  -  25 heroes, variants included  -  one choice", {480.0f, 150.0f}, 18,
             sf::Color(230, 230, 255), alignCentre, 2.0f, textShadow);
    buildMenu();
    drawButtons();
    drawText("A ZentSaga story  -  after ZentCrossing", {480.0f, 520.0f}, 14, sf::Color(255, 255, 255, 180),
             alignCentre, 2.0f, textShadow);
    if (settings.debug)
        drawText("DEBUG", {948.0f, 12.0f}, 13, sf::Color(255, 210, 90, 200), alignRight, 2.0f, textShadow);

    if (debugState.codeBoxOpen)
    {
        drawRect({660.0f, 50.0f}, {284.0f, 92.0f}, sf::Color(8, 6, 20, 235), sf::Color(255, 255, 255, 60), 1.5f);
        drawText("Enter code", {676.0f, 58.0f}, 16, sf::Color(200, 200, 230), alignLeft, 2.0f, textShadow);
        // The cursor blinks: half a second on, half off.
        const bool cursorOn = static_cast<long>(std::floor(2.0f * time)) % 2 == 1;
        drawText(debugState.codeText + (cursorOn ? "_" : " "), {676.0f, 84.0f}, 26, sf::Color::White, alignLeft, 2.0f,
                 textShadow);
        drawText("Enter to try, Esc to close", {676.0f, 120.0f}, 12, sf::Color(170, 170, 200), alignLeft, 0.0f,
                 sf::Color::Transparent);
    }

    if (toastTime > 0.0f)
        drawText(toastText, {480.0f, 182.0f}, 18, scaleAlpha(std::min(toastTime, 1.0f), sf::Color(255, 230, 150)),
                 alignCentre, 2.0f, textShadow);
}
