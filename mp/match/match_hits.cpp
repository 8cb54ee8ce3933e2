// The local side of a versus match: hits this game's character lands on the
// others, hits reported against it, falls and the race goal, the respawning
// hearts and shields, the respawn point and the pose sent 20 times a second.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "mp/match/bots.hpp"
#include "mp/match/match_hits.hpp"
#include "play/controller.hpp"
#include "mp/net/claim_rules.hpp"
#include "mp/net/messages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr float heartReturn = 12.0f;      // seconds a taken Battle heart stays away
constexpr float shieldReturn = 15.0f;     // seconds a taken shield stays away
constexpr float noHeight = 1000000000.0f; // lowest course point of an empty course

// The horizontal unit vector of (x, z), zero when it is too short to tell.
Vec3 flatUnit(float x, float z)
{
    const float len = std::hypot(x, z);
    // Guards the division. Callers spot the zero vector by its length and fall back on the facing
    // instead.
    if (len <= 1e-6f)
        return {};
    return {x / len, 0.0f, z / len};
}

// Someone this game may hit: another player whose pose belongs to this round, is no older than
// poseReachAge and carries none of the untouchable flags.
bool targetable(const mp::Player& player, int myId, int round)
{
    return player.id != myId && mp::hasRecentPose(player, round, mp::poseReachAge) && (player.flags & mp::poseUntouchableMask) == 0;
}

// This game's pose of the running match on the wire, to the host or, from
// the host, to every guest; its own lobby entry and trail take it too.
void sendOwnPose(ZentTimewheel& game)
{
    const CharacterState& me = game.localPlayers[0].state;
    float progress = 0.0f;
    // In a race a finished player's value falls with the match clock, so 60 s on it ranks 15 above
    // 75 s. Before the goal it is the distance along the course, and in Together the bosses
    // beaten.
    if (game.matchPlay.matchMode == mp::modeRace || game.matchPlay.matchMode == mp::modeAttackRace)
        progress = game.matchPlay.finished ? mp::finishedProgress - game.matchPlay.matchClock : polylineProgress(game.matchLevel.course, me.position);
    else if (game.matchPlay.matchMode == mp::modeTogether)
        progress = static_cast<float>(game.arenaFights.bossesBeaten);
    mp::PoseMsg msg;
    msg.playerId = game.mpSession.myId;
    msg.round = game.mpSession.round;
    msg.x = me.position.x;
    msg.y = me.position.y;
    msg.z = me.position.z;
    msg.yaw = me.facing;
    msg.flags = game.poseFlags();
    // Only the message is held to 0..255; the own lobby entry below takes the count as it is.
    msg.hearts = std::clamp(me.hearts, 0, 255);
    msg.progress = progress;
    if (mp::Player* own = game.mpSession.ownPlayer())
    {
        // updateMultiplayer eases and ages every entry in the list, this one too. Setting the
        // target and shown positions alike leaves the easing nothing to move, and the age starts
        // again from 0.
        own->targetPos = me.position;
        own->shownPos = me.position;
        own->yaw = me.facing;
        own->flags = msg.flags;
        own->hearts = me.hearts;
        own->progress = progress;
        own->poseRound = game.mpSession.round;
        own->poseAge = 0.0f;
        mp::notePose(own->trail, me.position, me.position, game.mpSession.matchTime);
    }
    if (game.mpSession.role == mp::roleHost)
    {
        // Written once and queued to each guest. A connection without a player number yet is
        // passed over.
        const mp::Bytes bytes = mp::writePose(msg, true);
        for (auto& conn : game.mpSession.conns)
            if (conn && conn->playerId >= 0)
                conn->queue(bytes);
    }
    else if (game.mpSession.hostConn && game.mpSession.joined)
    {
        game.mpSession.hostConn->queue(mp::writePose(msg, false));
    }
}

} // namespace

bool spellConeContains(Vec3 target, Vec3 origin, Vec3 aim, float range, float minCos)
{
    const Vec3 d = target - origin;
    if (length(d) >= range)
        return false;
    // Nearer than 1.2 the direction is not asked, so a target right beside or behind the caster
    // still counts. Further out, minCos 0.45 allows about 63 degrees to either side of the aim and
    // 0.1 about 84. A target straight overhead has a zero direction and fails both.
    if (length(d) >= 1.2f)
    {
        const Vec3 flat = flatUnit(d.x, d.z);
        if (flat.x * aim.x + flat.z * aim.z <= minCos)
            return false;
    }
    return std::fabs(d.y) < 3.5f;
}

