// The game's input routing, fed with the game's own event records, and the
// real window under Xvfb.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace K = key;

namespace
{

InputEvent ofType(InputEventType type)
{
    InputEvent event;
    event.type = type;
    return event;
}

InputEvent keyPress(int key)
{
    InputEvent event = ofType(InputEventType::KeyPressed);
    event.key = key;
    return event;
}

InputEvent mouseButton(int button)
{
    InputEvent event = ofType(InputEventType::MouseButtonPressed);
    event.button = button;
    return event;
}

// A gamepad button press or a move of its vertical stick.
InputEvent padEvent(InputEventType type, int button, float yPosition)
{
    InputEvent event = ofType(type);
    event.button = button;
    event.axis = AxisY;
    event.position = yPosition;
    return event;
}

InputEvent touch(InputEventType type, int finger, float x, float y)
{
    InputEvent event = ofType(type);
    event.finger = finger;
    event.viewX = x;
    event.viewY = y;
    return event;
}

class PollInputTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};
};

} // namespace

TEST_F(PollInputTest, FocusLostPausesPlayOutsideAMatch)
{
    struct Row
    {
        Screen screen;
        bool inMatch;
        Screen after;
    };
    const Row cases[] = {
        {Screen::Play, false, Screen::Pause},
        {Screen::Play, true, Screen::Play},
        {Screen::Title, false, Screen::Title},
        {Screen::SpecialStage, false, Screen::SpecialStage},
    };
    for (const Row& c : cases)
    {
        game.switchScreen(c.screen);
        game.matchPlay.inMatch = c.inMatch;
        game.selectedButton = 3;
        InputEvent lost;
        lost.type = InputEventType::FocusLost;
        game.onInputEvent(lost);
        EXPECT_EQ(game.screen, c.after);
        if (c.after != c.screen)
        {
            EXPECT_EQ(game.selectedButton, 0);
        }
    }
}

TEST_F(PollInputTest, EscapeBacksOutOnPlayButBelongsToTheControlsMenu)
{
    game.switchScreen(Screen::Play);
    game.onInputEvent(keyPress(K::Escape));
    EXPECT_TRUE(game.input.back);
    EXPECT_TRUE(game.input.pausePressed);

    game.input = PlayerInput{};
    game.switchScreen(Screen::ControlsMenu);
    game.onInputEvent(keyPress(K::Down));
    EXPECT_EQ(game.controls.row, 1);
    EXPECT_FALSE(game.input.menuDown);
    game.onInputEvent(keyPress(K::Escape));
    EXPECT_EQ(game.screen, Screen::SettingsScreen);
    EXPECT_FALSE(game.input.back);
}

TEST_F(PollInputTest, ControlsMenuWheelAndCapture)
{
    game.switchScreen(Screen::ControlsMenu);
    InputEvent wheel;
    wheel.type = InputEventType::MouseWheel;
    wheel.wheel = -3.0f;
    game.onInputEvent(wheel);
    EXPECT_EQ(game.controls.scrollTop, 3);

    game.controls.scrollTop = 0;
    game.onInputEvent(keyPress(K::Enter));
    game.onInputEvent(keyPress(K::F11));
    EXPECT_EQ(game.controls.status, "That key can't be used");
    EXPECT_FALSE(game.settings.fullscreen);
}

TEST_F(PollInputTest, CloseStopsTheGame)
{
    InputEvent close;
    close.type = InputEventType::Closed;
    game.onInputEvent(close);
    EXPECT_FALSE(game.running);
}

TEST_F(PollInputTest, MouseClicksAndMouseLook)
{
    game.switchScreen(Screen::Play);
    InputEvent press;
    press.type = InputEventType::MouseButtonPressed;
    press.button = MouseLeft;
    press.viewX = 100.0f;
    press.viewY = 50.0f;
    game.onInputEvent(press);
    EXPECT_TRUE(game.input.click);
    EXPECT_TRUE(game.input.spinPressed);
    EXPECT_EQ(game.input.pointerX, 100.0f);

    press.button = MouseRight;
    press.pixelX = 640;
    press.pixelY = 360;
    game.onInputEvent(press);
    EXPECT_TRUE(game.mouseLook);
    EXPECT_EQ(game.mouseAnchor, sf::Vector2i(640, 360));

    DeviceState devices;
    devices.focused = true;
    devices.mouseX = 650;
    devices.mouseY = 360;
    game.sampleInput(devices);
    EXPECT_NEAR(game.localPlayers[0].camera.yaw, -0.06f, 1e-6);
    EXPECT_EQ(game.cameraHoldTime, 2.0f);

    // Mouse look ends on the first frame on another screen.
    game.switchScreen(Screen::Pause);
    game.sampleInput(devices);
    EXPECT_FALSE(game.mouseLook);
}

