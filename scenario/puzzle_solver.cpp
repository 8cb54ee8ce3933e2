// The autopilot's puzzle solver: plays each of the six room kinds the way a
// player would, and walks a shard hunt's side paths there and back.
#include "core/game.hpp"
#include "scenario/autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>

namespace
{
// Half the crate grid: cells run from -6 to 6 on both axes.
constexpr int crateGridHalf = 6;
// An obstacle blocks the cells within this distance on both axes.
constexpr float obstacleReach = 1.45f;

bool validIndex(int index, std::size_t size)
{
    return index >= 0 && index < static_cast<int>(size);
}

int cellKey(int x, int z)
{
    return 100 * x + z + 2020;
}

int keyX(int key)
{
    return key / 100 - 20;
}

int keyZ(int key)
{
    return key % 100 - 20;
}

// A world point in a room's own frame (x across, z along its yaw).
Vec3 roomLocal(const Platform& room, Vec3 world)
{
    const float c = std::cos(room.yaw);
    const float s = std::sin(room.yaw);
    const float dx = world.x - room.pos.x;
    const float dz = world.z - room.pos.z;
    return Vec3{c * dx - s * dz, 0.0f, c * dz + s * dx};
}

bool cellFree(int x, int z, const std::vector<Vec3>& obstacles)
{
    if (std::abs(x) > crateGridHalf || std::abs(z) > crateGridHalf)
        return false;
    for (const Vec3& o : obstacles)
    {
        if (std::fabs(static_cast<float>(x) - o.x) < obstacleReach && std::fabs(static_cast<float>(z) - o.z) < obstacleReach)
            return false;
    }
    return true;
}

int roundHalfAway(float value)
{
    return static_cast<int>(std::lround(value));
}
}  // namespace

// The first step of a grid path from one cell to another around the
// obstacles, eight ways without cutting corners. Returns false when the goal
// cannot be reached; on success `first` is the key of the first cell to walk to.
bool crateGridStep(int startX, int startZ, int goalX, int goalZ, const std::vector<Vec3>& obstacles, int& first)
{
    const int start = cellKey(startX, startZ);
    const int goal = cellKey(goalX, goalZ);
    std::map<int, int> cameFrom{{start, -1}};
    std::deque<int> queue{start};
    bool reached = start == goal;
    while (!queue.empty() && !reached)
    {
        const int cell = queue.front();
        queue.pop_front();
        const int cx = keyX(cell);
        const int cz = keyZ(cell);
        for (int dx = -1; dx <= 1 && !reached; ++dx)
        {
            for (int dz = -1; dz <= 1 && !reached; ++dz)
            {
                if (dx == 0 && dz == 0)
                    continue;
                const int x = cx + dx;
                const int z = cz + dz;
                const int key = cellKey(x, z);
                if (cameFrom.count(key) > 0 || !cellFree(x, z, obstacles))
                    continue;
                if (dx != 0 && dz != 0 && (!cellFree(x, cz, obstacles) || !cellFree(cx, z, obstacles)))
                    continue;
                cameFrom[key] = cell;
                queue.push_back(key);
                reached = key == goal;
            }
        }
    }
    if (!reached)
        return false;
    int cell = goal;
    while (cameFrom[cell] != start && cameFrom[cell] != -1)
        cell = cameFrom[cell];
    first = cell;
    return true;
}

// Presses Spin when player 1 can spin and has nearly stopped.
void ZentTimewheel::spinWhenSettled()
{
    const CharacterState& p = activeCharacter->state;
    if (p.spinCooldown <= 0.0f && lengthXZ(Vec3{p.velocity.x, 0.0f, p.velocity.z}) < 2.0f)
        input.spinPressed = true;
}

