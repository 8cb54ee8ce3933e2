// Window events become the game's own records the same way with either window
// library version: kinds, key codes and modifiers, buttons, and positions
// mapped from window pixels into the 960x540 interface view.
#include "core/input_devices.hpp"
#include "core/sfml_compat.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/View.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Window events built the way each library version builds them.
#if ZENT_SFML3
sf::Event closedEvent() { return sf::Event::Closed{}; }
sf::Event lostFocusEvent() { return sf::Event::FocusLost{}; }
sf::Event textEvent(char32_t character) { return sf::Event::TextEntered{character}; }
// `code` is cast straight to the library's key, and withKey expects the same number back, so a key
// case passes only if translation leaves the number unchanged. The scan code stays empty, and the
// two literal false values are Alt and the system key, which no case sets.
sf::Event keyEvent(bool pressed, int code, bool control, bool shift)
{
    const auto key = static_cast<sf::Keyboard::Key>(code);
    if (pressed)
        return sf::Event::KeyPressed{key, {}, false, control, shift, false};
    return sf::Event::KeyReleased{key, {}, false, control, shift, false};
}
sf::Event mouseButtonEvent(bool pressed, int button, int x, int y)
{
    const auto which = static_cast<sf::Mouse::Button>(button);
    if (pressed)
        return sf::Event::MouseButtonPressed{which, {x, y}};
    return sf::Event::MouseButtonReleased{which, {x, y}};
}
// Both wheel directions share one event kind, so `vertical` alone decides whether the case below
// is a used or an ignored one.
sf::Event wheelEvent(bool vertical, float delta, int x, int y)
{
    return sf::Event::MouseWheelScrolled{vertical ? sf::Mouse::Wheel::Vertical : sf::Mouse::Wheel::Horizontal, delta,
                                         {x, y}};
}
sf::Event touchEndedEvent(unsigned finger, int x, int y) { return sf::Event::TouchEnded{finger, {x, y}}; }
sf::Event padMovedEvent(unsigned pad, int axis, float position)
{
    return sf::Event::JoystickMoved{pad, static_cast<sf::Joystick::Axis>(axis), position};
}
sf::Event padButtonEvent(unsigned pad, unsigned button) { return sf::Event::JoystickButtonPressed{pad, button}; }
// Entering the window is a kind the translation is expected to turn down, which gives the false
// return a case of its own.
sf::Event unusedEvent() { return sf::Event::MouseEntered{}; }
#else
// SFML 2 keeps the data of the different kinds in one union, and the type says which member is
// valid. The builders below therefore set the type first and then fill just the member that
// belongs to it.
sf::Event ofType(sf::Event::EventType type)
{
    sf::Event event{};
    event.type = type;
    return event;
}
sf::Event closedEvent() { return ofType(sf::Event::Closed); }
sf::Event lostFocusEvent() { return ofType(sf::Event::LostFocus); }
sf::Event textEvent(char32_t character)
{
    sf::Event event = ofType(sf::Event::TextEntered);
    // SFML 2 stores the code point as a plain 32-bit integer, so the cast keeps its value.
    event.text.unicode = static_cast<std::uint32_t>(character);
    return event;
}
sf::Event keyEvent(bool pressed, int code, bool control, bool shift)
{
    sf::Event event = ofType(pressed ? sf::Event::KeyPressed : sf::Event::KeyReleased);
    event.key.code = static_cast<sf::Keyboard::Key>(code);
    event.key.control = control;
    event.key.shift = shift;
    return event;
}
sf::Event mouseButtonEvent(bool pressed, int button, int x, int y)
{
    sf::Event event = ofType(pressed ? sf::Event::MouseButtonPressed : sf::Event::MouseButtonReleased);
    // The braces rely on the member order of the SFML 2 struct: button, x, y.
    event.mouseButton = {static_cast<sf::Mouse::Button>(button), x, y};
    return event;
}
sf::Event wheelEvent(bool vertical, float delta, int x, int y)
{
    sf::Event event = ofType(sf::Event::MouseWheelScrolled);
    event.mouseWheelScroll = {vertical ? sf::Mouse::VerticalWheel : sf::Mouse::HorizontalWheel, delta, x, y};
    return event;
}
sf::Event touchEndedEvent(unsigned finger, int x, int y)
{
    sf::Event event = ofType(sf::Event::TouchEnded);
    event.touch = {finger, x, y};
    return event;
}
sf::Event padMovedEvent(unsigned pad, int axis, float position)
{
    sf::Event event = ofType(sf::Event::JoystickMoved);
    event.joystickMove = {pad, static_cast<sf::Joystick::Axis>(axis), position};
    return event;
}
sf::Event padButtonEvent(unsigned pad, unsigned button)
{
    sf::Event event = ofType(sf::Event::JoystickButtonPressed);
    event.joystickButton = {pad, button};
    return event;
}
sf::Event unusedEvent() { return ofType(sf::Event::MouseEntered); }
#endif

// `expected` counts only where `used` is true; for an ignored event the test checks the return
// value and nothing else.
struct Case
{
    std::string name;
    sf::Event event;
    bool used;
    InputEvent expected;
};

// Fields not set here keep the defaults of InputEvent. The test compares them too, so a
// translation that puts some other value into a field of another kind fails the case.
InputEvent record(InputEventType type)
{
    InputEvent event;
    event.type = type;
    return event;
}

