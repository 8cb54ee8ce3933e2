// The host's match rules and the lobby handlers on crafted messages, without
// sockets: rankings, finishes, knock-outs, hit routing, bots, ids, and what a
// guest takes from a state, a pose, a notice or a refusal.
#include "core/files.hpp"
#include "core/game.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/session.hpp"
#include "mp_session_support.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>

using namespace mp;

namespace
{

// An offline host lobby (no sockets) with extra players named by the list.
struct RulesLobby
{
    Session host;

    // Ids follow the order of the list, and the checks depend on it: the host is player 0, so
    // {"Ben", "Cid"} makes Ben 1 and Cid 2. Before anyone is erased, index and id are the same.
    RulesLobby(int mode, std::initializer_list<const char*> others) { openPracticeLobby(host, mode, others); }

    std::vector<std::string> notices() const { return noticesOf(host); }

    // Counts what is still queued in host.events, so a test that clears the queue starts again
    // from nought.
    int count(int type) const
    {
        return static_cast<int>(std::count_if(host.events.begin(), host.events.end(),
                                              [&](const Event& event) { return event.type == type; }));
    }
};

sf::Packet packetOf(const Bytes& message)
{
    return makePacket(message);
}

// Every player of the lobby standing in the running round, a step apart
// along x and spinning, as their last poses put them.
void standTogether(Session& host)
{
    for (std::size_t i = 0; i < host.players.size(); ++i)
    {
        Player& player = host.players[i];
        player.targetPos = Vec3{static_cast<float>(i), 0.0f, 0.0f};
        player.flags = PosePresent | PoseSpinning;
        // Reads the flags set on the line above, so the two must stay in this order.
        noteAttackFlags(player.attacks, player.flags, host.matchTime);
        // The pose carries the round the host is in now. startMatch moves the round on, so call
        // this helper after it, or the poses belong to an earlier round.
        player.poseRound = host.round;
        player.poseAge = 0.0f;
    }
}

} // namespace

TEST(MatchRanking, OrdersByTheModesRules)
{
    struct Row
    {
        int mode;
        std::vector<Player> players;
        // Indexes into players, best first.
        std::vector<int> order;
    };
    auto battler = [](int lives, int knockouts, int falls) {
        Player player;
        player.lives = lives;
        player.knockouts = knockouts;
        player.falls = falls;
        return player;
    };
    auto racer = [](int place, float progress) {
        Player player;
        player.place = place;
        player.progress = progress;
        return player;
    };
    // Traced by row: in the first, lives decide before knock-outs, so 0 lives with 5 knock-outs
    // comes last, and 1 fall beats 3 between the two equals. The second shows that full ties keep
    // their list order. In the third, placed racers go by place and the unplaced (place 0) follow
    // by progress, 55 before 40. The fourth joins both rules, a placed racer first and then a tie.
    // The fifth has progress alone to go by.
    const std::vector<Row> cases = {
        {modeBattle, {battler(2, 1, 3), battler(2, 1, 1), battler(0, 5, 0)}, {1, 0, 2}},
        {modeBattle, {battler(1, 0, 2), battler(1, 0, 2), battler(3, 0, 0)}, {2, 0, 1}},
        {modeRace, {racer(2, 0), racer(1, 0), racer(0, 40), racer(0, 55)}, {1, 0, 3, 2}},
        {modeAttackRace, {racer(0, 10), racer(0, 10), racer(1, 0)}, {2, 0, 1}},
        {modeTogether, {racer(0, 1), racer(0, 2)}, {1, 0}},
    };
    for (const Row& c : cases)
        EXPECT_EQ(rankOrder(c.players, c.mode), c.order) << "mode " << c.mode;
    EXPECT_EQ(placeText(1), "1st");
    EXPECT_EQ(placeText(2), "2nd");
    EXPECT_EQ(placeText(3), "3rd");
    EXPECT_EQ(placeText(4), "4th");
}

TEST(MatchRules, StartResetsTheFiguresRemovesBotsOutsideBattleAndWrapsTheRound)
{
    RulesLobby lobby(modeBattle, {});
    ASSERT_TRUE(lobby.host.addBot(2, 9));
    EXPECT_EQ(lobby.host.players[1].level, 2);
    lobby.host.players[0].lives = 0;
    lobby.host.players[0].place = 4;
    // Written straight into the field because setMatch sends the bots away itself when the mode
    // leaves Battle. Here the removal has to come from startMatch.
    lobby.host.mode = modeRace;
    // Rounds run from 0 to 249, so the start that follows this one has to give 0 and not 250.
    lobby.host.round = 249;
    lobby.host.startMatch();
    EXPECT_TRUE(lobby.host.started);
    EXPECT_EQ(lobby.host.round, 0);
    ASSERT_EQ(lobby.host.players.size(), 1u);
    EXPECT_EQ(lobby.host.players[0].lives, 3);
    EXPECT_EQ(lobby.host.players[0].place, 0);
    ASSERT_EQ(lobby.count(EventMatchStart), 1);
    // A copy of the newest event, which also checks that the start is the last thing startMatch
    // queues.
    const Event start = lobby.host.events.back();
    EXPECT_EQ(start.round, 0);
    EXPECT_EQ(start.mode, modeRace);
    EXPECT_EQ(start.seed, lobby.host.seed);
}

