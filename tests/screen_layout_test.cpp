// What the player sees, drawn with the real font into the 1280x720 image: on
// every screen and in the busy moments of play, no text lies over another
// text, no text straddles a panel, heart or icon it does not sit inside, and
// nothing leaves the view. Each case is also saved as screen_shots/layout_<name>.png
// in the build folder to be looked at. The CONTROLS screen has its own check.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "mp/net/messages.hpp"
#include "story/hub.hpp"
#include "draw_log_fixture.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

namespace
{

// Below this alpha a text or shape is fading and not yet read.
constexpr int seenAlpha = 40;
// Touching by up to a pixel is allowed: outlines of neighbours may meet.
constexpr float touch = 1.0f;
// A text's dark rim (2 pixels) may run over the edge of the panel it sits on.
constexpr float rim = 2.0f;

bool seen(const DrawnItem& item)
{
    if (item.kind == 't')
        return item.fill.a >= seenAlpha;
    if (item.kind == 'r')
        return item.fill.a >= seenAlpha || (item.outlineThickness > 0.0f && item.outline.a >= seenAlpha);
    return item.fill.a >= seenAlpha;
}

// A drawn item's box by its four edges.
struct Edges
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

Edges edgesOf(const sf::FloatRect& r)
{
    const float left = compat::rectLeft(r);
    const float top = compat::rectTop(r);
    return {left, top, left + compat::rectWidth(r), top + compat::rectHeight(r)};
}

// Veils, black-outs and the split-screen divider cover the view on purpose.
bool coversTheView(const DrawnItem& item)
{
    return item.kind == 'r' && (compat::rectWidth(item.area) >= 960.0f || compat::rectHeight(item.area) >= 540.0f);
}

// How far two boxes run into each other across and down; 0 when apart.
sf::Vector2f overlapOf(const sf::FloatRect& first, const sf::FloatRect& second)
{
    const Edges a = edgesOf(first);
    const Edges b = edgesOf(second);
    const float across = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return {std::max(across, 0.0f), std::max(down, 0.0f)};
}

bool overlap(const sf::FloatRect& a, const sf::FloatRect& b, float allowed = touch)
{
    const sf::Vector2f depth = overlapOf(a, b);
    return depth.x > allowed && depth.y > allowed;
}

bool inside(const sf::FloatRect& innerRect, const sf::FloatRect& outerRect)
{
    const Edges inner = edgesOf(innerRect);
    const Edges outer = edgesOf(outerRect);
    return inner.left >= outer.left - rim && inner.top >= outer.top - rim && inner.right <= outer.right + rim &&
           inner.bottom <= outer.bottom + rim;
}

bool centreInside(const sf::FloatRect& innerRect, const sf::FloatRect& outer)
{
    const Edges inner = edgesOf(innerRect);
    return outer.contains({0.5f * (inner.left + inner.right), 0.5f * (inner.top + inner.bottom)});
}

// Rules, bars and ticks: a line this thin never hides a text.
bool thinLine(const DrawnItem& item)
{
    return item.kind == 'r' && (compat::rectWidth(item.area) <= 3.0f || compat::rectHeight(item.area) <= 3.0f);
}

std::string describe(const DrawnItem& item)
{
    std::ostringstream out;
    if (item.kind == 't')
        out << '"' << item.text << '"';
    else
        out << item.kind << "-shape";
    out << " at (" << compat::rectLeft(item.area) << ", " << compat::rectTop(item.area) << ") size "
        << compat::rectWidth(item.area) << " x " << compat::rectHeight(item.area);
    return out.str();
}

// Every fault of one drawn screen, one line each.
std::vector<std::string> layoutFaults(const std::vector<DrawnItem>& drawn, bool keepInView)
{
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < drawn.size(); ++i)
    {
        const DrawnItem& a = drawn[i];
        if (!seen(a) || coversTheView(a))
            continue;
        const Edges box = edgesOf(a.area);
        if (keepInView &&
            (box.left < -touch || box.top < -touch || box.right > 960.0f + touch || box.bottom > 540.0f + touch))
            faults.push_back("outside the view: " + describe(a));
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
        {
            const DrawnItem& b = drawn[j];
            if (!seen(b) || coversTheView(b) || thinLine(a) || thinLine(b) || !overlap(a.area, b.area))
                continue;
            const bool textA = a.kind == 't';
            const bool textB = b.kind == 't';
            if (textA && textB)
            {
                faults.push_back("text over text: " + describe(a) + " and " + describe(b));
                continue;
            }
            if (textA != textB)
            {
                const DrawnItem& text = textA ? a : b;
                const DrawnItem& shape = textA ? b : a;
                // A text on a panel or button (its middle on it) belongs to it; one
                // that only clips a panel's edge, beyond its rim, crosses it. Hearts
                // and icons take no text at all.
                const bool rimOnly = !overlap(text.area, shape.area, touch + rim);
                const bool onPanel = shape.kind == 'r' && (inside(text.area, shape.area) ||
                                                           centreInside(text.area, shape.area));
                const bool onIcon = shape.kind != 'r' && shape.kind != 'h' && inside(text.area, shape.area);
                if (!rimOnly && !onPanel && !onIcon)
                    faults.push_back("text across a shape: " + describe(text) + " and " + describe(shape));
                continue;
            }
            // Hearts are icons of their own: nothing else may cut into one.
            if ((a.kind == 'h') != (b.kind == 'h') && !inside(a.area, b.area) && !inside(b.area, a.area))
                faults.push_back("shape across a heart: " + describe(a) + " and " + describe(b));
        }
    }
    return faults;
}

