// Texts in a hero's or an era's colour keep a readable contrast with the
// panel they are drawn on, while the content tables keep their colours.
#include "core/sfml_compat.hpp"
#include "draw_log_fixture.hpp"
#include "play/controller.hpp"
#include "render/colour.hpp"
#include "story/hub.hpp"
#include "ui/text_contrast.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

#include <functional>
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

TEST(TextContrast, OnlyColoursThatFallShortMoveAndOnlyAsFarAsNeeded)
{
    const sf::Color panel(12, 10, 30, 210);
    const sf::Color readable(255, 215, 50, 255);
    EXPECT_EQ(readableOn(readable, panel), readable);
    const sf::Color dark(110, 60, 160, 128);
    const sf::Color lifted = readableOn(dark, panel);
    EXPECT_GE(contrastRatio(lifted, panel), minTextContrast);
    EXPECT_LT(contrastRatio(lifted, panel), minTextContrast + 0.5f);
    EXPECT_EQ(lifted.a, 128);
    EXPECT_GT(lifted.r, dark.r);
    EXPECT_GT(lifted.b, lifted.r);  // still purple
    // On a light panel a pale text darkens.
    const sf::Color pale(200, 200, 120);
    EXPECT_GE(contrastRatio(readableOn(pale, sf::Color(240, 240, 240)), sf::Color(240, 240, 240)), minTextContrast);
    EXPECT_LT(readableOn(pale, sf::Color(240, 240, 240)).r, pale.r);
}

namespace
{

// The rectangle drawn last before `text` that holds the whole of it: the
// panel the text is read on.
const DrawnItem* panelUnder(const std::vector<DrawnItem>& drawn, const DrawnItem& text)
{
    const float left = compat::rectLeft(text.area);
    const float top = compat::rectTop(text.area);
    const float right = left + compat::rectWidth(text.area);
    const float bottom = top + compat::rectHeight(text.area);
    const DrawnItem* panel = nullptr;
    for (const DrawnItem& item : drawn)
    {
        if (&item == &text)
            break;
        const float itemLeft = compat::rectLeft(item.area);
        const float itemTop = compat::rectTop(item.area);
        if (item.kind == 'r' && itemLeft <= left && itemTop <= top &&
            itemLeft + compat::rectWidth(item.area) >= right && itemTop + compat::rectHeight(item.area) >= bottom)
            panel = &item;
    }
    return panel;
}

} // namespace

class TextContrastOnPanels : public DrawLogTest
{
protected:
    // Draws with `draw`; the text starting with `start` is read on a panel
    // with at least the rule's contrast.
    void expectReadable(const std::string& where, const std::function<void()>& draw, const std::string& start)
    {
        drawn.clear();
        draw();
        const DrawnItem* text = textStartingWith(start);
        ASSERT_NE(text, nullptr) << where << ": " << start;
        const DrawnItem* panel = panelUnder(drawn, *text);
        ASSERT_NE(panel, nullptr) << where << ": " << start;
        EXPECT_GE(contrastRatio(text->fill, panel->fill), minTextContrast)
            << where << ": \"" << text->text << "\" in (" << int(text->fill.r) << ", " << int(text->fill.g) << ", "
            << int(text->fill.b) << ") on (" << int(panel->fill.r) << ", " << int(panel->fill.g) << ", "
            << int(panel->fill.b) << ")";
    }
};

// Every hero's name on the hero card and the mastery screen, and its line on
// the HUD's hero panel, with one player and in both split-screen halves; every
// era's line on the chapter list and on the hub's door panels.
TEST_F(TextContrastOnPanels, EveryHeroAndEraColourReadsOnItsPanel)
{
    game.noSaveChoice = 1;  // the variant heroes too
    for (int hero = 0; hero < heroCount(); ++hero)
    {
        const Hero& row = heroRow(hero);
        ASSERT_TRUE(game.isHeroAvailable(hero)) << row.name;
        expectReadable("hero card", [&] { game.drawHeroCard(hero); }, row.name);
        expectReadable("mastery", [&] { game.masteryHero = hero; game.drawMasteryScreen(); }, row.name);
        for (const bool split : {false, true})
        {
            game.splitScreen = split;
            game.enterChapter(4, 0);
            for (int player = 0; player < (split ? 2 : 1); ++player)
            {
                game.localPlayers[static_cast<std::size_t>(player)].hero = hero;
                expectReadable(split ? "split hero panel" : "hero panel", [&] { game.drawPlayerStatus(player); },
                               row.name + "  -  ");
            }
        }
        game.splitScreen = false;
    }
    // The tables keep their colours: the models are painted with them.
    EXPECT_EQ(heroRow(heroCount() - 1).name, "Shadow Sl");
    EXPECT_EQ(toColour(heroRow(heroCount() - 1).colour), sf::Color(110, 60, 160));

    // Every case's era line, on the chapter list's panel and the hub's door panel.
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
    }
}
