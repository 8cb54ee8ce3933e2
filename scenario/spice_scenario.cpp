// "spice": the variety features of one chapter in turn (the trial, a rail, a
// launch ring, a bounce pad, a relic, an ambush and the first guardian) with
// a line on what each did. It keeps its own phase clock; the pre-update hook
// lets the autopilot fight ambushes and feeds the guardian phase's move axes.
#include "core/game.hpp"
#include "core/stable_math.hpp"
#include "scenario/autopilot.hpp"
#include "scenario/run_log.hpp"

#include <cmath>
#include <sstream>
#include <utility>

namespace
{
// The phase in which player 1 circles the first guardian on scripted axes.
constexpr int spiceGuardianPhase = 16;

std::string bit(bool value)
{
    return value ? "1" : "0";
}

std::string fixedVec(Vec3 v)
{
    return formatFixed(v.x) + "," + formatFixed(v.y) + "," + formatFixed(v.z);
}
}  // namespace

// The table row of "spice": one call per frame with the frame's step.
void ZentTimewheel::runScenarioSpiceFrame()
{
    runScenarioSpice(frameStep(0.0f, true));
}

// Player 1 stands at a point, still, off any rail, facing a target, with
// both cameras turned behind it.
void ZentTimewheel::placeHeroFacing(const Vec3& from, const Vec3& lookPoint)
{
    CharacterState& p = activeCharacter->state;
    placeCharacter(p, from);
    p.rail = -1;
    p.relaunchCooldown = 0.0f;
    p.facing = stableAtan2(lookPoint.x - from.x, lookPoint.z - from.z);
    camera.yaw = p.facing;
    activeCharacter->camera.yaw = p.facing;
    camera.target = from + Vec3{0.0f, 1.4f, 0.0f};
    activeCharacter->camera.target = camera.target;
}

// Pre-update hook of "spice": a live ambush is fought by the autopilot;
// otherwise the guardian phase steers with its scripted axes.
void ZentTimewheel::feedSpiceInput()
{
    for (const Ambush& ambush : level.ambushes)
    {
        if (ambush.active && !ambush.beaten)
        {
            autopilotInput();
            return;
        }
    }
    if (scenario.spicePhase == spiceGuardianPhase)
    {
        input.moveX = scenario.spiceMoveX;
        input.moveY = scenario.spiceMoveY;
    }
}

void ZentTimewheel::nextSpicePhase(int phase)
{
    scenario.spicePhase = phase;
    scenario.spiceTime = 0.0f;
}

void ZentTimewheel::runScenarioSpice(float dt)
{
    scenario.spiceTime += dt;
    const float t = scenario.spiceTime;
    const int phase = scenario.spicePhase;
    switch (phase)
    {
    case 0:
        startSpiceChapter();
        nextSpicePhase(1);
        break;
    case 1:
        if (t >= 4.5f)
        {
            nextSpicePhase(2);
            const Vec3 stone = level.trialStone + Vec3{0.0f, 0.05f, 0.0f};
            placeHeroFacing(stone, level.trialOrbs.empty() ? stone + Vec3{0.0f, 0.0f, 1.0f} : level.trialOrbs.front());
        }
        break;
    case 2:
        if (t >= 1.2f)
        {
            nextSpicePhase(3);
            saveScreenshot("spice_a_trial");
        }
        break;
    case 3:
        if (t > 0.35f)
            stepSpiceTrial();
        break;
    case 4:
        if (t >= 1.0f)
            startSpiceRail();
        break;
    case 5:
        watchSpiceRail(t);
        break;
    case 6:
        if (t >= 0.5f)
        {
            nextSpicePhase(7);
            if (level.launchers.empty())
            {
                logLine("  no rings");
                nextSpicePhase(8);
            }
            else
            {
                const Launcher& ring = level.launchers.front();
                placeHeroFacing(ring.pos - Vec3{0.0f, 0.55f, 0.0f}, ring.target);
            }
        }
        break;
    case 7:
        watchSpiceRing(t);
        break;
    case 8:
        if (t >= 0.5f)
        {
            nextSpicePhase(9);
            if (level.bouncePads.empty())
            {
                logLine("  no pads");
                nextSpicePhase(10);
            }
            else
            {
                const BouncePad& pad = level.bouncePads.front();
                placeHeroFacing(pad.pos + Vec3{0.0f, 0.05f, 0.0f}, pad.target);
            }
        }
        break;
    case 9:
        watchSpicePad(t);
        break;
    case 10:
        if (t >= 0.5f)
        {
            nextSpicePhase(11);
            if (!level.relics.empty())
                placeHeroFacing(level.relics.front().pos - Vec3{1.0f, 2.0f, 0.0f}, level.relics.front().pos);
        }
        break;
    case 11:
        if (t > 0.6f && t < 0.62f && !level.relics.empty())
        {
            const Vec3 relic = level.relics.front().pos;
            placeHeroFacing(relic - Vec3{0.0f, 0.55f, 0.0f}, relic + Vec3{1.0f, 0.0f, 0.0f});
        }
        if (t >= 1.2f)
        {
            nextSpicePhase(12);
            saveScreenshot("spice_e_relic");
            logLine("  relics now " + std::to_string(relicCount()));
        }
        break;
    case 12:
        if (t >= 1.0f)
            startSpiceAmbush();
        break;
    case 13:
        if (t > 2.8f && t < 2.82f)
            saveScreenshot("spice_f_ambush");
        if (!level.ambushes.empty() && level.ambushes.front().beaten)
        {
            logLine("  ambush beaten in " + formatFixed(t) + "s");
            nextSpicePhase(14);
        }
        else if (t > 120.0f)
        {
            logLine("  ambush NOT beaten");
            nextSpicePhase(14);
        }
        break;
    case 14:
        if (t >= 1.0f)
        {
            nextSpicePhase(15);
            saveScreenshot("spice_g_after");
        }
        break;
    case 15:
        if (t >= 0.5f)
        {
            nextSpicePhase(16);
            if (!level.arenas.empty())
                placeHeroFacing(level.arenas.front().entry + Vec3{0.0f, 0.3f, 0.0f}, level.arenas.front().centre);
        }
        break;
    case spiceGuardianPhase:
        watchSpiceGuardian(t);
        break;
    default:
        running = false;
        break;
    }
}

