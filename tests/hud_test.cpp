// The play, hub and magic HUDs: layouts per player, fades by countdown, the
// composed lines, and what the overlay draws, recorded through the toolkit's
// draw log with a fake text measure (no GL); under a display one screenshot
// of chapter 0's HUD is saved as hud_chapter0.png in the build folder.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "play/boss.hpp"
#include "play/puzzles.hpp"
#include "draw_log_fixture.hpp"
#include "ui/hud.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"
#include "world/stages.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

TEST(HudLayout, StatusAndMagicFollowThePlayersHalf)
{
    struct Row
    {
        int player;
        bool split;
        float ox, width, heartX, masteryX, x0, pitch, slotWidth;
        int firstKey;
    };
    const Row cases[] = {
        {0, false, 0, 960, 22, 28, 286, 72, 66, 1},
        {0, true, 0, 480, 22, 28, 268, 54, 48, 1},
        {1, true, 480, 480, 820, 710, 748, 54, 48, 7},
    };
    for (const Row& c : cases)
    {
        const StatusLayout status = statusLayout(c.player, c.split);
        EXPECT_EQ(status.ox, c.ox);
        EXPECT_EQ(status.width, c.width);
        EXPECT_EQ(status.heartX, c.heartX);
        EXPECT_EQ(status.masteryX, c.masteryX);
        const MagicLayout magic = magicLayout(c.player, c.split);
        EXPECT_EQ(magic.ox, c.ox);
        EXPECT_EQ(magic.x0, c.x0);
        EXPECT_EQ(magic.pitch, c.pitch);
        EXPECT_EQ(magic.slotWidth, c.slotWidth);
        EXPECT_EQ(magic.firstKey, c.firstKey);
    }
}

// A row of up to six hearts stays inside its player's area: player 2's row is
// pulled left only as far as needed; player 1's row never moves.
TEST(HudLayout, HeartRowsStayInsideTheirArea)
{
    struct Row
    {
        int player;
        bool split;
        int hearts;
        float x;
    };
    const Row cases[] = {
        {0, false, 3, 22}, {0, false, 6, 22}, {0, true, 6, 22},
        {1, true, 3, 820}, {1, true, 4, 798.5f}, {1, true, 6, 722.5f},
    };
    for (const Row& c : cases)
    {
        const StatusLayout layout = statusLayout(c.player, c.split);
        const float x = heartRowX(layout, c.hearts);
        EXPECT_FLOAT_EQ(x, c.x) << c.player << " " << c.hearts;
        EXPECT_LE(x + 38.0f * static_cast<float>(c.hearts - 1) + 1.75f * 18.0f, layout.ox + layout.width);
    }
    // The spark counter keeps its place beside three hearts and drops under more.
    EXPECT_EQ(sparkCounterDrop(3), 0.0f);
    EXPECT_GT(sparkCounterDrop(4), 0.0f);
}

