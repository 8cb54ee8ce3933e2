// The spoken lines of the story cases, written in two halves: before The
// Choice (cases 0..9, every line on both routes) and after it (cases 10..19).
#pragma once

#include "world/content.hpp"

#include <vector>

// The opening and closing scene of one case.
struct CaseScenes
{
    std::vector<DialogueLine> opening;  // lines before the chapter
    std::vector<DialogueLine> closing;  // lines after its boss
};

// Scenes of cases 0..9, in case order.
std::vector<CaseScenes> buildFirstHalfScenes();
// Scenes of cases 10..19, in case order.
std::vector<CaseScenes> buildSecondHalfScenes();
