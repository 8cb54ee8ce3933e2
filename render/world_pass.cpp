// The world pass: the camera framing of one local player's viewport, then the
// stage in draw order (platforms, props, pickups, gates, doors, pendulums,
// hazards, enemies, characters, particles, ground, sea and lava), and the
// hero pose of the current character. Models come from the ModelDrawer.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "play/controller.hpp"
#include "render/frame_layout.hpp"
#include "render/world_draw.hpp"
#include "world/content.hpp"
#include "world/stages.hpp"

#include <algorithm>
#include <cmath>

namespace
{

bool within(Vec3 eye, Vec3 point, float distance)
{
    return length(point - eye) < distance;
}
}

HeroPose ZentTimewheel::makePose() const
{
    const CharacterState& p = activeCharacter->state;
    const Hero& row = heroRow(hero);
    HeroPose pose;
    pose.hero = hero;
    pose.position = p.position;
    pose.yaw = p.facing;
    pose.time = time;
    pose.squash = p.squash;
    pose.flap = p.flipTime;  // the wing beat: 1 after a flap, falling 4 per second

    // Later rules win: the spin attack, the spin dash, an airborne ball.
    if (p.spinTime > 0.0f)
        pose.spin = (0.4f - p.spinTime) / 0.4f * 4.0f * pi;
    if (p.dashTime > 0.0f && row.ability == AbilitySpinDash)
        pose.spin = clockAngle(30.0f * time);
    if (!p.grounded && row.bodySegments >= 40)
        pose.spin = clockAngle(12.0f * time);

    pose.shield = p.shield;
    pose.trail = p.lunging;        // a Flame Dash under way
    pose.bubble = p.hoverTime > 0.0f && row.ability == AbilityBubble;
    pose.sparkles = p.charging;    // a Spin Dash charging
    pose.glide = row.ability == AbilityGlide && !p.grounded && (input.jumpHeld || input.abilityHeld) &&
                 p.velocity.y < 0.0f;
    pose.rainbow = p.superForm;
    pose.scale = spellEffects.slowTime > 0.0f ? 1.0f + 0.02f * clockSin(10.0f * time) : 1.0f;
    return pose;
}

void ZentTimewheel::drawWorld(Viewport viewport, int player)
{
    const CurrentCharacter viewer(*this, player);

    // Camera: the follow target, pulled back and up by the puzzle zoom (eased
    // by the camera update); boss framing frames the boss instead.
    Vec3 aim = camera.target;
    const bool bossFraming = arenaFights.arenaFight && bossPresent();
    float pitch = 0.4f + 0.25f * camera.zoom;
    float distance = 10.5f + 3.0f * camera.zoom;
    if (bossFraming)
    {
        const Vec3 boss = bossPosition();
        aim.x += 0.3f * (boss.x - aim.x);
        aim.z += 0.3f * (boss.z - aim.z);
        aim.y += std::clamp((bossAimPoint().y - camera.target.y) * 0.5f, 0.0f, 3.0f);
        pitch = 0.36f;
        distance = 15.0f;
    }
    pitch = std::clamp(pitch + camera.pitchOffset, 0.05f, 1.25f);
    if (scenario.cameraDistance > 0.0f)
        distance = scenario.cameraDistance;
    if (scenario.closeUpEnemy >= 0 && scenario.closeUpEnemy < static_cast<int>(level.enemies.size()))
        aim = level.enemies[static_cast<std::size_t>(scenario.closeUpEnemy)].pos + Vec3{0.0f, 0.7f, 0.0f};
    placeCamera(aim, camera.yaw, distance, pitch);
    renderer.view = cameraView;
    renderer.eye = cameraEye;

    // Only the world pass culls by the view: its stage reaches far beyond the
    // screen, while the other passes frame everything they draw.
    renderer.beginFrame(viewport, splitScreen ? 1.2f : 1.1f, true);
    modelDrawer.groundY = stageGroundHeight(level);
    const StageView stage = stageView();
    drawStage(modelDrawer, level, stage);
    if (hubState.inHourkeep)
        drawHubFigures();
    for (const Enemy& enemy : level.enemies)
        if (within(cameraEye, enemy.pos, 80.0f))
            modelDrawer.drawEnemy(enemy, level.era);
    drawProps();
    for (const Shot& shot : chapterPlay.shots)
        modelDrawer.drawShot(shot);
    // The boss, its floor hazards and its magic during a fight.
    if (arenaFights.arenaFight && arenaFights.boss)
    {
        modelDrawer.drawBoss(*arenaFights.boss, level.arenaCentre.y);
        modelDrawer.drawBossHazards(*arenaFights.boss, level.arenaCentre.y);
        drawBossEffects(*arenaFights.boss);
    }
    // The exit portal opens at the boss arena's centre, growing with its fade.
    if (arenaFights.bossBeaten)
        modelDrawer.drawWarp(level.arenaCentre, chapterPlay.portalFade);
    // Beaten arenas other than the boss arena show their warp home.
    for (std::size_t i = 0; i + 1 < level.arenas.size(); ++i)
        if (level.arenas[i].beaten && within(cameraEye, level.arenas[i].centre, 140.0f))
            modelDrawer.drawWarp(level.arenas[i].centre, 0.55f);

    for (int i = 0; i < localPlayerCount(); ++i)
    {
        const CurrentCharacter drawn(*this, i);
        drawCharacterEffects(activeCharacter->state);
    }
    drawMagicEffects();
    if (hubState.inHourkeep)
        drawHubLandmark();
    drawMatchWorld(viewport);

    for (const Particle& particle : chapterPlay.particles)
    {
        const float f = particle.maxLife > 0.0f ? particle.life / particle.maxLife : 0.0f;
        const float size = std::max(f, 0.2f) * particle.size;
        modelDrawer.part(meshes.smallSphere, particle.position, {size, size, size},
                         alphaTimes(particle.colour, clamp01(std::min(2.0f * f, 1.0f))), false);
    }
    drawStageGround(modelDrawer, level, stage);
}