TEST(HudLayout, MasteryBarAndRechargeAndBlackout)
{
    EXPECT_EQ(masteryLine(3, 190).text, "Mastery Lv 3");
    EXPECT_FLOAT_EQ(masteryLine(3, 190).fraction, 0.5f);  // 190 - 60 - 80 = 50 of 100
    EXPECT_EQ(masteryLine(30, 0).text, "Mastery MAX");
    EXPECT_FLOAT_EQ(masteryLine(30, 0).fraction, 1.0f);
    EXPECT_FLOAT_EQ(rechargeDuration(15), 9.0f);
    EXPECT_FLOAT_EQ(rechargeDuration(14), 0.45f);
    EXPECT_FLOAT_EQ(rechargeDuration(0), 1.0f);
    // Darkens over the first half second of the 1.1 s delay, clears over the last 0.6 s.
    EXPECT_FLOAT_EQ(blackoutFade(1.1f), 0.0f);
    EXPECT_NEAR(blackoutFade(0.85f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(blackoutFade(0.6f), 1.0f);
    EXPECT_FLOAT_EQ(blackoutFade(0.3f), 0.5f);
    EXPECT_EQ(fadeAlpha(0.5f), 127);
    EXPECT_EQ(fadeAlpha(3.0f), 255);
}

TEST(HudLines, GuardiansLeftIgnoresTheBossArena)
{
    Level level;
    EXPECT_EQ(guardiansLeft(level), 0);
    level.arenas.resize(1);
    EXPECT_EQ(guardiansLeft(level), 0);
    level.arenas.resize(5);
    EXPECT_EQ(guardiansLeft(level), 4);
    for (int i = 0; i < 4; ++i)
        level.arenas[static_cast<std::size_t>(i)].beaten = true;
    EXPECT_EQ(guardiansLeft(level), 0);

    level.regions.resize(5);
    level.regions[1].name = "Gear Steps";
    level.regions[4].name = "Clock Heart";
    EXPECT_EQ(regionLineText(level, true, 0), "The Crossroads   Guardians 4/4");
    EXPECT_EQ(regionLineText(level, false, 1), "Region 2: Gear Steps   Guardians 4/4");
    EXPECT_EQ(regionLineText(level, false, 4), "Boss region: Clock Heart   Guardians 4/4");
    EXPECT_EQ(regionLineText(level, false, 7), "");
}

TEST(HudLines, BeatenBannerLines)
{
    Level level;
    level.regions.resize(5);
    level.arenas.resize(5);
    level.arenas[0].beaten = true;
    EXPECT_EQ(beatenTitle(1, 5), "Guardian beaten!");
    EXPECT_EQ(beatenTitle(5, 5), "Chapter boss beaten!");
    EXPECT_EQ(beatenSecondLine(level, 1), "3 guardians left. Step into the warp to go back to the Crossroads.");
    for (Arena& arena : level.arenas)
        arena.beaten = true;
    EXPECT_EQ(beatenSecondLine(level, 4),
              "All four guardians are beaten! The way to the boss has risen. Step into the warp.");
    EXPECT_EQ(beatenSecondLine(level, 5), "Step into the portal!");
}

TEST(HudLines, DebugInfoDoorsAndSpellNames)
{
    EXPECT_EQ(debugInfoLine(60.0f, {1.0f, 2.25f, -3.0f}, 0, 5, -1, 1.0f),
              "fps 60.0   pos 1.0, 2.2, -3.0   act 1   platform 5   boss none   x1.0");
    EXPECT_EQ(debugInfoLine(30.0f, {}, 2, -1, 3, 0.5f),
              "fps 30.0   pos 0.0, 0.0, 0.0   act 3   platform -1   boss 3 hp   x0.5");
    // Three cases done: door 5 locked, door 3 open, door 2 closed; No Save: open.
    EXPECT_EQ(doorStatusLine(5, 4, 3), "Locked: close case 5 first");
    EXPECT_EQ(doorStatusLine(3, 4, 3), "Open. Walk in to take the case");
    EXPECT_EQ(doorStatusLine(2, 4, 3), "Closed. Walk in to play it again");
    EXPECT_EQ(doorStatusLine(2, 20, -1), "Open. Walk in to take the case");
    EXPECT_FLOAT_EQ(relationFill(-5), 0.0f);
    EXPECT_FLOAT_EQ(relationFill(10), 1.0f);
    EXPECT_EQ(slotSpellName("Sigil Bolt"), "Sigil");
    EXPECT_EQ(slotSpellName("Kaleidofold"), "Kaleidofold");
    EXPECT_EQ(slotSpellName("Thousand Selves"), "Thousand");
}

TEST(HudChallenges, PruningVignetteDarkensAsTheWaveClosesIn)
{
    EXPECT_FLOAT_EQ(pruningStrength(16.0f), 0.0f);
    EXPECT_FLOAT_EQ(pruningStrength(2.0f), 0.97f);
    EXPECT_FLOAT_EQ(pruningStrength(-5.0f), 0.97f);
    const sf::VertexArray ring = buildVignette(720.0f, 240.0f, 260.0f, 0.97f);
    ASSERT_EQ(ring.getVertexCount(), 98u);
    EXPECT_EQ(ring[0].color.a, 86);
    EXPECT_EQ(ring[1].color.a, 255);
    // Angle 0: the inner vertex at a sixth or so of 260, the outer at the half's edge.
    EXPECT_NEAR(ring[0].position.x - 720.0f, (1.0f - 0.85f * 0.97f) * 260.0f, 1e-3f);
    EXPECT_NEAR(ring[1].position.x - 720.0f, 250.0f, 1e-3f);
    EXPECT_EQ(buildKaleidofold(1.0f, 0.0f).getVertexCount(), 36u);
}

TEST(HudChallenges, PuzzleStatusLines)
{
    Level level;
    level.puzzles.resize(4);
    Puzzle& switches = level.puzzles[0];
    switches.type = PuzzleSwitches;
    switches.lit = {true, false, true};
    EXPECT_EQ(puzzleStatusLine(level, 0), "2 / 3 switches");
    switches.countdown = 12.2f;
    EXPECT_EQ(puzzleStatusLine(level, 0), "2 / 3 switches   13s");
    Puzzle& waves = level.puzzles[1];
    waves.type = PuzzleWaves;
    waves.waves = 3;
    EXPECT_EQ(puzzleStatusLine(level, 1), "Step in to start");
    waves.waveRunning = true;
    Enemy guard;
    guard.group = 1;
    level.enemies = {guard, guard, Enemy{}};
    EXPECT_EQ(puzzleStatusLine(level, 1), "Wave 1 / 3   2 left");
    Puzzle& crystals = level.puzzles[2];
    crystals.type = PuzzleCrystals;
    crystals.order = {0, 2, 1, 3};
    crystals.timer = 0.0f;
    EXPECT_EQ(puzzleStatusLine(level, 2), "Watch...");
    crystals.timer = -1.0f;
    crystals.step = 1;
    EXPECT_EQ(puzzleStatusLine(level, 2), "1 / 4");
    level.puzzles[3].type = PuzzleShards;
    level.puzzles[3].shardTaken = {true, false, false};
    EXPECT_EQ(puzzleStatusLine(level, 3), "1 / 3 fragments");
}

TEST(HudChallenges, CrossingWithOnePlatformDoesNotDivideByZero)
{
    Level level;
    const int platform = level.addPlatform({10.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0.0f, false, KindStatic);
    level.pendulums.resize(2);
    level.pendulums[0].platform = platform;
    level.pendulums[1].platform = platform;
    Complexity complexity;
    EXPECT_FALSE(nearCrossing(level, complexity, 10.0f, 0.0f));
    complexity.pendulums = {0, 1};
    EXPECT_TRUE(nearCrossing(level, complexity, 10.0f, 0.0f));
    EXPECT_FALSE(nearCrossing(level, complexity, 10.0f, 30.0f));
    EXPECT_STREQ(complexityLabel(0.2f), "The timelines are in step");
    EXPECT_STREQ(complexityLabel(0.7f), "The timelines are tearing!");
}

namespace
{

// A game on chapter 0 whose toolkit draws into a log, measuring every text
// as half a pixel size per byte wide.
class HudTest : public DrawLogTest
{
protected:

    void SetUp() override
    {
        game.level = buildLevel(0);
        game.screen = Screen::Play;
        game.chapterPlay.playTime = 30.0f;
        game.selectPlayerView(0);
    }

    std::vector<DrawnItem> drawHud()
    {
        drawn.clear();
        game.drawPlayHud();
        return drawn;
    }

    const DrawnItem* text(const std::string& start) const { return textStartingWith(start); }

    std::vector<DrawnItem> ofKind(char kind)
    {
        std::vector<DrawnItem> items;
        for (const DrawnItem& item : drawn)
            if (item.kind == kind)
                items.push_back(item);
        return items;
    }
};

} // namespace

TEST_F(HudTest, HubDrawsOnlyTheHubOverlay)
{
    game.hubState.inHourkeep = true;
    game.chapterPlay.sparks = 7;
    drawHud();
    EXPECT_NE(text("The Hourkeep"), nullptr);
    EXPECT_EQ(text("7"), nullptr);               // no spark counter
    EXPECT_EQ(text("Cases closed"), nullptr);    // the No Save game
    EXPECT_TRUE(ofKind('h').empty());            // no hearts
    const DrawnItem* ozz = text("Warden Ozz");
    ASSERT_NE(ozz, nullptr);
    EXPECT_EQ(ozz->position, sf::Vector2f(740.0f, 92.0f));

    game.currentSave = 0;
    game.saves[0].casesDone = 6;
    game.saves[0].choice = 2;
    drawHud();
    ASSERT_NE(text("Cases closed"), nullptr);
    EXPECT_EQ(text("Cases closed")->text, "Cases closed: 6 / 20     You kept the Mainline");

    // Standing at door 8 (Case 9) with six cases done: locked.
    game.level = buildHubStage();
    game.activeCharacter->state.position = {23.0f * std::sin(8.0f * 3.14159265f / 10.0f + 3.14159265f), 0.0f,
                                            23.0f * std::cos(8.0f * 3.14159265f / 10.0f + 3.14159265f)};
    drawHud();
    ASSERT_NE(text("Case 9: "), nullptr);
    EXPECT_NE(text("Locked: close case 8 first"), nullptr);
}

TEST_F(HudTest, SplitScreenDrawsTwoPanelsAndBannersPerHalf)
{
    game.splitScreen = true;
    game.hudTimers.regionBanner = 2.0f;
    game.localPlayers[1].state.respawnDelay = 0.3f;
    drawHud();
    std::vector<float> heartXs;
    for (const DrawnItem& heart : ofKind('h'))
        heartXs.push_back(heart.position.x);
    EXPECT_EQ(heartXs, (std::vector<float>{22.0f, 60.0f, 98.0f, 820.0f, 858.0f, 896.0f}));
    EXPECT_NE(text("P2"), nullptr);
    EXPECT_EQ(text("P2")->position, sf::Vector2f(816.0f, 44.0f));
    bool divider = false;
    bool halfBlackout = false;
    for (const DrawnItem& rect : ofKind('r'))
    {
        divider = divider || (rect.position == sf::Vector2f(478.5f, -200.0f) && rect.size.x == 3.0f);
        halfBlackout = halfBlackout || (rect.position == sf::Vector2f(480.0f, -200.0f) && rect.size.x == 480.0f &&
                                        rect.fill.a == 127);
    }
    EXPECT_TRUE(divider);
    EXPECT_TRUE(halfBlackout);
    // Each half shows the banner in its own column.
    std::vector<float> crossroads;
    for (const DrawnItem& item : ofKind('t'))
        if (item.text == "The Crossroads")
            crossroads.push_back(item.position.x);
    EXPECT_EQ(crossroads, (std::vector<float>{240.0f, 720.0f}));
    EXPECT_EQ(game.activeIndex, 0);  // player 1 is current again
}

TEST_F(HudTest, ChapterTitleAndHintsFadeByPlayTime)
{
    game.chapterPlay.playTime = 3.5f;
    drawHud();
    ASSERT_NE(text("Chapter 1"), nullptr);
    EXPECT_EQ(text("Chapter 1")->fill.a, 191);  // min(0.5 * 1.5, 1)
    ASSERT_NE(text("WASD move"), nullptr);
    EXPECT_EQ(text("WASD move")->textSize, 13u);
    EXPECT_EQ(text(eraHint(game.level.era))->fill.a, 255);

    game.chapterPlay.playTime = 8.5f;
    drawHud();
    EXPECT_EQ(text("Chapter 1"), nullptr);
    EXPECT_EQ(text(eraHint(game.level.era))->fill.a, 127);

    game.chapterPlay.playTime = 2.0f;
    game.chapterPlay.startRegion = 2;
    drawHud();
    EXPECT_EQ(text("Chapter 1"), nullptr);
    game.arenaFights.arenaFight = true;
    drawHud();
    EXPECT_EQ(text(eraHint(game.level.era)), nullptr);
}

TEST_F(HudTest, BossBarPipsFollowHitPoints)
{
    Boss boss = makeBoss(game.level.arenas.back().boss, game.level);
    const int hits = boss.info().hits;
    boss.hp = 2;
    boss.state = BossMove;
    game.arenaFights.boss = boss;
    drawHud();
    std::vector<DrawnItem> pips;
    for (const DrawnItem& rect : ofKind('r'))
        if (rect.position.y == 44.0f)
            pips.push_back(rect);
    ASSERT_EQ(static_cast<int>(pips.size()), hits);
    const float width = 360.0f / static_cast<float>(hits);
    for (int k = 0; k < hits; ++k)
    {
        EXPECT_FLOAT_EQ(pips[static_cast<std::size_t>(k)].position.x, 302.0f + static_cast<float>(k) * width);
        EXPECT_FLOAT_EQ(pips[static_cast<std::size_t>(k)].size.x, width - 4.0f);
        EXPECT_EQ(pips[static_cast<std::size_t>(k)].fill, k < 2 ? sf::Color(255, 80, 90) : sf::Color(255, 255, 255, 40));
    }
    EXPECT_NE(text(boss.info().name), nullptr);

    // Worn out: the weak-spot line blinks by thirds of a second.
    game.arenaFights.boss->state = BossWornOut;
    game.time = 0.2f;
    drawHud();
    EXPECT_NE(text("Weak spot open!"), nullptr);
    game.time = 0.4f;
    drawHud();
    EXPECT_EQ(text("Weak spot open!"), nullptr);
}

TEST_F(HudTest, MagicSlotsShowCostCooldownAndEmptySlots)
{
    game.currentSave = 0;
    game.saves[0].casesDone = 10;
    game.saves[0].spells = {0, 4, -1};
    game.localPlayers[0].state.magic = 40.0f;
    drawHud();
    std::vector<DrawnItem> glyphs = ofKind('g');
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].fill.a, 255);  // Sigil Bolt costs 12
    EXPECT_EQ(glyphs[1].fill.a, 89);   // Stillpoint costs 45
    EXPECT_EQ(glyphs[0].position, sf::Vector2f(286.0f + 33.0f, 494.0f));
    EXPECT_NE(text("empty"), nullptr);
    EXPECT_NE(text("Magic 40"), nullptr);
    bool meter = false;
    for (const DrawnItem& rect : ofKind('r'))
        meter = meter || (rect.position == sf::Vector2f(286.0f, 460.0f) && rect.size.x == 84.0f);
    EXPECT_TRUE(meter);
    EXPECT_EQ(text("Multi"), nullptr);  // multiversal magic not learned
}

TEST_F(HudTest, DebugPanelGreysOutOutsideTheNoSaveGame)
{
    game.settings.debug = true;
    game.debugState.debugPanel = true;
    game.debugState.showInfo = true;
    game.currentSave = 0;
    drawHud();
    ASSERT_NE(text("Debug: only in No Save games"), nullptr);
    EXPECT_EQ(text(debugPanelLabels(game.controls)[0])->fill, sf::Color(160, 160, 170));
    EXPECT_EQ(text("fps "), nullptr);

    game.currentSave = -1;
    game.debugState.invincible = true;
    drawHud();
    ASSERT_NE(text("Debug  (F1 to close)"), nullptr);
    EXPECT_NE(text("fps "), nullptr);
    bool litRow = false;
    for (const DrawnItem& rect : ofKind('r'))
        litRow = litRow || (rect.position == sf::Vector2f(14.0f, 96.0f) && rect.fill == sf::Color(255, 210, 90, 90));
    EXPECT_TRUE(litRow);
}

TEST_F(HudTest, RegionLineMovesDownUnderAShield)
{
    game.chapterPlay.atCrossroads = true;
    drawHud();
    ASSERT_NE(text("The Crossroads   Guardians"), nullptr);
    EXPECT_EQ(text("The Crossroads   Guardians")->position.y, 60.0f);
    game.localPlayers[0].state.shield = true;
    drawHud();
    EXPECT_EQ(text("The Crossroads   Guardians")->position.y, 80.0f);
    EXPECT_NE(text("Shield"), nullptr);
}

TEST_F(HudTest, MasteryToastFadesAndGrowsForAPerk)
{
    game.hudTimers.masteryToastTime = 0.25f;
    game.masteryToast = "Sl MASTERY  Lv 3";
    game.chapterPlay.lostSecondTaken = true;
    drawHud();
    ASSERT_NE(text("MASTERY UP!  Sl MASTERY  Lv 3"), nullptr);
    EXPECT_EQ(text("MASTERY UP!")->fill.a, 127);
    EXPECT_EQ(text("MASTERY UP!")->outline.a, 200);
    EXPECT_EQ(text("Lost Second found!")->align, alignRight);
    const auto panelHeight = [&]
    {
        for (const DrawnItem& rect : ofKind('r'))
            if (rect.position == sf::Vector2f(200.0f, 160.0f))
                return rect.size.y;
        return 0.0f;
    };
    EXPECT_EQ(panelHeight(), 44.0f);
    game.perkText = "NEW: Air Dash - dash once in the air";
    drawHud();
    EXPECT_EQ(panelHeight(), 72.0f);
    EXPECT_NE(text("NEW: Air Dash"), nullptr);
}

// The pause menu stands over the frozen HUD: no button, with the widest rim
// a button gets (the cursor's), meets a text the HUD drew, in a chapter, the
// hub or a match.
TEST_F(HudTest, PauseMenuKeepsClearOfTheFrozenHud)
{
    struct Row
    {
        const char* name;
        bool hub;
        bool match;
    };
    const Row cases[] = {{"chapter", false, false}, {"hub", true, false}, {"match", false, true}};
    for (const Row& c : cases)
    {
        game.hubState.inHourkeep = c.hub;
        game.matchPlay.inMatch = c.match;
        game.screen = Screen::Pause;
        const std::vector<DrawnItem> hud = drawHud();
        game.buildMenu();
        for (const Button& button : game.buttons)
        {
            const float rim = 3.0f;
            for (const DrawnItem& item : hud)
            {
                const sf::FloatRect& area = item.area;
                const bool meets = compat::rectLeft(area) < button.x + button.width + rim &&
                                   compat::rectLeft(area) + compat::rectWidth(area) > button.x - rim &&
                                   compat::rectTop(area) < button.y + button.height + rim &&
                                   compat::rectTop(area) + compat::rectHeight(area) > button.y - rim;
                EXPECT_FALSE(item.kind == 't' && !item.text.empty() && meets)
                    << c.name << ": " << button.label << " meets " << item.text;
            }
        }
    }
}

// A player's view that fades dark after a fall takes every text over it
// along: the black-out is drawn after them all.
TEST_F(HudTest, BlackoutAfterAFallCoversTheHudTexts)
{
    game.chapterPlay.playTime = 5.0f;
    for (const bool split : {false, true})
    {
        game.splitScreen = split;
        const int faller = split ? 1 : 0;
        game.localPlayers[static_cast<std::size_t>(faller)].state.respawnDelay = 0.8f;
        drawHud();
        ASSERT_NE(text(split ? "P2: arrows" : "WASD move"), nullptr);
        const float left = split ? 480.0f : -200.0f;
        std::size_t blackout = drawn.size();
        for (std::size_t i = 0; i < drawn.size(); ++i)
        {
            if (drawn[i].kind == 'r' && drawn[i].position == sf::Vector2f(left, -200.0f) && drawn[i].fill.r == 0 &&
                drawn[i].fill.a == 153)
                blackout = i;
        }
        ASSERT_LT(blackout, drawn.size()) << split;
        for (std::size_t i = blackout; i < drawn.size(); ++i)
        {
            const DrawnItem& item = drawn[i];
            const bool inView = !split || compat::rectLeft(item.area) >= 480.0f;
            EXPECT_FALSE(item.kind == 't' && inView) << split << ": " << item.text << " drawn over the black-out";
        }
        game.localPlayers[static_cast<std::size_t>(faller)].state.respawnDelay = 0.0f;
    }
}

// A banner is fitted by the measure it is drawn with, outline included: its
// lines share one size, each stays inside the width, and the height it
// reports is the one its lines take.
TEST_F(HudTest, BannersFitWithTheirOutline)
{
    struct Row
    {
        const char* name;
        std::string text;
        unsigned size;
        float outlineThickness;
        float width;
        std::vector<std::string> lines;
        unsigned fittedSize;
    };
    const Row cases[] = {
        {"fits with its outline", "Guardian", 20, 2.0f, 90.0f, {"Guardian"}, 20},
        {"the outline costs a size", "abcdefghij", 20, 2.0f, 100.0f, {"abcdefghij"}, 19},
        {"wraps at a fifth smaller, not below", "aaaaa bbbbb", 20, 2.0f, 90.0f, {"aaaaa", "bbbbb"}, 16},
        {"a word too wide takes every line down", "abcdefghij klm", 20, 3.0f, 82.0f, {"abcdefghij", "klm"}, 15},
        {"a word too wide at the floor is cut", "abcdefghijklmnopqrstuvwxyz ab", 20, 2.0f, 80.0f,
         {"abcdefghij" + std::string(ellipsis), "ab"}, 11},
    };
    for (const Row& c : cases)
    {
        drawn.clear();
        const float extra = game.drawBannerText(c.text, {480.0f, 100.0f}, c.size, sf::Color::White,
                                                c.outlineThickness, sf::Color::Black, c.width);
        const std::vector<DrawnItem> texts = ofKind('t');
        std::vector<std::string> lines;
        for (const DrawnItem& item : texts)
        {
            lines.push_back(item.text);
            EXPECT_EQ(item.textSize, c.fittedSize) << c.name << ": " << item.text;
            EXPECT_LE(compat::rectWidth(item.area), c.width) << c.name << ": " << item.text;
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        ASSERT_FALSE(texts.empty()) << c.name;
        EXPECT_FLOAT_EQ(texts.back().position.y - texts.front().position.y, extra) << c.name;
    }
}

// Chapter 0 a couple of seconds in, with a boss bar and a few timers up, drawn
// with the real font over the world; the PNG is there to be looked at.
TEST_F(HudTest, ChapterZeroScreenshot)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; run under xvfb-run";
    sf::RenderTexture texture;
    ASSERT_TRUE(compat::makeRenderTexture(texture, 1280, 720, sf::ContextSettings(24)));
    ASSERT_TRUE(compat::openFont(game.font, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    game.textMeasure = nullptr;
    game.drawLog = nullptr;
    game.level.spice();
    for (Character& character : game.localPlayers)
    {
        character.state.position = game.level.start;
        character.camera.target = game.level.start + Vec3{0, 1.4f, 0};
    }
    game.chapterPlay.playTime = 2.0f;
    game.time = 2.0f;
    game.chapterPlay.sparks = 12;
    game.hudTimers.regionBanner = 0.0f;
    game.localPlayers[0].state.hearts = 2;
    Boss boss = makeBoss(game.level.arenas.back().boss, game.level);
    boss.state = BossMove;
    boss.magicWear = 1.5f;
    game.arenaFights.boss = boss;
    game.radio.push_back(RadioLine{"Warden Ozz", "Welcome to the wheel. Find the guardians and keep moving."});
    game.radioTime = 1.0f;
    game.target = &texture;
    game.render();
    texture.display();
    const sf::Image image = texture.getTexture().copyToImage();
    EXPECT_TRUE(image.saveToFile("hud_chapter0.png"));
    // The boss panel's dark fill sits at the top centre, left of the name.
    const sf::Color panel = compat::getPixel(image, 420, 30);
    EXPECT_LT(panel.r + panel.g + panel.b, 200);
    game.target = nullptr;
}

// Text in a font that never opened is measured as empty glyphs and draws
// nothing: the frame goes on instead of the game stopping.
TEST_F(HudTest, TextWithoutAFontDrawsNothing)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; run under xvfb-run";
    sf::RenderTexture texture;
    ASSERT_TRUE(compat::makeRenderTexture(texture, 64, 64, sf::ContextSettings(24)));
    game.textMeasure = nullptr;
    const sf::Color background(10, 20, 30);
    texture.clear(background);
    game.target = &texture;
    const sf::FloatRect placed =
        game.drawText("Pause", {32.0f, 8.0f}, 19, sf::Color::White, alignCentre, 2.0f, sf::Color::Black);
    game.drawTextUnrounded("Paused", {32.0f, 40.0f}, 19, sf::Color::White, alignLeft, 0.0f, sf::Color::Black);
    game.target = nullptr;
    texture.display();
    // Centred on its 2-pixel outline box: x = 32 - (-2 + 1), then the box is placed.
    EXPECT_EQ(placed, sf::FloatRect({31.0f, 25.0f}, {2.0f, 0.0f}));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].area, sf::FloatRect({32.0f, 59.0f}, {0.0f, 0.0f}));
    const sf::Image image = texture.getTexture().copyToImage();
    int touched = 0;
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            touched += compat::getPixel(image, x, y) == background ? 0 : 1;
    EXPECT_EQ(touched, 0);
}

