/*
 * Checks that lobby messages survive the trip to bytes and back, and that short, foreign or
 * damaged bytes are turned away. kindCases() is the shared table: the round-trip, shortened-packet
 * and random-byte tests draw their packets from it, so a row added there is covered by all three.
 * The remaining tests build their own packets to pin exact bytes, clamping, a wrong player count,
 * directions and the length bound for guests. No state passes between tests; each builds what it
 * needs.
 */
#include "mp/net/messages.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace mp;

namespace
{

// Id 250 and round 249 lie above 127, so a reader that treated them as signed bytes would return
// negative numbers. Other tests rely on this state having exactly two players, map 7 and round
// 249.
StateMsg sampleState()
{
    StateMsg state;
    state.mode = 1;
    state.map = 7;
    state.part = 2;
    state.started = true;
    state.round = 249;
    state.matchTime = 12.5f;
    // Players are filled by position, so a field inserted into StatePlayer shifts every later
    // value here. The State row in kindCases() shows which position is which.
    state.players.push_back({0, "Host", 3, 1, 41.25f, 2, 1, 3, false, 1});
    state.players.push_back({250, "Bot 1", 24, 2, 0.0f, 0, 4, 0, true, 2});
    return state;
}

// One row per message kind: a writer of a sample and a reader that checks the
// sample came back field for field.
struct KindCase
{
    MsgType type;
    std::function<Bytes()> write;
    // False means either that the reader refused the packet or that a field came back different.
    // The shortened-packet test therefore uses it directly as its check for refusal.
    std::function<bool(const Bytes&)> readBack;
};

// The lambdas capture nothing, so the cases stay valid after this function returns. Floats are
// compared with == on purpose: they are only copied to bytes and back, never calculated with, so
// even 3.1f must return with the same bits.
std::vector<KindCase> kindCases()
{
    std::vector<KindCase> cases;
    cases.push_back({MsgHello, [] { return writeHello({2, "zenttimewheel", "Ana Lee", 17}); },
        [](const Bytes& p) { HelloMsg m; return readHello(p, m) && m.version == 2 && m.game == "zenttimewheel" && m.name == "Ana Lee" && m.hero == 17; }});
    cases.push_back({MsgWelcome, [] { return writeWelcome({250}); },
        [](const Bytes& p) { WelcomeMsg m; return readWelcome(p, m) && m.playerId == 250; }});
    cases.push_back({MsgReject, [] { return writeReject({"That lobby is full."}); },
        [](const Bytes& p) { RejectMsg m; return readReject(p, m) && m.reason == "That lobby is full."; }});
    cases.push_back({MsgState, [] { return writeState(sampleState()); },
        [](const Bytes& p)
        {
            StateMsg m;
            // The size is checked before players[1] is touched, so a state read with fewer players
            // fails the row instead of reading past the end.
            if (readState(p, m) != StateRead::Whole || m.players.size() != 2)
                return false;
            const StatePlayer& b = m.players[1];
            return m.mode == 1 && m.map == 7 && m.part == 2 && m.started && m.round == 249 && m.matchTime == 12.5f
                && m.players[0].name == "Host" && m.players[0].finishTime == 41.25f && m.players[0].place == 1
                && b.id == 250 && b.name == "Bot 1" && b.hero == 24 && b.falls == 4 && b.lives == 0 && b.bot && b.level == 2;
        }});
    cases.push_back({MsgSetHero, [] { return writeSetHero({24}); },
        [](const Bytes& p) { SetHeroMsg m; return readSetHero(p, m) && m.hero == 24; }});
    // The seed has its top bit set and four different bytes, so a signed, narrowed or reordered
    // read would show.
    cases.push_back({MsgStart, [] { return writeStart({3, 4, 1, 17, 0xDEADBEEF}); },
        [](const Bytes& p) { StartMsg m; return readStart(p, m) && m.mode == 3 && m.map == 4 && m.part == 1 && m.round == 17 && m.seed == 0xDEADBEEF; }});
    // The pose is written in the host's form, with the player id, and has to be read with the same
    // flag. The two bytes of 0x8421 differ, so swapping them would be noticed.
    cases.push_back({MsgPose, [] { return writePose({5, 9, 1.5f, -2.25f, 300.0f, 3.1f, 0x8421, 2, 99999.5f}, true); },
        [](const Bytes& p)
        {
            PoseMsg m;
            return readPose(p, true, m) && m.playerId == 5 && m.round == 9 && m.x == 1.5f && m.y == -2.25f && m.z == 300.0f
                && m.yaw == 3.1f && m.flags == 0x8421 && m.hearts == 2 && m.progress == 99999.5f;
        }});
    cases.push_back({MsgFinished, [] { return writeFinished({63.75f}); },
        [](const Bytes& p) { FinishedMsg m; return readFinished(p, m) && m.finishTime == 63.75f; }});
    // A ping has no fields and no reader, so the whole packet must equal its one type byte.
    // MatchOver and Bye below are checked the same way.
    cases.push_back({MsgPing, [] { return writePing(); }, [](const Bytes& p) { return p == Bytes{MsgPing}; }});
    cases.push_back({MsgNotice, [] { return writeNotice({"Ana joined the lobby!"}); },
        [](const Bytes& p) { NoticeMsg m; return readNotice(p, m) && m.text == "Ana joined the lobby!"; }});
    cases.push_back({MsgMatchOver, [] { return writeMatchOver(); }, [](const Bytes& p) { return p == Bytes{MsgMatchOver}; }});
    cases.push_back({MsgBye, [] { return writeBye(); }, [](const Bytes& p) { return p == Bytes{MsgBye}; }});
    cases.push_back({MsgHit, [] { return writeHit({4, HitSpellBeam, 1, -0.5f, 0.75f}); },
        [](const Bytes& p) { HitMsg m; return readHit(p, m) && m.playerId == 4 && m.kind == HitSpellBeam && m.amount == 1 && m.pushX == -0.5f && m.pushZ == 0.75f; }});
    cases.push_back({MsgKnockedOut, [] { return writeKnockedOut({3}); },
        [](const Bytes& p) { KnockedOutMsg m; return readKnockedOut(p, m) && m.byId == 3; }});
    return cases;
}

// Any reader at all, so fuzzing can throw every packet at every reader.
void readWithEveryReader(const Bytes& packet)
{
    HelloMsg hello;
    WelcomeMsg welcome;
    RejectMsg reject;
    StateMsg state;
    SetHeroMsg setHero;
    StartMsg start;
    PoseMsg pose;
    FinishedMsg finished;
    NoticeMsg notice;
    HitMsg hit;
    KnockedOutMsg knockedOut;
    // Results are ignored here: random bytes may happen to form a valid message, so neither answer
    // would be wrong.
    readHello(packet, hello);
    readWelcome(packet, welcome);
    readReject(packet, reject);
    readState(packet, state);
    readSetHero(packet, setHero);
    readStart(packet, start);
    // The two forms differ by the id byte, so the same packet puts different bytes into each field
    // depending on the flag. Both are tried.
    readPose(packet, true, pose);
    readPose(packet, false, pose);
    readFinished(packet, finished);
    readNotice(packet, notice);
    readHit(packet, hit);
    readKnockedOut(packet, knockedOut);
    forwardPose(packet, 3);
    // For an empty packet the type is -1, so this also sends an out-of-range number to the name
    // lookup.
    msgName(readMsgType(packet));
}

} // namespace

