// Puzzle rooms and Complexities in the world pass, drawn from primitives in
// the room's frame. The rules that move them are in play/puzzles.cpp and
// play/complexities.cpp.
#include "render/challenge_props.hpp"

#include "core/maths.hpp"
#include "play/puzzles.hpp"
#include "render/colour.hpp"
#include "render/mesh.hpp"
#include "render/renderer.hpp"
#include "world/level.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
const sf::Color white(255, 255, 255, 255);
const sf::Color black(0, 0, 0, 255);
const sf::Color pressedGreen(90, 255, 140);

Vec3 up(float y)
{
    return {0.0f, y, 0.0f};
}

Vec3 uniform(float s)
{
    return {s, s, s};
}

void drawStone(const ModelDrawer& d, const Platform& room, const Puzzle& puzzle, sf::Color era)
{
    const Vec3 at = roomPoint(room, puzzle.stoneOffset);
    d.part(d.meshes->cube, at + up(0.45f), uniform(0.9f), sf::Color(130, 130, 140), true, room.yaw + 0.4f);
    d.part(d.meshes->thinRing, at + up(0.04f), {1.3f, 1.0f, 1.3f}, alphaTimes(era, 0.7f), false, clockAngle(d.time));
}

void drawSwitches(const ModelDrawer& d, const Level& level, const Platform& room, const Puzzle& puzzle)
{
    for (std::size_t i = 0; i < puzzle.elements.size(); ++i)
    {
        // A switch without an entry, or with an index outside the platforms, stands on the room's
        // own floor.
        const int pillar = i < puzzle.elementPlatforms.size() ? puzzle.elementPlatforms[i] : -1;
        const bool onPillar = pillar >= 0 && pillar < static_cast<int>(level.platforms.size());
        const float base = onPillar ? level.platforms[static_cast<std::size_t>(pillar)].pos.y : room.pos.y;
        Vec3 at = roomPoint(room, puzzle.elements[i]);
        at.y = base;
        d.part(d.meshes->cylinder, at + up(0.04f), {0.8f, 0.08f, 0.8f}, sf::Color(60, 60, 70), true);
        // A solved puzzle shows its switches pressed whatever lit holds, and a missing lit entry
        // counts as not pressed.
        const bool pressed = puzzle.solved || (i < puzzle.lit.size() && puzzle.lit[i]);
        // Both caps start 0.06 above the floor and differ in height: the pressed one ends at 0.12,
        // the raised one at 0.30, so pressing seems to push it down.
        if (pressed)
            d.part(d.meshes->cylinder, at + up(0.09f), {0.6f, 0.06f, 0.6f}, pressedGreen, false);
        else
            d.part(d.meshes->cylinder, at + up(0.18f), {0.6f, 0.24f, 0.6f}, sf::Color(230, 60, 60), true);
    }
}

// A crystal glows when solved, right after it was spun, or while the order
// show names it.
bool crystalHighlighted(const Puzzle& puzzle, int element)
{
    // lastElement alone is not enough: without flashTime the last crystal would go on glowing.
    if (puzzle.solved || (puzzle.lastElement == element && puzzle.flashTime > 0.0f))
        return true;
    if (puzzle.timer < 0.0f)
        return false;
    for (std::size_t k = 0; k < puzzle.order.size(); ++k)
    {
        // Entry k glows for 0.55 s out of its 0.8 s slot: entry 0 from 0.6 to 1.15, entry 1 from
        // 1.4 to 1.95. The 0.25 s of dark between them lets the same crystal, named twice in a
        // row, be seen as two flashes.
        const float start = 0.8f * static_cast<float>(k) + 0.6f;
        if (puzzle.order[k] == element && puzzle.timer >= start && puzzle.timer < start + 0.55f)
            return true;
    }
    return false;
}

