// Every text on a panel reads at least 4.5 : 1 against the panel as drawn,
// over the brightest world and the darkest behind it where the panel lets
// the world through: the speakers on the dialogue box and the radio, the
// heroes, the eras, the bosses, the locked and disabled labels, CONTROLS and
// the Spell Book. The content tables keep their colours.
#include "core/sfml_compat.hpp"
#include "draw_log_fixture.hpp"
#include "play/boss.hpp"
#include "play/controller.hpp"
#include "play/magic.hpp"
#include "render/colour.hpp"
#include "story/choices.hpp"
#include "story/hub.hpp"
#include "ui/text_contrast.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

TEST(TextContrast, RatioByRelativeLuminance)
{
    EXPECT_NEAR(contrastRatio(sf::Color::White, sf::Color::Black), 21.0f, 0.01f);
    EXPECT_NEAR(contrastRatio(sf::Color::Black, sf::Color::White), 21.0f, 0.01f);
    EXPECT_NEAR(contrastRatio(sf::Color(110, 60, 160), sf::Color(110, 60, 160)), 1.0f, 1e-4f);
    // Green counts most, blue least.
    EXPECT_GT(relativeLuminance(sf::Color(0, 255, 0)), relativeLuminance(sf::Color(255, 0, 0)));
    EXPECT_GT(relativeLuminance(sf::Color(255, 0, 0)), relativeLuminance(sf::Color(0, 0, 255)));
    EXPECT_NEAR(contrastRatio(sf::Color(118, 118, 118), sf::Color::White), 4.54f, 0.01f);
}

// A see-through panel is the panel over the world: over white and over
// black it is two colours, and a text must read against both.
TEST(TextContrast, ASeeThroughPanelIsMeasuredOverTheBrightestAndDarkestWorld)
{
    EXPECT_EQ(over(sf::Color(12, 10, 30, 255), sf::Color::White), sf::Color(12, 10, 30));
    EXPECT_EQ(over(sf::Color(0, 0, 0, 0), sf::Color(40, 50, 60)), sf::Color(40, 50, 60));
    EXPECT_EQ(over(sf::Color(0, 0, 0, 128), sf::Color::White), sf::Color(127, 127, 127));
    const Underlay hud = withLayer(Underlay{}, sf::Color(12, 10, 30, 210), true);
    EXPECT_TRUE(hud.onPanel);
    EXPECT_EQ(hud.darkest, sf::Color(10, 8, 25));
    EXPECT_EQ(hud.brightest, sf::Color(55, 53, 70));
    // Shadow Sl's purple kept 4.5 : 1 with the opaque fill, but not with
    // the panel as drawn over a bright floor.
    const sf::Color lifted(153, 119, 189);
    EXPECT_GE(contrastRatio(lifted, sf::Color(12, 10, 30)), minTextContrast);
    EXPECT_LT(contrastOver(lifted, hud), minTextContrast);
    // A veil alone makes no panel.
    EXPECT_FALSE(withLayer(Underlay{}, sf::Color(0, 0, 20, 140), false).onPanel);
}

TEST(TextContrast, OnlyColoursThatFallShortMoveAndOnlyAsFarAsNeeded)
{
    const Underlay dark = withLayer(Underlay{}, sf::Color(12, 10, 30, 210), true);
    const sf::Color readable(255, 215, 50, 255);
    EXPECT_EQ(readableOver(readable, dark), readable);
    const sf::Color purple(110, 60, 160, 128);
    const sf::Color lifted = readableOver(purple, dark);
    EXPECT_GE(contrastOver(lifted, dark), minTextContrast);
    EXPECT_LT(contrastOver(lifted, dark), minTextContrast + 0.5f);
    EXPECT_EQ(lifted.a, 128);
    EXPECT_GT(lifted.r, purple.r);
    EXPECT_GT(lifted.b, lifted.r);  // still purple
    // On a light panel a pale text darkens.
    const Underlay light = withLayer(Underlay{}, sf::Color(255, 255, 255, 235), true);
    const sf::Color pale(255, 230, 120);
    EXPECT_GE(contrastOver(readableOver(pale, light), light), minTextContrast);
    EXPECT_LT(readableOver(pale, light).r, pale.r);
    // On a mid grey only black reaches; on a panel that lets nearly all the
    // world through neither does, and white reads better there.
    const Underlay grey = withLayer(Underlay{}, sf::Color(118, 118, 118), true);
    EXPECT_GE(contrastOver(readableOver(sf::Color(120, 120, 120), grey), grey), minTextContrast);
    EXPECT_LT(readableOver(sf::Color(120, 120, 120), grey).r, 20);
    const Underlay faint = withLayer(Underlay{}, sf::Color(0, 0, 0, 40), true);
    EXPECT_EQ(readableOver(sf::Color(120, 120, 120), faint), sf::Color::White);
}

