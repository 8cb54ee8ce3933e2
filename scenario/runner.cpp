// The scenario runner's core: the hooks around each frame of a scenario run,
// the one-shot input requests, dispatch by name, the step time-out, the run
// log and the screenshots. The scenarios themselves live in files of their own.
#include "core/game.hpp"
#include "core/stable_math.hpp"
#include "scenario/autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

namespace
{

// One row per named scenario. The post-frame hook compares the run's name
// with each row in order and runs the first match; a name that matches no row
// ends the run after its first frame. New scenarios add one row here.
struct ScenarioEntry
{
    const char* name;               // the value of ZENTTW_TEST that selects it
    void (ZentTimewheel::*run)();   // called once per frame, after the frame was drawn
    bool singleFrame;               // does all its work in one frame, then ends the run
};

const std::vector<ScenarioEntry>& scenarioTable()
{
    static const std::vector<ScenarioEntry> table = {
        {"spice", &ZentTimewheel::runScenarioSpiceFrame, false},
        {"variantboss", &ZentTimewheel::runScenarioVariantBoss, false},
        {"complexity", &ZentTimewheel::runScenarioComplexity, false},
        {"story", &ZentTimewheel::runScenarioStory, false},
        {"bot", &ZentTimewheel::runScenarioBot, false},
        {"hq", &ZentTimewheel::runScenarioHq, false},
        {"duo", &ZentTimewheel::runScenarioDuo, false},
        {"botbattle", &ZentTimewheel::runScenarioBotBattle, false},
        {"guardians", &ZentTimewheel::runScenarioGuardians, false},
        {"finalguard", &ZentTimewheel::runScenarioFinalGuard, false},
        {"moves", &ZentTimewheel::runScenarioMoves, false},
        {"masteryscreen", &ZentTimewheel::runScenarioMasteryScreen, false},
        {"controls", &ZentTimewheel::runScenarioControls, false},
        {"enemy4d", &ZentTimewheel::runScenarioEnemies, false},
        {"silence", &ZentTimewheel::runScenarioSilence, false},
        {"special", &ZentTimewheel::runScenarioSpecial, false},
        {"actsave", &ZentTimewheel::runScenarioActSave, false},
        {"climbview", &ZentTimewheel::runScenarioClimbView, false},
        {"mp", &ZentTimewheel::runScenarioMultiplayer, false},
        {"dump", &ZentTimewheel::runScenarioDump, true},
        {"shots", &ZentTimewheel::runScenarioShots, false},
        {"magic", &ZentTimewheel::runScenarioMagic, false},
        {"flow", &ZentTimewheel::endScenarioFlow, false},
        {"ktr", &ZentTimewheel::runScenarioKtr, false},
        {"cutscene", &ZentTimewheel::runScenarioCutscene, false},
        {"hourkeep4d", &ZentTimewheel::runScenarioHourkeep, false},
        {"debug", &ZentTimewheel::runScenarioDebug, false},
    };
    return table;
}

}  // namespace

// Runs in place of input polling, after both input records were cleared:
// advances the step clock, then turns the scenarios' requests into input.
void ZentTimewheel::scenarioBeforeUpdate(float dt)
{
    advanceStepTime(scenario, dt);
    const bool onPlay = screen == Screen::Play;
    if (scenarioName == "bot" && onPlay)
        autopilotInput();
    if (scenarioName == "spice" && onPlay)
        feedSpiceInput();

    // Multiplayer scenarios: the battle autopilot plays player 1's match
    // ("botbattle" only until player 1 is out).
    const bool matchOnPlay = screen == Screen::Play && matchPlay.inMatch;
    if (matchOnPlay && (scenarioName == "mp" || (scenarioName == "botbattle" && !matchPlay.fighter.eliminated)))
        battleAutopilot();

    // "flow" presses keys as a player would, on every screen.
    if (scenarioName == "flow")
        runScenarioFlow();

    // Requests come after any autopilot, so a scripted press is added to
    // whatever the autopilot chose this frame.
    applyScenarioRequests(dt);

    if (scenarioName == "special" && screen == Screen::SpecialStage)
        steerSpecialStage();
    if (scenarioName == "silence" && screen == Screen::Play && scenario.step >= 1 && scenario.step <= 3 &&
        !level.crumblePaths.empty())
        steerCrumblePath();
    if (scenarioName == "duo" && onPlay)
    {
        autopilotInput();
        followPlayerOne();
    }
}

