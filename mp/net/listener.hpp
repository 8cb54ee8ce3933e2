// The host's TCP listener, which takes back at once the port its last lobby
// closed.
#pragma once

#include <SFML/Network/TcpListener.hpp>

namespace mp
{

// A lobby that closes leaves its guests' connections in TIME_WAIT on its
// port for a minute or so. This listener binds that port again all the same
// (SO_REUSEADDR), so hosting again right after closing keeps the port and
// with it the invite code. Two listeners never share a port: the system
// still refuses one that another socket listens on.
class LobbyListener : public sf::TcpListener
{
public:
    // Listens on `port` of every local address; Done or Error.
    sf::Socket::Status listenAgain(unsigned short port);
};

} // namespace mp
