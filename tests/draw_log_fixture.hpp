// A game whose 2D toolkit writes every draw into a log instead of a window,
// with a fake text measure, for tests of what screens and HUDs draw without
// GL; and the start of a game with a window and the real font, for the
// screenshot tests.
#pragma once

#include "core/game.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Every byte of a text is half its character size wide; tall as the size. An
// outline widens the bounds by its thickness on every side, as the real
// font's bounds do (an empty text has no glyph to outline).
inline sf::FloatRect fakeMeasure(const std::string& text, unsigned size, float outlineThickness)
{
    if (text.empty())
        outlineThickness = 0.0f;
    const float width = 0.5f * static_cast<float>(size * text.size());
    return sf::FloatRect({-outlineThickness, -outlineThickness},
                         {width + 2.0f * outlineThickness, static_cast<float>(size) + 2.0f * outlineThickness});
}

// A fresh game in a private save folder; every toolkit draw lands in `drawn`.
class DrawLogTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};
    std::vector<DrawnItem> drawn;

    DrawLogTest()
    {
        game.textMeasure = fakeMeasure;
        game.drawLog = &drawn;
    }

    // The first text drawn that is exactly `wanted`, or null.
    const DrawnItem* textEqualTo(const std::string& wanted) const
    {
        for (const DrawnItem& item : drawn)
        {
            if (item.kind == 't' && item.text == wanted)
                return &item;
        }
        return nullptr;
    }

    // The first text drawn that starts with `start`, or null.
    const DrawnItem* textStartingWith(const std::string& start) const
    {
        for (const DrawnItem& item : drawn)
        {
            if (item.kind == 't' && item.text.rfind(start, 0) == 0)
                return &item;
        }
        return nullptr;
    }
};

// Starts a game that opens its window and the real font, writing its files
// under `appData`; true when it started.
inline bool startWithRealFont(ZentTimewheel& game, const TempAppData& appData)
{
    const std::string out = appData.path + "/out";
    std::filesystem::create_directories(out);
    ::setenv("ZENTTW_OUT", out.c_str(), 1);
    game.fontPaths = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    const bool started = game.init();
    ::unsetenv("ZENTTW_OUT");
    return started;
}
