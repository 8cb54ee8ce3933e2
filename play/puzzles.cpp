// Puzzle rooms in play: which room the player stands in, the six kinds
// (switches, crystals, crate, tiles, waves, shards), enemy waves, the crate
// slide and solving. The solvers live in world/puzzle_solvers.cpp, the
// drawing in render/challenge_props.cpp.
#include "core/game.hpp"
#include "core/random.hpp"
#include "play/controller.hpp"
#include "play/puzzles.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Crate cells beyond this room-frame offset lie off the floor.
constexpr float crateLimit = 4.1f;
// How close a spin must start to the stone, a crystal, the crate or a tile.
constexpr float stoneReach = 1.9f;
constexpr float crystalReach = 1.9f;
constexpr float crateReach = 2.2f;
// Measured from a tile's centre. Where two tiles are both in reach, updateTilePuzzle takes the one
// with the lower index, not the nearer one.
constexpr float tileReach = 1.25f;

// Half a unit of slack on each axis absorbs rounding in the stored offsets. The crate moves two
// units at a time, so neighbouring stops such as x 0 and x 2 cannot be mistaken for each other.
bool sameCell(Vec3 a, Vec3 b)
{
    return std::fabs(a.x - b.x) <= 0.5f && std::fabs(a.z - b.z) <= 0.5f;
}

// True for an empty list as well, so callers check the size first; without that a puzzle with no
// elements would be solved at once.
bool allSet(const std::vector<bool>& flags)
{
    return std::all_of(flags.begin(), flags.end(), [](bool on) { return on; });
}

// What the current player does to one room this frame.
struct RoomVisit
{
    bool inRoom = false;     // standing over the room and not down
    bool onFloor = false;    // in the room and level with its floor
    bool spin = false;       // a spin started on the floor
    bool stoneSpun = false;  // that spin reached the reset stone
};

// A puzzle's enemies carry its index in level.puzzles as their group. The alive flag decides the
// count, so beaten enemies still in the list do not hold a wave open.
int liveGroupEnemies(const Level& level, int group)
{
    int live = 0;
    for (const Enemy& enemy : level.enemies)
        live += enemy.alive && enemy.group == group ? 1 : 0;
    return live;
}

// First wave: every third a kind 1; later waves lead with a kind 3 and
// alternate kinds 0 and 1.
int waveEnemyKind(int wave, int i)
{
    // Five enemies of wave 0 get kinds 0, 0, 1, 0, 0.
    if (wave == 0)
        return i % 3 == 2 ? 1 : 0;
    if (i == 0)
        return 3;
    // With the leader above, five enemies of a later wave get kinds 3, 1, 0, 1, 0.
    return i % 2 == 1 ? 1 : 0;
}
}

std::string puzzleHint(int puzzleType, bool timed)
{
    switch (puzzleType)
    {
    case PuzzleSwitches:
        return timed ? "Press every switch before the time runs out. Some sit on pillars!"
                     : "Press every switch to raise the bridge. Some sit on pillars!";
    case PuzzleCrystals:
        return "Spin the crystals in the order they light up. Spin the stone to see it again.";
    case PuzzleCrate:
        return "Spin into the crate to shove it onto the glowing plate. Spin the stone to start over.";
    case PuzzleWaves:
        return "Enemies are coming in waves. Beat every last one of them!";
    case PuzzleShards:
        return "Three time shards are hidden down the side paths. Bring them all back!";
    default:
        return "Spin on a tile to flip it and the tiles beside it. Light them all! The stone starts over.";
    }
}

sf::Color crystalColour(int element)
{
    static const std::array<sf::Color, 5> colours{sf::Color(255, 80, 90), sf::Color(255, 220, 60),
                                                  sf::Color(90, 240, 120), sf::Color(80, 210, 255),
                                                  sf::Color(200, 110, 255)};
    // The remainder of a negative number is negative in C++, so 5 is added and the remainder taken
    // again: element -1 gives -1, then 4, the last colour. Any index is therefore in range.
    return colours[static_cast<std::size_t>(((element % 5) + 5) % 5)];
}

