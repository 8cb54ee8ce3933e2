// The placement steps of the chapter generator: hops, rest platforms, planks,
// spark arcs, props, side paths, region starts, arenas and the outer islands.
// Every draw happens in the order the stage's layout depends on.
#include "world/stage_builder.hpp"

#include "core/random.hpp"
#include "core/stable_math.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>

namespace
{
// Lays a stage out piece by piece, each platform set ahead of the one before it. The methods share
// a cursor, the last platform's reach and a heading: startRegion resets them at the hub's rim, and
// placeNext moves them on and extends the route. placeHop, placeRest and placeArena all build
// through placeNext, so a region must be started before they are called. Side paths and outer
// islands add platforms without touching the cursor or the route. All random choices come from one
// generator, so the order of draws is part of the layout.
constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;
}

// Sizes are half extents, and a disc's radius is sizeX. Taking the smaller side keeps things
// placed within this distance on the platform: a 3.2 by 4.6 box gives 3.2.
float platformFootprint(const Platform& platform)
{
    return platform.round ? platform.sizeX : std::min(platform.sizeX, platform.sizeZ);
}

// The larger side, for keeping other things clear of a platform.
float platformExtent(const Platform& platform)
{
    return platform.round ? platform.sizeX : std::max(platform.sizeX, platform.sizeZ);
}

float distanceXZ(Vec3 a, Vec3 b)
{
    return lengthXZ(b - a);
}

// The height difference is dropped before normalizing, so the two points must differ horizontally
// to give a direction.
Vec3 directionXZ(Vec3 from, Vec3 to)
{
    return normalize(Vec3{to.x - from.x, 0.0f, to.z - from.z});
}

StageBuilder::StageBuilder(int chapterIndex)
    : rng(static_cast<std::uint32_t>(chapterIndex * 7919 + 1234)), chapter(chapterIndex)
{
}

float StageBuilder::randRange(float a, float b)
{
    return randFloat(rng, a, b);
}

int StageBuilder::randIntRange(int a, int b)
{
    return randInt(rng, a, b);
}

// True once in n draws on average, and n must be at least 1. It uses up one draw whatever the
// result.
bool StageBuilder::chance(int n)
{
    return randInt(rng, 0, n - 1) == 0;
}

float StageBuilder::drawSign()
{
    return randInt(rng, 0, 1) == 1 ? 1.0f : -1.0f;
}

Vec3 StageBuilder::dir() const
{
    return dirFromYaw(heading);
}

// Turns a step around instead of shortening it. From height 8.5 a rise of 1.2 would pass 9, so it
// becomes -1.2. The lower limit is tested last and wins if both are broken.
float StageBuilder::clampRise(float rise) const
{
    if (cursor.y + rise > 9.0f)
        rise = -std::fabs(rise);
    if (minHeight > cursor.y + rise)
        rise = std::fabs(rise);
    return rise;
}

// The clamp is around the region's heading, not the current one, so many small turns can't add up
// and lead the route into a neighbouring region.
void StageBuilder::wobbleHeading(float spread)
{
    heading = std::clamp(heading + randRange(-spread, spread), regionHeading - 0.45f, regionHeading + 0.45f);
}

// The route must not be empty. The reference may stop being valid once another platform is added,
// so callers that add platforms take a copy.
Platform& StageBuilder::lastRoutePlatform()
{
    return level.platforms[static_cast<std::size_t>(level.route.back())];
}

void StageBuilder::addSpark(Vec3 pos)
{
    level.sparks.push_back(Pickup{pos, false});
}

