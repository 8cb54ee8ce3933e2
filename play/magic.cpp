// The magic step of a character: the meter, its timers, the spell keys, the
// Multi charge and Surge upkeep, and the spell copies of Mirror Split and
// Thousand Selves. Casting is play/casting.cpp; the effects spell_effects.cpp.
#include "core/game.hpp"
#include "core/maths.hpp"

#include <algorithm>
#include <cmath>

namespace
{

// The touch of a spell copy or of a surging caster: every living enemy
// strictly within reach of the point is defeated.
void defeatEnemiesNear(ZentTimewheel& game, const Vec3& point, float reach)
{
    for (int i = 0; i < static_cast<int>(game.level.enemies.size()); ++i)
    {
        const Enemy& enemy = game.level.enemies[static_cast<std::size_t>(i)];
        if (enemy.alive && length(enemy.pos - point) < reach)
            game.defeatEnemy(i);
    }
}

// The settings of one kind of spell copy.
struct CopyVolley
{
    float range;   // target search reach
    float speed;   // bolt speed, units per second
    int colour;    // bolt colour class
    float power;   // bolt boss wear
};

// Each copy looks for the nearest target in any direction and fires one
// homing bolt at it; a copy without a target holds its fire.
void fireCopies(ZentTimewheel& game, const Vec3* copies, int count, float facing, const CopyVolley& volley)
{
    const Vec3 forward = dirFromYaw(facing);
    for (int i = 0; i < count; ++i)
    {
        const Vec3 from = copies[i] + Vec3{0.0f, 0.6f, 0.0f};
        Vec3 target;
        if (!game.findTarget(from, forward, volley.range, &target, -2.0f))
            continue;
        Bolt bolt;
        bolt.position = from;
        bolt.velocity = normalize(target - from) * volley.speed;
        bolt.life = 1.4f;
        bolt.colour = volley.colour;
        bolt.power = volley.power;
        bolt.homing = true;
        game.spellEffects.bolts.push_back(bolt);
    }
}

// Trails and sparkles are emitted on the frames that cross a period of the
// game clock: true when dt > fmod(t, period).
bool crossesPeriod(double t, float dt, float period)
{
    return dt > std::fmod(t, period);
}

} // namespace

void ZentTimewheel::updatePlayerMagic(CharacterState& p, float dt, const Vec3& aim)
{
    const Vec3 body = p.position + Vec3{0.0f, 0.55f, 0.0f};

    // Meter and timers.
    p.magic = std::min(p.magic + magicRefill * dt, magicMax);
    for (float& cooldown : p.spellCooldowns)
        countDown(cooldown, dt);
    countDown(p.castFlash, dt);
    countDown(p.mandalaTime, dt);
    countDown(p.lashTime, dt);
    countDown(p.ageAwayTime, dt);
    countDown(p.quickstepTime, dt);
    if (p.quickstepTime > 0.0f && crossesPeriod(time, dt, 0.06f))
    {
        const Vec3 trail{p.position.x - 0.05f * p.velocity.x, p.position.y + 0.55f,
                         p.position.z - 0.05f * p.velocity.z};
        spawnParticles(trail, spellClassColour(ClassGreen), 1, 1.0f, 0.12f, false);
    }

    if (input.nextSpellPressed)
    {
        p.spellSlot = (p.spellSlot + 1) % 3;
        playSound(Sfx::MenuBlip, 1.0f);
    }
    for (float& colourTime : p.colourCharge)
        countDown(colourTime, dt);
    countDown(p.multiCharged, dt);

    // Surge upkeep: full magic, a rainbow trail and a touch that defeats.
    if (p.surgeTime > 0.0f)
    {
        p.magic = magicMax;
        p.surgeTime -= dt;
        if (crossesPeriod(time, dt, 0.03f))
        {
            const int colourClass = static_cast<int>(std::trunc(12.0f * time)) % 4;
            spawnParticles(body, spellClassColour(colourClass), 1, 3.0f, 0.13f, false);
        }
        defeatEnemiesNear(*this, p.position, 2.2f);
    }
    if (p.multiCharged > 0.0f && crossesPeriod(time, dt, 0.05f))
        spawnParticles(body, sf::Color::White, 1, 2.0f, 0.1f, false);

    // Spell keys: at most one cast a step.
    const int key = input.spellKey;
    if (key >= 0 && p.respawnDelay <= 0.0f)
    {
        int spell = SpellMulti;
        if (key != 4 && !(key == 3 && p.multiCharged > 0.0f))
        {
            const int slot = key <= 2 ? key : std::clamp(p.spellSlot, 0, 2);
            p.spellSlot = slot;
            spell = p.surgeTime > 0.0f ? surgeSpells[static_cast<std::size_t>(slot)]
                                       : progress().spells[static_cast<std::size_t>(slot)];
        }
        castSpell(spell, aim);
    }

    if (p.surgeTime <= 0.0f)
        p.selvesTime = 0.0f;
    updateSpellCopies(p, dt);
}