TEST(MatchRules, RaceEndsAtTheLastFinishAfterThirtySecondsOrAtFiveMinutes)
{
    // The three ways a race ends; each pass of the loop plays one of them in a fresh lobby.
    enum End { LastFinish, AfterFirst, TimeLimit };
    for (End end : {LastFinish, AfterFirst, TimeLimit})
    {
        RulesLobby lobby(modeRace, {"Ben", "Cid"});
        lobby.host.startMatch();
        raceOn(lobby.host, {1, 2}, 12.0f);
        if (end != TimeLimit)
        {
            hearFinishAtGoal(lobby.host, 2, 11.5f);
            hearFinishAtGoal(lobby.host, 2, 13.0f);  // a second report is ignored
            raceOn(lobby.host, {1}, 20.0f);
            lobby.host.playerFinished(0, 19.0f);
            EXPECT_EQ(lobby.host.findPlayer(2)->place, 1);
            // The first report stands: had the second one counted, this would read 13.0.
            EXPECT_FLOAT_EQ(lobby.host.findPlayer(2)->finishTime, 11.5f);
            // The thirty seconds run from the host's own clock when the report came in, 12.0, and
            // not from the 11.5 the racer reported.
            EXPECT_FLOAT_EQ(lobby.host.firstFinishTime, 12.0f);
            EXPECT_TRUE(lobby.host.started);
        }
        // Each clock stops just short of its limit: 41.9 is 29.9 seconds after the first finish at
        // 12.0, and 299.9 is just under five minutes. Adding 0.2 below gives 42.1 and 300.1, past
        // both.
        lobby.host.matchTime = (end == AfterFirst) ? 41.9f : (end == TimeLimit) ? 299.9f : 25.0f;
        if (end == LastFinish)
            hearFinishAtGoal(lobby.host, 1, 25.0f);
        lobby.host.checkMatchEnd(false);
        EXPECT_EQ(lobby.host.started, end != LastFinish) << end;
        lobby.host.matchTime += 0.2f;
        lobby.host.checkMatchEnd(false);
        EXPECT_FALSE(lobby.host.started) << end;
        // With LastFinish the match is already over when the second check runs, so this also
        // proves that a check after the end raises no second event.
        EXPECT_EQ(lobby.count(EventMatchOver), 1) << end;
        if (end != TimeLimit)
        {
            EXPECT_EQ(lobby.notices()[0], "Cid finished 1st!");
            EXPECT_EQ(lobby.notices()[1], "Hanna finished 2nd!");
            // Unfinished racers are ranked after the finishers.
            EXPECT_EQ(lobby.host.findPlayer(1)->place, 3);
        }
    }
}

TEST(MatchRules, FourthFinisherReadsTh)
{
    // Four guests besides the host, so that a fourth place is announced while somebody is still
    // racing. The finishes run from 10 to 25 seconds, inside the thirty second wait after the
    // first, so the clock doesn't end the match before Eve is in.
    RulesLobby lobby(modeAttackRace, {"Ben", "Cid", "Dot", "Eve"});
    lobby.host.startMatch();
    raceOn(lobby.host, {1, 2, 3, 4}, 10.0f);
    hearFinishAtGoal(lobby.host, 1, 10.0f);
    raceOn(lobby.host, {2, 3, 4}, 15.0f);
    hearFinishAtGoal(lobby.host, 2, 15.0f);
    raceOn(lobby.host, {3, 4}, 20.0f);
    hearFinishAtGoal(lobby.host, 3, 20.0f);
    raceOn(lobby.host, {4}, 25.0f);
    hearFinishAtGoal(lobby.host, 4, 25.0f);
    const std::vector<std::string> notices = lobby.notices();
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[2], "Dot finished 3rd!");
    EXPECT_EQ(notices[3], "Eve finished 4th!");
    EXPECT_TRUE(lobby.host.started) << "the host has not finished";
}

