// The per-frame update with its dispatch by screen, the screen switch and the
// progress record in use.
#include "core/game.hpp"

#include <algorithm>

const char* screenMusic(Screen screen)
{
    switch (screen)
    {
    case Screen::Title:
    case Screen::SaveSelect:
    case Screen::ChapterSelect:
    case Screen::HeroSelect:
    case Screen::SettingsScreen:
    case Screen::MultiplayerMenu:
    case Screen::Lobby:
    case Screen::MatchResults:
        return "title";
    case Screen::Credits:
    case Screen::Epilogue:
        return "words";
    default:
        return "";
    }
}

bool showsWorld(Screen screen)
{
    return screen == Screen::Play || screen == Screen::Pause || screen == Screen::ChapterClear ||
           screen == Screen::SpellBook;
}

void ZentTimewheel::update(float dt)
{
    // Smoothed frame rate from the real time between updates.
    const float real = fpsClock.restart().asSeconds();
    fps = 0.95f * fps + 0.05f * (1.0f / std::max(real, 0.001f));

    // Title and debug messages count down in real time, before any scaling.
    toastTime = std::max(toastTime - dt, 0.0f);
    debugState.debugMessageTime = std::max(debugState.debugMessageTime - dt, 0.0f);
    controls.updateStatus(dt);

    if (screen == Screen::Play)
    {
        // The debug game speed only ever applies to the No Save game, never to a match.
        if (debugToolsAllowed())
            dt *= debugState.gameSpeed;

        // The HUD's timed texts that find no place wait, their seconds kept.
        updateHudWaits();

        // The front radio line stays 2.5 s plus 0.045 s per character.
        if (!radio.empty())
        {
            radioTime += hudTimers.step(HudNote::Radio, dt);
            if (radioTime > 2.5f + 0.045f * static_cast<float>(radio.front().text.size()))
            {
                radio.pop_front();
                radioTime = 0.0f;
            }
        }
        else
        {
            radioTime = 0.0f;
        }
    }

    time += dt;
    modelDrawer.time = time;
    screenTime += dt;
    updateMultiplayer(dt);

    // The question at Quit stops the screen behind it.
    if (quitDialog.open)
        updateQuitDialog(dt);
    else
        updateScreen(dt);
    updateCameraZooms();
    updateBossMotes();
    updateMasteryFile(dt);
    // Last, so a save that failed in this frame is told in this frame.
    updateSaveNotice(dt);
}

void ZentTimewheel::updateScreen(float dt)
{
    switch (screen)
    {
    case Screen::StoryScene:
        updateStory(dt);
        break;
    case Screen::Play:
        updatePlay(dt);
        break;
    case Screen::SpecialStage:
        updateSpecialStage(dt);
        break;
    case Screen::Intro:
        updateIntro(dt);
        break;
    default:
        updateMenus();
        break;
    }
}

// The one place the screen value changes; setScreen adds the set-up and the
// music of a screen on top.
void ZentTimewheel::switchScreen(Screen next, ScreenFresh fresh)
{
    // The multiplayer menu's error tells of a try made on this visit; a
    // player who leaves the menu and comes back finds it clean.
    if (screen == Screen::MultiplayerMenu && next != Screen::MultiplayerMenu)
        mpSession.forgetError();
    screen = next;
    if (fresh == ScreenFresh::Nothing)
        return;
    screenTime = 0.0f;
    if (fresh == ScreenFresh::Clock)
        return;
    selectedButton = 0;
    eraseMode = false;
    eraseSlot = -1;
}

SaveSlot& ZentTimewheel::progress()
{
    return currentSave >= 0 ? saves[currentSave] : noSaveProgress;
}

const SaveSlot& ZentTimewheel::progress() const
{
    return currentSave >= 0 ? saves[currentSave] : noSaveProgress;
}

// A save slot is in use; false in the No Save game.
bool ZentTimewheel::usesSaveSlot() const
{
    return currentSave >= 0 && currentSave < slotCount;
}

