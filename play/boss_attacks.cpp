// The ten boss attack kinds: volleys of shots, the leap, the dash, falling
// circles, seekers, sweeping beams, minions, the vanish and the eruptions.
// Each runs one frame of the current attack and says whether it has ended.
#include "play/boss.hpp"

#include "core/maths.hpp"
#include "core/stable_math.hpp"
#include "world/content.hpp"

#include <cmath>
#include <cstdint>

namespace
{

// The row's accent moved a fifth of the way to white, alpha included.
sf::Color shotColour(const Boss& boss)
{
    const Rgba accent = boss.info().accent;
    const auto lighten = [](std::uint8_t c) {
        // The float sum cannot pass 255, so the cast back to a byte never wraps; it drops the
        // fraction. 0 becomes 51, 100 becomes 131 and 255 stays 255.
        return static_cast<std::uint8_t>(static_cast<float>(c) + (255.0f - static_cast<float>(c)) * 0.2f);
    };
    return sf::Color(lighten(accent.r), lighten(accent.g), lighten(accent.b), lighten(accent.a));
}

// Fills in the three fields every boss shot needs and leaves the rest at Shot's defaults. Callers
// that want a streak, homing or another life or radius change the returned copy before pushing it.
Shot makeShot(const Boss& boss, const Vec3& position, const Vec3& velocity)
{
    Shot shot;
    shot.position = position;
    shot.velocity = velocity;
    shot.colour = shotColour(boss);
    return shot;
}

// Unit direction on the ground for a yaw, with 0 along +z. The sine goes to x and the cosine to z,
// which matches stableAtan2(x, z), so yaws from either source can be mixed.
Vec3 around(float a)
{
    return {std::sin(a), 0.0f, std::cos(a)};
}

float floorOf(const BossFrame& frame)
{
    return frame.level->arenaCentre.y;
}

// Fires one or two full rings outward along the ground. The first waits for 0.5 s of attack time,
// the second for the step timer as well.
bool ringBurst(Boss& boss, const BossFrame& frame)
{
    const int volleys = boss.size() > 1.8f ? 2 : 1;
    if (boss.stepTimer <= 0.0f && boss.attackTime > 0.5f && boss.attackStep < volleys)
    {
        // A faster boss closes the gaps: pace 1.0 gives 14 shots, pace 1.5 gives 15.
        const int n = 12 + static_cast<int>(std::floor(2.0f * boss.pace));
        // The second ring is turned by pi / n, half the gap between shots, so standing still in a
        // gap of the first does not work twice. The draw then turns each ring by a random amount.
        const float offset = static_cast<float>(boss.attackStep) * pi / static_cast<float>(n) +
                             0.3f * unitDraw(*frame.rng);
        for (int i = 0; i < n; ++i)
        {
            const float a = static_cast<float>(i) * 2.0f * pi / static_cast<float>(n) + offset;
            // Each shot starts on a circle as wide as the boss's size, in the direction it will
            // fly, at a height taken from the arena floor rather than from the boss.
            const Vec3 from{boss.position.x + boss.size() * std::sin(a), floorOf(frame) + 0.9f,
                            boss.position.z + boss.size() * std::cos(a)};
            frame.shots->push_back(makeShot(boss, from, around(a) * (boss.pace + 6.5f)));
        }
        boss.events.push_back(EventVolley);
        boss.attackStep += 1;
        boss.stepTimer = 0.55f;
    }
    // Ends after 1.15 s with one volley and 1.7 s with two, which leaves time for the second ring
    // at about 1.05 s.
    return boss.attackTime > 0.55f * static_cast<float>(volleys) + 0.6f;
}

// Three fans of three shots, at about 0.4, 0.85 and 1.3 s. Rows with movement 1 or 3 keep moving
// while they fire.
bool aimedSpread(Boss& boss, const BossFrame& frame)
{
    const int movement = boss.info().movement;
    if (movement == 1 || movement == 3)
        boss.moveStep(movement, frame.dt, frame.speed, frame.target, frame.distance, *frame.level, *frame.rng);
    // Set after the move step, so the boss faces its target whatever that step did to the yaw.
    boss.yaw = stableAtan2(frame.offset.x, frame.offset.z);
    if (boss.stepTimer <= 0.0f && boss.attackTime > 0.4f && boss.attackStep < 3)
    {
        const Vec3 centre = boss.bodyCentre();
        const float base = stableAtan2(frame.offset.x, frame.offset.z);
        // Height to gain per unit of distance, aimed 0.6 above the target's position. A target
        // point 2 below the body centre at distance 8 gives -0.25. The floor of 1 prevents a
        // division by zero and an extreme slope at close range.
        const float slope = (frame.target.y + 0.6f - centre.y) / std::max(frame.distance, 1.0f);
        for (int j = -1; j <= 1; ++j)
        {
            const float a = base + 0.22f * static_cast<float>(j);
            // Normalizing after the slope is added keeps the speed at pace + 10, however steep the
            // shot is.
            Shot shot = makeShot(boss, centre, normalize({std::sin(a), slope, std::cos(a)}) * (boss.pace + 10.0f));
            shot.streak = boss.index == 12 ? 0 : 1;
            frame.shots->push_back(shot);
        }
        boss.events.push_back(EventVolley);
        boss.attackStep += 1;
        boss.stepTimer = 0.45f;
    }
    return boss.attackTime > 1.8f;
}

// attackStep is 0 before take-off, 1 in the air and 2 once landed. The clock picks the phase in
// the air, but landing is decided by the lift.
bool leapAndSlam(Boss& boss, const BossFrame& frame)
{
    const float dt = frame.dt;
    if (boss.attackStep == 0)
    {
        // The spot is stored once, so the rise heads for where the target was at the start and
        // moving away pays off.
        boss.target = frame.target;
        boss.attackStep = 1;
        boss.events.push_back(EventCue);
    }
    if (boss.attackTime < 0.7f)
    {
        boss.lift = approach(boss.lift, 5.5f, 12.0f * dt);
        boss.moveToward(boss.target, 2.5f * frame.speed, dt, *frame.level);
    }
    else if (boss.attackTime < 0.9f)
    {
        // For the last 0.2 s before the drop the boss corrects slowly toward the target's present
        // place, with its lift unchanged.
        boss.moveToward(frame.target, 1.5f * frame.speed, dt, *frame.level);
    }
    else if (boss.attackStep == 1)
    {
        // The landing test needs the lift to arrive at exactly 0. From 5.5 at 30 per second the
        // fall takes about 0.18 s.
        boss.lift = approach(boss.lift, 0.0f, 30.0f * dt);
        if (boss.lift <= 0.0f)
        {
            // Leaving step 1 here makes the ring and the impact event happen once per leap.
            boss.attackStep = 2;
            boss.rings.push_back({{boss.position.x, floorOf(frame), boss.position.z}, boss.size(),
                                  boss.pace + 8.5f, 1.9f});
            boss.events.push_back(EventImpact);
        }
    }
    // Time alone is not enough: the boss must have landed too, so the attack cannot end with it
    // still in the air.
    return boss.attackStep == 2 && boss.attackTime > 1.6f;
}

// Step 0 turns with the target for 0.7 s, step 1 rushes in a straight line and step 2 rests for
// 0.5 s on the step timer.
bool dash(Boss& boss, const BossFrame& frame)
{
    if (boss.info().movement == 1)
        boss.lift = approach(boss.lift, 0.6f, 10.0f * frame.dt);
    if (boss.attackStep == 0)
    {
        boss.yaw = stableAtan2(frame.offset.x, frame.offset.z);
        if (boss.attackTime > 0.7f)
        {
            boss.attackStep = 1;
            // The direction is fixed at launch, so the rush can be sidestepped. At zero distance
            // it is a zero vector instead of a division by zero, and the boss stays in place until
            // the time limit.
            boss.dashDir = frame.distance > 0.0f ? frame.offset / frame.distance : Vec3{};
            boss.events.push_back(EventDash);
        }
    }
    else if (boss.attackStep == 1)
    {
        const float speed = 2.0f * boss.pace + 15.0f;
        const Vec3 next = boss.position + boss.dashDir * (speed * frame.dt);
        const Vec3& centre = frame.level->arenaCentre;
        const float reach = frame.level->arenaRadius - 1.5f;
        // The next position is tested before it is taken, so the rush never carries the boss past
        // 1.5 short of the arena's edge. The time limit allows about 1.2 s of rushing, some 20
        // units at pace 1.
        if (std::hypot(next.x - centre.x, next.z - centre.z) > reach || boss.attackTime > 1.9f)
        {
            boss.attackStep = 2;
            boss.stepTimer = 0.5f;
            boss.events.push_back(EventImpact);
        }
        else
        {
            boss.position = next;
        }
    }
    return boss.attackStep == 2 && boss.stepTimer <= 0.0f;
}

// Drops up to seven circles, one every 0.28 s. The first is right on the target, and the later
// ones are scattered up to 2.5 from it on each axis.
bool fallingCircles(Boss& boss, const BossFrame& frame)
{
    if (boss.info().movement == 1)
        boss.moveStep(1, frame.dt, frame.speed, frame.target, frame.distance, *frame.level, *frame.rng);
    if (boss.stepTimer <= 0.0f && boss.attackStep < 7)
    {
        // Both draws are made even for the first circle, which ignores them, so every circle uses
        // the same number of random values. Changing their count or order changes all later draws
        // from this generator.
        const float oz = 5.0f * unitDraw(*frame.rng) - 2.5f;
        const float ox = 5.0f * unitDraw(*frame.rng) - 2.5f;
        const Vec3 point = boss.attackStep == 0 ? frame.target : frame.target + Vec3{ox, 0.0f, oz};
        boss.slams.push_back({clampIntoArena(point, *frame.level), 1.1f, 0.35f});
        boss.attackStep += 1;
        boss.stepTimer = 0.28f;
        if (boss.index == 6)
            boss.events.push_back(EventWarning);
    }
    return boss.attackTime > 2.6f;
}

bool seekerShots(Boss& boss, const BossFrame& frame)
{
    if (boss.attackStep == 0 && boss.attackTime > 0.4f)
    {
        // Two seekers, plus one above pace 1.3 and one above size 2.0: pace 1.45 with size 2.2
        // gives four.
        const int count = 2 + (boss.pace > 1.3f ? 1 : 0) + (boss.size() > 2.0f ? 1 : 0);
        const float height = boss.bodyCentre().y;
        for (int i = 0; i < count; ++i)
        {
            const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(count);
            const Vec3 from{boss.position.x + 1.2f * std::sin(a), height, boss.position.z + 1.2f * std::cos(a)};
            // The shots leave outward and slightly upward at 4.5 in total, about 4.2 along the
            // ground and 1.7 up, before homing matters.
            Shot shot = makeShot(boss, from, normalize({std::sin(a), 0.4f, std::cos(a)}) * 4.5f);
            shot.life = 4.5f;
            shot.radius = 0.45f;
            shot.homing = true;
            frame.shots->push_back(shot);
        }
        boss.events.push_back(EventVolley);
        boss.attackStep = 1;
    }
    return boss.attackTime > 1.2f;
}

// Places its beams once, then lasts as long as the boss has beams. Chains from updateBossMagic go
// into the same list, so the attack waits for those as well.
bool sweepingBeams(Boss& boss, const BossFrame& frame)
{
    if (boss.attackStep == 0)
    {
        const int count = boss.index == 7 || boss.index == 9 || boss.index == 19 ? 2 : 1;
        // Drawn once for the whole attack, so a pair of beams turns the same way and stays
        // opposite.
        const float sign = unitDraw(*frame.rng) < 0.5f ? 1.0f : -1.0f;
        const float base = stableAtan2(frame.offset.x, frame.offset.z);
        for (int i = 0; i < count; ++i)
        {
            // The first beam starts a quarter turn from the target and the second half a turn
            // further on, so neither begins on top of it.
            boss.beams.push_back({boss.position, base + pi / 2.0f + static_cast<float>(i) * pi,
                                  (0.15f * boss.pace + 1.5f) * sign, frame.level->arenaRadius, 0.9f, 3.4f});
        }
        boss.attackStep = 1;
        boss.events.push_back(EventWarning);
    }
    return boss.beams.empty();
}

Enemy makeMinion(const Boss& boss, float angle, const BossFrame& frame)
{
    const float reach = boss.size() + 1.5f;
    const Vec3 point = clampIntoArena(
        {boss.position.x + reach * std::sin(angle), 0.0f, boss.position.z + reach * std::cos(angle)},
        *frame.level);
    Enemy minion;
    minion.kind = 4;
    minion.pos = point;
    minion.home = point;
    minion.anim = unitDraw(*frame.rng);
    minion.platform = frame.level->arenaPlatform;
    minion.alive = true;
    minion.size = 0.5f;
    minion.group = -1;
    minion.hp = 1;
    return minion;
}

// Adds up to three minions, fanned 1.2 rad apart around the boss's yaw, while fewer than five of
// kind 4 are alive. With three alive it adds two; with five it adds none but still takes its time.
bool summon(Boss& boss, const BossFrame& frame)
{
    if (boss.attackStep == 0)
    {
        int alive = 0;
        for (const Enemy& enemy : *frame.enemies)
            alive += enemy.alive && enemy.kind == 4 ? 1 : 0;
        for (int k = 0; k < 3 && k + alive < 5; ++k)
            frame.enemies->push_back(makeMinion(boss, boss.yaw + static_cast<float>(k - 1) * 1.2f, frame));
        boss.events.push_back(EventSummon);
        boss.attackStep = 1;
    }
    return boss.attackTime > 1.1f;
}

// Fades out, moves while unseen, fades in, then fires eight shots and ends in that same frame.
// Each fade takes about a third of a second.
bool vanish(Boss& boss, const BossFrame& frame)
{
    const float dt = frame.dt;
    if (boss.attackStep == 0)
    {
        boss.visibility = std::max(boss.visibility - 3.0f * dt, 0.0f);
        if (boss.visibility <= 0.0f)
        {
            boss.position = boss.pickArenaPoint(5.0f, frame.target, *frame.level, *frame.rng);
            boss.attackStep = 1;
            boss.events.push_back(EventVanish);
        }
    }
    else if (boss.attackStep == 1)
    {
        boss.visibility = std::min(boss.visibility + 3.0f * dt, 1.0f);
        if (boss.visibility >= 1.0f)
            boss.attackStep = 2;
    }
    else if (boss.attackStep == 2)
    {
        for (int i = 0; i < 8; ++i)
        {
            const float a = static_cast<float>(i) * 2.0f * pi / 8.0f;
            const Vec3 from{boss.position.x + std::sin(a), floorOf(frame) + 0.9f, boss.position.z + std::cos(a)};
            frame.shots->push_back(makeShot(boss, from, around(a) * 7.0f));
        }
        boss.events.push_back(EventVolley);
        boss.attackStep = 3;
    }
    // Recomputed every frame from the visibility. The attack ends fully visible, so it never
    // leaves the boss intangible.
    boss.intangible = boss.visibility < 0.5f;
    return boss.attackStep == 3;
}

bool eruptions(Boss& boss, const BossFrame& frame)
{
    if (boss.attackStep == 0)
    {
        boss.orbs.push_back({clampIntoArena(frame.target, *frame.level), 1.8f, 1.1f, 0.6f});
        // Pace 1.0 gives five more, six orbs in all with the one on the target.
        const int more = 4 + static_cast<int>(std::floor(1.5f * boss.pace));
        for (int i = 0; i < more; ++i)
        {
            const Vec3 point = boss.pickArenaPoint(2.5f, frame.target, *frame.level, *frame.rng);
            boss.orbs.push_back({point, 1.8f, 1.1f + 0.5f * unitDraw(*frame.rng), 0.6f});
        }
        boss.attackStep = 1;
        boss.events.push_back(EventCue);
    }
    return boss.attackTime > 2.2f;
}
}

// Runs exactly one attack function per call. They keep their progress in the boss's attackStep,
// attackTime and stepTimer, so a new attack must start with attackStep at 0 or its opening is
// skipped.
bool updateBossAttack(Boss& boss, const BossFrame& frame)
{
    switch (boss.attack)
    {
    case 0:
        return ringBurst(boss, frame);
    case 1:
        return aimedSpread(boss, frame);
    case 2:
        return leapAndSlam(boss, frame);
    case 3:
        return dash(boss, frame);
    case 4:
        return fallingCircles(boss, frame);
    case 5:
        return seekerShots(boss, frame);
    case 6:
        return sweepingBeams(boss, frame);
    case 7:
        return summon(boss, frame);
    case 8:
        return vanish(boss, frame);
    case 9:
        return eruptions(boss, frame);
    default:  // a kind outside the table does nothing and ends at once
        return true;
    }
}
