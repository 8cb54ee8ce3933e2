// Casting a spell: the refusals and their notices, the aim, cost and
// cooldown, the colour charge toward Multi, and the auto-aim search that
// spells, spell copies and bolts share. What each spell does is in
// play/spell_effects.cpp.
#include "core/game.hpp"

#include <algorithm>

namespace
{

// The refusal sound: a flat buzz; a running cooldown buzzes higher and says nothing.
constexpr Sfx refuseSound = Sfx::RefusalBuzz;

// Takes the candidate when it is nearer than the best so far and inside the cone.
void considerTarget(const Vec3& from, const Vec3& dir, float minCos, const Vec3& candidate, float& best,
                    Vec3* out, bool& found)
{
    const Vec3 offset = candidate - from;
    const float distance = length(offset);
    if (distance <= 0.01f || distance >= best)
        return;
    if (dot(offset / distance, dir) <= minCos)
        return;
    best = distance;
    *out = candidate;
    found = true;
}

// The cast aim flattened and normalised; a vanishing aim falls back to the facing.
Vec3 flatAim(const Vec3& aim, float facing)
{
    const Vec3 flat = normalize(Vec3{aim.x, 0.0f, aim.z});
    return length(flat) < 0.1f ? dirFromYaw(facing) : flat;
}

} // namespace

std::string ZentTimewheel::playerOneKeyText(int action) const
{
    return controls.keyText(action, {}, keyNaming());
}

bool ZentTimewheel::playerOneCanPress(int action) const
{
    return controls.canPress(action, keyNaming());
}

// The keys that cast a charged Multi: Cast, and the Multi key beside it.
std::string ZentTimewheel::multiChargedKeys() const
{
    const bool cast = playerOneCanPress(controls::Cast);
    const bool multi = playerOneCanPress(controls::Multi);
    if (cast && multi)
        return "Press " + playerOneKeyText(controls::Cast) + " (or " + playerOneKeyText(controls::Multi) + ")";
    if (cast || multi)
        return "Press " + playerOneKeyText(cast ? controls::Cast : controls::Multi);
    return "Cast and Multi have no key";
}

void ZentTimewheel::showNotice(const std::string& text)
{
    if (activeIndex != 0)
        return;
    spellEffects.noticeText = text;
    spellEffects.noticeTime = noticeLength;
}

// Candidates in a fixed order (enemies, boss, knots, rival players), so of
// two at the same distance the one examined first wins.
bool ZentTimewheel::findTarget(const Vec3& from, const Vec3& dir, float range, Vec3* out, float minCos) const
{
    float best = range;
    bool found = false;
    for (const Enemy& enemy : level.enemies)
    {
        if (enemy.alive)
            considerTarget(from, dir, minCos, enemy.pos + Vec3{0.0f, 0.5f, 0.0f}, best, out, found);
    }
    if (arenaFights.boss && !arenaFights.boss->intangible && arenaFights.boss->state >= BossMove && arenaFights.boss->state <= BossWornOut)
        considerTarget(from, dir, minCos, arenaFights.boss->bodyCentre(), best, out, found);
    for (const Complexity& complexity : level.complexities)
    {
        if (!complexity.discovered || complexity.destroyed)
            continue;
        for (const Knot& knot : complexity.knots)
        {
            if (knot.breakable && !knot.broken)
                considerTarget(from, dir, minCos, complexity.knotPosition(knot), best, out, found);
        }
    }
    for (const Vec3& rival : rivalTargets())
        considerTarget(from, dir, minCos, rival, best, out, found);
    return found;
}

void ZentTimewheel::castSpell(int spell, Vec3 aim)
{
    CharacterState& p = activeCharacter->state;
    const bool multiversal = hasMultiversalMagic();
    auto refuse = [this](const std::string& text)
    {
        showNotice(text);
        playSound(refuseSound, 1.0f);
    };

    // The checks, in order; a refusal changes nothing but the notice.
    if (spell < 0 || spell >= spellCount)
    {
        const std::string book = playerOneCanPress(controls::SpellBook)
                                     ? "Press " + playerOneKeyText(controls::SpellBook) + " for your Spell Book"
                                     : controls.noKeyNote(controls::SpellBook);
        return refuse("That slot is empty. " + book);
    }
    const SpellInfo& info = spellTable()[static_cast<std::size_t>(spell)];
    if (spell == SpellMulti && p.multiCharged <= 0.0f)
        return refuse(multiversal ? "Multi isn't charged: cast a yellow, a green and a blue spell in a row"
                                  : "Nothing happens...");
    if (!isSpellUnlocked(spell))
        return refuse(std::string(info.name) + " isn't learned yet");
    if (spell >= SpellNova && p.surgeTime <= 0.0f)
        return refuse("White spells only come with a Multi Surge");
    // During a Surge the carried spells cost nothing and ignore cooldowns.
    const bool free = p.surgeTime > 0.0f && spell < SpellNova;
    if (!free && p.spellCooldowns[static_cast<std::size_t>(spell)] > 0.0f)
    {
        playSound(refuseSound, 1.3f);
        return;
    }
    if (!free && static_cast<float>(info.cost) > p.magic)
        return refuse("Not enough magic");

    const Vec3 flat = flatAim(aim, p.facing);
    if (!castSpellEffect(spell, flat))
        return;

    if (!free)
    {
        p.magic -= static_cast<float>(info.cost);
        p.spellCooldowns[static_cast<std::size_t>(spell)] = info.cooldown;
        if (spell >= SpellNova)
            p.magic = magicMax;
    }
    chargeMulti(p, info.colour, multiversal);
    p.castFlash = 0.45f;
    p.castColour = info.colour;
    p.castDir = flat;
    logEvent("cast " + std::string(info.name));
}

// A yellow, a green and a blue cast, each within the last ten seconds, in
// any order, charge Multi; nothing counts while a charge or a Surge runs.
void ZentTimewheel::chargeMulti(CharacterState& p, int colourClass, bool multiversal)
{
    if (colourClass < ClassYellow || colourClass > ClassBlue || !multiversal || p.multiCharged > 0.0f ||
        p.surgeTime > 0.0f)
        return;
    p.colourCharge[static_cast<std::size_t>(colourClass)] = colourWindow;
    const bool allThree = std::all_of(p.colourCharge.begin(), p.colourCharge.end(), [](float t) { return t > 0.0f; });
    if (!allThree)
        return;
    p.colourCharge = {};
    p.multiCharged = multiChargeHold;
    spawnParticles(p.position + Vec3{0.0f, 0.55f, 0.0f}, sf::Color::White, 40, 8.0f, 0.18f, false);
    playSound(Sfx::TriangleArpeggio, 1.6f);
    showNotice("MULTI is charged! " + multiChargedKeys());
    logEvent("Multi charged");
}
