// Damage to the boss and the boss's own magic: player hits (which count only
// while it is worn out), magic wear, the white strikes, and the Barrage,
// Snares and Chains it casts at the player.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "core/stable_math.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// Sets the state and its time together. The hit cooldown, the magic wear and live beams are left
// to the caller.
void wearOut(Boss& boss, float seconds)
{
    boss.state = BossWornOut;
    boss.stateTime = seconds;
}

float wornOutTime(const Boss& boss)
{
    return std::max(4.0f - (boss.pace - 1.0f) * 1.2f, 2.6f);
}

// The character bounces off the boss, up and away; a ground pound that
// landed the hit ends, or it would drive the character down into the boss.
void knockBack(CharacterState& p, const Boss& boss)
{
    Vec3 away{p.position.x - boss.position.x, 0.0f, p.position.z - boss.position.z};
    const float distance = lengthXZ(away);
    // Directly above the boss there is no direction to normalize, so the character is pushed along
    // +z instead of dividing by almost zero.
    away = distance > 1e-6f ? away / distance : Vec3{0.0f, 0.0f, 1.0f};
    p.velocity = away * 9.0f + Vec3{0.0f, 11.0f, 0.0f};
    p.groundPounding = false;
    p.dashTime = 0.0f;
    p.slamPending = false;
    p.grounded = false;
    p.jumpCut = true;
    // The larger value is kept, so a longer hurt time already running is not cut short.
    p.hurtTime = std::max(p.hurtTime, 0.6f);
}

// The order must match the magicKind branches in updateBossMagic. The clamp keeps an out-of-range
// kind inside the array.
const char* magicName(int kind)
{
    static const char* names[] = {"Barrage", "Snares", "Chains"};
    return names[std::clamp(kind, 0, 2)];
}
}

sf::Color bossAccent(const Boss& boss)
{
    return toColour(boss.info().accent);
}

// Alpha is a fraction from 0 to 1; values outside are clamped before scaling, so the byte cannot
// wrap, and 0.5 gives 127. A negative heroModel selects red, the same test that updateBossMagic
// uses for crimson.
sf::Color bossMagicColour(const Boss& boss, float alpha)
{
    const auto a = static_cast<std::uint8_t>(static_cast<int>(255.0f * std::clamp(alpha, 0.0f, 1.0f)));
    return boss.info().heroModel < 0 ? sf::Color(255, 30, 40, a) : sf::Color(255, 215, 40, a);
}

// The one place where the boss loses health. Returns true when the hit counted, and changes
// nothing when there is no boss, it is not worn out or the cooldown is still running.
bool ZentTimewheel::hitBoss(bool knockPlayer)
{
    if (!arenaFights.boss || arenaFights.boss->state != BossWornOut || arenaFights.boss->hitCooldown > 0.0f)
        return false;
    CharacterState& p = activeCharacter->state;
    arenaFights.boss->hitCooldown = 0.9f;
    arenaFights.boss->hp -= p.superForm ? 2 : 1;
    // Each hit makes the boss faster for good. That raises its shot speeds and counts, speeds up
    // its magic and shortens its next worn-out time.
    arenaFights.boss->pace += arenaFights.boss->index == 19 ? 0.2f : 0.15f;
    arenaFights.boss->magicWear = 0.0f;

    playSound(Sfx::HeavyHit, 1.0f);
    spawnParticles(arenaFights.boss->bodyCentre(), bossAccent(*arenaFights.boss), 24, 8.0f, 0.2f, true);
    screenFlash = 0.15f;
    if (knockPlayer)
        knockBack(p, *arenaFights.boss);

    if (arenaFights.boss->hp > 0)
    {
        // A surviving boss leaves the worn-out state at once, so it takes one hit per opening and
        // must be worn out again before the next.
        arenaFights.boss->roundAttacks = 0;
        arenaFights.boss->state = BossMove;
        arenaFights.boss->stateTime = 1.2f;
        return true;
    }
    // A super form hit on the last point would leave -1, so the health is set back to 0.
    arenaFights.boss->hp = 0;
    arenaFights.boss->state = BossDown;
    arenaFights.boss->stateTime = 2.5f;
    // Everything still in play is removed with the boss, including all of the chapter's shots, so
    // nothing can hurt the player after the win.
    arenaFights.boss->rings.clear();
    arenaFights.boss->beams.clear();
    arenaFights.boss->slams.clear();
    arenaFights.boss->orbs.clear();
    chapterPlay.shots.clear();
    playSound(Sfx::Boom, 1.0f);
    return true;
}

