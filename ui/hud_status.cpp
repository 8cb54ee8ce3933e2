// A local player's status panel (hearts, mastery, hero and ability line, the
// respawn black-out) and the whole hub overlay. Both only read game state;
// the timers they show are counted down by chapter play and the hub.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "play/controller.hpp"
#include "ui/hud.hpp"
#include "ui/key_hints.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
const sf::Color outline(0, 0, 0, 200);
const sf::Color clear = sf::Color::Transparent;
const sf::Color paleText(230, 230, 245);
const sf::Color panelFill(12, 10, 30, 210);
const float doorPanelTop = 368.0f;  // view y of the hub's door panel, 84 high
} // namespace

// Clamping comes before the conversion, so a fade outside 0 to 1 cannot wrap round in the byte:
// 1.5 gives 255 and -0.2 gives 0. The int cast drops the fraction, so 0.5 gives 127.
std::uint8_t fadeAlpha(float fade)
{
    return static_cast<std::uint8_t>(static_cast<int>(255.0f * std::clamp(fade, 0.0f, 1.0f)));
}

// Without split screen the layout's own defaults stand for any player. With it the area is 480
// wide, and player 1 also gets a new left edge, heart start and mastery x; player 0 keeps the
// defaults for those three. The heartX given here is a preferred start, which drawPlayerStatus
// then passes through heartRowX.
StatusLayout statusLayout(int player, bool splitScreen)
{
    StatusLayout layout;
    if (!splitScreen)
        return layout;
    layout.width = 480.0f;
    if (player == 1)
    {
        layout.ox = 480.0f;
        layout.heartX = 820.0f;
        layout.masteryX = 710.0f;
    }
    return layout;
}

namespace
{
constexpr float heartPitch = 38.0f;     // from one heart to the next
constexpr float heartSize = 18.0f;      // a heart is 1.75 of this wide
constexpr float heartRowMargin = 16.0f; // kept clear at the area's right edge
constexpr float heroPanelRoom = 226.0f;  // the hero line's and recharge bar's width
} // namespace

// Gives the x of the first heart: the layout's own start, or further left when the row would cross
// the right margin. For player 1 in split screen, 3 hearts are 2 * 38 + 31.5 = 107.5 wide and
// could start at 836.5, so 820 stands; 5 hearts are 183.5 wide and start at 760.5. A maxHearts
// below 1 is measured as one heart.
float heartRowX(const StatusLayout& layout, int maxHearts)
{
    const float rowWidth = heartPitch * static_cast<float>(std::max(maxHearts, 1) - 1) + 1.75f * heartSize;
    return std::min(layout.heartX, layout.ox + layout.width - heartRowMargin - rowWidth);
}

float sparkCounterDrop(int maxHearts)
{
    return maxHearts > 3 ? 30.0f : 0.0f;
}

// Full length in seconds of an ability's recharge, by ability kind. drawHeroPanel divides the
// remaining cooldown by it, so a value here must match the cooldown that kind really starts with,
// or the bar stands empty at first or starts partly filled. It must not be zero either. Kinds
// without a case count as one second.
float rechargeDuration(int abilityKind)
{
    switch (abilityKind)
    {
    case 6: return 0.9f;
    case 7: return 1.2f;
    case 8: return 0.8f;
    case 10: return 1.4f;
    case 11: return 2.2f;
    case 12: return 2.5f;
    case 14: return 0.45f;
    case 15: return 9.0f;
    case 16: return 3.0f;
    case 17: return 6.0f;
    default: return 1.0f;
    }
}

// The level shown is the one passed in; the loop finds only how far the points reach into the next
// one. With level 3 and 200 points, levels 1 and 2 take 60 and 80, which leaves 60 of the 100 that
// level 3 needs, so the bar is at 0.6.
MasteryLine masteryLine(int level, int masteryPoints)
{
    if (level >= 30)
        return {"Mastery MAX", 1.0f};
    // The points left over once every level below has taken its 20k + 40.
    int points = masteryPoints;
    int k = 1;
    while (k < 30 && points >= 20 * k + 40)
    {
        points -= 20 * k + 40;
        ++k;
    }
    // The divisor comes from the level passed in, while the loop stopped at its own k. Should the
    // two disagree, the fraction can pass 1, and the clamp below keeps the bar inside its frame.
    const float fraction = static_cast<float>(points) / static_cast<float>(20 * level + 40);
    return {"Mastery Lv " + std::to_string(level), std::clamp(fraction, 0.0f, 1.0f)};
}