bool breathReaches(const CharacterState& me, Vec3 target)
{
    const float f = me.facing;
    const Vec3 forward{std::sin(f), 0.0f, std::cos(f)};
    // The cone starts 0.45 ahead of the body and 0.55 up. The target is raised by the same 0.55,
    // so two players on level ground meet at equal height.
    const Vec3 apex = me.position + Vec3{0.45f * std::sin(f), 0.55f, 0.45f * std::cos(f)};
    const Vec3 v = target + Vec3{0.0f, 0.55f, 0.0f} - apex;
    const float t = dot(v, forward);
    // t is the distance along the facing, and the allowed sideways distance grows with it: 1.3 at
    // the apex, 3.1 at t = 4. The slightly negative lower limit catches a player pressed against
    // the character.
    return t > -0.6f && t < 6.5f && length(v - forward * t) < 0.45f * t + 1.3f;
}

int moveHitKind(const CharacterState& me, Vec3 them, bool allRelics)
{
    const float m = std::hypot(me.position.x - them.x, me.position.z - them.z);
    const float dy = me.position.y - them.y;
    const float spinReach = allRelics ? 2.8f : 1.9f;
    // The order decides the kind when several moves reach. A ground pound falling at 5, with the
    // victim 1 below and 0.5 aside, is a stomp and not a dive, so landHit gives it the stomp's
    // bounce.
    if (me.velocity.y < -1.0f && dy > 0.55f && dy < 2.3f && m < 1.15f)
        return mp::HitStomp;
    if ((me.slamPending || me.groundPounding) && m < 1.9f && dy > -0.4f && dy < 3.0f)
        return mp::HitDive;
    if (me.spinTime > 0.0f && m < spinReach && std::fabs(dy) < 1.4f)
        return mp::HitSpin;
    if (me.dashTime > 0.0f && me.dashHurts && length(me.position - them) < 1.5f)
        return mp::HitDash;
    if (me.magnetTime > 0.0f && m < 3.4f && std::fabs(dy) < 2.0f)
        return mp::HitMagnet;
    if (me.shockwaveTime > 0.0f && length(me.position - them) < 9.0f)
        return mp::HitShockwave;
    if (me.breathTime > 0.0f && breathReaches(me, them))
        return mp::HitBreath;
    return 0;
}

// Tests the spells in a fixed order and returns the first that reaches. It is not a pure test,
// since a bolt that hits is used up, so call it only when the hit will be landed.
int ZentTimewheel::spellHitKind(const Vec3& point)
{
    const CharacterState& me = localPlayers[0].state;
    const Vec3 t = point + Vec3{0.0f, 0.55f, 0.0f};
    const Vec3 c = me.position + Vec3{0.0f, 0.55f, 0.0f};
    Vec3 aim = flatUnit(me.castDir.x, me.castDir.z);
    // A cast straight up or down has no horizontal direction, so the facing stands in for it.
    if (length(aim) < 0.1f)
        aim = {std::sin(me.facing), 0.0f, std::cos(me.facing)};
    for (Bolt& bolt : spellEffects.bolts)
    {
        if (bolt.life > 0.0f && length(bolt.position - t) <= 0.95f)
        {
            // Ending the bolt here keeps it from striking the next player in the same pass of
            // localAttacks.
            bolt.life = 0.0f;
            return mp::HitSpellBolt;
        }
    }
    if (me.lashTime > 0.0f && spellConeContains(t, c, aim, 7.0f, 0.1f))
        return 11;
    if (me.ageAwayTime > 0.0f && spellConeContains(t, c, aim, 9.0f, 0.45f))
        return 12;
    if (spellEffects.kaleidoTime > 0.0f && length(t - c) < 16.0f)
        return 13;
    if (spellEffects.echoTime > 0.0f && length(t - spellEffects.echoCentre) < 20.0f)
        return 14;
    if (spellEffects.novaTime > 0.0f && length(t - spellEffects.novaCentre) < 30.0f)
        return 15;
    // This one counts only while the timer is above 2.8, not for as long as the flash runs.
    if (spellEffects.surgeFlashTime > 2.8f && length(t - spellEffects.surgeCentre) < 70.0f)
        return 16;
    if (spellEffects.lanceTime > 0.0f)
    {
        const Vec3 beam = spellEffects.lanceEnd - spellEffects.lanceStart;
        // A beam of no length gets a zero direction; s is then 0 and the test below fails, with no
        // division by zero.
        const Vec3 dir = length(beam) > 0.0f ? beam * (1.0f / length(beam)) : Vec3{};
        // s is how far along the beam the target lies. What is left after taking that part away is
        // its sideways distance, which must be under 1.8.
        const float s = dot(t - spellEffects.lanceStart, dir);
        if (s > 0.0f && s < 40.0f && length(t - (spellEffects.lanceStart + dir * s)) < 1.8f)
            return 17;
    }
    return 0;
}