// The Choice's route value: 0 not made yet, 1 the variants set free, 2 the
// Mainline kept. A save slot keeps it; the No Save game keeps its own.
int ZentTimewheel::routeChoice() const
{
    return currentSave >= 0 ? progress().choice : noSaveChoice;
}

// The Era Shards won, one bit per era: the save slot's, or the No Save game's.
int ZentTimewheel::eraShardMask() const
{
    return currentSave >= 0 ? progress().eraShards : noSaveShards;
}

void ZentTimewheel::setRouteChoice(int choice)
{
    if (currentSave >= 0)
        progress().choice = choice;
    else
        noSaveChoice = choice;
}

// Every change to a save slot is written through here: a slot that has a
// file exists, so the save list stops calling it "New Game" at once. The No
// Save game writes nothing.
bool ZentTimewheel::writeProgress()
{
    if (!usesSaveSlot())
        return true;
    SaveSlot& slot = saves[static_cast<std::size_t>(currentSave)];
    slot.exists = true;
    return writeSlot(currentSave, slot);
}

// ChapterSelect lists its cells row by row: the top row holds each era's
// first case, the bottom row its second, so chapter c sits in column c / 2.
int ZentTimewheel::chapterCursorFor(int chapterIndex) const
{
    const int c = std::clamp(chapterIndex, 0, 19);
    return (c % 2) * 10 + c / 2;
}

// The chapter of the ChapterSelect cell under the cursor; off the grid (on
// Back) the current chapter.
int ZentTimewheel::chapterAtCursor() const
{
    if (selectedButton < 0 || selectedButton >= 20)
        return std::clamp(chapter, 0, 19);
    return 2 * (selectedButton % 10) + selectedButton / 10;
}

void ZentTimewheel::setScreen(Screen next)
{
    if (next == Screen::SettingsScreen && screen != Screen::SettingsScreen && screen != Screen::ControlsMenu)
        returnScreen = screen;
    switchScreen(next);

    const char* songName = screenMusic(next);
    if (songName[0] != '\0')
        playMusic(songName);

    switch (next)
    {
    case Screen::ChapterSelect:
    {
        const bool noSave = currentSave < 0;
        const int casesDone = progress().casesDone;
        const int available = noSave ? 20 : std::min(casesDone + 1, 20);
        const int last = noSave ? 19 : std::clamp(casesDone, 0, 19);
        selectedButton = chapterCursorFor(chapter < available ? chapter : last);
        break;
    }
    case Screen::HubMap:
        onEnterHubMap();
        selectedButton = 0;
        break;
    case Screen::HeroSelect:
        selectedButton = hero;
        heroPickStep = 0;
        if (!isHeroAvailable(player2Hero))
            player2Hero = 0;
        break;
    default:
        break;
    }
}

void ZentTimewheel::selectPlayerView(int player)
{
    makeCurrent(localPlayers[static_cast<std::size_t>(player)], player);
}

// The current character's hero, input and camera are working copies of its
// record; storePlayerView writes input and camera back.
void ZentTimewheel::makeCurrent(Character& character, int index)
{
    activeIndex = index;
    activeCharacter = &character;
    hero = character.hero;
    input = character.input;
    camera = character.camera;
}

// Enemies and bosses target the nearest local player; one waiting to respawn
// counts as 1000 units farther away.
int ZentTimewheel::nearestPlayer(const Vec3& position) const
{
    const int players = splitScreen ? 2 : 1;
    int best = 0;
    float bestDistance = 0.0f;
    for (int p = 0; p < players; ++p)
    {
        const CharacterState& state = localPlayers[p].state;
        float distance = length(state.position - position);
        if (state.respawnDelay > 0.0f)
            distance += 1000.0f;
        if (p == 0 || distance < bestDistance)
        {
            best = p;
            bestDistance = distance;
        }
    }
    return best;
}
