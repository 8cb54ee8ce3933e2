// The two puzzle solvers the autopilot leans on: the fewest tile presses that
// light a Light Tiles board, and the first push of a shortest crate route.
// Both read a Puzzle and leave it unchanged.
#include "world/level.hpp"

#include <array>
#include <cmath>
#include <deque>
#include <map>

namespace
{
// The crate room is 9 by 9; cells beyond this offset lie off the floor.
constexpr float roomLimit = 4.1f;

bool nearCell(Vec3 a, Vec3 b)
{
    return std::fabs(a.x - b.x) <= 0.5f && std::fabs(a.z - b.z) <= 0.5f;
}

bool blocked(const Puzzle& puzzle, Vec3 cell)
{
    for (const Vec3& block : puzzle.blocks)
    {
        if (nearCell(block, cell))
            return true;
    }
    return false;
}

bool insideRoom(Vec3 cell)
{
    return std::fabs(cell.x) <= roomLimit && std::fabs(cell.z) <= roomLimit;
}

// Cells of step 2 keyed by their grid position; std::round rounds half away from zero.
int cellKey(Vec3 cell)
{
    return static_cast<int>(std::round(cell.x / 2.0f)) * 100 + static_cast<int>(std::round(cell.z / 2.0f)) + 1010;
}

int pressCount(int pattern)
{
    int count = 0;
    for (int k = 0; k < 9; ++k)
        count += (pattern >> k) & 1;
    return count;
}
}

int Puzzle::solveTiles() const
{
    if (lit.size() < 9)
        return -1;
    int best = -1;
    int bestPresses = 99;
    for (int pattern = 0; pattern < 512; ++pattern)
    {
        std::vector<bool> board = lit;
        for (int k = 0; k < 9; ++k)
        {
            if ((pattern >> k) & 1)
                flipTiles(board, k);
        }
        bool allLit = true;
        for (int k = 0; k < 9; ++k)
            allLit = allLit && board[static_cast<std::size_t>(k)];
        const int presses = pressCount(pattern);
        if (allLit && presses < bestPresses)
        {
            best = pattern;
            bestPresses = presses;
        }
    }
    return best;
}

// Breadth first over crate cells; each cell remembers the first push of the
// route that reached it. The player must have room behind the crate to push.
Vec3 Puzzle::nextCratePush() const
{
    static const std::array<Vec3, 4> pushes{Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}};
    std::deque<std::pair<Vec3, Vec3>> queue{{crate, Vec3{}}};
    std::map<int, bool> reached{{cellKey(crate), true}};
    while (!queue.empty())
    {
        const auto [cell, first] = queue.front();
        queue.pop_front();
        if (nearCell(cell, plate))
            return first;
        for (const Vec3& push : pushes)
        {
            const Vec3 target = cell + push * 2.0f;
            const Vec3 stand = cell - push * 2.0f;
            if (!insideRoom(target) || blocked(*this, target) || blocked(*this, stand))
                continue;
            if (reached.count(cellKey(target)) != 0)
                continue;
            reached[cellKey(target)] = true;
            const bool fromStart = first.x == 0.0f && first.z == 0.0f;
            queue.emplace_back(target, fromStart ? push : first);
        }
    }
    return {};
}
