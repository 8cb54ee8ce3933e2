// The menu screens' per-frame update (the title corner, credits, epilogue,
// Spell Book key, back key, settings volumes) and what each picked button
// does, screen by screen. The story, hub, chapter entry and lobby are called.
#include "core/game.hpp"
#include "ui/overlay_text.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <algorithm>

namespace
{

// A variant may have become unavailable since the hero was last picked.
void keepHeroAvailable(ZentTimewheel& game)
{
    // Availability depends on the route choice and, with a save, on its finished chapters, so
    // currentSave must already be set when this runs. Hero 0 is the fallback and is not checked
    // itself.
    if (!game.isHeroAvailable(game.hero))
        game.hero = 0;
}

// The ids are the ones buildTitle gives its buttons, and they do not follow the order on screen.
void onTitleAction(ZentTimewheel& game, int id)
{
    switch (id)
    {
    // Both entries lead to the save list; storyMode is what startFromSave later reads to choose
    // between the hero select and the Hourkeep.
    case 0:
    case 4:
        game.splitScreen = false;
        game.storyMode = id == 0;
        game.setScreen(Screen::SaveSelect);
        break;
    case 3:
        game.splitScreen = false;
        if (game.playerName.empty())
            game.loadPlayerName();
        // A currentSave of -1 means no save: isRegionOpen then opens every region and
        // isHeroAvailable skips the unlock chapter.
        game.currentSave = -1;
        game.storyMode = false;
        // Every multiplayer hero may use multiversal magic.
        game.noSaveProgress.hubFlags |= 1;
        game.matchPlay.inMatch = false;
        game.editField = 0;
        // A player who already has a role in a session goes back to its lobby instead of the
        // multiplayer menu.
        game.setScreen(game.sessionHasRole() ? Screen::Lobby : Screen::MultiplayerMenu);
        break;
    case 1:
        game.setScreen(Screen::SettingsScreen);
        break;
    case 2:
        game.requestQuit();
        break;
    default:
        break;
    }
}

// Erasing takes two picks of the same slot; the files go, the record resets.
void onEraseSlot(ZentTimewheel& game, int slot)
{
    // The first pick only arms a slot. Picking slot 0 and then slot 1 arms slot 1 and erases
    // nothing; a second pick of slot 1 erases it.
    if (game.eraseSlot != slot)
    {
        game.eraseSlot = slot;
        return;
    }
    // The files, the relic mask and the record in memory are held separately, so all three are
    // reset together; otherwise the menu would go on showing the old progress.
    eraseSlotFiles(slot);
    game.relicMasks[slot] = 0;
    game.saves[slot] = SaveSlot{};
    game.eraseMode = false;
    game.eraseSlot = -1;
}

// The caller sets currentSave, and for story mode the chapter, before this runs. Free play skips
// the hero select and goes straight to the Hourkeep.
void startFromSave(ZentTimewheel& game)
{
    if (!game.storyMode)
    {
        game.enterHourkeep();
        return;
    }
    keepHeroAvailable(game);
    // Region 0 makes startChapter open with the chapter's story; a region left over from the hub
    // map would skip it.
    game.hubMapRegion = 0;
    game.setScreen(Screen::HeroSelect);
}

void onSaveSelectAction(ZentTimewheel& game, int id)
{
    if (id >= 0 && id < slotCount)
    {
        if (game.eraseMode)
        {
            onEraseSlot(game, id);
            return;
        }
        // The slot must be current before startFromSave, because the hero check there reads this
        // save's progress.
        game.currentSave = id;
        game.hero = game.saves[id].hero;
        // The count of finished chapters is also the zero-based index of the next one: 7 done
        // gives chapter 7, shown as 8. With all 20 done it stays on the last, 19.
        game.chapter = std::min(game.saves[id].casesDone, 19);
        startFromSave(game);
    }
    else if (id == 10)
    {
        // Without a save the hero last picked is kept. The chapter goes back to the first in story
        // mode only.
        game.currentSave = -1;
        if (game.storyMode)
            game.chapter = 0;
        startFromSave(game);
    }
    else if (id == 11)
    {
        // Switching the mode either way also disarms the slot, so an erase that was half confirmed
        // does not carry over.
        game.eraseMode = !game.eraseMode;
        game.eraseSlot = -1;
    }
    else if (id == 12)
    {
        game.setScreen(Screen::Title);
    }
}

void startChapter(ZentTimewheel& game)
{
    // Only a region picked on the hub map is entered directly. Region 0, the crossroads, goes
    // through the chapter's story first.
    if (game.hubMapRegion > 0)
        game.enterChapter(game.chapter, game.hubMapRegion);
    else
        game.playStory(game.chapter, false);
}

void onHeroSelectAction(ZentTimewheel& game, int id)
{
    // Being a reference, this sends the pick to whichever player is choosing: step 1 is player 2,
    // any other step is player 1.
    int& picking = game.heroPickStep == 1 ? game.player2Hero : game.hero;
    // Picking a different hero only selects that hero. Picking the same hero again falls through
    // to the confirm below, just as Start (101) does.
    if (id >= 0 && id < 100 && id != picking)
    {
        picking = id;
        return;
    }
    if (id < 100 || id == 101)
    {
        if (game.splitScreen && game.heroPickStep == 0)
        {
            // Player 2 picks next; the confirm guard starts again.
            game.heroPickStep = 1;
            // Heroes come first in the button list, so a hero's id is also its button index.
            // Setting screenTime to zero holds back a confirm or back press until confirmDelay has
            // passed again.
            game.selectedButton = game.player2Hero;
            game.screenTime = 0.0f;
            return;
        }
        startChapter(game);
    }
    else if (id == 100)
    {
        game.onMenuBack();
    }
    else if (id == 102)
    {
        // The mastery screen opens on the hero of the player who is choosing now, which may be
        // player 2's.
        game.masteryHero = picking;
        game.switchScreen(Screen::MasteryScreen);
        // Index 2 is Back in the mastery list, after the two arrows.
        game.selectedButton = 2;
    }
}

void onPauseAction(ZentTimewheel& game, int id)
{
    switch (id)
    {
    // Resume shares the back key's path, so both return to play in the same way.
    case 0:
        game.onMenuBack();
        break;
    case 4:
        // closeSpellBook goes to whatever screen is stored here, so it has to be set before the
        // book opens.
        game.spellBookReturn = Screen::Pause;
        game.switchScreen(Screen::SpellBook);
        game.playSound(Sfx::TriangleArpeggio, 1.1f);
        break;
    // enterChapter counts regions from 1, with 0 for the crossroads, while chapterPlay.region
    // counts from 0: a restart in region 2 passes 3. The Hourkeep has no region to restart.
    case 1:
        if (!game.hubState.inHourkeep)
            game.enterChapter(game.chapter, game.chapterPlay.atCrossroads ? 0 : game.chapterPlay.region + 1);
        break;
    case 2:
        // Settings plays the title song; the chapter's track comes back after.
        game.settingsReturnMusic = game.currentMusic;
        game.setScreen(Screen::SettingsScreen);
        break;
    // One id serves three buttons. The tests run in the same order as in buildPause, so the action
    // matches the label shown.
    case 3:
        if (game.matchPlay.inMatch)
        {
            game.onPauseMatchExit();
        }
        else if (game.hubState.inHourkeep)
        {
            game.hubState.inHourkeep = false;
            game.setScreen(Screen::Title);
        }
        else
        {
            game.enterHourkeep();
        }
        break;
    default:
        break;
    }
}

// A volume is saved the moment it changes, so closing the window on this
// screen (or the game dying) keeps it; a step at either end writes nothing.
void changeVolume(ZentTimewheel& game, int row, int step, bool wrap)
{
    // Row 0 is the music and any other row is the sound. The reference lets the code below change
    // either one in place.
    int& volume = row == 0 ? game.settings.musicVolume : game.settings.soundVolume;
    const int before = volume;
    // Activating steps up to 100 and then wraps to 0; the arrows stop at the ends.
    if (wrap && volume >= 100)
        volume = 0;
    else
        volume = std::clamp(volume + step, 0, 100);
    // With a step of 10, 95 is clamped to 100 and saved; another right arrow leaves 100 and
    // returns here. The wrap from 100 to 0 counts as a change and is saved.
    if (volume == before)
        return;
    if (row == 0)
        game.applyMusicVolume();
    game.settings.save();
}

void onSettingsAction(ZentTimewheel& game, int id)
{
    switch (id)
    {
    // The ids of the two volume buttons double as the row number changeVolume expects.
    case 0:
    case 1:
        changeVolume(game, id, 10, true);
        break;
    case 2:
        // A scenario run has no window to make anew.
        if (game.scenarioMode)
            break;
        game.toggleFullScreen();
        break;
    case 4:
        // Going on to Controls does not pass through onMenuBack, which saves on the way out, so
        // the settings are saved here.
        game.settings.save();
        // The controls screen opens at its first cell, with no key capture pending and no message
        // left from an earlier visit.
        game.controls.row = 0;
        game.controls.column = 0;
        game.controls.scrollTop = 0;
        game.controls.capturing = false;
        game.controls.status.clear();
        game.switchScreen(Screen::ControlsMenu);
        break;
    // Leaving through onMenuBack also saves the settings and brings back the chapter's music.
    case 3:
        game.onMenuBack();
        break;
    default:
        break;
    }
}

void onChoiceAction(ZentTimewheel& game, int id)
{
    // Choice 1 is the route isHeroAvailable requires for variant heroes, so id 0 opens them and
    // the other answer keeps them shut.
    game.setRouteChoice(id == 0 ? 1 : 2);
    game.playSound(id == 0 ? Sfx::Fanfare : Sfx::Boom, 1.0f);
    game.chapterPlay.shake = 0.5f;
    game.switchScreen(Screen::StoryScene);
    game.finishStory();
}

// The Back button, the back key and the Spell Book key all close the book here, so they share the
// sound and the return screen.
void closeSpellBook(ZentTimewheel& game)
{
    game.switchScreen(game.spellBookReturn);
    game.playSound(Sfx::TriangleArpeggio, 0.9f);
}

// A spell goes into the slot under the slot cursor; a slot that already
// carries it takes the spell it replaces, so no spell is carried twice.
void onSpellBookAction(ZentTimewheel& game, int id)
{
    SaveSlot& save = game.progress();
    // Ids 0 to 10 are spells. A locked one has a disabled button, so pick refuses it before it can
    // get here.
    if (id >= 0 && id <= 10)
    {
        const int slot = std::clamp(game.spellSlotCursor, 0, 2);
        for (int other = 0; other < 3; ++other)
        {
            // This swap must come before the slot is overwritten. With spells 3, 5, 7 and the
            // cursor on slot 0, picking 5 puts 3 into slot 1, then 5 into slot 0, giving 5, 3, 7.
            if (other != slot && save.spells[other] == id)
                save.spells[other] = save.spells[slot];
        }
        save.spells[slot] = id;
        // The cursor moves on after each spell and wraps from slot 2 to 0, so three picks in a row
        // fill all three slots.
        game.spellSlotCursor = (slot + 1) % 3;
        game.writeProgress();
        game.playSound(Sfx::TriangleArpeggio, 1.3f);
    }
    else if (id == 11)
    {
        // The buzz plays in any case; only the explaining notice depends on activeIndex.
        if (game.activeIndex == 0)
        {
            game.spellEffects.noticeText = "Multi can't be carried. Cast a yellow, a green and a blue spell in a row to charge it";
            game.spellEffects.noticeTime = 1.6f;
        }
        game.playSound(Sfx::RefusalBuzz, 1.0f);
    }
    else if (id >= 20 && id <= 22)
    {
        // buildSpellBook numbers the carried slots 20 to 22, so 21 selects slot 1.
        game.spellSlotCursor = id - 20;
        game.playSound(Sfx::MenuBlip, 1.0f);
    }
    else if (id == 100)
    {
        closeSpellBook(game);
    }
}

void onChapterScreensAction(ZentTimewheel& game, int id)
{
    switch (game.screen)
    {
    case Screen::ChapterSelect:
        // Back must be tested first, because every other id is taken as a chapter index.
        if (id == 100)
        {
            game.onMenuBack();
            return;
        }
        game.chapter = id;
        keepHeroAvailable(game);
        game.setScreen(Screen::HubMap);
        break;
    case Screen::HubMap:
        if (id == 100)
        {
            game.onMenuBack();
            return;
        }
        // The id is the hub map's numbering: 0 for the crossroads, then the regions from 1.
        // startChapter reads it after the hero is picked.
        game.hubMapRegion = id;
        game.setScreen(Screen::HeroSelect);
        break;
    case Screen::ChapterClear:
        if (id == 0)
        {
            // The next chapter starts at its beginning, with its opening story,
            // not in the region last picked on the hub map.
            game.chapter = std::min(game.chapter + 1, 19);
            game.hubMapRegion = 0;
            keepHeroAvailable(game);
            game.setScreen(Screen::HeroSelect);
        }
        else if (id == 1)
        {
            game.enterHourkeep();
        }
        break;
    case Screen::EpisodeEnd:
        // Chapter 19 is the last of the 20, so it leads to the credits instead of a next chapter.
        if (game.chapter == 19)
            game.setScreen(Screen::Credits);
        else
            game.switchScreen(Screen::ChapterClear);
        break;
    default:
        break;
    }
}

void onMasteryAction(ZentTimewheel& game, int id)
{
    const int heroes = heroCount();
    // Adding heroes - 1 steps back without going negative: with 5 heroes, hero 0 gives (0 + 4) % 5
    // = 4.
    if (id == 0)
        game.masteryHero = (game.masteryHero + heroes - 1) % heroes;
    else if (id == 1)
        game.masteryHero = (game.masteryHero + 1) % heroes;
    else if (id == 100)
        game.onMenuBack();
}

} // namespace

