// The Hourkeep on its own stage, stepped at 1/60 s: entry, the ring of doors,
// the Loom's head-wind, the Multi-Stone with its one slot write, and the pad.
#include "core/game.hpp"
#include "story/hub.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace
{

constexpr float frame = 1.0f / 60.0f;

// Each test writes the game's state directly through these helpers and then lets a frame run, with
// no input in between. appData is declared before game, so it is constructed first and destroyed
// last, and the game lives wholly within its lifetime.
class HubTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{""};  // a normal run: the hub's radio lines are queued

    // Starts the slot from a default SaveSlot, so hub flags from an earlier use in the same test
    // do not linger. It changes memory only and writes no file. The slot must be a real index:
    // tests of the No Save game set currentSave to -1 themselves.
    void useSlot(int slot, int casesDone)
    {
        game.currentSave = slot;
        game.saves[slot] = SaveSlot{};
        game.saves[slot].exists = true;
        game.saves[slot].casesDone = casesDone;
    }

    CharacterState& player() { return game.localPlayers[0].state; }

    // Opens the Loom as the Gateway would and stands player 1 at `position`.
    void openLoomAt(Vec3 position)
    {
        // Must run after enterHourkeep, which clears this flag and hides the chamber again.
        game.hubState.loomGatePassed = true;
        for (int id : {game.level.loomStepPlatform, game.level.loomBridgePlatform, game.level.loomChamberPlatform})
            game.level.platforms[id].hidden = false;
        player().position = position;
        player().grounded = true;
    }

    // A point `distance` out from the stage's origin, raised by 2.5. The head-wind test gets the
    // distance back as the dot product of x and z with balconyDir.
    Vec3 alongWalkway(float distance) const
    {
        return game.level.balconyDir * distance + Vec3{0.0f, 2.5f, 0.0f};
    }

    Vec3 stoneStand() const { return game.level.multiStonePos + Vec3{0.0f, 1.2f, 0.0f}; }

    // Player 1's view is selected before every update, so a step does not depend on the view a
    // test left open. Thirty frames make half a second, 120 make two.
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            game.selectPlayerView(0);
            game.updateHourkeep(frame);
        }
    }
};

TEST_F(HubTest, EntryFacesTheNewestOpenDoorAndClosesTheLoom)
{
    struct Case
    {
        int slot;       // -1 the No Save game
        int casesDone;
        int newestDoor;
    };
    // With n cases done, door n is the newest open one: 5 gives door 5. The index stops at 19, so
    // 20 cases still give 19, and so does the No Save game. All rows share one game, so each entry
    // must also undo the last.
    for (const Case c : {Case{0, 0, 0}, Case{0, 5, 5}, Case{0, 19, 19}, Case{0, 20, 19}, Case{-1, 0, 19}})
    {
        if (c.slot >= 0)
            useSlot(c.slot, c.casesDone);
        else
            game.currentSave = -1;
        game.enterHourkeep();
        const Vec3 door = hubDoorPoint(c.newestDoor);
        // Facing is atan2(x, z): zero looks along +z, and the angle grows towards +x.
        EXPECT_NEAR(player().facing, std::atan2(door.x, door.z), 1e-5f) << c.casesDone;
        EXPECT_EQ(game.screen, Screen::Play);
        EXPECT_TRUE(game.hubState.inHourkeep);
        EXPECT_FALSE(game.hubState.loomGatePassed);
        EXPECT_TRUE(game.level.platforms[game.level.loomChamberPlatform].hidden);
        EXPECT_EQ(game.chapterPlay.startRegion, 1);
    }
}

TEST_F(HubTest, NearestDoorPrefersTheLowerIndexOnATie)
{
    const Vec3 a = hubDoorPoint(3);
    const Vec3 b = hubDoorPoint(4);
    // The midpoint is equally far from both doors, and the reach of 50 takes in both, so only the
    // order of the doors decides.
    EXPECT_EQ(nearestHubDoor((a + b) * 0.5f, 50.0f), 3);
    EXPECT_EQ(nearestHubDoor(b + Vec3{0.3f, 0.0f, 0.0f}, 1.7f), 4);
    EXPECT_EQ(nearestHubDoor({0.0f, 0.0f, 0.0f}, 1.7f), -1);
    EXPECT_EQ(nearestHubDoor(b + Vec3{1.7f, 0.0f, 0.0f}, 1.7f), -1);  // strictly nearer only
}