namespace
{

using TextOverTheWorld = DrawLogTest;

// A text on no panel lies over whatever the world shows, white sky or black
// cave: its rim is what it reads against, so its colour keeps 4.5 : 1 with
// the rim, the same while the rim fades in; a colour that does is left as it
// is, and a text with no rim has nothing to read against.
TEST_F(TextOverTheWorld, ItsColourReadsAgainstItsRim)
{
    struct Row
    {
        const char* name;
        sf::Color fill;
        float thickness;
        sf::Color outline;
        bool moves;
    };
    const sf::Color purple(110, 60, 160);
    const Row rows[] = {
        {"a dark hero's tag in a black rim", purple, 2.0f, sf::Color(0, 0, 0, 200), true},
        {"the same while its rim fades in", purple, 2.0f, sf::Color(0, 0, 0, 30), true},
        {"a dark text in a white rim", purple, 1.0f, sf::Color::White, false},
        {"gold in a black rim", sf::Color(255, 215, 50), 2.0f, sf::Color(0, 0, 0, 200), false},
        {"a pale text in a pale rim", sf::Color(230, 230, 240), 1.5f, sf::Color(200, 200, 210), true},
        {"no rim at all", purple, 0.0f, sf::Color(0, 0, 0, 200), false},
    };
    for (const Row& row : rows)
    {
        drawn.clear();
        game.withHudFlow([&] { game.drawText("P1", {100.0f, 100.0f}, 13, row.fill, alignLeft, row.thickness, row.outline); });
        ASSERT_EQ(drawn.size(), 1u) << row.name;
        const sf::Color seen = drawn[0].fill;
        EXPECT_EQ(seen != row.fill, row.moves) << row.name;
        if (row.thickness > 0.0f)
        {
            EXPECT_GE(contrastRatio(seen, sf::Color(row.outline.r, row.outline.g, row.outline.b)), minTextContrast)
                << row.name;
        }
    }
    // Lifted, the tag keeps its hue and its alpha, and the fading rim gives it
    // the colour the whole rim does, with no jump as the rim fades in.
    const auto drawnFill = [&](sf::Color outline)
    {
        drawn.clear();
        game.withHudFlow([&] { game.drawText("P1", {100.0f, 100.0f}, 13, sf::Color(110, 60, 160, 180), alignLeft, 2.0f, outline); });
        return drawn.at(0).fill;
    };
    const sf::Color lifted = drawnFill(sf::Color(0, 0, 0, 200));
    EXPECT_GT(lifted.b, lifted.r);
    EXPECT_GT(lifted.r, lifted.g);
    EXPECT_EQ(lifted.a, 180);
    EXPECT_EQ(drawnFill(sf::Color(0, 0, 0, 30)), lifted);
}

class TextContrastOnPanels : public DrawLogTest
{
protected:
    // Draws a frame with `draw` in a flow of its own, as the game draws a
    // screen: every text on a panel reads 4.5 : 1 over the world behind,
    // and the text `wanted` is drawn on a panel.
    void expectReadable(const std::string& where, const std::function<void()>& draw, const std::string& wanted)
    {
        drawn.clear();
        game.withHudFlow(draw);
        for (const std::string& fault : textContrastFaults(drawn))
            ADD_FAILURE() << where << ": " << fault;
        bool shown = false;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            shown = shown || (drawn[i].kind == 't' && drawn[i].text.rfind(wanted, 0) == 0 &&
                              textBackdrop(drawn, i).onPanel);
        EXPECT_TRUE(shown) << where << ": \"" << wanted << "\" on a panel";
    }

