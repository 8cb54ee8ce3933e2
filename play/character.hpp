// Every controlled body: the two local players and the body inside each
// Battle bot. One controller simulates whichever character is current.
#pragma once

#include "core/input.hpp"
#include "render/math.hpp"

#include <array>
#include <vector>

// A character's follow camera; the game's current copy is ZentTimewheel::camera.
struct FollowCamera
{
    float yaw = 0.0f;          // radians; looks along (sin yaw, 0, cos yaw)
    float zoom = 0.0f;         // 0..1 blend toward the puzzle overview
    float pitchOffset = 0.0f;  // added to the computed pitch
    Vec3 target;               // smoothed look-at point (feet + 1.4 up)
};

constexpr int spellCount = 15;        // rows of the spell table
constexpr int historyCap = 30;        // grounded positions kept for the rewind ability

struct CharacterState
{
    Vec3 position;                       // feet, world units
    Vec3 velocity;                       // units per second
    float facing = 0.0f;                 // yaw; 0 faces +z
    bool grounded = false;               // standing on a platform this frame
    int platform = -1;                   // platform stood on, -1 in the air
    int lastPlatform = -1;               // last platform landed on
    bool placed = false;                 // put here by a scenario or debug tool, not by a move (see settlePlacement)
    Vec3 placedAt;                       // the point it was put at
    int placedGround = -1;               // platform below that point it came to rest on, -1 before
    int heldStopped = 0;                 // HeldInput bits a turn-back stopped; each acts again once let go
    float coyoteTime = 0.0f;             // jump grace, 0.12 while grounded
    float jumpBuffer = 0.0f;             // 0.13 after a jump press
    bool jumpCut = true;                 // the jump can no longer be shortened (a ground jump clears it)
    int hearts = 3;                      // hit points
    int rail = -1;                       // rail being ridden, -1 none
    float railDistance = 0.0f;           // distance along the rail
    float railDirection = 1.0f;          // +1 or -1 along the rail
    float railSpeed = 0.0f;              // riding speed, 15..28
    float relaunchCooldown = 0.0f;       // rails, pads and launchers ignore the body
    float steerLock = 0.0f;              // input does not steer while positive
    float hurtTime = 0.0f;               // invulnerability left
    bool shield = false;                 // absorbs the next hit
    float spinTime = 0.0f;               // spin attack left (0.4 per spin)
    float spinCooldown = 0.0f;           // no spin while positive
    bool airSpinUsed = false;            // a spin was made in the air since landing
    bool airAbilityUsed = false;         // the once-per-jump ability use is spent
    int airJumps = 0;                    // extra air jumps since landing
    int abilityHops = 0;                 // hops of the hopping ability since landing
    float flipTime = 0.0f;               // somersault pose, decays at 4/s
    float abilityCooldown = 0.0f;        // until the ability can be used again
    float dashTime = 0.0f;               // ability dash left
    float dashSpeed = 0.0f;              // speed of that dash
    Vec3 dashDir;                        // direction of that dash
    bool dashHurts = false;              // the dash harms what it touches
    bool dashLevel = false;              // vertical speed held at 0 during the dash
    bool dashFree = false;               // the dash moves on all three axes
    float charge = 0.0f;                 // charge of a held ability, 0..1
    bool charging = false;               // the ability is held to charge
    bool slamPending = false;            // an ability dive is under way
    bool lunging = false;                // a lunge dash is under way
    float hoverTime = 0.0f;              // hover left
    float stallTime = 0.0f;              // vertical speed held at 0 while positive
    float magnetTime = 0.0f;             // spark pull left
    float squash = 0.0f;                 // squash or stretch of the model
    float afterimageTime = 0.0f;         // take-off marker of a high jump
    float shockwaveTime = 0.0f;          // ground shockwave left
    Vec3 takeoffPoint;                   // where that high jump began
    std::vector<Vec3> history;           // grounded positions, oldest first, at most 30
    float historyTimer = 0.0f;           // samples every 0.1 s
    float respawnDelay = 0.0f;           // the body is down while positive
    float distanceRun = 0.0f;            // horizontal distance travelled (stride phase), units
    bool inWater = false;                // feet below the water era's water line
    int lavaBounces = 0;                 // lava bounces since landing
    bool spinStarted = false;            // a spin began this frame
    bool superForm = false;              // the super form is on
    int masteryLevel = 1;                // hero mastery level in effect
    int maxHearts = 3;                   // heart capacity
    bool groundPounding = false;         // a ground pound is under way
    bool airDashUsed = false;            // the mastery air dash was used since landing
    float superDrain = 0.0f;             // seconds toward the next drained spark
    float flightMeter = 3.5f;            // golden kit flight left, at most 3.5
    float breathTime = 0.0f;             // golden kit breath cone left
    float breathCooldown = 0.0f;         // golden kit, 2.5 after a breath
    float domainTime = 0.0f;             // golden kit Domain Expansion left
    float rainMeter = 0.0f;              // golden kit rain meter 0..100
    bool flying = false;                 // golden kit flight
    bool breathHitBoss = false;          // the current breath struck the boss
    bool domainHitBoss = false;          // the current Domain Expansion struck the boss
    bool rainCounting = false;           // the two counters below hold a baseline
    int rainKills = 0;                   // defeats at the last meter update
    int rainSparks = 0;                  // sparks at the last meter update
    float spunOutTime = 0.0f;            // Attack Race spin-out left
    float magic = 100.0f;                // magic points 0..100, +9 a second
    std::array<float, spellCount> spellCooldowns{};  // seconds before each spell can be cast again
    int spellSlot = 0;                   // carried slot 0..2 the Cast key uses
    float castFlash = 0.0f;              // cast pose, 0.45 after every cast
    int castColour = 0;                  // colour class of the last cast
    Vec3 castDir{0.0f, 0.0f, 1.0f};      // flattened aim of the last cast
    std::array<float, 3> colourCharge{}; // seconds left of the last yellow, green, blue cast toward Multi
    float multiCharged = 0.0f;           // Multi is charged while above 0
    float surgeTime = 0.0f;              // Multi Surge left; may end slightly below 0
    float mandalaTime = 0.0f;            // Mandala Shield left; shots near are reflected
    float lashTime = 0.0f;               // Light Lash effect left (drawing)
    float ageAwayTime = 0.0f;            // Age Away wave left (drawing)
    float quickstepTime = 0.0f;          // Quickstep left; the character runs 1.35 times faster
    float mirrorTime = 0.0f;             // Mirror Split copies left; may end below 0
    float mirrorFireTimer = 0.0f;        // seconds to the copies' next volley
    std::array<Vec3, 2> mirrorPos{};     // the two Mirror Split copies
    float selvesTime = 0.0f;             // Thousand Selves left; ends with the Surge
    float selvesFireTimer = 0.0f;        // seconds to the copies' next volley
    std::array<Vec3, 4> selvesPos{};     // the four Thousand Selves copies
};

// What the input asks of the current character this step, relative to its
// camera: the controller works it out once and every step reads it.
struct PlayerWish
{
    Vec3 move;               // moveY along the camera, moveX across it
    Vec3 dir;                // unit run direction, zero below 0.05 strength
    Vec3 aim;                // dir from strength 0.2, else the facing
    float strength = 0.0f;   // 0..1
    bool pressed = false;    // a jump press (air-jump kinds: also the ability key in the air)
    bool held = false;       // a jump hold (air-jump kinds: also the ability key)
};

struct Character
{
    CharacterState state;  // body, timers, magic
    PlayerInput input;     // this character's input for the frame
    int hero = 0;          // hero-table row
    FollowCamera camera;   // this character's follow camera
};
