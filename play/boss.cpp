// The arena fight: a fight starts on an arena's floor, the final arena's
// waves, the boss's frame with its sounds and its harm, and winning (XP, the
// guardian save, the bridge stones, the open exit portal). Damage to the boss
// is play/boss_hits.cpp; the AI is play/boss_ai.cpp.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// Formats with six decimals, so 12.5 gives "12.500000". The longest finite float needs a sign, 39
// digits, a point and six decimals, which fits in 64 bytes.
std::string timeText(float seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(seconds));
    return text;
}

// Row 19 is fought as the alternative final boss once the Mainline was kept.
int fightRow(const ZentTimewheel& game, int row)
{
    // Both places that make a boss pass their row through here, so the direct start and the start
    // after the waves swap alike.
    return row == 19 && game.routeChoice() == 2 ? finalBossRow : row;
}

// The unbeaten arena whose floor the character stands on; the highest wins.
int arenaUnderFoot(const Level& level, const CharacterState& p)
{
    // The size is cast to int before 1 is taken off, so a level without arenas starts at -1 and
    // skips the loop.
    for (int i = static_cast<int>(level.arenas.size()) - 1; i >= 0; --i)
    {
        const Arena& arena = level.arenas[static_cast<std::size_t>(i)];
        if (!arena.beaten && arena.platform == p.platform)
            return i;
    }
    return -1;
}

// A fight's title card takes the screen's middle from the banner of the fight
// won before it: that banner ends as the next title shows.
void showFightTitle(ArenaFights& fights)
{
    // The card gets 3 seconds; zeroing the other timer cuts short the 4 seconds that winArenaFight
    // gave it.
    fights.bossBannerTime = 3.0f;
    fights.portalHintTime = 0.0f;
}

// Turns one event code into its sound. A code without a case is dropped silently, so a new
// BossEvent needs a case here to be heard.
void playBossEvent(ZentTimewheel& game, int event)
{
    switch (event)
    {
    case EventCue:
        game.playSound(Sfx::LongRumble, 1.0f);
        break;
    case EventImpact:
        game.playSound(Sfx::Boom, 1.3f);
        // Taking the larger value keeps a stronger flash that is already running.
        game.screenFlash = std::max(game.screenFlash, 0.05f);
        break;
    case EventVolley:
        game.playSound(Sfx::NoiseThud, 1.4f);
        break;
    case EventWarning:
        game.playSound(Sfx::FallingZap, 1.0f);
        break;
    case EventVanish:
        game.playSound(Sfx::Zap, 0.8f);
        break;
    case EventSummon:
        game.playSound(Sfx::RisingTriangle, 0.6f);
        break;
    case EventDash:
        game.playSound(Sfx::NoiseWhoosh, 0.6f);
        break;
    default:
        break;
    }
}
}

// Still true while the boss is falling in BossDown; it turns false at BossGone, even though a
// beaten main boss stays stored.
bool ZentTimewheel::bossPresent() const
{
    return arenaFights.boss.has_value() && arenaFights.boss->state != BossGone;
}

bool ZentTimewheel::bossWornOut() const
{
    return arenaFights.boss.has_value() && arenaFights.boss->state == BossWornOut;
}

// Without a boss this gives the zero vector, which is also a valid place, so ask bossPresent when
// the difference matters.
Vec3 ZentTimewheel::bossPosition() const
{
    return arenaFights.boss ? arenaFights.boss->position : Vec3{};
}

// Unlike bossPosition, which stays at floor height, this point rises with the boss's lift and
// size.
Vec3 ZentTimewheel::bossAimPoint() const
{
    return arenaFights.boss ? arenaFights.boss->bodyCentre() : Vec3{};
}

float ZentTimewheel::bossSize() const
{
    return arenaFights.boss ? arenaFights.boss->size() : 0.0f;
}

// Replaces the whole record, so a running fight, its boss and the win counters go together. The
// beaten marks on the level's arenas are stored elsewhere and stay.
void ZentTimewheel::resetArenaFights()
{
    arenaFights = ArenaFights{};
}

