// What the player sees, drawn with the real font into the 1280x720 image: on
// every screen and in the busy moments of play, no text lies over another
// text, no text straddles a panel, heart or icon it does not sit inside, every
// text on a panel reads against it, and nothing leaves the view. Each case is also saved as screen_shots/layout_<name>.png
// in the build folder to be looked at. The CONTROLS screen has its own check.
#include "core/game.hpp"
#include "core/input_events.hpp"
#include "core/sfml_compat.hpp"
#include "mp/net/messages.hpp"
#include "mp/text_entry.hpp"
#include "play/controller.hpp"
#include "story/hub.hpp"
#include "story/radio_lines.hpp"
#include "draw_log_fixture.hpp"
#include "ui/key_hints.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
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

// Every fault of one drawn screen, one line each: texts over texts or across
// shapes, what leaves the view, and texts on panels that read below 4.5 : 1.
std::vector<std::string> layoutFaults(const std::vector<DrawnItem>& drawn, bool keepInView)
{
    std::vector<std::string> faults;
    for (const std::string& fault : textContrastFaults(drawn))
        faults.push_back("hard to read: " + fault);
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
                // A text inside a panel or button belongs to it; one that runs over
                // its edge, beyond the text's rim, crosses it. Hearts and icons take
                // no text at all.
                const bool rimOnly = !overlap(text.area, shape.area, touch + rim);
                const bool onPanel = shape.kind == 'r' && inside(text.area, shape.area);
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

    // The longest line the radio says at any chapter's start, just shown.
    void queueRadioLine()
    {
        RadioLine longest;
        for (int chapter = 0; chapter < caseCount; ++chapter)
        {
            ChapterEntryFacts facts;
            facts.chapter = chapter;
            facts.trustPerk = true;
            facts.memoryBits = ~0;
            facts.caseTitle = caseTable()[static_cast<std::size_t>(chapter)].title;
            facts.eraName = eraTable()[static_cast<std::size_t>(caseTable()[static_cast<std::size_t>(chapter)].era)].name;
            for (const SpellInfo& spell : spellTable())
                if (spell.casesRequired == chapter)
                    facts.lessons.push_back({spell.name, spell.colour});
            for (const RadioLine& line : chapterEntryLines(facts))
                if (line.text.size() > longest.text.size())
                    longest = line;
        }
        game->radio.push_back(longest);
        game->radioTime = 1.0f;
    }

    // Renders once to set the camera, then moves the other players of the
    // lobby, in order, so their name tags stand at these points of the view.
    void tagsAt(const std::vector<sf::Vector2f>& points)
    {
        game->render();
        const Renderer& renderer = game->renderer;
        const Mat4& view = renderer.view;
        const Vec3 right{view[0], view[4], view[8]};
        const Vec3 up{view[1], view[5], view[9]};
        const Vec3 back{view[2], view[6], view[10]};
        const float depth = 14.0f;
        std::size_t next = 0;
        for (mp::Player& player : game->mpSession.players)
        {
            if (player.id == game->mpSession.myId || next >= points.size())
                continue;
            const float nx = points[next].x / 480.0f - 1.0f;
            const float ny = 1.0f - points[next].y / 270.0f;
            const Vec3 tagPoint = renderer.eye + right * (nx * depth / renderer.projection[0]) +
                                  up * (ny * depth / renderer.projection[5]) - back * depth;
            player.shownPos = tagPoint - Vec3{0.0f, 2.0f, 0.0f};
            player.flags = mp::PosePresent;
            ++next;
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

namespace
{

// The overlay of the frame as it stands, without the world under it.
std::vector<std::string> hudFaults(ZentTimewheel& g, std::vector<DrawnItem>& drawn)
{
    drawn.clear();
    g.drawScreenOverlay();
    return layoutFaults(drawn, true);
}

bool drewText(const std::vector<DrawnItem>& drawn, const std::string& start)
{
    return std::any_of(drawn.begin(), drawn.end(),
                       [&](const DrawnItem& item) { return item.kind == 't' && item.text.rfind(start, 0) == 0; });
}

} // namespace

// Every region banner of every chapter, over the region line and the radio.
TEST_F(ScreenLayoutTest, EveryRegionBannerFitsTheHud)
{
    ZentTimewheel& g = *game;
    for (int chapter = 0; chapter < caseCount; ++chapter)
    {
        g.enterChapter(chapter, 0);
        g.chapterPlay.playTime = 30.0f;
        g.radio.push_back({"Warden Ozz", "Hear that humming? The Complexity is out here. Cross the pendulums while "
                                         "they still swing in step, then break its heart."});
        for (int region = 0; region < static_cast<int>(g.level.regions.size()); ++region)
        {
            g.chapterPlay.atCrossroads = false;
            g.chapterPlay.region = region;
            g.hudTimers.regionBanner = 4.0f;
            for (const std::string& fault : hudFaults(g, drawn))
                ADD_FAILURE() << "chapter " << chapter + 1 << " region " << region + 1 << ": " << fault;
            EXPECT_TRUE(drewText(drawn, g.level.regions[static_cast<std::size_t>(region)].name));
        }
    }
}

// The busiest HUD a chapter can show, with each text that comes and goes on
// its own, and then all of them at once.
TEST_F(ScreenLayoutTest, TextsThatComeAndGoFindPlacesOfTheirOwn)
{
    ZentTimewheel& g = *game;
    const auto busy = [&]
    {
        g.enterChapter(4, 0);
        g.chapterPlay.playTime = 30.0f;
        setHearts(6);
        CharacterState& me = g.localPlayers[0].state;
        me.shield = true;
        me.mandalaTime = 5.0f;
        me.mirrorTime = 5.0f;
        g.chapterPlay.sparks = 140;
        g.chapterPlay.lostSecondTaken = true;
        g.chapterPlay.atCrossroads = false;
        g.chapterPlay.region = 2;
        g.radio.clear();
        g.radio.push_back({"Hunter Vex", "A pruning wave is coming through this region. If I were you, I'd run."});
        g.radioTime = 1.0f;
        // Every guardian unbeaten, the camera turned so the markers crowd the strip.
        me.position = g.level.start + Vec3{0.0f, 0.0f, -40.0f};
        g.camera.yaw = 3.1f;
        if (!g.level.crumblePaths.empty())
        {
            g.level.crumblePaths[0].started = true;
            g.level.crumblePaths[0].front = 0.0f;
        }
        g.chapterPlay.comboCount = 4;
        g.chapterPlay.comboTimer = 1.5f;
    };
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
        const char* shown;  // a text that must be drawn
    };
    const std::string eraText = eraHint(caseTable()[4].era).substr(0, 12);
    const Row rows[] = {
        {"relic found", [&] { g.hudTimers.relicTextTime = 3.0f; g.relicText = "RELIC FOUND!\nStout Heart: one more heart"; }, "RELIC FOUND!"},
        {"ambush", [&] { g.level.ambushes.resize(1); g.level.ambushes[0].active = true; g.level.ambushes[0].wave = 1; }, "AMBUSH"},
        {"ambush hint", [&] { g.hudTimers.hintTextTime = 2.0f; g.hintText = "AMBUSH!  Beat every wave to get out"; }, "AMBUSH!"},
        {"combo payout", [&] { g.hudTimers.comboTextTime = 2.0f; g.comboText = "Great!   4 in a row   +8 sparks"; }, "Great!"},
        {"mastery up", [&] { g.hudTimers.masteryToastTime = 3.0f; g.masteryToast = "Sl MASTERY  Lv 5"; g.perkText = "NEW: Swift - runs a tenth faster"; }, "MASTERY UP!"},
        {"guardian beaten", [&] { g.arenaFights.beatenArenaNumber = 2; g.arenaFights.portalHintTime = 3.0f; }, "Guardian beaten!"},
        {"revving", [&] { g.localPlayers[0].state.charging = true; }, "Revving"},
        {"magic notice", [&] { g.spellEffects.noticeTime = 1.0f; g.spellEffects.noticeText = "Not enough magic for Stillpoint"; }, "Not enough magic"},
        {"era hint", [&] { g.chapterPlay.playTime = 5.0f; }, eraText.c_str()},
        {"region banner", [&] { g.hudTimers.regionBanner = 3.0f; }, "Region 3 of 4"},
        {"time stopped", [&] { g.spellEffects.timeStopTime = 2.0f; }, "Time stopped"},
        {"surge", [&] { g.localPlayers[0].state.surgeTime = 5.0f; }, "MULTI SURGE"},
        {"complexity destroyed", [&] { g.hudTimers.complexityBanner = 3.0f; }, "Complexity destroyed!"},
        {"puzzle solved", [&] { g.hudTimers.puzzleBannerTime = 3.0f; }, "Solved!"},
        {"awakening", [&] { g.hudTimers.multiversalBannerTime = 6.0f; }, "MULTIVERSAL MAGIC AWAKENS"},
        {"saved", [&] { g.hudTimers.savedNoteTime = 2.0f; }, "Progress saved"},
    };
    busy();
    for (const std::string& fault : hudFaults(g, drawn))
        ADD_FAILURE() << "busy: " << fault;
    for (const Row& row : rows)
    {
        busy();
        row.setUp();
        for (const std::string& fault : hudFaults(g, drawn))
            ADD_FAILURE() << row.name << ": " << fault;
        EXPECT_TRUE(drewText(drawn, row.shown)) << row.name;
    }
    busy();
    for (const Row& row : rows)
        row.setUp();
    renderAndSave("busiest");
    for (const std::string& fault : layoutFaults(drawn, true))
        ADD_FAILURE() << "everything at once: " << fault;
}

// The moments the play and hub HUDs were seen drawing text over text.
TEST_F(ScreenLayoutTest, BusyMomentsOfPlayAndHub)
{
    ZentTimewheel& g = *game;
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
    };
    const Row rows[] = {
        {"multi_stone",
         [&]
         {
             g.enterHourkeep();
             g.screenTime = 2.0f;
             g.hudTimers.multiversalBannerTime = 7.0f;
             g.radio.push_back({"Elder Sl", "Every universe at once... can you feel them? Multiversal magic is yours "
                                            "now. Look in your Spell Book."});
         }},
        {"split_chapter_zero", [&] { g.splitScreen = true; g.enterChapter(0, 0); g.chapterPlay.playTime = 5.0f; }},
        {"split_combo",
         [&]
         {
             g.splitScreen = true;
             g.enterChapter(0, 0);
             g.chapterPlay.playTime = 30.0f;
             setHearts(6);
             g.chapterPlay.lostSecondTaken = true;
             g.chapterPlay.comboCount = 5;
             g.chapterPlay.comboTimer = 1.0f;
         }},
        {"later_region_start", [&] { g.enterChapter(6, 3); g.chapterPlay.playTime = 1.5f; }},
        {"beaten_and_mastery",
         [&]
         {
             g.enterChapter(2, 0);
             g.chapterPlay.playTime = 3.0f;
             g.arenaFights.beatenArenaNumber = 1;
             g.arenaFights.portalHintTime = 4.0f;
             g.hudTimers.masteryToastTime = 4.0f;
             g.masteryToast = "Zt MASTERY  Lv 4";
             g.perkText = "NEW: Swift - runs a tenth faster";
         }},
        {"pause_over_boss_beaten",
         [&]
         {
             g.enterChapter(2, 0);
             g.chapterPlay.playTime = 300.0f;
             g.arenaFights.bossBeaten = true;
             g.arenaFights.beatenArenaNumber = 5;
             g.arenaFights.portalHintTime = 3.0f;
             g.switchScreen(Screen::Pause);
         }},
        {"together_start",
         [&]
         {
             ASSERT_TRUE(g.mpSession.practice("Tester", 2));
             mp::Event start;
             start.type = mp::EventMatchStart;
             start.mode = mp::modeTogether;
             start.round = 1;
             g.startMatchPlay(start);
             g.chapterPlay.playTime = 1.0f;
         }},
        {"debug_panel_open",
         [&]
         {
             g.enterChapter(0, 0);
             g.chapterPlay.playTime = 30.0f;
             g.settings.debug = true;
             g.debugState.debugPanel = true;
             g.debugState.showInfo = true;
             g.radio.push_back({"Warden Ozz", "Case 1: Under Arrest. You're in the Clockwork Citadel."});
         }},
        {"golden_rain_and_hint",
         [&]
         {
             for (int i = 0; i < heroCount(); ++i)
                 if (heroRow(i).ability == AbilityGoldenWings)
                     g.hero = i;
             g.enterChapter(0, 0);
             g.chapterPlay.playTime = 5.0f;
             g.localPlayers[0].state.rainMeter = 100.0f;
             g.localPlayers[0].state.multiCharged = 3.0f;
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.setUp();
        renderAndSave(row.name);
        for (const std::string& fault : layoutFaults(drawn, true))
            ADD_FAILURE() << row.name << ": " << fault;
        g.splitScreen = false;
        g.settings.debug = false;
        g.debugState.debugPanel = false;
        g.mpSession.leave();
        g.matchPlay.inMatch = false;
        g.radio.clear();
        g.setScreen(Screen::Title);
    }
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

    // The help line names both keys that clear a key box, and keeps within the
    // column of the rows: from the action names to the last key box's edge.
    const DrawnItem* help = nullptr;
    const DrawnItem* firstName = nullptr;
    float lastBoxRight = 0.0f;
    for (const DrawnItem& item : drawn)
    {
        if (item.kind == 't' && item.text.find("key box") != std::string::npos)
            help = &item;
        if (item.kind == 't' && item.text == "Forward")
            firstName = &item;
        if (item.kind == 'r' && compat::rectHeight(item.area) == 32.0f)
            lastBoxRight = std::max(lastBoxRight, edgesOf(item.area).right);
    }
    ASSERT_NE(help, nullptr);
    ASSERT_NE(firstName, nullptr);
    EXPECT_NE(help->text.find("Delete or Backspace clears"), std::string::npos) << help->text;
    EXPECT_GE(edgesOf(help->area).left, edgesOf(firstName->area).left) << help->text;
    EXPECT_LE(edgesOf(help->area).right, lastBoxRight) << help->text;
    for (const std::string& fault : layoutFaults(drawn, true))
        ADD_FAILURE() << fault;

    // The panel is really there: its dark fill covers the middle of the image.
    const sf::Image image = g.renderTexture->getTexture().copyToImage();
    const sf::Color middle = compat::getPixel(image, 133, 400);
    EXPECT_LT(middle.r + middle.g + middle.b, 150);
}

namespace
{

// Fourteen of the widest letter: the longest name a player can type.
const std::string wideName(14, 'W');
// The longest words the screens carry: the widest invite code, a refusal of
// the full length a host may send, the longest notes a match can make.
const std::string wideCode = "ZENT-WWW-WWWW";
const std::string longRefusal =
    "The host isn't taking anyone right now: this lobby is kept for a club night and all of its seats are "
    "promised, so please ask the host for a different code. Bye!";
const std::vector<std::string> longNotes = {
    wideName + " knocked out " + wideName + "!  " + wideName + " is out!",
    wideName + " beat the chapter boss - chapter cleared together!",
    "Together: Where Pruned Things Go. Beat the chapter boss together!",
    wideName + " joined the lobby!",
};
constexpr int widestHero = 19;  // "Captain Cl"

} // namespace

// Every multiplayer screen with the longest texts players can make, the match
// HUDs with crowded name tags, pause and the Spell Book over a radio line, and
// both save notices.
TEST_F(ScreenLayoutTest, LongestTextsKeepApartOnEveryScreen)
{
    ZentTimewheel& g = *game;
    mp::Session& s = g.mpSession;
    ASSERT_EQ(longRefusal.size(), mp::maxReasonBytes);
    const auto fillLobby = [&](std::uint8_t mode, bool host, int players)
    {
        s.leave();
        s.role = host ? mp::roleHost : mp::roleGuest;
        s.joined = true;
        s.online = true;
        s.code = wideCode;
        s.status = "Friends anywhere can join with this code. It goes through the online relay, so no router setup "
                   "is needed.";
        s.mode = mode;
        s.map = mode == mp::modeTogether ? 8 : mode == mp::modeBattle ? 1 : 3;
        s.part = 5;
        s.myId = host ? 0 : 2;
        s.players.clear();
        for (int id = 0; id < players; ++id)
        {
            mp::Player player;
            player.id = id;
            player.hero = widestHero;
            player.bot = mode == mp::modeBattle && id >= 3;
            player.name = player.bot ? "Bot " + std::to_string(id - 2) : wideName;
            player.level = id % 3;
            player.place = id + 1;
            player.finishTime = id < 4 ? 754.56f + static_cast<float>(id) : 0.0f;
            player.knockouts = 12 - id;
            player.falls = 10 + id;
            player.lives = 3 - id % 4;
            s.players.push_back(player);
        }
        g.playerHero = widestHero;
        g.matchPlay.ticker.clear();
        for (const std::string& note : longNotes)
            g.matchPlay.ticker.push_back({note, 3.0f});
    };
    // The chapter with the longest title, under way.
    const auto playLongestChapter = [&]
    {
        g.enterChapter(8, 0);
        g.chapterPlay.playTime = 30.0f;
    };
    // A file that could not be saved while the slot was.
    const auto bothSaveNotices = [&]
    {
        g.hudTimers.savedNoteTime = 2.0f;
        g.saveNoticeTime = 3.0f;
    };
    // A match under way as its host, past the countdown, with the longest
    // notes in the ticker and every other player sending poses.
    const auto startLongMatch = [&](std::uint8_t mode)
    {
        fillLobby(mode, true, 6);
        mp::Event start;
        start.type = mp::EventMatchStart;
        start.mode = mode;
        start.map = s.map;
        start.part = 0;
        start.round = 1;
        s.started = true;
        s.round = 1;
        g.startMatchPlay(start);
        g.matchPlay.countdown = 0.0f;
        g.matchPlay.matchClock = 20.0f;
        s.matchTime = 20.0f;
        for (const std::string& note : longNotes)
            g.matchPlay.ticker.push_back({note, 3.0f});
        for (mp::Player& player : s.players)
        {
            player.poseRound = 1;
            player.poseAge = 0.0f;
        }
        if (mode == mp::modeTogether)
            queueRadioLine();
        g.setScreen(Screen::Play);
    };
    struct Row
    {
        std::string name;
        std::function<void()> setUp;
    };
    std::vector<Row> rows = {
        {"menu_long",
         [&]
         {
             g.setScreen(Screen::MultiplayerMenu);
             g.playerName = wideName;
             g.playerHero = widestHero;
             g.editField = mp::fieldName;
             g.codeEntry = wideCode;
             // As many lobbies as the menu offers, each from the widest place.
             mp::FoundLobby found{0xDEDEDEDEu, mp::firstLobbyPort + 3, wideName, "6/6", 0.0f};
             s.foundLobbies.assign(3, found);
             s.error = longRefusal;
         }},
        {"lobby_joining",
         [&]
         {
             s.role = mp::roleGuest;
             s.online = true;
             s.code = wideCode;
             s.status = "Looking for the lobby...";
             g.setScreen(Screen::Lobby);
         }},
        {"lobby_battle_room_for_bots",
         [&]
         {
             fillLobby(mp::modeBattle, true, 5);
             g.setScreen(Screen::Lobby);
         }},
        {"lobby_someone_sent_away",
         [&]
         {
             fillLobby(mp::modeBattle, true, 6);
             s.sentAway.addresses.push_back(0x0A000001u);
             g.setScreen(Screen::Lobby);
         }},
        {"lobby_match_going_on",
         [&]
         {
             fillLobby(mp::modeRace, false, 6);
             s.started = true;
             s.round = 1;
             for (mp::Player& player : s.players)
             {
                 player.poseRound = 1;
                 player.flags = mp::PosePresent;
                 player.poseAge = 0.0f;
             }
             g.setScreen(Screen::Lobby);
         }},
        {"save_failed_over_menu",
         [&]
         {
             g.setScreen(Screen::MultiplayerMenu);
             g.saveNoticeTime = 3.0f;
         }},
        {"save_failed_over_lobby",
         [&]
         {
             fillLobby(mp::modeBattle, true, 4);
             g.setScreen(Screen::Lobby);
             g.saveNoticeTime = 3.0f;
         }},
        {"match_battle",
         [&]
         {
             startLongMatch(mp::modeBattle);
             tagsAt({{880, 80}, {800, 120}, {700, 100}, {480, 40}, {470, 160}});
         }},
        {"match_battle_countdown", [&] { startLongMatch(mp::modeBattle); g.matchPlay.countdown = 2.6f; }},
        {"match_battle_out",
         [&]
         {
             startLongMatch(mp::modeBattle);
             g.matchPlay.fighter.eliminated = true;
             g.matchPlay.fighter.lives = 0;
         }},
        {"match_race",
         [&]
         {
             startLongMatch(mp::modeRace);
             g.localPlayers[0].state.spunOutTime = 1.0f;
             g.matchPlay.finished = true;
             tagsAt({{480, 40}, {480, 100}, {480, 200}, {850, 60}, {100, 100}});
         }},
        {"match_attack_countdown", [&] { startLongMatch(mp::modeAttackRace); g.matchPlay.countdown = 1.3f; }},
        {"match_together",
         [&]
         {
             startLongMatch(mp::modeTogether);
             tagsAt({{820, 112}, {200, 150}, {480, 150}, {700, 60}, {300, 300}});
         }},
        {"pause_chapter_radio", [&] { playLongestChapter(); queueRadioLine(); g.switchScreen(Screen::Pause); }},
        {"pause_together", [&] { startLongMatch(mp::modeTogether); g.switchScreen(Screen::Pause); }},
        {"pause_battle", [&] { startLongMatch(mp::modeBattle); g.switchScreen(Screen::Pause); }},
        {"pause_attack_race", [&] { startLongMatch(mp::modeAttackRace); g.switchScreen(Screen::Pause); }},
        {"spell_book_radio", [&] { playLongestChapter(); queueRadioLine(); g.switchScreen(Screen::SpellBook); }},
        {"save_notices_play", [&] { playLongestChapter(); bothSaveNotices(); }},
        {"save_notices_split",
         [&]
         {
             g.splitScreen = true;
             playLongestChapter();
             bothSaveNotices();
         }},
    };
    // Each mode's full lobby and its results, as the host and as a guest.
    const char* const modeNames[] = {"together", "race", "battle", "attack"};
    for (std::uint8_t mode = mp::modeTogether; mode <= mp::modeAttackRace; ++mode)
    {
        for (const bool host : {true, false})
        {
            const std::string name = std::string(modeNames[mode]) + (host ? "_host" : "_guest");
            rows.push_back({"lobby_" + name, [&, mode, host] {
                                fillLobby(mode, host, 6);
                                g.setScreen(Screen::Lobby);
                            }});
            rows.push_back({"results_" + name, [&, mode, host] {
                                fillLobby(mode, host, 6);
                                g.matchPlay.matchMode = mode;
                                g.setScreen(Screen::MatchResults);
                            }});
        }
    }
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.setUp();
        renderAndSave("longest_" + row.name);
        for (const std::string& fault : layoutFaults(drawn, true))
            ADD_FAILURE() << row.name << ": " << fault;
        s.leave();
        s.error.clear();
        s.foundLobbies.clear();
        s.letSentAwayBack();
        g.editField = mp::fieldNone;
        g.saveNoticeTime = 0.0f;
        g.hudTimers.savedNoteTime = 0.0f;
        g.matchPlay = MatchPlay{};
        g.splitScreen = false;
        g.radio.clear();
        g.setScreen(Screen::Title);
    }
}

namespace
{

// The texts of a drawn frame that end cut, one line each.
std::vector<std::string> cutTexts(const std::vector<DrawnItem>& drawn)
{
    std::vector<std::string> cut;
    for (const DrawnItem& item : drawn)
        if (item.kind == 't' && item.fill.a >= seenAlpha && item.text.find(ellipsis) != std::string::npos)
            cut.push_back("cut: " + describe(item));
    return cut;
}

// Every text drawn in the frame, one after the other, runs of blanks made one.
std::string allTexts(const std::vector<DrawnItem>& drawn)
{
    std::string texts;
    for (const DrawnItem& item : drawn)
    {
        if (item.kind != 't')
            continue;
        for (char c : item.text + " ")
            if (!(c == ' ' && !texts.empty() && texts.back() == ' '))
                texts += c;
    }
    return texts;
}

} // namespace

// A lobby's "Join" row on the multiplayer menu keeps its player count and
// where it comes from whatever its host's name: the widest name gives way
// first, so a guest still sees that a full lobby is full, and which it is.
TEST_F(ScreenLayoutTest, AJoinRowKeepsItsCountAndPlaceUnderTheWidestName)
{
    ZentTimewheel& g = *game;
    g.screen = Screen::MultiplayerMenu;
    g.mpSession.foundLobbies = {
        mp::FoundLobby{0xDEDEDEDEu, mp::firstLobbyPort + 3, std::string(mp::maxNameBytes, 'W'), "6/6", 0.0f}};
    g.buttons.clear();
    g.buildMultiplayerButtons();
    const std::vector<FittedText> labels = g.fitButtonLabels();
    const auto join = std::find_if(g.buttons.begin(), g.buttons.end(), [](const Button& b) { return b.id == 10; });
    ASSERT_NE(join, g.buttons.end());
    const FittedText& label = labels[static_cast<std::size_t>(join - g.buttons.begin())];
    ASSERT_EQ(label.lines.size(), 1u);
    EXPECT_EQ(label.lines[0].rfind("Join WWW", 0), 0u) << label.lines[0];
    EXPECT_NE(label.lines[0].find("(6/6)  at 222.222.222.222:47810"), std::string::npos) << label.lines[0];
}

// Every hero's line on the status panel, every spell in the slots and in the
// Spell Book, with one player and with split screen, and every case's door
// panel in the hub: each text keeps to the
// panel, slot or box it is drawn in, and none of the game's own texts is cut
// (a slot shows the name's first word, on two lines where one is too narrow).
TEST_F(ScreenLayoutTest, EveryHeroAndSpellKeepsToItsBox)
{
    ZentTimewheel& g = *game;
    useSave(20);
    g.saves[0].hubFlags = 1;
    const auto play = [&](bool split, int hero)
    {
        g.splitScreen = split;
        g.enterChapter(4, 0);
        g.chapterPlay.playTime = 30.0f;
        g.hero = hero;
        for (Character& player : g.localPlayers)
            player.hero = hero;
    };
    for (const bool split : {false, true})
    {
        const std::string mode = split ? "split " : "";
        for (int hero = 0; hero < heroCount(); ++hero)
        {
            play(split, hero);
            const std::vector<std::string> faults = hudFaults(g, drawn);
            for (const std::string& fault : faults)
                ADD_FAILURE() << mode << "hero " << heroRow(hero).name << ": " << fault;
            for (const std::string& cut : cutTexts(drawn))
                ADD_FAILURE() << mode << "hero " << heroRow(hero).name << ": " << cut;
        }
        const std::array<std::array<int, 3>, 4> carried = {{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 9}}};
        for (const std::array<int, 3>& spells : carried)
        {
            for (const bool charged : {false, true})
            {
                play(split, 3);
                g.saves[0].spells = spells;
                for (Character& player : g.localPlayers)
                    player.state.multiCharged = charged ? 3.0f : 0.0f;
                std::vector<std::string> faults = hudFaults(g, drawn);
                for (const std::string& cut : cutTexts(drawn))
                    faults.push_back(cut);
                for (const std::string& fault : faults)
                    ADD_FAILURE() << mode << "spells " << spells[0] << " " << spells[1] << " " << spells[2] << ": "
                                  << fault;
            }
        }
        play(split, 3);
        for (Character& player : g.localPlayers)
            player.state.surgeTime = 5.0f;
        std::vector<std::string> surgeFaults = hudFaults(g, drawn);
        for (const std::string& cut : cutTexts(drawn))
            surgeFaults.push_back(cut);
        for (const std::string& fault : surgeFaults)
            ADD_FAILURE() << mode << "surge: " << fault;
        if (split)
            renderAndSave("split_surge");
        for (Character& player : g.localPlayers)
            player.state.surgeTime = 0.0f;
    }
    g.splitScreen = false;
    g.saves[0].spells = {9, 10, 8};
    play(false, 3);
    renderAndSave("kaleidofold_slots");
    for (const std::string& fault : layoutFaults(drawn, true))
        ADD_FAILURE() << "Kaleidofold carried: " << fault;
    for (const std::string& cut : cutTexts(drawn))
        ADD_FAILURE() << "Kaleidofold carried: " << cut;

    // Every case's door panel in the hub, open and locked.
    for (const int casesDone : {20, 0})
    {
        useSave(casesDone);
        g.enterHourkeep();
        g.screenTime = 10.0f;
        for (int door = 0; door < caseCount; ++door)
        {
            g.activeCharacter->state.position = hubDoorPoint(door) * 0.85f;
            for (const std::string& fault : hudFaults(g, drawn))
                ADD_FAILURE() << "door " << door + 1 << ", cases " << casesDone << ": " << fault;
            for (const std::string& cut : cutTexts(drawn))
                ADD_FAILURE() << "door " << door + 1 << ", cases " << casesDone << ": " << cut;
        }
    }

    // Every spell in focus in the book, learned and not.
    for (const int casesDone : {20, 0})
    {
        useSave(casesDone);
        g.saves[0].hubFlags = 1;
        g.switchScreen(Screen::SpellBook);
        g.buildMenu();
        for (int i = 0; i < static_cast<int>(g.buttons.size()); ++i)
        {
            g.selectedButton = i;
            for (const std::string& fault : hudFaults(g, drawn))
                ADD_FAILURE() << "book, cases " << casesDone << ", button " << g.buttons[static_cast<std::size_t>(i)].label
                              << ": " << fault;
            for (const std::string& cut : cutTexts(drawn))
                ADD_FAILURE() << "book, cases " << casesDone << ", button " << g.buttons[static_cast<std::size_t>(i)].label
                              << ": " << cut;
            if (casesDone == 20 && g.buttons[static_cast<std::size_t>(i)].id == SpellMulti)
                renderAndSave("spell_book_multi");
        }
    }
}

// A slot's name broken onto two lines keeps every letter of its first word,
// in the slots of one player and in the narrower split-screen ones: the
// first line ends in a hyphen, both lines keep to the slot.
TEST_F(ScreenLayoutTest, SlotNamesBreakWithoutLosingLetters)
{
    const ZentTimewheel& g = *game;
    const TextWidth widthOf = [&](const std::string& line, unsigned size) { return g.textWidth(line, size, 1.0f); };
    std::vector<std::string> names = {"Thousand", "Gateway", "Kaleidofold", "Stillpoint", "Quickstep"};
    for (const SpellInfo& spell : spellTable())
        names.push_back(spell.name);
    for (const bool split : {false, true})
    {
        const float width = magicLayout(0, split).slotWidth;
        for (const std::string& name : names)
        {
            const FittedText fitted = fitSlotName(name, width, widthOf);
            std::string joined;
            for (std::size_t i = 0; i < fitted.lines.size(); ++i)
            {
                const std::string& line = fitted.lines[i];
                EXPECT_LE(widthOf(line, fitted.size), width) << name << " at " << width << ": " << line;
                const bool broken = i + 1 < fitted.lines.size();
                EXPECT_TRUE(!broken || (!line.empty() && line.back() == '-')) << name << ": " << line;
                joined += broken ? line.substr(0, line.size() - 1) : line;
            }
            EXPECT_FALSE(fitted.cut) << name << " at " << width;
            EXPECT_LE(fitted.lines.size(), 2u) << name;
            EXPECT_EQ(joined, slotSpellName(name)) << name << " at " << width;
        }
    }
    EXPECT_EQ(fitSlotName("Thousand Selves", magicLayout(0, true).slotWidth, widthOf).lines.size(), 2u);
}

namespace
{

// The groups of a key line, blanks squeezed: set apart by two or more
// blanks, in a list by a comma too; a lone "-" or separator between groups
// is none.
std::vector<std::string> hintGroups(const std::string& hint, bool list)
{
    const std::string mark = std::string(R"(\s*)") + keyGroupMark + R"(\s*)";
    const std::regex apart(list ? R"(\s{2,}|,\s+|)" + mark : R"(\s{2,}|)" + mark);
    std::vector<std::string> groups;
    for (std::sregex_token_iterator it(hint.begin(), hint.end(), apart, -1), end; it != end; ++it)
    {
        const std::string group = std::regex_replace(it->str(), std::regex(R"(\s+)"), " ");
        if (!group.empty() && group != "-" && group != keyGroupMark)
            groups.push_back(group);
    }
    return groups;
}

// The groups of `hint` that no one line of the frame shows whole.
std::vector<std::string> splitGroups(const std::vector<DrawnItem>& drawn, const std::string& hint, bool list)
{
    std::vector<std::string> split;
    for (const std::string& group : hintGroups(hint, list))
    {
        const bool whole = std::any_of(drawn.begin(), drawn.end(), [&](const DrawnItem& item) {
            return item.kind == 't' && std::regex_replace(item.text, std::regex(R"(\s+)"), " ").find(group) !=
                                           std::string::npos;
        });
        if (!whole)
            split.push_back(group);
    }
    return split;
}

} // namespace

// A key line wraps between its groups (a key and its verb, "Esc menu"), never
// inside one: in every frame that shows one, with one player and split, at
// the default keys and with every action bound to a long key name.
TEST_F(ScreenLayoutTest, KeyLinesWrapBetweenTheirGroups)
{
    ZentTimewheel& g = *game;
    namespace K = key;
    const std::pair<int, int> longKeys[] = {
        {controls::Forward, K::PageUp},  {controls::Back, K::Backspace}, {controls::Left, K::LControl},
        {controls::Right, K::RAlt},      {controls::Jump, K::LShift},    {controls::Spin, K::LAlt},
        {controls::Ability, K::Insert},  {controls::Transform, K::Home}, {controls::Spell1, K::LShift},
        {controls::Spell2, K::LControl}, {controls::Spell3, K::Backspace}, {controls::Cast, K::PageUp},
        {controls::NextSpell, K::Insert}, {controls::SpellBook, K::Backspace},
    };
    const std::string playerTwo =
        "P2: arrows, Right Ctrl jump, Right Shift spin, Enter ability, Delete / Page Down camera";
    const auto surgeLine = [&](bool split, int player, bool shortForms)
    {
        std::string line = std::string("MULTI SURGE 5s") + keyGroupSeparator + "untouchable";
        const char* const spells[] = {" Nova", " Prism Lance", " Thousand Selves"};
        for (int slot = 0; slot < 3; ++slot)
            line += keyGroupSeparator +
                    (player == 1 ? "Num " + std::to_string(7 + slot) : spellSlotKey(g.controls, slot, {split, shortForms})) +
                    spells[slot];
        return line;
    };
    struct Hint
    {
        std::string text;
        bool list = false;
    };
    // The key lines a frame shows, with the keys' full names or short forms.
    using Hints = std::function<std::vector<Hint>(bool shortForms)>;
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
        Hints hints;
    };
    const auto hub = [&] { g.enterHourkeep(); g.screenTime = 2.0f; };
    const auto chapterZero = [&](bool split)
    {
        g.splitScreen = split;
        g.enterChapter(0, 0);
        g.chapterPlay.playTime = 10.0f;
    };
    const auto surge = [&](bool split)
    {
        g.splitScreen = split;
        g.enterChapter(4, 0);
        g.chapterPlay.playTime = 30.0f;
        for (Character& player : g.localPlayers)
            player.state.surgeTime = 5.0f;
    };
    const Hints hubHint = [&](bool shortForms)
    { return std::vector<Hint>{{hubKeysHint(g.controls, {false, shortForms})}}; };
    const Row rows[] = {
        {"hub", hub, hubHint},
        {"hub_paused", [&] { hub(); g.switchScreen(Screen::Pause); }, hubHint},
        {"chapter_zero", [&] { chapterZero(false); },
         [&](bool shortForms) { return std::vector<Hint>{{playKeysHint(g.controls, {false, shortForms})}}; }},
        {"chapter_zero_split", [&] { chapterZero(true); },
         [&](bool shortForms)
         {
             return std::vector<Hint>{{splitPlayerOneKeysHint(g.controls, {true, shortForms}), true},
                                      {playerTwo, true}};
         }},
        {"spell_book",
         [&]
         {
             g.enterChapter(4, 0);
             g.switchScreen(Screen::SpellBook);
             g.selectedButton = 0;
         },
         [&](bool shortForms)
         {
             return std::vector<Hint>{{"Pick a slot below, then a spell to carry in it.     " +
                                       spellBookKeysHint(g.controls, {false, shortForms})}};
         }},
        {"surge", [&] { surge(false); },
         [&](bool shortForms) { return std::vector<Hint>{{surgeLine(false, 0, shortForms)}}; }},
        {"surge_split", [&] { surge(true); },
         [&](bool shortForms)
         { return std::vector<Hint>{{surgeLine(true, 0, shortForms)}, {surgeLine(true, 1, shortForms)}}; }},
    };
    const auto groupsSplit = [&](const std::vector<Hint>& hints)
    {
        std::vector<std::string> split;
        for (const Hint& hint : hints)
            for (const std::string& group : splitGroups(drawn, hint.text, hint.list))
                split.push_back(group);
        return split;
    };
    useSave(20);
    g.saves[0].hubFlags = 1;
    for (const bool rebound : {false, true})
    {
        if (rebound)
            for (const auto& [action, keyCode] : longKeys)
                g.controls.bindings[static_cast<std::size_t>(action)].keys = {keyCode, -1, -1};
        const std::string keys = rebound ? "long keys" : "default keys";
        for (const Row& row : rows)
        {
            row.setUp();
            renderAndSave(std::string("key_groups_") + row.name + (rebound ? "_long" : ""));
            const std::vector<std::string> split = groupsSplit(row.hints(false));
            if (!split.empty() && !groupsSplit(row.hints(true)).empty())
                for (const std::string& group : split)
                    ADD_FAILURE() << row.name << ", " << keys << ": \"" << group << "\" is not on one line";
            for (Character& player : g.localPlayers)
                player.state.surgeTime = 0.0f;
            g.splitScreen = false;
            g.setScreen(Screen::Title);
        }
    }
}

