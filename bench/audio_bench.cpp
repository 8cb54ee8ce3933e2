// Synthesis speed: every built-in song, all 24 sound effects, and the start-up
// work (the title song plus every effect). "x_realtime" is loop seconds rendered
// per second of work; each song should stay above 100.
#include "audio/effects.hpp"
#include "audio/songs.hpp"
#include "audio/synth.hpp"

#include <benchmark/benchmark.h>

namespace
{
// Times the synthesiser in memory, without playing anything. One benchmark takes an index into the
// song table as its argument; the other two render the effects alone and together with the title
// song. Each rendered buffer passes through DoNotOptimize, so the compiler can't drop the work
// being timed.
struct NamedSong
{
    const char* name;
    Song (*generator)();
};

const NamedSong benchSongs[] = {
    {"title", songTitle},   {"verse0", songEra0}, {"verse1", songEra1},         {"verse2", songEra2},
    {"verse3", songEra3},   {"verse4", songEra4}, {"verse5", songEra5},         {"verse6", songEra6},
    {"verse7", songEra7},   {"verse8", songEra8}, {"verse9", songEra9},         {"miniboss", songMiniboss},
    {"boss", songBoss},     {"null", songNull},   {"special", songSpecial},     {"words", songWords},
};

void renderOneSong(benchmark::State& state)
{
    const NamedSong& named = benchSongs[state.range(0)];
    // Built once before the timed loop, so only renderSong is measured.
    const Song song = named.generator();
    std::size_t samples = 0;
    for (auto _ : state)
    {
        const std::vector<std::int16_t> loop = renderSong(song);
        samples = loop.size();
        benchmark::DoNotOptimize(loop.data());
    }
    state.SetLabel(named.name);
    // The rate multiplies one loop's seconds by the iterations and divides by the time taken:
    // 441000 samples are 10 s, so 50 ms per render gives 200.
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(samples) / 44100.0,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

void renderAllEffects(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int slot = 0; slot < soundEffectCount; ++slot)
        {
            const std::vector<std::int16_t> samples = renderEffect(soundEffectSegments(slot));
            benchmark::DoNotOptimize(samples.data());
        }
    }
}

// What start-up synthesises before the first Title frame.
void renderStartUp(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Here songTitle() runs inside the timed loop, so building the song counts too.
        const std::vector<std::int16_t> title = renderSong(songTitle());
        benchmark::DoNotOptimize(title.data());
        for (int slot = 0; slot < soundEffectCount; ++slot)
        {
            const std::vector<std::int16_t> samples = renderEffect(soundEffectSegments(slot));
            benchmark::DoNotOptimize(samples.data());
        }
    }
}
}  // namespace

// Both bounds are inclusive and must match the 16 entries of benchSongs: a higher one would read
// past the array, a lower one would leave songs unmeasured.
BENCHMARK(renderOneSong)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);
BENCHMARK(renderAllEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(renderStartUp)->Unit(benchmark::kMillisecond);
