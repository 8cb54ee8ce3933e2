// Match play on the game side: a match's start (the stage and the local
// player on it), its end, the ticker, the countdown with the control freeze,
// and what the play step asks of a running match.
#include "core/game.hpp"
#include "core/stable_math.hpp"
#include "mp/match/course_map.hpp"
#include "mp/net/conn.hpp"
#include "mp/net/messages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace
{

constexpr std::size_t maxTickerNotes = 4;
constexpr float noteLife = 4.5f;            // seconds a ticker note stays
constexpr float togetherSpread = 1.6f;      // units between players at a chapter's start
constexpr float togetherStartReach = 10.0f; // how far from the start the rows of 16 players reach

std::string modeName(int mode)
{
    switch (mode)
    {
    case mp::modeTogether:
        return "Together";
    case mp::modeRace:
        return "Race";
    case mp::modeBattle:
        return "Battle";
    default:
        return "Attack Race";
    }
}

// The input of a frozen frame: only pause and the pointer survive.
PlayerInput frozenInput(const PlayerInput& input)
{
    PlayerInput frozen;
    frozen.pausePressed = input.pausePressed;
    frozen.click = input.click;
    frozen.pointerX = input.pointerX;
    frozen.pointerY = input.pointerY;
    return frozen;
}

} // namespace

void ZentTimewheel::updateMatchClock(float dt)
{
    CharacterState& me = localPlayers[0].state;
    // The countdown and the clock count real seconds, however slow this
    // game's frames: every game's "GO!" and finish times keep to the host's.
    const float realDt = dt + matchClockCut;
    matchPlay.elapsed += realDt;
    bool frozen = false;
    if (matchPlay.countdown > 0.0f)
    {
        const float old = matchPlay.countdown;
        matchPlay.countdown -= realDt;
        if (std::ceil(old) != std::ceil(matchPlay.countdown) && matchPlay.countdown > 0.0f)
            playSound(Sfx::TickTock, 1.0f);
        if (matchPlay.countdown <= 0.0f)
            playSound(Sfx::Arpeggio, 1.3f);
        frozen = true;
    }
    else
    {
        matchPlay.matchClock += realDt;
    }
    me.spunOutTime = std::max(me.spunOutTime - dt, 0.0f);
    if (frozen || me.spunOutTime > 0.0f || matchPlay.fighter.eliminated)
        input = frozenInput(input);
    if (matchPlay.matchMode != mp::modeTogether)
        input.transformPressed = false;
    tickHitCooldowns(matchPlay.fighter, dt);
}

void ZentTimewheel::updateMatch(float dt)
{
    localAttacks();
    CharacterState& me = localPlayers[0].state;
    Fighter& fighter = matchPlay.fighter;
    if (matchPlay.matchMode == mp::modeBattle)
    {
        // Every fall in Battle, knock-out or not, respawns at the spawn point
        // farthest from the others.
        const bool wentDown = me.respawnDelay > 0.0f && !fighter.wasDown && !fighter.eliminated;
        if (const std::optional<int> knocker = countKnockOut(fighter, me, matchPlay.matchClock, mpSession.myId))
        {
            mpSession.reportKnockout(*knocker);
            logEvent("knocked out by " + std::to_string(*knocker) + ", lives left " + std::to_string(fighter.lives));
            if (fighter.eliminated)
                addNote("You're out! Watch how the battle ends.");
            else
                addNote("Knocked out! " + std::to_string(fighter.lives) + (fighter.lives == 1 ? " life left." : " lives left."));
        }
        if (wentDown)
            chapterPlay.checkpoint = pickSpawnPoint();
    }
    holdIfEliminated(fighter, me);
    updateMatchPickups(dt);
    sendPoseIfDue();
}

// A Together finish of the local player: the host records it, a guest tells
// its host.
void ZentTimewheel::reportMatchFinish(float matchTime)
{
    mpSession.reportFinish(matchTime);
}

// Body points of the rivals the auto-aim may pick: live players of this
// round in Battle or Attack Race.
std::vector<Vec3> ZentTimewheel::rivalTargets() const
{
    std::vector<Vec3> targets;
    if (!matchPlay.inMatch || (matchPlay.matchMode != mp::modeBattle && matchPlay.matchMode != mp::modeAttackRace))
        return targets;
    for (const mp::Player& player : mpSession.players)
    {
        if (player.id == mpSession.myId || !mp::hasRecentPose(player, matchPlay.matchRound, mp::poseReachAge) ||
            (player.flags & mp::poseUntouchableMask) != 0)
            continue;
        targets.push_back(player.shownPos + Vec3{0.0f, 0.55f, 0.0f});
    }
    return targets;
}

bool ZentTimewheel::inVersusMatch() const
{
    return matchPlay.inMatch && matchPlay.matchMode != mp::modeTogether;
}

