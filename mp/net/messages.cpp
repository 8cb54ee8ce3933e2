// Writers and readers of the 14 lobby messages, side by side in kind order.
// What a message does to the lobby (checks against the player list, replies)
// belongs to the session's host and guest handlers.
#include "mp/net/messages.hpp"

#include <algorithm>

namespace mp
{

namespace
{

// Every writer starts here, so the type byte always sits at index 0, and the readers skip it with
// data() + 1 and size() - 1.
Bytes startPacket(MsgType type)
{
    Bytes packet;
    packet.push_back(type);
    return packet;
}

// Every reader calls this first. The empty test has to come before packet[0], and it also protects
// the readers' size() - 1, which would wrap round to a huge length for an empty packet.
bool isOpen(const Bytes& packet, MsgType type)
{
    return !packet.empty() && packet[0] == type;
}

struct MsgInfo
{
    const char* name;
    MsgDirection direction;
};

// Looked up by type - 1, so the rows must stay in MsgType order: Hello (1) is row 0, KnockedOut
// (14) is row 13. If msgTypeCount is raised without adding a row, the code still compiles, but the
// new row has a null name and direction ToHost.
const MsgInfo msgTable[msgTypeCount] = {
    {"Hello", MsgDirection::ToHost},
    {"Welcome", MsgDirection::ToGuest},
    {"Reject", MsgDirection::ToGuest},
    {"State", MsgDirection::ToGuest},
    {"SetHero", MsgDirection::ToHost},
    {"Start", MsgDirection::ToGuest},
    {"Pose", MsgDirection::Both},
    {"Finished", MsgDirection::ToHost},
    {"Ping", MsgDirection::ToHost},
    {"Notice", MsgDirection::ToGuest},
    {"MatchOver", MsgDirection::ToGuest},
    {"Bye", MsgDirection::ToHost},
    {"Hit", MsgDirection::Both},
    {"KnockedOut", MsgDirection::ToHost},
};

} // namespace

bool isMsgType(int type)
{
    return type >= 1 && type <= msgTypeCount;
}

// Kinds run from 1 to 17 with a hole at 8. A kind added after HitSpellBeam needs the upper bound
// moved here, or readHit will refuse it.
bool isHitKind(int kind)
{
    return kind >= HitStomp && kind <= HitSpellBeam && kind != 8;
}

// A MsgType can hold any byte value, not just the named ones, so the range is checked before the
// table is indexed; a value outside it gives Both.
MsgDirection msgDirection(MsgType type)
{
    return isMsgType(type) ? msgTable[type - 1].direction : MsgDirection::Both;
}

// Takes an int rather than a MsgType, so the -1 that readMsgType gives for an empty packet can be
// passed straight in and comes out as "unknown".
const char* msgName(int type)
{
    return isMsgType(type) ? msgTable[type - 1].name : "unknown";
}

// The byte is returned as it came, without a look at the table; use isMsgType before treating it
// as a MsgType.
int readMsgType(const Bytes& packet)
{
    return packet.empty() ? -1 : packet[0];
}

// 1 Hello: uint32 version, string game, string name, uint8 hero.
Bytes writeHello(const HelloMsg& msg)
{
    Bytes packet = startPacket(MsgHello);
    // The writer appends to packet itself, behind the type byte, which is why packet can be
    // returned directly afterwards.
    ByteWriter out(packet);
    out.u32(msg.version);
    out.text(msg.game);
    out.text(msg.name);
    out.u8(msg.hero);
    return packet;
}

bool readHello(const Bytes& packet, HelloMsg& msg)
{
    if (!isOpen(packet, MsgHello))
        return false;
    ByteReader in(packet.data() + 1, packet.size() - 1);
    // Fields go into a local record first, so a packet that fails halfway leaves the caller's msg
    // as it was.
    HelloMsg read;
    read.version = in.u32();
    read.game = in.text();
    read.name = in.text();
    read.hero = in.u8();
    // One check after the last read covers all the fields. Bytes left over after the hero are not
    // looked at, so a longer packet is still accepted.
    if (!in.ok())
        return false;
    msg = std::move(read);
    return true;
}

// 2 Welcome: uint8 player id.
Bytes writeWelcome(const WelcomeMsg& msg)
{
    Bytes packet = startPacket(MsgWelcome);
    ByteWriter(packet).u8(msg.playerId);
    return packet;
}

bool readWelcome(const Bytes& packet, WelcomeMsg& msg)
{
    if (!isOpen(packet, MsgWelcome))
        return false;
    ByteReader in(packet.data() + 1, packet.size() - 1);
    const int id = in.u8();
    if (!in.ok())
        return false;
    msg.playerId = id;
    return true;
}

// 3 Reject: string reason.
Bytes writeReject(const RejectMsg& msg)
{
    Bytes packet = startPacket(MsgReject);
    ByteWriter(packet).text(msg.reason);
    return packet;
}

bool readReject(const Bytes& packet, RejectMsg& msg)
{
    if (!isOpen(packet, MsgReject))
        return false;
    ByteReader in(packet.data() + 1, packet.size() - 1);
    std::string reason = in.text();
    if (!in.ok())
        return false;
    msg.reason = std::move(reason);
    return true;
}

// 4 State: the match fields, a uint8 count, then one entry per player.
Bytes writeState(const StateMsg& msg)
{
    Bytes packet = startPacket(MsgState);
    ByteWriter out(packet);
    out.u8(msg.mode);
    out.u8(msg.map);
    out.u8(msg.part);
    out.boolean(msg.started);
    out.u8(msg.round);
    out.f32(msg.matchTime);
    // The count travels in one byte, so the list is cut to fit: with 300 players the first 255 are
    // sent. The loop below uses the same capped value, which keeps the count byte and the number
    // of entries equal.
    const std::size_t count = std::min<std::size_t>(msg.players.size(), 255);
    out.u8(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i)
    {
        const StatePlayer& player = msg.players[i];
        out.u8(player.id);
        out.text(player.name);
        out.u8(player.hero);
        out.u8(player.place);
        out.f32(player.finishTime);
        out.u8(player.knockouts);
        out.u8(player.falls);
        out.u8(player.lives);
        out.boolean(player.bot);
        out.u8(player.level);
    }
    return packet;
}

namespace
{

// Must read in the same order as the loop in writeState. It reports no failure itself; after a
// short read the returned entry is unusable and the caller has to ask in.ok().
StatePlayer readStatePlayer(ByteReader& in)
{
    StatePlayer player;
    player.id = in.u8();
    player.name = in.text();
    player.hero = in.u8();
    player.place = in.u8();
    player.finishTime = in.f32();
    player.knockouts = in.u8();
    player.falls = in.u8();
    player.lives = in.u8();
    player.bot = in.boolean();
    player.level = in.u8();
    return player;
}

} // namespace

StateRead readState(const Bytes& packet, StateMsg& msg)
{
    if (!isOpen(packet, MsgState))
        return StateRead::Short;
    ByteReader in(packet.data() + 1, packet.size() - 1);
    StateMsg read;
    read.mode = in.u8();
    read.map = in.u8();
    read.part = in.u8();
    read.started = in.boolean();
    read.round = in.u8();
    read.matchTime = in.f32();
    // The count belongs to the fixed part: a packet that ends just before it is Short, and msg
    // stays untouched.
    const int count = in.u8();
    if (!in.ok())
        return StateRead::Short;

    std::vector<StatePlayer> players;
    // Testing in.ok() on each pass ends the loop at the first broken entry. With a count of 3 and
    // a packet cut inside the second entry, two entries are pushed, the loop stops, and the whole
    // list is dropped below. A count of 0 gives Whole with an empty list.
    for (int i = 0; i < count && in.ok(); ++i)
        players.push_back(readStatePlayer(in));
    const bool whole = in.ok();
    if (whole)
        read.players = std::move(players);
    // For FixedPart this also replaces msg.players with an empty list, so the caller must go by
    // the return value and not take it for an empty lobby.
    msg = std::move(read);
    return whole ? StateRead::Whole : StateRead::FixedPart;
}

// 5 SetHero: uint8 hero.
Bytes writeSetHero(const SetHeroMsg& msg)
{
    Bytes packet = startPacket(MsgSetHero);
    ByteWriter(packet).u8(msg.hero);
    return packet;
}

bool readSetHero(const Bytes& packet, SetHeroMsg& msg)
{
    if (!isOpen(packet, MsgSetHero))
        return false;
    ByteReader in(packet.data() + 1, packet.size() - 1);
    const int hero = in.u8();
    if (!in.ok())
        return false;
    msg.hero = hero;
    return true;
}

// 6 Start: uint8 mode, map, part, round; uint32 seed.
Bytes writeStart(const StartMsg& msg)
{
    Bytes packet = startPacket(MsgStart);
    ByteWriter out(packet);
    out.u8(msg.mode);
    out.u8(msg.map);
    out.u8(msg.part);
    out.u8(msg.round);
    out.u32(msg.seed);
    return packet;
}

bool readStart(const Bytes& packet, StartMsg& msg)
{
    if (!isOpen(packet, MsgStart))
        return false;
    ByteReader in(packet.data() + 1, packet.size() - 1);
    StartMsg read;
    read.mode = in.u8();
    read.map = in.u8();
    read.part = in.u8();
    read.round = in.u8();
    read.seed = in.u32();
    if (!in.ok())
        return false;
    msg = read;
    return true;
}

// 7 Pose: [uint8 player id, host only], uint8 round, float32 x, y, z, yaw,
// uint16 flags, uint8 hearts, float32 progress.
Bytes writePose(const PoseMsg& msg, bool fromHost)
{
    // A guest's pose is 25 bytes and the host's 26, and nothing in the packet says which form it
    // is. A field added here also has to go into readPose and poseFieldBytes, which forwardPose
    // and longestGuestMessage rely on.
    Bytes packet = startPacket(MsgPose);
    ByteWriter out(packet);
    if (fromHost)
        out.u8(msg.playerId);
    out.u8(msg.round);
    out.f32(msg.x);
    out.f32(msg.y);
    out.f32(msg.z);
    out.f32(msg.yaw);
    out.u16(msg.flags);
    // Hearts travel in one byte, so -1 is sent as 0 and 300 as 255.
    out.u8(std::clamp(msg.hearts, 0, 255));
    out.f32(msg.progress);
    return packet;
}

// fromHost must match the sender's form. A guest's 25-byte pose read as the host's runs one byte
// short and is refused, but a host's pose read as a guest's takes the player id for the round and
// shifts every later field.
bool readPose(const Bytes& packet, bool fromHost, PoseMsg& msg)
{
    if (!isOpen(packet, MsgPose))
        return false;
    ByteReader in(packet.data() + 1, packet.size() - 1);
    PoseMsg read;
    read.playerId = fromHost ? in.u8() : -1;
    read.round = in.u8();
    read.x = in.f32();
    read.y = in.f32();
    read.z = in.f32();
    read.yaw = in.f32();
    read.flags = in.u16();
    read.hearts = in.u8();
    read.progress = in.f32();
    if (!in.ok())
        return false;
    msg = read;
    return true;
}

// Only the pose's own fields travel on: whatever a guest appends after them
// would otherwise be copied to every other guest.
Bytes forwardPose(const Bytes& guestPose, int playerId)
{
    // The type and fields of guestPose are not checked here, so hand in a packet that readPose has
    // already accepted.
    Bytes packet = startPacket(MsgPose);
    ByteWriter(packet).u8(playerId);
    // Counts the type byte too, so it is at most 25. From a 40-byte pose, bytes 1 to 24 are
    // copied, and the result is 26 bytes with the new type byte and id.
    const std::size_t fields = std::min(guestPose.size(), std::size_t(1) + poseFieldBytes);
    // Without this test, an empty guestPose would make begin() + 1 point past its end.
    if (fields > 1)
        packet.insert(packet.end(), guestPose.begin() + 1, guestPose.begin() + static_cast<std::ptrdiff_t>(fields));
    return packet;
}

// 8 Finished: float32 finish time.
Bytes writeFinished(const FinishedMsg& msg)
{
    Bytes packet = startPacket(MsgFinished);
    ByteWriter(packet).f32(msg.finishTime);
    return packet;
}

bool readFinished(const Bytes& packet, FinishedMsg& msg)
{
    if (!isOpen(packet, MsgFinished))
        return false;
    ByteReader in(packet.data() + 1, packet.size() - 1);
    const float time = in.f32();
    if (!in.ok())
        return false;
    msg.finishTime = time;
    return true;
}

// 9 Ping, 11 MatchOver and 12 Bye carry nothing after the type byte.
Bytes writePing()
{
    return startPacket(MsgPing);
}

// 10 Notice: string text.
Bytes writeNotice(const NoticeMsg& msg)
{
    Bytes packet = startPacket(MsgNotice);
    ByteWriter(packet).text(msg.text);
    return packet;
}

bool readNotice(const Bytes& packet, NoticeMsg& msg)
{
    if (!isOpen(packet, MsgNotice))
        return false;
    ByteReader in(packet.data() + 1, packet.size() - 1);
    std::string text = in.text();
    if (!in.ok())
        return false;
    msg.text = std::move(text);
    return true;
}

Bytes writeMatchOver()
{
    return startPacket(MsgMatchOver);
}

Bytes writeBye()
{
    return startPacket(MsgBye);
}

// 13 Hit: uint8 player id, uint8 kind, uint8 amount, float32 push x, push z.
Bytes writeHit(const HitMsg& msg)
{
    // No range check on this side: a kind or amount that readHit refuses is still written, and the
    // receiver then drops the whole hit.
    Bytes packet = startPacket(MsgHit);
    ByteWriter out(packet);
    out.u8(msg.playerId);
    out.u8(msg.kind);
    out.u8(msg.amount);
    out.f32(msg.pushX);
    out.f32(msg.pushZ);
    return packet;
}

// Every game sends one heart a hit; a larger amount or a kind outside the
// table can only come from a broken or hostile peer.
bool readHit(const Bytes& packet, HitMsg& msg)
{
    if (!isOpen(packet, MsgHit))
        return false;
    ByteReader in(packet.data() + 1, packet.size() - 1);
    HitMsg read;
    read.playerId = in.u8();
    read.kind = in.u8();
    read.amount = in.u8();
    read.pushX = in.f32();
    read.pushZ = in.f32();
    // With maxHitAmount at 1, only an amount of exactly 1 passes; 0 and 2 are both refused, as is
    // kind 8.
    if (!in.ok() || !isHitKind(read.kind) || read.amount < 1 || read.amount > maxHitAmount)
        return false;
    msg = read;
    return true;
}

// 14 KnockedOut: uint8 id of the knocker.
Bytes writeKnockedOut(const KnockedOutMsg& msg)
{
    Bytes packet = startPacket(MsgKnockedOut);
    ByteWriter(packet).u8(msg.byId);
    return packet;
}

bool readKnockedOut(const Bytes& packet, KnockedOutMsg& msg)
{
    if (!isOpen(packet, MsgKnockedOut))
        return false;
    ByteReader in(packet.data() + 1, packet.size() - 1);
    const int id = in.u8();
    if (!in.ok())
        return false;
    // Any byte is accepted as an id here; whether it names a player in the lobby is not checked.
    msg.byId = id;
    return true;
}

} // namespace mp
