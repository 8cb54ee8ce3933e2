// The bot AI: targets, decisions at the difficulty's rhythm, the 16-direction
// ground probe, jumps across gaps, the ledge-jump machine, air steering and
// the bot's attacks on other players. Randomness comes only from matchRng.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "core/stable_math.hpp"
#include "mp/match/match_hits.hpp"
#include "mp/net/messages.hpp"
#include "play/controller.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Either flag marks a rival as attacking. findMarks applies the same rule to the local player
// through spinTime and dashTime, the timers from which bodyPoseFlags sets these two flags.
constexpr std::uint16_t attackingFlags = mp::PoseSpinning | mp::PoseDashing;
// How far ahead the ground must go before a bot starts a Spin Dash.
constexpr float spinDashReach = 10.0f;

struct BotTarget
{
    bool found = false;
    Vec3 position;
    float distance = 1e9f;   // 3D
    bool attacking = false;
};

// A player the bot may aim at or strike.
struct Mark
{
    int id = -1;
    Vec3 position;
    bool attacking = false;
};

Vec3 flat(Vec3 v)
{
    return Vec3{v.x, 0.0f, v.z};
}

// A vector with almost no length on the ground plane comes back as zero instead of being divided
// by that length. Callers must expect a zero direction, for instance when the target is straight
// overhead.
Vec3 flatUnit(Vec3 v)
{
    const Vec3 f = flat(v);
    const float reach = lengthXZ(f);
    return reach > 1e-6f ? f / reach : Vec3{};
}

// The centre is the world origin. A bot standing exactly on it gets the zero vector.
Vec3 towardCentre(Vec3 position)
{
    return flatUnit(Vec3{} - position);
}

// World direction into the camera-relative move axes (the inverse of the
// controller's mapping).
void setMoveAxes(PlayerInput& input, Vec3 direction, float cameraYaw, float factor)
{
    // At yaw 0, +Z becomes moveY = 1 and +X becomes moveX = -1. worldDirection undoes this
    // rotation, so a sign changed in one must change in the other, or botThink looks for edges in
    // the wrong direction.
    const float c = std::cos(cameraYaw);
    const float s = std::sin(cameraYaw);
    input.moveX = (direction.x * -c + direction.z * s) * factor;
    input.moveY = (direction.x * s + direction.z * c) * factor;
}

Vec3 worldDirection(const PlayerInput& input, float cameraYaw)
{
    const float s = std::sin(cameraYaw);
    const float c = std::cos(cameraYaw);
    return Vec3{input.moveY * s - input.moveX * c, 0.0f, input.moveY * c + input.moveX * s};
}

// Some standable platform under the point whose top is at most `above` over the feet.
bool footingUnder(const Level& level, Vec3 point, float feet, float above)
{
    // Only an upper limit is tested, so a platform far below the feet counts as footing.
    // groundBelow is stricter and rejects tops 3 or more units down.
    for (const Platform& platform : level.platforms)
    {
        if (platform.standable() && platform.overlapsXZ(point, 0.0f) && platform.pos.y <= feet + above)
            return true;
    }
    return false;
}

// Local player 1 and every live lobby player but the bot itself.
std::vector<Mark> findMarks(const ZentTimewheel& game, const Bot& bot)
{
    std::vector<Mark> marks;
    const int me = game.myPlayerId();
    const CharacterState& local = game.localPlayers[0].state;
    // The local player is judged by live state, the others by their last pose, which must be
    // recent and of the current round. The loop skips the local id so that this player is not
    // listed twice.
    if (!game.matchPlay.fighter.eliminated && local.respawnDelay <= 0.0f && local.hurtTime <= 0.0f)
        marks.push_back(Mark{me, local.position, local.spinTime > 0.0f || local.dashTime > 0.0f});
    for (const mp::RivalPose& pose : game.lobbyPoses())
    {
        if (pose.id == bot.id || pose.id == me || !mp::isRecentPose(pose.round, pose.flags, pose.age, game.matchPlay.matchRound, mp::poseReachAge) ||
            (pose.flags & mp::poseUntouchableMask) != 0)
            continue;
        marks.push_back(Mark{pose.id, pose.position, (pose.flags & attackingFlags) != 0});
    }
    return marks;
}

