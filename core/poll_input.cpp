// Input polling: the window's events, in order (a second press within one
// frame waits for the next), then the held state of the devices, into the two
// PlayerInput records. The rules themselves are pure (core/input_rules.cpp);
// this file routes each event to the screen that owns it.
#include "core/game.hpp"

#include "core/input_devices.hpp"
#include "core/input_rules.hpp"
#include "core/sfml_compat.hpp"
#include "world/content.hpp"

#include <SFML/Window/Event.hpp>
#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Mouse.hpp>

namespace
{

// Turns each push of a stick or pad into one menu step; shared by every gamepad
// and both players.
bool stickLatched = false;

// Events held back for the next frame; past this many a flood is handled at once.
constexpr std::size_t heldEventCap = 256;

input::TouchContext touchContextOf(const ZentTimewheel& game)
{
    input::TouchContext context;
    const Screen screen = game.screen;
    context.screen = screen == Screen::Play           ? input::TouchScreen::Play
                     : screen == Screen::SpecialStage ? input::TouchScreen::SpecialStage
                                                      : input::TouchScreen::Menu;
    context.debugMode = game.settings.debug;
    context.debugPanel = game.debugState.debugPanel;
    const std::vector<Hero>& heroes = heroTable();
    const int firstHero = game.localPlayers[0].hero;
    context.goldenHero = firstHero >= 0 && firstHero < static_cast<int>(heroes.size()) &&
                         heroes[firstHero].ability == 3;
    // Transform answers while in the form, or when it could be taken now.
    const int shards = game.eraShardMask();
    context.canTransform =
        game.localPlayers[0].state.superForm || (countBits20(shards) >= 10 && game.chapterPlay.sparks >= 50);
    context.hasStickFinger = game.stickFinger >= 0;
    context.hasCameraFinger = game.cameraFinger >= 0;
    return context;
}

// The one-shot fields an event would set, worked out on blank records by the
// same rules that handle it; events that press nothing give blank records.
input::Presses pressesOf(const ZentTimewheel& game, const InputEvent& event)
{
    input::Presses presses;
    switch (event.type)
    {
    case InputEventType::KeyPressed:
        return input::keyPresses(game.controls, event.key, game.splitScreen);
    case InputEventType::MouseButtonPressed:
        input::onMouseButton(event.button, presses.player1);
        break;
    case InputEventType::PadButtonPressed:
        input::onPadButton(event.pad, event.button,
                           input::padOwners(game.splitScreen, sf::Joystick::isConnected(1)), presses.player1,
                           presses.player2);
        break;
    case InputEventType::PadMoved:
    {
        bool latched = stickLatched;
        input::onPadAxis(event.axis, event.position, latched, presses.player1);
        break;
    }
    case InputEventType::TouchBegan:
        input::applyTouchTarget(input::touchTarget(event.viewX, event.viewY, touchContextOf(game)), event.viewX,
                                event.viewY, presses.player1);
        break;
    default:
        break;
    }
    return presses;
}

} // namespace

void ZentTimewheel::setupControls()
{
    controls.path = savePath(savefile::controls);
    controls::registerActions(controls);
    std::string text;
    if (readSaveFile(savefile::controls, text))
        controls.readText(text);
}

void ZentTimewheel::pollInput()
{
    if (!window)
        return;
    startInputFrame();
    while (const std::optional<sf::Event> event = compat::pollEvent(*window))
    {
        InputEvent record;
        if (!input::translateEvent(*event, *window, view, record))
            continue;
        onWindowEvent(record);
        // A close request ends polling at once: no more events, no held state.
        if (!running)
            return;
    }
    sampleInput(input::readDevices(*window));
}

void ZentTimewheel::startInputFrame()
{
    std::vector<InputEvent> waiting;
    waiting.swap(heldEvents);
    for (const InputEvent& event : waiting)
        onWindowEvent(event);
}

