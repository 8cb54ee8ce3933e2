// The eighteen hero abilities, one controller step each: dashes, dives,
// springs, blinks, bubbles, surges, whirlpools, lightning, slow time, rewind
// and the wind-up shield. Their lasting effects run in the controller.
#include "play/controller.hpp"

#include "core/game.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>

namespace
{
// Kind 0: hold to charge on the ground, release on the ground to dash.
void updateSpinDash(ZentTimewheel& game, CharacterState& p, const PlayerWish& wish, float dt)
{
    const bool held = game.input.abilityHeld;
    // Charging needs the ground and no dash still running. If either condition fails while the
    // button is held, control falls through to the end, which clears the charge without a dash.
    if (held && p.grounded && p.dashTime <= 0.0f)
    {
        // The flag is still false only on the first step of a charge, so the sound plays once and
        // not on every frame.
        if (!p.charging)
            game.playSound(Sfx::Whoosh, 0.7f);
        p.charging = true;
        // At 1.4 a second a full charge takes about 0.71 s; holding longer adds nothing.
        p.charge = std::min(p.charge + 1.4f * dt, 1.0f);
        return;
    }
    if (!p.charging)
        return;
    // Released in the air or still held after leaving the ground drops the charge.
    if (!held && p.grounded)
    {
        // The charge scales both figures: from 0.45 and 15 with hardly any charge to 0.70 and 26
        // at full charge.
        startDash(p, wish.aim, 0.45f + 0.25f * p.charge, 15.0f + 11.0f * p.charge, true, false, false);
        game.playSound(Sfx::NoiseWhoosh, 1.0f);
    }
    p.charging = false;
    p.charge = 0.0f;
}

// Kind 5: dash at the worn-out boss or the nearest enemy, else straight ahead.
void useHomingAttack(ZentTimewheel& game, CharacterState& p)
{
    const Vec3 body = bodyPoint(p);
    bool found = false;
    Vec3 target;
    // A worn-out boss within 15 units wins over every enemy, even a nearer one; the enemies are
    // searched only when this test fails.
    if (game.bossPresent() && game.bossWornOut() && length(game.bossAimPoint() - body) <= 15.0f)
    {
        found = true;
        target = game.bossAimPoint() + Vec3{0.0f, game.bossSize(), 0.0f};
    }
    else
    {
        // best starts as the reach of 11 units and then shrinks to the nearest distance found. The
        // first enemy may stand at exactly 11, later ones must be strictly nearer: distances 11,
        // 8, 8 pick the second.
        float best = 11.0f;
        for (const Enemy& enemy : game.level.enemies)
        {
            const Vec3 point = enemy.pos + Vec3{0.0f, 0.5f, 0.0f};
            const float distance = length(point - body);
            if (enemy.alive && distance <= best && (!found || distance < best))
            {
                found = true;
                best = distance;
                target = point;
            }
        }
    }
    if (found)
        startDash(p, normalize(target - body), 0.55f, 24.0f, true, true, true);
    else
        startDash(p, dirFromYaw(p.facing), 0.2f, 24.0f, true, true, false);
    game.playSound(Sfx::NoiseWhoosh, 1.5f);
}

// Kind 8: a short teleport along the aim that breaks what is at the end.
void useBlink(ZentTimewheel& game, CharacterState& p, const PlayerWish& wish)
{
    game.spawnParticles(bodyPoint(p), rgb(255, 215, 0), 10, 3.0f, 0.14f, true);
    // The position jumps in one step instead of through velocity. The race judge in
    // mp/net/walk_judge.hpp allows for this distance with raceStretchSlack (6 units), so a longer
    // blink needs that slack raised with it.
    p.position += wish.aim * 5.5f;
    // Taking the larger value keeps a longer hurtTime that is already running; here it is only
    // ever raised to 0.3.
    p.hurtTime = std::max(p.hurtTime, 0.3f);
    p.abilityCooldown = 0.8f;
    for (int i = 0; i < static_cast<int>(game.level.enemies.size()); ++i)
    {
        const Enemy& enemy = game.level.enemies[i];
        // Measured from the place after the jump, so enemies passed on the way are untouched. The
        // reach is an upright cylinder: under 1.5 units across and under 1.5 up or down.
        if (enemy.alive && lengthXZ(enemy.pos - p.position) < 1.5f && std::fabs(enemy.pos.y - p.position.y) < 1.5f)
            game.defeatEnemy(i);
    }
    game.spawnParticles(bodyPoint(p), rgb(255, 215, 0), 10, 3.0f, 0.14f, true);
    game.playSound(Sfx::Zap, 1.0f);
}

// Kind 9: a bubble that floats up; a second press pops it.
void useBubble(ZentTimewheel& game, CharacterState& p)
{
    // Popping is tested first because the running bubble has already set airAbilityUsed. Popping
    // leaves that flag set, so another bubble has to wait until it is cleared elsewhere.
    if (p.hoverTime > 0.0f)
    {
        p.hoverTime = 0.0f;
        game.playSound(Sfx::NoiseThud, 1.5f);
        game.spawnParticles(bodyPoint(p), rgb(190, 230, 255), 10, 5.0f, 0.14f, true);
    }
    else if (!p.airAbilityUsed)
    {
        p.hoverTime = 3.0f;
        p.airAbilityUsed = true;
        // Stops a fall but keeps a rise: -8 becomes 0, while 5 stays 5.
        p.velocity.y = std::max(p.velocity.y, 0.0f);
        setAirborne(p);
        game.playSound(Sfx::Splash, 1.6f);
    }
}

// Kind 12: a strike on everything near, enemies, shots and the boss.
void useLightning(ZentTimewheel& game, CharacterState& p)
{
    p.abilityCooldown = 2.5f;
    p.shockwaveTime = 0.35f;
    game.screenFlash = 0.12f;
    game.playSound(Sfx::FallingZap, 1.0f);
    for (int i = 0; i < static_cast<int>(game.level.enemies.size()); ++i)
    {
        const Enemy& enemy = game.level.enemies[i];
        if (!enemy.alive || length(enemy.pos - p.position) >= 9.0f)
            continue;
        // The spot is worked out before defeatEnemy runs, so the sparks don't depend on what that
        // call does to the enemy.
        const Vec3 above = enemy.pos + Vec3{0.0f, 1.0f, 0.0f};
        game.defeatEnemy(i);
        game.spawnParticles(above, rgb(255, 250, 120), 8, 6.0f, 0.14f, true);
    }
    game.clearShotsNear(p, 9.0f);
    // The boss is reached from further off than enemies and shots: under 13 units against 9.
    if (game.bossPresent() && length(game.bossPosition() - p.position) < 13.0f)
        game.hitBoss(true);
}

// Kind 16: back to the oldest grounded point of the last three seconds.
void useRewind(ZentTimewheel& game, CharacterState& p)
{
    game.spawnParticles(bodyPoint(p), rgb(150, 200, 170), 12, 3.0f, 0.14f, true);
    // The caller has checked that the history isn't empty, which front() requires. The points must
    // be cleared only after this read; clearing them keeps the next rewind from reaching back past
    // this one.
    p.position = p.history.front();
    p.velocity = Vec3{};
    p.history.clear();
    p.abilityCooldown = 3.0f;
    setAirborne(p);
    p.hurtTime = std::max(p.hurtTime, 0.5f);
    game.spawnParticles(bodyPoint(p), rgb(150, 200, 170), 12, 3.0f, 0.14f, true);
    game.playSound(Sfx::Zap, 0.7f);
}

// The dash abilities (6, 10, 14) need the ability ready and the air use free.
void useDashAbility(ZentTimewheel& game, CharacterState& p, const PlayerWish& wish, int kind)
{
    // Read before the dash starts, because startDash and setAirborne work on the same state and
    // the test at the end needs to know where the press happened.
    const bool airborne = !p.grounded;
    if (kind == AbilityFlameDash)
    {
        startDash(p, wish.aim, 0.35f, 18.0f, true, airborne, false);
        p.lunging = true;
        p.abilityCooldown = 0.9f;
        game.playSound(Sfx::LowRumble, 1.0f);
    }
    else if (kind == AbilityTideSurge)
    {
        startDash(p, wish.aim, 0.9f, 12.5f, false, true, false);
        // Matches the 0.9 passed to startDash; change the two together.
        p.stallTime = 0.9f;
        p.abilityCooldown = 1.4f;
        p.velocity.y = 0.0f;
        setAirborne(p);
        // Set here without a condition, so a surge started from the ground uses up the air ability
        // too. The other two dashes spend it only when started in the air.
        p.airAbilityUsed = true;
        game.playSound(Sfx::Splash, 1.0f);
    }
    else
    {
        startDash(p, wish.aim, 0.22f, 24.0f, true, true, false);
        p.abilityCooldown = 0.45f;
        game.playSound(Sfx::NoiseWhoosh, 1.2f);
        game.spawnParticles(bodyPoint(p), rgb(170, 90, 255), 8, 3.0f, 0.14f, true);
    }
    if (airborne)
        p.airAbilityUsed = true;
}
}

