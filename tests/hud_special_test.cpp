// The special stage and golden kit HUDs through the toolkit's draw log with a
// fake text measure (no GL): the stage's title, orbs, gate line, progress and
// messages, and the kit's panel, meters, ready prompt and Domain Expansion.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "play/shard_stage.hpp"
#include "render/shard_stage_draw.hpp"
#include "draw_log_fixture.hpp"
#include "ui/hud_special.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"
#include "world/stages.hpp"
#include "core/input_events.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{

int goldenHero()
{
    for (int i = 0; i < heroCount(); ++i)
        if (heroRow(i).ability == AbilityGoldenWings)
            return i;
    return -1;
}

class SpecialOverlay : public DrawLogTest
{
protected:

    void SetUp() override
    {
        game.selectPlayerView(0);
    }

    const DrawnItem* text(const std::string& start) const { return textStartingWith(start); }

    // The play HUD of chapter 1, where the golden kit is drawn.
    void drawPlay()
    {
        if (game.level.platforms.empty())
            game.level = buildLevel(0);
        game.screen = Screen::Play;
        game.drawPlayHud();
    }

    // The texts drawn on the kit's panel at `left`, in order.
    std::vector<std::string> kitTexts(float left) const
    {
        std::vector<std::string> texts;
        for (const DrawnItem& item : drawn)
            if (item.kind == 't' && item.position.x >= left && item.position.x < left + 220.0f &&
                item.position.y >= 350.0f && item.position.y < 414.0f)
                texts.push_back(item.text);
        return texts;
    }

    int rectsAt(sf::Vector2f position) const
    {
        return static_cast<int>(std::count_if(drawn.begin(), drawn.end(), [&](const DrawnItem& item) {
            return item.kind == 'r' && item.position == position;
        }));
    }
};

}  // namespace

TEST_F(SpecialOverlay, SpecialStageHudShowsOrbsGateProgressAndHelp)
{
    game.specialStage = buildSpecialStage(2);
    game.specialStage.orbs = 7;
    game.specialStage.distance = 320.0f;
    game.specialStage.gateIndex = 1;
    game.screenTime = 1.0f;
    game.drawSpecialStageHud();

    const DrawnItem* title = text("Special Stage: ");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Special Stage: " + eraTable()[2].name);
    EXPECT_EQ(title->position, sf::Vector2f(480.0f, 16.0f));
    ASSERT_NE(text("7"), nullptr);
    EXPECT_EQ(text("7")->textSize, 28u);
    const DrawnItem* gate = text("Gate 2: ");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->fill, sf::Color(255, 200, 120)) << "short of the gate";
    EXPECT_EQ(gate->align, alignRight);
    ASSERT_NE(text("Left / Right to steer"), nullptr);
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](const DrawnItem& item) { return item.kind == 'v'; }), 1);

    // The bar is half full; the first gate's marker is green, the others white.
    const DrawnItem* bar = nullptr;
    for (const DrawnItem& item : drawn)
        if (item.kind == 'r' && item.position == sf::Vector2f(200.0f, 510.0f) && item.fill.a == 255)
            bar = &item;
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->size.x, 280.0f);
    std::vector<sf::Color> markers;
    for (const DrawnItem& item : drawn)
        if (item.kind == 'r' && item.size == sf::Vector2f(4.0f, 20.0f))
            markers.push_back(item.fill);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0], sf::Color(140, 255, 170));
    EXPECT_EQ(markers[1], sf::Color::White);

    // Later on, enough orbs, a lost run's message and no help line.
    drawn.clear();
    game.screenTime = 5.0f;
    game.specialStage.orbs = 99;
    game.specialStage.leaving = true;
    game.specialStage.message = "Not enough orbs... the gate stays shut.";
    game.specialStage.messageTime = 1.0f;
    game.drawSpecialStageHud();
    EXPECT_EQ(text("Gate 2: ")->fill, sf::Color(140, 255, 170));
    EXPECT_EQ(text("Left / Right"), nullptr);
    ASSERT_NE(text("Not enough orbs"), nullptr);
    EXPECT_EQ(text("Not enough orbs")->fill, sf::Color(255, 140, 140));
    EXPECT_EQ(text("Not enough orbs")->textSize, 26u);

    // A win shows the shard line big and in the rainbow, and no gate line.
    drawn.clear();
    game.specialStage.gateIndex = 3;
    game.specialStage.won = true;
    game.specialStage.leaving = false;
    game.specialStage.message = "You got the Era Shard!";
    game.time = 0.7f;
    game.drawSpecialStageHud();
    EXPECT_EQ(text("Gate "), nullptr);
    ASSERT_NE(text("You got"), nullptr);
    EXPECT_EQ(text("You got")->textSize, 32u);
    EXPECT_EQ(text("You got")->fill, stageRainbow(4.0f * 0.7f));
}

