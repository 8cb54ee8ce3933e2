// Puzzle rooms: each kind solved in its generated chapter by scripted input at
// 1/60 s, the solvers, the hints, waves, crates and tile flips.
#include "core/game.hpp"
#include "play/puzzles.hpp"
#include "test_support.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr float frameDt = 1.0f / 60.0f;

// std::count also works on the packed bits of vector<bool>; the cast turns its wide signed result
// into the int the tests compare with.
int litCount(const std::vector<bool>& lit)
{
    return static_cast<int>(std::count(lit.begin(), lit.end(), true));
}
}

// Runs a whole game around one puzzle room. loadPuzzle must come first, since puzzle() and room()
// index with what it finds. After that a test places the player with standAt, then either steps
// whole frames with run or calls updatePuzzles alone with a time step of its own choosing.
class PuzzleRoomTest : public ::testing::Test
{
protected:
    // Declared before the game so that it is set up before the game is built and outlives it.
    TempAppData appData;
    ZentTimewheel game{"unit"};
    // Position of the puzzle under test in the level's list; -1 until loadPuzzle has found one.
    int index = -1;

    void SetUp() override
    {
        game.screen = Screen::Play;
        game.scenarioNoHarm = true;
    }

    // Looked up afresh on each call, so replacing game.level does not leave the helpers with a
    // stale reference.
    Puzzle& puzzle() { return game.level.puzzles[static_cast<std::size_t>(index)]; }
    const Platform& room() { return game.level.platforms[static_cast<std::size_t>(puzzle().platform)]; }
    CharacterState& body() { return game.localPlayers[0].state; }

    // The first generated chapter holding a puzzle of the kind; its enemies
    // are cleared so nothing interferes with the room.
    void loadPuzzle(int type, bool timed = false)
    {
        for (int chapter = 0; chapter < 20; ++chapter)
        {
            Level level = buildLevel(chapter);
            for (std::size_t j = 0; j < level.puzzles.size(); ++j)
            {
                // A puzzle counts as timed when its limit is above zero. Type and timing must both
                // match, so an untimed switch room is skipped when a timed one is wanted.
                if (level.puzzles[j].type != type || (level.puzzles[j].timeLimit > 0.0f) != timed)
                    continue;
                // The level is moved from here, which is fine only because the function returns
                // before the inner loop looks at it again.
                game.level = std::move(level);
                game.level.enemies.clear();
                index = static_cast<int>(j);
                return;
            }
        }
        FAIL() << "no chapter holds puzzle type " << type;
    }

    // Puts player 1 on the room floor (or a pillar top) at a room-frame offset.
    void standAt(Vec3 offset, int platform = -1, float height = 0.0f)
    {
        CharacterState& p = body();
        p.position = roomPoint(room(), offset);
        // A height of 0 stands for the room's floor, so a real height of exactly 0 cannot be asked
        // for.
        p.position.y = height != 0.0f ? height : room().pos.y;
        p.velocity = {};
        // Ground contact and platform are set by hand, so the player counts as standing there at
        // once, without a frame spent landing.
        p.grounded = true;
        p.platform = platform >= 0 ? platform : puzzle().platform;
        game.chapterPlay.checkpoint = p.position;
    }

    void run(int frames, bool spinFirst = false)
    {
        for (int i = 0; i < frames; ++i)
        {
            // The input is rebuilt each frame, so a spin is a press in the first frame only and
            // not a held button.
            game.input = PlayerInput{};
            game.input.spinPressed = spinFirst && i == 0;
            game.updatePlay(frameDt);
        }
    }

    // A spin at a spot, then enough frames for the spin to cool down.
    void spinAt(Vec3 offset)
    {
        standAt(offset);
        // 32 frames at 1/60 s are about 0.53 s.
        run(32, true);
    }

    void expectSolvedAndOpen()
    {
        EXPECT_TRUE(puzzle().solved);
        EXPECT_GT(game.hudTimers.puzzleBannerTime, 0.0f);
        // The steps of the exit lie dormant until the room is solved.
        for (int id : puzzle().exitSteps)
            EXPECT_FALSE(game.level.platforms[static_cast<std::size_t>(id)].dormant);
    }
};

