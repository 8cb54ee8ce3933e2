// The scenarios of the special powers: "debug" (the title's code box and the
// debug panel's tools) and "ktr" (the golden hero kit). Both run in the
// post-frame hook; what they press reaches the game through the requests.
#include "core/game.hpp"

#include "core/save.hpp"
#include "core/stable_math.hpp"
#include "scenario/autopilot.hpp"
#include "scenario/run_log.hpp"
#include "world/content.hpp"

#include <bit>
#include <cmath>
#include <string>

namespace
{

// Seconds "ktr" may spend in one step before it gives up.
constexpr float ktrStepLimit = 30.0f;

std::string bit(bool on)
{
    return on ? "1" : "0";
}

// Yaw 0 looks along +z and a quarter turn along +x, hence x before z in the arguments.
// addKtrEnemies turns a facing back into a direction by the same convention, with sin for x and
// cos for z.
float yawToward(Vec3 from, Vec3 to)
{
    return stableAtan2(to.x - from.x, to.z - from.z);
}

}  // namespace

// "debug" step 2: a wrong code, then the right one, each checked by the box.
void ZentTimewheel::tryDebugCodes()
{
    // The box should be open from the click that step 1 queued. The result is only logged; the
    // typing below goes ahead either way.
    logLine(std::string("code box ") + (debugState.codeBoxOpen ? "opened" : "NOT opened"));
    for (const char character : std::string("WRONG"))
        typeDebugCodeChar(static_cast<std::uint32_t>(character));
    checkDebugCode();
    logLine(std::string("wrong code: debug ") + (settings.debug ? "ON (bad)" : "still off"));

    // Opened again for the second code, so that the right code does not depend on what the failed
    // check left of the box.
    openDebugCodeBox();
    for (const char* character = debugCode(); *character != '\0'; ++character)
        typeDebugCodeChar(static_cast<std::uint32_t>(*character));
    // The hook runs after the frame was drawn, so the typed letters need a fresh draw to be in the
    // shot. The check comes after the shot, while the code is still in the box.
    redrawForShot();
    saveScreenshot("debug_code");
    checkDebugCode();
    // Read back from storage, so the log tells a setting that was really saved from one that
    // changed only in memory.
    const Settings saved = loadSettings();
    logLine(std::string("right code: debug ") + (settings.debug ? "on" : "OFF (bad)") + ", saved setting " +
            (saved.debug ? "on" : "off"));
}

// "debug" step 7: the boss tool's outcome, the region skip, shards and speed,
// and a tool refused while a save slot is in use.
void ZentTimewheel::finishDebugTools()
{
    // Tests the first arena, as the run entered the chapter at region 0 and skips an act only
    // further down. A level without arenas logs "NOT beaten".
    const bool beaten = !level.arenas.empty() && level.arenas.front().beaten;
    logLine(std::string("beat the boss: arena ") + (beaten ? "beaten" : "NOT beaten"));
    debugAction(5);
    logLine("skip act: now in act " + std::to_string(chapterPlay.region + 1));
    debugAction(6);
    debugAction(10);
    debugAction(8);
    // noSaveShards holds one bit per shard, so the count is its set bits: 7 gives 3. The speed is
    // the one after a single press of action 8; the shot below comes after two more.
    logLine("shards " + std::to_string(std::popcount(static_cast<unsigned>(noSaveShards))) + ", speed x" + formatFixed(debugState.gameSpeed));
    debugAction(8);
    debugAction(8);
    redrawForShot();
    saveScreenshot("debug_info");
    // Poses as a run with slot 0 in use for just one tool press, then goes back to -1, the value
    // this scenario uses for no slot. The message logged in between is the tool's answer.
    currentSave = 0;
    debugAction(3);
    logLine("in a save: " + debugState.debugMessage);
    currentSave = -1;
    running = false;
}

