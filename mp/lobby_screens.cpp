// The 2D overlays of the multiplayer screens: the MultiplayerMenu, the Lobby
// (joining and open) and the MatchResults table. They read the session and
// only rebuild the button list; the buttons' actions are in multiplayer_menu.cpp.
#include "core/game.hpp"
#include "mp/lobby_screens.hpp"
#include "mp/text_entry.hpp"
#include "render/model_drawer.hpp"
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

const Hero& heroRow(int heroIndex)
{
    return heroTable()[static_cast<std::size_t>(std::clamp(heroIndex, 0, heroCount() - 1))];
}

// "", ".", "..", "..." stepping three times a second.
std::string dots(float seconds)
{
    return std::string(static_cast<std::size_t>(static_cast<int>(seconds * 3.0f) % 4), '.');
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
    // The error sits under the blurb, between the Back and "Battle vs Bots" buttons.
    const std::vector<std::string> lines = wrapText(mpSession.error, 15, 400);
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(lines[i], {390, 483 + 18.0f * static_cast<float>(i)}, 15, sf::Color(255, 140, 140, 255),
                 alignCentre, 1, shadow);
}

void ZentTimewheel::drawLobby()
{
    const mp::Session& session = mpSession;
    if (!session.active())
    {
        drawHeading("Joining " + session.code + dots(time), session.online
                                                               ? "Finding the lobby through the online relay..."
                                                               : "Joining a lobby on your Wi-Fi...");
        drawText(session.status, {480, 200}, 16, sf::Color(220, 230, 255, 255), alignCentre, 2, shadow);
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
        drawText(session.code.empty() ? "Getting it" + dots(time) : session.code, {46, 74}, 34, codeGold, alignLeft,
                 2, shadow);
    }
    const std::vector<std::string> status = wrapText(session.status, 13, 440);
    for (std::size_t i = 0; i < std::min<std::size_t>(status.size(), 2); ++i)
        drawText(status[i], {46, 138 + 17.0f * static_cast<float>(i)}, 13, softGrey, alignLeft, 1, shadow);
    drawText("Players " + std::to_string(session.players.size()) + " / " + std::to_string(lobbyPlayerLimit),
             {46, 184}, 16, paleBlue, alignLeft, 2, shadow);
    drawLobbyPlayers();
    drawLobbyOptions();

    // The buttons, with level bars over the bot level buttons.
    buildMenu();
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
// each fades out over its last second.
void ZentTimewheel::drawLobbyTicker()
{
    const float top = mpSession.role == mp::roleHost ? 474.0f : 360.0f;
    for (std::size_t k = 0; k < matchPlay.ticker.size(); ++k)
    {
        const TickerNote& note = matchPlay.ticker[k];
        const auto alpha = static_cast<std::uint8_t>(std::clamp(note.timeLeft, 0.0f, 1.0f) * 255.0f);
        drawText(note.text, {730, top + 17.0f * static_cast<float>(k)}, 13, sf::Color(255, 255, 255, alpha),
                 alignCentre, 1, shadow);
    }
}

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
        drawCircle({50, y + 2}, 11, toColour(row.colour));
        drawText(player.name, {82, y}, 19, me ? gold : sf::Color::White, alignLeft, 2, shadow);
        if (player.bot && botRows)
        {
            drawRect({372, y + 26}, {84, 4}, levelColor(player.level), sf::Color::Transparent, 0);
        }
        else if (player.bot)
        {
            drawText("(" + row.name + ", bot, " + mp::botLevelName(player.level) + ")", {270, y + 3}, 14,
                     levelColor(player.level), alignLeft, 2, shadow);
        }
        else
        {
            const std::string about = "(" + row.name + (player.id == 0 ? ", host" : "") + (me ? ", you" : "") + ")";
            drawText(about, {270, y + 3}, 14, sf::Color(190, 190, 215, 255), alignLeft, 2, shadow);
        }
        if (session.started && player.poseRound == session.round && (player.flags & 0x1) != 0 && player.poseAge < 2)
            drawText("playing", {480, y + 3}, 13, sf::Color(140, 255, 190, 255), alignRight, 2, shadow);
    }
}

// The right column: mode and map, the mode's blurb and the hints.
void ZentTimewheel::drawLobbyOptions()
{
    const mp::Session& session = mpSession;
    std::string headline = mp::modeName(session.mode) + ":  " + mp::matchMapName(session.mode, session.map);
    if (session.mode == mp::modeTogether)
        headline += "  (" + mp::regionLabel(session.part) + ")";
    drawText(headline, {730, 30}, 19, gold, alignCentre, 2, shadow);
    const std::vector<std::string> blurb = wrapText(mp::modeBlurb(session.mode), 15, 380);
    for (std::size_t i = 0; i < blurb.size(); ++i)
        drawText(blurb[i], {730, 60 + 20.0f * static_cast<float>(i)}, 15, sf::Color(220, 230, 255, 255),
                 alignCentre, 1, shadow);
    if (session.mode == mp::modeBattle)
        drawText("3 lives each. Hearts and shields come back after a while.", {730, 120}, 13, softGrey, alignCentre,
                 1, shadow);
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
            drawText("Pick Battle to add bots", {730, 360}, 14, softGrey, alignCentre, 1, shadow);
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
    if (matchPlay.matchMode == mp::modeTogether)
    {
        const bool cleared = !sorted.empty() && sorted[0].finishTime > 0.0f;
        drawHeading(cleared ? "Chapter cleared together!" : "Back from the chapter",
                    "Together: " + mp::matchMapName(mp::modeTogether, mpSession.map));
    }
    else
    {
        static const char* const modes[] = {"Together", "Race", "Battle", "Attack Race"};
        drawHeading(sorted.empty() ? "Results" : sorted[0].name + " wins!",
                    std::string(modes[std::clamp(matchPlay.matchMode, 0, 3)]) + ":  " + mapName);
    }
    const float rows = static_cast<float>(sorted.size());
    drawRect({170, 110}, {620, 44 * rows + 70}, sf::Color(12, 10, 30, 210), sf::Color(255, 255, 255, 60), 1.5f);

    const sf::Color head(200, 200, 230, 255);
    const bool battle = matchPlay.matchMode == mp::modeBattle;
    const bool race = matchPlay.matchMode == mp::modeRace || matchPlay.matchMode == mp::modeAttackRace;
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

    for (std::size_t i = 0; i < sorted.size(); ++i)
    {
        const mp::Player& player = sorted[i];
        const float y = 150 + 44.0f * static_cast<float>(i);
        const bool me = player.id == mpSession.myId;
        const sf::Color colour = i == 0 ? sf::Color(255, 220, 90, 255) : me ? sf::Color(170, 230, 255, 255)
                                                                             : sf::Color::White;
        drawText(resultPlace(player.place), {196, y}, 24, colour, alignLeft, 2, shadow);
        drawCircle({270, y + 6}, 10, toColour(heroRow(player.hero).colour));
        drawText(botLabel(player) + (me ? "  (you)" : ""), {298, y + 2}, 20, colour, alignLeft, 2, shadow);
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
