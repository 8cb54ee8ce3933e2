// Quitting with saves that have not reached their files. Quit (the Title
// menu's, or closing the window) first tries every waiting save once more,
// waiting for nothing; when some still wait, the question comes up at once:
// the files are named, each with why it has not saved and whether the game's
// tries can still land it. While it is up the game tries them again every
// frame and quits as soon as the last one lands; "Try again" tries at once,
// "Quit anyway" quits and loses their last changes, and Esc goes back to the
// game. A second close request while the question is up quits anyway.
#include "core/game.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace
{

constexpr float panelLeft = 230.0f;
constexpr float panelTop = 110.0f;
constexpr float panelWidth = 500.0f;
constexpr float panelHeight = 330.0f;
constexpr float textWidthInPanel = panelWidth - 40.0f;
constexpr float namesTop = 200.0f;    // the first file name; its reason under it, the next file below
constexpr float reasonGap = 20.0f;
constexpr float fileGap = 46.0f;
constexpr std::size_t namesShown = 3; // more are counted on one line
constexpr float buttonsTop = 372.0f;

// Every waiting save tried once, waiting for nothing; true when none waits
// any more. The dialog's list becomes the files still waiting.
bool savesLand(QuitDialog& dialog)
{
    dialog.files.clear();
    for (const std::string& path : tryWaitingSaves())
        dialog.files.push_back({saveFileName(path), waitingSaveProblem(path)});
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
        buttons[i].y = buttonsTop;
        buttons[i].width = 200.0f;
        buttons[i].height = 44.0f;
    }
    return buttons;
}

std::string quitReasonText(const SaveProblem& problem)
{
    if (problem.retryHelps)
        return problem.why + " - the game keeps trying";
    return problem.why + " - trying again cannot help";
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
    if (savesLand(quitDialog))
    {
        running = false;
        return;
    }
    std::string names;
    for (const QuitDialogFile& file : quitDialog.files)
        names += (names.empty() ? "" : ", ") + file.name + " (" + file.problem.why + ")";
    logEvent("quit waits: not saved: " + names);
    quitDialog.open = true;
    quitDialog.buttons = quitDialogButtons();
    quitDialog.cursor = 0;
    quitDialog.time = 0.0f;
}

// Runs in place of the screen's own update while the dialog is up: the game
// behind it stands still, and the waiting saves are tried every frame.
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
        return;
    }
    if (step.picked == quitTryAgain)
        ++quitDialog.tries;
    if (savesLand(quitDialog))
    {
        if (running)
            logEvent("quit: every save landed");
        running = false;
    }
    else if (step.picked == quitTryAgain)
    {
        logEvent("quit: still not saved");
    }
}

void ZentTimewheel::drawQuitDialog()
{
    const sf::Color shadow(0, 0, 0, 200);
    // On the opaque panel these read at 8.3:1 (names), 11:1 (reasons) and
    // 14:1 (the question) or more.
    const sf::Color nameColour(255, 150, 130);
    const sf::Color reasonColour(200, 206, 225);
    drawVeil({-200.0f, -200.0f}, {1360.0f, 940.0f}, sf::Color(0, 0, 20, 170));
    drawPanel({panelLeft, panelTop}, {panelWidth, panelHeight}, quitPanelFill);
    drawTextIn(textWidthInPanel, "Not saved yet", {480.0f, panelTop + 18.0f}, 26, sf::Color::White, alignCentre,
               2.0f, shadow);
    drawTextIn(textWidthInPanel, quitDialog.tries > 0 ? "Still not saved:" : "These files could not be saved:",
               {480.0f, panelTop + 58.0f}, 17, sf::Color(220, 230, 255), alignCentre, 2.0f, shadow);
    const std::size_t shown = std::min(quitDialog.files.size(), namesShown);
    for (std::size_t i = 0; i < shown; ++i)
    {
        const float y = namesTop + fileGap * static_cast<float>(i);
        drawTextIn(textWidthInPanel, quitDialog.files[i].name, {480.0f, y}, 17, nameColour, alignCentre, 2.0f,
                   shadow);
        drawTextIn(textWidthInPanel, quitReasonText(quitDialog.files[i].problem), {480.0f, y + reasonGap}, 14,
                   reasonColour, alignCentre, 2.0f, shadow);
    }
    if (quitDialog.files.size() > shown)
        drawTextIn(textWidthInPanel, "and " + std::to_string(quitDialog.files.size() - shown) + " more",
                   {480.0f, namesTop + fileGap * static_cast<float>(shown)}, 17, nameColour, alignCentre, 2.0f,
                   shadow);
    drawButtonList(quitDialog.buttons, quitDialog.cursor);
}
