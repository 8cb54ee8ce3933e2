// The scenarios in which the chapter autopilot plays whole chapters: "bot"
// plays a list of chapters and reports each as cleared or stuck, "duo" plays
// one chapter on a split screen with player 2 following player 1. The input
// itself is written by the pre-update hook (autopilot and player-2 follower).
#include "core/game.hpp"
#include "core/env.hpp"
#include "play/controller.hpp"
#include "scenario/autopilot.hpp"
#include "scenario/course_judge.hpp"
#include "scenario/run_log.hpp"
#include "ui/hud.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

namespace
{
// A chapter that makes no progress along its route for this long outside
// fights, or lasts this long in all, is reported stuck (seconds).
constexpr float botStallLimit = 70.0f;
constexpr float botChapterLimit = 900.0f;

// "duo": seconds given to the boss fight once both players stand at its arena.
constexpr float duoBossLimit = 240.0f;

std::string bit(bool value)
{
    return value ? "1" : "0";
}

bool validIndex(int index, std::size_t size)
{
    return index >= 0 && index < static_cast<int>(size);
}

// Each piece of a chapter list that is not a number, or names no chapter, is
// named on the error output with the chapter the run plays in its place, so
// that a typo never passes for the chapter meant.
void reportBotListPieces(const std::string& list)
{
    for (const std::string& piece : listPieces(list))
    {
        const IndexReading reading = readIndex(piece, caseCount);
        if (!reading.problem.empty())
            std::cerr << "ZentTimewheel: ZENTTW_LIST piece \"" << piece << "\" " << reading.problem
                      << "; the run plays " << reading.index << " (chapter " << reading.index + 1
                      << ") in its place\n";
    }
}
}  // namespace

std::vector<int> botChapterQueue(const std::string& list, int from, int to)
{
    std::vector<int> queue;
    // A list ending in "," (or only ",") has an empty last piece, which is
    // chapter 0 like any other empty piece.
    if (!list.empty())
    {
        for (const std::string& piece : listPieces(list))
            queue.push_back(readLeadingInt(piece));
        return queue;
    }
    for (int chapterIndex = from; chapterIndex < to; ++chapterIndex)
        queue.push_back(chapterIndex);
    return queue;
}

// "bot": the autopilot plays every queued chapter and reports it.
void ZentTimewheel::runScenarioBot()
{
    switch (scenario.step)
    {
    case 0:
    {
        currentSave = -1;
        const std::string from = getEnv("ZENTTW_FROM");
        const std::string to = getEnv("ZENTTW_TO");
        // A range reaching past the story's chapters stops at its ends.
        const int first = std::clamp(from.empty() ? 0 : readLeadingInt(from), 0, caseCount);
        const int last = std::clamp(to.empty() ? caseCount : readLeadingInt(to), 0, caseCount);
        const std::string list = getEnv("ZENTTW_LIST");
        scenario.chapterQueue = botChapterQueue(list, first, last);
        reportBotListPieces(list);
        scenario.botHero = envIndex("ZENTTW_HERO", heroCount(), "hero");
        scenario.chapterPasses.clear();
        setStepKeepTime(scenario, 1);
        break;
    }
    case 1:
        startBotChapter();
        break;
    case 2:
        if (watchBotChapter())
            setStepKeepTime(scenario, 1);
        break;
    default:
        break;
    }
}

// Takes the next chapter off the queue and enters it; an empty queue ends the run.
void ZentTimewheel::startBotChapter()
{
    if (scenario.chapterQueue.empty())
    {
        running = false;
        return;
    }
    // A listed number beyond the story plays its nearest chapter and is
    // reported as the chapter it played.
    scenario.chapterCursor = std::clamp(scenario.chapterQueue.front(), 0, caseCount - 1);
    scenario.chapterQueue.erase(scenario.chapterQueue.begin());
    ++scenario.chapterPasses[scenario.chapterCursor];
    hero = scenario.botHero;
    enterChapter(scenario.chapterCursor, 0);
    // The log names the hero, so a run's rows can check who played.
    logLine("chapter " + std::to_string(scenario.chapterCursor + 1) + " starts with hero " + std::to_string(hero) +
            " (" + heroRow(hero).name + ")");
    if (envFlag("ZENTTW_COURSEJUDGE"))
        scenario.courseJudge = startCourseJudge(level, localPlayers[0].state.position);
    scenarioNoHarm = true;
    resetAutopilot();
    setStep(scenario, 2);
}

