// Every menu screen's button list, rebuilt from the game state each time the
// screen is navigated or drawn, and the small predicates the lists ask:
// which regions and heroes are open and which guardians are beaten.
#include "core/game.hpp"
#include "ui/hud.hpp"
#include "ui/key_hints.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <string>

// Slots count from 0 but are shown from 1. A save with chapter 7 in progress and guardian bits 5
// (binary 0101) ends in "(Ch 8, 2/4 guardians)".
std::string slotLabel(int slot, const SaveSlot& save)
{
    std::string label = "Save " + std::to_string(slot + 1) + "  -  ";
    if (!save.exists)
        return label + "New Game";
    label += std::to_string(save.casesDone) + "/20 chapters, " + std::to_string(countBits20(save.lostSeconds)) +
             " pages, " + std::to_string(countBits20(save.eraShards)) + " shards";
    // A negative inProgress means no chapter is under way. A chapter in progress is shown in
    // preference to the finished mark.
    if (save.inProgress >= 0)
    {
        // Only the low four bits stand for the guardians counted here.
        const int guardians = countBits20(save.guardianBits & 15);
        label += "  (Ch " + std::to_string(save.inProgress + 1) + ", " + std::to_string(guardians) +
                 "/4 guardians)";
    }
    else if (save.finished)
    {
        label += "  (done!)";
    }
    return label;
}

namespace
{

// A disabled button stays in the list and can hold the cursor; pick answers it with the refusal
// sound and -1.
Button fixedButton(const std::string& label, int id, float x, float y, float width, float height,
                   bool enabled = true)
{
    Button button;
    button.label = label;
    button.id = id;
    button.x = x;
    button.y = y;
    button.width = width;
    button.height = height;
    button.enabled = enabled;
    return button;
}

// The Spell Book: three columns of carryable spells by colour class (white
// spells get no cell), "Multi", the three carried slots and Back.
void buildSpellBook(const ZentTimewheel& game, std::vector<Button>& buttons)
{
    const bool multiversal = game.hasMultiversalMagic();
    // Without a save the labels treat all 20 chapters as done.
    const int casesDone = game.currentSave < 0 ? 20 : game.progress().casesDone;
    // The class number also places the column, so a class numbered 1 is drawn at x = 70 + 290 =
    // 360.
    for (int colourClass = ClassYellow; colourClass <= ClassBlue; ++colourClass)
    {
        int row = 0;
        for (int spell = 0; spell < spellCount; ++spell)
        {
            const SpellInfo& info = spellTable()[static_cast<std::size_t>(spell)];
            // row grows only for spells of this class, so skipping the others leaves no gaps in
            // the column.
            if (info.colour != colourClass)
                continue;
            // A negative casesRequired marks a spell that depends on multiversal magic instead of
            // on finished chapters.
            const bool met = info.casesRequired < 0 ? multiversal : casesDone >= info.casesRequired;
            // Blue names stay hidden until multiversal magic is owned, and that takes precedence
            // over the locked mark. These tests shape the label only; isSpellUnlocked decides
            // whether the button works.
            std::string label = info.name;
            if (colourClass == ClassBlue && !multiversal)
                label = "?????";
            else if (!met)
                label += "  (locked)";
            buttons.push_back(fixedButton(label, spell, 70.0f + 290.0f * static_cast<float>(colourClass),
                                          132.0f + 44.0f * static_cast<float>(row), 240.0f, 38.0f,
                                          game.isSpellUnlocked(spell)));
            ++row;
        }
    }
    // This stands in the column at x = 650, where class 2 goes, on the fourth row: 132 + 3 * 44 =
    // 264. Spells in that column therefore have to fit in the three rows above.
    buttons.push_back(fixedButton(multiversal ? "Multi" : "?????", SpellMulti, 650.0f, 264.0f, 240.0f, 38.0f,
                                  multiversal));
    const SaveSlot& save = game.progress();
    for (int slot = 0; slot < 3; ++slot)
    {
        const int spell = save.spells[static_cast<std::size_t>(slot)];
        // A negative entry is an empty slot. An entry past the end of the table shows the last
        // spell's name instead of reading beyond it.
        const std::string name =
            spell < 0 ? "(empty)" : spellTable()[static_cast<std::size_t>(std::min(spell, spellCount - 1))].name;
        // A slot is known by the key that casts it.
        const std::string key = spellSlotKey(game.controls, slot, game.keyNaming());
        // onSpellBookAction subtracts 20 from these ids to get the slot back.
        buttons.push_back(fixedButton(key + ":  " + name, 20 + slot,
                                      150.0f + 225.0f * static_cast<float>(slot), 434.0f, 210.0f, 40.0f));
    }
    buttons.push_back(fixedButton("Back", 100, 390.0f, 488.0f, 180.0f, 38.0f));
}

void buildTitle(std::vector<Button>& buttons)
{
    // The ids are what onTitleAction switches on, so rows can be reordered as long as each keeps
    // its id.
    layoutMenu(buttons,
               {{"Story Mode", 0}, {"The Hourkeep (free play)", 4}, {"Multiplayer", 3}, {"Settings", 1}, {"Quit", 2}},
               236.0f, 300.0f, 44.0f, 12.0f);
}

void buildSaveSelect(const ZentTimewheel& game, std::vector<Button>& buttons)
{
    // Rows are 62 apart from 130, and the No Save button below is fixed at 316 = 130 + 3 * 62, so
    // the layout has room for three slots.
    for (int slot = 0; slot < slotCount; ++slot)
        buttons.push_back(fixedButton(slotLabel(slot, game.saves[slot]), slot, 230.0f,
                                      130.0f + 62.0f * static_cast<float>(slot), 500.0f, 50.0f));
    buttons.push_back(fixedButton("No Save (every chapter open)", 10, 230.0f, 316.0f, 500.0f, 50.0f));
    buttons.push_back(fixedButton(game.eraseMode ? "Cancel erasing" : "Erase a save", 11, 230.0f, 388.0f, 240.0f, 42.0f));
    buttons.push_back(fixedButton("Back", 12, 490.0f, 388.0f, 240.0f, 42.0f));
}

// Two rows of ten: each era's first case on top, its second below.
void buildChapterSelect(const ZentTimewheel& game, std::vector<Button>& buttons)
{
    // The chapter after the last finished one is open too: 7 done enables indices 0 to 7. The
    // limit stops at 20, and without a save everything is open.
    const int limit = game.currentSave < 0 ? 20 : std::min(game.progress().casesDone + 1, 20);
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 10; ++column)
        {
            // Column 3 of the lower row gives 2 * 3 + 1 = 7, labelled 8. The list runs row by row,
            // so this button's index is 13; only its id tells the chapter.
            const int chapter = 2 * column + row;
            buttons.push_back(fixedButton(std::to_string(chapter + 1), chapter, 70.0f + 84.0f * column,
                                          300.0f + 70.0f * row, 72.0f, 60.0f, chapter < limit));
        }
    }
    buttons.push_back(fixedButton("Back", 100, 70.0f, 456.0f, 200.0f, 44.0f));
}

