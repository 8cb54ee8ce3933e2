// The LAN beacon on UDP: the host's broadcast and the listener's read. Thin
// socket calls around the pure beacon text of mp/net/codes.hpp.
#pragma once

#include "mp/net/codes.hpp"

#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/UdpSocket.hpp>

namespace mp
{

inline constexpr int maxBeaconsPerFrame = 256;

// Sends one beacon datagram; quietly nothing when the socket cannot send.
void sendBeacon(sf::UdpSocket& socket, const std::string& text,
                const sf::IpAddress& to = sf::IpAddress::Broadcast, unsigned short port = beaconPort);

// Reads every waiting datagram (up to 256 a frame) into the list of lobbies
// heard. The socket must be non-blocking.
void readBeacons(sf::UdpSocket& socket, std::vector<FoundLobby>& lobbies);

// Once a frame: ages the list, then reads beacons when a socket is open.
void updateFoundLobbies(sf::UdpSocket* socket, std::vector<FoundLobby>& lobbies, float dt);

} // namespace mp
