// Scenarios that enter a chapter and check one feature of chapter play,
// leaving log lines behind. Called once per frame by the post-frame hook.
#include "core/game.hpp"
#include "core/env.hpp"
#include "core/stable_math.hpp"
#include "scenario/autopilot.hpp"
#include "scenario/run_log.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace
{
// Seconds one step of "moves" may take before the run gives up.
constexpr float movesStepLimit = 20.0f;

// Seconds "special" gives one stage to start and bring the player back.
constexpr float specialStageLimit = 120.0f;

std::string flag(bool value)
{
    return value ? "1" : "0";
}

int countBits(int bits, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n += (bits >> i) & 1;
    return n;
}
}  // namespace

// "moves": at full mastery, a jump, the double jump in the air, then two
// spins in the air for the ground pound, and the landing.
void ZentTimewheel::runScenarioMoves()
{
    const CharacterState& p = localPlayers[0].state;
    const float t = scenario.stepTime;
    switch (scenario.step)
    {
    case 0:
        currentSave = -1;
        hero = 0;
        loadMastery();
        masteryXp[0] = 100000;
        enterChapter(0, 0);
        logLine("lv " + std::to_string(p.masteryLevel) + " hearts " + std::to_string(p.hearts) + "/" +
                std::to_string(p.maxHearts) + " shield " + flag(p.shield));
        setStep(scenario, 1);
        break;
    case 1:
        if (t > 1.0f && p.grounded)
        {
            scenario.pressMove = 1;
            setStep(scenario, 2);
        }
        break;
    case 2:
        if (t > 0.25f)
        {
            logLine("vy before " + formatFixed(p.velocity.y));
            scenario.pressMove = 1;
            setStep(scenario, 3);
        }
        break;
    case 3:
        if (t > 0.05f)
        {
            logLine("vy after " + formatFixed(p.velocity.y) + " doubleJumped " + flag(p.airDashUsed));
            scenario.pressMove = 2;
            setStep(scenario, 4);
        }
        break;
    case 4:
        if (t > 0.1f)
        {
            scenario.pressMove = 2;
            setStep(scenario, 5);
        }
        break;
    case 5:
        if (t > 0.05f)
        {
            logLine("pound " + flag(p.groundPounding) + " vy " + formatFixed(p.velocity.y));
            setStepKeepTime(scenario, 6);
        }
        break;
    case 6:
        if (p.grounded)
        {
            logLine("landed, pound " + flag(p.groundPounding));
            running = false;
        }
        break;
    default:
        break;
    }
    if (running && scenario.stepTime > movesStepLimit)
    {
        logLine("TIMEOUT step " + std::to_string(scenario.step));
        running = false;
    }
}

// "actsave": the first guardian of chapter 1 in save slot 1, what the save
// says afterwards, the hub map's acts, the second act's start and the Form.
void ZentTimewheel::runScenarioActSave()
{
    CharacterState& p = activeCharacter->state;
    const float t = scenario.stepTime;
    switch (scenario.step)
    {
    case 0:
    {
        removeSaveFile(savefile::slots[0]);
        saves[0] = SaveSlot{};
        currentSave = 0;
        chapter = 0;
        enterChapter(0, 0);
        scenarioNoHarm = true;
        if (!level.arenas.empty())
            placePlayer(level.arenas.front().entry + Vec3{0.0f, 0.3f, 0.0f});
        setStep(scenario, 1);
        break;
    }
    case 1:
        if (t >= 3.0f && bossPresent())
        {
            knockBossDown(0.3f);
            setStep(scenario, 2);
        }
        break;
    case 2:
        if (t < 1.5f)
            break;
        saveScreenshot("actsave_cleared");
        logActSaveRegions();
        setStep(scenario, 3);
        break;
    case 3:
        if (t < 1.0f)
            break;
        saveScreenshot("actsave_actselect");
        // The chapter's second act: start region 0 is the Crossroads, so the
        // acts are numbered from 1.
        enterChapter(0, 2);
        scenarioNoHarm = true;
        logActStart();
        setStep(scenario, 4);
        break;
    case 4:
        if (t < 2.0f)
            break;
        saveScreenshot("actsave_act2");
        noSaveShards = 1023;
        saves[0].eraShards = 1023;
        chapterPlay.sparks = 60;
        scenarioNoHarm = false;
        scenario.pressTransform = true;
        setStep(scenario, 5);
        break;
    case 5:
        if (t >= 0.1f && !scenario.actSaveFlag)
        {
            logLine("form: " + std::string(p.superForm ? "on" : "OFF") + ", sparks " + std::to_string(chapterPlay.sparks));
            const int before = p.hearts;
            hurtPlayer(p.position + Vec3{1.0f, 0.0f, 0.0f});
            logLine("hit while in form: hearts " + std::to_string(before) + " -> " + std::to_string(p.hearts));
            scenario.actSaveFlag = true;
        }
        else if (scenario.actSaveFlag && t >= 3.0f)
        {
            saveScreenshot("actsave_form");
            logLine("after 3s in form: sparks " + std::to_string(chapterPlay.sparks) + ", form " + (p.superForm ? "on" : "off"));
            running = false;
        }
        break;
    default:
        break;
    }
}

