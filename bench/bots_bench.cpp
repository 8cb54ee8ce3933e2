// Six Battle bots on Ember Pit for 600 frames at 1/60 s: the AI, the shared
// controller and the attacks, as the host runs them every play frame.
#include "core/game.hpp"

#include <benchmark/benchmark.h>

namespace
{
constexpr float frameDt = 1.0f / 60.0f;

void sixBotsTenSeconds(benchmark::State& state)
{
    ZentTimewheel game{"bench"};
    game.matchPlay.inMatch = true;
    game.matchPlay.matchMode = 2;
    std::vector<mp::LobbySeat> seats;
    for (int i = 0; i < 6; ++i)
        seats.push_back(mp::LobbySeat{i + 1, true, i % 3, i * 4});
    for (auto _ : state)
    {
        state.PauseTiming();
        game.matchLevel = mp::buildArena(2);
        game.level = game.matchLevel;
        game.shieldTaken.assign(game.matchLevel.shieldSpots.size(), false);
        game.shieldRespawn.assign(game.matchLevel.shieldSpots.size(), 0.0f);
        game.matchPlay.matchClock = 0.0f;
        game.placeBots(seats);
        state.ResumeTiming();
        for (int frame = 0; frame < 600; ++frame)
        {
            game.level.time += frameDt;
            for (Platform& platform : game.level.platforms)
                platform.update(game.level.time, frameDt);
            game.matchPlay.matchClock += frameDt;
            game.updateBotList(frameDt);
        }
        benchmark::DoNotOptimize(game.bots.data());
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(600.0, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK(sixBotsTenSeconds)->Unit(benchmark::kMillisecond);
