// Every screen's list for a few save states, the menu actions' screen
// transitions and settings writes, and, with the real font under Xvfb, text
// measure and screenshots of the Title, SaveSelect and Settings screens.
#include "core/files.hpp"
#include "core/sfml_compat.hpp"
#include "core/game.hpp"
#include "draw_log_fixture.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Each test gets a fresh game, set up by writing its fields directly. pick() finds a button by id
// and confirms it through press(), so tests run the same updateMenus() path as real input. pick(),
// labels() and enabledCount() rebuild the button list first, which lets a test change state and
// read the result at once.
class MenuTest : public ::testing::Test
{
protected:
    // Must stay declared before the game: members are built in order and destroyed in reverse, so
    // the game is created and destroyed while appData still exists.
    TempAppData appData;
    ZentTimewheel game{"unit"};

    // One frame of the menu update with the given input, well past the confirm delay.
    void press(const PlayerInput& input)
    {
        // Replaces the whole input, so a flag from an earlier press does not linger into this one.
        game.input = input;
        // Set on every press, so a run of picks across several screens is not held up by the
        // delay.
        game.screenTime = 1.0f;
        game.updateMenus();
    }
    // Looks the button up by id because positions shift between screens and states. It does not
    // check whether the button is enabled, so a test can also pick one that should be refused.
    void pick(int id)
    {
        // Tests often assign game.screen directly, which would leave the previous screen's buttons
        // in the list.
        game.buildMenu();
        for (int i = 0; i < static_cast<int>(game.buttons.size()); ++i)
        {
            if (game.buttons[i].id == id)
            {
                // The selection is an index into the list, not an id: on ChapterSelect, Back has
                // id 100 but sits at index 20.
                game.selectedButton = i;
                PlayerInput input;
                input.confirm = true;
                press(input);
                // The press can change the screen and with it the button list, so the loop must
                // not go on.
                return;
            }
        }
        // FAIL() returns from this helper only; the calling test carries on with its next line and
        // is reported as failed.
        FAIL() << "no button with id " << id;
    }
    std::vector<std::string> labels()
    {
        game.buildMenu();
        std::vector<std::string> result;
        for (const Button& button : game.buttons)
            result.push_back(button.label);
        return result;
    }
    // Counts the enabled buttons of the whole list, so navigation rows such as Back are included.
    int enabledCount()
    {
        game.buildMenu();
        int count = 0;
        for (const Button& button : game.buttons)
            count += button.enabled ? 1 : 0;
        return count;
    }
};

// Fields other than these two keep the SaveSlot defaults; tests set chapter, guardian and
// collection fields afterwards.
SaveSlot savedGame(int casesDone)
{
    SaveSlot save;
    save.exists = true;
    save.casesDone = casesDone;
    return save;
}

} // namespace

TEST_F(MenuTest, SaveListShowsEachSlotsProgress)
{
    game.screen = Screen::SaveSelect;
    game.saves[0] = savedGame(5);
    // Pages and shards are counted as set bits: 0b1011 shows as 3 pages and 0b11 as 2 shards.
    game.saves[0].lostSeconds = 0b1011;
    game.saves[0].eraShards = 0b11;
    // Chapters are stored from zero and shown from one, so 3 appears as "Ch 4".
    game.saves[0].inProgress = 3;
    // Bits 0 and 2 give "2/4 guardians"; bit 4 is set to show that it is left out.
    game.saves[0].guardianBits = 0b10101;  // only the low four count
    game.saves[1] = savedGame(20);
    game.saves[1].finished = true;
    // Twenty set bits here and ten in the shard mask match the 20 pages and 10 shards in the
    // label.
    game.saves[1].lostSeconds = 0xFFFFF;
    game.saves[1].eraShards = 0x3FF;
    EXPECT_EQ(labels(), (std::vector<std::string>{
                            "Save 1  -  5/20 chapters, 3 pages, 2 shards  (Ch 4, 2/4 guardians)",
                            "Save 2  -  20/20 chapters, 20 pages, 10 shards  (done!)",
                            "Save 3  -  New Game",
                            "No Save (every chapter open)",
                            "Erase a save",
                            "Back",
                        }));
    // A new slot value also drops the chapter in progress, so the label loses its bracketed
    // ending.
    game.saves[0] = savedGame(0);
    game.eraseMode = true;
    const std::vector<std::string> erasing = labels();
    EXPECT_EQ(erasing[0], "Save 1  -  0/20 chapters, 0 pages, 0 shards");
    EXPECT_EQ(erasing[4], "Cancel erasing");
}