// "actsave" step 2: slot 1 read back from its file, then the hub map.
void ZentTimewheel::logActSaveRegions()
{
    const SaveSlot read = loadSlot(0);
    logLine("after act 1: save says chapter " + std::to_string(read.inProgress + 1) + " act " +
            std::to_string(read.guardianBits + 1) + ", cleared chapters " + std::to_string(read.casesDone));
    saves[0] = read;
    setScreen(Screen::HubMap);
    // The places the hub map lets the player pick: the Crossroads and the regions.
    buildMenu();
    const int open = static_cast<int>(std::count_if(buttons.begin(), buttons.end(), [](const Button& button) {
        return button.enabled && button.id >= 0 && button.id <= 5;
    }));
    logLine("region select: " + std::to_string(open) + " of 6 open, highlighted " + std::to_string(selectedButton));
}

// "actsave" step 3: where the second act put the player and what is left.
void ZentTimewheel::logActStart()
{
    float distance = 0.0f;
    if (level.regions.size() > 1)
    {
        const int id = level.regions[1].platform;
        if (id >= 0 && id < static_cast<int>(level.platforms.size()))
            distance = flatDistance(activeCharacter->state.position, level.platforms[static_cast<std::size_t>(id)].pos);
    }
    int left = 0;
    for (std::size_t i = 0; i + 1 < level.arenas.size(); ++i)
        left += level.arenas[i].beaten ? 0 : 1;
    logLine("started at act " + std::to_string(chapterPlay.region + 1) + ", standing " + formatFixed(distance) +
            " from its start, guardians left " + std::to_string(left));
}

// "special": the Era Shard special stage of each era from ZENTTW_FROM, from
// the ring to the result.
void ZentTimewheel::runScenarioSpecial()
{
    int& verse = scenario.specialIndex;
    const float t = scenario.stepTime;
    if (scenario.step == 0)
    {
        currentSave = -1;
        verse = envInt("ZENTTW_FROM");
        setStepKeepTime(scenario, 1);
    }
    switch (scenario.step)
    {
    case 1:
        enterSpecialVerse();
        break;
    case 2:
        if (t < 1.0f)
            break;
        saveScreenshot("sp_v" + std::to_string(verse) + "_ring");
        placePlayer(level.ringPos - Vec3{0.0f, 1.0f, 0.0f});
        setStep(scenario, 3);
        break;
    case 3:
        watchSpecialVerse();
        break;
    default:
        break;
    }
}

// "special" step 1: the chapter of the next stage, standing before its ring;
// after the last stage, the shard count.
void ZentTimewheel::enterSpecialVerse()
{
    int& verse = scenario.specialIndex;
    const int end = getEnv("ZENTTW_TO").empty() ? 10 : envInt("ZENTTW_TO");
    if (verse >= end)
    {
        logLine("shards: " + std::to_string(countBits(noSaveShards, 20)) + " / 10");
        running = false;
        return;
    }
    hero = verse % heroCount();
    enterChapter(2 * verse, 0);
    scenarioNoHarm = true;
    if (!level.hasRing)
    {
        logLine("verse " + std::to_string(verse) + ": NO RING");
        verse += 1;
        return;
    }
    const float yaw = camera.yaw;
    placePlayer(level.ringPos - Vec3{std::sin(yaw), 0.0f, std::cos(yaw)} * 3.0f - Vec3{0.0f, 2.0f, 0.0f});
    cameraBehindPlayer();
    setStep(scenario, 2);
}