// The gap is measured from edge to edge: after a reach of 3, a gap of 2 and a new reach of 4 put
// the centre 9 ahead.
int StageBuilder::placeNext(float sizeA, float sizeB, bool disc, int kind, float gap, float rise)
{
    const float along = disc ? sizeA : sizeB;
    const Vec3 forward = dir();
    const Vec3 centre = cursor + forward * (lastRadius + gap + along) + Vec3{0.0f, rise, 0.0f};
    const int id = level.addPlatform(centre, sizeA, sizeB, heading, disc, kind);
    Platform& platform = level.platforms[static_cast<std::size_t>(id)];

    if (kind == KindSlide)
    {
        // Slides across the line of travel, so the gap to the platform before stays about the
        // same.
        platform.axis = Vec3{std::cos(heading), 0.0f, -std::sin(heading)};
        platform.amplitude = randRange(1.5f, 2.6f);
        platform.speed = randRange(0.9f, 1.5f);
        platform.phase = randRange(0.0f, 6.0f);
    }
    else if (kind == KindOrbit)
    {
        platform.amplitude = 1.3f;
        // Drawn in its own statement because C++ doesn't fix which factor of a product is
        // evaluated first, and the two draws must not swap.
        const float sign = drawSign();
        platform.speed = sign * randRange(0.8f, 1.2f);
        platform.phase = randRange(0.0f, 6.0f);
    }
    else if (kind == KindSpin)
    {
        const float sign = drawSign();
        platform.spinRate = sign * randRange(0.6f, 1.1f);
    }
    else if (kind == KindBlink)
    {
        // Neighbouring ids get phases that differ by Pi, so they don't blink in step.
        platform.phase = id % 2 == 0 ? Pi : 0.0f;
    }

    level.route.push_back(id);
    // Still needs the cursor and reach of the platform before, so it must come ahead of the
    // updates below.
    addSparkArc(cursor + forward * lastRadius, centre - forward * along, 3);
    cursor = centre;
    lastRadius = along;
    lastKind = kind;
    return id;
}

// Lays a plank between two platforms. It doesn't join the route, so route neighbours remain the
// platforms themselves.
void StageBuilder::bridgeGap(int from, int to)
{
    // Copies, because addPlatform below may move the stored platforms.
    const Platform a = level.platforms[static_cast<std::size_t>(from)];
    const Platform b = level.platforms[static_cast<std::size_t>(to)];
    auto reach = [](const Platform& platform) { return platform.round ? platform.sizeX : platform.sizeZ; };
    const Vec3 forward = dir();
    // Both ends reach 0.6 inside the rims: a gap of 2 gives a plank 3.2 long. Platforms that
    // nearly touch or overlap get none.
    const Vec3 edgeA = a.pos + forward * (reach(a) - 0.6f);
    const Vec3 edgeB = b.pos - forward * (reach(b) - 0.6f);
    const float gap = distanceXZ(edgeA, edgeB);
    if (gap < 0.5f)
        return;
    // A position marks a platform's top, so the plank lies 0.03 under the lower one and their
    // surfaces don't coincide.
    const Vec3 middle{(edgeA.x + edgeB.x) * 0.5f, std::min(a.pos.y, b.pos.y) - 0.03f, (edgeA.z + edgeB.z) * 0.5f};
    const float yaw = stableAtan2(edgeB.x - edgeA.x, edgeB.z - edgeA.z);
    const int plank = level.addPlatform(middle, 0.85f * std::min(a.sizeX, b.sizeX), gap / 2.0f, yaw, false, KindStatic);
    level.platforms[static_cast<std::size_t>(plank)].halfHeight = 0.6f;
}

// Leaves out both end points. Three sparks sit at a quarter, a half and three quarters of the way,
// 2.13, 2.6 and 2.13 above the straight line.
void StageBuilder::addSparkArc(Vec3 from, Vec3 to, int count)
{
    for (int i = 1; i <= count; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(count + 1);
        addSpark(from + (to - from) * t + Vec3{0.0f, 1.0f + 1.6f * std::sin(Pi * t), 0.0f});
    }
}

void StageBuilder::scatterProps(int platformId, int count)
{
    const Platform platform = level.platforms[static_cast<std::size_t>(platformId)];
    for (int i = 0; i < count; ++i)
    {
        Prop prop;
        const float angle = randRange(0.0f, TwoPi);
        // Keeps props between 60% and 85% of the way out, which leaves the middle free.
        const float distance = randRange(0.6f, 0.85f) * platformFootprint(platform);
        prop.kind = randIntRange(0, 2);
        prop.scale = randRange(0.7f, 1.3f);
        prop.yaw = randRange(0.0f, 6.0f);
        prop.pos = Vec3{platform.pos.x + std::cos(angle) * distance, platform.pos.y,
                        platform.pos.z + std::sin(angle) * distance};
        level.props.push_back(prop);
    }
}

