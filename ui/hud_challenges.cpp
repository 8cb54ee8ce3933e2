// The challenge panels of the play HUD: the pruning-wave vignette and
// warning, the puzzle panel and its banner, the Complexity meter, the knot
// counter and the Complexity banner. They read the level and change nothing.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "play/puzzles.hpp"
#include "render/colour.hpp"
#include "ui/hud.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Turns the level's crumbling paths, puzzles and Complexities into the play HUD's warnings, panels
// and banners. The free functions above work out numbers, texts and vertices from values passed
// in, and the draw helpers below them read the game and issue the draws. Panels and warnings go
// through placeOnHud and banners through placeHeadline, which may shift them, so the y values in
// the helpers are only the places asked for; the vignette is drawn directly. Helpers take their
// centre and width from hudFlow.column, so the right column has to be set before they run.
const sf::Color outline(0, 0, 0, 200);
const sf::Color clear = sf::Color::Transparent;

int countTrue(const std::vector<bool>& flags)
{
    return static_cast<int>(std::count(flags.begin(), flags.end(), true));
}

// Enemies are tied to a puzzle by its index: puzzleStatusLine passes its own index as the group,
// so reordering level.puzzles without the enemies' groups would break the count.
int liveEnemiesOfGroup(const Level& level, int group)
{
    int count = 0;
    for (const Enemy& enemy : level.enemies)
        count += enemy.alive && enemy.group == group ? 1 : 0;
    return count;
}
} // namespace

float pruningStrength(float gap)
{
    // Strength falls linearly over 14 units of gap: 2 gives 1, 9 gives 0.5, 16 gives 0. The cap at
    // 0.97 holds for any smaller or negative gap and keeps a small opening in the ring.
    return std::clamp(1.0f - (gap - 2.0f) / 14.0f, 0.0f, 0.97f);
}

// Builds pairs of inner and outer vertices around an ellipse that shrinks as strength grows;
// nothing is drawn inside it, so the middle of the view stays clear. At strength 0.5 and a full
// radius of 560 the factor is 0.575, which gives an opening 322 by 189.75 in radius.
sf::VertexArray buildVignette(float centreX, float halfWidth, float fullRadiusX, float strength)
{
    sf::VertexArray ring(sf::PrimitiveType::TriangleStrip, 98);
    const float shrink = 1.0f - 0.85f * strength;
    const float rx = shrink * fullRadiusX;
    const float ry = shrink * 330.0f;
    // Alphas are truncated: strength 0.5 gives 44 at the inner edge and 165 at the outer. The
    // outer edge is fully black from a strength of about 0.77 on.
    const sf::Color inner(0, 0, 0, static_cast<std::uint8_t>(static_cast<int>(0.35f * 255.0f * strength)));
    const sf::Color outer(0, 0, 0, static_cast<std::uint8_t>(static_cast<int>(255.0f * std::min(1.3f * strength, 1.0f))));
    // 49 steps, not 48: the last pair repeats the first angle and closes the strip, and 49 pairs
    // fill exactly the 98 vertices.
    for (int k = 0; k <= 48; ++k)
    {
        const float a = static_cast<float>(k) * 2.0f * pi / 48.0f;
        const float c = std::cos(a);
        const float s = std::sin(a);
        // The outer vertex lies on the edge of the view part's box.
        const float reach = 1.0f / std::max(std::abs(s) / 480.0f, std::abs(c) / (halfWidth + 10.0f));
        ring[static_cast<std::size_t>(2 * k)] = sf::Vertex({centreX + rx * c, 270.0f + ry * s}, inner);
        ring[static_cast<std::size_t>(2 * k + 1)] = sf::Vertex({centreX + reach * c, 270.0f + reach * s}, outer);
    }
    return ring;
}

const char* puzzleKindName(int kind)
{
    static const char* const names[6] = {"Switches", "Crystal Order", "Crate Shove", "Light Tiles", "Brawl",
                                         "Shard Hunt"};
    // The table is indexed by the kind, so its order must follow the values of the puzzle type
    // that drawPuzzlePanel passes in.
    return kind >= 0 && kind < 6 ? names[kind] : "";
}

