// The menu overlays without GL: what ChapterSelect, HubMap, HeroSelect,
// MasteryScreen, Pause, the Spell Book, the result screens, the credits and
// the epilogue show for a given state, read through the toolkit's measure
// hook and draw recorder; then, under Xvfb with the real font, each screen
// drawn into the off-screen image and saved in screen_shots/ of the build folder.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "play/mastery.hpp"
#include "story/choices.hpp"
#include "draw_log_fixture.hpp"
#include "ui/overlay_text.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace
{

// Gives the tests one way to draw an overlay and look at the result. show() draws a single screen
// into the record; text(), textAt() and rectsAt() then search that record by wording or by exact
// position. Tests set the game's fields before calling show(), and the record holds just the
// latest drawing.
class OverlayTest : public DrawLogTest
{
protected:
    // Draws a screen's overlay with the cursor on the button of this id (-1 leaves it).
    void show(Screen screen, int cursorId = -1)
    {
        // The field is assigned directly, without setScreen or switchScreen, so no screen change
        // runs that could overwrite what the test has set up.
        game.screen = screen;
        if (cursorId >= 0)
        {
            // selectedButton is an index while callers give an id, so the list has to be rebuilt
            // for this screen before it is searched. If no button has the id, the cursor stays
            // where it was.
            game.buildMenu();
            for (int i = 0; i < static_cast<int>(game.buttons.size()); ++i)
            {
                if (game.buttons[i].id == cursorId)
                    game.selectedButton = i;
            }
        }
        // Without this the lookups could find items left from an earlier drawing.
        drawn.clear();
        // A screen that has no case here fails the test instead of leaving the record silently
        // empty.
        switch (screen)
        {
        case Screen::ChapterSelect: game.drawChapterSelect(); break;
        case Screen::HubMap: game.drawHubMap(); break;
        case Screen::HeroSelect: game.drawHeroSelect(); break;
        case Screen::MasteryScreen: game.drawMasteryScreen(); break;
        case Screen::Pause: game.drawPause(); break;
        case Screen::SpellBook: game.drawSpellBook(); break;
        case Screen::ChapterClear: game.drawChapterResults(); break;
        case Screen::TheChoice: game.drawTheChoice(); break;
        case Screen::EpisodeEnd: game.drawEpisodeComplete(); break;
        case Screen::Credits: game.drawCredits(); break;
        case Screen::Epilogue: game.drawEpilogue(); break;
        default: FAIL() << "not an overlay of these screens";
        }
    }
    const DrawnItem* text(const std::string& wanted) const { return textEqualTo(wanted); }
    // The text drawn with its anchor at this point, else "".
    std::string textAt(float x, float y) const
    {
        // The match is exact on both coordinates, and the first item in drawing order wins. An
        // empty result means that no text was anchored there, or that the text itself was empty.
        for (const DrawnItem& item : drawn)
        {
            if (item.kind == 't' && item.position == sf::Vector2f(x, y))
                return item.text;
        }
        return "";
    }
    // Returns every rectangle at the point in drawing order, so for a bar [0] is the background
    // and [1] the fill. The pointers lead into the record and must not be kept past the next
    // show().
    std::vector<const DrawnItem*> rectsAt(float x, float y) const
    {
        std::vector<const DrawnItem*> found;
        for (const DrawnItem& item : drawn)
        {
            if (item.kind == 'r' && item.position == sf::Vector2f(x, y))
                found.push_back(&item);
        }
        return found;
    }
    // Selects the first slot. Fields other than exists and casesDone keep their values between
    // calls, so a test that calls it again starts from what it set before; the returned reference
    // lets it change the rest.
    SaveSlot& useSave(int casesDone)
    {
        game.currentSave = 0;
        game.saves[0].exists = true;
        game.saves[0].casesDone = casesDone;
        return game.saves[0];
    }
};

} // namespace

TEST(OverlayText, MasteryLevelsFromExperience)
{
    struct Row
    {
        int xp, level, inside, needed;
        bool mastered;
    };
    // Level 1 takes 60 experience and each later level 20 more, so 139 is 60 + 79 and sits one
    // short of level 3. Reaching level 30 takes 29 * 60 + 20 * 406 = 9860. There the level stops,
    // but experience goes on counting: 500000 - 9860 = 490140. Negative experience is treated as
    // 0.
    const Row cases[] = {{0, 1, 0, 60, false},      {59, 1, 59, 60, false},   {60, 2, 0, 80, false},
                          {139, 2, 79, 80, false},    {9859, 29, 619, 620, false}, {9860, 30, 0, 640, true},
                          {500000, 30, 490140, 640, true}, {-5, 1, 0, 60, false}};
    for (const Row& c : cases)
    {
        const MasteryProgress progress = masteryProgress(c.xp);
        EXPECT_EQ(progress.level, c.level) << c.xp;
        EXPECT_EQ(progress.xp, c.inside) << c.xp;
        EXPECT_EQ(progress.needed, c.needed) << c.xp;
        EXPECT_EQ(progress.mastered(), c.mastered) << c.xp;
    }
    EXPECT_FLOAT_EQ(masteryProgress(30).fill(), 0.5f);
    // Two functions compute the level, and they must agree, above all on both sides of a level
    // change such as 59 and 60.
    for (int xp : {0, 59, 60, 1234, 9859, 9860, 20000})
        EXPECT_EQ(masteryProgress(xp).level, masteryLevelOf(xp)) << xp;
    // At the top level the fill is full although the experience inside the level is 0.
    EXPECT_FLOAT_EQ(masteryProgress(9860).fill(), 1.0f);
}

