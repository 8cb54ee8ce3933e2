// The game's own input records: one window or device event, and a snapshot of
// the held state of keyboard, mouse and gamepads. Input polling translates the
// window's events into these (input_devices.cpp) and the rules in
// input_rules.cpp work only on them, so tests can feed touches and pads that
// this machine cannot produce.
#pragma once

#include <array>
#include <cstdint>

enum class InputEventType
{
    None,
    KeyPressed,
    KeyReleased,
    Text,
    MouseButtonPressed,
    MouseButtonReleased,
    MouseMoved,
    MouseWheel,
    TouchBegan,
    TouchMoved,
    TouchEnded,
    FocusLost,
    FocusGained,
    Closed,
    Resized,
    PadButtonPressed,
    PadButtonReleased,
    PadMoved,
    PadConnected,
    PadDisconnected,
};

// Mouse buttons, numbered as the window library numbers them.
enum MouseButtonId
{
    MouseLeft = 0,
    MouseRight = 1,
    MouseMiddle = 2,
};

// Gamepad axes, numbered as the window library numbers them.
enum PadAxis
{
    AxisX,
    AxisY,
    AxisZ,
    AxisR,
    AxisU,
    AxisV,
    AxisPovX,
    AxisPovY,
};

// Keyboard key codes, numbered as the window library numbers its keys (both
// of its versions do alike; input_devices.cpp checks it). Plain ints, so key
// tables and switches need no casts.
namespace key
{
enum Code : int
{
    Unknown = -1,
    A = 0, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Escape, LControl, LShift, LAlt, LSystem, RControl, RShift, RAlt, RSystem, Menu,
    LBracket, RBracket, Semicolon, Comma, Period, Apostrophe, Slash, Backslash, Grave, Equal, Hyphen,
    Space, Enter, Backspace, Tab, PageUp, PageDown, End, Home, Insert, Delete,
    Add, Subtract, Multiply, Divide, Left, Right, Up, Down,
    Numpad0, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, Pause,
};
} // namespace key

constexpr int keyCodeCount = key::Pause + 1;   // keyboard key codes 0..100
constexpr int padButtonCount = 32;  // buttons per gamepad

struct InputEvent
{
    InputEventType type = InputEventType::None;
    int key = -1;                   // key code; -1 for a key without a code
    bool control = false;           // Control was held with the key
    bool shift = false;             // Shift was held with the key
    bool alt = false;               // Alt was held with the key
    std::uint32_t character = 0;    // typed character (Unicode)
    int button = 0;                 // mouse button or gamepad button
    int pixelX = 0;                 // mouse or finger position, window pixels
    int pixelY = 0;
    float viewX = 0.0f;             // the same position in the 960x540 view
    float viewY = 0.0f;
    float wheel = 0.0f;             // vertical wheel notches, positive away from the user
    int finger = 0;                 // touch finger number
    int pad = 0;                    // gamepad number
    int axis = 0;                   // gamepad axis (PadAxis)
    float position = 0.0f;          // gamepad axis position, -100..100
};

// One gamepad's held state.
struct PadState
{
    bool connected = false;
    float x = 0.0f;                 // left stick, -100..100
    float y = 0.0f;                 // left stick, -100 up .. 100 down
    float u = 0.0f;                 // right stick sideways, -100..100
    std::array<bool, padButtonCount> buttons{};
};

// The held state of the devices, sampled once a frame after the events.
struct DeviceState
{
    bool focused = false;                       // the window has the keyboard focus
    std::array<bool, keyCodeCount> keys{};      // held keys by key code
    std::array<PadState, 2> pads;               // gamepads 0 and 1
    int mouseX = 0;                             // pointer in window pixels
    int mouseY = 0;
    bool touchStick = false;                    // a finger holds the left-hand touch stick
    float stickDragX = 0.0f;                    // its drag from where it came down, view units
    float stickDragY = 0.0f;

    bool held(int key) const { return key >= 0 && key < keyCodeCount && keys[key]; }
};
