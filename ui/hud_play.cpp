// The play HUD: the order of the overlay over a running chapter, and its own
// elements (spark counter, region line and banners, chapter title, hints,
// boss bar and title card, result banners, debug panel). Status panels, magic
// and challenge panels are in the other ui/hud_*.cpp files.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "ui/hud.hpp"
#include "ui/key_hints.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
const sf::Color outline(0, 0, 0, 200);
const sf::Color clear = sf::Color::Transparent;

const char* const kindNames[7] = {"Journey", "Puzzle", "Brawl", "Shard Hunt", "Pruning Chase", "Climb", "Complexity"};
const char* const kindTexts[7] = {
    "Find your way across.",
    "Solve the puzzle to raise the bridge.",
    "Beat every wave of enemies to raise the bridge.",
    "Find the three time shards hidden around the plaza.",
    "The pruning wave is cutting the path away behind you. Run!",
    "Climb the tower, step by step.",
    "Giant pendulums sweep the walkway, a billionth apart. Cross before they fall out of step!",
};

bool hasRegion(const Level& level, int region)
{
    return region >= 0 && region < static_cast<int>(level.regions.size());
}
} // namespace

const char* regionKindName(int kind)
{
    return kind >= 0 && kind < 7 ? kindNames[kind] : "";
}

const char* regionKindText(int kind)
{
    return kind >= 0 && kind < 7 ? kindTexts[kind] : "";
}

int guardiansLeft(const Level& level)
{
    int left = 0;
    for (std::size_t i = 0; i + 1 < level.arenas.size(); ++i)
        left += level.arenas[i].beaten ? 0 : 1;
    return left;
}

std::string regionLineText(const Level& level, bool atCrossroads, int region)
{
    std::string place;
    if (atCrossroads)
        place = "The Crossroads";
    else if (!hasRegion(level, region))
        return "";
    else if (region == 4)
        place = "Boss region: " + level.regions[4].name;
    else
        place = "Region " + std::to_string(region + 1) + ": " + level.regions[static_cast<std::size_t>(region)].name;
    return place + "   Guardians " + std::to_string(4 - guardiansLeft(level)) + "/4";
}

std::string beatenTitle(int arenaNumber, int regionCount)
{
    return arenaNumber < regionCount ? "Guardian beaten!" : "Chapter boss beaten!";
}

std::string beatenSecondLine(const Level& level, int arenaNumber)
{
    if (arenaNumber >= static_cast<int>(level.regions.size()))
        return "Step into the portal!";
    const int left = guardiansLeft(level);
    if (left > 0)
        return std::to_string(left) + " guardians left. Step into the warp to go back to the Crossroads.";
    return "All four guardians are beaten! The way to the boss has risen. Step into the warp.";
}

std::string debugInfoLine(float fps, Vec3 position, int region, int platform, int bossHp, float gameSpeed)
{
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "fps %.1f   pos %.1f, %.1f, %.1f", fps, position.x, position.y, position.z);
    std::string line = numbers;
    line += "   act " + std::to_string(region + 1) + "   platform " + std::to_string(platform);
    line += "   boss " + (bossHp >= 0 ? std::to_string(bossHp) + " hp" : std::string("none"));
    std::snprintf(numbers, sizeof numbers, "   x%.1f", gameSpeed);
    return line + numbers;
}

int ZentTimewheel::countRemaining() const
{
    return guardiansLeft(level);
}