TEST(OverlayText, TimesNamesAndCooldowns)
{
    // Seconds are cut, not rounded, so 59.9 stays 0:59. Minutes run past 59 without turning into
    // hours, and negative times show as 0:00.
    EXPECT_EQ(formatPlayTime(59.9f), "0:59");
    EXPECT_EQ(formatPlayTime(61.0f), "1:01");
    EXPECT_EQ(formatPlayTime(3600.0f), "60:00");
    EXPECT_EQ(formatPlayTime(-3.0f), "0:00");

    EXPECT_EQ(joinNames({}), "");
    EXPECT_EQ(joinNames({"Wr"}), "Wr");
    EXPECT_EQ(joinNames({"Wr", "Cl"}), "Wr and Cl");
    EXPECT_EQ(joinNames({"Wr", "Cl", "Shl"}), "Wr, Cl and Shl");

    // Trailing zeros are dropped only after the decimal point; 10 and 20 have to keep theirs.
    EXPECT_EQ(formatCooldown(0.35f), "0.35");
    EXPECT_EQ(formatCooldown(3.0f), "3");
    EXPECT_EQ(formatCooldown(10.0f), "10");
    EXPECT_EQ(formatCooldown(2.5f), "2.5");
    EXPECT_EQ(formatCooldown(20.0f), "20");

    EXPECT_STREQ(peopleName(3), "Rask");
    EXPECT_STREQ(peopleName(9), "Strays");
    // An index below the range still yields a name.
    EXPECT_STREQ(peopleName(-1), "Dova");
}

TEST(OverlayText, CreditsFollowTheEndingTheHourkeepAndTheShards)
{
    // The arguments are the choice, the answer bits and the shard bits. 0x1FF has nine bits set,
    // one short of the ten that bring in the shard lines, so this is the shortest form.
    const std::vector<std::string> mainline = creditsLines(2, 0, 0x1FF);
    ASSERT_EQ(mainline.size(), 15u);
    EXPECT_EQ(mainline[2], "The Mainline holds.");
    EXPECT_EQ(mainline[14], "Thank you for playing.");

    const std::vector<std::string> free = creditsLines(1, 0, 0);
    ASSERT_EQ(free.size(), 17u);
    EXPECT_EQ(free[2], "Time is free to branch.");
    // No choice made yet reads the same as choice 1.
    EXPECT_EQ(creditsLines(0, 0, 0), free);

    // Bits 12 and 14: only the first applies, with its blank after it.
    const std::vector<std::string> helper = creditsLines(1, 1 << 12 | 1 << 14, 0);
    ASSERT_EQ(helper.size(), 19u);
    EXPECT_EQ(helper[3], "The Hourkeep became a helper of branches.");
    EXPECT_EQ(helper[4], "");
    EXPECT_EQ(helper[6], "Dova: Sl, Fr, Tr, Ktr, Todric");

    // All ten shards (bits beyond the low 20 do not count) come before the Hourkeep line.
    const std::vector<std::string> full = creditsLines(2, 1 << 13, 0x3FF | 1 << 25);
    const std::vector<std::string> expected = {"ZentTimewheel", "", "The Mainline holds.", "",
                                               "With all ten Era Shards, every timeline",
                                               "keeps its own shape, and none of them fray.",
                                               "The Hourkeep kept watch, but kindly now.", "", "",
                                               "Dova: Sl, Fr, Tr, Ktr, Todric"};
    // The shard block adds three lines and the Hourkeep block two: 15 + 3 + 2 = 20. The size is
    // asserted first because the next line copies ten elements from the front.
    ASSERT_EQ(full.size(), 20u);
    EXPECT_EQ(std::vector<std::string>(full.begin(), full.begin() + 10), expected);
    EXPECT_EQ(creditsLines(2, 0, 0x3FE << 10).size(), 15u);  // ten bits, but not all in the low 20
}

TEST(OverlayText, EpilogueRevealsBytesOfTheClampedLine)
{
    ASSERT_EQ(epilogueLines().size(), 4u);
    EXPECT_EQ(epilogueText(0, 0.0f), "");
    // The count is truncated, so 3.9 shows three bytes. Counts below zero or past the end are
    // clamped, and so is the line index: 7 reads the last line and -2 the first.
    EXPECT_EQ(epilogueText(0, 3.9f), "You");
    EXPECT_EQ(epilogueText(0, -4.0f), "");
    EXPECT_EQ(epilogueText(3, 999.0f), "Go on, then. Live another one.");
    EXPECT_EQ(epilogueText(7, 999.0f), "Go on, then. Live another one.");
    EXPECT_EQ(epilogueText(-2, 2.0f), "Yo");
}

TEST_F(OverlayTest, EpilogueShowsTheSpeakerAloneAtFirstAndEndsOnTitle)
{
    game.storyLine = 1;
    game.typedChars = 0.0f;
    show(Screen::Epilogue);
    ASSERT_NE(text("Elder Sl"), nullptr);
    // With nothing typed yet the line is not recorded even as an empty text, so the speaker is the
    // only item.
    EXPECT_EQ(drawn.size(), 1u);

    game.typedChars = 999.0f;
    show(Screen::Epilogue);
    // Asserted because the next checks index the second item.
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].position, sf::Vector2f(480.0f, 410.0f));
    EXPECT_EQ(drawn[1].textSize, 21u);

    // A confirm past the reveal moves on; after the last line it goes to Title.
    game.setScreen(Screen::Epilogue);
    // Set after setScreen, so that entering the screen cannot overwrite these values.
    game.storyLine = 2;
    game.typedChars = 300.0f;
    game.screenTime = 1.0f;
    game.input.confirm = true;
    game.updateMenus();
    EXPECT_EQ(game.screen, Screen::Epilogue);
    EXPECT_EQ(game.storyLine, 3);
    // The confirm flag from above is still in use for this second call, which leaves the last
    // line, index 3, for the title.
    game.typedChars = 300.0f;
    game.updateMenus();
    EXPECT_EQ(game.screen, Screen::Title);
}

TEST_F(OverlayTest, CreditsRiseFromTheBottomAndInviteAfterThreeSeconds)
{
    // Choice 2 selects the Mainline ending, whose line is looked up below.
    game.noSaveChoice = 2;
    game.screenTime = 0.0f;
    show(Screen::Credits);
    ASSERT_NE(text("ZentTimewheel"), nullptr);
    // At time 0 the first line starts at the bottom edge of the view.
    EXPECT_EQ(text("ZentTimewheel")->position, sf::Vector2f(480.0f, 540.0f));
    EXPECT_EQ(text("ZentTimewheel")->textSize, 40u);
    EXPECT_EQ(text("The Mainline holds.")->position.y, 540.0f + 68.0f);
    EXPECT_EQ(text("Space to go on"), nullptr);

    game.screenTime = 12.8f;
    show(Screen::Credits);
    // The text rises 40 units a second: 540 - 12.8 * 40 = 28. The hint keeps its own fixed place
    // in the corner and does not move with the lines.
    EXPECT_NEAR(text("ZentTimewheel")->position.y, 28.0f, 1e-3f);
    const DrawnItem* hint = text("Space to go on");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->position, sf::Vector2f(940.0f, 16.0f));
    EXPECT_EQ(hint->align, alignRight);
}

