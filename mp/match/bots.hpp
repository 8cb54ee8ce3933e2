// Battle bots: the Bot record with its embedded body, the difficulty table,
// the match generator and the small records the bots read of the lobby.
// The update is in mp/match/bots.cpp, the AI in mp/match/bot_ai.cpp.
#pragma once

#include "core/input.hpp"
#include "mp/match/fighter.hpp"
#include "play/character.hpp"
#include "render/math.hpp"

#include <cstdint>
#include <string>
#include <vector>

class ZentTimewheel;

// A computer player of a Battle match; exists only on the host.
struct Bot
{
    int id = -1;                        // the bot's lobby player id
    int difficulty = 1;                 // 0 Easy, 1 Normal, 2 Hard
    Fighter fighter;                    // lives, last hit, knock-out state and hit cooldowns
    Character character;                // body, input, hero and camera
    float thinkTimer = 0.0f;            // seconds until the AI's next decision
    float poseTimer = 0.0f;             // seconds until the next pose message
    float attackCooldown = 0.0f;        // seconds of AI pause between ability or breath attacks
    float wanderTime = 0.0f;            // Easy: seconds left of a wander
    Vec3 heading;                       // walking direction without a target or while wandering
    PlayerInput plan;                   // the AI's decision, held between decisions
    int recovery = 0;                   // ledge-jump state 0..4
    float bestDistance = 1e9f;          // nearest approach to a target since progress was made
    float stuckTime = 0.0f;             // decision time spent without getting 0.4 closer
    float recoveryTime = 0.0f;          // seconds in the current ledge jump
    Vec3 jumpDir;                       // direction of the planned ledge jump
    Vec3 landing;                       // planned landing point of that jump
};

// One row per difficulty (0 Easy, 1 Normal, 2 Hard).
struct BotDifficulty
{
    float thinkInterval;  // seconds between decisions (times 0.7..1.3)
    float engageChance;   // chance a decision engages the target
    float groundSpeed;    // run input factor on the ground
};

// The row of a difficulty, clamped to 0..2.
const BotDifficulty& botDifficulty(int level);

// The match generator: one LCG step (x 1664525 + 1013904223, 32-bit wrap)
// and the unit number (state >> 8) * 2^-24 in [0, 1).
constexpr std::uint32_t matchRngSeed = 4242;
float nextMatchRandom(std::uint32_t& state);

// "Easy", "Normal" or "Hard" for a bot level.
std::string botLevelName(int level);
// A player's label: the name, and for a bot " (" + level name + ")".
std::string botLabel(const std::string& name, bool bot, int level);
namespace mp
{
struct Player;
}
std::string botLabel(const mp::Player& player);

// Seconds before the same attacker may hit the same player again after a
// hit of this kind.
float hitCooldown(int kind);

namespace mp
{
// A lobby entry as match start sees it, in lobby order.
struct LobbySeat
{
    int id = -1;       // player id
    bool bot = false;  // a bot player
    int level = 1;     // bot level
    int hero = 0;      // hero-table row
};

// Another player's last pose in the lobby (bots included).
struct RivalPose
{
    int id = -1;               // player id
    Vec3 position;             // shown (eased) position, feet
    std::uint16_t flags = 0;   // PoseFlags
    int round = 0;             // round of the pose
    float age = 0.0f;          // seconds since the pose arrived
};

// A hit the session hands to a bot (attacker, kind, hearts, push).
struct BotHit
{
    int fromId = -1;
    int targetId = -1;
    int kind = 1;
    int amount = 1;
    float pushX = 0.0f;
    float pushZ = 0.0f;
};
} // namespace mp

// A fresh bot for a lobby seat at list position `listIndex`: body at the
// spawn point of that index, facing the arena centre, decisions staggered.
// The hero's mastery is the game's to add (placeBots does).
Bot makeBot(const mp::LobbySeat& seat, int listIndex, const std::vector<Vec3>& spawnPoints);

// The pose flags of a bot's body.
// The pose flags other players see for a body: the same rule for the local
// player and for every bot.
std::uint16_t bodyPoseFlags(const CharacterState& state, int heroIndex, bool eliminated);
std::uint16_t botPoseFlags(const Bot& bot);

// The AI (mp/match/bot_ai.cpp). The bot must be the game's current character.
void botThink(ZentTimewheel& game, Bot& bot, float dt);
bool groundBelow(const ZentTimewheel& game, Vec3 point, float height);
bool findJumpLanding(const ZentTimewheel& game, const CharacterState& body, Vec3 direction, Vec3& landing);
