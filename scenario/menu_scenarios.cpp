// The menu scenarios: named runs that walk the game's menus and leave
// screenshots behind. "controls" runs in the post-frame hook, "flow" in the
// pre-update hook.
#include "core/game.hpp"

#include "core/files.hpp"
#include "core/save.hpp"
#include "world/content.hpp"


#include <memory>

#include <fcntl.h>

// "controls": the CONTROLS menu driven by key presses, its bindings file
// written into the output folder opened at start-up, by name, whatever
// becomes of the folder's path (a link put in its place). A name that a link
// or another user's file holds is not written (writeSaveFileIn), and the run
// fails at its end with that save.
void ZentTimewheel::runScenarioControls()
{
    namespace Key = key;
    switch (scenario.step)
    {
    case 0:
        if (!startControlsFile())
            break;
        setScreen(Screen::SettingsScreen);
        setStep(scenario, 1);
        break;
    case 1:
        if (scenario.stepTime <= 1.0f)
            break;
        saveScreenshot("controls_settings");
        controls.row = 0;
        controls.column = 0;
        controls.scrollTop = 0;
        controls.capturing = false;
        controls.status.clear();
        switchScreen(Screen::ControlsMenu);
        // Bind G to Forward, then W to Jump; each change saves the file.
        for (const int key : {Key::Enter, Key::G, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter, Key::W})
            controls.onKey(key);
        setStep(scenario, 2);
        break;
    case 2:
        if (scenario.stepTime <= 1.0f)
            break;
        saveScreenshot("controls_top");
        for (int i = 0; i < 12; ++i)
            controls.onKey(Key::Down);
        setStep(scenario, 3);
        break;
    case 3:
        if (scenario.stepTime <= 1.0f)
            break;
        saveScreenshot("controls_bottom");
        running = false;
        break;
    default:
        break;
    }
}

bool ZentTimewheel::startControlsFile()
{
    // The bindings keep a hold of the folder of their own.
    auto folder = std::make_shared<FolderHandle>(::fcntl(outFolder.get(), F_DUPFD_CLOEXEC, 0));
    const std::string name(savefile::controls);
    if (!folder->isOpen())
    {
        refuseRunFile(outDir + "/" + name, "the output folder cannot be held open");
        return false;
    }
    controls.folder = std::move(folder);
    controls.path = outDir + "/" + name;
    return true;
}

namespace
{

// "flow" acts no sooner than this after its previous sub-step, so the presses
// of two sub-steps never fall in the same frame.
constexpr float flowPause = 0.4f;

}  // namespace

// "flow" sub-step 0: save slot 1 starts empty, on disk and in memory.
void ZentTimewheel::emptyFirstSlot()
{
    removeSaveFile(savefile::slots[0]);
    saves[0] = SaveSlot{};
}

// "flow" sub-steps 6 to 9: the chapter's boss fight, won with one spin on a
// worn-out boss, then player 1 carried into the exit portal.
void ZentTimewheel::playFlowChapter()
{
    CharacterState& p = activeCharacter->state;
    switch (scenario.flowStep)
    {
    case 6:
        if (screen != Screen::Play)
            return;
        logLine("playing chapter " + std::to_string(chapter + 1) + " as " +
                heroTable()[static_cast<std::size_t>(hero)].name);
        scenarioNoHarm = true;
        placePlayer(level.arenaEntry);
        advanceFlow(7);
        break;
    case 7:
        if (!bossPresent() || arenaFights.boss->state != BossMove)
            return;
        arenaFights.boss->state = BossWornOut;
        arenaFights.boss->stateTime = 5.0f;
        arenaFights.boss->hp = 1;
        advanceFlow(8);
        break;
    case 8:
        if (bossPresent() && arenaFights.boss->state == BossWornOut)
        {
            placeCharacter(p, arenaFights.boss->position + Vec3{0.6f, 0.0f, 0.6f}, p.velocity);
            input.spinPressed = true;
        }
        if (arenaFights.bossBeaten)
        {
            logLine("boss beaten");
            advanceFlow(9);
        }
        break;
    case 9:
        if (chapterPlay.portalFade < 1.0f)
            return;
        placeCharacter(p, level.arenaCentre + Vec3{0.0f, 0.2f, 0.0f}, p.velocity);
        advanceFlow(10);
        break;
    default:
        break;
    }
}

void ZentTimewheel::advanceFlow(int next)
{
    scenario.flowStep = next;
    scenario.flowTimer = 0.0f;
}

// "flow": the menus and one chapter end to end, from the Title screen to the
// credits, pressing keys as a player would. Runs in the pre-update hook, so
// its presses count in this frame and its screenshots show the last one.
void ZentTimewheel::runScenarioFlow()
{
    scenario.flowTimer += 1.0f / 60.0f;
    if (scenario.flowTimer < flowPause)
        return;
    const int step = scenario.flowStep;
    switch (step)
    {
    case 0:
        emptyFirstSlot();
        input.confirm = true;
        advanceFlow(1);
        break;
    case 1:
        if (screen != Screen::SaveSelect)
            break;
        saveScreenshot("flow_slots");
        input.confirm = true;
        advanceFlow(2);
        break;
    case 2:
        // The save select leads straight to the hero select in story mode; the
        // chapter list only comes when a menu opens it, so either screen goes on.
        if (screen == Screen::ChapterSelect)
        {
            saveScreenshot("flow_chapters");
            input.confirm = true;
            advanceFlow(3);
        }
        else if (screen == Screen::HeroSelect)
        {
            advanceFlow(3);
        }
        break;
    case 3:
        if (screen == Screen::HubMap)
        {
            input.confirm = true;
        }
        else if (screen == Screen::HeroSelect)
        {
            input.menuRight = true;
            advanceFlow(4);
        }
        break;
    case 4:
        input.confirm = true;
        advanceFlow(5);
        break;
    case 5:
        if (screen != Screen::StoryScene)
        {
            input.confirm = true;
            break;
        }
        saveScreenshot("flow_story");
        input.back = true;
        advanceFlow(6);
        break;
    case 6:
    case 7:
    case 8:
    case 9:
        playFlowChapter();
        break;
    case 10:
        if (screen != Screen::StoryScene)
            break;
        input.back = true;
        advanceFlow(11);
        break;
    case 11:
    {
        if (screen != Screen::ChapterClear)
            break;
        saveScreenshot("flow_clear");
        const SaveSlot saved = loadSlot(0);
        logLine("save: used " + std::to_string(saved.exists ? 1 : 0) + " cleared " + std::to_string(saved.casesDone) +
                " hero " + std::to_string(saved.hero) + " sparks " + std::to_string(saved.bankedSparks));
        input.confirm = true;
        advanceFlow(12);
        break;
    }
    case 12:
        if (screen != Screen::HeroSelect)
            break;
        saveScreenshot("flow_next_heroes");
        logLine("next chapter offered: " + std::to_string(chapter + 1));
        switchScreen(Screen::Pause);
        advanceFlow(13);
        break;
    case 13:
        saveScreenshot("flow_pause");
        switchScreen(Screen::Credits);
        playMusic("words");
        advanceFlow(14);
        break;
    case 14:
        if (screenTime <= 4.0f)
            break;
        saveScreenshot("flow_ending");
        scenario.flowDone = true;
        advanceFlow(15);
        break;
    default:
        break;
    }
}

// "flow" in the post-frame hook: the run ends once the last sub-step is done.
void ZentTimewheel::endScenarioFlow()
{
    if (scenario.flowDone)
        running = false;
}