// A racer who finished and left, or a latecomer who only watches, is not
// waited for; nobody else still racing is cut short by them either. A place
// once announced stands in the results, the leaver's number included.
TEST(MatchRules, ARaceEndsWhenEveryoneStillInItHasFinishedOrLeft)
{
    RulesLobby leaver(modeRace, {"Ben", "Cid"});
    Session& host = leaver.host;
    host.startMatch();
    raceOn(host, {1, 2}, 20.0f);
    hearFinishAtGoal(host, 1, 20.0f);
    raceOn(host, {2}, 21.0f);
    host.players.erase(host.players.begin() + 1);  // Ben finished, then left
    // The argument is true in the check that follows a player's removal and false in the plain
    // checks of the clock.
    host.checkMatchEnd(true);
    raceOn(host, {2}, 24.0f);
    hearFinishAtGoal(host, 2, 24.0f);
    host.matchTime = 26.0f;
    host.checkMatchEnd(false);
    EXPECT_TRUE(host.started) << "Hanna is still racing";
    host.playerFinished(0, 26.0f);
    EXPECT_FALSE(host.started);
    EXPECT_EQ(leaver.notices(), (std::vector<std::string>{"Ben finished 1st!", "Cid finished 2nd!", "Hanna finished 3rd!"}));
    // Cid stays second although Ben, who was first, is no longer in the list; counting only the
    // finishers still present would have made him first.
    EXPECT_EQ(host.findPlayer(2)->place, 2);
    EXPECT_EQ(host.findPlayer(0)->place, 3);

    RulesLobby latecomer(modeRace, {"Ben", "Dee"});
    latecomer.host.startMatch();
    // Zero lives is what a guest gets when it is let in during a running match, so setting it by
    // hand stands for the late join.
    latecomer.host.findPlayer(2)->lives = 0;  // Dee joined during the race
    raceOn(latecomer.host, {1, 2}, 30.0f);
    // Dee's report comes before Ben's and still takes no place: the notices below name Ben first
    // and Hanna second, and Dee not at all.
    hearFinishAtGoal(latecomer.host, 2, 30.0f);
    hearFinishAtGoal(latecomer.host, 1, 30.0f);
    EXPECT_TRUE(latecomer.host.started);
    latecomer.host.playerFinished(0, 30.0f);
    EXPECT_FALSE(latecomer.host.started);
    EXPECT_EQ(latecomer.notices(), (std::vector<std::string>{"Ben finished 1st!", "Hanna finished 2nd!"}));
    // Ranked behind both finishers when the results are made up, without having been announced.
    EXPECT_EQ(latecomer.host.findPlayer(2)->place, 3);
}

TEST(MatchRules, BattleKnockOutsCountAndTheLastOneStandingEndsIt)
{
    RulesLobby lobby(modeBattle, {"Ben", "Cid"});
    Session& host = lobby.host;
    host.startMatch();
    standTogether(host);
    host.routeHit(1, 2, HitSpin, 1, 0.5f, 0.0f);  // Ben's spin gets through to Cid
    // Down to the last life, so the next knock-out puts Cid out and adds the "is out!" half of the
    // notice.
    host.findPlayer(2)->lives = 1;
    host.playerKnockedOut(2, 1);
    EXPECT_EQ(lobby.notices().back(), "Ben knocked out Cid!  Cid is out!");
    EXPECT_EQ(host.findPlayer(1)->knockouts, 1);
    EXPECT_TRUE(host.started) << "two players still have lives";

    host.playerKnockedOut(1, 77);  // nobody of that id: a fall of its own
    EXPECT_EQ(lobby.notices().back(), "Ben fell out of the arena!");
    // One life gone from the three that startMatch gave.
    EXPECT_EQ(host.findPlayer(1)->lives, 2);
    host.findPlayer(1)->lives = 1;
    // A player named as its own knocker is told as a plain fall, just like an unknown id.
    host.playerKnockedOut(1, 1);
    EXPECT_EQ(lobby.notices().back(), "Ben fell out of the arena!  Ben is out!");
    EXPECT_FALSE(host.started);
    // Ben and Cid have no lives left, so the host is the last one standing and takes first place.
    EXPECT_EQ(host.players[0].place, 1);

    // Outside a match, or for a stranger, nothing changes.
    host.playerKnockedOut(0, 1);
    host.playerKnockedOut(99, 1);
    EXPECT_EQ(host.players[0].falls, 0);
}

TEST(MatchRules, BattleEndsAtTheTimeLimitAndWhenLeaversLeaveOneStanding)
{
    RulesLobby lobby(modeBattle, {"Ben", "Cid"});
    lobby.host.startMatch();
    lobby.host.findPlayer(2)->lives = 0;
    // Hanna and Ben both have lives, so nothing ends yet. Once Ben is erased only Hanna is left
    // standing, and the next check ends the match.
    lobby.host.checkMatchEnd(false);
    EXPECT_TRUE(lobby.host.started);
    lobby.host.players.erase(lobby.host.players.begin() + 1);  // Ben left this frame
    lobby.host.checkMatchEnd(true);
    EXPECT_FALSE(lobby.host.started);

    RulesLobby timed(modeBattle, {"Ben"});
    timed.host.startMatch();
    timed.host.matchTime = 179.9f;
    timed.host.checkMatchEnd(false);
    EXPECT_TRUE(timed.host.started);
    // The limit itself counts: 179.9 still runs and exactly 180.0 ends the match.
    timed.host.matchTime = 180.0f;
    timed.host.checkMatchEnd(false);
    EXPECT_FALSE(timed.host.started);
}

