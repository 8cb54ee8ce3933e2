// Casting rules, the slot keys, the Multi charge and Surge, the bolts and
// each spell's effect on a small stage with an enemy, a shot and a knot.
#include "core/game.hpp"
#include "play/magic.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Drives the magic rules directly, without the rest of the game loop. Each test arranges a
// character, a save and a tiny level, casts through castSpell() or a spell key, and reads the
// results from the character, game.spellEffects, the level and the list of shots. Time passes when
// a test calls step() or wait(), which advance the character's magic, or updatePlayerBolts(),
// which moves the bolts; neither does the other's work. Most tests share the MagicTest fixture,
// while the last one runs a script twice on fresh games and compares the traces.
constexpr float frameDt = 1.0f / 60.0f;
const Vec3 ahead{0.0f, 0.0f, 1.0f};

class MagicTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};

    void SetUp() override
    {
        // A bare level with one platform under the caster, so that whatever a spell hits was put
        // there by the test itself.
        game.level = Level{};
        game.level.addPlatform(Vec3{0.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0.0f, false, KindStatic);
        game.currentSave = 0;
        // Twenty cases and the hub flag unlock the whole table. Tests about locked spells lower
        // these values themselves.
        game.saves[0].casesDone = 20;
        game.saves[0].hubFlags = 1;
        // Sigil Bolt, Stillpoint and Mirror Split: one yellow, one green and one blue spell.
        game.saves[0].spells = {0, 4, 8};
        game.selectPlayerView(0);
        p().position = Vec3{0.0f, 0.0f, 0.0f};
        // Facing 0 looks along +z, the same direction as ahead.
        p().facing = 0.0f;
    }

    CharacterState& p() { return game.localPlayers[0].state; }

    // One magic step with the given spell key (-1 none).
    void step(int key = -1, float dt = frameDt)
    {
        // A fresh input each step makes a key count for one frame. Keys 0 to 2 are the slots, 3
        // casts the picked slot and 4 releases Multi.
        game.input = PlayerInput{};
        game.input.spellKey = key;
        game.time += dt;
        game.updatePlayerMagic(p(), dt, ahead);
    }

    // Waits for a span of play time without casting.
    void wait(float seconds)
    {
        // Rounds instead of truncating, because a quotient such as 5.1 s / frameDt can come out
        // just under 306 and would lose a frame.
        const int frames = static_cast<int>(std::lround(seconds / frameDt));
        for (int i = 0; i < frames; ++i)
            step();
    }

    // Fills the meter first, so cost cannot refuse the cast, but a running cooldown still can.
    // Afterwards magic is 100 less the cost, or exactly 100 after a refusal.
    void castNow(int spell, Vec3 aim = ahead)
    {
        p().magic = 100.0f;
        game.castSpell(spell, aim);
    }

    int addEnemy(Vec3 position)
    {
        Enemy enemy;
        enemy.pos = position;
        enemy.home = position;
        game.level.enemies.push_back(enemy);
        // Gives an index and not a pointer, because a later push_back may move the enemies.
        return static_cast<int>(game.level.enemies.size()) - 1;
    }

    void addShot(Vec3 position, Vec3 velocity = Vec3{1.0f, 0.0f, 0.0f})
    {
        Shot shot;
        shot.position = position;
        shot.velocity = velocity;
        shot.life = 4.0f;
        game.chapterPlay.shots.push_back(shot);
    }

    // A discovered Complexity whose one breakable knot hangs at the point.
    void addKnotAt(Vec3 point)
    {
        Complexity complexity;
        complexity.discovered = true;
        Knot knot;
        knot.breakable = true;
        complexity.knots.push_back(knot);
        // With the centre at the origin, knotPosition() yields the knot's own offset. Subtracting
        // that from the wanted point gives the centre that puts the knot there.
        complexity.centre = Vec3{};
        const Vec3 atOrigin = complexity.knotPosition(complexity.knots[0]);
        complexity.centre = point - atOrigin;
        game.level.complexities.push_back(complexity);
    }

    bool knotBroken() const { return game.level.complexities.at(0).knots.at(0).broken; }
    // A defeated enemy stays in the list with alive off, so the indexes from addEnemy() still fit
    // after a hit.
    bool enemyAlive(int index) const { return game.level.enemies.at(static_cast<std::size_t>(index)).alive; }
};

// ---- casting rules ----

