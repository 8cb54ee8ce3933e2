// The story scenarios of the post-frame hook: "cutscene" (the opening
// cutscene at fixed moments) and "hourkeep4d" (a camera tour of the hub, two
// story-line lookups and the cutscene's closing doors).
#include "core/game.hpp"

#include "core/stable_math.hpp"
#include "scenario/run_log.hpp"

#include <array>
#include <cmath>
#include <string>

namespace
{

// Moments of the opening cutscene, seconds of introTime, one per shot.
constexpr std::array<float, 11> cutsceneShotTimes{2.0f,  6.0f,  10.0f, 12.6f, 14.8f, 16.2f,
                                                  17.4f, 20.2f, 21.8f, 23.6f, 25.2f};

// "cutscene": the step that waits for the story scene's shot.
constexpr int cutsceneStoryStep = 100;

// Seconds "hourkeep4d" may spend in one step.
constexpr float hourkeepStepLimit = 30.0f;

}  // namespace

// "cutscene": the opening cutscene shot at eleven fixed moments, then the
// story scene that follows it.
void ZentTimewheel::runScenarioCutscene()
{
    const int step = scenario.step;
    if (step == 0)
    {
        currentSave = -1;
        playStory(0, false);
        setStepKeepTime(scenario, 1);
        return;
    }
    if (step >= 1 && step <= static_cast<int>(cutsceneShotTimes.size()) && screen == Screen::Intro &&
        introTime >= cutsceneShotTimes[static_cast<std::size_t>(step - 1)])
    {
        saveScreenshot("cut_" + std::to_string(step));
        logLine("cutscene shot " + std::to_string(step) + " at " + formatFixed(introTime));
        setStepKeepTime(scenario, step + 1);
        return;
    }
    if (screen == Screen::StoryScene && step < cutsceneStoryStep)
    {
        setStep(scenario, cutsceneStoryStep);
        return;
    }
    if (step == cutsceneStoryStep && scenario.stepTime > 1.5f)
    {
        saveScreenshot("cut_story");
        running = false;
    }
}

// Player 1 stands between the hub's centre and a point, `distance` short of
// it on the plaza, and both cameras look at the point with the given pitch.
void ZentTimewheel::standFacing(const Vec3& lookPoint, float distance, float pitch)
{
    const float reach = std::sqrt(lookPoint.x * lookPoint.x + lookPoint.z * lookPoint.z);
    float dx = reach > 1e-6f ? lookPoint.x / reach : 0.0f;
    float dz = reach > 1e-6f ? lookPoint.z / reach : 0.0f;
    if (std::sqrt(dx * dx + dz * dz) < 0.1f)
    {
        dx = 0.0f;
        dz = 1.0f;
    }
    CharacterState& p = activeCharacter->state;
    placeCharacter(p, Vec3{lookPoint.x - dx * distance, 0.0f, lookPoint.z - dz * distance});
    const float yaw = stableAtan2(lookPoint.x - p.position.x, lookPoint.z - p.position.z);
    activeCharacter->camera.yaw = yaw;
    camera.yaw = yaw;
    p.facing = yaw;
    activeCharacter->camera.pitchOffset = pitch;
    camera.pitchOffset = pitch;
}

// "hourkeep4d" steps 5 and 6: the story scene of a case, shown from the first
// line of one speaker; logs whether that line was found.
void ZentTimewheel::showStoryLineOf(int caseIndex, const std::string& speaker, const std::string& tag)
{
    playStory(caseIndex, false);
    for (std::size_t i = 0; i < storyLines.size(); ++i)
    {
        if (storyLines[i].speaker != speaker)
            continue;
        storyLine = static_cast<int>(i);
        typedChars = 999.0f;
        logLine(tag + " line found");
        return;
    }
    logLine("NO " + tag + " line");
}

// "hourkeep4d": the hub's hall and its watchers, two story lines, the chapter
// list and the cutscene's closing doors.
void ZentTimewheel::runScenarioHourkeep()
{
    const double T = time;
    const bool toured = runTourStop({
        {0, tourAtOnce, nullptr,
         [this] {
             currentSave = -1;
             enterHourkeep();
         },
         1},
        {1, 2.0f, "hk_a_hall",
         [this, T] {
             standFacing(Vec3{0.6f * static_cast<float>(std::sin(0.3f * T)), 6.3f + 0.3f * static_cast<float>(std::sin(0.9f * T)),
                                  0.6f * static_cast<float>(std::cos(0.3f * T))},
                         9.0f, -0.3f);
         },
         2},
        {2, 1.5f, "hk_b_ozz_hq",
         [this] {
             standFacing(hubFigurePosition(2), 1.5f, -0.35f);
             scenario.cameraDistance = 4.0f;
         },
         3},
        {3, 0.6f, "hk_c_guard_hq",
         [this, T] {
             standFacing(Vec3{18.0f * static_cast<float>(std::sin(2.0f - 0.06f * T)), 3.0f + 0.2f * static_cast<float>(std::sin(2.0f * T)),
                              18.0f * static_cast<float>(std::cos(2.0f - 0.06f * T))},
                         1.5f, -0.35f);
         },
         4},
        {4, 0.6f, "hk_d_vex_hq",
         [this] {
             scenario.cameraDistance = 0.0f;
             CharacterState& p = activeCharacter->state;
             placeCharacter(p, Vec3{0.0f, 0.0f, -11.0f}, p.velocity);
             p.facing = 0.0f;
             activeCharacter->camera.yaw = 0.0f;
             camera.yaw = 0.0f;
             activeCharacter->camera.pitchOffset = -0.3f;
             camera.pitchOffset = -0.3f;
         },
         5},
        {5, 1.5f, "hk_e_hall_back", [this] { showStoryLineOf(0, "Warden Ozz", "ozz"); }, 6},
        {6, 1.5f, "hk_f_story_ozz", [this] { showStoryLineOf(1, "Hunter Vex", "vex"); }, 7},
        {7, 1.5f, "hk_g_story_vex",
         [this] {
             setScreen(Screen::ChapterSelect);
             selectedButton = 1;
         },
         70},
        {70, 1.5f, "hk_g2_vex_boss",
         [this] {
             introCue = 0;
             switchScreen(Screen::Intro);
             introTime = 21.0f;
         },
         8},
    });
    // Steps 8 to 10: the three door shots, timed from one start. Any step
    // neither the tour nor the doors know ends the run.
    const bool doorStep = scenario.step >= 8 && scenario.step <= 10;
    if (!toured && doorStep)
    {
        static const std::array<float, 3> doorTimes{23.2f, 24.6f, 25.8f};
        static const std::array<const char*, 3> doorShots{"hk_h_cut_door1", "hk_i_cut_door2", "hk_j_cut_door3"};
        const std::size_t door = static_cast<std::size_t>(scenario.step - 8);
        if (screen == Screen::Intro && introTime >= doorTimes[door])
        {
            saveScreenshot(doorShots[door]);
            if (door + 1 < doorTimes.size())
                setStepKeepTime(scenario, scenario.step + 1);
            else
                running = false;
        }
    }
    else if (!toured)
    {
        running = false;
    }
    if (running && scenario.stepTime > hourkeepStepLimit)
    {
        logLine("hourkeep4d timed out at step " + std::to_string(scenario.step));
        running = false;
    }
}