void buildHeroSelect(const ZentTimewheel& game, std::vector<Button>& buttons)
{
    const std::vector<Hero>& heroes = heroTable();
    for (int h = 0; h < static_cast<int>(heroes.size()); ++h)
    {
        // Nine to a row, matching the menuColumns set in buildMenu. Hero 10 falls in column 1 of
        // row 1, at x = 158, y = 363. Heroes must stay first in the list, since the cursor is set
        // from hero ids.
        buttons.push_back(fixedButton(heroes[h].name, h, 66.0f + 92.0f * (h % 9), 314.0f + 49.0f * (h / 9), 86.0f,
                                      44.0f, game.isHeroAvailable(h)));
        // A row of the grid reads as one: its names share one size.
        buttons.back().labelGroup = h / 9;
    }
    const bool secondPick = game.heroPickStep == 1;
    const int picking = secondPick ? game.player2Hero : game.hero;
    // In split screen the first player's confirm only passes the choice on, so the button says so
    // until player 2 is picking.
    const bool passOn = game.splitScreen && !secondPick;
    buttons.push_back(fixedButton("Back", 100, 66.0f, 466.0f, 200.0f, 44.0f));
    // Listed left to right as drawn, so Left and Right walk them in order.
    buttons.push_back(fixedButton("Mastery", 102, 380.0f, 466.0f, 200.0f, 44.0f));
    // Confirming is refused while the current pick is not available, for whichever player is
    // choosing.
    buttons.push_back(fixedButton(passOn ? "Next: Player 2" : "Start!", 101, 694.0f, 466.0f, 200.0f, 44.0f,
                                  game.isHeroAvailable(picking)));
}

