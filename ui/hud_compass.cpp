// The compass strip of the play HUD: a marker for every unbeaten arena and
// for the Crossroads, placed by bearing from the camera, in rows that keep
// their labels apart.
#include "ui/hud_compass.hpp"

#include "core/game.hpp"
#include "core/maths.hpp"
#include "render/model_drawer.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace
{
const float compassSpan = 1.75f;  // radians from the heading to the strip's end

// Into [-pi, pi].
float wrapAngle(float angle)
{
    return std::remainder(angle, 2.0f * pi);
}
}  // namespace

void addCompassMarker(std::vector<CompassMarker>& markers, const Vec3& from, float cameraYaw,
                      const Vec3& position, const std::string& label, sf::Color colour)
{
    const float dx = position.x - from.x;
    const float dz = position.z - from.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance < 4.0f)
        return;
    const float angle = wrapAngle(std::atan2(dx, dz) - cameraYaw);
    CompassMarker marker;
    marker.offScreen = std::fabs(angle) > compassSpan;
    marker.x = 480.0f - 196.0f * std::clamp(angle / compassSpan, -1.0f, 1.0f);
    marker.label = label;
    if (marker.offScreen)
        marker.label = angle > 0.0f ? "< " + label : label + " >";
    marker.distance = std::to_string(static_cast<int>(distance)) + "m";
    marker.colour = colour;
    if (marker.offScreen)
        marker.colour.a = static_cast<std::uint8_t>(0.65f * static_cast<float>(colour.a));
    markers.push_back(marker);
}

namespace
{
const float stripLeft = 270.0f;   // the strip's ends, view x
const float stripRight = 690.0f;
const float stripMargin = 4.0f;   // kept free inside each end
const float labelGap = 8.0f;      // kept free between two labels of a row

// Slides the markers of one row, in x order, as little as they must to keep
// labelGap between neighbours and lie between `left` and the strip's right
// end. Returns the distance they moved in all, or nothing when they cannot fit.
std::optional<float> fitRow(std::vector<float>& xs, const std::vector<float>& halves, float left)
{
    const std::vector<float> wanted = xs;
    const float right = stripRight - stripMargin;
    for (std::size_t i = 0; i < xs.size(); ++i)
    {
        const float from = i == 0 ? left : xs[i - 1] + halves[i - 1] + labelGap;
        xs[i] = std::max(xs[i], from + halves[i]);
    }
    for (std::size_t i = xs.size(); i-- > 0;)
    {
        const float to = i + 1 == xs.size() ? right : xs[i + 1] - halves[i + 1] - labelGap;
        xs[i] = std::min(xs[i], to - halves[i]);
    }
    if (!xs.empty() && xs[0] - halves[0] < left - 0.01f)
        return std::nullopt;
    float moved = 0.0f;
    for (std::size_t i = 0; i < xs.size(); ++i)
        moved += std::abs(xs[i] - wanted[i]);
    return moved;
}

struct RowChoice
{
    std::vector<int> rows;
    std::vector<float> xs;
    float moved = 0.0f;
};

// Every way to share the markers (in x order) between the two rows, the one
// that moves them least; on a tie the first found, which keeps the leftmost
// markers on the top row.
std::optional<RowChoice> bestRows(const std::vector<float>& xs, const std::vector<float>& halves, float lowerRowsLeft)
{
    const std::size_t count = xs.size();
    std::optional<RowChoice> best;
    for (unsigned mask = 0; mask < (1u << count); ++mask)
    {
        RowChoice choice{std::vector<int>(count), xs, 0.0f};
        for (std::size_t i = 0; i < count; ++i)
            choice.rows[i] = static_cast<int>(mask >> (count - 1 - i) & 1u);
        bool fits = true;
        for (int row = 0; row < 2 && fits; ++row)
        {
            std::vector<std::size_t> members;
            std::vector<float> rowXs;
            std::vector<float> rowHalves;
            for (std::size_t i = 0; i < count; ++i)
            {
                if (choice.rows[i] != row)
                    continue;
                members.push_back(i);
                rowXs.push_back(xs[i]);
                rowHalves.push_back(halves[i]);
            }
            const float left = row == 0 ? stripLeft + stripMargin : std::max(stripLeft + stripMargin, lowerRowsLeft);
            const std::optional<float> moved = fitRow(rowXs, rowHalves, left);
            fits = moved.has_value();
            for (std::size_t k = 0; fits && k < members.size(); ++k)
                choice.xs[members[k]] = rowXs[k];
            choice.moved += moved.value_or(0.0f);
        }
        if (fits && (!best || choice.moved < best->moved - 0.01f))
            best = choice;
    }
    return best;
}
} // namespace

