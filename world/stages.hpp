// The stage builders and the stage listing. Every builder is a pure function
// of its argument: the same chapter or era always gives the same Level.
#pragma once

#include "world/level.hpp"

#include <string>
#include <vector>

// The whole stage of a story chapter (0..19), without the variety pass.
Level buildLevel(int chapter);
// The Hourkeep, the hub between chapters.
Level buildHubStage();
// The small stage shown behind the menus in an era's colours.
Level buildBackdropStage(int era);

// The name of a platform kind in listings: "solid", "move", "orbit", ...
std::string platformKindName(int kind);
// One line per route platform, as the "dump" scenario logs them (no line ends).
std::vector<std::string> dumpRouteLines(const Level& level);
// A full text listing of a stage: platforms, enemies, pickups, props, regions,
// arenas, puzzles, pendulums, Complexities, extras and the route.
std::string dumpLevel(const Level& level);