TEST_F(MenuTest, ChapterCellsOpenWithCasesDone)
{
    struct Row
    {
        int save;
        int casesDone;
        int open;
    };
    // A save opens the chapters done plus the next one, capped at 20: 5 done gives 6 open, while
    // 19 and 20 done both give 20. The No Save game, slot -1, opens all 20 with nothing done.
    const Row cases[] = {{0, 0, 1}, {0, 5, 6}, {0, 19, 20}, {0, 20, 20}, {-1, 0, 20}};
    game.screen = Screen::ChapterSelect;
    for (const Row& c : cases)
    {
        game.currentSave = c.save;
        // progress() follows currentSave, so the slot has to be chosen on the line before or the
        // count lands in another record.
        game.progress().casesDone = c.casesDone;
        EXPECT_EQ(enabledCount(), c.open + 1) << "cases done " << c.casesDone;  // Back is always open
        EXPECT_EQ(game.menuColumns, 10);
    }
    game.buildMenu();
    // Twenty chapter cells plus Back.
    ASSERT_EQ(game.buttons.size(), 21u);
    // The grid is filled by columns of two: index 1 is the second column's top cell, chapter 3,
    // and index 10 starts the second row with chapter 2.
    EXPECT_EQ(game.buttons[1].label, "3");  // the top row holds each era's first case
    EXPECT_EQ(game.buttons[10].label, "2");
    EXPECT_EQ(game.buttons[10].y, 370.0f);
    EXPECT_EQ(game.buttons[20].id, 100);
}

TEST_F(MenuTest, PauseAndSettingsListsFollowTheState)
{
    game.screen = Screen::Pause;
    EXPECT_EQ(labels().size(), 5u);
    game.hubState.inHourkeep = true;
    EXPECT_EQ(labels().back(), "Leave the Hourkeep");
    // inHourkeep is still true here, so this also checks that a running match takes precedence in
    // the last row's label.
    game.matchPlay.inMatch = true;
    EXPECT_EQ(labels().back(), "Leave the match");

    game.screen = Screen::SettingsScreen;
    // The sound volume is left alone, so the 70% expected below is the value the game started
    // with.
    game.settings.musicVolume = 30;
    game.settings.fullscreen = true;
    EXPECT_EQ(labels(), (std::vector<std::string>{"Music: 30%", "Sound: 70%", "Fullscreen: On", "Controls", "Back"}));
    EXPECT_EQ(game.buttons.back().y + game.buttons.back().height, 408.0f);

    // These screens have no button list, and menuPick() must answer -1 instead of an index into an
    // empty list.
    for (Screen screen : {Screen::Play, Screen::Credits, Screen::Epilogue, Screen::ControlsMenu, Screen::Intro})
    {
        game.screen = screen;
        EXPECT_TRUE(labels().empty());
        EXPECT_EQ(game.menuPick(), -1);
    }
}

