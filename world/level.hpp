// One stage of the game: the Level record and every record it holds, plus the
// shared geometry of stages (platform hit tests and motion, pendulums,
// polylines, rails, the era-3 gust). Builders live in world/stage_*.cpp.
#pragma once

#include "render/math.hpp"

#include <array>
#include <string>
#include <vector>

// Platform kinds.
enum PlatformKind
{
    KindStatic = 0,
    KindSlide = 1,
    KindOrbit = 2,
    KindBlink = 3,
    KindCrumble = 4,
    KindSpring = 5,
    KindIce = 6,
    KindSpin = 7,
    KindArenaFloor = 8,
};

// Platform roles.
enum PlatformRole
{
    RoleOrdinary = 0,
    RoleCrate = 1,
    RoleBlock = 2,
    RoleSwitchPillar = 3,
    RoleTowerColumn = 4,
    RoleTowerStep = 5,
};

struct Platform
{
    int kind = KindStatic;        // PlatformKind
    bool round = false;           // true: a disc of radius sizeX; false: a box
    Vec3 base;                    // rest position of the top centre
    Vec3 pos;                     // current top centre
    Vec3 prevPos;                 // pos before the last motion step
    float sizeX = 1.0f;           // disc radius, or box half-extent across the yaw direction
    float halfHeight = 0.6f;      // the slab reaches from pos.y down to pos.y - 2*halfHeight
    float sizeZ = 1.0f;           // box half-extent along the yaw direction
    float yaw = 0.0f;             // radians
    Vec3 axis{1.0f, 0.0f, 0.0f};  // slide axis
    float amplitude = 0.0f;       // slide or orbit amplitude, world units
    float speed = 1.0f;           // slide or orbit angular speed, radians per second
    float phase = 0.0f;           // slide, orbit or blink phase, radians
    float spin = 0.0f;            // rotation angle of a spin platform (hit tests use yaw)
    float prevSpin = 0.0f;        // spin before the last step
    float spinRate = 0.0f;        // radians per second
    float crumbleTimer = 0.0f;    // seconds left of shaking or falling
    float fallOffset = 0.0f;      // how far a crumbling platform has dropped
    int crumbleState = 0;         // 0 intact, 1 shaking, 2 falling
    bool solid = true;            // cleared while a blink platform is phased out
    bool dormant = false;         // held sunk and not solid until released
    bool hidden = false;          // not present at all (not solid, not drawn)
    float dip = 0.0f;             // 0..1; while above 0 the platform sits dip*dip*8 below its base
    int role = RoleOrdinary;      // PlatformRole
    Vec3 towerCentre;             // tower step: the tower's axis at this step's height
    int region = -1;              // the region whose ground it is, from its first platform
                                  // on; -1 for the hub, its rim, gate pads and bridges

    // Whether the point lies over the footprint grown by margin (negative
    // shrinks it), ignoring height. Both comparisons are strict.
    bool overlapsXZ(Vec3 point, float margin) const;
    // Moves a point inside the grown footprint horizontally to its edge;
    // returns whether it moved.
    bool pushOut(Vec3& point, float margin) const;
    // The point of the footprint grown by margin (negative shrinks it, never
    // below its centre) nearest to a point, horizontally, at the height of pos.
    Vec3 nearestPointXZ(Vec3 point, float margin) const;
    // One motion step; time is the level clock (already advanced), dt the world step.
    void update(float time, float dt);
    // Whether a character can stand or land on it right now.
    bool standable() const;
};

struct Enemy
{
    int kind = 0;             // 0..10, behaviours by kind belong to the enemy update
    Vec3 pos;                 // feet
    Vec3 home;                // spawn point; wanderers return to it
    float yaw = 0.0f;         // facing
    float anim = 0.0f;        // animation clock, seconds
    float fallSpeed = 0.0f;   // vertical speed while falling after its platform broke
    int platform = -1;        // the platform it rides
    bool alive = true;
    float size = 0.55f;       // body radius
    float deathTimer = 0.0f;  // runs after death for the fade
    int group = -1;           // wave puzzle or ambush whose waves it belongs to
    int hp = 1;               // hit points
    bool elite = false;
    int state = 0;            // behaviour state
    float stateTime = 0.0f;   // time in or left of the state
    float leapTimer = 0.0f;   // arena leaper: phase countdown
    Vec3 leapVelocity;        // arena leaper: velocity of the current leap
    bool splitChild = false;  // a splitter's half (does not split again)
    float hitCooldown = 0.0f; // no further hit while above 0
    float hitFlash = 0.0f;    // flash after a non-lethal hit
    Vec3 aimPoint;            // sniper: the point it aims at
    Vec3 chargeDirection;     // charger: its horizontal charge direction
    bool arenaWave = false;   // spawned by the final arena's waves
};