TEST_F(OverlayTest, ChapterSelectPanelFollowsTheCursorAndTheSave)
{
    SaveSlot& save = useSave(1);
    // One bit per chapter, counted from bit 0, so chapters 1 and 4 have theirs found.
    save.lostSeconds = 0b1000 | 0b1;
    show(Screen::ChapterSelect, 100);
    // Id 100 is not a chapter cell, so the panel has no title.
    EXPECT_EQ(textAt(90.0f, 114.0f), "");
    EXPECT_NE(text("Save 1     Era Shards: 0 / 10"), nullptr);

    // Chapter 2 is open but not done: its boss stays unknown.
    show(Screen::ChapterSelect, 1);
    // Buttons are stored row by row, but the chapter ids run down the columns: id 1 lies below id
    // 0, at index 10, and id 3 at index 11. This is why show() looks buttons up by id.
    EXPECT_EQ(game.selectedButton, 10);
    EXPECT_EQ(textAt(90.0f, 114.0f), "Chapter 2: " + caseTable()[1].title);
    EXPECT_EQ(textAt(90.0f, 180.0f), "Boss: ???");
    EXPECT_EQ(textAt(90.0f, 208.0f), "Lost Second: not found yet");
    // Cards on the cells of chapters 1 and 4 (buttons 0 and 11).
    int cards = 0;
    // The cards are recognised by their size alone, so nothing else on this screen may draw a 10
    // by 13 rectangle.
    for (const DrawnItem& item : drawn)
        cards += item.kind == 'r' && item.size == sf::Vector2f(10.0f, 13.0f) ? 1 : 0;
    EXPECT_EQ(cards, 2);
    EXPECT_EQ(rectsAt(70.0f + 72.0f - 16.0f, 306.0f).size(), 1u);

    // Now chapter 1 and chapter 2 are both done. A finished chapter names its boss, and its own
    // bit in lostSeconds decides the line below.
    save.casesDone = 2;
    show(Screen::ChapterSelect, 0);
    EXPECT_EQ(textAt(90.0f, 180.0f), "Mini boss: " + bossTable()[0].name + ", " + bossTable()[0].title);
    EXPECT_EQ(textAt(90.0f, 208.0f), "Lost Second: found");

    // Two chapters done open chapter 3 at most, so chapter 8 hides its title as well and gives the
    // condition instead.
    show(Screen::ChapterSelect, 7);
    EXPECT_EQ(textAt(90.0f, 114.0f), "Chapter 8: ???");
    EXPECT_EQ(textAt(90.0f, 150.0f), "Clear the chapter before it to open this one.");
}

TEST_F(OverlayTest, ChapterSelectNoSaveHasNoLostSeconds)
{
    game.currentSave = -1;
    game.noSaveShards = 0b111;
    // All twenty bits are set, so the missing line and cards below come from playing without a
    // save and not from having found nothing.
    game.noSaveProgress.lostSeconds = 0xFFFFF;
    show(Screen::ChapterSelect, 5);
    EXPECT_NE(text("No Save: every chapter is open     Era Shards: 3 / 10"), nullptr);
    EXPECT_EQ(textAt(90.0f, 180.0f), "Boss: " + bossTable()[5].name + ", " + bossTable()[5].title);
    EXPECT_EQ(textAt(90.0f, 208.0f), "");
    for (const DrawnItem& item : drawn)
        EXPECT_FALSE(item.kind == 'r' && item.size == sf::Vector2f(10.0f, 13.0f));
}

TEST_F(OverlayTest, HubMapStatusLine)
{
    // Chapters are counted from 0, so this is the fifth; it counts as beaten once casesDone is
    // above 4.
    game.chapter = 4;
    game.currentSave = -1;
    show(Screen::HubMap);
    EXPECT_EQ(textAt(480.0f, 106.0f), "No Save: every region is open");
    EXPECT_EQ(textAt(480.0f, 510.0f), "The story plays when you start from the Crossroads");

    SaveSlot& save = useSave(5);
    show(Screen::HubMap);
    EXPECT_EQ(textAt(480.0f, 106.0f), "Chapter beaten: every region is open");
    // With four done the fifth chapter is the current one, and inProgress equal to its index means
    // that it has been started.
    save.casesDone = 4;
    save.inProgress = 4;
    // Two bits set, so two guardians; which two does not matter to the line.
    save.guardianBits = 0b0101;
    show(Screen::HubMap);
    EXPECT_EQ(textAt(480.0f, 106.0f), "2 of 4 guardians beaten. Beat all four to open the boss's region.");
    // With all four beaten the line no longer asks for them: the region is open.
    save.guardianBits = 0b1111;
    show(Screen::HubMap);
    EXPECT_EQ(textAt(480.0f, 106.0f), "4 of 4 guardians beaten. The boss's region is open.");
    // Without a started chapter the guardian bits are ignored, although all four are still set.
    save.inProgress = -1;
    show(Screen::HubMap);
    EXPECT_EQ(textAt(480.0f, 106.0f), "Start at the Crossroads: the regions open here once a guardian is beaten");
}

