// The character controller: one step of the current character from its input
// (timers, platform carry, jumps, spin and ground pound, super form, run,
// dash, gravity, landing, era hazards and falling out). Abilities, collision
// and rails have files of their own.
#include "play/controller.hpp"

#include "core/game.hpp"
#include "core/maths.hpp"
#include "core/stable_math.hpp"
#include "play/camera.hpp"
#include "render/colour.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr float coyoteWindow = 0.12f;   // seconds a jump still works after leaving a ledge
constexpr float bufferWindow = 0.13f;   // seconds a jump press waits for the ground
// So low that the water and lava tests fail at any normal height, which spares them a separate
// case for other eras.
constexpr float noLevel = -1000.0f;     // tide or lava level of eras without one
constexpr float moveDeadZone = 0.05f;   // a wish this weak or weaker is no move at all

// Step 1: the timers of the body.
void updateTimers(ZentTimewheel& game, CharacterState& p, float dt)
{
    // The toast is shared by the players, so it is counted down during the first character's
    // update alone; otherwise it would run out faster with more players.
    if (game.activeIndex == 0)
        game.countDownHudNote(HudNote::MasteryToast, dt);
    countDown(p.hurtTime, dt);
    countDown(p.spinTime, dt);
    countDown(p.spinCooldown, dt);
    countDown(p.afterimageTime, dt);
    countDown(p.shockwaveTime, dt);
    const float mastery = p.masteryLevel >= 25 ? 1.6f : 1.0f;
    const float bond = game.progress().relations[2] >= 3 ? 1.2f : 1.0f;
    // The bonuses speed up the clock instead of shortening the cooldown. Both together give 1.6 *
    // 1.2 = 1.92, so a cooldown of 10 s is over in about 5.2 s.
    countDown(p.abilityCooldown, dt * mastery * bond);
    // An air jump sets flipTime to 1, so at four times the speed the flip lasts a quarter of a
    // second.
    countDown(p.flipTime, 4.0f * dt);
    // Decay by a power of dt does not depend on the frame rate: after half a second about 3% of
    // the squash is left, however many frames that took.
    p.squash *= std::pow(0.001f, dt);
}

// Step 2: grounded positions every 0.1 s for the rewind ability.
void updateHistory(CharacterState& p, float dt)
{
    p.historyTimer += dt;
    if (p.historyTimer > 0.1f)
    {
        // The timer restarts in the air too, where the sample is dropped, so the history holds
        // nothing but ground positions.
        p.historyTimer = 0.0f;
        if (p.grounded)
            p.history.push_back(p.position);
    }
    // At most one position is added per call, so removing one, the oldest at the front, is enough
    // to hold the cap.
    if (p.history.size() > static_cast<std::size_t>(historyCap))
        p.history.erase(p.history.begin());
}

// Step 3: a platform carries what stands on it, and a spinning one turns it.
void carryOnPlatform(const Level& level, CharacterState& p)
{
    if (!p.grounded || p.platform < 0 || p.platform >= static_cast<int>(level.platforms.size()))
        return;
    const Platform& platform = level.platforms[p.platform];
    // The platform has already moved this frame; its step from prevPos is added to the character's
    // position, not to its velocity.
    p.position += platform.pos - platform.prevPos;
    if (platform.kind == KindSpin)
    {
        const float a = platform.spin - platform.prevSpin;
        // Both offsets are read before either coordinate is written, since each new coordinate
        // needs the two old ones. A quarter turn takes an offset of (1, 0) to (0, -1), and facing
        // turns by the same angle.
        const float dx = p.position.x - platform.pos.x;
        const float dz = p.position.z - platform.pos.z;
        p.position.x = platform.pos.x + dz * std::sin(a) + dx * std::cos(a);
        p.position.z = platform.pos.z + dz * std::cos(a) - dx * std::sin(a);
        p.facing += a;
    }
}