void ZentTimewheel::startMatchPlay(const mp::Event& event)
{
    editField = 0;
    currentSave = -1;
    splitScreen = false;
    debugState.debugPanel = false;
    scenarioNoHarm = false;
    // A fresh match: full lives, no hits, clocks at 0, an empty ticker.
    matchPlay = MatchPlay{};
    matchPlay.matchMode = event.mode;
    matchPlay.matchRound = event.round;
    matchPlay.inMatch = true;
    resetAutopilot();

    hero = matchHero();
    localPlayers[0].hero = hero;
    int index = 0;
    for (std::size_t i = 0; i < mpSession.players.size(); ++i)
        if (mpSession.players[i].id == mpSession.myId)
            index = static_cast<int>(i);
    logEvent("START " + modeName(matchPlay.matchMode) + " map " + std::to_string(event.map) + " match " +
             std::to_string(event.round) + " players " + std::to_string(mpSession.players.size()));

    if (matchPlay.matchMode == mp::modeTogether)
    {
        startTogether(event, index);
        return;
    }
    matchLevel = matchPlay.matchMode == mp::modeBattle ? mp::buildArena(event.map) : mp::buildCourse(event.map);
    // The host takes a race finish only on a course its racer's poses
    // could have covered to the goal (courseAllowsFinish).
    mpSession.goalProgress = matchPlay.matchMode == mp::modeBattle ? 0.0f : mp::goalProgress(matchLevel);
    mpSession.courseMap = matchPlay.matchMode == mp::modeBattle ? mp::buildArenaCourseMap(matchLevel)
                                                                : mp::buildRaceCourseMap(matchLevel);
    resetForMatch(index);
    spawnBots();
    matchPlay.countdown = mp::versusCountdown;
}

// Together plays the chapter itself; players starting at its beginning are
// spread in rows of three so they do not stand in one another.
void ZentTimewheel::startTogether(const mp::Event& event, int index)
{
    matchLevel = mp::MatchLevel{};
    shieldTaken.clear();
    shieldRespawn.clear();
    const int chapterIndex = std::clamp(event.map, 0, caseCount - 1);
    enterChapter(chapterIndex, std::clamp(event.part, 0, 5));
    // The host takes a Together finish only from a player whose poses walked
    // from the chapter's start to the exit portal, which opens on the boss's
    // arena (touchExitPortal).
    mpSession.finishZone = mp::FinishZone{};
    mpSession.chapterStart = localPlayers[0].state.position;
    if (!level.arenas.empty())
        mpSession.finishZone = mp::FinishZone{level.arenas.back().centre, exitPortalReach, exitPortalHeight};
    mpSession.courseMap = mp::buildChapterCourseMap(level, mpSession.chapterStart, togetherStartReach);
    if (event.part == 0)
    {
        CharacterState& me = localPlayers[0].state;
        me.position.x += static_cast<float>(index % 3 - 1) * togetherSpread;
        me.position.z += static_cast<float>(index / 3) * -togetherSpread;
        localPlayers[0].camera.target = me.position + Vec3{0.0f, 1.4f, 0.0f};
        camera.target = localPlayers[0].camera.target;
    }
    matchPlay.countdown = 0.0f;
    addNote("Together: " + caseTable()[static_cast<std::size_t>(chapterIndex)].title +
            ". Beat the chapter boss together!");
}

void ZentTimewheel::resetForMatch(int playerIndex)
{
    resetChapterPlay();
    hubState.inHourkeep = false;
    radio.clear();
    chapterPlay.atCrossroads = false;
    level = static_cast<const Level&>(matchLevel);
    chapterPlay.sparksPlaced = static_cast<int>(level.sparks.size());

    const std::vector<Vec3>& spawns = matchLevel.spawnPoints;
    const Vec3 spawn = spawns.empty() ? level.start
                                      : spawns[static_cast<std::size_t>(playerIndex) % spawns.size()];
    chapterPlay.checkpoint = spawn;
    Vec3 facingDir{0.0f, 0.0f, 1.0f};
    if (matchPlay.matchMode == mp::modeBattle)
        facingDir = {-spawn.x, 0.0f, -spawn.z};
    else if (matchLevel.course.size() >= 2)
        facingDir = matchLevel.course[1] - matchLevel.course[0];
    if (std::hypot(facingDir.x, facingDir.z) < 0.1f)
        facingDir = {0.0f, 0.0f, 1.0f};
    const float yaw = stableAtan2(facingDir.x, facingDir.z);

    Character& me = localPlayers[0];
    me.hero = hero;
    me.state = CharacterState{};
    applyMastery(me.state, me.hero);
    me.state.hearts = 3;
    me.state.maxHearts = 3;
    me.state.shield = false;
    me.state.position = spawn;
    me.state.facing = yaw;
    me.camera = FollowCamera{};
    me.camera.yaw = yaw;
    me.camera.target = spawn + Vec3{0.0f, 1.4f, 0.0f};
    selectPlayerView(0);

    heartRespawn.assign(level.hearts.size(), 0.0f);
    shieldTaken.assign(matchLevel.shieldSpots.size(), false);
    shieldRespawn.assign(matchLevel.shieldSpots.size(), 0.0f);
    switchScreen(Screen::Play, ScreenFresh::Clock);
    playMusic(matchPlay.matchMode == mp::modeBattle ? "miniboss" : "verse" + std::to_string(level.era));
}

