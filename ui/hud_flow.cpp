// The HUD's one layout rule: boxes drawn while the flow records hold their
// place; a placed piece takes the free place nearest its own, a timed text
// with none waits, and headlines take turns; a text too wide for its column
// shrinks a little, then wraps.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "core/sfml_compat.hpp"
#include "ui/hud.hpp"
#include "ui/text_fit.hpp"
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

// Edges closer than this count as meeting, not crossing: the places tried are
// worked out from other boxes' edges and carry the floats' rounding.
constexpr float slack = 0.01f;

// Whether the box moved to `top` comes nearer than the gap to a taken one.
bool blocked(const std::vector<sf::FloatRect>& taken, const sf::FloatRect& box, float top)
{
    const float left = compat::rectLeft(box);
    const float right = rightOf(box);
    const float bottom = top + compat::rectHeight(box);
    for (const sf::FloatRect& other : taken)
    {
        const bool across = std::min(right, rightOf(other)) - std::max(left, compat::rectLeft(other)) > slack;
        const bool down =
            std::min(bottom + hudGap, bottomOf(other)) - std::max(top - hudGap, compat::rectTop(other)) > slack;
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
    return width < viewWidth && height < viewHeight && width > 3.0f && height > 3.0f;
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
    const float highest = band.downOnly ? std::max(band.top, wanted) : band.top;
    const float lowest = band.bottom - height;
    // The free places lie between the band's edges and the taken boxes' edges
    // (less the gap), so the nearest one is the place asked for or one of those.
    std::vector<float> candidates = {wanted, highest, lowest};
    for (const sf::FloatRect& other : taken)
    {
        candidates.push_back(bottomOf(other) + hudGap);
        candidates.push_back(compat::rectTop(other) - hudGap - height);
    }
    std::optional<float> best;
    float bestDistance = 0.0f;
    for (float top : candidates)
    {
        if (top < highest - slack || top > lowest + slack || blocked(taken, box, top))
            continue;
        const float distance = std::abs(top - wanted);
        const bool nearer = !best || distance < bestDistance - slack;
        const bool lowerOnATie = best && std::abs(distance - bestDistance) <= slack && top > *best;
        if (nearer || lowerOnATie)
        {
            best = top;
            bestDistance = distance;
        }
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

HudColumn bannerColumn(int player, bool splitScreen)
{
    if (!splitScreen)
        return {};
    return {player == 0 ? 240.0f : 720.0f, 440.0f};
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
    return hudFlow.layoutOnly;
}

bool ZentTimewheel::drawsNothing() const
{
    return hudFlow.capturing || hudFlow.layoutOnly;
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

HudPlacing ZentTimewheel::placeOnHud(const HudBand& band, const std::function<void()>& draw,
                                     std::optional<HudNote> note)
{
    const std::vector<sf::FloatRect> boxes = dryRun(draw);
    if (boxes.empty())
    {
        // What holds no place is drawn as it stands; a layout draws nothing.
        if (!drawsNothing())
            draw();
        return HudPlacing::Empty;
    }
    const sf::FloatRect box = unionOf(boxes);
    std::optional<float> top = freeTop(hudFlow.taken, box, band);
    // A piece that would not fit even on an empty HUD never will: rather than
    // wait for ever it is drawn where it asked.
    if (!top && !freeTop({}, box, band))
        top = compat::rectTop(box);
    if (!top)
    {
        if (note)
            waitOnHud(*note);
        return HudPlacing::Waiting;
    }
    const sf::Vector2f before = hudFlow.offset;
    hudFlow.offset.y += *top - compat::rectTop(box);
    draw();
    hudFlow.offset = before;
    return HudPlacing::Placed;
}

// The big titles and banners in the middle of the view read one at a time:
// the first in the drawing order that shows holds the column's headline, and
// the others wait their turn with their seconds kept.
void ZentTimewheel::placeHeadline(std::optional<HudNote> note, const std::function<void()>& draw)
{
    if (!hudFlow.headlineShown)
    {
        hudFlow.headlineShown = placeOnHud(HudBand{}, draw, note) == HudPlacing::Placed;
        return;
    }
    if (note && !dryRun(draw).empty())
        waitOnHud(*note);
}

void ZentTimewheel::waitOnHud(HudNote note)
{
    hudFlow.waiting |= 1u << static_cast<unsigned>(note);
}

namespace
{

// The one place that says which timer holds the seconds left of each timed
// text. The radio line has none of its own here: its queue counts the front
// line's time up.
template <typename Game>
auto noteTimer(Game& game, HudNote note) -> decltype(&game.hudTimers.regionBanner)
{
    switch (note)
    {
    case HudNote::Radio:
        return nullptr;
    case HudNote::RegionBanner:
        return &game.hudTimers.regionBanner;
    case HudNote::BossTitle:
        return &game.arenaFights.bossBannerTime;
    case HudNote::BeatenBanner:
        return &game.arenaFights.portalHintTime;
    case HudNote::MasteryToast:
        return &game.hudTimers.masteryToastTime;
    case HudNote::MultiversalBanner:
        return &game.hudTimers.multiversalBannerTime;
    case HudNote::MagicNotice:
        return &game.spellEffects.noticeTime;
    case HudNote::PuzzleBanner:
        return &game.hudTimers.puzzleBannerTime;
    case HudNote::ComplexityBanner:
        return &game.hudTimers.complexityBanner;
    case HudNote::Payout:
        return &game.hudTimers.comboTextTime;
    case HudNote::Hint:
        return &game.hudTimers.hintTextTime;
    case HudNote::RelicMessage:
        return &game.hudTimers.relicTextTime;
    case HudNote::BridgeMessage:
        return &game.hudTimers.bridgeMessageTime;
    }
    return nullptr;
}

} // namespace

float ZentTimewheel::hudNoteTime(HudNote note) const
{
    if (note == HudNote::Radio)
        return radio.empty() ? 0.0f : 1.0f;
    const float* timer = noteTimer(*this, note);
    return timer ? *timer : 0.0f;
}

void ZentTimewheel::countDownHudNote(HudNote note, float dt)
{
    if (float* timer = noteTimer(*this, note))
        countDown(*timer, hudTimers.step(note, dt));
}

// The places are worked out from the frame as it stands, without drawing it,
// so a run that draws only some frames plays the same as one that draws all.
// Most frames show no timed text and skip the work.
void ZentTimewheel::updateHudWaits()
{
    bool shown = false;
    for (unsigned note = 0; note < hudNoteCount; ++note)
        shown = shown || hudNoteTime(static_cast<HudNote>(note)) > 0.0f;
    hudTimers.waiting = shown ? layoutPlayHud() : 0u;
}

float BannerLines::extraHeight() const
{
    return pitch * static_cast<float>(std::max<std::size_t>(lines.size(), 1) - 1);
}

BannerLines ZentTimewheel::fitBannerText(const std::string& text, unsigned size, float outlineThickness,
                                         float maxWidth, WrapGroups groups) const
{
    const auto widthOf = [&](const std::string& line, unsigned lineSize)
    { return textWidth(line, lineSize, outlineThickness); };
    const FittedText fitted = fitBanner(text, size, maxWidth, widthOf, groups);
    const float pitch = fitted.lines.size() > 1 ? std::round(1.25f * static_cast<float>(fitted.size)) : 0.0f;
    return {fitted.lines, fitted.size, pitch};
}

float ZentTimewheel::drawBannerText(const std::string& text, sf::Vector2f position, unsigned size, sf::Color fill,
                                    float outlineThickness, sf::Color outline, float maxWidth)
{
    return drawBannerLines(fitBannerText(text, size, outlineThickness, maxWidth), position, fill, outlineThickness,
                           outline);
}

// The lines were fitted with the measure they are drawn with: each is drawn
// as it stands.
float ZentTimewheel::drawBannerLines(const BannerLines& fit, sf::Vector2f position, sf::Color fill,
                                     float outlineThickness, sf::Color outline)
{
    for (std::size_t i = 0; i < fit.lines.size(); ++i)
        drawText(fit.lines[i], {position.x, position.y + fit.pitch * static_cast<float>(i)}, fit.size, fill,
                 alignCentre, outlineThickness, outline);
    return fit.extraHeight();
}

float ZentTimewheel::drawColumnText(const std::string& text, float y, unsigned size, sf::Color fill,
                                    float outlineThickness, sf::Color outline)
{
    return drawBannerText(text, {hudFlow.column.centre, y}, size, fill, outlineThickness, outline, hudFlow.column.width);
}
