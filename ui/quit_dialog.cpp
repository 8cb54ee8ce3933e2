// Quitting with saves that have not reached their files. Quit (the Title
// menu's, or closing the window) first makes one last try of every waiting
// save; when some still wait, the game stops and asks: the files are named,
// "Try again" tries them once more and quits when they all land, "Quit
// anyway" quits and loses their last changes, and Esc goes back to the game.
// A second close request while the question is up quits anyway.
#include "core/game.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace
{

constexpr float panelLeft = 230.0f;
constexpr float panelTop = 130.0f;
constexpr float panelWidth = 500.0f;
constexpr float panelHeight = 290.0f;
constexpr float textWidthInPanel = panelWidth - 40.0f;
constexpr float namesTop = 222.0f;    // the first file name; the others follow a line apart
constexpr float nameGap = 22.0f;
constexpr std::size_t namesShown = 4; // more are counted on one line

// One last try of every waiting save; true when none waits any more. The
// dialog's list becomes the names of the files still waiting.
bool lastTryLands(QuitDialog& dialog)
{
    ++dialog.tries;
    dialog.files.clear();
    for (const std::string& path : writeWaitingSaves())
        dialog.files.push_back(saveFileName(path));
    return dialog.files.empty();
}

} // namespace

std::vector<Button> quitDialogButtons()
{
    std::vector<Button> buttons(2);
    buttons[0].label = "Try again";
    buttons[0].id = quitTryAgain;
    buttons[1].label = "Quit anyway";
    buttons[1].id = quitAnyway;
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i].x = 260.0f + 240.0f * static_cast<float>(i);
        buttons[i].y = 350.0f;
        buttons[i].width = 200.0f;
        buttons[i].height = 44.0f;
    }
    return buttons;
}

void ZentTimewheel::requestQuit()
{
    if (quitDialog.open)
    {
        quitDialog.triedAtQuit = true;
        running = false;
        return;
    }
    flushMastery();
    quitDialog.tries = 0;
    if (lastTryLands(quitDialog))
    {
        running = false;
        return;
    }
    std::string names;
    for (const std::string& name : quitDialog.files)
        names += (names.empty() ? "" : ", ") + name;
    logEvent("quit waits: not saved: " + names);
    quitDialog.open = true;
    quitDialog.buttons = quitDialogButtons();
    quitDialog.cursor = 0;
    quitDialog.time = 0.0f;
}

// Runs in place of the screen's own update while the dialog is up: the game
// behind it stands still.
void ZentTimewheel::updateQuitDialog(float dt)
{
    quitDialog.time += dt;
    if (input.back && quitDialog.time > confirmDelay)
    {
        quitDialog.open = false;
        return;
    }
    const MenuStep step = navigateMenu(quitDialog.buttons, 1, quitDialog.cursor, input, quitDialog.time);
    quitDialog.cursor = step.cursor;
    for (const MenuSound& sound : step.sounds)
        playSound(sound.sound, sound.pitch);
    if (step.picked == quitAnyway)
    {
        logEvent("quit anyway");
        quitDialog.triedAtQuit = true;
        running = false;
    }
    else if (step.picked == quitTryAgain)
    {
        const bool landed = lastTryLands(quitDialog);
        logEvent(landed ? "quit: saved on the try again" : "quit: still not saved");
        running = !landed;
    }
}

void ZentTimewheel::drawQuitDialog()
{
    const sf::Color shadow(0, 0, 0, 200);
    drawVeil({-200.0f, -200.0f}, {1360.0f, 940.0f}, sf::Color(0, 0, 20, 170));
    drawPanel({panelLeft, panelTop}, {panelWidth, panelHeight}, sf::Color(20, 24, 44, 250));
    drawTextIn(textWidthInPanel, "Not saved yet", {480.0f, panelTop + 20.0f}, 26, sf::Color::White, alignCentre,
               2.0f, shadow);
    drawTextIn(textWidthInPanel, quitDialog.tries > 1 ? "Still not saved:" : "These files could not be saved:",
               {480.0f, panelTop + 62.0f}, 17, sf::Color(220, 230, 255), alignCentre, 2.0f, shadow);
    const std::size_t shown = std::min(quitDialog.files.size(), namesShown);
    for (std::size_t i = 0; i < shown; ++i)
        drawTextIn(textWidthInPanel, quitDialog.files[i], {480.0f, namesTop + nameGap * static_cast<float>(i)}, 17,
                   sf::Color(255, 150, 130), alignCentre, 2.0f, shadow);
    if (quitDialog.files.size() > shown)
        drawTextIn(textWidthInPanel, "and " + std::to_string(quitDialog.files.size() - shown) + " more",
                   {480.0f, namesTop + nameGap * static_cast<float>(shown)}, 17, sf::Color(255, 150, 130),
                   alignCentre, 2.0f, shadow);
    drawButtonList(quitDialog.buttons, quitDialog.cursor);
}