// A frame's input holds each one-shot field once, so a second press of what
// this frame already pressed (two quick Downs at a low frame rate) waits for
// the next frame, and every event behind it waits too, keeping their order.
// A close request never waits.
void ZentTimewheel::onWindowEvent(const InputEvent& event)
{
    const bool mayWait = event.type != InputEventType::Closed && heldEvents.size() < heldEventCap;
    if (mayWait && (!heldEvents.empty() || input::sharesPress(pressesOf(*this, event), {input, input2})))
    {
        heldEvents.push_back(event);
        return;
    }
    onInputEvent(event);
}

void ZentTimewheel::onInputEvent(const InputEvent& event)
{
    if (event.type == InputEventType::Closed)
    {
        requestQuit();
        return;
    }
    if (screen == Screen::ControlsMenu && onControlsMenuEvent(event))
        return;

    switch (event.type)
    {
    case InputEventType::FocusLost:
        // Play pauses by itself when the player looks away; a match runs on.
        if (screen == Screen::Play && !matchPlay.inMatch)
            switchScreen(Screen::Pause);
        break;
    case InputEventType::Text:
        // Backspace arrives as a key and as character 8: the key deletes, so
        // the character is dropped (typeChar ignores control codes too).
        if (editField != 0 && screen == Screen::MultiplayerMenu)
            typeChar(event.character);
        else if (debugState.codeBoxOpen && event.character != 8)
            typeDebugCodeChar(event.character);
        break;
    case InputEventType::KeyPressed:
        onKeyPressed(event);
        break;
    case InputEventType::MouseButtonPressed:
        input.pointerX = event.viewX;
        input.pointerY = event.viewY;
        input::onMouseButton(event.button, input);
        if (event.button == MouseRight && screen == Screen::Play)
        {
            mouseAnchor = {event.pixelX, event.pixelY};
            setMouseLook(true);
        }
        break;
    case InputEventType::MouseButtonReleased:
        if (event.button == MouseRight && mouseLook)
            setMouseLook(false);
        break;
    case InputEventType::MouseMoved:
        input.pointerX = event.viewX;
        input.pointerY = event.viewY;
        input.pointerMoved = true;
        break;
    case InputEventType::PadButtonPressed:
        input::onPadButton(event.pad, event.button, input::padOwners(splitScreen, sf::Joystick::isConnected(1)),
                           input, input2);
        break;
    case InputEventType::PadMoved:
        input::onPadAxis(event.axis, event.position, stickLatched, input);
        break;
    case InputEventType::TouchBegan:
    case InputEventType::TouchMoved:
    case InputEventType::TouchEnded:
        onTouchEvent(event);
        break;
    default:
        break;
    }
}

// Keys, clicks, hover, the wheel and touches belong to the controls menu while
// it is shown; true when the event was consumed there.
bool ZentTimewheel::onControlsMenuEvent(const InputEvent& event)
{
    bool leave = false;
    switch (event.type)
    {
    case InputEventType::KeyPressed:
        leave = controls.onKey(event.key);
        break;
    case InputEventType::MouseWheel:
        controls.onWheel(event.wheel);
        break;
    case InputEventType::MouseButtonPressed:
        if (event.button == MouseLeft)
            leave = controls.onClick(event.viewX, event.viewY, viewWidth, viewHeight);
        break;
    case InputEventType::MouseMoved:
        controls.onMouseMove(event.viewX, event.viewY, viewWidth, viewHeight);
        break;
    case InputEventType::TouchBegan:
        leave = controls.onClick(event.viewX, event.viewY, viewWidth, viewHeight);
        break;
    default:
        return false;
    }
    if (leave)
        setScreen(Screen::SettingsScreen);
    return true;
}