// Darkness from 0 to 1 while the respawn delay runs down. From 1.1 to 0.6 seconds left it rises,
// reaching 1 at 0.6, then it falls to 0 as the delay ends: 0.85 left gives 0.5, and so does 0.3.
// The two halves meet at 1, so changing one constant alone makes the screen jump. A delay above
// 1.1 stays clear.
float blackoutFade(float respawnDelay)
{
    const float a = respawnDelay > 0.6f ? (1.1f - respawnDelay) * 2.0f : respawnDelay / 0.6f;
    return std::clamp(a, 0.0f, 1.0f);
}

// Three sine waves about a third of a turn apart, so the hue runs round as the angle grows. A
// channel moves between 80 and 255, which keeps the colour from going dark; at angle 0 red is 167.
sf::Color shimmerColour(float angle)
{
    const auto channel = [](float a)
    { return static_cast<std::uint8_t>(static_cast<int>((0.5f * std::sin(a) + 0.5f) * 175.0f + 80.0f)); };
    return {channel(angle), channel(angle + 2.1f), channel(angle + 4.2f), 255};
}

// Doors count from 0 but cases are named from 1, so the number printed for a locked door is the
// case just before it. With 3 cases done and an openLimit of 4, doors 0 to 2 read as closed, door
// 3 as open, and door 4 asks for case 4. A savedCasesDone of -1 makes no door read as closed.
std::string doorStatusLine(int door, int openLimit, int savedCasesDone)
{
    // The lock is tested first, so a door at or past the limit reads as locked whatever
    // savedCasesDone says.
    if (door >= openLimit)
        return "Locked: close case " + std::to_string(door) + " first";
    if (savedCasesDone > door)
        return "Closed. Walk in to play it again";
    return "Open. Walk in to take the case";
}

// The index is the position in SaveSlot::relations, as drawRelationMeters uses it; this table and
// the one in relationThreshold must keep the same order. An index out of range takes the nearest
// entry.
const char* relationName(int meter)
{
    static const char* const names[4] = {"Warden Ozz", "Hunter Vex", "Elder Sl", "Your team"};
    return names[std::clamp(meter, 0, 3)];
}

int relationThreshold(int meter)
{
    static const int thresholds[4] = {4, 3, 3, 5};
    return thresholds[std::clamp(meter, 0, 3)];
}

// Maps -5 to an empty bar and 10 to a full one, so a neutral 0 already fills a third. Values
// beyond either end are clamped.
float relationFill(int value)
{
    return std::clamp((static_cast<float>(value) + 5.0f) / 15.0f, 0.0f, 1.0f);
}