std::vector<int> placeCompassRows(std::vector<CompassMarker>& markers,
                                  const std::function<float(const CompassMarker&)>& widthOf, float lowerRowsLeft)
{
    // Markers past what two rows can hold go, the last added first; the strip
    // never shows more than five, and ten bounds the ways tried.
    if (markers.size() > 10)
        markers.resize(10);
    while (!markers.empty())
    {
        std::vector<CompassMarker> sorted = markers;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const CompassMarker& a, const CompassMarker& b) { return a.x < b.x; });
        std::vector<float> xs;
        std::vector<float> halves;
        for (const CompassMarker& marker : sorted)
        {
            xs.push_back(marker.x);
            halves.push_back(widthOf(marker) / 2.0f);
        }
        if (const std::optional<RowChoice> choice = bestRows(xs, halves, lowerRowsLeft))
        {
            for (std::size_t i = 0; i < sorted.size(); ++i)
                sorted[i].x = choice->xs[i];
            markers = sorted;
            return choice->rows;
        }
        markers.pop_back();
    }
    return {};
}

// Guardians first, the boss once every guardian is beaten, then the way home.
void ZentTimewheel::drawCompass()
{
    if (arenaFights.arenaFight || level.arenas.size() < 5)
        return;
    // Dark enough over a bright sky that the markers' colours read as they
    // are: at alpha 150 the text rule had to lift all three to near white.
    drawRect({270.0f, 8.0f}, {420.0f, 24.0f}, sf::Color(15, 12, 35, 220), sf::Color(255, 255, 255, 70), 1.0f);
    drawRect({479.0f, 8.0f}, {2.0f, 24.0f}, sf::Color(255, 255, 255, 120), sf::Color::Transparent, 0.0f);

    const Vec3 from = localPlayers[0].state.position;
    const float yaw = localPlayers[0].camera.yaw;
    std::vector<CompassMarker> markers;
    bool guardianLeft = false;
    for (int i = 0; i < 4; ++i)
    {
        const Arena& arena = level.arenas[static_cast<std::size_t>(i)];
        if (arena.beaten)
            continue;
        guardianLeft = true;
        addCompassMarker(markers, from, yaw, arena.centre, "Guardian " + std::to_string(i + 1),
                         eraColour(level.era, 5));
    }
    if (!guardianLeft && !level.arenas[4].beaten)
        addCompassMarker(markers, from, yaw, level.arenas[4].centre, "BOSS", sf::Color(255, 110, 110));
    if (!chapterPlay.atCrossroads)
        addCompassMarker(markers, from, yaw, level.start, "Crossroads", sf::Color(200, 230, 255));

    // A marker is as wide as its label or, on the strip, its distance under it,
    // as measured. The open debug panel holds the left below the first row.
    const auto widthOf = [&](const CompassMarker& marker)
    {
        const float label = textWidth(marker.label, 15, 2.0f);
        return marker.offScreen ? label : std::max(label, textWidth(marker.distance, 12, 1.5f));
    };
    const std::vector<int> rows =
        placeCompassRows(markers, widthOf, settings.debug && debugState.debugPanel ? 362.0f : stripLeft);
    for (std::size_t i = 0; i < markers.size(); ++i)
    {
        const CompassMarker& marker = markers[i];
        const float rowY = 30.0f * static_cast<float>(rows[i]);
        drawText(marker.label, {marker.x, 10.0f + rowY}, 15, marker.colour, alignCentre, 2.0f,
                 sf::Color(0, 0, 0, 200));
        if (!marker.offScreen)
            drawText(marker.distance, {marker.x, 28.0f + rowY}, 12, sf::Color(230, 230, 245, 200), alignCentre, 1.5f,
                     sf::Color(0, 0, 0, 160));
    }
}
