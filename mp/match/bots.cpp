// Battle bots on the host: spawning from the lobby, each bot's frame through
// the shared controller (pickups, attacks, knock-outs, lives, poses) and the
// hits the session hands to a bot. The decisions are in mp/match/bot_ai.cpp.
#include "core/game.hpp"
#include "core/stable_math.hpp"
#include "mp/net/messages.hpp"
#include "play/controller.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace
{
constexpr int battleMode = 2;
constexpr int botActiveIndex = 9;     // activeIndex of a bot swapped in
constexpr float pickupReach = 1.3f;   // heart and shield pickups, from the body point

PlayerInput clearedInput()
{
    PlayerInput input;
    input.spellKey = -1;
    return input;
}

bool nearBody(const CharacterState& p, Vec3 spot)
{
    return length(spot - (p.position + Vec3{0.0f, bodyLift, 0.0f})) < pickupReach;
}
} // namespace

std::string botLevelName(int level)
{
    // Levels outside 0 to 2 get the nearest name, in line with the clamping in botDifficulty and
    // makeBot.
    return level <= 0 ? "Easy" : level == 1 ? "Normal" : "Hard";
}

std::string botLabel(const std::string& name, bool bot, int level)
{
    // For example, "Rex" as a bot of level 2 becomes "Rex (Hard)"; a human's name is returned
    // unchanged.
    return bot ? name + " (" + botLevelName(level) + ")" : name;
}

std::string botLabel(const mp::Player& player)
{
    return botLabel(player.name, player.bot, player.level);
}

float hitCooldown(int kind)
{
    // botAttacks stores the result per victim, so a hit on one player does not delay a hit on
    // another. A kind without a case of its own gets 0.6 s.
    switch (kind)
    {
    case 6:
    case 7:
    case 11:
    case 12:
    case 15:
        return 1.0f;
    case 10:
        return 0.25f;
    case 13:
        return 1.3f;
    case 14:
        return 1.7f;
    case 16:
        return 3.2f;
    default:
        return 0.6f;
    }
}

Bot makeBot(const mp::LobbySeat& seat, int listIndex, const std::vector<Vec3>& spawnPoints)
{
    Bot bot;
    bot.id = seat.id;
    bot.difficulty = std::clamp(seat.level, 0, 2);
    bot.character.hero = std::clamp(seat.hero, 0, heroCount() - 1);
    bot.character.input = clearedInput();
    bot.plan = clearedInput();
    CharacterState& p = bot.character.state;
    p = CharacterState{};
    p.hearts = 3;
    p.maxHearts = 3;
    p.shield = false;
    // The index wraps around: with 8 points, list position 9 takes point 1. An empty list would
    // make the modulo divide by zero, so the body then keeps its default position.
    if (!spawnPoints.empty())
        p.position = spawnPoints[static_cast<std::size_t>(listIndex) % spawnPoints.size()];
    // Turns the body toward the origin: at x = -5, z = 0 the angle is atan2(5, 0), a quarter turn.
    // Within 0.1 of the centre no direction is meaningful, so 0 is used.
    p.facing = lengthXZ(p.position) < 0.1f ? 0.0f : stableAtan2(-p.position.x, -p.position.z);
    bot.character.camera = FollowCamera{};
    bot.character.camera.yaw = p.facing;
    bot.character.camera.target = p.position + Vec3{0.0f, 1.4f, 0.0f};
    // Seat 0 decides at once and seat 3 after 0.6 s. The timer runs only in botThink, which the
    // countdown skips, so the stagger is still there when play begins.
    bot.thinkTimer = 0.2f * static_cast<float>(listIndex);
    bot.heading = dirFromYaw(p.facing);
    return bot;
}

std::uint16_t bodyPoseFlags(const CharacterState& p, int heroIndex, bool eliminated)
{
    std::uint16_t flags = mp::PosePresent;
    // A Spin Dash reports both spinning and dashing, while the dash of any other hero reports
    // dashing alone.
    const bool spinDash = p.dashTime > 0.0f && heroRow(heroIndex).ability == AbilitySpinDash;
    auto set = [&flags](bool on, std::uint16_t flag) {
        // The | operator promotes both operands to int, hence the cast back to 16 bits.
        if (on)
            flags = static_cast<std::uint16_t>(flags | flag);
    };
    set(p.spinTime > 0.0f || spinDash, mp::PoseSpinning);
    set(p.dashTime > 0.0f, mp::PoseDashing);
    set(p.shield, mp::PoseShield);
    set(p.hurtTime > 0.0f, mp::PoseHurt);
    set(p.respawnDelay > 0.0f, mp::PoseDown);
    set(p.lunging, mp::PoseLunging);
    set(p.hoverTime > 0.0f, mp::PoseHovering);
    set(p.flying, mp::PoseFlying);
    set(p.domainTime > 0.0f, mp::PoseDomain);
    set(p.breathTime > 0.0f, mp::PoseBreath);
    set(p.spunOutTime > 0.0f, mp::PoseSpunOut);
    set(eliminated, mp::PoseEliminated);
    set(p.magnetTime > 0.0f, mp::PoseMagnet);
    set(p.shockwaveTime > 0.0f, mp::PoseShockwave);
    set(p.castFlash > 0.0f, mp::PoseCastFlash);
    return flags;
}

