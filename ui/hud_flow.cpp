// The HUD's one layout rule: boxes drawn while the flow records hold their
// place; a placed piece takes the free place nearest its own; a text too wide
// for the view shrinks a little, then wraps.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "ui/hud.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>

namespace
{

float bottomOf(const sf::FloatRect& box)
{
    return compat::rectTop(box) + compat::rectHeight(box);
}

float rightOf(const sf::FloatRect& box)
{
    return compat::rectLeft(box) + compat::rectWidth(box);
}

// Whether the box moved to `top` comes nearer than the gap to a taken one.
bool blocked(const std::vector<sf::FloatRect>& taken, const sf::FloatRect& box, float top)
{
    const float left = compat::rectLeft(box);
    const float right = rightOf(box);
    const float bottom = top + compat::rectHeight(box);
    for (const sf::FloatRect& other : taken)
    {
        const bool across = std::min(right, rightOf(other)) - std::max(left, compat::rectLeft(other)) > 0.0f;
        const bool down = std::min(bottom + hudGap, bottomOf(other)) - std::max(top - hudGap, compat::rectTop(other)) > 0.0f;
        if (across && down)
            return true;
    }
    return false;
}

} // namespace

bool holdsPlace(const sf::FloatRect& box)
{
    const float width = compat::rectWidth(box);
    const float height = compat::rectHeight(box);
    return width < 960.0f && height < 540.0f && width > 3.0f && height > 3.0f;
}

sf::FloatRect unionOf(const std::vector<sf::FloatRect>& boxes)
{
    if (boxes.empty())
        return {};
    float left = compat::rectLeft(boxes[0]);
    float top = compat::rectTop(boxes[0]);
    float right = rightOf(boxes[0]);
    float bottom = bottomOf(boxes[0]);
    for (const sf::FloatRect& box : boxes)
    {
        left = std::min(left, compat::rectLeft(box));
        top = std::min(top, compat::rectTop(box));
        right = std::max(right, rightOf(box));
        bottom = std::max(bottom, bottomOf(box));
    }
    return compat::makeRect(left, top, right - left, bottom - top);
}

std::optional<float> freeTop(const std::vector<sf::FloatRect>& taken, const sf::FloatRect& box, const HudBand& band)
{
    const float wanted = compat::rectTop(box);
    const float height = compat::rectHeight(box);
    // The place asked for, and every place just below or just above a taken box.
    std::vector<float> candidates = {wanted};
    for (const sf::FloatRect& other : taken)
    {
        candidates.push_back(bottomOf(other) + hudGap);
        candidates.push_back(compat::rectTop(other) - hudGap - height);
    }
    std::optional<float> best;
    for (float top : candidates)
    {
        if (band.downOnly && top < wanted)
            continue;
        if (top < band.top || top + height > band.bottom || blocked(taken, box, top))
            continue;
        const float distance = std::abs(top - wanted);
        if (!best || distance < std::abs(*best - wanted) || (distance == std::abs(*best - wanted) && top > *best))
            best = top;
    }
    return best;
}

std::vector<std::string> regionLineRows(const std::string& line, float width,
                                        const std::function<float(const std::string&)>& widthOf)
{
    const std::size_t split = line.find("   Guardians");
    if (widthOf(line) <= width || split == std::string::npos)
        return {line};
    return {line.substr(0, split), line.substr(split + 3)};
}

void ZentTimewheel::startHudFlow()
{
    hudFlow = HudFlow{};
    hudFlow.recording = true;
}

void ZentTimewheel::stopHudFlow()
{
    hudFlow = HudFlow{};
}

// Pieces drawn inside a running flow (the screen's overlay, or a dry run)
// join it; drawn alone they get a flow of their own.
void ZentTimewheel::withHudFlow(const std::function<void()>& draw)
{
    if (hudFlow.recording || hudFlow.capturing)
    {
        draw();
        return;
    }
    startHudFlow();
    draw();
    stopHudFlow();
}

bool ZentTimewheel::noteDrawn(const sf::FloatRect& box)
{
    if (hudFlow.capturing)
    {
        hudFlow.captured.push_back(box);
        return true;
    }
    if (hudFlow.recording && holdsPlace(box))
        hudFlow.taken.push_back(box);
    return false;
}

std::vector<sf::FloatRect> ZentTimewheel::dryRun(const std::function<void()>& draw)
{
    const bool wasCapturing = hudFlow.capturing;
    std::vector<sf::FloatRect> outer;
    outer.swap(hudFlow.captured);
    hudFlow.capturing = true;
    draw();
    std::vector<sf::FloatRect> boxes;
    boxes.swap(hudFlow.captured);
    hudFlow.captured.swap(outer);
    hudFlow.capturing = wasCapturing;
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const sf::FloatRect& box) { return !holdsPlace(box); }),
                boxes.end());
    return boxes;
}

void ZentTimewheel::reserveOnHud(const std::function<void()>& draw)
{
    for (const sf::FloatRect& box : dryRun(draw))
        hudFlow.taken.push_back(box);
}

bool ZentTimewheel::placeOnHud(const HudBand& band, const std::function<void()>& draw)
{
    const std::vector<sf::FloatRect> boxes = dryRun(draw);
    if (boxes.empty())
    {
        draw();
        return true;
    }
    const sf::FloatRect box = unionOf(boxes);
    const std::optional<float> top = freeTop(hudFlow.taken, box, band);
    // No free place: the piece waits for one.
    if (!top)
        return false;
    const sf::Vector2f before = hudFlow.offset;
    hudFlow.offset.y += *top - compat::rectTop(box);
    draw();
    hudFlow.offset = before;
    return true;
}

float ZentTimewheel::drawBannerText(const std::string& text, sf::Vector2f position, unsigned size, sf::Color fill,
                                    float outlineThickness, sf::Color outline, float maxWidth)
{
    const auto widthAt = [&](unsigned pixels) { return compat::rectWidth(measureText(text, pixels, 0.0f)); };
    if (widthAt(size) <= maxWidth)
    {
        drawText(text, position, size, fill, alignCentre, outlineThickness, outline);
        return 0.0f;
    }
    // A fifth smaller at most, then the words go onto more lines.
    const unsigned smallest = std::max(11u, size - size / 5);
    unsigned shrunk = size;
    while (shrunk > smallest && widthAt(shrunk) > maxWidth)
        --shrunk;
    const std::vector<std::string> lines = wrapText(text, shrunk, maxWidth);
    const float pitch = std::round(1.25f * static_cast<float>(shrunk));
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        drawTextIn(maxWidth, lines[i], {position.x, position.y + pitch * static_cast<float>(i)}, shrunk, fill,
                   alignCentre, outlineThickness, outline);
    }
    return pitch * static_cast<float>(std::max<std::size_t>(lines.size(), 1) - 1);
}
