// The CONTROLS screen drawn with the 2D toolkit: the panel, the binding rows
// with their key boxes, the two buttons and the status line. The menu's table,
// keys and clicks are in core/controls.cpp.
#include "core/game.hpp"
#include "core/input_rules.hpp"
#include "core/maths.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

const sf::Color gold(255, 220, 90);
const sf::Color white(255, 255, 255);
const sf::Color heading(170, 170, 200);
const sf::Color faint(150, 150, 185);

} // namespace

// A key box's text: the key's name, "empty" for no key, and with split
// screen a key player 2 holds marked so, since it does nothing for player 1.
std::string ZentTimewheel::keyBoxLabel(int key, bool shortForms) const
{
    if (!controls::keyHasName(key))
        return "empty";
    const std::string name = shortForms ? controls::shortKeyName(key) : controls::keyLabel(key);
    return keyBoxWorks(key) ? name : name + " (P2)";
}

// True when the key in a box does its action for player 1.
bool ZentTimewheel::keyBoxWorks(int key) const
{
    return controls::keyHasName(key) && !(splitScreen && input::reservedForPlayer2(key));
}

// Every box of the menu has a 2-pixel outline.
void ZentTimewheel::drawControlsBox(float x, float y, float width, float height, sf::Color fill, sf::Color outline)
{
    drawRect({x, y}, {width, height}, fill, outline, 2.0f);
}

// Large text gets a dark rim so it reads over the diorama behind the menu; a
// centred text is centred by its bounds without rounding to whole pixels.
void ZentTimewheel::drawControlsText(const std::string& text, float x, float y, unsigned size, sf::Color colour,
                                     bool centred)
{
    const float rim = size >= 18 ? 2.0f : 0.0f;
    drawTextUnrounded(text, {x, y}, size, colour, centred ? alignCentre : alignLeft, rim, sf::Color(0, 0, 0, 200));
}

void ZentTimewheel::drawControlsMenu()
{
    const float width = viewWidth;
    const float height = viewHeight;
    controls.onDrawn(width, height);
    const int n = static_cast<int>(controls.bindings.size());
    const int visible = controls.visibleRows(width, height);
    const float step = controls.rowHeight(width, height);
    const int scrollTop = controls.scrollTop;

    // Panel, title, help line and column headings.
    drawControlsBox(0.08f * width, 20.0f, 0.84f * width, height - 40.0f, sf::Color(14, 12, 34, 225),
                    sf::Color(255, 255, 255, 60));
    drawControlsText("CONTROLS", width / 2.0f, 34.0f, 34, gold, true);
    // The help line keeps within the column of the rows below it.
    drawControlsText("Enter or click a key box, then press a key.  Delete or Backspace clears it.  Esc goes back.",
                     width / 2.0f, 78.0f, 13, sf::Color(205, 205, 230), true);
    const char* headings[3] = {"Key", "Also", "Also"};
    for (int k = 0; k < 3; ++k)
    {
        const float left = 0.4f * width + static_cast<float>(k) * (0.15f * width + 12.0f);
        drawControlsText(headings[k], left + 0.075f * width, 106.0f, 13, heading, true);
    }

    // Scroll hints and the note.
    if (scrollTop > 0)
        drawControlsText("more above (scroll or Up)", 0.12f * width, 106.0f, 12, gold, false);
    if (scrollTop + visible < n)
    {
        const float y = 132.0f + step * static_cast<float>(visible) - 8.0f;
        drawControlsText("more below (scroll or Down)", 0.12f * width, y, 12, gold, false);
    }
    // With split screen the note says what the boxes marked (P2) mean.
    const std::string note = splitScreen ? "Split screen: a box marked (P2) holds one of player 2's keys and does "
                                           "nothing for player 1."
                                         : controls.note;
    if (!note.empty())
        drawControlsText(note, width / 2.0f, height - 36.0f, 12, heading, true);

    // The binding rows.
    for (int j = scrollTop; j < std::min(scrollTop + visible, n); ++j)
        drawControlsRow(j, 132.0f + step * static_cast<float>(j - scrollTop), step >= 44.0f);

    // The two buttons.
    const char* labels[2] = {"Reset to defaults", "Back"};
    const float lefts[2] = {0.5f * width - 220.0f, 0.5f * width + 10.0f};
    for (int b = 0; b < 2; ++b)
    {
        const bool selected = (controls.row == n && controls.column == b);
        drawControlsBox(lefts[b], height - 82.0f, 210.0f, 40.0f,
                        selected ? sf::Color(90, 90, 170) : sf::Color(40, 40, 80),
                        selected ? gold : sf::Color(160, 160, 230));
        drawControlsText(labels[b], lefts[b] + 105.0f, height - 73.0f, 18, white, true);
    }

    if (controls.statusTime > 0.0f)
        drawControlsText(controls.status, width / 2.0f, height - 112.0f, 15, gold, true);
}

// One binding row at `top`: its name (and description on tall rows), then its
// three key boxes; the selected box pulses while it waits for a key.
void ZentTimewheel::drawControlsRow(int bindingRow, float top, bool tall)
{
    const float width = viewWidth;
    const controls::Binding& binding = controls.bindings[static_cast<std::size_t>(bindingRow)];
    drawControlsText(binding.name, 0.12f * width, top + (tall ? 3.0f : 6.0f), 19, white, false);
    if (tall)
        drawControlsText(binding.description, 0.12f * width, top + 25.0f, 11, sf::Color(160, 160, 190), false);
    for (int k = 0; k < 3; ++k)
    {
        const float left = 0.4f * width + static_cast<float>(k) * (0.15f * width + 12.0f);
        const bool selected = (controls.row == bindingRow && controls.column == k);
        const int key = binding.keys[static_cast<std::size_t>(k)];
        sf::Color fill = selected ? sf::Color(70, 70, 150) : sf::Color(36, 36, 70);
        std::string label = keyBoxLabel(key, false);
        sf::Color labelColour = keyBoxWorks(key) ? white : faint;
        const bool capturing = selected && controls.capturing;
        if (capturing)
        {
            const float pulse = 0.5f + 0.5f * clockSin(8.0f * time);
            fill = sf::Color(120, 90, 20, static_cast<std::uint8_t>(180.0f + 60.0f * pulse));
            label = "Press a key...";
            labelColour = white;
        }
        drawControlsBox(left, top, 0.15f * width, 32.0f, fill, selected ? gold : sf::Color(140, 140, 200, 150));
        // A long name with its "(P2)" takes its short form, then a smaller size.
        const FittedText fitted =
            capturing ? fitToBox(label, 16, 0.0f, TextBox{0.15f * width - 8.0f, 1})
                      : fitKeyLine([&](bool shortForms) { return keyBoxLabel(key, shortForms); }, 16, 0.0f,
                                   TextBox{0.15f * width - 8.0f, 1});
        drawControlsText(fitted.lines.front(), left + 0.075f * width, top + 7.0f + (16.0f - fitted.size) / 2.0f,
                         fitted.size, labelColour, true);
    }
}
