// LAN discovery sockets: sending the host's beacon and hearing other hosts'.
// Opening and closing the discovery socket is the session's business.
#include "mp/net/lan.hpp"

#include "core/sfml_compat.hpp"

#include <cstdint>

namespace mp
{

void sendBeacon(sf::UdpSocket& socket, const std::string& text, const sf::IpAddress& to, unsigned short port)
{
    // A beacon that does not go out is sent again within the second.
    static_cast<void>(socket.send(text.data(), text.size(), to, port));
}

// A flood of datagrams must not hold the frame, so reading stops after a
// fixed number; the rest waits for the next frame.
void readBeacons(sf::UdpSocket& socket, std::vector<FoundLobby>& lobbies)
{
    char buffer[512];
    for (int i = 0; i < maxBeaconsPerFrame; ++i)
    {
        std::size_t received = 0;
        std::uint32_t address = 0;
        unsigned short senderPort = 0;
        if (compat::receiveFrom(socket, buffer, sizeof buffer, received, address, senderPort) != sf::Socket::Status::Done)
            return;
        FoundLobby lobby;
        if (readBeacon(std::string(buffer, received), address, lobby))
            noteFoundLobby(lobbies, lobby);
    }
}

void updateFoundLobbies(sf::UdpSocket* socket, std::vector<FoundLobby>& lobbies, float dt)
{
    ageFoundLobbies(lobbies, dt);
    if (socket)
        readBeacons(*socket, lobbies);
}

} // namespace mp