// The index must be valid, since it is not checked here. It serves twice: to find the puzzle and
// as the group number of its enemies.
std::string puzzleStatusLine(const Level& level, int index)
{
    const Puzzle& puzzle = level.puzzles[static_cast<std::size_t>(index)];
    switch (puzzle.type)
    {
    case PuzzleSwitches:
    {
        std::string line = std::to_string(countTrue(puzzle.lit)) + " / " + std::to_string(puzzle.lit.size()) +
                           " switches";
        // Rounded up, so 2.1 left reads "3s" and the figure never shows 0 while time remains.
        if (puzzle.countdown > 0.0f)
            line += "   " + std::to_string(static_cast<int>(std::ceil(puzzle.countdown))) + "s";
        return line;
    }
    case PuzzleCrystals:
        // A timer of 0 or more means the order is still being shown; progress appears only once it
        // is negative.
        if (puzzle.timer >= 0.0f)
            return "Watch...";
        return std::to_string(puzzle.step) + " / " + std::to_string(puzzle.order.size());
    case PuzzleCrate:
        return "Shove it onto the plate";
    case PuzzleTiles:
        return std::to_string(countTrue(puzzle.lit)) + " / 9 lit";
    case PuzzleWaves:
        if (!puzzle.waveRunning)
            return "Step in to start";
        // A wave number still at 0 is shown as wave 1.
        return "Wave " + std::to_string(std::max(puzzle.wave, 1)) + " / " + std::to_string(puzzle.waves) + "   " +
               std::to_string(liveEnemiesOfGroup(level, index)) + " left";
    case PuzzleShards:
        return std::to_string(countTrue(puzzle.shardTaken)) + " / 3 fragments";
    default:
        return "";
    }
}

// Projects the point onto the line between the two bases, ignoring height. The accepted stretch
// runs 30% past each end: with bases at x 0 and 20, a point at x 24, z 5 has t = 1.2 and distance
// 5 and counts, while x 30 has t = 1.5 and does not.
bool nearCrossing(const Level& level, const Complexity& complexity, float x, float z)
{
    if (complexity.pendulums.empty())
        return false;
    const auto baseOf = [&](int pendulum)
    {
        const Pendulum& p = level.pendulums[static_cast<std::size_t>(pendulum)];
        return level.platforms[static_cast<std::size_t>(p.platform)].base;
    };
    const Vec3 a = baseOf(complexity.pendulums.front());
    const Vec3 b = baseOf(complexity.pendulums.back());
    const float abx = b.x - a.x;
    const float abz = b.z - a.z;
    // A crossing whose ends share one platform divides by a small floor, not zero.
    const float t = ((x - a.x) * abx + (z - a.z) * abz) / std::max(abx * abx + abz * abz, 0.001f);
    const float c = std::clamp(t, -0.3f, 1.3f);
    const float dx = x - (a.x + c * abx);
    const float dz = z - (a.z + c * abz);
    return std::sqrt(dx * dx + dz * dz) < 16.0f && t > -0.3f && t < 1.3f;
}

const char* complexityLabel(float meter)
{
    // The limits belong to the higher step: exactly 0.25 is already drifting and exactly 0.7
    // already tearing.
    if (meter < 0.25f)
        return "The timelines are in step";
    if (meter < 0.7f)
        return "The timelines are drifting apart";
    return "The timelines are tearing!";
}