TEST_F(OverlayTest, HeroCardShowsTheHeroBeingPickedOffTheGrid)
{
    useSave(20);
    game.hero = 5;
    // The picked hero is 5, but a cursor on the grid takes precedence, so the card shows hero 3.
    show(Screen::HeroSelect, 3);
    EXPECT_EQ(textAt(58.0f, 112.0f), "Ktr");
    // Id 102 is a button outside the grid, so the card falls back to the picked hero.
    show(Screen::HeroSelect, 102);
    EXPECT_EQ(textAt(58.0f, 112.0f), "Sr");
    EXPECT_EQ(textAt(58.0f, 156.0f), "of the Suli");
    EXPECT_EQ(textAt(58.0f, 186.0f), "Homing Attack");
    EXPECT_EQ(textAt(606.0f, 110.0f), "Suli");
    EXPECT_EQ(textAt(606.0f, 238.0f), "Mastery Lv 1");
    EXPECT_EQ(text("Choose your hero")->position, sf::Vector2f(480.0f, 28.0f));

    // Player 1's colour bar under Sr's cell; no tags with split screen off.
    const Button cell = game.buttons[5];
    ASSERT_EQ(rectsAt(cell.x + 4.0f, cell.y + cell.height - 8.0f).size(), 1u);
    EXPECT_EQ(text("P1"), nullptr);
    EXPECT_EQ(text("P2"), nullptr);

    game.splitScreen = true;
    game.player2Hero = 9;
    show(Screen::HeroSelect);
    EXPECT_NE(text("Player 1: choose your hero"), nullptr);
    // The two tags use opposite upper corners, player 1 on the right and player 2 on the left, so
    // both fit when the players choose the same hero.
    EXPECT_EQ(text("P1")->position, sf::Vector2f(cell.x + cell.width - 20.0f, cell.y + 2.0f));
    EXPECT_EQ(text("P2")->position, sf::Vector2f(game.buttons[9].x + 4.0f, game.buttons[9].y + 2.0f));
}

TEST_F(OverlayTest, LockedHeroesShowTheirNote)
{
    struct Row
    {
        int casesDone, choice, heroIndex;
        const char* note;
        unsigned size;
    };
    // The rows cover a hero who joins by progress, a variant that also depends on the choice, and
    // a variant ruled out by choice 2 even with all cases done. The two long notes come out in the
    // smaller size.
    const Row cases[] = {
        {0, 0, 9, "Joins after chapter 4", 18},
        {0, 0, 18, "A variant: joins after chapter 10, if you set the variants free", 13},
        {20, 2, 24, "Pruned. You chose the Mainline", 13},
    };
    for (const Row& c : cases)
    {
        SaveSlot& save = useSave(c.casesDone);
        save.choice = c.choice;
        show(Screen::HeroSelect, c.heroIndex);
        EXPECT_EQ(textAt(58.0f, 112.0f), "???") << c.note;
        // The note wraps to the card's width, its lines at its size from y 160.
        std::string note;
        // The wrapped lines are joined again with single spaces, in drawing order, so the whole
        // note can be compared wherever its breaks fall.
        for (const DrawnItem& item : drawn)
        {
            if (item.kind == 't' && item.position.x == 58.0f && item.position.y >= 160.0f)
            {
                EXPECT_EQ(item.textSize, c.size) << c.note;
                EXPECT_LE(item.size.x, 300.0f) << item.text;
                note += (note.empty() ? "" : " ") + item.text;
            }
        }
        EXPECT_EQ(note, c.note);
        // No mastery box for a locked hero; the people box stays.
        EXPECT_EQ(textAt(606.0f, 238.0f), "") << c.note;
        EXPECT_TRUE(rectsAt(590.0f, 232.0f).empty()) << c.note;
        EXPECT_EQ(textAt(606.0f, 110.0f), peopleName(heroTable()[c.heroIndex].people));
    }
}

// A row of the hero grid reads as one: its names, locked or not, come out at
// one size, the one the longest needs to fit its cell.
TEST_F(OverlayTest, HeroGridRowsShareOneNameSize)
{
    // With no cases done most names are replaced or shortened differently than with all done, so
    // the shared size has to hold for both.
    for (const int casesDone : {0, 20})
    {
        useSave(casesDone);
        show(Screen::HeroSelect);
        // Cells of one row share their top edge, so that y serves as the key. A row with one text
        // size ends up with a single entry in its set.
        std::map<float, std::set<unsigned>> sizesByRow;
        for (const Button& cell : game.buttons)
        {
            // Leaves out the buttons below the grid, whose ids start beyond the heroes.
            if (cell.id >= heroCount())
                continue;
            for (const DrawnItem& item : drawn)
            {
                if (item.kind == 't' && item.text == cell.label && item.position.x == cell.x + cell.width / 2)
                {
                    sizesByRow[cell.y].insert(item.textSize);
                    EXPECT_LE(compat::rectWidth(item.area), cell.width) << cell.label;
                }
            }
        }
        // Three rows must turn up; otherwise names drawn at some other position would leave the
        // map empty and the loop below would check nothing.
        EXPECT_EQ(sizesByRow.size(), 3u);
        for (const auto& [top, sizes] : sizesByRow)
            EXPECT_EQ(sizes.size(), 1u) << "the row at " << top << ", " << casesDone << " cases done";
    }
}

TEST_F(OverlayTest, MasteryScreenOfALockedHero)
{
    useSave(0);
    // A locked hero can still be viewed here: the name is hidden and the hint says "this hero",
    // but the level and experience are shown as usual.
    game.masteryHero = 20;
    show(Screen::MasteryScreen);
    EXPECT_EQ(textAt(130.0f, 98.0f), "???");
    EXPECT_EQ(textAt(250.0f, 106.0f), "Lv 1");
    EXPECT_EQ(textAt(640.0f, 106.0f), "0 / 60 XP");
    EXPECT_EQ(textAt(480.0f, 457.0f), "Beat enemies and bosses with this hero to level up");

    game.masteryHero = 0;
    show(Screen::MasteryScreen);
    EXPECT_EQ(textAt(480.0f, 457.0f), "Beat enemies and bosses with Sl to level up");
    const std::vector<const DrawnItem*> bar = rectsAt(340.0f, 112.0f);
    ASSERT_EQ(bar.size(), 2u);
    // An empty bar still draws its fill, with width 0.
    EXPECT_EQ(bar[1]->size.x, 0.0f);
}