// Step 4: the wish direction relative to the camera.
PlayerWish makeWish(const PlayerInput& in, float cameraYaw, float facing)
{
    PlayerWish wish;
    const float s = std::sin(cameraYaw);
    const float c = std::cos(cameraYaw);
    // At yaw 0, moveY points along +z and moveX along -x. The length may exceed 1 on a diagonal,
    // so strength is capped below and diagonal running is no faster.
    wish.move = Vec3{in.moveY * s - in.moveX * c, 0.0f, in.moveY * c + in.moveX * s};
    const float magnitude = length(wish.move);
    wish.strength = std::min(magnitude, 1.0f);
    if (wish.strength > moveDeadZone && magnitude > 1e-6f)
        wish.dir = wish.move / magnitude;
    // Aiming needs a firmer push than moving. At 0.2 or less the facing is used, so abilities
    // still get a direction while the character stands still.
    wish.aim = wish.strength > 0.2f ? wish.dir : dirFromYaw(facing);
    return wish;
}

// Whether the move axes are held beyond the dead zone.
bool movesHeld(const PlayerInput& in)
{
    return std::sqrt(in.moveX * in.moveX + in.moveY * in.moveY) > moveDeadZone;
}

// Step 5: the tide of the water era.
void updateWater(ZentTimewheel& game, CharacterState& p)
{
    // The sine moves the tide between -4.5 and 0.1.
    const float tide = game.level.era == 2 ? 2.3f * std::sin(0.45f * game.level.time) - 2.2f : noLevel;
    const bool wet = p.position.y + 0.5f < tide;
    // A change in either direction splashes, at the surface and not at the character's height.
    if (wet != p.inWater)
    {
        game.playSound(Sfx::Splash, 1.0f);
        game.spawnParticles({p.position.x, tide, p.position.z}, rgb(200, 240, 255), 10, 4.0f, 0.14f, true);
    }
    p.inWater = wet;
}

// Step 6: Golden Flight and its meter.
void updateFlight(ZentTimewheel& game, CharacterState& p, int kind)
{
    const PlayerInput& in = game.input;
    // Flight is decided afresh every frame, so letting go of the key, an empty meter, water, a
    // rail or a pending respawn ends it at once.
    if (kind == AbilityGoldenWings && in.flightHeld && p.flightMeter > 0.0f && p.respawnDelay <= 0.0f &&
        !p.inWater && p.rail < 0)
    {
        p.flying = true;
        return;
    }
    p.flying = false;
}

void updateFlightMeter(const PlayerInput& in, CharacterState& p, float dt)
{
    // The meter drains by 1 per second in flight and refills by 1.5 on the ground, up to 3.5. That
    // is 3.5 s of flight, regained from empty in about 2.3 s. In the air without flying it stays
    // as it is.
    if (p.flying)
    {
        // The flight key alone does not leave the ground; jump lifts off, and until then the meter
        // refills.
        if (p.grounded && in.jumpHeld)
        {
            setAirborne(p);
            p.velocity.y = std::max(p.velocity.y, 6.0f);
            p.flightMeter = std::max(p.flightMeter - dt, 0.0f);
        }
        else if (p.grounded)
        {
            p.flightMeter = std::min(p.flightMeter + 1.5f * dt, 3.5f);
        }
        else
        {
            p.flightMeter = std::max(p.flightMeter - dt, 0.0f);
        }
    }
    else if (p.grounded)
    {
        p.flightMeter = std::min(p.flightMeter + 1.5f * dt, 3.5f);
    }
}

// Step 9: the air jump a press in the air gives; false when none is left.
bool airJump(ZentTimewheel& game, CharacterState& p, const Hero& hero)
{
    const bool master = p.masteryLevel >= 20;
    const Vec3 body = bodyPoint(p);
    // Comes before the ability switch: in water a press is a swim stroke for every hero and uses
    // up no air jump.
    if (p.inWater)
    {
        p.velocity.y = 7.0f;
        game.playSound(Sfx::Splash, 1.4f);
        return true;
    }
    switch (hero.ability)
    {
    case AbilityWings:
        if (p.airJumps >= (master ? 5 : 4))
            return false;
        p.velocity.y = 9.5f;
        p.airJumps += 1;
        p.flipTime = 1.0f;
        game.playSound(Sfx::Flap, 1.0f);
        return true;
    case AbilityGoldenWings:
        if (p.airJumps >= (master ? 4 : 3))
            return false;
        p.velocity.y = 12.0f;
        p.airJumps += 1;
        p.flipTime = 1.0f;
        game.playSound(Sfx::Flap, 0.8f);
        game.spawnParticles(body, rgb(255, 215, 0), 6, 3.0f, 0.14f, true);
        return true;
    case AbilityGustJump:
        if (p.abilityHops >= (master ? 3 : 2))
            return false;
        // The first hop is stronger than the ones after it.
        p.velocity.y = p.abilityHops == 0 ? 11.5f : 10.5f;
        p.abilityHops += 1;
        game.playSound(Sfx::NoiseWhoosh, 1.3f);
        game.spawnParticles(body, rgb(220, 235, 255), 10, 3.0f, 0.14f, true);
        return true;
    case AbilityGlide:
        // A glider gets no jump from a press. Returning false also keeps the press buffered, so it
        // can still become a jump on landing.
        return false;
    default:
        // The extra air move of mastery level 20, once per airtime.
        if (!master || p.airDashUsed || p.groundPounding)
            return false;
        // resetAirMoves does not clear this flag; onLanding does so itself.
        p.airDashUsed = true;
        p.velocity.y = 0.85f * hero.jumpSpeed;
        game.playSound(Sfx::RisingBlip, 1.25f);
        game.spawnParticles(body, rgb(255, 255, 255), 8, 3.0f, 0.14f, true);
        return true;
    }
}