namespace
{

bool pathRunning(const CrumblePath& path)
{
    return path.started && !path.done;
}

void drawVignette(ZentTimewheel& game, int player, const CrumblePath& path)
{
    const Vec3 position = game.localPlayers[static_cast<std::size_t>(player)].state.position;
    // The gap is the player's progress along the path less the wave's front, so each player gets a
    // strength of their own.
    const float strength = pruningStrength(polylineProgress(path.points, position) - path.front);
    if (strength <= 0.0f)
        return;
    const bool split = game.splitScreen;
    const float centreX = split ? (player == 0 ? 240.0f : 720.0f) : 480.0f;
    const sf::VertexArray ring = buildVignette(centreX, split ? 240.0f : 680.0f, split ? 260.0f : 560.0f, strength);
    game.drawVertices(&ring[0], ring.getVertexCount(), sf::PrimitiveType::TriangleStrip);
}

// The warning and the lead bar of the player whose column this is.
void drawPruningWarning(ZentTimewheel& game, int player, const CrumblePath& path)
{
    const Vec3 position = game.localPlayers[static_cast<std::size_t>(player)].state.position;
    const float gap = polylineProgress(path.points, position) - path.front;
    const float extra = game.drawColumnText("The pruning wave is coming! Run!", 70.0f, 22, sf::Color(255, 120, 120),
                                            3.0f, outline);
    // A full bar means a lead of 20 or more. A gap of 5 gives 0.25, 75 of 300 units, in red; a
    // negative gap leaves the bar empty.
    const float lead = std::clamp(gap / 20.0f, 0.0f, 1.0f);
    const float width = std::min(300.0f, game.hudFlow.column.width);
    // When the warning wraps onto more lines, `extra` pushes the bar down by their height so the
    // two do not overlap.
    const sf::Vector2f bar(game.hudFlow.column.centre - width / 2.0f, 102.0f + extra);
    game.drawRect(bar, {width, 8.0f}, sf::Color(0, 0, 0, 150), clear, 0.0f);
    // Red once the wave is less than 6 behind.
    game.drawRect(bar, {width * lead, 8.0f}, lead < 0.3f ? sf::Color(255, 70, 70) : sf::Color::White, clear, 0.0f);
}

// Centred on the column, as wide as it allows.
void drawPuzzlePanel(ZentTimewheel& game, int index, const std::string& hint)
{
    const Puzzle& puzzle = game.level.puzzles[static_cast<std::size_t>(index)];
    const sf::Color panel(12, 10, 30, 210);
    const float cx = game.hudFlow.column.centre;
    const float width = std::min(600.0f, game.hudFlow.column.width);
    // Leaves 10 units free on each side of the panel for the three lines of text.
    const float room = width - 20.0f;
    game.drawPanel({cx - width / 2.0f, 70.0f}, {width, 78.0f}, panel);
    game.drawTextIn(room, std::string("Puzzle: ") + puzzleKindName(puzzle.type), {cx, 74.0f}, 19,
                    eraColour(game.level.era, 5), alignCentre, 2.0f, outline);
    game.drawTextIn(room, hint, {cx, 100.0f}, 14, sf::Color(230, 230, 245), alignCentre, 1.0f, outline);
    game.drawTextIn(room, puzzleStatusLine(game.level, index), {cx, 122.0f}, 16, sf::Color::White, alignCentre, 2.0f,
                    outline);
}

// The drift meter of the first running, unsettled crossing the player is
// near; only while its knots are hidden and no exposed heart is close.
void drawComplexityMeter(ZentTimewheel& game)
{
    const Vec3 p = game.localPlayers[0].state.position;
    for (const Complexity& complexity : game.level.complexities)
    {
        if (complexity.settled || complexity.clock <= 0.0f || !nearCrossing(game.level, complexity, p.x, p.z))
            continue;
        // Returns rather than continues: the first nearby running crossing decides, so a
        // discovered one keeps the meter of any later one from showing.
        if (complexity.discovered || game.chapterPlay.complexityNear >= 0.05f)
            return;
        const float meter = game.complexityMeter(complexity);
        const sf::Color colour = lerpColor(sf::Color(120, 255, 200), sf::Color(255, 80, 120), meter);
        const float cx = game.hudFlow.column.centre;
        game.drawRect({cx - 160.0f, 122.0f}, {320.0f, 16.0f}, sf::Color(15, 10, 30, 170), sf::Color(255, 255, 255, 90),
                      1.0f);
        // The fill is inset by 2 units on each side, so the frame stays visible around a full
        // meter.
        game.drawRect({cx - 158.0f, 124.0f}, {316.0f * meter, 12.0f}, colour, clear, 0.0f);
        game.drawTextIn(game.hudFlow.column.width,
                        "COMPLEXITY  " + std::to_string(static_cast<int>(100.0f * meter)) + "%   " +
                            complexityLabel(meter),
                        {cx, 100.0f}, 15, colour, alignCentre, 2.0f, outline);
        return;
    }
}

void drawKnotCounter(ZentTimewheel& game, const Complexity& complexity)
{
    const float cx = game.hudFlow.column.centre;
    game.drawRect({cx - 160.0f, 122.0f}, {320.0f, 16.0f}, sf::Color(15, 10, 30, 170), sf::Color(255, 255, 255, 90),
                  1.0f);
    for (int k = 0; k < 8; ++k)
    {
        const sf::Color cell = k < complexity.knotsLeft ? shimmerColour(1.5f * static_cast<float>(k))
                                                        : sf::Color(60, 60, 80);
        // Cells are 35 wide at a pitch of 39, leaving gaps of 4. With 3 knots left, cells 0 to 2
        // are coloured and the other five grey.
        game.drawRect({cx - 156.0f + 39.0f * static_cast<float>(k), 125.0f}, {35.0f, 10.0f}, cell, clear, 0.0f);
    }
    game.drawTextIn(game.hudFlow.column.width,
                    "COMPLEXITY   knots left: " + std::to_string(complexity.knotsLeft) +
                        " / 8   (spin, dash or stomp them!)",
                    {cx, 100.0f}, 15, sf::Color(255, 230, 150), alignCentre, 2.0f, outline);
}

void drawKnotCounters(ZentTimewheel& game)
{
    const Vec3 p = game.localPlayers[0].state.position;
    for (const Complexity& complexity : game.level.complexities)
    {
        const float dx = complexity.centre.x - p.x;
        const float dz = complexity.centre.z - p.z;
        // Uses horizontal distance only, so a player far above or below the centre still sees the
        // counter.
        if (complexity.discovered && !complexity.destroyed && std::sqrt(dx * dx + dz * dz) < 30.0f)
            drawKnotCounter(game, complexity);
    }
}

} // namespace

