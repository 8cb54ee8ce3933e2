// The fit rule of every screen's texts (see ui/text_fit.hpp) and the game's
// doors to it: measure with the real font, fit, draw the fitted lines. Where a
// screen puts its columns and boxes is the screen's own business.
#include "ui/text_fit.hpp"

#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "ui/hud.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace
{

// The smallest size the game writes.
constexpr unsigned smallestSize = 11;

// The lines of `text` at `size`: the text as it stands in a one-line box (an
// empty one too), its words wrapped to the box's width otherwise.
std::vector<std::string> layoutLines(const std::string& text, unsigned size, const TextBox& box,
                                     const TextWidth& widthOf)
{
    if (box.lines > 1)
        return wrapWords(text, box.width, [&](const std::string& line) { return widthOf(line, size); });
    return {text};
}

bool fitsBox(const std::vector<std::string>& lines, unsigned size, const TextBox& box, const TextWidth& widthOf)
{
    if (static_cast<int>(lines.size()) > std::max(box.lines, 1))
        return false;
    return std::all_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return widthOf(line, size) <= box.width; });
}

// The longest start of `line`, cut after a whole character and without
// trailing blanks, that fits `width` with the ellipsis and the tail after
// it. With no room at all only the ellipsis and the tail are left.
std::string cutLine(const std::string& line, const std::string& tail, unsigned size, float width,
                    const TextWidth& widthOf)
{
    std::vector<std::size_t> ends = {0};
    for (std::size_t i = 1; i <= line.size(); ++i)
    {
        if (i == line.size() || (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            ends.push_back(i);
    }
    const auto cutAt = [&](std::size_t end)
    {
        std::string kept = line.substr(0, end);
        while (!kept.empty() && kept.back() == ' ')
            kept.pop_back();
        return kept + ellipsis + tail;
    };
    // The widths grow with the kept length, so halving finds the longest.
    std::size_t low = 0;
    std::size_t high = ends.size() - 1;
    while (low < high)
    {
        const std::size_t middle = (low + high + 1) / 2;
        if (widthOf(cutAt(ends[middle]), size) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return cutAt(ends[low]);
}

// Step 3 of the rule: the text's lines at its floor, the words that find no
// line joined onto the last, and every line still too wide cut.
FittedText cutToBox(const std::string& text, const std::string& tail, unsigned size, const TextBox& box,
                    const TextWidth& widthOf)
{
    FittedText fitted;
    fitted.size = size;
    std::vector<std::string> lines = layoutLines(text, size, box, widthOf);
    if (lines.empty())
        lines.push_back("");
    const std::size_t room = static_cast<std::size_t>(std::max(box.lines, 1));
    bool leftOut = false;
    while (lines.size() > room)
    {
        lines[lines.size() - 2] += " " + lines.back();
        lines.pop_back();
        leftOut = true;
    }
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    {
        if (widthOf(lines[i], size) > box.width)
        {
            lines[i] = cutLine(lines[i], "", size, box.width, widthOf);
            fitted.cut = true;
        }
    }
    std::string& last = lines.back();
    if (leftOut || widthOf(last + tail, size) > box.width)
    {
        last = cutLine(last, tail, size, box.width, widthOf);
        fitted.cut = true;
    }
    else
    {
        last += tail;
    }
    fitted.lines = lines;
    return fitted;
}

} // namespace

unsigned fitFloor(unsigned size)
{
    if (size <= smallestSize)
        return size;
    return std::max(smallestSize, size / 2);
}

FittedText fitText(const std::string& text, const std::string& tail, unsigned size, const TextBox& box,
                   const TextWidth& widthOf)
{
    const unsigned floor = fitFloor(size);
    const std::string whole = text + tail;
    for (unsigned shrunk = size; shrunk >= floor && shrunk > 0; --shrunk)
    {
        std::vector<std::string> lines = layoutLines(whole, shrunk, box, widthOf);
        if (fitsBox(lines, shrunk, box, widthOf))
            return FittedText{lines, shrunk, false};
    }
    return cutToBox(text, tail, floor, box, widthOf);
}

FittedText fitBanner(const std::string& text, unsigned size, float width, const TextWidth& widthOf)
{
    const unsigned smallest = std::min(size, std::max(smallestSize, size - size / 5));
    for (unsigned shrunk = size; shrunk >= smallest && shrunk > 0; --shrunk)
    {
        if (widthOf(text, shrunk) <= width)
            return FittedText{{text}, shrunk, false};
    }
    const std::vector<std::string> lines =
        wrapWords(text, width, [&](const std::string& line) { return widthOf(line, smallest); });
    return fitText(text, "", smallest, TextBox{width, std::max(static_cast<int>(lines.size()), 1)}, widthOf);
}

FittedText ZentTimewheel::fitToBox(const std::string& text, unsigned size, float outlineThickness, const TextBox& box,
                                   const std::string& tail) const
{
    return fitText(text, tail, size, box, [&](const std::string& line, unsigned lineSize) {
        return textWidth(line, lineSize, outlineThickness);
    });
}

sf::FloatRect ZentTimewheel::drawFitted(const FittedText& fitted, sf::Vector2f position, float pitch, sf::Color fill,
                                        int align, float outlineThickness, sf::Color outline)
{
    std::vector<sf::FloatRect> drawn;
    for (std::size_t i = 0; i < fitted.lines.size(); ++i)
    {
        const sf::Vector2f at(position.x, position.y + pitch * static_cast<float>(i));
        drawn.push_back(drawText(fitted.lines[i], at, fitted.size, fill, align, outlineThickness, outline));
    }
    return unionOf(drawn);
}

sf::FloatRect ZentTimewheel::drawTextIn(float width, const std::string& text, sf::Vector2f position, unsigned size,
                                        sf::Color fill, int align, float outlineThickness, sf::Color outline,
                                        const std::string& tail)
{
    const FittedText fitted = fitToBox(text, size, outlineThickness, TextBox{width, 1}, tail);
    return drawFitted(fitted, position, 0.0f, fill, align, outlineThickness, outline);
}
