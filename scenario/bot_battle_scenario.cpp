// "botbattle": an offline practice Battle against bots. Player 1 is played by
// the battle autopilot (pre-update hook), or with ZENTTW_VSWATCH only watches
// while the bots fight it out; the scenario opens the lobby, starts the match
// and reports every player's result.
#include "core/game.hpp"
#include "core/env.hpp"
#include "mp/match/bots.hpp"
#include "scenario/bot_battle.hpp"
#include "scenario/run_log.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <sstream>

namespace
{
// Seconds "botbattle" may spend in one phase before it gives up.
constexpr float botBattlePhaseLimit = 220.0f;
}  // namespace

std::vector<std::pair<int, int>> botBattleSeats(const std::string& text)
{
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::replace(spaced.begin(), spaced.end(), ':', ' ');
    std::istringstream in(spaced);
    std::vector<std::pair<int, int>> seats;
    int hero = 0;
    int level = 0;
    while (in >> hero >> level)
        seats.emplace_back(std::clamp(hero, 0, heroCount() - 1), std::clamp(level, 0, 2));
    return seats;
}

void ZentTimewheel::setBotBattlePhase(int phase)
{
    scenario.botBattlePhase = phase;
    scenario.stepTime = 0.0f;
}

void ZentTimewheel::runScenarioBotBattle()
{
    switch (scenario.botBattlePhase)
    {
    case 0:
        openBotBattleLobby();
        setBotBattlePhase(1);
        break;
    case 1:
        if (scenario.stepTime > 1.5f)
        {
            saveScreenshot("bots_lobby");
            mpSession.startMatch();
            setBotBattlePhase(2);
        }
        break;
    case 2:
        if (screen == Screen::Play)
            watchBotBattle();
        if (screen == Screen::MatchResults)
            setBotBattlePhase(3);
        break;
    case 3:
        if (scenario.stepTime > 1.5f)
        {
            saveScreenshot("bots_results");
            for (const mp::Player& player : mpSession.players)
                logLine("  result: " + botLabel(player) + " place " + std::to_string(player.place) + " kos " +
                        std::to_string(player.knockouts) + " falls " + std::to_string(player.falls) + " lives " +
                        std::to_string(player.lives));
            logLine("  hits judged " + std::to_string(mpSession.hitsJudged) + " refused " +
                    std::to_string(mpSession.hitsRefused));
            running = false;
        }
        break;
    default:
        break;
    }
    if (running && scenario.stepTime > botBattlePhaseLimit)
    {
        logLine("timeout at step " + std::to_string(scenario.botBattlePhase));
        running = false;
    }
}

// Phase 0: the practice lobby with the Battle options and the listed bots.
void ZentTimewheel::openBotBattleLobby()
{
    playerHero = envIndex("ZENTTW_HERO", heroCount(), "hero");
    playerName = "You";
    multiplayerScenarioSetup();
    mpSession.practice(playerName, playerHero);
    mpSession.mode = mp::modeBattle;
    mpSession.map = envInt("ZENTTW_MAP");
    mpSession.part = 0;
    if (mpSession.role == mp::roleHost)
        mpSession.sendState();
    for (const auto& [botHero, botLevel] : botBattleSeats(getEnv("ZENTTW_BOTS")))
    {
        addBotHero = botHero;
        addBotLevel = botLevel;
        addLobbyBot();
    }
    addBotHero = -1;
    addBotLevel = 1;
    switchScreen(Screen::Lobby);
    playMusic("title");
    const auto botCount = std::count_if(mpSession.players.begin(), mpSession.players.end(),
                                    [](const mp::Player& player) { return player.bot; });
    logLine("practice lobby with " + std::to_string(botCount) + " bots");
}

// Phase 2 on Play: with ZENTTW_VSWATCH player 1 gives up its lives once the
// countdown is over; two screenshots of the fight.
void ZentTimewheel::watchBotBattle()
{
    if (envFlag("ZENTTW_VSWATCH") && matchPlay.countdown <= 0.0f && !matchPlay.fighter.eliminated)
    {
        for (int life = 0; life < matchPlay.fighter.lives; ++life)
            mpSession.reportKnockout(mpSession.myId);
        matchPlay.fighter.lives = 0;
        matchPlay.fighter.eliminated = true;
    }
    if (scenario.stepTime > 6.0f && scenario.matchCount == 0)
    {
        saveScreenshot("bots_fight_1");
        scenario.matchCount = 1;
    }
    else if (scenario.stepTime > 14.0f && scenario.matchCount == 1)
    {
        saveScreenshot("bots_fight_2");
        scenario.matchCount = 2;
    }
}