TEST_F(PuzzleRoomTest, TilesLightUpFromTheSolverPattern)
{
    loadPuzzle(PuzzleTiles);
    // The answer is a bit mask in which bit k means a press on tile k; 17, for example, means
    // tiles 0 and 4. It is taken once, before the first spin, because the solver works from the
    // current board. The order of presses does not matter, since flipping is its own inverse and
    // commutes.
    const int pattern = puzzle().solveTiles();
    // Above 0 rules out both a board that starts solved (0) and one without an answer (-1).
    ASSERT_GT(pattern, 0);
    for (int k = 0; k < 9; ++k)
        if ((pattern >> k) & 1)
        {
            // The solver gives the fewest presses, so the board cannot be complete before the last
            // of them.
            EXPECT_FALSE(puzzle().solved);
            spinAt(puzzle().elements[static_cast<std::size_t>(k)]);
        }
    expectSolvedAndOpen();
    EXPECT_EQ(litCount(puzzle().lit), 9);
}

TEST_F(PuzzleRoomTest, TileStoneRestoresTheScrambledStart)
{
    loadPuzzle(PuzzleTiles);
    // Tile 4 is the centre and flips five tiles, so the board surely differs from its start.
    spinAt(puzzle().elements[4]);
    EXPECT_NE(puzzle().lit, puzzle().startLit);
    spinAt(puzzle().stoneOffset);
    EXPECT_EQ(puzzle().lit, puzzle().startLit);
}

// The show plays on entry; spins during it do nothing; a wrong crystal
// restarts it; the right order solves the room.
TEST_F(PuzzleRoomTest, CrystalsFollowTheShownOrder)
{
    loadPuzzle(PuzzleCrystals);
    // A copy, so the expected order stays fixed while the room is played.
    const std::vector<int> order = puzzle().order;
    standAt({0.0f, 0.0f, 0.0f});
    run(1);
    EXPECT_TRUE(puzzle().visited);
    EXPECT_GE(puzzle().timer, 0.0f);

    spinAt(puzzle().elements[static_cast<std::size_t>(order[0])]);
    // Step 0 and last element -1 together show that the spin was ignored. A wrong crystal would
    // also leave step 0 but would be remembered as the last element.
    EXPECT_EQ(puzzle().step, 0);
    EXPECT_EQ(puzzle().lastElement, -1);
    // Waits out the show at 0.8 s per crystal plus 0.6 s to spare: three crystals give 3 s, about
    // 180 frames. A timer of -1 means that no show is running.
    run(static_cast<int>((0.8f * static_cast<float>(order.size()) + 0.6f) * 60.0f));
    ASSERT_EQ(puzzle().timer, -1.0f);

    // The neighbouring index, wrapped at the end, differs from the right one as long as there are
    // at least two crystals. With four crystals and a first of 3 it gives 0.
    const int wrong = (order[0] + 1) % static_cast<int>(puzzle().elements.size());
    spinAt(puzzle().elements[static_cast<std::size_t>(wrong)]);
    EXPECT_EQ(puzzle().step, 0);
    EXPECT_EQ(puzzle().lastElement, wrong);
    EXPECT_GE(puzzle().timer, 0.0f);
    run(static_cast<int>((0.8f * static_cast<float>(order.size()) + 0.6f) * 60.0f));
    ASSERT_EQ(puzzle().timer, -1.0f);

    for (std::size_t k = 0; k < order.size(); ++k)
    {
        EXPECT_EQ(puzzle().step, static_cast<int>(k));
        spinAt(puzzle().elements[static_cast<std::size_t>(order[k])]);
    }
    expectSolvedAndOpen();
}

// The crate follows the solver's pushes, sliding for 0.25 s each.
TEST_F(PuzzleRoomTest, CrateReachesThePlateAlongTheSolverPushes)
{
    loadPuzzle(PuzzleCrate);
    // The limit of 12 pushes ends the loop if the crate never arrives; expectSolvedAndOpen then
    // reports it.
    for (int push = 0; push < 12 && !puzzle().solved; ++push)
    {
        const Vec3 d = puzzle().nextCratePush();
        // A zero push would mean that the crate is on the plate or cannot reach it.
        ASSERT_TRUE(d.x != 0.0f || d.z != 0.0f);
        const Vec3 from = puzzle().crate;
        // The player stands behind the crate, opposite to the push. For a crate at x = 2 and a
        // push toward +x that is x = 0.7.
        standAt(from - d * 1.3f);
        run(1, true);
        // The puzzle's crate position jumps a whole 2-unit cell in the frame of the spin, while
        // the slide still has to play out.
        EXPECT_FLOAT_EQ(puzzle().crate.x, from.x + 2.0f * d.x);
        EXPECT_FLOAT_EQ(puzzle().crate.z, from.z + 2.0f * d.z);
        EXPECT_FALSE(puzzle().solved);  // not before the slide has ended
        // Together with the spin's own frame this makes 32, enough for both the slide and the next
        // spin to be ready.
        run(31);
    }
    expectSolvedAndOpen();
    const Platform& crate = game.level.platforms[static_cast<std::size_t>(puzzle().cratePlatform)];
    // The crate's platform must end 1.7 above the plate, in world space, so the plate's room
    // offset is converted first.
    const Vec3 expected = roomPoint(room(), puzzle().plate) + Vec3{0.0f, 1.7f, 0.0f};
    EXPECT_NEAR(crate.pos.x, expected.x, 1e-3f);
    EXPECT_NEAR(crate.pos.y, expected.y, 1e-3f);
    EXPECT_NEAR(crate.pos.z, expected.z, 1e-3f);
}