TEST(LobbyMessages, EveryKindRoundTripsAndCarriesItsTypeFirst)
{
    const std::vector<KindCase> cases = kindCases();
    // Raising msgTypeCount for a new kind without adding a row to the table stops the test here.
    ASSERT_EQ(cases.size(), std::size_t(msgTypeCount));
    for (const KindCase& c : cases)
    {
        const Bytes packet = c.write();
        ASSERT_FALSE(packet.empty());
        EXPECT_EQ(readMsgType(packet), int(c.type)) << msgName(c.type);
        EXPECT_TRUE(c.readBack(packet)) << msgName(c.type);
        EXPECT_TRUE(isMsgType(c.type));
    }
    // The fourteen kinds are numbered 1 to 14, so 0 and 15 are the nearest values outside the
    // range.
    EXPECT_FALSE(isMsgType(0));
    EXPECT_FALSE(isMsgType(15));
    // A type byte reads as 0 to 255, so -1 cannot be mistaken for one.
    EXPECT_EQ(readMsgType(Bytes()), -1);
}

TEST(LobbyMessages, EveryShortenedPacketIsRefused)
{
    for (const KindCase& c : kindCases())
    {
        const Bytes packet = c.write();
        // Lengths run from 0 to one byte less than the whole, so the complete packet is never
        // expected to fail.
        for (std::size_t length = 0; length < packet.size(); ++length)
        {
            const Bytes shortened(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(length));
            // A state cut inside its player list can still deliver its fixed part, so it has three
            // outcomes instead of two. Whole is wrong for any cut, and when the fixed part is kept
            // the player list must be empty, not half filled.
            if (c.type == MsgState)
            {
                StateMsg m;
                const StateRead read = readState(shortened, m);
                EXPECT_NE(read, StateRead::Whole) << length;
                EXPECT_TRUE(read == StateRead::Short || m.players.empty()) << length;
                continue;
            }
            EXPECT_FALSE(c.readBack(shortened)) << msgName(c.type) << " cut to " << length;
        }
    }
}

