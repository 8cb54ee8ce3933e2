/*
 * Checks, mostly from tables of cases, how raw device state and events become the PlayerInput of
 * two players. Held keys, sticks and buttons go through sampleDevices, which reads a whole
 * DeviceState at once, while single key, pad button and pad axis events each have their own
 * handler. Bound keys are looked up in a Controls table that registerActions has to fill first;
 * the fixed keys need no table. The handlers write into PlayerInput objects owned by the caller,
 * so a test starts a fresh one wherever a flag left from an earlier call could hide a failure.
 */
#include "core/controls.hpp"
#include "core/input_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace K = key;

namespace
{

// Returned by value, so a test can rebind keys in its own table without touching another test's.
controls::Controls defaultTable()
{
    controls::Controls table;
    controls::registerActions(table);
    return table;
}

// Sets the focus as well as the keys, because sampleDevices ignores held keys without it. Each key
// code is used directly as an index into the key states.
DeviceState focusedWith(std::initializer_list<int> keys)
{
    DeviceState devices;
    devices.focused = true;
    for (int key : keys)
    {
        devices.keys[key] = true;
    }
    return devices;
}

// Positions are percentages from -100 to 100, and a positive y means the stick is pulled down, so
// forward takes a negative y.
PadState stick(float x, float y)
{
    PadState pad;
    pad.connected = true;
    pad.x = x;
    pad.y = y;
    return pad;
}

} // namespace

TEST(InputRules, MovementFromKeysAndPad)
{
    // Each part of a diagonal of length 1: 0.7071 squared twice adds up to 1.
    const float r = std::sqrt(0.5f);
    struct Case
    {
        std::vector<int> keys;
        PadState pad;
        float moveX, moveY;
        const char* what;
    };
    // The stick replaces the keyboard rather than adding to it: with W held and the stick at 25,
    // 0, moveY is 0. The rows place the dead zone's edge between 15 and 21. Only vectors longer
    // than 1 are shortened: 50, 50 has length 0.707 and stays, while 100, 100 has length 1.414 and
    // becomes 0.707 on each axis.
    const Case cases[] = {
        {{K::W}, {}, 0, 1, "forward"},
        {{K::W, K::S}, {}, 0, 0, "forward and back cancel"},
        {{K::A, K::D, K::Up}, {}, 0, 1, "left and right cancel"},
        {{K::W, K::D}, {}, r, r, "a diagonal is shortened to length 1"},
        {{K::Left, K::Down}, {}, -r, -r, "second default keys"},
        {{K::W}, stick(15, 15), 0, 1, "a stick at 15% leaves the keyboard"},
        {{K::W}, stick(25, 0), 0.25f, 0, "a stick at 25% replaces the keyboard"},
        {{K::W}, stick(0, -21), 0, 0.21f, "stick up is forward"},
        {{}, stick(-50, -50), -0.5f, 0.5f, "short stick diagonals stay as they are"},
        {{}, stick(100, 100), r, -r, "long stick diagonals are shortened"},
    };
    const controls::Controls table = defaultTable();
    for (const Case& c : cases)
    {
        DeviceState devices = focusedWith({});
        for (int key : c.keys)
        {
            devices.keys[key] = true;
        }
        // Without split screen pad 0 belongs to player 1, so its stick competes with the keys set
        // above.
        devices.pads[0] = c.pad;
        PlayerInput player1;
        PlayerInput player2;
        input::sampleDevices(table, devices, false, player1, player2);
        EXPECT_NEAR(player1.moveX, c.moveX, 1e-6) << c.what;
        EXPECT_NEAR(player1.moveY, c.moveY, 1e-6) << c.what;
        // The Left arrow row matters here: the arrows are player 2's keys only while the screen is
        // split, so now they must leave player 2 still.
        EXPECT_EQ(player2.moveX, 0.0f) << c.what;
    }
}

