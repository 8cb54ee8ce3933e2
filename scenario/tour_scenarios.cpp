// "shots": the menu screens, then a screenshot tour of a range of chapters,
// region by region, ending in each chapter's boss fight. Runs in the
// post-frame hook and changes the game only by writing its state.
#include "core/game.hpp"

#include "core/env.hpp"
#include "core/stable_math.hpp"
#include "scenario/run_log.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace
{

// Region kinds as the screenshot names spell them, blanks removed.
constexpr std::array<const char*, 7> regionShotNames{"Journey",      "Puzzle", "Brawl",     "ShardHunt",
                                                     "PruningChase", "Climb",  "Complexity"};

// Seconds the tour waits at the boss for it to tire; after that the chapter
// ends with the "never tired" line.
constexpr float tiredWait = 25.0f;

// Seconds the tour waits for a boss to come to the fight arena (the last
// chapter's boss comes only after its guard waves) before it gives up.
constexpr float bossWait = 120.0f;

// A number from the environment, or the fallback when the variable is unset or empty.
int envIntOr(const std::string& name, int fallback)
{
    return getEnv(name).empty() ? fallback : envInt(name);
}

bool platformValid(const Level& level, int id)
{
    return id >= 0 && id < static_cast<int>(level.platforms.size());
}

// The mid-route stop passes over sunk stones, which are not there to stand on,
// arena floors, where standing starts a fight (the boss stop would then show
// that guardian instead of the chapter's own boss), and places that set a
// pruning wave off: the wave would run on behind the tour and throw the hero
// off when a later stop stands at that path's start.
bool passedOverMidRoute(const Level& level, int id)
{
    const Platform& platform = level.platforms[static_cast<std::size_t>(id)];
    const auto startsWave = [&](const CrumblePath& path) { return crumbleStartsAt(path, platform.pos); };
    return platform.dormant || platform.kind == KindArenaFloor ||
           std::any_of(level.crumblePaths.begin(), level.crumblePaths.end(), startsWave);
}

}  // namespace

// "shots" step 11: player 1 in the middle of the route, on the first entry
// from the middle on that is neither a dormant step, an arena floor nor a
// place that starts a pruning wave, looking along the route.
void ZentTimewheel::standMidRoute()
{
    const std::vector<int>& route = level.route;
    if (route.empty())
        return;
    std::size_t i = route.size() / 2;
    while (i + 1 < route.size() && platformValid(level, route[i]) && passedOverMidRoute(level, route[i]))
        ++i;
    if (!platformValid(level, route[i]))
        return;
    const Vec3 here = level.platforms[static_cast<std::size_t>(route[i])].pos;
    placePlayer(here);
    if (i + 1 < route.size() && platformValid(level, route[i + 1]))
    {
        const Vec3 next = level.platforms[static_cast<std::size_t>(route[i + 1])].pos;
        camera.yaw = stableAtan2(next.x - here.x, next.z - here.z);
    }
    cameraBehindPlayer();
}

// "shots" step 30: player 1 at the next region's first platform (or, for a
// puzzle, brawl or shard region, its next puzzle room). False when every
// region has been shown and player 1 went to the fight arena instead.
bool ZentTimewheel::standInNextRegion()
{
    const int regionIndex = scenario.regionCursor;
    if (regionIndex >= static_cast<int>(level.regions.size()))
    {
        placePlayer(level.arenaEntry + Vec3{0.0f, 0.1f, 0.0f});
        cameraBehindPlayer();
        return false;
    }
    const Region& shown = level.regions[static_cast<std::size_t>(regionIndex)];
    int id = shown.platform;
    if (shown.kind >= 1 && shown.kind <= 3 && scenario.puzzleCursor < static_cast<int>(level.puzzles.size()))
    {
        id = level.puzzles[static_cast<std::size_t>(scenario.puzzleCursor)].platform;
        scenario.puzzleCursor += 1;
    }
    if (platformValid(level, id))
    {
        const Platform& platform = level.platforms[static_cast<std::size_t>(id)];
        const Vec3 ahead{std::sin(platform.yaw), 0.0f, std::cos(platform.yaw)};
        placePlayer(platform.pos + ahead * (1.5f - platform.sizeZ));
        camera.yaw = platform.yaw;
        cameraBehindPlayer();
    }
    return true;
}

