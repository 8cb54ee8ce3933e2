// Scenarios of the arenas: every guardian of a range of chapters, the last
// chapter's guard waves and boss, and a close-up of each enemy kind.
#include "core/game.hpp"
#include "core/env.hpp"
#include "core/stable_math.hpp"
#include "scenario/autopilot.hpp"
#include "scenario/run_log.hpp"

#include <array>
#include <cmath>
#include <string>

namespace
{
// Seconds "finalguard" waits for the boss behind the guard waves.
constexpr float finalGuardLimit = 120.0f;
// How often "finalguard" drops player 1 onto a guard, seconds.
constexpr float guardDropPeriod = 0.4f;
// The enemy kind of the final boss's copies among the guards.
constexpr int copyKind = 5;

// The enemy kinds "enemy4d" shows, with the names of its lines and files.
struct CloseUpKind
{
    int kind;
    const char* name;
};
constexpr std::array<CloseUpKind, 9> closeUpKinds{{
    {0, "walker"},
    {1, "hopper"},
    {2, "flyer"},
    {3, "turret"},
    {6, "shield"},
    {7, "sniper"},
    {8, "charger"},
    {9, "splitter"},
    {10, "bomber"},
}};

float yawToward(Vec3 from, Vec3 to)
{
    return stableAtan2(to.x - from.x, to.z - from.z);
}
}  // namespace

// The present boss goes down with no hit points left, which wins its fight.
void ZentTimewheel::knockBossDown(float stateTime)
{
    if (!bossPresent())
        return;
    arenaFights.boss->state = BossDown;
    arenaFights.boss->stateTime = stateTime;
    arenaFights.boss->hp = 0;
}

// Player 1 at an arena's entry, the camera behind it and facing the centre.
void ZentTimewheel::placeAtArena(const Arena& arena)
{
    placePlayer(arena.entry + Vec3{0.0f, 0.3f, 0.0f});
    camera.yaw = yawToward(arena.entry, arena.centre);
    cameraBehindPlayer();
}

// "guardians": every arena of chapters ZENTTW_FROM to ZENTTW_TO, its boss
// shot and knocked down, and what its fall opened.
void ZentTimewheel::runScenarioGuardians()
{
    int& chapterIndex = scenario.guardianIndex;
    int& arenaNumber = scenario.guardianStep;
    if (scenario.step == 0)
    {
        currentSave = -1;
        chapterIndex = envInt("ZENTTW_FROM");
        setStepKeepTime(scenario, 1);
    }
    if (scenario.step == 1)
    {
        const int end = getEnv("ZENTTW_TO").empty() ? caseCount : envInt("ZENTTW_TO");
        if (chapterIndex >= end)
        {
            running = false;
            return;
        }
        hero = chapterIndex % heroCount();
        enterChapter(chapterIndex, 0);
        scenarioNoHarm = true;
        arenaNumber = 0;
        setStepKeepTime(scenario, 2);
    }
    const std::string name = "g_ch" + std::to_string(chapterIndex + 1) + "_z" + std::to_string(arenaNumber + 1);
    switch (scenario.step)
    {
    case 2:
        if (arenaNumber < static_cast<int>(level.arenas.size()))
            placeAtArena(level.arenas[static_cast<std::size_t>(arenaNumber)]);
        setStep(scenario, 3);
        break;
    case 3:
        if (scenario.stepTime < 3.5f)
            break;
        saveScreenshot(name);
        if (bossPresent())
        {
            logLine(name + ": " + bossTable()[static_cast<std::size_t>(arenaFights.boss->index)].name + " (" +
                    std::to_string(arenaFights.boss->index) + ")");
            knockBossDown(0.5f);
            setStep(scenario, 4);
        }
        else
        {
            logLine(name + ": NO BOSS STARTED");
            setStepKeepTime(scenario, 5);
        }
        break;
    case 4:
        if (scenario.stepTime < 2.0f)
            break;
        if (chapterIndex == envInt("ZENTTW_FROM"))
            saveScreenshot(name + "_clear");
        logGuardianOutcome(arenaNumber);
        setStepKeepTime(scenario, 5);
        break;
    case 5:
        arenaNumber += 1;
        if (arenaNumber < static_cast<int>(level.arenas.size()))
        {
            setStepKeepTime(scenario, 2);
        }
        else
        {
            chapterIndex += 1;
            setStepKeepTime(scenario, 1);
        }
        break;
    default:
        break;
    }
}

