// The 2D overlay of every screen in one layout flow: everything a screen
// draws holds its place, so the texts placed after it (the match HUD's notes,
// the save notices) go round it. Drawn after the 3D pass, in the 960x540 view.
#include "core/game.hpp"
#include "ui/hud.hpp"

void ZentTimewheel::drawScreenOverlay()
{
    startHudFlow();
    switch (screen)
    {
    case Screen::Title:
        drawTitleScreen();
        break;
    case Screen::SaveSelect:
        drawSaveSelect();
        break;
    case Screen::SettingsScreen:
        drawSettings();
        break;
    case Screen::StoryScene:
        drawStoryScene();
        break;
    case Screen::Intro:
        drawIntro();
        break;
    case Screen::Play:
        // The play HUD, with the match HUD in a match.
        drawPlayHud();
        break;
    case Screen::Pause:
        // The frozen play and match HUDs, then the veil and the pause menu over them.
        drawPlayHud();
        drawPause();
        break;
    case Screen::ChapterSelect:
        drawChapterSelect();
        break;
    case Screen::HubMap:
        drawHubMap();
        break;
    case Screen::HeroSelect:
        drawHeroSelect();
        break;
    case Screen::MasteryScreen:
        drawMasteryScreen();
        break;
    case Screen::SpellBook:
        drawSpellBook();
        break;
    case Screen::ChapterClear:
        drawChapterResults();
        break;
    case Screen::TheChoice:
        drawTheChoice();
        break;
    case Screen::EpisodeEnd:
        drawEpisodeComplete();
        break;
    case Screen::Credits:
        drawCredits();
        break;
    case Screen::Epilogue:
        drawEpilogue();
        break;
    case Screen::SpecialStage:
        drawSpecialStageHud();
        break;
    case Screen::MultiplayerMenu:
        drawMultiplayerMenu();
        break;
    case Screen::Lobby:
        drawLobby();
        break;
    case Screen::MatchResults:
        drawMatchResults();
        break;
    case Screen::ControlsMenu:
        drawControlsMenu();
        break;
    }
    // A save's notice is told over whatever screen is up.
    drawSaveNotice();
    stopHudFlow();
    if (quitDialog.open)
        drawQuitDialog();
}
