// The match HUD over play and pause: the mode's panel and standings, then the
// start countdown, the fading "GO!", the spectator and race lines, the note
// ticker and the name tags, each in a free place. It only reads the match
// state and the session.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "mp/match_hud.hpp"
#include "ui/hud.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{

const sf::Color shadow(0, 0, 0, 200);
const sf::Color panelFill(12, 10, 30, 210);
const sf::Color panelEdge(255, 255, 255, 60);
const sf::Color gold(255, 230, 140, 255);
// View units a name tag, a standings row and the Together line may take.
constexpr float nameTagWidth = 200;
constexpr float standingsWidth = 300;
constexpr float togetherLineWidth = 440;

} // namespace

namespace mp
{

std::string clockText(float seconds)
{
    const int whole = std::max(0, static_cast<int>(std::ceil(seconds)));
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

sf::Color lightenTag(sf::Color colour)
{
    const auto lift = [](std::uint8_t c) { return static_cast<std::uint8_t>(c + (255 - c) * 0.45f); };
    return {lift(colour.r), lift(colour.g), lift(colour.b), lift(colour.a)};
}

std::string countdownText(float secondsLeft)
{
    const int figure = static_cast<int>(std::ceil(secondsLeft - 0.5f));
    return figure < 1 ? "GO!" : std::to_string(figure);
}

unsigned countdownSize(float secondsLeft)
{
    const float fraction = secondsLeft - std::floor(secondsLeft);
    return static_cast<unsigned>((1.0f + 0.4f * fraction) * 70.0f);
}

} // namespace mp

// The game's match figures as the HUD reads them.
MatchHudFigures ZentTimewheel::matchHudFigures() const
{
    MatchHudFigures figures;
    figures.lives = matchPlay.fighter.lives;
    figures.countdown = matchPlay.countdown;
    figures.matchClock = matchPlay.matchClock;
    figures.eliminated = matchPlay.fighter.eliminated;
    figures.finished = matchPlay.finished;
    figures.matchRound = matchPlay.matchRound;
    figures.levelName = matchLevel.name;
    return figures;
}

void ZentTimewheel::drawMatchHud()
{
    if (!matchPlay.inMatch)
        return;
    drawMatchHudWith(matchHudFigures());
}

// The mode's panel keeps its place; the texts that come and go then take the
// free places nearest their own, clear of the play HUD drawn before them.
void ZentTimewheel::drawMatchHudWith(const MatchHudFigures& figures)
{
    withHudFlow([&] {
        drawMatchPanels(figures);
        drawMatchNotes(figures);
    });
}

void ZentTimewheel::drawMatchPanels(const MatchHudFigures& figures)
{
    if (matchPlay.matchMode == mp::modeBattle)
        drawBattlePanel(figures);
    else if (mp::isRace(matchPlay.matchMode))
        drawRacePanel(figures);
}

// The earlier in this list keeps its place when two would meet; name tags
// come last, as they follow the players from frame to frame.
void ZentTimewheel::drawMatchNotes(const MatchHudFigures& figures)
{
    const HudBand band;
    drawMatchCountdown(figures);
    if (figures.eliminated)
        placeOnHud(band, [&] { drawText("You're out - watching the battle", {480, 120}, 22,
                                        sf::Color(255, 160, 160, 255), alignCentre, 3, shadow); });
    const bool race = mp::isRace(matchPlay.matchMode);
    if (race && localPlayers[0].state.spunOutTime > 0.0f)
        placeOnHud(band, [&] { drawText("Spun out!", {480, 200}, 30, sf::Color(255, 200, 90, 255), alignCentre, 3,
                                        shadow); });
    if (race && figures.finished)
        placeOnHud(band, [&] { drawText("Waiting for the others to finish...", {480, 96}, 17, sf::Color::White,
                                        alignCentre, 2, shadow); });
    if (matchPlay.matchMode != mp::modeBattle && !race)
        placeOnHud(band, [&] { drawTogetherLine(); });
    placeOnHud(band, [&] { drawMatchTicker(); });
    drawNameTags();
}

// The ticker notes, oldest first, each fading over its last second and
// fitted to the width of the view.
void ZentTimewheel::drawMatchTicker()
{
    float y = 140;
    for (const TickerNote& note : matchPlay.ticker)
    {
        const auto alpha = static_cast<std::uint8_t>(std::clamp(note.timeLeft, 0.0f, 1.0f) * 255.0f);
        drawTextIn(hudTextWidth, note.text, {480, y}, 16, sf::Color(255, 255, 255, alpha), alignCentre, 2, shadow);
        y += 22;
    }
}

// Each tag takes the free place nearest its player's, clear of the panels;
// a tag whose player is outside the view, or that finds no place, waits.
void ZentTimewheel::drawNameTags()
{
    for (const NameTag& tag : nameTags)
    {
        const sf::Vector2i pixel(static_cast<int>(tag.screenX), static_cast<int>(tag.screenY));
        const sf::Vector2f at = target ? target->mapPixelToCoords(pixel, view)
                                       : sf::Vector2f(static_cast<float>(pixel.x), static_cast<float>(pixel.y));
        if (at.x < 0.0f || at.x > viewWidth || at.y < 0.0f || at.y > viewHeight)
            continue;
        placeOnHud(HudBand{0.0f, viewHeight, false}, [&] { drawNameTag(tag, at); });
    }
}

// The name over its hearts, kept inside the view left and right.
void ZentTimewheel::drawNameTag(const NameTag& tag, sf::Vector2f at)
{
    const FittedText name = fitToBox(tag.name, 15, 2, TextBox{nameTagWidth, 1});
    const float half = 0.5f * textWidth(name.lines.front(), name.size, 2) + 2;
    const float x = std::clamp(at.x, std::max(half, 28.0f), viewWidth - std::max(half, 28.0f));
    drawFitted(name, {x, at.y - 22}, 0, mp::lightenTag(tag.color), alignCentre, 2, shadow);
    if (matchPlay.matchMode != mp::modeBattle)
        return;
    for (int j = 0; j < 3; ++j)
    {
        const sf::Color heart = j < tag.hearts ? sf::Color(255, 60, 90, 255) : sf::Color(60, 40, 50, 160);
        drawHeartIcon({x - 26 + 18.0f * static_cast<float>(j), at.y - 2}, 8, heart);
    }
}

void ZentTimewheel::drawBattlePanel(const MatchHudFigures& figures)
{
    drawRect({360, 8}, {240, 50}, panelFill, panelEdge, 1.5f);
    drawText(mp::clockText(mp::battleTimeLimit - mpSession.matchTime), {480, 10}, 24, sf::Color::White, alignCentre,
             2, shadow);
    const mp::Player* own = mpSession.findPlayer(mpSession.myId);
    const int livesLeft = std::max(figures.lives, 0);
    drawText("Lives " + std::to_string(livesLeft) + "     KOs " + std::to_string(own ? own->knockouts : 0), {480, 36},
             14, sf::Color(255, 220, 120, 255), alignCentre, 1, shadow);
    drawStandings();
}

namespace
{

// The standings' rows, each name fitted so its figures are kept, and the
// panel they sit on at the top right; no panel without players.
struct Standings
{
    std::vector<FittedText> rows;
    sf::FloatRect panel;
};

Standings layoutStandings(const ZentTimewheel& game)
{
    Standings standings;
    const std::vector<mp::Player>& players = game.mpSession.players;
    if (players.empty())
        return standings;
    float widest = 0;
    for (const mp::Player& player : players)
    {
        const std::string figures = "   " + std::to_string(player.lives) +
                                    (player.lives == 1 ? " life  " : " lives  ") + std::to_string(player.knockouts) +
                                    " KO";
        standings.rows.push_back(game.fitToBox(player.name, 13, 1.5f, TextBox{standingsWidth, 1}, figures));
        widest = std::max(widest, game.textWidth(standings.rows.back().lines.front(), standings.rows.back().size, 1.5f));
    }
    const float height = 18.0f * static_cast<float>(players.size()) + 6;
    standings.panel = compat::makeRect(944 - widest - 8, 64, widest + 16, height);
    return standings;
}

} // namespace

sf::FloatRect ZentTimewheel::standingsPanel() const
{
    if (!matchPlay.inMatch || matchPlay.matchMode != mp::modeBattle)
        return {};
    return layoutStandings(*this).panel;
}

// The standings, bots included, in lobby order, on a panel of their own at
// the top right; a long name is fitted so every row keeps its figures.
void ZentTimewheel::drawStandings()
{
    const Standings standings = layoutStandings(*this);
    if (standings.rows.empty())
        return;
    const sf::FloatRect& panel = standings.panel;
    drawPanel({compat::rectLeft(panel), compat::rectTop(panel)}, {compat::rectWidth(panel), compat::rectHeight(panel)},
              panelFill);
    float y = 70;
    for (std::size_t k = 0; k < standings.rows.size(); ++k)
    {
        const mp::Player& player = mpSession.players[k];
        const sf::Color colour = player.lives <= 0                ? sf::Color(165, 165, 175, 255)
                                 : player.id == mpSession.myId ? gold
                                                                  : sf::Color(235, 235, 250, 255);
        drawFitted(standings.rows[k], {944, y}, 0, colour, alignRight, 1.5f, shadow);
        y += 18;
    }
}

void ZentTimewheel::drawRacePanel(const MatchHudFigures& figures)
{
    drawRect({350, 8}, {260, 50}, panelFill, panelEdge, 1.5f);
    const int place = std::max(mpSession.racePlace(mpSession.myId), 1);
    const std::string headline = figures.finished ? "Finished!" : mp::placeText(place) + " place";
    drawText(headline, {480, 10}, 24, gold, alignCentre, 2, shadow);
    drawText(mp::clockText(figures.matchClock) + "   " + (matchPlay.matchMode == mp::modeAttackRace ? "Attack Race" : "Race"),
             {480, 38}, 14, sf::Color::White, alignCentre, 1, shadow);
}

// "Together with" and the other players' names, right-aligned under the top
// right corner, on up to three lines.
void ZentTimewheel::drawTogetherLine()
{
    std::string names;
    for (const mp::Player& player : mpSession.players)
    {
        if (player.id == mpSession.myId)
            continue;
        names += (names.empty() ? "" : ", ") + player.name;
    }
    const FittedText line = fitToBox("Together with " + (names.empty() ? std::string("nobody yet") : names), 14, 2,
                                     TextBox{togetherLineWidth, 3});
    drawFitted(line, {940, 112}, 18, sf::Color(200, 255, 220, 255), alignRight, 2, shadow);
}

// The start countdown with the match title and the mode's blurb, then the
// fading "GO!"; each in the free place nearest the middle of the view.
void ZentTimewheel::drawMatchCountdown(const MatchHudFigures& figures)
{
    const HudBand band;
    const float t = figures.countdown;
    if (t > 0.0f)
    {
        const auto mode = static_cast<std::uint8_t>(std::clamp(matchPlay.matchMode, 0, 3));
        const std::string title = matchPlay.matchMode == mp::modeBattle ? "Battle in " + figures.levelName
                                                                        : mp::modeName(mode) + ": " + figures.levelName;
        placeOnHud(band, [&] {
            drawText(mp::countdownText(t), {480, 170}, mp::countdownSize(t), sf::Color(255, 240, 150, 255),
                     alignCentre, 5, shadow);
            drawTextIn(hudTextWidth, title, {480, 280}, 22, sf::Color::White, alignCentre, 3, shadow);
            drawTextIn(hudTextWidth, mp::modeBlurb(mode), {480, 314}, 16, sf::Color(220, 230, 255, 255), alignCentre,
                       2, shadow);
        });
        return;
    }
    if (figures.matchClock < 1.0f && matchPlay.matchMode != mp::modeTogether)
    {
        const auto alpha = static_cast<std::uint8_t>((1.0f - figures.matchClock) * 255.0f);
        placeOnHud(band, [&] { drawText("GO!", {480, 170}, 70, sf::Color(255, 240, 150, alpha), alignCentre, 5,
                                        shadow); });
    }
}