// "debug": types a wrong code and then the debug code into the title's code
// box, then tries the debug panel's tools in chapter 2.
void ZentTimewheel::runScenarioDebug()
{
    // Time since the step began; setStep starts it afresh. A frame runs one case, which returns
    // early until its wait is over, acts once and moves on.
    const float t = scenario.stepTime;
    CharacterState& p = activeCharacter->state;
    switch (scenario.step)
    {
    case 0:
        // Debug must be off before the codes are tried, or the wrong code would be logged as
        // having switched it on.
        settings.debug = false;
        currentSave = -1;
        switchScreen(Screen::Title);
        playMusic("title");
        setStep(scenario, 1);
        break;
    case 1:
        if (t < 0.5f)
            break;
        // The code box's corner on the Title screen.
        scenario.pendingClick = true;
        scenario.clickX = 940.0f;
        scenario.clickY = 20.0f;
        setStep(scenario, 2);
        break;
    case 2:
        // The click of step 1 is only a request, which the game takes up in a later frame, so the
        // box needs this moment to open.
        if (t < 0.3f)
            break;
        tryDebugCodes();
        setStep(scenario, 3);
        break;
    case 3:
        if (t < 0.5f)
            break;
        saveScreenshot("debug_title");
        // Chapters count from 0, so 1 is chapter 2.
        enterChapter(1, 0);
        debugState.debugPanel = true;
        setStep(scenario, 4);
        break;
    case 4:
    {
        if (t < 4.5f)
            break;
        saveScreenshot("debug_panel");
        debugAction(1);
        debugAction(9);
        debugAction(3);
        // Read after the tools were pressed and right before the hit, so two equal numbers in the
        // log mean that the hit took nothing.
        const int before = p.hearts;
        hurtPlayer(p.position + Vec3{1.0f, 0.0f, 0.0f});
        logLine("invincible: hearts " + std::to_string(before) + " -> " + std::to_string(p.hearts) + ", sparks " +
                std::to_string(chapterPlay.sparks));
        debugAction(2);
        // The jump is held for 1 second and step 5 looks after 1.2, when the rise is over.
        scenario.jumpHoldTime = 1.0f;
        setStep(scenario, 5);
        break;
    }
    case 5:
        if (t < 1.2f)
            break;
        logLine("fly: rose to " + formatFixed(p.position.y) + " above the start");
        // The second press of action 2 ends the flight before the jump to the boss.
        debugAction(2);
        // Action 4 is pressed twice in this run: here it should bring player 1 to the act's boss,
        // and in step 6 it should beat that boss, which finishDebugTools checks.
        debugAction(4);
        // The region may have no arena of its own, so it is checked before it is used as an index.
        if (chapterPlay.region >= 0 && chapterPlay.region < static_cast<int>(level.arenas.size()))
        {
            const Vec3 entry = level.arenas[static_cast<std::size_t>(chapterPlay.region)].entry;
            logLine("to the act's boss: act " + std::to_string(chapterPlay.region + 1) + ", " +
                    formatFixed(lengthXZ(p.position - entry)) + " from its arena entry");
        }
        else
        {
            logLine("to the act's boss: act " + std::to_string(chapterPlay.region + 1) + ", no arena");
        }
        setStep(scenario, 6);
        break;
    case 6:
        if (t < 3.0f)
            break;
        saveScreenshot("debug_boss");
        debugAction(4);
        setStep(scenario, 7);
        break;
    case 7:
        if (t < 3.0f)
            break;
        finishDebugTools();
        break;
    default:
        running = false;
        break;
    }
}

// Live enemies of the level within a straight-line distance of a point.
int ZentTimewheel::enemiesNear(const Vec3& point, float distance) const
{
    int count = 0;
    for (const Enemy& enemy : level.enemies)
    {
        // Measured to the enemy's position in all three axes, whatever its size; one exactly at
        // the distance is not counted.
        if (enemy.alive && length(enemy.pos - point) < distance)
            ++count;
    }
    return count;
}

// "ktr" step 1: two plain one-hit enemies ahead of player 1 on its platform.
void ZentTimewheel::addKtrEnemies()
{
    const CharacterState& p = activeCharacter->state;
    // The two land ahead along the facing but are shifted sideways along the world's x axis.
    // Facing 0 puts them at (0.5, 2.6) and (-0.5, 4.2) in x and z; facing +x puts them 3.1 and 3.7
    // ahead. Either way they are inside the radius of 8 that the run counts in.
    const float f = p.facing;
    const Vec3 ahead{std::sin(f), 0.0f, std::cos(f)};
    for (const Vec3 offset : {ahead * 2.6f + Vec3{0.5f, 0.0f, 0.0f}, ahead * 4.2f + Vec3{-0.5f, 0.0f, 0.0f}})
    {
        Enemy enemy;
        enemy.kind = 0;
        enemy.hp = 1;
        enemy.size = 0.55f;
        // Valid only while player 1 stands on a platform, which is why step 1 waits until it is
        // grounded.
        enemy.platform = p.platform;
        enemy.pos = p.position + offset;
        enemy.home = enemy.pos;
        level.enemies.push_back(enemy);
    }
}