// "guardians" step 4: the boss arena opens the portal. After a guardian the
// line tells whether the bridge stones into the boss region stand raised; they
// rise with the last guardian's fall, so only the fourth guardian's line says
// "raised". (The arenas' own wall lists stay empty in every stage, so they
// would say "NOT raised" whatever happened.)
void ZentTimewheel::logGuardianOutcome(int arenaNumber)
{
    if (arenaNumber + 1 >= static_cast<int>(level.arenas.size()))
    {
        logLine(std::string("  chapter boss ") + (arenaFights.bossBeaten ? "beaten, portal open" : "NOT beaten"));
        return;
    }
    bool raised = !level.bridgeSteps.empty();
    for (const int id : level.bridgeSteps)
    {
        if (id >= 0 && id < static_cast<int>(level.platforms.size()) &&
            level.platforms[static_cast<std::size_t>(id)].dormant)
            raised = false;
    }
    logLine(std::string("  bridge ") + (raised ? "raised" : "NOT raised") + (arenaFights.arenaFight ? " (fight still on!)" : ""));
}

// "finalguard": the last chapter's guard waves, the boss's arrival and its fall.
void ZentTimewheel::runScenarioFinalGuard()
{
    const CharacterState& p = activeCharacter->state;
    switch (scenario.step)
    {
    case 0:
        currentSave = -1;
        hero = 5;
        enterChapter(caseCount - 1, 0);
        for (std::size_t i = 0; i + 1 < level.arenas.size(); ++i)
            level.arenas[i].beaten = true;
        if (!level.arenas.empty())
            placeAtArena(level.arenas.back());
        logLine("mastery before: lv " + std::to_string(p.masteryLevel) + " xp " + std::to_string(masteryOf(hero)));
        setStep(scenario, 1);
        break;
    case 1:
        watchFinalWaves();
        break;
    case 2:
        if (scenario.stepTime < 2.0f)
            break;
        saveScreenshot("final_boss_arrives");
        knockBossDown(0.5f);
        setStep(scenario, 3);
        break;
    case 3:
        if (scenario.stepTime < 3.0f)
            break;
        logLine("boss " + std::string(arenaFights.bossBeaten ? "beaten" : "NOT beaten") + ", mastery lv " +
                std::to_string(p.masteryLevel) + " xp " + std::to_string(masteryOf(hero)));
        running = false;
        break;
    default:
        break;
    }
}

// "finalguard" step 1: player 1 cannot be worn down, each wave is reported,
// and player 1 drops onto a guard every 0.4 s until the boss comes.
void ZentTimewheel::watchFinalWaves()
{
    CharacterState& p = activeCharacter->state;
    const float t = scenario.stepTime;
    // The guards' shot is of the frame just drawn, so it comes before this
    // call writes anything that frame showed (the refill below sets the blink).
    if (arenaFights.finalWave == 2 && t >= 1.0f && scenario.puzzleCursor == 0)
    {
        saveScreenshot("final_guards");
        scenario.puzzleCursor = 1;
    }
    p.hurtTime = 1.0f;
    p.hearts = p.maxHearts;
    if (arenaFights.finalWave != scenario.lastWave)
    {
        int guards = 0;
        int copies = 0;
        for (const Enemy& enemy : level.enemies)
        {
            if (!enemy.alive || !enemy.arenaWave)
                continue;
            guards += 1;
            copies += enemy.kind == copyKind ? 1 : 0;
        }
        logLine("wave " + std::to_string(arenaFights.finalWave) + " guards " + std::to_string(guards) + " Sr copies " +
                std::to_string(copies) + " t " + std::to_string(static_cast<int>(t)));
        scenario.lastWave = arenaFights.finalWave;
    }
    if (arenaFights.finalWave != 2 || scenario.puzzleCursor == 1)
        dropOntoGuard(t);
    if (bossPresent())
    {
        logLine("boss arrived: " + arenaFights.boss->info().name + " t " + std::to_string(static_cast<int>(t)) + " mastery lv " +
                std::to_string(p.masteryLevel) + " xp " + std::to_string(masteryOf(hero)));
        setStep(scenario, 2);
        return;
    }
    if (t >= finalGuardLimit)
    {
        logLine("TIMEOUT wave " + std::to_string(arenaFights.finalWave) + " fight " + (arenaFights.arenaFight ? "1" : "0"));
        running = false;
    }
}

