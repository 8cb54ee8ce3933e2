// Who the host has sent away from its lobby: the addresses of guests on the
// local network and the relay tokens of online ones. Every hello is asked
// against it; the session keeps it across re-hosting.
#pragma once

#include "mp/net/conn.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace mp
{

// The reason a sent-away player is given, when sent away and at every try
// to come back.
inline constexpr const char* sentAwayReason = "The host sent you away from this lobby.";

struct SentAway
{
    std::vector<std::uint32_t> addresses; // IPv4 of LAN guests sent away
    std::vector<std::string> tokens;      // relay tokens of online guests sent away

    // Notes the connection's place: its address on TCP, its token on the relay.
    void add(const Conn& conn);
    // True for a connection from a place sent away.
    bool refuses(const Conn& conn) const;
    bool empty() const { return addresses.empty() && tokens.empty(); }
};

} // namespace mp