TEST_F(MenuTest, RegionsOpenWithProgress)
{
    struct Row
    {
        int save;
        int casesDone;
        int inProgress;
        int guardians;
        bool guardianRegion;
        bool bossRegion;
    };
    // The guardians column is a bit mask: 15 is 0b1111, all four bits, and opens the boss region,
    // while 3 leaves two bits unset and keeps it shut.
    const Row cases[] = {
        {0, 4, -1, 0, false, false},  // chapter 4 not started
        {0, 4, 4, 3, true, false},    // started, three guardians
        {0, 4, 4, 15, true, true},
        {0, 5, -1, 0, true, true},    // already done
        {-1, 0, -1, 0, true, true},   // No Save
    };
    // Counted from zero, so a save with 4 cases done has this chapter next, and one with 5 has
    // already finished it.
    game.chapter = 4;
    for (const Row& c : cases)
    {
        game.currentSave = c.save;
        game.progress().casesDone = c.casesDone;
        game.progress().inProgress = c.inProgress;
        game.progress().guardianBits = c.guardians;
        // Region 0 is open in every state, even before the chapter is started.
        EXPECT_TRUE(game.isRegionOpen(0));
        EXPECT_EQ(game.isRegionOpen(2), c.guardianRegion) << c.casesDone << " " << c.inProgress;
        EXPECT_EQ(game.isRegionOpen(5), c.bossRegion) << c.casesDone << " " << c.inProgress;
    }
    game.currentSave = 0;
    game.saves[0] = savedGame(4);
    game.saves[0].inProgress = 4;
    // Masked to the low four bits, 0b10110 becomes 0b0110.
    game.saves[0].guardianBits = 0b10110;
    EXPECT_EQ(game.guardianBits(), 0b0110);
    // The stored bits belong to the chapter in progress, 4; asked about another chapter,
    // guardianBits() gives 0 although the mask is not empty.
    game.chapter = 3;
    EXPECT_EQ(game.guardianBits(), 0);
}

TEST_F(MenuTest, ActionsLeadToTheirScreens)
{
    struct Row
    {
        Screen from;
        int id;
        Screen to;
    };
    // All rows run in order on one game, so state left by one row reaches the next. Keep the
    // SpellBook row after the Pause row that opens it, since Back there returns to the screen it
    // was opened from.
    const Row cases[] = {
        {Screen::Title, 0, Screen::SaveSelect},
        {Screen::Title, 4, Screen::SaveSelect},
        {Screen::Title, 1, Screen::SettingsScreen},
        {Screen::Title, 3, Screen::MultiplayerMenu},
        {Screen::SaveSelect, 12, Screen::Title},
        {Screen::ChapterSelect, 100, Screen::SaveSelect},
        {Screen::ChapterSelect, 0, Screen::HubMap},
        {Screen::HubMap, 0, Screen::HeroSelect},
        {Screen::HubMap, 100, Screen::Play},  // the hub
        {Screen::HeroSelect, 100, Screen::HubMap},
        {Screen::HeroSelect, 102, Screen::MasteryScreen},
        {Screen::MasteryScreen, 100, Screen::HeroSelect},
        {Screen::Pause, 0, Screen::Play},
        {Screen::Pause, 4, Screen::SpellBook},
        {Screen::Pause, 2, Screen::SettingsScreen},
        {Screen::ChapterClear, 0, Screen::HeroSelect},
        {Screen::SettingsScreen, 4, Screen::ControlsMenu},
        {Screen::TheChoice, 1, Screen::ChapterClear},  // after case 9's closing scene
        {Screen::EpisodeEnd, 0, Screen::ChapterClear},
        {Screen::SpellBook, 100, Screen::Pause},  // opened from Pause above
    };
    game.storyChapter = 9;  // The Choice follows the closing scene of case 9
    game.storyAfter = true;
    for (const Row& c : cases)
    {
        game.switchScreen(c.from);
        // A pick can put the game in the Hourkeep, and the pause list depends on that flag, so it
        // is cleared for each row.
        game.hubState.inHourkeep = false;
        pick(c.id);
        EXPECT_EQ(game.screen, c.to) << "screen " << static_cast<int>(c.from) << " id " << c.id;
    }
}

// "Next chapter" after a chapter entered from a hub-map region starts the next
// chapter at its beginning: its opening story plays, no region is skipped to.
TEST_F(MenuTest, NextChapterStartsWithItsStoryNotTheLastRegion)
{
    game.currentSave = -1;
    game.storyMode = true;
    game.chapter = 2;
    // A leftover region from the hub map; it is the value that must not carry over into chapter 3.
    game.hubMapRegion = 3;
    game.switchScreen(Screen::ChapterClear);
    pick(0);
    ASSERT_EQ(game.screen, Screen::HeroSelect);
    EXPECT_EQ(game.chapter, 3);
    // Id 101 is the start button of HeroSelect; with the old region still in force it would lead
    // into play instead of the story.
    pick(101);
    EXPECT_EQ(game.screen, Screen::StoryScene);
    EXPECT_EQ(game.storyChapter, 3);
    // False marks the scene before the chapter, true the one after it.
    EXPECT_FALSE(game.storyAfter);
}