// "silence": run along the first crumbling path, 4 units ahead of where the
// runner is, jumping where the ground ends.
void ZentTimewheel::steerCrumblePath()
{
    const std::vector<Vec3>& points = level.crumblePaths.front().points;
    const CharacterState& p = activeCharacter->state;
    const Vec3 aheadPoint = polylinePointAt(points, polylineProgress(points, p.position) + 4.0f);
    const Vec3 d = flatDirection(p.position, aheadPoint);
    steerWorld(p.grounded ? d * 0.45f : d);
    if (p.grounded && p.platform >= 0 && p.platform < static_cast<int>(level.platforms.size()) &&
        !level.platforms[static_cast<std::size_t>(p.platform)].overlapsXZ(p.position + d * 0.8f, 0.0f))
    {
        input.jumpPressed = true;
        steerWorld(d);
    }
    input.jumpHeld = !p.grounded || input.jumpPressed;
}

// Player 1 turns its camera to face the hub's Multi-Stone and walks straight
// ahead; the request stays until the scenario clears it.
void ZentTimewheel::walkToMultiStone()
{
    const Vec3 from = localPlayers[0].state.position;
    const float yaw = stableAtan2(level.multiStonePos.x - from.x, level.multiStonePos.z - from.z);
    camera.yaw = yaw;
    localPlayers[0].camera.yaw = yaw;
    input.moveX = 0.0f;
    input.moveY = 1.0f;
}

// The one-shot requests the scenarios leave for the next frame, applied to
// player 1's input in a fixed order; each is cleared once it has acted.
void ZentTimewheel::applyScenarioRequests(float dt)
{
    if (scenario.pressTransform)
    {
        input.transformPressed = true;
        scenario.pressTransform = false;
    }
    if (scenarioSpell >= 0)
    {
        input.spellKey = scenarioSpell;
        scenarioSpell = -1;
    }
    if (scenarioWalk && screen == Screen::Play && localPlayers[0].state.respawnDelay <= 0.0f)
        walkToMultiStone();
    if (scenario.pendingClick)
    {
        input.pointerX = scenario.clickX;
        input.pointerY = scenario.clickY;
        input.click = true;
        scenario.pendingClick = false;
    }
    if (scenario.jumpHoldTime > 0.0f)
    {
        input.jumpHeld = true;
        scenario.jumpHoldTime -= dt;
    }
    if (scenario.pressMove == 1)
    {
        input.jumpHeld = true;
        input.jumpPressed = true;
    }
    else if (scenario.pressMove == 2)
    {
        input.spinPressed = true;
    }
    scenario.pressMove = 0;
    if (scenario.pressGolden == 1)
        input.breathPressed = true;
    else if (scenario.pressGolden == 2)
        input.rainPressed = true;
    scenario.pressGolden = 0;
    if (scenario.flyForward && screen == Screen::Play)
    {
        const float facing = activeCharacter->state.facing;
        input.jumpHeld = scenario.flyRise;
        input.flightHeld = true;
        steerWorld(Vec3{0.7f * std::sin(facing), 0.0f, 0.7f * std::cos(facing)});
    }
}

// Runs after the frame was drawn: the named scenario, then the time-out, then
// player 1's own record takes what was simulated this frame.
void ZentTimewheel::scenarioAfterFrame(float dt)
{
    (void)dt;
    runNamedScenario();
    reportFailedScreenshots();
    // "climbview" in a chapter without a tower leaves the hook at once.
    if (scenarioName == "climbview" && !running && scenario.step == 0)
        return;
    checkScenarioTimeout();

    if (screen == Screen::Play)
    {
        localPlayers[0].input = input;
        localPlayers[0].camera = camera;
    }
}

void ZentTimewheel::runNamedScenario()
{
    for (const ScenarioEntry& entry : scenarioTable())
    {
        if (scenarioName != entry.name)
            continue;
        (this->*entry.run)();
        if (entry.singleFrame)
            running = false;
        return;
    }
    running = false;
}