// Every action bound to a long key name: the key lines wrap before they are
// cut and keep every verb, and the texts naming keys keep to their boxes.
TEST_F(ScreenLayoutTest, LongKeyNamesWrapAndKeepTheirVerbs)
{
    ZentTimewheel& g = *game;
    namespace K = key;
    const std::pair<int, int> bound[] = {
        {controls::Forward, K::PageUp},  {controls::Back, K::Backspace}, {controls::Left, K::LControl},
        {controls::Right, K::RAlt},      {controls::Jump, K::LShift},    {controls::Spin, K::LAlt},
        {controls::Ability, K::Insert},  {controls::Transform, K::Home}, {controls::Spell1, K::LShift},
        {controls::Spell2, K::LControl}, {controls::Spell3, K::Backspace}, {controls::Cast, K::PageUp},
        {controls::NextSpell, K::Insert}, {controls::SpellBook, K::Backspace},
    };
    for (const auto& [action, keyCode] : bound)
        g.controls.bindings[static_cast<std::size_t>(action)].keys = {keyCode, -1, -1};
    useSave(20);
    g.saves[0].hubFlags = 1;
    g.saves[0].eraShards = 0x3FF;
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
        std::vector<std::string> words;  // found within the frame's texts
    };
    const Row rows[] = {
        {"hub", [&] { g.enterHourkeep(); g.screenTime = 2.0f; },
         {"Page Up, Left Ctrl, Backspace, Right Alt move", "Left Shift, Left Ctrl, Backspace cast spells",
          "Backspace Spell Book", "Esc menu"}},
        {"spell_book",
         [&]
         {
             g.enterChapter(4, 0);
             g.switchScreen(Screen::SpellBook);
             g.selectedButton = 0;
         },
         {"Left Shift, Left Ctrl, Backspace cast", "Page Up casts the chosen one", "Insert picks", "Backspace closes"}},
        {"play",
         [&]
         {
             g.saves[0].spells = {9, 10, 8};  // a name that breaks under a long key
             g.enterChapter(4, 0);
             g.chapterPlay.playTime = 30.0f;
             g.chapterPlay.sparks = 60;
             g.localPlayers[0].state.multiCharged = 3.0f;
         },
         {"Press Home for the Timeless Form"}},
        {"split",
         [&]
         {
             g.splitScreen = true;
             g.enterChapter(4, 0);
             g.chapterPlay.playTime = 30.0f;
             g.chapterPlay.sparks = 60;
             g.localPlayers[0].state.multiCharged = 3.0f;
         },
         {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.setUp();
        renderAndSave(std::string("long_keys_") + row.name);
        for (const std::string& fault : layoutFaults(drawn, true))
            ADD_FAILURE() << row.name << ": " << fault;
        const std::string texts = allTexts(drawn);
        for (const std::string& word : row.words)
            EXPECT_NE(texts.find(word), std::string::npos) << word << " in\n" << texts;
        g.splitScreen = false;
        g.setScreen(Screen::Title);
    }
}

namespace
{

// Where a text of the HUD can show.
enum TextPlace : unsigned
{
    InChapter = 1u,
    InHub = 2u,
    InMatch = 4u,
};

// A screenshot's name: the words of `name` joined by underscores.
std::string shotName(const std::string& name)
{
    std::string shot;
    for (const char c : name)
    {
        if (c != ',')
            shot += c == ' ' ? '_' : c;
    }
    return shot;
}

// A text of the HUD that comes and goes, and how to bring it up.
struct TimedText
{
    const char* name;
    unsigned places;             // TextPlace bits
    std::function<void()> setUp; // over a HUD just entered
    const char* shown;           // a text it draws in play; null: not checked
    bool shot = false;           // saved as screen_shots/layout_unfrozen_<place>_<name>.png and,
                                 // under the pause, layout_frozen_<place>_<name>.png
};

// One way into a frozen HUD: a chapter or the hub, alone or split, or a match.
struct FrozenPlace
{
    const char* name;
    TextPlace place;
    std::function<void()> enter;
};

} // namespace

// On a frozen HUD the menu over it holds its place before any piece of the
// HUD: every text that comes and goes keeps clear of the pause menu (or of
// the Spell Book) or waits its turn, with one player and split screen, in a
// chapter, in the hub and in each kind of match.
TEST_F(ScreenLayoutTest, FrozenHudKeepsClearOfItsMenu)
{
    ZentTimewheel& g = *game;
    const auto everyPlayer = [&](const std::function<void(CharacterState&)>& change)
    {
        for (Character& player : g.localPlayers)
            change(player.state);
    };
    const auto goldenHero = [&]
    {
        for (int i = 0; i < heroCount(); ++i)
            if (heroRow(i).ability == AbilityGoldenWings)
                g.hero = i;
        for (Character& player : g.localPlayers)
            player.hero = g.hero;
    };
    const std::vector<TimedText> texts = {
        {"bridge line", InChapter,
         [&] { g.bridgeMessage = "The bridge isn't up yet - beat the guardian first!"; g.hudTimers.bridgeMessageTime = 2.0f; },
         "The bridge isn't", true},
        {"domain expansion", InChapter, [&] { goldenHero(); everyPlayer([](CharacterState& p) { p.domainTime = 5.5f; }); },
         "DOMAIN EXPANSION", true},
        {"multi surge", InChapter | InHub | InMatch, [&] { everyPlayer([](CharacterState& p) { p.surgeTime = 5.0f; }); },
         "MULTI SURGE", true},
        {"revving", InChapter | InMatch, [&] { everyPlayer([](CharacterState& p) { p.charging = true; }); },
         "Revving", true},
        {"magic notice", InChapter | InHub | InMatch,
         [&] { g.spellEffects.noticeTime = 1.0f; g.spellEffects.noticeText = "Not enough magic for Stillpoint"; },
         "Not enough magic"},
        {"region banner", InChapter, [&] { g.hudTimers.regionBanner = 3.0f; }, "The Crossroads"},
        {"boss title", InChapter,
         [&]
         {
             g.arenaFights.arenaFight = true;
             g.arenaFights.boss = makeBoss(g.level.arenas.front().boss, g.level);
             g.arenaFights.bossBannerTime = 2.0f;
         },
         nullptr},
        {"guardian beaten", InChapter, [&] { g.arenaFights.beatenArenaNumber = 2; g.arenaFights.portalHintTime = 3.0f; },
         "Guardian beaten!"},
        {"mastery up", InChapter,
         [&]
         {
             g.hudTimers.masteryToastTime = 3.0f;
             g.masteryToast = "Sl MASTERY  Lv 5";
             g.perkText = "NEW: Swift - runs a tenth faster";
         },
         "MASTERY UP!"},
        {"awakening", InChapter | InHub, [&] { g.hudTimers.multiversalBannerTime = 6.0f; }, "MULTIVERSAL"},
        {"puzzle solved", InChapter, [&] { g.hudTimers.puzzleBannerTime = 3.0f; }, "Solved!"},
        {"complexity destroyed", InChapter, [&] { g.hudTimers.complexityBanner = 3.0f; }, "Complexity destroyed!"},
        {"combo payout", InChapter,
         [&] { g.hudTimers.comboTextTime = 2.0f; g.comboText = "Great!   4 in a row   +8 sparks"; }, "Great!"},
        {"hint", InChapter, [&] { g.hudTimers.hintTextTime = 2.0f; g.hintText = "AMBUSH!  Beat every wave to get out"; },
         "AMBUSH!"},
        {"relic found", InChapter,
         [&] { g.hudTimers.relicTextTime = 3.0f; g.relicText = "RELIC FOUND!\nStout Heart: one more heart"; },
         "RELIC FOUND!"},
        {"radio", InChapter | InHub | InMatch, [&] { queueRadioLine(); }, nullptr},
        {"saved", InChapter | InHub | InMatch, [&] { g.hudTimers.savedNoteTime = 2.0f; }, "Progress saved"},
        {"key hint with long keys", InHub,
         [&]
         {
             for (controls::Binding& binding : g.controls.bindings)
                 binding.keys = {key::LShift, key::LControl, key::PageDown};
             g.screenTime = 1.0f;
         },
         "Left Shift"},
        {"chapter title", InChapter, [&] { g.chapterPlay.playTime = 2.0f; }, "Chapter 5"},
        {"era hint", InChapter, [&] { g.chapterPlay.playTime = 5.0f; }, nullptr},
        {"time stopped", InChapter, [&] { g.spellEffects.timeStopTime = 2.0f; }, "Time stopped"},
        {"debug message", InChapter,
         [&]
         {
             g.settings.debug = true;
             g.debugState.debugMessage = "Invincible: on";
             g.debugState.debugMessageTime = 2.0f;
         },
         "Invincible: on"},
        {"puzzle panel", InChapter,
         [&]
         {
             ASSERT_FALSE(g.level.puzzles.empty());
             const int room = g.level.puzzles.front().platform;
             g.localPlayers[0].state.position = g.level.platforms[static_cast<std::size_t>(room)].pos;
         },
         "Puzzle: ", true},
        {"countdown", InMatch, [&] { g.matchPlay.countdown = 2.6f; }, nullptr},
        {"go", InMatch, [&] { g.matchPlay.matchClock = 0.5f; g.mpSession.matchTime = 0.5f; }, nullptr},
        {"knocked out", InMatch, [&] { g.matchPlay.fighter.eliminated = true; g.matchPlay.fighter.lives = 0; }, nullptr},
        {"spun out", InMatch, [&] { g.localPlayers[0].state.spunOutTime = 1.0f; }, nullptr},
        {"finished", InMatch, [&] { g.matchPlay.finished = true; }, nullptr},
        {"ticker", InMatch,
         [&]
         {
             for (const std::string& note : longNotes)
                 g.matchPlay.ticker.push_back({note, 3.0f});
         },
         nullptr},
    };
    const auto chapter = [&](bool split)
    {
        g.splitScreen = split;
        g.enterChapter(4, 0);
        g.chapterPlay.playTime = 30.0f;
    };
    const auto hub = [&](bool split)
    {
        g.splitScreen = split;
        g.enterHourkeep();
        g.screenTime = 10.0f;
    };
    const std::vector<FrozenPlace> places = {
        {"chapter", InChapter, [&] { chapter(false); }},
        {"split chapter", InChapter, [&] { chapter(true); }},
        {"hub", InHub, [&] { hub(false); }},
        {"split hub", InHub, [&] { hub(true); }},
        {"battle", InMatch, [&] { startMatch(mp::modeBattle); }},
        {"race", InMatch, [&] { startMatch(mp::modeRace); }},
        {"together", InMatch, [&] { startMatch(mp::modeTogether); }},
    };
    for (const FrozenPlace& place : places)
    {
        for (const TimedText& text : texts)
        {
            if ((text.places & place.place) == 0u)
                continue;
            const std::string name = std::string(place.name) + ", " + text.name;
            SCOPED_TRACE(name);
            place.enter();
            g.setScreen(Screen::Play);
            text.setUp();
            for (const std::string& fault : hudFaults(g, drawn))
                ADD_FAILURE() << name << " in play: " << fault;
            EXPECT_TRUE(text.shown == nullptr || drewText(drawn, text.shown)) << name;
            if (text.shot)
                renderAndSave(shotName("unfrozen " + name));
            for (const Screen menu : {Screen::Pause, Screen::SpellBook})
            {
                g.switchScreen(menu);
                for (const std::string& fault : hudFaults(g, drawn))
                    ADD_FAILURE() << name << (menu == Screen::Pause ? " under the pause: " : " under the Spell Book: ")
                                  << fault;
                if (menu == Screen::Pause && text.shot)
                    renderAndSave(shotName("frozen " + name));
                g.switchScreen(Screen::Play);
            }
            g.settings.debug = false;
            g.controls.bindings.clear();
            controls::registerActions(g.controls);
            g.hudTimers = HudTimers{};
            g.radio.clear();
            g.mpSession.leave();
            g.matchPlay = MatchPlay{};
            g.hero = 0;
        }
    }
    g.splitScreen = false;
}
