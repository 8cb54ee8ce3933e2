// A placement is not a move: a hero that a scenario or debug tool puts on the
// boss region's ground stays there while the bridge is sunk, and the mark
// that says so lasts until play carries the hero to other ground.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr float frameDt = 1.0f / 60.0f;

// The mark through a run of frames, each given as the platform the body
// stands on after the frame's collision (-1 in the air).
struct SettleCase
{
    const char* what;
    std::vector<int> grounds;
    bool placedAfter;
};

// A small stage around the point (0, 3, 0) a body is put at: platform 0 just
// below it, 1 beside it, 2 far below it and wider, 3 far away.
Level settleStage()
{
    Level level;
    level.addPlatform(Vec3{0.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0.0f, false, 0);
    level.addPlatform(Vec3{6.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0.0f, false, 0);
    level.addPlatform(Vec3{0.0f, -8.0f, 0.0f}, 5.0f, 5.0f, 0.0f, false, 0);
    level.addPlatform(Vec3{40.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0.0f, false, 0);
    return level;
}

bool placedAfter(const Level& level, const std::vector<int>& grounds)
{
    CharacterState p;
    p.placed = true;
    p.placedAt = Vec3{0.0f, 3.0f, 0.0f};
    for (const int ground : grounds)
    {
        p.grounded = ground >= 0;
        p.platform = ground;
        settlePlacement(level, p);
    }
    return p.placed;
}
}  // namespace

TEST(SettlePlacement, TheMarkLastsOnThePlatformBelowThePlacement)
{
    const Level level = settleStage();
    const SettleCase cases[] = {
        {"falling still", {-1, -1, -1}, true},
        {"lands on the platform below and stands", {-1, -1, 0, 0, 0}, true},
        {"lands on a wider platform further below", {-1, -1, -1, 2, 2}, true},
        {"jumps and lands on the same platform", {0, 0, -1, -1, 0}, true},
        {"walks onto the next platform", {0, 0, 1}, false},
        {"jumps onto another platform", {0, -1, -1, 1}, false},
        {"comes back after leaving", {0, 1, 0}, false},
        {"settles, then falls onto a lower one", {-1, 0, -1, -1, 2}, false},
        {"first rests beside the point", {-1, -1, 1, 1}, false},
        {"first rests far away (a respawn, a teleport)", {-1, -1, 3}, false},
    };
    for (const SettleCase& c : cases)
        EXPECT_EQ(placedAfter(level, c.grounds), c.placedAfter) << c.what;

    CharacterState walker;
    for (const int ground : {-1, 0, 1})
    {
        walker.grounded = ground >= 0;
        walker.platform = ground;
        settlePlacement(level, walker);
        EXPECT_FALSE(walker.placed) << "a body nobody placed never gets the mark";
    }
}

class PlacingTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"shots"};
    std::string logPath = appData.path + "/log.txt";

    void SetUp() override { game.log.open(logPath); }

    CharacterState& body() { return game.localPlayers[0].state; }

    void enter(int chapterIndex)
    {
        game.currentSave = -1;
        game.enterChapter(chapterIndex, 0);
        game.scenarioNoHarm = true;
    }

    std::vector<std::string> turnBackLines()
    {
        std::ifstream in(logPath);
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);)
            if (line.find("turned back at the bridge") != std::string::npos)
                found.push_back(line);
        return found;
    }

    // Two seconds of play after a placement, nothing pressed: the hero comes
    // to rest on the platform below the point it was put at and stays on it,
    // with no turn-back. Returns that platform.
    int staysWherePut(const std::string& what)
    {
        SCOPED_TRACE(what);
        const std::size_t linesBefore = turnBackLines().size();
        const Vec3 put = body().position;
        game.input = PlayerInput{};
        int rest = -1;
        for (int frame = 0; frame < 120; ++frame)
        {
            game.updatePlay(frameDt);
            if (rest < 0 && body().grounded)
                rest = body().platform;
        }
        EXPECT_GE(rest, 0) << "never came to rest";
        EXPECT_EQ(body().platform, rest) << "left the platform it came to rest on";
        EXPECT_LT(std::hypot(body().position.x - put.x, body().position.z - put.z), 3.0f);
        EXPECT_EQ(game.hudTimers.bridgeMessageTime, 0.0f);
        const std::vector<std::string> lines = turnBackLines();
        EXPECT_EQ(lines.size(), linesBefore) << (lines.empty() ? std::string() : lines.back());
        return rest;
    }
};