// The copies circle the caster, defeat what they touch and fire volleys.
void ZentTimewheel::updateSpellCopies(CharacterState& p, float dt)
{
    const Vec3& P = p.position;
    const float follow = std::min(10.0f * dt, 1.0f);
    if (p.selvesTime > 0.0f)
    {
        p.selvesTime -= dt;
        for (int i = 0; i < 4; ++i)
        {
            const float angle = clockAngle(static_cast<float>(i) * pi / 2.0f + 1.8f * time);
            const Vec3 goal{P.x + 3.0f * std::cos(angle),
                            P.y + 0.4f + 0.3f * static_cast<float>(std::sin(3.0f * time + static_cast<float>(i))),
                            P.z + 3.0f * std::sin(angle)};
            Vec3& copy = p.selvesPos[static_cast<std::size_t>(i)];
            copy += (goal - copy) * follow;
            defeatEnemiesNear(*this, copy, 1.4f);
        }
        p.selvesFireTimer -= dt;
        if (p.selvesFireTimer <= 0.0f)
        {
            p.selvesFireTimer = 0.4f;
            fireCopies(*this, p.selvesPos.data(), 4, p.facing, {20.0f, 22.0f, ClassWhite, 0.8f});
        }
    }
    if (p.mirrorTime > 0.0f)
    {
        p.mirrorTime -= dt;
        for (int i = 0; i < 2; ++i)
        {
            const float angle = clockAngle(2.2f * time + static_cast<float>(i) * pi);
            const Vec3 goal{P.x + 2.4f * std::cos(angle),
                            P.y + 0.25f + 0.25f * static_cast<float>(std::sin(3.0f * time + static_cast<float>(i))),
                            P.z + 2.4f * std::sin(angle)};
            Vec3& copy = p.mirrorPos[static_cast<std::size_t>(i)];
            copy += (goal - copy) * follow;
            defeatEnemiesNear(*this, copy, 1.3f);
        }
        p.mirrorFireTimer -= dt;
        if (p.mirrorFireTimer <= 0.0f)
        {
            p.mirrorFireTimer = 0.7f;
            fireCopies(*this, p.mirrorPos.data(), 2, p.facing, {16.0f, 18.0f, ClassBlue, 0.4f});
        }
        if (p.mirrorTime <= 0.0f)
        {
            for (const Vec3& copy : p.mirrorPos)
                spawnParticles(copy + Vec3{0.0f, 0.6f, 0.0f}, spellClassColour(ClassBlue), 12, 4.0f, 0.14f, true);
        }
    }
}

// The game's spell effect timers; the time stop and slow time are counted
// by the play step itself.
void ZentTimewheel::updateMagicTimers(float dt)
{
    countDownHudNote(HudNote::MagicNotice, dt);
    countDown(spellEffects.kaleidoTime, dt);
    countDown(spellEffects.echoTime, dt);
    countDown(spellEffects.gateTime, dt);
    countDown(spellEffects.surgeFlashTime, dt);
    countDown(spellEffects.novaTime, dt);
    countDown(spellEffects.lanceTime, dt);
}

void ZentTimewheel::resetMagicEffects()
{
    spellEffects = SpellEffects{};
}
