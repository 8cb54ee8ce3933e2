// Where the game puts its window on a screen. The window itself, on real X
// screens, is tested in poll_input_test.cpp.
#include "core/window.hpp"

#include <gtest/gtest.h>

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
