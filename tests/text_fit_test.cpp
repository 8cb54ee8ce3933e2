// The fit rule every screen's texts go through: keep the size while the text
// fits (wrapping onto the box's lines), shrink down to the floor, then cut
// with an ellipsis, never cutting a kept tail nor a character in two.
#include "ui/text_fit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Every character, whatever its bytes, is half the size wide.
float halfSizeWide(const std::string& text, unsigned size)
{
    float characters = 0.0f;
    // A UTF-8 continuation byte has the form 10xxxxxx and adds nothing, so the two bytes of an
    // accented letter count as one character.
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1.0f : 0.0f;
    return characters * 0.5f * static_cast<float>(size);
}

} // namespace

TEST(TextFit, FloorIsHalfTheSizeButNotBelowEleven)
{
    // Half of 24 is 12 and stands; half of 19 falls below eleven and gives 11. A text already
    // smaller than that keeps its own size, as 9 does.
    const std::pair<unsigned, unsigned> cases[] = {{38, 19}, {24, 12}, {19, 11}, {13, 11}, {11, 11}, {9, 9}};
    for (const auto& [size, floor] : cases)
        EXPECT_EQ(fitFloor(size), floor) << size;
}

TEST(TextFit, KeepsThenWrapsThenShrinksThenCuts)
{
    const std::string e = ellipsis;
    struct Row
    {
        const char* name;
        std::string text;
        // The part a cut must leave whole, passed apart from the text and expected back at the end
        // of the line.
        std::string tail;
        unsigned size;
        TextBox box;
        std::vector<std::string> lines;
        unsigned fittedSize;
        bool cut;
    };
    // Twelve letters in 100 take 102 at size 17 and 96 at 16, so 16 is expected. Twenty letters
    // still take 110 at the floor of 11, so seventeen and the ellipsis stay, 99 wide. With a tail,
    // two letters, the ellipsis and the tail's seven characters make 55 of 60; one more letter
    // would make 60.5. An empty text gives one empty line in a one-line box but no lines in a box
    // of three.
    const Row cases[] = {
        {"fits as it is", "Ann", "", 19, {100.0f, 1}, {"Ann"}, 19, false},
        {"an exact fit", "ABCDEFGHIJ", "", 20, {100.0f, 1}, {"ABCDEFGHIJ"}, 20, false},
        {"shrinks a little", "ABCDEFGHIJKL", "", 20, {100.0f, 1}, {"ABCDEFGHIJKL"}, 16, false},
        {"shrinks to the floor", "ABCDEFGHIJKLMNOPQR", "", 20, {100.0f, 1}, {"ABCDEFGHIJKLMNOPQR"}, 11, false},
        {"cut past the floor", "ABCDEFGHIJKLMNOPQRST", "", 20, {100.0f, 1}, {"ABCDEFGHIJKLMNOPQ" + e}, 11, true},
        {"the tail stays whole", "WWWWWWWWWWWWWW", "  (you)", 20, {60.0f, 1}, {"WW" + e + "  (you)"}, 11, true},
        {"the tail fits after shrinking", "WWWW", " (Hard)", 20, {66.0f, 1}, {"WWWW (Hard)"}, 12, false},
        {"wraps before shrinking", "one two three", "", 10, {35.0f, 2}, {"one two", "three"}, 10, false},
        {"shrinks when the lines run out", "aaaa bbbb cccc", "", 20, {60.0f, 2}, {"aaaa bbbb", "cccc"}, 13, false},
        {"words past the last line are cut", "aaaa bbbb cccc", "", 10, {25.0f, 2}, {"aaaa", "bbbb" + e}, 10, true},
        {"a long word is cut on its line", "abcdefghijkl mn", "", 10, {30.0f, 2}, {"abcde" + e, "mn"}, 10, true},
        {"no character is cut in two", "\xC3\x89\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "", 10, {20.0f, 1},
         {"\xC3\x89\xC3\xA9\xC3\xA9" + e}, 10, true},
        {"no room at all leaves the ellipsis", "abc", "", 10, {2.0f, 1}, {e}, 10, true},
        {"an empty line", "", "", 15, {100.0f, 1}, {""}, 15, false},
        {"an empty box of lines", "", "", 15, {100.0f, 3}, {}, 15, false},
    };
    for (const Row& c : cases)
    {
        const FittedText fitted = fitText(c.text, c.tail, c.size, c.box, halfSizeWide);
        EXPECT_EQ(fitted.lines, c.lines) << c.name;
        EXPECT_EQ(fitted.size, c.fittedSize) << c.name;
        EXPECT_EQ(fitted.cut, c.cut) << c.name;
        // The ellipsis is kept even in a box narrower than itself, as in the row where it takes 5
        // of a width of 2, so that row skips the width check.
        const bool room = c.box.width >= halfSizeWide(e, fitted.size);
        for (const std::string& line : fitted.lines)
            EXPECT_TRUE(!room || halfSizeWide(line, fitted.size) <= c.box.width) << c.name << ": " << line;
    }
}