// Makes one draw and compares it with rising limits. In era 0 that means 18% spring, 12% slide and
// 70% static.
int StageBuilder::pickPlatformKind(bool allowSpin)
{
    const int v = randIntRange(0, 99);
    switch (era)
    {
    case 0: return v < 18 ? KindSpring : v < 30 ? KindSlide : KindStatic;
    case 1: return v < 38 ? KindBlink : v < 50 ? KindSlide : KindStatic;
    case 2: return v < 25 ? KindSlide : v < 35 ? KindOrbit : KindStatic;
    case 3: return v < 20 ? KindCrumble : v < 35 ? KindSlide : KindStatic;
    case 4:
        if (allowSpin)
        {
            if (v < 30)
                return KindSpin;
            // Shifting the draw keeps orbit at 22% and slide at 10%, as without spin; the 30% for
            // spin comes out of the static share.
            const int w = v - 30;
            return w < 22 ? KindOrbit : w < 32 ? KindSlide : KindStatic;
        }
        return v < 22 ? KindOrbit : v < 32 ? KindSlide : KindStatic;
    case 5: return v < 35 ? KindSpring : v < 50 ? KindSlide : KindStatic;
    case 6: return v < 18 ? KindCrumble : v < 28 ? KindSlide : KindStatic;
    case 7: return v < 40 ? KindIce : v < 50 ? KindSlide : KindStatic;
    case 8: return v < 35 ? KindSlide : v < 50 ? KindOrbit : KindStatic;
    case 9: return v < 28 ? KindCrumble : v < 48 ? KindBlink : v < 63 ? KindSlide : KindStatic;
    default: return KindStatic;
    }
}

// Places one ordinary route platform with its possible plank, flame vent, flyer and prop. Without
// allowSpin the era's kinds are not used at all: one in four slides and the others are static.
int StageBuilder::placeHop(bool allowSpin, float bridgeChance)
{
    wobbleHeading(0.5f);
    // Read before placeNext, which makes the new platform the last one on the route.
    const int prev = level.route.back();
    const int prevKind = lastRoutePlatform().kind;
    // The random number is drawn only after a static or ice platform. With a bridgeChance of 0 the
    // test can't succeed.
    const bool bridge = (prevKind == KindStatic || prevKind == KindIce) && bridgeChance > randRange(0.0f, 1.0f);
    const float rise = clampRise(bridge ? randRange(-0.5f, 0.5f) : randRange(-1.3f, 1.4f));
    // Climbing shortens the jump: a rise of 1.4 takes 0.49 off the gap, while a drop takes
    // nothing.
    float gap = randRange(1.4f, 2.4f + 1.2f * difficulty) - 0.35f * std::max(rise, 0.0f);
    bool disc = chance(3);
    int kind = allowSpin ? pickPlatformKind(true) : (chance(4) ? KindSlide : KindStatic);

    // A plank stays where it is laid, so the platform at its far end must not move or vanish.
    if (bridge && kind != KindIce)
        kind = KindStatic;
    if (era == 4 && (kind == KindBlink || kind == KindCrumble))
        kind = KindStatic;
    // The hit tests ignore a platform's spin and an orbit keeps its yaw, so
    // both must be discs to look the way they collide.
    if (kind == KindOrbit || kind == KindSpin)
        disc = true;

    float sizeA = randRange(3.2f, 4.4f) - 0.3f * difficulty;
    float sizeB = randRange(3.2f, 4.6f) - 0.3f * difficulty;
    if (kind == KindSpring || kind == KindIce || era == 5)
    {
        sizeA += 0.8f;
        sizeB += 0.8f;
    }
    // An orbit carries the platform up to 1.3 away from its centre, so the gap gives back 1.2 but
    // stays at least 1.
    if (kind == KindOrbit)
        gap = std::max(gap - 1.2f, 1.0f);

    const int id = placeNext(sizeA, sizeB, disc, kind, gap, rise);
    if (bridge)
        bridgeGap(prev, id);
    const Vec3 centre = level.platforms[static_cast<std::size_t>(id)].pos;
    addSpark(centre + Vec3{0.0f, 1.0f, 0.0f});

    if (era == 6 && kind == KindStatic && sizeA > 1.8f && chance(3))
    {
        FlameVent vent;
        vent.platform = id;
        vent.phase = randRange(0.0f, 3.0f);
        vent.period = randRange(2.6f, 3.6f);
        level.flameVents.push_back(vent);
    }
    if (difficulty > 0.15f && chance(7))
    {
        Enemy flyer;
        flyer.kind = 2;
        // placeNext has already set lastRadius to the new platform's reach, so the flyer hovers
        // over the gap, 1 before the near edge.
        flyer.pos = centre - dir() * (lastRadius + 1.0f) + Vec3{0.0f, 2.2f, 0.0f};
        flyer.home = flyer.pos;
        flyer.anim = randRange(0.0f, 6.0f);
        level.enemies.push_back(flyer);
    }
    if (kind == KindStatic && chance(3))
        scatterProps(id, 1);
    return id;
}

