// The 2D overlays of the multiplayer screens: the MultiplayerMenu, the Lobby
// (joining and open) and the MatchResults table. They read the session and
// only rebuild the button list; the buttons' actions are in multiplayer_menu.cpp.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "mp/lobby_screens.hpp"
#include "mp/text_entry.hpp"
#include "render/model_drawer.hpp"
#include "ui/hud.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{

constexpr int lobbyPlayerLimit = 6;
const sf::Color shadow(0, 0, 0, 200);
const sf::Color paleBlue(200, 210, 240, 255);
const sf::Color softGrey(200, 200, 225, 255);
const sf::Color gold(255, 230, 140, 255);
// The lobby's columns, view units: the panel's texts, the player rows' name
// and note columns, the right column of options.
constexpr float panelTextWidth = 440;
constexpr float playerNoteLeft = 270;
constexpr float botButtonsLeft = 236;
constexpr float columnGap = 8;
constexpr float optionsCentre = 730;
constexpr float optionsWidth = 440;

const Hero& heroRow(int heroIndex)
{
    return heroTable()[static_cast<std::size_t>(std::clamp(heroIndex, 0, heroCount() - 1))];
}

// "", ".", "..", "..." stepping three times a second.
std::string dots(double seconds)
{
    return std::string(static_cast<std::size_t>(static_cast<long long>(seconds * 3.0) % 4), '.');
}

std::string resultPlace(int place)
{
    return place <= 0 ? "-" : mp::placeText(place);
}

std::string raceTime(float seconds)
{
    if (seconds <= 0.0f)
        return "didn't finish";
    const int hundredths = static_cast<int>(seconds * 100.0f);
    const int minutes = hundredths / 6000;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%02d", minutes, hundredths / 100 - 60 * minutes, hundredths % 100);
    return text;
}

// A name fitted into its column, kept on the middle of its row when it had
// to shrink.
void drawRowText(ZentTimewheel& game, const FittedText& fitted, sf::Vector2f position, unsigned rowSize,
                 sf::Color colour)
{
    position.y += std::round(0.5f * static_cast<float>(rowSize - fitted.size));
    game.drawFitted(fitted, position, 0, colour, alignLeft, 2, shadow);
}

// How far below a text's top the middle of its capitals lies: a dot beside
// a name sits there, wherever the font puts its glyphs under the top.
float capitalsMiddle(const ZentTimewheel& game, unsigned size)
{
    const sf::FloatRect capital = game.measureText("H", size, 0);
    return compat::rectTop(capital) + 0.5f * compat::rectHeight(capital);
}

// The bottom of the lowest option button of the lobby's right column (hero,
// mode, map, starting region).
float optionsBottom(const std::vector<Button>& buttons)
{
    float bottom = 0;
    for (const Button& button : buttons)
    {
        if (button.id >= 1 && button.id <= 4)
            bottom = std::max(bottom, button.y + button.height);
    }
    return bottom;
}

// The left edge of the leftmost button beside a player row's note, from
// `from` on; `limit` when none stands there.
float rowButtonsLeft(const std::vector<Button>& buttons, float rowTop, float rowBottom, float from, float limit)
{
    for (const Button& button : buttons)
    {
        if (button.x >= from && button.y < rowBottom && button.y + button.height > rowTop)
            limit = std::min(limit, button.x);
    }
    return limit;
}

} // namespace

sf::Color levelColor(int level)
{
    if (level <= 0)
        return {90, 200, 100, 255};
    if (level == 1)
        return {220, 170, 40, 255};
    return {220, 70, 70, 255};
}

// Unplaced players (place 0) after the placed ones; ties keep lobby order.
std::vector<mp::Player> resultsOrder(const std::vector<mp::Player>& players)
{
    std::vector<mp::Player> sorted = players;
    std::stable_sort(sorted.begin(), sorted.end(), [](const mp::Player& a, const mp::Player& b) {
        return (a.place != 0 ? a.place : 99) < (b.place != 0 ? b.place : 99);
    });
    return sorted;
}

