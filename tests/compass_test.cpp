// The compass strip: bearings, the behind-you marks, rows that keep labels
// apart, and which places it shows, through the toolkit's draw log.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "ui/hud_compass.hpp"
#include "draw_log_fixture.hpp"
#include "render/model_drawer.hpp"
#include "world/content.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

TEST(Compass, MarkersFollowTheBearingFromTheCamera)
{
    struct Row
    {
        Vec3 place;
        float yaw;
        float x;
        const char* label;
        bool offScreen;
        const char* distance;
    };
    // The strip maps 1.75 radians to 196 units on each side of its centre at 480, so markers run
    // from 284 to 676. At yaw 0 positive x lies to the left: a bearing of 1.57 gives 480 - 175.9 =
    // 304.1. A bearing beyond the range is held at the nearer end and gets an arrow. Distances are
    // shown whole: 10.44 reads 10m and 20.5 reads 20m.
    const Row cases[] = {
        {{0.0f, 5.0f, 10.0f}, 0.0f, 480.0f, "Gate", false, "10m"},        // straight ahead, height ignored
        {{10.0f, 0.0f, 0.0f}, 0.0f, 480.0f - 196.0f * (1.5707963f / 1.75f), "Gate", false, "10m"},
        {{-3.0f, 0.0f, -10.0f}, 0.0f, 676.0f, "Gate >", true, "10m"},      // behind on the left
        {{0.0f, 0.0f, -20.5f}, 0.2f, 284.0f, "< Gate", true, "20m"},       // behind on the right
        {{-3.0f, 0.0f, -10.0f}, 3.0f, 431.4985f, "Gate", false, "10m"},    // -5.85 wraps to 0.43
    };
    for (const Row& c : cases)
    {
        std::vector<CompassMarker> markers;
        addCompassMarker(markers, Vec3{}, c.yaw, c.place, "Gate", sf::Color(200, 100, 50, 201));
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_NEAR(markers[0].x, c.x, 1e-3f) << c.label;
        EXPECT_EQ(markers[0].label, c.label);
        EXPECT_EQ(markers[0].offScreen, c.offScreen);
        EXPECT_EQ(markers[0].distance, c.distance);
        // Markers held at an end are dimmed to alpha 130; the others keep the caller's alpha, and
        // 201 shows that it is passed on.
        EXPECT_EQ(markers[0].colour.a, c.offScreen ? 130 : 201);
        EXPECT_EQ(markers[0].colour.r, 200);
    }
    std::vector<CompassMarker> markers;
    // A place 3.9 units off adds nothing, so callers can't count on one marker per call.
    addCompassMarker(markers, Vec3{}, 0.0f, Vec3{3.9f, 0.0f, 0.0f}, "Near", sf::Color::White);
    EXPECT_TRUE(markers.empty());
}

TEST(Compass, OverlappingLabelsTakeTheNextRow)
{
    std::vector<CompassMarker> markers(4);
    const float xs[] = {520.0f, 400.0f, 440.0f, 600.0f};
    for (std::size_t i = 0; i < markers.size(); ++i)
    {
        markers[i].x = xs[i];
        markers[i].label = "Guardian 1";  // half-width 45
    }
    // placeCompassRows also sorts the vector by x: 520, 400, 440, 600 becomes 400, 440, 520, 600.
    // Each returned row belongs to the marker at the same index after the sort, not to the order
    // of adding.
    const std::vector<int> rows = placeCompassRows(markers, [](const CompassMarker&) { return 90.0f; });
    EXPECT_EQ(markers[0].x, 400.0f);
    // 400 ends row 0 at 453; 440 needs 395 free; 520 fits row 0 (475 >= 453),
    // which then ends at 573; 600 needs 555 free: row 0 is taken, row 1 (493) is free.
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 0, 1}));
}

namespace
{

class CompassTest : public DrawLogTest
{
protected:

    void SetUp() override
    {
        game.level = buildLevel(3);
        game.screen = Screen::Play;
        game.selectPlayerView(0);
        game.chapterPlay.atCrossroads = false;
        game.activeCharacter->state.position = game.level.start + Vec3{0.0f, 0.0f, 30.0f};
    }