// Places a large square platform with two to four enemies, a ring of sparks and perhaps a
// checkpoint and a heart. At 7 or more it also passes the 5.5 footprint that SpicePass asks of an
// ambush platform.
int StageBuilder::placeRest(bool withCheckpoint)
{
    wobbleHeading(0.4f);
    const float size = randRange(7.0f, 8.5f);
    const int prev = level.route.back();
    const bool bridge = lastRoutePlatform().kind == KindStatic && randRange(0.0f, 1.0f) < 0.6f;
    const float rise = clampRise(bridge ? randRange(-0.4f, 0.4f) : randRange(-0.8f, 1.0f));
    const float gap = randRange(1.6f, 2.4f);
    const int id = placeNext(size, size, false, KindStatic, gap, rise);
    if (bridge)
        bridgeGap(prev, id);
    const Vec3 centre = level.platforms[static_cast<std::size_t>(id)].pos;

    const int count = (difficulty > 0.4f ? 3 : 2) + randIntRange(0, 1);
    for (int i = 0; i < count; ++i)
    {
        Enemy enemy;
        // The third enemy has a fixed kind. The others draw once at low difficulty, and up to
        // twice above 0.25.
        if (i == 2)
            enemy.kind = 3;
        else if (difficulty > 0.25f && chance(5))
            enemy.kind = 3;
        else
            enemy.kind = chance(4) ? 1 : 0;
        const float angle = randRange(0.0f, TwoPi);
        const float distance = randRange(0.0f, 0.6f * size);
        enemy.pos = centre + Vec3{std::cos(angle) * distance, 0.0f, std::sin(angle) * distance};
        enemy.home = enemy.pos;
        // SpicePass::upgradeEnemies changes kinds 0 and 1 only if they have a platform, so this
        // must be set.
        enemy.platform = id;
        enemy.anim = randRange(0.0f, 3.0f);
        level.enemies.push_back(enemy);
    }
    for (int k = 0; k < 8; ++k)
    {
        const float angle = TwoPi * static_cast<float>(k) / 8.0f;
        addSpark(centre + Vec3{std::cos(angle) * 2.4f, 1.0f, std::sin(angle) * 2.4f});
    }
    // The checkpoint lies toward the edge where the player arrives, the heart toward the far side.
    if (withCheckpoint)
        level.checkpoints.push_back(Pickup{centre - dir() * (0.6f * size), false});
    if (chance(3))
        level.hearts.push_back(Pickup{centre + dir() * (0.5f * size) + Vec3{0.0f, 1.0f, 0.0f}, false});
    scatterProps(id, 5);
    return id;
}

// Builds three rising stones at a right angle to the route and puts the lost second above the
// last. The main route then goes on from where it was.
void StageBuilder::placeLostSecondPath()
{
    const Platform prev = lastRoutePlatform();
    const float side = heading + drawSign() * Pi / 2.0f;
    const Vec3 sideDir = dirFromYaw(side);
    Vec3 p = prev.pos;
    float previousRadius = prev.sizeX;
    for (int i = 0; i < 3; ++i)
    {
        const float radius = randRange(1.4f, 1.9f);
        const float step = randRange(2.4f, 3.0f + 0.4f * difficulty) + previousRadius + radius;
        const float rise = randRange(0.3f, 1.1f);
        p = p + sideDir * step + Vec3{0.0f, rise, 0.0f};
        int kind = i == 1 ? pickPlatformKind(true) : KindStatic;
        // These kinds are turned into static ones, though the draw behind them is still used up.
        if (kind == KindOrbit || kind == KindSpin)
            kind = KindStatic;
        const int id = level.addPlatform(p, radius, radius, heading, true, kind);
        if (kind == KindSlide)
        {
            Platform& stone = level.platforms[static_cast<std::size_t>(id)];
            stone.axis = dirFromYaw(heading);
            stone.amplitude = 1.4f;
            stone.speed = 1.1f;
        }
        previousRadius = radius;
    }
    level.lostSecondPos = p + Vec3{0.0f, 1.3f, 0.0f};
}

