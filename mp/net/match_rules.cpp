// The host's match rules: options, start and end, finishes, knock-outs, hit
// routing, the end conditions and the two ranking orders. Every game judges
// its own character (the game side); only the host keeps score here.
#include "mp/net/session.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/relay_lobby.hpp"

#include <algorithm>
#include <cmath>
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

float judgedFinishTime(float reported, float heardAt, int mode)
{
    const float limit = matchLength(mode);
    return std::max(boundedTime(reported, limit), boundedTime(heardAt - finishAllowance, limit));
}

std::string placeText(int place)
{
    const char* suffix = place == 1 ? "st" : place == 2 ? "nd" : place == 3 ? "rd" : "th";
    return std::to_string(place) + suffix;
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
    for (Player& player : players)
    {
        player.place = 0;
        player.finishTime = 0.0f;
        player.knockouts = 0;
        player.falls = 0;
        player.lives = matchLives;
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
    firstFinishTime = -1.0f;
    finishedCount = 0;
    heardFinishes.clear();
    seed = (randomWord() << 16) ^ randomWord();
    resetMatchFigures();
    for (Player& player : players)
        player.progress = 0.0f;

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
        hostConn->queue(writeFinished({finishTime}));
}

void Session::reportKnockout(int knockerId)
{
    if (role == roleHost)
        playerKnockedOut(myId, knockerId);
    else if (role == roleGuest && joined && hostConn)
        hostConn->queue(writeKnockedOut({knockerId}));
}

void Session::playerFinished(int playerId, float finishTime)
{
    Player* player = findPlayer(playerId);
    if (role != roleHost || !started || !player || !inPlay(*player))
        return;
    const float judged = judgedFinishTime(finishTime, matchTime, mode);

    if (isRace(mode))
    {
        // A racer's first finish stands. Its place waits until no report
        // still on its way can beat it, so places follow the times and one
        // announced never moves.
        if (finishedOrHeard(*player, heardFinishes))
            return;
        player->finishTime = judged;
        const auto later = std::find_if(heardFinishes.begin(), heardFinishes.end(),
                                        [&](const HeardFinish& finish) { return finish.time > judged; });
        heardFinishes.insert(later, HeardFinish{playerId, judged});
        if (firstFinishTime < 0.0f)
            firstFinishTime = matchTime;
        if (everyRacerFinished())
            finishMatch(true);
        else
            placeHeardFinishes(false);
    }
    else if (mode == modeTogether)
    {
        broadcastNotice(player->name + " beat the chapter boss - chapter cleared together!");
        for (Player& each : players)
        {
            each.place = 1;
            each.finishTime = judged;
        }
        finishMatch(false);
    }
}

// Any report heard later is judged at least `finishAllowance` before the
// clock that hears it, so a finish that far behind the clock has its place.
// A racer who left before then gets none.
void Session::placeHeardFinishes(bool all)
{
    while (!heardFinishes.empty() && (all || heardFinishes.front().time <= matchTime - finishAllowance))
    {
        const int playerId = heardFinishes.front().playerId;
        heardFinishes.erase(heardFinishes.begin());
        Player* player = findPlayer(playerId);
        if (!player)
            continue;
        ++finishedCount;
        player->place = finishedCount;
        broadcastNotice(player->name + " finished " + placeText(player->place) + "!");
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

    Player* knocker = (knockerId != victimId) ? findPlayer(knockerId) : nullptr;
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
    if (role != roleHost || !started || !attacker || !inPlay(*attacker))
        return;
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
    const Player* target = findPlayer(targetId);
    if (!target)
        return;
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
            conn->queue(writeHit({attackerId, kind, amount, pushX, pushZ}));
            return;
        }
    }
}

void Session::finishMatch(bool ranked)
{
    if (role != roleHost)
        return;
    placeHeardFinishes(true);
    if (ranked)
    {
        const std::vector<int> order = rankOrder(players, mode);
        for (std::size_t i = 0; i < order.size(); ++i)
            players[static_cast<std::size_t>(order[i])].place = static_cast<int>(i) + 1;
    }
    started = false;
    sendState();
    queueAccepted(writeMatchOver());
    Event event;
    event.type = EventMatchOver;
    events.push_back(event);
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
