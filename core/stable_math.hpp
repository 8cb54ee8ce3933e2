// atan2 computed by the game's own code from + - * / only. C libraries round
// atan2f differently from version to version (newer ones round it correctly,
// older ones do not), and a stage, a bot's run or a match must come out bit
// for bit the same with every compiler and C library. Every angle that play,
// stage building, the story, the scenarios or a match keeps goes through it;
// drawing alone may use the C library's.
#pragma once

// The angle of (x, y) in [-pi, pi]: the correctly rounded float in all but
// the rarest halfway cases, with the C library's answers for zeros,
// infinities and NaN.
float stableAtan2(float y, float x);
