// The chapter autopilot plays every chapter from its start through the boss
// to the exit portal, headless: the "bot" scenario's hooks and the update
// run frame by frame without drawing, and its log must say CLEARED.
#include "core/game.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// Plays one chapter with the "bot" scenario and the first hero, whatever the
// shell has set, and returns its report line.
std::string playChapter(int chapterIndex)
{
    TempAppData appData;
    const ScopedEnv list("ZENTTW_LIST", std::to_string(chapterIndex));
    const ScopedEnv hero("ZENTTW_HERO", std::nullopt);
    const std::string logPath = appData.path + "/log.txt";
    {
        ZentTimewheel game{"bot"};
        game.log.open(logPath);
        // Well past the scenario's own 900 s limit per chapter.
        for (int frame = 0; frame < 60 * 1000 && game.running; ++frame)
        {
            const float dt = frameStep(0.0f, true);
            game.input = PlayerInput{};
            game.input2 = PlayerInput{};
            game.scenarioBeforeUpdate(dt);
            if (!game.running)
                break;
            game.update(dt);
            game.scenarioAfterFrame(dt);
        }
    }
    std::ifstream in(logPath);
    std::string report;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("chapter ", 0) == 0)
            report = line;
    }
    return report;
}

void expectCleared(int from, int to)
{
    for (int chapterIndex = from; chapterIndex < to; ++chapterIndex)
    {
        const std::string cleared = "chapter " + std::to_string(chapterIndex + 1) + " CLEARED in ";
        const std::string report = playChapter(chapterIndex);
        EXPECT_EQ(report.rfind(cleared, 0), 0u) << report;
    }
}
}  // namespace

TEST(BotChapters, ClearsChaptersOneToFive)
{
    expectCleared(0, 5);
}

TEST(BotChapters, ClearsChaptersSixToTen)
{
    expectCleared(5, 10);
}

TEST(BotChapters, ClearsChaptersElevenToFifteen)
{
    expectCleared(10, 15);
}

TEST(BotChapters, ClearsChaptersSixteenToTwenty)
{
    expectCleared(15, 20);
}
