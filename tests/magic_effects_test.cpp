// The magic and golden kit drawing in capture mode: every effect draws while
// its timer runs and nothing once it is 0, a player waiting to respawn hides
// only its own spells, the world-wide effects follow the viewport's player,
// and whatever is queued translucent is a library mesh.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "test_support.hpp"
#include "world/content.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{


// Records what the renderer would draw for an effect and checks that record instead of a picture.
// Each test sets timers on a player's state or on game.spellEffects, hands a draw call to
// capture(), and compares the copied mesh draws and line points with expected counts, places and
// colours. The tests call no update, so a timer keeps the value it was given until the test
// changes it. The state sits in the fixture's one game object, so a test that draws several cases
// has to put the timers back between them.
struct MagicDrawing : ::testing::Test
{
    // Members are built in order of declaration and destroyed in reverse, so this exists before
    // the game is constructed and until after it is gone. Swapping the two would break that.
    TempAppData appData;
    ZentTimewheel game{"unit"};

    void SetUp() override
    {
        game.renderer.capturing = true;
        game.time = 0.0f;
        for (Character& character : game.localPlayers)
            character.state.position = {3.0f, 1.0f, -2.0f};
        // The second player stands 23 units away along x, so an effect centred on the wrong player
        // misses its expected point by far more than the tolerances used below.
        game.localPlayers[1].state.position = {-20.0f, 4.0f, 9.0f};
        game.selectPlayerView(0);
    }

    CharacterState& player() { return game.localPlayers[0].state; }

    // Everything one call drew: mesh draws, alpha lines and additive lines.
    struct Drawn
    {
        std::vector<CapturedDraw> draws;
        std::vector<float> lines;
        std::vector<float> glowLines;
        // The line vectors hold coordinates, six floats to a line, so this sum is not a number of
        // objects. It serves to tell nothing from something, and more from less.
        std::size_t total() const { return draws.size() + lines.size() + glowLines.size(); }
    };

    // Runs one draw call inside a frame of its own. The record is emptied first, or the draws of
    // the previous call would be counted again, and the camera is fixed so that results do not
    // depend on where an earlier test step left it. The vectors are copied out, so a Drawn stays
    // valid after the next capture.
    Drawn capture(const std::function<void()>& draw)
    {
        game.renderer.resetCapture();
        game.renderer.view = lookAt({0, 8, 20}, {0, 0, 0}, {0, 1, 0});
        game.renderer.eye = {0, 8, 20};
        // The game holds its own copy of the eye position, so both are set to the same point.
        game.cameraEye = game.renderer.eye;
        game.renderer.beginFrame({0, 0, 1280, 720}, 1.1f);
        draw();
        game.renderer.endFrame();
        return {game.renderer.capture.draws, game.renderer.capture.lines.positions,
                game.renderer.capture.glowLines.positions};
    }

    Drawn magic()
    {
        return capture([this] { game.drawMagicEffects(); });
    }

    // Compares addresses, not shapes: a copy of the library's cube would not count as a library
    // mesh.
    bool libraryMesh(const Mesh* mesh) const
    {
        const MeshLibrary& m = game.meshes;
        const Mesh* shared[] = {&m.cube, &m.sphere, &m.smallSphere, &m.cylinder, &m.cone, &m.bipyramid,
                                &m.torus, &m.disc, &m.ring, &m.thinRing, &m.gear};
        for (const Mesh* candidate : shared)
            if (candidate == mesh)
                return true;
        for (const auto& entry : m.cache)
            if (&entry.second == mesh)
                return true;
        return false;
    }

    // Draws in other queues pass unchecked, and a capture without translucent draws passes too, so
    // callers check separately that something was drawn.
    void expectTranslucentFromLibrary(const Drawn& drawn) const
    {
        for (const CapturedDraw& draw : drawn.draws)
            if (draw.queue == DrawQueue::Translucent)
            {
                EXPECT_TRUE(libraryMesh(draw.mesh));
            }
    }
};

// The matrix is stored column by column, so elements 12 to 14 are the top of the fourth column,
// where the translation sits.
Vec3 translationOf(const Mat4& m)
{
    return {m[12], m[13], m[14]};
}

}  // namespace