// The first rule that reaches the player gives the hit kind, 0 for none.
int ZentTimewheel::attackKind(const mp::Player& victim)
{
    const CharacterState& me = localPlayers[0].state;
    const Vec3 them = victim.shownPos;
    Fighter& fighter = matchPlay.fighter;
    // Asked before the cooldown, so a cooldown left by an earlier hit on this player does not hold
    // the wave back.
    if (waveStrikes(fighter, me, std::hypot(me.position.x - them.x, me.position.z - them.z), victim.id))
        return mp::HitDomain;
    // Must come before the spells: spellHitKind would otherwise spend a bolt on a player who
    // cannot be hit yet.
    if (hitCoolingDown(fighter, victim.id))
        return 0;
    const int kind = moveHitKind(me, them, relicCount() >= 60);
    return kind != 0 ? kind : spellHitKind(them);
}

void ZentTimewheel::localAttacks()
{
    CharacterState& me = localPlayers[0].state;
    // Hits are dealt only in Battle and Attack Race, after the countdown, and not while this
    // character is out, respawning or spun out.
    if (!matchPlay.inMatch || (matchPlay.matchMode != mp::modeBattle && matchPlay.matchMode != mp::modeAttackRace) || matchPlay.countdown > 0.0f ||
        matchPlay.fighter.eliminated || me.respawnDelay > 0.0f || me.spunOutTime > 0.0f)
        return;
    // With the domain over, the list of players its wave has struck is emptied, ready for the next
    // domain.
    if (me.domainTime <= 0.0f)
        matchPlay.fighter.waveTargets.clear();
    // landHit gets a reference into this list and still reads it after passing the hit on, so
    // nothing on that path may add or remove players.
    for (const mp::Player& victim : mpSession.players)
    {
        if (!targetable(victim, mpSession.myId, matchPlay.matchRound))
            continue;
        const int kind = attackKind(victim);
        if (kind != 0)
            landHit(victim, kind);
    }
}

