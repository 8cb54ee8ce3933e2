// A radio line: who speaks and what, shown one at a time during play.
#pragma once

#include <string>

struct RadioLine
{
    std::string speaker;  // name shown in the box
    std::string text;     // the line itself
};

constexpr int radioQueueCap = 5;  // lines queued at most
