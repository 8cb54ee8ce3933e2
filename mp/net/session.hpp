// The multiplayer session: one lobby as host, guest, offline practice or
// nothing; its players, connections, relay and match rules. The game ticks it
// once a frame and drains its events; it never throws and never blocks.
#pragma once

#include "mp/net/claim_rules.hpp"
#include "mp/net/codes.hpp"
#include "mp/net/course_bound.hpp"
#include "mp/net/conn.hpp"
#include "mp/net/listener.hpp"
#include "mp/net/relay.hpp"
#include "mp/net/sent_away.hpp"
#include "mp/net/walk_judge.hpp"
#include "render/math.hpp"

#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/TcpListener.hpp>
#include <SFML/Network/UdpSocket.hpp>
#include <SFML/System/Clock.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mp
{

struct StatePlayer;

inline constexpr int roleIdle = 0;
inline constexpr int roleHost = 1;
inline constexpr int roleGuest = 2;

inline constexpr int modeTogether = 0;
inline constexpr int modeRace = 1;
inline constexpr int modeBattle = 2;
inline constexpr int modeAttackRace = 3;

// Race and Attack Race: places by finish, with a time limit.
inline constexpr bool isRace(int mode)
{
    return mode == modeRace || mode == modeAttackRace;
}

inline constexpr int matchLives = 3;             // per Battle match
inline constexpr float battleTimeLimit = 180.0f; // seconds
inline constexpr float raceTimeLimit = 300.0f;   // seconds, Race and Attack Race
inline constexpr float raceAfterFirst = 30.0f;   // seconds a race runs on after the first finish
inline constexpr float togetherTimeLimit = 5999.0f; // Together runs on; its times stay under 100 minutes
inline constexpr int roundCount = 250;           // rounds count 0..249
inline constexpr int maxPlayerId = 250;          // guests and bots get 1..250, the host 0
inline constexpr int maxBotLevel = 2;            // 0 Easy, 1 Normal, 2 Hard
inline constexpr int maxWireCount = 255;         // knock-outs and falls travel as one byte
// Seconds every game counts down before a Race, Battle or Attack Race; its
// match clock stands still meanwhile. Together starts at once.
inline constexpr float versusCountdown = 3.5f;
// How long a player's last pose still stands for the player, by its use:
// hits, the auto-aim and bots aim only at someone moving now; the lobby
// marks a player "playing" a little longer; the match world draws a player,
// and keeps respawns away from them, through a short stall.
inline constexpr float poseReachAge = 1.0f;      // seconds
inline constexpr float posePlayingAge = 2.0f;    // seconds
inline constexpr float poseShownAge = 3.0f;      // seconds
inline constexpr int hostReadLimit = 200;        // messages per connection and frame
// Messages one read takes from a connection not yet welcomed. Its hello
// ends the wait, so a guest never needs more; a peer that streams empty
// packets before it costs the host a receive or two a frame, not 200.
inline constexpr int waitingReadLimit = 1;
inline constexpr int guestReadLimit = 400;       // messages per frame
inline constexpr float idleTimeout = 15.0f;      // seconds of silence before a connection is given up
// The longest the host may not count a racer's clock on along the course
// (past its line's lag) and the racer still hold back the places of
// finishes it could beat: a line silent that long is given up.
inline constexpr float raceStallLimit = idleTimeout;
// Seconds after the host let a hit through that the victim's knock-out may
// still credit its attacker: the victim's game credits its last hitter for
// 8 s, and the hit's way to the victim and the report's way back may each
// take a slow line's second.
inline constexpr float knockCreditWindow = 10.0f;
// One attacker's hits on one player are let through at most one each
// `hitSpacing` seconds, with `hitBurst` at once after a quiet spell; the
// rest are refused before any distance is measured. A game waits out an
// attack's cooldown between two hits on the same player, 0.25 s at the
// shortest, and a domain wave strikes each player once: half that spacing
// and a burst leave room for hits that a slow line brings in a bunch.
inline constexpr float hitSpacing = 0.125f;
inline constexpr int hitBurst = 6;
inline constexpr float relayWelcomeTimeout = 10.0f; // relay guest without a welcome
inline constexpr float stateInterval = 2.0f;     // seconds between states
inline constexpr float pingInterval = 2.0f;      // seconds between guest pings
inline constexpr float finishResendInterval = 1.0f; // seconds between a guest's unanswered finish reports
inline constexpr float beaconInterval = 1.0f;    // seconds between LAN beacons
inline constexpr float lanConnectTimeout = 6.0f; // seconds, in the connect thread
inline constexpr float poseSnapAge = 1.0f;       // an older pose jumps instead of easing
inline constexpr float poseSnapDistance = 12.0f; // world units, summed over the axes
inline constexpr int maxWaitingConns = 256;      // TCP connections waiting to say hello, all addresses
inline constexpr int maxAcceptsPerFrame = 256;   // new TCP connections taken in one frame
inline constexpr float helloTimeout = 5.0f;      // seconds a new connection has for its hello
inline constexpr float refusalLinger = 1.0f;     // seconds a refusal may take to go out
inline constexpr float goodbyeSendLimit = 0.2f;  // seconds a leaving guest waits for its Bye to go out
inline constexpr std::size_t maxNoticeBytes = 90;
inline constexpr std::size_t maxReasonBytes = 160; // a host's refusal shown as our error
inline constexpr const char* hostClosedLobby = "The host closed the lobby."; // its Reject to relay guests
// A Reject a joined guest on the relay takes from its host, once the host has
// stayed silent after it: the lobby closed, or the host sent this guest away.
bool isHostFarewell(const std::string& reason);

// A hit the host let through to a player, by the attacker, at the host's clock.
struct HitLetThrough
{
    int attackerId = 0;
    float at = 0.0f;
};

// How fast the host lets one attacker's hits through to one player: the
// earliest clock the next is due at, `hitSpacing` apart.
struct HitPace
{
    int attackerId = 0;
    float due = 0.0f;
};

// One lobby player. Only id, name, hero (and for bots bot and level) are set
// when it is made; the rest comes from the match and the poses.
struct Player
{
    int id = 0;                         // 0 the host, others 1..250
    std::string name;                   // cleaned; bots "Bot " and a number
    int hero = 0;                       // hero row
    int matchHero = 0;                  // host: hero row at the start of the running match
    int place = 0;                      // place in the finished match, 0 none
    float finishTime = 0.0f;            // match seconds at the finish
    int knockouts = 0;                  // Battle: knock-outs scored
    int falls = 0;                      // Battle: times knocked out
    int lives = matchLives;             // Battle: lives left
    std::uint16_t flags = 0;            // PoseFlags of the last pose
    int poseRound = -1;                 // round of the last pose, -1 none yet
    int hearts = 3;                     // hearts of the last pose
    float progress = 0.0f;              // progress of the last pose (course distance, bosses, 0)
    float yaw = 0.0f;                   // radians, of the last pose
    Vec3 shownPos;                      // drawn, eased toward targetPos by the game
    Vec3 targetPos;                     // position of the last pose
    float poseAge = 99.0f;              // seconds since the last pose; the game grows it
    PoseClock clock;                    // host: a guest's clock, counted by its poses
    CourseSighting sighting;            // host: what its poses tell of a guest's race
    float claimedFinish = -1.0f;        // host: a finish time reported, not yet borne out by a pose
    PoseWalk walk;                      // host: the way a guest's poses walked this match
    AttackSightings attacks;            // host: when a guest's poses last showed each attack
    PoseTrail trail;                    // where its poses of the running match put it lately
    std::vector<HitLetThrough> hitsTaken; // host: the last hit let through to it from each attacker
    std::vector<HitPace> hitPaces;      // host: the pace of the hits sent at it, by attacker
    bool bot = false;                   // a bot run by the host
    int level = 1;                      // bot difficulty 0 Easy, 1 Normal, 2 Hard
};

// A racer's finish the host has taken and not yet given a place.
struct HeardFinish
{
    int playerId = 0;
    float time = 0.0f;                  // reported finish time, the racer's match seconds
    std::string name;                   // the racer's, for its notice should it leave first
};

enum EventType : int
{
    EventJoined = 0,                    // the host welcomed this guest
    EventMatchStart = 1,                // mode, map, part, round, seed
    EventMatchOver = 2,
    EventError = 3,                     // text: the session has ended
    EventNotice = 4,                    // text
    EventHitMe = 5,                     // a hit on this game's own character
    EventHitBot = 6,                    // host: a hit on one of its bots
    EventLog = 7,                       // text: a line for the run log, not shown
};

// A notification for the game, drained once a frame.
struct Event
{
    int type = EventNotice;             // EventType
    std::string text;                   // errors, notices and log lines
    std::uint8_t mode = 0;              // match start
    int map = 0;                        // match start
    int part = 0;                       // match start
    int round = 0;                      // match start
    std::uint32_t seed = 0;             // match start
    int fromId = -1;                    // hits: the attacker
    int kind = 0;                       // hits: HitKind
    int amount = 1;                     // hits: hearts taken
    float pushX = 0.0f;                 // hits: push direction x
    float pushZ = 0.0f;                 // hits: push direction z
    int targetId = -1;                  // hit on a bot: the bot
};

// A LAN connect under way, shared by the session and its connect thread.
// SFML sockets cannot move, so the thread connects the socket of the
// connection the session later takes over whole.
struct Job
{
    std::mutex mutex;                   // guards the rest
    bool done = false;                  // the thread has finished
    std::unique_ptr<Conn> conn;         // its socket is the connected one
    bool ok = false;                    // the connect succeeded
};

// Connects the job's socket to address:port with a 6 s time-out and hands it over.
void lanConnectThread(std::shared_ptr<Job> job, sf::IpAddress address, std::uint16_t port);

// The players' list positions in the ranking order of the mode (a stable
// sort: equal players keep their lobby order). The list itself is untouched.
std::vector<int> rankOrder(const std::vector<Player>& players, int mode);
// The longest a match of the mode runs, in seconds: the bound of every match
// time and finish time a peer sends.
float matchLength(int mode);
// Seconds put into 0..limit; a value that is no number at all counts as the limit.
float boundedTime(float seconds, float limit);
// "st", "nd", "rd" or "th" after a place number.
std::string placeSuffix(int place);
// "1st", "2nd", "3rd", "4th", ...
std::string placeText(int place);
// A pose of the round from a player on the stage, heard lately enough to
// show where that player is.
bool isRecentPose(int poseRound, std::uint16_t flags, float age, int round, float maxAge);
bool hasRecentPose(const Player& player, int round, float maxAge);

class Session
{
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opening, joining and leaving a lobby (mp/net/session.cpp).
    bool active() const;
    bool host(bool online, const std::string& name, int hero);
    bool practice(const std::string& name, int hero);
    bool joinLan(const sf::IpAddress& address, std::uint16_t port, const std::string& name, int hero);
    bool joinOnline(std::uint32_t lobbyId, int relayRow, const std::string& name, int hero);
    void leave();
    void setHero(int hero);
    bool addBot(int hero, int level);
    void removeBots();
    void setBot(int id, int hero, int level);
    void notice(const std::string& text);
    void logLine(const std::string& text);  // for the game's run log only
    void fail(const std::string& text);
    void forgetError();     // the error and the lobby it names
    void pollConnect();
    void pollLan(float dt);
    void update(float dt);  // one frame of lobby traffic: connect poll, relay, host or guest
    Player* findPlayer(int id);
    const Player* findPlayer(int id) const;
    Player* ownPlayer() { return findPlayer(myId); }

    // The relay side of an online lobby (mp/net/session_relay.cpp).
    std::string topic(const std::string& suffix) const;
    void startRelayHost();
    void startRelayGuest();
    void updateRelay(float dt);
    void flushRelay();

    // Host update and its handlers (mp/net/session_host.cpp).
    void updateHost(float dt);
    void onGuestPacket(Conn& conn, const sf::Packet& packet);
    void forwardHeldPoses();   // each guest's latest pose of the frame to the others
    // Before a match: refuses the guest's place until the host lets it back,
    // and tells the guest why. False for a bot, the host or nobody.
    bool sendAway(int playerId);
    void letSentAwayBack();
    void sendState();
    void broadcastNotice(const std::string& text);

    // Guest update and its handlers (mp/net/session_guest.cpp).
    void updateGuest(float dt);
    void onHostPacket(const sf::Packet& packet);

    // Match rules (mp/net/match_rules.cpp).
    void setMatch(std::uint8_t newMode, int newMap, int newPart);
    void startMatch();
    void endMatch();
    void reportFinish(float finishTime);
    void reportKnockout(int knockerId);
    void playerFinished(int playerId, float finishTime);
    void playerKnockedOut(int victimId, int knockerId);
    void routeHit(int attackerId, int targetId, int kind, int amount, float pushX, float pushZ);
    bool hitCouldReach(int attackerId, int victimId, int kind, Vec3 at, int matchRound) const;
    void finishMatch(bool ranked);
    Event startEvent() const;
    void checkMatchEnd(bool playerRemoved);
    int racePlace(int playerId) const;

    int role = roleIdle;                         // 0 idle, 1 host, 2 guest
    bool online = false;                         // the lobby goes through the relay
    std::string code;                            // invite code; empty until known
    std::string status;                          // status sentence of the lobby screen
    std::string error;                           // last error; survives leave
    // Guest on the local network: the lobby joined, address and port. Like
    // `error` it survives leave, so the menu knows which lobby an error names.
    std::uint32_t lanAddress = 0;                // 0 none
    std::uint16_t lanPort = 0;
    std::vector<Player> players;                 // lobby order, the host first
    int myId = 0;                                // this game's player id
    bool joined = false;                         // lobby open, or the host welcomed this guest
    std::uint8_t mode = modeBattle;              // 0 Together, 1 Race, 2 Battle, 3 Attack Race
    int map = 0;                                 // arena, course or chapter
    int part = 0;                                // further match option
    bool started = false;                        // a match is running
    int round = 0;                               // match counter 0..249
    float matchTime = 0.0f;                      // seconds; the game adds the frame time
    // Seconds this game's clock stood still at the start of the match, while
    // it counted down; with matchTime, the time since the Start.
    float countdownClock = 0.0f;
    std::vector<FoundLobby> foundLobbies;        // lobbies heard on the local network
    // Host: the places of players sent away. Like `error` it survives leave,
    // so hosting again on the same port and code keeps them out.
    SentAway sentAway;
    bool practiceMode = false;                   // offline practice lobby (`practice` opens it)
    LobbyListener listener;                      // host: accepts guests
    std::vector<std::unique_ptr<Conn>> conns;    // host: one per guest, TCP or relay
    std::unique_ptr<Conn> hostConn;              // guest: the connection to the host
    std::unique_ptr<sf::UdpSocket> beaconSocket; // host: sends the LAN beacon
    std::unique_ptr<sf::UdpSocket> discoverySocket; // hears beacons; the game opens and closes it
    std::shared_ptr<Job> job;                    // a LAN connect under way
    std::vector<Event> events;                   // waiting for the game
    std::unique_ptr<Relay> relay;                // relay client of an online lobby
    std::uint32_t lobbyId = 0;                   // online lobby id
    int relayIndex = 0;                          // relay table row in use
    std::string relayToken;                      // guest: 8 hex digits
    float relayFlushTimer = 0.0f;                // seconds since the last relay publish
    sf::Clock relayClock;                        // real time since the relay was last ticked
    std::uint32_t localAddress = 0;              // host: own IPv4 as an integer
    int portIndex = 0;                           // host: listening on firstPort + index; -1 none
    int nextId = 1;                              // id of the next guest or bot
    int finishedCount = 0;                       // places announced, leavers included (a guest: listed)
    std::vector<HeardFinish> heardFinishes;      // host: finishes waiting for their place, by time
    FinishZone finishZone;                       // host, Together: where a finish is made
    // Host, races: the course progress at the near edge of the goal, as the
    // host's own game built the course; 0 no course, and no guest finishes.
    float goalProgress = 0.0f;
    Vec3 chapterStart;                           // host, Together: where the chapter's players begin
    // Host, races and Together: the course as the host's own game built the
    // stage; a guest's walk must come along it to the goal or exit.
    CourseMap courseMap;
    int hitsJudged = 0;                          // host: hits on lobby players judged, for the logs
    int hitsRefused = 0;                         // host: of those, the ones that did not count
    int hitsOverPace = 0;                        // host: guests' hits refused unjudged, too many too fast
    int claimsTaken = 0;                         // host: guests' finish and exit reports taken, for the logs
    int claimsRefused = 0;                       // host: guests' reports their poses ruled out
    int discoveryRetry = 0;                      // frames counted between discovery binds
    float beaconTimer = 0.0f;                    // host: seconds since the last beacon
    float stateTimer = 0.0f;                     // host: seconds since the last state
    // Host: a peer changed the lobby; one state goes out at the end of the
    // frame however many changes arrived in it.
    bool stateDue = false;
    float pingTimer = 0.0f;                      // guest: seconds since the last ping
    std::string farewellReason;                  // guest on the relay: the host's goodbye being borne out
    float ownFinish = -1.0f;                     // guest: its finish report of the running match, -1 none
    float ownFinishTimer = 0.0f;                 // guest: seconds since that report went out
    bool heardState = false;                     // guest: a state came since joining
    float firstFinishTime = -1.0f;               // match time of the first finish, -1 none
    std::uint32_t seed = 1;                      // seed of the running match
    std::string ownName;                         // guest: cleaned name sent in the hello
    int ownHero = 0;                             // hero sent in the hello

    // Settings, not lobby state: the relay brokers, and the first of the four
    // lobby ports and the beacon port (tests move them off the game's own).
    RelayTable relays = defaultRelayTable();
    std::uint16_t firstPort = firstLobbyPort;
    std::uint16_t beaconTargetPort = beaconPort;

private:
    void openLobby(const std::string& name, int hero);
    bool updateRelayHost();
    bool updateRelayGuest();
    void acceptConnections();
    void readGuests(float dt);
    bool dropBroken();
    void sendBeaconIfDue(float dt);
    void flushTcp();
    int waitingCount() const;
    void makeRoomForWaiting(Conn& newcomer, bool& readAll);
    void readGuest(Conn& conn, int limit);
    void onRefusedSize(Conn& conn);
    void onHello(Conn& conn, const Bytes& message);
    void refuse(Conn& conn, const std::string& reason);
    void onAcceptedPacket(Conn& conn, Player& player, const Bytes& message);
    void onState(const Bytes& message);
    void takeStatePlayers(const std::vector<StatePlayer>& entries);
    void onStart(const Bytes& message);
    void raiseMatchOver();
    void onHitMe(const Bytes& message);
    void giveUpOnHost();
    void resendOwnFinish(float dt);
    void onRelayFarewell(const std::string& reason);
    void queueAccepted(const Bytes& message, const Conn* except = nullptr);
    int takeNextId();
    bool hasBots() const;
    void resetMatchFigures();
    void onGuestPose(Player& player);
    void takeFinish(Player& player, float finishTime);
    void judgeClaimedFinish(Player& player);
    bool attackMade(const Player& attacker, int kind) const;
    bool attacking(const Player& attacker) const;
    bool hitReaches(const Player& attacker, const Player& target, int kind) const;
    float sinceStart() const;
    PoseTime poseSent(const Player& player) const;
    float hitWindow(const Player& attacker) const;
    bool noRacerCouldBeat(const HeardFinish& finish) const;
    void placeHeardFinishes(bool all);
    bool everyRacerFinished() const;
    void rankPlayers();
};

// A hero index from a peer, clamped into the hero table.
int clampHero(int hero);

// Stores a pose in a player's record: a stale, other-round or far pose jumps.
void applyPose(Player& player, int round, Vec3 position, float yaw, std::uint16_t flags, int hearts, float progress);

} // namespace mp