// One frame of a chapter under way: the cleared report once its closing
// screen shows, the tick line and timed screenshots, and the stuck report.
// True when the chapter is over.
bool ZentTimewheel::watchBotChapter()
{
    const int number = scenario.chapterCursor + 1;
    const float t = scenario.stepTime;
    const bool judged = envFlag("ZENTTW_COURSEJUDGE");
    if (screen == Screen::StoryScene || screen == Screen::ChapterClear)
    {
        if (judged)
            logLine(courseJudgeLine(scenario.courseJudge, chapterPlay.playTime, arenaFights.bossesBeaten));
        logBotCleared(number);
        return true;
    }
    if (judged)
    {
        const CharacterState& me = localPlayers[0].state;
        followCourseJudge(scenario.courseJudge, me.position, chapterPlay.playTime, me.respawnDelay > 0.0f,
                          mp::heroRewinds(hero));
    }
    const int frames = static_cast<int>(t * 60.0f);
    if (envFlag("ZENTTW_VERBOSE") && frames % 120 == 0)
        logLine("  tick: clock " + formatFixed(t) + " play " + formatFixed(chapterPlay.playTime) + " screen " +
                std::to_string(static_cast<int>(screen)) + " dead " +
                formatFixed(localPlayers[0].state.respawnDelay) + " boss " + bit(arenaFights.arenaFight) + " slow " +
                formatFixed(spellEffects.slowTime));
    if (frames % 600 == 0)
        saveScreenshot(botShotName(std::to_string(static_cast<int>(t))));
    if (arenaFights.arenaFight)
        scenario.lastProgressTime = t;
    if ((t - scenario.lastProgressTime > botStallLimit && !arenaFights.arenaFight) || t > botChapterLimit)
    {
        logBotStuck(number);
        return true;
    }
    return false;
}

void ZentTimewheel::logBotCleared(int number)
{
    for (const Puzzle& puzzle : level.puzzles)
        logLine("  puzzle " + std::string(puzzleKindName(puzzle.type)) +
                (puzzle.solved ? " solved at " + std::to_string(static_cast<int>(puzzle.solvedTime)) + "s"
                               : std::string(" NOT solved")));
    logLine("chapter " + std::to_string(number) + " CLEARED in " + std::to_string(static_cast<int>(chapterPlay.playTime)) +
            "s, falls " + std::to_string(chapterPlay.falls) + ", sparks " + std::to_string(chapterPlay.sparks) + "/" +
            std::to_string(chapterPlay.sparksPlaced));
    saveScreenshot(botShotName("clear"));
}

// The name of a shot of the chapter being played: "bot_ch5_clear" on the
// chapter's first pass, "bot_ch5_pass2_clear" when the list plays it again,
// so a repeated chapter never writes over the shots of its earlier passes.
std::string ZentTimewheel::botShotName(const std::string& what) const
{
    const auto passes = scenario.chapterPasses.find(scenario.chapterCursor);
    const int pass = passes == scenario.chapterPasses.end() ? 1 : passes->second;
    std::string name = "bot_ch" + std::to_string(scenario.chapterCursor + 1);
    if (pass > 1)
        name += "_pass" + std::to_string(pass);
    return name + "_" + what;
}