std::uint16_t botPoseFlags(const Bot& bot)
{
    return bodyPoseFlags(bot.character.state, bot.character.hero, bot.fighter.eliminated);
}

void ZentTimewheel::spawnBots()
{
    // Cleared before the checks, so a machine that is not the host, or a match in another mode,
    // keeps no bots from an earlier match.
    bots.clear();
    if (!isLobbyHost() || matchPlay.matchMode != battleMode)
        return;
    placeBots(lobbySeats());
}

// One bot per bot seat; a seat's spawn point is its lobby position, humans
// counted, so the bots do not start where the players stand.
void ZentTimewheel::placeBots(const std::vector<mp::LobbySeat>& seats)
{
    bots.clear();
    if (matchLevel.spawnPoints.empty())
        return;
    for (std::size_t i = 0; i < seats.size(); ++i)
    {
        if (!seats[i].bot)
            continue;
        Bot bot = makeBot(seats[i], static_cast<int>(i), matchLevel.spawnPoints);
        // The hero's mastery sets the body's level and moves; a Battle body
        // still starts with three hearts and no shield, whatever the mastery.
        CharacterState& p = bot.character.state;
        // Must run before the three lines below, which overwrite whatever hearts and shield it
        // sets.
        applyMastery(p, bot.character.hero);
        p.hearts = 3;
        p.maxHearts = 3;
        p.shield = false;
        bots.push_back(std::move(bot));
    }
}

void ZentTimewheel::updateBots(float dt)
{
    if (!matchPlay.inMatch || !isLobbyHost() || matchPlay.matchMode != battleMode)
        return;
    updateBotList(dt);
}

void ZentTimewheel::updateBotList(float dt)
{
    // Bots run in lobby order and draw from the same generator, so the order of this list affects
    // what each of them decides.
    for (Bot& bot : bots)
        updateBot(bot, dt);
}

namespace
{
// Heart pickups of the stage and shield spots of the arena (no sound, no
// particles for a bot).
void takeBotPickups(ZentTimewheel& game, CharacterState& p)
{
    if (p.respawnDelay > 0.0f)
        return;
    for (Pickup& heart : game.level.hearts)
    {
        // A bot with full hearts leaves the pickup for others. When several are in reach, the bot
        // updated first gets it.
        if (!heart.flag && p.hearts < p.maxHearts && nearBody(p, heart.pos))
        {
            heart.flag = true;
            p.hearts += 1;
        }
    }
    const std::vector<Vec3>& spots = game.matchLevel.shieldSpots;
    // The loop stops at the shorter of the two lists, and the respawn timer has its own bounds
    // check, so lists of different length are never read past their end.
    for (std::size_t i = 0; i < spots.size() && i < game.shieldTaken.size(); ++i)
    {
        if (!game.shieldTaken[i] && !p.shield && nearBody(p, spots[i]))
        {
            game.shieldTaken[i] = true;
            if (i < game.shieldRespawn.size())
                game.shieldRespawn[i] = 15.0f;
            p.shield = true;
        }
    }
}
} // namespace

