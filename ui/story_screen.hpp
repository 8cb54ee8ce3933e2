// The pieces of the StoryScene overlay and the radio box that do not draw:
// headers, feedback lines, the typed prefix and the answer timer.
#pragma once

#include <string>
#include <vector>

// Episode 0..4 of a case: four cases each, clamped.
int episodeOf(int caseIndex);
// "Under Arrest", ..., "The End of Time".
const char* episodeTitle(int episode);
// "Episode 1: Under Arrest".
std::string episodeHeader(int caseIndex);
// "Case 5: <title>" or, for the closing scene, "After case 5: <title>".
std::string caseHeader(int caseIndex, bool after);

// Feedback split at every line break; the piece after the last break counts.
std::vector<std::string> feedbackLines(const std::string& feedback);
// A feedback line about an answer that was disliked (shown red).
bool isDislikeLine(const std::string& line);

// The first trunc(typed) bytes of a line (whole when typed reaches its
// length), never ending inside a UTF-8 character.
std::string typedPrefix(const std::string& text, float typed);

// The part of the answer time left, 1 at the start, 0 after 10 s.
float answerTimeLeft(float answerWait);