TEST(InputRules, HeldActionsTurnAndFocus)
{
    const controls::Controls table = defaultTable();
    // One key for each held action, plus Q for the turn. Q gives -1 and the right stick at 30 adds
    // 0.3, hence the turn of -0.7 below; unlike movement, keys and stick are summed.
    DeviceState devices = focusedWith({K::Space, K::LShift, K::V, K::Q});
    devices.pads[0].connected = true;
    devices.pads[0].u = 30.0f;
    PlayerInput player1;
    PlayerInput player2;
    input::sampleDevices(table, devices, false, player1, player2);
    EXPECT_TRUE(player1.jumpHeld);
    EXPECT_TRUE(player1.abilityHeld);
    EXPECT_TRUE(player1.flightHeld);
    EXPECT_NEAR(player1.turn, -0.7f, 1e-6);

    // Turn left and right cancel; a right stick inside its dead zone adds nothing.
    devices = focusedWith({K::Q, K::E});
    devices.pads[0].connected = true;
    devices.pads[0].u = 20.0f;
    // No ability key is down in this sample, so abilityHeld can only come from this pad button.
    devices.pads[0].buttons[3] = true;
    // A fresh input keeps the flags of the first sample from satisfying the checks on the second.
    player1 = PlayerInput();
    input::sampleDevices(table, devices, false, player1, player2);
    EXPECT_EQ(player1.turn, 0.0f);
    EXPECT_TRUE(player1.abilityHeld);

    // Without the focus nothing held counts.
    devices = focusedWith({K::W, K::Space});
    // Overrides the focus that focusedWith has just set, leaving W and Space down.
    devices.focused = false;
    player1 = PlayerInput();
    input::sampleDevices(table, devices, false, player1, player2);
    EXPECT_EQ(player1.moveY, 0.0f);
    EXPECT_FALSE(player1.jumpHeld);
}

TEST(InputRules, SplitScreenReservesPlayerTwoKeys)
{
    struct Case
    {
        int key;
        bool split;
        float player1Forward, player2Forward;
    };
    // Up is a second forward key for player 1 until the screen is split; then the same key moves
    // player 2 and must no longer move player 1. W stays with player 1 either way.
    const Case cases[] = {
        {K::W, false, 1, 0},
        {K::Up, false, 1, 0},
        {K::W, true, 1, 0},
        {K::Up, true, 0, 1},
        {K::Down, true, 0, -1},
    };
    const controls::Controls table = defaultTable();
    for (const Case& c : cases)
    {
        PlayerInput player1;
        PlayerInput player2;
        input::sampleDevices(table, focusedWith({c.key}), c.split, player1, player2);
        EXPECT_EQ(player1.moveY, c.player1Forward) << c.key << " split " << c.split;
        EXPECT_EQ(player2.moveY, c.player2Forward) << c.key << " split " << c.split;
    }

    const int reserved[] = {K::RControl, K::RShift, K::Enter, K::PageDown, K::Delete, K::Left, K::Right,
                            K::Up, K::Down, K::Numpad0, K::Numpad3, K::Numpad6};
    for (int key : reserved)
    {
        EXPECT_TRUE(input::reservedForPlayer2(key)) << key;
    }
    // Being on the numpad or being a Shift key is not enough to be reserved: 0, 3 and 6 are player
    // 2's but 7 is not, and Right Shift is but Left Shift is not.
    EXPECT_FALSE(input::reservedForPlayer2(K::Numpad7));
    EXPECT_FALSE(input::reservedForPlayer2(K::LShift));

    // A player-1 binding to Enter does nothing while split, for presses and holds.
    controls::Controls bound = defaultTable();
    bound.assign(controls::Jump, 1, K::Enter);
    PlayerInput player1;
    PlayerInput player2;
    // The third argument is the split flag. The same table and key are tried both ways, so the
    // flag alone decides whether the binding acts.
    input::onBoundKey(bound, K::Enter, true, player1);
    EXPECT_FALSE(player1.jumpPressed);
    input::onBoundKey(bound, K::Enter, false, player1);
    EXPECT_TRUE(player1.jumpPressed);
    player1 = PlayerInput();
    input::sampleDevices(bound, focusedWith({K::Enter}), true, player1, player2);
    EXPECT_FALSE(player1.jumpHeld);
    // The held Enter is not lost while split: it counts as player 2's ability although player 1
    // has bound it to the jump.
    EXPECT_TRUE(player2.abilityHeld);
}