// "shots" step 14: the boss shot once it is present and tires, or once it has
// been waited for long enough without tiring. Guard waves that come before
// the boss are cleared by dropping onto each guard in turn. A boss that never
// comes is logged as a failure and the tour goes on with the next chapter.
void ZentTimewheel::shootTiredBoss(const std::string& chapterTag)
{
    const float t = scenario.stepTime;
    const std::string chapterText = "chapter " + std::to_string(scenario.chapterCursor + 1) + ": ";
    if (!bossPresent())
    {
        if (t < bossWait)
        {
            dropOntoGuard(t);
            return;
        }
        logLine(chapterText + "NO BOSS came to the fight arena in " + formatFixed(t) + "s");
    }
    else
    {
        const bool tired = arenaFights.boss->state == BossWornOut;
        if (t < 0.6f || (!tired && t < tiredWait))
            return;
        saveScreenshot(chapterTag + "_d_tired");
        logLine(chapterText + "boss " + arenaFights.boss->info().name + (tired ? " got tired" : " never tired") +
                " at " + formatFixed(t));
    }
    scenario.chapterCursor += 1;
    if (scenario.chapterCursor < std::min(envIntOr("ZENTTW_TO", caseCount), caseCount))
        setStepKeepTime(scenario, 10);
    else
        running = false;
}

// "shots": Title, hero select, chapter list and a story scene, then each
// chapter of ZENTTW_FROM..ZENTTW_TO from its start through its regions to
// its boss.
void ZentTimewheel::runScenarioShots()
{
    const float t = scenario.stepTime;
    const std::string chapterTag = "ch" + std::to_string(scenario.chapterCursor + 1);
    switch (scenario.step)
    {
    case 0:
        currentSave = -1;
        switchScreen(Screen::Title);
        playMusic("title");
        setStep(scenario, 1);
        break;
    case 1:
        if (t < 1.0f)
            break;
        saveScreenshot("menu_title");
        setScreen(Screen::HeroSelect);
        chapter = 4;
        hero = 9;
        setStep(scenario, 2);
        break;
    case 2:
        if (t < 0.5f)
            break;
        saveScreenshot("menu_heroes");
        setScreen(Screen::ChapterSelect);
        selectedButton = 1;
        setStep(scenario, 3);
        break;
    case 3:
        if (t < 0.5f)
            break;
        saveScreenshot("menu_chapters");
        // Out-of-range cases and chapters are clamped into the table.
        playStory(std::clamp(envIntOr("ZENTTW_STORY", 4), 0, caseCount - 1), false);
        setStep(scenario, 4);
        break;
    case 4:
        if (t < 1.5f)
            break;
        typedChars = 999.0f;
        redrawForShot();
        saveScreenshot("menu_story");
        setStep(scenario, 10);
        scenario.chapterCursor = std::clamp(envIntOr("ZENTTW_FROM", 0), 0, caseCount - 1);
        break;
    case 10:
        hero = scenario.chapterCursor % heroCount();
        enterChapter(scenario.chapterCursor, 0);
        scenarioNoHarm = true;
        setStep(scenario, 11);
        break;
    case 11:
        if (t < 1.5f)
            break;
        saveScreenshot(chapterTag + "_a_start");
        standMidRoute();
        setStep(scenario, 12);
        break;
    case 12:
        if (t < 1.0f)
            break;
        saveScreenshot(chapterTag + "_b_middle");
        scenario.regionCursor = 1;
        scenario.puzzleCursor = 0;
        setStep(scenario, 30);
        break;
    case 30:
        setStep(scenario, standInNextRegion() ? 31 : 13);
        break;
    case 31:
    {
        const Region& shown = level.regions[static_cast<std::size_t>(scenario.regionCursor)];
        if (t < (shown.kind == 2 ? 3.0f : 1.4f))
            break;
        const std::size_t kind = static_cast<std::size_t>(shown.kind) < regionShotNames.size()
                                     ? static_cast<std::size_t>(shown.kind)
                                     : 0;
        saveScreenshot(chapterTag + "_z" + std::to_string(scenario.regionCursor + 1) + "_" + regionShotNames[kind]);
        scenario.regionCursor += 1;
        setStepKeepTime(scenario, 30);
        break;
    }
    case 13:
        if (t < 6.5f)
            break;
        saveScreenshot(chapterTag + "_c_boss");
        setStep(scenario, 14);
        break;
    case 14:
        shootTiredBoss(chapterTag);
        break;
    default:
        break;
    }
}