namespace
{

void drawHearts(ZentTimewheel& game, const StatusLayout& layout, const CharacterState& state)
{
    // Lost hearts are drawn too, dimmed, so the row keeps its length as hearts go. heartX must
    // already have been through heartRowX, or a long row can run off the area.
    for (int k = 0; k < state.maxHearts; ++k)
    {
        const sf::Color colour = k < state.hearts ? sf::Color(255, 60, 90) : sf::Color(60, 40, 50, 180);
        game.drawHeartIcon({layout.heartX + heartPitch * static_cast<float>(k), 20.0f}, heartSize, colour);
    }
}

void drawMasteryLine(ZentTimewheel& game, const StatusLayout& layout, const Character& viewer)
{
    const MasteryLine line = masteryLine(viewer.state.masteryLevel, game.masteryOf(viewer.hero));
    const sf::Color gold(255, 220, 90);
    game.drawText(line.text, {layout.masteryX, 420.0f}, 14, gold, alignLeft, 2.0f, outline);
    game.drawRect({layout.masteryX + 118.0f, 427.0f}, {100.0f, 7.0f}, sf::Color(0, 0, 0, 110), clear, 0.0f);
    game.drawRect({layout.masteryX + 118.0f, 427.0f}, {100.0f * line.fraction, 7.0f}, gold, clear, 0.0f);
}

void drawHeroPanel(ZentTimewheel& game, const StatusLayout& layout, const Character& viewer)
{
    const Hero& row = heroRow(viewer.hero);
    const CharacterState& state = viewer.state;
    const sf::Color heroColour = toColour(row.colour);
    // The panel runs from ox + 16 to ox + 266 and its contents from ox + 28 to ox + 254, 12 in
    // from either side, so heroPanelRoom and the panel's width have to change together.
    game.drawRect({layout.ox + 16.0f, 474.0f}, {250.0f, 50.0f}, panelFill, sf::Color(255, 255, 255, 60), 1.5f);
    // The line keeps over the recharge bar, inside the panel.
    game.drawTextIn(heroPanelRoom, row.name + "  -  " + row.abilityName, {layout.ox + 28.0f, 480.0f}, 17,
                    heroColour, alignLeft, 2.0f, outline);
    // The cooldown counts down, so the bar fills as it nears zero: kind 15 with 3 of its 9 seconds
    // left is two thirds full. The clamp shows a cooldown longer than the table's duration as an
    // empty bar. Only a full bar takes the hero's colour.
    const float ready = 1.0f - std::clamp(state.abilityCooldown / rechargeDuration(row.ability), 0.0f, 1.0f);
    game.drawRect({layout.ox + 28.0f, 508.0f}, {heroPanelRoom, 8.0f}, sf::Color(255, 255, 255, 40), clear, 0.0f);
    game.drawRect({layout.ox + 28.0f, 508.0f}, {heroPanelRoom * ready, 8.0f},
                  ready >= 1.0f ? heroColour : sf::Color(200, 200, 210), clear, 0.0f);
}

int countBits(int mask)
{
    int count = 0;
    // Looks at bits 0 to 19 alone; anything set higher in the mask is not counted.
    for (int bit = 0; bit < 20; ++bit)
        count += (mask >> bit) & 1;
    return count;
}

void drawFormNotes(ZentTimewheel& game, int player, const StatusLayout& layout, const CharacterState& state)
{
    // Both lines keep left of the magic meter.
    const float room = magicLayout(player, game.splitScreen).x0 - hudGap - (layout.ox + 28.0f);
    if (state.superForm)
    {
        game.drawTextIn(room, "MULTIVERSAL FORM", {layout.ox + 28.0f, 448.0f}, 18, shimmerColour(clockAngle(6.0f * game.time)),
                        alignLeft, 2.0f, outline);
        // While the super form lasts, its title takes the place of the prompt, which starts almost
        // at the same height.
        return;
    }
    // The prompt is for player 0 alone and needs both at least 10 shard bits and at least 50
    // sparks.
    if (player == 0 && countBits(game.eraShardMask()) >= 10 && game.chapterPlay.sparks >= 50)
    {
        // Where the whole sentence has no room, its short form: "F: Timeless Form".
        const auto prompt = [&](bool shortForms)
        {
            const std::string key = game.controls.keyText(controls::Transform, {}, game.keyNaming(shortForms));
            // With no key bound, the action's name comes first, so the line does not tell the
            // player to press a key that is not there.
            if (controls::isNoKey(key))
                return "Timeless Form: " + key;
            return shortForms ? key + ": Timeless Form" : "Press " + key + " for the Timeless Form";
        };
        game.drawFitted(game.fitKeyLine(prompt, 13, 2.0f, TextBox{room, 1}), {layout.ox + 28.0f, 452.0f}, 0.0f,
                        sf::Color(255, 255, 255, 200), alignLeft, 2.0f, outline);
    }
}

void drawBlackout(ZentTimewheel& game, const StatusLayout& layout, float respawnDelay, bool splitScreen)
{
    // Split screen darkens just the falling player's half, so the other can play on. The single
    // view is covered from -200 to 1160 across, well past its 960 width.
    const sf::Color black(0, 0, 0, fadeAlpha(blackoutFade(respawnDelay)));
    if (splitScreen)
        game.drawVeil({layout.ox, -200.0f}, {layout.width, 940.0f}, black);
    else
        game.drawVeil({-200.0f, -200.0f}, {1360.0f, 940.0f}, black);
}

} // namespace

void ZentTimewheel::drawPlayerStatus(int player)
{
    StatusLayout layout = statusLayout(player, splitScreen);
    const Character& viewer = localPlayers[static_cast<std::size_t>(player)];
    const CharacterState& state = viewer.state;
    // This has to come before the drawing below: the hearts, the P1 or P2 tag and the shield note
    // all place themselves from heartX, so they move left together when the row is long.
    layout.heartX = heartRowX(layout, state.maxHearts);
    drawHearts(*this, layout, state);
    drawMasteryLine(*this, layout, viewer);
    if (splitScreen)
        drawText(player == 0 ? "P1" : "P2", {layout.heartX - 4.0f, 44.0f}, 13, toColour(heroRow(viewer.hero).colour),
                 alignLeft, 2.0f, outline);
    if (state.shield)
        drawText("Shield", {layout.heartX + 22.0f, 44.0f}, 15, sf::Color(140, 210, 255), alignLeft, 2.0f, outline);
    drawHeroPanel(*this, layout, viewer);
    drawFormNotes(*this, player, layout, state);
}