// Once every 0.4 s of the step time t while an arena fight waits for its boss:
// player 1 drops onto the first live guard of the arena waves.
void ZentTimewheel::dropOntoGuard(float t)
{
    if (!arenaFights.arenaFight || bossPresent() || std::fmod(t, guardDropPeriod) >= 1.0f / 60.0f)
        return;
    CharacterState& p = activeCharacter->state;
    for (const Enemy& enemy : level.enemies)
    {
        if (!enemy.alive || !enemy.arenaWave)
            continue;
        placeCharacter(p, enemy.pos + Vec3{0.0f, 1.2f, 0.0f}, Vec3{0.0f, -3.0f, 0.0f});
        p.grounded = false;
        p.platform = -1;
        return;
    }
}

// "enemy4d": one close-up screenshot of each enemy kind of chapter
// ZENTTW_CHAPTER.
void ZentTimewheel::runScenarioEnemies()
{
    int& entry = scenario.enemyKind;
    if (scenario.step == 0)
    {
        currentSave = -1;
        enterChapter(envInt("ZENTTW_CHAPTER"), 0);
        scenarioNoHarm = true;
        setStep(scenario, 1);
        return;
    }
    if (screen != Screen::Play)
        return;
    if (scenario.step == 1 && scenario.stepTime > 6.0f)
    {
        while (entry < static_cast<int>(closeUpKinds.size()))
        {
            if (closeUpOnKind(entry))
            {
                setStep(scenario, 2);
                return;
            }
            logLine(std::string("no ") + closeUpKinds[static_cast<std::size_t>(entry)].name + " in this chapter");
            entry += 1;
        }
        running = false;
        return;
    }
    if (scenario.step == 2 && scenario.stepTime > 0.5f)
    {
        saveScreenshot(std::string("enemy4d_") + closeUpKinds[static_cast<std::size_t>(entry)].name);
        entry += 1;
        scenario.step = 1;
        scenario.stepTime = 10.0f;
        scenario.cameraDistance = 0.0f;
        scenario.closeUpEnemy = -1;
    }
}

// Puts player 1 beside the chosen enemy of a close-up kind (the last elite
// one, else the first) with the camera close on it; false when there is none.
bool ZentTimewheel::closeUpOnKind(int entry)
{
    const int kind = closeUpKinds[static_cast<std::size_t>(entry)].kind;
    int chosen = -1;
    for (std::size_t i = 0; i < level.enemies.size(); ++i)
    {
        const Enemy& enemy = level.enemies[i];
        if (!enemy.alive || enemy.kind != kind)
            continue;
        if (chosen < 0 || enemy.elite)
            chosen = static_cast<int>(i);
    }
    if (chosen < 0)
        return false;
    CharacterState& p = activeCharacter->state;
    const Enemy& enemy = level.enemies[static_cast<std::size_t>(chosen)];
    Vec3 d = flatDirection(p.position, enemy.pos);
    if (lengthXZ(d) == 0.0f)
        d = Vec3{0.0f, 0.0f, 1.0f};
    placePlayer(enemy.pos - d + Vec3{d.z, 0.0f, -d.x} * 2.6f + Vec3{0.0f, 0.5f, 0.0f});
    scenario.cameraDistance = 3.6f;
    scenario.closeUpEnemy = chosen;
    const float yaw = stableAtan2(d.x, d.z);
    p.facing = yaw;
    activeCharacter->camera.yaw = yaw;
    camera.yaw = yaw;
    activeCharacter->camera.pitchOffset = -0.15f;
    camera.pitchOffset = -0.15f;
    return true;
}
