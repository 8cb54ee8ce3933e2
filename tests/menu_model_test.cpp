// The toolkit's placement, wrap and styles, and menu navigation over lists
// and grids, without a GL context.
#include "ui/ui.hpp"

#include <gtest/gtest.h>

namespace
{

// Ten pixels per byte: enough to reason about widths by counting.
float tenPerChar(const std::string& text)
{
    // The count is in bytes, not characters, so the two-byte separator \xC2\xB7 in the wrap cases
    // below is 20 wide.
    return 10.0f * static_cast<float>(text.size());
}

// The label repeats the id, so a button can be told apart by either.
Button makeButton(int id, float x, float y, float width, float height, bool enabled = true)
{
    Button button;
    button.id = id;
    button.x = x;
    button.y = y;
    button.width = width;
    button.height = height;
    button.enabled = enabled;
    button.label = std::to_string(id);
    return button;
}

// A grid of `cells` cells with `columns` per row, then `extra` buttons of id 100+.
std::vector<Button> makeGrid(int cells, int columns, int extra)
{
    // Buttons are 40 wide on a pitch of 50, which leaves gaps of 10 that belong to no button. The
    // extras form one row at y 500, well below the grids built here, so with no cells the result
    // is a list laid out sideways.
    std::vector<Button> buttons;
    for (int i = 0; i < cells; ++i)
        buttons.push_back(makeButton(i, 50.0f * (i % columns), 50.0f * (i / columns), 40.0f, 40.0f));
    for (int i = 0; i < extra; ++i)
        buttons.push_back(makeButton(100 + i, 50.0f * i, 500.0f, 40.0f, 40.0f));
    return buttons;
}

// Only the four direction flags are set; confirm, click and the pointer keep their defaults.
PlayerInput keys(bool up, bool down, bool left, bool right)
{
    PlayerInput input;
    input.menuUp = up;
    input.menuDown = down;
    input.menuLeft = left;
    input.menuRight = right;
    return input;
}

// Moving and picking use the same effect and differ only in the second value, so a test has to
// compare both members to tell them apart.
const MenuSound moveSound{Sfx::MenuBlip, 1.0f};
const MenuSound pickSound{Sfx::MenuBlip, 1.3f};
const MenuSound refuseSound{Sfx::RefusalBuzz, 1.0f};

} // namespace