StageView ZentTimewheel::stageView() const
{
    StageView stage;
    stage.eye = cameraEye;
    stage.character = activeCharacter->state.position;
    stage.time = time;
    stage.darken = renderer.darken;
    stage.palette = framePalette(level.era, renderer.darken / 0.7f);
    stage.region = chapterPlay.region;
    stage.inHub = hubState.inHourkeep;
    const bool saved = currentSave >= 0;
    stage.doneDoors = saved ? saves[static_cast<std::size_t>(currentSave)].casesDone : 0;
    stage.openDoors = saved ? std::min(stage.doneDoors + 1, 20) : 20;
    stage.shardWon = level.era >= 0 && level.era < 31 && ((eraShardMask() >> level.era) & 1) != 0;
    return stage;
}

void ZentTimewheel::drawCharacterEffects(const CharacterState& p)
{
    // The body has vanished just before a respawn.
    if (p.respawnDelay > 0.0f && p.respawnDelay <= 0.6f)
        return;
    const Vec3 x = p.position;
    const float shadowTop = shadowHeight(level, x);
    if (shadowTop > -1e29f)
    {
        const float k = 0.5f * std::clamp(1.0f - 0.08f * (x.y - shadowTop), 0.4f, 1.0f);
        modelDrawer.part(meshes.disc, {x.x, shadowTop + 0.03f, x.z}, {k, 1.0f, k}, sf::Color(0, 0, 0, 89), false);
    }
    // The hurt blink hides the hero on even fifteenths of a second.
    const bool blinkedOut = p.hurtTime > 0.0f && static_cast<int>(15.0f * p.hurtTime) % 2 == 0;
    if (!blinkedOut)
        modelDrawer.drawHero(makePose());

    // Ability effects; the controller keeps them in its own timers.
    if (p.afterimageTime > 0.0f && heroRow(hero).ability == AbilitySpring)
    {
        const Vec3 s = p.takeoffPoint;
        modelDrawer.part(meshes.torus, s + Vec3{0, 0.15f, 0}, {0.4f, 0.8f, 0.4f}, sf::Color(200, 200, 210), true);
        modelDrawer.part(meshes.cylinder, s + Vec3{0, 0.05f, 0}, {0.5f, 0.1f, 0.5f}, sf::Color(255, 0, 150), true);
    }
    if (p.stallTime > 0.0f)
    {
        const float f = p.facing;
        modelDrawer.part(meshes.sphere, x - 0.4f * Vec3{std::sin(f), 0, std::cos(f)} - Vec3{0, 0.1f, 0},
                         {0.9f, 0.4f, 1.4f}, sf::Color(80, 200, 255, 160), true, f);
    }
    if (p.magnetTime > 0.0f && heroRow(hero).ability == AbilityWhirlpool)
        for (int j = 0; j < 3; ++j)
        {
            const float fj = static_cast<float>(j);
            modelDrawer.part(meshes.thinRing, x + Vec3{0, 0.2f + 0.4f * fj, 0}, Vec3{1, 1, 1} * (fj + 1.5f),
                             sf::Color(60, 230, 210, 140), false, clockAngle(-time * (fj + 6.0f)));
        }
    if (p.shockwaveTime > 0.0f && heroRow(hero).ability == AbilityLightning)
        modelDrawer.part(meshes.ring, x + Vec3{0, 0.1f, 0}, Vec3{1, 1, 1} * ((1.0f - p.shockwaveTime / 0.35f) * 9.0f + 0.5f),
                         sf::Color(255, 250, 120, 180), false);
    if (p.spinTime > 0.0f)
        modelDrawer.part(meshes.thinRing, x + Vec3{0, 0.55f, 0}, {1.7f, 1.0f, 1.7f}, sf::Color(255, 255, 255, 120),
                         false, clockAngle(20.0f * time));
    drawGoldenKit();
}