namespace
{

void drawSparkCounter(ZentTimewheel& game)
{
    const sf::Color gold(255, 220, 60);
    const float y = sparkCounterDrop(game.localPlayers[0].state.maxHearts);
    const sf::Vertex diamond[4] = {{{152.0f, 25.0f + y}, gold}, {{159.0f, 34.0f + y}, gold},
                                   {{152.0f, 43.0f + y}, gold}, {{145.0f, 34.0f + y}, gold}};
    game.drawVertices(diamond, 4, sf::PrimitiveType::TriangleFan);
    game.drawText(std::to_string(game.chapterPlay.sparks), {166.0f, 20.0f + y}, 22, sf::Color::White, alignLeft, 2.0f, outline);
}

void drawGuardWaves(ZentTimewheel& game)
{
    if (!game.arenaFights.arenaFight || game.arenaFights.boss || game.arenaFights.finalWaveBoss < 0 || game.arenaFights.finalWave <= 0)
        return;
    const BossInfo& guardian = bossTable()[static_cast<std::size_t>(std::clamp(game.arenaFights.finalWaveBoss, 0, bossRowCount - 1))];
    const float extra = game.drawColumnText(guardian.name + "'s guards  -  wave " + std::to_string(game.arenaFights.finalWave) +
                                                " / 3",
                                            96.0f, 26, sf::Color(255, 100, 100), 3.0f, outline);
    game.drawColumnText("Break them all to reach it!", 130.0f + extra, 16, sf::Color::White, 2.0f, outline);
}

// The toast's panel is as wide as its column allows and grows with the lines
// its texts wrap onto.
void drawMasteryToast(ZentTimewheel& game)
{
    const float t = game.hudTimers.masteryToastTime;
    if (t <= 0.0f)
        return;
    const std::string title = "MASTERY UP!  " + game.masteryToast;
    const std::string& perk = game.perkText;
    const float fade = std::min(2.0f * t, 1.0f);
    const HudColumn& column = game.hudFlow.column;
    const float width = std::min(560.0f, column.width);
    const float lineWidth = width - 20.0f;
    const BannerLines titleLines = game.fitBannerText(title, 22, 3.0f, lineWidth);
    const BannerLines perkLines = game.fitBannerText(perk, 15, 1.0f, lineWidth);
    const float titleExtra = titleLines.extraHeight();
    const float perkExtra = perk.empty() ? 0.0f : perkLines.extraHeight();
    game.drawPanel({column.centre - width / 2.0f, 160.0f}, {width, (perk.empty() ? 44.0f : 72.0f) + titleExtra + perkExtra},
                   sf::Color(12, 10, 30, 210));
    game.drawBannerLines(titleLines, {column.centre, 166.0f}, scaleAlpha(fade, sf::Color(255, 220, 90)), 3.0f, outline);
    if (!perk.empty())
        game.drawBannerLines(perkLines, {column.centre, 198.0f + titleExtra}, scaleAlpha(fade, sf::Color::White), 1.0f,
                             outline);
}

// The column keeps left of the compass strip (x 270): a long line puts the
// guardian count on a line of its own.
void drawRegionLine(ZentTimewheel& game)
{
    const std::string line = regionLineText(game.level, game.chapterPlay.atCrossroads, game.chapterPlay.region);
    if (line.empty())
        return;
    constexpr float width = 240.0f;
    const auto widthOf = [&](const std::string& text) { return game.textWidth(text, 15, 2.0f); };
    float y = game.localPlayers[0].state.shield ? 80.0f : 60.0f;
    for (const std::string& row : regionLineRows(line, width, widthOf))
    {
        game.drawTextIn(width, row, {22.0f, y}, 15, sf::Color(235, 235, 250), alignLeft, 2.0f, outline);
        y += 18.0f;
    }
}

void drawRegionBanner(ZentTimewheel& game)
{
    const float f = std::min(1.5f * game.hudTimers.regionBanner, 1.0f);
    const std::uint8_t alpha = fadeAlpha(f);
    const sf::Color white(255, 255, 255, alpha);
    const sf::Color edge(0, 0, 0, alpha);
    const sf::Color accent = fadeColor(eraColour(game.level.era, 5), f);
    if (game.chapterPlay.atCrossroads)
    {
        const float extra = game.drawColumnText("The Crossroads", 190.0f, 38, white, 3.0f, edge);
        game.drawColumnText(game.countRemaining() > 0 ? "Pick a region and set off. Its guardian waits at the far end."
                                                      : "Every guardian is beaten. The way to the boss is open!",
                            240.0f + extra, 17, accent, 2.0f, edge);
        return;
    }
    if (!hasRegion(game.level, game.chapterPlay.region))
        return;
    const Region& row = game.level.regions[static_cast<std::size_t>(game.chapterPlay.region)];
    float extra = game.drawColumnText(game.chapterPlay.region == 4 ? "The boss's region"
                                                                   : "Region " + std::to_string(game.chapterPlay.region + 1) + " of 4",
                                      170.0f, 20, white, 2.0f, edge);
    extra += game.drawColumnText(row.name, 196.0f + extra, 38, white, 3.0f, edge);
    game.drawColumnText(std::string(regionKindName(row.kind)) + ": " + regionKindText(row.kind), 246.0f + extra, 17,
                        accent, 2.0f, edge);
}

void drawChapterTitle(ZentTimewheel& game)
{
    const float f = std::min((4.0f - game.chapterPlay.playTime) * 1.5f, 1.0f);
    const std::uint8_t alpha = fadeAlpha(f);
    const sf::Color white(255, 255, 255, alpha);
    const sf::Color edge(0, 0, 0, alpha);
    float extra = game.drawColumnText("Chapter " + std::to_string(game.chapter + 1), 150.0f, 22, white, 2.0f, edge);
    const Case& row = caseTable()[static_cast<std::size_t>(std::clamp(game.chapter, 0, caseCount - 1))];
    extra += game.drawColumnText(row.title, 180.0f + extra, 40, white, 3.0f, edge);
    const Era& era = eraTable()[static_cast<std::size_t>(std::clamp(game.level.era, 0, eraCount - 1))];
    extra += game.drawColumnText(era.name, 232.0f + extra, 20, fadeColor(eraColour(game.level.era, 5), f), 2.0f, edge);
    if (!game.level.regions.empty())
        game.drawColumnText("Start: The Crossroads", 262.0f + extra, 18, white, 2.0f, edge);
}

void drawEraHint(ZentTimewheel& game)
{
    const float fade = std::clamp(9.0f - game.chapterPlay.playTime, 0.0f, 1.0f);
    game.drawColumnText(eraHint(game.level.era), 396.0f, 17, sf::Color(255, 255, 255, fadeAlpha(fade)), 2.0f,
                        scaleAlpha(fade, outline));
}

// Chapter 0's key hint; with split screen each player's half names that
// player's keys, a list wrapped between its items.
void drawKeyHint(ZentTimewheel& game, int player)
{
    const sf::Color soft(255, 255, 255, 210);
    if (!game.splitScreen)
    {
        game.drawColumnText(playKeysHint(game.controls), 438.0f, 13, soft, 2.0f, outline);
        return;
    }
    const std::string hint = player == 0
        ? splitPlayerOneKeysHint(game.controls)
        : "P2: arrows, Right Ctrl jump, Right Shift spin, Enter ability, Delete / Page Down camera";
    const HudColumn& column = game.hudFlow.column;
    game.drawBannerLines(game.fitBannerText(hint, 11, 2.0f, column.width, WrapGroups::List), {column.centre, 438.0f},
                         soft, 2.0f, outline);
}

// Whether the column of `player` shows a text that is for `owner` (-1: for
// every player). With one player the one column shows them all.
bool columnShows(const ZentTimewheel& game, int owner, int player)
{
    return owner < 0 || std::min(owner, game.localPlayerCount() - 1) == player;
}

void drawWorldNotes(ZentTimewheel& game, const HudBand& band)
{
    const Vec3 gust = game.level.gust();
    if (gust.x != 0.0f || gust.z != 0.0f)
        game.placeOnHud(band, [&] { game.drawColumnText("~ Gust! ~", 60.0f, 18, sf::Color(220, 230, 255), 2.0f, outline); });
    if (game.spellEffects.slowTime > 0.0f)
        game.placeOnHud(band, [&] { game.drawColumnText("Time slowed", 60.0f, 18, sf::Color(255, 230, 170), 2.0f, outline); });
    if (game.spellEffects.timeStopTime > 0.0f)
        game.placeOnHud(band, [&] { game.drawColumnText("Time stopped", 84.0f, 18, sf::Color(80, 255, 130), 2.0f, outline); });
}

void drawWeakSpotLine(ZentTimewheel& game)
{
    game.drawColumnText("Weak spot open! Jump on it, spin into it, or hit it with a spell!", 80.0f, 18,
                        sf::Color(255, 240, 120), 2.0f, outline);
}

void drawBossBar(ZentTimewheel& game, const Boss& boss)
{
    const BossInfo& row = boss.info();
    const sf::Color panel(12, 10, 30, 210);
    game.drawPanel({290.0f, 12.0f}, {380.0f, 56.0f}, panel);
    game.drawText(row.name, {480.0f, 15.0f}, 19, lerpColor(toColour(row.accent), sf::Color::White, 0.4f),
                  alignCentre, 2.0f, outline);
    const int hits = std::max(row.hits, 1);
    const float pip = 360.0f / static_cast<float>(hits);
    for (int k = 0; k < hits; ++k)
        game.drawRect({300.0f + static_cast<float>(k) * pip + 2.0f, 44.0f}, {pip - 4.0f, 12.0f},
                      k < boss.hp ? sf::Color(255, 80, 90) : sf::Color(255, 255, 255, 40), clear, 0.0f);
    if (boss.state != BossWornOut && boss.magicWear > 0.0f)
    {
        game.drawRect({400.0f, 62.0f}, {160.0f, 5.0f}, sf::Color(0, 0, 0, 140), clear, 0.0f);
        game.drawRect({400.0f, 62.0f}, {160.0f * std::min(boss.magicWear / 3.0f, 1.0f), 5.0f},
                      sf::Color(255, 230, 140), clear, 0.0f);
    }
}

// A fight's title card: what the fight is, the boss's name and its title.
void drawBossTitle(ZentTimewheel& game, const Boss& boss)
{
    const float f = std::min(game.arenaFights.bossBannerTime, 1.0f);
    const std::uint8_t alpha = fadeAlpha(f);
    const sf::Color white(255, 255, 255, alpha);
    const sf::Color edge(0, 0, 0, alpha);
    const BossInfo& row = boss.info();
    std::string kind = game.chapter == 19 ? "The final boss" : "Chapter boss";
    if (isGuardianRow(boss.index))
        kind = "Guardian of region " + std::to_string(game.chapterPlay.region + 1);
    float extra = game.drawColumnText(kind, 160.0f, 18, white, 2.0f, edge);
    extra += game.drawColumnText(row.name, 190.0f + extra, 46, white, 3.0f, edge);
    game.drawColumnText(row.title, 246.0f + extra, 22, fadeColor(toColour(row.accent), f), 2.0f, edge);
}

void drawBeatenBanner(ZentTimewheel& game)
{
    const int arena = game.arenaFights.beatenArenaNumber;
    if (game.arenaFights.portalHintTime <= 0.0f || arena <= 0)
        return;
    const std::uint8_t alpha = fadeAlpha(1.5f * game.arenaFights.portalHintTime);
    const int regionCount = static_cast<int>(game.level.regions.size());
    const float extra = game.drawColumnText(beatenTitle(arena, regionCount), 150.0f, 46, sf::Color(255, 255, 255, alpha),
                                            4.0f, sf::Color(20, 60, 40, alpha));
    game.drawColumnText(beatenSecondLine(game.level, arena), 208.0f + extra, 20, sf::Color(140, 255, 190, alpha), 2.0f,
                        sf::Color(0, 0, 0, alpha));
}

} // namespace

