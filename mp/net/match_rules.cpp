// The host's match rules: options, start and end, finishes, knock-outs, hit
// routing, the end conditions and the two ranking orders. Every game judges
// its own character (the game side); only the host keeps score here.
#include "mp/net/session.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/relay_lobby.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace mp
{

namespace
{

// Battle: more lives, then more knock-outs, then fewer falls.
bool battleBefore(const Player& a, const Player& b)
{
    if (a.lives != b.lives)
        return a.lives > b.lives;
    if (a.knockouts != b.knockouts)
        return a.knockouts > b.knockouts;
    return a.falls < b.falls;
}

// Races and Together: finishers by place, then the others by progress.
bool raceBefore(const Player& a, const Player& b)
{
    const bool aDone = a.place > 0;
    const bool bDone = b.place > 0;
    if (aDone != bDone)
        return aDone;
    if (aDone)
        return a.place < b.place;
    return a.progress > b.progress;
}

// A player still in the running match. A latecomer joins with no lives and
// waits for the next match; a Battle player with no lives left is out. What
// either reports, a finish, a knock-out or a hit, is dropped.
bool inPlay(const Player& player)
{
    return player.lives > 0;
}

// One more, stopping where the wire's byte ends, so that the host shows the
// count its guests read.
int countUp(int count)
{
    return std::min(count + 1, maxWireCount);
}

int livingPlayers(const std::vector<Player>& players)
{
    return static_cast<int>(std::count_if(players.begin(), players.end(), inPlay));
}

// A racer whose finish has a place, or is heard and waits for one.
bool finishedOrHeard(const Player& player, const std::vector<HeardFinish>& heardFinishes)
{
    const auto heard = [&](const HeardFinish& finish) { return finish.playerId == player.id; };
    return player.place > 0 || std::any_of(heardFinishes.begin(), heardFinishes.end(), heard);
}

// The trail of a player this game has no record of.
const PoseTrail noTrail;

// Notes a hit the host let through, one entry per attacker.
void noteHitLetThrough(Player& target, int attackerId, float clock)
{
    for (HitLetThrough& hit : target.hitsTaken)
    {
        if (hit.attackerId == attackerId)
        {
            hit.at = clock;
            return;
        }
    }
    target.hitsTaken.push_back(HitLetThrough{attackerId, clock});
}

// A guest's hit on the player comes within its pace (`hitSpacing`,
// `hitBurst`); one that does is counted against it.
bool hitWithinPace(Player& target, int attackerId, float clock)
{
    auto pace = std::find_if(target.hitPaces.begin(), target.hitPaces.end(),
                             [&](const HitPace& entry) { return entry.attackerId == attackerId; });
    if (pace == target.hitPaces.end())
        pace = target.hitPaces.insert(target.hitPaces.end(), HitPace{attackerId, clock});
    if (pace->due - clock > hitSpacing * static_cast<float>(hitBurst - 1))
        return false;
    pace->due = std::max(pace->due, clock) + hitSpacing;
    return true;
}

// The host let a hit from the attacker through to the player lately enough
// for the player's knock-out to be its doing.
bool hitLately(const Player& player, int attackerId, float clock)
{
    return std::any_of(player.hitsTaken.begin(), player.hitsTaken.end(), [&](const HitLetThrough& hit) {
        return hit.attackerId == attackerId && clock - hit.at <= knockCreditWindow;
    });
}

} // namespace

std::vector<int> rankOrder(const std::vector<Player>& players, int mode)
{
    std::vector<int> order(players.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Player& first = players[static_cast<std::size_t>(a)];
        const Player& second = players[static_cast<std::size_t>(b)];
        return mode == modeBattle ? battleBefore(first, second) : raceBefore(first, second);
    });
    return order;
}

float matchLength(int mode)
{
    if (mode == modeBattle)
        return battleTimeLimit;
    return isRace(mode) ? raceTimeLimit : togetherTimeLimit;
}

float boundedTime(float seconds, float limit)
{
    if (std::isnan(seconds))
        return limit;
    return std::clamp(seconds, 0.0f, limit);
}

std::string placeSuffix(int place)
{
    if (place == 1)
        return "st";
    if (place == 2)
        return "nd";
    return place == 3 ? "rd" : "th";
}

std::string placeText(int place)
{
    return std::to_string(place) + placeSuffix(place);
}

bool isRecentPose(int poseRound, std::uint16_t flags, float age, int round, float maxAge)
{
    return poseRound == round && (flags & PosePresent) != 0 && age < maxAge;
}