    // Everyone who speaks in a story scene or on the radio.
    std::set<std::string> speakers() const
    {
        std::set<std::string> names = {"Warden Ozz", "Hunter Vex", "Elder Sl", "Nul", "Stranger"};
        for (const Case& row : caseTable())
        {
            for (const DialogueLine& line : row.opening)
                names.insert(line.speaker);
            for (const DialogueLine& line : row.closing)
                names.insert(line.speaker);
        }
        for (const CallbackLine& line : callbackLines())
            names.insert(line.speaker);
        for (const Hero& row : heroTable())
            names.insert(row.name);
        for (const BossInfo& row : bossTable())
            names.insert(row.name);
        names.erase("?");  // the answer prompt, which has no name
        return names;
    }
};

} // namespace

// Every speaker's name on the dialogue box and on the radio panel over play.
TEST_F(TextContrastOnPanels, EverySpeakerReadsOnTheDialogueBoxAndTheRadio)
{
    for (const std::string& speaker : speakers())
    {
        game.switchScreen(Screen::StoryScene);
        game.storyChapter = 3;
        game.storyLines = {{speaker, "We have to keep moving.", 0}};
        game.storyLine = 0;
        game.typedChars = 999.0f;
        expectReadable("dialogue box", [&] { game.drawStoryScene(); }, speaker);
        game.radio = {{speaker, "We have to keep moving."}};
        game.radioTime = 1.0f;
        expectReadable("radio", [&] { game.drawRadio(); }, speaker);
    }
}

// Every hero's name on the hero card, the grid, the mastery screen, and its
// line on the HUD's hero panel with one player and in both split-screen
// halves; and the locked heroes, grey on the grid and on the card.
TEST_F(TextContrastOnPanels, EveryHeroReadsOnItsPanels)
{
    for (const int choice : {1, 0})
    {
        // The Choice made: every hero playable; not yet: the variants locked.
        game.noSaveChoice = choice;
        game.currentSave = choice == 1 ? -1 : 0;
        game.saves[0].exists = true;
        game.saves[0].casesDone = 2;
        for (int hero = 0; hero < heroCount(); ++hero)
        {
            const Hero& row = heroRow(hero);
            const bool open = game.isHeroAvailable(hero);
            game.switchScreen(Screen::HeroSelect);
            game.selectedButton = hero;
            expectReadable("hero select", [&] { game.drawHeroSelect(); }, open ? row.name : "???");
            game.masteryHero = hero;
            game.switchScreen(Screen::MasteryScreen);
            expectReadable("mastery", [&] { game.drawMasteryScreen(); }, open ? row.name : "???");
            if (!open)
                continue;
            for (const bool split : {false, true})
            {
                game.splitScreen = split;
                game.enterChapter(19, 0);
                for (int player = 0; player < (split ? 2 : 1); ++player)
                {
                    game.localPlayers[static_cast<std::size_t>(player)].hero = hero;
                    expectReadable(split ? "split hero panel" : "hero panel", [&] { game.drawPlayerStatus(player); },
                                   row.name + "  -  ");
                }
            }
            game.splitScreen = false;
        }
    }
    // The tables keep their colours: the models are painted with them.
    EXPECT_EQ(heroRow(heroCount() - 1).name, "Shadow Sl");
    EXPECT_EQ(toColour(heroRow(heroCount() - 1).colour), sf::Color(110, 60, 160));
}