// Steps 7 to 10: buffer and coyote time, ground and air jumps, the jump cut.
void updateJumps(ZentTimewheel& game, CharacterState& p, const Hero& hero, PlayerWish& wish, float dt)
{
    const PlayerInput& in = game.input;
    const bool airKind = isAirJumpKind(hero.ability);
    // For the air jump kinds the ability key doubles as the jump key, but as a press it counts in
    // the air alone, so it does not start a ground jump.
    wish.pressed = in.jumpPressed || (airKind && in.abilityPressed && !p.grounded);
    wish.held = in.jumpHeld || (airKind && in.abilityHeld);
    if (wish.pressed)
        p.jumpBuffer = bufferWindow;
    // Refilled on the ground and run down in the air, so the window opens by itself when the
    // character walks off a ledge.
    p.coyoteTime = p.grounded ? coyoteWindow : std::max(p.coyoteTime - dt, 0.0f);
    countDown(p.jumpBuffer, dt);

    if (p.jumpBuffer > 0.0f && (p.grounded || p.coyoteTime > 0.0f) && !p.charging)
    {
        p.velocity.y = hero.jumpSpeed * (p.superForm ? 1.12f : 1.0f);
        // Leaving the ground and clearing both windows keeps one press from jumping again in the
        // next frame.
        setAirborne(p);
        p.coyoteTime = 0.0f;
        p.jumpBuffer = 0.0f;
        p.jumpCut = false;
        p.squash = -0.25f;
        game.playSound(Sfx::RisingBlip, 1.0f);
    }
    else if (wish.pressed && !p.grounded && !p.flying && airJump(game, p, hero))
    {
        p.jumpBuffer = 0.0f;
        // Marks the air jump as already cut, so letting go of the key early does not shorten it.
        p.jumpCut = true;
    }

    // Releasing the key early clips a rising ground jump to 5, which makes short hops possible.
    // jumpCut lets this happen once per jump; springs and bounces set it beforehand to keep their
    // full height.
    if (!wish.held && p.velocity.y > 5.0f && !p.jumpCut && !p.flying)
    {
        p.velocity.y = 5.0f;
        p.jumpCut = true;
    }
}

