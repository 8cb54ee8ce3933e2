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

namespace
{
const float compassSpan = 1.75f;  // radians from the heading to the strip's end
const std::size_t compassRows = 2;  // rows of labels the strip keeps to while they fit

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

std::vector<int> placeCompassRows(std::vector<CompassMarker>& markers, float lowerRowsLeft)
{
    // A label near an end of the strip is pulled in until it lies on the strip
    // (270 to 690, 4 to spare), so it never hangs over the hearts beside it.
    for (CompassMarker& marker : markers)
    {
        const float halfWidth = 4.5f * static_cast<float>(marker.label.size()) + 4.0f;
        marker.x = std::clamp(marker.x, 270.0f + halfWidth, std::max(690.0f - halfWidth, 270.0f + halfWidth));
    }
    std::stable_sort(markers.begin(), markers.end(),
                     [](const CompassMarker& a, const CompassMarker& b) { return a.x < b.x; });
    std::vector<float> rowEnds;
    std::vector<int> rows;
    for (CompassMarker& marker : markers)
    {
        const float halfWidth = 4.5f * static_cast<float>(marker.label.size());
        std::size_t row = 0;
        while (row < rowEnds.size() && rowEnds[row] > marker.x - halfWidth)
            ++row;
        // Below the first row a label keeps right of whatever holds the left.
        if (row > 0 && marker.x - halfWidth < lowerRowsLeft && lowerRowsLeft + 2.0f * halfWidth <= 690.0f)
        {
            marker.x = lowerRowsLeft + halfWidth;
            row = 1;
            while (row < rowEnds.size() && rowEnds[row] > marker.x - halfWidth)
                ++row;
        }
        // Past the second row a marker slides right along the row that ends
        // first, while it still fits on the strip: the strip keeps to two
        // rows and the column under it stays free.
        if (row >= compassRows)
        {
            const std::size_t first = rowEnds[0] <= rowEnds[1] ? 0 : 1;
            const float slid = rowEnds[first] + halfWidth;
            if (slid + halfWidth <= 690.0f)
            {
                row = first;
                marker.x = slid;
            }
        }
        if (row == rowEnds.size())
            rowEnds.push_back(0.0f);
        rowEnds[row] = marker.x + halfWidth + 8.0f;
        rows.push_back(static_cast<int>(row));
    }
    return rows;
}

// Guardians first, the boss once every guardian is beaten, then the way home.
void ZentTimewheel::drawCompass()
{
    if (arenaFights.arenaFight || level.arenas.size() < 5)
        return;
    drawRect({270.0f, 8.0f}, {420.0f, 24.0f}, sf::Color(15, 12, 35, 150), sf::Color(255, 255, 255, 70), 1.0f);
    drawRect({479.0f, 8.0f}, {2.0f, 24.0f}, sf::Color(255, 255, 255, 120), sf::Color::Transparent, 0.0f);

    const Vec3 from = activeCharacter->state.position;
    const float yaw = camera.yaw;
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

    // The open debug panel holds the left below the strip's first row.
    const std::vector<int> rows = placeCompassRows(markers, settings.debug && debugState.debugPanel ? 362.0f : 270.0f);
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