// The placements that used to meet the turn-back: the fifth step of a spiral
// tower ("climbview"), the enemy close-ups of chapters whose boss region has
// enemies ("enemy4d"), and the chapter-17 "Climb" stop of the "shots" tour.
TEST_F(PlacingTest, TowerStepsStayWhereTheyArePut)
{
    for (const int chapterIndex : {0, 4, 16})
    {
        ScopedEnv from("ZENTTW_FROM", std::to_string(chapterIndex).c_str());
        game.standOnFifthTowerStep();
        ASSERT_TRUE(game.running) << "chapter " << chapterIndex + 1 << " has a tower";
        staysWherePut("tower step, chapter " + std::to_string(chapterIndex + 1));
    }
}

TEST_F(PlacingTest, EnemyCloseUpsStayWhereTheyArePut)
{
    const int flyer = 2;  // "enemy4d"'s entry for the flying kind
    for (const int chapterIndex : {0, 4, 5})
    {
        enter(chapterIndex);
        ASSERT_TRUE(game.closeUpOnKind(flyer));
        staysWherePut("flyer close-up, chapter " + std::to_string(chapterIndex + 1));
    }
}

TEST_F(PlacingTest, TheClimbStopOfTheShotsTourStaysWhereItIsPut)
{
    enter(16);
    int climb = -1;
    for (std::size_t i = 0; i < game.level.regions.size(); ++i)
        if (game.level.regions[i].kind == 5)  // a Climb region
            climb = static_cast<int>(i);
    ASSERT_GE(climb, 0);
    game.scenario.regionCursor = climb;
    game.standInNextRegion();
    staysWherePut("Climb stop, chapter 17");
}

// The mark is no pass for play: a hero placed on the first platform past the
// sunk bridge may jump there and stay, but once anything but a placement
// carries it to other ground of the boss region, the turn-back sends it home.
TEST_F(PlacingTest, PlayThatCarriesAPlacedHeroToOtherGroundEndsTheMark)
{
    enter(0);
    const Level& level = game.level;
    int stones = -1;
    for (std::size_t i = 0; i < level.route.size(); ++i)
        if (!level.bridgeSteps.empty() && level.route[i] == level.bridgeSteps.front())
            stones = static_cast<int>(i);
    ASSERT_GT(stones, 0);
    const auto routeTop = [&level](int place) {
        return level.platforms.at(static_cast<std::size_t>(level.route.at(static_cast<std::size_t>(place)))).pos;
    };
    const int box = level.route.at(static_cast<std::size_t>(stones + 3));

    game.placeCharacter(body(), routeTop(stones + 3) + Vec3{0.0f, 1.5f, 0.0f});
    EXPECT_EQ(staysWherePut("placed above the box"), box);
    EXPECT_TRUE(body().placed);

    game.input = PlayerInput{};
    game.input.jumpPressed = true;
    game.input.jumpHeld = true;
    game.updatePlay(frameDt);
    EXPECT_FALSE(body().grounded) << "the jump left the box";
    EXPECT_EQ(staysWherePut("jumped on the box"), box);

    body().position = routeTop(stones + 4) + Vec3{0.0f, 1.5f, 0.0f};
    for (int frame = 0; frame < 60; ++frame)
        game.updatePlay(frameDt);
    EXPECT_FALSE(body().placed);
    EXPECT_GT(game.hudTimers.bridgeMessageTime, 0.0f);
    EXPECT_EQ(turnBackLines().size(), 1u);
    const Vec3 pad = routeTop(stones - 1);
    EXPECT_LT(std::hypot(body().position.x - pad.x, body().position.z - pad.z), 3.0f) << "back on the gate pad";
}

// A body put over the void never settles: the respawn that follows its fall
// is play's move, so the checkpoint it lands on carries no mark.
TEST_F(PlacingTest, ARespawnAfterAPlacementIntoTheVoidEndsTheMark)
{
    enter(0);
    game.placeCharacter(body(), Vec3{5000.0f, 5.0f, 5000.0f});
    game.input = PlayerInput{};
    bool respawned = false;
    for (int frame = 0; frame < 60 * 10 && !(respawned && body().grounded); ++frame)
    {
        game.updatePlay(frameDt);
        respawned = respawned || body().respawnDelay > 0.0f;
    }
    ASSERT_TRUE(respawned);
    ASSERT_TRUE(body().grounded);
    EXPECT_FALSE(body().placed);
}
