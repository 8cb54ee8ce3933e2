// The host's table of how far each attack reaches (mp/net/claim_rules.cpp)
// held to the game's own attacks: each attack is made in a game, by its own
// moves and spell casts, and landed on a rival as far off as it reaches in
// any direction and as late as it lingers; the host, hearing both players'
// poses, counts that hit with its target as far on again as it allows a pose
// to lie. Lengthen a spell in the game and this fails.
#include "core/game.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/session.hpp"
#include "mp_session_support.hpp"
#include "play/controller.hpp"
#include "play/magic.hpp"
#include "test_support.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

constexpr float frameTime = 1.0f / 60.0f;
constexpr int rivalId = 9;
constexpr int ringId = 8;                   // a second rival an Echo Storm rings

// Where the farthest hit of an attack landed: the rival's place from the
// attacker's, and how long after the attack began.
struct Landed
{
    Vec3 offset;
    float after = 0.0f;
};

int heroWith(int ability)
{
    int hero = 0;
    while (hero + 1 < heroCount() && heroTable()[static_cast<std::size_t>(hero)].ability != ability)
        ++hero;
    return hero;
}

// The directions a rival is looked for in: ahead, aside, behind, up and down
// and between.
std::vector<Vec3> probeDirections()
{
    std::vector<Vec3> directions;
    for (int turn = 0; turn < 8; ++turn)
    {
        const float yaw = static_cast<float>(turn) * 0.7853982f;
        for (float rise : {-1.0f, -0.5f, -0.2f, 0.0f, 0.2f, 0.5f, 1.0f})
            directions.push_back(normalize(Vec3{std::sin(yaw), rise, std::cos(yaw)}));
    }
    directions.push_back(Vec3{0.0f, 1.0f, 0.0f});
    directions.push_back(Vec3{0.0f, -1.0f, 0.0f});
    return directions;
}

class AttackReach : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};
    Vec3 origin;

    void SetUp() override
    {
        ASSERT_TRUE(game.mpSession.practice("Me", 1));
        mp::Event start;
        start.type = mp::EventMatchStart;
        start.mode = mp::modeBattle;
        start.round = 7;
        game.startMatchPlay(start);
        game.matchPlay.countdown = 0.0f;
        game.noSaveRelics = (std::int64_t{1} << 60) - 1;  // all 60: the wider spin
        game.noSaveProgress.hubFlags |= 1;                 // multiversal magic: every spell
        origin = {0.0f, game.level.start.y, 0.0f};
    }

    CharacterState& me() { return game.localPlayers[0].state; }

    // A fresh attacker at the origin facing +z, the rivals at the given places.
    void place(Vec3 target, const Vec3* ring)
    {
        me() = CharacterState{};
        game.applyMastery(me(), game.hero);
        me().position = origin;
        me().facing = 0.0f;
        me().magic = magicMax;
        me().surgeTime = surgeLength;
        game.resetMagicEffects();
        game.matchPlay.fighter = Fighter{};
        game.mpSession.players.resize(1);
        if (ring)
            game.mpSession.players.push_back(rival(ringId, *ring, game.matchPlay.matchRound));
        game.mpSession.players.push_back(rival(rivalId, target, game.matchPlay.matchRound));
    }

    // The attack of `kind` made at the origin with a rival at `target`, there
    // (neither down nor out) from `appears` seconds on: the seconds after the
    // attack began at which it first lands there, -1 for never.
    float landsAfter(int kind, Vec3 target, const std::function<void()>& attack, float lasts, const Vec3* ring,
                     float appears = 0.0f)
    {
        place(target, ring);
        attack();
        mp::Player& victim = game.mpSession.players.back();
        for (float t = 0.0f; t <= lasts; t += frameTime)
        {
            victim.flags = t >= appears ? mp::PosePresent : mp::PosePresent | mp::PoseDown;
            if (t >= appears && game.attackKind(victim) == kind)
                return t;
            game.updatePlayerMagic(me(), frameTime, Vec3{0.0f, 0.0f, 1.0f});
            game.updatePlayerBolts(frameTime);
            game.updateMagicTimers(frameTime);
        }
        return -1.0f;
    }

    // The latest the attack lands on a rival that turns up `at` after it
    // began, looked for in steps of 0.1 s.
    float latest(int kind, Vec3 at, const std::function<void()>& attack, float lasts, const Vec3* ring)
    {
        float last = 0.0f;
        for (float appears = 0.0f; appears <= lasts; appears += 0.1f)
            last = std::max(last, landsAfter(kind, at, attack, lasts + 1.5f, ring, appears));
        return last;
    }

    // The farthest place the attack lands, looked for along every probe
    // direction in coarse steps and then in steps of 0.01 past the last hit.
    Landed farthest(int kind, const std::function<void()>& attack, float lasts = 0.0f, const Vec3* ring = nullptr)
    {
        Landed best;
        const float coarse = lasts > 0.0f ? 1.0f : 0.25f;
        for (const Vec3& direction : probeDirections())
        {
            float last = -1.0f;
            for (float d = coarse; d <= 90.0f; d += coarse)
                if (landsAfter(kind, origin + direction * d, attack, lasts, ring) >= 0.0f)
                    last = d;
            if (last < 0.0f)
                continue;
            for (float d = last; d <= last + coarse; d += 0.01f)
            {
                const float after = landsAfter(kind, origin + direction * d, attack, lasts, ring);
                if (after >= 0.0f && d > length(best.offset))
                    best = Landed{direction * d, after};
            }
        }
        return best;
    }
};