// Ids mean something only within one screen; 0 is Resume on one and a volume on another. Screens
// without a case here go to onChapterScreensAction, which ignores those it does not know.
void ZentTimewheel::onMenuAction(int id)
{
    switch (screen)
    {
    case Screen::Title:
        onTitleAction(*this, id);
        break;
    case Screen::SaveSelect:
        onSaveSelectAction(*this, id);
        break;
    case Screen::HeroSelect:
        onHeroSelectAction(*this, id);
        break;
    case Screen::Pause:
        onPauseAction(*this, id);
        break;
    case Screen::SettingsScreen:
        onSettingsAction(*this, id);
        break;
    case Screen::TheChoice:
        onChoiceAction(*this, id);
        break;
    case Screen::SpellBook:
        onSpellBookAction(*this, id);
        break;
    case Screen::MasteryScreen:
        onMasteryAction(*this, id);
        break;
    default:
        onChapterScreensAction(*this, id);
        break;
    }
}

void ZentTimewheel::onMenuBack()
{
    switch (screen)
    {
    case Screen::SaveSelect:
        setScreen(Screen::Title);
        break;
    case Screen::ChapterSelect:
        setScreen(Screen::SaveSelect);
        break;
    case Screen::HeroSelect:
        // Back during player 2's pick returns to player 1's, with the cursor on that hero; only a
        // back from the first pick leaves the screen.
        if (heroPickStep == 1)
        {
            heroPickStep = 0;
            selectedButton = hero;
        }
        else
        {
            setScreen(Screen::HubMap);
        }
        break;
    case Screen::Pause:
        // Resuming keeps the screen time running.
        switchScreen(Screen::Play, ScreenFresh::Nothing);
        break;
    case Screen::SettingsScreen:
        settings.save();
        // The screen changes first because the music test below asks whether the screen being
        // returned to has a track of its own.
        setScreen(returnScreen);
        // The chapter's track was replaced by the title song on the way in.
        if (screenMusic(screen)[0] == '\0' && !settingsReturnMusic.empty())
            playMusic(settingsReturnMusic);
        // Cleared so that a later visit from the title does not bring back an old chapter's track.
        settingsReturnMusic.clear();
        break;
    case Screen::HubMap:
        enterHourkeep();
        break;
    case Screen::MasteryScreen:
        setScreen(Screen::HeroSelect);
        break;
    case Screen::SpellBook:
        closeSpellBook(*this);
        break;
    case Screen::MultiplayerMenu:
        // While a field is being edited, back saves the player name and stays on this screen; the
        // session is left only when no field is open.
        if (editField != 0)
        {
            savePlayerName();
            break;
        }
        leaveSession();
        setScreen(Screen::Title);
        break;
    case Screen::Lobby:
        leaveSession();
        setScreen(Screen::MultiplayerMenu);
        break;
    case Screen::MatchResults:
        setScreen(sessionHasRole() ? Screen::Lobby : Screen::MultiplayerMenu);
        break;
    default:
        break;
    }
}