void ZentTimewheel::drawStatusNotes(int player)
{
    const StatusLayout layout = statusLayout(player, splitScreen);
    if (localPlayers[static_cast<std::size_t>(player)].state.charging)  // a rev-up ability is held
        placeOnHud(HudBand{}, [&] { drawText("Revving... let go!", {layout.ox + layout.width / 2.0f, 400.0f}, 18,
                                             sf::Color::White, alignCentre, 2.0f, outline); });
}

// Drawn once the player's view has all its HUD, so no text or panel of it
// stays bright while the view goes dark.
void ZentTimewheel::drawRespawnBlackouts()
{
    for (int player = 0; player < localPlayerCount(); ++player)
    {
        const float respawnDelay = localPlayers[static_cast<std::size_t>(player)].state.respawnDelay;
        // The plain statusLayout is enough here, since the black-out reads just ox and width and
        // not the heart position.
        if (respawnDelay > 0.0f)
            drawBlackout(*this, statusLayout(player, splitScreen), respawnDelay, splitScreen);
    }
}

namespace
{

void drawHubTitle(ZentTimewheel& game)
{
    game.drawText("The Hourkeep", {480.0f, 18.0f}, 30, sf::Color(255, 225, 160), alignCentre, 3.0f, outline);
    game.drawText("Every door is a case. Walk into one to take it.", {480.0f, 56.0f}, 16,
                  sf::Color(255, 255, 255, 220), alignCentre, 2.0f, outline);
}

void drawCasesClosed(ZentTimewheel& game)
{
    // A negative currentSave means no save is in use, so there is no count to show.
    if (game.currentSave < 0)
        return;
    const SaveSlot& save = game.progress();
    std::string line = "Cases closed: " + std::to_string(save.casesDone) + " / 20";
    if (save.choice == 1)
        line += "     You set the variants free";
    else if (save.choice == 2)
        line += "     You kept the Mainline";
    game.drawText(line, {20.0f, 510.0f}, 14, paleText, alignLeft, 2.0f, outline);
}

void drawRelationMeters(ZentTimewheel& game)
{
    const SaveSlot& save = game.progress();
    for (int i = 0; i < 4; ++i)
    {
        const float y = 92.0f + 22.0f * static_cast<float>(i);
        const int value = save.relations[static_cast<std::size_t>(i)];
        game.drawText(relationName(i), {740.0f, y}, 13, paleText, alignLeft, 2.0f, outline);
        game.drawRect({840.0f, y + 5.0f}, {100.0f, 7.0f}, sf::Color(20, 20, 35, 200), clear, 0.0f);
        // A bar turns from amber to green once its value reaches the meter's threshold; for the
        // first meter that is 4, where the bar is 0.6 full.
        const sf::Color fill = value < relationThreshold(i) ? sf::Color(255, 210, 110) : sf::Color(120, 255, 170);
        game.drawRect({840.0f, y + 5.0f}, {100.0f * relationFill(value), 7.0f}, fill, clear, 0.0f);
    }
}

void drawDoorPanel(ZentTimewheel& game, int door)
{
    const bool saved = game.currentSave >= 0;
    const int casesDone = game.progress().casesDone;
    // One door past the closed cases is open, up to 20. Without a save all 20 are open, and the -1
    // passed to doorStatusLine below then keeps them from reading as closed.
    const int openLimit = saved ? std::min(casesDone + 1, 20) : 20;
    // Clamped so that a door number outside the case table still picks a valid row; the era index
    // below is treated the same way.
    const Case& row = caseTable()[static_cast<std::size_t>(std::clamp(door, 0, caseCount - 1))];
    // The panel ends above the magic meter and its "Magic" figure (hudBottomBandTop).
    const float top = doorPanelTop;
    game.drawRect({250.0f, top}, {460.0f, 84.0f}, panelFill, sf::Color(255, 255, 255, 60), 1.5f);
    // Each line keeps inside the panel, a margin each side.
    const float room = 440.0f;
    game.drawTextIn(room, "Case " + std::to_string(door + 1) + ": " + row.title, {480.0f, top + 8.0f}, 22,
                    door < openLimit ? sf::Color::White : sf::Color(170, 170, 180), alignCentre, 2.0f, outline);
    const Era& era = eraTable()[static_cast<std::size_t>(std::clamp(row.era, 0, eraCount - 1))];
    // Doors count from 0, so the odd ones are the even-numbered cases: door 1, shown as Case 2, is
    // a boss.
    game.drawTextIn(room, era.name + (door % 2 == 1 ? "   (boss)" : "   (mini boss)"), {480.0f, top + 38.0f}, 16,
                    toColour(era.colours[5]), alignCentre, 2.0f, outline);
    game.drawTextIn(room, doorStatusLine(door, openLimit, saved ? casesDone : -1), {480.0f, top + 60.0f}, 14,
                    sf::Color(220, 220, 235), alignCentre, 2.0f, outline);
}

// The Loom's head-wind on the walkway: a pale wash and ten streaks running
// down the screen at 450 to 1260 pixels a second.
void drawHeadWind(ZentTimewheel& game)
{
    const float h = game.hubState.hubWind;
    // Bit 0 of hubFlags turns the wind's picture off, whatever hubWind holds.
    if (h <= 0.0f || (game.progress().hubFlags & 1) != 0)
        return;
    const auto alpha = [](float value) { return static_cast<std::uint8_t>(static_cast<int>(value)); };
    // The wash goes with the square of the wind and the streaks with the wind itself, so the wash
    // fades sooner: at 1 the alphas are 170 and 60, at 0.5 they are 42 and 30. The byte conversion
    // relies on a wind strength of about 0 to 1.
    game.drawVeil({-200.0f, -200.0f}, {1360.0f, 940.0f}, sf::Color(225, 238, 255, alpha(170.0f * h * h)));
    for (int j = 0; j < 10; ++j)
    {
        // The streak's number sets both its speed and a head start of 57 pixels per step, so the
        // ten do not move as one block.
        const float y = clockPhase((0.1f * static_cast<float>(j) + 0.5f) * 900.0f * game.time + 57.0f * static_cast<float>(j),
                                  viewHeight);
        game.drawRect({0.0f, y}, {viewWidth, 1.5f}, sf::Color(255, 255, 255, alpha(60.0f * h)), clear, 0.0f);
    }
}

} // namespace