void ZentTimewheel::drawPlayHud()
{
    withHudFlow([&] { drawPlayHudPieces(); });
}

// The HUD reads each local player's own record, never the current
// character's working copies, so laying it out in the middle of a step
// leaves that step's input and camera as they are.
std::uint32_t ZentTimewheel::layoutPlayHud()
{
    startHudFlow();
    hudFlow.layoutOnly = true;
    drawPlayHudPieces();
    const std::uint32_t waiting = hudFlow.waiting;
    stopHudFlow();
    return waiting;
}

void ZentTimewheel::drawPlayHudPieces()
{
    reserveHudOverlays();
    if (hubState.inHourkeep)
        drawHubHud();
    else
    {
        // The pruning wave's vignette darkens the world, not the HUD over it.
        drawPruningVignettes();
        drawPlayPanels();
        drawPlayBanners();
        drawRespawnBlackouts();
    }
}

// What stands over the HUD holds its place before any piece of it is drawn
// or placed, in play, in the hub and in a match alike: the match's own
// panels, the open debug panel, and on a frozen HUD the pause menu drawn over
// it all later. Every piece after keeps clear of them or waits its turn, the
// short-lived texts of the status, magic and golden kit HUDs as much as the
// banners.
void ZentTimewheel::reserveHudOverlays()
{
    if (matchPlay.inMatch)
        reserveOnHud([&] { drawMatchPanels(matchHudFigures()); });
    if (!hubState.inHourkeep && settings.debug && debugState.debugPanel)
        reserveOnHud([&] { drawDebugPanel(true); });
    if (screen == Screen::Pause)
        reserveOnHud([&] { drawPause(); });
}

