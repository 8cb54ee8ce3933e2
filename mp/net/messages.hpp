// The lobby messages: one record per message kind with its writer and reader.
// Pure byte work; the session decides what a message does to the lobby.
#pragma once

#include "mp/net/codes.hpp"
#include "mp/net/wire.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace mp
{

inline constexpr std::uint32_t protocolVersion = 2;
inline constexpr int maxLobbyPlayers = 6;   // bots included
inline constexpr int maxHitAmount = 1;      // hearts one hit may take

// Every lobby message is one packet whose first byte is its kind. New kinds go
// at the end; a number is never reused or reordered, because games of other
// builds read the same bytes.
//
// The join handshake (over the guest's TCP connection on the local network,
// or framed inside relay messages online):
//
//   guest                                          host
//     |-- Hello (version, "zenttimewheel", name, hero) -->|  game id, version, room
//     |<-------------------------- Welcome (your id) -----|  accepted: player added
//     |<------------------ Notice "<name> joined ..." ----|
//     |<------------------ State (every 2 s, on change) --|
//     |                     or                            |
//     |<-------------------------- Reject (reason) -------|  refused: connection closed
//     |-- Ping (every 2 s) ------------------------------>|  resets the idle time
//     |-- Bye ------------------------------------------->|  leaving
//
// Before the welcome the host takes nothing but Hello and Bye.
enum MsgType : std::uint8_t
{
    MsgHello = 1,
    MsgWelcome = 2,
    MsgReject = 3,
    MsgState = 4,
    MsgSetHero = 5,
    MsgStart = 6,
    MsgPose = 7,
    MsgFinished = 8,
    MsgPing = 9,
    MsgNotice = 10,
    MsgMatchOver = 11,
    MsgBye = 12,
    MsgHit = 13,
    MsgKnockedOut = 14,
};

inline constexpr int msgTypeCount = 14;

enum class MsgDirection
{
    ToHost,
    ToGuest,
    Both,
};

// Bits of a pose's uint16 flag set; a flag naming a time is set while that
// time is above 0.
enum PoseFlags : std::uint16_t
{
    PosePresent = 0x0001,
    PoseSpinning = 0x0002,
    PoseDashing = 0x0004,
    PoseShield = 0x0008,
    PoseHurt = 0x0010,
    PoseDown = 0x0020,
    PoseLunging = 0x0040,
    PoseHovering = 0x0080,
    PoseFlying = 0x0100,
    PoseDomain = 0x0200,
    PoseBreath = 0x0400,
    PoseSpunOut = 0x0800,
    PoseEliminated = 0x1000,
    PoseMagnet = 0x2000,
    PoseShockwave = 0x4000,
    PoseCastFlash = 0x8000,
};

inline constexpr std::uint16_t poseHiddenMask = PoseDown | PoseEliminated;               // not drawn
inline constexpr std::uint16_t poseUntouchableMask = PoseHurt | PoseDown | PoseEliminated; // not attacked

// How an attacker hit; the damage does not depend on it, the log does.
enum HitKind : std::uint8_t
{
    HitStomp = 1,
    HitDive = 2,
    HitSpin = 3,
    HitDash = 4,
    HitMagnet = 5,
    HitShockwave = 6,
    HitBreath = 7,
    // 8 is not used
    HitDomain = 9,
    HitSpellBolt = 10,
    HitLightLash = 11,
    HitAgeAway = 12,
    HitSpellAreaCaster = 13,
    HitSpellAreaTargetA = 14,
    HitSpellAreaTargetB = 15,
    HitSpellAreaTargetC = 16,
    HitSpellBeam = 17,
};

bool isMsgType(int type);
bool isHitKind(int kind);
MsgDirection msgDirection(MsgType type);
const char* msgName(int type);           // "Hello", ...; "unknown" outside the table
int readMsgType(const Bytes& packet);    // the first byte, -1 for an empty packet

struct HelloMsg
{
    std::uint32_t version = protocolVersion;
    std::string game;                   // game identifier, "zenttimewheel"
    std::string name;                   // player name, cleaned by the sender
    int hero = 0;                       // hero row
};

struct WelcomeMsg
{
    int playerId = 0;                   // the guest's id in the lobby
};

struct RejectMsg
{
    std::string reason;                 // plain sentence; empty means "no"
};

struct StatePlayer
{
    int id = 0;                         // 0 the host, 1..250 guests and bots
    std::string name;                   // as sent; the guest cleans it
    int hero = 0;                       // hero row
    int place = 0;                      // 0 none
    float finishTime = 0.0f;            // match seconds
    int knockouts = 0;
    int falls = 0;
    int lives = 3;
    bool bot = false;
    int level = 1;                      // bot difficulty as sent
};

struct StateMsg
{
    int mode = 2;                       // 0 Together, 1 Race, 2 Battle, 3 Attack Race
    int map = 0;
    int part = 0;
    bool started = false;
    int round = 0;
    float matchTime = 0.0f;             // seconds
    std::vector<StatePlayer> players;   // lobby order, the host first
};

// A state is applied in two steps: its fixed part, then its player list.
enum class StateRead
{
    Short,                              // not even the fixed part: ignore it
    FixedPart,                          // match fields only; keep the old player list
    Whole,
};

struct SetHeroMsg
{
    int hero = 0;
};

struct StartMsg
{
    int mode = 2;
    int map = 0;
    int part = 0;
    int round = 0;
    std::uint32_t seed = 1;
};

// The host's copy carries the player id after the type byte; a guest's own
// pose does not (the host knows who sent it).
struct PoseMsg
{
    int playerId = -1;                  // host to guest only
    int round = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f; // world units
    float yaw = 0.0f;                   // radians
    std::uint16_t flags = PosePresent;  // PoseFlags
    int hearts = 0;                     // sent clamped to 0..255
    float progress = 0.0f;              // course distance, bosses beaten or 0
};

// Bytes of a pose's fields after the type byte (and the host's player id):
// round, x, y, z, yaw, flags, hearts, progress.
inline constexpr std::size_t poseFieldBytes = 1 + 4 * 4 + 2 + 1 + 4;

struct FinishedMsg
{
    float finishTime = 0.0f;            // match clock at the goal
};

struct NoticeMsg
{
    std::string text;
};

// Guest to host: playerId is the target; host to guest: the attacker.
struct HitMsg
{
    int playerId = 0;
    int kind = HitStomp;                // HitKind
    int amount = 1;                     // hearts
    float pushX = 0.0f;
    float pushZ = 0.0f;
};

struct KnockedOutMsg
{
    int byId = 0;                       // who knocked the guest out; its own id when nobody
};

// The longest message of each kind a guest of this game sends, in bytes,
// type byte included; 0 for the kinds only a host sends. The hello carries
// the game's name and a cleaned player name, each with its uint32 length.
constexpr std::size_t longestGuestMessage(int type)
{
    switch (type)
    {
    case MsgHello: return 1 + 4 + (4 + std::char_traits<char>::length(gameId)) + (4 + std::size_t(maxNameBytes)) + 1;
    case MsgSetHero: return 1 + 1;
    case MsgPose: return 1 + poseFieldBytes;
    case MsgFinished: return 1 + 4;
    case MsgPing: return 1;
    case MsgBye: return 1;
    case MsgHit: return 1 + 1 + 1 + 1 + 4 + 4;
    case MsgKnockedOut: return 1 + 1;
    default: return 0;
    }
}

constexpr std::size_t longestOfGuestMessages()
{
    std::size_t longest = 0;
    for (int type = 1; type <= msgTypeCount; ++type)
        longest = std::max(longest, longestGuestMessage(type));
    return longest;
}

inline constexpr std::size_t maxHelloBytes = longestGuestMessage(MsgHello);
// The host takes no longer message from a guest: a peer that announces one is
// refused at its size, before its body is read.
inline constexpr std::size_t maxGuestMessageBytes = longestOfGuestMessages();

// Writers return the whole packet, type byte first. Readers take a whole
// packet, check its type byte and every field, and return false (leaving
// nothing half-read in use) when it is of another kind, runs short, carries a
// non-finite float or an index outside its table.
Bytes writeHello(const HelloMsg& msg);
bool readHello(const Bytes& packet, HelloMsg& msg);
Bytes writeWelcome(const WelcomeMsg& msg);
bool readWelcome(const Bytes& packet, WelcomeMsg& msg);
Bytes writeReject(const RejectMsg& msg);
bool readReject(const Bytes& packet, RejectMsg& msg);
Bytes writeState(const StateMsg& msg);
StateRead readState(const Bytes& packet, StateMsg& msg);
Bytes writeSetHero(const SetHeroMsg& msg);
bool readSetHero(const Bytes& packet, SetHeroMsg& msg);
Bytes writeStart(const StartMsg& msg);
bool readStart(const Bytes& packet, StartMsg& msg);
Bytes writePose(const PoseMsg& msg, bool fromHost);
bool readPose(const Bytes& packet, bool fromHost, PoseMsg& msg);
// The guest's pose fields byte for byte with the id added; bytes after them are left out.
Bytes forwardPose(const Bytes& guestPose, int playerId);
Bytes writeFinished(const FinishedMsg& msg);
bool readFinished(const Bytes& packet, FinishedMsg& msg);
Bytes writePing();
Bytes writeNotice(const NoticeMsg& msg);
bool readNotice(const Bytes& packet, NoticeMsg& msg);
Bytes writeMatchOver();
Bytes writeBye();
Bytes writeHit(const HitMsg& msg);
bool readHit(const Bytes& packet, HitMsg& msg);
Bytes writeKnockedOut(const KnockedOutMsg& msg);
bool readKnockedOut(const Bytes& packet, KnockedOutMsg& msg);

} // namespace mp