TEST(InputRules, BoundKeyPresses)
{
    // The text read below changes only the actions it names, with the key slots set apart by bars.
    // The rest keep their defaults, so Space still jumps, while X spins through the second slot of
    // its line.
    controls::Controls table = defaultTable();
    // A hand-edited file may give one key to two actions: both act.
    table.readText("Spin=J|X|\nAbility=J||\n");
    struct Case
    {
        int key;
        // A pointer to the PlayerInput field that the key must set, so one loop can check
        // different flags. A row with nullptr checks the spell key alone.
        bool PlayerInput::*flag;
        int spellKey;
    };
    // Spell keys count from 0, so Num1 gives 0 and Num3 gives 2; R gives 3, Num4 and M give 4, and
    // -1 means no spell was asked for. The last row sends the key code -1, which also marks an
    // empty binding slot, and must not trigger a spell.
    const Case cases[] = {
        {K::Space, &PlayerInput::jumpPressed, -1}, {K::X, &PlayerInput::spinPressed, -1},
        {K::F, &PlayerInput::transformPressed, -1}, {K::G, &PlayerInput::breathPressed, -1},
        {K::T, &PlayerInput::rainPressed, -1}, {K::P, &PlayerInput::pausePressed, -1},
        {K::Tab, &PlayerInput::nextSpellPressed, -1}, {K::B, &PlayerInput::spellBookPressed, -1},
        {K::Num1, nullptr, 0}, {K::Num3, nullptr, 2}, {K::R, nullptr, 3}, {K::Num4, nullptr, 4},
        {K::M, nullptr, 4}, {K::Num9, nullptr, -1}, {-1, nullptr, -1},
    };
    for (const Case& c : cases)
    {
        PlayerInput player;
        input::onBoundKey(table, c.key, false, player);
        if (c.flag != nullptr)
        {
            EXPECT_TRUE(player.*c.flag) << c.key;
        }
        EXPECT_EQ(player.spellKey, c.spellKey) << c.key;
    }
    PlayerInput player;
    input::onBoundKey(table, K::J, false, player);
    EXPECT_TRUE(player.spinPressed);
    EXPECT_TRUE(player.abilityPressed);
}

