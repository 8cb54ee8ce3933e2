// The chapter autopilot over the real stages' spring pads: from the platform
// before a pad on a chapter's route, every slow hero bounces over the gap
// after the pad and lands on the next route platform without a fall. The
// flight forecast it steers by is checked against plain throws.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "scenario/autopilot.hpp"
#include "route_fixture.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct SpringCrossing
{
    int routeIndex = 0;  // the spring pad's place on the route
    bool landed = false;
    int falls = 0;
};

// Puts the hero on the route platform before the pad at `routeIndex` and lets
// the autopilot play up to 30 s, until it lands on the platform after the pad.
SpringCrossing crossSpring(ZentTimewheel& game, int routeIndex)
{
    SpringCrossing crossing;
    crossing.routeIndex = routeIndex;
    const Level& level = game.level;
    const int beyond = level.route[static_cast<std::size_t>(routeIndex + 1)];
    const CharacterState& body = game.localPlayers[0].state;
    placeOnRoute(game, routeIndex - 1, routeIndex);
    playAutopilotUntil(game, [&] { return body.grounded && body.platform == beyond; });
    crossing.landed = body.grounded && body.platform == beyond;
    crossing.falls = game.chapterPlay.falls;
    return crossing;
}
}  // namespace

// Chapter 5's pad before its second zone platform and chapter 13's pad before
// its boss arena stand before gaps that the slowest heroes' bounce from a
// pad's near side does not clear: the autopilot hops to the far side first.
TEST(AutopilotSprings, SlowHeroesCrossTheSpringGapsOfChaptersFiveAndThirteen)
{
    const struct
    {
        int chapterIndex;
        int padRouteIndex;
    } gaps[] = {{4, 3}, {12, 15}};
    for (const auto& gap : gaps)
    {
        for (const int heroIndex : {9, 17, 20})
        {
            TempAppData appData;
            ZentTimewheel game{"unit"};
            // Only the pad is on trial.
            enterForTheRoute(game, gap.chapterIndex, heroIndex);
            const Level& level = game.level;
            const std::string where = "chapter " + std::to_string(gap.chapterIndex + 1) + " hero " + std::to_string(heroIndex);
            ASSERT_LT(static_cast<std::size_t>(gap.padRouteIndex + 1), level.route.size()) << where;
            const Platform& pad = level.platforms[static_cast<std::size_t>(level.route[static_cast<std::size_t>(gap.padRouteIndex)])];
            ASSERT_EQ(pad.kind, KindSpring) << where;
            const SpringCrossing crossing = crossSpring(game, gap.padRouteIndex);
            EXPECT_TRUE(crossing.landed) << where;
            EXPECT_EQ(crossing.falls, 0) << where;
        }
    }
}

// A throw from rest straight up at 16 comes down to its start after 1 s (to
// a frame); one at 8 sideways from the start covers 8 by then, and a slower
// runner or a higher landing covers less. A glide comes down later.
TEST(AutopilotSprings, FlightForecastFollowsGravityAndTheAirPull)
{
    const Vec3 forward{0.0f, 0.0f, 1.0f};
    const FlightForecast still = forecastFlight({}, {0.0f, 16.0f, 0.0f}, forward, 0.0f, 0.0f, false);
    EXPECT_NEAR(still.time, 1.0f, 0.034f);
    EXPECT_NEAR(still.reach, 0.0f, 1e-4f);
    const FlightForecast running = forecastFlight({}, {0.0f, 16.0f, 8.0f}, forward, 0.0f, 8.0f, false);
    EXPECT_NEAR(running.reach, 8.0f, 0.3f);
    EXPECT_LT(forecastFlight({}, {0.0f, 16.0f, 0.0f}, forward, 0.0f, 8.0f, false).reach, running.reach - 0.5f);
    EXPECT_LT(forecastFlight({}, {0.0f, 16.0f, 8.0f}, forward, 2.0f, 8.0f, false).reach, running.reach - 1.0f);
    const FlightForecast glide = forecastFlight({}, {0.0f, 16.0f, 8.0f}, forward, -3.0f, 8.0f, true);
    EXPECT_GT(glide.time, forecastFlight({}, {0.0f, 16.0f, 8.0f}, forward, -3.0f, 8.0f, false).time + 0.5f);
    // Never coming down that low within the look-ahead limit.
    EXPECT_FLOAT_EQ(forecastFlight({}, {0.0f, 0.0f, 0.0f}, forward, -1000.0f, 8.0f, false).time, 5.0f);
}