// The panel of the puzzle room the player stands in: its kind, its hint and
// its status; a solved room shows none.
TEST_F(HudTest, PuzzlePanelShowsTheRoomUnderThePlayer)
{
    standInWavesRoom(game);
    drawHud();
    ASSERT_NE(text("Puzzle: "), nullptr);
    EXPECT_EQ(text("Puzzle: ")->text, "Puzzle: Brawl");
    // The panel takes the free place nearest (180, 70), under the compass
    // and the region line here; its lines keep their places on it.
    const float top = text("Puzzle: ")->position.y - 4.0f;
    EXPECT_GE(top, 70.0f);
    EXPECT_EQ(text("Puzzle: ")->position.x, 480.0f);
    ASSERT_NE(text(puzzleHint(PuzzleWaves, false)), nullptr);
    EXPECT_EQ(text(puzzleHint(PuzzleWaves, false))->position, sf::Vector2f(480.0f, top + 30.0f));
    ASSERT_NE(text("Step in to start"), nullptr);
    EXPECT_EQ(text("Step in to start")->position, sf::Vector2f(480.0f, top + 52.0f));

    // A timed Switches room gets the timed hint.
    game.level.puzzles.back().type = PuzzleSwitches;
    game.level.puzzles.back().timeLimit = 20.0f;
    drawHud();
    EXPECT_NE(text(puzzleHint(PuzzleSwitches, true)), nullptr);
    EXPECT_EQ(text(puzzleHint(PuzzleSwitches, false)), nullptr);

    game.level.puzzles.back().solved = true;
    drawHud();
    EXPECT_EQ(text("Puzzle: "), nullptr);
}

