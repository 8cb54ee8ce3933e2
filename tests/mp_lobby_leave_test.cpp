// The lobby's note ticker, and a guest leaving a running match from Pause:
// in a Battle it gives up every life it has left, over a real loopback lobby.
#include "core/game.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/session.hpp"
#include "mp_session_support.hpp"
#include "draw_log_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace
{

struct LeaveCase
{
    const char* what;
    int mode;         // the match's mode
    int lives;        // the guest's lives when it leaves
    bool eliminated;  // the guest is already out
    int falls;        // knock-outs the host counts against the guest
};

}  // namespace

using LobbyTicker = DrawLogTest;

TEST_F(LobbyTicker, NotesFadeUnderTheButtonsHigherForAGuest)
{
    game.screen = Screen::Lobby;
    game.matchPlay.ticker = {{"Gus joined the lobby!", 0.4f}, {"Ann knocked out Bob!", 3.0f}};

    for (const int role : {mp::roleHost, mp::roleGuest})
    {
        drawn.clear();
        game.mpSession.role = role;
        game.mpSession.joined = true;
        game.mpSession.myId = role == mp::roleHost ? 0 : 1;
        game.drawLobby();
        // The host's notes start under the Start button, high enough for four.
        const float top = role == mp::roleHost ? 470.0f : 360.0f;
        std::vector<const DrawnItem*> notes;
        for (const DrawnItem& item : drawn)
            if (item.kind == 't' && (item.text == "Gus joined the lobby!" || item.text == "Ann knocked out Bob!"))
                notes.push_back(&item);
        ASSERT_EQ(notes.size(), 2u) << role;
        EXPECT_EQ(notes[0]->text, "Gus joined the lobby!") << "oldest first";
        EXPECT_EQ(notes[0]->position, sf::Vector2f(730, top)) << role;
        EXPECT_EQ(notes[1]->position, sf::Vector2f(730, top + 17)) << role;
        EXPECT_EQ(notes[0]->fill, sf::Color(255, 255, 255, 102)) << "0.4 of its last second left";
        EXPECT_EQ(notes[1]->fill, sf::Color(255, 255, 255, 255));
        EXPECT_EQ(notes[0]->textSize, 13u);
        EXPECT_EQ(notes[0]->align, 1);
        EXPECT_FLOAT_EQ(notes[0]->outlineThickness, 1.0f);
    }
}

TEST(GuestLeavesMatch, ABattleGuestGivesUpExactlyTheLivesItHasLeft)
{
    const LeaveCase cases[] = {
        {"Battle, two lives left", mp::modeBattle, 2, false, 2},
        {"Battle, one life left", mp::modeBattle, 1, false, 1},
        {"Battle, already out", mp::modeBattle, 0, true, 0},
        {"Race", mp::modeRace, 3, false, 0},
    };
    for (const LeaveCase& c : cases)
    {
        TempAppData appData;
        mp::Session host;
        useTestPorts(host, freePort());
        ASSERT_TRUE(host.host(false, "Hanna", 3)) << c.what;
        host.beaconSocket.reset();  // a unit test sends nothing to the broadcast address

        ZentTimewheel game{"unit"};
        mp::Session& guest = game.mpSession;
        useTestPorts(guest, host.firstPort);
        ASSERT_TRUE(guest.joinLan(sf::IpAddress::LocalHost, lobbyPort(host), "Gus", 5));
        ASSERT_TRUE(tickUntil([&] { return guest.joined && host.players.size() == 2; }, {&host, &guest})) << c.what;
        host.setMatch(static_cast<std::uint8_t>(c.mode), 0, 0);
        host.startMatch();
        ASSERT_TRUE(tickUntil([&] { return guest.started; }, {&host, &guest})) << c.what;

        game.matchPlay.inMatch = true;
        game.matchPlay.matchMode = c.mode;
        game.matchPlay.fighter.lives = c.lives;
        game.matchPlay.fighter.eliminated = c.eliminated;
        game.screen = Screen::Pause;
        game.onPauseMatchExit();
        EXPECT_FALSE(game.matchPlay.inMatch) << c.what;
        EXPECT_EQ(game.screen, Screen::Lobby) << c.what;

        // Every knock-out the guest queued arrives, and no more come after.
        const int guestId = guest.myId;
        if (c.falls > 0)
        {
            EXPECT_TRUE(tickUntil([&] { return host.findPlayer(guestId)->falls >= c.falls; }, {&host, &guest})) << c.what;
        }
        int ticks = 0;
        tickUntil([&] { return ++ticks > 100; }, {&host, &guest});
        const mp::Player* gus = host.findPlayer(guestId);
        ASSERT_NE(gus, nullptr) << c.what;
        EXPECT_EQ(gus->falls, c.falls) << c.what;
        EXPECT_EQ(host.findPlayer(0)->knockouts, 0) << c.what << ": nobody else is credited";
        if (c.mode == mp::modeBattle)
        {
            EXPECT_EQ(gus->lives, mp::matchLives - c.falls) << c.what;
        }
        guest.leave();
        host.leave();
    }
}
