// LAN discovery sockets: sending the host's beacon and hearing other hosts'.
// Opening and closing the discovery socket is the session's business.
#include "mp/net/lan.hpp"

#include <cstdint>

namespace mp
{

void sendBeacon(sf::UdpSocket& socket, const std::string& text, const sf::IpAddress& to, unsigned short port)
{
    socket.send(text.data(), text.size(), to, port);
}

// A flood of datagrams must not hold the frame, so reading stops after a
// fixed number; the rest waits for the next frame.
void readBeacons(sf::UdpSocket& socket, std::vector<FoundLobby>& lobbies)
{
    char buffer[512];
    for (int i = 0; i < maxBeaconsPerFrame; ++i)
    {
        std::size_t received = 0;
        sf::IpAddress sender;
        unsigned short senderPort = 0;
        if (socket.receive(buffer, sizeof buffer, received, sender, senderPort) != sf::Socket::Status::Done)
            return;
        const std::uint32_t address = (sender == sf::IpAddress::None) ? 0 : sender.toInteger();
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