// Only a player still in the match counts: a knock-out reported by a player
// who is out or came late, and a hit from such a player or from nobody in
// the lobby, change nothing and tell nobody.
TEST(MatchRules, KnockOutsAndHitsFromPlayersWithoutLivesAreDropped)
{
    RulesLobby lobby(modeBattle, {"Ben", "Cid", "Dee"});
    Session& host = lobby.host;
    // Added before the start, because addBot refuses while a match is running.
    ASSERT_TRUE(host.addBot(1, 1));
    const int bot = host.players.back().id;
    host.startMatch();
    host.findPlayer(2)->lives = 0;  // Cid is out
    host.findPlayer(3)->lives = 0;  // Dee joined during the match
    standTogether(host);
    // Drops the match start event, so the later check for an empty queue sees only what the
    // knock-outs and hits caused.
    host.events.clear();
    for (int reporter : {2, 3})
    {
        // A guest with lives, the host and the reporter itself are each tried as the knocker,
        // since each could otherwise be credited or told of in its own way.
        for (int knocker : {1, 0, reporter})
            host.playerKnockedOut(reporter, knocker);
        host.routeHit(reporter, 0, HitSpin, 1, 0.5f, 0.0f);
        host.routeHit(reporter, bot, HitSpin, 1, 0.5f, 0.0f);
    }
    host.routeHit(99, 0, HitSpin, 1, 0.5f, 0.0f);
    EXPECT_TRUE(host.events.empty());
    for (const Player& player : host.players)
    {
        EXPECT_EQ(player.knockouts, 0) << player.name;
        EXPECT_EQ(player.falls, 0) << player.name;
    }
    EXPECT_TRUE(host.started);

    // Ben, with lives, still lands his hits.
    host.routeHit(1, 0, HitSpin, 1, 0.5f, 0.0f);
    // The same kind of hit from the same line-up does arrive, so the silence above comes from the
    // missing lives and not from where the players stand.
    EXPECT_EQ(lobby.count(EventHitMe), 1);
}

TEST(MatchRules, TogetherFinishClearsTheChapterForEveryone)
{
    RulesLobby lobby(modeTogether, {"Ben", "Cid"});
    lobby.host.startMatch();
    // The zone is placed by hand around (5, 2, 5), so the pose below can be put inside it.
    lobby.host.finishZone = FinishZone{Vec3{5.0f, 2.0f, 5.0f}, exitPortalReach, exitPortalHeight};
    lobby.host.matchTime = 88.0f;
    // The report comes before any pose in the zone. The pose that follows puts Ben 0.5 along x
    // from its centre, and by then the finish must count.
    lobby.host.playerFinished(1, 88.0f);
    hearPose(lobby.host, 1, 1.0f, Vec3{5.5f, 2.0f, 5.0f});
    EXPECT_EQ(lobby.notices().back(), "Ben beat the chapter boss - chapter cleared together!");
    for (const Player& player : lobby.host.players)
    {
        // The chapter is won as a team, so all three share first place and the time 88.0, though
        // only Ben reported a finish.
        EXPECT_EQ(player.place, 1);
        EXPECT_FLOAT_EQ(player.finishTime, 88.0f);
    }
    EXPECT_FALSE(lobby.host.started);
    EXPECT_EQ(lobby.count(EventMatchOver), 1);
}

TEST(MatchRules, HitsGoToTheHostTheBotsOrNowhere)
{
    RulesLobby lobby(modeBattle, {});
    lobby.host.addBot(1, 1);
    const int bot = lobby.host.players[1].id;
    lobby.host.routeHit(bot, 0, HitSpin, 1, 0.5f, -0.5f);
    EXPECT_TRUE(lobby.host.events.empty()) << "no hits outside a match";

    lobby.host.startMatch();
    standTogether(lobby.host);
    lobby.host.events.clear();
    // One hit for each route: at player 0 it becomes EventHitMe with the sender's id, at a bot
    // EventHitBot with the bot's id, and at 123, whom nobody has, it vanishes. That leaves two
    // events, in the order they were sent.
    lobby.host.routeHit(bot, 0, HitSpin, 1, 0.5f, -0.5f);
    lobby.host.routeHit(0, bot, HitStomp, 1, 1.0f, 0.0f);
    lobby.host.routeHit(0, 123, HitStomp, 1, 1.0f, 0.0f);
    ASSERT_EQ(lobby.host.events.size(), 2u);
    EXPECT_EQ(lobby.host.events[0].type, EventHitMe);
    EXPECT_EQ(lobby.host.events[0].fromId, bot);
    EXPECT_EQ(lobby.host.events[0].kind, HitSpin);
    EXPECT_FLOAT_EQ(lobby.host.events[0].pushZ, -0.5f);
    EXPECT_EQ(lobby.host.events[1].type, EventHitBot);
    EXPECT_EQ(lobby.host.events[1].targetId, bot);
}