TEST_F(MenuTest, QuitStopsAndStoryOrFreePlayIsRemembered)
{
    // Ids 4 and 0 both lead to SaveSelect, so storyMode is what tells the two choices apart
    // afterwards.
    pick(4);
    EXPECT_FALSE(game.storyMode);
    // pick() searches the current screen's list, so the game has to be back on Title before the
    // next Title id.
    game.switchScreen(Screen::Title);
    pick(0);
    EXPECT_TRUE(game.storyMode);
    game.switchScreen(Screen::Title);
    pick(2);
    EXPECT_FALSE(game.running);
}

TEST_F(MenuTest, SavePickSetsTheGameUp)
{
    // Seven cases done selects chapter 7, the next one to play when counting from zero.
    game.saves[1] = savedGame(7);
    game.saves[1].hero = 4;
    game.storyMode = true;
    game.switchScreen(Screen::SaveSelect);
    pick(1);
    EXPECT_EQ(game.currentSave, 1);
    EXPECT_EQ(game.hero, 4);
    EXPECT_EQ(game.chapter, 7);
    EXPECT_EQ(game.screen, Screen::HeroSelect);

    // Outside story mode the No Save row, id 10, goes to the Hourkeep instead of HeroSelect.
    game.storyMode = false;
    game.switchScreen(Screen::SaveSelect);
    pick(10);
    EXPECT_EQ(game.currentSave, -1);
    EXPECT_TRUE(game.hubState.inHourkeep);
}