void drawCrystals(const ModelDrawer& d, const Platform& room, const Puzzle& puzzle)
{
    for (std::size_t i = 0; i < puzzle.elements.size(); ++i)
    {
        const Vec3 at = roomPoint(room, puzzle.elements[i]);
        const sf::Color colour = crystalColour(static_cast<int>(i));
        d.part(d.meshes->cylinder, at + up(0.2f), {0.6f, 0.4f, 0.6f}, sf::Color(90, 90, 100), true);
        if (crystalHighlighted(puzzle, static_cast<int>(i)))
        {
            d.part(d.meshes->bipyramid, at + up(1.3f), {0.5f, 1.0f, 0.5f}, towardsColor(colour, white, 0.4f), false,
                   clockAngle(2.0f * d.time));
            d.part(d.meshes->sphere, at + up(1.3f), {1.1f, 1.4f, 1.1f}, alphaTimes(colour, 0.3f), false);
        }
        else
        {
            d.part(d.meshes->bipyramid, at + up(1.3f), {0.45f, 0.95f, 0.45f}, towardsColor(colour, black, 0.45f), true,
                   0.3f);
        }
    }
}

void drawPlate(const ModelDrawer& d, const Platform& room, const Puzzle& puzzle)
{
    // Runs from 0.3 to 0.9, so the plate does not fade out; the clamp keeps the byte cast below in
    // range.
    const float pulse = std::clamp(0.6f + 0.3f * static_cast<float>(std::sin(4.0f * d.time)), 0.0f, 1.0f);
    const sf::Color colour = puzzle.solved ? pressedGreen
                                           : sf::Color(255, 200, 60, static_cast<std::uint8_t>(255.0f * pulse));
    d.part(d.meshes->cube, roomPoint(room, puzzle.plate) + up(0.03f), {1.9f, 0.05f, 1.9f}, colour, false, room.yaw);
}

void drawTiles(const ModelDrawer& d, const Platform& room, const Puzzle& puzzle)
{
    for (std::size_t i = 0; i < puzzle.elements.size(); ++i)
    {
        const Vec3 at = roomPoint(room, puzzle.elements[i]) + up(0.05f);
        if (i < puzzle.lit.size() && puzzle.lit[i])
            d.part(d.meshes->cube, at, {2.4f, 0.1f, 2.4f}, sf::Color(255, 215, 80), false, room.yaw);
        else
            d.part(d.meshes->cube, at, {2.4f, 0.1f, 2.4f}, sf::Color(45, 45, 65), true, room.yaw);
    }
}

void drawWaveArena(const ModelDrawer& d, const Platform& room, const Puzzle& puzzle, sf::Color era)
{
    const double t = d.time;
    const bool fighting = puzzle.waveRunning && !puzzle.solved;
    const sf::Color ring = fighting ? sf::Color(255, 70, 70, static_cast<std::uint8_t>(150.0f + 80.0f * std::sin(6.0f * t)))
                                    : alphaTimes(era, 0.5f);
    d.part(d.meshes->thinRing, room.pos + up(0.05f), {7.2f, 1.0f, 7.2f}, ring, false, clockAngle(0.3f * t));
    const sf::Color post = puzzle.waveRunning ? sf::Color(200, 40, 50) : sf::Color(120, 120, 130);
    for (int i = 0; i < 8; ++i)
    {
        const float a = static_cast<float>(i) * pi / 4.0f;
        d.part(d.meshes->cone, roomPoint(room, {6.6f * std::cos(a), 0.0f, 6.6f * std::sin(a)}) + up(0.6f),
               {0.35f, 1.2f, 0.35f}, post, true);
    }
}