TEST_F(PuzzleRoomTest, CrateRefusesWallsAndBlocksAndTheStoneResetsIt)
{
    loadPuzzle(PuzzleCrate);
    // The room's own block platforms are hidden because the test puts its own block list in place.
    // Platforms that were hidden before stay hidden.
    for (Platform& platform : game.level.platforms)
        platform.hidden = platform.hidden || platform.role == RoleBlock;
    // Toward a wall: a crate at the room's edge pushed outward stays put.
    puzzle().crate = puzzle().crateFrom = {4.0f, 0.0f, 0.0f};
    puzzle().blocks = {{0.0f, 0.0f, 0.0f}};
    // At 2.7 the player is 1.3 short of the crate at 4, so the spin shoves it toward +x, where the
    // next cell would be 6.
    standAt({2.7f, 0.0f, 0.0f});
    run(1, true);
    EXPECT_FLOAT_EQ(puzzle().crate.x, 4.0f);
    // Toward a block.
    puzzle().crate = puzzle().crateFrom = {2.0f, 0.0f, 0.0f};
    standAt({3.5f, 0.0f, 0.0f});
    run(32, true);
    EXPECT_FLOAT_EQ(puzzle().crate.x, 2.0f);
    spinAt(puzzle().stoneOffset);
    EXPECT_EQ(puzzle().crate.x, puzzle().crateStart.x);
    EXPECT_EQ(puzzle().crate.z, puzzle().crateStart.z);
}

TEST_F(PuzzleRoomTest, SwitchesPressedOnFloorAndPillarsSolve)
{
    loadPuzzle(PuzzleSwitches);
    for (std::size_t i = 0; i < puzzle().elements.size(); ++i)
    {
        // -1 marks a switch on the floor. standAt then falls back to the room's own platform, and
        // the height of 0 to the room's floor.
        const int pillar = puzzle().elementPlatforms[i];
        const float height = pillar >= 0 ? game.level.platforms[static_cast<std::size_t>(pillar)].pos.y : 0.0f;
        standAt(puzzle().elements[i], pillar, height);
        run(2);
        // The press that solves the room need not leave its switch lit, so a solved room counts as
        // well.
        EXPECT_TRUE(puzzle().lit[i] || puzzle().solved) << i;
    }
    expectSolvedAndOpen();
}

// The countdown starts with the first switch; when it runs out every switch
// comes back up, including one pressed in that very frame.
TEST_F(PuzzleRoomTest, TimedSwitchesReleaseWhenTheCountdownEnds)
{
    loadPuzzle(PuzzleSwitches, true);
    const float limit = puzzle().timeLimit;
    standAt({0.0f, 0.0f, 0.0f});
    game.updatePuzzles(1.0f);
    // A whole second in the room without a press leaves the countdown at 0, so merely entering
    // does not start it.
    EXPECT_EQ(puzzle().countdown, 0.0f);
    standAt(puzzle().elements[0]);
    game.updatePuzzles(frameDt);
    EXPECT_TRUE(puzzle().lit[0]);
    // The pressing frame already counts: the countdown is set to the limit and reduced by that
    // frame's time in the same update.
    EXPECT_FLOAT_EQ(puzzle().countdown, limit - frameDt);
    // Leaves exactly one frame: limit - 1/60 minus (limit - 2/60) is 1/60. The switch must still
    // be down at that point.
    game.updatePuzzles(limit - 2.0f * frameDt);
    EXPECT_TRUE(puzzle().lit[0]);
    standAt(puzzle().elements[3]);
    // The 0.1 s step is longer than the 1/60 s left, so the press on switch 3 and the end of the
    // countdown fall into one update.
    game.updatePuzzles(0.1f);
    EXPECT_EQ(puzzle().countdown, 0.0f);
    EXPECT_EQ(litCount(puzzle().lit), 0);
    EXPECT_FALSE(puzzle().solved);
}