// What the stuck chapter looked like: puzzles, the target platform, player 1,
// the last tick lines, the zone and the route position.
void ZentTimewheel::logBotStuck(int number)
{
    for (const Puzzle& puzzle : level.puzzles)
        logLine("  puzzle " + std::string(puzzleKindName(puzzle.type)) + (puzzle.solved ? " solved" : " NOT solved"));

    const CharacterState& p = localPlayers[0].state;
    const int targetIndex = validIndex(scenario.routeTarget, level.route.size())
                           ? level.route[static_cast<std::size_t>(scenario.routeTarget)]
                           : -1;
    const Platform goal = validIndex(targetIndex, level.platforms.size()) ? level.platforms[static_cast<std::size_t>(targetIndex)]
                                                                     : Platform{};
    std::ostringstream line;
    line << "  screen " << static_cast<int>(screen) << " note " << arenaFights.bossBannerTime << " target plat " << targetIndex
         << " solid " << bit(platformThere(goal)) << " hidden " << bit(goal.dormant) << " rise " << goal.dip
         << " erased " << bit(goal.hidden) << " gpos " << goal.pos.x << "," << goal.pos.y << "," << goal.pos.z
         << " me " << p.position.x << "," << p.position.y << "," << p.position.z << " g " << bit(p.grounded)
         << " on " << p.platform << " move " << input.moveX << "," << input.moveY;
    logLine(line.str());
    for (const std::string& tick : scenario.tickLog)
        logLine("    " + tick);
    const int kind = validIndex(chapterPlay.region, level.regions.size()) ? level.regions[static_cast<std::size_t>(chapterPlay.region)].kind : 0;
    logLine("  stuck in zone " + std::to_string(chapterPlay.region + 1) + " (" + regionKindName(kind) + ")");
    std::string verdict = "chapter " + std::to_string(number) + " STUCK at path " +
                          std::to_string(scenario.routeTarget) + "/" + std::to_string(level.route.size()) +
                          " falls " + std::to_string(chapterPlay.falls);
    if (arenaFights.arenaFight)
        verdict += " (in boss fight, boss hp " + std::to_string(arenaFights.boss ? arenaFights.boss->hp : -1) + ")";
    logLine(verdict);
    saveScreenshot(botShotName("stuck"));
    // The run goes on with the next chapter but fails in the end, so that a
    // stuck chapter never passes for a played one. The log keeps its lines.
    std::cerr << "ZentTimewheel: chapter " << number << " is stuck; the run fails\n";
    runFailed = true;
}

// "duo": two local players in one chapter, the second following the first;
// then both are put by the first puzzle and at the boss arena.
void ZentTimewheel::runScenarioDuo()
{
    const float t = scenario.stepTime;
    switch (scenario.step)
    {
    case 0:
        currentSave = -1;
        splitScreen = true;
        hero = 0;
        player2Hero = 9;
        enterChapter(envInt("ZENTTW_FROM"), 0);
        scenarioNoHarm = true;
        resetAutopilot();
        setStep(scenario, 1);
        break;
    case 1:
        if (t >= 4.0f)
        {
            saveScreenshot("duo_a_start");
            setStepKeepTime(scenario, 2);
        }
        break;
    case 2:
        if (t >= 40.0f)
        {
            saveScreenshot("duo_b_40s");
            setStepKeepTime(scenario, 3);
        }
        break;
    case 3:
        if (t >= 90.0f)
        {
            saveScreenshot("duo_c_90s");
            setStepKeepTime(scenario, 4);
        }
        break;
    case 4:
        if (t >= 150.0f)
        {
            saveScreenshot("duo_d_150s");
            logLine("after 150s: zone " + std::to_string(chapterPlay.region + 1) + ", path " +
                    std::to_string(scenario.routeTarget) + "/" + std::to_string(level.route.size()) + ", falls " +
                    std::to_string(chapterPlay.falls) + ", P2 caught up " + std::to_string(scenario.duoCatchUps) + " times");
            placeDuoAtPuzzle();
            setStep(scenario, 5);
        }
        break;
    case 5:
        if (t >= 2.0f)
        {
            saveScreenshot("duo_e_puzzle");
            placeDuoAtBoss();
            setStep(scenario, 6);
        }
        break;
    case 6:
        if (t >= 8.0f)
        {
            saveScreenshot("duo_f_boss");
            logLine(std::string("boss fight: ") + (arenaFights.arenaFight ? "started" : "NOT started") +
                    (arenaFights.boss ? ", boss hp " + std::to_string(arenaFights.boss->hp) : std::string()));
            setStep(scenario, 7);
        }
        break;
    case 7:
        if (arenaFights.bossBeaten || t >= duoBossLimit)
        {
            logLine(std::string("boss ") + (arenaFights.bossBeaten ? "beaten" : "still standing") + " after " +
                    std::to_string(static_cast<int>(t)) + "s");
            saveScreenshot("duo_g_end");
            running = false;
        }
        break;
    default:
        break;
    }
}