TEST_F(MagicTest, RefusalsShowTheirNoticeAndChangeNothingElse)
{
    struct Case
    {
        int spell;
        int casesDone;
        int hubFlags;
        float magic;
        const char* notice;
    };
    // Each row leaves one reason to refuse. The last has everything Stillpoint needs except 0.1 of
    // its 45 magic.
    const Case cases[] = {
        {-1, 20, 1, 100.0f, "That slot is empty. Press B for your Spell Book"},
        {15, 20, 1, 100.0f, "That slot is empty. Press B for your Spell Book"},
        {SpellMulti, 20, 0, 100.0f, "Nothing happens..."},
        {SpellMulti, 20, 1, 100.0f, "Multi isn't charged: cast a yellow, a green and a blue spell in a row"},
        {SpellGateway, 0, 1, 100.0f, "Gateway isn't learned yet"},
        {SpellEchoStorm, 20, 0, 100.0f, "Echo Storm isn't learned yet"},
        {SpellNova, 20, 1, 100.0f, "White spells only come with a Multi Surge"},
        {SpellStillpoint, 20, 1, 44.9f, "Not enough magic"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.notice);
        game.saves[0].casesDone = c.casesDone;
        game.saves[0].hubFlags = c.hubFlags;
        // Cleared for each row, or the notice of the row before could satisfy the check.
        game.spellEffects.noticeText.clear();
        game.spellEffects.noticeTime = 0.0f;
        p().magic = c.magic;
        p().castFlash = 0.0f;
        // Without this a running cooldown could refuse first, and that refusal gives no notice.
        p().spellCooldowns = {};
        game.castSpell(c.spell, ahead);
        EXPECT_EQ(game.spellEffects.noticeText, c.notice);
        EXPECT_FLOAT_EQ(game.spellEffects.noticeTime, 1.6f);
        EXPECT_EQ(p().magic, c.magic);
        EXPECT_EQ(p().castFlash, 0.0f);
        EXPECT_EQ(game.spellEffects.timeStopTime, 0.0f);
        EXPECT_TRUE(game.spellEffects.bolts.empty());
    }
}

TEST_F(MagicTest, ExactMagicCastsAndChargesCostAndCooldown)
{
    // Exactly the cost of Stillpoint: having just enough is enough, and the meter ends at 0.
    p().magic = 45.0f;
    game.castSpell(SpellStillpoint, Vec3{3.0f, 2.0f, 0.0f});
    EXPECT_EQ(p().magic, 0.0f);
    EXPECT_FLOAT_EQ(p().spellCooldowns[SpellStillpoint], 10.0f);
    EXPECT_FLOAT_EQ(game.spellEffects.timeStopTime, 3.5f);
    EXPECT_FLOAT_EQ(p().castFlash, 0.45f);
    EXPECT_EQ(p().castColour, ClassGreen);
    EXPECT_EQ(p().castDir, (Vec3{1.0f, 0.0f, 0.0f}));  // flattened and normalised
}

TEST_F(MagicTest, RunningCooldownRefusesSilentlyWithoutNotice)
{
    castNow(SpellSigilBolt);
    ASSERT_EQ(game.spellEffects.bolts.size(), 1u);
    game.spellEffects.noticeTime = 0.0f;
    castNow(SpellSigilBolt);
    EXPECT_EQ(game.spellEffects.bolts.size(), 1u);
    EXPECT_EQ(game.spellEffects.noticeTime, 0.0f);
    // castNow() filled the meter before the refusal, so a full 100 shows that the second cast was
    // not charged.
    EXPECT_EQ(p().magic, 100.0f);
}