// Phase 0: enters the chapter, counts its features and holds its ambushes
// back until the ambush phase.
void ZentTimewheel::startSpiceChapter()
{
    currentSave = -1;
    enterChapter(envInt("ZENTTW_CHAPTER"), 0);
    scenarioNoHarm = true;
    int kinds[11] = {};
    int elites = 0;
    for (const Enemy& enemy : level.enemies)
    {
        if (enemy.kind >= 0 && enemy.kind <= 10)
            ++kinds[enemy.kind];
        elites += enemy.elite ? 1 : 0;
    }
    std::ostringstream line;
    line << "chapter " << level.chapter + 1 << ": rails " << level.rails.size() << ", pads "
         << level.bouncePads.size() << ", rings " << level.launchers.size() << ", relics " << level.relics.size()
         << ", ambushes " << level.ambushes.size() << ", elites " << elites << ", shield " << kinds[6]
         << " sniper " << kinds[7] << " charger " << kinds[8] << " splitter " << kinds[9] << " bomber "
         << kinds[10];
    logLine(line.str());
    std::swap(level.ambushes, scenario.spiceList);
}

// Phase 3, every 0.35 s: player 1 is put on the next trial orb while the
// trial runs; once it stops (or every orb is taken) the outcome is logged.
void ZentTimewheel::stepSpiceTrial()
{
    scenario.spiceTime = 0.0f;
    if (level.trialActive)
    {
        for (std::size_t i = 0; i < level.trialOrbs.size(); ++i)
        {
            if (i < level.trialOrbTaken.size() && level.trialOrbTaken[i])
                continue;
            CharacterState& p = activeCharacter->state;
            placeCharacter(p, level.trialOrbs[i] - Vec3{0.0f, 0.55f, 0.0f}, p.velocity);
            return;
        }
    }
    logLine(std::string("  trial ") + (level.trialDone ? "beaten" : "NOT beaten"));
    nextSpicePhase(4);
}

// Phase 4: player 1 drops onto the first rail moving along it.
void ZentTimewheel::startSpiceRail()
{
    nextSpicePhase(5);
    if (level.rails.empty() || level.rails.front().points.size() < 2)
    {
        logLine("  no rails");
        nextSpicePhase(6);
        return;
    }
    const Vec3 p0 = level.rails.front().points[0];
    const Vec3 p1 = level.rails.front().points[1];
    placeHeroFacing(p0 + Vec3{0.0f, 1.2f, 0.0f}, p1);
    activeCharacter->state.velocity = flatDirection(p0, p1) * 6.0f;
}

void ZentTimewheel::watchSpiceRail(float t)
{
    const CharacterState& p = activeCharacter->state;
    if (t > 0.9f && t < 0.92f)
    {
        saveScreenshot("spice_b_rail");
        logLine("  grinding: " + bit(p.rail >= 0) + " speed " + formatFixed(p.railSpeed));
    }
    if (t >= 2.5f)
    {
        nextSpicePhase(6);
        logLine("  after the rail: grounded " + bit(p.grounded) + " y " + formatFixed(p.position.y));
    }
}