BotTarget nearestTarget(const ZentTimewheel& game, const Bot& bot)
{
    BotTarget target;
    const Vec3 position = bot.character.state.position;
    for (const Mark& mark : findMarks(game, bot))
    {
        const float distance = length(mark.position - position);
        // On equal distance the earlier mark stays, and findMarks puts the local player first.
        if (!target.found || distance < target.distance)
            target = BotTarget{true, mark.position, distance, mark.attacking};
    }
    return target;
}

// The 16-direction probe of a grounded bot: the direction nearest the wish
// that keeps ground underfoot, or a jump across a gap.
Vec3 probeDirections(const ZentTimewheel& game, Bot& bot, Vec3 wish)
{
    const CharacterState& p = bot.character.state;
    const float a = stableAtan2(wish.x, wish.z);
    // Scores are cosines from -1 to 1, and a jump can go down to -1.05. So -9 means that no
    // direction has qualified yet.
    float best = -9.0f;
    Vec3 chosen;
    Vec3 landing;
    bool jump = false;
    for (int i = 0; i < 16; ++i)
    {
        // The first candidate is the wish itself, and each further one turns 22.5 degrees on.
        // Equal scores keep the earlier candidate because the comparisons below are strict.
        const float angle = a + static_cast<float>(i) * 2.0f * pi / 16.0f;
        const Vec3 candidate{std::sin(angle), 0.0f, std::cos(angle)};
        const float score = dot(candidate, wish);
        if (groundBelow(game, p.position + candidate * 1.4f, p.position.y))
        {
            if (score > best)
            {
                best = score;
                chosen = candidate;
                jump = false;
            }
            continue;
        }
        Vec3 found;
        // Normally only the wish and the two directions to either side of it pass: 45 degrees
        // scores 0.71, 67.5 degrees only 0.38. After 1.5 s without progress a jump in any of the
        // 16 directions is considered.
        if (bot.difficulty >= 1 && (score > 0.4f || bot.stuckTime > 1.5f) &&
            findJumpLanding(game, p, candidate, found))
        {
            // A jump straight ahead scores 0.95 and beats walking 22.5 degrees aside at 0.92, but
            // loses to walking at an equal angle. Once stuck, the extra 1.0 lets a jump at 67.5
            // degrees (1.33) beat even walking straight on.
            const float jumpScore = score - 0.05f + (bot.stuckTime > 1.5f ? 1.0f : 0.0f);
            if (jumpScore > best)
            {
                best = jumpScore;
                chosen = candidate;
                landing = found;
                jump = true;
            }
        }
    }
    // No direction had ground or a landing, so chosen was never set; without this the bot would
    // get no direction.
    if (best < -8.0f)
        chosen = towardCentre(p.position);
    // Starts the machine that runLedgeJump carries through. The progress record is cleared too, so
    // the next decision with a target counts as progress and the bot is not still stuck after
    // landing.
    if (jump && bot.recovery == 0)
    {
        bot.bestDistance = 1e9f;
        bot.stuckTime = 0.0f;
        bot.recovery = 1;
        bot.recoveryTime = 0.0f;
        bot.jumpDir = chosen;
        bot.landing = landing;
    }
    // The best way out points away from the wish. Keeping it as the heading stops a bot without a
    // target from turning back to the same edge at its next decision.
    if (best < 0.0f)
        bot.heading = chosen;
    return chosen;
}

// The one-shot keys a decision or the ledge-jump machine presses this frame.
struct Presses
{
    bool jump = false;
    bool spin = false;
    bool ability = false;
    bool breath = false;
    bool domain = false;
};