// Both players side by side 5 in front of the first puzzle room's centre,
// turned the way the room faces.
void ZentTimewheel::placeDuoAtPuzzle()
{
    if (level.puzzles.empty() || !validIndex(level.puzzles.front().platform, level.platforms.size()))
        return;
    const Platform& room = level.platforms[static_cast<std::size_t>(level.puzzles.front().platform)];
    const float yaw = room.yaw;
    const auto local = [&room, yaw](float a, float b) {
        return Vec3{room.pos.x + a * std::cos(yaw) + b * std::sin(yaw), room.pos.y,
                    room.pos.z - a * std::sin(yaw) + b * std::cos(yaw)};
    };
    const float across[2] = {-1.5f, 1.5f};
    for (int i = 0; i < 2; ++i)
    {
        Character& player = localPlayers[i];
        placeCharacter(player.state, local(across[i], -5.0f));
        player.camera.yaw = yaw;
        player.camera.target = player.state.position + Vec3{0.0f, 1.4f, 0.0f};
    }
    selectPlayerView(0);
}

// Both players either side of the boss arena's entry point.
void ZentTimewheel::placeDuoAtBoss()
{
    if (level.arenas.empty())
        return;
    const Vec3 entry = level.arenas.back().entry;
    const float across[2] = {-1.5f, 1.5f};
    for (int i = 0; i < 2; ++i)
    {
        Character& player = localPlayers[i];
        placeCharacter(player.state, entry + Vec3{across[i], 0.2f, 0.0f});
        player.camera.target = player.state.position + Vec3{0.0f, 1.4f, 0.0f};
    }
    selectPlayerView(0);
}

// "duo", every Play frame after the autopilot: player 2 walks after player 1,
// jumps when player 1 is up in the air or higher, and is put back 1.5 behind
// player 1 when it falls far behind.
void ZentTimewheel::followPlayerOne()
{
    const CharacterState& one = localPlayers[0].state;
    Character& second = localPlayers[1];
    CharacterState& two = second.state;
    const float dx = one.position.x - two.position.x;
    const float dz = one.position.z - two.position.z;
    const float distance = std::sqrt(dx * dx + dz * dz);

    const float yaw = second.camera.yaw;
    const Vec3 forward{std::sin(yaw), 0.0f, std::cos(yaw)};
    const Vec3 right = normalize(Vec3{-std::cos(yaw), 0.0f, std::sin(yaw)});
    const Vec3 direction = distance > 2.5f ? Vec3{dx / distance, 0.0f, dz / distance} : Vec3{};
    input2.moveY = dot(forward, direction);
    input2.moveX = dot(right, direction);

    if (!two.grounded)
    {
        input2.jumpHeld = true;
    }
    else if (distance > 2.0f && (!one.grounded || one.position.y - two.position.y > 0.8f))
    {
        input2.jumpHeld = true;
        input2.jumpPressed = true;
    }

    const bool farBehind = distance > 16.0f || one.position.y - two.position.y > 8.0f;
    if (farBehind && one.grounded && two.respawnDelay <= 0.0f)
    {
        placeCharacter(two, one.position - Vec3{std::sin(one.facing), 0.0f, std::cos(one.facing)} * 1.5f +
                                Vec3{0.0f, 0.5f, 0.0f});
        second.camera.target = two.position + Vec3{0.0f, 1.4f, 0.0f};
        scenario.duoCatchUps += 1;
    }
}