// Waves start on the floor 0.8 s later; each next wave waits for the live
// enemies of the room; the last wave ends with a flyer.
TEST_F(PuzzleRoomTest, WavesComeOneAfterAnotherUntilSolved)
{
    loadPuzzle(PuzzleWaves);
    const int waves = puzzle().waves;
    standAt({0.0f, 0.0f, 0.0f});
    game.updatePuzzles(0.5f);
    EXPECT_TRUE(puzzle().waveRunning);
    EXPECT_EQ(puzzle().wave, 0);
    // 0.5 and 0.31 make 0.81 s, just past the 0.8 s delay.
    game.updatePuzzles(0.31f);
    ASSERT_EQ(puzzle().wave, 1);
    for (int w = 1; w <= waves; ++w)
    {
        // The pointers are gathered anew for each wave, because adding enemies can move the
        // vector's storage.
        std::vector<Enemy*> group;
        for (Enemy& enemy : game.level.enemies)
            if (enemy.group == index && enemy.alive)
                group.push_back(&enemy);
        // Each wave is one enemy larger than the one before: with perWave at 3 the waves hold 3, 4
        // and 5.
        ASSERT_EQ(static_cast<int>(group.size()), puzzle().perWave + w - 1);
        // Kind 2 is the flyer, expected as the last enemy of the final wave and not at the end of
        // an earlier one.
        EXPECT_EQ(group.back()->kind == 2, w == waves);
        // A live enemy holds the next wave back.
        for (std::size_t i = 0; i + 1 < group.size(); ++i)
            group[i]->alive = false;
        // Far longer than the 0.8 s delay, so only the one live enemy can be what holds the wave
        // back. As nothing spawns here, the pointer to it is still good below.
        game.updatePuzzles(5.0f);
        EXPECT_EQ(puzzle().wave, w);
        group.back()->alive = false;
        // Long enough for the next wave to appear, or after the last wave for the room to be
        // solved.
        game.updatePuzzles(1.5f);
    }
    expectSolvedAndOpen();
}

TEST_F(PuzzleRoomTest, WaveSpawnsAreTheSameInEveryGame)
{
    loadPuzzle(PuzzleWaves);
    TempAppData otherData;
    ZentTimewheel other{"unit"};
    other.level = game.level;
    // Both games start from the same level and player position, and each spawns the first two
    // waves directly, without the timer.
    for (ZentTimewheel* g : {&game, &other})
    {
        g->localPlayers[0].state.position = room().pos;
        g->spawnPuzzleEnemies(g->level.puzzles[static_cast<std::size_t>(index)], index);
        g->spawnPuzzleEnemies(g->level.puzzles[static_cast<std::size_t>(index)], index);
    }
    ASSERT_EQ(game.level.enemies.size(), other.level.enemies.size());
    const int first = puzzle().perWave;
    // With perWave at 3 the first wave is 0, 0, 1 and the second 3, 1, 0, 1. If the room has only
    // two waves, the second is also the last and ends with the flyer: 3, 1, 0, 2.
    const std::vector<int> expectedKinds = [&] {
        std::vector<int> kinds;
        for (int i = 0; i < first; ++i)
            kinds.push_back(i % 3 == 2 ? 1 : 0);
        for (int i = 0; i < first + 1; ++i)
            kinds.push_back(i == 0 ? 3 : i % 2);
        if (puzzle().waves == 2)
            kinds.back() = 2;
        return kinds;
    }();
    ASSERT_EQ(game.level.enemies.size(), expectedKinds.size());
    for (std::size_t i = 0; i < game.level.enemies.size(); ++i)
    {
        const Enemy& a = game.level.enemies[i];
        // Exact equality is meant: spawn positions may not depend on anything that differs between
        // two games.
        EXPECT_EQ(a.pos, other.level.enemies[i].pos);
        EXPECT_EQ(a.kind, expectedKinds[i]) << i;
        EXPECT_EQ(a.group, index);
        // Every enemy appears more than 3.5 units, on the ground plane, from the room's centre,
        // where the player was put.
        EXPECT_GT(std::hypot(a.pos.x - room().pos.x, a.pos.z - room().pos.z), 3.5f);
    }
}