// The drift meter: one crossing at a time, only the first running and
// unsettled one near the player, and never while its knots show or an exposed
// heart is close.
TEST_F(HudTest, ComplexityMeterShowsTheNearRunningCrossing)
{
    Level& level = game.level;
    const auto addCrossing = [&](float z)
    {
        Complexity complexity;
        for (float x : {300.0f, 320.0f})
        {
            Pendulum pendulum;
            pendulum.platform = level.addPlatform({x, 0.0f, z}, 3.0f, 3.0f, 0.0f, false, KindStatic);
            complexity.pendulums.push_back(static_cast<int>(level.pendulums.size()));
            level.pendulums.push_back(pendulum);
        }
        complexity.clock = 1.0f;
        complexity.centre = {310.0f, 0.0f, z};
        level.complexities.push_back(complexity);
    };
    level.complexities.clear();
    addCrossing(500.0f);  // far away: skipped
    addCrossing(0.0f);
    addCrossing(5.0f);    // also near, but only the first near one counts
    game.activeCharacter->state.position = {310.0f, 0.0f, 2.0f};
    const auto meters = [&]
    {
        int count = 0;
        for (const DrawnItem& item : ofKind('t'))
            count += item.text.rfind("COMPLEXITY  ", 0) == 0 && item.text.rfind("COMPLEXITY   ", 0) != 0 ? 1 : 0;
        return count;
    };

    drawHud();
    ASSERT_EQ(meters(), 1);
    EXPECT_EQ(text("COMPLEXITY  ")->text, "COMPLEXITY  0%   The timelines are in step");
    EXPECT_EQ(text("COMPLEXITY  ")->fill, sf::Color(120, 255, 200));

    Pendulum& swinging = level.pendulums[static_cast<std::size_t>(level.complexities[1].pendulums[1])];
    swinging.theta1[0] = 1.5;  // the near crossing's timelines apart
    drawHud();
    ASSERT_NE(text("COMPLEXITY  "), nullptr);
    EXPECT_EQ(text("COMPLEXITY  ")->text, "COMPLEXITY  100%   The timelines are tearing!");
    // The bar lies 24 under the line, wherever the pair found its place.
    const float lineY = text("COMPLEXITY  ")->position.y;
    bool fullBar = false;
    for (const DrawnItem& rect : ofKind('r'))
        fullBar = fullBar || (rect.position == sf::Vector2f(322.0f, lineY + 24.0f) && rect.size.x == 316.0f &&
                              rect.fill == sf::Color(255, 80, 120));
    EXPECT_TRUE(fullBar);

    level.complexities[1].settled = true;  // settled: the next near one shows
    swinging.theta1[0] = 0.0;
    drawHud();
    ASSERT_EQ(meters(), 1);
    EXPECT_EQ(text("COMPLEXITY  ")->text, "COMPLEXITY  0%   The timelines are in step");

    game.chapterPlay.complexityNear = 0.05f;
    drawHud();
    EXPECT_EQ(meters(), 0);
    game.chapterPlay.complexityNear = 0.0f;
    level.complexities[2].clock = 0.0f;  // not running yet
    drawHud();
    EXPECT_EQ(meters(), 0);
    level.complexities[2].clock = 1.0f;
    level.complexities[2].discovered = true;  // knots shown: the counter instead
    drawHud();
    ASSERT_EQ(meters(), 0);
    EXPECT_NE(text("COMPLEXITY   knots left: 8 / 8"), nullptr);
}