TEST(LobbyBots, NamesTakeTheSmallestFreeNumberAndRefusalsChangeNothing)
{
    RulesLobby lobby(modeBattle, {});
    // The numbers are put in out of order, Bot 2 before Bot 1, so a name made from the count or
    // from the last bot would clash. With 1 and 2 taken the next is Bot 3.
    Player two = makePlayer(5, "Bot 2");
    two.bot = true;
    Player one = makePlayer(6, "Bot 1");
    one.bot = true;
    lobby.host.players.push_back(two);
    lobby.host.players.push_back(one);
    ASSERT_TRUE(lobby.host.addBot(0, 1));
    EXPECT_EQ(lobby.host.players.back().name, "Bot 3");
    // Keeps the first two entries, Hanna and Bot 2. Number 1 is free again, so the next bot fills
    // the gap instead of becoming Bot 3.
    lobby.host.players.erase(lobby.host.players.begin() + 2, lobby.host.players.end());
    ASSERT_TRUE(lobby.host.addBot(0, 1));
    EXPECT_EQ(lobby.host.players.back().name, "Bot 1");

    // setBot on a human changes nothing; on a bot it clamps the level.
    lobby.host.setBot(0, 9, 2);
    EXPECT_EQ(lobby.host.players[0].hero, 0);
    lobby.host.setBot(lobby.host.players.back().id, 4, -3);
    EXPECT_EQ(lobby.host.players.back().level, 0);

    // Full, another mode, or a running match: refused.
    while (lobby.host.players.size() < 6)
        ASSERT_TRUE(lobby.host.addBot(0, 1));
    EXPECT_FALSE(lobby.host.addBot(0, 1));
    lobby.host.removeBots();
    EXPECT_EQ(lobby.host.players.size(), 1u);
    lobby.host.setMatch(modeRace, 0, 0);
    EXPECT_FALSE(lobby.host.addBot(0, 1));
    // Back to Battle, with room to spare, so the refusal below can only come from the running
    // match.
    lobby.host.setMatch(modeBattle, 0, 0);
    lobby.host.startMatch();
    EXPECT_FALSE(lobby.host.addBot(0, 1));
    EXPECT_EQ(lobby.host.players.size(), 1u);
}

TEST(LobbyBots, LeavingBattleSendsTheBotsAway)
{
    RulesLobby lobby(modeBattle, {});
    lobby.host.addBot(0, 1);
    // Mode 7 doesn't exist and is cut to modeAttackRace. The bots leave because of the mode that
    // results, which is not Battle.
    lobby.host.setMatch(7, 2, 1);
    EXPECT_EQ(lobby.host.mode, modeAttackRace);
    EXPECT_EQ(lobby.host.players.size(), 1u);
    EXPECT_EQ(lobby.notices().back(), "The bots left - they only play in Battle.");
}

TEST(LobbyIds, WrapAfter250AndSkipIdsInUse)
{
    RulesLobby lobby(modeBattle, {"Ben"});  // Ben holds id 1
    // The first bot takes 250. The count then starts over at the low ids, where 0 is the host and
    // 1 is Ben, so the second bot gets 2.
    lobby.host.nextId = 250;
    lobby.host.addBot(0, 1);
    lobby.host.addBot(0, 1);
    EXPECT_EQ(lobby.host.players[2].id, 250);
    EXPECT_EQ(lobby.host.players[3].id, 2);
}

TEST(HostHandlers, HelloChecksGameVersionAndRoomInOrder)
{
    struct Row
    {
        std::string game;
        std::uint32_t version;
        int extraBots;
        std::string reason;                 // empty: accepted
    };
    // The first row has a wrong game and a wrong version and must be told about the game, which
    // shows the order of the checks. Five bots and the host make six, a full lobby; four bots
    // leave one seat.
    const std::vector<Row> cases = {
        {"othergame", 3, 0, "That code is for a different game."},
        {gameId, 3, 0, "That lobby is on a different version of the game."},
        {gameId, 2, 5, "That lobby is full."},
        {gameId, 2, 4, ""},
    };
    for (const Row& c : cases)
    {
        RulesLobby lobby(modeBattle, {});
        for (int i = 0; i < c.extraBots; ++i)
            lobby.host.addBot(0, 1);
        lobby.host.conns.push_back(std::make_unique<Conn>());
        // The reference stays good when conns grows, because the vector holds pointers and the
        // Conn itself does not move.
        Conn& conn = *lobby.host.conns.back();
        conn.token = "0000abcd";            // a relay connection keeps what it is sent
        // The control characters around the name have to be gone before it reaches the player
        // list.
        lobby.host.onGuestPacket(conn, packetOf(writeHello({c.version, c.game, "\tZed\x01", 4})));
        ASSERT_FALSE(conn.outbox.empty());
        const Bytes answer = packetBytes(conn.outbox.front());
        if (c.reason.empty())
        {
            WelcomeMsg welcome;
            ASSERT_TRUE(readWelcome(answer, welcome));
            EXPECT_FALSE(conn.broken);
            EXPECT_EQ(lobby.host.players.back().name, "Zed");
            EXPECT_EQ(lobby.host.players.back().id, welcome.playerId);
        }
        else
        {
            RejectMsg reject;
            ASSERT_TRUE(readReject(answer, reject));
            EXPECT_EQ(reject.reason, c.reason);
            // The connection is given up, yet the reason is already in its outbox, so the guest
            // can still be told why.
            EXPECT_TRUE(conn.broken);
        }
    }
}