// Step 11: the super form and its spark drain.
void updateSuperForm(ZentTimewheel& game, CharacterState& p, float dt)
{
    if (game.input.transformPressed)
    {
        // The form needs ten of the mask's low 20 bits set and at least 50 sparks. Pressing again
        // while transformed ends it without either condition.
        const int shards = game.eraShardMask();
        if (p.superForm)
        {
            p.superForm = false;
        }
        else if (std::popcount(static_cast<unsigned>(shards) & 0xFFFFFu) >= 10 && game.chapterPlay.sparks >= 50)
        {
            p.superForm = true;
            p.superDrain = 0.0f;
            game.playSound(Sfx::TriangleArpeggio, 0.7f);
            game.spawnParticles(bodyPoint(p), rgb(255, 255, 255), 40, 8.0f, 0.2f, true);
            game.screenFlash = 0.3f;
        }
    }
    if (!p.superForm)
        return;
    p.superDrain += dt;
    // One spark is spent per second, with the remainder carried over. The loop also pays in full
    // for a frame longer than a second. Starting with 50 sparks and finding no more, the form
    // lasts about 50 s.
    while (p.superDrain >= 1.0f)
    {
        p.superDrain -= 1.0f;
        game.chapterPlay.sparks -= 1;
    }
    // The sparks belong to the chapter, not the character, so the count is brought back to 0 here
    // before the form ends.
    if (game.chapterPlay.sparks < 1)
    {
        game.chapterPlay.sparks = 0;
        p.superForm = false;
        return;
    }
    const double t = game.time;
    // The remainder is smaller than dt about once per 0.08 s, which spaces the particles evenly
    // without a timer of their own.
    if (std::fmod(t, 0.08f) < dt)
    {
        // Each channel swings between 80 and 255. The phases lie about a third of a turn apart, so
        // the colour runs through the rainbow.
        const auto channel = [](double phase) { return static_cast<int>(80.0f + 175.0f * (0.5f + 0.5f * std::sin(phase))); };
        game.spawnParticles(bodyPoint(p), rgb(channel(6.0f * t), channel(6.0f * t + 2.1f), channel(6.0f * t + 4.2f)),
                            1, 2.0f, 0.12f, false);
    }
}

// Step 12: the spin attack and, from mastery level 10, the ground pound.
void updateSpin(ZentTimewheel& game, CharacterState& p)
{
    const bool spin = game.input.spinPressed;
    const Vec3 pound{0.0f, -groundPoundSpeed, 0.0f};
    // The first press in the air spins; a second in the same airtime starts the pound. Below
    // mastery level 10 the press falls through and may spin again.
    if (spin && !p.grounded && p.airSpinUsed)
    {
        if (p.groundPounding)
        {
            p.velocity = pound;
            return;
        }
        if (p.masteryLevel >= 10 && p.respawnDelay <= 0.0f)
        {
            p.groundPounding = true;
            p.velocity = pound;
            p.dashTime = 0.0f;
            game.playSound(Sfx::NoiseWhoosh, 0.7f);
            return;
        }
    }
    if (p.groundPounding)
    {
        // Set again each frame, because running and gravity change the velocity later in the step.
        p.velocity = pound;
    }
    else if (spin && p.spinCooldown <= 0.0f && !p.charging)
    {
        p.spinTime = 0.4f;
        // Both times run from the same frame, so a gap of 0.1 s is left between the end of one
        // spin and the start of the next.
        p.spinCooldown = 0.5f;
        p.spinStarted = true;
        if (!p.grounded && !p.airSpinUsed)
        {
            p.airSpinUsed = true;
            // Gives a small lift once per airtime; the max keeps a faster rise from being slowed
            // down.
            p.velocity.y = std::max(p.velocity.y, 4.5f);
        }
        game.playSound(Sfx::Whoosh, 1.0f);
    }
}

// Shared by the run speed and the fall speed, so both bonuses apply together. Needing a downward
// speed leaves the rising part of a jump to normal gravity.
bool gliding(const CharacterState& p, int kind, const PlayerWish& wish)
{
    return kind == AbilityGlide && !p.grounded && wish.held && p.velocity.y < 0.0f;
}

// Step 15: running with acceleration toward the wished speed.
void updateRun(ZentTimewheel& game, CharacterState& p, const Hero& hero, const PlayerWish& wish, float dt)
{
    const bool onIce = p.grounded && p.platform >= 0 && p.platform < static_cast<int>(game.level.platforms.size()) &&
                       game.level.platforms[p.platform].kind == KindIce;
    // Ice allows a sixth of the usual ground acceleration, which makes both starting and stopping
    // slow.
    const float limit = p.grounded ? (onIce ? 10.0f : 60.0f) : airAcceleration;
    // The factors multiply: relics, mastery and super form together give 1.06 * 1.08 * 1.3, about
    // 1.49 times the hero's speed.
    float target = hero.runSpeed * wish.strength;
    target *= game.relicCount() >= 5 ? 1.06f : 1.0f;
    target *= p.masteryLevel >= 3 ? 1.08f : 1.0f;
    target *= p.superForm ? 1.3f : 1.0f;
    target *= p.quickstepTime > 0.0f ? 1.35f : 1.0f;
    target *= p.hoverTime > 0.0f ? 0.6f : 1.0f;
    target *= p.inWater ? 0.65f : 1.0f;
    target *= gliding(p, hero.ability, wish) ? 1.15f : 1.0f;
    // Charging aims for a standstill, but the character still slows down within the acceleration
    // limit.
    if (p.charging)
        target = 0.0f;

    Vec3 change{wish.dir.x * target - p.velocity.x, 0.0f, wish.dir.z * target - p.velocity.z};
    const float size = lengthXZ(change);
    // The difference is shortened as one vector, which keeps its direction. At 60 and a frame of
    // 0.02 s the velocity changes by at most 1.2. size is above zero inside the branch, so the
    // division is sound.
    if (size > limit * dt)
        change = change * (limit * dt / size);
    // While steering is locked the velocity is left as it is, so a knock or launch carries on
    // unchanged.
    if (p.steerLock <= 0.0f)
    {
        p.velocity.x += change.x;
        p.velocity.z += change.z;
    }
}

