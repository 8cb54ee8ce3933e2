// The 2D interface toolkit's free parts: button styles, text placement and
// word wrap with an injected measure, the magic glyph's lines, the column
// layout and the menu navigation. The game's draw methods (ui/toolkit.cpp)
// and menu pick (ui/menu_model.cpp) are thin layers over these.
#pragma once

#include "audio/sound_names.hpp"
#include "core/input.hpp"
#include "core/save.hpp"
#include "ui/button.hpp"
#include "ui/text_fit.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>

#include <functional>
#include <string>
#include <vector>

// Text alignment of drawText: anything but centre and right places as left.
constexpr int alignLeft = 0;
constexpr int alignCentre = 1;
constexpr int alignRight = 2;

// The colour with its alpha replaced by trunc(alpha * fade).
sf::Color scaleAlpha(float fade, sf::Color colour);

// Where a text whose local bounds are `local` is placed to align on `position`:
// aligned by the bounds (left offset included), then rounded to whole pixels,
// halves away from zero. y is never adjusted.
sf::Vector2f placeText(sf::Vector2f position, const sf::FloatRect& local, int align);

// The whole render target in the units of a view that shows in part of it
// (its viewport): with the letterboxed interface view, the window from edge
// to edge in view units.
sf::FloatRect windowInView(const sf::View& view);

// The bounds of a text in a font that never opened (no glyphs): what
// measureText gives then, the same with every window library version.
sf::FloatRect boundsWithoutGlyphs(const std::string& text, unsigned size, float outlineThickness);

// Word wrap: white space runs split words, a candidate line that is wider
// than maxWidth starts a new line, a word is never broken, and the words of a
// line are one blank apart. Where the text sets groups apart (WrapGroups), a
// line breaks only between groups; a group wider than a line alone starts a
// line of its own and breaks at its words.
std::vector<std::string> wrapWords(const std::string& text, float maxWidth,
                                   const std::function<float(const std::string&)>& widthOf,
                                   WrapGroups groups = WrapGroups::Gaps);

// The look of one button.
struct ButtonStyle
{
    sf::Color fill;
    sf::Color outline;
    float outlineThickness = 0.0f;
    sf::Color label;
};

ButtonStyle buttonStyle(bool enabled, bool selected);
// 15 for a long label (more than 30 bytes, its tail counted) on a low button
// (under 50), else 19.
unsigned buttonLabelSize(const Button& button);

// The 182 line segments of a magic glyph, as a line list.
sf::VertexArray buildMagicGlyph(sf::Vector2f centre, float radius, sf::Color colour, double rotation);

// Appends one centred button per row: y = top + i * (height + gap).
void layoutMenu(std::vector<Button>& buttons, const std::vector<MenuRow>& rows, float top, float width,
                float height, float gap);

// A menu sound effect and its pitch.
struct MenuSound
{
    Sfx sound = Sfx::MenuBlip;
    float pitch = 1.0f;
    bool operator==(const MenuSound&) const = default;
};

// What one frame of menu input did.
struct MenuStep
{
    int cursor = 0;                 // the cursor after the frame
    int picked = -1;                // action id picked, -1 none
    std::vector<MenuSound> sounds;  // sounds to play, in order
};

// Confirm is only accepted after a screen has shown this long, seconds.
constexpr float confirmDelay = 0.15f;

// The button drawn beside button `index` in a row, on the left (side -1) or
// the right (side 1): the nearest whose height range meets its own, by
// centres; -1 when none.
int buttonBeside(const std::vector<Button>& buttons, int index, int side);

// One frame of menu navigation over an already built list: clamp the cursor,
// keyboard and pad moves (grid-aware when columns > 1), pointer hover, pointer
// press, then confirm. An empty list leaves the cursor alone.
MenuStep navigateMenu(const std::vector<Button>& buttons, int columns, int cursor, const PlayerInput& input,
                      float screenTime);

// "Save n  -  ..." for slot 0..2.
std::string slotLabel(int slot, const SaveSlot& save);