TEST_F(HubTest, OnlyOpenDoorsLeadToTheHubMap)
{
    // Two cases done leave doors 0 to 2 open, which makes door 3 the first closed one.
    useSlot(0, 2);
    game.enterHourkeep();
    player().position = hubDoorPoint(3);  // closed: three doors are open
    step(5);
    EXPECT_EQ(game.screen, Screen::Play);

    player().position = hubDoorPoint(2);
    // Three frames' worth of delay, so the player is still down after the single step below, even
    // if that step counts it down.
    player().respawnDelay = 0.05f;  // down: the door waits for the respawn
    step();
    EXPECT_EQ(game.screen, Screen::Play);
    player().respawnDelay = 0.0f;
    step();
    EXPECT_EQ(game.screen, Screen::HubMap);
    EXPECT_EQ(game.chapter, 2);
    EXPECT_FALSE(game.hubState.inHourkeep);
}

TEST_F(HubTest, LeavingWithAnUnavailableHeroFallsBackToHeroZero)
{
    useSlot(0, 0);
    game.hero = 0;
    game.enterHourkeep();
    int locked = -1;
    // Starts at 1 because hero 0 is the expected fallback. The assertion after the loop stops the
    // test if every hero is available, as -1 is no hero to leave with.
    for (int h = 1; h < heroCount() && locked < 0; ++h)
        if (!game.isHeroAvailable(h))
            locked = h;
    ASSERT_GE(locked, 0);
    // Set after entry, so it is the step through the door that meets the locked hero.
    game.localPlayers[0].hero = locked;
    player().position = hubDoorPoint(0);
    step();
    EXPECT_EQ(game.screen, Screen::HubMap);
    EXPECT_EQ(game.hero, 0);
}

TEST_F(HubTest, HeadWindPushesBackOnlyPastTheSpanStart)
{
    game.currentSave = -1;
    game.enterHourkeep();
    const float start = game.level.windStart;
    const float runSpeed = heroTable()[0].runSpeed;
    struct Case
    {
        float distance;  // along the walkway
        bool grounded;
        float push;      // expected push over one frame
        float wind;      // expected hubWind
    };
    // Pushes are shares of hero 0's run speed over one frame. The share is 0.74 at the span's
    // start and 0.94 past its end, so a runner on the ground still gains 0.06 of his speed. In the
    // air it is 1.6 * 0.94 = 1.504, more than running makes good.
    const float full = 0.94f * runSpeed * frame;
    for (const Case c : {Case{start - 1.0f, true, 0.0f, 0.0f}, Case{start, true, 0.74f * runSpeed * frame, 0.0f},
                         Case{game.level.windEnd + 1.0f, true, full, 1.0f},
                         Case{game.level.windEnd + 1.0f, false, 1.6f * full, 1.0f}})
    {
        openLoomAt(alongWalkway(c.distance));
        game.hubState.hubWind = 0.0f;
        player().grounded = c.grounded;
        game.selectPlayerView(0);
        // Called alone rather than through step(), so that nothing else in the hub's update adds
        // to the measured movement.
        game.loomHeadWind(frame);
        const Vec3 d = game.level.balconyDir;
        // Old distance minus new along the walkway, so a push back towards the hub counts as
        // positive.
        const float moved = c.distance - (player().position.x * d.x + player().position.z * d.z);
        EXPECT_NEAR(moved, c.push, 1e-4f) << c.distance;
        EXPECT_NEAR(game.hubState.hubWind, c.wind, 1e-5f) << c.distance;
    }
}