void drawShards(const ModelDrawer& d, const Platform& room, const Puzzle& puzzle)
{
    const double t = d.time;
    for (std::size_t i = 0; i < puzzle.shards.size(); ++i)
    {
        const float fi = static_cast<float>(i);
        const sf::Color colour = shardColour(static_cast<int>(i));
        // Centres three altars on the room: shards 0, 1 and 2 get x = -1.4, 0 and 1.4.
        const Vec3 altar = roomPoint(room, {(fi - 1.0f) * 1.4f, 0.0f, 0.0f});
        d.part(d.meshes->cylinder, altar + up(0.4f), {0.45f, 0.8f, 0.45f}, sf::Color(120, 120, 135), true);
        // A taken shard is shown on its altar. One still to be found is drawn at its own position,
        // used as it stands without roomPoint, so it may lie outside the room.
        if (i < puzzle.shardTaken.size() && puzzle.shardTaken[i])
        {
            d.part(d.meshes->bipyramid, altar + up(1.3f), {0.3f, 0.45f, 0.3f}, colour, false, clockAngle(2.0f * t));
            continue;
        }
        const Vec3 at = puzzle.shards[i] + up(0.15f * clockSin(2.0f * t + fi));
        d.part(d.meshes->bipyramid, at, {0.35f, 0.55f, 0.35f}, colour, false, clockAngle(2.0f * t));
        d.part(d.meshes->torus, at, uniform(0.7f), alphaTimes(colour, 0.7f), false, clockAngle(t), 1.2f);
        d.part(d.meshes->cylinder, at + up(6.0f), {0.08f, 12.0f, 0.08f}, alphaTimes(colour, 0.25f), false);
    }
}

// Strand i of n shimmers through the spectrum.
sf::Color strandColour(int i, int n)
{
    // The max avoids dividing by zero. Over the whole tangle the angle covers 12 rad, nearly two
    // turns of the colours.
    const float a = 12.0f * static_cast<float>(i) / static_cast<float>(std::max(n, 1));
    auto channel = [a](int j) {
        // The channels are 2.1 rad apart, about a third of a turn, and run from 80 to 255, so no
        // strand is dark: strand 0 gets 167, 243, 91.
        return static_cast<std::uint8_t>((std::sin(a + 2.1f * static_cast<float>(j)) * 0.5f + 0.5f) * 175.0f + 80.0f);
    };
    return sf::Color(channel(0), channel(1), channel(2));
}

// Trails fade from the newest position backwards.
void drawTrail(const ModelDrawer& d, const Complexity& complexity, const Knot& knot, sf::Color colour, float c)
{
    const Vec3 centre = complexity.centre;
    auto pulled = [&](int back) {
        // trail is a ring buffer whose newest entry is just before trailHead. The second modulo is
        // needed because % keeps the sign in C++: with head 0 and back 0, -1 becomes
        // KnotTrailLength - 1.
        const int slot = ((knot.trailHead - 1 - back) % KnotTrailLength + KnotTrailLength) % KnotTrailLength;
        return centre + (knot.trail[static_cast<std::size_t>(slot)] - centre) * c;
    };
    // The count is capped so that a larger trailCount does not read slots twice.
    const int count = std::min(knot.trailCount, KnotTrailLength);
    const float n = static_cast<float>(count);
    for (int w = 0; w + 1 < count; ++w)
    {
        const float fw = static_cast<float>(w);
        // The older end of one piece has the same alpha as the newer end of the next, so no steps
        // show. With 10 points and c = 1 the first piece goes from 204 to about 184.
        const float newer = 255.0f * clamp01((1.0f - fw / n) * 0.8f * c);
        const float older = 255.0f * clamp01((1.0f - (fw + 1.0f) / n) * 0.8f * c);
        d.renderer->addGlowLine(pulled(w), pulled(w + 1), withAlpha(colour, newer), withAlpha(colour, older));
    }
    // Breakable knots get a marker in drawComplexityTangle; the others just get this short spark
    // at the head. pulled(0) needs at least one stored point, which the caller's trailCount test
    // ensures.
    if (!knot.breakable && !knot.broken)
    {
        const Vec3 head = pulled(0);
        d.renderer->addGlowLine(head - Vec3{0.06f, 0, 0}, head + Vec3{0.06f, 0, 0}, withAlpha(colour, 229.0f),
                                withAlpha(colour, 229.0f));
    }
}