// Spin, jump, breath, Domain Expansion or the hero ability at an engaged target.
void chooseAttacks(ZentTimewheel& game, Bot& bot, const BotTarget& target, Vec3 d, Presses& presses)
{
    const CharacterState& p = bot.character.state;
    const float reach = lengthXZ(target.position - p.position);
    const float y = p.position.y;
    if (reach < 1.7f && p.spinCooldown <= 0.0f)
        presses.spin = true;
    // Two points are probed because a gap can lie between the bot and good ground further on.
    const bool pathClear = groundBelow(game, p.position + d * 2.0f, y) && groundBelow(game, p.position + d * 3.5f, y);
    if (p.grounded && pathClear && (reach < 3.2f || target.position.y > y + 1.0f))
        presses.jump = true;
    // Heroes with this ability leave here, so the ability roll below is not for them. This branch
    // has no difficulty test, so Easy bots attack here too. The pause is 2.5 s on Easy, 1.9 s on
    // Normal and 1.3 s on Hard.
    if (heroRow(bot.character.hero).ability == AbilityGoldenWings)
    {
        if (reach < 5.0f && p.breathCooldown <= 0.0f && bot.attackCooldown <= 0.0f)
        {
            presses.breath = true;
            bot.attackCooldown = 2.5f - 0.6f * static_cast<float>(bot.difficulty);
        }
        if (p.rainMeter >= 100.0f && reach < 9.0f)
            presses.domain = true;
        return;
    }
    if (bot.difficulty >= 1 && reach < 6.0f && p.abilityCooldown <= 0.0f && bot.attackCooldown <= 0.0f)
    {
        // Drawn only when range and both cooldowns allow an attack. Half of these draws give none,
        // and the bot may then try again at its next decision.
        const float r5 = nextMatchRandom(game.matchRng);
        // A Spin Dash charged for one decision and let go runs on for up to
        // about ten units: it is only started where the ground goes on that far.
        const bool dashLands = heroRow(bot.character.hero).ability != AbilitySpinDash ||
                               groundBelow(game, p.position + d * spinDashReach, y);
        if (r5 < 0.5f && groundBelow(game, p.position + d * 5.0f, y) && dashLands)
        {
            presses.ability = true;
            // Must come after decide has cleared the flag; it then stays set in the plan until the
            // next decision. The pause that follows is 2 s on Normal and 1 s on Hard.
            bot.plan.abilityHeld = true;
            bot.attackCooldown = 3.0f - static_cast<float>(bot.difficulty);
        }
    }
}