TEST_F(OverlayTest, MasteryRowsAndNextPerkFollowTheExperience)
{
    useSave(20);
    game.masteryLoaded = true;
    game.masteryXp[0] = 200;  // 60 + 80 to reach level 3, 60 into it
    game.masteryHero = 0;
    show(Screen::MasteryScreen);
    EXPECT_EQ(textAt(250.0f, 106.0f), "Lv 3");
    EXPECT_EQ(textAt(640.0f, 106.0f), "60 / 100 XP");
    // The bar is 280 wide and 60 of 100 points fill it to 168.
    EXPECT_NEAR(rectsAt(340.0f, 112.0f)[1]->size.x, 168.0f, 1e-3f);
    // At level 3 only the first perk is open. The second needs level 6, which the hero card below
    // names as the next one.
    for (int j = 0; j < perkCount; ++j)
    {
        const float top = 155.0f + 43.0f * static_cast<float>(j);
        const Perk perk = perkFor(j, heroTable()[0].ability);
        EXPECT_EQ(textAt(128.0f, top + 9.0f), "Lv " + std::to_string(perk.level));
        EXPECT_EQ(textAt(210.0f, top - 1.0f), perk.name);
        EXPECT_EQ(textAt(832.0f, top + 10.0f), j == 0 ? "UNLOCKED" : "LOCKED") << j;
        EXPECT_EQ(rectsAt(110.0f, top).size(), j == 0 ? 2u : 1u) << j;  // the accent bar on open perks
    }
    game.hero = 0;
    show(Screen::HeroSelect, 0);
    EXPECT_EQ(textAt(606.0f, 268.0f), "Next: Lv 6 " + perkFor(1, heroTable()[0].ability).name);

    // The total that just reaches level 30. Both screens then replace their numbers with fixed
    // wording, and the bar is full at 280.
    game.masteryXp[0] = 9860;
    show(Screen::HeroSelect, 0);
    EXPECT_EQ(textAt(606.0f, 238.0f), "Mastery Lv 30");
    EXPECT_EQ(textAt(606.0f, 268.0f), "MASTERED!");
    show(Screen::MasteryScreen);
    EXPECT_EQ(textAt(250.0f, 106.0f), "Lv MAX");
    EXPECT_EQ(textAt(640.0f, 106.0f), "Fully mastered!");
    EXPECT_EQ(rectsAt(340.0f, 112.0f)[1]->size.x, 280.0f);
    // The row at index 6, locked at level 3, is open now.
    EXPECT_EQ(textAt(832.0f, 155.0f + 43.0f * 6 + 10.0f), "UNLOCKED");
}

TEST_F(OverlayTest, PauseLineNamesTheChapterTheHubOrTheMatch)
{
    game.chapter = 2;
    show(Screen::Pause);
    EXPECT_EQ(textAt(480.0f, 148.0f), "Chapter 3: " + caseTable()[2].title);
    EXPECT_EQ(text("Paused")->textSize, 38u);
    ASSERT_FALSE(drawn.empty());
    // The dimming layer has to be the first item, or it would cover the menu's own texts.
    EXPECT_EQ(drawn[0].fill, sf::Color(0, 0, 20, 140));

    game.matchPlay.inMatch = true;
    // Mode 0 keeps the chapter line even while inMatch is set; mode 2 names the battle.
    game.matchPlay.matchMode = 0;
    show(Screen::Pause);
    EXPECT_EQ(textAt(480.0f, 148.0f), "Chapter 3: " + caseTable()[2].title);
    game.matchPlay.matchMode = 2;
    show(Screen::Pause);
    // rfind with start 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(textAt(480.0f, 148.0f).rfind("Battle", 0), 0u);

    game.matchPlay.inMatch = false;
    game.hubState.inHourkeep = true;
    show(Screen::Pause);
    EXPECT_EQ(textAt(480.0f, 148.0f), "The Hourkeep");
}

TEST_F(OverlayTest, SpellBookSealsTheMultiversalPage)
{
    // Finishing all cases does not open the page; that depends on hubFlags, which is still 0 here.
    useSave(20);
    show(Screen::SpellBook, SpellEchoStorm);
    EXPECT_EQ(textAt(770.0f, 92.0f), "?????");
    EXPECT_EQ(textAt(770.0f, 116.0f), "A sealed page");
    EXPECT_EQ(textAt(190.0f, 92.0f), "Normal magic");
    // A sealed page writes its title at y 314 and an open spell its name at y 312, so the pair of
    // checks also shows which of the two layouts was used.
    EXPECT_EQ(textAt(76.0f, 314.0f), "A sealed page");
    EXPECT_EQ(textAt(76.0f, 312.0f), "");
    // The detail glyph turns forward; the blue and white dots are dim.
    int dim = 0;
    for (const DrawnItem& item : drawn)
    {
        if (item.kind == 'c')
            dim += item.fill == sf::Color(80, 80, 95) ? 1 : 0;
        if (item.kind == 'g' && item.position == sf::Vector2f(848.0f, 361.0f))
        {
            EXPECT_EQ(item.fill, sf::Color(110, 110, 130));
        }
    }
    EXPECT_EQ(dim, 4);  // Mirror Split, Kaleidofold, Echo Storm and Multi

    // Bit 0 of hubFlags opens the page. The same cursor now shows the heading, the name and the
    // facts that were hidden.
    game.saves[0].hubFlags = 1;
    game.time = 1.0f;
    show(Screen::SpellBook, SpellEchoStorm);
    EXPECT_EQ(textAt(770.0f, 92.0f), "Multiversal magic");
    EXPECT_EQ(textAt(76.0f, 312.0f), "Echo Storm");
    EXPECT_EQ(textAt(300.0f, 317.0f), "Multiversal magic   -   80 magic   -   recharges in 20s");
}

// Every text of the detail panel keeps clear of the glyph at its right end,
// sealed or not, measured as wide as the bold font draws.
TEST_F(OverlayTest, SpellDetailTextsLeaveRoomForTheGlyph)
{
    // Stands in for the font with 0.62 of the size per byte: ten letters at size 13 measure 80.6.
    // The panel wraps and places its texts by this hook, so it has to be set before show().
    game.textMeasure = [](const std::string& text, unsigned size, float)
    { return sf::FloatRect({0.0f, 0.0f}, {0.62f * static_cast<float>(size * text.size()), static_cast<float>(size)}); };
    for (int hubFlags : {0, 1})
    {
        useSave(20).hubFlags = hubFlags;
        for (int spell = 0; spell < spellCount; ++spell)
        {
            show(Screen::SpellBook, spell);
            // Stays 0 if no glyph is recorded at its place, which the assertion after the loop
            // catches before the value is used as a limit.
            float glyphLeft = 0.0f;
            for (const DrawnItem& item : drawn)
                if (item.kind == 'g' && item.position == sf::Vector2f(848.0f, 361.0f))
                    glyphLeft = compat::rectLeft(item.area);
            ASSERT_GT(glyphLeft, 0.0f) << spell;
            for (const DrawnItem& item : drawn)
            {
                // Picks out the detail panel by area: tops from 308 up to 404 and left edges
                // beyond 60. Other texts on the screen are not checked.
                const bool inPanel = item.kind == 't' && compat::rectTop(item.area) >= 308.0f &&
                                     compat::rectTop(item.area) < 404.0f && compat::rectLeft(item.area) > 60.0f;
                if (inPanel)
                {
                    // The right edge of a text must end at least 4 units before the glyph begins.
                    EXPECT_LE(compat::rectLeft(item.area) + compat::rectWidth(item.area), glyphLeft - 4.0f)
                        << "spell " << spell << ": " << item.text;
                }
            }
        }
    }
}

