// Translation of window events into InputEvent records and sampling of the
// held device state; the rules that use them are in input_rules.cpp.
#include "core/input_devices.hpp"

#include "core/sfml_compat.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <SFML/Window/Window.hpp>

namespace input
{

// Key codes cross between the library and the game by plain casts, and readDevices walks the whole
// range by index. A differing count would shift or drop keys without any other sign.
static_assert(static_cast<int>(sf::Keyboard::KeyCount) == keyCodeCount, "key codes are the window library's");
// An equal count does not prove an equal order, so one code from the middle and the last one are
// pinned as well.
static_assert(static_cast<int>(sf::Keyboard::Key::Enter) == key::Enter && static_cast<int>(sf::Keyboard::Key::Pause) == key::Pause,
              "key codes are the window library's");
// PadState holds one flag for each library button, and readPad uses the same index on both sides.
static_assert(static_cast<int>(sf::Joystick::ButtonCount) == padButtonCount, "gamepad buttons are the window library's");
// Axis numbers are copied unchanged into InputEvent::axis and later compared with PadAxis values
// in onPadAxis, so both enumerations must agree.
static_assert(static_cast<int>(sf::Joystick::Axis::PovY) == AxisPovY && static_cast<int>(sf::Joystick::Axis::U) == AxisU,
              "gamepad axes are the window library's");
static_assert(static_cast<int>(sf::Mouse::Button::Right) == MouseRight, "mouse buttons are the window library's");

namespace
{

// Records one position twice: raw window pixels, and coordinates mapped through the given view.
// The view is passed explicitly, so the result does not depend on which view the target has set at
// the moment.
void setPosition(InputEvent& out, int x, int y, const sf::RenderTarget& target, const sf::View& view)
{
    out.pixelX = x;
    out.pixelY = y;
    const sf::Vector2f mapped = target.mapPixelToCoords({x, y}, view);
    out.viewX = mapped.x;
    out.viewY = mapped.y;
}

#if ZENT_SFML3
// SFML 3 gives key presses and releases separate types with the same fields, so a template serves
// both. SFML 2 has one shared KeyEvent and needs none.
template <typename KeyEvent>
void setKey(InputEvent& out, InputEventType type, const KeyEvent& key)
#else
void setKey(InputEvent& out, InputEventType type, const sf::Event::KeyEvent& key)
#endif
{
    out.type = type;
    // A key the library cannot name arrives as -1. That value is kept, and onBoundKey and
    // DeviceState::held both reject it.
    out.key = static_cast<int>(key.code);
    out.control = key.control;
    out.shift = key.shift;
    out.alt = key.alt;
}

#if ZENT_SFML3
// The three touch kinds are also separate types in SFML 3, with the same finger and position
// fields.
template <typename TouchEvent>
void setTouch(InputEvent& out, InputEventType type, const TouchEvent& touch, const sf::RenderTarget& target,
              const sf::View& view)
{
    out.type = type;
    out.finger = static_cast<int>(touch.finger);
    setPosition(out, touch.position.x, touch.position.y, target, view);
}
#endif

// Takes a snapshot of one gamepad. Only the axes that applyPad reads are sampled: X and Y for
// movement and U for turning.
PadState readPad(unsigned pad)
{
    PadState state;
    state.connected = sf::Joystick::isConnected(pad);
    // An absent pad returns the default state, with centred sticks and no buttons down, so nothing
    // stays held after a pad is unplugged.
    if (!state.connected)
    {
        return state;
    }
    state.x = sf::Joystick::getAxisPosition(pad, sf::Joystick::Axis::X);
    state.y = sf::Joystick::getAxisPosition(pad, sf::Joystick::Axis::Y);
    state.u = sf::Joystick::getAxisPosition(pad, sf::Joystick::Axis::U);
    for (int button = 0; button < padButtonCount; ++button)
    {
        state.buttons[button] = sf::Joystick::isButtonPressed(pad, static_cast<unsigned>(button));
    }
    return state;
}

} // namespace

#if ZENT_SFML3
// SFML 3 hands out one type per event kind; each is looked for in turn.
bool translateEvent(const sf::Event& event, const sf::RenderTarget& target, const sf::View& view, InputEvent& out)
{
    // Clearing the record first lets the caller reuse one InputEvent for a whole polling loop: no
    // field survives from the event before, and a false return leaves the type at None.
    out = InputEvent();
    if (event.is<sf::Event::Closed>())
        out.type = InputEventType::Closed;
    else if (event.is<sf::Event::Resized>())
        out.type = InputEventType::Resized;
    else if (event.is<sf::Event::FocusLost>())
        out.type = InputEventType::FocusLost;
    else if (event.is<sf::Event::FocusGained>())
        out.type = InputEventType::FocusGained;
    else if (const auto* text = event.getIf<sf::Event::TextEntered>())
    {
        out.type = InputEventType::Text;
        // Text comes as its own event beside KeyPressed, so typing one letter usually produces two
        // records: the key code for bindings and the character for text entry.
        out.character = static_cast<std::uint32_t>(text->unicode);
    }
    else if (const auto* pressed = event.getIf<sf::Event::KeyPressed>())
        setKey(out, InputEventType::KeyPressed, *pressed);
    else if (const auto* released = event.getIf<sf::Event::KeyReleased>())
        setKey(out, InputEventType::KeyReleased, *released);
    else if (const auto* wheel = event.getIf<sf::Event::MouseWheelScrolled>())
    {
        // Sideways scrolling is refused here, before any field is filled, because the record has a
        // single wheel value with no axis beside it.
        if (wheel->wheel != sf::Mouse::Wheel::Vertical)
            return false;
        out.type = InputEventType::MouseWheel;
        out.wheel = wheel->delta;
        setPosition(out, wheel->position.x, wheel->position.y, target, view);
    }
    else if (const auto* buttonDown = event.getIf<sf::Event::MouseButtonPressed>())
    {
        out.type = InputEventType::MouseButtonPressed;
        // Mouse and gamepad buttons share this field; only the event type tells which numbering
        // applies.
        out.button = static_cast<int>(buttonDown->button);
        setPosition(out, buttonDown->position.x, buttonDown->position.y, target, view);
    }
    else if (const auto* buttonUp = event.getIf<sf::Event::MouseButtonReleased>())
    {
        out.type = InputEventType::MouseButtonReleased;
        out.button = static_cast<int>(buttonUp->button);
        setPosition(out, buttonUp->position.x, buttonUp->position.y, target, view);
    }
    else if (const auto* moved = event.getIf<sf::Event::MouseMoved>())
    {
        out.type = InputEventType::MouseMoved;
        setPosition(out, moved->position.x, moved->position.y, target, view);
    }
    else if (const auto* touchBegan = event.getIf<sf::Event::TouchBegan>())
        setTouch(out, InputEventType::TouchBegan, *touchBegan, target, view);
    else if (const auto* touchMoved = event.getIf<sf::Event::TouchMoved>())
        setTouch(out, InputEventType::TouchMoved, *touchMoved, target, view);
    else if (const auto* touchEnded = event.getIf<sf::Event::TouchEnded>())
        setTouch(out, InputEventType::TouchEnded, *touchEnded, target, view);
    else if (const auto* padDown = event.getIf<sf::Event::JoystickButtonPressed>())
    {
        out.type = InputEventType::PadButtonPressed;
        out.pad = static_cast<int>(padDown->joystickId);
        out.button = static_cast<int>(padDown->button);
    }
    else if (const auto* padUp = event.getIf<sf::Event::JoystickButtonReleased>())
    {
        out.type = InputEventType::PadButtonReleased;
        out.pad = static_cast<int>(padUp->joystickId);
        out.button = static_cast<int>(padUp->button);
    }
    else if (const auto* padMoved = event.getIf<sf::Event::JoystickMoved>())
    {
        out.type = InputEventType::PadMoved;
        out.pad = static_cast<int>(padMoved->joystickId);
        out.axis = static_cast<int>(padMoved->axis);
        // The raw axis position is passed on without a dead zone. Thresholds belong to onPadAxis,
        // which needs to see small values too in order to release its latch.
        out.position = padMoved->position;
    }
    else if (const auto* padIn = event.getIf<sf::Event::JoystickConnected>())
    {
        out.type = InputEventType::PadConnected;
        out.pad = static_cast<int>(padIn->joystickId);
    }
    else if (const auto* padOut = event.getIf<sf::Event::JoystickDisconnected>())
    {
        out.type = InputEventType::PadDisconnected;
        out.pad = static_cast<int>(padOut->joystickId);
    }
    else
        return false;
    return true;
}
#else
// The SFML 2 counterpart, with the same contract as the SFML 3 version. Here the event is a union,
// so each case may read only the member that belongs to its event type.
bool translateEvent(const sf::Event& event, const sf::RenderTarget& target, const sf::View& view, InputEvent& out)
{
    out = InputEvent();
    switch (event.type)
    {
    case sf::Event::Closed: out.type = InputEventType::Closed; return true;
    case sf::Event::Resized: out.type = InputEventType::Resized; return true;
    case sf::Event::LostFocus: out.type = InputEventType::FocusLost; return true;
    case sf::Event::GainedFocus: out.type = InputEventType::FocusGained; return true;
    case sf::Event::TextEntered:
        out.type = InputEventType::Text;
        out.character = event.text.unicode;
        return true;
    case sf::Event::KeyPressed: setKey(out, InputEventType::KeyPressed, event.key); return true;
    case sf::Event::KeyReleased: setKey(out, InputEventType::KeyReleased, event.key); return true;
    case sf::Event::MouseWheelScrolled:
        // A horizontal wheel leaves with the record still blank, just as in the SFML 3 branch; the
        // two must be changed together.
        if (event.mouseWheelScroll.wheel != sf::Mouse::VerticalWheel)
        {
            return false;
        }
        out.type = InputEventType::MouseWheel;
        out.wheel = event.mouseWheelScroll.delta;
        setPosition(out, event.mouseWheelScroll.x, event.mouseWheelScroll.y, target, view);
        return true;
    case sf::Event::MouseButtonPressed:
    case sf::Event::MouseButtonReleased:
        // Press and release fill the same union member, so they share a case and differ only in
        // the type written.
        out.type = event.type == sf::Event::MouseButtonPressed ? InputEventType::MouseButtonPressed
                                                               : InputEventType::MouseButtonReleased;
        out.button = static_cast<int>(event.mouseButton.button);
        setPosition(out, event.mouseButton.x, event.mouseButton.y, target, view);
        return true;
    case sf::Event::MouseMoved:
        out.type = InputEventType::MouseMoved;
        setPosition(out, event.mouseMove.x, event.mouseMove.y, target, view);
        return true;
    case sf::Event::TouchBegan:
    case sf::Event::TouchMoved:
    case sf::Event::TouchEnded:
        // All three touch phases use event.touch. A new phase added to this case needs its own arm
        // here, or it would be reported as TouchEnded.
        out.type = event.type == sf::Event::TouchBegan   ? InputEventType::TouchBegan
                   : event.type == sf::Event::TouchMoved ? InputEventType::TouchMoved
                                                         : InputEventType::TouchEnded;
        out.finger = static_cast<int>(event.touch.finger);
        setPosition(out, event.touch.x, event.touch.y, target, view);
        return true;
    case sf::Event::JoystickButtonPressed:
    case sf::Event::JoystickButtonReleased:
        out.type = event.type == sf::Event::JoystickButtonPressed ? InputEventType::PadButtonPressed
                                                                  : InputEventType::PadButtonReleased;
        out.pad = static_cast<int>(event.joystickButton.joystickId);
        out.button = static_cast<int>(event.joystickButton.button);
        return true;
    case sf::Event::JoystickMoved:
        out.type = InputEventType::PadMoved;
        out.pad = static_cast<int>(event.joystickMove.joystickId);
        out.axis = static_cast<int>(event.joystickMove.axis);
        out.position = event.joystickMove.position;
        return true;
    case sf::Event::JoystickConnected:
    case sf::Event::JoystickDisconnected:
        out.type = event.type == sf::Event::JoystickConnected ? InputEventType::PadConnected
                                                              : InputEventType::PadDisconnected;
        // joystickConnect is the valid member for both connecting and disconnecting.
        out.pad = static_cast<int>(event.joystickConnect.joystickId);
        return true;
    // Event kinds without a case end here, among them the older whole-notch wheel event; handling
    // that one too would count each notch twice.
    default:
        return false;
    }
}
#endif

// Builds a fresh snapshot each call. The touch stick fields keep their defaults, since no device
// is asked for them here; sampleDevices sees a touch stick only if the caller fills them in
// afterwards.
DeviceState readDevices(const sf::Window& window)
{
    DeviceState state;
    // SFML reports held keys even while another window is in front, so the focus is stored with
    // the snapshot and sampleDevices drops everything without it.
    state.focused = window.hasFocus();
    for (int key = 0; key < keyCodeCount; ++key)
    {
        // The index serves as key code on both sides, and starting at 0 leaves out Unknown (-1).
        state.keys[key] = sf::Keyboard::isKeyPressed(static_cast<sf::Keyboard::Key>(key));
    }
    // SFML refreshes joystick state while window events are polled, so this should run after the
    // frame's events. Both slots are read even when empty, because padOwners decides by whether
    // pad 1 is connected.
    state.pads[0] = readPad(0);
    state.pads[1] = readPad(1);
    // The position is relative to the window and stays in pixels. It can be negative or beyond the
    // window's size when the pointer is outside.
    const sf::Vector2i mouse = sf::Mouse::getPosition(window);
    state.mouseX = mouse.x;
    state.mouseY = mouse.y;
    return state;
}

} // namespace input
