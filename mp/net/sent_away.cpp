// The sent-away list: a connection is known by its peer's address on the
// local network and by its token on the relay, the only names either has.
#include "mp/net/sent_away.hpp"

#include <algorithm>

namespace mp
{

// An address the socket could not tell (0) names nobody.
void SentAway::add(const Conn& conn)
{
    if (conn.isRelay())
    {
        if (!refuses(conn))
            tokens.push_back(conn.token);
    }
    else if (conn.address != 0 && !refuses(conn))
    {
        addresses.push_back(conn.address);
    }
}

bool SentAway::refuses(const Conn& conn) const
{
    if (conn.isRelay())
        return std::find(tokens.begin(), tokens.end(), conn.token) != tokens.end();
    return conn.address != 0 && std::find(addresses.begin(), addresses.end(), conn.address) != addresses.end();
}

} // namespace mp