bool hasRecentPose(const Player& player, int round, float maxAge)
{
    return isRecentPose(player.poseRound, player.flags, player.poseAge, round, maxAge);
}

void Session::setMatch(std::uint8_t newMode, int newMap, int newPart)
{
    const std::uint8_t chosen = std::min<std::uint8_t>(newMode, modeAttackRace);
    if (role == roleHost && chosen != modeBattle && hasBots())
    {
        mode = chosen;
        removeBots();
        notice("The bots left - they only play in Battle.");
    }
    mode = chosen;
    map = newMap;
    part = newPart;
    if (role == roleHost)
        sendState();
}

void Session::resetMatchFigures()
{
    finishedCount = 0;
    ownFinish = -1.0f;
    for (Player& player : players)
    {
        player.place = 0;
        player.finishTime = 0.0f;
        player.knockouts = 0;
        player.falls = 0;
        player.lives = matchLives;
        player.trail = PoseTrail{};
        player.clock = PoseClock{};
    }
}

void Session::startMatch()
{
    if (role != roleHost)
        return;
    if (mode != modeBattle)
        removeBots();
    started = true;
    round = (round + 1) % roundCount;
    matchTime = 0.0f;
    countdownClock = 0.0f;
    firstFinishTime = -1.0f;
    heardFinishes.clear();
    seed = (randomWord() << 16) ^ randomWord();
    resetMatchFigures();
    for (Player& player : players)
    {
        player.progress = 0.0f;
        player.sighting = CourseSighting{};
        player.claimedFinish = -1.0f;
        player.walk = PoseWalk{};
        player.attacks = AttackSightings{};
        player.hitsTaken.clear();
        player.hitPaces.clear();
        player.matchHero = player.hero;
    }

    // The state carrying the new round goes first, then the start itself.
    sendState();
    queueAccepted(writeStart({mode, map, part, round, seed}));
    events.push_back(startEvent());
}

void Session::endMatch()
{
    if (role == roleHost && started)
        finishMatch(mode != modeTogether);
}

Event Session::startEvent() const
{
    Event event;
    event.type = EventMatchStart;
    event.mode = mode;
    event.map = map;
    event.part = part;
    event.round = round;
    event.seed = seed;
    return event;
}

void Session::reportFinish(float finishTime)
{
    if (role == roleHost)
        playerFinished(myId, finishTime);
    else if (role == roleGuest && joined && hostConn)
    {
        ownFinish = finishTime;
        ownFinishTimer = 0.0f;
        hostConn->queue(writeFinished({finishTime}));
    }
}

void Session::reportKnockout(int knockerId)
{
    if (role == roleHost)
        playerKnockedOut(myId, knockerId);
    else if (role == roleGuest && joined && hostConn)
        hostConn->queue(writeKnockedOut({knockerId}));
}

// A finish counts with the time its racer reported, once the racer's own
// poses bear it out. The host's own game judged its own character; a guest's
// report waits for that racer's poses, which show the goal or drop the
// report: a finish claimed away from the goal gets no place, starts no
// countdown and ends nothing. A report later than the host's clock allows
// counts for nothing at once; of those waiting, the latest is kept, so
// reports sent under the racer's token can neither hide its own finish nor
// make its time later than the lag lets a report trail the clock.
void Session::playerFinished(int playerId, float finishTime)
{
    Player* player = findPlayer(playerId);
    if (role != roleHost || !started || !player || !inPlay(*player))
        return;
    if (isRace(mode) && finishedOrHeard(*player, heardFinishes))
        return;
    if (mode != modeTogether && !isRace(mode))
        return;
    const float reported = boundedTime(finishTime, matchLength(mode));
    if (playerId == myId)
        takeFinish(*player, reported);
    else if (reported <= matchTime + poseLagAllowance)
        player->claimedFinish = std::max(player->claimedFinish, reported);
}

// Seconds since the Start went out, by this game's clocks.
float Session::sinceStart() const
{
    return countdownClock + matchTime;
}

// When the player's latest pose left its game, by that game's match clock:
// no sooner than the host has counted of its clock (less the countdown every
// game stands still through, as this one did), no later than the host's own
// clock, which a guest's, started when the Start reached it, never passes.
PoseTime Session::poseSent(const Player& player) const
{
    return PoseTime{std::max(player.clock.sentBy - countdownClock, 0.0f), matchTime};
}