TEST(LobbyMessages, ReadersRefuseOtherKinds)
{
    // Each of these three messages is filled from a single number, so it is the type that has to
    // tell them apart.
    const Bytes welcome = writeWelcome({1});
    SetHeroMsg setHero;
    KnockedOutMsg knockedOut;
    EXPECT_FALSE(readSetHero(welcome, setHero));
    EXPECT_FALSE(readKnockedOut(welcome, knockedOut));
}

TEST(LobbyMessages, FieldLayoutMatchesTheWire)
{
    // uint32 big-endian, strings with a uint32 count, floats as the packet class writes them.
    EXPECT_EQ(writeHello({2, "ab", "c", 300}),
              (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 2, 'a', 'b', 0, 0, 0, 1, 'c', 300 & 0xFF}));
    // 1.0f is 0x3F800000 and goes out low byte first, the opposite order to the integers.
    EXPECT_EQ(writeFinished({1.0f}), (Bytes{8, 0x00, 0x00, 0x80, 0x3F}));
    // The first four values take one byte each, and the seed follows high byte first.
    EXPECT_EQ(writeStart({2, 1, 0, 5, 0x01020304}), (Bytes{6, 2, 1, 0, 5, 1, 2, 3, 4}));
}

TEST(LobbyMessages, HostPoseCarriesTheIdAndHeartsAreClamped)
{
    PoseMsg pose;
    pose.playerId = 4;
    pose.hearts = 300;
    const Bytes fromHost = writePose(pose, true);
    // The guest's form leaves out playerId, which accounts for the one byte of difference checked
    // below.
    const Bytes fromGuest = writePose(pose, false);
    EXPECT_EQ(fromHost.size(), fromGuest.size() + 1);
    EXPECT_EQ(fromGuest.size(), 25u);

    PoseMsg back;
    ASSERT_TRUE(readPose(fromGuest, false, back));
    EXPECT_EQ(back.hearts, 255);
    // fromGuest was already written with 300 hearts, so changing the pose now does not disturb the
    // forwarding check at the end.
    pose.hearts = -2;
    ASSERT_TRUE(readPose(writePose(pose, false), false, back));
    EXPECT_EQ(back.hearts, 0);

    // The host forwards a guest's pose byte for byte with the id added.
    EXPECT_EQ(forwardPose(fromGuest, 4), fromHost);
}

TEST(LobbyMessages, StateWithTooFewEntriesKeepsOnlyItsFixedPart)
{
    StateMsg three = sampleState();
    three.players.push_back({7, "Third", 1, 0, 0.0f, 0, 0, 3, false, 1});
    Bytes packet = writeState(three);
    StateMsg two = sampleState();
    // The two states differ only in the third player, so the difference in size is exactly that
    // entry's length. The cut then falls on the border between two entries.
    const std::size_t dropBytes = packet.size() - writeState(two).size();
    packet.resize(packet.size() - dropBytes);  // the count still says 3, two entries follow

    StateMsg read;
    // An old entry is put in first to show that the reader clears the list rather than leaving
    // earlier players behind.
    read.players.push_back({1, "Old", 0, 0, 0, 0, 0, 3, false, 1});
    ASSERT_EQ(readState(packet, read), StateRead::FixedPart);
    EXPECT_EQ(read.map, 7);
    EXPECT_EQ(read.round, 249);
    EXPECT_TRUE(read.players.empty());
}

TEST(LobbyMessages, NonFiniteFloatsAndBadHitsAreDropped)
{
    PoseMsg pose;
    pose.x = std::numeric_limits<float>::quiet_NaN();
    PoseMsg back;
    EXPECT_FALSE(readPose(writePose(pose, false), false, back));
    // x is made finite again so that the next refusal can only come from progress.
    pose.x = 0.0f;
    pose.progress = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(readPose(writePose(pose, false), false, back));

    struct HitCase
    {
        int kind, amount;
        bool ok;
    };
    // Kinds 1 and 17 pass while 0 and 18, just outside them, fail; 8 is refused although it lies
    // between. The last three rows use kind 3 and vary the amount, of which 0, 2 and 255 are
    // refused.
    const HitCase cases[] = {{1, 1, true}, {17, 1, true}, {8, 1, false}, {0, 1, false}, {18, 1, false},
                             {3, 0, false}, {3, 2, false}, {3, 255, false}};
    for (const HitCase& c : cases)
    {
        HitMsg hit;
        EXPECT_EQ(readHit(writeHit({1, c.kind, c.amount, 0, 0}), hit), c.ok) << c.kind << " " << c.amount;
    }
}

