// The chapter generator itself: set-up and region plan, the hub disc, the
// bodies of the seven region kinds (path, puzzle rooms, pruning run, tower,
// Complexity bridge) and the finishing touches. Placement steps are in
// world/stage_steps.cpp.
#include "world/stage_builder.hpp"
#include "world/stages.hpp"

#include "core/random.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;

// The five region kinds of a chapter: the path first, then one puzzle room,
// one Complexity bridge and two of (waves, shards, pruning run, tower); a
// pruning run or tower that is not last trades places with the last region.
std::vector<int> buildRegionPlan(int chapter, std::mt19937& rng)
{
    std::vector<int> kinds = {2, 3, 4, 5};
    // Worked for chapter 6: 6 % 4 = 2 removes kind 4, leaving 2, 3, 5, and 6 / 4 % 3 = 1 removes
    // kind 3, so 2 and 5 stay. The chapter must not be negative, as a negative remainder would
    // point before the start.
    kinds.erase(kinds.begin() + chapter % 4);
    kinds.erase(kinds.begin() + (chapter / 4) % 3);
    kinds.push_back(1);
    kinds.push_back(6);
    shuffle(rng, kinds);
    // Makes one swap at most. When the plan holds both 4 and 5, one of them ends up last and the
    // other keeps an earlier place.
    for (std::size_t i = 0; i + 1 < kinds.size(); ++i)
    {
        if (kinds[i] == 4 || kinds[i] == 5)
        {
            std::swap(kinds[i], kinds.back());
            break;
        }
    }
    kinds.insert(kinds.begin(), 0);
    return kinds;
}

int chapterEra(int chapter)
{
    const auto& cases = caseTable();
    if (cases.empty())
        return 0;
    const int row = std::clamp(chapter, 0, static_cast<int>(cases.size()) - 1);
    return std::clamp(cases[static_cast<std::size_t>(row)].era, 0, 9);
}

} // namespace

void StageBuilder::buildHub()
{
    level.hubRadius = 34.0f;
    const int hub = level.addPlatform(Vec3{}, 34.0f, 34.0f, 0.0f, true, KindStatic);
    level.platforms[static_cast<std::size_t>(hub)].halfHeight = 2.5f;
    level.startPlatform = hub;
    level.route.push_back(hub);
    level.start = Vec3{};
    // Made before buildLevel starts counting checkpoints for region 0, so claimGround does not
    // assign it to a region.
    level.checkpoints.push_back(Pickup{Vec3{}, true});
    scatterProps(hub, 30);

    const int enemyCount = chapter / 5 + 4;
    for (int i = 0; i < enemyCount; ++i)
    {
        Enemy enemy;
        enemy.kind = chance(3) ? 1 : 0;
        const float angle = randRange(0.0f, TwoPi);
        const float distance = randRange(13.0f, level.hubRadius - 8.0f);
        enemy.pos = Vec3{std::cos(angle) * distance, 0.0f, std::sin(angle) * distance};
        enemy.home = enemy.pos;
        enemy.platform = hub;
        enemy.anim = randRange(0.0f, 3.0f);
        level.enemies.push_back(enemy);
    }

    for (int ring = 0; ring < 4; ++ring)
    {
        const float angle = randRange(0.0f, TwoPi);
        const float distance = randRange(10.0f, level.hubRadius - 7.0f);
        for (int k = 0; k < 6; ++k)
        {
            const float around = TwoPi * static_cast<float>(k) / 6.0f;
            addSpark(Vec3{std::cos(around) * 1.8f + std::cos(angle) * distance, 1.0f,
                          std::sin(around) * 1.8f + std::sin(angle) * distance});
        }
    }

    // Separate statements fix the draw order, z before x; swapping them would exchange the
    // coordinates and so change the stage.
    const float z = randRange(-12.0f, 12.0f);
    const float x = randRange(-12.0f, 12.0f);
    level.hearts.push_back(Pickup{Vec3{x, 1.0f, z}, false});
}