    // Redraws the HUD and returns the place names on the compass without their arrows. The log is
    // emptied first and holds just this one draw, so stripDrawn and the tests that read drawn
    // directly need labels() to run after their last change.
    std::vector<std::string> labels()
    {
        drawn.clear();
        game.drawPlayHud();
        std::vector<std::string> texts;
        for (const DrawnItem& item : drawn)
        {
            std::string label = item.text;
            // rfind from position 0 can match only at the front, so this is a starts-with test: "<
            // Guardian 3" becomes "Guardian 3".
            if (label.rfind("< ", 0) == 0)
                label = label.substr(2);
            if (label.size() > 2 && label.substr(label.size() - 2) == " >")
                label = label.substr(0, label.size() - 2);
            // Distances and other HUD texts fall out here. BOSS and Crossroads must match whole,
            // so a longer text that contains the word is not counted.
            if (item.kind == 't' && (label.rfind("Guardian ", 0) == 0 || label == "BOSS" || label == "Crossroads"))
                texts.push_back(label);
        }
        return texts;
    }

    // Finds the strip's background by its exact corner and width, 270 + 420 = 690. If the strip
    // moves, these numbers must move with it, or the check that it is absent would pass whatever
    // is drawn.
    bool stripDrawn() const
    {
        for (const DrawnItem& item : drawn)
            if (item.kind == 'r' && item.position == sf::Vector2f(270.0f, 8.0f) && item.size.x == 420.0f)
                return true;
        return false;
    }
};

bool has(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST_F(CompassTest, ShowsGuardiansThenTheBossAndNothingInAFight)
{
    // Arenas 0 to 3 are the guardians'. The five labels expected below are Guardian 1 to 4 and
    // Crossroads.
    ASSERT_EQ(game.level.arenas.size(), 5u);
    std::vector<std::string> shown = labels();
    EXPECT_TRUE(stripDrawn());
    EXPECT_EQ(shown.size(), 5u);
    EXPECT_TRUE(has(shown, "Guardian 1"));
    EXPECT_TRUE(has(shown, "Crossroads"));
    EXPECT_FALSE(has(shown, "BOSS"));

    // Three of four beaten is not enough: BOSS stays hidden and Guardian 4 keeps its marker.
    for (int i = 0; i < 3; ++i)
        game.level.arenas[static_cast<std::size_t>(i)].beaten = true;
    shown = labels();
    EXPECT_FALSE(has(shown, "BOSS"));
    EXPECT_TRUE(has(shown, "Guardian 4"));
    game.level.arenas[3].beaten = true;
    game.chapterPlay.atCrossroads = true;
    shown = labels();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(has(shown, "BOSS"));

    // The other flags still call for BOSS, so it is the fight alone that hides the labels and the
    // strip.
    game.arenaFights.arenaFight = true;
    shown = labels();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(stripDrawn());
}

// The colours tell the markers apart: the era's guardians, the red BOSS and
// the pale blue Crossroads. On the strip, as drawn over a bright sky, each
// label keeps a colour nearer its own than either other marker's, in every
// chapter; the strip's see-through fill once washed all three to near white.
TEST_F(CompassTest, MarkersKeepTheirOwnColoursOnTheStrip)
{
    // Sums the channel differences, from 0 to 765. BOSS against Crossroads gives 55 + 120 + 145 =
    // 320.
    const auto distance = [](sf::Color a, sf::Color b)
    {
        const auto d = [](std::uint8_t x, std::uint8_t y) { return std::abs(static_cast<int>(x) - static_cast<int>(y)); };
        return d(a.r, b.r) + d(a.g, b.g) + d(a.b, b.b);
    };
    // Counts of the labels really compared. Without them the loops would also pass when a marker
    // was not drawn at all.
    std::size_t guardiansOnStrip = 0;
    std::size_t bossesOnStrip = 0;
    std::size_t crossroadsOnStrip = 0;
    for (int chapter = 0; chapter < caseCount; ++chapter)
    {
        game.level = buildLevel(chapter);
        game.activeCharacter->state.position = game.level.start + Vec3{0.0f, 0.0f, 30.0f};
        const sf::Color guardian = eraColour(game.level.era, 5);
        const std::vector<std::pair<std::string, sf::Color>> own = {
            {"Guardian", guardian}, {"BOSS", sf::Color(255, 110, 110)}, {"Crossroads", sf::Color(200, 230, 255)}};
        for (const bool guardiansBeaten : {false, true})
        {
            // BOSS needs the guardians beaten and the guardians' own labels need them standing, so
            // one pass could not cover both.
            for (int i = 0; i < 4; ++i)
                game.level.arenas[static_cast<std::size_t>(i)].beaten = guardiansBeaten;
            labels();
            for (const DrawnItem& item : drawn)
            {
                // Keeps texts whose bottom edge is at 35 or higher on the screen; those further
                // down are not judged.
                if (item.kind != 't' || compat::rectTop(item.area) + compat::rectHeight(item.area) > 32.0f + 3.0f)
                    continue;
                const sf::Color seen(item.fill.r, item.fill.g, item.fill.b);
                for (const auto& [kind, colour] : own)
                {
                    if (item.text.find(kind) == std::string::npos)
                        continue;
                    guardiansOnStrip += kind == "Guardian";
                    bossesOnStrip += kind == "BOSS";
                    crossroadsOnStrip += kind == "Crossroads";
                    for (const auto& [otherKind, other] : own)
                    {
                        // If an era's guardian colour equals another marker's, the distance
                        // between them is 0 and no drawn colour could be strictly nearer to one of
                        // them, so that pair is skipped.
                        if (otherKind != kind && distance(other, colour) > 0)
                        {
                            EXPECT_LT(distance(seen, colour), distance(seen, other))
                                << "chapter " << chapter + 1 << ": \"" << item.text << "\" drawn in ("
                                << int(seen.r) << ", " << int(seen.g) << ", " << int(seen.b) << ") reads as "
                                << otherKind;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(guardiansOnStrip, 0u);
    EXPECT_GT(bossesOnStrip, 0u);
    EXPECT_GT(crossroadsOnStrip, 0u);
}

// Labels at the ends of the strip are pulled in to lie on it (270 to 690), so
// a long label never hangs out over the hearts or the corner texts.
TEST(Compass, LabelsAtTheEndsStayOnTheStrip)
{
    std::vector<CompassMarker> markers;
    // Straight behind, so it is held at an end and gets an arrow. That makes 12 characters, 108
    // wide: centred on 284 the label would begin at 230, and on 676 it would end at 730.
    addCompassMarker(markers, Vec3{}, 0.0f, Vec3{0.0f, 0.0f, -20.5f}, "Guardian 3", sf::Color::White);
    // The bearing is about -1.62, which puts the centre near 661.5. Even at 10 characters, 90
    // wide, the label would end at 706.5 and has to move left.
    addCompassMarker(markers, Vec3{}, 0.0f, Vec3{-20.0f, 0.0f, -1.0f}, "Guardian 4", sf::Color::White);
    ASSERT_EQ(markers.size(), 2u);
    const auto widthOf = [](const CompassMarker& marker) { return 9.0f * static_cast<float>(marker.label.size()); };
    placeCompassRows(markers, widthOf);
    for (const CompassMarker& marker : markers)
    {
        const float halfWidth = widthOf(marker) / 2.0f;
        EXPECT_GE(marker.x - halfWidth, 270.0f) << marker.label;
        EXPECT_LE(marker.x + halfWidth, 690.0f) << marker.label;
    }
}

// However crowded, the markers keep to two rows with a gap between the labels
// of a row, on the strip; what two rows cannot hold is left out, the last
// marker added first.
TEST(Compass, TwoRowsHoldTheMarkersWithGapsBetween)
{
    struct Row
    {
        const char* name;
        std::vector<float> xs;
        float width;
        // Left limit of the lower row only; the top row starts at 270 whatever this says.
        float lowerRowsLeft;
        // Markers left afterwards. With gaps of 8, three labels of 130 take 406 of the strip's
        // 420, so two rows hold six and the seventh goes.
        std::size_t kept;
    };
    // At width 100 a fourth label in a row would need 424, so a row holds three. With the lower
    // row starting at 362, 328 units remain, still enough for the 316 that three take.
    const Row rows[] = {
        {"five on one spot", {480, 480, 480, 480, 480}, 110.0f, 270.0f, 5},
        {"five at the left end", {284, 284, 290, 300, 284}, 100.0f, 270.0f, 5},
        {"the debug panel holds the lower left", {284, 300, 320, 340}, 100.0f, 362.0f, 4},
        {"seven too wide for two rows", {300, 350, 400, 450, 500, 550, 600}, 130.0f, 270.0f, 6},
    };
    for (const Row& row : rows)
    {
        std::vector<CompassMarker> markers(row.xs.size());
        for (std::size_t i = 0; i < markers.size(); ++i)
        {
            markers[i].x = row.xs[i];
            markers[i].label = "Marker " + std::to_string(i);
        }
        // The call may shrink markers, and the rows come back for the survivors, so the loop below
        // goes by the new size.
        const std::vector<int> rowsOf =
            placeCompassRows(markers, [&](const CompassMarker&) { return row.width; }, row.lowerRowsLeft);
        ASSERT_EQ(markers.size(), row.kept) << row.name;
        ASSERT_EQ(rowsOf.size(), row.kept) << row.name;
        const float half = row.width / 2.0f;
        for (std::size_t i = 0; i < markers.size(); ++i)
        {
            EXPECT_TRUE(rowsOf[i] == 0 || rowsOf[i] == 1) << row.name;
            EXPECT_GE(markers[i].x - half, (rowsOf[i] == 0 ? 270.0f : row.lowerRowsLeft) - 0.01f) << row.name;
            EXPECT_LE(markers[i].x + half, 690.0f) << row.name;
            for (std::size_t j = i + 1; j < markers.size(); ++j)
            {
                if (rowsOf[j] == rowsOf[i])
                {
                    // Labels of equal width with a gap of 8 have their centres width + 8 apart;
                    // the 0.01 allows for float rounding.
                    EXPECT_GE(std::abs(markers[j].x - markers[i].x), row.width + 8.0f - 0.01f) << row.name;
                }
            }
        }
    }
    // The markers left out are the last ones added.
    std::vector<CompassMarker> crowd(7);
    for (std::size_t i = 0; i < crowd.size(); ++i)
    {
        crowd[i].x = 300.0f + 50.0f * static_cast<float>(i);
        crowd[i].label = "Marker " + std::to_string(i);
    }
    // The vector comes back in x order, so the label rather than the index tells which marker was
    // added last.
    placeCompassRows(crowd, [](const CompassMarker&) { return 130.0f; });
    for (const CompassMarker& marker : crowd)
        EXPECT_NE(marker.label, "Marker 6");
}

// On the HUD, with the labels and distances measured as wide as the bold font
// draws them, wider than a guess of 4.5 units a character each side: turning
// round with every marker up, no two texts of the compass ever touch, and none
// drops below the second row.
TEST_F(CompassTest, LabelsNeverTouchAndKeepToTwoRows)
{
    // Takes the place of font measuring: 10 characters at size 10 are 68 wide, plus the outline on
    // both sides. It must be set before labels() draws, since the placement depends on the widths.
    game.textMeasure = [](const std::string& text, unsigned size, float outline)
    {
        const float width = 0.68f * static_cast<float>(size * text.size()) + 2.0f * outline;
        return sf::FloatRect({0.0f, 0.0f}, {width, static_cast<float>(size)});
    };
    const Vec3 spots[] = {game.level.start + Vec3{0.0f, 0.0f, 30.0f}, game.level.start + Vec3{0.0f, 0.0f, -40.0f},
                          game.level.arenas[1].centre + Vec3{6.0f, 0.0f, 0.0f}};
    for (const Vec3& spot : spots)
    {
        game.activeCharacter->state.position = spot;
        for (int turn = 0; turn < 72; ++turn)
        {
            // One step is 5 degrees, so 72 of them make a full circle.
            game.camera.yaw = 0.0872665f * static_cast<float>(turn);
            labels();
            std::vector<DrawnItem> texts;
            // Takes names and distances alike, from a band 4 units wider than the strip on each
            // side. Tops down to 75 are let through so that one between 70 and 75 reaches the
            // check below and fails it.
            for (const DrawnItem& item : drawn)
                if (item.kind == 't' && compat::rectTop(item.area) < 75.0f &&
                    compat::rectLeft(item.area) >= 266.0f && compat::rectLeft(item.area) < 694.0f)
                    texts.push_back(item);
            for (const DrawnItem& item : texts)
                EXPECT_LT(compat::rectTop(item.area), 70.0f) << item.text;
            for (std::size_t i = 0; i < texts.size(); ++i)
                for (std::size_t j = i + 1; j < texts.size(); ++j)
                {
                    const sf::FloatRect& a = texts[i].area;
                    const sf::FloatRect& b = texts[j].area;
                    const bool sameLine = compat::rectTop(a) < compat::rectTop(b) + compat::rectHeight(b) &&
                                          compat::rectTop(b) < compat::rectTop(a) + compat::rectHeight(a);
                    // The larger difference is the free space, whichever text is on the left: 300
                    // to 390 and 400 to 480 give max(10, -180) = 10. Overlapping texts give a
                    // negative number.
                    const float apart = std::max(compat::rectLeft(b) - (compat::rectLeft(a) + compat::rectWidth(a)),
                                                 compat::rectLeft(a) - (compat::rectLeft(b) + compat::rectWidth(b)));
                    if (sameLine)
                    {
                        EXPECT_GE(apart, 4.0f) << texts[i].text << " and " << texts[j].text << " at turn " << turn;
                    }
                }
        }
    }
}
