// The boss AI's flow: a new boss, the frame preamble with its hazards, the
// states Appear, Move, WornOut and Down, the eight movement kinds and the
// hazard hit test. The attack kinds live in play/boss_attacks.cpp.
#include "play/boss.hpp"

#include "core/maths.hpp"
#include "core/stable_math.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>

namespace
{

// Works on any list whose elements have a life field. Hazards with a warning lose life only after
// it, so they cannot be removed while still warning.
template <typename List>
void removeSpent(List& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& hazard) { return hazard.life <= 0.0f; }),
               list.end());
}

// Height is ignored, so callers that care about it must test it themselves.
float horizontalDistance(const Vec3& a, const Vec3& b)
{
    return std::hypot(b.x - a.x, b.z - a.z);
}
}

float approach(float value, float goal, float step)
{
    if (value < goal)
        return std::min(value + step, goal);
    return std::max(value - step, goal);
}

float unitDraw(std::mt19937& rng)
{
    // A float holds 24 significant bits, so the top 24 of the 32 are kept and divided by 2^24. The
    // largest result is 16777215/16777216, below 1; converting all 32 bits could round up to 1.
    const std::uint32_t u = static_cast<std::uint32_t>(rng());
    return static_cast<float>(u >> 8) * (1.0f / 16777216.0f);
}

bool isGuardianRow(int index)
{
    return index >= firstGuardianRow && index != finalBossRow;
}

Vec3 clampIntoArena(const Vec3& point, const Level& level)
{
    const Vec3& centre = level.arenaCentre;
    const float reach = level.arenaRadius - 1.5f;
    float dx = point.x - centre.x;
    float dz = point.z - centre.z;
    const float distance = std::hypot(dx, dz);
    // With radius 15 the reach is 13.5, so an offset of 18 is scaled back to 13.5 in the same
    // direction. The second test avoids dividing by zero if the reach is negative and the point is
    // the centre.
    if (distance > reach && distance > 0.0f)
    {
        dx *= reach / distance;
        dz *= reach / distance;
    }
    return {centre.x + dx, centre.y, centre.z + dz};
}

Boss makeBoss(int index, const Level& level)
{
    // Everything not set here keeps the defaults of Boss, so the fight opens in BossAppear with
    // 2.2 s to run. The index must be set before info() is asked for the hits.
    Boss boss;
    boss.index = std::clamp(index, 0, bossRowCount - 1);
    boss.position = level.arenaCentre;
    boss.hp = boss.info().hits;
    boss.maxHp = boss.hp;
    return boss;
}

const BossInfo& Boss::info() const
{
    return bossTable()[static_cast<std::size_t>(std::clamp(index, 0, bossRowCount - 1))];
}

float Boss::size() const
{
    return info().size;
}

Vec3 Boss::bodyCentre() const
{
    return {position.x, position.y + lift + size(), position.z};
}

void Boss::moveToward(const Vec3& point, float speed, float dt, const Level& level)
{
    const float distance = horizontalDistance(position, point);
    if (distance > 0.05f)
    {
        // The step is capped at the distance left, so the boss cannot overshoot and jitter around
        // the point.
        const float step = std::min(speed * dt, distance);
        position.x += (point.x - position.x) / distance * step;
        position.z += (point.z - position.z) / distance * step;
    }
    // Runs even when no step was taken, so the boss is held inside the arena and at floor height;
    // height above it belongs in lift.
    position = clampIntoArena(position, level);
}

Vec3 Boss::pickArenaPoint(float minimumDistance, const Vec3& targetPosition, const Level& level,
                          std::mt19937& rng) const
{
    const Vec3& centre = level.arenaCentre;
    const float reach = level.arenaRadius - 1.5f;
    // Tries up to 12 random points between 2 from the centre and the reach, and takes the first
    // one far enough from the target. If all fail the centre is returned, which may be nearer than
    // minimumDistance.
    for (int attempt = 0; attempt < 12; ++attempt)
    {
        const float angle = 2.0f * pi * unitDraw(rng);
        const float r = 2.0f + unitDraw(rng) * (reach - 2.0f);
        const Vec3 point{centre.x + std::cos(angle) * r, centre.y, centre.z + std::sin(angle) * r};
        if (horizontalDistance(point, targetPosition) > minimumDistance)
            return point;
    }
    return centre;
}

