// The pure parts of the play, hub and magic HUDs: each local player's layout,
// fades, the lines the panels compose and the shapes they build. The drawing
// itself is in ui/hud_play.cpp, ui/hud_status.cpp, ui/hud_magic.cpp and
// ui/hud_challenges.cpp.
#pragma once

#include "world/level.hpp"
#include "core/interface_view.hpp"
#include "ui/text_fit.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// trunc(255 * fade), the fade clamped to 0..1.
std::uint8_t fadeAlpha(float fade);

// Which piece of the challenge HUD a line belongs to; the lines of one piece
// are placed together.
enum class HudPiece
{
    Relics,        // the relic count, right column
    Combo,         // the running combo and its bar, right column
    Payout,        // the combo payout line
    Trial,         // a running trial
    Ambush,        // a running ambush
    Hint,          // the challenge hint
    RelicMessage,  // "RELIC FOUND!" and its perk lines
};

// One line of the challenge HUD in the 960x540 view: a text, or a bar when
// `width` is above 0.
struct HudText
{
    HudPiece piece = HudPiece::Relics;
    std::string text;         // empty for a bar
    float x = 0.0f;           // anchor, view units
    float y = 0.0f;
    unsigned size = 0;        // text size; a bar's height
    int align = 0;            // 0 left, 1 centre, 2 right
    float outline = 0.0f;     // outline thickness in (0, 0, 0, 200)
    float width = 0.0f;       // a bar's width, view units; 0 a text
    std::uint8_t r = 255;     // colour
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

// The gap kept between a placed piece and its neighbours, view units.
constexpr float hudGap = 3.0f;
// The widest a centred text may be: the view less a margin each side.
constexpr float hudTextWidth = 920.0f;

// Where the texts that come and go are centred, and how wide they may be:
// the view, or with split screen each player's half.
struct HudColumn
{
    float centre = 480.0f;        // view x
    float width = hudTextWidth;   // the widest a text may be
};

// The shapes a frame keeps for the texts drawn over them; the busiest screens
// draw far fewer.
constexpr std::size_t maxDrawnLayers = 1024;

// A shape drawn this frame that a text drawn later over it is read on.
struct DrawnLayer
{
    sf::FloatRect area;  // what the shape covers in the view
    sf::Color fill;
    bool panel = true;   // false: a veil, tint or flash over the view
};

// The play and hub HUD's one layout rule. While the flow records, every box
// the toolkit draws holds its place for the rest of the frame. A piece placed
// through the flow is first drawn in a dry run that only collects its boxes;
// it then moves, as one, to the free place nearest the one it asked for, and
// is drawn there. Fixed pieces come first, then the columns, then the texts
// that come and go. A timed text that finds no place waits (see HudNote).
struct HudFlow
{
    bool recording = false;               // draws add their boxes to `taken`
    bool capturing = false;               // a dry run: draws only add their boxes to `captured`
    bool layoutOnly = false;              // the places are worked out, nothing is drawn
    sf::Vector2f offset;                  // added to the position of every draw
    std::vector<sf::FloatRect> taken;     // boxes drawn this frame
    std::vector<sf::FloatRect> captured;  // boxes of the running dry run
    std::uint32_t waiting = 0;            // a bit per HudNote that found no place
    HudColumn column;                     // where the banners being drawn are centred
    bool headlineShown = false;           // the column's one headline is taken
    std::vector<DrawnLayer> layers;       // shapes drawn so far, in order: what a text drawn next lies on
};

// A centred text fitted to a width by fitBanner (ui/text_fit.hpp): one line
// at its size when it fits, else up to a fifth smaller and wrapped onto more
// lines.
struct BannerLines
{
    std::vector<std::string> lines;
    unsigned size = 0;            // the lines' size
    float pitch = 0.0f;           // view units from one line to the next
    float extraHeight() const;    // what the lines after the first add
};

// What placing a piece on the HUD came to.
enum class HudPlacing
{
    Empty,    // the piece drew nothing
    Placed,   // drawn at the free place nearest its own
    Waiting,  // no place was free: not drawn
};

// Where a placed piece may go: the band its whole box must stay in, and
// whether it may only move down (the columns) or both ways.
struct HudBand
{
    float top = 0.0f;
    float bottom = 472.0f;  // above the spell slots and the hero panel
    bool downOnly = false;
};

// View y where the HUD's bottom band begins: the magic meter's "Magic"
// figure; the meter, the spell slots and the hero panel lie below it.
inline constexpr float hudBottomBandTop = 455.0f;

// The banners' column of player 0 or 1: the whole view, or with split screen
// that player's half less a margin each side.
HudColumn bannerColumn(int player, bool splitScreen);

// Whether a drawn box holds a place: veils over the whole view, the split
// screen's divider and rules three units thin or less do not.
bool holdsPlace(const sf::FloatRect& box);
// The smallest box holding every box of the list; empty for an empty list.
sf::FloatRect unionOf(const std::vector<sf::FloatRect>& boxes);
// The top nearest `box`'s own at which it meets none of `taken` (keeping
// hudGap) and lies inside the band; the lower one on a tie. Edges that meet
// within a hundredth of a unit count as apart. None when no place is free.
std::optional<float> freeTop(const std::vector<sf::FloatRect>& taken, const sf::FloatRect& box, const HudBand& band);

// One local player's status panel area (player 1 takes the right half only
// with split screen).
struct StatusLayout
{
    float ox = 0.0f;         // left edge of the player's area, view pixels
    float width = viewWidth; // width of the player's area, view pixels
    float heartX = 22.0f;    // x of the first heart
    float masteryX = 28.0f;  // x of the mastery line
};

StatusLayout statusLayout(int player, bool splitScreen);
// The first heart's x for a row of maxHearts: the layout's own, pulled left
// just enough to keep the whole row inside the player's area.
float heartRowX(const StatusLayout& layout, int maxHearts);
// How far the spark counter drops below its place at the top left: player 1's
// fourth heart and on take that place, so the counter goes to a second row.
float sparkCounterDrop(int maxHearts);

// One local player's magic HUD: the meter and the three spell slots.
struct MagicLayout
{
    float ox = 0.0f;          // left edge of the player's area, view pixels
    float x0 = 286.0f;        // left edge of the meter and of slot 1
    float pitch = 72.0f;      // distance between slots
    float slotWidth = 66.0f;  // width of one slot
    int firstKey = 1;         // key number shown on slot 1
};

MagicLayout magicLayout(int player, bool splitScreen);

// Seconds an ability kind 0..17 takes to recharge (1 for the kinds not listed).
float rechargeDuration(int abilityKind);

// The mastery line: "Mastery Lv <n>" or "Mastery MAX", and the bar's fill.
struct MasteryLine
{
    std::string text;
    float fraction = 0.0f;  // 0..1 of the way to the next level
};

MasteryLine masteryLine(int level, int masteryPoints);

// The black-out while a player respawns: darkens over the first half second
// of the 1.1 s delay, clears over the last 0.6 s.
float blackoutFade(float respawnDelay);

// The colour that cycles through the hues with the angle: each channel is
// trunc((0.5 sin a + 0.5) * 175 + 80), green and blue 2.1 and 4.2 ahead.
sf::Color shimmerColour(float angle);

// HUD name and one-line description of region kinds 0..6; empty outside.
const char* regionKindName(int kind);
const char* regionKindText(int kind);

// Guardians still to beat: every arena but the last (the boss arena) whose
// beaten flag is clear. One arena or none gives 0.
int guardiansLeft(const Level& level);

// "The Crossroads   Guardians 2/4", "Region 2: <name>   Guardians 1/4", ...;
// empty when the region is not in the level's list.
std::string regionLineText(const Level& level, bool atCrossroads, int region);
// The region line as the left column shows it: whole when it fits `width`
// at size 15, else the place and the guardian count on lines of their own.
std::vector<std::string> regionLineRows(const std::string& line, float width,
                                        const std::function<float(const std::string&)>& widthOf);

// The two lines of the banner after arena `arenaNumber` (1-based) was won.
std::string beatenTitle(int arenaNumber, int regionCount);
std::string beatenSecondLine(const Level& level, int arenaNumber);

// The debug info line; bossHp below 0 reads "none".
std::string debugInfoLine(float fps, Vec3 position, int region, int platform, int bossHp, float gameSpeed);

// "Case 3: <title>" panel's last line for door d with the open limit and the
// save's cases done (savedCasesDone -1 in the No Save game).
std::string doorStatusLine(int door, int openLimit, int savedCasesDone);

// The hub's relationship meters: names and green-from thresholds.
const char* relationName(int meter);
int relationThreshold(int meter);
// Fill of a meter bar for a value -5..10.
float relationFill(int value);

// A spell name as a slot shows it: its first word, every letter of it.
std::string slotSpellName(const std::string& name);
// A slot's name fitted to a slot `slotWidth` wide, measured by `widthOf` with
// the name's outline: at 11 px, broken with a hyphen onto two lines where one
// is too narrow ("Thous-" / "and"), every letter kept.
FittedText fitSlotName(const std::string& spellName, float slotWidth, const TextWidth& widthOf);

// How far the pruning wave has closed in, 0 (16 or more behind) .. 0.97.
float pruningStrength(float gap);

// The vignette ring of one view part: 98 vertices as a triangle strip.
sf::VertexArray buildVignette(float centreX, float halfWidth, float fullRadiusX, float strength);

// The Kaleidofold rays around the view centre at fade a (1 down to 0).
sf::VertexArray buildKaleidofold(float fade, double time);

// The puzzle panel's kind names 0..5 ("Switches", ...); empty outside.
const char* puzzleKindName(int kind);
// The status line of puzzle `index` of the level.
std::string puzzleStatusLine(const Level& level, int index);

// Whether the horizontal point lies near a Complexity's crossing (within 16
// of the segment between its first and last pendulum's platform bases).
bool nearCrossing(const Level& level, const Complexity& complexity, float x, float z);
// "The timelines are in step", "... drifting apart" or "... tearing!".
const char* complexityLabel(float meter);
