// "magic": the Hourkeep's Loom and Multi-Stone, the Spell Book, then every
// kind of spell, Multi and the Multi Surge casts in a chapter and against two
// guardians. Runs in the post-frame hook; casts go through scenarioSpell.
#include "core/game.hpp"

#include "core/stable_math.hpp"
#include "scenario/autopilot.hpp"
#include "scenario/run_log.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// The spell key that casts Multi.
constexpr int castMulti = 4;

// Seconds the walk to the Multi-Stone may take before the scenario puts
// player 1 beside it.
constexpr float walkLimit = 120.0f;

bool platformValid(const Level& level, int id)
{
    return id >= 0 && id < static_cast<int>(level.platforms.size());
}

}  // namespace

// The carried spells become a, b and c; player 1 gets full magic and no
// cooldowns. From the Multi charge step on, the charge starts empty too.
void ZentTimewheel::equipScenarioSpells(int a, int b, int c)
{
    progress().spells = {a, b, c};
    CharacterState& p = activeCharacter->state;
    p.magic = 100.0f;
    p.spellCooldowns.fill(0.0f);
    if (scenario.step == 24)
    {
        p.multiCharged = 0.0f;
        p.colourCharge.fill(0.0f);
    }
}

// The nearest live enemy's position (the first on ties); with none, the point
// one unit ahead of player 1.
Vec3 ZentTimewheel::scenarioAimPoint() const
{
    const CharacterState& p = activeCharacter->state;
    const Enemy* nearest = nullptr;
    float best = 0.0f;
    for (const Enemy& enemy : level.enemies)
    {
        if (!enemy.alive)
            continue;
        const float distance = length(enemy.pos - p.position);
        if (!nearest || distance < best)
        {
            nearest = &enemy;
            best = distance;
        }
    }
    if (nearest)
        return nearest->pos;
    return p.position + Vec3{std::sin(p.facing), 0.0f, std::cos(p.facing)};
}

// Player 1 and both cameras turn toward a point.
void ZentTimewheel::facePoint(const Vec3& point)
{
    CharacterState& p = activeCharacter->state;
    p.facing = stableAtan2(point.x - p.position.x, point.z - p.position.z);
    camera.yaw = p.facing;
    activeCharacter->camera.yaw = p.facing;
}

// Player 1 at an arena's entry facing its centre, the camera behind it.
void ZentTimewheel::standAtArena(int arenaNumber)
{
    if (arenaNumber < 0 || arenaNumber >= static_cast<int>(level.arenas.size()))
        return;
    const Arena& arena = level.arenas[static_cast<std::size_t>(arenaNumber)];
    placePlayer(arena.entry + Vec3{0.0f, 0.3f, 0.0f});
    cameraBehindPlayer();
    facePoint(arena.centre);
}

// Progress of player 1 along the hub walkway's head-wind span, 0..1.
float ZentTimewheel::walkwayProgress() const
{
    const Vec3 position = activeCharacter->state.position;
    const Vec3 along = level.balconyDir;
    const float span = level.windEnd - level.windStart;
    const float s = along.x * position.x + along.z * position.z;
    return std::clamp(span > 0.0f ? (s - level.windStart) / span : 1.0f, 0.0f, 1.0f);
}

// "magic" step 101: the walk to the Multi-Stone against the head-wind.
void ZentTimewheel::watchStoneWalk()
{
    const float t = scenario.stepTime;
    const float e = walkwayProgress();
    const std::string percent = std::to_string(static_cast<int>(100.0f * e)) + "%";
    if (t > 3.0f && t < 3.02f)
        saveScreenshot("magic_b2_walk");
    if (e > 0.5f && scenarioScratch == 0)
    {
        saveScreenshot("magic_b3_halfway");
        logLine("  halfway along the walkway at " + formatFixed(t) + "s");
        scenarioScratch = 1;
    }
    if (e > 0.85f && scenarioScratch == 1)
    {
        saveScreenshot("magic_b4_near");
        scenarioScratch = 2;
    }
    if (static_cast<int>(t * 60.0f) % 600 == 0)
        logLine("  walking: " + formatFixed(t) + "s, " + percent + " of the way");
    const bool down = activeCharacter->state.respawnDelay > 0.0f;
    if ((progress().hubFlags & 1) != 0)
    {
        logLine("  reached the stone after walking " + formatFixed(t) + "s");
        scenarioWalk = false;
        setStep(scenario, 5);
    }
    else if (t > walkLimit || down)
    {
        logLine(std::string("  did NOT reach the stone (dead ") + (down ? "1" : "0") + ", " + percent + ")");
        scenarioWalk = false;
        setStep(scenario, 105);
    }
}

// "magic" step 105: after a failed walk, the Loom open and player 1 beside
// the stone, so that the rest of the scenario still runs.
void ZentTimewheel::openLoomBesideStone()
{
    hubState.loomGatePassed = true;
    hubState.hubWind = 0.0f;
    for (const int id : {level.loomStepPlatform, level.loomBridgePlatform, level.loomChamberPlatform})
    {
        if (platformValid(level, id))
            level.platforms[static_cast<std::size_t>(id)].hidden = false;
    }
    placePlayer(level.multiStonePos - level.balconyDir + Vec3{0.0f, 0.05f, 0.0f});
}