// Host, for a guest's pose of the running round: the pose counts the guest's
// clock, steps its walk, and judges a finish the racer reported before it; a
// race pose the walk took tells how far along the course the racer has got.
void Session::onGuestPose(Player& player)
{
    if (role != roleHost || !started || player.poseRound != round)
        return;
    notePoseHeard(player.clock, sinceStart());
    WalkPose pose;
    pose.at = player.targetPos;
    pose.sent = poseSent(player);
    pose.down = (player.flags & PoseDown) != 0;
    pose.rewinds = heroRewinds(player.matchHero);
    pose.along = isRace(mode) ? player.sighting.reach : std::numeric_limits<float>::infinity();
    if (!player.walk.begun && (mode == modeTogether || courseMap.goalWay >= 0.0f))
        player.walk = PoseWalk{mode == modeTogether ? chapterStart : courseMap.start, 0.0f, true};
    const bool taken = takeWalkPose(courseMap, player.walk, player.trail, pose, matchTime);
    notePose(player.trail, player.targetPos, player.walk.at, matchTime);
    noteAttackFlags(player.attacks, player.flags, matchTime);
    if (taken && isRace(mode))
        noteRaceSighting(courseMap, player.sighting, player.walk.at, player.progress, pose.sent.from, goalProgress);
    judgeClaimedFinish(player);
    // The results rank a racer still out by the progress the host accepted.
    if (started && isRace(mode) && !finishedOrHeard(player, heardFinishes))
        player.progress = std::min(player.progress, player.sighting.reach);
}

// A waiting report is taken once the poses show it, and dropped once they
// never can (walk_judge.hpp).
void Session::judgeClaimedFinish(Player& player)
{
    const float claimed = player.claimedFinish;
    if (claimed < 0.0f)
        return;
    const Verdict verdict = isRace(mode) ? judgeRaceFinish(courseMap, player.sighting, player.walk, claimed)
                                         : judgeExit(courseMap, finishZone, player.walk, player.progress, claimed, matchTime);
    if (verdict == Verdict::Waits)
        return;
    player.claimedFinish = -1.0f;
    if (verdict == Verdict::Never)
    {
        ++claimsRefused;
        return;
    }
    ++claimsTaken;
    takeFinish(player, claimed);
}

void Session::takeFinish(Player& player, float finishTime)
{
    if (mode == modeTogether)
    {
        broadcastNotice(player.name + " beat the chapter boss - chapter cleared together!");
        for (Player& each : players)
        {
            each.place = 1;
            each.finishTime = finishTime;
        }
        finishMatch(false);
        return;
    }
    player.finishTime = finishTime;
    const auto later = std::find_if(heardFinishes.begin(), heardFinishes.end(),
                                    [&](const HeardFinish& finish) { return finish.time > finishTime; });
    heardFinishes.insert(later, HeardFinish{player.id, finishTime, player.name});
    if (firstFinishTime < 0.0f)
        firstFinishTime = matchTime;
    if (everyRacerFinished())
        finishMatch(true);
    else
        placeHeardFinishes(false);
}

// A finish at time T could still be beaten by a racer still out unless that
// racer's clock, as the host counts it by its poses, has got past T on the
// course: its reports come in order, so a finish of its own before T would
// have come first. The host is seen at its own clock; a racer who left is
// not waited for, nor one whose clock the host has not counted on along the
// course for longer than a line may stall (from the start, when no pose
// came), past that racer's line's lag. Only poses on the course count, one
// pose's turn a pose, so poses from the goal or in clumps hold nobody's place
// for longer.
bool Session::noRacerCouldBeat(const HeardFinish& finish) const
{
    return std::all_of(players.begin(), players.end(), [&](const Player& player) {
        if (player.id == finish.playerId || !inPlay(player) || finishedOrHeard(player, heardFinishes))
            return true;
        if (player.id == myId)
            return matchTime >= finish.time;
        const float seen = player.sighting.racingBy;
        return seen >= finish.time || matchTime - seen > raceStallLimit + lineLag(player.clock);
    });
}

// Places go out in the order of the reported times, each once no racer
// still out could beat it; an announced place never changes. A finish the
// host took keeps its place when its racer leaves before it goes out: it is
// announced by the name it was heard under, and counted.
void Session::placeHeardFinishes(bool all)
{
    while (!heardFinishes.empty() && (all || noRacerCouldBeat(heardFinishes.front())))
    {
        const HeardFinish finish = heardFinishes.front();
        heardFinishes.erase(heardFinishes.begin());
        ++finishedCount;
        if (Player* player = findPlayer(finish.playerId))
            player->place = finishedCount;
        broadcastNotice(finish.name + " finished " + placeText(finishedCount) + "!");
        stateDue = true;
    }
}

