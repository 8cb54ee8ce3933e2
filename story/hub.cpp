// The Hourkeep hub: entering it, its per-frame step (the Loom's head-wind,
// the Multi-Stone, the return pad and the ring of case doors) and its lines.
// The Gateway that opens the Loom belongs to the magic code; the hub's
// drawing to render/ and its HUD to ui/.
#include "story/hub.hpp"

#include "core/game.hpp"
#include "core/random.hpp"
#include "core/stable_math.hpp"
#include "play/controller.hpp"
#include "world/stages.hpp"

#include <algorithm>
#include <cmath>

const char* const hubElder = "Elder Sl";
const char* const balconyLine =
    "Every balcony in the Hourkeep was finished but one. I've always wondered what it looks out on... that "
    "nobody can see.";
const char* const multiStoneLine =
    "Every universe at once... can you feel them? Multiversal magic is yours now. Look in your Spell Book.";

float hubDoorAngle(int door)
{
    return static_cast<float>(door) * 0.31415927f + 3.1415927f;
}

Vec3 hubDoorPoint(int door)
{
    const float a = hubDoorAngle(door);
    return {hubDoorRadius * std::sin(a), 0.0f, hubDoorRadius * std::cos(a)};
}

int hubOpenDoors(bool saved, int casesDone)
{
    return saved ? std::min(casesDone + 1, hubDoorCount) : hubDoorCount;
}