TEST_F(OverlayTest, SpellDetailFactsLocksAndEmptySlots)
{
    useSave(0);
    // -1 marks an empty slot. No cases are done, so spells that need some are still locked.
    game.saves[0].spells = {0, -1, 2};
    show(Screen::SpellBook, SpellSigilBolt);
    EXPECT_EQ(textAt(300.0f, 317.0f), "Normal magic   -   12 magic   -   recharges in 0.35s");
    // An unlocked spell ends with its flavour text, which opens with a quotation mark; a locked
    // one has the condition in the same place.
    EXPECT_EQ(textAt(76.0f, 388.0f).front(), '"');

    show(Screen::SpellBook, SpellGateway);
    // The noun follows the number: "1 case" here, "3 cases" below.
    EXPECT_EQ(textAt(76.0f, 388.0f), "Learned after closing 1 case");
    show(Screen::SpellBook, SpellStillpoint);
    EXPECT_EQ(textAt(76.0f, 388.0f), "Learned after closing 3 cases");

    // Slot 1 holds Sigil Bolt, whose button carries the digit; slot 2 is empty.
    show(Screen::SpellBook, 20);
    // Ids from 20 are the carried slots, and the panel describes the spell that a slot holds.
    EXPECT_EQ(textAt(76.0f, 312.0f), "Sigil Bolt");
    const Button bolt = game.buttons[0];
    ASSERT_NE(text("1"), nullptr);
    EXPECT_EQ(text("1")->position, sf::Vector2f(bolt.x + bolt.width - 8.0f, bolt.y + 2.0f));
    EXPECT_EQ(text("1")->align, alignRight);
    show(Screen::SpellBook, 21);
    // An empty slot leaves both title positions free, the one for open spells and the one for
    // sealed pages, while the panel's rectangle is still drawn.
    EXPECT_EQ(textAt(76.0f, 312.0f), "");
    EXPECT_EQ(textAt(76.0f, 314.0f), "");
    EXPECT_EQ(rectsAt(60.0f, 308.0f).size(), 1u);
    show(Screen::SpellBook, 100);
    EXPECT_EQ(textAt(76.0f, 312.0f), "");

    // The pulsing frame goes round the slot the next pick fills.
    game.spellSlotCursor = 2;
    show(Screen::SpellBook);
    // The slots are followed by one more button, so the third slot is the last but one. The id is
    // asserted before its position is used.
    const Button slot = game.buttons[game.buttons.size() - 2];
    ASSERT_EQ(slot.id, 22);
    // The frame extends 4 units beyond the button on the left and top.
    EXPECT_EQ(rectsAt(slot.x - 4.0f, slot.y - 4.0f).size(), 1u);
}

TEST_F(OverlayTest, SpellBookCountsTheNoticeDown)
{
    game.currentSave = -1;
    game.spellEffects.noticeText = "Locked";
    // Drawing this screen uses up the time itself, a sixtieth of a second per show(): 2.5 frames
    // go to 1.5, then 0.5, then 0. The notice therefore appears in three drawings and is gone in
    // the fourth.
    game.spellEffects.noticeTime = 2.5f / 60.0f;
    show(Screen::SpellBook);
    EXPECT_NE(text("Locked"), nullptr);
    show(Screen::SpellBook);
    EXPECT_NE(text("Locked"), nullptr);
    show(Screen::SpellBook);
    EXPECT_NE(text("Locked"), nullptr);
    show(Screen::SpellBook);
    EXPECT_EQ(text("Locked"), nullptr);
    // The usual heading shows once the notice has run out.
    EXPECT_NE(text("Carried spells"), nullptr);
    EXPECT_EQ(game.spellEffects.noticeTime, 0.0f);

    // In the No Save game the green spells are unlocked: flavour, not a lock line.
    show(Screen::SpellBook, SpellAgeAway);
    EXPECT_EQ(textAt(76.0f, 388.0f).front(), '"');
}

TEST_F(OverlayTest, ChapterResultsLinesAndJoinedHeroes)
{
    game.chapter = 3;
    game.chapterPlay.playTime = 61.4f;
    game.chapterPlay.sparks = 12;
    game.chapterPlay.sparksPlaced = 150;
    game.chapterPlay.falls = 2;
    game.arenaFights.bossesBeaten = 5;
    game.joinedNames = {"Wr", "Nk", "Zt"};
    // Without a save there are no totals, so the line at y 300 is missing.
    game.currentSave = -1;
    show(Screen::ChapterClear);
    EXPECT_EQ(text("Chapter 4 clear!")->position, sf::Vector2f(480.0f, 28.0f));
    EXPECT_EQ(textAt(310.0f, 140.0f), "Sparks: 12 / 150");
    EXPECT_EQ(textAt(310.0f, 204.0f), "Time: 1:01");
    EXPECT_EQ(textAt(310.0f, 236.0f), "Falls: 2     Bosses beaten: 5");
    EXPECT_EQ(textAt(310.0f, 268.0f), "Lost Second: still out there...");
    EXPECT_EQ(textAt(310.0f, 300.0f), "");
    // The people named is that of the heroes in the list. A name that belongs to no hero, as
    // "Nobody" below, still gives a complete line, with the Dova.
    EXPECT_EQ(textAt(480.0f, 340.0f), "Wr, Nk and Zt of the Ploe joined you!");

    SaveSlot& save = useSave(4);
    // Bits 0, 1 and 3 count as three; bit 21 lies beyond the twenty chapters and is ignored.
    save.lostSeconds = 0b1011 | 1 << 21;
    save.eraShards = 0b11;
    // The "found" line follows what happened in this level, not the bits in the save.
    game.level.lostSecondTaken = true;
    game.joinedNames = {"Nobody"};
    show(Screen::ChapterClear);
    EXPECT_EQ(textAt(310.0f, 300.0f), "Lost Seconds: 3 / 20     Era Shards: 2 / 10");
    EXPECT_EQ(textAt(310.0f, 268.0f), "Lost Second: found!");
    EXPECT_EQ(textAt(480.0f, 340.0f), "Nobody of the Dova joined you!");

    game.joinedNames.clear();
    show(Screen::ChapterClear);
    EXPECT_EQ(textAt(480.0f, 340.0f), "");
}