// One frame of movement by kind. Kinds 3, 4 and 5 leave lift as it was.
void Boss::moveStep(int kind, float dt, float speed, const Vec3& targetPosition, float distance, const Level& level,
                    std::mt19937& rng)
{
    const Vec3& centre = level.arenaCentre;
    switch (kind)
    {
    case 0:  // chaser
        if (distance > 3.5f)
            moveToward(targetPosition, speed, dt, level);
        lift = approach(lift, 0.0f, 8.0f * dt);
        break;
    case 1:  // high orbiter
        // Dividing by the orbit radius 7 makes the guiding point travel at the boss's speed; the
        // boss follows at 1.5 times that, so it can catch up from anywhere.
        orbitAngle += speed / 7.0f * dt;
        moveToward(centre + Vec3{7.0f * std::cos(orbitAngle), 0.0f, 7.0f * std::sin(orbitAngle)}, 1.5f * speed,
                   dt, level);
        // The height aimed for swings between 2.7 and 3.7, three times per orbit.
        lift = approach(lift, 3.2f + 0.5f * std::sin(3.0f * orbitAngle), 4.0f * dt);
        break;
    case 2:  // anchor
        moveToward(centre, speed, dt, level);
        lift = approach(lift, 0.0f, 8.0f * dt);
        break;
    case 3:  // wide orbiter
        orbitAngle += speed / 10.0f * dt;
        moveToward(centre + Vec3{9.5f * std::cos(orbitAngle), 0.0f, 9.5f * std::sin(orbitAngle)},
                   1.6f * speed, dt, level);
        break;
    case 4:  // mirror
        // The target's position reflected through the centre: with the centre at x 10 and the
        // target at 13, the boss heads for 7.
        moveToward({2.0f * centre.x - targetPosition.x, centre.y, 2.0f * centre.z - targetPosition.z},
                   1.6f * speed, dt, level);
        break;
    case 5:  // burrower
        // Set again on every Move frame; endMove clears it when an attack starts, and the worn-out
        // state clears it otherwise.
        intangible = true;
        if (distance > 2.0f)
            moveToward(targetPosition, speed, dt, level);
        break;
    case 6:  // hopper
        hopTime += dt;
        if (hopTime > 0.9f)
        {
            hopTime = 0.0f;
            // The z draw comes before the x draw; swapping them would change the result for the
            // same generator state.
            const float oz = 6.0f * unitDraw(rng) - 3.0f;
            const float ox = 6.0f * unitDraw(rng) - 3.0f;
            target = clampIntoArena(targetPosition + Vec3{ox, 0.0f, oz}, level);
        }
        moveToward(target, 1.4f * speed, dt, level);
        // A sine arc over the 0.9 s hop: 0 at both ends and 2.2 at 0.45 s.
        lift = 2.2f * std::sin(pi * hopTime / 0.9f);
        break;
    case 7:  // hover chaser
        if (distance > 6.0f)
            moveToward(targetPosition, 0.6f * speed, dt, level);
        lift = approach(lift, 0.8f, 3.0f * dt);
        break;
    default:
        break;
    }
}

namespace
{
void updateHazards(Boss& boss, float dt)
{
    for (ShockRing& ring : boss.rings)
    {
        ring.radius += ring.growth * dt;
        ring.life -= dt;
    }
    for (Beam& beam : boss.beams)
    {
        beam.origin = boss.position;
        if (beam.warning > 0.0f)
        {
            // A warning beam follows the boss but neither turns nor ages, so its full sweep is
            // still ahead when the warning ends.
            beam.warning -= dt;
            continue;
        }
        beam.yaw += beam.turnRate * dt;
        beam.life -= dt;
    }
    // Only one of the two timers runs in a frame: life starts counting on the frame after the
    // warning reaches zero.
    for (SlamCircle& slam : boss.slams)
        (slam.warning > 0.0f ? slam.warning : slam.life) -= dt;
    for (Orb& orb : boss.orbs)
        (orb.warning > 0.0f ? orb.warning : orb.life) -= dt;
    removeSpent(boss.rings);
    removeSpent(boss.beams);
    removeSpent(boss.slams);
    removeSpent(boss.orbs);
}

// The end of a Move: the round is full and the boss tires, or the next attack
// of the list starts.
void endMove(Boss& boss)
{
    const std::vector<int>& attacks = boss.info().attacks;
    // At least 1, so the modulo below never divides by zero; an empty attack list falls back to
    // attack 0.
    const int count = std::max(static_cast<int>(attacks.size()), 1);
    // A round lasts 2 to 4 attacks: a list of one is played twice, a list of six stops after four.
    if (boss.roundAttacks >= std::clamp(count, 2, 4))
    {
        boss.state = BossWornOut;
        // Faster bosses rest less: pace 1 gives 4 s, pace 1.5 gives 3.4 s, and the floor is 2.6 s.
        boss.stateTime = std::max(4.0f - (boss.pace - 1.0f) * 1.2f, 2.6f);
        // Only beams end at once; rings, slams and orbs run out by themselves.
        boss.beams.clear();
        return;
    }
    boss.state = BossAttack;
    // attackCount runs on across rounds, so with six attacks the second round begins at the fifth.
    boss.attack = attacks.empty() ? 0 : attacks[static_cast<std::size_t>(boss.attackCount % count)];
    boss.attackCount += 1;
    boss.attackTime = 0.0f;
    boss.stepTimer = 0.0f;
    boss.attackStep = 0;
    if (boss.info().movement == 5)
    {
        boss.intangible = false;
        boss.events.push_back(EventImpact);
    }
}
}

