// The question asked at Quit when saves have not reached their files: which
// files, and whether to try them again or quit anyway.
#pragma once

#include "ui/button.hpp"

#include <string>
#include <vector>

struct QuitDialog
{
    bool open = false;
    std::vector<std::string> files;   // the names of the files still waiting, as shown
    std::vector<Button> buttons;      // "Try again" and "Quit anyway", laid out
    int cursor = 0;                   // the selected button
    float time = 0.0f;                // seconds the dialog has been up
    int tries = 0;                    // tries made since Quit was chosen
    bool triedAtQuit = false;         // the player quit anyway after a last try: exit tries no more
};

// The button ids of the dialog.
constexpr int quitTryAgain = 0;
constexpr int quitAnyway = 1;

// The dialog's buttons, laid out in the 960x540 view.
std::vector<Button> quitDialogButtons();