// Works for the active character. Steps shared by all players run only when firstPlayer is true,
// so a second player's pass does not advance the fight twice; harm and hits are tested on each
// pass.
void ZentTimewheel::updateArenaFight(float dt, bool firstPlayer)
{
    const CharacterState& p = activeCharacter->state;
    // Requiring ground contact keeps a jump across the arena from starting its fight, and
    // bossBeaten stops new fights once the main boss has fallen.
    if (!arenaFights.arenaFight && !arenaFights.bossBeaten && p.grounded && !level.arenas.empty())
    {
        const int found = arenaUnderFoot(level, p);
        if (found >= 0 && !onClosedBossGround(p))
            startArenaFight(found);
    }
    // A fight without a boss is in its wave phase, so there is nothing yet to touch or hit.
    if (arenaFights.arenaFight && !arenaFights.boss)
    {
        if (arenaFights.finalWaveBoss >= 0 && firstPlayer)
            updateArenaWaves(dt);
        return;
    }
    if (!arenaFights.boss)
        return;
    if (firstPlayer)
        updateBossFrame(dt);
    // The boss is checked again because updateBossFrame may just have won a guardian fight, which
    // empties the optional; the calls below read it unchecked.
    if (!arenaFights.boss || activeCharacter->state.respawnDelay > 0.0f)
        return;
    // A time stop holds back the boss's harm but not the players' hits, which are tested outside
    // this condition.
    if (spellEffects.timeStopTime <= 0.0f)
        hurtByBoss();
    checkPlayerHitsOnBoss();
}

// The drift of magic motes above a fighting boss: one mote whenever the game
// clock passes a tenth of a second, on every frame that shows the world. The
// frame's drawing only shows them.
void ZentTimewheel::updateBossMotes()
{
    if (!showsWorld(screen) || !arenaFights.arenaFight || !arenaFights.boss)
        return;
    const Boss& fighter = *arenaFights.boss;
    // The remainder test passes in the first 0.02 s of each tenth: a time of 3.21 leaves 0.01 and
    // spawns, 3.25 leaves 0.05 and does not.
    if (fighter.state == BossGone || fighter.state == BossDown || std::fmod(time, 0.1f) >= 0.02f)
        return;
    // Lift plus twice the size is the top of the body, since bodyCentre sits at lift plus one
    // size.
    const Vec3 above{fighter.position.x, fighter.position.y + fighter.lift + 2.0f * fighter.size(), fighter.position.z};
    spawnParticles(above, bossMagicColour(fighter, 1.0f), 1, 2.0f, 0.12f, false);
}

