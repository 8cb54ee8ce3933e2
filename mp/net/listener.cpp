// Binding the host's listener by hand, so the address may be reused before
// the socket is bound.
#include "mp/net/listener.hpp"

#ifdef _WIN32
namespace mp
{

// Windows binds a port left in TIME_WAIT without asking, and there
// SO_REUSEADDR would let another program take a port in use.
sf::Socket::Status LobbyListener::listenAgain(unsigned short port)
{
    return listen(port);
}

} // namespace mp
#else
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mp
{

sf::Socket::Status LobbyListener::listenAgain(unsigned short port)
{
    close();
    const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (handle < 0)
        return sf::Socket::Status::Error;
    const int reuse = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // Linux checks the port again at listen(), so two hosts that bound it at
    // the same moment cannot both listen on it.
    if (::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        ::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(handle, SOMAXCONN) != 0)
    {
        ::close(handle);
        return sf::Socket::Status::Error;
    }
    // The socket class takes the handle over, with its blocking mode.
    create(handle);
    return sf::Socket::Status::Done;
}

} // namespace mp
#endif