TEST_F(HubTest, TouchingTheStoneWritesTheSlotOnce)
{
    useSlot(1, 4);
    game.enterHourkeep();
    openLoomAt(stoneStand());
    const std::string path = slotPath(1);
    // Neither filling the slot nor entering the hub may write the file, or its presence after the
    // step would prove nothing.
    ASSERT_FALSE(std::filesystem::exists(path));

    step();
    EXPECT_EQ(game.saves[1].hubFlags & 1, 1);
    ASSERT_TRUE(std::filesystem::exists(path));
    // Read back from the disk, so the flag is known to be in the file and not only in memory.
    EXPECT_EQ(loadSlot(1).hubFlags & 1, 1);
    EXPECT_FLOAT_EQ(game.hudTimers.multiversalBannerTime, 7.0f);
    EXPECT_FLOAT_EQ(player().magic, 100.0f);
    ASSERT_FALSE(game.radio.empty());
    EXPECT_EQ(game.radio.back().text, multiStoneLine);

    // Standing on at the stone changes nothing more and writes nothing more.
    std::filesystem::remove(path);
    // With the file removed above, a second write would show as a new file, and a repeated line as
    // a longer radio queue.
    const std::size_t lines = game.radio.size();
    step(30);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(game.radio.size(), lines);
}

TEST_F(HubTest, TouchingTheStoneWithoutASaveKeepsTheFlagForTheRun)
{
    game.currentSave = -1;
    game.enterHourkeep();
    openLoomAt(stoneStand());
    step();
    EXPECT_EQ(game.noSaveProgress.hubFlags & 1, 1);
    // No slot is current, so every slot's file is checked.
    for (int slot = 0; slot < slotCount; ++slot)
        EXPECT_FALSE(std::filesystem::exists(slotPath(slot))) << slot;
}

TEST_F(HubTest, ThePadWorksOnlyAfterTheStoneAndClosesTheLoom)
{
    game.currentSave = -1;
    game.enterHourkeep();
    const Vec3 pad = game.level.loomExitPos + Vec3{0.0f, 0.2f, 0.0f};
    openLoomAt(pad);
    step();
    EXPECT_TRUE(game.hubState.loomGatePassed);  // the stone is untouched: the pad is still

    // Sets the stone's bit by hand, without a touch, so the pad is tested apart from the stone's
    // other effects.
    game.noSaveProgress.hubFlags |= 1;
    player().position = pad;
    step();
    const Vec3 d = game.level.balconyDir;
    // The warp sets the player down 37 along the walkway, facing back to the hub's centre, hence
    // the negated direction below.
    EXPECT_NEAR(player().position.x, 37.0f * d.x, 1e-4f);
    EXPECT_NEAR(player().position.z, 37.0f * d.z, 1e-4f);
    EXPECT_NEAR(player().facing, std::atan2(-d.x, -d.z), 1e-5f);
    EXPECT_FALSE(game.hubState.loomGatePassed);
    EXPECT_TRUE(game.level.platforms[game.level.loomChamberPlatform].hidden);
    EXPECT_FLOAT_EQ(game.hubState.danger, 0.0f);
}

TEST_F(HubTest, TheSkyReddensInsideTheLoom)
{
    game.currentSave = -1;
    game.enterHourkeep();
    openLoomAt(alongWalkway(66.0f));
    // Two seconds give the value time to come within 0.01 of 0.85.
    step(120);
    EXPECT_NEAR(game.hubState.danger, 0.85f, 0.01f);
}

TEST_F(HubTest, BalconyLineComesOncePerRunWithTenCasesAndAnUntouchedStone)
{
    // One case short of ten: this entry must neither queue the line nor use up its one showing.
    useSlot(0, 9);
    game.enterHourkeep();
    EXPECT_TRUE(game.radio.empty());

    useSlot(0, 10);
    game.enterHourkeep();
    ASSERT_EQ(game.radio.size(), 1u);
    EXPECT_EQ(game.radio.front().text, balconyLine);

    // The slot is left as it is, so an empty queue shows both that entry dropped the earlier line
    // and that it did not queue it again.
    game.enterHourkeep();
    EXPECT_TRUE(game.radio.empty());
}