// Steps 16 and 17: the ability dash and the facing.
void updateDashAndFacing(CharacterState& p, const PlayerWish& wish, float dt)
{
    // Kept from before the countdown, so the frame in which the dash ends still faces along the
    // dash.
    const bool dashing = p.dashTime > 0.0f;
    if (dashing)
    {
        p.dashTime -= dt;
        // Overwrites what updateRun worked out, which is why this step has to come after it.
        p.velocity.x = p.dashSpeed * p.dashDir.x;
        p.velocity.z = p.dashSpeed * p.dashDir.z;
        if (p.dashFree)
            p.velocity.y = p.dashSpeed * p.dashDir.y;
        if (p.dashTime <= 0.0f)
        {
            p.lunging = false;
            p.stallTime = 0.0f;
            // Leaves 45% of the dash speed as momentum: a dash at 20 goes on at 9. A free dash
            // also has its rise limited to 3.
            p.velocity.x *= 0.45f;
            p.velocity.z *= 0.45f;
            if (p.dashFree)
            {
                p.velocity.y = std::min(p.velocity.y, 3.0f);
                p.dashFree = false;
            }
        }
    }

    if (dashing)
        p.facing = stableAtan2(p.dashDir.x, p.dashDir.z);
    else if (p.charging && wish.strength > 0.1f)
        p.facing = stableAtan2(wish.move.x, wish.move.z);
    else if (wish.strength > 0.1f && !p.charging)
        p.facing += wrapAngle(stableAtan2(wish.move.x, wish.move.z) - p.facing) * std::min(14.0f * dt, 1.0f);
}

// Step 18: gravity and everything that overrides it.
void updateVerticalSpeed(ZentTimewheel& game, CharacterState& p, const Hero& hero, const PlayerWish& wish, float dt)
{
    const PlayerInput& in = game.input;
    float& vy = p.velocity.y;
    // The first case that matches wins: flight, free dash, stall or level dash, glide, hover,
    // water, then plain gravity.
    if (p.flying)
    {
        const float goal = in.jumpHeld ? 7.5f : (in.abilityHeld ? -8.0f : -0.5f);
        vy += std::clamp(goal - vy, -30.0f * dt, 30.0f * dt);
    }
    else if (!(p.dashTime > 0.0f && p.dashFree))
    {
        // A free dash does not get this far, as its vertical speed was set with the dash. Stalls
        // and level dashes hold the height.
        if (p.stallTime > 0.0f || (p.dashTime > 0.0f && p.dashLevel))
        {
            vy = 0.0f;
            countDown(p.stallTime, dt);
        }
        else if (gliding(p, hero.ability, wish))
        {
            // The max acts at once, so opening the glide in a fast fall drops straight to the
            // glide speed instead of braking toward it.
            vy = std::max(vy - gravityPull * dt, -(p.masteryLevel >= 20 ? powerGlideFallSpeed : glideFallSpeed));
        }
        else if (p.hoverTime > 0.0f)
        {
            p.hoverTime -= dt;
            // Hovering eases toward a slow rise of 2.2, by at most 20 per second, so a fall is
            // caught softly.
            vy += std::clamp(2.2f - vy, -20.0f * dt, 20.0f * dt);
            if (p.hoverTime <= 0.0f)
            {
                p.hoverTime = 0.0f;
                game.playSound(Sfx::NoiseThud, 1.5f);
            }
        }
        else if (p.inWater)
        {
            vy = std::max(vy - 9.0f * dt, -4.0f);
        }
        else
        {
            vy = std::max(vy - gravityPull * dt, -maxFallSpeed);
        }
    }
    if (game.debugFlightOn())
    {
        // Comes last because it replaces whatever the cases above decided.
        vy = in.jumpHeld ? 9.0f : (in.abilityHeld ? -9.0f : 0.0f);
        p.slamPending = false;
    }
}