// One decision: progress, rhythm, wander, engage, direction, probe, move, attacks.
void decide(ZentTimewheel& game, Bot& bot, const BotTarget& target, Presses& presses)
{
    const BotDifficulty& row = botDifficulty(bot.difficulty);
    const CharacterState& p = bot.character.state;
    if (target.found && bot.bestDistance - 0.4f > target.distance)
    {
        bot.bestDistance = target.distance;
        bot.stuckTime = 0.0f;
    }
    else
    {
        // thinkTimer still holds what is left of the old countdown here, so this line must run
        // before the timer is set again below.
        bot.stuckTime += row.thinkInterval + bot.thinkTimer;
    }
    // The draws come from one shared sequence, and the conditions below skip some of them.
    // Reordering these tests or adding a draw changes the later random numbers of every bot.
    const float r1 = nextMatchRandom(game.matchRng);
    bot.wanderTime -= row.thinkInterval;
    // The factor runs from 0.7 to 1.3, so an Easy bot waits 0.315 to 0.585 s and a Hard one 0.056
    // to 0.104 s.
    bot.thinkTimer = (0.7f + 0.6f * r1) * row.thinkInterval;
    // wanderTime falls by the fixed interval per decision, not by real time. On Easy, 1.3 goes to
    // 0.85, 0.40 and -0.05, so the bot chases again at the third decision after the wander began,
    // unless it rolls another.
    if (bot.difficulty <= 0 && bot.wanderTime <= 0.0f && nextMatchRandom(game.matchRng) < 0.16f)
    {
        bot.wanderTime = 1.3f;
        const float angle = 2.0f * pi * nextMatchRandom(game.matchRng);
        bot.heading = Vec3{std::sin(angle), 0.0f, std::cos(angle)};
    }
    const bool chasing = target.found && bot.wanderTime <= 0.0f;
    const bool engaged = chasing && nextMatchRandom(game.matchRng) < row.engageChance;

    Vec3 d = chasing ? flatUnit(target.position - p.position) : bot.heading;
    // A Hard bot on its last heart backs off from an attacker closer than 3 units. The probe below
    // still has to find ground that way.
    if (target.found && bot.difficulty >= 2 && p.hearts <= 1 && target.attacking && target.distance < 3.0f)
        d = -d;
    if (length(d) < 0.1f)
        d = towardCentre(p.position);
    if (p.grounded)
        d = probeDirections(game, bot, d);

    setMoveAxes(bot.plan, d, game.camera.yaw, p.grounded ? row.groundSpeed : 1.0f);
    // A held ability is let go at the next decision, as a player lets go of
    // the key: a charging Spin Dash then fires and a glide ends, instead of
    // the bot charging in place for the rest of the match.
    bot.plan.abilityHeld = false;
    if (engaged)
        chooseAttacks(game, bot, target, d, presses);
}

// The ledge jump: back up, run up, jump, jump again over the gap, land.
void runLedgeJump(ZentTimewheel& game, Bot& bot, float dt, Presses& presses)
{
    const CharacterState& p = bot.character.state;
    bot.recoveryTime += dt;
    // Three seconds cap the whole plan, so a bot that cannot finish its run-up returns to normal
    // decisions.
    if (p.respawnDelay > 0.0f || bot.recoveryTime > 3.0f)
    {
        bot.recovery = 0;
        return;
    }
    const float y = p.position.y;
    Vec3 move = flatUnit(bot.landing - p.position);
    if (bot.recovery == 1)
    {
        move = -bot.jumpDir;
        // Backing up gives room for the run-up. It ends after 0.35 s, or sooner if the ground
        // behind runs out.
        if (bot.recoveryTime > 0.35f || !groundBelow(game, p.position - bot.jumpDir * 1.2f, y))
            bot.recovery = 2;
    }
    else if (bot.recovery == 2)
    {
        move = bot.jumpDir;
        // The jump comes when the ground 0.45 ahead is gone. A body that has already left the
        // ground skips this press and relies on the one in state 3.
        if (p.grounded && !groundBelow(game, p.position + bot.jumpDir * 0.45f, y))
        {
            presses.jump = true;
            bot.recovery = 3;
        }
        else if (!p.grounded)
        {
            bot.recovery = 3;
        }
    }
    else
    {
        // The second jump is saved until the body falls faster than 1 with nothing beneath it.
        // State 4 then prevents a third.
        if (bot.recovery == 3 && !footingUnder(game.level, p.position, y, 0.3f) && p.velocity.y < -1.0f)
        {
            presses.jump = true;
            bot.recovery = 4;
        }
        if (p.grounded && bot.recoveryTime > 0.2f)
            bot.recovery = 0;
    }
    // Writes to the frame's input and not to the plan, so the last decision stays intact.
    setMoveAxes(game.input, move, game.camera.yaw, 1.0f);
}

