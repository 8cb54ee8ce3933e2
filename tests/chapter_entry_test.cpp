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
    game.comboCount = 7;
    game.shieldHintShown = true;
    game.portalFade = 0.8f;
    game.warpCooldown = 1.0f;
    game.lostSecondTaken = true;
    game.relicTextTime = 2.0f;
    game.hintTextTime = 2.0f;
    game.hazardTimer = 0.1f;
    game.fallingRocks.push_back(FallingRock{});
    game.sparks = 40;
    game.falls = 3;

    game.enterChapter(4, 0);
    EXPECT_EQ(game.comboCount, 0);
    EXPECT_FALSE(game.shieldHintShown);
    EXPECT_EQ(game.portalFade, 0.0f);
    EXPECT_EQ(game.warpCooldown, 0.0f);
    EXPECT_FALSE(game.lostSecondTaken);
    EXPECT_EQ(game.relicTextTime, 0.0f);
    EXPECT_EQ(game.hintTextTime, 0.0f);
    EXPECT_EQ(game.hazardTimer, 4.0f);
    EXPECT_TRUE(game.fallingRocks.empty());
    EXPECT_EQ(game.sparks, 0);
    EXPECT_EQ(game.falls, 0);
    EXPECT_EQ(game.sparksPlaced, static_cast<int>(game.level.sparks.size()));
    EXPECT_GT(game.sparksPlaced, 0);
    EXPECT_EQ(game.screen, Screen::Play);
}

TEST(ChapterEntry, NoSaveGameMarksItsOwnRelicsFound)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    game.enterChapter(2, 0);
    ASSERT_FALSE(game.level.relics.empty());
    const int id = game.level.relics[0].id;
    game.noSaveRelics = std::int64_t(1) << (id % 64);
    game.enterChapter(2, 0);
    EXPECT_TRUE(game.level.relics[0].found);
}