// Plays the unsolved puzzle room player 1 stands in; false when there is none.
bool ZentTimewheel::solvePuzzle()
{
    const int index = puzzleUnderPlayer();
    if (index < 0)
        return false;
    const Puzzle& puzzle = level.puzzles[static_cast<std::size_t>(index)];
    if (puzzle.solved || puzzle.type > PuzzleShards || !validIndex(puzzle.platform, level.platforms.size()))
        return false;
    const Platform& room = level.platforms[static_cast<std::size_t>(puzzle.platform)];
    switch (puzzle.type)
    {
    case PuzzleSwitches:
        solveSwitches(puzzle, room);
        break;
    case PuzzleCrystals:
        if (puzzle.timer >= 0.0f)
        {
            steerWorld(Vec3{});
        }
        else if (validIndex(puzzle.step, puzzle.order.size()))
        {
            const int crystal = puzzle.order[static_cast<std::size_t>(puzzle.step)];
            if (validIndex(crystal, puzzle.elements.size()) &&
                walkTo(platformFramePoint(room, puzzle.elements[static_cast<std::size_t>(crystal)]), 1.2f))
                spinWhenSettled();
        }
        break;
    case PuzzleCrate:
        solveCrate(puzzle, room);
        break;
    case PuzzleTiles:
        solveTilesRoom(puzzle, room);
        break;
    case PuzzleWaves:
        solveBrawl(index, room);
        break;
    case PuzzleShards:
        // A walk starts from the room's floor: begun in the air over its
        // edge, it turned a glide away toward a stone before the landing.
        if (!activeCharacter->state.grounded || activeCharacter->state.platform != puzzle.platform)
            return false;
        for (std::size_t path = 0; path < puzzle.shardPaths.size(); ++path)
        {
            if (path < puzzle.shardTaken.size() && puzzle.shardTaken[path])
                continue;
            scenario.puzzleIndex = index;
            scenario.puzzleBranch = static_cast<int>(path);
            scenario.branchPos = 1;
            return followPuzzleRoute();
        }
        break;
    default:
        break;
    }
    return true;
}

// Switches: walk onto the first one not pressed, jumping onto a pillar.
void ZentTimewheel::solveSwitches(const Puzzle& puzzle, const Platform& room)
{
    for (std::size_t i = 0; i < puzzle.elements.size(); ++i)
    {
        if (i < puzzle.lit.size() && puzzle.lit[i])
            continue;
        const CharacterState& p = activeCharacter->state;
        const Vec3 spot = platformFramePoint(room, puzzle.elements[i]);
        const int pillar = i < puzzle.elementPlatforms.size() ? puzzle.elementPlatforms[i] : -1;
        if (validIndex(pillar, level.platforms.size()) && p.grounded &&
            p.position.y < level.platforms[static_cast<std::size_t>(pillar)].pos.y - 0.3f &&
            flatDistance(p.position, spot) < 2.6f)
            input.jumpPressed = true;
        input.jumpHeld = !p.grounded || input.jumpPressed;
        walkTo(spot, 0.3f);
        return;
    }
}

// Light Tiles: spin on the lowest tile of the press pattern.
void ZentTimewheel::solveTilesRoom(const Puzzle& puzzle, const Platform& room)
{
    const int pattern = puzzle.solveTiles();
    for (int tile = 0; tile < 9; ++tile)
    {
        if (pattern < 0 || (pattern & (1 << tile)) == 0)
            continue;
        if (validIndex(tile, puzzle.elements.size()) &&
            walkTo(platformFramePoint(room, puzzle.elements[static_cast<std::size_t>(tile)]), 0.45f))
            spinWhenSettled();
        return;
    }
}

// Brawl: the nearest live enemy of the room, else back to its middle.
void ZentTimewheel::solveBrawl(int puzzleIndex, const Platform& room)
{
    const int nearest = nearestEnemy([puzzleIndex](const Enemy& enemy) { return enemy.group == puzzleIndex; });
    if (nearest < 0)
    {
        walkTo(room.pos, 0.5f);
        return;
    }
    const CharacterState& p = activeCharacter->state;
    const Enemy& enemy = level.enemies[static_cast<std::size_t>(nearest)];
    const bool arrived = walkTo(enemy.pos, 1.1f);
    const float distance = flatDistance(p.position, enemy.pos);
    if ((arrived || distance < 1.6f) && p.spinCooldown <= 0.0f)
        input.spinPressed = true;
    if (enemy.kind == 2 && distance < 2.5f && p.grounded)
    {
        input.jumpHeld = true;
        input.jumpPressed = true;
    }
}

