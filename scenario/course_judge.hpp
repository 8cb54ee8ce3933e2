// "bot" with ZENTTW_COURSEJUDGE=1: the host's judge of a Together exit, run
// beside the autopilot over each chapter, as if player 1 were a guest whose
// every pose the host heard. One line a chapter says whether the exit would
// count, and by how much the walk cleared the course's bound.
#pragma once

#include "mp/net/walk_judge.hpp"
#include "world/level.hpp"

#include <string>

// The judge's record of one chapter: the course, player 1's walk and trail as
// the host would keep them, and a count of its poses.
struct CourseJudge
{
    mp::CourseMap map;
    mp::PoseWalk walk;
    mp::PoseTrail trail;
    mp::FinishZone exit;
    float nextPose = 0.0f;              // chapter clock of the next pose
    int poses = 0;
    int offCourse = 0;                  // poses off every piece of the chapter
};

CourseJudge startCourseJudge(const Level& level, Vec3 start);
// Player 1 at `position` at the chapter's `clock`, `down` while it waits to
// respawn, playing a hero that rewinds or not; a pose each pose interval.
void followCourseJudge(CourseJudge& judge, Vec3 position, float clock, bool down, bool rewinds);
// The log line for an exit reached at `clock` with `bossesBeaten` beaten.
std::string courseJudgeLine(const CourseJudge& judge, float clock, int bossesBeaten);