TEST_F(MagicDrawing, EveryEffectDrawsWhileItsTimerRunsAndNothingAtZero)
{
    // The baseline: if something were drawn at rest, the checks for more than zero below would
    // prove nothing about the timers.
    EXPECT_EQ(magic().total(), 0u) << "no timers, no bolts";

    struct Row
    {
        const char* name;
        // Takes both the game and the player, because some timers belong to a character and others
        // to the world-wide spell effects.
        std::function<void(ZentTimewheel&, CharacterState&)> start;
    };
    const Row cases[] = {
        {"cast", [](ZentTimewheel&, CharacterState& p) { p.castFlash = 0.3f; }},
        {"surge", [](ZentTimewheel&, CharacterState& p) { p.surgeTime = 5.0f; }},
        {"mandala", [](ZentTimewheel&, CharacterState& p) { p.mandalaTime = 1.0f; }},
        {"lash", [](ZentTimewheel&, CharacterState& p) { p.lashTime = 0.2f; }},
        {"age away", [](ZentTimewheel&, CharacterState& p) { p.ageAwayTime = 0.3f; }},
        {"selves", [](ZentTimewheel&, CharacterState& p) { p.selvesTime = 2.0f; }},
        {"mirror", [](ZentTimewheel&, CharacterState& p) { p.mirrorTime = 3.0f; }},
        {"stillpoint", [](ZentTimewheel& g, CharacterState&) { g.spellEffects.timeStopTime = 2.0f; }},
        {"kaleidofold", [](ZentTimewheel& g, CharacterState&) { g.spellEffects.kaleidoTime = 0.6f; }},
        {"gateway", [](ZentTimewheel& g, CharacterState&) { g.spellEffects.gateTime = 0.4f; g.spellEffects.gateDir = {0, 0, 1}; }},
        {"nova", [](ZentTimewheel& g, CharacterState&) { g.spellEffects.novaTime = 0.5f; }},
        {"lance", [](ZentTimewheel& g, CharacterState&) { g.spellEffects.lanceTime = 0.2f; g.spellEffects.lanceEnd = {0, 1, 30}; }},
        {"multi burst", [](ZentTimewheel& g, CharacterState&) { g.spellEffects.surgeFlashTime = 1.5f; }},
        {"echo storm", [](ZentTimewheel& g, CharacterState&) { g.spellEffects.echoTime = 1.0f; }},
        {"bolt", [](ZentTimewheel& g, CharacterState&) { g.spellEffects.bolts.push_back({{1, 1, 1}, {0, 0, 20}, 1.0f}); }},
    };
    for (const Row& c : cases)
    {
        c.start(game, player());
        const Drawn drawn = magic();
        EXPECT_GT(drawn.total(), 0u) << c.name;
        expectTranslucentFromLibrary(drawn);

        // Back to rest: the same call draws nothing again.
        player() = CharacterState{};
        // The fresh state also wiped the position, so it is put back to where SetUp placed the
        // player.
        player().position = {3.0f, 1.0f, -2.0f};
        // These timers are not part of CharacterState and have to be cleared by hand. A new
        // world-wide timer added to the table must be cleared here too, or it runs on into the
        // following rows.
        game.spellEffects.timeStopTime = game.spellEffects.kaleidoTime = game.spellEffects.gateTime = game.spellEffects.novaTime = 0.0f;
        game.spellEffects.lanceTime = game.spellEffects.surgeFlashTime = game.spellEffects.echoTime = 0.0f;
        game.spellEffects.bolts.clear();
        EXPECT_EQ(magic().total(), 0u) << c.name << " after its timer";
    }
}

// The whip: 18 alpha lines from half a unit in front of the chest, the tip
// 7 units out at facing - 1.2 when the lash has just begun.
TEST_F(MagicDrawing, LightLashWhipStartsAtTheChestAndSweepsFromTheLeft)
{
    player().facing = 0.5f;
    player().lashTime = 0.35f;
    const Drawn drawn = magic();
    // 18 lines of two ends with three coordinates make 108 floats. This is an ASSERT because the
    // lines below index into the vector.
    ASSERT_EQ(drawn.lines.size(), 18u * 2u * 3u);
    EXPECT_TRUE(drawn.draws.empty());
    const Vec3 p = player().position;
    // Facing is an angle from +z towards +x, so the direction is (sin, cos). With x = 3 and facing
    // 0.5 the whip starts at 3 + 0.5 * 0.479 = 3.24.
    EXPECT_NEAR(drawn.lines[0], p.x + 0.5f * std::sin(0.5f), 1e-4f);
    EXPECT_NEAR(drawn.lines[1], p.y + 0.55f, 1e-4f);
    EXPECT_NEAR(drawn.lines[2], p.z + 0.5f * std::cos(0.5f), 1e-4f);
    // Index 105 is where the end point of the last line begins, which is the tip. At angle 0.5 -
    // 1.2 = -0.7 it lies at x = 3 - 4.51 = -1.51 and z = -2 + 5.35 = 3.35.
    const std::size_t last = drawn.lines.size() - 3;
    EXPECT_NEAR(drawn.lines[last], p.x + 7.0f * std::sin(0.5f - 1.2f), 1e-4f);
    EXPECT_NEAR(drawn.lines[last + 2], p.z + 7.0f * std::cos(0.5f - 1.2f), 1e-4f);
}

