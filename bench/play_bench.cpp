// The Play step on chapter 0 with one player running forward: 600 frames at
// 1/60 s per iteration (the target is under 0.25 ms per frame on one core).
#include "core/game.hpp"
#include "world/stages.hpp"

#include <benchmark/benchmark.h>

static void playChapterZero(benchmark::State& state)
{
    ZentTimewheel game{"bench"};
    const Level stage = buildLevel(0);
    for (auto _ : state)
    {
        game.level = stage;
        game.localPlayers[0] = Character{};
        game.localPlayers[0].state.position = stage.start;
        game.chapterPlay.checkpoint = stage.start;
        game.screen = Screen::Play;
        for (int frame = 0; frame < 600; ++frame)
        {
            game.input = PlayerInput{};
            game.input.moveY = 1.0f;
            game.input.jumpPressed = frame % 40 == 0;
            game.input.jumpHeld = frame % 40 < 20;
            game.updatePlay(1.0f / 60.0f);
        }
        benchmark::DoNotOptimize(game.localPlayers[0].state.position);
    }
    state.counters["frames"] = benchmark::Counter(600.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(playChapterZero)->Unit(benchmark::kMillisecond);

// The enemy pass alone on spiced chapter 0 (every enemy kind the variety pass
// places) with the player standing at the start: 600 frames per iteration.
static void enemiesChapterZero(benchmark::State& state)
{
    ZentTimewheel game{"bench"};
    Level stage = buildLevel(0);
    stage.spice();
    for (auto _ : state)
    {
        game.level = stage;
        game.chapterPlay.shots.clear();
        game.localPlayers[0] = Character{};
        game.localPlayers[0].state.position = stage.start;
        for (int frame = 0; frame < 600; ++frame)
        {
            game.updateEnemies(1.0f / 60.0f);
            game.updateEnemyShots(1.0f / 60.0f);
        }
        benchmark::DoNotOptimize(game.level.enemies.data());
    }
    state.counters["frames"] = benchmark::Counter(600.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(enemiesChapterZero)->Unit(benchmark::kMillisecond);