// Lays chapter / 4 + 10 hops and rests and hangs the two side paths on them. For chapter 8, k runs
// from 0 to 11, with rests at 4 and 10 and a checkpoint at the second.
void StageBuilder::buildPath()
{
    const int n = chapter / 4;
    for (int k = 0; k <= n + 9; ++k)
    {
        if (k == 4 || k == n + 8)
            placeRest(k == n + 8);
        else
            placeHop(true, 0.6f);

        const bool lastStatic = lastRoutePlatform().kind == KindStatic;
        if (!lostSecondPlaced)
        {
            // Rests count as well as hops. With lostSecondHops drawn from 4 to 7, the path
            // branches off at the fourth step at the earliest, and later while the platform just
            // placed is not static.
            ++hopCount;
            if (hopCount >= lostSecondHops && lastStatic)
            {
                placeLostSecondPath();
                lostSecondPlaced = true;
                lostSecondHop = k;
            }
        }
        else if (!level.hasRing && k >= lostSecondHop + 3 && k < n + 8 && lastStatic)
        {
            // The ring waits at least three steps after the lost second and keeps off the last two
            // steps, so the two side paths do not branch from neighbouring platforms here.
            placeRingPath();
        }
    }
    // If no step qualified, the ring is placed from the end of the path, whatever kind that
    // platform has.
    if (!level.hasRing)
        placeRingPath();
}

void StageBuilder::buildRoomRegion(int kind)
{
    for (int i = 0; i < 3; ++i)
        placeHop(true, 0.7f);
    // Kind 2 keeps the waves. The plan holds kind 1 once, so puzzleCounter is still 0 when it is
    // read and the type is chapter % 4: chapter 6 gives type 2.
    int type = PuzzleWaves;
    if (kind == 3)
        type = PuzzleShards;
    else if (kind == 1)
        type = (chapter + puzzleCounter++) % 4;
    const int puzzle = buildPuzzleRoom(type);
    placePuzzleExit(puzzle);
}

// Places the room, lets the builder for its type fill a local Puzzle, and stores that at the end.
// It returns an index because a reference could be invalidated when the puzzle list grows.
int StageBuilder::buildPuzzleRoom(int type)
{
    wobbleHeading(0.3f);
    // Both are read before the room is placed, so they describe the platform it is reached from.
    const int prev = level.route.back();
    const bool prevStatic = lastRoutePlatform().kind == KindStatic;
    const float rise = clampRise(randRange(-0.3f, 0.4f));
    const float gap = randRange(1.6f, 2.4f);
    const int room = placeNext(9.0f, 9.0f, false, KindStatic, gap, rise);
    if (prevStatic)
        bridgeGap(prev, room);

    Puzzle puzzle;
    puzzle.type = type;
    puzzle.platform = room;
    // A copy, because the builders add platforms and growing the list could leave a reference
    // dangling.
    const Platform roomPlatform = level.platforms[static_cast<std::size_t>(room)];
    switch (type)
    {
    case PuzzleSwitches: buildSwitches(puzzle, roomPlatform); break;
    case PuzzleCrystals: buildCrystals(puzzle); break;
    case PuzzleCrate: buildCrate(puzzle, roomPlatform); break;
    case PuzzleTiles: buildTiles(puzzle); break;
    case PuzzleWaves:
        puzzle.waves = chapter >= 4 ? 3 : 2;
        // Difficulty includes the region's raise, so chapter 9 passes the limit from region 1 on:
        // 9 / 19 + 0.03 = 0.504. Chapter 7 tops out at 0.488 and keeps 3.
        puzzle.perWave = difficulty > 0.5f ? 4 : 3;
        break;
    case PuzzleShards: buildShards(puzzle, roomPlatform); break;
    default: break;
    }

    const Vec3 centre = roomPlatform.pos;
    level.checkpoints.push_back(Pickup{centre - dir() * 6.0f, false});
    for (int k = 0; k < 8; ++k)
    {
        const float angle = TwoPi * static_cast<float>(k) / 8.0f;
        addSpark(centre + Vec3{std::cos(angle) * 6.5f, 1.0f, std::sin(angle) * 6.5f});
    }
    level.puzzles.push_back(puzzle);
    return static_cast<int>(level.puzzles.size()) - 1;
}