TEST_F(OverlayTest, EpisodeEndListsTheEpisodesAnswersAndMeters)
{
    SaveSlot& save = useSave(8);
    game.chapter = 7;
    // One character per chapter, holding the option's digit or '-' when the scene was not reached.
    // Chapter index 7 ends episode 2, which covers characters 4 to 7: '0', '-', '3' and '-'.
    save.answers = "----0-3-------------";
    save.relations = {10, -5, 3, 2};
    show(Screen::EpisodeEnd);
    EXPECT_NE(text("Episode 2 complete"), nullptr);
    EXPECT_EQ(textAt(480.0f, 76.0f), "Noon and Undertow");

    const std::vector<ChoiceScene>& scenes = choiceScenes();
    EXPECT_EQ(textAt(90.0f, 150.0f), "You: " + scenes[4].options[0].text);
    EXPECT_EQ(textAt(90.0f, 196.0f), "You: (not reached)");
    // The digit 3 shows the scene's last option, and in grey, where an ordinary answer is white.
    EXPECT_EQ(textAt(90.0f, 242.0f), "You: " + scenes[6].options.back().text);
    EXPECT_EQ(textAt(90.0f, 288.0f), "You: (not reached)");
    EXPECT_NE(textAt(70.0f, 270.0f), "");
    EXPECT_EQ(text("You: " + scenes[6].options.back().text)->fill, sf::Color(170, 170, 190));
    EXPECT_EQ(text("You: " + scenes[4].options[0].text)->fill, sf::Color::White);

    // Bars: full, empty, at its threshold (green), below it (amber); the white lines.
    const float widths[] = {300.0f, 0.0f, 160.0f, 140.0f};
    const sf::Color colours[] = {sf::Color(120, 255, 170), sf::Color(255, 110, 110), sf::Color(120, 255, 170),
                                 sf::Color(255, 210, 110)};
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<const DrawnItem*> bars = rectsAt(560.0f, 136.0f + 52.0f * i + 22.0f);
        ASSERT_EQ(bars.size(), 2u);
        EXPECT_NEAR(bars[1]->size.x, widths[i], 1e-3f) << i;
        EXPECT_EQ(bars[1]->fill, colours[i]) << i;
    }
    // The threshold lines use the same scale from x 560: 740 stands for 4 on the first meter and
    // 760 for 5 on the last, whose value of 2 is below it.
    EXPECT_EQ(rectsAt(740.0f, 154.0f).size(), 1u);
    EXPECT_EQ(rectsAt(760.0f, 136.0f + 3 * 52.0f + 18.0f).size(), 1u);
}

TEST_F(OverlayTest, TheChoiceShowsWhereEachAnswerLeads)
{
    show(Screen::TheChoice);
    EXPECT_NE(text("The Pruning Grounds, after chapter 10"), nullptr);
    // The consequences stand in two columns at x 280 and 680, the same distance either side of the
    // middle at 480.
    EXPECT_EQ(textAt(280.0f, 400.0f), "The variants join you as heroes.");
    EXPECT_EQ(textAt(680.0f, 420.0f), "Last boss: Nul, the first stray");
    EXPECT_EQ(textAt(480.0f, 120.0f).rfind("Every variant", 0), 0u);
    ASSERT_EQ(game.buttons.size(), 2u);
}

// With the real font: every screen drawn into the off-screen image, its texts
// inside the view, saved as screen_shots/<name>.png in the build folder.
// The CONTROLS screen places its texts by their bounds without rounding,
// rims only large text, and fades its status line with the frame's time.
TEST_F(OverlayTest, ControlsScreenPlacesTextsUnroundedAndFadesTheStatusInTime)
{
    // This test goes through switchScreen instead of show(), and sets the fields afterwards so
    // that the change of screen cannot reset them.
    game.switchScreen(Screen::ControlsMenu);
    game.controls.status = "Cleared";
    game.controls.statusTime = 1.5f / 60.0f;
    // Far beyond the last row on purpose. Drawing has to bring it back to the number of bindings
    // less the seven rows that fit.
    game.controls.scrollTop = 99;

    drawn.clear();
    game.drawControlsMenu();
    // "Key" at size 13 is 19.5 wide: centred on 456 it starts at 446.25, not 446.
    const DrawnItem* key = text("Key");
    ASSERT_NE(key, nullptr);
    EXPECT_FLOAT_EQ(compat::rectLeft(key->area), 446.25f);
    EXPECT_FLOAT_EQ(key->outlineThickness, 0.0f);
    const DrawnItem* title = text("CONTROLS");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->outlineThickness, 2.0f);
    EXPECT_NE(text("Cleared"), nullptr);
    EXPECT_EQ(game.controls.scrollTop, static_cast<int>(game.controls.bindings.size()) - 7) << "the scroll is clamped to the rows that fit";

    drawn.clear();
    game.drawControlsMenu();
    EXPECT_NE(text("Cleared"), nullptr) << "drawing takes no time";
    // Time passes in update() here, unlike in the Spell Book. The first step leaves half a frame,
    // so the line is still drawn.
    game.update(1.0f / 60.0f);
    drawn.clear();
    game.drawControlsMenu();
    EXPECT_NE(text("Cleared"), nullptr);
    game.update(1.0f / 60.0f);
    drawn.clear();
    game.drawControlsMenu();
    EXPECT_EQ(text("Cleared"), nullptr) << "two frames use up 1.5 sixtieths of a second";
}

