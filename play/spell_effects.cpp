// What each spell does at the moment it is cast: enemies, shots, knots,
// sparks and the boss in its reach, the timers the effects renderer draws,
// and the Gateway's jump. The checks, cost and charge are play/casting.cpp.
#include "core/game.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace
{

// Everything one effect needs to know about its cast.
struct Cast
{
    // These are references, so a Cast is only good while castSpellEffect runs, and every write
    // through p changes the active character directly.
    ZentTimewheel& game;
    CharacterState& p;
    Vec3 P;           // caster's feet
    Vec3 O;           // cast origin, the body point
    Vec3 A;           // flattened unit aim
    sf::Color C;      // the spell's class colour
};

void defeatEnemiesWhere(ZentTimewheel& game, const std::function<bool(const Vec3& position)>& hit)
{
    // The loop goes by index because defeatEnemy takes one, and the size and the element are read
    // afresh on each pass, so no reference is carried across a defeat.
    for (int i = 0; i < static_cast<int>(game.level.enemies.size()); ++i)
    {
        const Enemy& enemy = game.level.enemies[static_cast<std::size_t>(i)];
        if (enemy.alive && hit(enemy.pos))
            game.defeatEnemy(i);
    }
}

// Removes the shots the test picks, keeping the order of the rest.
void removeShotsWhere(ZentTimewheel& game, const std::function<bool(const Shot& shot)>& hit)
{
    // remove_if moves the kept shots to the front in order and erase cuts the leftover tail. When
    // nothing matches, the erased range is empty.
    game.chapterPlay.shots.erase(std::remove_if(game.chapterPlay.shots.begin(), game.chapterPlay.shots.end(), hit), game.chapterPlay.shots.end());
}

// The distance is measured in three dimensions to the enemy's pos, and an enemy exactly at the
// radius is out of reach.
void defeatEnemiesWithin(ZentTimewheel& game, const Vec3& centre, float radius)
{
    defeatEnemiesWhere(game, [&](const Vec3& position) { return length(position - centre) < radius; });
}

// Only the shot's centre is measured; its own hit radius adds nothing to the reach.
void removeShotsWithin(ZentTimewheel& game, const Vec3& centre, float radius)
{
    removeShotsWhere(game, [&](const Shot& shot) { return length(shot.position - centre) < radius; });
}

// Untaken sparks near the caster move onto it; the pickup step collects them.
void pullSparks(ZentTimewheel& game, const Vec3& origin, float radius)
{
    for (Pickup& spark : game.level.sparks)
    {
        // The flag stays as it is here: a spark is only moved, so collecting it still runs through
        // the normal pickup.
        if (!spark.flag && length(spark.pos - origin) < radius)
            spark.pos = origin;
    }
}

// A boss in any state, Gone included: the strikes and wear apply their own rules.
bool bossAround(const ZentTimewheel& game)
{
    return game.arenaFights.boss.has_value();
}

bool bossNotGone(const ZentTimewheel& game)
{
    // The optional is tested first, so callers may dereference the boss once this has returned
    // true.
    return game.arenaFights.boss && game.arenaFights.boss->state != BossGone;
}

void shake(ZentTimewheel& game, float amount)
{
    // Taking the larger value keeps a weak effect from cutting short a stronger one still fading.
    game.screenFlash = std::max(game.screenFlash, amount);
}

// The colour is a spell class number such as ClassGreen, not an sf::Color. Each bolt made here
// homes, including the shots that Unwind sends back.
Bolt makeBolt(const Vec3& position, const Vec3& velocity, float life, int colour, float power)
{
    Bolt bolt;
    bolt.position = position;
    bolt.velocity = velocity;
    bolt.life = life;
    bolt.colour = colour;
    bolt.power = power;
    bolt.homing = true;
    return bolt;
}

void castSigilBolt(Cast& c)
{
    // The flattened aim is the fallback. When findTarget reports a target, the bolt starts
    // straight towards it, up or down included.
    Vec3 dir = c.A;
    Vec3 target;
    if (c.game.findTarget(c.O, c.A, 18.0f, &target, 0.3f))
        dir = normalize(target - c.O);
    c.game.spellEffects.bolts.push_back(makeBolt(c.O + c.A * 0.7f, dir * 20.0f, 1.3f, ClassYellow, 0.6f));
    c.game.playSound(Sfx::FallingZap, 1.7f);
}

void castLightLash(Cast& c)
{
    ZentTimewheel& game = c.game;
    c.p.lashTime = 0.35f;
    // A minimum cosine of 0.1 lets the lash reach about 84 degrees to either side of the aim.
    // Enemies are caught out to 7 units, shots below only out to 6.
    defeatEnemiesWhere(game, [&](const Vec3& position)
                       { return inArc(c.O, c.A, position + Vec3{0.0f, 0.5f, 0.0f}, 7.0f, 0.1f); });
    pullSparks(game, c.O, 9.0f);
    removeShotsWhere(game, [&](const Shot& shot) { return inArc(c.O, c.A, shot.position, 6.0f, 0.1f); });
    // The lash reaches a boss by horizontal distance alone.
    if (bossAround(game) && lengthXZ(game.arenaFights.boss->position - c.P) < game.arenaFights.boss->size() + 7.0f)
        game.wearBoss(1.0f, c.C);
    game.breakKnotsNear(c.O + c.A * 3.5f, 4.5f, 2);
    game.playSound(Sfx::NoiseWhoosh, 1.6f);
    game.playSound(Sfx::FallingZap, 1.3f);
}

// Splits the shots in two: those within 15 units become the caster's bolts, the others are
// collected in kept, which then replaces the list. A shot therefore never stays in flight beside
// its returned bolt.
void castUnwind(Cast& c)
{
    ZentTimewheel& game = c.game;
    int unwound = 0;
    std::vector<Shot> kept;
    for (const Shot& shot : game.chapterPlay.shots)
    {
        if (length(shot.position - c.O) < 15.0f)
        {
            // The negative factor turns the shot round and speeds it up by 40 %: a velocity of (5,
            // 0, 0) comes back as (-7, 0, 0).
            game.spellEffects.bolts.push_back(makeBolt(shot.position, shot.velocity * -1.4f, 2.0f, ClassGreen, 0.75f));
            ++unwound;
        }
        else
        {
            kept.push_back(shot);
        }
    }
    game.chapterPlay.shots = std::move(kept);
    // The heart is given whether or not any shot was turned, but never above the maximum.
    if (c.p.hearts < c.p.maxHearts)
    {
        c.p.hearts += 1;
        game.spawnParticles(c.O, sf::Color(255, 60, 90), 10, 4.0f, 0.14f, true);
    }
    game.spawnParticles(c.O, c.C, 26, 7.0f, 0.14f, false);
    game.playSound(Sfx::Zap, 0.6f);
    game.logEvent("unwound " + std::to_string(unwound) + " shots");
}

void castAgeAway(Cast& c)
{
    ZentTimewheel& game = c.game;
    c.p.ageAwayTime = 0.55f;
    // This walks the enemies itself instead of calling defeatEnemiesWhere, because each defeat
    // also needs a dust burst at that enemy's place.
    for (int i = 0; i < static_cast<int>(game.level.enemies.size()); ++i)
    {
        const Enemy& enemy = game.level.enemies[static_cast<std::size_t>(i)];
        // The point is copied before the defeat, so the dust appears where the enemy stood
        // whatever defeatEnemy does to it.
        const Vec3 point = enemy.pos + Vec3{0.0f, 0.5f, 0.0f};
        // The cosine of 0.45 narrows the wave to about 63 degrees either side of the aim, against
        // the lash's 84.
        if (!enemy.alive || !inArc(c.O, c.A, point, 9.0f, 0.45f))
            continue;
        game.defeatEnemy(i);
        game.spawnParticles(point, sf::Color(170, 160, 130), 16, 3.0f, 0.14f, true);
    }
    removeShotsWhere(game, [&](const Shot& shot) { return inArc(c.O, c.A, shot.position, 9.0f, 0.45f); });
    // The boss is tested by distance to its body centre alone, without the arc, and its size
    // extends the reach.
    if (bossNotGone(game) && length(game.arenaFights.boss->bodyCentre() - c.O) < game.arenaFights.boss->size() + 9.0f)
        game.wearBoss(1.5f, c.C);
    game.breakKnotsNear(c.O + c.A * 4.5f, 5.0f, 2);
    // Six puffs mark the wave from 1.5 to 8 units ahead (1.5 + 1.3 * 5), sand on even steps and
    // the class colour on odd ones.
    for (int i = 0; i <= 5; ++i)
    {
        const sf::Color colour = i % 2 == 1 ? c.C : sf::Color(190, 180, 150);
        game.spawnParticles(c.O + c.A * (1.5f + 1.3f * static_cast<float>(i)), colour, 5, 2.5f, 0.12f, false);
    }
    game.playSound(Sfx::NoiseWhoosh, 0.5f);
}

void castKaleidofold(Cast& c)
{
    ZentTimewheel& game = c.game;
    game.spellEffects.kaleidoTime = 1.2f;
    // Enemies are measured from the caster's feet because their pos is tested unraised; shots and
    // the boss are measured from the body point.
    defeatEnemiesWithin(game, c.P, 16.0f);
    removeShotsWithin(game, c.O, 16.0f);
    if (bossNotGone(game) && length(game.arenaFights.boss->bodyCentre() - c.O) < game.arenaFights.boss->size() + 18.0f)
        game.wearBoss(2.0f, c.C);
    game.breakKnotsNear(c.O, 16.0f, 2);
    shake(game, 0.3f);
    game.playSound(Sfx::Boom, 0.7f);
    game.playSound(Sfx::NoiseWhoosh, 0.5f);
}

// The storm rings a nearby boss, else the nearest target in any direction,
// else the caster.
void castEchoStorm(Cast& c)
{
    ZentTimewheel& game = c.game;
    // Reach is decided once, before anything is defeated, and the same answer is used for the
    // centre and for the wear further down.
    const bool bossInReach = bossNotGone(game) && length(game.arenaFights.boss->bodyCentre() - c.O) < 32.0f;
    Vec3 centre = c.O;
    Vec3 target;
    // An intangible boss does not hold the centre, so the storm looks for another target. wearBoss
    // is still called for it when it is in reach.
    if (bossInReach && !game.arenaFights.boss->intangible)
        centre = game.arenaFights.boss->bodyCentre();
    else if (game.findTarget(c.O, c.A, 22.0f, &target, -2.0f))
        centre = target;
    game.spellEffects.echoCentre = centre;
    game.spellEffects.echoTime = 1.6f;
    defeatEnemiesWithin(game, centre, 20.0f);
    // All shots go, however far they are from the storm's centre.
    game.chapterPlay.shots.clear();
    if (bossInReach)
        game.wearBoss(3.0f, c.C);
    game.breakKnotsNear(centre, 20.0f, 3);
    shake(game, 0.35f);
    game.playSound(Sfx::TriangleArpeggio, 0.6f);
    game.playSound(Sfx::LongRumble, 1.6f);
}

void castMulti(Cast& c)
{
    ZentTimewheel& game = c.game;
    // Casting spends the charge that earned it.
    c.p.multiCharged = 0.0f;
    game.spellEffects.surgeFlashTime = 3.0f;
    game.spellEffects.surgeCentre = c.O;
    // A longer time stop already running is kept; Stillpoint, by contrast, sets its 3.5 outright.
    game.spellEffects.timeStopTime = std::max(game.spellEffects.timeStopTime, 6.0f);

    defeatEnemiesWithin(game, c.P, 70.0f);
    game.chapterPlay.shots.clear();
    game.breakKnotsNear(c.O, 70.0f, 8);
    pullSparks(game, c.O, 30.0f);
    // The range test depends on the order of the boss states: only those from BossMove to
    // BossWornOut can be struck, so a new state must be placed with that in mind.
    if (game.arenaFights.boss && game.arenaFights.boss->state >= BossMove && game.arenaFights.boss->state <= BossWornOut &&
        length(game.arenaFights.boss->bodyCentre() - c.O) < 60.0f)
    {
        game.whiteStrike(4);
        // The boss is tested again because the strike may have ended it, and reading hp from an
        // empty optional would be undefined.
        if (game.arenaFights.boss)
            game.logEvent("Multi struck the boss: hp " + std::to_string(game.arenaFights.boss->hp));
    }
    // In a versus match the surge gives no healing, while magic and cooldowns are reset in every
    // mode.
    if (!game.inVersusMatch())
        c.p.hearts = c.p.maxHearts;
    c.p.magic = magicMax;
    c.p.surgeTime = surgeLength;
    // Assigning empty braces puts every cooldown back to zero, so the surge starts with nothing
    // waiting.
    c.p.spellCooldowns = {};
    game.spellEffects.noticeTime = 0.0f;

    game.screenFlash = 0.4f;
    game.spawnParticles(c.O, sf::Color::White, 60, 14.0f, 0.25f, false);
    // Counting from yellow to blue needs these classes to keep consecutive values.
    for (int colourClass = ClassYellow; colourClass <= ClassBlue; ++colourClass)
        game.spawnParticles(c.O, spellClassColour(colourClass), 30, 10.0f, 0.18f, false);
    game.playSound(Sfx::Fanfare, 1.0f);
    game.playSound(Sfx::Boom, 0.6f);
    game.playSound(Sfx::TriangleArpeggio, 0.5f);
}

void castNova(Cast& c)
{
    ZentTimewheel& game = c.game;
    game.spellEffects.novaTime = 0.9f;
    game.spellEffects.novaCentre = c.O;
    defeatEnemiesWithin(game, c.P, 30.0f);
    removeShotsWithin(game, c.O, 30.0f);
    game.breakKnotsNear(c.O, 30.0f, 8);
    // This accepts a boss in any state, unlike the Multi strike, and leaves it to whiteStrike to
    // decide what the hit does.
    if (bossAround(game) && length(game.arenaFights.boss->bodyCentre() - c.O) < game.arenaFights.boss->size() + 30.0f)
        game.whiteStrike(1);
    shake(game, 0.2f);
    game.spawnParticles(c.O, sf::Color::White, 40, 16.0f, 0.2f, false);
    game.playSound(Sfx::Boom, 1.2f);
}

// The beam breaks every knot along it, however many.
void castPrismLance(Cast& c)
{
    ZentTimewheel& game = c.game;
    // D has to stay a unit vector, since inBeam projects onto it. Both the aim and the normalised
    // target direction are; the latter may tilt up or down.
    Vec3 D = c.A;
    Vec3 target;
    if (game.findTarget(c.O, c.A, 40.0f, &target, 0.6f))
        D = normalize(target - c.O);
    game.spellEffects.lanceTime = 0.4f;
    game.spellEffects.lanceStart = c.O + D * 0.6f;
    // The drawn end matches the 40-unit limit inside inBeam, so the two must change together. The
    // drawn start is 0.6 ahead, though hits count from the body point itself.
    game.spellEffects.lanceEnd = c.O + D * 40.0f;
    defeatEnemiesWhere(game, [&](const Vec3& position)
                       { return inBeam(c.O, D, position + Vec3{0.0f, 0.5f, 0.0f}, 1.8f); });
    removeShotsWhere(game, [&](const Shot& shot) { return inBeam(c.O, D, shot.position, 1.5f); });
    for (Complexity& complexity : game.level.complexities)
    {
        // Knots of a Complexity the player has not discovered, or has already destroyed, are left
        // alone.
        if (!complexity.discovered || complexity.destroyed)
            continue;
        for (Knot& knot : complexity.knots)
        {
            if (knot.breakable && !knot.broken && inBeam(c.O, D, complexity.knotPosition(knot), 1.6f))
                game.breakKnot(complexity, knot, game.hero);
        }
    }
    // The boss's size widens the beam: a boss of size 2 is hit when its centre lies within 3.5
    // units of the line.
    if (bossAround(game) && inBeam(c.O, D, game.arenaFights.boss->bodyCentre(), game.arenaFights.boss->size() + 1.5f))
        game.whiteStrike(1);
    game.playSound(Sfx::FallingZap, 0.7f);
}

// Holds the spells that mostly start timers for other steps to run down. A number without a case
// here does nothing, yet castSpellEffect still reports it as cast.
void castSimple(Cast& c, int spell)
{
    ZentTimewheel& game = c.game;
    switch (spell)
    {
    case SpellMandalaShield:
        // The timer is set, not added to, so casting again restarts the 3 seconds instead of
        // stacking them.
        c.p.mandalaTime = 3.0f;
        game.playSound(Sfx::ShieldChime, 1.2f);
        break;
    case SpellStillpoint:
        game.spellEffects.timeStopTime = 3.5f;
        shake(game, 0.15f);
        game.spawnParticles(c.O, c.C, 30, 9.0f, 0.16f, false);
        game.playSound(Sfx::TickTock, 0.6f);
        break;
    case SpellQuickstep:
        // The slowing of the world is shared by the game and keeps the longer time, while the
        // caster's own speed-up is simply restarted.
        game.spellEffects.slowTime = std::max(game.spellEffects.slowTime, 4.5f);
        c.p.quickstepTime = 4.5f;
        game.playSound(Sfx::TickTock, 1.4f);
        game.spawnParticles(c.O, c.C, 20, 6.0f, 0.14f, true);
        break;
    case SpellMirrorSplit:
        c.p.mirrorTime = 9.0f;
        c.p.mirrorFireTimer = 0.4f;
        // Both copies start at the caster's feet.
        c.p.mirrorPos = {c.P, c.P};
        game.spawnParticles(c.O, c.C, 30, 7.0f, 0.14f, true);
        game.playSound(Sfx::Zap, 1.3f);
        game.playSound(Sfx::TriangleArpeggio, 1.4f);
        break;
    case SpellThousandSelves:
        // The selves get what is left of the surge at this moment: cast with 9 seconds to go, they
        // last 9. Later changes to surgeTime do not carry over.
        c.p.selvesTime = c.p.surgeTime;
        c.p.selvesFireTimer = 0.3f;
        c.p.selvesPos = {c.P, c.P, c.P, c.P};
        game.spawnParticles(c.O, sf::Color::White, 40, 8.0f, 0.14f, true);
        game.playSound(Sfx::TriangleArpeggio, 1.5f);
        break;
    default:
        break;
    }
}

} // namespace