// Two discs lead off to one side, and the ring floats 2 above the second, larger one.
void StageBuilder::placeRingPath()
{
    const Platform prev = lastRoutePlatform();
    const float side = heading + drawSign() * Pi / 2.0f;
    const Vec3 sideDir = dirFromYaw(side);

    const float radius = randRange(1.6f, 2.0f);
    float step = randRange(2.2f, 2.8f) + prev.sizeX + radius;
    float rise = randRange(0.4f, 1.0f);
    const Vec3 first = prev.pos + sideDir * step + Vec3{0.0f, rise, 0.0f};
    level.addPlatform(first, radius, radius, heading, true, KindStatic);

    // The 3 is the radius of the second disc, so the drawn part is the open gap between the rims.
    step = randRange(2.2f, 2.8f) + radius + 3.0f;
    rise = randRange(0.4f, 1.0f);
    const Vec3 second = first + sideDir * step + Vec3{0.0f, rise, 0.0f};
    level.addPlatform(second, 3.0f, 3.0f, heading, true, KindStatic);

    level.ringPos = second + Vec3{0.0f, 2.0f, 0.0f};
    level.hasRing = true;
}

// Three sunk stones at a quarter, a half and three quarters of the way,
// added to the route and to the list that raises them.
void StageBuilder::addDormantSteps(Vec3 from, Vec3 to, std::vector<int>* list)
{
    const float fractions[3] = {0.25f, 0.5f, 0.75f};
    for (float fraction : fractions)
    {
        const int id = level.addPlatform(from + (to - from) * fraction, 1.4f, 1.4f, heading, true, KindStatic);
        Platform& stone = level.platforms[static_cast<std::size_t>(id)];
        // isFree refuses dormant platforms, so no extras end up on stones that are still sunk.
        stone.dormant = true;
        stone.dip = 1.0f;
        list->push_back(id);
        level.route.push_back(id);
    }
}

// Turns toward one of five directions 72 degrees apart, lays the gate pad and the region's first
// platform, and returns that platform's id. The last region is reached over dormant stones instead
// of a plain jump.
int StageBuilder::startRegion(int region, int kind, bool last)
{
    regionHeading = heading = static_cast<float>(region) * TwoPi / 5.0f + baseAngle;
    const Vec3 forward = dir();

    // The gate pad sits on the hub's rim.
    const Vec3 padPos = forward * (level.hubRadius - 3.4f) + Vec3{0.0f, 0.06f, 0.0f};
    const int pad = level.addPlatform(padPos, 3.0f, 3.0f, heading, true, KindStatic);
    // Recorded before the pad is pushed, so the number is the pad's own index in the route.
    level.regionStarts.push_back(static_cast<int>(level.route.size()));
    level.route.push_back(pad);
    cursor = padPos;
    lastRadius = 3.0f;
    lastKind = KindStatic;

    int first = -1;
    if (last)
    {
        const float rise = randRange(0.3f, 0.9f);
        // The near edge lies 14 ahead and the pad's rim 3 ahead. Three stones in those 11 stand
        // 2.75 apart with a radius of 1.4, so they just touch.
        const Vec3 boxCentre = cursor + forward * 18.5f + Vec3{0.0f, rise, 0.0f};
        const Vec3 from = cursor + forward * 3.0f;
        const Vec3 nearEdge = boxCentre - forward * 4.5f;
        addDormantSteps(from, nearEdge, &level.bridgeSteps);
        first = level.addPlatform(boxCentre, 4.5f, 4.5f, heading, false, KindStatic);
        level.route.push_back(first);
        addSparkArc(from, nearEdge, 4);
        // This platform bypasses placeNext, so the route entry and the shared placement state are
        // set by hand.
        cursor = boxCentre;
        lastRadius = 4.5f;
        lastKind = KindStatic;
    }
    else
    {
        const float rise = randRange(-0.2f, 0.7f);
        const float gap = randRange(1.6f, 2.1f);
        first = placeNext(4.5f, 4.5f, false, KindStatic, gap, rise);
    }

    const Platform firstPlatform = level.platforms[static_cast<std::size_t>(first)];
    Region entry;
    entry.kind = kind;
    // Even chapters use names 0 to 4 of the era and odd ones 5 to 9: region 3 of chapter 7 takes
    // name 8.
    entry.name = regionName(era, region + 5 * (chapter % 2));
    entry.platform = first;
    entry.gatePos = firstPlatform.pos - forward * (firstPlatform.sizeZ - 1.0f);
    entry.yaw = heading;
    level.regions.push_back(entry);

    level.checkpoints.push_back(Pickup{firstPlatform.pos - forward * 1.5f, false});
    scatterProps(first, 2);
    for (int i = 0; i < 8; ++i)
    {
        Prop prop;
        const float angle = randRange(0.0f, TwoPi);
        const float distance = randRange(40.0f, 110.0f);
        const float y = firstPlatform.pos.y + randRange(-48.0f, -20.0f);
        prop.kind = randIntRange(0, 2);
        prop.scale = randRange(3.0f, 9.0f);
        prop.yaw = randRange(0.0f, 6.0f);
        prop.pos = Vec3{firstPlatform.pos.x + std::cos(angle) * distance, y,
                        firstPlatform.pos.z + std::sin(angle) * distance};
        // Marks the prop for hideFarPropsInPlay, which tests it against the platforms and arenas
        // present when it runs, and makes placeTrial ignore it.
        prop.far = true;
        level.props.push_back(prop);
    }
    return first;
}

