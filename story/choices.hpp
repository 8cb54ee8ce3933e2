// The one answer choice of every case: where its prompt sits in the case's
// opening or closing scene, the four answers with how they move the four
// relationship meters, the lines spoken in reply and the memory they leave.
// Also the callback lines that later chapters play for a remembered answer,
// and the colour a speaker's name is drawn in. The tables never change.
#pragma once

#include "world/content.hpp"

#include <array>
#include <string>
#include <vector>

// Relationship meters, in this order everywhere: Trust of Warden Ozz,
// Respect of Hunter Vex, Bond with Elder Sl, Bond of the player's team.
constexpr int meterCount = 4;
constexpr int meterMin = -5;
constexpr int meterMax = 10;

// One answer of a choice.
struct ChoiceOption
{
    std::string text;                   // shown on the answer button
    std::vector<DialogueLine> replies;  // spliced into the scene after the answer; route 0
    std::array<int, meterCount> delta{};  // change of each meter, meter order
    int memoryBit = -1;                 // bit of the save's memory bits it sets; -1 none

    ChoiceOption(std::string label, std::vector<DialogueLine> answers, int ozz, int vex, int sl, int team,
                 int bit = -1);
};

// The choice of one chapter.
struct ChoiceScene
{
    int chapter = 0;                    // 0..19; also the position in the save's answers string
    bool closing = false;               // false: in the opening scene; true: in the closing scene
    int insertAt = 0;                   // case line (filtered ones counted) the prompt goes before
    std::string prompt;                 // situation text above the answers
    std::vector<ChoiceOption> options;  // four answers, the last always "[Say nothing]"
};

// A remembered answer spoken over the radio when a later chapter starts.
struct CallbackLine
{
    int chapter = 0;     // chapter at whose entry the line is queued
    int memoryBit = 0;   // memory bit that must be set
    std::string speaker;
    std::string text;
};

// The 20 choice scenes, one per chapter in chapter order.
const std::vector<ChoiceScene>& choiceScenes();
// The scene of this chapter and side, or null (each chapter has one side only).
const ChoiceScene* findChoiceScene(int chapterIndex, bool closing);
// The 13 callback lines, in the order chapter entry queues them.
const std::vector<CallbackLine>& callbackLines();
// The colour of a speaker's name: a hero's own colour, a boss colour lightened
// 30% towards white, fixed colours for Ozz, Vex and Nul, else a pale gold.
Rgba speakerRgba(const std::string& speaker);
