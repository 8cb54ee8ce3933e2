// What the cast says over the radio when a chapter starts and when a region
// starts. Pure: the game object gathers the facts and pushes the lines.
#pragma once

#include "story/radio.hpp"

#include <string>
#include <vector>

// The school a spell kind belongs to; kinds outside 0..3 are clamped.
const char* schoolName(int kind);

// A spell the player has just become able to carry.
struct SpellLesson
{
    std::string name;  // spell name
    int kind = 0;      // colour class 0..3
};

// Everything the lines at a chapter's entry depend on.
struct ChapterEntryFacts
{
    int chapter = 0;                  // 0..19
    bool trustPerk = false;           // Ozz's Trust is at its perk (4 or more)
    int memoryBits = 0;               // the progress record's remembered answers
    std::vector<SpellLesson> lessons; // spells learned at exactly the slot's cases done
    std::string caseTitle;            // title of the case
    std::string eraName;              // name of the level's era
    std::string spellKeys = "1, 2 and 3";  // the spell keys as Sl names them
    std::string bookKey = "B";             // the Spell Book's key, or controls::noKey
};

// The lines of an entry at the start platform, in the order they are queued:
// the extra-heart line, callback lines, spell lessons, the sigil line
// (chapter 0), the case line and the guardians line.
std::vector<RadioLine> chapterEntryLines(const ChapterEntryFacts& facts);

// The lines when region `region` starts: the boss line for region 4, else
// the lines of the region's kind (0..6), naming the hero or the region.
std::vector<RadioLine> regionIntroLines(int region, int regionKind, const std::string& regionName,
                                        const std::string& heroName, const std::string& bossName);
