// The window library's side of input: its events translated into the game's
// own records, and the held state of keyboard, mouse and gamepads sampled.
#pragma once

#include "core/input.hpp"
#include "core/input_events.hpp"
#include "core/input_rules.hpp"

namespace sf
{
class Event;
class RenderTarget;
class View;
class Window;
}

namespace input
{

// Translates one window event; false for events the game does not use (the
// old wheel event among them: the scrolled-wheel event carries the same notch).
// Positions are mapped into `view` through `target`.
bool translateEvent(const sf::Event& event, const sf::RenderTarget& target, const sf::View& view, InputEvent& out);
// Samples the focus, keyboard, mouse and gamepads 0 and 1.
DeviceState readDevices(const sf::Window& window);

} // namespace input
