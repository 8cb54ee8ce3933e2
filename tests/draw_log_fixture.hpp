// A game whose 2D toolkit writes every draw into a log instead of a window,
// with a fake text measure, for tests of what screens and HUDs draw without
// GL; and the start of a game with a window and the real font, for the
// screenshot tests.
#pragma once

#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "test_support.hpp"
#include "ui/text_contrast.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

// A room of three waves added to the stage, the current character standing
// in it, so the play HUD shows its puzzle panel.
inline void standInWavesRoom(ZentTimewheel& game)
{
    const int room = game.level.addPlatform({200.0f, 0.0f, 200.0f}, 12.0f, 12.0f, 0.0f, false, KindStatic);
    Puzzle puzzle;
    puzzle.type = PuzzleWaves;
    puzzle.platform = room;
    puzzle.waves = 3;
    game.level.puzzles.push_back(puzzle);
    game.activeCharacter->state.position = game.level.platforms[static_cast<std::size_t>(room)].pos;
}

// What the text drawn at `index` of a frame is read on. A text is on a
// panel when a rectangle drawn before it holds its box (but for its
// outline's rim), a veil over the whole view aside; what is under it is every
// such rectangle, veils too, in the order drawn, over the brightest world
// (white) and over the darkest (black).
struct TextBackdrop
{
    sf::Color overBlack = sf::Color::Black;
    sf::Color overWhite = sf::Color::White;
    bool onPanel = false;
    float ratio = 21.0f;  // the text's lower contrast against the two
};

inline TextBackdrop textBackdrop(const std::vector<DrawnItem>& drawn, std::size_t index)
{
    const DrawnItem& text = drawn[index];
    const float rim = text.outlineThickness + 1.0f;
    const float left = compat::rectLeft(text.area) + rim;
    const float top = compat::rectTop(text.area) + rim;
    const float right = compat::rectLeft(text.area) + compat::rectWidth(text.area) - rim;
    const float bottom = compat::rectTop(text.area) + compat::rectHeight(text.area) - rim;
    TextBackdrop backdrop;
    for (std::size_t j = 0; j < index; ++j)
    {
        const DrawnItem& shape = drawn[j];
        const float boxLeft = compat::rectLeft(shape.area);
        const float boxTop = compat::rectTop(shape.area);
        const float boxWidth = compat::rectWidth(shape.area);
        const float boxHeight = compat::rectHeight(shape.area);
        const bool holds = shape.kind == 'r' && boxLeft <= left && boxTop <= top && boxLeft + boxWidth >= right &&
                           boxTop + boxHeight >= bottom;
        if (!holds || shape.fill.a == 0)
            continue;
        backdrop.overBlack = over(shape.fill, backdrop.overBlack);
        backdrop.overWhite = over(shape.fill, backdrop.overWhite);
        backdrop.onPanel = backdrop.onPanel || (boxWidth < 960.0f && boxHeight < 540.0f);
    }
    backdrop.ratio =
        std::min(contrastRatio(text.fill, backdrop.overBlack), contrastRatio(text.fill, backdrop.overWhite));
    return backdrop;
}

// A text on no panel is read against whatever the world shows behind it,
// from a white sky to a black cave: unless the veils under it already keep
// 4.5 : 1 over both, it reads only by a rim of at least a pixel that keeps
// 4.5 : 1 with its fill and lets little of the world through.
inline bool readsOverTheWorld(const DrawnItem& text, const TextBackdrop& backdrop)
{
    const sf::Color rim(text.outline.r, text.outline.g, text.outline.b);
    return backdrop.ratio >= minTextContrast ||
           (text.outlineThickness >= 1.0f && text.outline.a >= 120 && contrastRatio(text.fill, rim) >= minTextContrast);
}

// The shape drawn after the text at `index` that covers a quarter or more of
// its box, the veils, tints and flashes over the whole view aside; null
// when none does. A text's colour is made readable against what lies under
// it when it is drawn, so a shade drawn over it later dims it past the rule.
inline const DrawnItem* shapeDrawnOver(const std::vector<DrawnItem>& drawn, std::size_t index)
{
    const sf::FloatRect& box = drawn[index].area;
    const float boxArea = compat::rectWidth(box) * compat::rectHeight(box);
    for (std::size_t j = index + 1; j < drawn.size(); ++j)
    {
        const DrawnItem& shape = drawn[j];
        const float width = compat::rectWidth(shape.area);
        const float height = compat::rectHeight(shape.area);
        if (shape.kind != 'r' || shape.fill.a == 0 || (width >= 960.0f && height >= 540.0f))
            continue;
        const float left = std::max(compat::rectLeft(box), compat::rectLeft(shape.area));
        const float right = std::min(compat::rectLeft(box) + compat::rectWidth(box), compat::rectLeft(shape.area) + width);
        const float top = std::max(compat::rectTop(box), compat::rectTop(shape.area));
        const float bottom = std::min(compat::rectTop(box) + compat::rectHeight(box), compat::rectTop(shape.area) + height);
        if (right > left && bottom > top && (right - left) * (bottom - top) >= 0.25f * boxArea)
            return &shape;
    }
    return nullptr;
}

// Every text of a drawn frame on a panel that reads below 4.5 : 1 against
// it (see textBackdrop), every text over the world with no rim to read by
// (see readsOverTheWorld) and every text a shape is drawn over (see
// shapeDrawnOver), one line each. Texts fading in or out (alpha under 40)
// are not read yet.
inline std::vector<std::string> textContrastFaults(const std::vector<DrawnItem>& drawn)
{
    std::vector<std::string> faults;
    const auto rgb = [](sf::Color c)
    { return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")"; };
    for (std::size_t i = 0; i < drawn.size(); ++i)
    {
        const DrawnItem& text = drawn[i];
        if (text.kind != 't' || text.text.empty() || text.fill.a < 40)
            continue;
        const TextBackdrop backdrop = textBackdrop(drawn, i);
        if (backdrop.onPanel && backdrop.ratio < minTextContrast)
            faults.push_back("\"" + text.text + "\" in " + rgb(text.fill) + " reads " +
                             std::to_string(backdrop.ratio) + ":1 over " + rgb(backdrop.overWhite) + " / " +
                             rgb(backdrop.overBlack));
        if (const DrawnItem* shape = shapeDrawnOver(drawn, i))
            faults.push_back("\"" + text.text + "\" is drawn over by a shape in " + rgb(shape->fill) + " alpha " +
                             std::to_string(shape->fill.a) + " after it");
        if (!backdrop.onPanel && !readsOverTheWorld(text, backdrop))
            faults.push_back("\"" + text.text + "\" in " + rgb(text.fill) + " lies over the world with no rim (" +
                             std::to_string(text.outlineThickness) + " px in " + rgb(text.outline) + ")");
    }
    return faults;
}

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
