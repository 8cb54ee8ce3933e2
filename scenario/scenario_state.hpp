// The scenario runner's record inside the game object, and the step
// conventions every scenario follows. Pure data: no SFML, no game object.
#pragma once

#include "scenario/course_judge.hpp"
#include "world/level.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Seconds a scenario may spend in one step before the runner writes "timeout"
// and ends the run.
constexpr float scenarioStepLimit = 1800.0f;

// Value-initialised with the game object and never reset as a whole: each
// scenario sets the fields it needs in its step 0.
struct ScenarioState
{
    int step = 0;                       // current step of the running scenario
    float stepTime = 0.0f;              // seconds in the current step, a single-precision sum of frame steps
    int routeTarget = 1;                // route entry the chapter autopilot heads for
    int chapterCursor = 0;              // chapter toured by "shots", played by "bot"
    int regionCursor = 0;               // next region of the "shots" region tour
    int puzzleCursor = 0;               // next puzzle record of "shots"; "finalguard": guards shot taken
    float lastProgressTime = 0.0f;      // step time of the autopilot's last route progress
    bool fallLogged = false;            // the autopilot has reported the current fall
    int puzzleIndex = -1;               // puzzle whose branch route the autopilot walks; -1 none
    int puzzleBranch = 0;               // branch route of that puzzle
    int branchPos = 0;                  // position along that branch route
    std::vector<std::string> tickLog;   // the autopilot's last tick lines, at most 30
    std::vector<int> chapterQueue;      // chapters "bot" still has to play
    std::map<int, int> chapterPasses;   // "bot": times each chapter has been started in this run
    CourseJudge courseJudge;            // "bot" with ZENTTW_COURSEJUDGE=1: the host's judge of the chapter
    int botHero = 0;                    // "bot": the hero row every chapter is played with
    bool flowDone = false;              // "flow" has finished; the post-frame hook ends the run
    int flowStep = 0;                   // sub-step of "flow"
    float flowTimer = 0.0f;             // seconds in that sub-step
    bool pressTransform = false;        // one-shot request: press Transform
    bool actSaveFlag = false;           // one-time flag of "actsave"
    bool pendingClick = false;          // one-shot request: click at clickX, clickY
    float clickX = 0.0f;                // that click in the 960x540 interface view
    float clickY = 0.0f;
    float jumpHoldTime = 0.0f;          // seconds Jump stays held
    int specialIndex = 0;               // special stage counter of "special"
    bool specialShot = false;           // "special": the current stage's win is shot
    int guardianIndex = 0;              // chapter cursor of "guardians"
    int guardianStep = 0;               // arena cursor of "guardians"
    int lastWave = -1;                  // last arena wave logged by "finalguard"
    int enemyKind = 0;                  // entry of the enemy kinds "enemy4d" shows
    float cameraDistance = 0.0f;        // world units; the world pass's camera distance when positive
    int closeUpEnemy = -1;              // enemy the world pass's camera looks at (its focus enemy); -1 none
    int pressGolden = 0;                // one-shot request: 1 Golden Breath, 2 Golden Rain
    bool flyForward = false;            // hold Golden Flight and fly along the facing while set
    bool flyRise = false;               // hold Jump while flying forward
    int ktrCount = 0;                   // counter of "ktr"
    int pressMove = 0;                  // one-shot request: 1 Jump (held and pressed), 2 Spin
    int duoCatchUps = 0;                // times "duo" put player 2 back behind player 1
    int mpPhase = 0;                    // phase of "mp"
    int modeIndex = 0;                  // next entry of the "mp" mode list
    int matchCount = 0;                 // match or phase counter of "mp" and "botbattle"
    bool codeWritten = false;           // "mp": the invite code has been handed over
    bool resultsLogged = false;         // "mp": the current match's results are reported
    bool lobbyShot = false;             // "mp": the lobby screenshot is taken
    // "mp" host with ZENTTW_START_HOLD_MS: what it sends each guest after a
    // match's start, held back for that long, oldest first, by player id.
    std::map<int, std::vector<std::vector<std::uint8_t>>> heldMessages;
    float battleCooldown = 0.0f;        // seconds before the battle autopilot may cast again
    int botBattlePhase = 0;             // phase of "botbattle"
    std::vector<std::string> modes;     // the "mp" mode list from ZENTTW_MODES
    int spicePhase = 0;                 // sub-step of "spice"
    float spiceTime = 0.0f;             // seconds in that sub-step
    float spiceMoveX = 0.0f;            // scripted move axes of "spice"
    float spiceMoveY = 0.0f;
    std::vector<Ambush> spiceList;      // "spice": the level's ambushes, held back until their phase
    int spiceIndex = -1;                // index kept by "spice"
    int spiceShots = 0;                 // bit mask of the one-time screenshots of "spice"
};

// One stop of a screenshot tour, the row of step `step`: once the step has
// lasted more than `wait` seconds, `shot` is saved (none when null), `then`
// sets up what the next stop shows, and the tour goes on at step `next`.
struct TourStop
{
    int step;                    // the scenario step this row runs in
    float wait;                  // seconds the step lasts first; tourAtOnce for none
    const char* shot;            // screenshot name, or null
    std::function<void()> then;  // may be empty
    int next;                    // the following step; tourEnd ends the run
};

constexpr float tourAtOnce = -1.0f;  // a stop that runs in its step's first frame
constexpr int tourEnd = -1;          // the run ends after this stop

// Set step N: the step and a zero step time, written together, so the step
// time counts the seconds spent in the current step.
inline void setStep(ScenarioState& state, int step)
{
    state.step = step;
    state.stepTime = 0.0f;
}

// Next step, time kept: only the step changes.
inline void setStepKeepTime(ScenarioState& state, int step)
{
    state.step = step;
}

// The pre-update hook's clock: a plain single-precision sum, so a wait for
// more than 1.5 s acts on the 91st frame of 1/60 s and one for more than 1 s
// on the 61st.
inline void advanceStepTime(ScenarioState& state, float dt)
{
    state.stepTime += dt;
}

// True once the current step has lasted more than the step limit.
inline bool stepTimedOut(const ScenarioState& state)
{
    return state.stepTime > scenarioStepLimit;
}