// Must directly follow buildPuzzleRoom, because it takes cursor and lastRadius as the room's. The
// box's near edge is 14.5 - 3.5 = 11 beyond the room's edge, and the dormant steps span that
// distance.
void StageBuilder::placePuzzleExit(int puzzle)
{
    wobbleHeading(0.2f);
    const float rise = randRange(0.0f, 0.8f);
    const Vec3 forward = dir();
    const Vec3 boxCentre = cursor + forward * (lastRadius + 14.5f) + Vec3{0.0f, rise, 0.0f};
    const Vec3 from = cursor + forward * lastRadius;
    const Vec3 nearEdge = boxCentre - forward * 3.5f;
    addDormantSteps(from, nearEdge, &level.puzzles[static_cast<std::size_t>(puzzle)].exitSteps);
    const int box = level.addPlatform(boxCentre, 3.5f, 3.5f, heading, false, KindStatic);
    level.route.push_back(box);
    addSparkArc(from, nearEdge, 4);
    // Level::addPlatform knows nothing of the builder, so cursor, radius and kind are set by hand;
    // the next placement measures from them.
    cursor = boxCentre;
    lastRadius = 3.5f;
    lastKind = KindStatic;
}

// elements and elementPlatforms stay in step: one entry per switch, with -1 where it stands on the
// floor. Before chapter 10 there are four switches, so the pillar for index 4 is not made.
void StageBuilder::buildSwitches(Puzzle& puzzle, const Platform& room)
{
    static const Vec3 offsets[5] = {{-4.5f, 0.0f, -3.0f}, {4.5f, 0.0f, -2.5f}, {-4.0f, 0.0f, 4.0f},
                                    {4.5f, 0.0f, 4.5f}, {0.0f, 0.0f, 5.5f}};
    const int count = chapter >= 10 ? 5 : 4;
    const float pillar = 0.5f * difficulty + 1.0f;
    for (int i = 0; i < count; ++i)
    {
        puzzle.elements.push_back(offsets[i]);
        int pillarId = -1;
        if (i == 1 || i == 2 || i == 4)
        {
            const float height = i == 4 ? pillar + 0.3f : pillar;
            // A platform's position is its top, so a halfHeight of half the rise makes the pillar
            // reach exactly down to the floor. At difficulty 0.5 it is 1.25 high, or 1.55 for
            // index 4.
            const Vec3 spot = platformFramePoint(room, offsets[i]) + Vec3{0.0f, height, 0.0f};
            pillarId = level.addPlatform(spot, 1.0f, 1.0f, heading, true, KindStatic);
            Platform& platform = level.platforms[static_cast<std::size_t>(pillarId)];
            platform.role = RoleSwitchPillar;
            platform.halfHeight = height / 2.0f;
        }
        puzzle.elementPlatforms.push_back(pillarId);
    }
    puzzle.timeLimit = chapter >= 10 ? 22.0f : 0.0f;
    puzzle.lit.assign(static_cast<std::size_t>(count), false);
}

void StageBuilder::buildCrystals(Puzzle& puzzle)
{
    const int count = chapter >= 8 ? 5 : 4;
    for (int i = 0; i < count; ++i)
    {
        // Dividing by count - 1 spreads the crystals from 0.08 Pi to exactly 0.92 Pi. With five,
        // the middle one has theta = 0.5 Pi and so lies at x 0, z 4.5.
        const float theta = (0.08f + 0.84f * static_cast<float>(i) / static_cast<float>(count - 1)) * Pi;
        puzzle.elements.push_back(Vec3{5.8f * std::cos(theta), 0.0f, 5.0f * std::sin(theta) - 0.5f});
        puzzle.order.push_back(i);
    }
    shuffle(rng, puzzle.order);
    // The repeat is drawn from the entries before the last one, so the same crystal does not come
    // twice in a row. Five crystals then make a sequence of six.
    if (chapter >= 14)
        puzzle.order.push_back(puzzle.order[static_cast<std::size_t>(randIntRange(0, count - 2))]);
    puzzle.stoneOffset = Vec3{0.0f, 0.0f, -4.5f};
    puzzle.hasStone = true;
    puzzle.lit.assign(static_cast<std::size_t>(count), false);
}