TEST(HostHandlers, UnacceptedConnectionsTakeOnlyHelloAndLatecomersWait)
{
    RulesLobby lobby(modeBattle, {});
    lobby.host.conns.push_back(std::make_unique<Conn>());
    Conn& early = *lobby.host.conns.back();
    lobby.host.onGuestPacket(early, packetOf(writePing()));
    EXPECT_TRUE(early.broken);

    lobby.host.startMatch();
    lobby.host.conns.push_back(std::make_unique<Conn>());
    Conn& late = *lobby.host.conns.back();
    late.token = "0000abcd";
    lobby.host.onGuestPacket(late, packetOf(writeHello({protocolVersion, gameId, "Zed", 1})));
    // A latecomer is accepted but has no lives, which is how the match rules know that it only
    // watches.
    EXPECT_EQ(lobby.host.players.back().lives, 0);

    // Accepted: unknown kinds are ignored, not fatal.
    lobby.host.onGuestPacket(late, packetOf(Bytes{200, 1, 2}));
    EXPECT_FALSE(late.broken);
}

TEST(GuestHandlers, StateIsClampedAndKeepsPosesAndTheMatchClockRule)
{
    Session guest;
    guest.role = roleGuest;
    guest.myId = 1;
    guest.players = {makePlayer(0, "Hanna"), makePlayer(1, "Gus")};
    // An age unlike the starting one, to show that a state refreshes the player's figures and
    // leaves the running pose alone.
    guest.players[0].poseAge = 0.25f;
    guest.matchTime = 8.5f;

    StateMsg state;
    state.mode = 7;
    state.matchTime = 10.0f;
    state.players = {StatePlayer{0, "Hanna\n", 2, 0, 0.0f, 0, 0, 3, false, 1},
                     StatePlayer{1, "Gus", 3, 0, 0.0f, 0, 0, 3, false, 1},
                     StatePlayer{7, "Bot 1", 4, 0, 0.0f, 0, 0, 3, true, 9}};
    guest.onHostPacket(packetOf(writeState(state)));
    EXPECT_EQ(guest.mode, modeAttackRace);
    // The host's 10.0 is only 1.5 seconds away, so the guest keeps its own clock. The later 11.0
    // is 2.5 away and is taken over.
    EXPECT_FLOAT_EQ(guest.matchTime, 8.5f);
    ASSERT_EQ(guest.players.size(), 3u);
    EXPECT_EQ(guest.players[0].name, "Hanna");
    EXPECT_FLOAT_EQ(guest.players[0].poseAge, 0.25f);
    // The state said 9; levels stop at 2.
    EXPECT_EQ(guest.players[2].level, 2);

    // A state cut inside its list takes the match fields only.
    state.matchTime = 11.0f;
    state.mode = 1;
    Bytes cut = writeState(state);
    // Three bytes short, the last player can't be read whole. The list from the state before must
    // then stay, which the hero 4 below confirms.
    cut.resize(cut.size() - 3);
    guest.onHostPacket(packetOf(cut));
    EXPECT_FLOAT_EQ(guest.matchTime, 11.0f);
    EXPECT_EQ(guest.mode, modeRace);
    EXPECT_EQ(guest.players.size(), 3u);
    EXPECT_EQ(guest.players[2].hero, 4);
}

TEST(GuestHandlers, PosesJumpWhenStaleFarOrFromAnotherRound)
{
    struct Row
    {
        float age;
        int round;
        float x;
        bool jumps;
    };
    // The first row eases; each of the others changes one thing from it: an age of 1.5, another
    // round, or a distance of 12.5.
    const std::vector<Row> cases = {
        {0.5f, 3, 5.0f, false},
        {1.5f, 3, 5.0f, true},
        {0.5f, 4, 5.0f, true},
        {0.5f, 3, 12.5f, true},
    };
    for (const Row& c : cases)
    {
        Player player;
        player.poseAge = c.age;
        player.poseRound = 3;
        applyPose(player, c.round, Vec3{c.x, 0.0f, 0.0f}, 0.0f, PosePresent, 2, 0.0f);
        // Without a jump shownPos is left behind to catch up later, while targetPos takes the new
        // place in every row.
        EXPECT_EQ(player.shownPos.x == c.x, c.jumps) << c.age << " " << c.round << " " << c.x;
        EXPECT_FLOAT_EQ(player.targetPos.x, c.x);
        EXPECT_EQ(player.poseAge, 0.0f);
    }
}