// The golden kit's hit: the character keeps its flight.
bool ZentTimewheel::hitBossInPlace()
{
    CharacterState& p = activeCharacter->state;
    // hitBoss(true) overwrites the velocity and the grounded flag through knockBack, so they are
    // saved first and put back after a hit that counted. The rest of the knock-back, such as the
    // ended dash and the hurt time, stays.
    const Vec3 velocity = p.velocity;
    const bool grounded = p.grounded;
    const int platform = p.platform;
    if (!hitBoss(true))
        return false;
    p.velocity = velocity;
    p.grounded = grounded;
    p.platform = platform;
    spawnParticles(arenaFights.boss->bodyCentre(), sf::Color(255, 205, 60, 255), 26, 9.0f, 0.2f, false);
    return true;
}

// Magic builds up wear while the boss moves or attacks and is not intangible. Against a worn-out
// boss it lands a real hit instead, without knocking the character back, and the cooldown still
// applies.
void ZentTimewheel::wearBoss(float amount, sf::Color colour)
{
    if (!arenaFights.boss)
        return;
    if (arenaFights.boss->state == BossWornOut)
    {
        hitBoss(false);
        return;
    }
    if ((arenaFights.boss->state != BossMove && arenaFights.boss->state != BossAttack) || arenaFights.boss->intangible)
        return;
    arenaFights.boss->magicWear += amount;
    spawnParticles(arenaFights.boss->bodyCentre(), colour, 12, 6.0f, 0.14f, true);
    playSound(Sfx::HeavyHit, 1.5f);
    // Three points wear the boss out: with amounts of 1, the first two calls return here and the
    // third goes on.
    if (arenaFights.boss->magicWear < 3.0f)
        return;
    arenaFights.boss->magicWear = 0.0f;
    wearOut(*arenaFights.boss, wornOutTime(*arenaFights.boss));
    arenaFights.boss->beams.clear();
    spawnParticles(arenaFights.boss->bodyCentre(), sf::Color::White, 20, 8.0f, 0.14f, true);
    logEvent("magic wore the boss out");
}

// Lands up to count hits in one call, stopping when the health runs out. A boss that is appearing,
// down or gone is left alone.
void ZentTimewheel::whiteStrike(int count)
{
    if (!arenaFights.boss || arenaFights.boss->state == BossAppear || arenaFights.boss->state == BossDown || arenaFights.boss->state == BossGone)
        return;
    arenaFights.boss->intangible = false;
    for (int i = 0; i < count && arenaFights.boss->hp > 0; ++i)
    {
        // hitBoss puts a surviving boss back into BossMove and starts its cooldown, so both must
        // be reset before each further strike or it would be refused.
        if (arenaFights.boss->state != BossWornOut)
            wearOut(*arenaFights.boss, 3.0f);
        arenaFights.boss->hitCooldown = 0.0f;
        hitBoss(false);
    }
    if (arenaFights.boss->hp > 0)
    {
        // A survivor is left worn out for 5 s with no cooldown, so the player can follow up at
        // once.
        wearOut(*arenaFights.boss, 5.0f);
        arenaFights.boss->hitCooldown = 0.0f;
    }
    logEvent("white strike: boss hp " + std::to_string(arenaFights.boss->hp));
}

// Player attacks on a worn-out boss: a stomp from above, a spin beside it or
// an attacking dash into it. The hit cooldown makes two in a frame count once.
void ZentTimewheel::checkPlayerHitsOnBoss()
{
    if (!arenaFights.boss || arenaFights.boss->state != BossWornOut)
        return;
    const CharacterState& p = activeCharacter->state;
    const float size = arenaFights.boss->size();
    const float base = arenaFights.boss->position.y + arenaFights.boss->lift;
    const float distance = lengthXZ(p.position - arenaFights.boss->position);
    // The character must be falling, close, and above the boss but not far above. At size 2 that
    // means within 2.7 across and between 1.6 and 8 over the base, which includes the lift.
    const bool stomp = p.velocity.y < 0.0f && distance < 1.1f * size + 0.5f &&
                       p.position.y > base + std::min(1.6f, 0.8f * size) && p.position.y < base + 4.0f * size;
    const bool spin = p.spinTime > 0.0f && distance < size + 1.6f && std::fabs(p.position.y - base) < 2.6f * size;
    // Measured in three dimensions from 0.55 above the character's position to the boss's body
    // centre, so the heights must match too.
    const bool dash = p.dashTime > 0.0f && p.dashHurts &&
                      length(p.position + Vec3{0.0f, 0.55f, 0.0f} - arenaFights.boss->bodyCentre()) < size + 1.2f;
    if (stomp || spin || dash)
        hitBoss(true);
}