void StageBuilder::buildCrate(Puzzle& puzzle, const Platform& room)
{
    struct CrateLayout
    {
        Vec3 crate;
        Vec3 plate;
        Vec3 blocks[2];
    };
    static const CrateLayout layouts[3] = {
        {{-2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, 4.0f}, {{2.0f, 0.0f, -2.0f}, {-2.0f, 0.0f, 2.0f}}},
        {{2.0f, 0.0f, -2.0f}, {-4.0f, 0.0f, 2.0f}, {{-4.0f, 0.0f, -2.0f}, {2.0f, 0.0f, 2.0f}}},
        {{0.0f, 0.0f, -2.0f}, {4.0f, 0.0f, 4.0f}, {{0.0f, 0.0f, 2.0f}, {2.0f, 0.0f, 0.0f}}},
    };
    const CrateLayout& layout = layouts[randIntRange(0, 2)];
    puzzle.crate = puzzle.crateFrom = puzzle.crateStart = layout.crate;
    puzzle.plate = layout.plate;

    // Lifted by 1.7, twice its halfHeight, so that the crate's underside rests on the floor; the
    // blocks use 1.3 with 0.65 in the same way.
    const Vec3 crateSpot = platformFramePoint(room, layout.crate) + Vec3{0.0f, 1.7f, 0.0f};
    puzzle.cratePlatform = level.addPlatform(crateSpot, 0.85f, 0.85f, heading, false, KindStatic);
    Platform& crate = level.platforms[static_cast<std::size_t>(puzzle.cratePlatform)];
    crate.halfHeight = 0.85f;
    crate.role = RoleCrate;

    for (const Vec3 block : layout.blocks)
    {
        puzzle.blocks.push_back(block);
        const Vec3 spot = platformFramePoint(room, block) + Vec3{0.0f, 1.3f, 0.0f};
        const int id = level.addPlatform(spot, 0.9f, 0.9f, heading, false, KindStatic);
        level.platforms[static_cast<std::size_t>(id)].halfHeight = 0.65f;
        level.platforms[static_cast<std::size_t>(id)].role = RoleBlock;
    }
    puzzle.stoneOffset = Vec3{-5.5f, 0.0f, -5.5f};
    puzzle.hasStone = true;
}

void StageBuilder::buildTiles(Puzzle& puzzle)
{
    std::vector<int> tiles;
    for (int i = 0; i < 9; ++i)
    {
        puzzle.elements.push_back(Vec3{static_cast<float>(i % 3 - 1) * 2.8f, 0.0f,
                                       static_cast<float>(i / 3 - 1) * 2.8f + 1.0f});
        tiles.push_back(i);
    }
    // The start pattern is made by flipping distinct tiles from the fully lit state, two in
    // chapter 0 and five in chapter 19. The shuffled list prevents repeats, and the limit of 9
    // keeps the index inside it.
    puzzle.lit.assign(9, true);
    shuffle(rng, tiles);
    const int flips = chapter / 6 + 2;
    for (int i = 0; i < flips && i < 9; ++i)
        flipTiles(puzzle.lit, tiles[static_cast<std::size_t>(i)]);
    // Flips can cancel one another out; the extra flip at the centre tile keeps the room from
    // starting fully lit.
    if (std::all_of(puzzle.lit.begin(), puzzle.lit.end(), [](bool on) { return on; }))
        flipTiles(puzzle.lit, 4);
    puzzle.startLit = puzzle.lit;
    puzzle.stoneOffset = Vec3{0.0f, 0.0f, -5.5f};
    puzzle.hasStone = true;
}