TEST_F(PuzzleRoomTest, ShardsAreTakenAnywhereBeforeTheRoomIsVisited)
{
    loadPuzzle(PuzzleShards);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(puzzle().solved);
        // Shard positions are already in world space, so no roomPoint is needed. Only
        // updatePuzzles runs, so the body stays exactly where it is put.
        body().position = puzzle().shards[i] - Vec3{0.0f, 0.55f, 0.0f};
        game.updatePuzzles(frameDt);
        EXPECT_TRUE(puzzle().shardTaken[i]);
    }
    EXPECT_FALSE(puzzle().visited);
    expectSolvedAndOpen();
}

TEST_F(PuzzleRoomTest, RoomUnderPlayerNeedsTheHeightBand)
{
    loadPuzzle(PuzzleTiles);
    standAt({0.0f, 0.0f, 0.0f});
    const float top = room().pos.y;
    struct Row
    {
        float y;
        bool inside;
    };
    // The band runs from 1 below the floor to 4 above it, with both ends outside; the rows test
    // just inside and exactly on each end.
    for (const Row c : {Row{top, true}, Row{top - 0.99f, true}, Row{top - 1.0f, false}, Row{top + 3.99f, true},
                         Row{top + 4.0f, false}})
    {
        body().position.y = c.y;
        EXPECT_EQ(game.puzzleUnderPlayer() == index, c.inside) << c.y - top;
    }
    // Sideways the room ends as well: 0.6 past sizeX the player is no longer in it.
    body().position = roomPoint(room(), {room().sizeX + 0.6f, 0.0f, 0.0f});
    EXPECT_NE(game.puzzleUnderPlayer(), index);
}

// Each frame the world is on screen, every local player's camera takes one
// step of its puzzle zoom: toward the room view over an unsolved room, back
// toward the follow view elsewhere; menus leave it alone.
TEST_F(PuzzleRoomTest, CameraZoomStepsOncePerFrameTheWorldIsShown)
{
    loadPuzzle(PuzzleTiles);
    standAt({0.0f, 0.0f, 0.0f});
    game.splitScreen = true;
    game.localPlayers[1].state.position = roomPoint(room(), {room().sizeX + 6.0f, 0.0f, 0.0f});
    // One step is 1/30, so from 0.5 the zoom goes to about 0.533 toward the room or 0.467 away
    // from it.
    const float toward = 0.5f + 0.5f / 15.0f;
    const float away = 0.5f - 0.5f / 15.0f;
    struct ZoomCase
    {
        Screen screen;
        bool solved;
        float first;   // player 1's zoom after the step, from 0.5
        float second;  // player 2's
    };
    for (const ZoomCase c : {ZoomCase{Screen::Play, false, toward, away}, ZoomCase{Screen::Pause, false, toward, away},
                         ZoomCase{Screen::SpellBook, false, toward, away}, ZoomCase{Screen::ChapterClear, false, toward, away},
                         ZoomCase{Screen::Play, true, away, away}, ZoomCase{Screen::Title, false, 0.5f, 0.5f},
                         ZoomCase{Screen::HeroSelect, false, 0.5f, 0.5f}})
    {
        game.screen = c.screen;
        puzzle().solved = c.solved;
        // Starting halfway leaves space to move either way, so no step is cut off at an end of the
        // range.
        for (Character& character : game.localPlayers)
            character.camera.zoom = 0.5f;
        // Selected after the zooms are reset, so that the game's active camera starts from the
        // same 0.5.
        game.selectPlayerView(0);
        game.updateCameraZooms();
        EXPECT_FLOAT_EQ(game.localPlayers[0].camera.zoom, c.first) << static_cast<int>(c.screen);
        EXPECT_FLOAT_EQ(game.localPlayers[1].camera.zoom, c.second) << static_cast<int>(c.screen);
        // The step visits both players, so it must hand the view back to player 1 and leave the
        // active camera with that player's new zoom.
        EXPECT_EQ(game.activeIndex, 0);
        EXPECT_FLOAT_EQ(game.camera.zoom, c.first);
    }

    // One whole update on the Pause screen steps it once.
    game.screen = Screen::Pause;
    puzzle().solved = false;
    game.localPlayers[0].camera.zoom = 0.5f;
    game.selectPlayerView(0);
    game.update(frameDt);
    // A second step in the same update would give about 0.567 and fail here.
    EXPECT_FLOAT_EQ(game.localPlayers[0].camera.zoom, toward);
}