TEST_F(PollInputTest, TouchStickAndCameraFingers)
{
    game.switchScreen(Screen::Play);
    game.onInputEvent(touch(InputEventType::TouchBegan, 1, 100, 300));
    EXPECT_EQ(game.stickFinger, 1);
    EXPECT_EQ(game.cameraFinger, -1);
    game.onInputEvent(touch(InputEventType::TouchBegan, 2, 600, 200));
    EXPECT_EQ(game.cameraFinger, 2);
    game.onInputEvent(touch(InputEventType::TouchMoved, 2, 650, 210));
    EXPECT_NEAR(game.localPlayers[0].camera.yaw, -0.5f, 1e-6);
    game.onInputEvent(touch(InputEventType::TouchMoved, 1, 120, 300));
    EXPECT_EQ(game.stickPos, sf::Vector2f(120, 300));
    EXPECT_EQ(game.stickOrigin, sf::Vector2f(100, 300));
    EXPECT_EQ(game.touches.size(), 2u);
    game.onInputEvent(touch(InputEventType::TouchEnded, 1, 120, 300));
    EXPECT_EQ(game.stickFinger, -1);
    EXPECT_EQ(game.touches.size(), 1u);

    game.onInputEvent(touch(InputEventType::TouchBegan, 3, 900, 45));
    EXPECT_TRUE(game.input.pausePressed);
    game.switchScreen(Screen::Title);
    game.onInputEvent(touch(InputEventType::TouchBegan, 4, 900, 45));
    EXPECT_TRUE(game.input.click);
    EXPECT_EQ(game.input.pointerX, 900.0f);
}

// The stick finger's drag moves player 1: up the screen is forward, a drag
// inside the dead zone is no movement, a long drag is full speed and no more.
TEST_F(PollInputTest, TouchDragMovesTheHero)
{
    game.switchScreen(Screen::Play);
    DeviceState devices;
    devices.focused = true;
    game.onInputEvent(touch(InputEventType::TouchBegan, 1, 150, 300));
    ASSERT_EQ(game.stickFinger, 1);
    const struct
    {
        float x, y;
        float moveX, moveY;
    } drags[] = {{155, 295, 0.0f, 0.0f}, {150, 265, 0.0f, 0.5f}, {185, 300, 0.5f, 0.0f}, {150, 160, 0.0f, 1.0f}};
    for (const auto& drag : drags)
    {
        game.input = PlayerInput{};
        game.onInputEvent(touch(InputEventType::TouchMoved, 1, drag.x, drag.y));
        game.sampleInput(devices);
        EXPECT_NEAR(game.input.moveX, drag.moveX, 1e-5f) << drag.x << "," << drag.y;
        EXPECT_NEAR(game.input.moveY, drag.moveY, 1e-5f) << drag.x << "," << drag.y;
    }

    // Held forward on a floor, the hero walks away from the camera.
    const PlayerInput forward = game.input;
    game.level.addPlatform({0.0f, 0.0f, 0.0f}, 40.0f, 40.0f, 0.0f, false, KindStatic);
    CharacterState& body = game.localPlayers[0].state;
    body.grounded = true;
    body.platform = 0;
    for (int i = 0; i < 30; ++i)
    {
        game.selectPlayerView(0);
        game.input = forward;
        game.updatePlayer(1.0f / 60.0f);
    }
    EXPECT_GT(body.position.z, 1.0f);

    // The finger lifted, the stick lets go.
    game.onInputEvent(touch(InputEventType::TouchEnded, 1, 150, 160));
    game.input = PlayerInput{};
    game.sampleInput(devices);
    EXPECT_EQ(game.input.moveY, 0.0f);
}

