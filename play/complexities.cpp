// Complexities in play: the crossing's pendulum timelines (held in step,
// stirred, settled), discovery, the knots' own swing and trails, breaking
// knots by touch or spell, destruction and the drift meter. Drawing is in
// render/challenge_props.cpp.
#include "core/game.hpp"
#include "play/controller.hpp"
#include "play/puzzles.hpp"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float fadeSeconds = 1.6f;       // a destroyed Complexity shrinks away this long
constexpr double crossingGravity = 7.0;   // pendulums of the crossing and the knots
constexpr double settledDamping = 3.2;    // a settled crossing comes to rest
constexpr int crossingSubsteps = 4;       // each of dt/8: half the world time in all
const char* const ozz = "Warden Ozz";

// Ids are tested as signed ints before the cast to size_t, because a negative id would otherwise
// turn into a huge index.
bool validPendulum(const Level& level, int id)
{
    return id >= 0 && id < static_cast<int>(level.pendulums.size());
}

// Full within 16 of the centre, nothing beyond 42, faded while it shrinks.
float nearness(const Complexity& complexity, Vec3 player)
{
    if (!complexity.discovered)
        return 0.0f;
    // fade starts at fadeSeconds and counts down to 0, so a Complexity with 0.8 left weighs 0.5.
    const float weight = complexity.destroyed ? std::max(complexity.fade, 0.0f) / fadeSeconds : 1.0f;
    const float d = length(player - complexity.centre);
    // A discovered, unbroken Complexity 29 away gives 1 - 13/26 = 0.5; the clamp covers both ends
    // of the ramp.
    return weight * std::clamp(1.0f - (d - 16.0f) / 26.0f, 0.0f, 1.0f);
}

// Copies the motion state of one timeline and leaves lastSine alone, so a pendulum that is
// overwritten still detects its own ticks.
void copyTimeline(Pendulum& to, int toTimeline, const Pendulum& from, int fromTimeline)
{
    const auto t = static_cast<std::size_t>(toTimeline);
    const auto f = static_cast<std::size_t>(fromTimeline);
    to.theta1[t] = from.theta1[f];
    to.theta2[t] = from.theta2[f];
    to.omega1[t] = from.omega1[f];
    to.omega2[t] = from.omega2[f];
}

bool groundedOn(const CharacterState& p, int platform)
{
    return platform >= 0 && p.grounded && p.platform == platform;
}

// The attack a knot gives way to, in the order they are tried; 0 none, 5 a stomp.
int knotAttack(const CharacterState& p, float knotHeight)
{
    if (p.spinTime > 0.0f)
        return 1;
    if (p.dashTime > 0.0f && p.dashHurts)
        return 2;
    if (p.slamPending)
        return 3;
    if (p.groundPounding)
        return 4;
    // Falling alone is not a stomp: the feet must also be above the knot's centre, less a margin
    // of 0.2. With the knot at height 10, feet at 9.9 stomp it, while feet at 9.7 count as a bare
    // touch.
    if (p.velocity.y < -1.0f && p.position.y > knotHeight - 0.2f)
        return 5;
    return 0;
}
}

void ZentTimewheel::updateComplexities(float worldDt)
{
    countDownHudNote(HudNote::ComplexityBanner, worldDt);

    const Vec3 first = localPlayers[0].state.position;
    float goal = 0.0f;
    for (const Complexity& complexity : level.complexities)
        goal = std::max(goal, nearness(complexity, first));
    // Eases toward the strongest nearness at a rate of 2 per second, so a frame of 0.016 s closes
    // 3.2% of the gap. The min stops a frame longer than half a second from overshooting the goal.
    chapterPlay.complexityNear += (goal - chapterPlay.complexityNear) * std::min(2.0f * worldDt, 1.0f);

    for (Complexity& complexity : level.complexities)
        discoverComplexity(complexity, worldDt);
    for (Complexity& complexity : level.complexities)
        updateCrossing(complexity, worldDt);
}