void StageBuilder::buildShards(Puzzle& puzzle, const Platform& room)
{
    const Vec3 starts[3] = {{-9.0f, 0.0f, -2.5f}, {9.0f, 0.0f, -3.0f}, {9.0f, 0.0f, 4.0f}};
    const float sides[3] = {heading - Pi / 2.0f, heading + Pi / 2.0f, heading + Pi / 2.0f};
    const int stones = chapter >= 10 ? 3 : 2;
    for (int path = 0; path < 3; ++path)
    {
        const Vec3 sideDir = dirFromYaw(sides[path]);
        Vec3 p = platformFramePoint(room, starts[path]);
        float previousRadius = 0.0f;
        std::vector<int> ids;
        for (int i = 0; i < stones; ++i)
        {
            const float radius = randRange(1.5f, 1.9f);
            // The drawn part is the clear gap, and the radii are added to get from centre to
            // centre. With a gap of 2.3 and radii of 1.6 and then 1.8, the steps are 3.9 and 5.7;
            // the first starts at the room's edge and has no earlier radius.
            const float step = randRange(2.0f, 2.6f + 0.4f * difficulty) + previousRadius + radius;
            const float rise = randRange(0.2f, 0.9f);
            p = p + sideDir * step + Vec3{0.0f, rise, 0.0f};
            int kind = KindStatic;
            // The last stone, which carries the shard, stays static. The index test comes first,
            // so that stone draws no chance, and reordering the condition would shift the later
            // draws.
            if (i + 1 < stones && chance(3))
                kind = pickPlatformKind(true);
            if (kind != KindSlide && kind != KindSpring && kind != KindIce)
                kind = KindStatic;
            const int id = level.addPlatform(p, radius, radius, heading, true, kind);
            if (kind == KindSlide)
            {
                Platform& stone = level.platforms[static_cast<std::size_t>(id)];
                stone.axis = dirFromYaw(heading);
                stone.amplitude = 1.2f;
                stone.speed = 1.0f;
            }
            ids.push_back(id);
            previousRadius = radius;
        }
        puzzle.shards.push_back(p + Vec3{0.0f, 1.3f, 0.0f});
        puzzle.shardPaths.push_back(ids);
    }
    puzzle.shardTaken.assign(3, false);
}

void StageBuilder::buildPruningRun()
{
    CrumblePath path;
    path.points.push_back(cursor);
    path.startPlatform = level.route.back();
    path.platforms.push_back(level.route.back());
    path.speed = 4.6f + 1.2f * difficulty;

    const int steps = chapter / 5 + 10;
    for (int i = 0; i < steps; ++i)
    {
        // The clamp holds the random turns within 0.45 radians of the region's direction, so a
        // series of draws to one side cannot bend the route back on itself.
        heading = std::clamp(heading + randRange(-0.35f, 0.35f), regionHeading - 0.45f, regionHeading + 0.45f);
        const float rise = clampRise(randRange(-0.6f, 0.8f));
        const int kind = chance(5) ? KindSlide : KindStatic;
        const float sizeA = randRange(2.2f, 3.0f);
        const float sizeB = randRange(2.3f, 3.2f);
        const float gap = randRange(1.5f, 2.5f);
        const bool disc = chance(3);
        const int id = placeNext(sizeA, sizeB, disc, kind, gap, rise);
        addSpark(cursor + Vec3{0.0f, 1.0f, 0.0f});
        path.points.push_back(cursor);
        path.platforms.push_back(id);
    }

    heading = std::clamp(heading + randRange(-0.2f, 0.2f), regionHeading - 0.45f, regionHeading + 0.45f);
    const float rise = clampRise(randRange(-0.3f, 0.5f));
    const float gap = randRange(1.6f, 2.2f);
    const Vec3 forward = dir();
    const Vec3 boxCentre = cursor + forward * (gap + lastRadius + 4.0f) + Vec3{0.0f, rise, 0.0f};
    const int box = level.addPlatform(boxCentre, 4.0f, 4.0f, heading, false, KindStatic);
    level.route.push_back(box);
    addSparkArc(cursor + forward * lastRadius, boxCentre - forward * 4.0f, 3);
    cursor = boxCentre;
    lastRadius = 4.0f;
    lastKind = KindStatic;
    path.points.push_back(cursor);
    path.endPlatform = box;
    // Measured only now because progress is taken along the finished line, end box included. The
    // box has a point but is not in platforms, so it gets no distance.
    for (int id : path.platforms)
        path.distances.push_back(polylineProgress(path.points, level.platforms[static_cast<std::size_t>(id)].pos));
    level.checkpoints.push_back(Pickup{boxCentre, false});
    level.crumblePaths.push_back(path);
}