namespace
{

// Screens with a back action; the others let a back press fall through.
bool hasBackAction(Screen screen)
{
    // Keep this list equal to the cases in onMenuBack. A screen listed only here would swallow the
    // back press and do nothing; one handled only there would not get the key from updateMenus.
    switch (screen)
    {
    case Screen::SaveSelect:
    case Screen::ChapterSelect:
    case Screen::HeroSelect:
    case Screen::Pause:
    case Screen::SettingsScreen:
    case Screen::HubMap:
    case Screen::MasteryScreen:
    case Screen::SpellBook:
    case Screen::MultiplayerMenu:
    case Screen::Lobby:
    case Screen::MatchResults:
        return true;
    default:
        return false;
    }
}

// The epilogue types its lines out; a confirm completes a line, the next one
// moves on. Back leaves at once.
void updateEpilogueInput(ZentTimewheel& game)
{
    // Two characters every three updates, so the 200 tested below is reached after about 300
    // updates.
    game.typedChars += 0.6666667f;
    if ((game.input.confirm || game.input.click) && game.screenTime > 0.5f)
    {
        // Below 200 the line counts as still typing, whatever its real length, so a confirm jumps
        // to 999 to show all of it. The next confirm finds 999 and moves on.
        if (game.typedChars < 200.0f)
        {
            game.typedChars = 999.0f;
        }
        else if (game.storyLine + 1 >= static_cast<int>(epilogueLines().size()))
        {
            game.setScreen(Screen::Title);
            return;
        }
        else
        {
            game.storyLine += 1;
            game.typedChars = 0.0f;
        }
    }
    if (game.input.back)
        game.setScreen(Screen::Title);
}

bool isMultiplayerScreen(Screen screen)
{
    return screen == Screen::MultiplayerMenu || screen == Screen::Lobby || screen == Screen::MatchResults;
}

} // namespace

