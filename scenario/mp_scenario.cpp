// "mp": two or more game instances play multiplayer with nobody at the keys.
// One hosts and hands its invite code over through a small file, the others
// join with it; the host plays the listed modes in turn and every instance
// reports each match. The matches are the ordinary multiplayer code.
#include "core/env.hpp"
#include "core/game.hpp"
#include "mp/net/codes.hpp"
#include "mp/net/messages.hpp"
#include "scenario/mp_scenario.hpp"
#include "scenario/output_folder.hpp"
#include "scenario/run_log.hpp"

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr float waitForPlayers = 120.0f;   // seconds the host waits for its lobby to fill
constexpr float waitForCode = 120.0f;      // seconds a joiner waits for the code file
constexpr float togetherLength = 25.0f;    // match seconds of a Together match
constexpr float matchLimit = 280.0f;       // seconds before the host stops a match
constexpr float countdownLength = 3.5f;    // seconds of a versus countdown
// Seconds into a match at which each instance takes its four screenshots.
constexpr float matchShotTimes[] = {2.0f, 9.0f, 24.0f, 45.0f};
constexpr int matchShotCount = 4;

// "mp" phases. The joiner goes 0, 1, 3, 4; the host 0, 1, 2, then 10, 11, 12
// once per mode, then 20.
enum MpPhase
{
    MpStart = 0,
    MpMenu = 1,
    MpHostWaits = 2,
    MpJoinerWaits = 3,
    MpJoinerPlays = 4,
    MpNextMode = 10,
    MpMatch = 11,
    MpResults = 12,
    MpDone = 20,
};

}  // namespace

std::string scenarioMpRole()
{
    return getEnv("ZENTTW_MP") == "join" ? "join" : "host";
}

std::vector<std::string> splitModeList(const std::string& text)
{
    std::vector<std::string> pieces;
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ','))
        pieces.push_back(piece);
    return pieces;
}

int modeFromName(const std::string& name)
{
    if (name == "battle")
        return mp::modeBattle;
    if (name == "attack")
        return mp::modeAttackRace;
    if (name == "race")
        return mp::modeRace;
    return mp::modeTogether;
}

std::string logModeName(int mode)
{
    switch (mode)
    {
    case mp::modeRace:
        return "race";
    case mp::modeBattle:
        return "battle";
    case mp::modeAttackRace:
        return "attack";
    default:
        return "together";
    }
}

std::string codeFilePath(const std::string& outDir)
{
    const std::string path = getEnv("ZENTTW_CODEFILE");
    return path.empty() ? outDir + "/../mpcode.txt" : path;
}

// The first steps both multiplayer scenarios share: the No Save game with
// multiversal magic, no story, no match, and the lobby or the menu on screen.
void ZentTimewheel::multiplayerScenarioSetup()
{
    currentSave = -1;
    storyMode = false;
    noSaveProgress.hubFlags |= 1;
    matchPlay.inMatch = false;
    editField = 0;
    setScreen(mpSession.role != mp::roleIdle ? Screen::Lobby : Screen::MultiplayerMenu);
}

void ZentTimewheel::setMpPhase(int phase)
{
    scenario.mpPhase = phase;
    scenario.stepTime = 0.0f;
}

void ZentTimewheel::runScenarioMultiplayer()
{
    const std::string role = scenarioMpRole();
    const std::string codePath = codeFilePath(outDir);
    switch (scenario.mpPhase)
    {
    case MpStart:
        startMpScenario(role, codePath);
        break;
    case MpMenu:
        openOrJoinLobby(role);
        break;
    case MpHostWaits:
        waitForLobby(codePath);
        break;
    case MpJoinerWaits:
        joinFromCodeFile(codePath);
        break;
    case MpJoinerPlays:
        watchJoinedLobby();
        break;
    case MpNextMode:
        startNextMode();
        break;
    case MpMatch:
        watchHostedMatch();
        break;
    case MpResults:
        if (scenario.stepTime > 4.0f)
            scenario.mpPhase = MpNextMode;  // the step time runs on
        break;
    case MpDone:
        if (scenario.stepTime > 3.0f)
        {
            logLine("all done");
            mpSession.leave();
            running = false;
        }
        break;
    default:
        break;
    }
    reportMatchProgress(role);
}

void ZentTimewheel::startMpScenario(const std::string& role, const std::string& codePath)
{
    playerHero = envIndex("ZENTTW_HERO", heroCount(), "hero");
    loadPlayerName();
    if (!openCodeFolder(codePath))
        return;
    if (role == "host")
    {
        if (!ownCodeFile(codePath, OwnFileUse::Write))
            return;
        ::unlinkat(codeFolder->get(), splitLastName(codePath).second.c_str(), 0);
    }
    const std::string modes = getEnv("ZENTTW_MODES");
    scenario.modes = splitModeList(modes.empty() ? "battle,attack,together" : modes);
    multiplayerScenarioSetup();
    setMpPhase(MpMenu);
}