void drawCore(const ModelDrawer& d, Vec3 centre, float c)
{
    const double t = d.time;
    d.part(d.meshes->sphere, centre, uniform(0.35f * c * (1.0f + 0.15f * clockSin(9.0f * t))), white, false);
    for (int j = 0; j < 40; ++j)
    {
        const float fj = static_cast<float>(j);
        // The elevation stays within 1.2 rad, and about 137 degrees of turn from one spike to the
        // next keeps neighbours from lining up.
        const float e = 1.2f * std::sin(1.7f * fj);
        const float a = clockAngle(2.399f * fj + 0.3f * t);
        // The length breathes between 0.6 and 2.2 times c, each spike at its own phase, and
        // shrinks to nothing with c.
        const float v = c * (1.4f + 0.8f * clockSin(3.1f * fj + 2.0f * t));
        const Vec3 tip = centre + Vec3{std::cos(a) * std::cos(e) * v, std::sin(e) * v, std::sin(a) * std::cos(e) * v};
        d.renderer->addGlowLine(centre, tip, withAlpha(white, 230.0f), withAlpha(white, 0.0f));
    }
}
}

void drawPuzzleRoom(const ModelDrawer& drawer, const Level& level, const Puzzle& puzzle)
{
    // Checks the platform index once for the helpers, which take the room by reference. The stone
    // is drawn outside the switch below since it can go with any type.
    if (puzzle.platform < 0 || puzzle.platform >= static_cast<int>(level.platforms.size()))
        return;
    const Platform& room = level.platforms[static_cast<std::size_t>(puzzle.platform)];
    const sf::Color era = eraColour(level.era, 5);
    if (puzzle.hasStone)
        drawStone(drawer, room, puzzle, era);
    switch (puzzle.type)
    {
    case PuzzleSwitches: drawSwitches(drawer, level, room, puzzle); break;
    case PuzzleCrystals: drawCrystals(drawer, room, puzzle); break;
    case PuzzleCrate: drawPlate(drawer, room, puzzle); break;
    case PuzzleTiles: drawTiles(drawer, room, puzzle); break;
    case PuzzleWaves: drawWaveArena(drawer, room, puzzle, era); break;
    case PuzzleShards: drawShards(drawer, room, puzzle); break;
    default: break;
    }
}

void drawComplexityTangle(const ModelDrawer& drawer, const Complexity& complexity, Vec3 eye)
{
    if (!complexity.discovered || length(complexity.centre - eye) >= 170.0f)
        return;
    // When destroyed, fade runs the collapse: 0.8 gives c = 0.5, half the size. At 0 or less
    // nothing is left to draw.
    const float c = complexity.destroyed ? complexity.fade / 1.6f : 1.0f;
    if (c <= 0.0f)
        return;
    // n counts broken knots too, so the strands that remain keep their colours when one breaks.
    const int n = static_cast<int>(complexity.knots.size());
    for (int i = 0; i < n; ++i)
    {
        const Knot& knot = complexity.knots[static_cast<std::size_t>(i)];
        // A line needs two points. Broken strands are hidden while the tangle lives but come back
        // for the collapse, so the whole shape falls in together.
        if (knot.trailCount > 1 && (!knot.broken || complexity.destroyed))
            drawTrail(drawer, complexity, knot, strandColour(i, n), c);
    }
    drawCore(drawer, complexity.centre, c);
    if (complexity.destroyed)
        return;
    const double t = drawer.time;
    for (int i = 0; i < n; ++i)
    {
        const Knot& knot = complexity.knots[static_cast<std::size_t>(i)];
        if (!knot.breakable || knot.broken)
            continue;
        const float fi = static_cast<float>(i);
        const sf::Color colour = strandColour(i, n);
        const Vec3 at = complexity.knotPosition(knot);
        drawer.part(drawer.meshes->bipyramid, at, {0.55f, 0.75f, 0.55f}, towardsColor(colour, white, 0.35f), false,
                    clockAngle(3.0f * t + fi));
        drawer.part(drawer.meshes->sphere, at, uniform(0.75f * (1.0f + 0.15f * clockSin(8.0f * t + fi))),
                    withAlpha(colour, 51.0f), false);
        // Ties a knot that can still be broken to the core, brighter at the knot's end.
        drawer.renderer->addGlowLine(complexity.centre, at, withAlpha(colour, 127.0f), withAlpha(colour, 229.0f));
    }
}
