// Building chapter stages: chapter entry, the hub map's preview and every
// Together peer do it, so one stage should take well under 2 ms on one core.
#include "world/stages.hpp"

#include <benchmark/benchmark.h>

// All 20 chapter stages with their variety pass; items are stages, so the
// reported per-item time is the cost of one stage.
static void BM_BuildAllChapterStages(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int chapter = 0; chapter < 20; ++chapter)
        {
            Level level = buildLevel(chapter);
            level.spice();
            benchmark::DoNotOptimize(level.platforms.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_BuildAllChapterStages)->Unit(benchmark::kMillisecond);

static void BM_BuildHubStage(benchmark::State& state)
{
    for (auto _ : state)
    {
        Level level = buildHubStage();
        benchmark::DoNotOptimize(level.props.data());
    }
}
BENCHMARK(BM_BuildHubStage)->Unit(benchmark::kMicrosecond);