void ZentTimewheel::endMatchPlay()
{
    if (!matchPlay.inMatch && screen != Screen::Lobby)
        return;
    logEvent("END after " + std::to_string(static_cast<int>(matchPlay.matchClock)) + "s: hits made " +
             std::to_string(matchPlay.hitsDealt) + ", taken " + std::to_string(matchPlay.hitsTaken));
    matchPlay.inMatch = false;
    editField = 0;
    leaveToScreen(Screen::MatchResults);
    playSound(Sfx::Fanfare, 1.0f);
}

// Sets a lobby screen directly with a fresh menu and the title music.
void ZentTimewheel::leaveToScreen(Screen next)
{
    switchScreen(next);
    playMusic("title");
}

void ZentTimewheel::addNote(const std::string& text)
{
    matchPlay.ticker.push_back({text, noteLife});
    if (matchPlay.ticker.size() > maxTickerNotes)
        matchPlay.ticker.erase(matchPlay.ticker.begin());
    logEvent("note: " + text);
}

void ZentTimewheel::updateTicker(float dt)
{
    for (TickerNote& note : matchPlay.ticker)
        note.timeLeft -= dt;
    matchPlay.ticker.erase(std::remove_if(matchPlay.ticker.begin(), matchPlay.ticker.end(), [](const TickerNote& note) { return note.timeLeft <= 0.0f; }),
                 matchPlay.ticker.end());
}

int ZentTimewheel::matchHero() const
{
    return std::clamp(playerHero, 0, heroCount() - 1);
}


// ---- the bots' doors to the session ----

std::vector<mp::LobbySeat> ZentTimewheel::lobbySeats() const
{
    std::vector<mp::LobbySeat> seats;
    for (const mp::Player& player : mpSession.players)
        seats.push_back(mp::LobbySeat{player.id, player.bot, player.level, player.hero});
    return seats;
}

std::vector<mp::RivalPose> ZentTimewheel::lobbyPoses() const
{
    std::vector<mp::RivalPose> poses;
    for (const mp::Player& player : mpSession.players)
        poses.push_back(mp::RivalPose{player.id, player.shownPos, player.flags, player.poseRound, player.poseAge});
    return poses;
}

int ZentTimewheel::myPlayerId() const
{
    return mpSession.myId;
}

void ZentTimewheel::reportBotKnockout(int botId, int knockerId)
{
    mpSession.playerKnockedOut(botId, knockerId);
}

void ZentTimewheel::routeBotHit(int attackerId, int targetId, int kind, float pushX, float pushZ)
{
    mpSession.routeHit(attackerId, targetId, kind, 1, pushX, pushZ);
}

// The bot's lobby entry takes the pose every frame; when asked, its trail
// notes it and a pose message from the host goes on every connection with an
// accepted player.
void ZentTimewheel::sendBotPose(int botId, const Vec3& position, float yaw, std::uint16_t flags, int hearts,
                                bool queueMessage)
{
    for (mp::Player& player : mpSession.players)
    {
        if (player.id != botId || !player.bot)
            continue;
        player.shownPos = position;
        player.targetPos = position;
        player.yaw = yaw;
        player.flags = flags;
        player.hearts = hearts;
        player.poseRound = mpSession.round;
        player.poseAge = 0.0f;
        if (queueMessage)
            mp::notePose(player.trail, position, position, mpSession.matchTime);
    }
    if (!queueMessage)
        return;
    mp::PoseMsg pose;
    pose.playerId = botId;
    pose.round = mpSession.round;
    pose.x = position.x;
    pose.y = position.y;
    pose.z = position.z;
    pose.yaw = yaw;
    pose.flags = flags;
    pose.hearts = std::clamp(hearts, 0, 255);
    pose.progress = 0.0f;
    const sf::Packet packet = mp::makePacket(mp::writePose(pose, true));
    for (const std::unique_ptr<mp::Conn>& conn : mpSession.conns)
    {
        if (conn->playerId >= 0)
            conn->queue(packet);
    }
}

// The spawn point whose nearest live other player is farthest away; the
// first on ties, the stage start when the stage has none.
Vec3 ZentTimewheel::pickSpawnPoint() const
{
    const std::vector<Vec3>& points = matchLevel.spawnPoints;
    if (points.empty())
        return level.start;
    const int me = myPlayerId();
    const std::vector<mp::RivalPose> poses = lobbyPoses();
    Vec3 best = points.front();
    float bestScore = -1.0f;
    for (const Vec3& point : points)
    {
        float nearest = 1e9f;
        for (const mp::RivalPose& pose : poses)
        {
            if (pose.id == me || !mp::isRecentPose(pose.round, pose.flags, pose.age, matchPlay.matchRound, mp::poseShownAge))
                continue;
            nearest = std::min(nearest, length(pose.position - point));
        }
        if (nearest > bestScore)
        {
            bestScore = nearest;
            best = point;
        }
    }
    return best;
}