void ZentTimewheel::startArenaFight(int arenaNumber)
{
    const Arena& arena = level.arenas[static_cast<std::size_t>(arenaNumber)];
    // The table row as the arena names it, before fightRow may swap it. The clamp keeps an odd
    // arena value inside the table.
    const BossInfo& row = bossTable()[static_cast<std::size_t>(std::clamp(arena.boss, 0, bossRowCount - 1))];
    const bool guardian = isGuardianRow(arena.boss);
    const bool lastChapter = level.chapter == caseCount - 1;
    // winArenaFight and saveGuardianWin use this index later to mark the right arena and save bit.
    arenaFights.arenaIndex = arenaNumber;
    // These copies must be in place before makeBoss, which puts the boss at level.arenaCentre; the
    // boss's movement is later bounded by the same centre and radius.
    level.arenaCentre = arena.centre;
    level.arenaEntry = arena.entry;
    level.arenaRadius = arena.radius;
    level.arenaPlatform = arena.platform;
    arenaFights.arenaFight = true;

    // The last chapter's main fight opens with waves and leaves the boss empty until
    // updateArenaWaves makes it. Once finalWavesDone is set, a new start goes straight to the
    // boss.
    if (lastChapter && !guardian && !arenaFights.finalWavesDone)
    {
        arenaFights.finalWaveBoss = arena.boss;
        arenaFights.finalWave = 0;
        arenaFights.finalWaveTimer = 1.2f;
    }
    else
    {
        arenaFights.boss = makeBoss(fightRow(*this, arena.boss), level);
        if (guardian && progress().relations[1] >= 3)
        {
            // One hit less but at least 2: 4 becomes 3, while 2 stays 2. maxHp follows, so the
            // boss still starts at full health.
            arenaFights.boss->hp = std::max(arenaFights.boss->hp - 1, 2);
            arenaFights.boss->maxHp = arenaFights.boss->hp;
            pushRadio("Hunter Vex", "I've tracked this " + row.name + " before. Hit it hard and it folds fast.");
        }
    }
    logEvent("fight starts: arena " + std::to_string(arenaNumber) + " " + row.name + " t " + timeText(chapterPlay.playTime));
    chapterPlay.checkpoint = arena.entry;
    showFightTitle(arenaFights);

    if (!guardian && !lastChapter)
    {
        // Read from the boss itself when there is one, because its row can differ from the
        // arena's.
        const std::string name = arenaFights.boss ? arenaFights.boss->info().name : row.name;
        pushRadio(heroTable()[static_cast<std::size_t>(std::clamp(hero, 0, heroRowCount - 1))].name,
                  "That's " + name + ". Here we go!");
    }
    else if (!guardian)
    {
        pushRadio("Warden Ozz", "This is the end of time. Whatever happens next... it's been an honour.");
    }
    playMusic(guardian ? "miniboss" : lastChapter ? "null" : "boss");
    playSound(Sfx::LongRumble, 1.0f);

    for (Pickup& checkpointPickup : level.checkpoints)
        checkpointPickup.flag = false;
    // An arena with a platform number outside the list has no floor to test, so every other player
    // is then moved to the entry.
    const bool onFloor = arena.platform >= 0 && arena.platform < static_cast<int>(level.platforms.size());
    for (int i = 0; i < localPlayerCount(); ++i)
    {
        Character& other = localPlayers[static_cast<std::size_t>(i)];
        if (&other == activeCharacter)
            continue;
        // Players already over the arena floor keep their place; the check ignores height.
        if (onFloor && level.platforms[static_cast<std::size_t>(arena.platform)].overlapsXZ(other.state.position, 0.0f))
            continue;
        // Player index 0 lands 1.5 to one side of the entry and the others 1.5 to the other, a
        // little above the ground. Velocity is zeroed so that old momentum does not carry them
        // off.
        other.state.position = arena.entry + Vec3{i == 0 ? -1.5f : 1.5f, 0.3f, 0.0f};
        other.state.velocity = Vec3{};
        other.camera.target = other.state.position + Vec3{0.0f, 1.4f, 0.0f};
    }
}

// The waves before chapter 19's final boss: each wave waits until the last is
// cleared, and the boss comes 1.6 s after the third.
const Enemy* ZentTimewheel::updateArenaWaves(float dt)
{
    // While a wave enemy lives the function returns here, so the timer below runs only between
    // waves. The returned pointer looks into level.enemies and is invalid once that vector grows.
    for (const Enemy& enemy : level.enemies)
        if (enemy.alive && enemy.arenaWave)
            return &enemy;
    arenaFights.finalWaveTimer -= dt;
    if (arenaFights.finalWaveTimer > 0.0f)
        return nullptr;
    // finalWave counts the waves already sent. The boss row must be read before finalWaveBoss goes
    // to -1.
    if (arenaFights.finalWave >= 3)
    {
        arenaFights.finalWavesDone = true;
        arenaFights.boss = makeBoss(fightRow(*this, arenaFights.finalWaveBoss), level);
        arenaFights.finalWaveBoss = -1;
        showFightTitle(arenaFights);
        playSound(Sfx::LongRumble, 1.0f);
        return nullptr;
    }
    const int wave = arenaFights.finalWave + 1;
    arenaFights.finalWave = wave;
    // Waves have 5, 6 and 6 enemies. The first one, two or three of them are kind 5 and larger,
    // the rest kind 4.
    const int count = wave == 1 ? 5 : 6;
    for (int i = 0; i < count; ++i)
    {
        // Spaces the enemies evenly on a circle and turns each wave by 0.7 radians more: wave 1
        // starts at 0.7 and steps by 72 degrees.
        const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(count) + 0.7f * static_cast<float>(wave);
        Enemy enemy;
        enemy.pos = level.arenaCentre + Vec3{std::cos(a), 0.0f, std::sin(a)} * (0.6f * level.arenaRadius);
        enemy.kind = i < wave ? 5 : 4;
        enemy.size = i < wave ? 0.6f : 0.5f;
        enemy.home = enemy.pos;
        enemy.anim = 0.3f * static_cast<float>(i);
        enemy.platform = level.arenaPlatform;
        enemy.alive = true;
        enemy.group = -1;
        // The loop at the top looks for this mark; without it the next wave would not wait for
        // this enemy.
        enemy.arenaWave = true;
        // Staggered start: a leaper walks until its timer is down to 0.6,
        // so the wave's first leaps come one after another.
        enemy.leapTimer = 1.5f + 0.4f * static_cast<float>(i);
        enemy.hp = 1;
        const sf::Color colour = enemy.kind == 5 ? sf::Color(255, 60, 60, 255) : sf::Color(200, 200, 220, 255);
        spawnParticles(enemy.pos + Vec3{0.0f, 0.5f, 0.0f}, colour, 12, 5.0f, 0.14f, true);
        level.enemies.push_back(enemy);
    }
    playSound(Sfx::RisingTriangle, 0.6f);
    arenaFights.finalWaveTimer = 1.6f;
    return nullptr;
}