// The crossing: held in step while player 1 waits on the start platform,
// split a hair apart when it leaves, damped and in step again once settled.
void ZentTimewheel::updateCrossing(Complexity& complexity, float dt)
{
    const CharacterState& lead = localPlayers[0].state;
    const bool held = !complexity.settled && groundedOn(lead, complexity.startPlatform);
    if (held)
    {
        // Clearing stirred as well as the clock lets the crossing be split afresh the next time
        // player 1 leaves the start platform.
        complexity.clock = 0.0f;
        complexity.stirred = false;
    }
    else
    {
        complexity.clock += dt;
        if (!complexity.settled && !complexity.stirred && !complexity.pendulums.empty())
        {
            // Set before the loop and tested above, so the offsets go in once per departure and do
            // not pile up frame after frame.
            complexity.stirred = true;
            for (std::size_t i = 0; i < complexity.pendulums.size(); ++i)
            {
                if (!validPendulum(level, complexity.pendulums[i]))
                    continue;
                Pendulum& pendulum = level.pendulums[static_cast<std::size_t>(complexity.pendulums[i])];
                // The offset grows with the pendulum's place in the list and with the timeline:
                // the third pendulum's last timeline gets 2 * 5e-6 + 3 * 4e-6 = 2.2e-5 radians. A
                // double pendulum is chaotic, so such tiny differences grow into visibly separate
                // swings.
                for (int k = 0; k < 4; ++k)
                    pendulum.theta1[static_cast<std::size_t>(k)] += static_cast<double>(i) * 5e-6 + k * 4e-6;
            }
        }
    }
    // Decided before the step, so damping starts in the same frame that player 1 lands on the end
    // platform. Nothing in this function clears settled again.
    if (!complexity.settled && groundedOn(lead, complexity.endPlatform))
        complexity.settled = true;
    // The pendulums move first, so the hurt and tick tests below see this frame's positions. A
    // settled crossing skips both tests.
    stepCrossing(complexity, held, dt);
    if (complexity.settled)
        return;
    hurtFromBobs(complexity);
    tickPendulums(complexity, lead.position);
}

// Advances the pendulums of one crossing. In step, just timeline 0 is integrated and then copied
// over the other three; stirred, the four timelines run on independently without damping.
void ZentTimewheel::stepCrossing(Complexity& complexity, bool held, float dt)
{
    const bool oneTimeline = held || complexity.settled;
    const double damping = complexity.settled ? settledDamping : 0.0;
    const double step = static_cast<double>(dt) / 8.0;
    Pendulum* leader = nullptr;
    for (int id : complexity.pendulums)
    {
        if (!validPendulum(level, id))
            continue;
        Pendulum& pendulum = level.pendulums[static_cast<std::size_t>(id)];
        for (int s = 0; s < crossingSubsteps; ++s)
            for (int k = 0; k < (oneTimeline ? 1 : 4); ++k)
                pendulum.step(k, step, crossingGravity, damping);
        // While held, a later pendulum takes over the leader's freshly stepped state, so the whole
        // row swings as one. A settled crossing skips this, and each pendulum comes to rest from
        // its own angles.
        if (held && leader)
            copyTimeline(pendulum, 0, *leader, 0);
        // The first pendulum with a valid id leads. It is chosen after the copy above, so it is
        // not copied onto itself.
        if (!leader)
            leader = &pendulum;
        // Must come after the copy from the leader, otherwise timelines 1 to 3 would keep this
        // pendulum's own state instead of the shared one.
        if (oneTimeline)
            for (int k = 1; k < 4; ++k)
                copyTimeline(pendulum, k, pendulum, 0);
    }
}

// Every local player whose body comes near a swinging bob is hurt by it.
void ZentTimewheel::hurtFromBobs(const Complexity& complexity)
{
    for (int id : complexity.pendulums)
    {
        if (!validPendulum(level, id))
            continue;
        // Timeline 0 is the one that can hurt; the bobs of the other three timelines are not
        // tested.
        const Vec3 bob = level.pendulums[static_cast<std::size_t>(id)].bobPosition(0);
        for (int i = 0; i < localPlayerCount(); ++i)
        {
            if (length(bodyPoint(localPlayers[i].state) - bob) >= 1.7f)
                continue;
            // hurtPlayer takes no player, so player i is made current for the rest of this loop
            // pass.
            const CurrentCharacter current(*this, i);
            hurtPlayer(bob);
        }
    }
}

// The upper rod ticks as it swings through the vertical, near player 1 only;
// later pendulums keep quiet until the crossing is stirred.
void ZentTimewheel::tickPendulums(const Complexity& complexity, Vec3 lead)
{
    for (std::size_t i = 0; i < complexity.pendulums.size(); ++i)
    {
        const int id = complexity.pendulums[i];
        if (!validPendulum(level, id))
            continue;
        Pendulum& pendulum = level.pendulums[static_cast<std::size_t>(id)];
        const float sine = static_cast<float>(std::sin(pendulum.theta1[0]));
        // The sine of the angle changes sign both straight down and straight up, so a rod going
        // over the top ticks too.
        const bool crossed = (sine < 0.0f) != (pendulum.lastSine < 0.0f);
        const bool near = validPlatform(level, pendulum.platform) &&
                          horizontalDistance(level.platforms[static_cast<std::size_t>(pendulum.platform)].pos, lead) <= 45.0f;
        // While held, the pendulums cross together, so the first one rings for the row. The id
        // sets the pitch in twelve steps: id 14 gives 0.8 + 0.05 * 2 = 0.9.
        if (crossed && near && (i == 0 || complexity.stirred))
            playSound(Sfx::Bell, 0.8f + 0.05f * static_cast<float>(id % 12));
        // Stored even when no bell rang; a stale sign would cause a false tick once player 1 comes
        // near or the crossing is stirred.
        pendulum.lastSine = sine;
    }
}

