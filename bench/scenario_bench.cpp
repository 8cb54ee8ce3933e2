// The frames between shots of an unattended scenario run: the "bot" scenario
// plays a chapter frame by frame, with its autopilot, update and scenario
// step, and no drawing (the game has no off-screen image, so its shots are
// skipped). Each iteration is a new game playing the chapter's first 120
// simulated seconds; sim_x is simulated seconds per CPU second (the target
// is at least 100, real time a hundred times over on one core).
#include "bench/bench_folders.hpp"
#include "core/game.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

constexpr int framesPerRun = 120 * 60;

}  // namespace

static void botFramesWithoutDrawing(benchmark::State& state)
{
    useTempFolders("zenttw-scenario-bench");
    ::setenv("ZENTTW_LIST", std::to_string(state.range(0)).c_str(), 1);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto game = std::make_unique<ZentTimewheel>("bot");
        game->drawsOnDemand = true;
        state.ResumeTiming();
        for (int frame = 0; frame < framesPerRun && game->running; ++frame)
            game->frame();
        benchmark::DoNotOptimize(game->localPlayers[0].state.position);
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    ::unsetenv("ZENTTW_LIST");
    const double simulated = static_cast<double>(framesPerRun) / 60.0 * static_cast<double>(state.iterations());
    state.counters["sim_x"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(botFramesWithoutDrawing)->Arg(0)->Arg(11)->Arg(19)->Unit(benchmark::kMillisecond)->MinTime(2.0);