// "ktr" step 9: player 1 before the guardian, which is worn out, and a full
// rain meter. Without a guardian the run ends.
void ZentTimewheel::faceKtrGuardian()
{
    CharacterState& p = activeCharacter->state;
    logLine("meter on the ground: " + formatFixed(p.flightMeter));
    if (!bossPresent())
    {
        logLine("NO GUARDIAN");
        // The caller still moves on to step 10, but with running cleared the run is over.
        running = false;
        return;
    }
    const Vec3 toBoss = flatDirection(p.position, arenaFights.boss->position);
    const float size = arenaFights.boss->size();
    // A spot on player 1's side of the guardian, 4 units clear of its size. With player 1 at x 0
    // and a guardian of size 2 at x 10, that is x 4. The height is taken from the guardian below,
    // not from player 1.
    const Vec3 before = arenaFights.boss->position - toBoss * (size + 4.0f);
    placeCharacter(p, Vec3{before.x, arenaFights.boss->position.y + 0.3f, before.z});
    p.facing = stableAtan2(toBoss.x, toBoss.z);
    camera.yaw = p.facing + 0.5f;
    cameraBehindPlayer();
    // Set by hand, so the rain meets a worn-out guardian without a fight first.
    arenaFights.boss->state = BossWornOut;
    arenaFights.boss->stateTime = 5.0f;
    // Kept across the steps as the hp before the rain; step 12 logs it as the "was" value.
    scenario.ktrCount = arenaFights.boss->hp;
    logLine("guardian " + arenaFights.boss->info().name + " hp " + std::to_string(arenaFights.boss->hp) + ", charge filled");
    p.rainMeter = 100.0f;
}

