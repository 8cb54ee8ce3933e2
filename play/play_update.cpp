// The Play screen's per-frame step: keys, clocks, the three time steps, every
// local player swapped in for its controller, touches and camera, then the
// particles. The subsystems it calls live in the other play/ files.
#include "core/game.hpp"
#include "core/maths.hpp"

#include <algorithm>

namespace
{
// Quickstep's slow time runs the world at this fraction of real time.
constexpr float slowFactor = 0.35f;

bool inside(float x, float y, float left, float top, float right, float bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}
}

int ZentTimewheel::localPlayerCount() const
{
    return splitScreen ? 2 : 1;
}

void ZentTimewheel::storePlayerView()
{
    activeCharacter->input = input;
    activeCharacter->camera = camera;
}

// Pause first, then the Spell Book, then the debug panel; the first two end
// the step at once.
bool ZentTimewheel::updatePlayKeys()
{
    const bool second = splitScreen;
    if (input.pausePressed || (second && input2.pausePressed))
    {
        switchScreen(Screen::Pause);
        return true;
    }
    if (input.spellBookPressed || (second && input2.spellBookPressed))
    {
        spellBookReturn = Screen::Play;
        switchScreen(Screen::SpellBook);
        playSound(Sfx::TriangleArpeggio, 1.1f);
        return true;
    }
    if (settings.debug && input.click)
    {
        const float x = input.pointerX;
        const float y = input.pointerY;
        if (inside(x, y, 890.0f, 70.0f, 950.0f, 110.0f))
        {
            debugState.debugPanel = !debugState.debugPanel;
        }
        else if (debugState.debugPanel)
        {
            for (int row = 0; row < 10; ++row)
            {
                const float top = 96.0f + 30.0f * static_cast<float>(row);
                if (inside(x, y, 14.0f, top, 344.0f, top + 28.0f))
                    debugAction(row + 1);
            }
        }
    }
    return false;
}

// The clocks of play and the HUD before the world moves (steps 6 to 10).
void ZentTimewheel::updatePlayTimers(float dt)
{
    chapterPlay.playTime += dt;
    if (chapterPlay.comboTimer > 0.0f)
    {
        chapterPlay.comboTimer -= dt;
        if (chapterPlay.comboTimer <= 0.0f)
            comboPayout();
    }
    countDownHudNote(HudNote::Payout, dt);
    countDownHudNote(HudNote::RelicMessage, dt);
    countDownHudNote(HudNote::Hint, dt);
    for (Launcher& launcher : level.launchers)
        countDown(launcher.flash, dt);

    updateTrial(dt);
    updateAmbushes(dt);

    countDown(screenFlash, dt);
    countDownHudNote(HudNote::BridgeMessage, dt);
    countDownHudNote(HudNote::BossTitle, dt);
    countDown(spellEffects.slowTime, dt);
}

// Each local player in turn: down players wait out their delay and respawn,
// the others run the controller.
void ZentTimewheel::updateLocalPlayers(float dt)
{
    for (int i = 0; i < localPlayerCount(); ++i)
    {
        const CurrentCharacter current(*this, i);
        CharacterState& p = activeCharacter->state;
        p.spinStarted = false;
        if (p.respawnDelay > 0.0f)
        {
            p.respawnDelay -= dt;
            if (p.respawnDelay <= 0.0f)
                respawnAtCheckpoint();
        }
        else
        {
            updatePlayer(dt);
        }
    }
}

// The per-player passes over the world. Their timers advance once a step,
// through player 1; player 2's call gets 0 but still touches things.
void ZentTimewheel::updateWorldTouches(float dt, float worldDt, float enemyDt)
{
    for (int i = 0; i < localPlayerCount(); ++i)
    {
        const CurrentCharacter current(*this, i);
        const bool first = i == 0;
        updatePuzzles(first ? dt : 0.0f);
        updateRegions(first ? dt : 0.0f, first ? worldDt : 0.0f);
        updateHazards(first ? worldDt : 0.0f);
        updateArenaFight(enemyDt, first);
        touchPickups(dt);
    }
}

void ZentTimewheel::updatePlay(float dt)
{
    if (updatePlayKeys())
        return;
    // The match clock may clear the input during a countdown or spin-out, so
    // it runs before the input is handed to the players.
    if (matchPlay.inMatch)
        updateMatchClock(dt);
    localPlayers[0].input = input;
    localPlayers[1].input = input2;

    updatePlayTimers(dt);

    // Three time steps: players, particles and the HUD take the real step;
    // the world slows under Quickstep; enemies also stop under a time stop.
    const float worldDt = spellEffects.slowTime > 0.0f ? dt * slowFactor : dt;
    level.time += worldDt;
    for (Platform& platform : level.platforms)
        platform.update(level.time, worldDt);
    updateComplexities(worldDt);
    updateCrates(worldDt);
    countDownHudNote(HudNote::PuzzleBanner, dt);
    countDownHudNote(HudNote::BeatenBanner, dt);
    countDown(hudTimers.savedNoteTime, dt);

    updateLocalPlayers(dt);
    updateBots(dt);

    countDown(spellEffects.timeStopTime, dt);
    updateMagicTimers(dt);
    countDownHudNote(HudNote::MultiversalBanner, dt);
    const float enemyDt = spellEffects.timeStopTime > 0.0f ? 0.0f : worldDt;
    updateEnemies(enemyDt);
    updateEnemyShots(enemyDt);
    updatePlayerBolts(worldDt);

    updateWorldTouches(dt, worldDt, enemyDt);
    updateParticles(chapterPlay.particles, dt);
    level.enemies.insert(level.enemies.end(), chapterPlay.pendingEnemies.begin(), chapterPlay.pendingEnemies.end());
    chapterPlay.pendingEnemies.clear();

    for (int i = 0; i < localPlayerCount(); ++i)
    {
        const CurrentCharacter current(*this, i);
        updateCamera(dt);
    }
    if (matchPlay.inMatch)
        updateMatch(dt);
}