// A vignette per player's view part and running path.
void ZentTimewheel::drawPruningVignettes()
{
    // Paths running at once each add their own ring, so their darkening stacks.
    for (int player = 0; player < localPlayerCount(); ++player)
        for (const CrumblePath& path : level.crumblePaths)
            if (pathRunning(path))
                drawVignette(*this, player, path);
}

// The warning of every running path, from the lead of the player whose
// column is being drawn.
void ZentTimewheel::drawPruningWarnings(int player)
{
    for (const CrumblePath& path : level.crumblePaths)
        if (pathRunning(path))
            placeOnHud(HudBand{}, [&] { drawPruningWarning(*this, player, path); });
}

// The puzzle panel of the room under the player and the Complexity panels,
// each in a free place near the top. They are player 1's, so with split
// screen they keep to player 1's half.
void ZentTimewheel::drawChallengePanels()
{
    const HudBand band;
    const int puzzle = puzzleUnderPlayer();
    // Order decides who gives way: the puzzle panel covers y 70 to 148, so the meter, which asks
    // for about 100, has to move when both show. The last two calls are made every time; a helper
    // that draws nothing takes no place.
    inColumnOf(0, [&] {
        if (puzzle >= 0 && !level.puzzles[static_cast<std::size_t>(puzzle)].solved)
        {
            const Puzzle& room = level.puzzles[static_cast<std::size_t>(puzzle)];
            // The callback runs once to collect boxes and again to draw, so it must not change
            // state and must draw the same both times.
            placeOnHud(band, [&] { drawPuzzlePanel(*this, puzzle, puzzleHint(room.type, room.timeLimit > 0.0f)); });
        }
        placeOnHud(band, [&] { drawComplexityMeter(*this); });
        placeOnHud(band, [&] { drawKnotCounters(*this); });
    });
}

void ZentTimewheel::drawChallengeBanners()
{
    // Comes before the Complexity banner, so it has first claim on the column's headline. It shows
    // at full strength until its timer runs out, with no fade.
    if (hudTimers.puzzleBannerTime > 0.0f)
        placeHeadline(HudNote::PuzzleBanner, [&] { drawColumnText("Solved! A bridge rises...", 160.0f, 26,
                                                                  sf::Color(140, 255, 190), 3.0f, outline); });
    if (hudTimers.complexityBanner > 0.0f)
    {
        // Full strength until the timer drops below 1, then it fades with what remains: 0.5 left
        // gives an alpha of 127. The rims are scaled by the same fade so they vanish with the
        // text.
        const float fade = std::min(hudTimers.complexityBanner, 1.0f);
        const std::uint8_t alpha = fadeAlpha(fade);
        placeHeadline(HudNote::ComplexityBanner, [&]
                      {
                          const float extra = drawColumnText("Complexity destroyed!", 150.0f, 34,
                                                             sf::Color(255, 230, 120, alpha), 3.0f,
                                                             scaleAlpha(fade, outline));
                          // Moved down by whatever the title gained from wrapping, so the second
                          // line stays below it in a narrow column.
                          drawColumnText("All the timelines fall back into one", 192.0f + extra, 17,
                                         sf::Color(255, 255, 255, alpha), 2.0f, scaleAlpha(fade, outline));
                      });
    }
}