void ZentTimewheel::discoverComplexity(Complexity& complexity, float dt)
{
    const Vec3 lead = localPlayers[0].state.position;
    // Discovery is up to player 1 and tests a cylinder, 38 across the ground and 25 up or down, so
    // passing far above or below does not count.
    if (!complexity.discovered && !complexity.destroyed && horizontalDistance(lead, complexity.centre) < 38.0f &&
        std::fabs(lead.y - complexity.centre.y) < 25.0f)
    {
        complexity.discovered = true;
        pushRadio(ozz, "There it is! A Complexity: hundreds of timelines a hair apart, all tangling together. "
                       "Break its eight glowing knots!");
        logEvent("complexity discovered");
    }
    if (!complexity.discovered)
        return;
    if (complexity.destroyed)
    {
        // A destroyed Complexity just shrinks: its knots stop swinging, leave no trail and can no
        // longer be touched.
        complexity.fade = std::max(complexity.fade - dt, 0.0f);
        return;
    }

    // Every unbroken strand swings on by itself and leaves its trail.
    const double step = static_cast<double>(dt) / 4.0;
    for (Knot& knot : complexity.knots)
    {
        if (knot.broken)
            continue;
        // Two steps of dt/4 advance the knots by half the world time, the same pace as the
        // crossing's pendulums.
        for (int s = 0; s < 2; ++s)
            stepDoublePendulum(knot.theta1, knot.theta2, knot.omega1, knot.omega2, complexity.length1,
                               complexity.length2, step, crossingGravity);
        // The trail is a ring buffer. The clamp keeps the write below in bounds, and once
        // trailCount reaches KnotTrailLength the head points at the oldest entry, which is
        // overwritten next.
        knot.trailHead = std::clamp(knot.trailHead, 0, KnotTrailLength - 1);
        knot.trail[static_cast<std::size_t>(knot.trailHead)] = complexity.knotPosition(knot);
        knot.trailHead = (knot.trailHead + 1) % KnotTrailLength;
        knot.trailCount = std::min(knot.trailCount + 1, KnotTrailLength);
    }
    // Runs after the swing so that touches are tested against the knots' new positions.
    touchKnots(complexity);
}

// Attacks break a knot; a bare touch hurts. One player breaks it at most.
void ZentTimewheel::touchKnots(Complexity& complexity)
{
    for (Knot& knot : complexity.knots)
    {
        // destroyed is tested again for each knot, because breaking the last one in this loop
        // destroys the Complexity.
        if (!knot.breakable || knot.broken || complexity.destroyed)
            continue;
        const Vec3 at = complexity.knotPosition(knot);
        for (int i = 0; i < localPlayerCount(); ++i)
        {
            CharacterState& p = localPlayers[i].state;
            if (p.respawnDelay > 0.0f || length(bodyPoint(p) - at) > 1.6f)
                continue;
            const CurrentCharacter current(*this, i);
            const int attack = knotAttack(p, at.y);
            if (attack == 0)
            {
                hurtPlayer(at);
                // The hurt player does not use up the knot: the next player may still break it in
                // the same frame.
                continue;
            }
            // A stomp bounces the player off the knot; the other attacks keep their speed.
            if (attack == 5)
                p.velocity.y = 9.0f;
            breakKnot(complexity, knot, hero);
            break;
        }
    }
}