// Ground pound and Bounce dive landings hit what is near.
void defeatNear(ZentTimewheel& game, const Vec3& centre, float radius)
{
    for (int i = 0; i < static_cast<int>(game.level.enemies.size()); ++i)
    {
        const Enemy& enemy = game.level.enemies[i];
        if (enemy.alive && length(enemy.pos - centre) < radius)
            game.defeatEnemy(i);
    }
}

void hitBossNear(ZentTimewheel& game, const Vec3& centre, float reach)
{
    // Height is ignored, unlike the distance in defeatNear, so a landing beside a tall boss still
    // reaches it.
    if (game.bossPresent() && lengthXZ(game.bossPosition() - centre) < game.bossSize() + reach)
        game.hitBoss(true);
}

// Step 21: landing resets the air moves and ends dives, pounds and dashes.
void onLanding(ZentTimewheel& game, CharacterState& p, const PlayerWish& wish, float fallSpeed)
{
    // The spent air moves come back first; the branches below may throw the character straight up
    // again with the full set.
    resetAirMoves(p);
    p.airDashUsed = false;
    p.lavaBounces = 0;
    p.hoverTime = 0.0f;
    // fallSpeed was saved before the collision, which has set the vertical speed to zero by now.
    if (fallSpeed < -6.0f)
    {
        p.squash = 0.3f;
        const sf::Color ground = eraColour(game.level.era, 3);
        game.spawnParticles(p.position, lerpColor(ground, sf::Color::White, 0.3f), 6, 2.5f, 0.1f, true);
    }
    if (p.dashFree)
    {
        p.dashTime = 0.0f;
        p.dashFree = false;
    }
    const bool onPlatform = p.platform >= 0 && p.platform < static_cast<int>(game.level.platforms.size());
    // One landing takes one branch, with the pound before the dive and both before the platform's
    // kind, so a pound on a spring does not bounce.
    if (p.groundPounding)
    {
        p.groundPounding = false;
        p.squash = 0.4f;
        game.playSound(Sfx::Boom, 1.4f);
        game.spawnParticles(p.position, rgb(230, 220, 200), 18, 6.0f, 0.14f, true);
        defeatNear(game, p.position, 3.0f);
        hitBossNear(game, p.position, 2.0f);
    }
    else if (p.slamPending)
    {
        p.slamPending = false;
        p.velocity.y = 17.0f;
        setAirborne(p);
        // Without this, updateJumps would cut the bounce to 5 in the next frame if the jump key is
        // not held.
        p.jumpCut = true;
        game.playSound(Sfx::LowRisingTriangle, 1.0f);
        game.spawnParticles(p.position, rgb(255, 215, 50), 16, 6.0f, 0.14f, true);
        defeatNear(game, p.position, 2.8f);
        hitBossNear(game, p.position, 2.0f);
    }
    else if (onPlatform && game.level.platforms[p.platform].kind == KindSpring)
    {
        // Holding jump on landing gives the higher bounce.
        p.velocity.y = wish.held ? 18.0f : 13.0f;
        setAirborne(p);
        p.jumpCut = true;
        game.playSound(Sfx::LowRisingTriangle, 1.0f);
    }
    else if (onPlatform && game.level.platforms[p.platform].kind == KindCrumble &&
             game.level.platforms[p.platform].crumbleState == 0)
    {
        // The state was tested to be 0, so landing again on a platform that is already crumbling
        // does not restart its timer.
        game.level.platforms[p.platform].crumbleState = 1;
        game.level.platforms[p.platform].crumbleTimer = 0.9f;
    }
}

