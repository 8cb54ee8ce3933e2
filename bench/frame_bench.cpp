// Whole frames under the GL driver the machine has (Mesa's software
// rasteriser on a machine without a GPU): a play frame with its 3D pass and
// HUD into the 1280x720 image with 4x antialiasing that a scenario run draws
// into, the title frame, and the time from a new game to its first shown
// frame. Needs a display; run under xvfb-run. Besides wall time each run
// reports cpu_ms, the process CPU time per frame over all threads (the
// driver rasterises on threads of its own).
#include "bench/bench_folders.hpp"
#include "core/game.hpp"

#include <SFML/OpenGL.hpp>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>

namespace
{
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

bool haveDisplay(benchmark::State& state)
{
    if (std::getenv("DISPLAY") != nullptr)
        return true;
    state.SkipWithError("no display; run under xvfb-run");
    return false;
}

// One scenario-mode game, started once: its off-screen image is the
// 1280x720 target with 4x antialiasing.
ZentTimewheel* benchGame()
{
    static std::unique_ptr<ZentTimewheel> game;
    if (!game)
    {
        useTempFolders("zenttw-frame-bench");
        game = std::make_unique<ZentTimewheel>("bench");
        if (!game->init())
            game.reset();
    }
    return game.get();
}

// The scenario-mode game; null (the run skipped) without a display or when
// it did not start.
ZentTimewheel* startedGame(benchmark::State& state)
{
    if (!haveDisplay(state))
        return nullptr;
    ZentTimewheel* game = benchGame();
    if (game == nullptr)
        state.SkipWithError("the game did not start");
    return game;
}

// The scenario-mode game two seconds into a chapter, the camera and the HUD
// banners settled into their usual state; null (the run skipped) without it.
ZentTimewheel* gameInChapter(benchmark::State& state, int chapter)
{
    ZentTimewheel* game = startedGame(state);
    if (game == nullptr)
        return nullptr;
    game->currentSave = -1;
    game->enterChapter(chapter, 0);
    for (int frame = 0; frame < 120; ++frame)
        game->update(1.0f / 60.0f);
    return game;
}

// Draws frames until the state ends, then reports the CPU per frame.
void drawFrames(benchmark::State& state, ZentTimewheel& game)
{
    game.renderTexture->setActive(true);
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state)
    {
        game.render();
        game.renderTexture->display();
        glFinish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = 1000.0 * (processCpuSeconds() - cpuBefore) / frames;
}
}

// A play frame from a chapter's start, two seconds in.
static void playFrame(benchmark::State& state)
{
    if (ZentTimewheel* game = gameInChapter(state, static_cast<int>(state.range(0))))
        drawFrames(state, *game);
}
BENCHMARK(playFrame)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The play HUD's layout alone, worked out without drawing as the play step
// does while a timed text shows (a radio line and a relic message here), to
// find which texts wait for a place. With the measured texts kept it takes
// about 0.07 ms of CPU here; it should stay within a tenth of a millisecond.
static void hudLayout(benchmark::State& state)
{
    ZentTimewheel* game = gameInChapter(state, 4);
    if (game == nullptr)
        return;
    game->radio.push_back({"Hunter Vex", "A pruning wave is coming through this region. If I were you, I'd run."});
    game->relicText = "RELIC FOUND!   3 / 60\nStout Heart: one more heart";
    game->hudTimers.relicTextTime = 3.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(game->layoutPlayHud());
    game->radio.clear();
    game->hudTimers.relicTextTime = 0.0f;
}
BENCHMARK(hudLayout)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The hero select screen's overlay worked out without drawing: twenty-five
// names on the grid, most of them locked, the card and its panels. Every
// text on a panel is measured against it and made readable there
// (ui/text_contrast.hpp); the overlay should stay well within a millisecond.
static void heroSelectOverlay(benchmark::State& state)
{
    ZentTimewheel* game = startedGame(state);
    if (game == nullptr)
        return;
    // A save at its start: every hero but the first few locked.
    game->saves[0].exists = true;
    game->saves[0].casesDone = 0;
    game->currentSave = 0;
    game->switchScreen(Screen::HeroSelect);
    game->selectedButton = heroCount() - 1;
    sf::RenderTarget* target = game->target;
    game->target = nullptr;
    for (auto _ : state)
        game->drawScreenOverlay();
    game->target = target;
    game->currentSave = -1;
}
BENCHMARK(heroSelectOverlay)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

static void titleFrame(benchmark::State& state)
{
    ZentTimewheel* game = startedGame(state);
    if (game == nullptr)
        return;
    game->switchScreen(Screen::Title);
    game->update(1.0f / 60.0f);
    drawFrames(state, *game);
}
BENCHMARK(titleFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// A normal run's start: the game object, start-up with its window, sound
// bank and title music, and the first frame shown in the window.
static void firstFrame(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    useTempFolders("zenttw-frame-bench");
    for (auto _ : state)
    {
        auto game = std::make_unique<ZentTimewheel>("");
        if (!game->init())
        {
            state.SkipWithError("the game did not start");
            return;
        }
        game->frame();
        glFinish();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(firstFrame)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