TEST(TextPlacement, AlignsByBoundsThenRoundsHalvesAway)
{
    struct Case
    {
        sf::Vector2f position;
        sf::FloatRect local;
        int align;
        sf::Vector2f expected;
    };
    // In the first case 480 - 1 - 101 / 2 = 428.5, which becomes 429. Right alignment gives 948 -
    // 2 - 40 = 906. Left alignment does not subtract the bounds' left edge: 10.4 becomes 10, not
    // 9. The bounds' top is never subtracted either, so y is just the rounded position. The last
    // case shows that a negative half also moves away from zero, from -3.5 to -4.
    const Case cases[] = {
        {{480.0f, 20.0f}, {{1.0f, 5.0f}, {101.0f, 20.0f}}, alignCentre, {429.0f, 20.0f}},  // 428.5 rounds away
        {{948.0f, 12.0f}, {{2.0f, 3.0f}, {40.0f, 10.0f}}, alignRight, {906.0f, 12.0f}},
        {{10.4f, 7.5f}, {{1.0f, 3.0f}, {40.0f, 10.0f}}, alignLeft, {10.0f, 8.0f}},
        {{100.0f, 0.0f}, {{1.0f, 3.0f}, {40.0f, 10.0f}}, 7, {100.0f, 0.0f}},  // unknown: as left
        {{-3.5f, 0.0f}, {{0.0f, 0.0f}, {0.0f, 0.0f}}, alignCentre, {-4.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(placeText(c.position, c.local, c.align), c.expected) << "align " << c.align;
    }
}

// A font that never opened has only empty glyphs: each character is a point on
// the baseline, pushed out by the outline (blanks are not). These are the
// bounds the window library gave such a text when it still drew one.
TEST(TextPlacement, TextWithoutGlyphsHasTheBoundsOfItsPoints)
{
    struct Case
    {
        const char* text;
        float outline;
        sf::FloatRect expected;
    };
    // The size is 19 throughout, so a point that is not pushed out lies at (0, 19). In "a b" with
    // outline 2 the letters' points move to (-2, 17) while the blank stays at (0, 19), which makes
    // a box 2 by 2. A text of blanks alone therefore ignores the outline.
    const Case cases[] = {
        {"", 2.0f, {}},
        {"Pause", 0.0f, {{0.0f, 19.0f}, {0.0f, 0.0f}}},
        {"a", 2.0f, {{-2.0f, 17.0f}, {2.0f, 0.0f}}},
        {"a b", 2.0f, {{-2.0f, 17.0f}, {2.0f, 2.0f}}},
        {"a\nb", 2.5f, {{-2.5f, 16.5f}, {2.5f, 2.5f}}},
        {" \t", 2.0f, {{0.0f, 19.0f}, {0.0f, 0.0f}}},
        {"ab", -1.0f, {{1.0f, 19.0f}, {0.0f, 1.0f}}},
        {"a b", -1.0f, {{0.0f, 19.0f}, {1.0f, 1.0f}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundsWithoutGlyphs(c.text, 19, c.outline), c.expected) << '"' << c.text << "\" outline " << c.outline;
}

TEST(TextPlacement, ScaleAlphaTruncates)
{
    EXPECT_EQ(scaleAlpha(1.0f, sf::Color(1, 2, 3, 200)), sf::Color(1, 2, 3, 200));
    // 255 * 0.5 = 127.5 and the fraction is dropped; red, green and blue pass through unchanged.
    EXPECT_EQ(scaleAlpha(0.5f, sf::Color(9, 8, 7, 255)), sf::Color(9, 8, 7, 127));
    EXPECT_EQ(scaleAlpha(0.0f, sf::Color(9, 8, 7, 255)).a, 0);
}

TEST(WordWrap, SplitsOnWhiteSpaceAndNeverBreaksWords)
{
    struct Case
    {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // Text without words gives no lines at all, not one empty line. A line break in the input
    // counts as a single space, and blanks at either end are dropped. A word wider than the limit
    // gets a line of its own: "enormousword" is 120 wide and stays whole at a limit of 50 or even
    // 20.
    const Case cases[] = {
        {"", 100.0f, {}},
        {"  \t\n ", 100.0f, {}},
        {"ab    cd", 100.0f, {"ab    cd"}},  // a gap sets groups apart and stays
        {"ab\ncd", 100.0f, {"ab cd"}},
        {"  lead and trail  ", 1000.0f, {"lead and trail"}},
        {"abcd efgh", 90.0f, {"abcd efgh"}},        // exactly 90 wide still fits
        {"abcd efgh", 89.0f, {"abcd", "efgh"}},
        {"a enormousword b c", 50.0f, {"a", "enormousword", "b c"}},
        {"enormousword", 20.0f, {"enormousword"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(wrapWords(c.text, c.width, tenPerChar), c.lines) << '"' << c.text << '"';
    }
}

// Words set apart by gaps (in a list, by commas) are groups: a line breaks
// between groups while each fits a line, and only a group too wide alone
// breaks at its words.
TEST(WordWrap, BreaksOnlyBetweenGroupsThatFit)
{
    struct Case
    {
        std::string text;
        float width;
        WrapGroups groups;
        std::vector<std::string> lines;
    };
    // Widths here are exact limits. "B Spell Book   Esc menu" is 23 bytes, so it shares a line at
    // 230 and splits at 220. "R casts \xC2\xB7 B closes" is 19 bytes because the separator takes
    // two, and just fits 190. In list mode "Space jump, J spin" is 18 bytes and fits 180. The same
    // text under Gaps has no gaps, so it is one group, too wide for a line, and breaks at words
    // instead.
    const Case cases[] = {
        {"B Spell Book   Esc menu", 150.0f, WrapGroups::Gaps, {"B Spell Book", "Esc menu"}},
        // The groups on a line keep the gap between them, so they stay apart there.
        {"WASD move   B Spell Book   Esc menu", 230.0f, WrapGroups::Gaps, {"WASD move", "B Spell Book   Esc menu"}},
        {"WASD move   B Spell Book   Esc menu", 220.0f, WrapGroups::Gaps, {"WASD move", "B Spell Book", "Esc menu"}},
        {"a b  c d", 1000.0f, WrapGroups::Gaps, {"a b  c d"}},
        {"1 2 3 cast  -  R casts  -  B closes", 120.0f, WrapGroups::Gaps, {"1 2 3 cast -", "R casts -", "B closes"}},
        // A key line's separator stands between groups on a line and leaves no
        // line ending or starting with it.
        {"1 2 3 cast \xC2\xB7 R casts \xC2\xB7 B closes", 1000.0f, WrapGroups::Gaps,
         {"1 2 3 cast \xC2\xB7 R casts \xC2\xB7 B closes"}},
        {"1 2 3 cast \xC2\xB7 R casts \xC2\xB7 B closes", 190.0f, WrapGroups::Gaps,
         {"1 2 3 cast", "R casts \xC2\xB7 B closes"}},
        {"1 2 3 cast \xC2\xB7 R casts \xC2\xB7 B closes", 120.0f, WrapGroups::Gaps, {"1 2 3 cast", "R casts", "B closes"}},
        {"Left Shift Left Ctrl cast   Esc menu", 100.0f, WrapGroups::Gaps,
         {"Left Shift", "Left Ctrl", "cast", "Esc menu"}},
        {"P1: WASD, Space jump, J spin", 180.0f, WrapGroups::List, {"P1: WASD,", "Space jump, J spin"}},
        {"P1: WASD, Space jump, J spin", 180.0f, WrapGroups::Gaps, {"P1: WASD, Space", "jump, J spin"}},
        {"no groups wrap by words", 110.0f, WrapGroups::List, {"no groups", "wrap by", "words"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapWords(c.text, c.width, tenPerChar, c.groups), c.lines) << '"' << c.text << '"';
}

TEST(ButtonLook, StylesFollowEnabledThenSelection)
{
    // The first argument is enabled, the second selected.
    const ButtonStyle chosen = buttonStyle(true, true);
    EXPECT_EQ(chosen.fill, sf::Color(255, 255, 255, 235));
    EXPECT_EQ(chosen.label, sf::Color(25, 20, 60));
    EXPECT_EQ(chosen.outlineThickness, 3.0f);
    const ButtonStyle plain = buttonStyle(true, false);
    EXPECT_EQ(plain.fill, sf::Color(20, 16, 45, 210));
    EXPECT_EQ(plain.outline, sf::Color(255, 255, 255, 70));
    EXPECT_EQ(plain.outlineThickness, 1.5f);
    // A disabled button under the cursor still gets the thick outline, so the cursor stays visible
    // on it, while its fill and label are dimmed.
    const ButtonStyle dimChosen = buttonStyle(false, true);
    EXPECT_EQ(dimChosen.fill, sf::Color(30, 30, 40, 230));
    EXPECT_EQ(dimChosen.label, sf::Color(160, 160, 172));
    EXPECT_EQ(dimChosen.outline, sf::Color(120, 220, 255));
    EXPECT_EQ(dimChosen.outlineThickness, 3.0f);
}

TEST(ButtonLook, LongLabelsOnLowButtonsAreSmaller)
{
    // The small size needs both conditions: 31 characters at height 44 give 15. Dropping to 30
    // characters, or raising the height to 50, brings back 19.
    Button button = makeButton(0, 0.0f, 0.0f, 300.0f, 44.0f);
    button.label = std::string(31, 'x');
    EXPECT_EQ(buttonLabelSize(button), 15u);
    button.label = std::string(30, 'x');
    EXPECT_EQ(buttonLabelSize(button), 19u);
    button.label = std::string(31, 'x');
    button.height = 50.0f;
    EXPECT_EQ(buttonLabelSize(button), 19u);
}

TEST(MagicGlyph, HasAllItsSegments)
{
    const sf::VertexArray lines = buildMagicGlyph({100.0f, 100.0f}, 40.0f, sf::Color(200, 100, 50, 250), 0.3f);
    EXPECT_EQ(lines.getPrimitiveType(), sf::PrimitiveType::Lines);
    // Each segment of a Lines array takes two vertices, hence 364. The count is asserted, not just
    // expected, because the checks after it index into the array.
    ASSERT_EQ(lines.getVertexCount(), 2u * 182u);
    // Vertices 0 and 2 begin the first two segments. The first keeps the full alpha of 250; the
    // other gets 150, which is 0.6 of it.
    EXPECT_EQ(lines[0].color.a, 250);
    EXPECT_EQ(lines[2].color.a, 150);  // the first inner ring is dim
}

TEST(MenuLayout, ColumnIsCentredAndAppended)
{
    std::vector<Button> buttons{makeButton(7, 0.0f, 0.0f, 1.0f, 1.0f)};
    // The column is centred on x 480, so its left edge is 480 - 300 / 2 = 330. The second item
    // starts one height and one gap lower, at 236 + 44 + 12 = 292. The button already in the list
    // stays at index 0, which puts item "B" at index 2.
    layoutMenu(buttons, {{"A", 0}, {"B", 4}}, 236.0f, 300.0f, 44.0f, 12.0f);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2].x, 330.0f);
    EXPECT_EQ(buttons[2].y, 292.0f);
    EXPECT_EQ(buttons[2].id, 4);
    EXPECT_TRUE(buttons[2].enabled);
}

TEST(MenuNavigation, KeysMoveInListsAndGrids)
{
    struct Case
    {
        const char* name;
        int cells;
        int columns;
        int extra;
        int cursor;
        PlayerInput input;
        int expected;
        int moveSounds;
    };
    // Down adds one row: 3 + 10 = 13. When that passes the last cell, as 13 + 10 or 20 + 9 does,
    // the cursor goes to the first button below the grid. Up from the buttons below lands on cells
    // minus columns, 20 - 10 = 10 and 25 - 9 = 16. Left and right walk the list in order, so 9
    // goes to 8 across a row end. With two keys at once down takes 10 to 19 and left then takes it
    // to 18, with a sound for each move.
    const Case cases[] = {
        {"list down", 0, 1, 5, 1, keys(false, true, false, false), 2, 1},
        {"list up on first", 0, 1, 5, 0, keys(true, false, false, false), 0, 0},
        {"list down on last", 0, 1, 5, 4, keys(false, true, false, false), 4, 0},
        {"list left reaches the button beside", 0, 1, 5, 2, keys(false, false, true, false), 1, 1},
        {"list right reaches the button beside", 0, 1, 5, 2, keys(false, false, false, true), 3, 1},
        {"list right on the last in the row", 0, 1, 5, 4, keys(false, false, false, true), 4, 0},
        {"cursor past the end is clamped", 0, 1, 3, 7, PlayerInput{}, 2, 0},
        {"negative cursor is clamped", 0, 1, 3, -4, PlayerInput{}, 0, 0},
        {"chapters down", 20, 10, 1, 3, keys(false, true, false, false), 13, 1},
        {"chapters down to Back", 20, 10, 1, 13, keys(false, true, false, false), 20, 1},
        {"chapters up from Back", 20, 10, 1, 20, keys(true, false, false, false), 10, 1},
        {"heroes down from 20", 25, 9, 3, 20, keys(false, true, false, false), 25, 1},
        {"heroes up from Start", 25, 9, 3, 26, keys(true, false, false, false), 16, 1},
        {"heroes right from last cell", 25, 9, 3, 24, keys(false, false, false, true), 25, 1},
        {"heroes left wraps a row", 25, 9, 3, 9, keys(false, false, true, false), 8, 1},
        {"grid up on top row", 25, 9, 3, 4, keys(true, false, false, false), 4, 0},
        {"below a grid right moves on", 25, 9, 3, 25, keys(false, false, false, true), 26, 1},
        {"two keys both act", 25, 9, 3, 10, keys(false, true, true, false), 18, 2},
    };
    for (const Case& c : cases)
    {
        const std::vector<Button> buttons = makeGrid(c.cells, c.columns, c.extra);
        const MenuStep step = navigateMenu(buttons, c.columns, c.cursor, c.input, 1.0f);
        EXPECT_EQ(step.cursor, c.expected) << c.name;
        // A key that cannot move the cursor, or a cursor that is merely clamped into range, must
        // stay silent, so the number of sounds equals the number of real moves.
        EXPECT_EQ(step.sounds, std::vector<MenuSound>(static_cast<std::size_t>(c.moveSounds), moveSound)) << c.name;
        EXPECT_EQ(step.picked, -1) << c.name;
    }
}

// A list drawn as a column has nothing beside its buttons: left and right do
// nothing, and a button that steps its own value keeps the cursor in a row.
TEST(MenuNavigation, LeftAndRightStayInAColumnAndOnSteppers)
{
    // Unlike makeGrid with no cells, which lays its buttons side by side, these share one x and
    // differ only in y.
    std::vector<Button> column;
    for (int i = 0; i < 4; ++i)
        column.push_back(makeButton(i, 300.0f, 100.0f + 50.0f * static_cast<float>(i), 200.0f, 40.0f));
    for (int cursor = 0; cursor < 4; ++cursor)
    {
        for (bool left : {true, false})
        {
            // Exactly one of the two keys is down in each pass.
            const MenuStep step = navigateMenu(column, 1, cursor, keys(false, false, left, !left), 1.0f);
            EXPECT_EQ(step.cursor, cursor);
            EXPECT_TRUE(step.sounds.empty());
        }
    }
    std::vector<Button> row = makeGrid(0, 1, 3);
    // Both checks expect 1 for different reasons. From button 1 the key belongs to the stepper
    // itself, so the cursor stays; from button 0, an ordinary button, the cursor moves onto the
    // stepper.
    row[1].stepsSideways = true;
    EXPECT_EQ(navigateMenu(row, 1, 1, keys(false, false, false, true), 1.0f).cursor, 1);
    EXPECT_EQ(navigateMenu(row, 1, 0, keys(false, false, false, true), 1.0f).cursor, 1);
}

TEST(MenuNavigation, ConfirmWaitsForTheScreenDelay)
{
    const std::vector<Button> buttons = makeGrid(0, 1, 3);
    PlayerInput input;
    input.confirm = true;
    // The delay is strict: at exactly 0.15 s confirm is still ignored, and at 0.16 s it counts. A
    // press made just as a screen opens therefore picks nothing.
    EXPECT_EQ(navigateMenu(buttons, 1, 1, input, 0.15f).picked, -1);
    const MenuStep step = navigateMenu(buttons, 1, 1, input, 0.16f);
    // The pick is reported as the button's id, while the cursor is an index: index 1 holds id 101.
    EXPECT_EQ(step.picked, 101);
    EXPECT_EQ(step.sounds, std::vector<MenuSound>{pickSound});
}

TEST(MenuNavigation, PointerPicksAtOnceAndDisabledRefuses)
{
    std::vector<Button> buttons = makeGrid(0, 1, 3);
    buttons[2].enabled = false;
    PlayerInput input;
    input.click = true;
    input.pointerX = 10.0f;
    input.pointerY = 510.0f;
    // The screen time is 0, so the delay that holds back confirm does not apply to the pointer.
    // The point (10, 510) lies in the first button, which also pulls the cursor from 2 to 0.
    const MenuStep first = navigateMenu(buttons, 1, 2, input, 0.0f);
    EXPECT_EQ(first.picked, 100);
    EXPECT_EQ(first.cursor, 0);
    EXPECT_EQ(first.sounds, std::vector<MenuSound>{pickSound});

    input.pointerX = 110.0f;
    // x 110 falls in the third button, which covers 100 to 140. The cursor still moves there, but
    // nothing is picked and the refusal sound plays.
    const MenuStep refused = navigateMenu(buttons, 1, 0, input, 1.0f);
    EXPECT_EQ(refused.picked, -1);
    EXPECT_EQ(refused.cursor, 2);
    EXPECT_EQ(refused.sounds, std::vector<MenuSound>{refuseSound});

    // Confirm on a disabled button refuses the same way.
    PlayerInput confirm;
    confirm.confirm = true;
    const MenuStep confirmed = navigateMenu(buttons, 1, 2, confirm, 1.0f);
    EXPECT_EQ(confirmed.picked, -1);
    EXPECT_EQ(confirmed.sounds, std::vector<MenuSound>{refuseSound});
}

TEST(MenuNavigation, PressBetweenButtonsFallsThroughToConfirm)
{
    const std::vector<Button> buttons = makeGrid(0, 1, 3);
    PlayerInput input;
    input.click = true;
    input.confirm = true;
    input.pointerX = 45.0f;  // the gap between the first two buttons
    input.pointerY = 510.0f;
    // The click at x 45 hits no button, so confirm is handled as usual and picks the button under
    // the cursor, id 101.
    const MenuStep step = navigateMenu(buttons, 1, 1, input, 1.0f);
    EXPECT_EQ(step.picked, 101);
}

TEST(MenuNavigation, OverlapHoverTakesLastPressTakesFirst)
{
    // The buttons cover x 0 to 100 and 50 to 150, so x 60 is inside both.
    std::vector<Button> buttons{makeButton(0, 0.0f, 0.0f, 100.0f, 40.0f), makeButton(1, 50.0f, 0.0f, 100.0f, 40.0f)};
    PlayerInput input;
    input.pointerMoved = true;
    input.pointerX = 60.0f;
    input.pointerY = 10.0f;
    const MenuStep hover = navigateMenu(buttons, 1, 0, input, 1.0f);
    EXPECT_EQ(hover.cursor, 1);
    // Moving the cursor by hovering makes no sound, unlike moving it with the keys.
    EXPECT_TRUE(hover.sounds.empty());
    input.click = true;
    EXPECT_EQ(navigateMenu(buttons, 1, 0, input, 1.0f).picked, 0);
    // The far edge is outside.
    input.pointerX = 150.0f;
    // x 150 equals the second button's left edge plus its width, and that edge no longer counts as
    // part of the button.
    EXPECT_EQ(navigateMenu(buttons, 1, 0, input, 1.0f).picked, -1);
}

TEST(MenuNavigation, EmptyListPicksNothing)
{
    PlayerInput input;
    input.confirm = true;
    input.menuDown = true;
    // With no buttons there is no valid index to clamp to, so the cursor comes back unchanged and
    // both keys are ignored without a sound.
    const MenuStep step = navigateMenu({}, 1, 5, input, 1.0f);
    EXPECT_EQ(step.cursor, 5);
    EXPECT_EQ(step.picked, -1);
    EXPECT_TRUE(step.sounds.empty());
}