void ZentTimewheel::onKeyPressed(const InputEvent& event)
{
    namespace K = key;
    // A multiplayer text field being edited swallows every key.
    if (editField != 0 && screen == Screen::MultiplayerMenu)
    {
        onTextFieldKey(event);
        return;
    }

    // The debug code box swallows every key.
    if (debugState.codeBoxOpen)
    {
        if (event.key == K::Escape)
            debugState.codeBoxOpen = false;
        else if (event.key == K::Enter)
            checkDebugCode();
        else if (event.key == K::Backspace && !debugState.codeText.empty())
            debugState.codeText.pop_back();
        return;
    }
    if (settings.debug && screen == Screen::Play && (event.key == K::F1 || event.key == K::Grave))
    {
        debugState.debugPanel = !debugState.debugPanel;
        return;
    }
    // With the panel shown the top-row digits run the tools; 0 is tool 10.
    if (debugState.debugPanel && screen == Screen::Play && event.key >= K::Num0 && event.key <= K::Num9)
    {
        const int digit = event.key - K::Num0;
        debugAction(digit == 0 ? 10 : digit);
        return;
    }

    input::onBoundKey(controls, event.key, splitScreen, input);
    if (input::onFixedKey(event.key, splitScreen, input, input2))
        toggleFullScreen();
}

// Keys of a multiplayer text field: Ctrl+V pastes, Enter on a filled code
// joins, Enter, Escape and Tab end the edit, Backspace deletes one character.
void ZentTimewheel::onTextFieldKey(const InputEvent& event)
{
    namespace K = key;
    if (event.key == K::V && event.control)
    {
        pasteClipboard();
    }
    else if (event.key == K::Enter && editField == 2 && !codeEntry.empty())
    {
        savePlayerName();
        joinByCode();
    }
    else if (event.key == K::Enter || event.key == K::Escape || event.key == K::Tab)
    {
        savePlayerName();
    }
    else if (event.key == K::Backspace)
    {
        eraseTypedChar();
    }
}

void ZentTimewheel::onTouchEvent(const InputEvent& event)
{
    const sf::Vector2f position(event.viewX, event.viewY);
    if (event.type == InputEventType::TouchBegan)
    {
        touches[event.finger] = position;
        touchBegan(event.finger, position.x, position.y);
    }
    else if (event.type == InputEventType::TouchMoved)
    {
        touches[event.finger] = position;
        if (event.finger == stickFinger)
            stickPos = position;
        if (event.finger == cameraFinger)
        {
            localPlayers[0].camera.yaw += input::touchTurn(cameraFingerPos.x, position.x);
            cameraFingerPos = position;
        }
    }
    else
    {
        touches.erase(event.finger);
        if (event.finger == stickFinger)
            stickFinger = -1;
        if (event.finger == cameraFinger)
            cameraFinger = -1;
    }
}

void ZentTimewheel::touchBegan(int finger, float x, float y)
{
    const input::TouchContext context = touchContextOf(*this);
    const input::TouchTarget touched = input::touchTarget(x, y, context);
    input::applyTouchTarget(touched, x, y, input);
    if (touched == input::TouchTarget::Stick)
    {
        stickFinger = finger;
        stickOrigin = {x, y};
        stickPos = {x, y};
    }
    else if (touched == input::TouchTarget::Camera)
    {
        cameraFinger = finger;
        cameraFingerPos = {x, y};
    }
}

void ZentTimewheel::sampleInput(const DeviceState& devices)
{
    if (!devices.focused)
        return;
    // The stick finger is held state too: it moves player 1 while it is down.
    DeviceState held = devices;
    held.touchStick = stickFinger >= 0;
    held.stickDragX = stickPos.x - stickOrigin.x;
    held.stickDragY = stickPos.y - stickOrigin.y;
    input::sampleDevices(controls, held, splitScreen, input, input2);
    updateMouseLook(devices);
}

void ZentTimewheel::updateMouseLook(const DeviceState& devices)
{
    if (!mouseLook)
        return;
    if (screen != Screen::Play)
    {
        setMouseLook(false);
        return;
    }
    FollowCamera& view1 = localPlayers[0].camera;
    const input::LookTurn turn =
        input::mouseLookTurn(devices.mouseX - mouseAnchor.x, devices.mouseY - mouseAnchor.y, view1.pitchOffset);
    view1.yaw += turn.yawDelta;
    view1.pitchOffset = turn.pitchOffset;
    if (turn.moved)
    {
        if (window)
            sf::Mouse::setPosition(mouseAnchor, *window);
        cameraHoldTime = 2.0f;
    }
}

void ZentTimewheel::setMouseLook(bool on)
{
    mouseLook = on;
    if (window)
        window->setMouseCursorVisible(!on);
}
