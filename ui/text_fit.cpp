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
        return wrapWords(text, box.width, [&](const std::string& line) { return widthOf(line, size); }, box.groups);
    return {text};
}

bool fitsBox(const std::vector<std::string>& lines, unsigned size, const TextBox& box, const TextWidth& widthOf)
{
    if (static_cast<int>(lines.size()) > std::max(box.lines, 1))
        return false;
    return std::all_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return widthOf(line, size) <= box.width; });
}

// Where a start of `line` may end: 0 and after every whole (UTF-8) character.
std::vector<std::size_t> characterEnds(const std::string& line)
{
    std::vector<std::size_t> ends = {0};
    for (std::size_t i = 1; i <= line.size(); ++i)
    {
        if (i == line.size() || (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            ends.push_back(i);
    }
    return ends;
}

// The longest of `ends` whose start of the line, made up by `shownAt`, fits
// `width`. The widths grow with the kept length, so halving finds it.
template <typename Shown>
std::size_t longestFitting(const std::vector<std::size_t>& ends, unsigned size, float width, const TextWidth& widthOf,
                           const Shown& shownAt)
{
    std::size_t low = 0;
    std::size_t high = ends.size() - 1;
    while (low < high)
    {
        const std::size_t middle = (low + high + 1) / 2;
        if (widthOf(shownAt(ends[middle]), size) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return ends[low];
}

// The longest start of `line`, cut after a whole character and without
// trailing blanks, that fits `width` with the ellipsis and the tail after
// it. With no room at all only the ellipsis and the tail are left.
std::string cutLine(const std::string& line, const std::string& tail, unsigned size, float width,
                    const TextWidth& widthOf)
{
    const auto cutAt = [&](std::size_t end)
    {
        std::string kept = line.substr(0, end);
        while (!kept.empty() && kept.back() == ' ')
            kept.pop_back();
        return kept + ellipsis + tail;
    };
    return cutAt(longestFitting(characterEnds(line), size, width, widthOf, cutAt));
}

// `word` broken onto the lines of `box` at `size`: every line but the last
// the widest start of the rest that fits with a hyphen, the last the rest as
// it stands (it may still be too wide). A start of at least one character is
// taken even where it does not fit, so the word always moves on.
std::vector<std::string> breakWord(const std::string& word, unsigned size, const TextBox& box, const TextWidth& widthOf)
{
    std::vector<std::string> lines;
    std::string rest = word;
    while (static_cast<int>(lines.size()) + 1 < box.lines && widthOf(rest, size) > box.width)
    {
        const std::vector<std::size_t> ends = characterEnds(rest);
        if (ends.size() < 3)
            break;
        const auto hyphenedAt = [&](std::size_t end) { return rest.substr(0, end) + "-"; };
        // Neither an empty start nor the whole rest: something stays for the next line.
        const std::vector<std::size_t> inner(ends.begin() + 1, ends.end() - 1);
        std::size_t end = longestFitting(inner, size, box.width, widthOf, hyphenedAt);
        lines.push_back(hyphenedAt(end));
        rest.erase(0, end);
    }
    lines.push_back(rest);
    return lines;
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

FittedText fitBreakingWord(const std::string& text, unsigned size, const TextBox& box, const TextWidth& widthOf)
{
    const FittedText fitted = fitText(text, "", size, box, widthOf);
    if (!fitted.cut || text.find(' ') != std::string::npos || box.lines < 2)
        return fitted;
    const unsigned floor = fitFloor(size);
    for (unsigned shrunk = size; shrunk >= floor && shrunk > 0; --shrunk)
    {
        const std::vector<std::string> lines = breakWord(text, shrunk, box, widthOf);
        if (fitsBox(lines, shrunk, box, widthOf))
            return FittedText{lines, shrunk, false};
    }
    std::vector<std::string> lines = breakWord(text, floor, box, widthOf);
    const auto fitsLine = [&](const std::string& line) { return widthOf(line, floor) <= box.width; };
    // Where not even one character fits beside a hyphen, breaking helps nothing.
    if (!std::all_of(lines.begin(), lines.end() - 1, fitsLine))
        return fitted;
    if (!fitsLine(lines.back()))
        lines.back() = cutLine(lines.back(), "", floor, box.width, widthOf);
    return FittedText{lines, floor, true};
}

FittedText fitKeyText(const std::function<std::string(bool shortForms)>& make, unsigned size, const TextBox& box,
                      const TextWidth& widthOf)
{
    const FittedText full = fitText(make(false), "", size, box, widthOf);
    if (!full.cut)
        return full;
    return fitText(make(true), "", size, box, widthOf);
}

FittedText fitBanner(const std::string& text, unsigned size, float width, const TextWidth& widthOf, WrapGroups groups)
{
    const unsigned smallest = std::min(size, std::max(smallestSize, size - size / 5));
    for (unsigned shrunk = size; shrunk >= smallest && shrunk > 0; --shrunk)
    {
        if (widthOf(text, shrunk) <= width)
            return FittedText{{text}, shrunk, false};
    }
    const std::vector<std::string> lines =
        wrapWords(text, width, [&](const std::string& line) { return widthOf(line, smallest); }, groups);
    return fitText(text, "", smallest, TextBox{width, std::max(static_cast<int>(lines.size()), 1), groups}, widthOf);
}

FittedText ZentTimewheel::fitKeyLine(const std::function<std::string(bool shortForms)>& make, unsigned size,
                                     float outlineThickness, const TextBox& box) const
{
    return fitKeyText(make, size, box, [&](const std::string& line, unsigned lineSize) {
        return textWidth(line, lineSize, outlineThickness);
    });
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
