// The 2D interface toolkit: rectangles, panels, aligned and wrapped text,
// headings, hearts, magic glyphs and the button list. Everything is drawn at
// once with default render states into the game's target; nothing is kept.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "core/sfml_compat.hpp"
#include "ui/ui.hpp"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

bool Button::contains(float px, float py) const
{
    const float left = std::min(x, x + width);
    const float right = std::max(x, x + width);
    const float top = std::min(y, y + height);
    const float bottom = std::max(y, y + height);
    return left <= px && px < right && top <= py && py < bottom;
}

sf::Color scaleAlpha(float fade, sf::Color colour)
{
    colour.a = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(colour.a) * fade));
    return colour;
}

sf::Vector2f placeText(sf::Vector2f position, const sf::FloatRect& local, int align)
{
    float x = position.x;
    if (align == alignCentre)
        x = position.x - (compat::rectLeft(local) + compat::rectWidth(local) * 0.5f);
    else if (align == alignRight)
        x = position.x - (compat::rectLeft(local) + compat::rectWidth(local));
    return {std::round(x), std::round(position.y)};
}

sf::FloatRect windowInView(const sf::View& view)
{
    const sf::FloatRect viewport = view.getViewport();
    const float width = view.getSize().x / std::max(compat::rectWidth(viewport), 1e-6f);
    const float height = view.getSize().y / std::max(compat::rectHeight(viewport), 1e-6f);
    const float left = view.getCenter().x - view.getSize().x / 2.0f - compat::rectLeft(viewport) * width;
    const float top = view.getCenter().y - view.getSize().y / 2.0f - compat::rectTop(viewport) * height;
    return compat::makeRect(left, top, width, height);
}