// While a radio line fades in, its texts' dark rims fade with them and the
// panel: nothing of the box is drawn more opaque than the box itself.
TEST_F(HudTest, RadioBoxFadesInWithItsOutlines)
{
    game.radio.push_back(RadioLine{"Warden Ozz", "Welcome to the wheel. Find the guardians and keep moving."});
    for (float shown : {0.0f, 0.05f, 0.2f, 1.0f})
    {
        game.radioTime = shown;
        drawn.clear();
        game.drawRadio();
        const int alpha = fadeAlpha(std::min(4.0f * shown, 1.0f));
        ASSERT_GE(drawn.size(), 3u);
        for (const DrawnItem& item : drawn)
        {
            if (item.kind != 't')
                continue;
            EXPECT_LE(item.outline.a, alpha) << shown << " " << item.text;
            EXPECT_LE(item.fill.a, alpha) << shown << " " << item.text;
        }
    }
}

// With split screen every banner shows in each player's half, inside it: none
// runs across the divider.
TEST_F(HudTest, SplitScreenBannersStayInTheirHalves)
{
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
        std::string start;  // the banner's first words
    };
    const Row rows[] = {
        {"beaten banner", [&] { game.arenaFights.beatenArenaNumber = 1; game.arenaFights.portalHintTime = 3.0f; },
         "Guardian beaten!"},
        {"relic message", [&] { game.hudTimers.relicTextTime = 2.0f; game.relicText = "RELIC FOUND!   3 / 60"; },
         "RELIC FOUND!"},
        {"awakening", [&] { game.hudTimers.multiversalBannerTime = 5.0f; }, "MULTIVERSAL"},
        {"mastery toast", [&] { game.hudTimers.masteryToastTime = 3.0f; game.masteryToast = "Sl MASTERY  Lv 3"; },
         "MASTERY UP!"},
        {"chapter title", [&] { game.chapterPlay.playTime = 2.0f; }, caseTable()[0].title},
    };
    for (const Row& row : rows)
    {
        SetUp();
        game.hudTimers = HudTimers{};
        game.arenaFights = ArenaFights{};
        game.splitScreen = true;
        row.setUp();
        drawHud();
        std::vector<DrawnItem> copies;
        for (const DrawnItem& item : ofKind('t'))
            if (item.text.rfind(row.start, 0) == 0)
                copies.push_back(item);
        ASSERT_EQ(copies.size(), 2u) << row.name;
        const float left = compat::rectLeft(copies[0].area);
        const float right = compat::rectLeft(copies[1].area) + compat::rectWidth(copies[1].area);
        EXPECT_LE(left + compat::rectWidth(copies[0].area), 478.5f) << row.name;
        EXPECT_GE(compat::rectLeft(copies[1].area), 481.5f) << row.name;
        EXPECT_GE(left, 0.0f) << row.name;
        EXPECT_LE(right, 960.0f) << row.name;
    }
}

