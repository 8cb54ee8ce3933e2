// The chapter autopilot with the glider over the real stages where it used to
// glide itself into trouble: a launcher's throw held as a glide carried it
// far past where the throw aims, and a glide all the way down landed it on a
// blinking platform so late that the platform faded under it.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "route_fixture.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int gliderHero = 1;

struct Crossing
{
    bool landed = false;
    int falls = 0;
};

// Whether the body stands on a route platform at `until` or further along.
bool standsAtOrPast(const Level& level, const CharacterState& body, int until)
{
    for (std::size_t i = static_cast<std::size_t>(until); i < level.route.size(); ++i)
        if (body.grounded && body.platform == level.route[i])
            return true;
    return false;
}

// Puts the glider on the route platform at `from` with the level clock at
// `clock` and lets the autopilot play up to 30 s, until it stands on the
// route platform at `until` or one further along.
Crossing playAlongRoute(ZentTimewheel& game, int from, int until, float clock)
{
    const Level& level = game.level;
    CharacterState& body = game.localPlayers[0].state;
    placeOnRoute(game, from, from + 1);
    body.grounded = false;  // until it lands there
    body.platform = -1;
    body.lastPlatform = -1;
    game.level.time = clock;
    playAutopilotUntil(game, [&] { return standsAtOrPast(level, body, until); });
    return Crossing{standsAtOrPast(level, body, until), game.chapterPlay.falls};
}
}  // namespace

// Chapter 5: the launcher over the gap after route platform 5 throws
// the hero on along the route; held as a glide, the throw carried it far
// past, and every way back from there ended beside the low platform it had
// skipped, below its top.
TEST(AutopilotGlider, ALaunchersThrowLandsWhereItAims)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    enterForTheRoute(game, 4, gliderHero);
    ASSERT_FALSE(game.level.launchers.empty());
    const Crossing crossing = playAlongRoute(game, 5, 6, 0.0f);
    EXPECT_TRUE(crossing.landed);
    EXPECT_EQ(crossing.falls, 0);
}

// Chapter 11: two blinking platforms in a row before a wide one, met at every
// point of their cycle.
TEST(AutopilotGlider, CrossesChapterElevensBlinkingPlatformsAtAnyPointOfTheirCycle)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    enterForTheRoute(game, 10, gliderHero);
    const Level& level = game.level;
    for (const int blinking : {30, 31})
        ASSERT_EQ(level.platforms[static_cast<std::size_t>(level.route[static_cast<std::size_t>(blinking)])].kind,
                  KindBlink);
    for (int step = 0; step < 8; ++step)
    {
        const float clock = 0.5f * static_cast<float>(step);
        const Crossing crossing = playAlongRoute(game, 29, 32, clock);
        EXPECT_TRUE(crossing.landed) << "clock " << clock;
        EXPECT_EQ(crossing.falls, 0) << "clock " << clock;
    }
}
