// "bot" with ZENTTW_COURSEJUDGE=1: the host's judge of a Together exit, run
// beside the autopilot over each chapter, as if player 1 were a guest whose
// every pose the host heard. One line a chapter says whether the exit would
// count, and by how much the walk cleared the course's bound.
#pragma once

#include "world/level.hpp"

#include <string>

void startCourseJudge(const Level& level, Vec3 start);
// Player 1 at `position` at the chapter's `clock`, `down` while it waits to
// respawn; a pose each pose interval.
void followCourseJudge(Vec3 position, float clock, bool down);
// The log line for an exit reached at `clock`.
std::string courseJudgeLine(float clock);
