// The session's side of an online lobby: starting the relay, turning relay
// messages into connections and inbox packets, the host's fall-back to the
// local network, and the batched publishes.
//
// Relay messages carry no proof of who sent them: anyone who knows the lobby
// id can publish on its topics with a guest's token. So a forged payload
// under a joined guest's token speaks for that guest (its Bye drops it, its
// SetHero changes its hero), a forged block on the "all" topic speaks for the
// host, and hellos under made-up tokens can fill the lobby's six places.
// Closing that needs a change of the wire format (a secret per guest), so the
// host treats a token as the guest's name: the host sends a player away by
// its token, and a stranger that comes back under a new one must be sent
// away again. What it does close: a new token takes one of the 16 relay
// slots only with a whole hello, and those slots are counted apart from the
// LAN's connections.
#include "mp/net/session.hpp"
#include "mp/net/messages.hpp"
#include "mp/net/relay_lobby.hpp"

namespace mp
{

std::string Session::topic(const std::string& suffix) const
{
    return lobbyTopic(lobbyId, suffix);
}

void Session::startRelayHost()
{
    relay.reset();
    relay = std::make_unique<Relay>(relayRow(relays, relayIndex), hostClientId(), std::vector<std::string>{topic("host")});
    relayClock.restart();
}

void Session::startRelayGuest()
{
    relay.reset();
    relay = std::make_unique<Relay>(relayRow(relays, relayIndex), guestClientId(),
                                    std::vector<std::string>{topic("all")});
    relayClock.restart();
}

namespace
{

const char* relayUnreachable = "Couldn't reach the online relay. Check your internet connection and try again.";
const char* relayLost = "Lost the connection to the online relay.";

} // namespace

// Host: try the next row, fall back to the local network, or fail. False
// when the relay is gone or replaced for this frame.
bool Session::updateRelayHost()
{
    if (relay->failed() && code.empty())
    {
        ++relayIndex;
        if (relayIndex < static_cast<int>(relays.size()))
        {
            startRelayHost();
            return false;
        }
    }
    if (relay->failed())
    {
        relay.reset();
        if (!code.empty())
            fail(relayLost);
        else if (portIndex >= 0)
        {
            code = makeCode(localAddress, portIndex, false);
            online = false;
            status = "Couldn't reach the online relay, so this is a Local code (same Wi-Fi only). Check your internet connection.";
        }
        else
            fail(relayUnreachable);
        return false;
    }
    if (relay->ready() && code.empty())
    {
        code = makeCode(lobbyId, relayIndex, true);
        status = "Friends anywhere can join with this code. It goes through the online relay, so no router setup is needed.";
    }
    while (!relay->messages.empty())
    {
        onGuestPayload(conns, relay->messages.front().payload);
        relay->messages.pop_front();
    }
    return true;
}

bool Session::updateRelayGuest()
{
    if (relay->failed())
    {
        fail(joined ? relayLost : relayUnreachable);
        return false;
    }
    if (!hostConn && relay->ready())
    {
        hostConn = std::make_unique<Conn>();
        hostConn->token = relayToken;
        hostConn->queue(writeHello({protocolVersion, gameId, ownName, ownHero}));
        status = "Looking for the lobby...";
    }
    while (hostConn && !relay->messages.empty())
    {
        onHostPayload(*hostConn, relay->messages.front().payload);
        relay->messages.pop_front();
    }
    return true;
}

// The relay's deadlines and its keep-alive run on real time, not on the
// frame step: the broker drops a client that stays quiet for 45 real
// seconds, however slowly or quickly the game's frames pass (a frame step is
// clamped after a stall, and a scenario run steps 1/60 s as fast as it can).
void Session::updateRelay(float dt)
{
    if (!relay)
        return;
    relay->update(relayClock.restart().asSeconds());
    const bool goOn = (role == roleHost) ? updateRelayHost() : (role == roleGuest) ? updateRelayGuest() : true;
    if (!goOn || !relay)
        return;

    relayFlushTimer += dt;
    if (relayFlushTimer >= relayRow(relays, relayIndex).flushInterval)
    {
        relayFlushTimer = 0.0f;
        flushRelay();
    }
}

// One publish per direction and interval however many packets wait; the
// queues are emptied even when the relay drops the publish.
void Session::flushRelay()
{
    if (!relay)
        return;
    if (role == roleGuest)
    {
        if (hostConn && hostConn->isRelay() && !hostConn->outbox.empty())
            relay->publish(topic("host"), writeGuestPayload(*hostConn));
    }
    else if (role == roleHost)
    {
        const Bytes payload = writeHostPayload(conns);
        if (!payload.empty())
            relay->publish(topic("all"), payload);
    }
}

} // namespace mp