// The pieces that stay: each player's panels, the spark counter, the compass
// and the boss bar; then the short-lived texts of each player's panels and
// the bridge line, the right and left columns and the challenge panels, each
// clear of what stays; then the match HUD, whose notes go before the play's
// banners.
void ZentTimewheel::drawPlayPanels()
{
    for (int i = 0; i < localPlayerCount(); ++i)
    {
        drawGoldenTint(i);
        drawGoldenPanel(i);
        drawPlayerStatus(i);
        drawMagicHud(i);
    }
    drawMagicVeils();
    if (splitScreen)
        drawVeil({478.5f, -200.0f}, {3.0f, 940.0f}, sf::Color(10, 8, 26));
    drawSparkCounter(*this);
    drawDebugButton();
    if (!level.regions.empty())
        drawCompass();
    if (arenaFights.boss && arenaFights.boss->state != BossGone)
        drawBossBar(*this, *arenaFights.boss);
    for (int i = 0; i < localPlayerCount(); ++i)
        drawPlayerNotes(i);
    drawBridgeMessage();
    drawRightColumn();
    // The open debug panel takes the left column's place; the radio waits.
    if (!(settings.debug && debugState.debugPanel))
        drawLeftColumn();
    else if (!radio.empty())
        waitOnHud(HudNote::Radio);
    drawChallengePanels();
    inEachColumn([&](int)
                 {
                     const HudBand band;
                     placeOnHud(band, [&] { drawGuardWaves(*this); });
                     placeOnHud(band, [&] { drawChallengeBanner(HudPiece::Trial); });
                     placeOnHud(band, [&] { drawChallengeBanner(HudPiece::Ambush); });
                 });
    drawMatchHud();
}