Vec3 StageBuilder::buildTower()
{
    // The first step stands 6 from the centre on the near side with a radius of 1.8, so 9.3 - 6 -
    // 1.8 leaves a gap of 1.5 to it.
    const Vec3 centre = cursor + dir() * (lastRadius + 9.3f);
    const float spin = drawSign();
    const float baseHeight = cursor.y;
    float a = heading + Pi;
    float y = cursor.y;
    int previousKind = KindStatic;

    for (int i = 0; i < 12; ++i)
    {
        y += i == 0 ? 0.3f : randRange(1.05f, 1.3f);
        int kind = KindStatic;
        if (i >= 2)
        {
            // Both chances are drawn before the era is looked at, so a step uses the same number
            // of draws in any era; testing the era first would shift what follows.
            const bool crumble = chance(5);
            if (crumble && (era == 3 || era == 6 || era == 9))
                kind = KindCrumble;
            const bool blink = chance(4);
            if (blink && era == 1)
                kind = KindBlink;
            if (kind == KindCrumble && previousKind == KindCrumble)
                kind = KindStatic;
        }
        const Vec3 spot{centre.x + std::sin(a) * 6.0f, y, centre.z + std::cos(a) * 6.0f};
        const int id = level.addPlatform(spot, 1.8f, 1.8f, a, true, kind);
        Platform& step = level.platforms[static_cast<std::size_t>(id)];
        // Phases of 0 and Pi by turns put two neighbouring blinking steps in opposite phase.
        if (kind == KindBlink)
            step.phase = static_cast<float>(i % 2) * Pi;
        step.role = RoleTowerStep;
        step.towerCentre = Vec3{centre.x, y, centre.z};
        level.route.push_back(id);
        addSpark(spot + Vec3{0.0f, 1.0f, 0.0f});
        lastKind = previousKind = kind;

        if (i % 4 == 3 && difficulty > 0.1f)
        {
            Enemy flyer;
            flyer.kind = 2;
            const float angle = a + 0.4f * spin;
            flyer.pos = Vec3{centre.x + std::sin(angle) * 8.0f, y + 1.5f, centre.z + std::cos(angle) * 8.0f};
            flyer.home = flyer.pos;
            flyer.anim = randRange(0.0f, 6.0f);
            level.enemies.push_back(flyer);
        }
        a += spin * Pi / 4.0f;
    }

    // The column reaches from 2.2 below the top step down to 8 below the base.
    const float columnTop = y - 2.2f;
    const float columnBottom = baseHeight - 8.0f;
    const int column = level.addPlatform(Vec3{centre.x, columnTop, centre.z}, 3.2f, 3.2f, 0.0f, true, KindStatic);
    level.platforms[static_cast<std::size_t>(column)].role = RoleTowerColumn;
    level.platforms[static_cast<std::size_t>(column)].halfHeight = (columnTop - columnBottom) / 2.0f;

    // The half turn at the start and twelve eighth-turns leave a at the heading plus whole turns,
    // whichever way the spiral goes. The summit therefore lies straight ahead of the column, on
    // the far side from the entry.
    const Vec3 summitPos{centre.x + std::sin(a) * 7.0f, y + 0.6f, centre.z + std::cos(a) * 7.0f};
    const int summit = level.addPlatform(summitPos, 3.2f, 3.2f, heading, false, KindStatic);
    Platform& top = level.platforms[static_cast<std::size_t>(summit)];
    top.halfHeight = 0.6f;
    top.role = RoleTowerStep;
    top.towerCentre = Vec3{centre.x, summitPos.y, centre.z};
    level.route.push_back(summit);
    level.checkpoints.push_back(Pickup{summitPos, false});
    level.hearts.push_back(Pickup{summitPos + Vec3{0.0f, 1.0f, 0.0f}, false});
    cursor = summitPos;
    lastRadius = 3.2f;
    lastKind = KindStatic;
    return centre;
}