// Shared by touches and by breakKnotsNear. The test at the top makes knotsLeft drop at most once
// per knot, whoever calls.
void ZentTimewheel::breakKnot(Complexity& complexity, Knot& knot, int heroIndex)
{
    if (!knot.breakable || knot.broken || complexity.destroyed)
        return;
    knot.broken = true;
    complexity.knotsLeft -= 1;
    spawnParticles(complexity.knotPosition(knot), sf::Color::White, 24, 8.0f, 0.14f, true);
    playSound(Sfx::Bell, 1.5f);
    playSound(Sfx::HeavyHit, 1.0f);
    // The max keeps a stronger flash that is already running.
    screenFlash = std::max(screenFlash, 0.12f);
    if (complexity.knotsLeft == 7)
        pushRadio(heroRow(heroIndex).name, "Got one! The whole thing just flickered!");
    else if (complexity.knotsLeft == 4)
        pushRadio(ozz, "Halfway there! It's coming apart at the seams!");
    else if (complexity.knotsLeft == 1)
        pushRadio(ozz, "One knot left!");
    logEvent("knot broken: " + std::to_string(complexity.knotsLeft) + " left");
    // Last, so the knot's own effects and log entry come before those of the destruction.
    if (complexity.knotsLeft <= 0)
        destroyComplexity(complexity);
}

void ZentTimewheel::destroyComplexity(Complexity& complexity)
{
    complexity.destroyed = true;
    complexity.fade = fadeSeconds;
    hudTimers.complexityBanner = 4.0f;
    playSound(Sfx::Fanfare, 1.0f);
    playSound(Sfx::Boom, 1.0f);
    screenFlash = 0.6f;
    spawnParticles(complexity.centre, sf::Color::White, 60, 14.0f, 0.3f, true);
    // The way on is opened by waking the exit steps; ids without a platform are skipped.
    for (int id : complexity.exitSteps)
    {
        if (!validPlatform(level, id))
            continue;
        Platform& step = level.platforms[static_cast<std::size_t>(id)];
        step.dormant = false;
        step.dip = 1.0f;
    }

    // Every local player earns the reward; whoever was current stays current.
    for (int i = 0; i < localPlayerCount(); ++i)
    {
        const CurrentCharacter current(*this, i);
        addMastery(100);
    }

    pushRadio(ozz, "Complexity destroyed! This era's timeline is whole again. The way on is rising.");
    const int choice = routeChoice();
    if (choice == 1)
        pushRadio("Elder Sl", "Well struck. Every branch you saved there gets to grow properly now.");
    else if (choice == 2)
        pushRadio("Hunter Vex", "Clean work. The Mainline holds a little tighter.");
    logEvent("complexity destroyed");
}

// Breaks up to max knots closer than radius to the point, in list order rather than nearest first,
// and returns how many broke. Undiscovered Complexities are left alone.
int ZentTimewheel::breakKnotsNear(const Vec3& point, float radius, int max)
{
    int broken = 0;
    for (Complexity& complexity : level.complexities)
    {
        if (!complexity.discovered || complexity.destroyed)
            continue;
        for (Knot& knot : complexity.knots)
        {
            // Leaves the knot loop alone. The outer loop goes on, so a Complexity destroyed here
            // does not stop the next one from losing knots while the count is below max.
            if (broken >= max || complexity.destroyed)
                break;
            if (!knot.breakable || knot.broken || length(complexity.knotPosition(knot) - point) >= radius)
                continue;
            breakKnot(complexity, knot, hero);
            ++broken;
        }
    }
    return broken;
}

// How far the crossing's timelines have drifted apart, on a log scale:
// 0 up to a spread of 10^-4.5 radians, 1 from one radian on.
float ZentTimewheel::complexityMeter(const Complexity& complexity) const
{
    const Pendulum* leader = nullptr;
    // The tiny floor keeps log10 away from zero when the timelines are identical; it yields a
    // negative value that the clamp turns into 0.
    double spread = 1e-12;
    for (int id : complexity.pendulums)
    {
        if (!validPendulum(level, id))
            continue;
        const Pendulum& pendulum = level.pendulums[static_cast<std::size_t>(id)];
        if (!leader)
            leader = &pendulum;
        const double a = pendulum.theta1[0];
        const double b = pendulum.theta2[0];
        // Measures two kinds of drift: this pendulum against the leader, and below, its other
        // timelines against its own timeline 0. The largest sum of both angle differences wins.
        spread = std::max(spread, std::fabs(a - leader->theta1[0]) + std::fabs(b - leader->theta2[0]));
        for (std::size_t k = 1; k < 4; ++k)
            spread = std::max(spread, std::fabs(pendulum.theta1[k] - a) + std::fabs(pendulum.theta2[k] - b));
    }
    if (!leader)
        return 0.0f;
    // A spread of 0.01 gives (-2 + 4.5) / 4.5, about 0.56. The largest gap between timelines at
    // the moment of stirring, 1.2e-5, still reads 0.
    return std::clamp(static_cast<float>((std::log10(spread) + 4.5) / 4.5), 0.0f, 1.0f);
}