// Crate Shove: a grid walk to the cell behind the crate, then the shove; a
// crate with no useful push sends the character to the reset stone.
void ZentTimewheel::solveCrate(const Puzzle& puzzle, const Platform& room)
{
    if (puzzle.crateSlide > 0.0f)
    {
        steerWorld(Vec3{});
        return;
    }
    const Vec3 push = puzzle.nextCratePush();
    if (push.x == 0.0f && push.z == 0.0f)
    {
        if (walkTo(platformFramePoint(room, puzzle.stoneOffset), 1.2f))
            spinWhenSettled();
        return;
    }
    std::vector<Vec3> obstacles = puzzle.blocks;
    obstacles.push_back(puzzle.crate);
    const Vec3 from{puzzle.crate.x - 1.7f * push.x, 0.0f, puzzle.crate.z - 1.7f * push.z};
    const Vec3 local = roomLocal(room, activeCharacter->state.position);
    const int goalX = roundHalfAway(from.x);
    const int goalZ = roundHalfAway(from.z);
    Vec3 nextPoint = from;
    int first = 0;
    if (crateGridStep(roundHalfAway(local.x), roundHalfAway(local.z), goalX, goalZ, obstacles, first) &&
        first != cellKey(goalX, goalZ))
        nextPoint = Vec3{static_cast<float>(keyX(first)), 0.0f, static_cast<float>(keyZ(first))};
    if (flatDistance(local, from) < 0.4f)
    {
        steerWorld(Vec3{});
        spinWhenSettled();
        return;
    }
    walkTo(platformFramePoint(room, nextPoint), 0.05f);
}

// A shard hunt's side path: out to its target point, then back to the room.
// False when no walk is under way or it has just ended.
bool ZentTimewheel::followPuzzleRoute()
{
    if (!validIndex(scenario.puzzleIndex, level.puzzles.size()))
        return false;
    const Puzzle& puzzle = level.puzzles[static_cast<std::size_t>(scenario.puzzleIndex)];
    const int branch = scenario.puzzleBranch;
    if (!validIndex(branch, puzzle.shardPaths.size()) || puzzle.shardPaths[static_cast<std::size_t>(branch)].empty())
    {
        scenario.puzzleIndex = -1;
        return false;
    }
    // The walk runs from the room out along the path's stones and back: the
    // stage lists only the stones, so the room goes first.
    std::vector<int> path{puzzle.platform};
    const std::vector<int>& stones = puzzle.shardPaths[static_cast<std::size_t>(branch)];
    path.insert(path.end(), stones.begin(), stones.end());
    const int last = static_cast<int>(path.size()) - 1;
    const bool done = validIndex(branch, puzzle.shardTaken.size()) && puzzle.shardTaken[static_cast<std::size_t>(branch)];
    const CharacterState& p = activeCharacter->state;
    int& k = scenario.branchPos;
    k = std::clamp(k, 0, last);
    if (p.lastPlatform == path[static_cast<std::size_t>(k)])
    {
        if (!done && k + 1 <= last)
            k += 1;
        else if (done && k > 0)
            k -= 1;
    }
    if (done)
    {
        if (k == 0 && p.grounded && p.platform == path[0])
        {
            scenario.puzzleIndex = -1;
            return false;
        }
        if (p.lastPlatform == path[static_cast<std::size_t>(last)] && k == last && k > 0)
            k -= 1;
        steerToPlatform(path[static_cast<std::size_t>(k)]);
        return true;
    }
    if (p.grounded && p.platform == path[static_cast<std::size_t>(last)])
    {
        const Vec3 nextPoint = validIndex(branch, puzzle.shards.size()) ? puzzle.shards[static_cast<std::size_t>(branch)]
                                                                       : p.position;
        steerWorld(flatDistance(p.position, nextPoint) < 0.3f ? Vec3{} : flatDirection(p.position, nextPoint));
        return true;
    }
    steerToPlatform(path[static_cast<std::size_t>(k)]);
    return true;
}