class ScreenLayoutTest : public ::testing::Test
{
protected:
    TempAppData appData;
    std::optional<ZentTimewheel> game;
    std::vector<DrawnItem> drawn;

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display; run under xvfb-run";
        game.emplace("shots");
        ASSERT_TRUE(startWithRealFont(*game, appData));
        game->drawLog = &drawn;
        std::filesystem::create_directories("screen_shots");
    }

    // Renders the frame as it stands and saves it as screen_shots/layout_<name>.png.
    void renderAndSave(const std::string& name)
    {
        drawn.clear();
        game->render();
        game->rasteriseFrameRecord();
        game->renderTexture->display();
        const std::string path = "screen_shots/layout_" + name + ".png";
        ASSERT_TRUE(game->renderTexture->getTexture().copyToImage().saveToFile(path));
    }

    void useSave(int casesDone)
    {
        SaveSlot& save = game->saves[0];
        save = SaveSlot{};
        save.exists = true;
        save.casesDone = casesDone;
        save.hero = 3;
        game->currentSave = 0;
    }

    void setHearts(int hearts)
    {
        for (Character& player : game->localPlayers)
        {
            player.state.maxHearts = hearts;
            player.state.hearts = hearts;
        }
    }

    // A match of this mode on the practice lobby with one bot, past its countdown.
    void startMatch(int mode)
    {
        ASSERT_TRUE(game->mpSession.practice("Tester", 2));
        game->mpSession.addBot(4, 1);
        mp::Event start;
        start.type = mp::EventMatchStart;
        start.mode = static_cast<std::uint8_t>(mode);
        start.round = 1;
        game->startMatchPlay(start);
        game->matchPlay.countdown = 0.0f;
        game->matchPlay.matchClock = 20.0f;
        game->mpSession.matchTime = 20.0f;
    }
};

} // namespace

