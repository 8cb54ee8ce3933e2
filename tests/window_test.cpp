// Where the game window opens: centred on the screen, windowed and again after
// a trip through full screen.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "core/window.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

TEST(WindowPlacement, CentresOnTheScreenAndNeverLeavesItsCorner)
{
    struct PlacementCase
    {
        sf::Vector2u window, screen;
        sf::Vector2i corner;
    };
    const PlacementCase cases[] = {
        {{1280, 720}, {1280, 720}, {0, 0}},
        {{1280, 720}, {1920, 1080}, {320, 180}},
        {{1280, 720}, {2560, 1440}, {640, 360}},
        {{1280, 720}, {1281, 723}, {0, 1}},      // odd margins round down
        {{1280, 720}, {1024, 768}, {0, 24}},     // too wide: held at the left edge
        {{1280, 720}, {800, 600}, {0, 0}},       // too big either way
    };
    for (const PlacementCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        EXPECT_EQ(centredWindowPosition(c.window, c.screen), c.corner);
    }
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
TEST(GameWindow, CentredOnTheScreenBeforeAndAfterFullScreen)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    TempAppData appData;
    ZentTimewheel game("");
    game.createWindow();
    ASSERT_TRUE(game.window && game.window->isOpen());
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