// Every racer still in the lobby has finished; latecomers watch.
bool Session::everyRacerFinished() const
{
    return std::all_of(players.begin(), players.end(), [&](const Player& player) {
        return !inPlay(player) || finishedOrHeard(player, heardFinishes);
    });
}

void Session::playerKnockedOut(int victimId, int knockerId)
{
    Player* victim = findPlayer(victimId);
    if (role != roleHost || !started || mode != modeBattle || !victim || !inPlay(*victim))
        return;
    victim->falls = countUp(victim->falls);
    victim->lives -= 1;

    // The victim's word on its own lives stands; a knock-out credits an
    // attacker only if the host let a hit of its through to the victim
    // lately, else it is a fall of the victim's own.
    const bool credited = knockerId != victimId && hitLately(*victim, knockerId, matchTime);
    Player* knocker = credited ? findPlayer(knockerId) : nullptr;
    std::string text;
    if (knocker)
    {
        knocker->knockouts = countUp(knocker->knockouts);
        text = knocker->name + " knocked out " + victim->name + "!";
    }
    else
        text = victim->name + " fell out of the arena!";
    if (victim->lives <= 0)
        text += "  " + victim->name + " is out!";
    broadcastNotice(text);

    const int living = livingPlayers(players);
    if ((players.size() > 1 && living <= 1) || living == 0)
        finishMatch(true);
    else
        stateDue = true;
}

// The host's own character and its bots are hit through events; a guest's
// hit is sent to the connection that speaks for it.
void Session::routeHit(int attackerId, int targetId, int kind, int amount, float pushX, float pushZ)
{
    const Player* attacker = findPlayer(attackerId);
    Player* target = findPlayer(targetId);
    if (role != roleHost || !started || !attacker || !target)
        return;
    const bool guest = attackerId != myId && !attacker->bot;
    if (guest && !hitWithinPace(*target, attackerId, matchTime))
    {
        ++hitsOverPace;
        return;
    }
    ++hitsJudged;
    if (!attacking(*attacker) || !attackMade(*attacker, kind) || !hitReaches(*attacker, *target, kind))
    {
        ++hitsRefused;
        return;
    }
    noteHitLetThrough(*target, attackerId, matchTime);
    Event event;
    event.type = EventHitMe;
    event.fromId = attackerId;
    event.kind = kind;
    event.amount = amount;
    event.pushX = pushX;
    event.pushZ = pushZ;
    if (targetId == myId)
    {
        events.push_back(event);
        return;
    }
    if (target->bot)
    {
        event.type = EventHitBot;
        event.targetId = targetId;
        events.push_back(event);
        return;
    }
    for (const std::unique_ptr<Conn>& conn : conns)
    {
        if (conn->playerId == targetId)
        {
            conn->queueForwarded(writeHit({attackerId, kind, amount, pushX, pushZ}));
            return;
        }
    }
}

// An attacker still in the match, on the stage by a pose of this round heard
// lately, neither down, out nor finished.
bool Session::attacking(const Player& attacker) const
{
    constexpr std::uint16_t notFighting = PoseDown | PoseEliminated;
    if (!inPlay(attacker) || !hasRecentPose(attacker, round, poseReachAge) || (attacker.flags & notFighting) != 0)
        return false;
    return !isRace(mode) || !finishedOrHeard(attacker, heardFinishes);
}

// The attack is one the attacker's hero has (the hero it started the match
// with: the character plays on with it whatever the lobby is told later); a
// guest's poses also showed it being made lately (its flag, a spell's cast),
// unless no flag shows it. The host's own player and its bots make what
// their games let them.
bool Session::attackMade(const Player& attacker, int kind) const
{
    if (!heroHasAttack(attacker.matchHero, kind))
        return false;
    const bool guest = attacker.id != myId && !attacker.bot;
    return !guest || attackShown(attacker.attacks, kind, matchTime, lineLag(attacker.clock));
}

// Seconds back from a hit the host hears now in which the attacker's game
// can have been showing its target by a pose the host held: the pose's way
// out to the attacker and the hit's way back (its line's lag), a pose step,
// and the easing of the drawn place toward the poses. The host's own player
// and its bots have no line; they are given the least a line is.
float Session::hitWindow(const Player& attacker) const
{
    const bool guest = attacker.id != myId && !attacker.bot;
    const float lag = guest ? lineLag(attacker.clock) : poseLagAllowance;
    return lag + poseInterval + 1.0f / poseEaseRate;
}