// "special" step 3: the run's shots, then its result back in the chapter.
void ZentTimewheel::watchSpecialVerse()
{
    int& verse = scenario.specialIndex;
    const float t = scenario.stepTime;
    const SpecialStageRun& run = specialStage;
    const std::string name = "sp_v" + std::to_string(verse);
    if (screen == Screen::SpecialStage && t >= 4.0f && t < 4.02f)
        saveScreenshot(name + "_run");
    if (screen == Screen::SpecialStage && run.messageTime > 0.0f && run.won && t > 1.0f && !scenario.specialShot)
    {
        saveScreenshot(name + "_won");
        scenario.specialShot = true;
    }
    if (screen == Screen::Play && t > 2.0f)
    {
        const int shards = eraShardMask();
        const bool ringThere = level.hasRing && !level.ringUsed && ((shards >> level.era) & 1) == 0;
        logLine("verse " + std::to_string(verse) + ": " + (run.won ? "WON" : "failed") + " with " +
                std::to_string(run.orbs) + " orbs (needed " + std::to_string(run.gateRequired[0]) + "/" +
                std::to_string(run.gateRequired[1]) + "/" + std::to_string(run.gateRequired[2]) +
                "), back in the act: " + (ringThere ? "ring still there" : "ring gone"));
        verse += 1;
        scenario.specialShot = false;
        setStepKeepTime(scenario, 1);
    }
    if (t > specialStageLimit)
    {
        logLine("verse " + std::to_string(verse) + ": special stage never started/ended");
        setStepKeepTime(scenario, 1);
        verse += 1;
    }
}

// "silence": the crumbling-path chase of chapter ZENTTW_FROM, run by the
// pre-update hook's path steering and shot four times.
void ZentTimewheel::runScenarioSilence()
{
    const float t = scenario.stepTime;
    if (scenario.step >= 1 && scenario.step <= 3)
        logSilenceTick();
    switch (scenario.step)
    {
    case 0:
    {
        currentSave = -1;
        enterChapter(envInt("ZENTTW_FROM"), 0);
        scenarioNoHarm = true;
        if (level.crumblePaths.empty() || level.crumblePaths.front().points.size() < 2)
        {
            logLine("no chase in this chapter");
            running = false;
            return;
        }
        const std::vector<Vec3>& points = level.crumblePaths.front().points;
        placePlayer(points[0] + Vec3{0.0f, 0.3f, 0.0f});
        camera.yaw = stableAtan2(points[1].x - points[0].x, points[1].z - points[0].z);
        cameraBehindPlayer();
        setStep(scenario, 1);
        logSilenceTick();
        break;
    }
    case 1:
        if (t < 5.0f)
            break;
        saveScreenshot("silence_a");
        setStepKeepTime(scenario, 2);
        break;
    case 2:
        if (t < 8.0f)
            break;
        saveScreenshot("silence_b");
        setStepKeepTime(scenario, 3);
        break;
    case 3:
        if (t < 10.0f)
            break;
        saveScreenshot("silence_c");
        camera.yaw += 3.14159265358979f;
        setStepKeepTime(scenario, 4);
        break;
    case 4:
    {
        if (t < 10.6f)
            break;
        saveScreenshot("silence_d_lookback");
        const CrumblePath& path = level.crumblePaths.front();
        int erased = 0;
        for (const int id : path.platforms)
        {
            if (id >= 0 && id < static_cast<int>(level.platforms.size()))
                erased += level.platforms[static_cast<std::size_t>(id)].hidden ? 1 : 0;
        }
        logLine("silence: wall " + formatFixed(path.front) + ", running " + flag(path.started && !path.done) +
                ", erased " + std::to_string(erased) + "/" + std::to_string(path.platforms.size()));
        running = false;
        break;
    }
    default:
        break;
    }
}

// About every half second of the chase: where player 1 runs and how it fares.
void ZentTimewheel::logSilenceTick()
{
    const float t = scenario.stepTime;
    if (static_cast<int>(t * 60.0f) % 30 != 0)
        return;
    const CharacterState& p = activeCharacter->state;
    const std::vector<Vec3>& points = level.crumblePaths.front().points;
    std::ostringstream line;
    line << "t " << t << " pos " << p.position.x << "," << p.position.y << "," << p.position.z << " prog "
         << polylineProgress(points, p.position) << " g " << flag(p.grounded) << " move " << input.moveX << ","
         << input.moveY << " dead " << p.respawnDelay << " hearts " << p.hearts;
    logLine(line.str());
}
