// The chapter autopilot: plays a chapter for player 1 in a scenario run. It
// follows the level's route, jumps only to safe platforms in reach, fights
// ambushes, arena waves and bosses, breaks Complexity knots and reports falls.
#include "core/game.hpp"
#include "core/env.hpp"
#include "scenario/autopilot.hpp"
#include "scenario/run_log.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace
{
// Enemies of ambush k carry this group.
constexpr int ambushGroupBase = 1000;
// Enemy kinds the autopilot jumps on instead of spinning at.
constexpr int shieldKind = 6;
constexpr int bomberKind = 10;

std::string vecText(Vec3 v)
{
    return formatNumber(v.x) + "," + formatNumber(v.y) + "," + formatNumber(v.z);
}

bool validIndex(int index, std::size_t size)
{
    return index >= 0 && index < static_cast<int>(size);
}
}  // namespace

bool platformThere(const Platform& platform)
{
    return !platform.hidden && platform.crumbleState != 2 && !platform.dormant && platform.dip < 0.15f;
}

bool safeToLand(const Platform& platform, float levelTime)
{
    if (!platform.solid || !platformThere(platform))
        return false;
    if (platform.kind == KindBlink)
    {
        const float angle = 1.6f * levelTime + platform.phase;
        return std::sin(angle) >= 0.0f && std::cos(angle) >= 0.0f;
    }
    return true;
}

float platformReach(const Platform& platform)
{
    return platform.round ? platform.sizeX : std::min(platform.sizeX, platform.sizeZ);
}

Vec3 flatDirection(Vec3 from, Vec3 to)
{
    const Vec3 d{to.x - from.x, 0.0f, to.z - from.z};
    const float distance = std::sqrt(d.x * d.x + d.z * d.z);
    if (distance <= 1e-6f)
        return Vec3{};
    return d / distance;
}

