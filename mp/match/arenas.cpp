// The four Battle arenas and the match stage's own helpers: platforms,
// platform props and far decorations. Race courses are in mp/match/courses.cpp.
#include "mp/match/arenas.hpp"

#include "core/maths.hpp"
#include "core/random.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace mp
{

namespace
{
// Turns a map index into a finished Battle stage. buildArena starts from an empty MatchLevel and
// hands it to one of four builders, which lay out platforms, spawn points and pickup spots around
// the origin in polar steps. finishArena then derives the hearts, the start and the far
// decorations from those lists, so it has to run last. Props are scattered from seeds fixed in the
// code, and each scatter call starts its own generator, so repeated builds of one index agree and
// a change to one scatter leaves the others alone.
constexpr float twoPi = 2.0f * pi;

// One unit number in [0, 1) from a fresh draw.
float unit(std::mt19937& rng)
{
    return randFloat(rng, 0.0f, 1.0f);
}

// Angle 0 points along +x and a quarter turn along +z; the height passes through unchanged.
Vec3 ring(float radius, float angle, float height)
{
    return Vec3{radius * std::cos(angle), height, radius * std::sin(angle)};
}

// Heart and shield spots become pickups, the first spawn point the start;
// every arena ends the same way.
void finishArena(MatchLevel& arena, int map)
{
    arena.killHeight = -14.0f;
    arena.lostSecondTaken = true;
    arena.scatterDecor(900 + map, 45.0f, 110.0f);
    for (const Vec3& spot : arena.heartSpots)
        arena.hearts.push_back(Pickup{spot, false});
    // front() needs a non-empty list, so a builder must add at least one spawn point. The order
    // matters too: whichever point it adds first becomes the start.
    arena.start = arena.spawnPoints.front();
}

void buildMeadowRing(MatchLevel& arena)
{
    arena.name = "Meadow Ring";
    arena.era = 0;
    const int centre = arena.addPlatform({0.0f, 0.0f, 0.0f}, 13.0f, 13.0f, true, KindStatic, 0.0f, 1.2f);
    arena.scatterAround(centre, 5, 11);
    for (int i = 0; i < 4; ++i)
    {
        // The islands stand on the diagonals, at 45, 135, 225 and 315 degrees; adding pi / 4 below
        // puts the springs on the axes between them.
        const float a = pi / 4.0f + static_cast<float>(i) * pi / 2.0f;
        const Vec3 island = ring(21.0f, a, 2.5f);
        const int islandIndex = arena.addPlatform(island, 4.5f, 4.5f, true, KindStatic, 0.0f, 0.8f);
        arena.scatterAround(islandIndex, 1, 20 + i);
        arena.addPlatform(ring(8.0f, a + pi / 4.0f, 0.35f), 1.6f, 1.6f, true, KindSpring, 0.0f, 0.35f);

        BouncePad pad;
        // Angle a + pi points back at the middle, so the pad sits 1.8 inward of the island's
        // centre, at radius 19.2, and 0.05 above its top. The target is the island straight
        // across.
        pad.pos = Vec3{island.x + 1.8f * std::cos(a + pi), 2.55f, island.z + 1.8f * std::sin(a + pi)};
        pad.target = ring(21.0f, a + pi, 2.6f);
        pad.yaw = a + pi;
        arena.bouncePads.push_back(pad);

        const Vec3 spot = ring(21.0f, a, 3.6f);
        (i % 2 == 0 ? arena.heartSpots : arena.shieldSpots).push_back(spot);
        // The extra 0.4 rad keeps a spawn about 3.5 from the nearest spring's centre, well clear
        // of its 1.6 radius.
        arena.spawnPoints.push_back(ring(9.0f, a + pi / 4.0f + 0.4f, 0.1f));
    }
    arena.spawnPoints.push_back({0.0f, 0.1f, 0.0f});
    arena.spawnPoints.push_back(ring(5.0f, 1.0f, 0.1f));
    arena.heartSpots.push_back({0.0f, 1.1f, 0.0f});
}

void buildClockworkCrown(MatchLevel& arena)
{
    arena.name = "Clockwork Crown";
    arena.era = 4;
    const int centre = arena.addPlatform({0.0f, 0.0f, 0.0f}, 9.0f, 9.0f, true, KindSpin, 0.0f, 1.2f);
    arena.platforms[centre].spinRate = 0.35f;
    for (int i = 0; i < 6; ++i)
    {
        const float a = static_cast<float>(i) * pi / 3.0f;
        // Platforms 1 and 4 lie opposite each other and move up and down; they get neither props
        // nor pickups, whose positions are fixed here at build time.
        if (i == 1 || i == 4)
        {
            const int index = arena.addPlatform(ring(17.0f, a, 1.5f), 3.6f, 3.6f, false, KindSlide, -a, 0.6f);
            // This reference is good only until the next addPlatform, which may reallocate the
            // vector.
            Platform& platform = arena.platforms[index];
            platform.axis = Vec3{0.0f, 1.0f, 0.0f};
            platform.amplitude = 1.4f;
            platform.speed = 0.9f;
            // The phases come to 1.3 and 5.2, so the two lifts don't move in step.
            platform.phase = 1.3f * static_cast<float>(i);
        }
        else
        {
            const int index = arena.addPlatform(ring(17.0f, a, 1.0f), 3.6f, 3.6f, false, KindStatic, -a, 0.6f);
            arena.scatterAround(index, 1, 40 + i);
        }
        arena.spawnPoints.push_back(ring(17.0f, a, 1.1f));
        if (i == 0 || i == 3)
            arena.heartSpots.push_back(ring(17.0f, a, 2.2f));
        if (i == 2 || i == 5)
            arena.shieldSpots.push_back(ring(17.0f, a, 2.2f));
    }

    // A ring rail round the centre with a 0.3 rad gap to get on and off.
    Rail rail;
    for (int k = 0; k <= 30; ++k)
    {
        // Runs from 0.15 to twoPi - 0.15 in 30 steps of about 0.2 rad, which centres the gap on
        // angle 0, facing platform 0. The height makes three waves between 1.8 and 3.4.
        const float b = 0.15f + static_cast<float>(k) * (twoPi - 0.3f) / 30.0f;
        rail.points.push_back(Vec3{13.0f * std::cos(b), 2.6f + 0.8f * std::sin(3.0f * b), 13.0f * std::sin(b)});
    }
    // Must come after the last point and before push_back, which stores a copy.
    rail.computeLengths();
    arena.rails.push_back(rail);

    Launcher launcher;
    launcher.pos = Vec3{0.0f, 4.2f, 0.0f};
    // 2 * pi / 3 is the angle of platform 2, a static one, so a fixed landing point stays right.
    launcher.target = ring(17.0f, 2.0f * pi / 3.0f, 1.2f);
    arena.launchers.push_back(launcher);
    arena.heartSpots.push_back({0.0f, 1.1f, 0.0f});
}

void buildEmberPit(MatchLevel& arena)
{
    arena.name = "Ember Pit";
    arena.era = 6;
    const int centre = arena.addPlatform({0.0f, 0.0f, 0.0f}, 7.0f, 7.0f, true, KindStatic, 0.0f, 1.4f);
    arena.scatterAround(centre, 2, 61);
    for (int i = 0; i < 4; ++i)
    {
        const float a = static_cast<float>(i) * pi / 2.0f;
        const int outer = arena.addPlatform(ring(15.0f, a, 0.5f), 5.0f, 5.0f, true, KindStatic, 0.0f, 1.4f);
        arena.scatterAround(outer, 1, 70 + i);
        // Crumbling steps fill the diagonals between neighbouring outer platforms.
        arena.addPlatform(ring(10.6f, a + pi / 4.0f, 0.4f), 1.9f, 1.9f, false, KindCrumble, a, 0.6f);

        BouncePad pad;
        // Near the inner edge of the outer platform, which spans radius 10 to 20.
        pad.pos = ring(12.6f, a, 0.55f);
        pad.target = Vec3{0.0f, 0.1f, 0.0f};
        pad.yaw = a + pi;
        arena.bouncePads.push_back(pad);

        arena.spawnPoints.push_back(ring(16.0f, a, 0.6f));
        (i % 2 == 0 ? arena.heartSpots : arena.shieldSpots).push_back(ring(17.0f, a, 1.6f));
    }
    arena.spawnPoints.push_back({0.0f, 0.1f, 0.0f});
    arena.spawnPoints.push_back(ring(4.0f, 2.0f, 0.1f));
}

void buildFrostRink(MatchLevel& arena)
{
    arena.name = "Frost Rink";
    arena.era = 7;
    arena.addPlatform({0.0f, 0.0f, 0.0f}, 13.0f, 13.0f, false, KindIce, 0.0f, 1.2f);
    for (int i = 0; i < 4; ++i)
    {
        const float a = pi / 4.0f + static_cast<float>(i) * pi / 2.0f;
        // With its top at 1.8 and a half height of 0.9, the pillar's foot rests exactly on the ice
        // at 0.
        const int pillar = arena.addPlatform(ring(8.5f, a, 1.8f), 1.4f, 1.4f, false, KindStatic, a, 0.9f);
        arena.platforms[pillar].role = RoleSwitchPillar;
        arena.addPlatform(ring(5.0f, a + pi / 4.0f, 0.35f), 1.5f, 1.5f, true, KindSpring, 0.0f, 0.35f);
        arena.spawnPoints.push_back(ring(11.0f, a + 0.5f, 0.1f));
        if (i % 2 == 1)
            arena.shieldSpots.push_back(ring(8.5f, a, 2.9f));
    }
    // A blinking platform over the centre with a heart on it.
    arena.addPlatform({0.0f, 4.6f, 0.0f}, 2.4f, 2.4f, true, KindBlink, 0.0f, 0.8f);
    arena.heartSpots.push_back({0.0f, 5.6f, 0.0f});
    arena.heartSpots.push_back({10.0f, 1.1f, 0.0f});
    arena.spawnPoints.push_back({0.0f, 0.1f, -3.0f});
    arena.spawnPoints.push_back({0.0f, 0.1f, 3.0f});
}
} // namespace

int MatchLevel::addPlatform(Vec3 position, float halfWidth, float halfDepth, bool round, int kind, float yaw,
                            float halfHeight)
{
    // The base call takes yaw before round and kind, unlike this one. Bool, int and float convert
    // silently, so swapped arguments would still compile.
    const int index = Level::addPlatform(position, halfWidth, halfDepth, yaw, round, kind);
    if (halfHeight > 0.0f)
        platforms[static_cast<std::size_t>(index)].halfHeight = halfHeight;
    return index;
}

void MatchLevel::scatterDecor(int seed, float inner, float outer)
{
    // Each draw advances the generator, so reordering, adding or removing one below changes the
    // whole layout for a given seed.
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    for (int i = 0; i < 28; ++i)
    {
        const float angle = unit(rng) * twoPi;
        const float distance = inner + unit(rng) * (outer - inner);
        Prop prop;
        // Heights run from -26 up to just under -2, below the arenas' main floors.
        prop.pos.y = unit(rng) * 24.0f - 26.0f;
        // Truncation gives kinds 0, 1 and 2 about equally often.
        prop.kind = static_cast<int>(unit(rng) * 3.0f);
        prop.scale = unit(rng) * 5.0f + 3.0f;
        prop.yaw = unit(rng) * 6.0f;
        prop.pos.x = std::cos(angle) * distance;
        prop.pos.z = std::sin(angle) * distance;
        prop.far = true;
        props.push_back(prop);
    }
}

void MatchLevel::scatterAround(int platformIndex, int count, int seed)
{
    if (count <= 0 || platformIndex < 0 || platformIndex >= static_cast<int>(platforms.size()))
        return;
    const Platform& platform = platforms[static_cast<std::size_t>(platformIndex)];
    // A box uses its shorter half side, so the circle of props stays on top however the box is
    // turned.
    const float reach = platform.round ? platform.sizeX : std::min(platform.sizeX, platform.sizeZ);
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    for (int i = 0; i < count; ++i)
    {
        const float angle = unit(rng) * twoPi;
        // Keeps props between 70 and 90 percent of the reach, leaving the middle free: on a radius
        // of 13 they land from 9.1 to 11.7 out.
        const float r = (unit(rng) * 0.2f + 0.7f) * reach;
        Prop prop;
        prop.kind = static_cast<int>(unit(rng) * 3.0f);
        prop.scale = unit(rng) * 0.5f + 0.7f;
        prop.yaw = unit(rng) * 6.0f;
        prop.pos = platform.pos + Vec3{std::cos(angle) * r, 0.0f, std::sin(angle) * r};
        props.push_back(prop);
    }
}

MatchLevel buildArena(int map)
{
    // Out-of-range indices fall to the nearest arena: -2 builds 0 and 9 builds 3. finishArena gets
    // the clamped value as well, so the decoration seed matches the arena built.
    const int clamped = std::clamp(map, 0, matchMapCount - 1);
    MatchLevel arena;
    switch (clamped)
    {
    case 0:
        buildMeadowRing(arena);
        break;
    case 1:
        buildClockworkCrown(arena);
        break;
    case 2:
        buildEmberPit(arena);
        break;
    default:
        buildFrostRink(arena);
        break;
    }
    finishArena(arena, clamped);
    return arena;
}

} // namespace mp