// Player 1's pass runs the boss once a frame: its AI and magic toward the
// nearest player, its events as sounds, the sparks of its fall, the win.
void ZentTimewheel::updateBossFrame(float dt)
{
    // In a time stop neither the AI nor the magic advances, so the state timers and hazards stand
    // still too.
    if (spellEffects.timeStopTime <= 0.0f)
    {
        const Vec3 aim = localPlayers[static_cast<std::size_t>(nearestPlayer(arenaFights.boss->position))].state.position;
        arenaFights.boss->update(dt, aim, level, chapterPlay.shots, level.enemies, rng);
        if (spellEffects.timeStopTime <= 0.0f)
            updateBossMagic(*arenaFights.boss, dt, aim);
    }
    // Drained outside the time stop check, then cleared so that no event sounds again on the next
    // frame.
    for (int event : arenaFights.boss->events)
        playBossEvent(*this, event);
    arenaFights.boss->events.clear();
    // Passes when less than one frame remains above a multiple of 0.15 s. With dt 0.016, a
    // stateTime of 0.31 leaves 0.01 and sparks, while 0.29 leaves 0.14 and does not.
    if (arenaFights.boss->state == BossDown && dt > std::fmod(arenaFights.boss->stateTime, 0.15f))
        spawnParticles(arenaFights.boss->bodyCentre(), bossAccent(*arenaFights.boss), 6, 9.0f, 0.25f, true);
    // A beaten main boss stays stored as BossGone, so without the bossBeaten test the win would be
    // paid out again every frame.
    if (arenaFights.boss->state == BossGone && !arenaFights.bossBeaten)
        winArenaFight();
}

void ZentTimewheel::hurtByBoss()
{
    const CharacterState& p = activeCharacter->state;
    const Vec3 body = p.position + Vec3{0.0f, 0.55f, 0.0f};
    // Touching the boss hurts only while it moves or attacks; appearing, worn out and falling
    // bosses can be touched.
    const bool active = arenaFights.boss->state == BossMove || arenaFights.boss->state == BossAttack;
    if (active && !arenaFights.boss->intangible && arenaFights.boss->visibility > 0.5f &&
        length(body - arenaFights.boss->bodyCentre()) < arenaFights.boss->size() + 0.45f)
        hurtPlayer(arenaFights.boss->position);
    // Hazards are tested at the feet and in every boss state, so a ring or circle left over from
    // an attack still hurts. The point handed on lies one unit opposite the player's facing.
    if (arenaFights.boss->hazardHits(p.position, level.arenaCentre.y))
        hurtPlayer(p.position - Vec3{std::sin(p.facing), 0.0f, std::cos(p.facing)});
}