// A point is in the arc when it is nearer than the range, within the angle around the aim and less
// than 3.5 units above or below the origin. The aim must be a flat unit vector for minCos to act
// as a cosine.
bool inArc(const Vec3& origin, const Vec3& aim, const Vec3& point, float range, float minCos)
{
    const Vec3 d = point - origin;
    const float distance = length(d);
    if (distance >= range)
        return false;
    // Closer than 1.2 units the direction is ignored, so something touching the caster from behind
    // is still hit. Further out only the horizontal direction counts: an offset of (3, 1, 3)
    // against an aim of (1, 0, 0) gives 0.71, which passes a limit of 0.45.
    if (distance >= 1.2f && dot(normalize(Vec3{d.x, 0.0f, d.z}), aim) <= minCos)
        return false;
    return std::fabs(d.y) < 3.5f;
}

bool inBeam(const Vec3& origin, const Vec3& dir, const Vec3& point, float radius)
{
    // With a unit dir this is how far along the beam the point lies. Points behind the origin or
    // 40 units and more ahead are rejected next.
    const float along = dot(point - origin, dir);
    if (along <= 0.0f || along >= 40.0f)
        return false;
    // What remains is the sideways distance from the line. From the origin along (0, 0, 1), the
    // point (1, 0, 10) lies 10 along and 1 off, so a radius of 1.5 takes it.
    return length(point - (origin + dir * along)) < radius;
}