// The Loom landmark in capture mode: a sign only before the gate, then the
// pillar ring (all thirty lintels), and the pad's warp once awakened.
TEST_F(HubTest, LandmarkFollowsTheGateAndTheStone)
{
    game.currentSave = -1;
    game.enterHourkeep();
    game.renderer.capturing = true;
    const sf::Color stone(28, 30, 48);
    const auto drawLandmark = [&](float t) {
        game.time = t;
        game.renderer.resetCapture();
        game.drawHubLandmark();
        game.renderer.endFrame();
        int lintels = 0;
        // A lintel is known by three things together: the cube mesh, the stone colour and its
        // height. Elements 12, 13 and 14 of the model matrix hold the x, y and z of its position.
        for (const CapturedDraw& d : game.renderer.capture.draws)
            lintels += d.mesh == &game.meshes.cube && d.colour == stone && std::fabs(d.model[13] - 40.5f) < 0.01f ? 1 : 0;
        return lintels;
    };

    EXPECT_EQ(drawLandmark(2.2f), 0);
    EXPECT_TRUE(game.renderer.capture.draws.empty());
    EXPECT_FALSE(game.renderer.capture.lines.positions.empty());  // the sign's circle

    openLoomAt(alongWalkway(66.0f));
    EXPECT_EQ(drawLandmark(2.2f), 30);
    // The count with the gate open and the stone untouched, at the same game time as the next
    // drawing, so that the flag alone accounts for the extra draws.
    const std::size_t closed = game.renderer.capture.draws.size();
    game.noSaveProgress.hubFlags |= 1;
    drawLandmark(2.2f);
    EXPECT_GT(game.renderer.capture.draws.size(), closed);  // the warp home
    // Its rings stand on the pad, 1.7 up as in a hub door, not floating above.
    const Vec3 pad = game.level.loomExitPos;
    int rings = 0;
    for (const CapturedDraw& d : game.renderer.capture.draws)
    {
        // Skips any torus that does not stand over the pad, so the height is checked on the warp's
        // rings alone.
        if (d.mesh != &game.meshes.torus || std::hypot(d.model[12] - pad.x, d.model[14] - pad.z) > 0.01f)
            continue;
        ++rings;
        EXPECT_NEAR(d.model[13], pad.y + 1.7f, 0.01f);
    }
    EXPECT_EQ(rings, 3);
}

} // namespace

// Hub entry after a chapter: the spell effects, copies and the stage's spark
// count go, each hero's mastery is applied, and the shield hint and the HUD's
// banner timers stay as they were.
TEST_F(HubTest, EntryClearsTheChapterButKeepsHintAndBanners)
{
    game.masteryLoaded = true;
    game.masteryXp[game.hero] = 100000;
    game.enterChapter(2, 0);
    // A chapter without sparks would make the zero expected after entry meaningless. The values
    // below are set away from zero for the same reason.
    ASSERT_GT(game.chapterPlay.sparksPlaced, 0);
    game.spellEffects.bolts.push_back(Bolt{});
    game.spellEffects.lanceTime = 1.0f;
    game.spellEffects.timeStopTime = 2.0f;
    game.spellEffects.noticeTime = 1.5f;
    game.localPlayers[0].state.mirrorTime = 3.0f;
    // This hint and the banner timer below must survive. No frame is stepped after entry, so the
    // timer can be compared exactly.
    game.chapterPlay.shieldHintShown = true;
    game.hudTimers.puzzleBannerTime = 2.0f;

    game.enterHourkeep();
    EXPECT_EQ(game.chapterPlay.sparksPlaced, 0);
    EXPECT_TRUE(game.spellEffects.bolts.empty());
    EXPECT_EQ(game.spellEffects.lanceTime, 0.0f);
    EXPECT_EQ(game.spellEffects.timeStopTime, 0.0f);
    EXPECT_EQ(game.spellEffects.noticeTime, 0.0f);
    EXPECT_EQ(game.localPlayers[0].state.mirrorTime, 0.0f);
    EXPECT_EQ(game.localPlayers[0].state.masteryLevel, 30);
    EXPECT_TRUE(game.chapterPlay.shieldHintShown);
    EXPECT_EQ(game.hudTimers.puzzleBannerTime, 2.0f);
}