// A guardian win closes the fight so that another arena can start. A main boss win returns early,
// leaving the boss and arenaFight set with bossBeaten true, which blocks further fights.
void ZentTimewheel::winArenaFight()
{
    const int row = arenaFights.boss->index;
    const bool guardian = isGuardianRow(row);
    playSound(Sfx::Fanfare, 1.0f);
    spawnParticles(arenaFights.boss->bodyCentre(), sf::Color::White, 40, 10.0f, 0.2f, true);
    playMusic("verse" + std::to_string(level.era));
    arenaFights.bossesBeaten += 1;

    // Guardians are tested first, so they pay 150 in the last chapter as well.
    const int xp = guardian ? 150 : level.chapter == caseCount - 1 ? 600 : 250;
    for (int i = 0; i < localPlayerCount(); ++i)
    {
        const CurrentCharacter current(*this, i);
        addMastery(xp);
    }

    Arena& arena = level.arenas[static_cast<std::size_t>(arenaFights.arenaIndex)];
    // arenaUnderFoot passes over beaten arenas, which keeps the same fight from restarting under
    // the winner's feet.
    arena.beaten = true;
    arenaFights.beatenArenaNumber = arenaFights.arenaIndex + 1;
    arenaFights.portalHintTime = 4.0f;
    if (guardian)
        saveGuardianWin();
    logEvent("beaten: arena " + std::to_string(arenaFights.arenaIndex) + " t " + timeText(chapterPlay.playTime));
    if (!guardian)
    {
        arenaFights.bossBeaten = true;
        return;
    }

    const int left = countRemaining();
    if (left > 0)
        pushRadio("Warden Ozz", arenaFights.boss->info().name + " is down. " + std::to_string(left) + " guardian" +
                                    (left == 1 ? "" : "s") + " to go.");
    else
        pushRadio("Warden Ozz",
                  "That's all four guardians! The way to the boss has risen. Take the warp back to the Crossroads.");
    // With no guardian left, the listed bridge platforms are woken; ids outside the platform list
    // are skipped.
    if (left == 0)
    {
        for (int id : level.bridgeSteps)
        {
            if (id < 0 || id >= static_cast<int>(level.platforms.size()))
                continue;
            level.platforms[static_cast<std::size_t>(id)].dormant = false;
            level.platforms[static_cast<std::size_t>(id)].dip = 1.0f;
        }
    }
    chapterPlay.checkpoint = arena.centre;
    arenaFights.arenaFight = false;
    // Cleared last, because the radio line above still reads the boss's name.
    arenaFights.boss.reset();
}

// A guardian win is written to the save slot at once; the No Save game keeps
// nothing between runs.
void ZentTimewheel::saveGuardianWin()
{
    if (!usesSaveSlot())
        return;
    SaveSlot& slot = progress();
    const int chapterIndex = level.chapter;
    // Guardian bits are kept only for a chapter not yet finished: with casesDone at 5, chapter 5
    // records them and a replay of chapter 4 does not.
    if (slot.casesDone <= chapterIndex)
    {
        // The bits belong to a single chapter, so those of another one are wiped before this win
        // is added.
        if (slot.inProgress != chapterIndex)
            slot.guardianBits = 0;
        slot.inProgress = chapterIndex;
        // One bit per arena, for indexes 0 to 3: arena 2 sets the value 4.
        if (arenaFights.arenaIndex >= 0 && arenaFights.arenaIndex < 4)
            slot.guardianBits |= 1 << arenaFights.arenaIndex;
    }
    if (level.lostSecondTaken)
        slot.lostSeconds |= 1 << chapterIndex;
    // Adds only what was gained since the last banking: 70 sparks with 50 banked adds 20. Updating
    // sparksBanked keeps them from being counted twice.
    slot.bankedSparks += chapterPlay.sparks - chapterPlay.sparksBanked;
    chapterPlay.sparksBanked = chapterPlay.sparks;
    slot.hero = hero;
    // The note only when it is true; a failed write has a notice of its own.
    if (writeProgress())
        hudTimers.savedNoteTime = 3.0f;
}
