// The contrast a text keeps against what is drawn behind it, so a hero's, an
// era's or a speaker's colour reads on the game's panels whatever the world
// behind them.
//
// The rule: a text on a panel keeps a contrast ratio of at least 4.5 : 1 with
// the panel as drawn, for every size and weight. The ratio is the one of the
// web's accessibility guidelines: each colour's relative luminance (its sRGB
// channels made linear, weighted 0.2126 red, 0.7152 green, 0.0722 blue), then
// (lighter + 0.05) / (darker + 0.05). A panel that lets the world through is
// measured as drawn over the brightest world there can be and over the
// darkest: white (a floor in full light, a spell's flash) and black.
//
// A text on no panel lies over the world, which can be anything from white
// to black: it reads by its outline, and its colour keeps 4.5 : 1 with that
// rim. A text with neither panel nor outline reads nowhere for sure; the
// screens give every such text a rim.
//
// The rule has one door: the toolkit's text drawing measures every text
// against the panels drawn under it in that frame, or against its rim where
// there is none (ZentTimewheel::drawTextAt), and moves a colour that falls
// short by readableOver. The content tables
// keep their colours (the models are painted with them).
#pragma once

#include <SFML/Graphics/Color.hpp>

inline constexpr float minTextContrast = 4.5f;

// A colour's relative luminance, 0 (black) .. 1 (white); alpha is ignored.
float relativeLuminance(sf::Color colour);

// The contrast ratio of two colours, 1 (the same luminance) .. 21.
float contrastRatio(sf::Color a, sf::Color b);

// `top` drawn with its alpha over the opaque `bottom`: the colour one sees.
sf::Color over(sf::Color top, sf::Color bottom);

// What lies behind a text: the panels under it drawn over the darkest and
// over the brightest world.
struct Underlay
{
    sf::Color darkest = sf::Color::Black;   // the panels over a black world
    sf::Color brightest = sf::Color::White; // the panels over a white world
    bool onPanel = false;                   // a panel lies under the text; else the rule does not apply
};

// The underlay with one more layer drawn over it; a panel (not a veil over
// the whole view) makes it a panel's.
Underlay withLayer(Underlay under, sf::Color fill, bool panel);

// The lower contrast of `text` against the two ends of `under`.
float contrastOver(sf::Color text, const Underlay& under);

// What a text drawn on no panel is read against: the world behind it may be
// any colour, so it reads by its rim alone, the outline's colour taken as
// opaque however it fades.
Underlay rimUnderlay(sf::Color outline);

// `text` as drawn over `under`: unchanged where it keeps minTextContrast
// with both ends, otherwise moved toward white (or black, where only that
// reaches) by the least step that reaches it; where neither does, white or
// black, whichever reads better. Its alpha is kept.
sf::Color readableOver(sf::Color text, const Underlay& under);
