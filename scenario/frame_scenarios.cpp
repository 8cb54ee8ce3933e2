// The short scenarios written out for the post-frame hook: each runs once per
// frame after the frame was drawn and changes the game only by writing its
// state or calling its own operations.
#include "core/game.hpp"

#include "core/stable_math.hpp"
#include "scenario/autopilot.hpp"
#include "scenario/run_log.hpp"
#include "world/stages.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

// "dump": every chapter's route platforms as text, all in the first frame.
// The levels are built on the side; the game's own level is not touched.
void ZentTimewheel::runScenarioDump()
{
    for (int chapterIndex = 0; chapterIndex < 20; ++chapterIndex)
    {
        const Level routeLevel = buildLevel(chapterIndex);
        logLine("chapter " + std::to_string(chapterIndex + 1));
        for (const std::string& line : dumpRouteLines(routeLevel))
            logLine(line);
    }
}

namespace
{
// Shot times of "complexity" in step time, for steps 1 to 5.
constexpr std::array<float, 5> complexityShotTimes{2.0f, 10.0f, 18.0f, 26.0f, 36.0f};

// Seconds "variantboss" waits for the three magic attacks.
constexpr float variantBossLimit = 40.0f;

// The first chapter whose boss fights with gilded magic; chapter 0 when none does.
int gildedBossChapter()
{
    for (int chapterIndex = 0; chapterIndex < caseCount; ++chapterIndex)
    {
        const Level side = buildLevel(chapterIndex);
        if (side.arenas.empty())
            continue;
        const int row = side.arenas.back().boss;
        if (row >= 0 && row < static_cast<int>(bossTable().size()) &&
            bossTable()[static_cast<std::size_t>(row)].heroModel >= 0)
            return chapterIndex;
    }
    return 0;
}

// Where "complexity" watches from: beside the Complexity's own platform, 16
// out along the first pendulum's swing axis and 2 along the bridge.
Vec3 complexityViewpoint(const Level& level, const Complexity& complexity)
{
    const auto platformOf = [&level](int pendulum) -> const Platform* {
        if (pendulum < 0 || pendulum >= static_cast<int>(level.pendulums.size()))
            return nullptr;
        const int id = level.pendulums[static_cast<std::size_t>(pendulum)].platform;
        if (id < 0 || id >= static_cast<int>(level.platforms.size()))
            return nullptr;
        return &level.platforms[static_cast<std::size_t>(id)];
    };
    Vec3 along;
    Vec3 axis;
    if (!complexity.pendulums.empty())
    {
        const Platform* first = platformOf(complexity.pendulums.front());
        const Platform* last = platformOf(complexity.pendulums.back());
        if (first && last)
            along = flatDirection(first->base, last->base);
        axis = level.pendulums[static_cast<std::size_t>(complexity.pendulums.front())].swingAxis;
    }
    Vec3 own = complexity.centre;
    if (complexity.endPlatform >= 0 && complexity.endPlatform < static_cast<int>(level.platforms.size()))
        own = level.platforms[static_cast<std::size_t>(complexity.endPlatform)].pos;
    return own + axis * 16.0f + along * 2.0f + Vec3{0.0f, 2.0f, 0.0f};
}

float yawToward(Vec3 from, Vec3 to)
{
    return stableAtan2(to.x - from.x, to.z - from.z);
}
}  // namespace

// Puts player 1 at a point with no speed; the cameras stay as they are.
void ZentTimewheel::placePlayer(const Vec3& position)
{
    placeCharacter(activeCharacter->state, position);
}

// The game camera looks at player 1 from behind, at its usual height.
void ZentTimewheel::cameraBehindPlayer()
{
    camera.target = activeCharacter->state.position + Vec3{0.0f, 1.4f, 0.0f};
}

// "variantboss": one screenshot of each of the three magic attacks of a boss
// with gilded magic.
void ZentTimewheel::runScenarioVariantBoss()
{
    if (scenario.step == 0)
    {
        currentSave = -1;
        const int chosen = gildedBossChapter();
        enterChapter(chosen, 0);
        scenarioNoHarm = true;
        for (Platform& platform : level.platforms)
        {
            if (!platform.dormant)
                continue;
            platform.dormant = false;
            platform.dip = 0.0f;
            platform.pos = platform.base;
        }
        const Arena& arena = level.arenas.back();
        placePlayer(arena.entry + Vec3{0.0f, 0.3f, 0.0f});
        const float yaw = yawToward(arena.entry, arena.centre);
        activeCharacter->state.facing = yaw;
        camera.yaw = yaw;
        activeCharacter->camera.yaw = yaw;
        cameraBehindPlayer();
        activeCharacter->camera.target = camera.target;
        const int row = std::clamp(arena.boss, 0, static_cast<int>(bossTable().size()) - 1);
        logLine("chapter " + std::to_string(chosen + 1) + ", boss " + bossTable()[static_cast<std::size_t>(row)].name);
        setStep(scenario, 1);
        return;
    }
    if (bossPresent() && arenaFights.boss->magicFlash > 0.9f && arenaFights.boss->magicFlash < 1.0f)
    {
        const int bit = 1 << arenaFights.boss->magicKind;
        if ((scenarioScratch & bit) == 0)
        {
            saveScreenshot("variant_" + std::to_string(arenaFights.boss->magicKind));
            scenarioScratch |= bit;
        }
    }
    if (scenarioScratch == 7 || scenario.stepTime > variantBossLimit)
        running = false;
}