// Every case's era line on the chapter list's panel, the hub's door panel
// and the puzzle panel; every boss's name on the boss bar.
TEST_F(TextContrastOnPanels, EveryEraAndBossReadsOnItsPanels)
{
    for (int c = 0; c < caseCount; ++c)
    {
        const Era& era = eraTable()[static_cast<std::size_t>(caseTable()[static_cast<std::size_t>(c)].era)];
        game.switchScreen(Screen::ChapterSelect);
        game.buildMenu();
        for (int i = 0; i < static_cast<int>(game.buttons.size()); ++i)
            if (game.buttons[static_cast<std::size_t>(i)].id == c)
                game.selectedButton = i;
        expectReadable("chapter " + std::to_string(c + 1), [&] { game.drawChapterSelect(); }, era.name + "  -  ");
        game.enterHourkeep();
        game.screenTime = 10.0f;
        game.activeCharacter->state.position = hubDoorPoint(c) * 0.85f;
        expectReadable("door " + std::to_string(c + 1), [&] { game.drawHubHud(); }, era.name + "   (");

        game.enterChapter(c, 0);
        game.screen = Screen::Play;
        game.chapterPlay.playTime = 30.0f;
        standInWavesRoom(game);
        expectReadable("puzzle panel " + std::to_string(c + 1), [&] { game.drawPlayHud(); }, "Puzzle: ");
    }
    game.enterChapter(4, 0);
    game.screen = Screen::Play;
    // A boss is only ever met in an arena fight, which hides the compass.
    game.arenaFights.arenaFight = true;
    for (int index = 0; index < bossRowCount; ++index)
    {
        Boss boss = makeBoss(index, game.level);
        boss.state = BossMove;
        game.arenaFights.boss = boss;
        expectReadable("boss bar", [&] { game.drawPlayHud(); }, boss.info().name);
    }
}

// The HUD's carried spells name themselves while locked and while they
// recharge: the shade that covers a locked slot, or sinks as a spell
// recharges, lies under the name, not over it.
TEST_F(TextContrastOnPanels, SpellSlotNamesReadUnderTheirShades)
{
    game.currentSave = 0;
    game.saves[0].exists = true;
    game.saves[0].casesDone = 2;
    game.enterChapter(2, 0);
    game.screen = Screen::Play;
    game.chapterPlay.playTime = 30.0f;
    const int locked = spellCount - 1;
    ASSERT_TRUE(game.isSpellUnlocked(0));
    ASSERT_FALSE(game.isSpellUnlocked(locked));
    game.saves[0].spells = {0, 1, locked};
    CharacterState& state = game.localPlayers[0].state;
    for (const float left : {1.0f, 0.5f, 0.0f})
    {
        state.spellCooldowns[0] = left * spellTable()[0].cooldown;
        state.spellCooldowns[1] = left * spellTable()[1].cooldown;
        const std::string where = "slots recharging, " + std::to_string(left) + " of the wait left";
        expectReadable(where, [&] { game.drawPlayHud(); }, "Sigil");
        expectReadable(where, [&] { game.drawPlayHud(); }, std::string(spellTable()[static_cast<std::size_t>(locked)].name).substr(0, 4));
    }
}

// The labels that were grey on grey: disabled buttons, the Spell Book's
// locked and sealed spells, its sealed page, the key in the corner of the
// selected cell, and CONTROLS with its empty boxes and player 2's keys.
TEST_F(TextContrastOnPanels, LockedDisabledAndKeyLabelsRead)
{
    game.currentSave = 0;
    game.saves[0].exists = true;
    game.saves[0].casesDone = 2;
    game.saves[0].spells = {0, 1, -1};
    game.enterChapter(2, 0);
    game.switchScreen(Screen::SpellBook);
    game.buildMenu();
    for (int i = 0; i < static_cast<int>(game.buttons.size()); ++i)
    {
        const int id = game.buttons[static_cast<std::size_t>(i)].id;
        if (id != 0 && id != 2 && id != SpellMirrorSplit && id != 20 && id != 22)
            continue;
        game.selectedButton = i;
        expectReadable("Spell Book cell " + std::to_string(id), [&] { game.drawSpellBook(); }, "?????");
    }
    for (const bool split : {false, true})
    {
        game.splitScreen = split;
        game.controls.bindings[controls::Jump].keys = {key::Space, key::RControl, -1};
        game.switchScreen(Screen::ControlsMenu);
        for (const int column : {0, 2})
        {
            game.controls.row = controls::Jump;
            game.controls.column = column;
            expectReadable("CONTROLS", [&] { game.drawControlsMenu(); }, "empty");
        }
    }
}