TEST(TileRule, CornerEdgeAndCentreFlipThreeFourAndFive)
{
    // Tiles 2 and 5 end their rows: a flip that wrapped into the next row would change one tile
    // too many there.
    for (const auto& [tile, flipped] : {std::pair{0, 3}, std::pair{2, 3}, std::pair{1, 4}, std::pair{5, 4}, std::pair{4, 5}})
    {
        std::vector<bool> lit(9, false);
        flipTiles(lit, tile);
        EXPECT_EQ(litCount(lit), flipped) << tile;
    }
}

TEST(TileSolver, FewestPressesLightTheBoard)
{
    Puzzle puzzle;
    puzzle.lit.assign(9, true);
    EXPECT_EQ(puzzle.solveTiles(), 0);
    puzzle.lit.assign(4, false);
    // A board without nine tiles has no answer, which is told apart from the 0 of a finished
    // board.
    EXPECT_EQ(puzzle.solveTiles(), -1);

    // Every scrambled board of two presses comes back with those presses.
    for (int a = 0; a < 9; ++a)
        for (int b = a + 1; b < 9; ++b)
        {
            puzzle.lit.assign(9, true);
            flipTiles(puzzle.lit, a);
            flipTiles(puzzle.lit, b);
            // On a 3 by 3 board each pattern has exactly one set of presses, so the mask can be
            // compared directly. Tiles 0 and 4 give 1 | 16 = 17.
            EXPECT_EQ(puzzle.solveTiles(), (1 << a) | (1 << b));
        }
}

TEST(CrateSolver, FirstPushOfAShortestRoute)
{
    struct Row
    {
        Vec3 crate;
        Vec3 plate;
        std::vector<Vec3> blocks;
        Vec3 push;
    };
    // The crate moves in steps of 2 and needs a free cell behind it for the player. With the plate
    // at +x and a block at -2, the shortest way is +z, +x, -z, so the first push is +z. A zero
    // push means either no need to move or no route; the last row walls the crate in on all four
    // sides.
    const std::vector<Row> cases = {
        {{0, 0, 0}, {0, 0, 0}, {}, {0, 0, 0}},                     // already on the plate
        {{0, 0, 0}, {2, 0, 2}, {}, {1, 0, 0}},                     // +x before +z
        {{0, 0, 0}, {-2, 0, 2}, {}, {-1, 0, 0}},                   // -x before +z
        {{0, 0, 0}, {0, 0, -4}, {}, {0, 0, -1}},
        {{0, 0, 0}, {2, 0, 0}, {{-2, 0, 0}}, {0, 0, 1}},           // no room behind for +x: go round
        {{0, 0, 0}, {1, 0, 1}, {}, {0, 0, 0}},                     // off the grid: out of reach
        {{0, 0, 0}, {4, 0, 0}, {{2, 0, 0}, {0, 0, 2}, {0, 0, -2}, {-2, 0, 0}}, {0, 0, 0}},
    };
    for (const Row& c : cases)
    {
        Puzzle puzzle;
        puzzle.crate = c.crate;
        puzzle.plate = c.plate;
        puzzle.blocks = c.blocks;
        EXPECT_EQ(puzzle.nextCratePush(), c.push) << c.plate.x << " " << c.plate.z;
    }
}

TEST(PuzzleHints, EachKindHasItsLine)
{
    EXPECT_EQ(puzzleHint(0, false), "Press every switch to raise the bridge. Some sit on pillars!");
    EXPECT_EQ(puzzleHint(0, true), "Press every switch before the time runs out. Some sit on pillars!");
    EXPECT_EQ(puzzleHint(1, false), "Spin the crystals in the order they light up. Spin the stone to see it again.");
    // The timed flag is set here although this kind's line does not mention a time limit.
    EXPECT_EQ(puzzleHint(2, true),
              "Spin into the crate to shove it onto the glowing plate. Spin the stone to start over.");
    EXPECT_EQ(puzzleHint(3, false),
              "Spin on a tile to flip it and the tiles beside it. Light them all! The stone starts over.");
    // A number outside the known kinds falls back to the tile line.
    EXPECT_EQ(puzzleHint(9, false), puzzleHint(3, false));
    EXPECT_EQ(puzzleHint(4, false), "Enemies are coming in waves. Beat every last one of them!");
    EXPECT_EQ(puzzleHint(5, false), "Three time shards are hidden down the side paths. Bring them all back!");
}
