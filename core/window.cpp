// The game window: opening it (windowed and centred, or desktop full screen)
// with its icon, and the full-screen toggle of F11 and the settings screen.
#include "core/window.hpp"

#include "core/game.hpp"
#include "core/icon.hpp"
#include "core/sfml_compat.hpp"

#include <SFML/Graphics/Image.hpp>

sf::Vector2i centredWindowPosition(sf::Vector2u window, sf::Vector2u screen)
{
    const auto centre = [](unsigned size, unsigned space) {
        return size < space ? static_cast<int>((space - size) / 2) : 0;
    };
    return {centre(window.x, screen.x), centre(window.y, screen.y)};
}

void centreOnScreen(sf::Window& window)
{
    window.setPosition(centredWindowPosition(window.getSize(), compat::desktopSize()));
}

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
    if (!settings.fullscreen)
        centreOnScreen(*window);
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