void Boss::update(float dt, const Vec3& targetPosition, const Level& level, std::vector<Shot>& shots,
                  std::vector<Enemy>& enemies, std::mt19937& rng)
{
    // The frame is filled before anything moves, so offset and distance describe the start of the
    // frame, also for the attacks.
    BossFrame frame;
    frame.dt = dt;
    frame.target = targetPosition;
    frame.offset = {targetPosition.x - position.x, 0.0f, targetPosition.z - position.z};
    frame.distance = std::hypot(frame.offset.x, frame.offset.z);
    // Pace counts for a fifth: pace 1 gives the table speed, pace 1.5 gives 1.1 times it.
    frame.speed = (0.2f * pace + 0.8f) * info().speed;
    frame.level = &level;
    frame.shots = &shots;
    frame.enemies = &enemies;
    frame.rng = &rng;
    // With x as the first argument, yaw 0 points along +z, matching the sine and cosine use in
    // hazardHits.
    const float facing = stableAtan2(frame.offset.x, frame.offset.z);

    hitCooldown = std::max(hitCooldown - dt, 0.0f);
    // Hazards age in every state and before the state runs, so one created this frame gets its
    // first tick on the next.
    updateHazards(*this, dt);

    switch (state)
    {
    case BossDown:
        stateTime -= dt;
        lift = approach(lift, 0.0f, 3.0f * dt);
        if (stateTime <= 0.0f)
            state = BossGone;
        break;
    case BossAppear:
        stateTime -= dt;
        yaw = facing;
        if (stateTime <= 0.0f)
        {
            stateTime = 1.0f;
            state = BossMove;
            events.push_back(EventCue);
        }
        break;
    case BossWornOut:
        intangible = false;
        visibility = approach(visibility, 1.0f, 4.0f * dt);
        lift = approach(lift, 0.0f, 6.0f * dt);
        stateTime -= dt;
        if (stateTime <= 0.0f)
        {
            stateTime = 0.8f;
            roundAttacks = 0;
            state = BossMove;
            events.push_back(EventCue);
        }
        break;
    case BossMove:
        moveStep(info().movement, dt, frame.speed, targetPosition, frame.distance, level, rng);
        yaw = facing;
        visibility = approach(visibility, 1.0f, 4.0f * dt);
        stateTime -= dt;
        if (stateTime <= 0.0f)
            endMove(*this);
        break;
    case BossAttack:
        attackTime += dt;
        stepTimer -= dt;
        if (updateBossAttack(*this, frame))
        {
            // The pause between attacks shrinks with pace: 1.3 s at pace 1, 1 s at pace 1.3.
            stateTime = 1.3f / pace;
            roundAttacks += 1;
            state = BossMove;
            intangible = false;
        }
        break;
    default:  // Gone
        break;
    }
}

// Each hazard has a height limit above the floor, so a high enough jump clears it: 0.7 for rings,
// 1.1 for beams, 2.5 for slams and 3 for orbs.
bool Boss::hazardHits(const Vec3& point, float groundY) const
{
    const float h = point.y - groundY;
    // Only a band of 0.55 on either side of the edge hurts: a ring of radius 5 hits from 4.45 to
    // 5.55, not inside.
    for (const ShockRing& ring : rings)
        if (h < 0.7f && std::fabs(horizontalDistance(point, ring.centre) - ring.radius) < 0.55f)
            return true;
    for (const Beam& beam : beams)
    {
        if (beam.warning > 0.0f || h > 1.1f)
            continue;
        const float ox = point.x - beam.origin.x;
        const float oz = point.z - beam.origin.z;
        // Turns the offset into the beam's own axes: at yaw 0, along is the z offset and across
        // the x offset. A negative along lies behind the boss and is not hit.
        const float along = ox * std::sin(beam.yaw) + oz * std::cos(beam.yaw);
        const float across = std::fabs(ox * std::cos(beam.yaw) - oz * std::sin(beam.yaw));
        if (along >= 0.0f && along <= beam.length && across < 0.55f)
            return true;
    }
    for (const SlamCircle& slam : slams)
        if (slam.warning <= 0.0f && h < 2.5f && horizontalDistance(point, slam.centre) < slamRadius)
            return true;
    for (const Orb& orb : orbs)
        if (orb.warning <= 0.0f && h < 3.0f && horizontalDistance(point, orb.centre) < orb.radius)
            return true;
    return false;
}
