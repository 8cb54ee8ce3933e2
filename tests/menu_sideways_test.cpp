// Left and Right in an ordinary list reach the button drawn beside the
// cursor's, on the real screens whose buttons stand side by side; a button
// that steps its own value with them keeps the cursor.
#include "core/game.hpp"
#include "draw_log_fixture.hpp"
#include "story/relations.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Builds an input holding one sideways key by the sign of side: -1 sets menuLeft, 1 sets
// menuRight, and 0 would set neither.
PlayerInput sideways(int side)
{
    PlayerInput input;
    input.menuLeft = side < 0;
    input.menuRight = side > 0;
    return input;
}

// rfind with position 0 can match only at the front of the label, so this is a prefix test and
// whatever follows the prefix may vary. The first match in button order wins; -1 means no label
// starts that way.
int indexOfLabel(const std::vector<Button>& buttons, const std::string& start)
{
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].label.rfind(start, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

class MenuSideways : public DrawLogTest
{
};

TEST_F(MenuSideways, LeftAndRightReachTheButtonsDrawnBeside)
{
    ZentTimewheel& g = game;
    const auto practiceLobby = [&]
    {
        // A failed ASSERT leaves only this lambda, so the bot and the lobby screen are skipped
        // while the row itself goes on.
        ASSERT_TRUE(g.mpSession.practice("Tester", 2));
        g.mpSession.addBot(4, 1);
        g.setScreen(Screen::Lobby);
    };
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
        const char* from;   // label the cursor starts on (its start)
        int side;           // -1 Left, 1 Right
        const char* to;     // label it must reach; empty: the cursor stays
    };
    // A row whose from and to are the same label expects the cursor to stay: "Hero:" and "Music:"
    // step their own value, and "No Save" has no neighbour on that side.
    const Row rows[] = {
        {"save screen", [&] { g.setScreen(Screen::SaveSelect); }, "Erase a save", 1, "Back"},
        {"save screen back", [&] { g.setScreen(Screen::SaveSelect); }, "Back", -1, "Erase a save"},
        {"the choice", [&] { g.setScreen(Screen::TheChoice); }, "Set the variants free", 1, "Prune them"},
        {"the choice back", [&] { g.setScreen(Screen::TheChoice); }, "Prune them", -1, "Set the variants free"},
        {"spell book", [&] { g.setScreen(Screen::SpellBook); }, "Sigil Bolt", 1, "Stillpoint"},
        {"spell book slots", [&] { g.setScreen(Screen::SpellBook); }, "2:  ", -1, "1:  "},
        {"multiplayer menu", [&] { g.setScreen(Screen::MultiplayerMenu); }, "Back", 1, "Battle vs Bots"},
        {"multiplayer menu code", [&] { g.setScreen(Screen::MultiplayerMenu); }, "Code:", 1, "Join"},
        {"multiplayer hero steps", [&] { g.setScreen(Screen::MultiplayerMenu); }, "Hero:", 1, "Hero:"},
        {"practice lobby mode", practiceLobby, "Mode:", -1, "X"},
        {"practice lobby add bot", practiceLobby, "+ Add bot", 1, "<  Random"},
        {"settings volume steps", [&] { g.setScreen(Screen::SettingsScreen); }, "Music:", 1, "Music:"},
        {"nothing beside", [&] { g.setScreen(Screen::SaveSelect); }, "No Save", 1, "No Save"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.setUp();
        // The menu is built only after setUp, so that the labels searched below belong to the
        // row's screen.
        g.buildMenu();
        const int from = indexOfLabel(g.buttons, row.from);
        // Stops the test here, because a -1 is no valid cursor to navigate from.
        ASSERT_GE(from, 0) << row.from;
        const MenuStep step = navigateMenu(g.buttons, g.menuColumns, from, sideways(row.side), 1.0f);
        EXPECT_EQ(g.buttons[static_cast<std::size_t>(step.cursor)].label.rfind(row.to, 0), 0u)
            << "reached " << g.buttons[static_cast<std::size_t>(step.cursor)].label;
        // Runs after each row, with or without a lobby, so that a practice session doesn't reach
        // the next row.
        g.mpSession.leave();
    }
}

// The story prompt's 2 x 2 answers: each key reaches its neighbour in the row.
TEST_F(MenuSideways, StoryAnswersAreReachedAcrossTheirRows)
{
    game.introDone = true;
    game.playStory(0, false);
    // There is no break, so storyLine ends on the last line spoken by the prompt speaker.
    for (int i = 0; i < static_cast<int>(game.storyLines.size()); ++i)
        if (game.storyLines[static_cast<std::size_t>(i)].speaker == promptSpeaker)
            game.storyLine = i;
    ASSERT_TRUE(game.isLockedAnswer());
    game.buildMenu();
    ASSERT_EQ(game.buttons.size(), 4u);
    // Indexed by the starting button, with 0 and 1 in the upper row and 2 and 3 in the lower.
    // Right from 0 gives 1, while Right from 1 stays on 1 and doesn't wrap on to 2.
    const int expectedRight[4] = {1, 1, 3, 3};
    const int expectedLeft[4] = {0, 0, 2, 2};
    for (int from = 0; from < 4; ++from)
    {
        EXPECT_EQ(navigateMenu(game.buttons, game.menuColumns, from, sideways(1), 1.0f).cursor, expectedRight[from]);
        EXPECT_EQ(navigateMenu(game.buttons, game.menuColumns, from, sideways(-1), 1.0f).cursor, expectedLeft[from]);
    }
}