// "ktr": the golden kit's breath, flight and rain against a guardian, then a
// hero without the kit pressing the same keys.
void ZentTimewheel::runScenarioKtr()
{
    const float t = scenario.stepTime;
    CharacterState& p = activeCharacter->state;
    // Read before the step acts, so the logs show the hp at the start of this call; -1 means no
    // guardian is present.
    const int bossHp = bossPresent() ? arenaFights.boss->hp : -1;
    switch (scenario.step)
    {
    case 0:
    {
        currentSave = -1;
        hero = 3;
        enterChapter(envInt("ZENTTW_CHAPTER"), 0);
        scenarioNoHarm = true;
        const Hero& row = heroTable()[static_cast<std::size_t>(hero)];
        logLine("hero " + row.name + " colour " + std::to_string(row.colour.r) + "," + std::to_string(row.colour.g) +
                "," + std::to_string(row.colour.b));
        setStep(scenario, 1);
        break;
    }
    case 1:
        // Landing is required as well as the wait, because addKtrEnemies copies the platform under
        // player 1. This is the one wait with no time bound of its own, so ktrStepLimit is what
        // ends a run that never lands.
        if (t < 3.5f || !p.grounded)
            break;
        addKtrEnemies();
        camera.yaw = p.facing + 0.9f;
        // The level's own enemies within 8 units count too, so compare this number with the one in
        // step 4 and do not expect exactly 2.
        logLine("enemies near before the breath: " + std::to_string(enemiesNear(p.position, 8.0f)));
        setStep(scenario, 2);
        break;
    case 2:
        if (t < 0.6f)
            break;
        saveScreenshot("ktr_1_gold");
        // Request 1 is the breath; request 2, in step 10, is the rain.
        scenario.pressGolden = 1;
        setStep(scenario, 3);
        break;
    case 3:
        if (t < 0.18f)
            break;
        saveScreenshot("ktr_2_breath");
        setStep(scenario, 4);
        break;
    case 4:
        if (t < 0.8f)
            break;
        logLine("enemies near after the breath: " + std::to_string(enemiesNear(p.position, 8.0f)) +
                ", breath cooldown " + formatFixed(p.breathCooldown));
        // Pressed again on purpose while the breath should still be resting; the cooldown logged
        // just above shows whether it was. Step 5 then expects no breath to be running.
        scenario.pressGolden = 1;
        setStep(scenario, 5);
        break;
    case 5:
        if (t < 0.1f)
            break;
        logLine(std::string("second breath while resting started: ") +
                (p.breathTime > 0.0f ? "YES (wrong)" : "no (right)"));
        scenario.flyForward = true;
        scenario.flyRise = true;
        camera.yaw = p.facing + 0.6f;
        setStep(scenario, 6);
        break;
    case 6:
        // Set on every frame before the wait: player 1 rises for the first second, then flies
        // level for the last 0.7 before the shot.
        scenario.flyRise = t < 1.0f;
        if (t < 1.7f)
            break;
        saveScreenshot("ktr_3_flight");
        logLine("flying " + bit(p.flying) + " height " + formatFixed(p.position.y) + " flight meter " +
                formatFixed(p.flightMeter));
        setStep(scenario, 7);
        break;
    case 7:
        // flyForward stays on from step 5 through this wait, to use up what is left of the flight
        // meter.
        if (t < 2.5f)
            break;
        logLine("after the meter ran out: flying " + bit(p.flying) + ", meter " + formatFixed(p.flightMeter) +
                ", vy " + formatFixed(p.velocity.y));
        scenario.flyForward = false;
        setStep(scenario, 8);
        break;
    case 8:
    {
        // Goes on after 6 seconds even without a landing; the log then says "landed 0".
        if (!p.grounded && t < 6.0f)
            break;
        logLine("landed " + bit(p.grounded) + "; the meter fills back up on the ground");
        // Without an arena player 1 stays where it is, and faceKtrGuardian ends the run if no
        // guardian is present.
        if (!level.arenas.empty())
        {
            const Arena& arena = level.arenas.front();
            placePlayer(arena.entry + Vec3{0.0f, 0.3f, 0.0f});
            camera.yaw = yawToward(arena.entry, arena.centre);
            cameraBehindPlayer();
        }
        setStep(scenario, 9);
        break;
    }
    case 9:
        if (t < 3.5f)
            break;
        faceKtrGuardian();
        setStep(scenario, 10);
        break;
    case 10:
        if (t < 0.4f)
            break;
        saveScreenshot("ktr_4_guardian");
        scenario.pressGolden = 2;
        setStep(scenario, 11);
        break;
    case 11:
        if (t < 0.35f)
            break;
        saveScreenshot("ktr_5_rain");
        setStep(scenario, 12);
        break;
    case 12:
        if (t < 1.6f)
            break;
        saveScreenshot("ktr_6_rain_later");
        logLine("guardian hp after the rain " + std::to_string(bossHp) + " (was " + std::to_string(scenario.ktrCount) +
                "), rain left " + formatFixed(p.domainTime));
        // Tired again, so that a second hit from the same rain would count.
        if (bossPresent() && arenaFights.boss->state != BossDown)
        {
            // The hit cooldown is cleared too, since it could otherwise hide a second hit. A
            // guardian that is already down is left alone, so it is not brought back.
            arenaFights.boss->state = BossWornOut;
            arenaFights.boss->stateTime = 5.0f;
            arenaFights.boss->hitCooldown = 0.0f;
        }
        setStep(scenario, 13);
        break;
    case 13:
        if (t < 1.0f)
            break;
        // "Before" means the hp ahead of the rain. From 6, both this line and the one in step 12
        // should read 5; a 4 here would mean that one rain hit twice.
        logLine("hits from one rain (it was tired again): hp " + std::to_string(bossHp) +
                " - should be one less than before, not two");
        setStep(scenario, 14);
        break;
    case 14:
        if (t < 5.0f)
            break;
        saveScreenshot("ktr_7_after");
        // The hero is chosen before the chapter is entered, as in step 0, and scenarioNoHarm is
        // set again after it.
        hero = 2;
        enterChapter(envInt("ZENTTW_CHAPTER"), 0);
        scenarioNoHarm = true;
        setStep(scenario, 15);
        break;
    case 15:
        if (t < 3.5f)
            break;
        // All three requests go out together, so one look half a second later covers both the
        // breath and the flight.
        scenario.pressGolden = 1;
        scenario.flyForward = true;
        scenario.flyRise = true;
        setStep(scenario, 16);
        break;
    case 16:
        if (t < 0.5f)
            break;
        saveScreenshot("ktr_8_tr_unchanged");
        logLine("Tr: breath " + formatFixed(activeCharacter->state.breathTime) + " flying " +
                bit(activeCharacter->state.flying) + " (both should be 0)");
        scenario.flyForward = false;
        scenario.flyRise = false;
        running = false;
        break;
    default:
        running = false;
        break;
    }
    // Uses the current step time, not t, so a step that has just moved on is not charged with the
    // old one's time. Checking running first keeps a normal end from logging a timeout.
    if (running && scenario.stepTime > ktrStepLimit)
    {
        logLine("TIMEOUT step " + std::to_string(scenario.step));
        running = false;
    }
}
