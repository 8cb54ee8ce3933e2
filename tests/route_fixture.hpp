// Chapter autopilot runs over a real stage's route: a chapter entered with
// only its route platforms on trial, the hero put on one of them, and the
// autopilot playing frame by frame as the game does.
#pragma once

#include "core/game.hpp"

#include <cstddef>

// Enters a chapter with the hero, its puzzles solved, its ambushes beaten and
// its Complexity asleep, so that only the route's platforms are on trial.
inline void enterForTheRoute(ZentTimewheel& game, int chapterIndex, int heroIndex)
{
    game.hero = heroIndex;
    game.enterChapter(chapterIndex, 0);
    game.scenarioNoHarm = true;
    for (Puzzle& puzzle : game.level.puzzles)
        puzzle.solved = true;
    for (Ambush& ambush : game.level.ambushes)
        ambush.beaten = true;
    for (Complexity& complexity : game.level.complexities)
        complexity.destroyed = true;
}

// Puts the hero on the route platform at `routeIndex`, heading for the route
// platform at `target`, with its checkpoint there and no falls counted.
inline void placeOnRoute(ZentTimewheel& game, int routeIndex, int target)
{
    const Level& level = game.level;
    const Platform& platform = level.platforms[static_cast<std::size_t>(level.route[static_cast<std::size_t>(routeIndex)])];
    const Vec3 spot = platform.pos + Vec3{0.0f, 0.3f, 0.0f};
    game.placeCharacter(game.localPlayers[0].state, spot);
    game.chapterPlay.checkpoint = spot;
    game.chapterPlay.region = platform.region;
    game.scenario.routeTarget = target;
    game.chapterPlay.falls = 0;
}

// Lets the autopilot play up to 30 s, until `done()` holds.
template <typename Done>
void playAutopilotUntil(ZentTimewheel& game, Done done)
{
    for (int frame = 0; frame < 60 * 30 && !done(); ++frame)
    {
        game.scenario.stepTime += 1.0f / 60.0f;
        game.selectPlayerView(0);
        game.input = PlayerInput{};  // as every frame of play clears it
        game.autopilotInput();
        game.updatePlay(1.0f / 60.0f);
    }
}