InputEvent withKey(InputEventType type, int code, bool control, bool shift)
{
    InputEvent event = record(type);
    event.key = code;
    event.control = control;
    event.shift = shift;
    return event;
}

// Window pixels (x, y) seen through a 1280x720 target: the view is 960x540.
InputEvent at(InputEvent event, int x, int y)
{
    event.pixelX = x;
    event.pixelY = y;
    // 960 / 1280 and 540 / 720 are both 0.75, so one factor serves both axes: pixel (400, 200)
    // becomes view (300, 150), and (8, 716) becomes (6, 537).
    event.viewX = 0.75f * static_cast<float>(x);
    event.viewY = 0.75f * static_cast<float>(y);
    return event;
}

} // namespace

// The builders above hide the library version, so one table of events and expected records serves
// both builds.
TEST(EventTranslation, EveryUsedKindBecomesTheSameRecord)
{
    // A render texture needs an OpenGL context; with no display to open one on, the test is
    // skipped rather than failed.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    // Nothing is drawn here: the target gives the mapping its pixel size and the view gives it the
    // interface size.
    sf::RenderTexture target;
    ASSERT_TRUE(compat::makeRenderTexture(target, 1280, 720, sf::ContextSettings()));
    const sf::View view(compat::makeRect(0.0f, 0.0f, 960.0f, 540.0f));

    InputEvent text = record(InputEventType::Text);
    // 0xE9 lies outside ASCII, so a character cut to seven bits on the way would show.
    text.character = 0xE9;
    InputEvent click = at(record(InputEventType::MouseButtonPressed), 400, 200);
    click.button = MouseRight;
    InputEvent release = at(record(InputEventType::MouseButtonReleased), 8, 716);
    release.button = MouseLeft;
    InputEvent wheel = at(record(InputEventType::MouseWheel), 640, 360);
    wheel.wheel = -2.0f;
    InputEvent lift = at(record(InputEventType::TouchEnded), 100, 40);
    lift.finger = 3;
    InputEvent stick = record(InputEventType::PadMoved);
    stick.pad = 1;
    // The axis is cast to the library's enum in padMovedEvent and must come back as the same
    // number, like the key codes.
    stick.axis = AxisPovY;
    stick.position = -100.0f;
    InputEvent padButton = record(InputEventType::PadButtonPressed);
    padButton.pad = 1;
    // Pad and mouse buttons share the `button` field; the record's type tells them apart.
    padButton.button = 7;

    // The key press holds Control alone and the release Shift alone, so swapped modifiers fail
    // both cases. The sideways wheel uses the same position as the vertical one.
    const std::vector<Case> cases = {
        {"closed", closedEvent(), true, record(InputEventType::Closed)},
        {"focus lost", lostFocusEvent(), true, record(InputEventType::FocusLost)},
        {"text", textEvent(0xE9), true, text},
        {"key pressed", keyEvent(true, key::Grave, true, false), true,
         withKey(InputEventType::KeyPressed, key::Grave, true, false)},
        {"key released", keyEvent(false, key::Pause, false, true), true,
         withKey(InputEventType::KeyReleased, key::Pause, false, true)},
        {"mouse pressed", mouseButtonEvent(true, MouseRight, 400, 200), true, click},
        {"mouse released", mouseButtonEvent(false, MouseLeft, 8, 716), true, release},
        {"vertical wheel", wheelEvent(true, -2.0f, 640, 360), true, wheel},
        {"sideways wheel", wheelEvent(false, 1.0f, 640, 360), false, InputEvent()},
        {"touch ended", touchEndedEvent(3, 100, 40), true, lift},
        {"stick", padMovedEvent(1, AxisPovY, -100.0f), true, stick},
        {"pad button", padButtonEvent(1, 7), true, padButton},
        {"pointer entered", unusedEvent(), false, InputEvent()},
    };
    for (const Case& c : cases)
    {
        // A fresh record for each case keeps fields written by the previous event from leaking
        // into this one.
        InputEvent out;
        // A wrong return value ends the whole test, since comparing fields would then mean little;
        // the field checks below carry on after a failure and so report every field that differs.
        ASSERT_EQ(input::translateEvent(c.event, target, view, out), c.used) << c.name;
        if (!c.used)
            continue;
        EXPECT_EQ(out.type, c.expected.type) << c.name;
        EXPECT_EQ(out.key, c.expected.key) << c.name;
        EXPECT_EQ(out.control, c.expected.control) << c.name;
        EXPECT_EQ(out.shift, c.expected.shift) << c.name;
        EXPECT_EQ(out.character, c.expected.character) << c.name;
        EXPECT_EQ(out.button, c.expected.button) << c.name;
        EXPECT_EQ(out.pixelX, c.expected.pixelX) << c.name;
        EXPECT_EQ(out.pixelY, c.expected.pixelY) << c.name;
        // The view position comes out of float arithmetic, so it is compared within a few rounding
        // steps, while the pixel position must match exactly.
        EXPECT_FLOAT_EQ(out.viewX, c.expected.viewX) << c.name;
        EXPECT_FLOAT_EQ(out.viewY, c.expected.viewY) << c.name;
        EXPECT_FLOAT_EQ(out.wheel, c.expected.wheel) << c.name;
        EXPECT_EQ(out.finger, c.expected.finger) << c.name;
        EXPECT_EQ(out.pad, c.expected.pad) << c.name;
        EXPECT_EQ(out.axis, c.expected.axis) << c.name;
        EXPECT_FLOAT_EQ(out.position, c.expected.position) << c.name;
    }
}
