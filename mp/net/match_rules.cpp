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

bool isRace(int mode)
{
    return mode == modeRace || mode == modeAttackRace;
}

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

// Gives a racer who just finished its place among the finishers by time
// (an equal time goes after the one reported first) and moves the slower
// ones down.
void placeByTime(std::vector<Player>& players, Player& finisher)
{
    finisher.place = 1;
    for (Player& other : players)
    {
        if (&other == &finisher || other.place <= 0)
            continue;
        if (other.finishTime <= finisher.finishTime)
            ++finisher.place;
        else
            ++other.place;
    }
}

int livingPlayers(const std::vector<Player>& players)
{
    return static_cast<int>(std::count_if(players.begin(), players.end(), [](const Player& p) { return p.lives > 0; }));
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
    if (role != roleHost || !started || !player)
        return;
    const std::string name = player->name;

    if (isRace(mode))
    {
        // A racer's first finish stands. Places follow the times, not the
        // order the reports arrive in: a faster time that comes in late over
        // a slow connection still goes ahead.
        if (player->place > 0)
            return;
        ++finishedCount;
        player->finishTime = boundedTime(finishTime, matchLength(mode));
        placeByTime(players, *player);
        if (firstFinishTime < 0.0f)
            firstFinishTime = matchTime;
        broadcastNotice(name + " finished " + placeText(player->place) + "!");
        if (finishedCount >= static_cast<int>(players.size()))
            finishMatch(true);
        else
            stateDue = true;
    }
    else if (mode == modeTogether)
    {
        broadcastNotice(name + " beat the chapter boss - chapter cleared together!");
        for (Player& each : players)
        {
            each.place = 1;
            each.finishTime = boundedTime(finishTime, matchLength(mode));
        }
        finishMatch(false);
    }
}

void Session::playerKnockedOut(int victimId, int knockerId)
{
    Player* victim = findPlayer(victimId);
    if (role != roleHost || !started || mode != modeBattle || !victim)
        return;
    victim->falls += 1;
    victim->lives = std::max(0, victim->lives - 1);

    Player* knocker = (knockerId != victimId) ? findPlayer(knockerId) : nullptr;
    std::string text;
    if (knocker)
    {
        knocker->knockouts += 1;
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
    if (role != roleHost || !started)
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
        const bool lateAfterFirst = firstFinishTime >= 0.0f && matchTime - firstFinishTime >= raceAfterFirst;
        if (matchTime >= raceTimeLimit || lateAfterFirst || finishedCount >= static_cast<int>(players.size()))
            finishMatch(true);
    }
}

} // namespace mp
