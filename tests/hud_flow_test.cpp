// The HUD's layout rule without a window: where `freeTop` puts a box among
// the boxes already taken, checked on hand-made rows and on random layouts.
#include "core/sfml_compat.hpp"
#include "ui/hud.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace
{

sf::FloatRect box(float left, float top, float width, float height)
{
    return compat::makeRect(left, top, width, height);
}

// Whether `top` keeps the box clear of every taken box it shares columns
// with, by the gap (less a hundredth for rounding).
bool clearAt(const std::vector<sf::FloatRect>& taken, const sf::FloatRect& piece, float top)
{
    const float left = compat::rectLeft(piece);
    const float right = left + compat::rectWidth(piece);
    const float bottom = top + compat::rectHeight(piece);
    for (const sf::FloatRect& other : taken)
    {
        const float otherLeft = compat::rectLeft(other);
        const float otherTop = compat::rectTop(other);
        const float otherBottom = otherTop + compat::rectHeight(other);
        // The shared width is the smaller right edge minus the larger left edge. A piece over 400
        // to 500 and a box over 20 to 80 give 80 - 400 = -320: no shared column. Boxes that merely
        // touch at the side do not count either.
        const bool across = std::min(right, otherLeft + compat::rectWidth(other)) - std::max(left, otherLeft) > 0.02f;
        // Clear means wholly below the other box or wholly above it, with hudGap between them
        // either way.
        const bool apart = top >= otherBottom + hudGap - 0.02f || bottom + hudGap <= otherTop + 0.02f;
        if (across && !apart)
            return false;
    }
    return true;
}

bool inBand(const HudBand& band, const sf::FloatRect& piece, float top)
{
    // A downOnly band never lifts a piece above the place it asked for: asked at 100 in a band
    // from 0, it may go no higher than 100. Asked at 30 in a band from 60, it starts at 60.
    const float highest = band.downOnly ? std::max(band.top, compat::rectTop(piece)) : band.top;
    return top >= highest - 0.02f && top + compat::rectHeight(piece) <= band.bottom + 0.02f;
}

} // namespace

TEST(HudFlow, FreeTopTakesTheNearestFreePlace)
{
    struct Row
    {
        const char* name;
        std::vector<sf::FloatRect> taken;
        sf::FloatRect piece;
        // No value means that freeTop must find no place.
        HudBand band;
        std::optional<float> top;
    };
    const HudBand screen{0.0f, 472.0f, false};
    // The gap here is 3. With 90 to 110 taken and 100 asked, down gives 110 + 3 = 113, 13 away,
    // and up gives 90 - 3 - 20 = 67, 33 away, so down wins. With 104 to 124 taken, down is 127 and
    // up is 81, which is nearer. Asked at 90 beside 90 to 110, both are 23 away and down is taken.
    const Row rows[] = {
        {"empty HUD, asked below the band: its lowest place", {}, box(400, 460, 100, 20), screen, 452.0f},
        {"a box elsewhere changes nothing", {box(20, 100, 60, 20)}, box(400, 460, 100, 20), screen, 452.0f},
        {"free where asked", {box(400, 100, 100, 20)}, box(400, 200, 100, 20), screen, 200.0f},
        {"asked above the band: its top edge", {}, box(400, -12, 100, 20), screen, 0.0f},
        {"just below a taken box", {box(380, 90, 140, 20)}, box(400, 100, 100, 20), screen, 113.0f},
        {"just above when that is nearer", {box(380, 104, 140, 20)}, box(400, 100, 100, 20), screen, 81.0f},
        {"a tie goes down", {box(380, 90, 140, 20)}, box(400, 90, 100, 20), screen, 113.0f},
        {"a column only goes down", {box(380, 104, 140, 20)}, box(400, 100, 100, 20), HudBand{0, 472, true}, 127.0f},
        {"a column sits on its band's floor", {}, box(400, 30, 100, 20), HudBand{60, 472, true}, 60.0f},
        {"edges from rounded tops still meet", {box(0, 10.1f, 960, 20.2f)}, box(400, 33.3f, 100, 20), screen, 33.3f},
        {"no place at all", {box(0, 0, 960, 440)}, box(400, 200, 100, 40), screen, std::nullopt},
        {"taller than its band", {}, box(400, 0, 100, 500), screen, std::nullopt},
    };
    for (const Row& row : rows)
    {
        const std::optional<float> top = freeTop(row.taken, row.piece, row.band);
        // Must stop the test on a mismatch, because row.top is read below whenever a place was
        // found.
        ASSERT_EQ(top.has_value(), row.top.has_value()) << row.name;
        if (top)
        {
            EXPECT_NEAR(*top, *row.top, 1e-3f) << row.name;
        }
    }
}

// Random layouts: the place found is free, inside the band, and no free
// place on a fine scan down the band lies nearer the one asked for.
TEST(HudFlow, FreeTopIsNeverFartherThanAFreePlace)
{
    // The fixed seed gives the same layouts on every run of a build, so the layout number in a
    // failure's trace is enough to find it again.
    std::mt19937 random(2024);
    const auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    // Tenths, as the toolkit's measured texts give, so that sums carry rounding.
    const auto tenths = [&](float low, float high) { return std::round(uniform(low, high) * 10.0f) / 10.0f; };
    int placed = 0;
    for (int layout = 0; layout < 20000; ++layout)
    {
        std::vector<sf::FloatRect> taken;
        const int count = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < count; ++i)
            taken.push_back(box(tenths(0, 900), tenths(0, 500), tenths(10, 500), tenths(8, 90)));
        const sf::FloatRect piece = box(tenths(0, 800), tenths(-20, 520), tenths(20, 400), tenths(10, 120));
        const bool column = uniform(0, 1) < 0.3f;
        // The band is at least 300 high and a piece at most 120, so a failed search comes from the
        // taken boxes or, in a column, from a low starting place.
        const HudBand band{tenths(0, 80), tenths(380, 540), column};

        std::optional<float> nearest;
        // The scan reaches past both ends of every band, which lie between 0 and 540. Quarters are
        // exact in binary, so the steps gather no rounding error.
        for (float top = -40.0f; top <= 560.0f; top += 0.25f)
        {
            if (!inBand(band, piece, top) || !clearAt(taken, piece, top))
                continue;
            const float wanted = compat::rectTop(piece);
            if (!nearest || std::abs(top - wanted) < std::abs(*nearest - wanted))
                nearest = top;
        }
        const std::optional<float> top = freeTop(taken, piece, band);
        SCOPED_TRACE("layout " + std::to_string(layout));
        // Demanded one way only: freeTop may find a place that falls between two steps of the
        // scan.
        if (nearest)
        {
            ASSERT_TRUE(top.has_value());
        }
        if (!top)
            continue;
        ++placed;
        ASSERT_TRUE(inBand(band, piece, *top)) << *top;
        ASSERT_TRUE(clearAt(taken, piece, *top)) << *top;
        if (nearest)
        {
            // The scan sees only every quarter, so its best place may be farther than the one
            // found, but never nearer beyond rounding.
            ASSERT_LE(std::abs(*top - compat::rectTop(piece)), std::abs(*nearest - compat::rectTop(piece)) + 1e-3f);
        }
    }
    // Layouts without a place skip the checks above, so at least half must have had one for the
    // test to mean anything.
    EXPECT_GT(placed, 10000);
}