// A title card introduces a fight: once its boss is down the card is over and
// the beaten banner has the middle of the screen to itself.
TEST_F(HudTest, TitleCardEndsWhenItsBossIsDown)
{
    Boss boss = makeBoss(game.level.arenas.front().boss, game.level);
    boss.state = BossMove;
    game.arenaFights.boss = boss;
    game.arenaFights.bossBannerTime = 2.0f;
    drawHud();
    EXPECT_NE(text(boss.info().title), nullptr);
    for (BossState state : {BossDown, BossGone})
    {
        game.arenaFights.boss->state = state;
        game.arenaFights.beatenArenaNumber = 1;
        game.arenaFights.portalHintTime = 3.0f;
        drawHud();
        EXPECT_EQ(text(boss.info().title), nullptr);
        EXPECT_NE(text("Guardian beaten!"), nullptr);
    }
}

// A text fading out takes its dark rim with it, or the rim alone stays on
// screen as a shadow of the text over whatever comes next.
TEST_F(HudTest, FadingTextsFadeTheirRims)
{
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
        std::string start;
    };
    const Row rows[] = {
        {"relic message", [&] { game.hudTimers.relicTextTime = 0.3f; game.relicText = "RELIC FOUND!   3 / 60"; },
         "RELIC FOUND!"},
        {"payout", [&] { game.hudTimers.comboTextTime = 0.2f; game.comboText = "Great!   4 in a row"; }, "Great!"},
        {"hint", [&] { game.hudTimers.hintTextTime = 0.1f; game.hintText = "AMBUSH!  Beat every wave"; }, "AMBUSH!"},
        {"era hint", [&] { game.chapterPlay.playTime = 8.6f; }, eraHint(game.level.era).substr(0, 10)},
        {"magic notice", [&] { game.spellEffects.noticeTime = 0.2f; game.spellEffects.noticeText = "Not enough magic"; },
         "Not enough magic"},
    };
    for (const Row& row : rows)
    {
        SetUp();
        game.hudTimers = HudTimers{};
        game.spellEffects.noticeTime = 0.0f;
        row.setUp();
        drawHud();
        const DrawnItem* faded = text(row.start);
        ASSERT_NE(faded, nullptr) << row.name;
        EXPECT_LT(faded->fill.a, 200) << row.name;
        EXPECT_LE(faded->outline.a, faded->fill.a) << row.name;
    }
}