int nearestHubDoor(Vec3 position, float maxDist)
{
    int best = -1;
    float bestDistance = maxDist;
    for (int i = 0; i < hubDoorCount; ++i)
    {
        const Vec3 door = hubDoorPoint(i);
        const float distance = std::hypot(position.x - door.x, position.z - door.z);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

namespace
{

constexpr float loomTint = 0.85f;       // sky tint while standing in the Loom
constexpr float windParticleGap = 0.025f;  // seconds between wind particles

// The Loom's three platforms are hidden until the Gateway opens them.
void hideLoom(Level& level)
{
    for (int id : {level.loomStepPlatform, level.loomBridgePlatform, level.loomChamberPlatform})
    {
        if (validPlatform(level, id))
            level.platforms[static_cast<std::size_t>(id)].hidden = true;
    }
}

int openDoors(const ZentTimewheel& game)
{
    return hubOpenDoors(game.currentSave >= 0, game.progress().casesDone);
}

// Hub entry starts play afresh. The hazard timer, the combo, the shield
// hint, pending enemies, banked sparks and the play HUD's text timers are
// left as they are, and so are the arena warp's cooldown and the eased
// Complexity nearness, which no hub step reads.
void resetHubPlay(ZentTimewheel& game)
{
    ChapterPlay fresh;
    fresh.hazardTimer = game.chapterPlay.hazardTimer;
    fresh.comboTimer = game.chapterPlay.comboTimer;
    fresh.comboCount = game.chapterPlay.comboCount;
    fresh.shieldHintShown = game.chapterPlay.shieldHintShown;
    fresh.pendingEnemies = std::move(game.chapterPlay.pendingEnemies);
    fresh.sparksBanked = game.chapterPlay.sparksBanked;
    fresh.warpCooldown = game.chapterPlay.warpCooldown;
    fresh.complexityNear = game.chapterPlay.complexityNear;
    fresh.startRegion = 1;
    fresh.checkpoint = game.level.start;
    game.chapterPlay = std::move(fresh);

    // The beaten-arena banner is a HUD text timer too.
    const ArenaFights before = game.arenaFights;
    game.resetArenaFights();
    game.arenaFights.beatenArenaNumber = before.beatenArenaNumber;
    game.arenaFights.portalHintTime = before.portalHintTime;

    game.resetMagicEffects();
    game.hudTimers.multiversalBannerTime = 0.0f;
    game.hudTimers.regionBanner = 0.0f;
    game.hubState = HubState{};
    game.hubState.inHourkeep = true;
}

// Touching the Multi-Stone awakens multiversal magic for the save: the flag
// is written at once with a save slot, kept for the run without one.
void touchMultiStone(ZentTimewheel& game, Vec3 heart)
{
    game.progress().hubFlags |= 1;
    game.writeProgress();
    game.hudTimers.multiversalBannerTime = 7.0f;
    game.chapterPlay.shake = 0.7f;
    game.playSound(Sfx::TriangleArpeggio, 0.6f);
    game.playSound(Sfx::Fanfare, 1.0f);
    game.spawnParticles(heart, sf::Color(70, 150, 255, 255), 70, 12.0f, 0.22f, false);
    game.spawnParticles(heart, sf::Color::White, 30, 8.0f, 0.14f, true);
    game.localPlayers[0].state.magic = 100.0f;
    if (game.splitScreen)
        game.localPlayers[1].state.magic = 100.0f;
    game.pushRadio(hubElder, multiStoneLine);
    if (game.scenarioMode)
        game.logEvent("touched the Multi-Stone");
}

// The pad beyond the stone carries the player back to the walkway, facing
// the plaza, and closes the Loom behind them.
bool useReturnPad(ZentTimewheel& game)
{
    CharacterState& p = game.activeCharacter->state;
    const Vec3 pad = game.level.loomExitPos;
    if (std::hypot(p.position.x - pad.x, p.position.z - pad.z) >= returnPadReach ||
        std::fabs(p.position.y - pad.y) >= 3.0f)
        return false;
    const Vec3 d = game.level.balconyDir;
    const float yaw = stableAtan2(-d.x, -d.z);
    p.position = d * returnPadDistance + Vec3{0.0f, 0.1f, 0.0f};
    p.velocity = Vec3{};
    p.facing = yaw;
    game.camera.yaw = yaw;
    game.camera.target = p.position + Vec3{0.0f, 1.4f, 0.0f};
    game.chapterPlay.shake = 0.35f;
    game.playSound(Sfx::Zap, 0.8f);
    game.hubState.loomGatePassed = false;
    game.hubState.hubWind = 0.0f;
    game.hubState.danger = 0.0f;
    hideLoom(game.level);
    return true;
}

// Inside the Loom: the head-wind and the stone before it is touched, the
// return pad after. True when the pad moved the player (the step ends).
bool updateLoom(ZentTimewheel& game, float dt)
{
    const CharacterState& p = game.activeCharacter->state;
    if (!validPlatform(game.level, game.level.loomChamberPlatform) || !game.hubState.loomGatePassed || p.respawnDelay > 0.0f)
        return false;
    if ((game.progress().hubFlags & 1) != 0)
        return useReturnPad(game);

    game.loomHeadWind(dt);
    const Vec3 body = p.position + Vec3{0.0f, 0.55f, 0.0f};
    const Vec3 heart = game.level.multiStonePos + Vec3{0.0f, 1.7f, 0.0f};
    if (length(body - heart) < multiStoneReach)
        touchMultiStone(game, heart);
    return false;
}

// An open door leads to the HubMap with its case selected.
void updateDoors(ZentTimewheel& game)
{
    const int door = game.nearestRingPoint(hubDoorReach);
    if (door < 0 || door >= openDoors(game) || game.activeCharacter->state.respawnDelay > 0.0f)
        return;
    game.playSound(Sfx::Zap, 1.0f);
    game.hubState.inHourkeep = false;
    game.chapter = door;
    if (!game.isHeroAvailable(game.hero))
        game.hero = 0;
    game.setScreen(Screen::HubMap);
}

} // namespace

void ZentTimewheel::enterHourkeep()
{
    level = buildHubStage();
    radio.clear();
    radioTime = 0.0f;
    resetHubPlay(*this);

    // Both players start at the plaza's centre facing the newest open door.
    const int newest = std::clamp(openDoors(*this) - 1, 0, hubDoorCount - 1);
    const Vec3 door = hubDoorPoint(newest);
    placeLocalPlayers(level.start, stableAtan2(door.x, door.z));
    selectPlayerView(0);
    switchScreen(Screen::Play);
    playMusic("verse4");

    hideLoom(level);

    const bool stoneUntouched = (progress().hubFlags & 1) == 0;
    if (currentSave >= 0 && progress().casesDone >= 10 && stoneUntouched && !balconyLineShown)
    {
        balconyLineShown = true;
        pushRadio(hubElder, balconyLine);
    }
}

void ZentTimewheel::updateHourkeep(float dt)
{
    // The sky reddens while player 1 stands in the Loom.
    if (activeIndex == 0)
    {
        const bool inLoom = hubState.loomGatePassed && onPlatform(activeCharacter->state.position);
        const float goal = inLoom ? loomTint : 0.0f;
        hubState.danger += (goal - hubState.danger) * std::min(2.5f * dt, 1.0f);
    }
    if (updateLoom(*this, dt))
        return;
    updateDoors(*this);
}

int ZentTimewheel::nearestRingPoint(float maxDist) const
{
    return nearestHubDoor(activeCharacter->state.position, maxDist);
}

bool ZentTimewheel::onPlatform(const Vec3& pos) const
{
    for (int id : {level.loomStepPlatform, level.loomBridgePlatform, level.loomChamberPlatform})
    {
        if (!validPlatform(level, id))
            continue;
        const Platform& platform = level.platforms[static_cast<std::size_t>(id)];
        if (!platform.hidden && platform.overlapsXZ(pos, 0.6f) && pos.y > platform.pos.y - 3.0f &&
            pos.y < platform.pos.y + 8.0f)
            return true;
    }
    return false;
}

// The Loom pushes back along the walkway, harder the farther in and in the
// air, with white and blue streaks and a shiver of the camera.
void ZentTimewheel::loomHeadWind(float dt)
{
    CharacterState& p = activeCharacter->state;
    if (!onPlatform(p.position))
    {
        if (activeIndex == 0)
            hubState.hubWind = 0.0f;
        return;
    }
    const Vec3 d = level.balconyDir;
    const float along = p.position.x * d.x + p.position.z * d.z;
    if (along < level.windStart)
        return;
    const float span = level.windEnd - level.windStart;
    const float t = std::clamp(span > 0.0f ? (along - level.windStart) / span : 1.0f, 0.0f, 1.0f);
    if (activeIndex == 0)
        hubState.hubWind = t;
    const float airborne = p.grounded ? 1.0f : 1.6f;
    const float push = (0.2f * t + 0.74f) * heroRow(hero).runSpeed * airborne * dt;
    p.position = p.position - d * push;

    if (dt > std::fmod(time, windParticleGap))
    {
        const float u1 = randFloat(rng, 0.0f, 1.0f);
        const float u2 = randFloat(rng, 0.0f, 1.0f);
        const float u3 = randFloat(rng, 0.0f, 1.0f);
        const float u4 = randFloat(rng, 0.0f, 1.0f);
        const float e = 6.0f + 4.0f * (2.0f * u1 - 1.0f);
        Particle streak;
        streak.position = p.position + d * e +
                          Vec3{2.0f * (2.0f * u4 - 1.0f), 0.55f + 1.5f * (2.0f * u3 - 1.0f), 2.0f * (2.0f * u2 - 1.0f)};
        streak.velocity = d * -(8.0f * t + 16.0f);
        streak.life = 0.6f;
        streak.maxLife = 0.6f;
        streak.size = 0.05f * t + 0.07f;
        streak.colour = randInt(rng, 0, 2) == 0 ? sf::Color::White : sf::Color(150, 200, 255, 255);
        streak.gravity = false;
        chapterPlay.particles.push_back(streak);
    }

    const float b = 0.12f * t * t + 0.04f;
    camera.target.z += (2.0f * randFloat(rng, 0.0f, 1.0f) - 1.0f) * b;
    camera.target.y += (2.0f * randFloat(rng, 0.0f, 1.0f) - 1.0f) * b;
    camera.target.x += (2.0f * randFloat(rng, 0.0f, 1.0f) - 1.0f) * b;
}