void buildStoryAnswers(const ZentTimewheel& game, std::vector<Button>& buttons)
{
    // Answers fill two columns from left to right: answer 3 lands at x = 485, y = 358. With no
    // options the list stays empty and navigateMenu has nothing to pick.
    const std::vector<std::string> options = game.storyAnswerOptions();
    for (int k = 0; k < static_cast<int>(options.size()); ++k)
        buttons.push_back(fixedButton(options[k], k, 150.0f + 335.0f * (k % 2), 300.0f + 58.0f * (k / 2), 325.0f,
                                      50.0f));
}

void buildPause(const ZentTimewheel& game, std::vector<Button>& buttons)
{
    std::vector<MenuRow> rows;
    // A match is tested before the Hourkeep, as in onPauseAction, so the label on id 3 agrees with
    // what it does.
    if (game.matchPlay.inMatch)
        rows = {{"Resume", 0}, {"Spell Book", 4}, {"Settings", 2},
                {game.isLobbyHost() ? "End the match for everyone" : "Leave the match", 3}};
    else if (game.hubState.inHourkeep)
        rows = {{"Resume", 0}, {"Spell Book", 4}, {"Settings", 2}, {"Leave the Hourkeep", 3}};
    else
        rows = {{"Resume", 0}, {"Spell Book", 4}, {"Restart region", 1}, {"Settings", 2}, {"Back to the Hourkeep", 3}};
    // The menu stands over the frozen HUD: a long one moves up toward its
    // heading so that its last row keeps clear of the HUD's bottom band.
    constexpr float rowHeight = 44.0f;
    constexpr float gap = 12.0f;
    constexpr float clearance = 8.0f;
    const float count = static_cast<float>(rows.size());
    // The highest top edge that still clears the HUD band. Five rows take 5 * 44 + 4 * 12 = 268,
    // so the top may be no lower than 276 above the band's top; four rows need only 220.
    const float lowestTop = hudBottomBandTop - clearance - count * rowHeight - (count - 1.0f) * gap;
    layoutMenu(buttons, rows, std::min(190.0f, lowestTop), 300.0f, rowHeight, gap);
}

void buildSettings(const ZentTimewheel& game, std::vector<Button>& buttons)
{
    const Settings& settings = game.settings;
    // The volumes must stay the first two rows: updateMenus uses the cursor index 0 or 1 as the
    // volume row. Fullscreen and the rows after it are reached by id only.
    layoutMenu(buttons,
               {{"Music: " + std::to_string(settings.musicVolume) + "%", 0},
                {"Sound: " + std::to_string(settings.soundVolume) + "%", 1},
                {std::string("Fullscreen: ") + (settings.fullscreen ? "On" : "Off"), 2},
                {"Controls", 4},
                {"Back", 3}},
               140.0f, 360.0f, 44.0f, 12.0f);
    // Left and right turn the two volumes.
    for (Button& button : buttons)
        button.stepsSideways = button.id == 0 || button.id == 1;
}

const char* regionKindName(int kind)
{
    static const char* const names[] = {"Journey", "Puzzle", "Brawl", "Shard Hunt", "Pruning Chase", "Climb",
                                        "Complexity"};
    // A kind outside the seven names gives an empty string, so the table is not read out of
    // bounds.
    return kind >= 0 && kind < 7 ? names[kind] : "";
}

void buildHubMap(const ZentTimewheel& game, std::vector<Button>& buttons)
{
    // The crossroads is region 0, which is why the chapter's own regions get ids one above their
    // index.
    buttons.push_back(fixedButton("The Crossroads  (start here)", 0, 230.0f, 140.0f, 500.0f, 42.0f));
    const int beaten = game.guardianBits();
    const std::vector<Region>& regions = game.chapterPreview.regions;
    for (int i = 0; i < static_cast<int>(regions.size()); ++i)
    {
        // Index 4 is the boss region and gets its own wording; the four before it are numbered
        // from 1.
        std::string label = i == 4 ? "Boss region: " + regions[i].name
                                   : "Region " + std::to_string(i + 1) + ": " + regions[i].name;
        label += std::string("   (") + regionKindName(regions[i].kind) + ")";
        // The shift is done before the mask: with beaten = 5 and i = 2, 5 >> 2 is 1, so the third
        // region is marked. The boss region has no guardian bit.
        if (i < 4 && (beaten >> i & 1) != 0)
            label += "  - beaten";
        // Rows are 50 apart, so a fifth one ends at 390 + 42 = 432, just above Back at 446.
        buttons.push_back(fixedButton(label, i + 1, 230.0f, 190.0f + 50.0f * i, 500.0f, 42.0f,
                                      game.isRegionOpen(i + 1)));
    }
    buttons.push_back(fixedButton("Back", 100, 230.0f, 446.0f, 200.0f, 40.0f));
}

} // namespace