// A timed text that finds no free place waits for one: it is not drawn and
// its seconds stand still, then it shows in full once a place frees. Here the
// radio has no room while the debug panel holds its column, and a tall relic
// message none under the compass strip.
TEST_F(HudTest, TextWithNoPlaceWaitsWithItsSecondsKept)
{
    const float frame = 1.0f / 60.0f;
    const auto play = [&](int frames)
    {
        for (int i = 0; i < frames; ++i)
            game.update(frame);
    };
    game.settings.debug = true;
    game.debugState.debugPanel = true;
    game.radio.push_back({"Warden Ozz", "The guardians wait at the end of each region."});
    play(120);
    ASSERT_EQ(game.radio.size(), 1u);
    EXPECT_EQ(game.radioTime, 0.0f);
    game.debugState.debugPanel = false;
    play(60);
    EXPECT_NEAR(game.radioTime, 1.0f, 1e-3f);
    game.radio.clear();

    game.relicText = "RELIC FOUND!   3 / 60";
    for (int line = 0; line < 17; ++line)
        game.relicText += "\nPerk line " + std::to_string(line);
    game.hudTimers.relicTextTime = 2.0f;
    play(120);
    EXPECT_FLOAT_EQ(game.hudTimers.relicTextTime, 2.0f);
    drawHud();
    EXPECT_EQ(text("RELIC FOUND!"), nullptr);
    // Without the compass (a level of four arenas has none) it finds its place.
    game.level.arenas.pop_back();
    play(60);
    EXPECT_NEAR(game.hudTimers.relicTextTime, 1.0f, 1e-3f);
    drawHud();
    EXPECT_NE(text("RELIC FOUND!"), nullptr);
}

// The play step works out the HUD's layout before the players move: it opens
// each player's view as drawing does, and leaves this step's input and a
// camera just turned (by a scenario, say) as they were.
TEST_F(HudTest, LayoutInThePlayStepKeepsTheStepsInput)
{
    game.splitScreen = true;
    game.radio.push_back({"Warden Ozz", "The guardians wait at the end of each region."});
    game.input = PlayerInput{};
    game.input.moveY = 1.0f;
    game.input.jumpPressed = true;
    game.camera.yaw = 1.25f;
    game.updateHudWaits();
    EXPECT_EQ(game.input.moveY, 1.0f);
    EXPECT_TRUE(game.input.jumpPressed);
    EXPECT_EQ(game.camera.yaw, 1.25f);
    EXPECT_EQ(game.activeIndex, 0);
}