float flatDistance(Vec3 a, Vec3 b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

Vec3 padFreeDirection(const std::vector<BouncePad>& pads, Vec3 from, Vec3 to)
{
    constexpr float clearance = 1.9f;  // a pad throws within 1.3 of its middle
    const Vec3 ahead = flatDirection(from, to);
    const Vec3 across{ahead.z, 0.0f, -ahead.x};
    const float distance = flatDistance(from, to);
    const BouncePad* nearest = nullptr;
    float nearestAlong = std::numeric_limits<float>::max();
    float side = 0.0f;
    for (const BouncePad& pad : pads)
    {
        const Vec3 offset{pad.pos.x - from.x, 0.0f, pad.pos.z - from.z};
        const float along = dot(offset, ahead);
        const float lateral = dot(offset, across);
        if (std::fabs(pad.pos.y - from.y) > 1.5f || along <= 0.0f || along > distance ||
            std::fabs(lateral) >= clearance || along >= nearestAlong)
            continue;
        nearest = &pad;
        nearestAlong = along;
        side = lateral;
    }
    if (nearest == nullptr)
        return ahead;
    const Vec3 beside = nearest->pos - across * (side < 0.0f ? -clearance : clearance);
    return flatDirection(from, beside);
}

void pushTickLine(std::vector<std::string>& lines, std::string line)
{
    lines.push_back(std::move(line));
    while (lines.size() > autopilotTickCap)
        lines.erase(lines.begin());
}

// Writes player 1's input for this frame.
void ZentTimewheel::autopilotInput()
{
    CharacterState& p = activeCharacter->state;
    if (p.respawnDelay > 0.0f)
    {
        if (!scenario.fallLogged)
            reportFall();
        scenario.fallLogged = true;
        scenario.puzzleIndex = -1;
        return;
    }
    if (scenario.fallLogged)
        recoverFromFall();
    recordTickLine();
    if (steerAmbush())
        return;
    updateRouteProgress();
    if (arenaFights.arenaFight)
    {
        steerArenaFight();
        return;
    }
    if (sunkInWater())
    {
        input.jumpHeld = true;
        input.jumpPressed = true;
    }
    if (steerComplexity() || steerBeatenArena())
        return;
    if (followPuzzleRoute() || solvePuzzle())
        return;
    if (validIndex(scenario.routeTarget, level.route.size()))
        steerToPlatform(level.route[static_cast<std::size_t>(scenario.routeTarget)]);
}

// A fresh chapter or match: the route from its start and nothing left over
// from the last one, whose puzzle walk, fall or tick lines may have been cut
// short by a stuck report.
void ZentTimewheel::resetAutopilot()
{
    scenario.routeTarget = 1;
    scenario.lastProgressTime = 0.0f;
    scenario.fallLogged = false;
    scenario.puzzleIndex = -1;
    scenario.puzzleBranch = 0;
    scenario.branchPos = 0;
    scenario.tickLog.clear();
}

// The first frame of a fall: one line, and with ZENTTW_VERBOSE the tick lines
// before it and where the character was.
void ZentTimewheel::reportFall()
{
    const CharacterState& p = activeCharacter->state;
    const int routePlatform = validIndex(scenario.routeTarget, level.route.size())
                                  ? level.route[static_cast<std::size_t>(scenario.routeTarget)]
                                  : -1;
    logLine("  fell: target " + std::to_string(scenario.routeTarget) + " (plat " + std::to_string(routePlatform) +
            ") lastLand " + std::to_string(p.lastPlatform) + " respawn " + vecText(chapterPlay.checkpoint) + " t " +
            formatNumber(chapterPlay.playTime));
    if (!envFlag("ZENTTW_VERBOSE"))
        return;
    std::string dump;
    for (const std::string& line : scenario.tickLog)
        dump += "    " + line + "\n";
    dump += "  fell: target " + std::to_string(scenario.routeTarget) + " lastLand " + std::to_string(p.lastPlatform) +
            " at " + vecText(p.position) + " vel " + vecText(p.velocity) + " t " + formatNumber(scenario.stepTime);
    logLine(dump);
}

// Back on its feet: the route target follows the checkpoint the character
// came back at.
void ZentTimewheel::recoverFromFall()
{
    CharacterState& p = activeCharacter->state;
    scenario.fallLogged = false;
    const int count = static_cast<int>(level.route.size());
    bool placed = false;
    bool atHub = false;
    for (int i = 0; i < count; ++i)
    {
        const int id = level.route[static_cast<std::size_t>(i)];
        if (!validIndex(id, level.platforms.size()))
            continue;
        const Platform& platform = level.platforms[static_cast<std::size_t>(id)];
        const bool under = platform.overlapsXZ(chapterPlay.checkpoint, 0.5f) && std::fabs(platform.pos.y - chapterPlay.checkpoint.y) <= 1.0f;
        atHub = atHub || (under && i == 0);
        if (under && (i > 0 || scenario.routeTarget <= 1))
        {
            scenario.routeTarget = std::min(count - 1, i + 1);
            placed = true;
        }
    }
    if (atHub && !placed)
        restartZoneOfTarget();
    p.lastPlatform = -1;
}

// Back at the hub with the target far along a zone's route: the zone's first
// platform beyond the hub is the target again, since the target was left
// behind with the zone.
void ZentTimewheel::restartZoneOfTarget()
{
    const int count = static_cast<int>(level.route.size());
    if (!validIndex(scenario.routeTarget, level.route.size()))
        return;
    const int goal = level.route[static_cast<std::size_t>(scenario.routeTarget)];
    if (!validIndex(goal, level.platforms.size()))
        return;
    const int region = level.platforms[static_cast<std::size_t>(goal)].region;
    for (int i = 1; i < count && region >= 0; ++i)
    {
        const int id = level.route[static_cast<std::size_t>(i)];
        if (validIndex(id, level.platforms.size()) && level.platforms[static_cast<std::size_t>(id)].region == region)
        {
            scenario.routeTarget = std::min(scenario.routeTarget, i);
            return;
        }
    }
}

// With ZENTTW_VERBOSE, every 4th frame of the step: where the character is and
// what input it already has, kept for the next fall dump.
void ZentTimewheel::recordTickLine()
{
    if (!envFlag("ZENTTW_VERBOSE"))
        return;
    const int frames = static_cast<int>(scenario.stepTime * 60.0f);
    if (frames % 4 != 0)
        return;
    const CharacterState& p = activeCharacter->state;
    std::string line = formatNumber(scenario.stepTime) + ": pos " + vecText(p.position) + " vel " +
                       vecText(p.velocity) + " g " + (p.grounded ? "1" : "0") + " on " +
                       std::to_string(p.platform) + " move " + formatNumber(input.moveX) + "," +
                       formatNumber(input.moveY) + " jump " + (input.jumpPressed ? "1" : "0") + " bump " +
                       std::to_string(sideContactPlatform);
    if (validIndex(sideContactPlatform, level.platforms.size()))
    {
        const Platform& bumped = level.platforms[static_cast<std::size_t>(sideContactPlatform)];
        line += " (" + vecText(bumped.pos) + " half " + formatNumber(bumped.sizeX) + "/" +
                formatNumber(bumped.halfHeight) + " look " + std::to_string(bumped.role) + " round " +
                (bumped.round ? "1" : "0") + ")";
    }
    sideContactPlatform = -1;
    pushTickLine(scenario.tickLog, std::move(line));
}

// A running ambush: fight its nearest enemy, or stand until the game marks it
// cleared. Returns true when an ambush took the frame.
bool ZentTimewheel::steerAmbush()
{
    for (std::size_t a = 0; a < level.ambushes.size(); ++a)
    {
        const Ambush& ambush = level.ambushes[a];
        if (!ambush.active || ambush.beaten)
            continue;
        const int group = ambushGroupBase + static_cast<int>(a);
        const int nearest = nearestEnemy([group](const Enemy& enemy) { return enemy.group == group; });
        if (nearest < 0)
        {
            steerWorld(Vec3{});
            return true;
        }
        const CharacterState& p = activeCharacter->state;
        const Enemy& enemy = level.enemies[static_cast<std::size_t>(nearest)];
        const float distance = flatDistance(p.position, enemy.pos);
        // The ring holds the hero on the platform: a bounce pad's throw would
        // only send it back across, away from the enemy, again and again.
        steerWorld(padFreeDirection(level.bouncePads, p.position, enemy.pos));
        if (enemy.kind == shieldKind || enemy.kind == bomberKind)
        {
            if (distance < 2.6f && p.grounded)
            {
                input.jumpHeld = true;
                input.jumpPressed = true;
            }
        }
        else if (distance < 1.8f && p.spinCooldown <= 0.0f)
        {
            input.spinPressed = true;
        }
        return true;
    }
    return false;
}

// The live enemy nearest to player 1 (horizontally) among those the filter
// accepts; ties go to the first in the list. -1 when there is none.
int ZentTimewheel::nearestEnemy(const std::function<bool(const Enemy&)>& accept) const
{
    const Vec3 from = activeCharacter->state.position;
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < level.enemies.size(); ++i)
    {
        const Enemy& enemy = level.enemies[i];
        if (!enemy.alive || !accept(enemy))
            continue;
        const float distance = flatDistance(from, enemy.pos);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Landing on the route platform before the target moves the target on;
// standing further back brings it back to the platform after that one. A
// chapter's first route platform is the hub every zone begins at, so standing
// there says nothing of the way along; a race course starts there, and a
// racer put back at the start runs the course again.
void ZentTimewheel::updateRouteProgress()
{
    const CharacterState& p = activeCharacter->state;
    const int count = static_cast<int>(level.route.size());
    const bool startIsHub = !(matchPlay.inMatch && mp::isRace(matchPlay.matchMode));
    for (int j = 1; j <= count; ++j)
    {
        if (p.lastPlatform != level.route[static_cast<std::size_t>(j - 1)])
            continue;
        if (j > scenario.routeTarget)
        {
            scenario.routeTarget = std::min(count - 1, j);
            scenario.lastProgressTime = scenario.stepTime;
        }
        else if (j < scenario.routeTarget && p.grounded && (j - 1 != 0 || !startIsHub))
        {
            scenario.routeTarget = j;
        }
    }
}

// An arena fight: the boss steering with a boss, else the nearest wave enemy.
void ZentTimewheel::steerArenaFight()
{
    // A beaten boss is still there (gone): its steering then walks to the
    // arena centre, where the exit portal opens.
    if (arenaFights.boss)
    {
        steerBossFight();
        return;
    }
    const int nearest = nearestEnemy([](const Enemy& enemy) { return enemy.arenaWave; });
    if (nearest < 0)
        return;
    const CharacterState& p = activeCharacter->state;
    const Enemy& enemy = level.enemies[static_cast<std::size_t>(nearest)];
    steerWorld(flatDirection(p.position, enemy.pos));
    if (flatDistance(p.position, enemy.pos) < 1.8f && p.spinCooldown <= 0.0f)
        input.spinPressed = true;
}

// Circles the boss at a distance while it fights, runs in once it is worn
// out, and keeps inside the arena of the fight.
void ZentTimewheel::steerBossFight()
{
    const CharacterState& p = activeCharacter->state;
    const Vec3 bossAt = bossPosition();
    const Vec3 centre = level.arenaCentre;
    const Vec3 d{bossAt.x - p.position.x, 0.0f, bossAt.z - p.position.z};
    const float distance = lengthXZ(d);
    const Vec3 toBoss = distance > 1e-6f ? d / distance : Vec3{};
    const bool wornOut = bossWornOut();
    Vec3 dir = toBoss;
    if (!wornOut)
    {
        dir = Vec3{-d.z, 0.0f, d.x};
        if (distance < 6.0f)
            dir -= toBoss;
        dir = normalize(dir);
    }
    const Vec3 outward = flatDirection(centre, p.position);
    const float beyond = flatDistance(p.position, centre) - (level.arenaRadius - 3.5f);
    if (beyond > 0.0f)
        dir = normalize(dir - outward * (beyond + 1.0f));
    if (arenaFights.bossBeaten)
        dir = flatDirection(p.position, centre);
    if (p.inWater)
    {
        input.jumpHeld = true;
        input.jumpPressed = true;
        dir = flatDirection(p.position, centre);
    }
    steerWorld(dir);
    if (!wornOut)
        return;
    const float size = bossSize();
    if (distance < size + 1.4f)
        input.spinPressed = true;
    if (distance < size + 3.0f && p.grounded)
    {
        input.jumpHeld = true;
        input.jumpPressed = true;
    }
}

// Standing on the platform of an awake Complexity: go for its best knot.
// Returns true when a Complexity took the frame.
bool ZentTimewheel::steerComplexity()
{
    const CharacterState& p = activeCharacter->state;
    if (!p.grounded || p.platform < 0)
        return false;
    for (const Complexity& complexity : level.complexities)
    {
        if (!complexity.discovered || complexity.destroyed || complexity.endPlatform != p.platform)
            continue;
        if (!validIndex(complexity.endPlatform, level.platforms.size()))
            return false;
        steerKnots(complexity, level.platforms[static_cast<std::size_t>(complexity.endPlatform)].pos);
        return true;
    }
    return false;
}

void ZentTimewheel::steerKnots(const Complexity& complexity, const Vec3& platformPos)
{
    const CharacterState& p = activeCharacter->state;
    const Knot* best = nullptr;
    Vec3 bestPos;
    float bestScore = std::numeric_limits<float>::max();
    for (const Knot& knot : complexity.knots)
    {
        if (!knot.breakable || knot.broken)
            continue;
        const Vec3 at = complexity.knotPosition(knot);
        if (flatDistance(at, platformPos) > 8.0f)
            continue;
        const float score = flatDistance(p.position, at) + 3.0f * std::max(at.y - p.position.y - 2.0f, 0.0f);
        if (score < bestScore)
        {
            bestScore = score;
            best = &knot;
            bestPos = at;
        }
    }
    const Vec3 aheadPoint = best ? bestPos : platformPos;
    steerWorld(flatDirection(p.position, aheadPoint));
    if (!best || flatDistance(p.position, aheadPoint) >= 2.6f || aheadPoint.y - p.position.y >= 3.0f)
        return;
    if (p.grounded && aheadPoint.y - p.position.y > 0.8f)
    {
        input.jumpHeld = true;
        input.jumpPressed = true;
    }
    else if (p.spinCooldown <= 0.0f)
    {
        input.spinPressed = true;
    }
}

// Standing in a won guardian arena: head for its middle, where the warp is.
bool ZentTimewheel::steerBeatenArena()
{
    const CharacterState& p = activeCharacter->state;
    if (!p.grounded || p.platform < 0 || level.arenas.empty())
        return false;
    for (std::size_t i = 0; i + 1 < level.arenas.size(); ++i)
    {
        const Arena& arena = level.arenas[i];
        if (arena.beaten && arena.platform == p.platform)
        {
            steerWorld(flatDirection(p.position, arena.centre));
            return true;
        }
    }
    return false;
}

// In the water and below the top of the platform last stood on: it swims
// up. Higher up, a press would wait in the jump buffer and throw the hero off
// wherever it lands next, short of a gap it was not lined up for.
bool ZentTimewheel::sunkInWater() const
{
    const CharacterState& p = activeCharacter->state;
    if (!p.inWater || p.grounded)
        return false;
    if (!validIndex(p.lastPlatform, level.platforms.size()))
        return true;
    return p.position.y < level.platforms[static_cast<std::size_t>(p.lastPlatform)].pos.y - 0.3f;
}

// Off the ground, the platform last stood on is the one to head for while
// the target is not there to land on yet, and in the water right beneath the
// target, where no jump gets onto it. Otherwise the target is.
int ZentTimewheel::airborneGoal(int platformIndex) const
{
    const CharacterState& p = activeCharacter->state;
    const int back = p.lastPlatform;
    if (p.grounded || back == platformIndex || !validIndex(back, level.platforms.size()) ||
        !platformThere(level.platforms[static_cast<std::size_t>(back)]))
        return platformIndex;
    const Platform& goal = level.platforms[static_cast<std::size_t>(platformIndex)];
    const bool beneath = p.inWater && goal.overlapsXZ(p.position, 0.0f);
    return platformThere(goal) && !beneath ? platformIndex : back;
}

// Heads for one platform: walks to the edge, jumps when the platform is safe
// and in reach, and otherwise waits at the edge. Off the ground it may head
// back for the platform it left instead (airborneGoal).
void ZentTimewheel::steerToPlatform(int targetIndex)
{
    if (!validIndex(targetIndex, level.platforms.size()))
        return;
    const int platformIndex = airborneGoal(targetIndex);
    if (steerAirborne(platformIndex))
        return;
    const CharacterState& p = activeCharacter->state;
    const Platform& goal = level.platforms[static_cast<std::size_t>(platformIndex)];
    const Vec3 d{goal.pos.x - p.position.x, 0.0f, goal.pos.z - p.position.z};
    const Vec3 u = normalize(d);
    const int standing = p.platform;
    if (p.grounded && validIndex(standing, level.platforms.size()) && standing != platformIndex)
    {
        const Platform& ground = level.platforms[static_cast<std::size_t>(standing)];
        const bool on = ground.overlapsXZ(p.position + u, 0.0f);
        const float gap = lengthXZ(d) - platformReach(goal);
        const bool reachable = gap <= 5.2f && goal.pos.y - p.position.y <= 2.2f && safeToLand(goal, level.time);
        if (!reachable && !on)
        {
            waitNearest(ground, goal);
            return;
        }
        if (reachable && !on)
            input.jumpPressed = true;
    }
    input.jumpHeld = (!p.grounded && holdJumpInAir(goal)) || input.jumpPressed;
    const bool onIce =
        validIndex(standing, level.platforms.size()) && level.platforms[static_cast<std::size_t>(standing)].kind == KindIce;
    if (p.grounded && (standing < 0 || !onIce))
    {
        steerWorld(u);
        return;
    }
    const Vec3 v = d * 2.5f;
    const float speed = lengthXZ(v);
    if (speed <= 0.3f)
    {
        steerWorld(Vec3{});
        return;
    }
    const float runSpeed = validIndex(hero, heroTable().size()) ? heroTable()[static_cast<std::size_t>(hero)].runSpeed : 8.5f;
    steerWorld(v / speed * std::min(speed / runSpeed, 1.0f));
}

// At an edge with the target out of reach: walks along the edge to the
// point of the ground nearest the target (a corner the route did not lead
// to is no place to wait), and waits there.
void ZentTimewheel::waitNearest(const Platform& ground, const Platform& goal)
{
    const CharacterState& p = activeCharacter->state;
    const Vec3 spot = ground.nearestPointXZ(goal.pos, -0.6f);
    if (flatDistance(spot, goal.pos) < flatDistance(p.position, goal.pos) - 0.3f)
        steerWorld(flatDirection(p.position, spot));
    else
        steerWorld(Vec3{});
}

// Steers toward a point and brakes on arrival; true once within the tolerance.
bool ZentTimewheel::walkTo(const Vec3& destination, float tolerance)
{
    const CharacterState& p = activeCharacter->state;
    const Vec3 d{destination.x - p.position.x, 0.0f, destination.z - p.position.z};
    const Vec3 v{p.velocity.x, 0.0f, p.velocity.z};
    if (lengthXZ(d) < tolerance)
    {
        const float speed = lengthXZ(v);
        steerWorld(speed > 1.0f ? v * (-1.0f / speed) : Vec3{});
        return true;
    }
    steerWorld(normalize(d * 2.5f - v * 0.5f));
    return false;
}