// Casts the boss's magic on its own timer, beside whatever attack is running. Outside moving and
// attacking the timer stands still, while the flash goes on fading.
void ZentTimewheel::updateBossMagic(Boss& caster, float dt, const Vec3& aim)
{
    caster.magicFlash = std::max(caster.magicFlash - dt, 0.0f);
    if (caster.state != BossMove && caster.state != BossAttack)
        return;
    const bool guardian = isGuardianRow(caster.index);
    // Pace speeds up the countdown by a quarter of its gain: the rate is 1.0 at pace 1.0 and 1.1
    // at pace 1.4.
    caster.magicTimer -= (0.25f * caster.pace + 0.75f) * dt;
    if (caster.magicTimer > 0.0f)
        return;
    const int chapterIndex = level.chapter;
    // Later chapters cast more often. At chapter index 5 a guardian waits 6.5 and other bosses
    // 5.0; the cut stops growing at index 20.
    caster.magicTimer = (guardian ? 7.0f : 5.5f) - std::min(0.1f * static_cast<float>(chapterIndex), 2.0f);
    // The three kinds take turns, and the chapter sets the first. At chapter index 4 the order is
    // Snares, Chains, Barrage.
    caster.magicKind = (caster.magicCount + chapterIndex) % 3;
    caster.magicCount += 1;
    caster.magicFlash = 1.3f;
    const bool crimson = caster.info().heroModel < 0;
    const Vec3 from = caster.position;

    if (caster.magicKind == 0)
    {
        const int n = guardian ? 4 : 6;
        for (int i = 0; i < n; ++i)
        {
            const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(n);
            const Vec3 start{from.x + 1.6f * std::cos(a), from.y + caster.lift + 2.0f * caster.size() + 1.5f,
                             from.z + 1.6f * std::sin(a)};
            // Separate statements fix the order of the draws: the first moves the aim in z, the
            // second in x, each by up to 2.
            const float u1 = unitDraw(rng);
            const float u2 = unitDraw(rng);
            const Vec3 point{aim.x + 2.0f * (2.0f * u2 - 1.0f), aim.y + 0.55f, aim.z + 2.0f * (2.0f * u1 - 1.0f)};
            Shot shot;
            shot.position = start;
            shot.velocity = normalize(point - start) * 7.5f;
            shot.life = 4.5f;
            shot.radius = 0.4f;
            shot.colour = crimson ? sf::Color(255, 40, 50, 255) : sf::Color(255, 210, 40, 255);
            shot.homing = true;
            shot.magic = true;
            chapterPlay.shots.push_back(shot);
        }
        playSound(Sfx::FallingZap, 0.6f);
    }
    else if (caster.magicKind == 1)
    {
        const int n = guardian ? 2 : 4;
        const Vec3& centre = level.arenaCentre;
        const float reach = level.arenaRadius - 2.0f;
        for (int i = 0; i < n; ++i)
        {
            // The first snare goes to the aim point itself, and the others are scattered up to 4
            // from it on each axis.
            Vec3 point = aim;
            if (i > 0)
            {
                const float u1 = unitDraw(rng);
                const float u2 = unitDraw(rng);
                point = {aim.x + 4.0f * (2.0f * u2 - 1.0f), 0.0f, aim.z + 4.0f * (2.0f * u1 - 1.0f)};
            }
            Vec3 offset{point.x - centre.x, 0.0f, point.z - centre.z};
            const float distance = lengthXZ(offset);
            // Pulls a point beyond the reach back along its own direction from the centre: at
            // distance 20 with a reach of 15 it is scaled by 0.75.
            if (distance > reach && distance > 0.0f)
                offset = offset * (reach / distance);
            // The height comes from the arena centre, since the offset is flat. The third value
            // grows by 0.25 per snare, so they are staggered.
            caster.orbs.push_back({centre + offset, 2.0f, 1.0f + 0.25f * static_cast<float>(i), 0.5f});
        }
        playSound(Sfx::Zap, 0.5f);
    }
    else
    {
        const float a = stableAtan2(aim.x - from.x, aim.z - from.z);
        caster.beams.push_back({from, a - 1.4f, 1.5f, level.arenaRadius, 0.9f, 2.4f});
        if (!guardian)
            caster.beams.push_back({from, a + 1.4f + pi, 1.5f, level.arenaRadius, 0.9f, 2.4f});
        playSound(Sfx::NoiseWhoosh, 0.5f);
    }
    logEvent(std::string(crimson ? "red magic: Crimson " : "yellow magic: Gilded ") + magicName(caster.magicKind));
}