// "magic" steps 0 to 7 and 101, 105: the hub, the Loom and the Spell Book.
void ZentTimewheel::runMagicHub()
{
    const float t = scenario.stepTime;
    CharacterState& p = activeCharacter->state;
    switch (scenario.step)
    {
    case 0:
        noSaveProgress = SaveSlot{};
        currentSave = -1;
        scenarioScratch = 0;
        enterHourkeep();
        scenarioNoHarm = true;
        setStep(scenario, 1);
        break;
    case 1:
    {
        if (t <= 1.0f)
            break;
        placePlayer(level.balconyDir * 38.8f + Vec3{0.0f, 0.05f, 0.0f});
        const bool islandHidden = platformValid(level, level.loomStepPlatform) &&
                                  level.platforms[static_cast<std::size_t>(level.loomStepPlatform)].hidden;
        logLine(std::string("  Loom open before the Gateway: ") + (hubState.loomGatePassed ? "1" : "0") +
                ", island hidden: " + (islandHidden ? "1" : "0"));
        facePoint(level.multiStonePos);
        cameraBehindPlayer();
        activeCharacter->camera.target = camera.target;
        setStep(scenario, 2);
        break;
    }
    case 2:
        if (t <= 1.5f)
            break;
        saveScreenshot("magic_a_balcony");
        equipScenarioSpells(3, 0, 1);
        scenarioSpell = 0;
        setStep(scenario, 3);
        break;
    case 3:
    {
        if (t <= 1.2f)
            break;
        saveScreenshot("magic_b_loom");
        const bool onLoom = platformValid(level, level.loomStepPlatform) &&
                            level.platforms[static_cast<std::size_t>(level.loomStepPlatform)].overlapsXZ(p.position, 0.0f);
        logLine(std::string("  on the Loom: ") + (onLoom ? "1" : "0"));
        scenarioWalk = true;
        setStep(scenario, 101);
        break;
    }
    case 101:
        watchStoneWalk();
        break;
    case 105:
        if (t <= 1.5f || p.respawnDelay > 0.0f)
            break;
        openLoomBesideStone();
        setStep(scenario, 5);
        break;
    case 5:
        if (t <= 1.0f)
            break;
        saveScreenshot("magic_c_stone");
        logLine(std::string("  multiverse awake: ") + ((progress().hubFlags & 1) != 0 ? "1" : "0"));
        setStep(scenario, 6);
        break;
    case 6:
        if (t <= 1.0f)
            break;
        spellBookReturn = Screen::Play;
        switchScreen(Screen::SpellBook);
        playSound(Sfx::TriangleArpeggio, 1.1f);
        buildMenu();
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            if (buttons[i].id == 10)
                selectedButton = static_cast<int>(i);
        }
        setStep(scenario, 7);
        break;
    case 7:
        if (t <= 1.0f)
            break;
        saveScreenshot("magic_d_book");
        switchScreen(spellBookReturn);
        playSound(Sfx::TriangleArpeggio, 0.9f);
        enterChapter(2, 0);
        scenarioNoHarm = true;
        setStep(scenario, 8);
        break;
    default:
        running = false;
        break;
    }
}

// "magic" steps 8 to 19: the chapter's spells one by one, aimed at the
// nearest enemy where they need a target.
void ZentTimewheel::runMagicSpells()
{
    const float t = scenario.stepTime;
    // Wait (step time above), screenshot taken on arrival ("" none), then the cast.
    struct SpellStep
    {
        float wait;
        const char* shot;
        bool aim;
        int spells[3];   // equipped first when spells[0] >= 0
        int slot;        // slot cast, -1 none
    };
    static const SpellStep table[] = {
        {2.0f, "", true, {0, 2, 8}, 0},             // 8: Sigil Bolt
        {0.12f, "magic_e_bolt", false, {-1}, -1},   // 9
        {0.6f, "", true, {-1}, 1},                  // 10: Light Lash
        {0.12f, "magic_f_lash", false, {-1}, -1},   // 11
        {0.5f, "", false, {-1}, 2},                 // 12: Mirror Split
        {0.8f, "magic_g_mirror", false, {-1}, -1},  // 13
        {0.5f, "", false, {4, 9, 10}, 0},           // 14: Stillpoint
        {0.6f, "magic_h_still", false, {-1}, -1},   // 15
        {3.5f, "", false, {4, 9, 10}, 1},           // 16: Kaleidofold
        {0.3f, "magic_i_fold", false, {-1}, -1},    // 17
        {1.5f, "", true, {4, 9, 10}, 2},            // 18: Echo Storm
        {0.45f, "magic_j_echo", false, {-1}, -1},   // 19
    };
    const SpellStep& row = table[scenario.step - 8];
    if (t <= row.wait)
        return;
    if (row.shot[0] != '\0')
        saveScreenshot(row.shot);
    if (row.aim)
        facePoint(scenarioAimPoint());
    if (row.spells[0] >= 0)
        equipScenarioSpells(row.spells[0], row.spells[1], row.spells[2]);
    if (row.slot >= 0)
        scenarioSpell = row.slot;
    setStep(scenario, scenario.step + 1);
}