void ZentTimewheel::landHit(const mp::Player& victim, int kind)
{
    CharacterState& me = localPlayers[0].state;
    // Points from this character to the victim. When the two stand on the same spot it has no
    // direction, and the facing is used.
    Vec3 push = flatUnit(victim.shownPos.x - me.position.x, victim.shownPos.z - me.position.z);
    if (length(push) < 0.1f)
        push = {std::sin(me.facing), 0.0f, std::cos(me.facing)};
    if (mpSession.role == mp::roleHost)
    {
        mpSession.routeHit(mpSession.myId, victim.id, kind, 1, push.x, push.z);
    }
    else if (mpSession.hostConn && mpSession.joined)
    {
        // The host counts an attack the poses showed: one begun since the
        // last pose goes out in a pose ahead of the hit.
        const mp::Player* own = mpSession.ownPlayer();
        const std::uint16_t shown = mp::attackPoseFlag(kind);
        // own->flags are those of the last pose sent, because sendOwnPose copies them there.
        // Without an own entry that cannot be told, so the pose is sent.
        if ((poseFlags() & shown) != 0 && (!own || (own->flags & shown) == 0))
            sendPose();
        mp::HitMsg msg;
        msg.playerId = victim.id;
        msg.kind = kind;
        msg.amount = 1;
        msg.pushX = push.x;
        msg.pushZ = push.z;
        mpSession.hostConn->queue(mp::writeHit(msg));
    }
    // Starts at once, without waiting for an answer from the host, and for this victim only;
    // others in reach can still be hit in the same frame.
    matchPlay.fighter.hitCooldowns[victim.id] = hitCooldown(kind);
    matchPlay.hitsDealt += 1;
    logEvent("hit " + victim.name + " (how " + std::to_string(kind) + ")");
    if (kind == mp::HitStomp)
    {
        // The bounce also ends the stomp: moveHitKind wants a fall faster than 1, so the players
        // checked after this one are not stomped too.
        me.velocity.y = 12.0f;
        me.jumpCut = true;
        me.airSpinUsed = false;
        playSound(Sfx::LowRisingTriangle, 1.2f);
    }
    playSound(Sfx::Whoosh, 1.4f);
    spawnParticles(victim.shownPos + Vec3{0.0f, 0.7f, 0.0f}, sf::Color(255, 255, 255, 255), 12, 5.0f, 0.14f, true);
    // Five hits fill the meter from 0; at 95 a hit brings it to 100, not 115. Hits made while the
    // domain runs add nothing.
    if (heroRow(hero).ability == 3 && me.domainTime <= 0.0f)
        me.rainMeter = std::min(me.rainMeter + 20.0f, 100.0f);
}

void ZentTimewheel::takeRemoteHit(const mp::Event& event)
{
    CharacterState& me = localPlayers[0].state;
    // The pause screen gives no cover, as a match runs on behind it. A hit that arrives while
    // hurtTime is above 0 is dropped without a trace in the counts.
    if (!matchPlay.inMatch || (matchPlay.matchMode != mp::modeBattle && matchPlay.matchMode != mp::modeAttackRace) ||
        (screen != Screen::Play && screen != Screen::Pause) || matchPlay.countdown > 0.0f || me.respawnDelay > 0.0f ||
        me.hurtTime > 0.0f || matchPlay.fighter.eliminated || matchPlay.finished)
        return;
    // Reach is judged against the position this game has for its own character, not one taken from
    // the message.
    if (!mpSession.hitCouldReach(event.fromId, mpSession.myId, event.kind, me.position, matchPlay.matchRound))
    {
        logEvent("hit refused from " + std::to_string(event.fromId) + " (how " + std::to_string(event.kind) + ")");
        return;
    }
    // Brought back to unit length, so the message sets only the direction of the knockback and not
    // its strength. Without a direction the character is thrown backwards.
    Vec3 push = flatUnit(event.pushX, event.pushZ);
    if (length(push) < 0.1f)
        push = {-std::sin(me.facing), 0.0f, -std::cos(me.facing)};
    // Counted and noted before the shields are tried, so a blocked hit still adds to hitsTaken and
    // still names its sender.
    matchPlay.hitsTaken += 1;
    noteHitTaken(matchPlay.fighter, event.fromId, matchPlay.matchClock);
    const mp::Player* attacker = mpSession.findPlayer(event.fromId);
    const std::string name = attacker ? attacker->name : "Someone";
    logEvent("hit taken from " + name + " (how " + std::to_string(event.kind) + ") hearts " +
             std::to_string(me.hearts) + " shield " + (me.shield ? "1" : "0"));
    const Vec3 chest = me.position + Vec3{0.0f, 0.55f, 0.0f};
    // The carried shield goes first. A Mandala Shield running at the same time stays up for a
    // later hit.
    if (breakShield(me, chest))
    {
        playSound(Sfx::ShieldChime, 0.7f);
        addNote(name + " broke your shield!");
        return;
    }
    if (me.mandalaTime > 0.0f)
    {
        me.mandalaTime = 0.0f;
        me.hurtTime = 0.8f;
        playSound(Sfx::ShieldChime, 1.2f);
        spawnParticles(chest, sf::Color(255, 215, 50, 255), 16, 5.0f, 0.14f, true);
        addNote("Your Mandala Shield stopped " + name + "'s hit!");
        return;
    }
    // Reached only by an unblocked hit; one stopped by either shield leaves the character's moves
    // running.
    stopMoves(me);
    if (matchPlay.matchMode == mp::modeBattle)
        takeBattleHit(event, push);
    else
        takeSpinOut(push, name);
}

