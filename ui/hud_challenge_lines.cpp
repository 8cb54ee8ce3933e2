// The challenge lines of the in-play HUD: relic count, combo and its bar, the
// payout, trial and ambush status, the hint and the relic message. The lines
// are worked out from the play state first, then drawn in one pass.
#include "core/game.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
std::uint8_t fade(float alpha)
{
    return static_cast<std::uint8_t>(255.0f * std::clamp(alpha, 0.0f, 1.0f));
}

HudText hudText(HudPiece piece, std::string text, float x, float y, unsigned size, int align, float outline,
                std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    HudText line;
    line.piece = piece;
    line.text = std::move(text);
    line.x = x;
    line.y = y;
    line.size = size;
    line.align = align;
    line.outline = outline;
    line.r = r;
    line.g = g;
    line.b = b;
    line.a = a;
    return line;
}

// The relic message: a large first line, then the perk lines.
void addRelicMessage(std::vector<HudText>& lines, const std::string& message, float time)
{
    float y = 176.0f;
    std::size_t start = 0;
    bool first = true;
    while (start <= message.size())
    {
        const std::size_t end = std::min(message.find('\n', start), message.size());
        const std::string text = message.substr(start, end - start);
        if (first)
            lines.push_back(hudText(HudPiece::RelicMessage, text, 480.0f, y, 30, 1, 3.0f, 255, 210, 80, fade(time)));
        else
            lines.push_back(hudText(HudPiece::RelicMessage, text, 480.0f, y, 17, 1, 3.0f, 255, 245, 220, fade(time)));
        y += first ? 40.0f : 24.0f;
        first = false;
        start = end + 1;
    }
}
}

std::vector<HudText> ZentTimewheel::challengeHudTexts() const
{
    std::vector<HudText> lines;
    // In split screen player 2's hearts hold the top right corner: the count goes under them.
    if (!matchPlay.inMatch || matchPlay.matchMode == 0)
        lines.push_back(hudText(HudPiece::Relics, "Relics " + std::to_string(relicCount()) + " / " + std::to_string(relicTotal),
                                940.0f, splitScreen ? 52.0f : 42.0f, 14, 2, 2.0f, 255, 210, 90));
    if (chapterPlay.comboCount > 1 && chapterPlay.comboTimer > 0.0f)
    {
        lines.push_back(hudText(HudPiece::Combo, std::to_string(chapterPlay.comboCount) + " in a row!", 940.0f, 62.0f, 22, 2, 3.0f, 255, 230, 120));
        HudText bar = hudText(HudPiece::Combo, "", 820.0f, 92.0f, 5, 0, 0.0f, 255, 230, 120);
        bar.width = 48.0f * chapterPlay.comboTimer;
        lines.push_back(bar);
    }
    if (hudTimers.comboTextTime > 0.0f)
        lines.push_back(hudText(HudPiece::Payout, comboText, 480.0f, 128.0f, 24, 1, 3.0f, 255, 220, 90, fade(hudTimers.comboTextTime)));
    if (level.hasTrial && level.trialActive)
    {
        const int taken = static_cast<int>(std::count(level.trialOrbTaken.begin(), level.trialOrbTaken.end(), true));
        const std::string text = "TRIAL   " + std::to_string(static_cast<int>(std::ceil(level.trialTime))) + "s   " +
                                 std::to_string(taken) + " / " + std::to_string(level.trialOrbs.size()) + " orbs";
        if (level.trialTime < 5.0f)
            lines.push_back(hudText(HudPiece::Trial, text, 480.0f, 152.0f, 22, 1, 3.0f, 255, 110, 110));
        else
            lines.push_back(hudText(HudPiece::Trial, text, 480.0f, 152.0f, 22, 1, 3.0f, 255, 240, 170));
    }
    for (const Ambush& ambush : level.ambushes)
    {
        if (!ambush.active || ambush.beaten)
            continue;
        lines.push_back(hudText(HudPiece::Ambush, "AMBUSH   wave " + std::to_string(std::max(ambush.wave, 1)) + " / " +
                                    std::to_string(ambush.waves),
                                480.0f, 152.0f, 22, 1, 3.0f, 255, 110, 110));
        break;
    }
    if (hudTimers.hintTextTime > 0.0f)
        lines.push_back(hudText(HudPiece::Hint, hintText, 480.0f, hudTimers.relicTextTime > 0.0f ? 300.0f : 236.0f, 22, 1, 3.0f, 255, 255, 255,
                                fade(2.0f * hudTimers.hintTextTime)));
    if (hudTimers.relicTextTime > 0.0f)
        addRelicMessage(lines, relicText, hudTimers.relicTextTime);
    return lines;
}

// Centred lines take the banners' column; a fading line's dark rim fades
// with it, or its rim alone stays behind as a shadow of the text.
void ZentTimewheel::drawChallengeBanner(HudPiece piece)
{
    float extra = 0.0f;
    for (const HudText& line : challengeHudTexts())
    {
        if (line.piece != piece)
            continue;
        const sf::Color colour(line.r, line.g, line.b, line.a);
        const sf::Color rim = scaleAlpha(static_cast<float>(line.a) / 255.0f, sf::Color(0, 0, 0, 200));
        const sf::Vector2f at(line.x, line.y + extra);
        if (line.width > 0.0f)
            drawRect(at, {line.width, static_cast<float>(line.size)}, colour, sf::Color::Transparent, 0.0f);
        else if (line.align == alignCentre)
            extra += drawColumnText(line.text, at.y, line.size, colour, line.outline, rim);
        else
            drawText(line.text, at, line.size, colour, line.align, line.outline, rim);
    }
}