// The code file's folder is opened once and checked as the output folder is:
// a folder others could write in would let them hand the joiner a code of
// their own, or turn the host's write into one through their link. A folder
// that fails the check stops the run with a failure. Temporaries of the code
// file that a run which died left there go, as the save folder's do.
bool ZentTimewheel::openCodeFolder(const std::string& codePath)
{
    auto folder = std::make_shared<FolderHandle>();
    const std::string problem = openRunFolder(
        splitLastName(codePath).first, {"the code file's folder", "give ZENTTW_CODEFILE a folder of your own"}, *folder);
    if (!problem.empty())
    {
        logLine("cannot use the code file " + codePath + ": " + problem);
        std::cerr << "ZentTimewheel: " << problem << "; the run stops\n";
        runFailed = true;
        running = false;
        return false;
    }
    const std::string name = splitLastName(codePath).second;
    removeStaleTemporariesIn(folder->get(), [&name](std::string_view file) { return file == name; });
    codeFolder = std::move(folder);
    return true;
}

void ZentTimewheel::openOrJoinLobby(const std::string& role)
{
    if (scenario.stepTime <= 1.0f)
        return;
    saveScreenshot("mp_" + role + "_menu");
    if (role != "host")
    {
        setMpPhase(MpJoinerWaits);
        return;
    }
    if (!mpSession.host(envFlag("ZENTTW_GLOBAL"), playerName, playerHero))
    {
        logLine("couldn't host: " + mpSession.error);
        running = false;
        return;
    }
    switchScreen(Screen::Lobby);
    playMusic("title");
    setMpPhase(MpHostWaits);
}

// The code file is one of the run's own, even in a folder others may add
// files to (a sticky one, as /tmp is): a link or another user's file under
// its name is neither followed, read nor replaced, and the run stops failed.
bool ZentTimewheel::ownCodeFile(const std::string& codePath, OwnFileUse use)
{
    const std::string problem = ownFileProblem(codeFolder->get(), splitLastName(codePath).second, use);
    if (problem.empty())
        return true;
    refuseRunFile(codePath, problem);
    return false;
}

// Host: hand the code over once it is known, then wait for the lobby to fill.
void ZentTimewheel::waitForLobby(const std::string& codePath)
{
    if (!mpSession.code.empty() && !scenario.codeWritten)
    {
        if (!ownCodeFile(codePath, OwnFileUse::Write))
            return;
        writeSaveFileIn(codeFolder, splitLastName(codePath).second, codePath, mpSession.code);
        scenario.codeWritten = true;
        logLine("hosting, code " + mpSession.code + (mpSession.online ? " (global)" : " (local)"));
    }
    const std::string wantedText = getEnv("ZENTTW_PLAYERS");
    const int wanted = wantedText.empty() ? 2 : readLeadingInt(wantedText);
    const int players = static_cast<int>(mpSession.players.size());
    if (players >= wanted && scenario.stepTime > 2.0f)
    {
        saveScreenshot("mp_host_lobby");
        logLine("everyone's here: " + std::to_string(players));
        setMpPhase(MpNextMode);
        return;
    }
    if (scenario.stepTime > waitForPlayers)
    {
        logLine("nobody joined");
        running = false;
    }
}

// Joiner: the code from the hand-over file, typed into the join field.
void ZentTimewheel::joinFromCodeFile(const std::string& codePath)
{
    if (!ownCodeFile(codePath, OwnFileUse::Read))
        return;
    std::string text;
    readOwnFileWholeIn(codeFolder->get(), splitLastName(codePath).second, text);
    const std::string code = mp::trim(text.substr(0, text.find('\n')));
    if (!code.empty() && scenario.stepTime > 0.5f)
    {
        codeEntry = code;
        logLine("joining with code " + code);
        joinByCode();
        setMpPhase(MpJoinerPlays);
        return;
    }
    if (scenario.stepTime > waitForCode)
    {
        logLine("no code to join");
        running = false;
    }
}

// Joiner: one lobby screenshot, then wait until the lobby is gone; the host
// starts every match.
void ZentTimewheel::watchJoinedLobby()
{
    const bool inLobby = mpSession.role == mp::roleHost || (mpSession.role == mp::roleGuest && mpSession.joined);
    if (inLobby && !scenario.lobbyShot && scenario.stepTime > 2.0f && screen == Screen::Lobby)
    {
        saveScreenshot("mp_join_lobby");
        scenario.lobbyShot = true;
    }
    if (mpSession.role == mp::roleIdle && scenario.stepTime > 1.0f)
    {
        logLine("the lobby is gone: " + mpSession.error);
        running = false;
    }
}

// Host: the next mode of the list, or the end of the run.
void ZentTimewheel::startNextMode()
{
    if (scenario.modeIndex >= static_cast<int>(scenario.modes.size()))
    {
        setMpPhase(MpDone);
        return;
    }
    const std::string name = scenario.modes[static_cast<std::size_t>(scenario.modeIndex)];
    ++scenario.modeIndex;
    const int mode = modeFromName(name);
    const int map = mode != mp::modeTogether ? envInt("ZENTTW_MAP") : envInt("ZENTTW_CHAPTER");
    mpSession.setMatch(static_cast<std::uint8_t>(mode), map, 0);
    logLine("starting " + name + " on map " + std::to_string(map));
    mpSession.startMatch();
    setMpPhase(MpMatch);
    holdStartFromGuests();
}