struct Pickup
{
    Vec3 pos;
    bool flag = false;  // taken (sparks, hearts); active (checkpoints)
    int region = -1;    // checkpoints: the region whose ground it was made on; -1 for the hub
};

struct Prop
{
    Vec3 pos;             // the foot
    int kind = 0;         // 0..2; the look per era is the drawer's
    float scale = 1.0f;
    float yaw = 0.0f;
    bool far = false;     // a distant landmark rather than a prop on a platform
    bool hidden = false;
};

// Era-6 geyser on a platform.
struct FlameVent
{
    int platform = -1;
    Vec3 offset;          // added to the platform's current position
    float phase = 0.0f;   // the vent's clock, seconds
    float period = 3.0f;  // seconds per cycle
};

struct Region
{
    int kind = 0;         // region kind 0..6
    std::string name;
    int platform = -1;    // the region's first platform; standing on it enters the region
    Vec3 gatePos;         // 1 unit short of that platform's near edge
    float yaw = 0.0f;     // the region's heading
};

// The exit portal that opens on the boss's arena once the boss is beaten
// takes a player whose feet come this near its centre, across and up.
inline constexpr float exitPortalReach = 1.7f;
inline constexpr float exitPortalHeight = 3.0f;

struct Arena
{
    Vec3 centre;              // top centre of the arena floor
    Vec3 entry;               // centre moved back by radius - 2 against the heading
    float radius = 13.0f;
    int platform = -1;        // the arena floor
    int boss = 0;             // boss-table row fought here
    std::vector<int> walls;   // empty when generated; filled during play
    bool beaten = false;
};

struct CrumblePath
{
    std::vector<Vec3> points;     // the path's polyline
    int startPlatform = -1;
    int endPlatform = -1;
    float speed = 5.0f;           // collapse speed, world units per second
    float front = 0.0f;           // distance along points up to which it has collapsed
    bool started = false;
    bool done = false;
    std::vector<int> platforms;
    std::vector<float> distances; // polylineProgress of each platform along points
    std::vector<int> hiddenProps; // props hidden together with vanished platforms
};

// A damped double pendulum over a bridge platform, held for four timelines.
struct Pendulum
{
    Vec3 pivot;                           // suspension point
    Vec3 swingAxis{1.0f, 0.0f, 0.0f};     // horizontal unit vector of the swing plane
    float length1 = 3.6f;                 // world units
    float length2 = 3.2f;                 // world units
    std::array<double, 4> theta1{};       // radians from straight down, per timeline
    std::array<double, 4> theta2{};
    std::array<double, 4> omega1{};       // radians per second, per timeline
    std::array<double, 4> omega2{};
    double theta1Start = 0.0;
    double theta2Start = 0.0;
    int platform = -1;                    // the bridge platform under it
    float lastSine = 0.0f;                // sin theta1 of timeline 0 at the previous step

    // One damped RK4 step of one timeline.
    void step(int timeline, double dt, double gravity, double damping);
    // The second bob of one timeline.
    Vec3 bobPosition(int timeline) const;
};

constexpr int KnotTrailLength = 170;

// One strand of a Complexity.
struct Knot
{
    float yaw = 0.0f;        // its swing plane
    double theta1 = 0.0;
    double theta2 = 0.0;
    double omega1 = 0.0;
    double omega2 = 0.0;
    bool breakable = false;  // one of the knots the player breaks
    bool broken = false;
    std::array<Vec3, KnotTrailLength> trail{};  // ring of recent positions
    int trailHead = 0;       // next write index
    int trailCount = 0;      // up to KnotTrailLength
};

struct Complexity
{
    std::vector<int> pendulums;   // ids into Level::pendulums: the bridge it tangles
    int startPlatform = -1;
    int endPlatform = -1;
    bool settled = false;
    bool stirred = false;
    float clock = 0.0f;
    Vec3 centre;
    float length1 = 4.0f;
    float length2 = 3.6f;
    std::vector<Knot> knots;
    int knotsLeft = 8;
    bool discovered = false;
    bool destroyed = false;
    float fade = 0.0f;
    std::vector<int> exitSteps;   // dormant stones raised when it is destroyed

