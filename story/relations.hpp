// The pure rules of story scenes: building a scene's line queue with its
// answer prompt, applying an answer to a progress record (meters, memory,
// answers string) with its feedback text, and recording a cleared case.
#pragma once

#include "core/save.hpp"
#include "story/choices.hpp"

#include <string>
#include <vector>

// Speaker of the line that stands for the answer prompt in a scene queue.
inline const char* const promptSpeaker = "?";

// The name a meter goes by in feedback ("Warden Ozz", ..., "Your team").
const char* meterName(int meter);
// The meter value from which its perk acts (4, 3, 3, 5).
int perkThreshold(int meter);
// The perk's one-line description.
const char* perkText(int meter);

// A scene's queue: the case lines shown for the route (The Choice value, 0
// counting as 1), with the prompt line placed before case line
// min(lines, insertAt), counting filtered lines, when a choice scene is given.
std::vector<DialogueLine> buildSceneLines(const std::vector<DialogueLine>& caseLines, const ChoiceScene* scene,
                                          int choice);

// Applies answer `answer` (clamped into the scene's answers) to a progress
// record: answers string, meters kept in -5..10, memory bit. Returns the
// feedback text, one line per meter moved plus a line for each perk reached.
std::string applyAnswer(SaveSlot& progress, const ChoiceScene& scene, int answer);

// What chapter play hands over when a case is cleared.
struct ClearedCase
{
    int chapter = 0;               // the case played
    bool lostSecondTaken = false;  // its Lost Second was picked up
    int sparks = 0;                // sparks carried at the end
    int hero = 0;                  // hero played
};

// Records a cleared case in a save slot (cases done, Lost Second, banked
// sparks, hero, case in progress, final flag, exists); `sparksBanked` is the
// count already banked during the case and becomes the carried count.
// Returns the names of the heroes who joined, in hero-table order.
std::vector<std::string> recordCase(SaveSlot& slot, const ClearedCase& cleared, int& sparksBanked);

// Makes an answers string exactly 20 characters, padding with '-'.
void fitAnswers(std::string& answers);
