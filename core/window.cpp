// The game window: opening it (windowed or desktop full screen) with its icon,
// and the full-screen toggle of F11 and the settings screen.
#include "core/game.hpp"

#include "core/icon.hpp"

#include <SFML/Graphics/Image.hpp>

#include <cstdint>

void ZentTimewheel::createWindow()
{
    const sf::ContextSettings context(24, 0, 4, 1, 1);
    // SFML 2.5 makes full screen a style of its own rather than a window state.
    const std::uint32_t style = settings.fullscreen ? sf::Style::Fullscreen
                                                 : sf::Style::Titlebar | sf::Style::Resize | sf::Style::Close;
    const sf::VideoMode mode = settings.fullscreen ? sf::VideoMode::getDesktopMode() : sf::VideoMode(1280, 720, 32);

    // The window object is re-used, never replaced, so the target pointer and an
    // event loop that is still reading from it stay valid.
    if (window)
        window->close();
    else
        window.emplace();
    window->create(mode, "ZentTimewheel", style, context);
    window->setVerticalSyncEnabled(true);
    window->setFramerateLimit(120);
    window->setKeyRepeatEnabled(false);
    window->setMouseCursorVisible(!mouseLook);

    const sf::Image icon = makeIcon();
    window->setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
    target = &*window;
}

void ZentTimewheel::toggleFullScreen()
{
    settings.fullscreen = !settings.fullscreen;
    settings.save();
    if (!scenarioMode)
        createWindow();
}