// A shield takes a versus hit whole: it breaks with a blue burst at the body
// point and leaves a second of invulnerability. False when there was none.
bool ZentTimewheel::breakShield(CharacterState& body, Vec3 at)
{
    if (!body.shield)
        return false;
    body.shield = false;
    body.hurtTime = 1.0f;
    spawnParticles(at, sf::Color(120, 200, 255, 255), 16, 5.0f, 0.14f, true);
    return true;
}

void ZentTimewheel::takeBattleHit(const mp::Event& event, Vec3 push)
{
    CharacterState& me = localPlayers[0].state;
    // Taken before the blow, so both bursts appear where the hit landed whatever the blow does to
    // the body.
    const Vec3 chest = me.position + Vec3{0.0f, 0.55f, 0.0f};
    const bool knockedOut = takeBattleBlow(me, push, event.amount);
    playSound(Sfx::FallingBuzz, 1.0f);
    spawnParticles(chest, toColour(heroRow(hero).colour), 14, 5.0f, 0.14f, true);
    if (knockedOut)
    {
        playSound(Sfx::Boom, 1.2f);
        spawnParticles(chest, sf::Color(255, 255, 255, 255), 30, 9.0f, 0.2f, true);
    }
}

// Attack Race: no heart is lost, but the character spins out and drops up
// to five carried sparks around itself for anyone to take.
void ZentTimewheel::takeSpinOut(Vec3 push, const std::string& name)
{
    CharacterState& me = localPlayers[0].state;
    me.spunOutTime = 1.1f;
    // Set to twice spunOutTime. The spin stops this character's own attacks in localAttacks, while
    // hurtTime makes takeRemoteHit drop further hits.
    me.hurtTime = 2.2f;
    me.velocity = {6.0f * push.x, 7.0f, 6.0f * push.z};
    // Of 8 sparks 5 fall, 72 degrees apart; of 3 all fall, 120 degrees apart; with none the loop
    // does not run.
    const int dropped = std::min(chapterPlay.sparks, 5);
    chapterPlay.sparks -= dropped;
    for (int i = 0; i < dropped; ++i)
    {
        const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(std::max(dropped, 1)) + clockAngle(time);
        level.sparks.push_back({me.position + Vec3{2.2f * std::cos(a), 1.0f, 2.2f * std::sin(a)}, false});
    }
    playSound(Sfx::FallingBuzz, 1.0f);
    spawnParticles(me.position + Vec3{0.0f, 0.55f, 0.0f}, sf::Color(255, 230, 120, 255), 18, 6.0f, 0.14f, true);
    addNote(name + " sent you spinning!");
}

// Falls and the goal of a race, then the local pickups.
void ZentTimewheel::updateMatchPickups(float dt)
{
    CharacterState& me = localPlayers[0].state;
    const bool race = matchPlay.matchMode == mp::modeRace || matchPlay.matchMode == mp::modeAttackRace;
    // Falls come before the goal: a fall sets respawnDelay, and that keeps the goal check below
    // from counting in the same frame.
    if (race && me.respawnDelay <= 0.0f)
        checkMatchFall(me);
    if (race && !matchPlay.finished && me.respawnDelay <= 0.0f && matchPlay.countdown <= 0.0f)
        checkGoal(me);
    if (matchPlay.matchMode == mp::modeBattle)
    {
        for (std::size_t i = 0; i < level.hearts.size() && i < heartRespawn.size(); ++i)
        {
            if (!level.hearts[i].flag)
                continue;
            float& t = heartRespawn[i];
            // A taken heart whose timer is not running was taken just now, so the timer starts at
            // 12 s. It ends at or below 0 as the heart returns, which readies it for the next
            // taking.
            if (t <= 0.0f)
                t = heartReturn;
            t -= dt;
            if (t <= 0.0f)
                level.hearts[i].flag = false;
        }
    }
    updateShieldSpots(me, dt);
}