void ZentTimewheel::updateBot(Bot& bot, float dt)
{
    // Runs for eliminated bots as well, since it stands outside the block below.
    tickHitCooldowns(bot.fighter, dt);
    if (!bot.fighter.eliminated)
    {
        // Makes the bot the game's current character for the rest of this block. It has to come
        // first: botThink reads the game's camera and writes its input, and updatePlayer is not
        // told which body to move.
        const CurrentCharacter current(*this, bot.character, botActiveIndex);
        CharacterState& p = bot.character.state;

        // During the countdown the body is still updated, but with empty input, so the bot does
        // not act.
        if (matchPlay.countdown > 0.0f)
            input = clearedInput();
        else
            botThink(*this, bot, dt);
        p.spinStarted = false;
        if (p.respawnDelay > 0.0f)
        {
            p.respawnDelay -= dt;
            if (p.respawnDelay <= 0.0f)
            {
                p.position = pickSpawnPoint();
                p.velocity = Vec3{};
                // Hearts are refilled only when none are left; a bot that respawns with hearts
                // remaining keeps that number.
                if (p.hearts <= 0)
                {
                    p.maxHearts = 3;
                    p.hearts = 3;
                }
                // botTakeHit refuses hits while hurtTime runs, so this also shields the bot just
                // after it returns.
                p.hurtTime = 1.5f;
                p.respawnDelay = 0.0f;
                setAirborne(p);
            }
        }
        else
        {
            updatePlayer(dt);
        }
        takeBotPickups(*this, p);
        botAttacks(bot);

        // Comes after movement and attacks, so a knock-out caused by this frame's movement is
        // counted in the same frame.
        if (const std::optional<int> knocker = countKnockOut(bot.fighter, p, matchPlay.matchClock, bot.id))
        {
            reportBotKnockout(bot.id, *knocker);
            if (scenarioMode)
                logEvent("bot " + std::to_string(bot.id) + " knocked out by " + std::to_string(*knocker) +
                         ", lives left " + std::to_string(bot.fighter.lives));
        }
    }
    // Outside the block so that it takes effect in the very frame the last life goes, and in each
    // one after.
    holdIfEliminated(bot.fighter, bot.character.state);

    const CharacterState& p = bot.character.state;
    const std::uint16_t flags = botPoseFlags(bot);
    // sendBotPose is called every frame, but poseOut is true only when the interval has run out.
    // The timer starts at 0, so the first frame has it set.
    bot.poseTimer -= dt;
    const bool poseOut = bot.poseTimer <= 0.0f;
    if (poseOut)
        bot.poseTimer = mp::poseInterval;
    sendBotPose(bot.id, p.position, p.facing, flags, p.hearts, poseOut);
}

void ZentTimewheel::botTakeHit(const mp::Event& event)
{
    botTakeHit(mp::BotHit{event.fromId, event.targetId, event.kind, event.amount, event.pushX, event.pushZ});
}

void ZentTimewheel::botTakeHit(const mp::BotHit& hit)
{
    const auto found = std::find_if(bots.begin(), bots.end(), [&hit](const Bot& bot) { return bot.id == hit.targetId; });
    if (found == bots.end())
        return;
    Bot& bot = *found;
    CharacterState& p = bot.character.state;
    // These states make the bot untouchable. A refused hit changes nothing, not even the record of
    // who struck last.
    if (bot.fighter.eliminated || !matchPlay.inMatch || matchPlay.countdown > 0.0f || p.respawnDelay > 0.0f || p.hurtTime > 0.0f)
        return;
    // The reach is checked against the bot's position here on the host, not against a position
    // sent with the hit.
    if (!mpSession.hitCouldReach(hit.fromId, bot.id, hit.kind, p.position, matchPlay.matchRound))
    {
        if (scenarioMode)
            logEvent("bot " + std::to_string(bot.id) + " hit refused from " + std::to_string(hit.fromId));
        return;
    }

    Vec3 push{hit.pushX, 0.0f, hit.pushZ};
    // Only the direction of the sent push is used, not its length. A push shorter than 0.1 has no
    // clear direction, so the bot is thrown backwards from its facing.
    push = length(push) < 0.1f ? -dirFromYaw(p.facing) : normalize(push);
    // Noted before the shield is tested, so an attacker whose hit only breaks the shield is still
    // on record.
    noteHitTaken(bot.fighter, hit.fromId, matchPlay.matchClock);
    if (scenarioMode)
        logEvent("bot " + std::to_string(bot.id) + " hit by " + std::to_string(hit.fromId) + " (how " +
                 std::to_string(hit.kind) + ") hearts " + std::to_string(p.hearts));
    const Vec3 body = p.position + Vec3{0.0f, bodyLift, 0.0f};
    // A shield takes the whole blow: no hearts are lost and the bot's current moves go on.
    if (breakShield(p, body))
        return;
    stopMoves(p);
    const bool knockedOut = takeBattleBlow(p, push, hit.amount);
    spawnParticles(body, toColour(heroRow(bot.character.hero).colour), 14, 5.0f, 0.14f, true);
    // Only the extra burst is added here. The life is taken and the knock-out reported in
    // updateBot, through countKnockOut.
    if (knockedOut)
    {
        spawnParticles(body, sf::Color(255, 255, 255, 255), 30, 9.0f, 0.2f, true);
    }
}