TEST_F(SpecialOverlay, GoldenHudOnlyForTheGoldenWings)
{
    game.localPlayers[0].hero = (goldenHero() + 1) % heroCount();
    drawPlay();
    EXPECT_EQ(text("FLIGHT"), nullptr);

    drawn.clear();
    game.localPlayers[0].hero = goldenHero();
    CharacterState& p = game.activeCharacter->state;
    p.flightMeter = 1.75f;
    p.breathCooldown = 0.5f;
    p.rainMeter = 40.0f;
    drawPlay();
    EXPECT_EQ(rectsAt({16.0f, 350.0f}), 1);  // the panel
    EXPECT_EQ(kitTexts(16.0f), (std::vector<std::string>{"FLIGHT", "BREATH", "GOLDEN RAIN"}));
    // Bars: flight half, breath 80 %, rain 40 %.
    std::vector<float> widths;
    for (const DrawnItem& item : drawn)
        if (item.kind == 'r' && item.position.x == 126.0f && item.fill.a == 255)
            widths.push_back(item.size.x);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_FLOAT_EQ(widths[0], 50.0f);
    EXPECT_NEAR(widths[1], 80.0f, 1e-4f);
    EXPECT_FLOAT_EQ(widths[2], 40.0f);
}

TEST_F(SpecialOverlay, FullRainPromptsWithTheBoundKeysForPlayerOneOnly)
{
    game.localPlayers[0].hero = goldenHero();
    game.activeCharacter->state.rainMeter = 100.0f;
    drawPlay();
    ASSERT_NE(text("RAIN READY!"), nullptr);
    const DrawnItem* prompt = text("Press ");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text, "Press T: Domain Expansion!");
    EXPECT_EQ(prompt->position, sf::Vector2f(20.0f, 332.0f));

    // Player 2 in split screen: the panel on the right of its half, no prompt.
    drawn.clear();
    game.splitScreen = true;
    game.localPlayers[0].hero = (goldenHero() + 1) % heroCount();
    game.localPlayers[1].hero = goldenHero();
    game.localPlayers[1].state.rainMeter = 100.0f;
    drawPlay();
    EXPECT_EQ(rectsAt({724.0f, 350.0f}), 1);
    EXPECT_NE(text("RAIN READY!"), nullptr);
    EXPECT_EQ(text("Press "), nullptr);
}

// With split screen player 2 holds Right Shift: player 1's prompt names
// only a key player 1 can press, or says in words that there is none.
TEST_F(SpecialOverlay, SplitRainPromptNamesOnlyPlayerOnesKeys)
{
    game.splitScreen = true;
    game.localPlayers[0].hero = goldenHero();
    game.localPlayers[0].state.rainMeter = 100.0f;
    struct Row
    {
        std::array<int, 3> keys;
        const char* prompt;
    };
    const Row rows[] = {
        {{key::RShift, key::T, -1}, "Press T: Domain Expansion!"},
        {{key::RShift, -1, -1}, "Domain Expansion: no key"},
        {{key::Numpad4, key::Hyphen, -1}, "Press Hyphen: Domain Expansion!"},
    };
    for (const Row& row : rows)
    {
        game.controls.bindings[controls::GoldenRain].keys = row.keys;
        drawn.clear();
        drawPlay();
        std::vector<std::string> prompts;
        for (const DrawnItem& item : drawn)
            if (item.kind == 't' && item.text.find("Domain Expansion") != std::string::npos)
                prompts.push_back(item.text);
        EXPECT_EQ(prompts, std::vector<std::string>{row.prompt});
    }
}

// Half a second into a Domain Expansion: the bright tint, the grown title,
// and the rain meter shows the time left.
TEST_F(SpecialOverlay, DomainExpansionTitleTintAndTimeLeft)
{
    game.localPlayers[0].hero = goldenHero();
    CharacterState& p = game.activeCharacter->state;
    p.domainTime = 5.5f;
    drawPlay();
    const auto tint = std::find_if(drawn.begin(), drawn.end(), [](const DrawnItem& item)
                                   { return item.kind == 'r' && item.position == sf::Vector2f(0.0f, -200.0f); });
    ASSERT_NE(tint, drawn.end());
    EXPECT_EQ(tint->fill, sf::Color(255, 190, 40, 35));  // e = 0.5: the flash is over
    ASSERT_NE(text("DOMAIN EXPANSION"), nullptr);
    EXPECT_EQ(text("DOMAIN EXPANSION")->textSize, 34u);
    const DrawnItem* title = nullptr;
    for (const DrawnItem& item : drawn)
        if (item.kind == 't' && item.text == "GOLDEN RAIN" && item.textSize > 12)
            title = &item;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textSize, 60u);
    EXPECT_EQ(title->fill, sf::Color(255, 200, 40, 255));
    EXPECT_EQ(text("RAIN READY!"), nullptr);

    // After 2.6 s the title is gone; the tint stays faint.
    drawn.clear();
    p.domainTime = 3.0f;
    drawPlay();
    EXPECT_EQ(text("DOMAIN EXPANSION"), nullptr);
    int titles = 0;
    for (const DrawnItem& item : drawn)
        titles += item.kind == 't' && item.text == "GOLDEN RAIN" && item.textSize > 12 ? 1 : 0;
    EXPECT_EQ(titles, 0);
}