TEST(LobbyMessages, DirectionsFollowTheTable)
{
    EXPECT_EQ(msgDirection(MsgHello), MsgDirection::ToHost);
    EXPECT_EQ(msgDirection(MsgState), MsgDirection::ToGuest);
    EXPECT_EQ(msgDirection(MsgPose), MsgDirection::Both);
    EXPECT_EQ(msgDirection(MsgKnockedOut), MsgDirection::ToHost);
    EXPECT_EQ(poseHiddenMask, 0x1020);
    // This is the hidden mask plus 0x10, so a pose with any hidden bit set also matches the
    // untouchable mask.
    EXPECT_EQ(poseUntouchableMask, 0x1030);
    EXPECT_STREQ(msgName(MsgMatchOver), "MatchOver");
    EXPECT_STREQ(msgName(99), "unknown");
}

TEST(LobbyMessages, RandomAndTruncatedBytesNeverCrashAReader)
{
    // A fixed seed gives the same packets on every run, so a failure can be repeated.
    std::mt19937 rng(20240611);
    const std::vector<KindCase> cases = kindCases();
    for (int round = 0; round < 4000; ++round)
    {
        Bytes packet;
        if (round % 2 == 0)
        {
            packet.resize(rng() % 64);
            for (std::uint8_t& byte : packet)
                byte = static_cast<std::uint8_t>(rng());
            // Types 1 to 15 cover the fourteen real kinds and one unknown. With a fully random
            // first byte, only 14 in 256 packets would get past a reader's type check.
            if (!packet.empty())
                packet[0] = static_cast<std::uint8_t>(1 + rng() % 15);
        }
        else
        {
            // A real message with a few bytes flipped, then cut.
            packet = cases[rng() % cases.size()].write();
            // A flip may pick the same byte twice or XOR with zero, so some packets stay closer to
            // the original.
            for (int flips = 0; flips < 3 && !packet.empty(); ++flips)
                packet[rng() % packet.size()] ^= static_cast<std::uint8_t>(rng());
            // The + 1 allows any length from 0 to the full size, so some altered packets arrive
            // uncut, and it keeps the divisor above zero.
            packet.resize(rng() % (packet.size() + 1));
        }
        readWithEveryReader(packet);
    }
    SUCCEED();
}

// The host refuses a guest's message longer than the longest a guest sends,
// so the bound is held to what a guest's game writes: each kind a guest
// sends, at its longest (a cleaned name at its cap), is exactly as long as
// the bound for its kind says. A new field or a new kind from guests fails
// here before any guest is refused for it.
TEST(LobbyMessages, TheGuestMessageBoundHoldsEveryMessageAGuestSends)
{
    const std::string longestName = cleanName(std::string(40, 'W'));
    ASSERT_EQ(longestName.size(), static_cast<std::size_t>(maxNameBytes));
    // Rows are indexed by type number, so their order matters and slot 0 is only a filler. An
    // empty row stands for a kind that guests do not send.
    const std::function<Bytes()> longest[msgTypeCount + 1] = {
        nullptr,
        [&] { return writeHello({protocolVersion, gameId, longestName, 255}); },
        nullptr,
        nullptr,
        nullptr,
        [] { return writeSetHero({255}); },
        nullptr,
        [] { return writePose(PoseMsg{}, false); },
        [] { return writeFinished({299.0f}); },
        [] { return writePing(); },
        nullptr,
        nullptr,
        [] { return writeBye(); },
        [] { return writeHit({250, HitSpellBeam, 1, 1.0f, -1.0f}); },
        [] { return writeKnockedOut({250}); },
    };
    std::size_t widest = 0;
    for (int type = 1; type <= msgTypeCount; ++type)
    {
        const bool fromGuests = msgDirection(static_cast<MsgType>(type)) != MsgDirection::ToGuest;
        // This fails for a guest kind without a row and also for a row on a kind that only goes to
        // guests. Stopping here matters, because calling an empty std::function below would throw.
        ASSERT_EQ(static_cast<bool>(longest[type]), fromGuests) << msgName(type) << ": a kind guests send needs a row";
        if (!fromGuests)
        {
            EXPECT_EQ(longestGuestMessage(type), 0u) << msgName(type);
            continue;
        }
        const Bytes message = longest[type]();
        EXPECT_EQ(longestGuestMessage(type), message.size()) << msgName(type);
        widest = std::max(widest, message.size());
    }
    // The overall bound must equal the longest message found, so a bound that is too generous
    // fails as well as one that is too tight.
    EXPECT_EQ(maxGuestMessageBytes, widest);
    EXPECT_EQ(maxHelloBytes, longestGuestMessage(MsgHello));
}
