// The game's content tables: heroes, eras, bosses and guardians, story cases
// with their dialogue, region names and era hints. Every table is built once on
// first use, never changes, and is read by position (hero, era, case, boss index).
#pragma once

#include "audio/song.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A colour as four bytes. The renderer turns it into its own colour type
// channel by channel; packed() gives the 32-bit form with red in the lowest byte.
struct Rgba
{
    std::uint8_t r = 0;    // red 0..255
    std::uint8_t g = 0;    // green 0..255
    std::uint8_t b = 0;    // blue 0..255
    std::uint8_t a = 255;  // alpha 0..255, 255 opaque

    std::uint32_t packed() const
    {
        return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
               static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
    }
    bool operator==(const Rgba&) const = default;
};

// The colour whose 32-bit form (red in the lowest byte) is value.
Rgba unpackRgba(std::uint32_t value);
// a + (b - a) * t per channel, alpha included, t clamped to [0, 1], computed in
// float and truncated; the same blend as the renderer's lerpColor.
Rgba lerpRgba(Rgba a, Rgba b, float t);

// One playable hero.
struct Hero
{
    std::string name;         // also the speaker name of its dialogue lines
    int people = 0;           // 0 Dova, 1 Suli, 2 Ploe, 3 Rask, 4 Tuvo, 5 Strays (variants)
    int bodyKind = 0;         // 0 prism, 1 bipyramid, 2 star prism, 3 gear
    int bodySegments = 3;     // segment count; 40 or more is a round ball body
    Rgba colour;              // body colour and dialogue name colour
    float runSpeed = 8.5f;    // world units per second, before modifiers
    float jumpSpeed = 12.4f;  // upward world units per second of a jump
    int ability = 0;          // ability kind 0..17; a variant reuses the kind it copies
    std::string abilityName;  // display name of the ability
    std::string abilityText;  // one-line description for the hero screen
    int unlockCase = -1;      // -1 from the start; n: once more than n cases are done
    bool variant = false;     // playable only when the variants were set free
};

// One era of time: a palette, a song and its words.
struct Era
{
    std::string name;                 // "The Sundial Kingdom", ...
    std::string description;          // one-line description
    std::array<Rgba, 6> colours;      // 0 sky top, 1 sky bottom/clear, 2 fog, 3 ground, 4 bodies, 5 accent
    int index = 0;                    // equal to the row's own position
    std::function<Song()> song;       // generator of the era's built-in song ("verse" + index)
    std::string word;                 // one-word time name; empty for era 9
};

// One row of the boss table: a chapter boss, an arena guardian or the final boss.
struct BossInfo
{
    std::string name;          // also the speaker name of its dialogue lines
    std::string title;         // epithet shown with the name
    int hits = 3;              // hit points of the fight
    float size = 1.7f;         // body size, basis of the hit radius
    float speed = 4.0f;        // move speed of the AI, world units per second
    Rgba colour;               // body colour
    Rgba accent;               // eyes, horns, hazards, shots and hit sparks
    int movement = 0;          // movement kind 0..7
    std::vector<int> attacks;  // attack kinds 0..9, used in order and cyclically; never empty
    int bodyKind = 0;          // generic body shape; -1 on rows drawn as a hero
    int accessory1 = 0;        // first accessory kind of the generic body
    int accessory2 = 0;        // second accessory kind of the generic body
    int face = 2;              // 1 one big eye, 2 a pair, other values three slits
    int heroModel = -1;        // hero row drawn instead (gilded magic), -1 none (crimson magic)
};

// One spoken line of a story scene (also a reply to an answer).
struct DialogueLine
{
    std::string speaker;  // a hero or boss name, "Warden Ozz", "Hunter Vex" or "Nul"
    std::string text;     // the spoken line
    int route = 0;        // 0 always; 1 variants set free (or no Choice yet); 2 Mainline kept
};

// One chapter of the story.
struct Case
{
    std::string title;                  // chapter title
    int era = 0;                        // era index 0..9 of the stage, music and palette
    std::vector<DialogueLine> opening;  // lines before the chapter
    std::vector<DialogueLine> closing;  // lines after the chapter's boss
};

// Row counts and fixed row numbers of the tables.
constexpr int heroRowCount = 25;
constexpr int eraCount = 10;
constexpr int caseCount = 20;
constexpr int bossRowCount = 101;
constexpr int firstGuardianRow = 20;  // rows 20 + 4c .. 23 + 4c guard case c
constexpr int finalBossRow = 100;     // replaces row 19 when the Mainline was kept

// The 25 heroes, built on first call.
const std::vector<Hero>& heroTable();
// The number of heroes (25).
int heroCount();
// The 10 eras, built on first call.
const std::vector<Era>& eraTable();
// The 101 boss rows: 20 written, 80 guardians, the final row; built on first call.
const std::vector<BossInfo>& bossTable();
// The 20 cases, built on first call.
const std::vector<Case>& caseTable();

// The name of region column 0..9 of an era; both arguments clamped to 0..9.
// Chapter c names its region r with regionName(era, r + 5 * (c % 2)).
const std::string& regionName(int era, int region);
// The one-line hazard hint of an era, clamped to 0..9.
const std::string& eraHint(int era);

// Whether a line with this route filter is shown for a save's Choice
// (0 not made yet, which counts as 1; 1 variants free; 2 Mainline kept).
bool lineShownForChoice(int route, int choice);