TEST_F(MagicTest, VanishingAimFallsBackToTheFacing)
{
    p().facing = 3.14159265f / 2.0f;
    // Straight up leaves nothing once the height is removed, and a zero vector has no direction.
    // The facing of a quarter turn then gives (1, 0, 0).
    castNow(SpellSigilBolt, Vec3{0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(p().castDir.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p().castDir.z, 0.0f, 1e-5f);
}

TEST_F(MagicTest, PlayerTwoRefusalsAreHeardNotShown)
{
    game.localPlayers[1].state = CharacterState{};
    game.selectPlayerView(1);
    // An empty slot shows a notice for player one, as the table of refusals checks; for player two
    // the timer stays at 0.
    game.castSpell(-1, ahead);
    EXPECT_EQ(game.spellEffects.noticeTime, 0.0f);
}

// ---- slot keys ----

TEST_F(MagicTest, SlotKeysCastTheirSlotAndPickIt)
{
    step(1);  // slot 1 carries Stillpoint
    EXPECT_GT(game.spellEffects.timeStopTime, 0.0f);
    EXPECT_EQ(p().spellSlot, 1);
    step(0);  // slot 0 carries Sigil Bolt
    EXPECT_EQ(game.spellEffects.bolts.size(), 1u);
    EXPECT_EQ(p().spellSlot, 0);
    // Stillpoint and Sigil Bolt took 45 + 12 and left about 43, too little for Mirror Split's 50.
    p().magic = 100.0f;
    step(2);  // slot 2 carries Mirror Split
    EXPECT_GT(p().mirrorTime, 0.0f);
    EXPECT_EQ(p().spellSlot, 2);
}

TEST_F(MagicTest, CastKeyUsesThePickedSlotAndNextSpellCycles)
{
    // Set by hand because step() clears the input and has no way to press this key.
    game.input = PlayerInput{};
    game.input.nextSpellPressed = true;
    game.updatePlayerMagic(p(), frameDt, ahead);
    EXPECT_EQ(p().spellSlot, 1);
    step(3);
    EXPECT_GT(game.spellEffects.timeStopTime, 0.0f);
    EXPECT_EQ(p().spellSlot, 1);
    // From the last slot the next one is slot 0 again.
    p().spellSlot = 2;
    game.input = PlayerInput{};
    game.input.nextSpellPressed = true;
    game.updatePlayerMagic(p(), frameDt, ahead);
    EXPECT_EQ(p().spellSlot, 0);
}

TEST_F(MagicTest, NoCastWhileWaitingToRespawn)
{
    p().respawnDelay = 0.5f;
    step(0);
    EXPECT_TRUE(game.spellEffects.bolts.empty());
    EXPECT_EQ(p().magic, 100.0f);
}

TEST_F(MagicTest, MeterRefillsAtNinePerSecondUpToFull)
{
    p().magic = 10.0f;
    step(-1, 1.0f);
    EXPECT_FLOAT_EQ(p().magic, 19.0f);
    // 99 + 9 would be 108, so this shows the cap.
    p().magic = 99.0f;
    step(-1, 1.0f);
    EXPECT_EQ(p().magic, 100.0f);
}

// ---- Multi charge and Surge ----

TEST_F(MagicTest, YellowYellowGreenBlueChargesMulti)
{
    castNow(SpellSigilBolt);
    castNow(SpellLightLash);
    castNow(SpellAgeAway);
    // Two yellows and a green are still two colours, and the repeated yellow does no harm.
    EXPECT_EQ(p().multiCharged, 0.0f);
    castNow(SpellKaleidofold);
    EXPECT_FLOAT_EQ(p().multiCharged, 15.0f);
    // Charging Multi uses up all three colours, so the next charge starts from nothing.
    EXPECT_EQ(p().colourCharge, (std::array<float, 3>{}));
    EXPECT_EQ(game.spellEffects.noticeText, "MULTI is charged! Press R (or 4)");
}

TEST_F(MagicTest, ColoursCountForTenSecondsEach)
{
    castNow(SpellSigilBolt);  // yellow at 0 s
    wait(5.0f);
    castNow(SpellAgeAway);    // green at 5 s
    wait(5.1f);
    castNow(SpellKaleidofold);  // blue at 10.1 s: the yellow has run out
    EXPECT_EQ(p().multiCharged, 0.0f);
    // Green lasts until 15 s and blue until 20.1 s, so a new yellow at 11 s completes the set. The
    // order of the colours does not matter.
    wait(0.9f);
    castNow(SpellSigilBolt);  // yellow at 11 s
    EXPECT_GT(p().multiCharged, 0.0f);
}

TEST_F(MagicTest, NoColourChargeWithoutMultiversalMagicOrDuringASurge)
{
    // With the hub flag off, the yellow cast leaves no charge behind.
    game.saves[0].hubFlags = 0;
    castNow(SpellSigilBolt);
    EXPECT_EQ(p().colourCharge[0], 0.0f);
    game.saves[0].hubFlags = 1;
    p().surgeTime = 5.0f;
    castNow(SpellSigilBolt);
    EXPECT_EQ(p().colourCharge[0], 0.0f);
}

TEST_F(MagicTest, MultiReleaseStartsTheSurge)
{
    p().multiCharged = 4.0f;
    p().hearts = 1;
    p().maxHearts = 3;
    p().spellCooldowns[SpellStillpoint] = 5.0f;
    const int near = addEnemy(Vec3{20.0f, 0.0f, 0.0f});
    // At 50 units this shot is farther off than the enemy, and the release still removes it.
    addShot(Vec3{50.0f, 1.0f, 0.0f});
    step(4);
    EXPECT_EQ(p().multiCharged, 0.0f);
    // Still the full 15 seconds after the step that started it: the countdown in
    // updatePlayerMagic() comes before the keys are read.
    EXPECT_FLOAT_EQ(p().surgeTime, 15.0f);
    EXPECT_EQ(p().magic, 100.0f);
    EXPECT_EQ(p().hearts, 3);
    EXPECT_EQ(p().spellCooldowns[SpellStillpoint], 0.0f);
    EXPECT_FLOAT_EQ(game.spellEffects.timeStopTime, 6.0f);
    EXPECT_FLOAT_EQ(game.spellEffects.surgeFlashTime, 3.0f);
    EXPECT_FALSE(enemyAlive(near));
    EXPECT_TRUE(game.chapterPlay.shots.empty());
    EXPECT_EQ(game.spellEffects.noticeTime, 0.0f);
}

TEST_F(MagicTest, CastKeyReleasesAChargedMultiAndKeepsThePick)
{
    p().multiCharged = 4.0f;
    // Slot 2 holds Mirror Split. A charged Multi takes precedence over it, and the pick is left
    // alone for later.
    p().spellSlot = 2;
    step(3);
    EXPECT_GT(p().surgeTime, 0.0f);
    EXPECT_EQ(p().spellSlot, 2);
}

TEST_F(MagicTest, SurgeSlotsCastTheWhiteSpellsAndHoldMagicFull)
{
    p().surgeTime = 15.0f;
    // Empty slots show that during a Surge the keys go to the white spells and not to what the
    // save carries.
    game.saves[0].spells = {-1, -1, -1};
    step(0);
    EXPECT_GT(game.spellEffects.novaTime, 0.0f);
    EXPECT_FLOAT_EQ(p().spellCooldowns[SpellNova], 1.2f);
    step(1);
    EXPECT_GT(game.spellEffects.lanceTime, 0.0f);
    EXPECT_EQ(p().spellSlot, 1);
    step(2);
    EXPECT_GT(p().selvesTime, 0.0f);
    EXPECT_EQ(p().magic, 100.0f);

    // The white spells keep their cooldowns.
    game.spellEffects.novaTime = 0.0f;
    // About three frames have passed since the first Nova, far less than its 1.2 seconds.
    step(0);
    EXPECT_EQ(game.spellEffects.novaTime, 0.0f);

    // Magic stays full and the copies end with the Surge.
    p().magic = 5.0f;
    // Normal refill would add 0.15 in one frame, so reaching 100 can come from the Surge alone.
    step();
    EXPECT_EQ(p().magic, 100.0f);
    // Shorter than one frame, so the Surge ends in the next step and takes the remaining time of
    // the copies with it.
    p().surgeTime = 0.01f;
    step();
    EXPECT_EQ(p().selvesTime, 0.0f);
}

TEST_F(MagicTest, SurgeCastsCarriedSpellsForFree)
{
    p().surgeTime = 10.0f;
    p().magic = 0.0f;
    // Calls castSpell() directly, since castNow() would fill the meter. Echo Storm normally costs
    // 80 and cools down for 20 seconds; here it goes off at 0 magic and starts no cooldown.
    game.castSpell(SpellEchoStorm, ahead);
    EXPECT_GT(game.spellEffects.echoTime, 0.0f);
    EXPECT_EQ(p().spellCooldowns[SpellEchoStorm], 0.0f);
}

TEST_F(MagicTest, SurgeTouchDefeatsEnemiesWithinReach)
{
    p().surgeTime = 10.0f;
    const int touching = addEnemy(Vec3{2.0f, 0.0f, 0.0f});
    const int clear = addEnemy(Vec3{2.5f, 0.0f, 0.0f});
    step();
    EXPECT_FALSE(enemyAlive(touching));
    EXPECT_TRUE(enemyAlive(clear));
}

// ---- bolts ----

Bolt makeTestBolt(Vec3 position, Vec3 velocity, float life, bool homing)
{
    Bolt bolt;
    bolt.position = position;
    bolt.velocity = velocity;
    bolt.life = life;
    bolt.homing = homing;
    // The boss test below expects this number back as the wear from one hit.
    bolt.power = 0.6f;
    return bolt;
}

TEST_F(MagicTest, BoltsFlyUntilTheirLifeRunsOut)
{
    game.spellEffects.bolts.push_back(makeTestBolt(Vec3{0.0f, 5.0f, 0.0f}, Vec3{0.0f, 0.0f, 10.0f}, 0.1f, false));
    game.updatePlayerBolts(0.05f);
    ASSERT_EQ(game.spellEffects.bolts.size(), 1u);
    // 10 units a second for 0.05 s gives 0.5, and half of the 0.1 s of life is left. The next step
    // of 0.06 s uses that up.
    EXPECT_FLOAT_EQ(game.spellEffects.bolts[0].position.z, 0.5f);
    EXPECT_FLOAT_EQ(game.spellEffects.bolts[0].spin, 0.6f);
    game.updatePlayerBolts(0.06f);
    EXPECT_TRUE(game.spellEffects.bolts.empty());
}

TEST_F(MagicTest, HomingBoltTurnsTowardTargetAndKeepsItsSpeed)
{
    // Spells aim half a unit above an enemy's feet, so feet at -0.5 put the target level with the
    // bolts.
    addEnemy(Vec3{3.0f, -0.5f, 10.0f});
    game.spellEffects.bolts.push_back(makeTestBolt(Vec3{}, Vec3{0.0f, 0.0f, 20.0f}, 1.0f, true));
    // The same bolt without homing, as the control.
    game.spellEffects.bolts.push_back(makeTestBolt(Vec3{}, Vec3{0.0f, 0.0f, 20.0f}, 1.0f, false));
    game.spellEffects.bolts.push_back(makeTestBolt(Vec3{}, Vec3{0.0f, 0.0f, 0.05f}, 1.0f, true));
    game.updatePlayerBolts(frameDt);
    EXPECT_GT(game.spellEffects.bolts[0].velocity.x, 0.0f);
    EXPECT_NEAR(length(game.spellEffects.bolts[0].velocity), 20.0f, 1e-3f);
    EXPECT_EQ(game.spellEffects.bolts[1].velocity.x, 0.0f);
    EXPECT_EQ(game.spellEffects.bolts[2].velocity.x, 0.0f);  // too slow to steer
}

TEST_F(MagicTest, BoltDefeatsTheFirstEnemyItTouchesEvenAsItExpires)
{
    // Both enemies are 0.3 from the bolt, so neither is nearer and their order in the list
    // decides.
    const int first = addEnemy(Vec3{0.0f, -0.5f, 0.3f});
    const int second = addEnemy(Vec3{0.0f, -0.5f, -0.3f});
    // The life is shorter than the frame, so the hit has to be tested before the bolt is removed
    // for its age.
    game.spellEffects.bolts.push_back(makeTestBolt(Vec3{}, Vec3{}, 0.01f, false));
    game.updatePlayerBolts(frameDt);
    EXPECT_FALSE(enemyAlive(first));
    EXPECT_TRUE(enemyAlive(second));
    EXPECT_TRUE(game.spellEffects.bolts.empty());
}

TEST_F(MagicTest, ExpiredBoltNeverBreaksAKnotButALiveOneDoes)
{
    addKnotAt(Vec3{0.0f, 5.0f, 0.0f});
    // Sits right on the knot, so distance cannot be what saves it: the knot test is left to bolts
    // that outlive the step.
    game.spellEffects.bolts.push_back(makeTestBolt(Vec3{0.0f, 5.0f, 0.0f}, Vec3{}, 0.01f, false));
    game.updatePlayerBolts(frameDt);
    EXPECT_FALSE(knotBroken());
    game.spellEffects.bolts.push_back(makeTestBolt(Vec3{0.0f, 5.0f, 1.0f}, Vec3{}, 1.0f, false));
    game.updatePlayerBolts(frameDt);
    EXPECT_TRUE(knotBroken());
    EXPECT_TRUE(game.spellEffects.bolts.empty());
}

TEST_F(MagicTest, BoltWearsABossInReach)
{
    Boss boss;
    boss.index = 0;
    boss.state = BossMove;
    boss.position = Vec3{0.0f, 0.0f, 5.0f};
    game.arenaFights.boss = boss;
    // Placed at the body centre, because boss.position is not the point a bolt is measured
    // against.
    game.spellEffects.bolts.push_back(makeTestBolt(game.arenaFights.boss->bodyCentre(), Vec3{}, 1.0f, false));
    game.updatePlayerBolts(frameDt);
    EXPECT_FLOAT_EQ(game.arenaFights.boss->magicWear, 0.6f);
    EXPECT_TRUE(game.spellEffects.bolts.empty());
}

TEST_F(MagicTest, TargetSearchTakesTheNearestInsideTheCone)
{
    addEnemy(Vec3{0.0f, -0.5f, 8.0f});
    addEnemy(Vec3{0.0f, -0.5f, 5.0f});
    addEnemy(Vec3{0.0f, -0.5f, -2.0f});  // nearest, but behind
    // A marker value that no enemy stands at, so an untouched result can be recognised.
    Vec3 found{9.0f, 9.0f, 9.0f};
    EXPECT_TRUE(game.findTarget(Vec3{}, ahead, 18.0f, &found, 0.3f));
    EXPECT_EQ(found, (Vec3{0.0f, 0.0f, 5.0f}));
    // The last argument limits how far off the direction a target may lie. At 0.3 the enemy behind
    // is out; -2 is below any cosine, so it counts and wins at 2 units.
    EXPECT_TRUE(game.findTarget(Vec3{}, ahead, 18.0f, &found, -2.0f));
    EXPECT_EQ(found, (Vec3{0.0f, 0.0f, -2.0f}));
    found = Vec3{9.0f, 9.0f, 9.0f};
    // The nearest enemy ahead is 5 away. A failed search must leave the caller's point as it was.
    EXPECT_FALSE(game.findTarget(Vec3{}, ahead, 4.0f, &found, 0.3f));
    EXPECT_EQ(found, (Vec3{9.0f, 9.0f, 9.0f}));
}

TEST_F(MagicTest, SigilBoltAimsAtATargetInItsConeElseStraight)
{
    addEnemy(Vec3{-20.0f, -0.05f, 0.0f});  // outside the cone
    castNow(SpellSigilBolt);
    ASSERT_EQ(game.spellEffects.bolts.size(), 1u);
    EXPECT_EQ(game.spellEffects.bolts[0].velocity, (Vec3{0.0f, 0.0f, 20.0f}));
    EXPECT_EQ(game.spellEffects.bolts[0].position, (Vec3{0.0f, 0.55f, 0.7f}));

    game.spellEffects.bolts.clear();
    // No time has passed since the first cast, so its cooldown would refuse the second.
    p().spellCooldowns = {};
    addEnemy(Vec3{10.0f, 0.05f, 10.0f});
    castNow(SpellSigilBolt);
    ASSERT_EQ(game.spellEffects.bolts.size(), 1u);
    // The target is 10 to the side and 10 ahead of the caster, so x and z are equal if the aim is
    // taken from the caster's body. Measured from the bolt's start, 0.7 farther on, they would be
    // 10 to 9.3.
    EXPECT_NEAR(game.spellEffects.bolts[0].velocity.x, game.spellEffects.bolts[0].velocity.z, 1e-4f);
}

// ---- spell effects on a small stage ----

TEST(SpellShapes, ArcAndBeam)
{
    const Vec3 origin{0.0f, 0.55f, 0.0f};
    EXPECT_TRUE(inArc(origin, ahead, origin + Vec3{0.0f, 0.0f, 6.9f}, 7.0f, 0.1f));
    // The range itself is already out: 6.9 passes and 7.0 does not.
    EXPECT_FALSE(inArc(origin, ahead, origin + Vec3{0.0f, 0.0f, 7.0f}, 7.0f, 0.1f));
    EXPECT_FALSE(inArc(origin, ahead, origin + Vec3{0.0f, 0.0f, -3.0f}, 7.0f, 0.1f));
    EXPECT_TRUE(inArc(origin, ahead, origin + Vec3{0.0f, 0.0f, -1.0f}, 7.0f, 0.1f));  // cone waived near
    EXPECT_FALSE(inArc(origin, ahead, origin + Vec3{0.0f, 3.5f, 0.0f}, 7.0f, 0.1f));
    // One unit to the side fits the half width of 1.5 and 1.6 does not. The beam ends somewhere
    // between 39 and 40.5 units.
    EXPECT_TRUE(inBeam(origin, ahead, origin + Vec3{1.0f, 0.0f, 39.0f}, 1.5f));
    EXPECT_FALSE(inBeam(origin, ahead, origin + Vec3{0.0f, 0.0f, 40.5f}, 1.5f));
    EXPECT_FALSE(inBeam(origin, ahead, origin + Vec3{0.0f, 0.0f, -1.0f}, 1.5f));
    EXPECT_FALSE(inBeam(origin, ahead, origin + Vec3{1.6f, 0.0f, 10.0f}, 1.5f));
}

// One cast on a stage holding an enemy (feet at the offset), a shot and a
// knot (at the body height, same offset): what was hit.
struct EffectCase
{
    int spell;
    Vec3 offset;       // from the caster's feet
    bool enemyHit;
    bool shotHit;
    bool knotHit;
};

TEST_F(MagicTest, EachSpellReachesWhatItShould)
{
    // The three hit flags are separate because one spell may reach them differently. At 6.5 ahead
    // Light Lash gets the enemy and the knot but not the shot; one unit behind it gets the enemy
    // and the shot but not the knot. Kaleidofold ignores direction: 15 to the side is in and 17 is
    // out.
    const EffectCase cases[] = {
        {SpellLightLash, {0.0f, 0.0f, 5.0f}, true, true, true},
        {SpellLightLash, {0.0f, 0.0f, 6.5f}, true, false, true},
        {SpellLightLash, {0.0f, 0.0f, 3.5f}, true, true, true},
        {SpellLightLash, {0.0f, 0.0f, -1.0f}, true, true, false},
        {SpellLightLash, {0.0f, 0.0f, -4.0f}, false, false, false},
        {SpellAgeAway, {0.0f, 0.0f, 8.0f}, true, true, true},
        {SpellAgeAway, {6.0f, 0.0f, 3.0f}, false, false, false},
        {SpellKaleidofold, {-15.0f, 0.0f, 0.0f}, true, true, true},
        {SpellKaleidofold, {-17.0f, 0.0f, 0.0f}, false, false, false},
        {SpellEchoStorm, {0.0f, 0.0f, -19.0f}, true, true, true},
        {SpellMandalaShield, {0.0f, 0.0f, 3.0f}, false, false, false},
        {SpellQuickstep, {0.0f, 0.0f, 3.0f}, false, false, false},
    };
    for (const EffectCase& c : cases)
    {
        SCOPED_TRACE(spellTable()[c.spell].name);
        SCOPED_TRACE(c.offset.z);
        // Leftovers would spoil the row, since knotBroken() looks at the first Complexity and the
        // shot check wants an empty list.
        game.level.enemies.clear();
        game.level.complexities.clear();
        game.chapterPlay.shots.clear();
        p().spellCooldowns = {};
        // Feet raised by 0.05 put the aim point at 0.55, level with the shot and the knot.
        const int enemy = addEnemy(c.offset + Vec3{0.0f, 0.05f, 0.0f});
        addShot(c.offset + Vec3{0.0f, 0.55f, 0.0f});
        addKnotAt(c.offset + Vec3{0.0f, 0.55f, 0.0f});
        castNow(c.spell);
        EXPECT_EQ(!enemyAlive(enemy), c.enemyHit);
        EXPECT_EQ(game.chapterPlay.shots.empty(), c.shotHit);
        EXPECT_EQ(knotBroken(), c.knotHit);
    }
}

TEST_F(MagicTest, WhiteSpellsReachFarther)
{
    // White spells are refused outside a Surge.
    p().surgeTime = 15.0f;
    const int lanced = addEnemy(Vec3{0.0f, 0.0f, 35.0f});
    const int novaed = addEnemy(Vec3{-29.0f, 0.0f, 0.0f});
    const int beyond = addEnemy(Vec3{-31.0f, 0.0f, 0.0f});
    addKnotAt(Vec3{0.0f, 0.55f, 38.0f});
    castNow(SpellPrismLance);
    EXPECT_FALSE(enemyAlive(lanced));
    // Checked before Nova is cast, so that its defeat afterwards can be credited to Nova.
    EXPECT_TRUE(enemyAlive(novaed));
    EXPECT_TRUE(knotBroken());
    castNow(SpellNova);
    EXPECT_FALSE(enemyAlive(novaed));
    EXPECT_TRUE(enemyAlive(beyond));
}

TEST_F(MagicTest, UnwindTurnsNearShotsIntoGreenBoltsAndHeals)
{
    p().hearts = 2;
    p().maxHearts = 3;
    addShot(Vec3{0.0f, 0.55f, 10.0f}, Vec3{0.0f, 0.0f, -5.0f});
    addShot(Vec3{0.0f, 0.55f, 16.0f}, Vec3{0.0f, 0.0f, -5.0f});
    castNow(SpellUnwind);
    ASSERT_EQ(game.spellEffects.bolts.size(), 1u);
    // The shot came in at 5 and goes back at 7, which is its velocity turned round and multiplied
    // by 1.4.
    EXPECT_EQ(game.spellEffects.bolts[0].velocity, (Vec3{0.0f, 0.0f, 7.0f}));
    EXPECT_EQ(game.spellEffects.bolts[0].colour, ClassGreen);
    EXPECT_FLOAT_EQ(game.spellEffects.bolts[0].power, 0.75f);
    ASSERT_EQ(game.chapterPlay.shots.size(), 1u);
    // The shot at 16 is out of reach and stays a shot.
    EXPECT_EQ(game.chapterPlay.shots[0].position.z, 16.0f);
    EXPECT_EQ(p().hearts, 3);
}

TEST_F(MagicTest, LightLashPullsSparksToTheCaster)
{
    Pickup spark;
    // Behind the caster, where the whip itself would miss at this distance: the pull works all
    // round.
    spark.pos = Vec3{0.0f, 1.0f, -8.0f};
    game.level.sparks.push_back(spark);
    spark.pos = Vec3{0.0f, 1.0f, 9.5f};
    game.level.sparks.push_back(spark);
    castNow(SpellLightLash);
    EXPECT_EQ(game.level.sparks[0].pos, (Vec3{0.0f, 0.55f, 0.0f}));
    EXPECT_EQ(game.level.sparks[1].pos.z, 9.5f);
}

TEST_F(MagicTest, MirrorCopiesFireAfterTheirDelayAtTargetsInRange)
{
    castNow(SpellMirrorSplit);
    addEnemy(Vec3{0.0f, 0.0f, 12.0f});
    // 21 frames bring no bolt and 6 more bring two, so the delay ends between 0.35 and 0.45
    // seconds.
    wait(0.35f);
    EXPECT_TRUE(game.spellEffects.bolts.empty());
    wait(0.1f);
    EXPECT_EQ(game.spellEffects.bolts.size(), 2u);
    EXPECT_EQ(game.spellEffects.bolts[0].colour, ClassBlue);
}

// ---- Gateway ----

TEST_F(MagicTest, GatewayLandsOnTheFarthestGroundAhead)
{
    game.level.addPlatform(Vec3{0.0f, 0.0f, 4.0f}, 1.0f, 1.0f, 0.0f, false, KindStatic);
    game.level.addPlatform(Vec3{0.0f, 1.0f, 9.5f}, 1.0f, 1.0f, 0.0f, false, KindStatic);
    castNow(SpellGateway);
    // Ten ahead still lies over the far platform, and the farthest distance wins.
    EXPECT_NEAR(p().position.z, 10.0f, 1e-5f);
    // The landing is 0.05 above the platform's surface at height 1.
    EXPECT_NEAR(p().position.y, 1.05f, 1e-5f);
    EXPECT_EQ(p().velocity, (Vec3{}));
    EXPECT_FLOAT_EQ(game.spellEffects.gateTime, 0.7f);
    EXPECT_EQ(p().magic, 70.0f);
}

TEST_F(MagicTest, GatewayOverOpenAirRisesOrIsRefusedInAFight)
{
    game.arenaFights.arenaFight = true;
    castNow(SpellGateway);
    EXPECT_EQ(game.spellEffects.noticeText, "No ground there to open a Gateway onto");
    EXPECT_EQ(p().position, (Vec3{}));
    // The lack of ground is found before anything is charged, so a refused Gateway costs neither
    // magic nor cooldown.
    EXPECT_EQ(p().magic, 100.0f);
    EXPECT_EQ(p().spellCooldowns[SpellGateway], 0.0f);

    game.arenaFights.arenaFight = false;
    castNow(SpellGateway);
    // With no ground and no fight the caster comes out 9 ahead and 0.4 up, rising at 5 units a
    // second.
    EXPECT_NEAR(p().position.z, 9.0f, 1e-5f);
    EXPECT_NEAR(p().position.y, 0.4f, 1e-5f);
    EXPECT_EQ(p().velocity, (Vec3{0.0f, 5.0f, 0.0f}));
}

// ---- determinism ----

std::vector<float> runScript()
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    game.level = Level{};
    // Without a save twenty cases count, so with the hub flag below the whole script is unlocked.
    game.currentSave = -1;
    game.noSaveProgress.hubFlags = 1;
    game.selectPlayerView(0);
    CharacterState& p = game.localPlayers[0].state;
    Enemy enemy;
    enemy.pos = Vec3{4.0f, 0.0f, 9.0f};
    game.level.enemies.push_back(enemy);
    // One entry for each half second, where -1 is a pause. Mirror Split, Sigil Bolt and Age Away
    // supply blue, yellow and green by frame 90, so Multi is charged when its turn comes at frame
    // 180.
    const int keys[] = {SpellMirrorSplit, -1, SpellSigilBolt, SpellAgeAway, -1, SpellKaleidofold, SpellMulti};
    std::vector<float> trace;
    for (int frame = 0; frame < 240; ++frame)
    {
        game.input = PlayerInput{};
        // The bound is tested before the array is read: frame 210 would ask for entry 7 of 7.
        if (frame % 30 == 0 && frame / 30 < 7 && keys[frame / 30] >= 0)
            game.castSpell(keys[frame / 30], ahead);
        game.time += frameDt;
        game.updatePlayerMagic(p, frameDt, ahead);
        game.updatePlayerBolts(frameDt);
    }
    for (const Particle& particle : game.chapterPlay.particles)
        trace.push_back(particle.velocity.x + particle.life);
    // One more draw from the generator shows whether both runs used it equally often, even where
    // the particles agree.
    trace.push_back(static_cast<float>(game.rng() % 1000u));
    return trace;
}

TEST(MagicDeterminism, SameCastsGiveTheSameBursts)
{
    const std::vector<float> first = runScript();
    // Two empty traces would be equal as well, so the script must first be shown to make
    // particles.
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(first, runScript());
}

}