// "complexity": the first Complexity of chapter ZENTTW_CHAPTER seen from a
// fixed viewpoint, shot five times over 36 seconds.
void ZentTimewheel::runScenarioComplexity()
{
    if (scenario.step == 0)
    {
        currentSave = -1;
        enterChapter(envInt("ZENTTW_CHAPTER"), 0);
        scenarioNoHarm = true;
        debugState.flying = true;
        settings.debug = true;
        setStep(scenario, 1);
        return;
    }
    if (level.complexities.empty() || scenario.step < 1 || scenario.step > 5)
        return;
    const Complexity& complexity = level.complexities.front();
    CharacterState& p = activeCharacter->state;
    placePlayer(complexityViewpoint(level, complexity));
    const float yaw = yawToward(p.position, complexity.centre);
    camera.yaw = yaw;
    activeCharacter->camera.yaw = yaw;

    const float shotTime = complexityShotTimes[static_cast<std::size_t>(scenario.step - 1)];
    if (scenario.stepTime <= shotTime)
        return;
    saveScreenshot("complexity_" + std::to_string(static_cast<int>(shotTime)) + "s");
    logLine("t " + formatFixed(shotTime) + " awake " + (complexity.discovered ? "1" : "0") + " knots " +
            std::to_string(complexity.knotsLeft));
    setStepKeepTime(scenario, scenario.step + 1);
    if (scenario.step > 5)
        running = false;
}

// "story": the story scene with its choice and reply, the episode end and the
// radio. The steps run 0, 1, 10, 11, 12, 13, 3, 4.
void ZentTimewheel::runScenarioStory()
{
    runTourStop({
        {0, 1.5f, "story_a_title",
         [this] {
             storyMode = true;
             currentSave = -1;
             chapter = 0;
             if (!isHeroAvailable(hero))
                 hero = 0;
             hubMapRegion = 0;
             setScreen(Screen::HeroSelect);
         },
         1},
        {1, 1.0f, "story_b_heroes", [this] { playStory(0, false); }, 10},
        {10, 1.5f, nullptr,
         [this] {
             for (std::size_t i = 0; i < storyLines.size(); ++i)
             {
                 if (storyLines[i].speaker == "?")
                     storyLine = static_cast<int>(i);
             }
             answerWait = 0.0f;
         },
         11},
        {11, 3.0f, "story_c_choice", [this] { chooseAnswer(2); }, 12},
        {12, 1.5f, "story_c_reply",
         [this] {
             chapter = 3;
             progress().answers[1] = '1';
             progress().answers[2] = '2';
             switchScreen(Screen::EpisodeEnd);
         },
         13},
        {13, 1.5f, "story_c_recap",
         [this] {
             playStory(1, false);
             finishStory();
         },
         3},
        {3, 2.0f, "story_d_radio", nullptr, 4},
        {4, 7.0f, "story_e_radio2", nullptr, tourEnd},
    });
}

// "hq": the Hourkeep hall, a door, and The Choice screen.
void ZentTimewheel::runScenarioHq()
{
    runTourStop({
        {0, tourAtOnce, nullptr,
         [this] {
             currentSave = -1;
             enterHourkeep();
         },
         1},
        {1, 2.0f, "hq_a_hall",
         [this] {
             // 13/20 of a turn round the hall, at 0.8 of its 23-unit radius.
             const float angle = 4.084071f;
             CharacterState& p = activeCharacter->state;
             placeCharacter(p, Vec3{18.4f * std::sin(angle), 0.0f, 18.4f * std::cos(angle)}, p.velocity);
         },
         2},
        {2, 1.5f, "hq_b_door", [this] { switchScreen(Screen::TheChoice); }, 3},
        {3, 1.5f, "hq_c_choice", nullptr, tourEnd},
    });
}

// "masteryscreen": the hero select and mastery screens with hero 5 levelled.
void ZentTimewheel::runScenarioMasteryScreen()
{
    runTourStop({
        {0, tourAtOnce, nullptr,
         [this] {
             currentSave = -1;
             loadMastery();
             masteryXp[5] = 1900;
             chapter = 0;
             hero = 5;
             setScreen(Screen::HeroSelect);
             selectedButton = 5;
         },
         1},
        {1, 1.0f, "heroes_screen",
         [this] {
             masteryHero = 5;
             switchScreen(Screen::MasteryScreen);
             selectedButton = 2;
         },
         2},
        {2, 1.0f, "mastery_screen", nullptr, tourEnd},
    });
}

// "climbview": two views from the fifth step of the spiral tower of chapter
// ZENTTW_FROM. Ends at once when the chapter has no tower.
void ZentTimewheel::runScenarioClimbView()
{
    runTourStop({
        {0, tourAtOnce, nullptr, [this] { standOnFifthTowerStep(); }, 1},
        {1, 1.5f, "climbview_a", [this] { camera.yaw += 1.6f; }, 2},
        {2, 0.5f, "climbview_b", nullptr, tourEnd},
    });
}

// "climbview" step 0: player 1 on the fifth step of the tower, the camera
// turned 0.9 off the tower's centre; "no climb here" and the end of the run
// when the chapter has fewer than six steps.
void ZentTimewheel::standOnFifthTowerStep()
{
    currentSave = -1;
    enterChapter(envInt("ZENTTW_FROM"), 0);
    scenarioNoHarm = true;
    std::vector<int> steps;
    for (std::size_t i = 0; i < level.platforms.size(); ++i)
    {
        if (level.platforms[i].role == RoleTowerStep)
            steps.push_back(static_cast<int>(i));
    }
    if (steps.size() < 6)
    {
        logLine("no climb here");
        running = false;
        return;
    }
    const Platform& fifth = level.platforms[static_cast<std::size_t>(steps[4])];
    placePlayer(fifth.pos + Vec3{0.0f, 0.1f, 0.0f});
    camera.yaw = yawToward(fifth.pos, fifth.towerCentre) + 0.9f;
    cameraBehindPlayer();
}