// In the air without a jump plan: steer toward the nearest footing.
void steerInAir(ZentTimewheel& game, const Bot& bot)
{
    const CharacterState& p = bot.character.state;
    const float feet = p.position.y;
    if (footingUnder(game.level, p.position, feet, 0.3f))
        return;
    // Rings grow from 0.5 to 8 units, so the first hit is the nearest footing to within half a
    // unit. If none is found, the bot heads for the centre.
    for (int ringStep = 1; ringStep <= 16; ++ringStep)
    {
        const float radius = 0.5f * static_cast<float>(ringStep);
        for (int i = 0; i < 16; ++i)
        {
            const float angle = static_cast<float>(i) * 2.0f * pi / 16.0f;
            const Vec3 point = p.position + Vec3{std::sin(angle), 0.0f, std::cos(angle)} * radius;
            if (footingUnder(game.level, point, feet, 1.0f))
            {
                setMoveAxes(game.input, flatUnit(point - p.position), game.camera.yaw, 1.0f);
                return;
            }
        }
    }
    setMoveAxes(game.input, towardCentre(p.position), game.camera.yaw, 1.0f);
}

// The frame's input: the plan, this frame's presses, the move overrides.
void writeInput(ZentTimewheel& game, Bot& bot, const Presses& presses, float dt)
{
    const CharacterState& p = bot.character.state;
    // The plan has to be copied first: the ledge jump and the air steering then overwrite only its
    // move axes.
    game.input = bot.plan;
    game.input.jumpPressed = false;
    game.input.spinPressed = presses.spin;
    game.input.abilityPressed = presses.ability;
    game.input.breathPressed = presses.breath;
    game.input.rainPressed = presses.domain;
    game.input.flightHeld = false;
    Presses machine;
    if (bot.recovery > 0)
        runLedgeJump(game, bot, dt, machine);
    else if (!p.grounded)
        steerInAir(game, bot);
    const bool jump = presses.jump || machine.jump;
    game.input.jumpPressed = jump;
    // Jump counts as held for as long as the body rises, as if a player kept the key down.
    game.input.jumpHeld = jump || (!p.grounded && p.velocity.y > 0.0f);
}
} // namespace

const BotDifficulty& botDifficulty(int level)
{
    static const BotDifficulty rows[3] = {
        {0.45f, 0.35f, 0.72f},
        {0.2f, 0.7f, 0.92f},
        {0.08f, 1.0f, 1.0f},
    };
    return rows[std::clamp(level, 0, 2)];
}

float nextMatchRandom(std::uint32_t& state)
{
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every machine. The
    // top 24 bits fit a float exactly, which keeps the result below 1. From state 4242 the next
    // state is 3779851977 and the number about 0.880.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
}

bool groundBelow(const ZentTimewheel& game, Vec3 point, float height)
{
    for (const Platform& platform : game.level.platforms)
    {
        // With feet at height 5, tops above 2 and up to 5.7 count as ground: a drop the bot may
        // walk down, or a low step up.
        if (platform.standable() && platform.overlapsXZ(point, 0.0f) && platform.pos.y > height - 3.0f &&
            platform.pos.y <= height + 0.7f)
            return true;
    }
    return false;
}

bool findJumpLanding(const ZentTimewheel& game, const CharacterState& body, Vec3 direction, Vec3& landing)
{
    const float feet = body.position.y;
    float edge = 0.0f;
    // Finds the last probed point with ground, in steps of 0.25 up to 3 units. With the rim 1.1
    // away, edge becomes 1.0.
    for (int step = 1; step <= 12; ++step)
    {
        const float s = 0.25f * static_cast<float>(step);
        if (!groundBelow(game, body.position + direction * s, feet))
            break;
        edge = s;
    }
    for (int step = 0; step <= 16; ++step)
    {
        // Gaps run from 0.75 to 4.75, shortest first. With edge 1.0 and a far platform that begins
        // 3.1 away, gap 2.25 is the first to reach it.
        const float gap = 0.75f + 0.25f * static_cast<float>(step);
        const Vec3 a = body.position + direction * (edge + gap);
        const Vec3 b = a + direction;
        for (const Platform& platform : game.level.platforms)
        {
            const float top = platform.pos.y;
            // A landing more than 0.4 above the feet must be closer, since climbing costs reach.
            // Both a and b, one unit apart, must lie on the same platform, which rules out
            // slivers.
            const float maxGap = top > feet + 0.4f ? 3.0f : 4.75f;
            if (platform.standable() && platform.overlapsXZ(a, 0.0f) && platform.overlapsXZ(b, 0.0f) &&
                top < feet + 1.2f && top > feet - 3.0f && gap <= maxGap)
            {
                // The point keeps the height of the feet, not that of the platform; runLedgeJump
                // steers by its horizontal part only. On failure landing is left untouched.
                landing = b;
                return true;
            }
        }
    }
    return false;
}