// A text measured in a font that never opened: every glyph is empty, so each
// character is one point on the baseline (moved out by the outline, spaces
// not) and the bounds are the box around those points. Both window library
// versions then lay out the same way, and neither is asked to measure.
sf::FloatRect boundsWithoutGlyphs(const std::string& text, unsigned size, float outlineThickness)
{
    if (text.empty())
        return {};
    const float baseline = static_cast<float>(size);
    sf::Vector2f low(baseline, baseline);
    sf::Vector2f high(0.0f, 0.0f);
    for (const char c : text)
    {
        const bool blank = c == ' ' || c == '\t' || c == '\n';
        const sf::Vector2f point = blank ? sf::Vector2f(0.0f, baseline)
                                         : sf::Vector2f(-outlineThickness, baseline - outlineThickness);
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    return compat::makeRect(low.x, low.y, high.x - low.x, high.y - low.y);
}

namespace
{

// A word of a text and the run of blanks before it.
struct SpacedWord
{
    std::string word;
    std::size_t blanksBefore = 0;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool hasLetterOrDigit(const std::string& word)
{
    return std::any_of(word.begin(), word.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::vector<SpacedWord> spacedWords(const std::string& text)
{
    std::vector<SpacedWord> words;
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t start = at;
        while (start < text.size() && isBlank(text[start]))
            ++start;
        std::size_t end = start;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        if (end > start)
            words.push_back({text.substr(start, end - start), start - at});
        at = end;
    }
    return words;
}

// A group of words a wrap keeps on one line, and what stands between it and
// the group before it when both are on one line.
struct WordGroup
{
    std::string text;
    std::string joint = " ";
};

// The groups of `text`, each a run of words one blank apart; every word is a
// group of its own where the text sets none apart. A group keeps the gap
// before it, and a separator mark in that gap, as its joint.
std::vector<WordGroup> groupsOf(const std::string& text, WrapGroups rule)
{
    const std::vector<SpacedWord> words = spacedWords(text);
    const auto isMark = [&](std::size_t i) { return words[i].word == keyGroupMark; };
    const auto startsGroup = [&](std::size_t i)
    {
        return i > 0 && !isMark(i) &&
               (words[i].blanksBefore >= 2 || isMark(i - 1) ||
                (rule == WrapGroups::List && words[i - 1].word.back() == ','));
    };
    bool grouped = false;
    for (std::size_t i = 0; i < words.size(); ++i)
        grouped = grouped || startsGroup(i) || isMark(i);
    std::vector<WordGroup> groups;
    std::string separator;  // a mark waiting for the group after it
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        const std::string gap(std::max<std::size_t>(words[i].blanksBefore, 1), ' ');
        if (grouped && isMark(i))
        {
            separator = gap + words[i].word;
            continue;
        }
        // A lone mark of another kind ("-") goes with the group before it.
        const bool newGroup = startsGroup(i) && (hasLetterOrDigit(words[i].word) || isMark(i - 1));
        if (groups.empty() || !grouped || newGroup)
            groups.push_back({words[i].word, separator + gap});
        else
            groups.back().text += " " + words[i].word;
        separator.clear();
    }
    return groups;
}

// The groups laid onto lines of at most `maxWidth`, each after its joint: a
// group goes on the line while the line with it fits, else it starts the
// next; a group too wide alone breaks at its words, from a line of its own.
std::vector<std::string> wrapGroups(const std::vector<WordGroup>& groups, float maxWidth,
                                    const std::function<float(const std::string&)>& widthOf)
{
    std::vector<std::string> lines;
    std::string line;
    for (const WordGroup& group : groups)
    {
        if (!line.empty())
        {
            const std::string candidate = line + group.joint + group.text;
            if (widthOf(candidate) <= maxWidth)
            {
                line = candidate;
                continue;
            }
            lines.push_back(line);
        }
        line = group.text;
        if (group.text.find(' ') != std::string::npos && widthOf(line) > maxWidth)
        {
            std::vector<std::string> broken =
                wrapGroups(groupsOf(group.text, WrapGroups::Gaps), maxWidth, widthOf);
            line = broken.back();
            broken.pop_back();
            lines.insert(lines.end(), broken.begin(), broken.end());
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

std::vector<std::string> wrapWords(const std::string& text, float maxWidth,
                                   const std::function<float(const std::string&)>& widthOf, WrapGroups rule)
{
    return wrapGroups(groupsOf(text, rule), maxWidth, widthOf);
}

ButtonStyle buttonStyle(bool enabled, bool selected)
{
    ButtonStyle style;
    // A button that cannot be picked is as opaque as the others, so its
    // dimmer label still reads over a bright world (ui/text_contrast.hpp).
    style.fill = enabled ? (selected ? sf::Color(255, 255, 255, 235) : sf::Color(20, 16, 45, 210))
                         : sf::Color(30, 30, 40, 230);
    style.label = enabled ? (selected ? sf::Color(25, 20, 60) : sf::Color::White) : sf::Color(160, 160, 172);
    // The outline shows the cursor whether or not the button can be picked.
    style.outline = selected ? sf::Color(120, 220, 255) : sf::Color(255, 255, 255, 70);
    style.outlineThickness = selected ? 3.0f : 1.5f;
    return style;
}

unsigned buttonLabelSize(const Button& button)
{
    return button.height < 50.0f && button.label.size() + button.labelTail.size() > 30 ? 15u : 19u;
}

namespace
{

sf::Vector2f polar(sf::Vector2f centre, float radius, float angle)
{
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

void addSegment(sf::VertexArray& lines, sf::Vector2f a, sf::Vector2f b, sf::Color colour)
{
    lines.append(sf::Vertex(a, colour));
    lines.append(sf::Vertex(b, colour));
}

} // namespace

sf::VertexArray buildMagicGlyph(sf::Vector2f centre, float radius, sf::Color colour, double rotation)
{
    const sf::Color dim = scaleAlpha(0.6f, colour);
    sf::VertexArray lines(sf::PrimitiveType::Lines);
    // Each part's turn in one turn, taken while the rotation is still a double.
    const float outerTurn = clockAngle(rotation);
    const float tickTurn = clockAngle(-0.6 * rotation);
    const float spokeTurn = clockAngle(1.4 * rotation);

    // An outer ring that turns and two fixed inner rings.
    for (int i = 0; i < 48; ++i)
    {
        const float a0 = static_cast<float>(i) * 2.0f * pi / 48.0f;
        const float a1 = static_cast<float>(i + 1) * 2.0f * pi / 48.0f;
        addSegment(lines, polar(centre, radius, a0 + outerTurn), polar(centre, radius, a1 + outerTurn), colour);
        addSegment(lines, polar(centre, 0.86f * radius, a0), polar(centre, 0.86f * radius, a1), dim);
        addSegment(lines, polar(centre, 0.42f * radius, a0), polar(centre, 0.42f * radius, a1), dim);
    }

    // Two squares turning against each other make an eight-pointed star.
    const float bases[2] = {clockAngle(0.8 * rotation), pi / 4.0f + clockAngle(-0.8 * rotation)};
    for (float base : bases)
    {
        for (int k = 0; k < 4; ++k)
        {
            const float from = base + static_cast<float>(k) * pi / 2.0f;
            addSegment(lines, polar(centre, 0.8f * radius, from), polar(centre, 0.8f * radius, from + pi / 2.0f),
                       colour);
        }
    }

    // Ticks, every third one long.
    for (int k = 0; k < 24; ++k)
    {
        const float angle = static_cast<float>(k) * 2.0f * pi / 24.0f + tickTurn;
        const float inner = k % 3 == 0 ? 0.62f : 0.88f;
        addSegment(lines, polar(centre, inner * radius, angle), polar(centre, 0.98f * radius, angle), dim);
    }

    // Six spokes in the middle.
    for (int k = 0; k < 6; ++k)
    {
        const float angle = static_cast<float>(k) * pi / 3.0f + spokeTurn;
        addSegment(lines, polar(centre, 0.1f * radius, angle), polar(centre, 0.42f * radius, angle), colour);
    }
    return lines;
}

sf::FloatRect ZentTimewheel::measureText(const std::string& text, unsigned size, float outlineThickness) const
{
    if (textMeasure)
        return textMeasure(text, size, outlineThickness);
    if (!compat::fontOpened(font))
        return boundsWithoutGlyphs(text, size, outlineThickness);
    // The HUD measures the same texts in every frame, and twice while a timed
    // text shows (its layout, then its drawing): the bounds are kept, and all
    // are let go once there are many.
    std::string key = std::to_string(size) + ' ' + std::to_string(outlineThickness) + ' ';
    key += text;
    if (const auto kept = measuredTexts.find(key); kept != measuredTexts.end())
        return kept->second;
    if (measuredTexts.size() >= 4096)
        measuredTexts.clear();
    sf::Text object = compat::makeText(sf::String::fromUtf8(text.begin(), text.end()), font, size);
    object.setOutlineThickness(outlineThickness);
    return measuredTexts[key] = object.getLocalBounds();
}

float ZentTimewheel::textWidth(const std::string& text, unsigned size, float outlineThickness) const
{
    return compat::rectWidth(measureText(text, size, outlineThickness));
}

void ZentTimewheel::drawRect(sf::Vector2f position, sf::Vector2f size, sf::Color fill, sf::Color outline,
                             float outlineThickness)
{
    position += hudFlow.offset;
    const sf::FloatRect area = compat::makeRect(std::min(position.x, position.x + size.x),
                                                std::min(position.y, position.y + size.y), std::abs(size.x),
                                                std::abs(size.y));
    if (noteDrawn(area))
        return;
    if (drawLog)
        drawLog->push_back({'r', position, size, fill, outline, outlineThickness, {}, 0, 0, area});
    if (fill.a > 0)
        noteLayer({area, fill, true});
    if (!target)
        return;
    sf::RectangleShape shape(size);
    shape.setPosition(position);
    shape.setFillColor(fill);
    // SFML grows a negative thickness outward.
    shape.setOutlineThickness(outlineThickness > 0.0f ? outlineThickness : 0.0f);
    shape.setOutlineColor(outline);
    target->draw(shape);
}

// The interface view is letterboxed to 16:9, so on a window of another shape
// bands of the window lie outside it. A veil reaches into them on each side
// where the rectangle meets or passes the view's edge.
void ZentTimewheel::drawVeil(sf::Vector2f position, sf::Vector2f size, sf::Color fill)
{
    const sf::FloatRect area = compat::makeRect(position.x, position.y, size.x, size.y);
    if (noteDrawn(area))
        return;
    if (drawLog)
        drawLog->push_back({'r', position, size, fill, sf::Color::Transparent, 0.0f, {}, 0, 0, area});
    if (fill.a > 0)
        noteLayer({area, fill, false});
    if (!target)
        return;
    const sf::View interface = target->getView();
    const sf::FloatRect whole = windowInView(interface);
    const float wholeRight = compat::rectLeft(whole) + compat::rectWidth(whole);
    const float wholeBottom = compat::rectTop(whole) + compat::rectHeight(whole);
    const float left = position.x <= 0.0f ? compat::rectLeft(whole) : position.x;
    const float top = position.y <= 0.0f ? compat::rectTop(whole) : position.y;
    const float right = position.x + size.x >= viewWidth ? wholeRight : position.x + size.x;
    const float bottom = position.y + size.y >= viewHeight ? wholeBottom : position.y + size.y;
    sf::RectangleShape shape({right - left, bottom - top});
    shape.setPosition({left, top});
    shape.setFillColor(fill);
    target->setView(sf::View(whole));
    target->draw(shape);
    target->setView(interface);
}

sf::FloatRect ZentTimewheel::drawText(const std::string& text, sf::Vector2f position, unsigned size, sf::Color fill,
                                      int align, float outlineThickness, sf::Color outline)
{
    position += hudFlow.offset;
    const sf::FloatRect local = measureText(text, size, outlineThickness);
    return drawTextAt(text, position, placeText(position, local, align), local, size, fill, align, outlineThickness,
                      outline);
}

sf::FloatRect ZentTimewheel::drawTextUnrounded(const std::string& text, sf::Vector2f position, unsigned size,
                                               sf::Color fill, int align, float outlineThickness, sf::Color outline)
{
    position += hudFlow.offset;
    const sf::FloatRect local = measureText(text, size, outlineThickness);
    sf::Vector2f placed = position;
    if (align == alignCentre)
        placed.x = position.x - (compat::rectWidth(local) / 2.0f + compat::rectLeft(local));
    else if (align == alignRight)
        placed.x = position.x - (compat::rectLeft(local) + compat::rectWidth(local));
    return drawTextAt(text, position, placed, local, size, fill, align, outlineThickness, outline);
}

// Each frame's overlay starts a flow, which starts the list anew; pieces drawn
// outside one (a test's) keep adding to it, so it is let go once it is long.
void ZentTimewheel::noteLayer(const DrawnLayer& layer)
{
    if (hudFlow.layers.size() >= maxDrawnLayers)
        hudFlow.layers.clear();
    hudFlow.layers.push_back(layer);
}

Underlay ZentTimewheel::underlayOf(const sf::FloatRect& area, float rim) const
{
    const float left = compat::rectLeft(area) + rim;
    const float top = compat::rectTop(area) + rim;
    const float right = compat::rectLeft(area) + compat::rectWidth(area) - rim;
    const float bottom = compat::rectTop(area) + compat::rectHeight(area) - rim;
    Underlay under;
    for (const DrawnLayer& layer : hudFlow.layers)
    {
        const float layerLeft = compat::rectLeft(layer.area);
        const float layerTop = compat::rectTop(layer.area);
        if (layerLeft <= left && layerTop <= top && layerLeft + compat::rectWidth(layer.area) >= right &&
            layerTop + compat::rectHeight(layer.area) >= bottom)
            under = withLayer(under, layer.fill, layer.panel);
    }
    return under;
}

// The text's origin goes exactly to `placed`; `position` and `align` are what
// the caller asked for, kept in the draw log. This is the one door of every
// text: a text on a panel is measured against the panel as drawn, one over
// the world against its outline, and made readable there
// (ui/text_contrast.hpp), whatever colour its screen chose.
sf::FloatRect ZentTimewheel::drawTextAt(const std::string& text, sf::Vector2f position, sf::Vector2f placed,
                                        const sf::FloatRect& local, unsigned size, sf::Color fill, int align,
                                        float outlineThickness, sf::Color outline)
{
    const sf::Vector2f extent(compat::rectWidth(local), compat::rectHeight(local));
    const sf::FloatRect area({placed.x + compat::rectLeft(local), placed.y + compat::rectTop(local)}, extent);
    if (noteDrawn(area))
        return area;
    // The rim of its outline may run over the panel's edge.
    const Underlay under = underlayOf(area, outlineThickness + 1.0f);
    if (under.onPanel)
        fill = readableOver(fill, under);
    else if (outlineThickness >= 1.0f && outline.a > 0)
        fill = readableOver(fill, rimUnderlay(outline));
    if (drawLog)
        drawLog->push_back({'t', position, extent, fill, outline, outlineThickness, text, size, align, area});
    // A text without a font draws nothing.
    if (!target || !compat::fontOpened(font))
        return area;
    sf::Text object = compat::makeText(sf::String::fromUtf8(text.begin(), text.end()), font, size);
    object.setFillColor(fill);
    object.setOutlineColor(outline);
    object.setOutlineThickness(outlineThickness);
    object.setPosition(placed);
    target->draw(object);
    return object.getGlobalBounds();
}

std::vector<std::string> ZentTimewheel::wrapText(const std::string& text, unsigned size, float maxWidth) const
{
    return wrapWords(text, maxWidth, [&](const std::string& line) { return textWidth(line, size); });
}

void ZentTimewheel::drawPanel(sf::Vector2f position, sf::Vector2f size, sf::Color fill)
{
    drawRect(position, size, fill, sf::Color(255, 255, 255, 60), 1.5f);
}

// A label wider than its button (the long save lines at size 19) would spill
// over the border, so it is fitted to the button less a margin each side.
FittedText ZentTimewheel::buttonLabel(const Button& button) const
{
    return fitToBox(button.label, buttonLabelSize(button), 0.0f, TextBox{button.width - 12.0f, 1}, button.labelTail);
}

// The labels of a group all take the size of the one that had to shrink
// most, so a long name does not stand out smaller than its neighbours.
std::vector<FittedText> ZentTimewheel::fitButtonLabels() const
{
    std::vector<FittedText> labels;
    for (const Button& button : buttons)
        labels.push_back(buttonLabel(button));
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        if (buttons[i].labelGroup < 0)
            continue;
        unsigned size = labels[i].size;
        for (std::size_t j = 0; j < buttons.size(); ++j)
        {
            if (buttons[j].labelGroup == buttons[i].labelGroup)
                size = std::min(size, labels[j].size);
        }
        if (size < labels[i].size)
            labels[i] = fitToBox(buttons[i].label, size, 0.0f, TextBox{buttons[i].width - 12.0f, 1}, buttons[i].labelTail);
    }
    return labels;
}

void ZentTimewheel::drawButtons()
{
    drawButtons(fitButtonLabels());
}

void ZentTimewheel::drawButtonList(const std::vector<Button>& list, int selected)
{
    std::vector<FittedText> labels;
    for (const Button& button : list)
        labels.push_back(buttonLabel(button));
    drawButtonsWith(list, labels, selected);
}

void ZentTimewheel::drawButtons(const std::vector<FittedText>& labels)
{
    drawButtonsWith(buttons, labels, selectedButton);
}

void ZentTimewheel::drawButtonsWith(const std::vector<Button>& list, const std::vector<FittedText>& labels,
                                    int selected)
{
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
    {
        const Button& button = list[static_cast<std::size_t>(i)];
        const ButtonStyle style = buttonStyle(button.enabled, i == selected);
        drawRect({button.x, button.y}, {button.width, button.height}, style.fill, style.outline,
                 style.outlineThickness);
        const FittedText& label = labels[static_cast<std::size_t>(i)];
        const sf::Vector2f centre(button.x + button.width * 0.5f,
                                  button.y + button.height * 0.5f - 0.62f * static_cast<float>(label.size));
        drawFitted(label, centre, 0.0f, style.label, alignCentre, 0.0f, sf::Color::Transparent);
    }
}

void ZentTimewheel::drawHeartIcon(sf::Vector2f position, float size, sf::Color colour)
{
    position += hudFlow.offset;
    const sf::FloatRect area = compat::makeRect(position.x, position.y, 1.75f * size, 1.5f * size);
    if (noteDrawn(area))
        return;
    if (drawLog)
        drawLog->push_back({'h', position, {size, 0.0f}, colour, sf::Color::Transparent, 0.0f, {}, 0, 0, area});
    if (!target)
        return;
    sf::CircleShape lobe(0.5f * size, 30);
    lobe.setFillColor(colour);
    lobe.setPosition(position);
    target->draw(lobe);
    lobe.setPosition({position.x + 0.8f * size, position.y});
    target->draw(lobe);

    sf::ConvexShape point(3);
    point.setPoint(0, {position.x + 0.05f * size, position.y + 0.6f * size});
    point.setPoint(1, {position.x + 1.75f * size, position.y + 0.6f * size});
    point.setPoint(2, {position.x + 0.9f * size, position.y + 1.5f * size});
    point.setFillColor(colour);
    target->draw(point);
}

void ZentTimewheel::drawHeading(const std::string& title, const std::string& subtitle, float top)
{
    const sf::Color shadow(0, 0, 0, 200);
    drawTextIn(hudTextWidth, title, {480.0f, top}, 38, sf::Color::White, alignCentre, 3.0f, shadow);
    if (!subtitle.empty())
        drawTextIn(hudTextWidth, subtitle, {480.0f, top + 48.0f}, 17, sf::Color(220, 230, 255), alignCentre, 2.0f,
                   shadow);
}

void ZentTimewheel::drawCircle(sf::Vector2f centre, float radius, sf::Color fill)
{
    centre += hudFlow.offset;
    const sf::FloatRect area = compat::makeRect(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    if (noteDrawn(area))
        return;
    if (drawLog)
        drawLog->push_back({'c', centre, {radius, 0.0f}, fill, sf::Color::Transparent, 0.0f, {}, 0, 0, area});
    if (!target)
        return;
    sf::CircleShape dot(radius, 30);
    dot.setFillColor(fill);
    dot.setPosition({centre.x - radius, centre.y - radius});
    target->draw(dot);
}

void ZentTimewheel::drawMagicGlyph(sf::Vector2f centre, float radius, sf::Color colour, double rotation)
{
    centre += hudFlow.offset;
    const sf::FloatRect area = compat::makeRect(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    if (noteDrawn(area))
        return;
    if (drawLog)
        drawLog->push_back({'g', centre, {radius, 0.0f}, colour, sf::Color::Transparent, 0.0f, {}, 0, 0, area});
    if (!target)
        return;
    target->draw(buildMagicGlyph(centre, radius, colour, rotation));
}

namespace
{
constexpr float maxIconSize = 64.0f;  // view units; a bigger vertex shape is a veil
} // namespace

void ZentTimewheel::drawVertices(const sf::Vertex* vertices, std::size_t count, sf::PrimitiveType type)
{
    if (count == 0)
        return;
    std::vector<sf::Vertex> moved;
    if (hudFlow.offset != sf::Vector2f())
    {
        moved.assign(vertices, vertices + count);
        for (sf::Vertex& vertex : moved)
            vertex.position += hudFlow.offset;
        vertices = moved.data();
    }
    sf::Vector2f low = vertices[0].position;
    sf::Vector2f high = low;
    for (std::size_t i = 1; i < count; ++i)
    {
        low = {std::min(low.x, vertices[i].position.x), std::min(low.y, vertices[i].position.y)};
        high = {std::max(high.x, vertices[i].position.x), std::max(high.y, vertices[i].position.y)};
    }
    const sf::FloatRect area = compat::makeRect(low.x, low.y, high.x - low.x, high.y - low.y);
    // A small shape drawn by its corners is an icon and holds its place; rays
    // and vignettes are veils and go with a placed piece without one.
    const bool icon = high.x - low.x <= maxIconSize && high.y - low.y <= maxIconSize;
    if (icon ? noteDrawn(area) : drawsNothing())
        return;
    if (drawLog)
        drawLog->push_back({'v', vertices[0].position, {static_cast<float>(count), 0.0f}, vertices[0].color,
                            sf::Color::Transparent, 0.0f, {}, 0, 0, area});
    if (!target)
        return;
    if (icon)
    {
        target->draw(vertices, count, type);
        return;
    }
    // Rays and vignettes reach past the letterboxed view like the veils.
    const sf::View interface = target->getView();
    target->setView(sf::View(windowInView(interface)));
    target->draw(vertices, count, type);
    target->setView(interface);
}