// The host hears Ben attack from the origin, his poses showing it, and Cid
// stand the pose slack beyond where the attack landed, as far as the host
// allows a pose to lie from where a game saw its player (Cid moving on at
// the fastest move between his poses); Ben's hit on Cid comes as late as it
// landed. So the host's reach itself must cover the game's: one shorter
// than the attack, by however little, refuses hits the game lands.
bool hostCounts(int kind, int hero, Landed landed)
{
    const Vec3 cidAt = landed.offset + normalize(landed.offset) * mp::hitPoseSlack();
    mp::Session host;
    openPracticeLobby(host, mp::modeBattle, {"Ben", "Cid"});
    host.findPlayer(1)->hero = hero;
    host.startMatch();
    const float madeAt = 5.0f;
    for (host.matchTime = mp::poseInterval; host.matchTime < madeAt + landed.after + 0.01f;
         host.matchTime += mp::poseInterval)
    {
        const bool showing = host.matchTime >= madeAt && host.matchTime < madeAt + 0.45f;
        hearPoseAt(host, 1, Vec3{}, mp::PosePresent | (showing ? mp::attackPoseFlag(kind) : 0));
        hearPoseAt(host, 2, cidAt);
    }
    host.matchTime = madeAt + landed.after;
    guestConn(host, 2).outbox.clear();
    guestConn(host, 1).inbox.push_back(mp::makePacket(mp::writeHit({2, kind, 1, 1.0f, 0.0f})));
    host.updateHost(frameTime);
    return host.hitsJudged == 1 && host.hitsRefused == 0;
}

} // namespace

TEST_F(AttackReach, TheHostCountsEveryAttackAtItsFarthestReachInTheGame)
{
    const Vec3 ahead{0.0f, 0.0f, 1.0f};
    const Vec3 ring = origin + Vec3{0.0f, 0.0f, 21.9f};  // as far off as the storm finds a centre
    struct Row
    {
        const char* what;
        int kind;
        int hero;
        std::function<void()> attack;
        float lasts = 0.0f;                 // seconds the attack may land after it began
        const Vec3* ring = nullptr;
    };
    const std::vector<Row> rows = {
        {"stomp", mp::HitStomp, 0, [&] { me().velocity.y = -3.0f; }},
        {"dive", mp::HitDive, 0, [&] { me().slamPending = true; }},
        {"spin with all relics", mp::HitSpin, 0, [&] { me().spinTime = 0.3f; }},
        {"dash", mp::HitDash, heroWith(AbilitySpinDash), [&] {
             me().dashTime = 0.3f;
             me().dashHurts = true;
         }},
        {"magnet", mp::HitMagnet, heroWith(AbilityWhirlpool), [&] { me().magnetTime = 1.0f; }},
        {"shockwave", mp::HitShockwave, heroWith(AbilityLightning), [&] { me().shockwaveTime = 1.0f; }},
        {"breath", mp::HitBreath, heroWith(AbilityGoldenWings), [&] { me().breathTime = 1.0f; }},
        {"domain wave", mp::HitDomain, heroWith(AbilityGoldenWings), [&] { me().domainTime = 5.0f; }},
        {"Sigil Bolt", mp::HitSpellBolt, 0, [&] { game.castSpell(SpellSigilBolt, ahead); }, 1.5f},
        {"Mirror Split's bolts", mp::HitSpellBolt, 0, [&] { game.castSpell(SpellMirrorSplit, ahead); }, 10.5f},
        {"Thousand Selves' bolts", mp::HitSpellBolt, 0, [&] { game.castSpell(SpellThousandSelves, ahead); },
         surgeLength + 1.5f},
        {"Light Lash", mp::HitLightLash, 0, [&] { game.castSpell(SpellLightLash, ahead); }, 0.5f},
        {"Age Away", mp::HitAgeAway, 0, [&] { game.castSpell(SpellAgeAway, ahead); }, 0.7f},
        {"Kaleidofold", mp::HitSpellAreaCaster, 0, [&] { game.castSpell(SpellKaleidofold, ahead); }, 1.3f},
        {"Echo Storm", mp::HitSpellAreaTargetA, 0, [&] { game.castSpell(SpellEchoStorm, ahead); }, 1.7f, &ring},
        {"Nova", mp::HitSpellAreaTargetB, 0, [&] { game.castSpell(SpellNova, ahead); }, 1.0f},
        {"Multi", mp::HitSpellAreaTargetC, 0, [&] {
             me().multiCharged = 5.0f;
             game.castSpell(SpellMulti, ahead);
         }, 0.3f},
        {"Prism Lance", mp::HitSpellBeam, 0, [&] { game.castSpell(SpellPrismLance, ahead); }, 0.5f},
    };
    for (const Row& row : rows)
    {
        game.hero = row.hero;
        Landed landed = farthest(row.kind, row.attack, row.lasts, row.ring);
        ASSERT_GT(length(landed.offset), 0.0f) << row.what << ": the game never lands it";
        if (row.lasts > 0.0f)
            landed.after = latest(row.kind, origin + landed.offset * 0.5f, row.attack, row.lasts, row.ring);
        std::printf("%s: lands %.2f away, %.2f s on; the host allows %.2f and %.2f s\n", row.what,
                    static_cast<double>(length(landed.offset)), static_cast<double>(landed.after),
                    static_cast<double>(mp::hitReach(row.kind)), static_cast<double>(mp::hitLinger(row.kind)));
        EXPECT_TRUE(hostCounts(row.kind, row.hero, landed)) << row.what;
    }
}