// Host: end a Together match after its 25 s (ZENTTW_TOGETHER_SECONDS, to
// play a chapter through) and any match that runs far too long; go on once
// the results are reported.
void ZentTimewheel::watchHostedMatch()
{
    holdStartFromGuests();
    const float together = envInt("ZENTTW_TOGETHER_SECONDS") > 0 ? static_cast<float>(envInt("ZENTTW_TOGETHER_SECONDS"))
                                                                   : togetherLength;
    if (matchPlay.inMatch && matchPlay.matchMode == mp::modeTogether && matchPlay.matchClock > together)
        mpSession.endMatch();
    if (scenario.stepTime > std::max(matchLimit, together + 30.0f) && mpSession.started)
    {
        logLine("match took too long: stopping it");
        mpSession.endMatch();
    }
    if (screen == Screen::MatchResults && scenario.resultsLogged)
        setMpPhase(MpResults);
}

// Host, with ZENTTW_START_HOLD_MS: for that long after each match's start
// every message to the guests waits, as on a line that stalls just then (a
// Wi-Fi hiccup): the guests take the Start that much later, and their clocks
// start that much after the host's. Then all goes out in order. A hold
// shorter than the 2 s between states keeps the repeated state back too.
void ZentTimewheel::holdStartFromGuests()
{
    const float hold = static_cast<float>(envInt("ZENTTW_START_HOLD_MS")) / 1000.0f;
    const bool holding = scenario.stepTime < hold;
    for (const std::unique_ptr<mp::Conn>& conn : mpSession.conns)
    {
        if (conn->playerId < 0)
            continue;
        std::vector<std::vector<std::uint8_t>>& held = scenario.heldMessages[conn->playerId];
        if (holding)
        {
            for (const sf::Packet& packet : conn->outbox)
                held.push_back(mp::packetBytes(packet));
            conn->outbox.clear();
            continue;
        }
        if (held.empty())
            continue;
        for (auto message = held.rbegin(); message != held.rend(); ++message)
            conn->outbox.push_front(mp::makePacket(*message));
        logLine("held the start back " + formatFixed(scenario.stepTime) + " s: " + std::to_string(held.size()) +
                " messages to player " + std::to_string(conn->playerId));
        held.clear();
    }
}

// Every instance, every frame: the race line, the match screenshots and the
// results line.
void ZentTimewheel::reportMatchProgress(const std::string& role)
{
    const std::string modeName = logModeName(matchPlay.matchMode);
    if (matchPlay.inMatch && screen == Screen::Play)
    {
        const bool racing = matchPlay.matchMode == mp::modeRace || matchPlay.matchMode == mp::modeAttackRace;
        if (racing && static_cast<int>(matchPlay.matchClock * 60.0f) % 300 == 1)
            logRaceLine();
        scenario.resultsLogged = false;
        const float elapsed =
            matchPlay.matchMode == mp::modeTogether ? matchPlay.matchClock : countdownLength - std::max(matchPlay.countdown, 0.0f) + matchPlay.matchClock;
        if (scenario.matchCount < matchShotCount && elapsed >= matchShotTimes[scenario.matchCount])
        {
            ++scenario.matchCount;
            saveScreenshot("mp_" + role + "_" + modeName + "_" + std::to_string(scenario.matchCount));
        }
    }
    if (screen == Screen::MatchResults && !scenario.resultsLogged && screenTime > 1.5f)
    {
        saveScreenshot("mp_" + role + "_" + modeName + "_results");
        std::string line = "results (" + modeName + "):";
        for (const mp::Player& player : mpSession.players)
            line += "  " + player.name + " place " + std::to_string(player.place) + " kos " +
                    std::to_string(player.knockouts) + " falls " + std::to_string(player.falls) + " time " +
                    formatFixed(player.finishTime);
        if (mpSession.role == mp::roleHost)
            line += "  hits judged " + std::to_string(mpSession.hitsJudged) + " refused " +
                    std::to_string(mpSession.hitsRefused) + "  finish claims taken " +
                    std::to_string(mpSession.claimsTaken) + " refused " + std::to_string(mpSession.claimsRefused);
        logLine(line);
        scenario.resultsLogged = true;
        scenario.matchCount = 0;
    }
}

// One line every 5 s of a race: where player 1 is along the course.
void ZentTimewheel::logRaceLine()
{
    const CharacterState& p = activeCharacter->state;
    logLine("  race t " + std::to_string(static_cast<int>(matchPlay.matchClock)) + " target " +
            std::to_string(scenario.routeTarget) + "/" + std::to_string(level.route.size()) + " on " +
            std::to_string(p.platform) + " pos " + formatFixed(p.position.x) + "," + formatFixed(p.position.y) + "," +
            formatFixed(p.position.z) + " progress " + formatFixed(polylineProgress(matchLevel.course, p.position)));
}
