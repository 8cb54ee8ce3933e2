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

// Far landmarks and the play space (world/stage_scenery.cpp): the ground plane
// drawn under a stage, which far props and support columns reach down to; how
// far a far prop's drawn monolith reaches from its foot horizontally in an
// era, and how high it stands over a ground; whether it would stand in a
// platform (swept by its motion) or in an arena fight and the fight camera's
// view of it; and hiding every far prop that would. Hiding takes no random draw.
float stageGroundHeight(const Level& level);
float farPropReach(const Prop& prop, int era);
float farPropTop(const Prop& prop, float groundHeight);
bool farPropMeetsPlay(const Level& level, const Prop& prop);
void hideFarPropsInPlay(Level& level);

// The name of a platform kind in listings: "solid", "move", "orbit", ...
std::string platformKindName(int kind);
// One line per route platform, as the "dump" scenario logs them (no line ends).
std::vector<std::string> dumpRouteLines(const Level& level);
// A full text listing of a stage: platforms, enemies, pickups, props, regions,
// arenas, puzzles, pendulums, Complexities, extras and the route.
std::string dumpLevel(const Level& level);