TEST_F(MagicDrawing, BoltCoreIsItsClassColourHalfwayToWhite)
{
    game.spellEffects.bolts.push_back({{1, 2, 3}, {0, 0, 20}, 1.0f, 0.0f, ClassBlue});
    const Drawn drawn = magic();
    ASSERT_EQ(drawn.draws.size(), 1u);
    EXPECT_EQ(drawn.draws[0].mesh, &game.meshes.smallSphere);
    // Halfway from (70, 150, 255) to white is (162.5, 202.5, 255), and the fractions are dropped.
    EXPECT_EQ(drawn.draws[0].colour, sf::Color(162, 202, 255));
    EXPECT_FALSE(drawn.draws[0].lit);
    EXPECT_NEAR(length(translationOf(drawn.draws[0].model) - Vec3{1, 2, 3}), 0.0f, 1e-5f);
}

// A player waiting to respawn shows none of its own spells; the world-wide
// effects still show.
TEST_F(MagicDrawing, RespawningPlayerHidesOnlyItsOwnSpells)
{
    game.spellEffects.novaTime = 0.5f;
    const Drawn novaOnly = magic();
    player().castFlash = 0.3f;
    player().mirrorTime = 4.0f;
    player().respawnDelay = 0.8f;
    const Drawn respawning = magic();
    // Meshes are compared by number, lines by their exact values. That works because game.time
    // stands still between the two captures.
    EXPECT_EQ(respawning.draws.size(), novaOnly.draws.size());
    EXPECT_EQ(respawning.lines, novaOnly.lines);
    EXPECT_EQ(respawning.glowLines, novaOnly.glowLines);
    player().respawnDelay = 0.0f;
    // With the delay gone the same timers draw again, which proves that the delay hid them and not
    // that they had nothing to show.
    EXPECT_GT(magic().total(), novaOnly.total());
}

// In split screen both players' spells show in each viewport; the big
// spells are centred on the viewport's own player, who stays current.
TEST_F(MagicDrawing, SplitScreenCentresWorldSpellsOnTheViewportsPlayer)
{
    game.splitScreen = true;
    game.localPlayers[0].state.castFlash = 0.3f;
    game.localPlayers[1].state.castFlash = 0.3f;
    const std::size_t bothCasts = magic().lines.size();
    game.localPlayers[1].state.castFlash = 0.0f;
    // The second capture has player 0's flash alone. Fewer lines there means that player 1's flash
    // was part of player 0's view.
    EXPECT_GT(bothCasts, magic().lines.size());
    // Both flashes are off from here, so the glow lines read below come from the world-wide spell.
    game.localPlayers[0].state.castFlash = 0.0f;

    game.spellEffects.kaleidoTime = 1.2f;  // reach 16; at time 0 the first ray points along +x
    for (int viewport = 0; viewport < 2; ++viewport)
    {
        game.selectPlayerView(viewport);
        const Drawn drawn = magic();
        // Drawing covers both players' spells, so the active player must be the viewport's own
        // again when the call returns.
        EXPECT_EQ(game.activeIndex, viewport);
        EXPECT_EQ(game.activeCharacter, &game.localPlayers[static_cast<std::size_t>(viewport)]);
        const Vec3 p = game.localPlayers[static_cast<std::size_t>(viewport)].state.position;
        ASSERT_GE(drawn.glowLines.size(), 3u);
        // Viewport 0 expects (19, 1.55, -2) and viewport 1 expects (-4, 4.55, 9).
        EXPECT_NEAR(drawn.glowLines[0], p.x + 16.0f, 1e-3f);
        EXPECT_NEAR(drawn.glowLines[1], p.y + 0.55f, 1e-3f);
        EXPECT_NEAR(drawn.glowLines[2], p.z, 1e-3f);
    }
}