// A single word too wide for its box breaks within itself with a hyphen where
// the box has lines for it; every other text is fitted by the rule as it is.
TEST(TextFit, BreaksOnlyALoneWordTooWideForItsBox)
{
    const std::string e = ellipsis;
    struct Row
    {
        const char* name;
        std::string text;
        unsigned size;
        TextBox box;
        std::vector<std::string> lines;
        unsigned fittedSize;
        bool cut;
    };
    // A word breaks only if it is too wide at the floor size: twelve letters at 11 take 66 of 70
    // and stay whole. Fourteen letters at 13 leave eight after the first break, for a line of 50
    // that holds seven; at 12, seven and the hyphen take 48 and the other seven 42.
    const Row cases[] = {
        {"fits whole", "Kaleido", 10, {40.0f, 2}, {"Kaleido"}, 10, false},
        {"shrinking to one line comes first", "ABCDEFGHIJKL", 20, {70.0f, 2}, {"ABCDEFGHIJKL"}, 11, false},
        {"breaks at the widest start that fits", "Kaleidofold", 10, {40.0f, 2}, {"Kaleido-", "fold"}, 10, false},
        {"breaks at the largest size it can", "ABCDEFGHIJKLMN", 14, {50.0f, 2}, {"ABCDEFG-", "HIJKLMN"}, 12, false},
        {"breaks onto every line the box has", "abcdefghijklmnopqr", 10, {40.0f, 3},
         {"abcdefg-", "hijklmn-", "opqr"}, 10, false},
        {"no character is broken in two", "\xC3\x89\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\x89", 10,
         {25.0f, 2}, {"\xC3\x89\xC3\xA9\xC3\xA9\xC3\xA9-", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\x89"}, 10, false},
        {"too long even broken is cut", "abcdefghijklmnopqrst", 10, {40.0f, 2}, {"abcdefg-", "hijklmn" + e}, 10, true},
        {"a one-line box cuts by the rule", "Kaleidofold", 10, {40.0f, 1}, {"Kaleido" + e}, 10, true},
        {"words of a longer text are never broken", "Kaleidofold Storm", 10, {40.0f, 2}, {"Kaleido" + e, "Storm"},
         10, true},
        {"no room beside a hyphen cuts by the rule", "abc", 10, {8.0f, 2}, {e}, 10, true},
    };
    for (const Row& c : cases)
    {
        const FittedText fitted = fitBreakingWord(c.text, c.size, c.box, halfSizeWide);
        EXPECT_EQ(fitted.lines, c.lines) << c.name;
        EXPECT_EQ(fitted.size, c.fittedSize) << c.name;
        EXPECT_EQ(fitted.cut, c.cut) << c.name;
        // Stricter than in the test above: the box must hold a letter beside the ellipsis. The box
        // of 8 falls short of those 10.
        const bool room = c.box.width >= halfSizeWide(e, fitted.size) + halfSizeWide("a", fitted.size);
        for (const std::string& line : fitted.lines)
            EXPECT_TRUE(!room || halfSizeWide(line, fitted.size) <= c.box.width) << c.name << ": " << line;
        // Wrapping at a space drops it, so only uncut single words can be joined back into the
        // text.
        if (!fitted.cut && c.text.find(' ') == std::string::npos)
        {
            std::string joined;
            // Takes the added hyphen off each line but the last, which is told apart by its
            // address, not its text.
            for (const std::string& line : fitted.lines)
                joined += line.back() == '-' && &line != &fitted.lines.back() ? line.substr(0, line.size() - 1) : line;
            EXPECT_EQ(joined, c.text) << c.name;
        }
    }
}

// A text that names keys keeps the keys' full names while it fits uncut and
// takes their short forms before the rule would cut it.
TEST(TextFit, KeyTextsTakeShortFormsBeforeTheyAreCut)
{
    const std::string e = ellipsis;
    struct Row
    {
        const char* name;
        std::string full;
        std::string shortForm;
        TextBox box;
        std::vector<std::string> lines;
        bool cut;
    };
    // At size 11 a character takes 5.5, and the floor is 11 too, so nothing shrinks. Page Down
    // takes 49.5 and gives way to PgDn at 40. Right Shift: Multi would need three lines of 40,
    // while RShift: takes 38.5 and leaves the second line for Multi.
    const Row cases[] = {
        {"the full name fits", "Page Down", "PgDn", {60.0f, 1}, {"Page Down"}, false},
        {"an exact fit keeps the name", "Page Down", "PgDn", {49.5f, 1}, {"Page Down"}, false},
        {"the short form before a cut", "Page Down", "PgDn", {40.0f, 1}, {"PgDn"}, false},
        {"wrapped full names first", "Page Down: Multi", "PgDn: Multi", {60.0f, 2}, {"Page Down:", "Multi"}, false},
        {"a short form wraps too", "Right Shift: Multi", "RShift: Multi", {40.0f, 2}, {"RShift:", "Multi"}, false},
        {"only what has no room even short is cut", "Backspace", "Bksp", {20.0f, 1}, {"Bk" + e}, true},
    };
    for (const Row& c : cases)
    {
        // The text comes as a function, so the same label can be had with full or short key names.
        const FittedText fitted = fitKeyText([&](bool shortForms) { return shortForms ? c.shortForm : c.full; }, 11,
                                             c.box, halfSizeWide);
        EXPECT_EQ(fitted.lines, c.lines) << c.name;
        EXPECT_EQ(fitted.cut, c.cut) << c.name;
    }
}