// The Transform circle answers while in the form, or with ten Era Shards of
// the game in play (the low 20 bits) and 50 sparks; otherwise the touch turns
// the camera.
TEST_F(PollInputTest, TouchTransformNeedsShardsAndSparks)
{
    struct Row
    {
        int save;         // -1 the No Save game
        int shards;       // shard bits of that game
        int sparks;
        bool superForm;
        bool pressed;
    };
    const Row cases[] = {
        {-1, 0, 0, true, true},
        {-1, 1023, 50, false, true},
        {-1, 1023, 49, false, false},
        {-1, 0x3FF00000 | 511, 99, false, false},  // bits above the low 20 do not count
        {1, 0xFFC00, 50, false, true},
        {1, 511, 50, false, false},
    };
    for (const Row& c : cases)
    {
        game.switchScreen(Screen::Play);
        game.currentSave = c.save;
        game.noSaveShards = c.save < 0 ? c.shards : 0;
        game.saves[1].eraShards = c.save >= 0 ? c.shards : 0;
        game.chapterPlay.sparks = c.sparks;
        game.localPlayers[0].state.superForm = c.superForm;
        game.input = PlayerInput{};
        game.cameraFinger = -1;
        game.onInputEvent(touch(InputEventType::TouchBegan, 5, 760, 370));
        EXPECT_EQ(game.input.transformPressed, c.pressed) << c.save << " " << c.shards << " " << c.sparks;
        EXPECT_EQ(game.cameraFinger == 5, !c.pressed);
        game.onInputEvent(touch(InputEventType::TouchEnded, 5, 760, 370));
    }
}

// At a low frame rate three quick Downs and Enter arrive in one frame. Each
// press counts, one frame after another, so the pause menu opens Settings,
// three rows down, and not the row a lost press would leave it on.
TEST_F(PollInputTest, EveryPressOfASlowFrameCounts)
{
    game.switchScreen(Screen::Pause);
    const auto frame = [&](const std::vector<InputEvent>& events)
    {
        game.input = PlayerInput{};
        game.input2 = PlayerInput{};
        game.startInputFrame();
        for (const InputEvent& event : events)
            game.onWindowEvent(event);
        game.screenTime = 1.0f;
        game.updateMenus();
    };
    frame({keyPress(K::Down), keyPress(K::Down), keyPress(K::Down), keyPress(K::Enter)});
    EXPECT_EQ(game.selectedButton, 1);
    frame({});
    EXPECT_EQ(game.selectedButton, 2);
    frame({});
    EXPECT_EQ(game.screen, Screen::SettingsScreen);
    EXPECT_TRUE(game.heldEvents.empty());
}

// Which events of one frame wait for the next: a second press of a one-shot
// field the frame already holds, and everything behind a waiting event.
TEST_F(PollInputTest, ASecondPressInOneFrameWaitsForTheNext)
{
    const InputEvent stickDown = padEvent(InputEventType::PadMoved, 0, 80.0f);
    const InputEvent stickRest = padEvent(InputEventType::PadMoved, 0, 0.0f);
    struct Row
    {
        const char* name;
        Screen screen;
        std::vector<InputEvent> events;
        std::size_t held;   // events left for the next frame
    };
    const Row cases[] = {
        {"Down twice", Screen::Title, {keyPress(K::Down), keyPress(K::Down)}, 1},
        {"W and Up, one step each", Screen::Title, {keyPress(K::W), keyPress(K::Up)}, 1},
        {"Down and Up", Screen::Title, {keyPress(K::Down), keyPress(K::Up)}, 0},
        {"Space and Enter both confirm", Screen::Title, {keyPress(K::Space), keyPress(K::Enter)}, 1},
        {"Escape and Backspace", Screen::Play, {keyPress(K::Escape), keyPress(K::Backspace)}, 1},
        {"two spells", Screen::Play, {keyPress(K::Num1), keyPress(K::Num2)}, 1},
        {"two left clicks", Screen::Title, {mouseButton(MouseLeft), mouseButton(MouseLeft)}, 1},
        {"left and right click", Screen::Play, {mouseButton(MouseLeft), mouseButton(MouseRight)}, 0},
        {"two taps on a menu", Screen::Title,
         {touch(InputEventType::TouchBegan, 1, 50, 50), touch(InputEventType::TouchBegan, 2, 70, 50)}, 1},
        {"pad button 0 twice", Screen::Title,
         {padEvent(InputEventType::PadButtonPressed, 0, 0), padEvent(InputEventType::PadButtonPressed, 0, 0)}, 1},
        {"the stick pushed twice", Screen::Title, {stickDown, stickRest, stickDown}, 1},
        {"mouse moves", Screen::Title, {ofType(InputEventType::MouseMoved), ofType(InputEventType::MouseMoved)}, 0},
        {"a move behind a waiting press", Screen::Title,
         {keyPress(K::Down), keyPress(K::Down), ofType(InputEventType::MouseMoved)}, 2},
        {"the controls menu takes every key", Screen::ControlsMenu, {keyPress(K::Down), keyPress(K::Down)}, 0},
    };
    for (const Row& c : cases)
    {
        game.switchScreen(c.screen);
        game.controls.row = 0;
        game.input = PlayerInput{};
        game.heldEvents.clear();
        game.onWindowEvent(stickRest);
        for (const InputEvent& event : c.events)
            game.onWindowEvent(event);
        EXPECT_EQ(game.heldEvents.size(), c.held) << c.name;
    }
    EXPECT_EQ(game.controls.row, 2) << "both Downs moved the controls menu";

    // A close request never waits behind a held press.
    game.switchScreen(Screen::Title);
    game.input = PlayerInput{};
    game.heldEvents.clear();
    for (const InputEvent& event : {keyPress(K::Down), keyPress(K::Down), ofType(InputEventType::Closed)})
        game.onWindowEvent(event);
    EXPECT_FALSE(game.running);
}

