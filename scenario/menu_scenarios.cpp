// The menu scenarios: named runs that walk the game's menus and leave
// screenshots behind. Called once per frame by the post-frame hook.
#include "core/game.hpp"

#include <SFML/Window/Keyboard.hpp>

// "controls": the CONTROLS menu driven by key presses, its bindings file
// written into the output folder.
void ZentTimewheel::runScenarioControls()
{
    using Key = sf::Keyboard;
    switch (scenario.step)
    {
    case 0:
        controls.path = outDir + "/controls.txt";
        setScreen(Screen::SettingsScreen);
        setStep(scenario, 1);
        break;
    case 1:
        if (scenario.stepTime <= 1.0f)
            break;
        saveScreenshot("controls_settings");
        controls.row = 0;
        controls.column = 0;
        controls.scrollTop = 0;
        controls.capturing = false;
        controls.status.clear();
        switchScreen(Screen::ControlsMenu);
        // Bind G to Forward, then W to Jump; each change saves the file.
        for (const int key : {Key::Enter, Key::G, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter, Key::W})
            controls.onKey(key);
        setStep(scenario, 2);
        break;
    case 2:
        if (scenario.stepTime <= 1.0f)
            break;
        saveScreenshot("controls_top");
        for (int i = 0; i < 12; ++i)
            controls.onKey(Key::Down);
        setStep(scenario, 3);
        break;
    case 3:
        if (scenario.stepTime <= 1.0f)
            break;
        saveScreenshot("controls_bottom");
        running = false;
        break;
    default:
        break;
    }
}