TEST_F(MenuTest, EraseTakesTwoPicksOfTheSameSlot)
{
    game.saves[0] = savedGame(3);
    game.saves[2] = savedGame(9);
    // Puts a real file on disk, so the later check that it is gone cannot pass merely because none
    // was ever written.
    writeSlot(0, game.saves[0]);
    // The relic mask is kept outside the SaveSlot, so resetting the slot alone would hand old
    // relics to the next game in it.
    game.relicMasks[0] = 5;
    game.switchScreen(Screen::SaveSelect);
    pick(11);
    EXPECT_TRUE(game.eraseMode);
    // The first pick only marks the slot as the candidate; nothing is erased yet.
    pick(0);
    EXPECT_EQ(game.eraseSlot, 0);
    pick(2);  // another slot only moves the candidate
    EXPECT_EQ(game.eraseSlot, 2);
    EXPECT_TRUE(game.saves[0].exists);
    // The candidate is slot 2 at this point, so the first of these picks moves it back to slot 0
    // and the second one erases.
    pick(0);
    pick(0);
    EXPECT_FALSE(game.saves[0].exists);
    // An erased slot gets the starting spells 0, 1 and 2, not three zeros, which would carry one
    // spell three times.
    EXPECT_EQ(game.saves[0].spells, (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(game.relicMasks[0], 0);
    EXPECT_FALSE(std::filesystem::exists(slotPath(0)));
    // Erasing ends the mode, so the next pick of a slot plays it rather than marking it.
    EXPECT_FALSE(game.eraseMode);
    EXPECT_TRUE(game.saves[2].exists);
    EXPECT_EQ(labels()[0], "Save 1  -  New Game");
}

// Every volume change is on disk the moment it is made, so closing the window
// on the Settings screen keeps it; Back writes the settings too.
TEST_F(MenuTest, SettingsChangesAreWrittenWhenMade)
{
    game.setScreen(Screen::SettingsScreen);
    game.settings.musicVolume = 100;
    pick(0);  // the Music row wraps from 100 to 0
    EXPECT_EQ(game.settings.musicVolume, 0);
    // Reads the settings back from disk, so the check does not rest on the value in memory.
    EXPECT_EQ(loadSettings().musicVolume, 0);
    PlayerInput left;
    left.menuLeft = true;
    game.selectedButton = 1;
    game.settings.soundVolume = 0;
    // Left stops at 0, unlike activating the row, which wraps from 100 to 0.
    press(left);
    EXPECT_EQ(game.settings.soundVolume, 0);  // clamped at 0
    PlayerInput right;
    right.menuRight = true;
    press(right);
    EXPECT_EQ(loadSettings().soundVolume, 10);
    press(right);
    EXPECT_EQ(game.settings.soundVolume, 20);
    EXPECT_EQ(loadSettings().soundVolume, 20);

    // The window closes on this screen: a new run starts with the new volumes.
    {
        // Built while the first game still exists, so the new volumes can only come from what was
        // written when they changed, not from anything saved at shutdown.
        ZentTimewheel next{"unit"};
        EXPECT_EQ(next.settings.musicVolume, 0);
        EXPECT_EQ(next.settings.soundVolume, 20);
    }

    PlayerInput back;
    back.back = true;
    press(back);
    EXPECT_EQ(game.screen, Screen::Title);
    const Settings written = loadSettings();
    EXPECT_EQ(written.musicVolume, 0);
    EXPECT_EQ(written.soundVolume, 20);
}

// Activating a volume row steps by 10 and never leaves 0..100: a value off
// the tens (a hand-edited file) stops at 100 before it wraps to 0.
TEST_F(MenuTest, VolumeRowsStepWithinZeroToHundred)
{
    game.setScreen(Screen::SettingsScreen);
    for (const int row : {0, 1})
    {
        // A reference, so each check sees the live setting that pick() has just changed.
        int& volume = row == 0 ? game.settings.musicVolume : game.settings.soundVolume;
        // The steps are 85 to 95, then 105 held at 100, then 0 by wrapping, then 10.
        volume = 85;
        for (const int expected : {95, 100, 0, 10})
        {
            pick(row);
            EXPECT_EQ(volume, expected) << "row " << row;
            // The label is checked as well as the setting, so an unclamped 105 cannot be shown for
            // a moment either.
            EXPECT_EQ(labels()[static_cast<std::size_t>(row)].find("105"), std::string::npos);
        }
    }
}

TEST(MenuMusic, SettingsFromPauseGivesTheChapterTrackBack)
{
    TempAppData appData;
    ZentTimewheel game{""};  // a normal run: music is switched
    game.screen = Screen::Pause;
    game.playMusic("verse3");
    game.input.confirm = true;
    game.screenTime = 1.0f;
    // This is an index, set without pick(): the Settings row has id 2 but sits fourth in the pause
    // list.
    game.selectedButton = 3;  // "Settings" in a chapter
    game.updateMenus();
    ASSERT_EQ(game.screen, Screen::SettingsScreen);
    // The settings screen plays the title track, so the chapter's track has to be remembered for
    // the way back.
    EXPECT_EQ(game.currentMusic, "title");
    game.onMenuBack();
    EXPECT_EQ(game.screen, Screen::Pause);
    EXPECT_EQ(game.currentMusic, "verse3");
}

TEST_F(MenuTest, BackOnlyActsOnScreensWithABackAction)
{
    PlayerInput back;
    back.back = true;
    game.switchScreen(Screen::Title);
    press(back);
    EXPECT_EQ(game.screen, Screen::Title);
    game.switchScreen(Screen::Pause);
    // Done by hand because press() would set the screen time to 1 and hide whether 5 survives.
    game.screenTime = 5.0f;
    game.input = back;
    game.updateMenus();
    EXPECT_EQ(game.screen, Screen::Play);
    EXPECT_EQ(game.screenTime, 5.0f);  // resuming keeps the screen time
}

TEST_F(MenuTest, CornerPressOpensTheCodeBoxAndBlocksMenus)
{
    PlayerInput corner;
    corner.click = true;
    corner.pointerX = 900.0f;
    corner.pointerY = 20.0f;
    // Old text has to be emptied when the box opens, or typing would add to it.
    game.debugState.codeText = "OLD";
    press(corner);
    EXPECT_TRUE(game.debugState.codeBoxOpen);
    EXPECT_TRUE(game.debugState.codeText.empty());
    // Id 2 on Title quits, so a game still running shows that the menu ignored the confirm.
    pick(2);
    EXPECT_TRUE(game.running);  // the box has the keyboard
}

TEST_F(MenuTest, SplitScreenHeroPickPassesToPlayerTwo)
{
    game.splitScreen = true;
    game.setScreen(Screen::HeroSelect);
    // The first confirm only hands the pick to player two; the screen stays the same and
    // heroPickStep goes from 0 to 1.
    pick(101);
    EXPECT_EQ(game.heroPickStep, 1);
    EXPECT_EQ(game.screen, Screen::HeroSelect);
    PlayerInput back;
    back.back = true;
    // Back undoes that single step and returns to player one instead of leaving HeroSelect.
    press(back);
    EXPECT_EQ(game.heroPickStep, 0);
    EXPECT_EQ(game.screen, Screen::HeroSelect);
}

TEST_F(MenuTest, SpellBookSwapsInsteadOfCarryingTwice)
{
    game.spellSlotCursor = 0;
    game.onMenuAction(-5);  // unknown ids on Title do nothing
    game.screen = Screen::SpellBook;
    // Slots start as 0, 1, 2 with the cursor on slot 0. Spell 2 goes there and the displaced spell
    // 0 moves to slot 2, giving 2, 1, 0; the cursor then advances to slot 1.
    game.onMenuAction(2);  // spell 2 is already in slot 2
    EXPECT_EQ(game.noSaveProgress.spells, (std::array<int, 3>{2, 1, 0}));
    EXPECT_EQ(game.spellSlotCursor, 1);
}

// With the real font: measuring, wrapping, labels inside their buttons and
// screenshots of the three front screens in menu_shots/ of the build folder.
TEST(MenuFont, RealFontMeasuresAndScreensAreSaved)
{
    TempAppData appData;
    ZentTimewheel game{"shots"};
    // An assertion, because every measurement below needs the font and would mean nothing without
    // it.
    ASSERT_TRUE(startWithRealFont(game, appData));

    const sf::FloatRect wide = game.measureText("Story Mode", 19, 0.0f);
    EXPECT_GT(compat::rectWidth(wide), 60.0f);
    EXPECT_EQ(compat::rectWidth(game.measureText("", 19, 0.0f)), 0.0f);
    const std::vector<std::string> lines =
        game.wrapText("Every chapter opens a door to another era of the wheel", 17, 200.0f);
    // Without a real break the width check on the lines would not test wrapping at all.
    EXPECT_GT(lines.size(), 1u);
    for (const std::string& line : lines)
        EXPECT_LE(compat::rectWidth(game.measureText(line, 17, 0.0f)), 200.0f) << line;
    // With centre alignment x is the middle of the text, so the left edge plus half the width must
    // come back to 480 within one unit.
    const sf::FloatRect centred = game.drawText("Settings", {480.0f, 28.0f}, 38, sf::Color::White, alignCentre);
    EXPECT_NEAR(compat::rectLeft(centred) + compat::rectWidth(centred) * 0.5f, 480.0f, 1.0f);

    game.saves[0] = savedGame(5);
    game.saves[0].lostSeconds = 0b111;
    game.saves[0].eraShards = 0b11;
    game.saves[0].inProgress = 5;
    game.saves[0].guardianBits = 0b11;
    // Needed before the first shot, since saving an image does not create its folder; an existing
    // folder is fine.
    std::filesystem::create_directories("menu_shots");
    const std::pair<Screen, const char*> shots[] = {
        {Screen::Title, "title"}, {Screen::SaveSelect, "save_select"}, {Screen::SettingsScreen, "settings"}};
    for (const auto& [screen, name] : shots)
    {
        game.switchScreen(screen);
        game.time = 1.0f;
        game.render();
        for (const Button& button : game.buttons)
        {
            const FittedText label = game.buttonLabel(button);
            // One line equal to the full label means it was neither wrapped nor shortened.
            EXPECT_EQ(label.lines, std::vector<std::string>{button.label}) << name << ": nothing is cut";
            const sf::FloatRect text = game.measureText(button.label, label.size, 0.0f);
            // The text is measured at the size chosen for the label and must leave at least 12
            // units of the button's width free.
            EXPECT_LE(compat::rectWidth(text), button.width - 12.0f) << name << ": " << button.label;
            EXPECT_GE(label.size, 12u) << name << ": " << button.label;
        }
        // SFML requires display() before the texture is read, otherwise the image may lack the
        // finished frame.
        game.renderTexture->display();
        const std::string path = std::string("menu_shots/") + name + ".png";
        ASSERT_TRUE(game.renderTexture->getTexture().copyToImage().saveToFile(path));
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

TEST_F(MenuTest, HeroesFollowUnlocksAndTheChoice)
{
    const std::vector<Hero>& heroes = heroTable();
    // The heroes are searched for by property, so reordering the table does not break the test.
    int variant = -1;
    int locked = -1;
    for (int h = 0; h < heroCount(); ++h)
    {
        if (heroes[h].variant && variant < 0)
            variant = h;
        // Takes the first ordinary hero with an unlock case; a negative unlockCase is passed over.
        if (!heroes[h].variant && heroes[h].unlockCase >= 0 && locked < 0)
            locked = h;
    }
    // Both must be found before they are used as indices below.
    ASSERT_GE(variant, 0);
    ASSERT_GE(locked, 0);
    const int unlock = heroes[locked].unlockCase;

    game.currentSave = 0;
    // The count equal to unlockCase is not enough: with an unlockCase of 3, three cases done keep
    // the hero locked and four open it.
    game.saves[0] = savedGame(unlock);
    EXPECT_FALSE(game.isHeroAvailable(locked));  // needs more than `unlock` cases
    game.saves[0].casesDone = unlock + 1;
    EXPECT_TRUE(game.isHeroAvailable(locked));
    EXPECT_FALSE(game.isHeroAvailable(variant));
    game.saves[0].choice = 1;
    game.saves[0].casesDone = 20;
    EXPECT_TRUE(game.isHeroAvailable(variant));
    game.currentSave = -1;
    EXPECT_TRUE(game.isHeroAvailable(locked));
    // The No Save game opens the locked hero but not the variant, which needs the choice recorded
    // in a save.
    EXPECT_FALSE(game.isHeroAvailable(variant));
    // Indices on both sides of the table must give false rather than read outside it.
    EXPECT_FALSE(game.isHeroAvailable(-1));
    EXPECT_FALSE(game.isHeroAvailable(heroCount()));

    // Start follows the hero being picked, not the cell under the cursor.
    game.currentSave = 0;
    game.saves[0] = savedGame(0);
    game.screen = Screen::HeroSelect;
    game.hero = locked;
    game.buildMenu();
    // After the hero cells come Back, Mastery and Start, at heroCount(), plus 1 and plus 2.
    ASSERT_EQ(static_cast<int>(game.buttons.size()), heroCount() + 3);
    EXPECT_EQ(game.menuColumns, 9);
    EXPECT_EQ(game.buttons[locked].label, heroes[locked].name);
    // Zero cases done is never more than an unlockCase of 0 or above, so the picked hero is locked
    // and Start is disabled.
    EXPECT_FALSE(game.buttons[heroCount() + 2].enabled);
    game.splitScreen = true;
    EXPECT_EQ(labels()[heroCount() + 2], "Next: Player 2");
}

// The three buttons under the grid are listed as they are drawn, left to
// right, so Right from Back reaches Mastery before Start.
TEST_F(MenuTest, HeroSelectButtonsAreWalkedLeftToRight)
{
    game.screen = Screen::HeroSelect;
    game.buildMenu();
    ASSERT_EQ(static_cast<int>(game.buttons.size()), heroCount() + 3);
    // Compares Mastery with Back and then Start with Mastery, so list order and screen order
    // cannot drift apart.
    for (int i = heroCount() + 1; i < heroCount() + 3; ++i)
        EXPECT_LT(game.buttons[i - 1].x, game.buttons[i].x) << i;

    // From Back, Right steps onto Mastery, then Start; Left walks back.
    game.selectedButton = heroCount();
    PlayerInput right;
    right.menuRight = true;
    press(right);
    ASSERT_EQ(game.screen, Screen::HeroSelect);
    EXPECT_EQ(game.buttons[static_cast<std::size_t>(game.selectedButton)].label, "Mastery");
    press(right);
    EXPECT_EQ(game.buttons[static_cast<std::size_t>(game.selectedButton)].label, "Start!");
    PlayerInput left;
    left.menuLeft = true;
    press(left);
    press(left);
    EXPECT_EQ(game.buttons[static_cast<std::size_t>(game.selectedButton)].label, "Back");
}

TEST_F(MenuTest, HubMapListsThePreviewRegions)
{
    game.currentSave = 0;
    game.saves[0] = savedGame(2);
    game.saves[0].inProgress = 2;
    // Bits 0 and 2 mark regions 1 and 3 as beaten, so row 1 carries the note and row 2 does not.
    // They count because the chapter in progress is the one shown.
    game.saves[0].guardianBits = 0b0101;
    game.chapter = 2;
    // Entering the screen fills chapterPreview for the current chapter, so the chapter has to be
    // set first.
    game.setScreen(Screen::HubMap);
    ASSERT_EQ(game.previewChapter, 2);
    ASSERT_EQ(game.chapterPreview.regions.size(), 5u);
    const std::vector<std::string> rows = labels();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "The Crossroads  (start here)");
    // rfind with position 0 tests for a prefix. Row 1 pairs with regions[0], because row 0 is the
    // Crossroads.
    EXPECT_EQ(rows[1].rfind("Region 1: " + game.chapterPreview.regions[0].name + "   (", 0), 0u) << rows[1];
    EXPECT_NE(rows[1].find(")  - beaten"), std::string::npos) << rows[1];
    EXPECT_EQ(rows[2].find("beaten"), std::string::npos) << rows[2];
    EXPECT_EQ(rows[5].rfind("Boss region: ", 0), 0u) << rows[5];
    // Guardian regions open together once the chapter is started, so region 4 is offered although
    // its own guardian still stands.
    EXPECT_TRUE(game.buttons[4].enabled);
    EXPECT_FALSE(game.buttons[5].enabled);  // two guardians still stand
    EXPECT_EQ(game.buttons[5].y, 390.0f);
}

// What "Where to?" offers is what the chapter gives: in every save state,
// each region it lets the player pick starts the chapter there, and the boss
// region, where offered, starts with its bridge standing and the way to the
// boss open. Where it is not offered, a start there is never made.
TEST_F(MenuTest, EveryRegionWhereToOffersIsOpenInPlay)
{
    struct SaveState
    {
        const char* name;
        int slot;          // -1 for the No Save game
        int casesDone;
        int inProgress;
        int guardianBits;
        bool bossOffered;
    };
    const SaveState states[] = {
        {"No Save", -1, 0, -1, 0, true},
        {"chapter beaten", 0, 6, -1, 0, true},
        {"all four guardians beaten", 0, 2, 2, 0b1111, true},
        {"two guardians beaten", 0, 2, 2, 0b0101, false},
        {"not started", 0, 2, -1, 0, false},
    };
    for (const SaveState& state : states)
    {
        SCOPED_TRACE(state.name);
        // Every part of the save state is set again for each case, as the runs below actually
        // start chapters and could alter it.
        game.currentSave = state.slot;
        game.saves[0] = savedGame(state.casesDone);
        game.saves[0].inProgress = state.inProgress;
        game.saves[0].guardianBits = state.guardianBits;
        game.noSaveProgress = SaveSlot{};
        for (int region = 1; region <= 5; ++region)
        {
            SCOPED_TRACE("region " + std::to_string(region));
            // The previous region may have ended in Play, so chapter and screen are put back
            // before the menu is read.
            game.chapter = 2;
            game.setScreen(Screen::HubMap);
            game.buildMenu();
            // Copied now, because the picks below replace the button list.
            const bool offered = game.buttons[static_cast<std::size_t>(region)].enabled;
            if (region == 5)
            {
                EXPECT_EQ(offered, state.bossOffered);
            }
            if (!offered)
                continue;
            pick(region);
            ASSERT_EQ(game.screen, Screen::HeroSelect);
            pick(101);
            ASSERT_EQ(game.screen, Screen::Play);
            // Play counts regions from zero without the Crossroads row, so menu region 5 is region
            // 4 here.
            EXPECT_EQ(game.chapterPlay.region, region - 1);
            if (region == 5)
            {
                EXPECT_TRUE(game.bossWayOpen());
                // bridgeSteps holds indices into the platforms; a dormant one would leave a gap on
                // the way to the boss.
                for (const int id : game.level.bridgeSteps)
                    EXPECT_FALSE(game.level.platforms[static_cast<std::size_t>(id)].dormant) << "stone " << id;
            }
        }
    }
}
