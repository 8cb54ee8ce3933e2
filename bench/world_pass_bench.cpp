// The world pass's CPU cost in capture mode (no GPU): chapter 0 and the
// busiest chapter, from the stage's start point. The draw count is reported
// as a counter.
#include "bench/bench_folders.hpp"
#include "core/game.hpp"
#include "world/stages.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
void worldPass(benchmark::State& state)
{
    useTempFolders("zenttw-bench");
    static ZentTimewheel game{"bench"};
    game.renderer.capturing = true;
    game.level = buildLevel(static_cast<int>(state.range(0)));
    game.level.spice();
    game.screen = Screen::Play;
    game.localPlayers[0].state.position = game.level.start;
    game.localPlayers[0].camera.target = game.level.start + Vec3{0, 1.4f, 0};
    std::size_t draws = 0;
    for (auto _ : state)
    {
        game.renderer.resetCapture();
        game.drawWorld({0, 0, 1280, 720}, 0);
        game.renderer.endFrame();
        draws = game.renderer.capture.draws.size();
        benchmark::DoNotOptimize(draws);
    }
    state.counters["draws"] = static_cast<double>(draws);
}
}

BENCHMARK(worldPass)->DenseRange(0, 19)->Unit(benchmark::kMicrosecond);