// The headlines read one at a time: a fight's beaten banner goes on showing
// while the next fight's title card waits, its seconds kept, and a mastery
// toast won in the same fight waits its turn as well.
TEST_F(HudTest, HeadlinesTakeTheirTurns)
{
    Boss next = makeBoss(game.level.arenas[1].boss, game.level);
    next.state = BossMove;
    game.arenaFights.boss = next;
    game.arenaFights.bossBannerTime = 3.0f;
    game.arenaFights.beatenArenaNumber = 1;
    game.arenaFights.portalHintTime = 2.0f;
    game.hudTimers.masteryToastTime = 4.0f;
    game.masteryToast = "Sl MASTERY  Lv 3";
    drawHud();
    EXPECT_NE(text("Guardian beaten!"), nullptr);
    EXPECT_EQ(text(next.info().title), nullptr);
    EXPECT_EQ(text("MASTERY UP!"), nullptr);
    game.updateHudWaits();
    EXPECT_TRUE(game.hudTimers.waits(HudNote::BossTitle));
    EXPECT_TRUE(game.hudTimers.waits(HudNote::MasteryToast));
    EXPECT_FALSE(game.hudTimers.waits(HudNote::BeatenBanner));

    game.arenaFights.portalHintTime = 0.0f;
    drawHud();
    EXPECT_NE(text(next.info().title), nullptr);
    EXPECT_EQ(text("MASTERY UP!"), nullptr);
    game.arenaFights.bossBannerTime = 0.0f;
    drawHud();
    EXPECT_NE(text("MASTERY UP!"), nullptr);
}

// The bridge line shows for any hero turned back at the sunk bridge, not only
// for the golden hero whose flight it stops.
TEST_F(HudTest, BridgeLineShowsForEveryHero)
{
    game.bridgeMessage = "The bridge isn't up yet - beat the guardian first!";
    for (const int heroIndex : {0, 3, 5})
    {
        SCOPED_TRACE(heroIndex);
        game.hero = heroIndex;
        game.localPlayers[0].hero = heroIndex;
        game.hudTimers.bridgeMessageTime = 2.0f;
        drawHud();
        EXPECT_NE(text("The bridge isn't up yet"), nullptr);
        game.hudTimers.bridgeMessageTime = 0.0f;
        drawHud();
        EXPECT_EQ(text("The bridge isn't up yet"), nullptr);
    }
}

// With split screen a text that is one player's shows in that player's half
// only, inside it: the bridge line of the player turned back, player 1's
// magic notice, the hint of player 1's first shield block, the puzzle panel
// of the room under player 1 and the drift meter of the crossing near player
// 1. A text for both players shows once in each half.
TEST_F(HudTest, SplitScreenShowsAPlayersTextsInTheirOwnHalf)
{
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
        std::string start;  // the text's first words
        int half;           // the one half it shows in; -1 both
    };
    const auto asPlayer = [&](int player, const std::function<void()>& act)
    {
        game.selectPlayerView(player);
        act();
        game.selectPlayerView(0);
    };
    Enemy shielded;
    shielded.pos = game.localPlayers[0].state.position + Vec3{0.0f, 0.0f, 2.0f};
    const auto inPuzzleRoom = [&]
    {
        const int room = game.level.addPlatform({200.0f, 0.0f, 200.0f}, 12.0f, 12.0f, 0.0f, false, KindStatic);
        Puzzle puzzle;
        puzzle.type = PuzzleWaves;
        puzzle.platform = room;
        game.level.puzzles.push_back(puzzle);
        game.localPlayers[0].state.position = game.level.platforms[static_cast<std::size_t>(room)].pos;
    };
    const auto nearCrossing = [&]
    {
        Complexity complexity;
        for (const float x : {300.0f, 320.0f})
        {
            Pendulum pendulum;
            pendulum.platform = game.level.addPlatform({x, 0.0f, 0.0f}, 3.0f, 3.0f, 0.0f, false, KindStatic);
            complexity.pendulums.push_back(static_cast<int>(game.level.pendulums.size()));
            game.level.pendulums.push_back(pendulum);
        }
        complexity.clock = 1.0f;
        complexity.centre = {310.0f, 0.0f, 0.0f};
        game.level.complexities = {complexity};
        game.localPlayers[0].state.position = {310.0f, 0.0f, 2.0f};
    };
    const Row rows[] = {
        {"bridge line of player 1", [&] { asPlayer(0, [&] { game.sayBridgeIsDown(); }); }, "The bridge isn't", 0},
        {"bridge line of player 2", [&] { asPlayer(1, [&] { game.sayBridgeIsDown(); }); }, "The bridge isn't", 1},
        {"magic notice", [&] { asPlayer(0, [&] { game.showNotice("Not enough magic for Stillpoint"); }); },
         "Not enough magic", 0},
        {"shield hint", [&] { asPlayer(0, [&] { game.shieldBlock(shielded); }); }, "Its shield blocks", 0},
        {"ambush hint",
         [&]
         {
             game.hintText = "AMBUSH!  Beat every wave to get out";
             game.hudTimers.hintTextTime = 3.0f;
         },
         "AMBUSH!", -1},
        {"puzzle panel", inPuzzleRoom, "Puzzle: ", 0},
        {"drift meter", nearCrossing, "COMPLEXITY  ", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SetUp();
        game.splitScreen = true;
        game.hudTimers = HudTimers{};
        game.spellEffects = SpellEffects{};
        game.chapterPlay.shieldHintShown = false;
        shielded.hitCooldown = 0.0f;
        row.setUp();
        drawHud();
        std::vector<const DrawnItem*> halves[2];
        for (const DrawnItem& item : drawn)
        {
            if (item.kind != 't' || item.text.rfind(row.start, 0) != 0)
                continue;
            const float left = compat::rectLeft(item.area);
            const float right = left + compat::rectWidth(item.area);
            const bool inLeft = left >= 0.0f && right <= 478.5f;
            const bool inRight = left >= 481.5f && right <= 960.0f;
            EXPECT_TRUE(inLeft || inRight) << item.text << " from x " << left << " to " << right;
            halves[inRight ? 1 : 0].push_back(&item);
        }
        for (int half = 0; half < 2; ++half)
            EXPECT_EQ(halves[half].empty(), row.half >= 0 && row.half != half) << "half " << half;
    }
}