// The short-lived texts of one player's panels: the Domain Expansion title,
// "Revving... let go!" and the Multi Surge line.
void ZentTimewheel::drawPlayerNotes(int player)
{
    drawGoldenNotes(player);
    drawStatusNotes(player);
    drawMagicNotes(player);
}

void ZentTimewheel::drawRightColumn()
{
    const HudBand column{0.0f, 472.0f, true};
    // In split screen player 2's hearts hold the top right corner.
    if (chapterPlay.lostSecondTaken)
        placeOnHud(column, [&] { drawText("Lost Second found!", {940.0f, splitScreen ? 72.0f : 20.0f}, 16,
                                          sf::Color(255, 240, 190), alignRight, 2.0f, outline); });
    placeOnHud(column, [&] { drawChallengeBanner(HudPiece::Relics); });
    placeOnHud(column, [&] { drawChallengeBanner(HudPiece::Combo); });
}

// Under the hearts: the region line, the spell notes and the radio box, each
// below the one before.
void ZentTimewheel::drawLeftColumn()
{
    const HudBand column{0.0f, 472.0f, true};
    if (!level.regions.empty())
        placeOnHud(column, [&] { drawRegionLine(*this); });
    const CharacterState& state = localPlayers[0].state;
    if (state.mandalaTime > 0.0f)
        placeOnHud(column, [&] { drawText("Mandala Shield", {22.0f, 80.0f}, 14, sf::Color(255, 215, 50), alignLeft, 2.0f, outline); });
    if (state.mirrorTime > 0.0f)
        placeOnHud(column, [&] { drawText("Mirror Split", {22.0f, 96.0f}, 14, sf::Color(70, 150, 255), alignLeft, 2.0f, outline); });
    placeOnHud(column, [&] { drawRadio(); }, HudNote::Radio);
}