void StageBuilder::buildComplexityBridge()
{
    wobbleHeading(0.15f);
    const Vec3 forward = dir();
    Complexity complexity;
    complexity.startPlatform = level.route.back();

    const int count = chapter / 5 + 6;
    // The first disc begins 3.4 - 1.9 = 1.5 beyond the last platform; later centres are 5.4 apart,
    // which leaves 1.6 between discs. cursor stays put during the loop, so the discs share its
    // height.
    Vec3 c = cursor + forward * (lastRadius + 3.4f);
    Vec3 lastBridge = c;
    for (int i = 0; i < count; ++i)
    {
        const Vec3 spot{c.x, cursor.y, c.z};
        const int id = level.addPlatform(spot, 1.9f, 1.9f, heading, true, KindStatic);
        level.route.push_back(id);

        Pendulum pendulum;
        // The two lengths add up to 6.8, so hanging straight down the tip ends 1.1 above the disc.
        pendulum.pivot = Vec3{c.x, cursor.y + 7.9f, c.z};
        pendulum.swingAxis = Vec3{std::cos(heading), 0.0f, -std::sin(heading)};
        pendulum.length1 = 3.6f;
        pendulum.length2 = 3.2f;
        pendulum.theta1Start = 2.15 + 0.1 * static_cast<double>(difficulty);
        pendulum.theta2Start = 2.35 + 0.1 * static_cast<double>(difficulty);
        pendulum.theta1.fill(pendulum.theta1Start);
        pendulum.theta2.fill(pendulum.theta2Start);
        pendulum.platform = id;
        complexity.pendulums.push_back(static_cast<int>(level.pendulums.size()));
        level.pendulums.push_back(pendulum);
        addSpark(spot + Vec3{0.0f, 1.0f, 0.0f});
        lastBridge = spot;
        c = c + forward * 5.4f;
    }

    // The end platform under the Complexity.
    const Vec3 endHorizontal = lastBridge + forward * 12.6f;
    const Vec3 endPos{endHorizontal.x, cursor.y + randRange(-0.2f, 0.5f), endHorizontal.z};
    const int end = level.addPlatform(endPos, 9.0f, 9.0f, heading, true, KindStatic);
    level.platforms[static_cast<std::size_t>(end)].halfHeight = 1.2f;
    level.route.push_back(end);
    cursor = endPos;
    lastRadius = 9.0f;
    lastKind = KindStatic;
    complexity.endPlatform = end;
    level.checkpoints.push_back(Pickup{endPos - forward * 7.0f, false});
    level.hearts.push_back(Pickup{endPos - forward * 6.0f + Vec3{0.0f, 1.0f, 0.0f}, false});

    complexity.centre = endPos + Vec3{0.0f, 5.6f, 0.0f};
    complexity.knots.resize(150);
    for (int k = 0; k < 150; ++k)
    {
        Knot& knot = complexity.knots[static_cast<std::size_t>(k)];
        // The knots fan out over a half turn, the last one step short of it. Their theta1 differs
        // by 3e-6 from one to the next, so no two start alike. Those at k = 9, 27 and so on up to
        // 135 are breakable, eight in total.
        knot.yaw = heading + static_cast<float>(k) * Pi / 150.0f;
        knot.theta1 = 2.05 + 3e-6 * k;
        knot.theta2 = 2.4;
        knot.breakable = k % 18 == 9;
    }

    // The exit: three sunk stones up to a box, raised when it is destroyed.
    const float rise = randRange(0.0f, 0.5f);
    const Vec3 boxCentre = cursor + forward * 24.0f + Vec3{0.0f, rise, 0.0f};
    const Vec3 from = cursor + forward * 9.0f;
    const Vec3 nearEdge = boxCentre - forward * 4.0f;
    // The steps span 11, from the disc's rim at 9 to the box's edge at 20. The list has to be
    // filled before complexity is moved into the level at the end.
    addDormantSteps(from, nearEdge, &complexity.exitSteps);
    const int box = level.addPlatform(boxCentre, 4.0f, 4.0f, heading, false, KindStatic);
    level.platforms[static_cast<std::size_t>(box)].halfHeight = 0.6f;
    level.route.push_back(box);
    addSparkArc(from, nearEdge, 4);
    cursor = boxCentre;
    lastRadius = 4.0f;
    lastKind = KindStatic;
    level.complexities.push_back(std::move(complexity));
}