namespace
{

// Reads a window's title and icons from the X server. libX11 is loaded at
// run time so the tests need no link flags of their own. A window has two
// icons: the pixmap of its window-manager hints, which every X server keeps,
// and the _NET_WM_ICON picture, which the window library sets only where a
// window manager that reads it runs (SFML 3 asks; SFML 2.5 sets it anyway).
struct XWindowInfo
{
    std::string title;
    long iconWidth = 0;            // _NET_WM_ICON
    long iconHeight = 0;
    unsigned pixmapWidth = 0;      // the hints' icon pixmap
    unsigned pixmapHeight = 0;
    bool windowManager = false;    // a window manager announces itself on the root window
};

// XWMHints as libX11 lays it out.
struct WindowHints
{
    long flags;
    int input;
    int initialState;
    unsigned long iconPixmap;
    unsigned long iconWindow;
    int iconX;
    int iconY;
    unsigned long iconMask;
    unsigned long windowGroup;
};
constexpr long iconPixmapHint = 1L << 2;

bool readXWindow(unsigned long handle, XWindowInfo& info)
{
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr)
        return false;
    using OpenDisplay = void* (*)(const char*);
    using FetchName = int (*)(void*, unsigned long, char**);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using GetProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                                unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
    using GetHints = WindowHints* (*)(void*, unsigned long);
    using GetGeometry = int (*)(void*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*, unsigned*,
                                unsigned*);
    using DefaultRoot = unsigned long (*)(void*);
    using Free = int (*)(void*);
    using CloseDisplay = int (*)(void*);
    auto openDisplay = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    auto fetchName = reinterpret_cast<FetchName>(::dlsym(x11, "XFetchName"));
    auto internAtom = reinterpret_cast<InternAtom>(::dlsym(x11, "XInternAtom"));
    auto getProperty = reinterpret_cast<GetProperty>(::dlsym(x11, "XGetWindowProperty"));
    auto getHints = reinterpret_cast<GetHints>(::dlsym(x11, "XGetWMHints"));
    auto getGeometry = reinterpret_cast<GetGeometry>(::dlsym(x11, "XGetGeometry"));
    auto defaultRoot = reinterpret_cast<DefaultRoot>(::dlsym(x11, "XDefaultRootWindow"));
    auto xFree = reinterpret_cast<Free>(::dlsym(x11, "XFree"));
    auto closeDisplay = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
    void* display = openDisplay(nullptr);
    if (display == nullptr)
        return false;
    char* name = nullptr;
    if (fetchName(display, handle, &name) && name != nullptr)
    {
        info.title = name;
        xFree(name);
    }
    unsigned long type = 0, count = 0, after = 0;
    int format = 0;
    unsigned char* data = nullptr;
    const unsigned long iconAtom = internAtom(display, "_NET_WM_ICON", 0);
    if (getProperty(display, handle, iconAtom, 0, 2, 0, 0, &type, &format, &count, &after, &data) == 0 && data)
    {
        if (count >= 2 && format == 32)
        {
            info.iconWidth = reinterpret_cast<long*>(data)[0];
            info.iconHeight = reinterpret_cast<long*>(data)[1];
        }
        xFree(data);
    }
    data = nullptr;
    const unsigned long checkAtom = internAtom(display, "_NET_SUPPORTING_WM_CHECK", 0);
    if (getProperty(display, defaultRoot(display), checkAtom, 0, 1, 0, 0, &type, &format, &count, &after, &data) == 0 &&
        data)
    {
        info.windowManager = count == 1;
        xFree(data);
    }
    if (WindowHints* hints = getHints(display, handle))
    {
        if ((hints->flags & iconPixmapHint) != 0 && hints->iconPixmap != 0)
        {
            unsigned long root = 0;
            int x = 0, y = 0;
            unsigned border = 0, depth = 0;
            getGeometry(display, hints->iconPixmap, &root, &x, &y, &info.pixmapWidth, &info.pixmapHeight, &border,
                        &depth);
        }
        xFree(hints);
    }
    closeDisplay(display);
    return true;
}

} // namespace