    // The world position of one knot.
    Vec3 knotPosition(const Knot& knot) const;
};

struct Rail
{
    std::vector<Vec3> points;
    std::vector<float> lengths;  // cumulative 3D arc length at each point, first 0
    float total = 0.0f;          // the rail's length

    void computeLengths();
    // The point at a 3D arc length; optionally the direction of its segment.
    Vec3 sample(float distance, Vec3* tangent = nullptr) const;
};

// A pad on a platform's edge that throws a character to a target.
struct BouncePad
{
    Vec3 pos;
    Vec3 target;
    float yaw = 0.0f;  // from pos toward target
};

// A device in the air between platforms that throws a character to a target.
struct Launcher
{
    Vec3 pos;
    Vec3 target;
    float flash = 0.0f;  // 0.6 when used, counts down; drawing only
};

struct Relic
{
    Vec3 pos;
    int id = 0;          // 0..59, chapter*3 + n
    bool found = false;
};

struct Ambush
{
    int platform = -1;
    int wave = 0;        // waves spawned so far
    int waves = 2;       // total
    bool active = false;
    bool beaten = false;
    float timer = 0.0f;
};

// Puzzle types.
enum PuzzleType
{
    PuzzleSwitches = 0,
    PuzzleCrystals = 1,
    PuzzleCrate = 2,
    PuzzleTiles = 3,
    PuzzleWaves = 4,
    PuzzleShards = 5,
};

// One puzzle room. Element positions are in the room frame: local (x, y, z)
// lies at room.pos + x*(cos yaw, 0, -sin yaw) + z*(sin yaw, 0, cos yaw) + (0, y, 0).
struct Puzzle
{
    int type = PuzzleSwitches;
    int platform = -1;                    // the room (a 9 by 9 box)
    std::vector<Vec3> elements;           // switch, crystal or tile positions, room frame
    std::vector<int> elementPlatforms;    // per switch: its pillar platform or -1
    std::vector<bool> lit;                // per element: pressed, lit or flipped
    std::vector<bool> startLit;           // tiles: the scrambled start state
    std::vector<int> order;               // crystals: element indices in spin order
    int step = 0;                         // crystals: how many were spun correctly
    float timer = -1.0f;                  // crystals: time into showing the order, -1 when not
    float flashTime = 0.0f;               // crystals: highlight time of the last spun
    int lastElement = -1;                 // crystals: the crystal spun last
    float countdown = 0.0f;               // switches: time left of a timed room
    float timeLimit = 0.0f;               // switches: seconds allowed, 0 untimed
    Vec3 stoneOffset;                     // the reset stone, room frame
    bool hasStone = false;
    int cratePlatform = -1;               // crate: the crate's platform
    Vec3 crate;                           // crate: current cell, room frame
    Vec3 crateStart;                      // crate: start cell
    Vec3 plate;                           // crate: the glowing plate's cell
    Vec3 crateFrom;                       // crate: the cell it is sliding from
    float crateSlide = 0.0f;              // crate: time left of the current slide
    std::vector<Vec3> blocks;             // crate: obstacle cells
    int waves = 0;                        // waves: number of waves
    int perWave = 3;                      // waves: enemies per wave
    int wave = 0;                         // waves: waves spawned so far
    float waveTimer = 0.0f;               // waves: time to the next wave
    bool waveRunning = false;
    std::vector<Vec3> shards;             // shards: world positions
    std::vector<std::vector<int>> shardPaths;  // shards: side-path platforms per shard
    std::vector<bool> shardTaken;
    std::vector<int> exitSteps;           // dormant stones raised when solved
    bool solved = false;
    bool visited = false;                 // a character has stood in the room
    float solvedTime = 0.0f;              // play time at which it was solved

    // Tiles: the press pattern (bit k = spin tile k once) that lights every
    // tile with the fewest presses, the lowest of equals; -1 when none does.
    int solveTiles() const;
    // Crate: the room-frame direction of the first push on a shortest push
    // path to the plate; zero on the plate or when the plate is out of reach.
    Vec3 nextCratePush() const;
};

