// The one rule by which every screen fits a text into the room it has: a
// column, a box of a few lines, a button. Pure code over an injected
// measure; the game's methods in ui/text_fit.cpp measure with the real font.
//
// How the rule chooses:
//  1. A text keeps its size while it fits. Where its box has more than one
//     line, its words wrap onto those lines first (a word is never broken,
//     and a group of words set apart by gaps, such as a key hint's "Esc
//     menu", stays on one line; see wrapWords in ui/ui.hpp).
//  2. Otherwise it shrinks one pixel size at a time, wrapping again at each
//     size, down to its floor: half its size, but never below 11 px (the
//     smallest size the game writes; a text already smaller keeps its size).
//  3. A text that does not fit even at its floor is cut at that size: the
//     last line that has room ends at the last whole character that leaves
//     room for an ellipsis, and the words after it are left out.
// So a little too long costs some size, and only a text far too long for
// its place loses its end. A kept tail (a bot's level, "  (you)") is never
// cut: the name before it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The width of a text at a character size, in view units.
using TextWidth = std::function<float(const std::string& text, unsigned size)>;

// The groups of words a wrap keeps on one line. In every text, words set
// apart by a gap of two or more blanks are a group (a key hint's "B Spell
// Book", "Esc menu"; a lone "-" between two gaps goes with the group before
// it), and so are words set apart by keyGroupMark; in a list, each item after
// a comma and a blank is one too ("P1: WASD, Space jump, J spin"). The groups
// on one line keep what set them apart; a mark is left out where the line
// breaks.
enum class WrapGroups
{
    Gaps,
    List,
};

// What sets the groups of a key line apart: a middle dot between blanks.
inline constexpr const char* keyGroupMark = "\xC2\xB7";
inline constexpr const char* keyGroupSeparator = " \xC2\xB7 ";

// The room a text is fitted into.
struct TextBox
{
    float width = 0.0f;                    // view units a line may take
    int lines = 1;                         // lines the text may take
    WrapGroups groups = WrapGroups::Gaps;  // what its words wrap by
};

// A text as the rule lays it out.
struct FittedText
{
    std::vector<std::string> lines;  // what to draw, one per line; a box of lines has none for an empty text
    unsigned size = 0;               // the character size of every line
    bool cut = false;                // the end of the text was left out
};

// The ellipsis that ends a cut text (one character, U+2026).
inline constexpr const char* ellipsis = "\xE2\x80\xA6";

// The smallest size the rule shrinks a text of `size` to.
unsigned fitFloor(unsigned size);

// `text` followed by `tail`, fitted into `box` by the rule above.
FittedText fitText(const std::string& text, const std::string& tail, unsigned size, const TextBox& box,
                   const TextWidth& widthOf);

// `text` fitted into `box` by the rule above, except that a single word too
// wide for one line even at its floor is broken within itself: each line but
// the last takes the widest start of what is left that fits with a hyphen
// after it ("Kaleido-", "fold"), at the largest size from `size` down to the
// floor at which the broken lines fit. What still has no room at the floor
// ends the last line cut, as above. A text the rule fits uncut, or one of
// several words, is fitted exactly as by `fitText`.
FittedText fitBreakingWord(const std::string& text, unsigned size, const TextBox& box, const TextWidth& widthOf);

// A text that names keys, fitted by the rule above: `make` writes it with
// the keys' full names (false) or with their short forms (true). The full
// names stay while they fit without a cut; otherwise the short forms are
// fitted, so a key's name is cut only where even its short form has no room.
FittedText fitKeyText(const std::function<std::string(bool shortForms)>& make, unsigned size, const TextBox& box,
                      const TextWidth& widthOf);

// A banner, a centred text that may take as many lines as its words need:
// one line at its size while it fits, else up to a fifth smaller (not below
// 11 px); past that its words wrap onto more lines at that size. A word too
// wide even alone takes every line down by the rule above. `widthOf` is the
// one measure of the lines as they are drawn, outline included.
FittedText fitBanner(const std::string& text, unsigned size, float width, const TextWidth& widthOf,
                     WrapGroups groups = WrapGroups::Gaps);