// A step that lasts more than the limit ends the run with the line "timeout".
// Returns true when it did.
bool ZentTimewheel::checkScenarioTimeout()
{
    if (!stepTimedOut(scenario))
        return false;
    logLine("timeout");
    running = false;
    return true;
}

// A shot that could not be written fails the run: a line in the log and on
// stderr, the run ends after this frame, and main exits with 1. The shots are
// written on another thread, so a failure shows a few frames after its shot.
void ZentTimewheel::reportFailedScreenshots()
{
    for (const std::string& file : screenshots.takeFailures())
    {
        const std::string path = outDir + "/" + file;
        const std::string why = ownFileProblem(outFolder.get(), file);
        const std::string because = why.empty() ? std::string() : " (" + why + ")";
        logLine("screenshot not written: " + path);
        std::cerr << "ZentTimewheel: cannot write the screenshot " << path << because << "; the run fails\n";
        runFailed = true;
        running = false;
    }
}

void ZentTimewheel::refuseRunFile(const std::string& path, const std::string& problem)
{
    logLine("cannot use " + path + ": " + problem);
    std::cerr << "ZentTimewheel: cannot use " << path << ": " << problem << "; the run stops\n";
    runFailed = true;
    running = false;
}

// Called once the main loop has stopped: waits for the shots still being
// written and makes the last saves. False when the run failed: a scenario
// run whose saves are lost fails like one whose shot is, since what it left
// on disk is not what it played.
bool ZentTimewheel::finishRun()
{
    screenshots.finish();
    reportFailedScreenshots();
    if (!closeSaves() && scenarioMode)
    {
        std::cerr << "ZentTimewheel: saves of the run were lost; the run fails\n";
        runFailed = true;
    }
    return !runFailed;
}

// Turns a world direction into player 1's move axes relative to the game
// camera's yaw. The axes are not clamped: callers pass a length of 1 or less.
void ZentTimewheel::steerWorld(const Vec3& direction)
{
    const float yaw = camera.yaw;
    input.moveX = -std::cos(yaw) * direction.x + std::sin(yaw) * direction.z;
    input.moveY = std::sin(yaw) * direction.x + std::cos(yaw) * direction.z;
}

// Writes the off-screen image as <name>.png in the output folder opened at
// start-up; the file is written on the screenshot writer's own thread, and
// the run waits for it before it ends. A shot that cannot be written fails the run (reportFailedScreenshots).
void ZentTimewheel::saveScreenshot(const std::string& name)
{
    if (!renderTexture)
        return;
    // A run that draws on demand draws the frame now, the first time one of
    // its shots is asked for; the update has not run since, so the play state
    // is the one this frame shows.
    if (!frameDrawn)
        render();
    // display() finishes the drawing into the texture; without it the copy
    // would read an unfinished (black) image.
    renderTexture->display();
    screenshots.save(*renderTexture, outFolder.get(), name + ".png");
}

// A scenario that has changed what the frame shows before its shot asks for
// the frame to be drawn again, so the shot shows the change whether frames are
// drawn on demand or every frame.
void ZentTimewheel::redrawForShot()
{
    frameDrawn = false;
}

// Runs the row of the current step once it has waited; a `then` that ends the
// run leaves the step where it is.
bool ZentTimewheel::runTourStop(const std::vector<TourStop>& stops)
{
    for (const TourStop& stop : stops)
    {
        if (stop.step != scenario.step)
            continue;
        if (scenario.stepTime <= stop.wait)
            return true;
        if (stop.shot)
            saveScreenshot(stop.shot);
        if (stop.then)
            stop.then();
        if (!running)
            return true;
        if (stop.next == tourEnd)
            running = false;
        else
            setStep(scenario, stop.next);
        return true;
    }
    return false;
}

// One line of the run log, flushed at once so a killed run keeps every line.
// Nothing is written in a normal run or when the log failed to open.
void ZentTimewheel::logLine(const std::string& text)
{
    if (scenarioMode)
        log.writeLine(text);
}

// An event line of the game's own subsystems: two blanks, then the text.
void ZentTimewheel::logEvent(const std::string& text)
{
    logLine("  " + text);
}