// Packs the caster's state into a Cast and hands it to the spell's own function. The spell must be
// a valid table row, because its colour is looked up before the switch can reject anything.
bool ZentTimewheel::castSpellEffect(int spell, const Vec3& aim)
{
    CharacterState& p = activeCharacter->state;
    // The braces fill Cast in field order, so the fields cannot be reordered alone. Position and
    // origin are copies from the start of the cast, with the origin 0.55 above the feet.
    Cast cast{*this, p, p.position, p.position + Vec3{0.0f, 0.55f, 0.0f}, aim,
              spellClassColour(spellTable()[static_cast<std::size_t>(spell)].colour)};
    switch (spell)
    {
    case SpellSigilBolt:
        castSigilBolt(cast);
        break;
    case SpellLightLash:
        castLightLash(cast);
        break;
    case SpellGateway:
        // The Gateway is the one spell that reports its own result; the others always return true.
        return castGateway(p, aim);
    case SpellUnwind:
        castUnwind(cast);
        break;
    case SpellAgeAway:
        castAgeAway(cast);
        break;
    case SpellKaleidofold:
        castKaleidofold(cast);
        break;
    case SpellEchoStorm:
        castEchoStorm(cast);
        break;
    case SpellMulti:
        castMulti(cast);
        break;
    case SpellNova:
        castNova(cast);
        break;
    case SpellPrismLance:
        castPrismLance(cast);
        break;
    default:
        castSimple(cast, spell);
        break;
    }
    return true;
}
