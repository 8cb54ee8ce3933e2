// The contrast a text keeps against the panel it is drawn on, so a hero's or
// an era's colour reads on the game's dark panels.
//
// The rule: a text on a panel keeps a contrast ratio of at least 4.5 : 1 with
// the panel's fill, for every size and weight. The ratio is the one of the
// web's accessibility guidelines: each colour's relative luminance (its sRGB
// channels made linear, weighted 0.2126 red, 0.7152 green, 0.0722 blue), then
// (lighter + 0.05) / (darker + 0.05). The panel counts as its fill colour,
// opaque: the panels cover what is under them at 80 % or more.
//
// The content tables keep their colours (the models are painted with them);
// the rule is applied where a text is drawn, by readableOn.
#pragma once

#include <SFML/Graphics/Color.hpp>

inline constexpr float minTextContrast = 4.5f;

// A colour's relative luminance, 0 (black) .. 1 (white); alpha is ignored.
float relativeLuminance(sf::Color colour);

// The contrast ratio of two colours, 1 (the same luminance) .. 21.
float contrastRatio(sf::Color a, sf::Color b);

// `text` as drawn on `panel`: unchanged where it keeps minTextContrast,
// otherwise moved toward white (toward black on a panel lighter than it) by
// the least step that reaches it. Its alpha is kept.
sf::Color readableOn(sf::Color text, sf::Color panel);
