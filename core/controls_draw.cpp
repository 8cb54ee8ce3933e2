// Drawing of the CONTROLS menu with its own two primitives (boxes and text);
// the menu's state and events are in controls.cpp.
#include "core/controls.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>

#include <algorithm>
#include <cmath>

namespace controls
{

namespace
{

// Paints the menu from back to front: the panel and headings first, then the binding rows, the two
// buttons and the status line, since each shape goes straight to the canvas and later ones cover
// earlier ones. Controls::draw sends its boxes through drawBox and its strings through a local
// helper that can also record them before drawText places them. Drawing also changes the menu: it
// counts down the status time, stores the layout size and pulls the scroll position back into
// range.
sf::Color toColor(Rgba colour)
{
    return sf::Color(colour.r, colour.g, colour.b, colour.a);
}

const Rgba gold = {255, 220, 90, 255};
const Rgba white = {255, 255, 255, 255};
const Rgba heading = {170, 170, 200, 255};

} // namespace

void drawBox(const Canvas& canvas, float x, float y, float width, float height, Rgba fill, Rgba outline)
{
    sf::RectangleShape box({width, height});
    box.setPosition(x, y);
    box.setFillColor(toColor(fill));
    box.setOutlineColor(toColor(outline));
    // A positive thickness grows outwards, so the box covers 2 pixels more on each side than the
    // size passed in.
    box.setOutlineThickness(2.0f);
    canvas.box(box);
}

void drawText(const Canvas& canvas, const sf::Font& font, const std::string& text, float x, float y,
              unsigned size, Rgba colour, bool centred)
{
    // The bytes are decoded as UTF-8; handing SFML the plain std::string would read them by the
    // locale instead.
    sf::Text label(sf::String::fromUtf8(text.begin(), text.end()), font, size);
    label.setFillColor(toColor(colour));
    // Large text gets a dark rim so it reads over the diorama behind the menu.
    if (size >= 18)
    {
        label.setOutlineColor(sf::Color(0, 0, 0, 200));
        label.setOutlineThickness(2.0f);
    }
    if (centred)
    {
        const sf::FloatRect bounds = label.getLocalBounds();
        // Glyphs may start off the origin, so the left bearing is taken off too: x 640 with width
        // 100 and left 2 gives 588, and the ink spans 590 to 690.
        x -= bounds.width / 2.0f + bounds.left;
    }
    label.setPosition(x, y);
    canvas.text(label);
}

void Controls::draw(const Canvas& canvas, const sf::Font& font, float width, float height, float time)
{
    // The status line fades on a fixed per-call step, not the frame's time step.
    statusTime = std::max(statusTime - 1.0f / 60.0f, 0.0f);
    layoutSize = {width, height};
    const auto show = [&](const std::string& text, float x, float y, unsigned size, Rgba colour, bool centred)
    {
        // Recording is optional, and texts are appended in drawing order; nothing here empties the
        // list between frames.
        if (shownTexts)
            shownTexts->push_back(text);
        drawText(canvas, font, text, x, y, size, colour, centred);
    };
    const int n = count();
    const int visible = visibleRows(width, height);
    const float step = rowHeight(width, height);
    // With 12 rows and 5 visible the top stays within 0 to 7. The inner max keeps the upper limit
    // at 0 when all rows fit, as std::clamp needs ordered limits.
    scrollTop = std::clamp(scrollTop, 0, std::max(n - visible, 0));

    // Panel, title, help line and column headings.
    drawBox(canvas, 0.08f * width, 20.0f, 0.84f * width, height - 40.0f, {14, 12, 34, 225}, {255, 255, 255, 60});
    show("CONTROLS", width / 2.0f, 34.0f, 34, gold, true);
    show("Pick a key box and press Enter (or click it), then press the new key.  Delete clears it.  "
         "Esc goes back.",
         width / 2.0f, 78.0f, 13, {205, 205, 230, 255}, true);
    const char* headings[3] = {"Key", "Also", "Also"};
    for (int k = 0; k < 3; ++k)
    {
        // At width 1000 the columns start at 400, 562 and 724. The key boxes below repeat this
        // formula, so change both together.
        const float left = 0.4f * width + static_cast<float>(k) * (0.15f * width + 12.0f);
        show(headings[k], left + 0.075f * width, 106.0f, 13, heading, true);
    }

    // Scroll hints and the note.
    if (scrollTop > 0)
    {
        show("more above (scroll or Up)", 0.12f * width, 106.0f, 12, gold, false);
    }
    if (scrollTop + visible < n)
    {
        const float y = 132.0f + step * static_cast<float>(visible) - 8.0f;
        show("more below (scroll or Down)", 0.12f * width, y, 12, gold, false);
    }
    if (!note.empty())
    {
        show(note, width / 2.0f, height - 36.0f, 12, heading, true);
    }

    // The binding rows.
    for (int j = scrollTop; j < std::min(scrollTop + visible, n); ++j)
    {
        const Binding& binding = bindings[j];
        const float top = 132.0f + step * static_cast<float>(j - scrollTop);
        // Only rows at least 44 pixels high have room for the description under the name.
        const bool tall = step >= 44.0f;
        show(binding.name, 0.12f * width, top + (tall ? 3.0f : 6.0f), 19, white, false);
        if (tall)
        {
            show(binding.description, 0.12f * width, top + 25.0f, 11, {160, 160, 190, 255}, false);
        }
        for (int k = 0; k < 3; ++k)
        {
            const float left = 0.4f * width + static_cast<float>(k) * (0.15f * width + 12.0f);
            // Rows 0 to n - 1 are bindings and row n is the buttons; column picks the box within
            // either.
            const bool selected = (row == j && column == k);
            Rgba fill = selected ? Rgba{70, 70, 150, 255} : Rgba{36, 36, 70, 255};
            std::string label = keyName(binding.keys[k]);
            // A negative key means no binding, and its label is dimmed.
            Rgba labelColour = binding.keys[k] < 0 ? Rgba{120, 120, 150, 255} : white;
            if (selected && capturing)
            {
                const float pulse = 0.5f + 0.5f * std::sin(8.0f * time);
                // The sine is mapped to 0 to 1, so alpha swings between 180 and 240 and fits the
                // byte.
                fill = {120, 90, 20, static_cast<unsigned char>(180.0f + 60.0f * pulse)};
                label = "Press a key...";
                labelColour = white;
            }
            drawBox(canvas, left, top, 0.15f * width, 32.0f, fill, selected ? gold : Rgba{140, 140, 200, 150});
            show(label, left + 0.075f * width, top + 7.0f, 16, labelColour, true);
        }
    }

    // The two buttons.
    const char* labels[2] = {"Reset to defaults", "Back"};
    // At width 1000 the buttons span 280 to 490 and 510 to 720, a 20 pixel gap around the middle.
    const float lefts[2] = {0.5f * width - 220.0f, 0.5f * width + 10.0f};
    for (int b = 0; b < 2; ++b)
    {
        const bool selected = (row == n && column == b);
        drawBox(canvas, lefts[b], height - 82.0f, 210.0f, 40.0f,
                selected ? Rgba{90, 90, 170, 255} : Rgba{40, 40, 80, 255},
                selected ? gold : Rgba{160, 160, 230, 255});
        show(labels[b], lefts[b] + 105.0f, height - 73.0f, 18, white, true);
    }

    if (statusTime > 0.0f)
    {
        show(status, width / 2.0f, height - 112.0f, 15, gold, true);
    }
}

} // namespace controls