TEST_F(ScreenLayoutTest, NoTextOverTextOnAnyScreen)
{
    ZentTimewheel& g = *game;
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
    };
    const auto play = [&](int chapter, float playTime)
    {
        g.enterChapter(chapter, 0);
        g.chapterPlay.playTime = playTime;
        g.screenTime = playTime;
    };
    const auto nearDoor = [&]()
    {
        g.enterHourkeep();
        const Vec3 door = hubDoorPoint(2);
        g.activeCharacter->state.position = door * 0.85f;
        g.screenTime = 2.0f;
    };
    const Row cases[] = {
        {"title", [&] { g.setScreen(Screen::Title); }},
        {"save_select", [&] { useSave(4); g.saves[0].inProgress = 4; g.setScreen(Screen::SaveSelect); }},
        {"settings", [&] { g.setScreen(Screen::SettingsScreen); }},
        {"chapter_select", [&] { useSave(8); g.chapter = 3; g.setScreen(Screen::ChapterSelect); }},
        {"hub_map", [&] { useSave(8); g.chapter = 3; g.setScreen(Screen::HubMap); }},
        {"hero_select", [&] { useSave(8); g.setScreen(Screen::HeroSelect); }},
        {"mastery", [&] { useSave(8); g.masteryHero = 3; g.masteryXp[3] = 5000; g.switchScreen(Screen::MasteryScreen); g.selectedButton = 2; }},
        {"story_scene", [&] { useSave(1); g.playStory(1, false); g.typedChars = 999.0f; }},
        {"story_prompt", [&] { useSave(0); g.introDone = true; g.playStory(0, false); g.storyLine = 5; g.typedChars = 999.0f; }},
        {"play_3_hearts", [&] { useSave(4); play(4, 30.0f); setHearts(3); g.chapterPlay.sparks = 140; }},
        {"play_6_hearts", [&] { useSave(4); play(4, 30.0f); setHearts(6); g.chapterPlay.sparks = 140; g.chapterPlay.lostSecondTaken = true; }},
        {"split_3_hearts", [&] { g.splitScreen = true; play(4, 30.0f); setHearts(3); g.chapterPlay.sparks = 140; }},
        {"split_6_hearts", [&] { g.splitScreen = true; play(4, 30.0f); setHearts(6); g.chapterPlay.sparks = 140; g.chapterPlay.lostSecondTaken = true; }},
        {"chapter_start", [&] { useSave(4); play(4, 2.0f); setHearts(4); }},
        {"chapter_zero", [&] { play(0, 2.0f); }},
        {"chapter_zero_later", [&] { play(0, 10.0f); }},
        {"hub_near_door", nearDoor},
        {"pause_play", [&] { play(4, 30.0f); g.switchScreen(Screen::Pause); }},
        {"pause_hub", [&] { nearDoor(); g.switchScreen(Screen::Pause); }},
        {"spell_book", [&] { play(4, 30.0f); g.switchScreen(Screen::SpellBook); g.selectedButton = 0; }},
        {"chapter_clear", [&] { useSave(5); g.chapter = 4; g.joinedNames = {"Zt", "Gst"}; g.switchScreen(Screen::ChapterClear); }},
        {"the_choice", [&] { g.switchScreen(Screen::TheChoice); }},
        {"episode_end", [&] { useSave(4); g.chapter = 3; g.switchScreen(Screen::EpisodeEnd); }},
        {"epilogue", [&] { g.switchScreen(Screen::Epilogue); g.storyLine = 1; g.typedChars = 999.0f; }},
        {"special_stage", [&] { play(4, 30.0f); g.startSpecialStage(); g.screenTime = 3.0f; }},
        {"multiplayer_error",
         [&]
         {
             g.setScreen(Screen::MultiplayerMenu);
             g.mpSession.error = "That doesn't look like an invite code. It's like ZENT-ABC-DEFG.";
         }},
        {"match_battle", [&] { startMatch(mp::modeBattle); }},
        {"match_race", [&] { startMatch(mp::modeRace); }},
        {"pause_match", [&] { startMatch(mp::modeBattle); g.switchScreen(Screen::Pause); }},
        {"lobby", [&] { ASSERT_TRUE(g.mpSession.practice("Tester", 2)); g.setScreen(Screen::Lobby); }},
    };
    for (const Row& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.setUp();
        renderAndSave(c.name);
        for (const std::string& fault : layoutFaults(drawn, true))
            ADD_FAILURE() << c.name << ": " << fault;
        // Each case starts from the plain game again.
        g.splitScreen = false;
        g.mpSession.leave();
        g.mpSession.error.clear();
        g.matchPlay.inMatch = false;
        g.currentSave = -1;
        g.chapterPlay.lostSecondTaken = false;
    }

    // The credits roll through the view on purpose: only their overlaps count.
    g.setScreen(Screen::Credits);
    g.screenTime = 6.0f;
    renderAndSave("credits");
    for (const std::string& fault : layoutFaults(drawn, false))
        ADD_FAILURE() << "credits: " << fault;
}

// The CONTROLS screen is drawn over the backdrop: its heading, help line,
// the visible actions with their keys, and its two buttons.
TEST_F(ScreenLayoutTest, ControlsScreenShowsItsActions)
{
    ZentTimewheel& g = *game;
    g.setScreen(Screen::SettingsScreen);
    g.switchScreen(Screen::ControlsMenu);
    renderAndSave("controls");
    const auto has = [&](const std::string& text)
    {
        return std::any_of(drawn.begin(), drawn.end(),
                           [&](const DrawnItem& item) { return item.kind == 't' && item.text == text; });
    };
    EXPECT_TRUE(has("CONTROLS"));
    for (const char* action : {"Forward", "Back", "Left", "Right", "Jump", "Spin", "Ability"})
        EXPECT_TRUE(has(action)) << action;
    for (const char* key : {"W", "Up", "Space", "Left Shift"})
        EXPECT_TRUE(has(key)) << key;
    EXPECT_TRUE(has("Reset to defaults"));
    EXPECT_TRUE(has("more below (scroll or Down)"));

    // The panel is really there: its dark fill covers the middle of the image.
    const sf::Image image = g.renderTexture->getTexture().copyToImage();
    const sf::Color middle = compat::getPixel(image, 133, 400);
    EXPECT_LT(middle.r + middle.g + middle.b, 150);
}