// Everything made for a region from its first platform on is its ground: the
// route, planks, side stones, tower column, crates, pillars and its arena,
// and the checkpoints made from its start on. The gate pad and the bridge
// stones before that platform stay the hub's.
void StageBuilder::claimGround(int first, std::size_t firstCheckpoint, int region)
{
    // A negative id would become a huge unsigned number and skip the loop, so it is raised to 0.
    for (std::size_t id = static_cast<std::size_t>(std::max(first, 0)); id < level.platforms.size(); ++id)
        level.platforms[id].region = region;
    for (std::size_t i = firstCheckpoint; i < level.checkpoints.size(); ++i)
        level.checkpoints[i].region = region;
}

void StageBuilder::finish()
{
    // The regions raised the difficulty; the outer islands are placed with the chapter's own value
    // again.
    difficulty = static_cast<float>(chapter) / 19.0f;
    placeOuterIslands();

    const Arena& boss = level.arenas.back();
    level.arenaCentre = boss.centre;
    level.arenaEntry = boss.entry;
    level.arenaRadius = boss.radius;
    level.arenaPlatform = boss.platform;

    // The tower columns reach far down and do not count.
    float lowest = 0.0f;
    for (const Platform& platform : level.platforms)
        if (platform.role != RoleTowerColumn)
            lowest = std::min(lowest, platform.pos.y - 2.0f * platform.halfHeight);
    // The hub's underside alone is at -5, so the kill height is -19 or lower.
    level.killHeight = lowest - 14.0f;

    for (int i = 0; i < 12; ++i)
    {
        Prop prop;
        const float angle = randRange(0.0f, TwoPi);
        const float distance = randRange(170.0f, 260.0f);
        const float y = randRange(-40.0f, 10.0f);
        prop.kind = randIntRange(0, 2);
        prop.scale = randRange(6.0f, 14.0f);
        prop.yaw = randRange(0.0f, 6.0f);
        prop.pos = Vec3{std::cos(angle) * distance, y, std::sin(angle) * distance};
        prop.far = true;
        level.props.push_back(prop);
    }
    hideFarPropsInPlay(level);
}

// The seed comes from the chapter, and setup, hub, regions and finish draw from one generator in
// this order. Adding, dropping or moving a draw changes what comes after it, and with it the stage
// a chapter gives.
Level buildLevel(int chapter)
{
    StageBuilder builder(chapter);
    builder.level.chapter = chapter;
    builder.era = builder.level.era = chapterEra(chapter);
    builder.difficulty = static_cast<float>(chapter) / 19.0f;
    builder.minHeight = builder.era == 6 ? -1.5f : builder.era == 2 ? -3.0f : -6.0f;

    builder.lostSecondHops = builder.randIntRange(4, 7);
    builder.baseAngle = builder.randRange(0.0f, TwoPi);
    const std::vector<int> plan = buildRegionPlan(chapter, builder.rng);

    builder.buildHub();
    for (int r = 0; r < 5; ++r)
    {
        const int kind = plan[static_cast<std::size_t>(r)];
        const bool last = r == 4;
        // Chapter 10 starts at 0.526 and reaches 0.586 in region 2; in chapter 18 the cap of 1
        // takes effect from region 2 on.
        builder.difficulty = std::min(1.0f, static_cast<float>(chapter) / 19.0f + 0.03f * static_cast<float>(r));
        // Counted before startRegion so that a checkpoint made there also belongs to the region.
        const std::size_t firstCheckpoint = builder.level.checkpoints.size();
        const int first = builder.startRegion(r, kind, last);

        bool afterTower = false;
        Vec3 towerCentre;
        switch (kind)
        {
        case 0: builder.buildPath(); break;
        case 1:
        case 2:
        case 3: builder.buildRoomRegion(kind); break;
        case 4: builder.buildPruningRun(); break;
        case 5:
            towerCentre = builder.buildTower();
            afterTower = true;
            break;
        case 6: builder.buildComplexityBridge(); break;
        default: break;
        }
        // The arena comes after the body that leads to it and before claimGround, which then
        // covers the arena's platforms too.
        builder.placeArena(r, last, afterTower, towerCentre);
        builder.claimGround(first, firstCheckpoint, r);
    }
    builder.finish();
    // A member is not moved implicitly on return; without std::move the whole level would be
    // copied.
    return std::move(builder.level);
}