void ZentTimewheel::inEachColumn(const std::function<void(int player)>& draw)
{
    for (int i = 0; i < localPlayerCount(); ++i)
    {
        hudFlow.column = bannerColumn(i, splitScreen);
        hudFlow.headlineShown = false;
        draw(i);
    }
    hudFlow.column = HudColumn{};
    hudFlow.headlineShown = false;
}

void ZentTimewheel::inColumnOf(int player, const std::function<void()>& draw)
{
    const HudColumn before = hudFlow.column;
    hudFlow.column = bannerColumn(std::clamp(player, 0, localPlayerCount() - 1), splitScreen);
    draw();
    hudFlow.column = before;
}

// The texts that come and go, each in the free place nearest its own; the
// earlier in this list keeps its place when two would meet. With split screen
// each player's half shows them in a column of its own, from that player's
// side, but for the texts of one player (the magic notice, a hint for one
// player), which show in that player's column only; the debug notes show once.
void ZentTimewheel::drawPlayBanners()
{
    inEachColumn([&](int player) { drawColumnBanners(player); });
    drawDebugNotes();
}

void ZentTimewheel::drawColumnBanners(int player)
{
    const HudBand band;
    drawPruningWarnings(player);
    const std::optional<Boss>& boss = arenaFights.boss;
    // The weak-spot line shows for a third of a second, hidden for the next third.
    if (boss && boss->state == BossWornOut && static_cast<int>(3.0f * time) % 2 == 0)
        placeOnHud(band, [&] { drawWeakSpotLine(*this); });
    if (arenaFights.bossBeaten && arenaFights.portalHintTime <= 0.0f)
        placeOnHud(band, [&] { drawColumnText("Step into the portal!", 70.0f, 20, sf::Color::White, 2.0f, outline); });
    drawWorldNotes(*this, band);

    // The headlines, one at a time: a fight's own banner goes on showing while
    // the next fight's title card waits for it. A match of a mode other than
    // Together hides the chapter's own titles.
    if (chapterPlay.playTime < 4.0f && chapterPlay.startRegion == 0 && !inVersusMatch())
        placeHeadline(std::nullopt, [&] { drawChapterTitle(*this); });
    placeHeadline(HudNote::BeatenBanner, [&] { drawBeatenBanner(*this); });
    // A title card is over once its boss is down.
    if (arenaFights.bossBannerTime > 0.0f && boss && boss->state != BossDown && boss->state != BossGone)
        placeHeadline(HudNote::BossTitle, [&] { drawBossTitle(*this, *boss); });
    if (hudTimers.regionBanner > 0.0f)
        placeHeadline(HudNote::RegionBanner, [&] { drawRegionBanner(*this); });
    placeHeadline(HudNote::MasteryToast, [&] { drawMasteryToast(*this); });
    drawMultiversalBanner();
    if (player == 0)
        drawMagicNotice();
    drawChallengeBanners();
    placeHeadline(HudNote::RelicMessage, [&] { drawChallengeBanner(HudPiece::RelicMessage); });

    placeOnHud(band, [&] { drawChallengeBanner(HudPiece::Payout); }, HudNote::Payout);
    if (columnShows(*this, hudTimers.hintPlayer, player))
        placeOnHud(band, [&] { drawChallengeBanner(HudPiece::Hint); }, HudNote::Hint);
    if (chapterPlay.playTime > 1.0f && chapterPlay.playTime < 9.0f && !arenaFights.arenaFight && !inVersusMatch())
        placeOnHud(band, [&] { drawEraHint(*this); });
    if (chapter == 0 && chapterPlay.playTime < 16.0f && !matchPlay.inMatch)
        placeOnHud(band, [&] { drawKeyHint(*this, player); });
}

