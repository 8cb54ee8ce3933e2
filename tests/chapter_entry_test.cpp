/*
 * Dirties a running game and checks what enterChapter leaves behind. One test fills the play state
 * and HUD timers by hand between two entries; the other uses a first entry only to learn a relic's
 * id. Both declare the TempAppData before the game, so the game is destroyed first.
 */
#include "core/game.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

// A chapter entered after another was played starts from nothing: no combo,
// timers, rocks, relics, portal or counters carry over.
TEST(ChapterEntry, ClearsWhatThePreviousRunLeft)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    game.enterChapter(3, 0);
    game.chapterPlay.comboCount = 7;
    game.chapterPlay.shieldHintShown = true;
    game.chapterPlay.portalFade = 0.8f;
    game.chapterPlay.warpCooldown = 1.0f;
    game.chapterPlay.lostSecondTaken = true;
    game.hudTimers.relicTextTime = 2.0f;
    game.hudTimers.hintTextTime = 2.0f;
    game.hudTimers.masteryToastTime = 3.0f;  // a level-up just before the exit portal
    game.chapterPlay.hazardTimer = 0.1f;
    game.chapterPlay.fallingRocks.push_back(FallingRock{});
    game.chapterPlay.sparks = 40;
    game.chapterPlay.falls = 3;

    game.enterChapter(4, 0);
    EXPECT_EQ(game.chapterPlay.comboCount, 0);
    EXPECT_FALSE(game.chapterPlay.shieldHintShown);
    EXPECT_EQ(game.chapterPlay.portalFade, 0.0f);
    EXPECT_EQ(game.chapterPlay.warpCooldown, 0.0f);
    EXPECT_FALSE(game.chapterPlay.lostSecondTaken);
    EXPECT_EQ(game.hudTimers.relicTextTime, 0.0f);
    EXPECT_EQ(game.hudTimers.hintTextTime, 0.0f);
    EXPECT_EQ(game.hudTimers.masteryToastTime, 0.0f);
    // The one timer here that does not restart at zero: the 0.1 set above must be replaced by a
    // full 4.0.
    EXPECT_EQ(game.chapterPlay.hazardTimer, 4.0f);
    EXPECT_TRUE(game.chapterPlay.fallingRocks.empty());
    EXPECT_EQ(game.chapterPlay.sparks, 0);
    EXPECT_EQ(game.chapterPlay.falls, 0);
    EXPECT_EQ(game.chapterPlay.sparksPlaced, static_cast<int>(game.level.sparks.size()));
    EXPECT_GT(game.chapterPlay.sparksPlaced, 0);
    EXPECT_EQ(game.screen, Screen::Play);
}

TEST(ChapterEntry, NoSaveGameMarksItsOwnRelicsFound)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    game.enterChapter(2, 0);
    ASSERT_FALSE(game.level.relics.empty());
    const int id = game.level.relics[0].id;
    // Relic ids fold into 64 bits, so id 70 would use bit 6. The mask is applied on entry, hence
    // the second enterChapter.
    game.noSaveRelics = std::int64_t(1) << (id % 64);
    game.enterChapter(2, 0);
    EXPECT_TRUE(game.level.relics[0].found);
}