void botThink(ZentTimewheel& game, Bot& bot, float dt)
{
    const CharacterState& p = bot.character.state;
    bot.attackCooldown -= dt;
    bot.thinkTimer -= dt;

    // Walking toward an edge with no ground ahead: decide now.
    if (bot.recovery == 0 && p.grounded && std::fabs(bot.plan.moveX) + std::fabs(bot.plan.moveY) > 0.05f)
    {
        const Vec3 ahead = flatUnit(worldDirection(bot.plan, game.camera.yaw));
        if (!groundBelow(game, p.position + ahead * 1.3f, p.position.y))
            bot.thinkTimer = 0.0f;
    }
    // Holds off decisions while a ledge jump runs, so the plan cannot change in mid-jump. The
    // first decision after it comes about 0.05 s later.
    if (bot.recovery > 0)
        bot.thinkTimer = std::max(bot.thinkTimer, 0.05f);

    const BotTarget target = nearestTarget(game, bot);
    Presses presses;
    if (bot.thinkTimer <= 0.0f)
        decide(game, bot, target, presses);
    writeInput(game, bot, presses, dt);
}

void ZentTimewheel::botAttacks(Bot& bot)
{
    CharacterState& p = bot.character.state;
    if (p.respawnDelay > 0.0f || matchPlay.countdown > 0.0f)
        return;
    // Cleared outside a Domain Expansion so that targets noted during one do not carry over to the
    // next.
    if (p.domainTime <= 0.0f)
        bot.fighter.waveTargets.clear();
    const bool allRelics = relicCount() >= 60;
    for (const Mark& mark : findMarks(*this, bot))
    {
        const float g = lengthXZ(mark.position - p.position);
        int kind = 0;
        // The wave is tested before the cooldown, so it can strike a mark that an ordinary hit
        // must still leave alone.
        if (waveStrikes(bot.fighter, p, g, mark.id))
            kind = mp::HitDomain;
        else if (!hitCoolingDown(bot.fighter, mark.id))
            kind = moveHitKind(p, mark.position, allRelics);
        if (kind == 0)
            continue;

        Vec3 push = flatUnit(mark.position - p.position);
        // Almost on top of each other, the two positions give no usable direction, so the blow
        // follows the bot's facing.
        if (g < 0.1f)
            push = dirFromYaw(p.facing);
        if (mark.id != bot.id)
            routeBotHit(bot.id, mark.id, kind, push.x, push.z);
        bot.fighter.hitCooldowns[mark.id] = hitCooldown(kind);
        if (scenarioMode)
            logEvent("bot " + std::to_string(bot.id) + " hit " + std::to_string(mark.id) + " (how " +
                     std::to_string(kind) + ")");
        if (kind == mp::HitStomp)
        {
            p.velocity.y = 12.0f;
            p.jumpCut = true;
            p.airSpinUsed = false;
        }
        spawnParticles(mark.position + Vec3{0.0f, 0.7f, 0.0f}, sf::Color(255, 255, 255, 255), 12, 5.0f, 0.14f, true);
        // Five hits fill an empty meter to the 100 that chooseAttacks waits for. Hits during a
        // Domain Expansion add nothing.
        if (heroRow(bot.character.hero).ability == AbilityGoldenWings && p.domainTime <= 0.0f)
            p.rainMeter = std::min(p.rainMeter + 20.0f, 100.0f);
    }
}