void ZentTimewheel::updateMenus()
{
    // The code box has the keyboard while it is open.
    if (debugState.codeBoxOpen)
        return;

    // Tested before the menu runs, and left with a return, so this click does not reach the
    // title's buttons as well.
    if (screen == Screen::Title && input.click && input.pointerX >= 890.0f && input.pointerX < viewWidth &&
        input.pointerY >= 0.0f && input.pointerY < 56.0f)
    {
        debugState.codeBoxOpen = true;
        debugState.codeText.clear();
        playSound(Sfx::MenuBlip, 0.8f);
        return;
    }
    if (screen == Screen::Credits)
    {
        // Presses in the first three seconds are ignored, so one meant for the previous screen
        // does not skip the credits.
        if ((input.confirm || input.click || input.back) && screenTime > 3.0f)
        {
            // The mask has 20 bits, one for each page, and all must be set: 0x7FFFF, one short,
            // leads to the title. Without a save the epilogue is not offered.
            const bool allFound = currentSave >= 0 && (progress().lostSeconds & 0xFFFFF) == 0xFFFFF;
            if (allFound)
            {
                storyLine = 0;
                typedChars = 0.0f;
            }
            setScreen(allFound ? Screen::Epilogue : Screen::Title);
        }
        return;
    }
    if (screen == Screen::Epilogue)
    {
        updateEpilogueInput(*this);
        return;
    }
    if (screen == Screen::SpellBook && input.spellBookPressed && screenTime > confirmDelay)
    {
        closeSpellBook(*this);
        return;
    }

    // This runs before the back test, so the list, cursor and sounds are brought up to date even
    // when back wins and the pick is dropped.
    const int picked = menuPick();
    if (input.back && screenTime > confirmDelay && hasBackAction(screen))
    {
        onMenuBack();
        return;
    }
    if (isMultiplayerScreen(screen))
    {
        // The pick is handed over unfiltered, so it can be -1 here; the other screens test for
        // that below.
        activateMultiplayerButton(picked);
        return;
    }
    // The cursor is a list index, which equals the row only because buildSettings lists Music and
    // Sound first. If both directions are pressed, right wins.
    if (screen == Screen::SettingsScreen && (input.menuLeft || input.menuRight) && selectedButton <= 1)
    {
        changeVolume(*this, selectedButton, input.menuRight ? 10 : -10, false);
        playSound(Sfx::MenuBlip, 1.0f);
    }
    // A refused button gives -1 and stops here, so onMenuAction gets only ids of enabled buttons.
    if (picked >= 0)
        onMenuAction(picked);
}