TEST_F(MagicDrawing, WorldPassDrawsTheMagic)
{
    game.level = buildLevel(0);
    game.screen = Screen::Play;
    for (Character& character : game.localPlayers)
    {
        character.state.position = game.level.start;
        character.camera.target = game.level.start + Vec3{0, 1.4f, 0};
    }
    game.selectPlayerView(0);
    const auto glowOfPass = [this] {
        return capture([this] { game.drawWorld({0, 0, 1280, 720}, 0); }).glowLines.size();
    };
    // The world pass may have glow lines of its own, so the test looks for an increase over this
    // count, not for a count above zero.
    const std::size_t calm = glowOfPass();
    game.spellEffects.novaCentre = game.level.start;
    game.spellEffects.novaTime = 0.5f;
    EXPECT_GT(glowOfPass(), calm);
}

TEST_F(MagicDrawing, GoldenKitDrawsOnlyForTheGoldenWings)
{
    const int golden = heroWithAbility(AbilityGoldenWings);
    ASSERT_GE(golden, 0);
    // Both timers run, so the choice of hero is the one thing left that can keep the kit from
    // drawing.
    player().breathTime = 0.5f;
    player().domainTime = 5.0f;
    // The modulo wraps to hero 0 when the golden one is last in the list, which keeps the index in
    // range.
    game.hero = (golden + 1) % heroCount();
    EXPECT_EQ(capture([this] { game.drawGoldenKit(); }).total(), 0u);

    game.hero = golden;
    // With the domain off, the ten draws counted next belong to the breath alone.
    player().domainTime = 0.0f;
    const Drawn breath = capture([this] { game.drawGoldenKit(); });
    ASSERT_EQ(breath.draws.size(), 10u);
    for (const CapturedDraw& puff : breath.draws)
    {
        EXPECT_EQ(puff.mesh, &game.meshes.smallSphere);
        EXPECT_EQ(puff.queue, DrawQueue::Translucent);
    }
    // The puffs come out of the mouth pale gold and fade as they go (the
    // translucent queue reorders them far to near).
    int mouthPuffs = 0;
    // Starts at the highest alpha there is, so the first puff already replaces it or equals it.
    int faintest = 255;
    for (const CapturedDraw& puff : breath.draws)
    {
        // Matches the exact colour instead of looking at the first draw, since the order says
        // nothing about which puff is at the mouth.
        mouthPuffs += puff.colour == sf::Color(255, 232, 120, 230) ? 1 : 0;
        faintest = std::min<int>(faintest, puff.colour.a);
    }
    EXPECT_EQ(mouthPuffs, 1);
    EXPECT_LT(faintest, 70);

    player().breathTime = 0.0f;
    EXPECT_EQ(capture([this] { game.drawGoldenKit(); }).total(), 0u);
}

// Five seconds left: the dome has grown to 15 and every part is drawn, the
// dome, its ring, three travelling rings and 90 rain streaks.
TEST_F(MagicDrawing, DomainExpansionDomeRingsAndRain)
{
    game.hero = heroWithAbility(AbilityGoldenWings);
    player().domainTime = 5.0f;
    game.time = 0.1f;
    const Drawn domain = capture([this] { game.drawGoldenKit(); });
    // 1 dome + 1 ring + 3 travelling rings + 90 streaks = 95.
    ASSERT_EQ(domain.draws.size(), 95u);
    expectTranslucentFromLibrary(domain);
    const CapturedDraw* dome = nullptr;
    int rings = 0;
    int streaks = 0;
    for (const CapturedDraw& draw : domain.draws)
    {
        if (draw.mesh == &game.meshes.sphere)
            dome = &draw;
        // The parts are told apart by mesh: the dome's own ring shares thinRing with the three
        // travelling ones, hence four.
        rings += draw.mesh == &game.meshes.thinRing ? 1 : 0;
        streaks += draw.mesh == &game.meshes.cube ? 1 : 0;
    }
    ASSERT_NE(dome, nullptr);
    EXPECT_EQ(dome->colour, sf::Color(255, 205, 60, 40));
    // 0.55 * 15 = 8.25, read from the diagonal element that scales y.
    EXPECT_NEAR(dome->model[5], 0.55f * 15.0f, 1e-3f);  // the dome's height scale
    EXPECT_EQ(rings, 4);
    EXPECT_EQ(streaks, 90);
}