void ZentTimewheel::drawMultiplayerMenu()
{
    drawHeading("Multiplayer", "Up to " + std::to_string(lobbyPlayerLimit) +
                                   " players: Together, Race, Battle and Attack Race");
    const sf::FloatRect help =
        drawText("Every spell is open in multiplayer. In a Battle, Multi takes a heart from everyone in reach.",
                 {480, 466}, 12, paleBlue, alignCentre, 1, shadow);
    buildMenu();
    drawButtons();
    if (mpSession.foundLobbies.empty())
        drawText("Lobbies on your Wi-Fi show up here...", {480, 392}, 15, sf::Color(170, 170, 200, 255), alignCentre,
                 2, shadow);
    drawText("Local: friends on the same Wi-Fi.   Global: friends anywhere, through a free online relay.",
             {480, 446}, 13, paleBlue, alignCentre, 1, shadow);
    if (mpSession.error.empty())
        return;
    // The error sits under the blurb, between the Back and "Battle vs Bots"
    // buttons: its rim starts a gap below the blurb's, and it takes the lines
    // that fit down to the view's bottom edge (a host's refusal may be long).
    constexpr float pitch = 18;
    constexpr float gap = 8;
    const float top = compat::rectTop(help) + compat::rectHeight(help) + gap;
    const int lines = std::max(1, static_cast<int>((viewHeight - top) / pitch));
    const FittedText error = fitToBox(mpSession.error, 15, 1, TextBox{400, lines});
    if (error.lines.empty())
        return;
    const float rimTop = compat::rectTop(measureText(error.lines.front(), error.size, 1));
    drawFitted(error, {390, top - rimTop}, pitch, sf::Color(255, 140, 140, 255), alignCentre, 1, shadow);
}

void ZentTimewheel::drawLobby()
{
    const mp::Session& session = mpSession;
    if (!session.active())
    {
        drawHeading("Joining " + session.code + dots(time), session.online
                                                               ? "Finding the lobby through the online relay..."
                                                               : "Joining a lobby on your Wi-Fi...");
        drawTextIn(hudTextWidth, session.status, {480, 200}, 16, sf::Color(220, 230, 255, 255), alignCentre, 2,
                   shadow);
        buildMenu();
        drawButtons();
        return;
    }

    // The left panel: lobby kind, invite code, status and players.
    drawPanel({30, 16}, {470, 446}, sf::Color(12, 10, 30, 210));
    const std::string kind = session.practiceMode ? "Practice - just you and the bots"
                             : session.online     ? "Global lobby - over the internet"
                                                  : "Local lobby - same Wi-Fi";
    drawText(kind, {46, 24}, 16, paleBlue, alignLeft, 2, shadow);
    const sf::Color codeGold(255, 220, 110, 255);
    if (session.practiceMode)
    {
        drawText("BATTLE VS BOTS", {46, 66}, 34, codeGold, alignLeft, 2, shadow);
    }
    else
    {
        drawText("Invite code", {46, 52}, 14, sf::Color(170, 170, 200, 255), alignLeft, 2, shadow);
        drawTextIn(panelTextWidth, session.code.empty() ? "Getting it" + dots(time) : session.code, {46, 74}, 34,
                   codeGold, alignLeft, 2, shadow);
    }
    drawFitted(fitToBox(session.status, 13, 1, TextBox{panelTextWidth, 2}), {46, 138}, 17, softGrey, alignLeft, 1,
               shadow);
    drawText("Players " + std::to_string(session.players.size()) + " / " + std::to_string(lobbyPlayerLimit),
             {46, 184}, 16, paleBlue, alignLeft, 2, shadow);
    // The buttons are laid out first: the texts beside them go round them.
    buildMenu();
    drawLobbyPlayers();
    drawLobbyOptions();

    // The buttons, with level bars over the bot level buttons.
    drawButtons();
    for (const Button& button : buttons)
    {
        int barLevel = -1;
        if (button.id == 22)
            barLevel = addBotLevel;
        else if (button.id >= 300 && button.id <= 399 &&
                 static_cast<std::size_t>(button.id - 300) < session.players.size())
            barLevel = session.players[static_cast<std::size_t>(button.id - 300)].level;
        if (barLevel >= 0)
            drawRect({button.x + 4, button.y + button.height - 8}, {button.width - 8, 5}, levelColor(barLevel),
                     sf::Color::Transparent, 0);
    }
    drawLobbyTicker();
}

