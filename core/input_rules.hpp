// The rules that turn input events and held device state into PlayerInput
// records: bound and fixed keys, the split-screen reservations, gamepad
// ownership and the stick latch, movement, touch buttons and mouse look.
// Pure functions over the records of input_events.hpp; input polling calls them.
#pragma once

#include "core/input.hpp"
#include "core/input_events.hpp"

namespace controls
{
class Controls;
}

namespace input
{

// Keys that belong to local player 2 while the screen is split.
bool reservedForPlayer2(int key);

// A key press through player 1's bindings (reserved keys skipped while split).
void onBoundKey(const controls::Controls& table, int key, bool split, PlayerInput& player1);
// A key press through the fixed keys; true when the key is F11 (full screen).
bool onFixedKey(int key, bool split, PlayerInput& player1, PlayerInput& player2);

// The one-shot fields (pressed actions, menu steps, confirm, back, click) one
// event sets, or a frame has set so far, for both local players.
struct Presses
{
    PlayerInput player1;
    PlayerInput player2;
};
// What a key press sets through the bindings and the fixed keys.
Presses keyPresses(const controls::Controls& table, int key, bool split);
// True when a one-shot field is set in both: handled in one frame, the two
// presses would count as one.
bool sharesPress(const PlayerInput& first, const PlayerInput& second);
bool sharesPress(const Presses& first, const Presses& second);

// Which gamepad each local player reads; -1 for none.
struct PadOwners
{
    int player1 = -1;
    int player2 = -1;
};
PadOwners padOwners(bool split, bool pad1Connected);

// A mouse button press: the left button clicks and spins.
void onMouseButton(int button, PlayerInput& player1);

// A gamepad button press: menu confirm and back from any pad, then the owner's actions.
void onPadButton(int pad, int button, const PadOwners& owners, PlayerInput& player1, PlayerInput& player2);
// A gamepad axis move: one menu step per push of a stick or pad past the latch.
void onPadAxis(int axis, float position, bool& stickLatched, PlayerInput& player1);

// The movement pair being gathered for one player in one frame.
struct Movement
{
    float side = 0.0f;      // -1 left .. +1 right
    float forward = 0.0f;   // -1 back .. +1 forward
};

void sampleKeysPlayer1(const controls::Controls& table, const DeviceState& devices, bool split,
                       PlayerInput& player, Movement& movement);
void sampleKeysPlayer2(const DeviceState& devices, PlayerInput& player, Movement& movement);
// A connected gamepad: the stick replaces keyboard movement past its dead zone.
void applyPad(const PadState& pad, PlayerInput& player, Movement& movement);
// The touch stick: a drag past its dead zone replaces the other movement,
// full speed at the stick's radius.
void applyTouchStick(const DeviceState& devices, Movement& movement);
// Stores the pair, shortened to length 1 when it is longer.
void storeMovement(const Movement& movement, PlayerInput& player);
// Held keys and gamepads of both players (nothing without the focus).
void sampleDevices(const controls::Controls& table, const DeviceState& devices, bool split,
                   PlayerInput& player1, PlayerInput& player2);

// Mouse look: how far the pointer's offset from the anchor turns the camera.
struct LookTurn
{
    float yawDelta = 0.0f;      // radians added to the camera's yaw
    float pitchOffset = 0.0f;   // the camera's new pitch offset
    bool moved = false;         // the pointer left the anchor: re-centre it
};
LookTurn mouseLookTurn(int dx, int dy, float pitchOffset);

// What a finger coming down on the touch screen does.
enum class TouchScreen
{
    Menu,           // any screen but Play and SpecialStage
    Play,
    SpecialStage,
};

struct TouchContext
{
    TouchScreen screen = TouchScreen::Menu;
    bool debugMode = false;         // the debug mode is on
    bool debugPanel = false;        // the debug panel is shown
    bool goldenHero = false;        // player 1's hero carries the golden kit
    bool canTransform = false;      // in the super form, or 10 shards and 50 sparks
    bool hasStickFinger = false;
    bool hasCameraFinger = false;
};

enum class TouchTarget
{
    None,
    Click,          // a pointer click at the finger
    Pause,
    Jump,
    Spin,
    Ability,
    Breath,
    Rain,
    Flight,         // the Golden Flight circle swallows the touch
    Transform,
    Cast,
    NextSpell,
    Stick,          // the finger becomes the stick finger
    Camera,         // the finger becomes the camera finger
};

TouchTarget touchTarget(float x, float y, const TouchContext& context);
// Sets the pressed fields of a touch target (stick and camera are the caller's).
void applyTouchTarget(TouchTarget target, float x, float y, PlayerInput& player);

// The camera finger's turn: yaw change for a move from oldX to newX (view units).
float touchTurn(float oldX, float newX);

} // namespace input