TEST(GuestHandlers, StrangersAndOwnPosesAreDroppedAndTextsAreCut)
{
    Session guest;
    guest.role = roleGuest;
    guest.myId = 1;
    guest.players = {makePlayer(0, "Hanna"), makePlayer(1, "Gus")};

    PoseMsg pose;
    pose.playerId = 1;
    pose.x = 3.0f;
    guest.onHostPacket(packetOf(writePose(pose, true)));
    pose.playerId = 9;
    guest.onHostPacket(packetOf(writePose(pose, true)));
    // Still the untouched age; a pose that had been applied would have set it to 0.
    EXPECT_EQ(guest.players[1].poseAge, 99.0f);

    guest.onHostPacket(packetOf(writeHit({9, HitSpin, 1, 0.0f, 0.0f})));
    guest.onHostPacket(packetOf(writeHit({0, HitSpin, 1, 0.0f, 1.0f})));
    guest.onHostPacket(packetOf(writeNotice({std::string(120, 'n')})));
    ASSERT_EQ(guest.events.size(), 2u);
    EXPECT_EQ(guest.events[0].type, EventHitMe);
    EXPECT_EQ(guest.events[0].fromId, 0);
    // The notice was 120 letters long and is cut to 90.
    EXPECT_EQ(guest.events[1].text.size(), 90u);

    // A welcome naming the host's id or none at all is not taken.
    guest.joined = false;
    guest.onHostPacket(packetOf(writeWelcome({0})));
    EXPECT_FALSE(guest.joined);

    guest.onHostPacket(packetOf(writeReject({"  Go\x07 away \n"})));
    EXPECT_EQ(guest.role, roleIdle);
    EXPECT_EQ(guest.error, "Go away");
    // A fresh session, since the refusal above turned the first one idle. An empty reason gets a
    // stock sentence, so the player is not left with a blank error.
    Session other;
    other.role = roleGuest;
    other.onHostPacket(packetOf(writeReject({""})));
    EXPECT_EQ(other.error, "The lobby said no.");
}

TEST(GuestHandlers, StartAndMatchOverFollowTheHost)
{
    Session guest;
    guest.role = roleGuest;
    guest.players = {makePlayer(0, "Hanna")};
    guest.players[0].lives = 0;
    guest.matchTime = 40.0f;
    // Mode 9 is out of range and is cut like the one in a state. Lives go from 0 back to 3 and the
    // clock from 40 to 0, with no state message needed.
    guest.onHostPacket(packetOf(writeStart({9, 4, 1, 17, 0xBEEF})));
    EXPECT_TRUE(guest.started);
    EXPECT_EQ(guest.mode, modeAttackRace);
    EXPECT_EQ(guest.players[0].lives, 3);
    EXPECT_FLOAT_EQ(guest.matchTime, 0.0f);
    ASSERT_EQ(guest.events.size(), 1u);
    EXPECT_EQ(guest.events[0].type, EventMatchStart);
    EXPECT_EQ(guest.events[0].seed, 0xBEEFu);
    EXPECT_EQ(guest.events[0].round, 17);
    guest.onHostPacket(packetOf(writeMatchOver()));
    EXPECT_FALSE(guest.started);
    EXPECT_EQ(guest.events.back().type, EventMatchOver);
}

TEST(SessionLife, LeaveKeepsTheErrorAndFailRaisesOneEvent)
{
    Session session;
    session.practice("Hanna", 2);
    EXPECT_TRUE(session.active());
    EXPECT_EQ(session.status, "Offline practice - just you and the bots. No internet needed.");
    session.fail("Something broke.");
    EXPECT_EQ(session.role, roleIdle);
    EXPECT_TRUE(session.players.empty());
    ASSERT_EQ(session.events.size(), 1u);
    EXPECT_EQ(session.events[0].type, EventError);
    session.leave();
    EXPECT_EQ(session.error, "Something broke.");
    // Only a new lobby wipes the old error; leaving keeps it so that the menu can still show it.
    session.practice("Hanna", 2);
    EXPECT_TRUE(session.error.empty());

    // A guest not yet joined only changes its own copy of the hero.
    Session guest;
    guest.role = roleGuest;
    guest.setHero(7);
    EXPECT_EQ(guest.ownHero, 7);
}

namespace
{

class MultiplayerPoll : public ::testing::Test
{
protected:
    // Declared before the game because members are built in order and destroyed in reverse: the
    // folder has to be there first and go last.
    TempAppData appData;
    ZentTimewheel game{"unit"};
};

} // namespace