TEST(InputRules, FixedKeys)
{
    struct Case
    {
        int key;
        bool split;
        bool PlayerInput::*player1Flag;
        bool PlayerInput::*player2Flag;
        int player2Spell;
    };
    // Enter shows that one press can serve both players: it confirms for player 1 and uses player
    // 2's ability. Several of player 2's keys act without split screen too, but Right Shift needs
    // it. Numpad8 sets no flag, only spell key 1.
    const Case cases[] = {
        {K::W, false, &PlayerInput::menuUp, nullptr, -1},
        {K::Down, true, &PlayerInput::menuDown, nullptr, -1},
        {K::Space, false, &PlayerInput::confirm, nullptr, -1},
        {K::Enter, false, &PlayerInput::confirm, &PlayerInput::abilityPressed, -1},
        {K::Escape, false, &PlayerInput::back, nullptr, -1},
        {K::Backspace, false, &PlayerInput::pausePressed, nullptr, -1},
        {K::RControl, false, nullptr, &PlayerInput::jumpPressed, -1},
        {K::RShift, true, nullptr, &PlayerInput::spinPressed, -1},
        {K::Numpad1, false, nullptr, &PlayerInput::spinPressed, -1},
        {K::Numpad3, false, nullptr, &PlayerInput::transformPressed, -1},
        {K::Numpad8, false, nullptr, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        PlayerInput player1;
        PlayerInput player2;
        // The return value is false for these keys even though they are acted on; F11 is the one
        // that returns true below.
        EXPECT_FALSE(input::onFixedKey(c.key, c.split, player1, player2));
        if (c.player1Flag != nullptr)
        {
            EXPECT_TRUE(player1.*c.player1Flag) << c.key;
        }
        if (c.player2Flag != nullptr)
        {
            EXPECT_TRUE(player2.*c.player2Flag) << c.key;
        }
        EXPECT_EQ(player2.spellKey, c.player2Spell) << c.key;
    }
    PlayerInput player1;
    PlayerInput player2;
    input::onFixedKey(K::RShift, false, player1, player2);
    EXPECT_FALSE(player2.spinPressed) << "Right Shift is player 2's only while split";
    EXPECT_TRUE(input::onFixedKey(K::F11, false, player1, player2));
}

TEST(InputRules, GamepadOwnership)
{
    struct Case
    {
        bool split, pad0, pad1;
        // Pad index owned by each player, or -1 for none.
        int owner1, owner2;
        float player1Side, player2Side;     // pad 0 pushed right, pad 1 pushed left
    };
    // With split screen and no pad 1, the single pad 0 goes to player 2 and player 1 is left
    // without one. In the last row player 1 still owns pad 0 although it is not connected, because
    // ownership depends only on the split and pad 1.
    const Case cases[] = {
        {false, true, true, 0, -1, 1, 0},
        {false, true, false, 0, -1, 1, 0},
        {true, true, true, 0, 1, 1, -1},
        {true, true, false, -1, 0, 0, 1},
        {true, false, true, 0, 1, 0, -1},
    };
    const controls::Controls table = defaultTable();
    for (const Case& c : cases)
    {
        const input::PadOwners owners = input::padOwners(c.split, c.pad1);
        EXPECT_EQ(owners.player1, c.owner1);
        EXPECT_EQ(owners.player2, c.owner2);
        DeviceState devices = focusedWith({});
        devices.pads[0] = stick(100, 0);
        // Overwrites the connected flag that stick() set but keeps the push, so an unplugged pad
        // with a stale position has to read as 0.
        devices.pads[0].connected = c.pad0;
        devices.pads[1] = stick(-100, 0);
        devices.pads[1].connected = c.pad1;
        PlayerInput player1;
        PlayerInput player2;
        input::sampleDevices(table, devices, c.split, player1, player2);
        EXPECT_EQ(player1.moveX, c.player1Side) << "split " << c.split << " pad1 " << c.pad1;
        EXPECT_EQ(player2.moveX, c.player2Side) << "split " << c.split << " pad1 " << c.pad1;
    }

    // Buttons 0 and 1 confirm and go back from any pad; actions go to the owner only.
    const input::PadOwners split = input::padOwners(true, true);
    PlayerInput player1;
    PlayerInput player2;
    // The arguments are pad, then button. Pad 1 is player 2's, so the jump goes there, while the
    // confirm lands in player 1's input whichever pad sent it.
    input::onPadButton(1, 0, split, player1, player2);
    EXPECT_TRUE(player1.confirm);
    EXPECT_FALSE(player1.jumpPressed);
    EXPECT_TRUE(player2.jumpPressed);
    // Pad 5 has no owner: going back still works, but its ability press reaches neither player.
    input::onPadButton(5, 1, split, player1, player2);
    EXPECT_TRUE(player1.back);
    EXPECT_FALSE(player1.abilityPressed);
    EXPECT_FALSE(player2.abilityPressed);
    // Button 5 gives spell key 3, the same value that R gives on the keyboard.
    input::onPadButton(0, 5, split, player1, player2);
    EXPECT_EQ(player1.spellKey, 3);
    input::onPadButton(0, 9, split, player1, player2);
    EXPECT_TRUE(player1.transformPressed);
}

TEST(InputRules, StickLatchGivesOneStepPerPush)
{
    struct Move
    {
        int axis;
        float position;
    };
    struct Case
    {
        std::vector<Move> moves;
        int up, down, left, right;
        const char* what;
    };
    // A push past 60 makes one step and sets the latch; falling below 30 releases it. So 70, 40,
    // 70 is one step and 70, 20, 70 is two. One latch serves both the stick and the pov axes: in
    // the shared row the pov's 0 releases what the stick had latched, which lets the push to the
    // right count.
    const Case cases[] = {
        {{{AxisY, 70}, {AxisY, 80}, {AxisY, 100}}, 0, 1, 0, 0, "held: one step"},
        {{{AxisY, 70}, {AxisY, 40}, {AxisY, 70}}, 0, 1, 0, 0, "must fall below 30"},
        {{{AxisY, 70}, {AxisY, 20}, {AxisY, 70}}, 0, 2, 0, 0, "released and pushed again"},
        {{{AxisY, -61}}, 1, 0, 0, 0, "stick up"},
        {{{AxisPovY, 100}}, 1, 0, 0, 0, "the pad's Y is the other way round"},
        {{{AxisX, -100}, {AxisPovX, 0}, {AxisPovX, 100}}, 0, 0, 1, 1, "the latch is shared"},
        {{{AxisX, 100}, {AxisY, 100}}, 0, 0, 0, 1, "a second axis waits for the release"},
        {{{AxisZ, 100}, {AxisU, -100}, {AxisR, 0}}, 0, 0, 0, 0, "other axes do nothing"},
        {{{AxisY, 60}}, 0, 0, 0, 0, "60 is not past the latch"},
    };
    for (const Case& c : cases)
    {
        // Kept outside the loop over the moves, since the latch has to survive from one axis event
        // to the next. The PlayerInput inside is new for each event, so a step is counted once.
        bool latched = false;
        int up = 0, down = 0, left = 0, right = 0;
        for (const Move& move : c.moves)
        {
            PlayerInput player;
            input::onPadAxis(move.axis, move.position, latched, player);
            up += player.menuUp;
            down += player.menuDown;
            left += player.menuLeft;
            right += player.menuRight;
        }
        EXPECT_EQ(up, c.up) << c.what;
        EXPECT_EQ(down, c.down) << c.what;
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(right, c.right) << c.what;
    }
}

TEST(InputRules, TouchButtons)
{
    using input::TouchScreen;
    using input::TouchTarget;
    struct Case
    {
        TouchScreen screen;
        float x, y;
        input::TouchContext flags;      // screen field ignored
        TouchTarget target;
        const char* what;
    };
    // Each context turns on a single flag, so a changed target can be put down to that flag.
    input::TouchContext golden;
    golden.goldenHero = true;
    input::TouchContext stickTaken;
    stickTaken.hasStickFinger = true;
    input::TouchContext cameraTaken;
    cameraTaken.hasCameraFinger = true;
    input::TouchContext transform;
    transform.canTransform = true;
    input::TouchContext debug;
    debug.debugMode = true;
    input::TouchContext panel;
    panel.debugPanel = true;
    // The rows fix the order of the choices: on a menu a touch is a click wherever it lands, and
    // in play a button wins over the zones beneath it. A button that is not available lets the
    // touch through to the stick or camera, as at 760, 370. A left-hand touch turns the camera if
    // the stick is taken, and a camera touch becomes None if that finger exists.
    const Case cases[] = {
        {TouchScreen::Play, 900, 45, {}, TouchTarget::Pause, "pause circle"},
        {TouchScreen::Menu, 900, 45, {}, TouchTarget::Click, "the same touch on a menu is a click"},
        {TouchScreen::Menu, 100, 300, {}, TouchTarget::Click, "left half of a menu"},
        {TouchScreen::Play, 870, 455, {}, TouchTarget::Jump, "jump circle"},
        {TouchScreen::Play, 770, 480, {}, TouchTarget::Spin, "spin circle"},
        {TouchScreen::Play, 860, 350, {}, TouchTarget::Ability, "ability circle"},
        {TouchScreen::Play, 668, 470, {}, TouchTarget::Cast, "cast circle"},
        {TouchScreen::Play, 680, 388, {}, TouchTarget::NextSpell, "next-spell circle"},
        {TouchScreen::Play, 572, 478, golden, TouchTarget::Breath, "golden breath"},
        {TouchScreen::Play, 860, 252, golden, TouchTarget::Rain, "golden rain"},
        {TouchScreen::Play, 580, 392, golden, TouchTarget::Flight, "golden flight swallows the touch"},
        {TouchScreen::Play, 572, 478, {}, TouchTarget::Camera, "no golden kit: just screen"},
        {TouchScreen::Play, 760, 370, transform, TouchTarget::Transform, "transform when paid for"},
        {TouchScreen::Play, 760, 370, {}, TouchTarget::Camera, "transform not paid: falls through"},
        {TouchScreen::Play, 100, 300, {}, TouchTarget::Stick, "left zone claims the stick"},
        {TouchScreen::Play, 431, 300, {}, TouchTarget::Stick, "left zone edge"},
        {TouchScreen::Play, 100, 300, stickTaken, TouchTarget::Camera, "second left finger turns the camera"},
        {TouchScreen::Play, 600, 200, {}, TouchTarget::Camera, "right half turns the camera"},
        {TouchScreen::Play, 600, 200, cameraTaken, TouchTarget::None, "one camera finger only"},
        {TouchScreen::Play, 900, 90, debug, TouchTarget::Click, "debug button"},
        {TouchScreen::Play, 900, 90, {}, TouchTarget::Camera, "no debug button without debug mode"},
        {TouchScreen::Play, 100, 200, panel, TouchTarget::Click, "debug panel"},
        {TouchScreen::SpecialStage, 920, 40, {}, TouchTarget::Pause, "special stage pause"},
        {TouchScreen::SpecialStage, 870, 455, {}, TouchTarget::Jump, "special stage jump"},
        {TouchScreen::SpecialStage, 100, 300, {}, TouchTarget::Stick, "special stage stick"},
        {TouchScreen::SpecialStage, 770, 480, {}, TouchTarget::None, "no spin on the special stage"},
        {TouchScreen::SpecialStage, 600, 200, {}, TouchTarget::None, "no camera on the special stage"},
    };
    for (const Case& c : cases)
    {
        input::TouchContext context = c.flags;
        // Set last, as the flags taken from the row carry no meaningful screen.
        context.screen = c.screen;
        EXPECT_EQ(input::touchTarget(c.x, c.y, context), c.target) << c.what;
    }

    PlayerInput player;
    input::applyTouchTarget(TouchTarget::Click, 900, 45, player);
    EXPECT_TRUE(player.click);
    EXPECT_EQ(player.pointerX, 900.0f);
    EXPECT_EQ(player.pointerY, 45.0f);
    // Casting by touch asks for spell key 3, just as R and pad button 5 do.
    input::applyTouchTarget(TouchTarget::Cast, 0, 0, player);
    EXPECT_EQ(player.spellKey, 3);
    // The sign matches the other inputs: a growing second position turns negative, like Q held or
    // the mouse moved right.
    EXPECT_NEAR(input::touchTurn(100, 150), -0.5f, 1e-6);
}

TEST(InputRules, MouseLook)
{
    struct Case
    {
        int dx, dy;
        float pitch;
        float yawDelta, newPitch;
        bool moved;
    };
    // Yaw changes by -0.006 per unit of dx and pitch by 0.004 per unit of dy, so -5, 25 from pitch
    // 0.1 gives 0.03 and 0.2. Pitch is held between -0.35 and 0.8: 0.5 + 100 * 0.004 would be 0.9
    // and stops at 0.8. A move still counts as one when the pitch hits a limit.
    const Case cases[] = {
        {10, 0, 0.0f, -0.06f, 0.0f, true},
        {0, 0, 0.2f, 0.0f, 0.2f, false},
        {-5, 25, 0.1f, 0.03f, 0.2f, true},
        {0, 100, 0.5f, 0.0f, 0.8f, true},
        {0, -200, 0.0f, 0.0f, -0.35f, true},
    };
    for (const Case& c : cases)
    {
        const input::LookTurn turn = input::mouseLookTurn(c.dx, c.dy, c.pitch);
        EXPECT_NEAR(turn.yawDelta, c.yawDelta, 1e-6);
        EXPECT_NEAR(turn.pitchOffset, c.newPitch, 1e-6);
        EXPECT_EQ(turn.moved, c.moved);
    }
}
