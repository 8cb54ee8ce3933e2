// The ChapterSelect overlay (the grid of twenty chapters with the panel of the
// one under the cursor) and the HubMap overlay ("Where to?"). Both only read
// the game; their lists and actions live in ui/menu_lists.cpp and ui/menu_actions.cpp.
#include "core/game.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{

const sf::Color textShadow(0, 0, 0, 200);
const sf::Color panelFill(12, 10, 30, 210);
const sf::Color panelEdge(255, 255, 255, 60);

// Each channel, alpha included, 30% of the way to white.
sf::Color lightened(sf::Color colour)
{
    // The sum stays in a byte: 0 becomes 76 (76.5 cut down), 100 becomes 146 and 255 stays 255, so
    // a nearly opaque colour never wraps round.
    const auto lift = [](std::uint8_t c) { return static_cast<std::uint8_t>(c + (255 - c) * 0.3f); };
    return sf::Color(lift(colour.r), lift(colour.g), lift(colour.b), lift(colour.a));
}

// A negative save number means play without a save; saves count from zero, so save 0 reads "Save
// 1".
std::string chapterSubtitle(const ZentTimewheel& game)
{
    const int shards = countBits20(game.eraShardMask());
    const std::string save =
        game.currentSave < 0 ? "No Save: every chapter is open" : "Save " + std::to_string(game.currentSave + 1);
    return save + "     Era Shards: " + std::to_string(shards) + " / 10";
}

} // namespace

// The menu list is built before anything reads it, the buttons are drawn before the cards that lie
// on them, and the panel comes last because its early returns end the whole method.
void ZentTimewheel::drawChapterSelect()
{
    drawHeading("Chapters", chapterSubtitle(*this));
    for (int era = 0; era < eraCount; ++era)
        drawText(std::to_string(era + 1), {106.0f + 84.0f * static_cast<float>(era), 272.0f}, 14,
                 lightened(eraColour(era, 5)), alignCentre, 2.0f, textShadow);
    buildMenu();
    drawButtons();

    // A small card on every chapter whose Lost Second the save holds.
    const int lostSeconds = currentSave < 0 ? 0 : progress().lostSeconds;
    for (const Button& button : buttons)
    {
        // Ids from 20 up are not chapters; testing them first also keeps the shift within the
        // mask's twenty bits. A mask of 5 (binary 101) marks chapter ids 0 and 2.
        if (button.id < 20 && (lostSeconds >> button.id & 1) != 0)
            drawRect({button.x + button.width - 16.0f, button.y + 6.0f}, {10.0f, 13.0f}, sf::Color(255, 240, 190),
                     sf::Color(90, 70, 50), 1.0f);
    }

    // With no cursor, a cursor past the list or one on a button that is no chapter, the panel is
    // left out. The range tests must come before the lookup, which does not check its index.
    if (selectedButton < 0 || selectedButton >= static_cast<int>(buttons.size()) ||
        buttons[static_cast<std::size_t>(selectedButton)].id >= 20)
        return;
    const int c = buttons[static_cast<std::size_t>(selectedButton)].id;
    drawRect({70.0f, 104.0f}, {820.0f, 150.0f}, panelFill, panelEdge, 1.5f);
    // The number of open chapters: the beaten ones plus the next. With 3 beaten it is 4, so c = 3
    // is open and c = 4 is locked; the cap holds it at 20 after the last.
    const int open = currentSave < 0 ? 20 : std::min(progress().casesDone + 1, 20);
    // Returning here keeps a locked chapter's title, era and boss from being shown.
    if (c >= open)
    {
        drawText("Chapter " + std::to_string(c + 1) + ": ???", {90.0f, 114.0f}, 26, sf::Color(170, 170, 180),
                 alignLeft, 2.0f, textShadow);
        drawText("Clear the chapter before it to open this one.", {90.0f, 150.0f}, 17, sf::Color(200, 200, 210),
                 alignLeft, 2.0f, textShadow);
        return;
    }
    const Case& row = caseTable()[static_cast<std::size_t>(c)];
    const Era& era = eraTable()[static_cast<std::size_t>(std::clamp(row.era, 0, eraCount - 1))];
    drawText("Chapter " + std::to_string(c + 1) + ": " + row.title, {90.0f, 114.0f}, 26, sf::Color::White,
             alignLeft, 2.0f, textShadow);
    // Some era lines are wider than the panel in a wide font: they are fitted to it.
    const std::string eraLine = era.name + "  -  " + era.description;
    drawTextIn(790.0f, eraLine, {90.0f, 150.0f}, 17, toColour(era.colours[5]), alignLeft, 2.0f,
               textShadow);
    const bool known = currentSave < 0 || progress().casesDone > c;
    const BossInfo& boss = bossTable()[static_cast<std::size_t>(c)];
    // The index counts from zero, so odd values are the even-numbered chapters: c = 1 is Chapter 2
    // and has a full boss.
    const std::string bossLine =
        std::string(c % 2 == 1 ? "Boss: " : "Mini boss: ") + (known ? boss.name + ", " + boss.title : "???");
    drawText(bossLine, {90.0f, 180.0f}, 17, sf::Color(255, 210, 210), alignLeft, 2.0f, textShadow);
    if (currentSave >= 0)
        drawText((lostSeconds >> c & 1) != 0 ? "Lost Second: found" : "Lost Second: not found yet", {90.0f, 208.0f},
                 15, sf::Color(230, 220, 200), alignLeft, 2.0f, textShadow);
}

void ZentTimewheel::drawHubMap()
{
    drawHeading("Where to?", "Chapter " + std::to_string(chapter + 1) + ": " +
                                 caseTable()[static_cast<std::size_t>(std::clamp(chapter, 0, caseCount - 1))].title);
    buildMenu();
    drawButtons();

    // The first case that fits wins, so a beaten chapter says every region is open even if it is
    // also the one in progress.
    std::string status;
    if (currentSave < 0)
        status = "No Save: every region is open";
    else if (progress().casesDone > chapter)
        status = "Chapter beaten: every region is open";
    else if (progress().inProgress == chapter)
    {
        // Guardians are counted from the set bits: three bits give "3 of 4" and the advice to beat
        // the rest, a fourth switches to the open boss region.
        const int beaten = countBits20(guardianBits());
        status = std::to_string(beaten) + " of 4 guardians beaten. " +
                 (beaten >= 4 ? "The boss's region is open." : "Beat all four to open the boss's region.");
    }
    else
        status = "Start at the Crossroads: the regions open here once a guardian is beaten";
    drawText(status, {480.0f, 106.0f}, 16, sf::Color(220, 230, 255), alignCentre, 2.0f, textShadow);
    drawText("The story plays when you start from the Crossroads", {480.0f, 510.0f}, 14,
             sf::Color(255, 255, 255, 170), alignCentre, 2.0f, textShadow);
}