TEST_F(MultiplayerPoll, EventsAreDrainedOnceAndALostLobbyReturnsToTheMenu)
{
    game.switchScreen(Screen::Lobby);
    game.mpSession.practice("Hanna", 0);
    game.mpSession.fail("The host closed the lobby.");
    // One update empties the queue and acts on the error event, which takes the player from the
    // lobby to the menu.
    game.updateMultiplayer(1.0f / 60.0f);
    EXPECT_TRUE(game.mpSession.events.empty());
    EXPECT_EQ(game.screen, Screen::MultiplayerMenu);
    EXPECT_EQ(game.mpSession.error, "The host closed the lobby.");

    // Remote players ease toward their last pose and age.
    game.mpSession.practice("Hanna", 0);
    game.mpSession.players[0].targetPos = Vec3{10.0f, 0.0f, 0.0f};
    game.mpSession.players[0].poseAge = 0.0f;
    game.updateMultiplayer(1.0f / 30.0f);
    // Half of the way in a thirtieth of a second: from 0 toward 10 gives 5.
    EXPECT_FLOAT_EQ(game.mpSession.players[0].shownPos.x, 5.0f);
    EXPECT_FLOAT_EQ(game.mpSession.players[0].poseAge, 1.0f / 30.0f);
    EXPECT_TRUE(game.sessionHasRole());
    EXPECT_TRUE(game.isLobbyHost());
}

TEST_F(MultiplayerPoll, RelayTableComesFromTheSaveFolder)
{
    for (std::size_t row = 0; row < defaultRelayTable().size(); ++row)
    {
        EXPECT_EQ(game.mpSession.relays[row].host, defaultRelayTable()[row].host) << "without relays.txt";
        EXPECT_EQ(game.mpSession.relays[row].port, defaultRelayTable()[row].port) << "without relays.txt";
    }
    ASSERT_TRUE(writeFileWhole(saveDir() + "relays.txt", "# brokers\nbroker.example.net 1884\n"));
    // The table is read while a game is being built, so the file needs a second game; the first
    // was built before it existed.
    ZentTimewheel second{"unit"};
    EXPECT_EQ(second.mpSession.relays[0].host, "broker.example.net");
    EXPECT_EQ(second.mpSession.relays[0].port, 1884);
    // The file names one broker, which replaces the first row; the rows after it keep their
    // defaults.
    EXPECT_EQ(second.mpSession.relays[1].host, defaultRelayTable()[1].host);
}

// A finish report lost on the way goes out again every second until the
// host's state places the racer; none goes out once it has, nor after the
// match.
TEST(GuestHandlers, AnUnansweredFinishReportIsSentAgainUntilThePlaceComes)
{
    Session guest;
    guest.role = roleGuest;
    guest.joined = true;
    guest.myId = 1;
    guest.hostConn = std::make_unique<Conn>();
    guest.hostConn->token = "0badf00d";  // a relay connection keeps its outbox here
    guest.players = {makePlayer(0, "Hanna"), makePlayer(1, "Gus")};
    guest.onHostPacket(packetOf(writeStart({1, 0, 0, 5, 7})));
    // Empties the outbox as it counts, so each call sees only the reports sent since the call
    // before. Messages of other kinds are passed over.
    const auto finishReports = [&] {
        int count = 0;
        for (sf::Packet& packet : guest.hostConn->outbox)
        {
            const auto* data = static_cast<const std::uint8_t*>(packet.getData());
            const Bytes bytes(data, data + packet.getDataSize());
            FinishedMsg finished;
            if (readMsgType(bytes) == MsgFinished && readFinished(bytes, finished))
            {
                EXPECT_FLOAT_EQ(finished.finishTime, 12.5f);
                ++count;
            }
        }
        guest.hostConn->outbox.clear();
        return count;
    };
    guest.reportFinish(12.5f);
    EXPECT_EQ(finishReports(), 1);  // and lost on the way
    guest.updateGuest(0.5f);
    EXPECT_EQ(finishReports(), 0);
    // 0.5 and 0.6 make 1.1 seconds since the report, past the one second wait, so exactly one more
    // goes out.
    guest.updateGuest(0.6f);
    EXPECT_EQ(finishReports(), 1);
    StateMsg state;
    state.mode = 1;
    state.started = true;
    state.round = 5;
    // Gus now has place 1, which is the host's answer to the report.
    state.players = {StatePlayer{0, "Hanna"}, StatePlayer{1, "Gus", 0, 1, 12.5f}};
    guest.onHostPacket(packetOf(writeState(state)));
    // Each step alone is longer than the wait, so a guest that was still asking would send three
    // reports here.
    for (int frame = 0; frame < 3; ++frame)
        guest.updateGuest(1.1f);
    EXPECT_EQ(finishReports(), 0);

    guest.onHostPacket(packetOf(writeStart({1, 0, 0, 6, 7})));
    guest.reportFinish(12.5f);
    guest.onHostPacket(packetOf(writeMatchOver()));
    // Called just to throw away the first report of round 6; the count below must see only what is
    // sent after the match is over.
    finishReports();
    guest.updateGuest(1.1f);
    EXPECT_EQ(finishReports(), 0);
}