// Phase 7: what lies under the ring's target, how the throw began, where it
// landed and how near the aim.
void ZentTimewheel::watchSpiceRing(float t)
{
    const Launcher& ring = level.launchers.front();
    const CharacterState& p = activeCharacter->state;
    if (t > 0.35f && t < 0.37f)
        saveScreenshot("spice_c_ring");
    if (t > 0.1f && t < 0.12f)
    {
        for (std::size_t i = 0; i < level.platforms.size(); ++i)
        {
            const Platform& platform = level.platforms[i];
            if (!platform.overlapsXZ(ring.target, 0.0f))
                continue;
            logLine("  target plat " + std::to_string(i) + " top " + formatFixed(platform.pos.y) + " solid " +
                    bit(platformThere(platform)) + " kind " + std::to_string(platform.kind) + " look " +
                    std::to_string(platform.role) + " hidden " + bit(platform.dormant) + " erased " +
                    bit(platform.hidden) + " visible " + bit(!platform.hidden));
        }
        logLine("  ring: launch " + formatFixed(p.relaunchCooldown) + " vel " + fixedVec(p.velocity) + " pos " +
                fixedVec(p.position) + " target " + fixedVec(ring.target));
    }
    if (p.grounded && t > 0.2f && scenario.spiceIndex < 0)
    {
        scenario.spiceIndex = p.platform;
        logLine("  ring landed on " + std::to_string(p.platform) + " at t " + formatFixed(t) + " pos " +
                fixedVec(p.position));
    }
    if (t >= 2.5f)
    {
        nextSpicePhase(8);
        logLine("  after the ring: grounded " + bit(p.grounded) + ", " + formatFixed(flatDistance(p.position, ring.target)) +
                "m from where it aimed");
    }
}

void ZentTimewheel::watchSpicePad(float t)
{
    const BouncePad& pad = level.bouncePads.front();
    const CharacterState& p = activeCharacter->state;
    if (t > 0.3f && t < 0.32f)
        saveScreenshot("spice_d_pad");
    if (t >= 2.5f)
    {
        nextSpicePhase(10);
        logLine("  after the pad: grounded " + bit(p.grounded) + ", " + formatFixed(flatDistance(p.position, pad.target)) +
                "m from where it aimed");
    }
}

// Phase 12: the ambushes come back and player 1 stands on the first one's
// platform, which sets it off.
void ZentTimewheel::startSpiceAmbush()
{
    nextSpicePhase(13);
    std::swap(level.ambushes, scenario.spiceList);
    const int platform = level.ambushes.empty() ? -1 : level.ambushes.front().platform;
    if (platform < 0 || platform >= static_cast<int>(level.platforms.size()))
    {
        logLine("  no ambushes");
        nextSpicePhase(15);
        return;
    }
    const Vec3 at = level.platforms[static_cast<std::size_t>(platform)].pos;
    placeHeroFacing(at + Vec3{0.0f, 0.3f, 0.0f}, at + Vec3{1.0f, 0.0f, 0.0f});
}

// Phase 16: player 1 circles the guardian inside its arena; one screenshot
// per kind of magic attack; after 20 s the guardian's hit points end the run.
void ZentTimewheel::watchSpiceGuardian(float t)
{
    if (arenaFights.boss)
    {
        if (arenaFights.boss->state != 0)
        {
            const Vec3 p = activeCharacter->state.position;
            const Vec3 b = bossPosition();
            const Vec3 c = level.arenaCentre;
            const Vec3 tangent = normalize(Vec3{-(b.z - p.z), 0.0f, b.x - p.x});
            Vec3 d = tangent;
            if (flatDistance(c, p) > level.arenaRadius - 3.5f)
                d = normalize(tangent - flatDirection(c, p) * 2.0f);
            const Vec3 forward{std::sin(camera.yaw), 0.0f, std::cos(camera.yaw)};
            const Vec3 side = normalize(Vec3{-forward.z, 0.0f, forward.x});
            scenario.spiceMoveX = dot(d, side);
            scenario.spiceMoveY = dot(d, forward);
        }
        const int shotBit = 1 << arenaFights.boss->magicKind;
        if (arenaFights.boss->magicFlash > 0.9f && arenaFights.boss->magicFlash < 1.0f && (scenario.spiceShots & shotBit) == 0)
        {
            saveScreenshot("spice_h_red" + std::to_string(arenaFights.boss->magicKind));
            scenario.spiceShots |= shotBit;
        }
    }
    if (t >= 20.0f)
    {
        nextSpicePhase(spiceGuardianPhase + 1);
        logLine("  guardian hp " + std::to_string(arenaFights.boss ? arenaFights.boss->hp : -1));
        running = false;
    }
}