sf::Color shardColour(int shard)
{
    static const std::array<sf::Color, 3> colours{sf::Color(255, 120, 120), sf::Color(120, 220, 255),
                                                  sf::Color(255, 230, 110)};
    return colours[static_cast<std::size_t>(((shard % 3) + 3) % 3)];
}

Vec3 roomPoint(const Platform& room, Vec3 offset)
{
    // The height of the offset is dropped, so callers that want a point above the room add it to
    // the result afterwards.
    return platformFramePoint(room, {offset.x, 0.0f, offset.z});
}

Vec3 roomOffset(const Platform& room, Vec3 world)
{
    // Shifts the point to the room's centre and turns it by the yaw. At a quarter turn (c 0, s 1)
    // a point 2 along world x comes out as 2 along room z.
    const float c = std::cos(room.yaw);
    const float s = std::sin(room.yaw);
    const float dx = world.x - room.pos.x;
    const float dz = world.z - room.pos.z;
    return {dx * c - dz * s, 0.0f, dx * s + dz * c};
}

float horizontalDistance(Vec3 a, Vec3 b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Gives an index into level.puzzles, or -1 outside every room. The height window runs from 1 below
// the room's top to 4 above it, so a player who jumps or stands on something raised still counts
// as inside. Where rooms overlap the first in the list wins.
int ZentTimewheel::puzzleUnderPlayer() const
{
    const Vec3 at = activeCharacter->state.position;
    for (std::size_t j = 0; j < level.puzzles.size(); ++j)
    {
        const int id = level.puzzles[j].platform;
        if (!validPlatform(level, id))
            continue;
        const Platform& room = level.platforms[static_cast<std::size_t>(id)];
        if (room.overlapsXZ(at, 0.5f) && at.y > room.pos.y - 1.0f && at.y < room.pos.y + 4.0f)
            return static_cast<int>(j);
    }
    return -1;
}

// Runs once a frame over every puzzle, not just the one under the player, because countdowns,
// waves and shards go on after the player has left the room.
void ZentTimewheel::updatePuzzles(float dt)
{
    const int under = puzzleUnderPlayer();
    const CharacterState& p = activeCharacter->state;
    for (std::size_t j = 0; j < level.puzzles.size(); ++j)
    {
        Puzzle& puzzle = level.puzzles[j];
        // Counted down before the solved check, so the flash of the crystal that solved the room
        // still fades out.
        puzzle.flashTime = std::max(puzzle.flashTime - dt, 0.0f);
        if (puzzle.solved || !validPlatform(level, puzzle.platform))
            continue;
        const Platform& room = level.platforms[static_cast<std::size_t>(puzzle.platform)];

        // Who stands where, and whether this frame's spin reached the stone.
        RoomVisit visit;
        visit.inRoom = static_cast<int>(j) == under && p.respawnDelay <= 0.0f;
        // Tighter than inRoom: a spin begun more than 0.7 above or below the floor does nothing to
        // the stone, crystals, crate or tiles.
        visit.onFloor = visit.inRoom && std::fabs(p.position.y - room.pos.y) <= 0.7f;
        visit.spin = visit.onFloor && p.spinStarted;
        visit.stoneSpun = visit.spin && puzzle.hasStone &&
                          horizontalDistance(roomPoint(room, puzzle.stoneOffset), p.position) < stoneReach;
        // The first visit starts the crystal show by setting its timer to 0. Later visits do not
        // replay it; the stone or a wrong crystal does.
        if (visit.inRoom && !puzzle.visited)
        {
            puzzle.visited = true;
            if (puzzle.type == PuzzleCrystals)
                puzzle.timer = 0.0f;
        }

        switch (puzzle.type)
        {
        // Switches get no visit flags, since a switch on a pillar is pressed from well above the
        // floor and onFloor would reject it. The switch update compares heights itself.
        case PuzzleSwitches: updateSwitchPuzzle(puzzle, dt); break;
        case PuzzleCrystals: updateCrystalPuzzle(puzzle, visit.spin, visit.stoneSpun, dt); break;
        case PuzzleCrate: updateCratePuzzle(puzzle, visit.spin, visit.stoneSpun); break;
        case PuzzleTiles: updateTilePuzzle(puzzle, visit.spin, visit.stoneSpun); break;
        case PuzzleWaves: updateWavePuzzle(puzzle, static_cast<int>(j), visit.onFloor, dt); break;
        case PuzzleShards: updateShardPuzzle(puzzle); break;
        default: break;
        }
    }
}

// Switches: pressed by standing level with their base; a timed room drops
// every press when its countdown runs out.
void ZentTimewheel::updateSwitchPuzzle(Puzzle& puzzle, float dt)
{
    const CharacterState& p = activeCharacter->state;
    const Platform& room = level.platforms[static_cast<std::size_t>(puzzle.platform)];
    // Growing the list adds unpressed entries and keeps the presses already made, so this is
    // harmless on every later frame.
    puzzle.lit.resize(puzzle.elements.size(), false);
    for (std::size_t i = 0; i < puzzle.elements.size(); ++i)
    {
        if (puzzle.lit[i])
            continue;
        // A switch with no valid pillar platform is measured against the room's own top instead.
        const int pillar = i < puzzle.elementPlatforms.size() ? puzzle.elementPlatforms[i] : -1;
        const float base = validPlatform(level, pillar) ? level.platforms[static_cast<std::size_t>(pillar)].pos.y
                                                        : room.pos.y;
        const Vec3 at = roomPoint(room, puzzle.elements[i]);
        if (!p.grounded || std::fabs(p.position.y - base) > 0.3f || horizontalDistance(at, p.position) >= 1.0f)
            continue;
        puzzle.lit[i] = true;
        playSound(Sfx::Arpeggio, 1.2f);
        // Only a press made while no countdown runs starts one, so later presses do not buy more
        // time.
        if (puzzle.timeLimit > 0.0f && puzzle.countdown <= 0.0f)
            puzzle.countdown = puzzle.timeLimit;
    }

    if (puzzle.countdown > 0.0f)
    {
        // The tick sounds when the whole number of seconds drops, as from 7.01 to 6.99. From 0.01
        // to below zero both truncate to 0, so the buzz sounds there without a tick.
        const int before = static_cast<int>(puzzle.countdown);
        puzzle.countdown -= dt;
        if (static_cast<int>(puzzle.countdown) != before)
            playSound(Sfx::TickTock, puzzle.countdown < 5.0f ? 1.4f : 1.0f);
        if (puzzle.countdown <= 0.0f)
        {
            // Expiry is settled before the completion check below, so a press made in the frame
            // the time runs out is dropped with the others.
            std::fill(puzzle.lit.begin(), puzzle.lit.end(), false);
            puzzle.countdown = 0.0f;
            playSound(Sfx::RefusalBuzz, 1.0f);
        }
    }
    if (!puzzle.lit.empty() && allSet(puzzle.lit))
        puzzleSolved(puzzle);
}

// Crystals: the room shows the order, then the player spins them in turn; a
// wrong crystal or the stone shows the order again from the start.
void ZentTimewheel::updateCrystalPuzzle(Puzzle& puzzle, bool spin, bool stoneSpun, float dt)
{
    const std::size_t count = puzzle.order.size();
    // A timer of 0 or more means the order is being shown, and spins are ignored until it ends.
    // The value -1 marks the show as over and opens the room to input.
    if (puzzle.timer >= 0.0f)
    {
        const float before = puzzle.timer;
        puzzle.timer += dt;
        for (std::size_t k = 0; k < count; ++k)
        {
            // Three crystals chime at 0.6, 1.4 and 2.2 seconds and the show ends past 3.0. Testing
            // that the mark lies between the old and new time sounds each chime once, even when a
            // long frame passes several marks.
            const float mark = 0.8f * static_cast<float>(k) + 0.6f;
            if (before <= mark && puzzle.timer > mark)
                playSound(Sfx::TwoToneChime, 0.8f + 0.15f * static_cast<float>(puzzle.order[k]));
        }
        if (puzzle.timer > 0.8f * static_cast<float>(count) + 0.6f)
            puzzle.timer = -1.0f;
        return;
    }
    if (stoneSpun)
    {
        puzzle.step = 0;
        puzzle.timer = 0.0f;
        return;
    }
    if (!spin)
        return;

    const Platform& room = level.platforms[static_cast<std::size_t>(puzzle.platform)];
    const Vec3 at = activeCharacter->state.position;
    int nearest = -1;
    // Starting from the reach makes one comparison do both jobs: a crystal must be in range and
    // nearer than the best so far.
    float best = crystalReach;
    for (std::size_t i = 0; i < puzzle.elements.size(); ++i)
    {
        const float distance = horizontalDistance(roomPoint(room, puzzle.elements[i]), at);
        if (distance < best)
        {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    if (nearest < 0)
        return;
    puzzle.lastElement = nearest;
    puzzle.flashTime = 0.4f;
    // The step is checked against the order's length before it is used as an index; a step out of
    // range counts as a wrong crystal.
    const bool right = puzzle.step >= 0 && static_cast<std::size_t>(puzzle.step) < count &&
                       puzzle.order[static_cast<std::size_t>(puzzle.step)] == nearest;
    if (!right)
    {
        playSound(Sfx::RefusalBuzz, 1.0f);
        puzzle.step = 0;
        puzzle.timer = 0.0f;
        return;
    }
    playSound(Sfx::TwoToneChime, 0.8f + 0.15f * static_cast<float>(nearest));
    puzzle.step += 1;
    if (static_cast<std::size_t>(puzzle.step) >= count)
        puzzleSolved(puzzle);
}

// Crate: a spin shoves it two units away from the player along the room
// axis it lies farther along; it counts once it has come to rest on the plate.
void ZentTimewheel::updateCratePuzzle(Puzzle& puzzle, bool spin, bool stoneSpun)
{
    const Platform& room = level.platforms[static_cast<std::size_t>(puzzle.platform)];
    const Vec3 at = activeCharacter->state.position;
    if (stoneSpun)
    {
        // Both ends of the slide are set to the start cell, so updateCrates puts the crate there
        // at once, even if the stone is spun in the middle of a slide.
        puzzle.crate = puzzle.crateStart;
        puzzle.crateFrom = puzzle.crateStart;
        puzzle.crateSlide = 0.0f;
        playSound(Sfx::Zap, 0.7f);
    }
    else if (spin && puzzle.crateSlide <= 0.0f && horizontalDistance(roomPoint(room, puzzle.crate), at) < crateReach)
    {
        // The push is worked out in the room frame, so it follows the room's axes however the room
        // is turned. A crate at (0, 0) with the player at (-1.5, 0.4) gives dx 1.5 and dz -0.4,
        // and goes to (2, 0). Equal distances push along z.
        const Vec3 player = roomOffset(room, at);
        const float dx = puzzle.crate.x - player.x;
        const float dz = puzzle.crate.z - player.z;
        const Vec3 push = std::fabs(dx) > std::fabs(dz) ? Vec3{dx > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f}
                                                        : Vec3{0.0f, 0.0f, dz > 0.0f ? 1.0f : -1.0f};
        const Vec3 pushTo = puzzle.crate + push * 2.0f;
        const bool offFloor = std::fabs(pushTo.x) > crateLimit || std::fabs(pushTo.z) > crateLimit;
        const bool blocked = std::any_of(puzzle.blocks.begin(), puzzle.blocks.end(),
                                         [pushTo](const Vec3& block) { return sameCell(block, pushTo); });
        if (offFloor || blocked)
        {
            playSound(Sfx::RefusalBuzz, 1.0f);
        }
        else
        {
            // The crate's cell changes at once and crateFrom keeps the old one for the slide.
            // Until the slide time is used up, no new shove is taken and the plate does not count.
            puzzle.crateFrom = puzzle.crate;
            puzzle.crate = pushTo;
            puzzle.crateSlide = 0.25f;
            playSound(Sfx::Boom, 1.8f);
        }
    }
    // Tested every frame, not just on a spin, because the slide ends some frames after the shove.
    if (puzzle.crateSlide <= 0.0f && sameCell(puzzle.crate, puzzle.plate))
        puzzleSolved(puzzle);
}

// Tiles: a spin flips the first tile under it and its neighbours.
void ZentTimewheel::updateTilePuzzle(Puzzle& puzzle, bool spin, bool stoneSpun)
{
    if (stoneSpun)
    {
        puzzle.lit = puzzle.startLit;
        playSound(Sfx::Zap, 0.7f);
        return;
    }
    if (!spin)
        return;
    const Platform& room = level.platforms[static_cast<std::size_t>(puzzle.platform)];
    const Vec3 at = activeCharacter->state.position;
    // Tiles past the ninth are ignored, and the solved check below needs at least nine lit flags.
    const int tiles = static_cast<int>(std::min<std::size_t>(puzzle.elements.size(), 9));
    for (int k = 0; k < tiles; ++k)
    {
        if (horizontalDistance(roomPoint(room, puzzle.elements[static_cast<std::size_t>(k)]), at) >= tileReach)
            continue;
        flipTiles(puzzle.lit, k);
        playSound(Sfx::MenuBlip, 0.9f + 0.05f * static_cast<float>(k));
        if (puzzle.lit.size() >= 9 && allSet(puzzle.lit))
            puzzleSolved(puzzle);
        return;
    }
}

// Waves: they start when the player first stands on the floor; each wave
// comes once the last is beaten, and the room is solved after the final one.
void ZentTimewheel::updateWavePuzzle(Puzzle& puzzle, int puzzleIndex, bool onFloor, float dt)
{
    // Once running, the waves go on even if the player leaves the floor.
    if (!puzzle.waveRunning && onFloor)
    {
        puzzle.waveRunning = true;
        puzzle.waveTimer = 0.8f;
    }
    // While any enemy of the group lives the timer stands still, so the 1.4 second pause starts
    // when the last one falls.
    if (!puzzle.waveRunning || liveGroupEnemies(level, puzzleIndex) > 0)
        return;
    // The wave number goes up when a wave appears, not when it is beaten. With three waves it
    // reads 3 once the third is out, and with nobody left alive that one is beaten too.
    if (puzzle.wave >= puzzle.waves)
    {
        puzzleSolved(puzzle);
        return;
    }
    puzzle.waveTimer -= dt;
    if (puzzle.waveTimer <= 0.0f)
    {
        spawnPuzzleEnemies(puzzle, puzzleIndex);
        puzzle.waveTimer = 1.4f;
    }
}

// Shards lie down the side paths, so they are taken anywhere on the stage.
void ZentTimewheel::updateShardPuzzle(Puzzle& puzzle)
{
    const CharacterState& p = activeCharacter->state;
    puzzle.shardTaken.resize(puzzle.shards.size(), false);
    for (std::size_t i = 0; i < puzzle.shards.size(); ++i)
    {
        // The distance is taken in all three axes to the body point, so passing far above or below
        // a shard does not collect it.
        if (puzzle.shardTaken[i] || p.respawnDelay > 0.0f || length(puzzle.shards[i] - bodyPoint(p)) >= 1.4f)
            continue;
        puzzle.shardTaken[i] = true;
        playSound(Sfx::TriangleArpeggio, 1.3f);
        spawnParticles(puzzle.shards[i], rgb(255, 240, 180), 20, 5.0f, 0.14f, true);
    }
    if (!puzzle.shardTaken.empty() && allSet(puzzle.shardTaken))
        puzzleSolved(puzzle);
}

void ZentTimewheel::spawnPuzzleEnemies(Puzzle& puzzle, int puzzleIndex)
{
    if (!validPlatform(level, puzzle.platform))
        return;
    const Platform& room = level.platforms[static_cast<std::size_t>(puzzle.platform)];
    const Vec3 player = activeCharacter->state.position;
    const int w = puzzle.wave;
    // Each wave has one enemy more than the last: a perWave of 3 gives 3, 4, then 5.
    const int n = puzzle.perWave + w;
    const bool lastWave = w + 1 >= puzzle.waves;
    for (int i = 0; i < n; ++i)
    {
        // Up to ten spots, z drawn before x; the first clear of the player wins.
        Vec3 spot;
        for (int draw = 0; draw < 10; ++draw)
        {
            // Each draw falls within 5.5 of the room's centre on both axes. If all ten lie too
            // near the player, the last one is used anyway.
            const float z = 11.0f * randFloat(rng, 0.0f, 1.0f) - 5.5f;
            const float x = 11.0f * randFloat(rng, 0.0f, 1.0f) - 5.5f;
            spot = roomPoint(room, {x, 0.0f, z});
            if (horizontalDistance(spot, player) > 3.5f)
                break;
        }
        // The last enemy of the final wave takes kind 2 whatever waveEnemyKind would give. It
        // starts 2.2 higher and belongs to no platform.
        const bool flyer = lastWave && i == n - 1;
        Enemy enemy{};
        enemy.kind = flyer ? 2 : waveEnemyKind(w, i);
        enemy.pos = flyer ? spot + Vec3{0.0f, 2.2f, 0.0f} : spot;
        enemy.home = enemy.pos;
        enemy.anim = static_cast<float>(i);
        enemy.platform = flyer ? -1 : puzzle.platform;
        enemy.alive = true;
        enemy.size = 0.55f;
        enemy.hp = 1;
        // Ties the enemy to this puzzle for liveGroupEnemies; without it the next wave would not
        // wait for this one.
        enemy.group = puzzleIndex;
        level.enemies.push_back(enemy);
        spawnParticles(spot + Vec3{0.0f, 0.5f, 0.0f}, rgb(40, 30, 60), 10, 4.0f, 0.14f, true);
    }
    // Raised only after the loop, since the count, the kinds and the flyer depend on the wave
    // being spawned.
    puzzle.wave += 1;
    playSound(Sfx::LongRumble, 1.6f);
}

// Shared ending of all six kinds. The solved flag goes up first and makes a repeat call do
// nothing, so the steps, banner, sound and log line come once per puzzle.
void ZentTimewheel::puzzleSolved(Puzzle& puzzle)
{
    if (puzzle.solved)
        return;
    puzzle.solved = true;
    puzzle.solvedTime = chapterPlay.playTime;
    for (int id : puzzle.exitSteps)
    {
        if (!validPlatform(level, id))
            continue;
        // Exit steps stay dormant until now; ids that match no platform are skipped.
        Platform& step = level.platforms[static_cast<std::size_t>(id)];
        step.dormant = false;
        step.dip = 1.0f;
    }
    hudTimers.puzzleBannerTime = puzzleBannerSeconds;
    playSound(Sfx::TriangleArpeggio, 1.0f);
    Vec3 top = level.start;
    if (validPlatform(level, puzzle.platform))
        top = level.platforms[static_cast<std::size_t>(puzzle.platform)].pos;
    spawnParticles(top + Vec3{0.0f, 1.5f, 0.0f}, eraColour(level.era, 5), 30, 7.0f, 0.14f, true);
    logEvent("puzzle solved: type " + std::to_string(puzzle.type));
}

// The crate platform follows its slide with an eased step, 1.7 above the room.
void ZentTimewheel::updateCrates(float worldDt)
{
    for (Puzzle& puzzle : level.puzzles)
    {
        // Solved rooms are not skipped, so the crate platform keeps following its room after the
        // puzzle is done.
        if (puzzle.type != PuzzleCrate || !validPlatform(level, puzzle.platform) ||
            !validPlatform(level, puzzle.cratePlatform))
            continue;
        puzzle.crateSlide = std::max(puzzle.crateSlide - worldDt, 0.0f);
        // The factor 4 is one over the 0.25 second slide set by the shove, so the two must change
        // together. With 0.125 left u is 0.5 and s is 0.5, halfway; with 0.0625 left u is 0.75 and
        // s about 0.84. With no slide left u is 1 and the crate sits on its cell.
        const float u = puzzle.crateSlide > 0.0f ? 1.0f - 4.0f * puzzle.crateSlide : 1.0f;
        const float s = u * u * (3.0f - 2.0f * u);
        const Vec3 cell = puzzle.crateFrom + (puzzle.crate - puzzle.crateFrom) * s;
        const Platform& room = level.platforms[static_cast<std::size_t>(puzzle.platform)];
        Platform& crate = level.platforms[static_cast<std::size_t>(puzzle.cratePlatform)];
        const Vec3 at = roomPoint(room, cell) + Vec3{0.0f, 1.7f, 0.0f};
        crate.base = at;
        crate.pos = at;
    }
}