struct Level
{
    int chapter = 0;                      // case index 0..19
    int era = 0;                          // era index 0..9
    std::vector<Platform> platforms;      // index = platform id
    std::vector<Enemy> enemies;
    std::vector<Pickup> sparks;           // flag = taken
    std::vector<Pickup> hearts;           // flag = taken
    Vec3 lostSecondPos;
    bool lostSecondTaken = false;
    Vec3 ringPos;                         // the special-stage ring
    bool ringUsed = false;
    bool hasRing = false;
    std::vector<Pickup> checkpoints;      // flag = active; entry 0 is the start
    std::vector<FlameVent> flameVents;
    std::vector<Prop> props;
    std::vector<Puzzle> puzzles;
    std::vector<Region> regions;
    std::vector<CrumblePath> crumblePaths;
    std::vector<Arena> arenas;            // the last is the boss arena
    std::vector<Pendulum> pendulums;
    std::vector<Complexity> complexities;
    std::vector<Rail> rails;
    std::vector<BouncePad> bouncePads;
    std::vector<Launcher> launchers;
    std::vector<Relic> relics;
    std::vector<Ambush> ambushes;
    Vec3 trialStone;
    std::vector<Vec3> trialOrbs;
    std::vector<bool> trialOrbTaken;
    bool trialActive = false;
    bool trialDone = false;
    float trialTime = 0.0f;               // seconds left of a running trial
    float trialLimit = 30.0f;             // seconds allowed
    float trialCooldown = 0.0f;           // seconds before the stone works again
    bool hasTrial = false;
    std::vector<int> route;               // platform ids of the main route, walking order
    int startPlatform = -1;
    float hubRadius = 34.0f;
    std::vector<int> bridgeSteps;         // dormant stones on the way into the boss region
    std::vector<int> regionStarts;        // per region, its first index into route
    int balconyPlatform = -1;             // hub stage only
    int loomChamberPlatform = -1;         // hub stage only
    int loomStepPlatform = -1;            // hub stage only
    int loomBridgePlatform = -1;          // hub stage only
    float windStart = 0.0f;               // hub: distance along balconyDir where push-back begins
    float windEnd = 0.0f;                 // hub: distance where it is at full strength
    Vec3 balconyDir;                      // hub: unit direction of the balcony
    Vec3 multiStonePos;                   // hub only
    Vec3 loomEntryPos;                    // hub: where the Gateway spell puts the player
    Vec3 loomExitPos;                     // hub: the pad back to the balcony
    Vec3 start;                           // player start
    Vec3 arenaCentre;                     // the arena of the current fight
    Vec3 arenaEntry;
    float arenaRadius = 13.0f;
    int arenaPlatform = -1;
    float killHeight = -20.0f;            // below this a character or enemy has fallen out
    float time = 0.0f;                    // level clock, seconds

    // Appends a platform and returns its id; callers adjust fields afterwards.
    int addPlatform(Vec3 position, float sizeX, float sizeZ, float yaw, bool round, int kind);
    // The wind of the era-3 gust cycle at the level clock.
    Vec3 gust() const;
    // The variety pass over a fresh chapter stage (world/stage_spice.cpp).
    void spice();
    // Whether the platform is ground of the boss region (the last region) past
    // its bridge: anything the builder made for that region, on its route or
    // off it, its arena floor included.
    bool bossGround(int platform) const;
    // Whether a checkpoint was made on that same ground.
    bool bossCheckpoint(const Pickup& checkpoint) const;
};

// True when id names a platform of the level (ids count from 0).
inline bool validPlatform(const Level& level, int id)
{
    return id >= 0 && id < static_cast<int>(level.platforms.size());
}

// One undamped RK4 step of a double pendulum held outside a Pendulum.
void stepDoublePendulum(double& theta1, double& theta2, double& omega1, double& omega2,
                        double length1, double length2, double dt, double gravity);

// Arc length along the horizontal projection of the polyline to the point closest to p.
float polylineProgress(const std::vector<Vec3>& points, Vec3 p);
// The point at a horizontal arc length; optionally the heading of its segment.
Vec3 polylinePointAt(const std::vector<Vec3>& points, float distance, float* heading = nullptr);
// True when a player standing at this point sets a pruning wave off: within 7
// of the path, more than 7 along it and more than 5 short of its end. The
// second form takes the point's progress along the path and its distance from it.
bool crumbleStartsAt(const CrumblePath& path, Vec3 position);
bool crumbleStartsAt(const CrumblePath& path, float progress, float offPath);

// Toggles tile `tile` (0..8, row-major 3 by 3) and its orthogonal neighbours.
void flipTiles(std::vector<bool>& lit, int tile);

// A local room-frame offset turned into a world point on a platform.
Vec3 platformFramePoint(const Platform& platform, Vec3 local);