void ZentTimewheel::drawHubHud()
{
    drawHubTitle(*this);
    drawCasesClosed(*this);
    drawRelationMeters(*this);
    // The door prompt is for walking in; under the pause menu it would only
    // show through between the buttons.
    const int door = nearestRingPoint(7.0f);
    // A negative door means none is near enough to name.
    if (door >= 0 && screen != Screen::Pause)
        drawDoorPanel(*this, door);
    // Centred a little left of the middle, clear of the meters' names at x 740.
    // Long bound key names wrap it onto a second line before it shrinks. It
    // comes and goes, so it keeps clear of the pause menu or waits.
    if (screenTime < 8.0f)
    {
        const auto keys = [&](bool shortForms) { return hubKeysHint(controls, keyNaming(shortForms)); };
        // The box is 560 wide and centred on 456, so it ends at 736, just short of the names at
        // 740. Moving or widening it needs both numbers checked.
        const FittedText hint = fitKeyLine(keys, 14, 2.0f, TextBox{560.0f, 2});
        placeOnHud(HudBand{}, [&] {
            drawFitted(hint, {456.0f, 82.0f}, 18.0f, sf::Color(255, 255, 255, 170), alignCentre, 2.0f, outline);
        });
    }
    // Drawn after the title, meters and door panel, so the wash lies over them, and before the
    // magic HUD, which stays unwashed.
    drawHeadWind(*this);
    for (int i = 0; i < localPlayerCount(); ++i)
        drawMagicHud(i);
    // The veils wait until every local player's magic HUD is drawn, and the notes follow in a loop
    // of their own so that no veil covers them.
    drawMagicVeils();
    for (int i = 0; i < localPlayerCount(); ++i)
        drawMagicNotes(i);
    placeOnHud(HudBand{0.0f, 472.0f, true}, [&] { drawRadio(); }, HudNote::Radio);
    drawMultiversalBanner();
    drawMagicNotice();
}
