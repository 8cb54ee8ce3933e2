// The combat rules the local player and the bots share: the knock-out with
// its knocker and its once-per-fall edge, the eliminated hold, the blow of a
// Battle hit and the moves a hit stops.
#include "mp/match/fighter.hpp"
#include "play/controller.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
// The own id is the answer when no recent hitter can be named, so it must differ from hitterId and
// from -1, the mark for nobody.
constexpr int ownId = 7;
constexpr int hitterId = 3;

struct KnockOutCase
{
    std::string what;
    float respawnDelay;           // the body's before the rule
    int hearts;
    bool wasDown;
    int lives;
    int lastHitter;
    float sinceHit;               // match clock minus the hit's time
    std::optional<int> knocker;   // expected; none when no knock-out counts
};
} // namespace

// A knock-out counts only when the body is down, has no hearts and was not down the frame before;
// the first three rows each break one of these.
TEST(Fighter, KnockOutCountsOncePerFallAndNamesTheKnocker)
{
    const KnockOutCase cases[] = {
        {"up", 0.0f, 0, false, 3, hitterId, 1.0f, std::nullopt},
        {"down with hearts left (a fall)", 0.8f, 2, false, 3, hitterId, 1.0f, std::nullopt},
        {"still down from the frame before", 2.2f, 0, true, 3, hitterId, 1.0f, std::nullopt},
        {"hit just under 8 s ago", 2.2f, 0, false, 3, hitterId, 7.9f, hitterId},
        {"hit 8 s ago", 2.2f, 0, false, 3, hitterId, 8.0f, ownId},
        {"nobody hit it", 2.2f, 0, false, 3, -1, 1.0f, ownId},
        {"last life", 2.2f, 0, false, 1, hitterId, 1.0f, hitterId},
    };
    for (const KnockOutCase& c : cases)
    {
        Fighter fighter;
        fighter.lives = c.lives;
        fighter.wasDown = c.wasDown;
        fighter.lastHitter = c.lastHitter;
        // The hit lies at 10 on the match clock and the rule is asked at 10 + sinceHit: 17.9 still
        // credits the hitter, 18.0 no longer does.
        fighter.lastHitTime = 10.0f;
        CharacterState body;
        body.hearts = c.hearts;
        body.respawnDelay = c.respawnDelay;

        const std::optional<int> knocker = countKnockOut(fighter, body, 10.0f + c.sinceHit, ownId);

        EXPECT_EQ(knocker, c.knocker) << c.what;
        // The flag follows the delay in every row, counted or not; without that the next frame
        // would count the same fall again.
        EXPECT_EQ(fighter.wasDown, c.respawnDelay > 0.0f) << c.what;
        const bool counted = c.knocker.has_value();
        EXPECT_EQ(fighter.lives, counted ? c.lives - 1 : c.lives) << c.what;
        // Clearing the hitter keeps a hit that was credited once from being credited for a later
        // fall too.
        EXPECT_EQ(fighter.lastHitter, counted ? -1 : c.lastHitter) << c.what;
        EXPECT_EQ(fighter.eliminated, counted && c.lives == 1) << c.what;
        // A counted fall waits at least 2 s. The counted rows come in at 2.2 and keep it; the fall
        // with hearts left keeps its 0.8.
        EXPECT_FLOAT_EQ(body.respawnDelay, counted ? std::max(c.respawnDelay, 2.0f) : c.respawnDelay) << c.what;
    }
}

TEST(Fighter, EliminatedBodyStaysDownAndIsNeverKnockedOutAgain)
{
    Fighter fighter;
    fighter.lives = 0;
    fighter.eliminated = true;
    CharacterState body;
    // No hearts and a running delay would otherwise be a knock-out; elimination has to win, or
    // lives would drop from 0 to -1.
    body.hearts = 0;
    body.respawnDelay = 0.5f;
    EXPECT_EQ(countKnockOut(fighter, body, 1.0f, ownId), std::nullopt);
    EXPECT_EQ(fighter.lives, 0);
    holdIfEliminated(fighter, body);
    EXPECT_FLOAT_EQ(body.respawnDelay, 5.0f);

    Fighter alive;
    // The hold above left the body at 5, so the delay goes back to 0.5 before a fighter still in
    // play is tried.
    body.respawnDelay = 0.5f;
    holdIfEliminated(alive, body);
    EXPECT_FLOAT_EQ(body.respawnDelay, 0.5f);
}

TEST(Fighter, BattleBlowCostsAtLeastOneHeartAndKnocksOutAtZero)
{
    struct Case
    {
        int hearts;
        int amount;
        int heartsAfter;
        bool knockedOut;
    };
    // The cost is at least 1 and hearts stop at 0: amount 0 takes 3 to 2, and amount 5 takes 2 to
    // 0 rather than to -3.
    for (const Case& c : {Case{3, 1, 2, false}, Case{3, 0, 2, false}, Case{1, 1, 0, true}, Case{2, 5, 0, true}})
    {
        CharacterState body;
        body.hearts = c.hearts;
        EXPECT_EQ(takeBattleBlow(body, Vec3{1.0f, 0.0f, 0.0f}, c.amount), c.knockedOut);
        EXPECT_EQ(body.hearts, c.heartsAfter);
        EXPECT_FLOAT_EQ(body.hurtTime, 1.4f);
        EXPECT_FLOAT_EQ(body.velocity.x, 9.0f);
        EXPECT_FLOAT_EQ(body.velocity.y, 9.0f);
        EXPECT_FLOAT_EQ(body.respawnDelay, c.knockedOut ? 2.2f : 0.0f);
    }
}

TEST(Fighter, StopMovesEndsEveryMoveAndLeavesTheGround)
{
    CharacterState p;
    // Every move field starts away from its rest value, so one that stopMoves misses shows up
    // below.
    p.dashTime = 0.3f;
    p.hoverTime = 1.0f;
    p.stallTime = 0.2f;
    p.steerLock = 0.5f;
    p.charging = true;
    p.slamPending = true;
    p.groundPounding = true;
    p.flying = true;
    p.grounded = true;
    p.rail = 2;
    p.platform = 4;
    p.shield = true;
    p.magnetTime = 2.0f;
    stopMoves(p);
    EXPECT_EQ(p.dashTime, 0.0f);
    EXPECT_EQ(p.hoverTime, 0.0f);
    EXPECT_EQ(p.stallTime, 0.0f);
    EXPECT_EQ(p.steerLock, 0.0f);
    EXPECT_FALSE(p.charging);
    EXPECT_FALSE(p.slamPending);
    EXPECT_FALSE(p.groundPounding);
    EXPECT_FALSE(p.flying);
    EXPECT_FALSE(p.grounded);
    EXPECT_EQ(p.rail, -1);
    EXPECT_EQ(p.platform, -1);
    // A hit's own rules decide about the shield and the magnet.
    EXPECT_TRUE(p.shield);
    EXPECT_EQ(p.magnetTime, 2.0f);
}