// The real game window on the X display the test runs on.
class GameWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        game.createWindow();
        ASSERT_TRUE(game.window && game.window->isOpen());
    }

    TempAppData appData;
    ZentTimewheel game{""};
};

TEST_F(GameWindow, OpensWithTitleIconAndTogglesFullScreen)
{
    EXPECT_EQ(game.target, &*game.window);
    EXPECT_EQ(game.window->getSize(), sf::Vector2u(1280, 720));
    XWindowInfo info;
    ASSERT_TRUE(readXWindow(compat::systemHandle(*game.window), info));
    EXPECT_EQ(info.title, "ZentTimewheel");
    EXPECT_EQ(info.pixmapWidth, 64u);
    EXPECT_EQ(info.pixmapHeight, 64u);
    if (info.windowManager)
    {
        EXPECT_EQ(info.iconWidth, 64);
        EXPECT_EQ(info.iconHeight, 64);
    }

    // F11 switches to the desktop mode, writes the setting and keeps the target valid.
    game.onInputEvent(keyPress(K::F11));
    EXPECT_TRUE(game.settings.fullscreen);
    EXPECT_TRUE(loadSettings().fullscreen);
    ASSERT_TRUE(game.window->isOpen());
    EXPECT_EQ(game.window->getSize(), compat::desktopSize());
    EXPECT_EQ(game.target, &*game.window);

    game.onInputEvent(keyPress(K::F11));
    EXPECT_FALSE(game.settings.fullscreen);
    EXPECT_FALSE(loadSettings().fullscreen);
    ASSERT_TRUE(game.window->isOpen());
    EXPECT_EQ(game.window->getSize(), sf::Vector2u(1280, 720));

    // A frame's worth of polling on the re-created window is harmless.
    game.pollInput();
    EXPECT_TRUE(game.running);
}

namespace
{

// The corner of a centred 1280x720 window on this display's screen.
sf::Vector2i expectedCorner()
{
    const sf::Vector2u screen = compat::desktopSize();
    return {std::max(0, (static_cast<int>(screen.x) - 1280) / 2), std::max(0, (static_cast<int>(screen.y) - 720) / 2)};
}

void expectCentred(const sf::Window& window, const char* when)
{
    SCOPED_TRACE(when);
    const sf::Vector2u screen = compat::desktopSize();
    SCOPED_TRACE("screen " + std::to_string(screen.x) + "x" + std::to_string(screen.y));
    const sf::Vector2i at = window.getPosition();
    const sf::Vector2i want = expectedCorner();
    EXPECT_NEAR(at.x, want.x, 2);
    EXPECT_NEAR(at.y, want.y, 2);
}

} // namespace

// Run on a 1280x720 and a 1920x1080 screen by tests/run_on_screen.sh (see
// CMakeLists.txt), and on the suite's own screen.
TEST_F(GameWindow, CentredOnTheScreenBeforeAndAfterFullScreen)
{
    expectCentred(*game.window, "on opening");

    game.toggleFullScreen();
    ASSERT_TRUE(game.settings.fullscreen);
    EXPECT_EQ(game.window->getPosition(), sf::Vector2i(0, 0));
    game.toggleFullScreen();
    ASSERT_FALSE(game.settings.fullscreen);
    ASSERT_TRUE(game.window->isOpen());
    EXPECT_EQ(game.window->getSize(), sf::Vector2u(1280, 720));
    expectCentred(*game.window, "after full screen is switched off");
}