// The match ticker's notes, oldest first, under the buttons on the right;
// each fades out over its last second. A note may take two lines while the
// room under the buttons holds them all.
void ZentTimewheel::drawLobbyTicker()
{
    const std::vector<TickerNote>& ticker = matchPlay.ticker;
    if (ticker.empty())
        return;
    float y = mpSession.role == mp::roleHost ? 470.0f : 360.0f;
    constexpr float pitch = 17.0f;
    constexpr float lineHeight = 16.0f;  // a line's box at size 13 with its outline
    const int roomLines = static_cast<int>((viewHeight - lineHeight - y) / pitch) + 1;
    const int linesEach = std::clamp(roomLines / static_cast<int>(ticker.size()), 1, 2);
    for (const TickerNote& note : ticker)
    {
        const auto alpha = static_cast<std::uint8_t>(std::clamp(note.timeLeft, 0.0f, 1.0f) * 255.0f);
        const FittedText lines = fitToBox(note.text, 13, 1, TextBox{optionsWidth, linesEach});
        drawFitted(lines, {optionsCentre, y}, pitch, sf::Color(255, 255, 255, alpha), alignCentre, 1, shadow);
        y += pitch * static_cast<float>(lines.lines.size());
    }
}

// Each row: the hero's colour, the name in its column, then the note on the
// player (or the bot's buttons) and, in a match, "playing" at the right.
void ZentTimewheel::drawLobbyPlayers()
{
    const mp::Session& session = mpSession;
    const bool botRows = session.role == mp::roleHost && session.mode == mp::modeBattle && !session.started;
    for (std::size_t j = 0; j < session.players.size(); ++j)
    {
        const mp::Player& player = session.players[j];
        const float y = 212 + 38.0f * static_cast<float>(j);
        const Hero& row = heroRow(player.hero);
        const bool me = player.id == session.myId;
        // The host's "Send away" may stand at the row's end.
        float noteRight = rowButtonsLeft(buttons, y, y + 32, playerNoteLeft, 490 + columnGap) - columnGap;
        if (session.started && mp::hasRecentPose(player, session.round, mp::posePlayingAge))
        {
            const sf::FloatRect playing =
                drawText("playing", {480, y + 3}, 13, sf::Color(140, 255, 190, 255), alignRight, 2, shadow);
            noteRight = compat::rectLeft(playing) - columnGap;
        }
        drawCircle({50, y + capitalsMiddle(*this, 19)}, 11, toColour(row.colour));
        const bool buttonsBeside = player.bot && botRows;
        const float nameRight = (buttonsBeside ? botButtonsLeft : playerNoteLeft) - columnGap;
        drawRowText(*this, fitToBox(player.name, 19, 2, TextBox{nameRight - 82, 1}), {82, y}, 19,
                    me ? gold : sf::Color::White);
        if (buttonsBeside)
        {
            drawRect({372, y + 26}, {84, 4}, levelColor(player.level), sf::Color::Transparent, 0);
            continue;
        }
        const std::string about = player.bot ? ", bot, " + mp::botLevelName(player.level) + ")"
                                             : std::string(player.id == 0 ? ", host" : "") + (me ? ", you" : "") + ")";
        drawTextIn(noteRight - playerNoteLeft, "(" + row.name, {playerNoteLeft, y + 3}, 14,
                   player.bot ? levelColor(player.level) : sf::Color(190, 190, 215, 255), alignLeft, 2, shadow, about);
    }
}

// The right column: mode and map (a Together lobby's starting region on a
// line of its own when both do not fit one), the mode's blurb under them,
// and the hints under the option buttons.
void ZentTimewheel::drawLobbyOptions()
{
    const mp::Session& session = mpSession;
    const std::string place = mp::modeName(session.mode) + ":  " + mp::matchMapName(session.mode, session.map);
    std::vector<std::string> headline = {place};
    if (session.mode == mp::modeTogether)
    {
        const std::string region = "(" + mp::regionLabel(session.part).append(")");
        if (textWidth(place + "  " + region, 19, 2) <= optionsWidth)
            headline = {place + "  " + region};
        else
            headline.push_back(region);
    }
    float y = 30;
    for (const std::string& line : headline)
    {
        drawTextIn(optionsWidth, line, {optionsCentre, y}, 19, gold, alignCentre, 2, shadow);
        y += 24;
    }
    y += 6;
    for (const std::string& line : wrapText(mp::modeBlurb(session.mode), 15, 380))
    {
        drawText(line, {optionsCentre, y}, 15, sf::Color(220, 230, 255, 255), alignCentre, 1, shadow);
        y += 20;
    }
    if (session.mode == mp::modeBattle)
        drawTextIn(optionsWidth, "3 lives each. Hearts and shields come back after a while.", {optionsCentre, y + 20},
                   13, softGrey, alignCentre, 1, shadow);
    if (session.role == mp::roleHost)
    {
        const bool roomForBots = static_cast<int>(session.players.size()) < lobbyPlayerLimit;
        if (session.mode == mp::modeBattle && !session.started && roomForBots)
        {
            drawText("Add a bot: pick its hero and difficulty, then press + Add bot", {730, 392}, 12, softGrey,
                     alignCentre, 1, shadow);
            drawRect({830, 380}, {90, 4}, levelColor(addBotLevel), sf::Color::Transparent, 0);
        }
        else if (session.mode != mp::modeBattle && !session.started)
        {
            drawText("Pick Battle to add bots", {optionsCentre, optionsBottom(buttons) + 8}, 14, softGrey,
                     alignCentre, 1, shadow);
        }
    }
    else
    {
        drawText(session.started ? "A match is going on - you'll join the next one." : "Waiting for the host to start...",
                 {730, 300}, 17, sf::Color::White, alignCentre, 2, shadow);
    }
}

