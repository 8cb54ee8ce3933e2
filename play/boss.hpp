// The live boss fight: the Boss record, its hazards and its AI. The arena
// fight (play/boss.cpp) makes one, runs it once a frame and turns its events
// into sounds; the model drawer draws it from the same record.
#pragma once

#include "play/shot.hpp"
#include "render/math.hpp"
#include "world/level.hpp"

#include <SFML/Graphics/Color.hpp>

#include <random>
#include <vector>

struct BossInfo;

enum BossState
{
    BossAppear = 0,
    BossMove = 1,
    BossAttack = 2,
    BossWornOut = 3,
    BossDown = 4,
    BossGone = 5,
};

// What the boss did this frame; the arena fight plays a sound for each.
enum BossEvent
{
    EventCue = 0,      // active, a new round, a leap begins, an eruption field
    EventImpact = 1,   // a leap lands, a dash stops, a burrower surfaces
    EventVolley = 2,   // shots fired
    EventWarning = 3,  // beams appear; boss 6's falling circles
    EventVanish = 4,   // the boss reappears elsewhere
    EventSummon = 5,   // minions
    EventDash = 6,     // a dash starts
};

// A growing ring on the floor; it hurts where its edge passes.
struct ShockRing
{
    Vec3 centre;          // on the floor
    float radius = 0.0f;  // world units
    float growth = 0.0f;  // radius per second
    float life = 0.0f;    // seconds left
};

// A turning beam from the boss along the floor.
struct Beam
{
    Vec3 origin;            // the boss position, moved with it every frame
    float yaw = 0.0f;       // direction, radians
    float turnRate = 0.0f;  // radians per second, signed
    float length = 0.0f;    // world units
    float warning = 0.0f;   // seconds before it hurts and turns
    float life = 0.0f;      // seconds of sweep after the warning
};

// A falling circle: warned, then a short slam of fixed radius 1.5.
struct SlamCircle
{
    Vec3 centre;           // on the floor
    float warning = 0.0f;  // seconds before it hurts
    float life = 0.0f;     // seconds it hurts
};

// An eruption column 3 high.
struct Orb
{
    Vec3 centre;           // on the floor
    float radius = 0.0f;   // world units
    float warning = 0.0f;  // seconds before it hurts
    float life = 0.0f;     // seconds it hurts
};

// Hit radius of a slam circle, world units.
constexpr float slamRadius = 1.5f;

struct Boss
{
    int index = 0;               // boss-table row
    Vec3 position;               // base position; its height is the arena floor
    float lift = 0.0f;           // body height above position (hover, leap, hop)
    float yaw = 0.0f;            // facing, radians
    int hp = 3;                  // hit points left
    int maxHp = 3;               // hit points at the start
    int state = BossAppear;      // BossState
    float stateTime = 2.2f;      // seconds left in the state
    float pace = 1.0f;           // rises with every hit and speeds everything up
    float hitCooldown = 0.0f;    // seconds before the next hit can count
    float visibility = 1.0f;     // 1 fully shown, 0 vanished
    float orbitAngle = 0.0f;     // movement kinds 1 and 3, radians
    float hopTime = 0.0f;        // movement kind 6's hop clock, seconds
    float magicWear = 0.0f;      // player magic absorbed toward worn out
    float magicTimer = 3.5f;     // seconds to the boss's next magic attack
    float magicFlash = 0.0f;     // 1.3 when it casts, counts down (drawing)
    int magicKind = 0;           // last magic attack: 0 Barrage, 1 Snares, 2 Chains
    int magicCount = 0;          // magic attacks cast
    int attackCount = 0;         // attacks started in the whole fight
    int roundAttacks = 0;        // attacks finished in the current round
    int attackStep = 0;          // progress inside the current attack
    int attack = 0;              // kind 0..9 of the current attack
    float attackTime = 0.0f;     // seconds since the current attack started
    float stepTimer = 0.0f;      // countdown between the volleys of an attack
    bool intangible = false;     // cannot be hit, worn or targeted
    Vec3 dashDir;                // dash attack's direction
    Vec3 target;                 // leap landing point; movement kind 6's hop point
    std::vector<ShockRing> rings;
    std::vector<Beam> beams;
    std::vector<SlamCircle> slams;
    std::vector<Orb> orbs;
    std::vector<int> events;     // BossEvent codes since the fight last drained them

    const BossInfo& info() const;
    float size() const;
    // The body centre: position raised by lift plus size.
    Vec3 bodyCentre() const;
    // One frame toward the target (the nearest local player's feet).
    void update(float dt, const Vec3& targetPosition, const Level& level, std::vector<Shot>& shots,
                std::vector<Enemy>& enemies, std::mt19937& rng);
    // Whether a live hazard touches the point; groundY is the arena floor.
    bool hazardHits(const Vec3& point, float groundY) const;

    // Parts of the update, public for the attacks and the tests.
    void moveToward(const Vec3& point, float speed, float dt, const Level& level);
    Vec3 pickArenaPoint(float minimumDistance, const Vec3& targetPosition, const Level& level,
                        std::mt19937& rng) const;
    void moveStep(int kind, float dt, float speed, const Vec3& targetPosition, float distance, const Level& level,
                  std::mt19937& rng);
};

// Everything an attack step reads besides the boss itself.
struct BossFrame
{
    float dt = 0.0f;           // seconds
    Vec3 target;               // the target's feet
    Vec3 offset;               // horizontal offset to the target at the frame's start
    float distance = 0.0f;     // its length
    float speed = 0.0f;        // move speed of this frame
    const Level* level = nullptr;
    std::vector<Shot>* shots = nullptr;
    std::vector<Enemy>* enemies = nullptr;
    std::mt19937* rng = nullptr;
};

// A new boss of a table row at the current arena's centre.
Boss makeBoss(int index, const Level& level);
// A guardian row: 20 or more, except the alternative final boss.
bool isGuardianRow(int index);
// The point with its horizontal offset from the arena centre cut to the arena
// radius minus 1.5, at floor height.
Vec3 clampIntoArena(const Vec3& point, const Level& level);
// v moved toward goal by at most step, never past it.
float approach(float value, float goal, float step);
// One uniform draw in [0, 1) from the game's generator.
float unitDraw(std::mt19937& rng);
// play/boss_attacks.cpp: one frame of the current attack; true when it ends.
bool updateBossAttack(Boss& boss, const BossFrame& frame);
// The boss's magic colour: crimson for its own rows, gilded for hero rows.
sf::Color bossMagicColour(const Boss& boss, float alpha);
// The row's accent as a colour (hit sparks, the fall's sparks).
sf::Color bossAccent(const Boss& boss);
