// The frame render: the 3D pass chosen by screen, then the screen's 2D overlay.
#include "core/game.hpp"

void ZentTimewheel::render()
{
    if (!target)
        return;
    target->clear(sf::Color(40, 30, 70));

    // The 2D overlay of the screen, in the 960x540 interface view.
    target->resetGLStates();
    target->setView(view);
    switch (screen)
    {
    case Screen::Title:
        drawTitleScreen();
        break;
    case Screen::SaveSelect:
        drawSaveSelect();
        break;
    case Screen::SettingsScreen:
        drawSettings();
        break;
    case Screen::StoryScene:
        drawStoryScene();
        break;
    case Screen::Play:
        drawRadio();
        break;
    default:
        break;
    }
}