// Adds a round floor at the end of the route so far and records the arena on it.
void StageBuilder::placeArena(int region, bool last, bool afterTower, Vec3 towerCentre)
{
    const float radius = last ? 18.0f : 15.0f;

    // Keep the arena floor clear of the tower it follows.
    if (afterTower)
    {
        // Adds up to 8 hops until the floor would lie more than 10 clear of the tower's centre,
        // then builds it in any case. The 2 stands for the gap, which is drawn later.
        for (int i = 0; i < 8; ++i)
        {
            const Vec3 floorCentre = cursor + dir() * (lastRadius + 2.0f + radius);
            if (distanceXZ(floorCentre, towerCentre) > radius + 10.0f)
                break;
            placeHop(false, 0.0f);
        }
    }

    wobbleHeading(0.15f);
    const float rise = clampRise(randRange(-0.2f, 0.4f));
    const float gap = randRange(1.8f, 2.4f);
    const int floor = placeNext(radius, radius, true, KindArenaFloor, gap, rise);
    level.platforms[static_cast<std::size_t>(floor)].halfHeight = 1.4f;

    Arena arena;
    arena.centre = level.platforms[static_cast<std::size_t>(floor)].pos;
    arena.radius = radius;
    arena.entry = arena.centre - dir() * (radius - 2.0f);
    arena.platform = floor;
    // The last arena uses the chapter number. Others count up from 20, four to a chapter: chapter
    // 3, region 2 gives 34. Regions 0 to 3 therefore get separate numbers.
    arena.boss = last ? chapter : 20 + 4 * chapter + region;
    level.arenas.push_back(arena);
}

// Fills up to five places halfway between the region headings, each with a stepping stone and an
// island behind it.
void StageBuilder::placeOuterIslands()
{
    const float hub = level.hubRadius;
    for (int k = 0; k < 5; ++k)
    {
        if (randIntRange(0, 4) == 0)
            continue;
        const float a = (static_cast<float>(k) + 0.5f) * TwoPi / 5.0f + baseAngle;
        const Vec3 out{std::sin(a), 0.0f, std::cos(a)};
        // The stone leaves a gap of 2 to the hub's rim and 2.3 to the island.
        level.addPlatform(out * (hub + 3.6f) + Vec3{0.0f, 0.8f, 0.0f}, 1.6f, 1.6f, a, true, KindStatic);

        int kind = KindStatic;
        // Odd places skip the draw, and on even ones any kind but spring leaves the island static.
        if (k % 2 == 0 && pickPlatformKind(false) == KindSpring)
            kind = KindSpring;
        const Vec3 centre = out * (hub + 12.5f) + Vec3{0.0f, 1.8f, 0.0f};
        const int island = level.addPlatform(centre, 5.0f, 5.0f, a, true, kind);

        for (int j = 0; j < 8; ++j)
        {
            const float angle = TwoPi * static_cast<float>(j) / 8.0f;
            addSpark(Vec3{centre.x + std::cos(angle) * 2.5f, 2.8f, centre.z + std::sin(angle) * 2.5f});
        }
        level.hearts.push_back(Pickup{Vec3{centre.x, 3.0f, centre.z}, false});
        scatterProps(island, 2);
    }
}