void ZentTimewheel::drawDebugButton()
{
    if (!settings.debug)
        return;
    const sf::Color amber(255, 210, 90);
    drawRect({890.0f, 70.0f}, {60.0f, 40.0f}, debugState.debugPanel ? sf::Color(255, 210, 90, 200) : sf::Color(20, 16, 40, 170),
             sf::Color(255, 210, 90, 160), 1.5f);
    drawText("DBG", {920.0f, 79.0f}, 14, debugState.debugPanel ? sf::Color(30, 20, 10) : amber, alignCentre, 0.0f, clear);
}

// The debug message and info line take free places; the open panel is drawn
// last, over the play.
void ZentTimewheel::drawDebugNotes()
{
    if (!settings.debug)
        return;
    const bool usable = currentSave < 0 && !matchPlay.inMatch;
    const HudBand band;
    if (debugState.debugMessageTime > 0.0f)
        placeOnHud(band, [&] { drawBannerText(debugState.debugMessage, {480.0f, 300.0f}, 18,
                                              sf::Color(255, 220, 120, fadeAlpha(debugState.debugMessageTime)), 2.0f,
                                              scaleAlpha(std::min(debugState.debugMessageTime, 1.0f), outline)); });
    if (debugState.showInfo && usable)
        placeOnHud(band, [&] { drawText(debugInfoLine(fps, localPlayers[0].state.position, chapterPlay.region, localPlayers[0].state.platform,
                                                       arenaFights.boss ? arenaFights.boss->hp : -1, debugState.gameSpeed),
                                         {480.0f, 422.0f}, 13, sf::Color(255, 255, 200), alignCentre, 2.0f, outline); });
    if (debugState.debugPanel)
        drawDebugPanel(usable);
}

void ZentTimewheel::drawDebugPanel(bool usable)
{
    drawRect({8.0f, 66.0f}, {342.0f, 332.0f}, sf::Color(8, 6, 20, 225), sf::Color(255, 255, 255, 60), 1.5f);
    drawText(usable ? "Debug  (F1 to close)" : "Debug: only in No Save games", {18.0f, 70.0f}, 15,
             sf::Color(255, 210, 90), alignLeft, 2.0f, outline);
    const bool lit[10] = {debugState.invincible, debugState.flying, false, false, false, false, false, debugState.gameSpeed != 1.0f, debugState.showInfo, false};
    const std::vector<std::string> labels = debugPanelLabels(controls);
    for (int k = 0; k < 10; ++k)
    {
        const float y = 96.0f + 30.0f * static_cast<float>(k);
        drawRect({14.0f, y}, {330.0f, 28.0f}, lit[k] ? sf::Color(255, 210, 90, 90) : sf::Color(255, 255, 255, 18), clear,
                 0.0f);
        if (k < static_cast<int>(labels.size()))
            drawText(labels[static_cast<std::size_t>(k)], {22.0f, y + 4.0f}, 15,
                     usable ? sf::Color::White : sf::Color(160, 160, 170), alignLeft, 0.0f, clear);
    }
}
