// The campaign's two closing overlays: the credits rising from the bottom
// edge with the lines of the save's ending, and the epilogue revealing Elder
// Sl's lines. Leaving and advancing them is ui/menu_actions.cpp's work.
#include "core/game.hpp"
#include "ui/overlay_text.hpp"
#include "ui/ui.hpp"

#include <string>
#include <vector>

namespace
{

const sf::Color textShadow(0, 0, 0, 200);

} // namespace

void ZentTimewheel::drawCredits()
{
    const std::vector<std::string> lines = creditsLines(routeChoice(), progress().answerBits, eraShardMask());

    // The list rises 40 units a second from the bottom edge.
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const float y = static_cast<float>(viewHeight - 40.0 * screenTime) + 34.0f * static_cast<float>(i);
        if (i == 0)
            drawText(lines[i], {480.0f, y}, 40, sf::Color(255, 250, 210), alignCentre, 2.0f, textShadow);
        else
            drawText(lines[i], {480.0f, y}, 20, sf::Color::White, alignCentre, 2.0f, textShadow);
    }
    // The credits take no input in their first 3 s.
    if (screenTime > 3.0f)
        drawText("Space to go on", {940.0f, 16.0f}, 14, sf::Color(255, 255, 255, 170), alignRight, 2.0f, textShadow);
}

void ZentTimewheel::drawEpilogue()
{
    drawText("Elder Sl", {480.0f, 370.0f}, 22, sf::Color(200, 230, 200), alignCentre, 2.0f, textShadow);
    const std::vector<std::string> lines = wrapText(epilogueText(storyLine, typedChars), 21, 700.0f);
    for (std::size_t k = 0; k < lines.size(); ++k)
        drawText(lines[k], {480.0f, 410.0f + 28.0f * static_cast<float>(k)}, 21, sf::Color::White, alignCentre, 2.0f,
                 textShadow);
}
