// Records and rules of a chapter's challenges: falling rocks, ambush waves,
// the combo rating and the relic perks, plus the text lines of the challenge
// HUD. The game object holds the live state and runs the rules.
#pragma once

#include "render/math.hpp"

#include <array>
#include <cstdint>
#include <string>

// One falling rock: a warning shadow, then a short impact window.
struct FallingRock
{
    Vec3 pos;              // the impact point
    float warning = 0.0f;  // seconds until impact
    float impact = 0.0f;   // seconds left of the impact window, 0.3 at impact
};

// Enemy kinds of ambush waves, picked by (chapter + 3 * wave + i) mod 8.
constexpr std::array<int, 8> ambushKinds{6, 8, 9, 7, 0, 1, 6, 8};

// Enemies in ambush wave `wave` (0 the first) of a chapter: one more per
// wave, and one more again from chapter 10 on.
int ambushWaveSize(int chapterIndex, int wave);

// Sparks paid for a combo of `count` defeats: n(n-1)/2 from 3 on, else 0;
// doubled by the Showboat perk.
int comboSparks(int count, bool showboat);
// The rating word of a combo of `count` defeats; empty below 3.
std::string comboRating(int count);

constexpr int relicTotal = 60;  // relics 0..59, three per chapter

// A perk that a number of relics unlocks.
struct RelicPerk
{
    int count = 0;     // the relic count that unlocks it
    const char* name;  // shown in the relic message
    const char* text;  // what it does
};

// The five relic perks in unlock order.
const std::array<RelicPerk, 5>& relicPerks();
// Set bits 0..59 of a relic mask.
int countRelics(std::int64_t mask);
// The message of the relic that brings the count to `count`, with the perk
// line of a perk it unlocks.
std::string relicFoundText(int count);