// menuPick calls this each time it runs, so labels and enabled states follow the game state
// without being updated elsewhere.
void ZentTimewheel::buildMenu()
{
    buttons.clear();
    // navigateMenu trusts this to match the layout, so a screen with a grid must set its own
    // width. One column is the default.
    menuColumns = 1;
    switch (screen)
    {
    case Screen::Title:
        buildTitle(buttons);
        break;
    case Screen::SaveSelect:
        buildSaveSelect(*this, buttons);
        break;
    case Screen::ChapterSelect:
        menuColumns = 10;
        buildChapterSelect(*this, buttons);
        break;
    case Screen::HeroSelect:
        menuColumns = 9;
        buildHeroSelect(*this, buttons);
        break;
    case Screen::StoryScene:
        buildStoryAnswers(*this, buttons);
        break;
    case Screen::Pause:
        buildPause(*this, buttons);
        break;
    case Screen::ChapterClear:
        layoutMenu(buttons, {{chapter + 1 < 20 ? "Next chapter" : "The end", 0}, {"Back to the Hourkeep", 1}},
                   400.0f, 300.0f, 44.0f, 12.0f);
        break;
    case Screen::SettingsScreen:
        buildSettings(*this, buttons);
        break;
    case Screen::HubMap:
        buildHubMap(*this, buttons);
        break;
    case Screen::MasteryScreen:
        buttons.push_back(fixedButton("<", 0, 40.0f, 30.0f, 54.0f, 50.0f));
        buttons.push_back(fixedButton(">", 1, 866.0f, 30.0f, 54.0f, 50.0f));
        // Back has to stay third, because onHeroSelectAction opens this screen with the cursor on
        // index 2.
        buttons.push_back(fixedButton("Back", 100, 380.0f, 476.0f, 200.0f, 44.0f));
        break;
    case Screen::TheChoice:
        buttons.push_back(fixedButton("Set the variants free", 0, 110.0f, 330.0f, 340.0f, 60.0f));
        buttons.push_back(fixedButton("Prune them. Keep the Mainline", 1, 510.0f, 330.0f, 340.0f, 60.0f));
        break;
    case Screen::EpisodeEnd:
        buttons.push_back(fixedButton(chapter == 19 ? "The end" : "Next episode", 0, 360.0f, 470.0f, 240.0f, 46.0f));
        break;
    case Screen::SpellBook:
        buildSpellBook(*this, buttons);
        break;
    case Screen::MultiplayerMenu:
    case Screen::Lobby:
    case Screen::MatchResults:
        buildMultiplayerButtons();
        menuColumns = 1;
        break;
    default:
        break;
    }
}

// regionIndex uses the hub map's numbering: 0 is the crossroads, 1 to 4 the guardian regions, and
// anything above needs all the guardians.
bool ZentTimewheel::isRegionOpen(int regionIndex) const
{
    if (regionIndex == 0 || currentSave < 0)
        return true;
    const SaveSlot& save = progress();
    // A count above the chapter's index means the chapter is finished, so all its regions stay
    // open for replay.
    if (save.casesDone > chapter)
        return true;
    const bool started = save.inProgress == chapter;
    if (regionIndex <= 4)
        return started;
    // All four bits are needed: 11 (binary 1011) keeps the boss region shut, 15 opens it.
    return started && (save.guardianBits & 15) == 15;
}

bool ZentTimewheel::isHeroAvailable(int heroIndex) const
{
    if (heroIndex < 0 || heroIndex >= heroCount())
        return false;
    const Hero& row = heroTable()[heroIndex];
    const int choice = routeChoice();
    // The route rule holds even without a save; only the chapter rule below is waived then.
    if (row.variant && choice != 1)
        return false;
    // unlockCase is a chapter index that must be finished: with 3, a save with 3 chapters done is
    // still locked and one with 4 is open. A negative value asks for nothing.
    return !(currentSave >= 0 && row.unlockCase >= 0 && progress().casesDone <= row.unlockCase);
}

int ZentTimewheel::guardianBits() const
{
    if (currentSave < 0)
        return 0;
    const SaveSlot& save = progress();
    // The stored bits belong to the chapter in progress. For another chapter, or one already
    // finished, they would mark the wrong regions, so none are reported.
    if (save.inProgress != chapter || save.casesDone > chapter)
        return 0;
    return save.guardianBits & 15;
}