void ZentTimewheel::updateAbility(CharacterState& p, const PlayerWish& wish, float dt)
{
    const int kind = heroRow(hero).ability;
    if (kind == AbilitySpinDash)
    {
        // The spin dash runs on every step, ahead of the press test below, because it has to see
        // the button held and then let go. The other abilities act only on the step of the press.
        updateSpinDash(*this, p, wish, dt);
        return;
    }
    if (!input.abilityPressed)
        return;
    const bool ready = p.abilityCooldown <= 0.0f;
    // On the ground the air use doesn't matter. Each case picks which of ready and free it asks
    // for, so a new ability must test them itself.
    const bool free = p.grounded || !p.airAbilityUsed;
    switch (kind)
    {
    case AbilityBounce:
        // Neither the cooldown nor the air use limits the slam; slamPending alone keeps a second
        // press from restarting it.
        if (!p.grounded && !p.slamPending)
        {
            p.slamPending = true;
            p.velocity.y = -26.0f;
            p.dashTime = 0.0f;
            playSound(Sfx::NoiseWhoosh, 0.8f);
        }
        break;
    case AbilityHoming:
        // In the air, free comes down to the air use being unspent. There is no cooldown, so that
        // flag is the only limit on repeated homing dashes.
        if (!p.grounded && free)
        {
            p.airAbilityUsed = true;
            useHomingAttack(*this, p);
        }
        break;
    case AbilityFlameDash:
    case AbilityTideSurge:
    case AbilityThunderDash:
        if (ready && free)
            useDashAbility(*this, p, wish, kind);
        break;
    case AbilitySpring:
        // Only the cooldown is asked for, so the spring also works in mid-air after the air use is
        // spent, and it leaves that flag alone.
        if (ready)
        {
            p.takeoffPoint = p.position;
            p.velocity.y = 17.0f;
            p.afterimageTime = 0.8f;
            p.abilityCooldown = 1.2f;
            p.dashTime = 0.0f;
            p.jumpCut = true;
            setAirborne(p);
            // Calls off a slam that is still pending, as the spring has just replaced its downward
            // speed.
            p.slamPending = false;
            playSound(Sfx::RisingTriangle, 1.0f);
        }
        break;
    case AbilityBlink:
        if (ready)
            useBlink(*this, p, wish);
        break;
    case AbilityBubble:
        useBubble(*this, p);
        break;
    case AbilityWhirlpool:
        if (ready)
        {
            p.magnetTime = 1.4f;
            p.abilityCooldown = 2.2f;
            playSound(Sfx::NoiseWhoosh, 0.6f);
        }
        break;
    case AbilityLightning:
        if (ready)
            useLightning(*this, p);
        break;
    case AbilityTimeSlow:
        if (ready)
        {
            // The slow time is kept in the game's spellEffects, while its cooldown stays with the
            // character.
            spellEffects.slowTime = 4.5f;
            p.abilityCooldown = 9.0f;
            playSound(Sfx::TickTock, 1.0f);
        }
        break;
    case AbilityRewind:
        // With no point stored the press does nothing and costs no cooldown.
        if (ready && !p.history.empty())
            useRewind(*this, p);
        break;
    case AbilityShield:
        // A press while the shield is up is ignored. The cooldown counts from raising the shield,
        // not from losing it.
        if (ready && !p.shield)
        {
            p.shield = true;
            p.abilityCooldown = 6.0f;
            playSound(Sfx::ShieldChime, 1.0f);
        }
        break;
    default:
        // Glide, Wings, Golden Wings and Gust Jump act through the jump keys.
        break;
    }
}
