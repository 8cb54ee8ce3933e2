// Input rules over the game's own event records: bindings, fixed keys, the
// split-screen reservations, gamepads, movement, touch buttons and mouse look.
// Reading the window and the devices is left to input_devices.cpp.
#include "core/input_rules.hpp"

#include "core/controls.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace input
{

namespace
{

namespace K = key;

// True if any key bound to the action is down. In split screen a reserved key is skipped rather
// than ending the search, so an action bound to Enter and Space still answers to Space.
bool bindingHeld(const controls::Controls& table, int action, const DeviceState& devices, bool split)
{
    // A table with fewer bindings than there are actions counts as not held. Only the upper end is
    // tested, so action must not be negative.
    if (action >= static_cast<int>(table.bindings.size()))
    {
        return false;
    }
    for (int key : table.bindings[action].keys)
    {
        if (devices.held(key) && !(split && reservedForPlayer2(key)))
        {
            return true;
        }
    }
    return false;
}

bool inCircle(float x, float y, float centreX, float centreY, float radius)
{
    return std::hypot(x - centreX, y - centreY) < radius;
}

// The touch buttons of the Play screen, in the order they are tried.
TouchTarget playTouchTarget(float x, float y, const TouchContext& context)
{
    // The debug areas come first because the panel covers part of the left side, where a touch
    // would otherwise become the movement stick.
    const bool onDebugButton = context.debugMode && x >= 890.0f && x < 950.0f && y >= 70.0f && y < 110.0f;
    const bool onDebugPanel = context.debugPanel && x < 350.0f && y > 90.0f && y < 400.0f;
    if (onDebugButton || onDebugPanel)
    {
        return TouchTarget::Click;
    }
    // Order settles overlaps. Jump and Spin are about 103 units apart with radii adding up to 110,
    // so a touch at (818, 470) lies in both circles and counts as Jump. Jump also overlaps Ability
    // slightly.
    if (inCircle(x, y, 870.0f, 455.0f, 60.0f))
    {
        return TouchTarget::Jump;
    }
    if (inCircle(x, y, 770.0f, 480.0f, 50.0f))
    {
        return TouchTarget::Spin;
    }
    if (inCircle(x, y, 860.0f, 350.0f, 50.0f))
    {
        return TouchTarget::Ability;
    }
    // For other heroes these circles do not exist, and a touch there falls through to the later
    // tests, usually ending as a camera drag.
    if (context.goldenHero)
    {
        if (inCircle(x, y, 572.0f, 478.0f, 38.0f))
        {
            return TouchTarget::Breath;
        }
        if (inCircle(x, y, 860.0f, 252.0f, 38.0f))
        {
            return TouchTarget::Rain;
        }
        if (inCircle(x, y, 580.0f, 392.0f, 38.0f))
        {
            return TouchTarget::Flight;
        }
    }
    // Without the form's price paid, the Transform circle is just screen.
    if (context.canTransform && inCircle(x, y, 760.0f, 370.0f, 40.0f))
    {
        return TouchTarget::Transform;
    }
    if (inCircle(x, y, 668.0f, 470.0f, 40.0f))
    {
        return TouchTarget::Cast;
    }
    if (inCircle(x, y, 680.0f, 388.0f, 28.0f))
    {
        return TouchTarget::NextSpell;
    }
    // Only one finger can own the stick. A second touch on the left goes on to the camera test,
    // and a touch that finds both taken does nothing.
    if (x < 432.0f && !context.hasStickFinger)
    {
        return TouchTarget::Stick;
    }
    return context.hasCameraFinger ? TouchTarget::None : TouchTarget::Camera;
}

} // namespace

// Keys that player 1's bindings lose in split screen. Each key read by sampleKeysPlayer2 has to be
// listed, or one key could drive both players at once.
bool reservedForPlayer2(int key)
{
    switch (key)
    {
    case K::RControl: case K::RShift: case K::Enter: case K::PageDown: case K::Delete:
    case K::Left: case K::Right: case K::Up: case K::Down:
    case K::Numpad0: case K::Numpad1: case K::Numpad2: case K::Numpad3:
    case K::Numpad4: case K::Numpad5: case K::Numpad6:
        return true;
    default:
        return false;
    }
}

// Turns one key press into player 1's one-shot flags through the binding table. The flags are
// or-ed in, so a key that matches nothing never clears a press recorded earlier in the frame, and
// one key may trigger several actions.
void onBoundKey(const controls::Controls& table, int key, bool split, PlayerInput& player1)
{
    if (key < 0 || (split && reservedForPlayer2(key)))
    {
        return;
    }
    const auto bound = [&](int action) { return table.matches(action, key); };
    player1.jumpPressed |= bound(controls::Jump);
    player1.spinPressed |= bound(controls::Spin);
    player1.abilityPressed |= bound(controls::Ability);
    player1.transformPressed |= bound(controls::Transform);
    player1.breathPressed |= bound(controls::GoldenBreath);
    player1.rainPressed |= bound(controls::GoldenRain);
    player1.pausePressed |= bound(controls::Pause);
    // The position in this array is the spellKey value: 0..2 for carried spells, 3 for Cast, 4 for
    // Multi. Reordering it changes what a key casts.
    const int spellActions[5] = {controls::Spell1, controls::Spell2, controls::Spell3, controls::Cast, controls::Multi};
    for (int spell = 0; spell < 5; ++spell)
    {
        if (bound(spellActions[spell]))
        {
            // There is room for one spell a frame, so if a key is bound to several of these
            // actions the last match wins.
            player1.spellKey = spell;
        }
    }
    player1.nextSpellPressed |= bound(controls::NextSpell);
    player1.spellBookPressed |= bound(controls::SpellBook);
}

// Handles keys that work whatever the binding table says. The result is true only for F11, which
// sets no flag and is left to the caller.
bool onFixedKey(int key, bool split, PlayerInput& player1, PlayerInput& player2)
{
    switch (key)
    {
    case K::W: case K::Up: player1.menuUp = true; break;
    case K::S: case K::Down: player1.menuDown = true; break;
    case K::A: case K::Left: player1.menuLeft = true; break;
    case K::D: case K::Right: player1.menuRight = true; break;
    case K::Space: player1.confirm = true; break;
    // Both meanings are recorded without asking which screen is open; the readers of the records
    // pick the one they need.
    case K::Enter:
        player1.confirm = true;
        player2.abilityPressed = true;
        break;
    case K::Escape: case K::Backspace:
        player1.back = true;
        player1.pausePressed = true;
        break;
    case K::RControl: case K::Numpad0: player2.jumpPressed = true; break;
    // Right Shift is player 2's only in split screen. Or-ing keeps a spin already recorded from
    // Numpad1 when split is false.
    case K::RShift: player2.spinPressed |= split; break;
    case K::Numpad1: player2.spinPressed = true; break;
    case K::Numpad2: player2.abilityPressed = true; break;
    case K::Numpad3: player2.transformPressed = true; break;
    case K::Numpad7: player2.spellKey = 0; break;
    case K::Numpad8: player2.spellKey = 1; break;
    case K::Numpad9: player2.spellKey = 2; break;
    case K::F11: return true;
    default: break;
    }
    return false;
}

// Runs the real key handlers on blank records to learn what a key would do, so the answer follows
// any change in them. The result of onFixedKey is dropped, so F11 does not show in the presses.
Presses keyPresses(const controls::Controls& table, int key, bool split)
{
    Presses presses;
    onBoundKey(table, key, split, presses.player1);
    onFixedKey(key, split, presses.player1, presses.player2);
    return presses;
}

// Tells whether two records set the same one-shot flag. Held flags, turning and pointer fields are
// left out of the comparison. A new one-shot field in PlayerInput must be added to the list to
// take part.
bool sharesPress(const PlayerInput& first, const PlayerInput& second)
{
    const auto both = [&](bool PlayerInput::*field) { return first.*field && second.*field; };
    constexpr bool PlayerInput::*oneShot[] = {
        &PlayerInput::jumpPressed,      &PlayerInput::spinPressed,      &PlayerInput::abilityPressed,
        &PlayerInput::pausePressed,     &PlayerInput::menuUp,           &PlayerInput::menuDown,
        &PlayerInput::menuLeft,         &PlayerInput::menuRight,        &PlayerInput::confirm,
        &PlayerInput::back,             &PlayerInput::click,            &PlayerInput::transformPressed,
        &PlayerInput::breathPressed,    &PlayerInput::rainPressed,      &PlayerInput::nextSpellPressed,
        &PlayerInput::spellBookPressed,
    };
    // The spell key holds one cast a frame: a second one would replace the first.
    const bool twoCasts = first.spellKey >= 0 && second.spellKey >= 0;
    // Two spell keys clash even when they differ, for example 0 and 3.
    return twoCasts || std::any_of(std::begin(oneShot), std::end(oneShot), both);
}

// Records are compared player by player: a jump for player 1 and a jump for player 2 do not clash.
bool sharesPress(const Presses& first, const Presses& second)
{
    return sharesPress(first.player1, second.player1) || sharesPress(first.player2, second.player2);
}

// Gives the pad number for each player, with -1 for none. Outside split screen pad 0 belongs to
// player 1 and pad 1 to nobody.
PadOwners padOwners(bool split, bool pad1Connected)
{
    if (!split)
    {
        return {0, -1};
    }
    // Split with one pad: it goes to player 2, player 1 keeps the keyboard.
    return pad1Connected ? PadOwners{0, 1} : PadOwners{-1, 0};
}

void onMouseButton(int button, PlayerInput& player1)
{
    if (button != MouseLeft)
        return;
    // One left click is both a menu click and a spin.
    player1.click = true;
    player1.spinPressed = true;
}

void onPadButton(int pad, int button, const PadOwners& owners, PlayerInput& player1, PlayerInput& player2)
{
    // Menu confirm and back are taken from every pad before ownership is checked, so a pad that
    // owns no player can still work the menus.
    player1.confirm |= (button == 0);
    player1.back |= (button == 1);
    PlayerInput* owner = nullptr;
    if (pad == owners.player1)
    {
        owner = &player1;
    }
    else if (pad == owners.player2)
    {
        owner = &player2;
    }
    // The test for a negative pad is needed because -1 also means "no pad" in PadOwners: pad -1
    // would otherwise match a player without one.
    if (owner == nullptr || pad < 0)
    {
        return;
    }
    switch (button)
    {
    case 0: owner->jumpPressed = true; break;
    case 1: case 3: owner->abilityPressed = true; break;
    case 2: owner->spinPressed = true; break;
    case 4: owner->nextSpellPressed = true; break;
    case 5: owner->spellKey = 3; break;
    case 6: owner->spellBookPressed = true; break;
    case 7: owner->pausePressed = true; break;
    case 8: case 9: owner->transformPressed = true; break;
    default: break;
    }
}

// Turns a stick or hat push into single menu steps. A step needs more than 60 and rearming needs
// less than 30, so a shaky stick does not repeat: positions 70, 50, 65 give one step, and after 20
// the next push counts again.
void onPadAxis(int axis, float position, bool& stickLatched, PlayerInput& player1)
{
    if (axis != AxisX && axis != AxisY && axis != AxisPovX && axis != AxisPovY)
    {
        return;
    }
    // The hat's vertical axis is flipped so that negative means up for it as well as for the
    // stick.
    const float value = (axis == AxisPovY) ? -position : position;
    const float magnitude = std::fabs(value);
    // The latch is shared by all four axes, so a diagonal push gives one step, from whichever axis
    // reports first.
    if (magnitude > 60.0f && !stickLatched)
    {
        stickLatched = true;
        if (axis == AxisY || axis == AxisPovY)
        {
            (value < 0.0f ? player1.menuUp : player1.menuDown) = true;
        }
        else
        {
            (value < 0.0f ? player1.menuLeft : player1.menuRight) = true;
        }
    }
    else if (magnitude < 30.0f)
    {
        stickLatched = false;
    }
}

// Adds up the held keys, so opposite keys cancel out. Two directions together give (1, 1), which
// storeMovement shortens later.
void sampleKeysPlayer1(const controls::Controls& table, const DeviceState& devices, bool split,
                       PlayerInput& player, Movement& movement)
{
    const auto held = [&](int action) { return bindingHeld(table, action, devices, split); };
    movement.forward += held(controls::Forward) ? 1.0f : 0.0f;
    movement.forward -= held(controls::Back) ? 1.0f : 0.0f;
    movement.side -= held(controls::Left) ? 1.0f : 0.0f;
    movement.side += held(controls::Right) ? 1.0f : 0.0f;
    player.jumpHeld |= held(controls::Jump);
    player.abilityHeld |= held(controls::Ability);
    player.flightHeld |= held(controls::GoldenFlight);
    player.turn -= held(controls::TurnLeft) ? 1.0f : 0.0f;
    player.turn += held(controls::TurnRight) ? 1.0f : 0.0f;
}

// Player 2's keys are fixed and do not go through the binding table. sampleDevices calls this only
// in split screen.
void sampleKeysPlayer2(const DeviceState& devices, PlayerInput& player, Movement& movement)
{
    const auto held = [&](int a, int b) { return devices.held(a) || devices.held(b); };
    movement.forward += devices.held(K::Up) ? 1.0f : 0.0f;
    movement.forward -= devices.held(K::Down) ? 1.0f : 0.0f;
    movement.side -= devices.held(K::Left) ? 1.0f : 0.0f;
    movement.side += devices.held(K::Right) ? 1.0f : 0.0f;
    player.jumpHeld |= held(K::RControl, K::Numpad0);
    player.abilityHeld |= held(K::Enter, K::Numpad2);
    player.turn -= held(K::Delete, K::Numpad4) ? 1.0f : 0.0f;
    player.turn += held(K::PageDown, K::Numpad6) ? 1.0f : 0.0f;
}

void applyPad(const PadState& pad, PlayerInput& player, Movement& movement)
{
    if (!pad.connected)
    {
        return;
    }
    const float x = pad.x / 100.0f;
    const float y = pad.y / 100.0f;
    // Once either axis leaves the dead zone, both are taken and replace the keyboard movement
    // instead of adding to it. A resting stick leaves the keys in charge.
    if (std::fabs(x) > 0.2f || std::fabs(y) > 0.2f)
    {
        movement.side = x;
        // The stick reads negative when pushed up, while forward is positive.
        movement.forward = -y;
    }
    const float u = pad.u / 100.0f;
    if (std::fabs(u) > 0.25f)
    {
        // Turning adds to what the keys gave, so the sum may pass 1: a held key and a stick at 0.8
        // make 1.8.
        player.turn += u;
    }
    player.jumpHeld |= pad.buttons[0];
    player.abilityHeld |= pad.buttons[1] || pad.buttons[3];
}

void applyTouchStick(const DeviceState& devices, Movement& movement)
{
    constexpr float deadZone = 12.0f;    // view units a resting thumb may wander
    constexpr float stickRadius = 70.0f; // view units of drag for full speed
    // Within the dead zone the movement from keys or pad is left as it was; beyond it the touch
    // stick replaces both axes.
    if (!devices.touchStick || std::hypot(devices.stickDragX, devices.stickDragY) <= deadZone)
    {
        return;
    }
    // Up the screen is forward.
    movement.side = devices.stickDragX / stickRadius;
    // A drag of 35 units up gives half speed. Drags beyond 70 exceed 1 here and are cut back by
    // storeMovement.
    movement.forward = -devices.stickDragY / stickRadius;
}

// Writes the movement to the player's record, and leaves that record untouched when there is none.
void storeMovement(const Movement& movement, PlayerInput& player)
{
    if (movement.side == 0.0f && movement.forward == 0.0f)
    {
        return;
    }
    const float length = std::hypot(movement.side, movement.forward);
    // Long vectors are shortened to length 1, but short ones are never stretched: (1, 1) becomes
    // about (0.71, 0.71), while (0.3, 0.4) keeps its gentle half speed.
    const float scale = length > 1.0f ? 1.0f / length : 1.0f;
    player.moveX = movement.side * scale;
    player.moveY = movement.forward * scale;
}

// The order sets the priority for movement: keys first, then the pad, then the touch stick, each
// replacing the one before if it is in use. Storing comes last so that the length limit applies to
// the final choice.
void sampleDevices(const controls::Controls& table, const DeviceState& devices, bool split,
                   PlayerInput& player1, PlayerInput& player2)
{
    // Without focus nothing is held or moved, so keys typed into another window do not steer the
    // game.
    if (!devices.focused)
    {
        return;
    }
    Movement movement1;
    Movement movement2;
    sampleKeysPlayer1(table, devices, split, player1, movement1);
    if (split)
    {
        sampleKeysPlayer2(devices, player2, movement2);
    }
    const PadOwners owners = padOwners(split, devices.pads[1].connected);
    if (owners.player1 >= 0)
    {
        applyPad(devices.pads[owners.player1], player1, movement1);
    }
    applyTouchStick(devices, movement1);
    if (owners.player2 >= 0)
    {
        applyPad(devices.pads[owners.player2], player2, movement2);
    }
    storeMovement(movement1, player1);
    // Outside split screen movement2 is still zero, so this changes nothing.
    storeMovement(movement2, player2);
}

// Yaw comes back as a change, pitch as the new total. Moving 100 pixels right gives a yaw of -0.6,
// and 50 pixels down adds 0.2 to the pitch, which is held within -0.35..0.8.
LookTurn mouseLookTurn(int dx, int dy, float pitchOffset)
{
    LookTurn turn;
    turn.yawDelta = -0.006f * static_cast<float>(dx);
    turn.pitchOffset = std::clamp(pitchOffset + 0.004f * static_cast<float>(dy), -0.35f, 0.8f);
    // Set by the mouse motion itself, so it is true even when the pitch was already at its limit.
    turn.moved = (dx != 0 || dy != 0);
    return turn;
}

// Decides what a new touch means. Menus take the whole screen as clicks; elsewhere the Pause
// circle is tried before the rest of the layout.
TouchTarget touchTarget(float x, float y, const TouchContext& context)
{
    if (context.screen == TouchScreen::Menu)
    {
        return TouchTarget::Click;
    }
    if (inCircle(x, y, 920.0f, 40.0f, 30.0f))
    {
        return TouchTarget::Pause;
    }
    if (context.screen == TouchScreen::SpecialStage)
    {
        if (inCircle(x, y, 870.0f, 455.0f, 60.0f))
        {
            return TouchTarget::Jump;
        }
        // The special stage has no camera finger, so touches outside Jump and the stick area are
        // ignored.
        return (x < 432.0f && !context.hasStickFinger) ? TouchTarget::Stick : TouchTarget::None;
    }
    return playTouchTarget(x, y, context);
}

// Records the one-shot effect of a touch. Stick, Camera and Flight set nothing here, because they
// fall to the default case.
void applyTouchTarget(TouchTarget target, float x, float y, PlayerInput& player)
{
    switch (target)
    {
    case TouchTarget::Click:
        player.click = true;
        // Only a click moves the pointer, so pressing a touch button leaves the pointer position
        // alone.
        player.pointerX = x;
        player.pointerY = y;
        break;
    case TouchTarget::Pause: player.pausePressed = true; break;
    case TouchTarget::Jump: player.jumpPressed = true; break;
    case TouchTarget::Spin: player.spinPressed = true; break;
    case TouchTarget::Ability: player.abilityPressed = true; break;
    case TouchTarget::Breath: player.breathPressed = true; break;
    case TouchTarget::Rain: player.rainPressed = true; break;
    case TouchTarget::Transform: player.transformPressed = true; break;
    case TouchTarget::Cast: player.spellKey = 3; break;
    case TouchTarget::NextSpell: player.nextSpellPressed = true; break;
    default: break;
    }
}

// Dragging right turns negative, the same sign as mouseLookTurn: from 400 to 450 gives -0.5.
float touchTurn(float oldX, float newX)
{
    return -0.01f * (newX - oldX);
}

} // namespace input
