// The game window: opening it (windowed or desktop full screen) with its icon,
// and the full-screen toggle of F11 and the settings screen.
#include "core/game.hpp"

#include "core/icon.hpp"
#include "core/sfml_compat.hpp"

#include <SFML/Graphics/Image.hpp>

void ZentTimewheel::createWindow()
{
    const sf::ContextSettings context = compat::contextSettings(24, 4);

    // The window object is re-used, never replaced, so the target pointer and an
    // event loop that is still reading from it stay valid.
    if (window)
        window->close();
    else
        window.emplace();
    compat::openWindow(*window, settings.fullscreen, 1280, 720, "ZentTimewheel", context);
    window->setVerticalSyncEnabled(true);
    window->setFramerateLimit(120);
    window->setKeyRepeatEnabled(false);
    window->setMouseCursorVisible(!mouseLook);

    const sf::Image icon = makeIcon();
    compat::setIcon(*window, icon);
    target = &*window;
}

void ZentTimewheel::toggleFullScreen()
{
    settings.fullscreen = !settings.fullscreen;
    settings.save();
    if (!scenarioMode)
        createWindow();
}