// Step 23: the Whirlpool pulls sparks and breaks what comes close.
void updateWhirlpool(ZentTimewheel& game, CharacterState& p, float dt)
{
    if (p.magnetTime <= 0.0f)
        return;
    countDown(p.magnetTime, dt);
    const Vec3 body = bodyPoint(p);
    for (Pickup& spark : game.level.sparks)
    {
        const Vec3 toBody = body - spark.pos;
        // The step is limited to the remaining distance, so a spark arrives at the body instead of
        // flying past it.
        if (!spark.flag && length(toBody) < 7.0f)
            spark.pos += normalize(toBody) * std::min(12.0f * dt, length(toBody));
    }
    defeatNear(game, p.position, 3.8f);
    hitBossNear(game, p.position, 3.5f);
    game.clearShotsNear(p, 3.5f);
}

// Step 24: the lava of the lava era throws every hero up.
void updateLava(ZentTimewheel& game, CharacterState& p, int kind)
{
    // The surface moves between -3.65 and -3.15.
    const float lava = game.level.era == 6 ? 0.25f * std::sin(0.8f * game.level.time) - 3.4f : noLevel;
    if (p.position.y >= lava + 0.1f)
        return;
    // Lifted onto the surface first, so that the test above fails again and the bounce starts from
    // outside the lava.
    p.position.y = lava + 0.1f;
    game.spawnParticles(p.position, rgb(255, 140, 40), 12, 5.0f, 0.14f, true);
    if (kind == AbilityFlameDash)
        game.playSound(Sfx::LowRumble, 1.0f);
    else
        game.hurtPlayer(p.position + dirFromYaw(p.facing));
    // The bounce holds after the hurt's knock-back, which would only lift 8.
    p.velocity.y = 16.0f;
    p.jumpCut = true;
    setAirborne(p);
    p.lavaBounces += 1;
    // The third bounce without a landing in between costs a heart and starts a respawn, which ends
    // endless bouncing where there is no ground. This holds for the flame dash hero too.
    if (p.lavaBounces > 2 && p.respawnDelay <= 0.0f)
    {
        p.hearts -= 1;
        game.chapterPlay.falls += 1;
        p.respawnDelay = 0.8f;
        p.lavaBounces = 0;
    }
}

// Step 25: below the kill height the character has fallen out.
void updateFallOut(ZentTimewheel& game, CharacterState& p)
{
    // The running delay also guards the heart: a character still below the kill height pays once,
    // not every frame.
    if (p.position.y >= game.level.killHeight || p.respawnDelay > 0.0f || game.debugFlightOn())
        return;
    p.hearts -= 1;
    game.chapterPlay.falls += 1;
    p.respawnDelay = 0.8f;
    game.playSound(Sfx::FallingBuzz, 0.8f);
}
}

// Gliding is included although airJump gives it nothing, because the ability key then counts as
// held jump, which is what gliding needs.
bool isAirJumpKind(int kind)
{
    return kind == AbilityGlide || kind == AbilityWings || kind == AbilityGoldenWings || kind == AbilityGustJump;
}

const Hero& heroRow(int heroIndex)
{
    const std::vector<Hero>& heroes = heroTable();
    // An index outside the table falls back to the nearest row, so -1 gives the first hero. The
    // table must hold at least one row.
    return heroes[static_cast<std::size_t>(std::clamp(heroIndex, 0, static_cast<int>(heroes.size()) - 1))];
}

// The direction is multiplied by the speed as it stands, so its length scales the dash. Setting
// all fields together leaves nothing over from an earlier dash.
void startDash(CharacterState& p, const Vec3& direction, float time, float speed, bool hurts, bool level, bool free)
{
    p.dashDir = direction;
    p.dashTime = time;
    p.dashSpeed = speed;
    p.dashHurts = hurts;
    p.dashLevel = level;
    p.dashFree = free;
}

// Ends moves in progress and leaves any rail, but keeps the velocity, so a caller that wants a
// standstill has to clear it separately.
void stopMoves(CharacterState& p)
{
    p.dashTime = 0.0f;
    p.hoverTime = 0.0f;
    p.stallTime = 0.0f;
    p.steerLock = 0.0f;
    p.charging = false;
    p.slamPending = false;
    p.groundPounding = false;
    p.flying = false;
    p.rail = -1;
    setAirborne(p);
}

// Remembers the inputs held at this moment. releaseStoppedInputs then ignores them until they are
// let go, so a key still down does not act on what comes next.
void stopHeldInputs(CharacterState& p, const PlayerInput& in)
{
    const bool moving = movesHeld(in);
    p.heldStopped = (moving ? HeldMove : 0) | (in.jumpHeld ? HeldJump : 0) | (in.abilityHeld ? HeldAbility : 0) |
                    (in.flightHeld ? HeldFlight : 0);
}

