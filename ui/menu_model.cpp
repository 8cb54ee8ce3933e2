// The menu model: the column layout, one frame of navigation over a button
// list (keys, pad, pointer hover and press, confirm) and the game's pick.
#include "core/game.hpp"
#include "ui/ui.hpp"

#include <algorithm>

// Rows are added after whatever the list already holds. Each is centred on x = 480: a width of 300
// starts at 330. With top 236, height 44 and gap 12, the third row is at 236 + 2 * 56 = 348.
void layoutMenu(std::vector<Button>& buttons, const std::vector<MenuRow>& rows, float top, float width,
                float height, float gap)
{
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    {
        Button button;
        button.label = rows[i].label;
        button.id = rows[i].id;
        button.x = 480.0f - width * 0.5f;
        button.y = top + static_cast<float>(i) * (height + gap);
        button.width = width;
        button.height = height;
        buttons.push_back(button);
    }
}

// side is -1 for left and 1 for right. The result is a list index, or -1 when nothing lies that
// way, which moveTo then ignores.
int buttonBeside(const std::vector<Button>& buttons, int index, int side)
{
    if (index < 0 || index >= static_cast<int>(buttons.size()))
        return -1;
    const Button& from = buttons[static_cast<std::size_t>(index)];
    const float centre = from.x + 0.5f * from.width;
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
    {
        const Button& other = buttons[static_cast<std::size_t>(i)];
        // Two buttons share a row if their heights overlap at all; edges that merely touch do not
        // count.
        const bool sameRow = std::min(from.y + from.height, other.y + other.height) - std::max(from.y, other.y) > 0.0f;
        // The sign of side makes distances in the wanted direction positive. From a centre at 350
        // to one at 610, right gives 260 and left gives -260, which is skipped.
        const float distance = static_cast<float>(side) * (other.x + 0.5f * other.width - centre);
        if (i == index || !sameRow || distance <= 0.0f)
            continue;
        // The strict comparison keeps the earlier button when two are equally near.
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

namespace
{

const MenuSound moveSound{Sfx::MenuBlip, 1.0f};
const MenuSound pickSound{Sfx::MenuBlip, 1.3f};
const MenuSound refuseSound{Sfx::RefusalBuzz, 1.0f};

// Moves the cursor to target when it lies in the list, with the move sound.
void moveTo(MenuStep& step, int target, int count)
{
    // A step past either end does nothing and makes no sound, so menus do not wrap around.
    if (target < 0 || target >= count)
        return;
    step.cursor = target;
    step.sounds.push_back(moveSound);
}

// cells is the number of grid buttons; the ones below the grid start at that index. The repeated
// cursor tests stop further grid moves once an earlier move has left the grid.
void moveInGrid(MenuStep& step, const PlayerInput& input, int count, int columns, int cells)
{
    if (input.menuLeft)
        moveTo(step, step.cursor - 1, count);
    if (step.cursor < cells && input.menuRight)
        moveTo(step, step.cursor + 1, count);
    if (step.cursor < cells && input.menuUp && step.cursor >= columns)
        moveTo(step, step.cursor - columns, count);
    // Down from the last row goes to the first button below the grid: with 20 cells in 10 columns,
    // cursor 12 would reach 22, so it goes to 20.
    if (step.cursor < cells && input.menuDown)
        moveTo(step, step.cursor + columns >= cells ? cells : step.cursor + columns, count);
}

void moveInList(MenuStep& step, const std::vector<Button>& buttons, const PlayerInput& input, int columns, int cells)
{
    const int count = static_cast<int>(buttons.size());
    // Below a grid, up goes back to the start of the grid's last row.
    if (input.menuUp)
        moveTo(step, columns > 1 ? std::max(cells - columns, 0) : step.cursor - 1, count);
    if (input.menuDown)
        moveTo(step, step.cursor + 1, count);
    if (columns > 1 && input.menuLeft)
        moveTo(step, step.cursor - 1, count);
    if (columns > 1 && input.menuRight)
        moveTo(step, step.cursor + 1, count);
    // Grids have handled left and right above. A button that steps sideways keeps the cursor,
    // because updateMenus uses those keys for the volumes.
    if (columns > 1 || buttons[static_cast<std::size_t>(step.cursor)].stepsSideways)
        return;
    if (input.menuLeft)
        moveTo(step, buttonBeside(buttons, step.cursor, -1), count);
    if (input.menuRight)
        moveTo(step, buttonBeside(buttons, step.cursor, 1), count);
}

void pick(MenuStep& step, const Button& button)
{
    step.picked = button.enabled ? button.id : -1;
    step.sounds.push_back(button.enabled ? pickSound : refuseSound);
}

} // namespace

MenuStep navigateMenu(const std::vector<Button>& buttons, int columns, int cursor, const PlayerInput& input,
                      float screenTime)
{
    MenuStep step;
    step.cursor = cursor;
    const int count = static_cast<int>(buttons.size());
    if (count == 0)
        return step;
    // The list is rebuilt between calls and may have become shorter, so an old cursor is brought
    // back into range before it is used as an index.
    step.cursor = std::clamp(cursor, 0, count - 1);

    // Ids below 100 count as grid cells, so they must come before Back and the other buttons with
    // higher ids.
    int cells = 0;
    if (columns > 1)
        cells = static_cast<int>(std::count_if(buttons.begin(), buttons.end(),
                                               [](const Button& button) { return button.id < 100; }));

    // Keys and pad: each move tests the cursor the previous one left.
    if (columns > 1 && step.cursor < cells)
        moveInGrid(step, input, count, columns, cells);
    else
        moveInList(step, buttons, input, columns, cells);

    // Hover: the last button under the pointer wins, silently.
    if (input.pointerMoved)
    {
        for (int i = 0; i < count; ++i)
        {
            if (buttons[i].contains(input.pointerX, input.pointerY))
                step.cursor = i;
        }
    }

    // A press picks the first button under the pointer at once.
    if (input.click)
    {
        for (int i = 0; i < count; ++i)
        {
            if (buttons[i].contains(input.pointerX, input.pointerY))
            {
                step.cursor = i;
                pick(step, buttons[i]);
                // Returning here keeps a confirm in the same frame from picking a second time.
                // Clicks do not wait for confirmDelay.
                return step;
            }
        }
    }

    if (input.confirm && screenTime > confirmDelay)
        pick(step, buttons[step.cursor]);
    return step;
}

int ZentTimewheel::menuPick()
{
    buildMenu();
    // The new list must be built first, since both the cursor and the pick refer to it.
    const MenuStep step = navigateMenu(buttons, menuColumns, selectedButton, input, static_cast<float>(screenTime));
    selectedButton = step.cursor;
    for (const MenuSound& sound : step.sounds)
        playSound(sound.sound, sound.pitch);
    return step.picked;
}
