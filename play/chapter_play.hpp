// The play state of one chapter run, in the records the game object holds:
// each is reset by assigning a fresh one, so its default values are the
// values a run starts from.
#pragma once

#include "play/boss.hpp"
#include "play/challenges.hpp"
#include "play/magic.hpp"
#include "play/particles.hpp"
#include "play/shot.hpp"
#include "render/math.hpp"
#include "world/level.hpp"

#include <cstdint>
#include <optional>
#include <vector>

// What chapter play counts, times and spawns; fresh at chapter and match entry.
struct ChapterPlay
{
    std::vector<Particle> particles;             // live particles, oldest first
    std::vector<Enemy> pendingEnemies;           // spawned during a step, joined at its end
    std::vector<Shot> shots;                     // enemy and boss shots in flight
    std::vector<FallingRock> fallingRocks;       // live falling rocks
    bool shieldHintShown = false;                // the shield-bearer hint was shown this chapter
    Vec3 checkpoint;                             // respawn point
    float playTime = 0.0f;                       // seconds played in this chapter
    int sparks = 0;                              // sparks carried
    int sparksPlaced = 0;                        // sparks the stage started with
    int sparksBanked = 0;                        // sparks of this case already banked in the slot
    int falls = 0;                               // falls and knock-outs this chapter
    int enemiesBeaten = 0;                       // enemies defeated this chapter
    bool atCrossroads = true;                    // the player is at the start platform
    int region = 0;                              // 0-based region the player is in
    int startRegion = 0;                         // region the run started in; 0 the Crossroads
    float shake = 0.0f;                          // screen shake amount
    float comboTimer = 0.0f;                     // seconds until the combo pays out
    int comboCount = 0;                          // enemies defeated in the running combo
    bool lostSecondTaken = false;                // the chapter's Lost Second was taken
    float warpCooldown = 0.0f;                   // seconds before an arena warp may fire again
    float portalFade = 0.0f;                     // 0..1 fade-in of the exit portal
    float complexityNear = 0.0f;                 // 0..1 nearness of player 1 to a discovered Complexity, eased
    float hazardTimer = 4.0f;                    // seconds until the next era-3 rock drop
};

// The arena and boss fights of a chapter; fresh at chapter entry.
struct ArenaFights
{
    bool arenaFight = false;                     // an arena or boss fight is on
    std::optional<Boss> boss;                    // the running boss fight
    bool bossBeaten = false;                     // the chapter boss is beaten, the exit portal open
    int arenaIndex = -1;                         // arena being fought, -1 none
    int bossesBeaten = 0;                        // arena fights won this chapter
    int beatenArenaNumber = 0;                   // arena index + 1 of the fight just won
    int finalWave = 0;                           // waves of the final boss arena sent, 0..3
    int finalWaveBoss = -1;                      // boss row waiting behind the waves, -1 none
    float finalWaveTimer = 0.0f;                 // seconds to the next wave
    bool finalWavesDone = false;                 // the three waves were beaten this chapter
    float bossBannerTime = 0.0f;                 // seconds left of the boss title banner
    float portalHintTime = 0.0f;                 // seconds left of the beaten-arena banner
};

// The play HUD's texts that show for a while. One that finds no free place
// on the HUD waits for one: it is not drawn, and its seconds stand still, so
// no text runs out unseen.
enum class HudNote
{
    Radio,              // the front radio line
    RegionBanner,
    BossTitle,          // a fight's title card
    BeatenBanner,       // "Guardian beaten!" and its line
    MasteryToast,
    MultiversalBanner,
    MagicNotice,
    PuzzleBanner,
    ComplexityBanner,
    Payout,             // the combo payout line
    Hint,               // the challenge hint
    RelicMessage,
    BridgeMessage,      // the golden kit's bridge warning; the last: hudNoteCount follows it
};
constexpr unsigned hudNoteCount = static_cast<unsigned>(HudNote::BridgeMessage) + 1;

// Seconds left of each text the play HUD shows for a while.
struct HudTimers
{
    float comboTextTime = 0.0f;                  // the combo payout line
    float relicTextTime = 0.0f;                  // "RELIC FOUND!"
    float hintTextTime = 0.0f;                   // the challenge hint
    float bridgeMessageTime = 0.0f;              // the golden kit's bridge warning
    float puzzleBannerTime = 0.0f;               // the solved-puzzle banner
    float complexityBanner = 0.0f;               // "Complexity destroyed!"
    float savedNoteTime = 0.0f;                  // the saved note
    float multiversalBannerTime = 0.0f;          // "MULTIVERSAL MAGIC AWAKENS"
    float masteryToastTime = 0.0f;               // the mastery level-up toast
    float regionBanner = 0.0f;                   // the region banner
    int bridgeMessagePlayer = 0;                 // the local player the bridge warning is for
    int hintPlayer = -1;                         // the local player the hint is for; -1 every player
    std::uint32_t waiting = 0;                   // a bit per HudNote that found no place on the HUD

    bool waits(HudNote note) const { return (waiting >> static_cast<unsigned>(note) & 1u) != 0; }
    // The seconds a note's timer counts this step: none while it waits.
    float step(HudNote note, float dt) const { return waits(note) ? 0.0f : dt; }
};

// The spells' running effects; fresh at chapter, hub and match entry.
struct SpellEffects
{
    std::vector<Bolt> bolts;                     // magic bolts of every player, in firing order
    float timeStopTime = 0.0f;                   // seconds of time stop left
    float slowTime = 0.0f;                       // seconds of Quickstep slow time left
    std::string noticeText;                      // the magic notice
    float noticeTime = 0.0f;                     // seconds left of noticeText
    float kaleidoTime = 0.0f;                    // Kaleidofold effect left (1.2)
    float echoTime = 0.0f;                       // Echo Storm effect left (1.6)
    Vec3 echoCentre;                             // where the Echo Storm struck
    float gateTime = 0.0f;                       // Gateway effect left (0.7)
    Vec3 gateFrom;                               // Gateway ends and direction
    Vec3 gateTo;
    Vec3 gateDir;
    float surgeFlashTime = 0.0f;                 // Multi release burst left (3)
    Vec3 surgeCentre;                            // where Multi was released
    float novaTime = 0.0f;                       // Nova rings left (0.9)
    Vec3 novaCentre;
    float lanceTime = 0.0f;                      // Prism Lance beam left (0.4)
    Vec3 lanceStart;                             // the beam's ends
    Vec3 lanceEnd;
};

// The Hourkeep hub's state while it is played; fresh at hub and chapter entry.
struct HubState
{
    bool inHourkeep = false;                     // play is in the hub
    bool loomGatePassed = false;                 // the Gateway into the Loom was cast
    float hubWind = 0.0f;                        // balcony head-wind 0..1
    float danger = 0.0f;                         // danger tint 0..0.85
};