void ZentTimewheel::checkMatchFall(CharacterState& me)
{
    float lowest = noHeight;
    for (const Vec3& point : matchLevel.course)
        lowest = std::min(lowest, point.y);
    // In era 2 the water line swings between -4.5 and 0.1, and a swimmer falls once more than 0.8
    // below it. Elsewhere the line lies so deep that the course height decides: with the lowest
    // point at 4, below 1.5 is a fall.
    const float waterLine = level.era == 2 ? std::sin(level.time * 0.45f) * 2.3f - 2.2f : -1000.0f;
    if ((me.inWater && waterLine - 0.8f > me.position.y) || me.position.y < lowest - 2.5f)
    {
        // Also stops the same fall from counting again, since the caller skips this check while
        // the delay runs.
        me.respawnDelay = 0.8f;
        chapterPlay.falls += 1;
        playSound(Sfx::Splash, 0.8f);
    }
}

void ZentTimewheel::checkGoal(CharacterState& me)
{
    const Vec3 goal = matchLevel.goal;
    // The character's position is compared with a height 2.2 below the goal point. A goal at
    // height 10 accepts positions between 4.3 and 11.3.
    if (std::hypot(me.position.x - goal.x, me.position.z - goal.z) >= mp::goalReach ||
        std::fabs(me.position.y - (goal.y - 2.2f)) >= 3.5f)
        return;
    // Set once per match: it ends the goal checks, makes takeRemoteHit ignore hits and switches
    // the pose to the finished progress.
    matchPlay.finished = true;
    mpSession.reportFinish(matchPlay.matchClock);
    playSound(Sfx::Fanfare, 1.0f);
    spawnParticles(goal, sf::Color(255, 240, 150, 255), 40, 9.0f, 0.2f, true);
    addNote("You reached the goal!");
    char text[64];
    std::snprintf(text, sizeof text, "FINISHED in %f", static_cast<double>(matchPlay.matchClock));
    logEvent(text);
}

void ZentTimewheel::updateShieldSpots(CharacterState& me, float dt)
{
    const std::vector<Vec3>& spots = matchLevel.shieldSpots;
    // Stops at the shortest of the three lists, which share one index per spot.
    for (std::size_t i = 0; i < spots.size() && i < shieldTaken.size() && i < shieldRespawn.size(); ++i)
    {
        if (shieldTaken[i])
        {
            shieldRespawn[i] -= dt;
            if (shieldRespawn[i] <= 0.0f)
                shieldTaken[i] = false;
            // A spot that has just come back can be taken from the next frame on.
            continue;
        }
        // A character already carrying a shield leaves the spot for later. The distance is
        // measured from the body point, 0.55 above the position.
        if (me.respawnDelay > 0.0f || me.shield || length(me.position + Vec3{0.0f, 0.55f, 0.0f} - spots[i]) > 1.3f)
            continue;
        shieldTaken[i] = true;
        shieldRespawn[i] = shieldReturn;
        me.shield = true;
        playSound(Sfx::ShieldChime, 1.0f);
        spawnParticles(spots[i], sf::Color(120, 200, 255, 255), 16, 5.0f, 0.14f, true);
    }
}

// landHit and sendOwnPose both read the flags here, so the flags compared before a hit are made
// the same way as those sent.
std::uint16_t ZentTimewheel::poseFlags() const
{
    return bodyPoseFlags(localPlayers[0].state, hero, matchPlay.fighter.eliminated);
}

// A pose is due at each pose interval of the match, counted from the moment
// this game took the Start: the host counts this game's clock by its poses
// (mp::posesDue), so a frame that brings more than one turn sends more.
void ZentTimewheel::sendPoseIfDue()
{
    const int due = mp::posesDue(matchPlay.poseDueAt, matchPlay.elapsed);
    // Poses sent in one frame carry the same state, as nothing moves between them.
    for (int i = 0; i < due; ++i)
        sendOwnPose(*this);
}

void ZentTimewheel::sendPose()
{
    // For a pose sent at once, outside the regular turns. The due time is moved on with it, so the
    // schedule takes the extra pose into account.
    matchPlay.poseDueAt = mp::nextPoseDue(matchPlay.poseDueAt, matchPlay.elapsed);
    sendOwnPose(*this);
}