// True while the boss is moving or attacking: the states it can be cast at.
bool ZentTimewheel::bossActive() const
{
    return bossPresent() && (arenaFights.boss->state == BossMove || arenaFights.boss->state == BossAttack);
}

// "magic" steps 20 to 35: guardians worn out by magic, Multi and the Surge.
void ZentTimewheel::runMagicGuardians()
{
    const float t = scenario.stepTime;
    const int bossHp = bossPresent() ? arenaFights.boss->hp : -1;
    switch (scenario.step)
    {
    case 20:
        if (t <= 1.5f)
            break;
        standAtArena(0);
        setStep(scenario, 21);
        break;
    case 21:
        if (bossActive() && std::fmod(t, 0.45f) < 1.0f / 60.0f)
        {
            facePoint(arenaFights.boss->position);
            equipScenarioSpells(0, 7, 5);
            scenarioSpell = 0;
        }
        if (bossPresent() && arenaFights.boss->state == BossWornOut)
        {
            saveScreenshot("magic_k_worn");
            logLine("  guardian worn out by magic at t " + formatFixed(t) + " hp " + std::to_string(arenaFights.boss->hp));
            setStep(scenario, 22);
        }
        else if (t > 25.0f)
        {
            saveScreenshot("magic_k_worn");
            logLine("  guardian NOT worn out");
            setStep(scenario, 22);
        }
        break;
    case 22:
        if (bossPresent() && arenaFights.boss->state == BossWornOut && t < 0.1f)
        {
            equipScenarioSpells(0, 7, 5);
            facePoint(arenaFights.boss->position);
            scenarioSpell = 0;
        }
        if (t <= 1.0f)
            break;
        logLine("  guardian hp after a bolt on the weak spot: " + std::to_string(bossHp));
        saveScreenshot("magic_l_hit");
        setStep(scenario, 23);
        break;
    case 23:
        if (t <= 1.0f)
            break;
        // The step moves first, so the equip below also empties the Multi charge.
        setStep(scenario, 24);
        equipScenarioSpells(0, 6, 8);
        if (bossPresent())
            facePoint(arenaFights.boss->position);
        scenarioSpell = 0;
        break;
    case 24:
    case 25:
        if (t <= 0.3f)
            break;
        scenarioSpell = scenario.step - 23;
        setStep(scenario, scenario.step + 1);
        break;
    case 26:
        if (t <= 0.4f)
            break;
        logLine(std::string("  Multi ready: ") + (activeCharacter->state.multiCharged > 0.0f ? "1" : "0"));
        saveScreenshot("magic_m_charged");
        setStep(scenario, 27);
        break;
    case 27:
        if (bossActive())
        {
            facePoint(arenaFights.boss->position);
            scenarioSpell = castMulti;
            setStep(scenario, 28);
        }
        else if (t > 8.0f)
        {
            logLine("  boss never ready for Multi");
            setStep(scenario, 28);
        }
        break;
    case 28:
        if (t <= 0.35f)
            break;
        saveScreenshot("magic_n_multi");
        setStep(scenario, 29);
        break;
    case 29:
        if (t <= 1.5f)
            break;
        standAtArena(1);
        setStep(scenario, 30);
        break;
    case 30:
        if (bossActive() && arenaFights.arenaIndex == 1)
        {
            logLine("  surge left: " + formatFixed(activeCharacter->state.surgeTime));
            facePoint(arenaFights.boss->position);
            scenarioSpell = 0;
            setStep(scenario, 31);
        }
        else if (t > 12.0f)
        {
            logLine("  no second guardian");
            setStep(scenario, 31);
        }
        break;
    case 31:
        if (t <= 0.3f)
            break;
        saveScreenshot("magic_o_nova");
        if (bossPresent())
            facePoint(arenaFights.boss->position);
        setStep(scenario, 32);
        break;
    case 32:
        if (t <= 1.3f)
            break;
        if (bossPresent())
            facePoint(arenaFights.boss->position);
        scenarioSpell = 1;
        setStep(scenario, 33);
        break;
    case 33:
        if (t <= 0.15f)
            break;
        saveScreenshot("magic_p_lance");
        setStep(scenario, 34);
        break;
    case 34:
        if (t <= 0.3f)
            break;
        scenarioSpell = 2;
        setStep(scenario, 35);
        break;
    case 35:
        if (t <= 1.2f)
            break;
        saveScreenshot("magic_q_selves");
        logLine("  boss hp at the end: " + std::to_string(bossHp));
        running = false;
        break;
    default:
        running = false;
        break;
    }
}

// "magic": the hub part, the spells in a chapter, then the guardians.
void ZentTimewheel::runScenarioMagic()
{
    const int step = scenario.step;
    if (step >= 8 && step <= 19)
        runMagicSpells();
    else if (step >= 20 && step <= 35)
        runMagicGuardians();
    else
        runMagicHub();
}