// The attack reaches from a place the attacker stood to one the attacker can
// have seen the target at, both by the poses the host has heard: the target
// as the host held it over the time its pose and the hit take to cross the
// attacker's line (`hitWindow`), the attacker over the same time and the
// attack's linger, each give or take the pose slack. A guest attacker stood
// where its walk had got to; the host's own player and its bots where their
// games put them.
bool Session::hitReaches(const Player& attacker, const Player& target, int kind) const
{
    if (target.poseRound != round || (target.flags & PosePresent) == 0)
        return false;
    const bool walked = attacker.id != myId && !attacker.bot && attacker.walk.begun;
    if (walked && !walkSettled(attacker.walk, matchTime))
        return false;
    const Vec3 from = walked ? attacker.walk.at : attacker.targetPos;
    const float seenSince = matchTime - hitWindow(attacker);
    return spansWithinReach(kind, trailSince(attacker.trail, seenSince - hitLinger(kind), walked, from),
                            trailSince(target.trail, seenSince, false, target.targetPos));
}

// A hit this game's own character or one of its bots (`victimId`) takes,
// standing at `at`, as its attacker's poses here show it: not from an
// attacker down or out, nor from beyond the attack's reach. The hit has come
// the long way round (the victim's pose to the attacker, the hit back through
// the host), over two lines whose lag this game cannot time (only the host
// hears both), so the victim's own places count as far back as it keeps
// them (at its 20 poses a second, 4.8 s), and the attacker's poses too. An
// attacker with no pose of the match round here is taken on the host's word.
bool Session::hitCouldReach(int attackerId, int victimId, int kind, Vec3 at, int matchRound) const
{
    const Player* attacker = findPlayer(attackerId);
    if (!attacker || attacker->poseRound != matchRound || (attacker->flags & PosePresent) == 0)
        return true;
    if ((attacker->flags & (PoseDown | PoseEliminated)) != 0 || !heroHasAttack(attacker->hero, kind))
        return false;
    const float everKept = -std::numeric_limits<float>::infinity();
    const Player* victim = findPlayer(victimId);
    return spansWithinReach(kind, trailSince(attacker->trail, everKept, false, attacker->targetPos),
                            trailSince(victim ? victim->trail : noTrail, everKept, false, at));
}

void Session::finishMatch(bool ranked)
{
    if (role != roleHost)
        return;
    placeHeardFinishes(true);
    if (ranked)
        rankPlayers();
    started = false;
    sendState();
    queueAccepted(writeMatchOver());
    Event event;
    event.type = EventMatchOver;
    events.push_back(event);
}

// The results follow the ranking order. A race's announced places stand, a
// racer who left after its place keeping its number, so no player's result
// differs from what everyone was told; the others follow on.
void Session::rankPlayers()
{
    const bool keepPlaces = isRace(mode);
    int next = keepPlaces ? finishedCount : 0;
    for (int index : rankOrder(players, mode))
    {
        Player& player = players[static_cast<std::size_t>(index)];
        if (!keepPlaces || player.place <= 0)
            player.place = ++next;
    }
}

// The place a racer holds now, counted as the results will count it: after
// every announced place, a leaver's too, and after each racer still out who
// is on the stage and further along the course by its last pose.
int Session::racePlace(int playerId) const
{
    const Player* racer = findPlayer(playerId);
    if (!racer)
        return 0;
    if (racer->place > 0)
        return racer->place;
    int place = finishedCount + 1;
    for (const Player& other : players)
    {
        const bool racing = other.place <= 0 && inPlay(other) && hasRecentPose(other, round, poseShownAge);
        if (other.id != playerId && racing && other.progress > racer->progress)
            ++place;
    }
    return place;
}

// Tested by the host every frame of a match, besides the finishes and
// knock-outs that end it on their own.
void Session::checkMatchEnd(bool playerRemoved)
{
    if (!started)
        return;
    if (mode == modeBattle)
    {
        // Someone left: whoever is the last with lives wins, also when
        // nobody else is left in the lobby at all.
        const bool lastStanding = playerRemoved && livingPlayers(players) <= 1;
        if (matchTime >= battleTimeLimit || lastStanding)
            finishMatch(true);
    }
    else if (isRace(mode))
    {
        placeHeardFinishes(false);
        const bool lateAfterFirst = firstFinishTime >= 0.0f && matchTime - firstFinishTime >= raceAfterFirst;
        if (matchTime >= raceTimeLimit || lateAfterFirst || everyRacerFinished())
            finishMatch(true);
    }
}

} // namespace mp