void ZentTimewheel::drawMatchResults()
{
    const std::vector<mp::Player> sorted = resultsOrder(mpSession.players);
    const std::string mapName = mp::matchMapName(matchPlay.matchMode, mpSession.map);
    // A race is won at the goal: where nobody reached it, nobody is named.
    const bool winner = !sorted.empty() && (!mp::isRace(matchPlay.matchMode) || sorted[0].finishTime > 0.0f);
    if (matchPlay.matchMode == mp::modeTogether)
    {
        const bool cleared = !sorted.empty() && sorted[0].finishTime > 0.0f;
        drawHeading(cleared ? "Chapter cleared together!" : "Back from the chapter",
                    "Together: " + mp::matchMapName(mp::modeTogether, mpSession.map));
    }
    else
    {
        static const char* const modes[] = {"Together", "Race", "Battle", "Attack Race"};
        drawHeading(winner ? sorted[0].name + " wins!" : "Results",
                    std::string(modes[std::clamp(matchPlay.matchMode, 0, 3)]) + ":  " + mapName);
    }
    const float rows = static_cast<float>(sorted.size());
    drawRect({170, 110}, {620, 44 * rows + 70}, sf::Color(12, 10, 30, 210), sf::Color(255, 255, 255, 60), 1.5f);

    const sf::Color head(200, 200, 230, 255);
    const bool battle = matchPlay.matchMode == mp::modeBattle;
    const bool race = mp::isRace(matchPlay.matchMode);
    drawText("Place", {190, 120}, 14, head, alignLeft, 2, shadow);
    drawText("Player", {270, 120}, 14, head, alignLeft, 2, shadow);
    if (battle)
    {
        drawText("KOs", {560, 120}, 14, head, alignCentre, 2, shadow);
        drawText("Knocked out", {660, 120}, 14, head, alignCentre, 2, shadow);
        drawText("Lives", {750, 120}, 14, head, alignCentre, 2, shadow);
    }
    else if (race)
    {
        drawText("Time", {560, 120}, 14, head, alignLeft, 2, shadow);
    }

    // The name column ends where the next column's widest text begins.
    const float nameRight = battle ? 536 : race ? 550 : 778;
    for (std::size_t i = 0; i < sorted.size(); ++i)
    {
        const mp::Player& player = sorted[i];
        const float y = 150 + 44.0f * static_cast<float>(i);
        const bool me = player.id == mpSession.myId;
        const sf::Color colour = i == 0 && winner ? sf::Color(255, 220, 90, 255)
                                 : me             ? sf::Color(170, 230, 255, 255)
                                                  : sf::Color::White;
        drawText(resultPlace(player.place), {196, y}, 24, colour, alignLeft, 2, shadow);
        drawCircle({270, y + 2 + capitalsMiddle(*this, 20)}, 10, toColour(heroRow(player.hero).colour));
        // A long name is fitted; a bot's level and "(you)" always show.
        const std::string tail = botLabel("", player.bot, player.level) + (me ? "  (you)" : "");
        drawRowText(*this, fitToBox(player.name, 20, 2, TextBox{nameRight - 298, 1}, tail), {298, y + 2}, 20, colour);
        if (battle)
        {
            drawText(std::to_string(player.knockouts), {560, y + 2}, 20, colour, alignCentre, 2, shadow);
            drawText(std::to_string(player.falls), {660, y + 2}, 20, colour, alignCentre, 2, shadow);
            drawText(std::to_string(player.lives), {750, y + 2}, 20, colour, alignCentre, 2, shadow);
        }
        else if (race)
        {
            drawText(raceTime(player.finishTime), {560, y + 2}, 20, colour, alignLeft, 2, shadow);
        }
    }
    buildMenu();
    drawButtons();
}
