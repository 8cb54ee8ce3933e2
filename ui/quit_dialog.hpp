// The question asked at Quit when saves have not reached their files: which
// files, why each has not, and whether to wait for them or quit anyway.
#pragma once

#include "core/save.hpp"
#include "ui/button.hpp"

#include <SFML/Graphics/Color.hpp>

#include <string>
#include <vector>

// A file the dialog names: why it has not saved, and whether the game's
// tries can still land it.
struct QuitDialogFile
{
    std::string name;      // the file name, as shown
    SaveProblem problem;   // why its last try failed
};

struct QuitDialog
{
    bool open = false;
    std::vector<QuitDialogFile> files;  // the files still waiting
    std::vector<Button> buttons;      // "Try again" and "Quit anyway", laid out
    int cursor = 0;                   // the selected button
    float time = 0.0f;                // seconds the dialog has been up
    int tries = 0;                    // "Try again" presses since Quit was chosen
    bool triedAtQuit = false;         // the player quit anyway after a last try: exit tries no more
};

// The button ids of the dialog.
constexpr int quitTryAgain = 0;
constexpr int quitAnyway = 1;

// The dialog's panel fill: opaque, so nothing of the screen behind shows
// through its texts.
inline const sf::Color quitPanelFill(20, 24, 44, 255);

// The dialog's buttons, laid out in the 960x540 view.
std::vector<Button> quitDialogButtons();
// What the dialog says under a file's name: why it is not saved, and whether
// the game's tries can still land it.
std::string quitReasonText(const SaveProblem& problem);
