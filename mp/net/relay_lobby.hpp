// What an online lobby puts on the relay: its topics, client ids and tokens,
// and the payloads that carry framed packets between guests and the host.
#pragma once

#include "mp/net/conn.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mp
{

inline constexpr std::size_t relayTokenBytes = 8;  // 8 lower-case hex digits
inline constexpr std::size_t maxRelayConns = 16;   // guest tokens the host keeps apart

// "zenttimewheel/p2/<lobby id as hex8>/<suffix>"; suffix "host" or "all".
std::string lobbyTopic(std::uint32_t lobbyId, const std::string& suffix);

// Identifiers come from a non-deterministic source: they name a lobby and a
// guest to everyone on a public broker.
std::uint32_t randomWord();
std::uint32_t makeLobbyId();                       // never 0
std::string makeRelayToken();
std::string hostClientId();                        // "ztwhost" + 8 hex digits, fresh each call
std::string guestClientId();                       // "ztw" + 16 hex digits, fresh each call
bool isRelayToken(const std::string& text);

// Guest to host: its token, then its queued frames. Empties the outbox;
// returns nothing when no packet waited.
Bytes writeGuestPayload(Conn& hostConn);
// Host: the connection a guest payload belongs to (the last with its token,
// or, for a payload that opens with a Hello, a new unaccepted one while fewer
// than 16 relay connections exist) with the frames unframed into its inbox;
// none when the payload is dropped.
Conn* onGuestPayload(std::vector<std::unique_ptr<Conn>>& conns, const Bytes& payload);

// Host to guests: one block (token, uint32 byte count, frames) per relay
// connection with packets waiting, in list order. Empties their outboxes.
Bytes writeHostPayload(std::vector<std::unique_ptr<Conn>>& conns);
// Guest: unframes the blocks carrying its own token into its inbox.
void onHostPayload(Conn& hostConn, const Bytes& payload);

} // namespace mp