// At 120 frames a second the status line still shows for 2.5 s.
TEST_F(OverlayTest, ControlsStatusLastsTwoAndAHalfSecondsAtAnyFrameRate)
{
    game.switchScreen(Screen::ControlsMenu);
    game.controls.status = "Cleared";
    game.controls.statusTime = 2.5f;
    int shownFrames = 0;
    // 400 frames at 1/120 s last longer than the 2.5 s under test, so the line also has time to
    // disappear.
    for (int frame = 0; frame < 400; ++frame)
    {
        drawn.clear();
        game.drawControlsMenu();
        shownFrames += text("Cleared") != nullptr ? 1 : 0;
        game.update(1.0f / 120.0f);
    }
    // 2.5 * 120 = 300; the margin of one frame allows for rounding in the repeated subtraction.
    EXPECT_NEAR(shownFrames, 300, 1);
}

TEST(OverlayShots, EveryScreenIsDrawnWithTheRealFont)
{
    // Declared before the game and so destroyed after it, which keeps the folder in place for as
    // long as the game exists.
    TempAppData appData;
    ZentTimewheel game{"shots"};
    ASSERT_TRUE(startWithRealFont(game, appData));

    SaveSlot& save = game.saves[0];
    // A save in the middle of the game, so that the screens show open and locked entries side by
    // side.
    save.exists = true;
    save.casesDone = 8;
    save.lostSeconds = 0b10110011;
    save.eraShards = 0b101;
    save.inProgress = 8;
    save.guardianBits = 0b11;
    save.answers = "0123-1-3------------";
    save.relations = {5, -2, 3, 1};
    save.answerBits = 1 << 13;
    game.currentSave = 0;
    game.chapter = 7;
    game.hero = 3;
    game.joinedNames = {"Zt", "Gst", "Vlt"};
    game.chapterPlay.playTime = 754.0f;
    game.chapterPlay.sparks = 140;
    game.chapterPlay.enemiesBeaten = 37;
    // A deliberately long notice, to put the width check below under strain.
    game.spellEffects.noticeText = "Multi can't be carried. Cast a yellow, a green and a blue spell in a row to charge it";

    struct ShotRow
    {
        Screen screen;
        const char* name;
        int cursor;
        float screenTime;
    };
    // The cursor is a button index here, not an id as in show(). The credits are taken at 6 s,
    // when the title has risen to 540 - 6 * 40 = 300 and several lines are in view.
    const ShotRow shots[] = {
        {Screen::ChapterSelect, "chapter_select", 3, 1.0f}, {Screen::HubMap, "hub_map", 0, 1.0f},
        {Screen::HeroSelect, "hero_select", 3, 1.0f},       {Screen::HeroSelect, "hero_locked", 18, 1.0f},
        {Screen::MasteryScreen, "mastery", 2, 1.0f},        {Screen::Pause, "pause", 0, 1.0f},
        {Screen::SpellBook, "spell_book", 0, 1.0f},         {Screen::SpellBook, "spell_sealed", 10, 1.0f},
        {Screen::ChapterClear, "chapter_clear", 0, 1.0f},   {Screen::TheChoice, "the_choice", 0, 1.0f},
        {Screen::EpisodeEnd, "episode_end", 0, 1.0f},       {Screen::Credits, "credits", 0, 6.0f},
        {Screen::Epilogue, "epilogue", 0, 1.0f},
    };
    // Saving an image does not create its folder, so it has to exist before the loop.
    std::filesystem::create_directories("screen_shots");
    std::vector<DrawnItem> drawn;
    game.drawLog = &drawn;
    for (const ShotRow& shot : shots)
    {
        // The screen is changed first and the menu built next; the cursor, times and story fields
        // follow, so neither step can overwrite the values meant for the picture.
        game.switchScreen(shot.screen);
        if (shot.screen == Screen::HubMap)
            game.onEnterHubMap();
        game.buildMenu();
        game.selectedButton = shot.cursor;
        game.screenTime = shot.screenTime;
        game.spellEffects.noticeTime = shot.screen == Screen::SpellBook ? 1.0f : 0.0f;
        game.storyLine = 1;
        game.typedChars = 999.0f;
        game.masteryHero = 12;
        game.time = 1.0f;
        drawn.clear();
        game.render();
        for (const DrawnItem& item : drawn)
        {
            if (item.kind != 't' || shot.screen == Screen::Credits)
                continue;
            // Recomputes where the text starts from its anchor and alignment, since a centred or
            // right-aligned anchor says nothing about the left edge. The text must then lie
            // between 0 and 960, the width of the view.
            const sf::Vector2f placed = placeText(item.position, game.measureText(item.text, item.textSize, 0.0f),
                                                  item.align);
            EXPECT_GE(placed.x, 0.0f) << shot.name << ": " << item.text;
            EXPECT_LE(placed.x + item.size.x, 960.0f) << shot.name << ": " << item.text;
        }
        if (shot.screen == Screen::ChapterClear)
        {
            // The save's totals and the joined line stay inside the results panel.
            for (const DrawnItem& item : drawn)
            {
                // Selects the totals at y 300 and the joined line at y 340 by their height on the
                // screen.
                if (item.kind == 't' && item.position.y >= 300.0f && item.position.y <= 340.0f)
                {
                    EXPECT_LE(item.size.x, 390.0f) << item.text;
                }
            }
        }
        // A render texture has to be finished with display() before its image is read back.
        game.renderTexture->display();
        const std::string path = std::string("screen_shots/") + shot.name + ".png";
        ASSERT_TRUE(game.renderTexture->getTexture().copyToImage().saveToFile(path));
    }

    // Every chapter's information panel keeps its texts inside the panel.
    game.renderTexture->setActive(true);
    game.switchScreen(Screen::ChapterSelect);
    // With all cases done every chapter is open, so each panel carries its full set of texts.
    save.casesDone = 20;
    for (int cell = 0; cell < 20; ++cell)
    {
        game.selectedButton = cell;
        drawn.clear();
        game.drawChapterSelect();
        for (const DrawnItem& item : drawn)
        {
            // Texts anchored at x 90 belong to the information panel, and 790 is the widest they
            // may be.
            if (item.kind == 't' && item.position.x == 90.0f)
            {
                EXPECT_LE(item.size.x, 790.0f) << item.text;
            }
        }
    }
}