void releaseStoppedInputs(CharacterState& p, PlayerInput& in)
{
    if (p.heldStopped == 0)
        return;
    // Read before the axes are zeroed below; otherwise a held stick would look released.
    const bool moving = movesHeld(in);
    if ((p.heldStopped & HeldMove) != 0 && !moving)
        p.heldStopped &= ~HeldMove;
    // A fresh press also frees the key, so a quick release and press within one frame is not lost.
    // Flight has no such press test and waits for the release.
    if ((p.heldStopped & HeldJump) != 0 && (!in.jumpHeld || in.jumpPressed))
        p.heldStopped &= ~HeldJump;
    if ((p.heldStopped & HeldAbility) != 0 && (!in.abilityHeld || in.abilityPressed))
        p.heldStopped &= ~HeldAbility;
    if ((p.heldStopped & HeldFlight) != 0 && !in.flightHeld)
        p.heldStopped &= ~HeldFlight;

    // Changes the input itself, so the later steps of updatePlayer see a stopped key as not held.
    if ((p.heldStopped & HeldMove) != 0)
    {
        in.moveX = 0.0f;
        in.moveY = 0.0f;
    }
    in.jumpHeld = in.jumpHeld && (p.heldStopped & HeldJump) == 0;
    in.abilityHeld = in.abilityHeld && (p.heldStopped & HeldAbility) == 0;
    in.flightHeld = in.flightHeld && (p.heldStopped & HeldFlight) == 0;
}

void resetAirMoves(CharacterState& p)
{
    p.airJumps = 0;
    p.abilityHops = 0;
    p.airSpinUsed = false;
    p.airAbilityUsed = false;
}

void ZentTimewheel::updatePlayer(float dt)
{
    CharacterState& p = activeCharacter->state;
    const Hero& row = heroRow(hero);

    // Must be first, because the steps below read the filtered input.
    releaseStoppedInputs(p, input);
    updateTimers(*this, p, dt);
    updateHistory(p, dt);
    // The carry comes before the wish is made, as a spinning platform changes the facing that the
    // aim falls back on.
    carryOnPlatform(level, p);
    PlayerWish wish = makeWish(input, camera.yaw, p.facing);
    updateWater(*this, p);
    updateFlight(*this, p, row.ability);
    updateFlightMeter(input, p, dt);
    updateJumps(*this, p, row, wish, dt);
    updateSuperForm(*this, p, dt);
    updateSpin(*this, p);
    updateAbility(p, wish, dt);
    updatePlayerMagic(p, dt, wish.aim);
    updateGoldenKit(p, dt);
    // On a rail the rest of the step is skipped: no running, gravity, wind, collision, lava or
    // fall-out test.
    if (grindRail(p, dt))
        return;

    updateRun(*this, p, row, wish, dt);
    updateDashAndFacing(p, wish, dt);
    updateVerticalSpeed(*this, p, row, wish, dt);
    const float windScale = p.grounded ? 0.45f : 1.0f;
    // Wind shifts the position and not the velocity, so it does not build up, and it acts before
    // the collision, which can then correct it. On the ground 45% of it is felt.
    p.position += level.gust() * (dt * windScale);

    // Both values must be saved before collidePlatforms, which overwrites grounded and zeroes the
    // speed on landing.
    const float fallSpeed = p.velocity.y;
    const bool wasGrounded = p.grounded;
    collidePlatforms(dt);
    settlePlacement(level, p);
    if (p.grounded && !wasGrounded)
        onLanding(*this, p, wish, fallSpeed);
    // Wherever play put the hero (a landing, a lift, a respawn, a rewind),
    // the closed boss ground sends it back to the gate pad.
    turnBackAtSunkBridge(p);
    // A spring or dive bounce in onLanding may have left the ground again, so the platform is
    // cleared after it and not before.
    if (!p.grounded)
        p.platform = -1;
    p.distanceRun += lengthXZ(p.velocity) * dt;

    updateWhirlpool(*this, p, dt);
    // Lava goes before the fall-out test: it lifts the character first, and a respawn it starts
    // keeps the same frame from taking a second heart.
    updateLava(*this, p, row.ability);
    updateFallOut(*this, p);
}
