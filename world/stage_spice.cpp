// The variety pass over a fresh chapter stage: tougher and elite enemies,
// rails, launchers and bounce pads between route platforms, two relics, the
// ambushes and the hub trial. Its own generator keeps it the same every run.
#include "world/level.hpp"
#include "world/stage_builder.hpp"

#include "core/random.hpp"
#include "core/stable_math.hpp"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace
{
// Reworks a built stage in place: it toughens enemies, then adds rails, launchers, bounce pads,
// relics, ambushes and a trial. Level::spice makes one SpicePass and runs its steps in a fixed
// order, because they share one generator and an added or dropped draw changes what follows.
// collectUsed gathers the platforms that already serve a purpose, and the steps that pick route
// platforms ask isFree, which reads that set. The rails and launchers laid along the route then
// decide where the second relic goes.
constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;

struct SpicePass
{
    Level& level;
    // Seeded from the chapter alone, so chapter 3 starts from 3 * 4099 + 77 = 12374 on each run.
    std::mt19937 rng;
    float difficulty = 0.0f;
    // Taken once at construction. It stays right because the steps add platforms but no route
    // entries.
    int routeLength = 0;
    std::set<int> used;

    SpicePass(Level& target)
        : level(target), rng(static_cast<std::uint32_t>(target.chapter * 4099 + 77)),
          difficulty(static_cast<float>(target.chapter) / 19.0f),
          routeLength(static_cast<int>(target.route.size()))
    {
    }

    // Has no range check. isFree tests an id before calling it, while ids read from the route are
    // taken as valid.
    const Platform& platform(int id) const
    {
        return level.platforms[static_cast<std::size_t>(id)];
    }

    bool isUsed(int id) const
    {
        return used.count(id) != 0;
    }

    // The range test comes first so that platform() is not asked for a bad id. Moving, blinking
    // and crumbling kinds are refused, as are dormant and hidden platforms.
    bool isFree(int id) const
    {
        if (id < 0 || id >= static_cast<int>(level.platforms.size()) || isUsed(id))
            return false;
        const Platform& candidate = platform(id);
        const bool plainKind = candidate.kind == KindStatic || candidate.kind == KindSpring || candidate.kind == KindIce;
        return plainKind && !candidate.dormant && !candidate.hidden && candidate.role == RoleOrdinary;
    }

    // The last region whose start is at or before a route index; -1 before the first.
    int regionOf(int routeIndex) const
    {
        // The loop keeps the last match, so the starts must ascend: with starts 0, 9 and 18, index
        // 12 gives region 1.
        int region = -1;
        for (std::size_t r = 0; r < level.regionStarts.size(); ++r)
            if (level.regionStarts[r] <= routeIndex)
                region = static_cast<int>(r);
        return region;
    }

    int routeAt(int index) const
    {
        return level.route[static_cast<std::size_t>(index)];
    }

    void upgradeEnemies();
    void collectUsed();
    void placeRouteExtras();
    void addRail(int a, int mid, int b, Vec3 direction);
    bool clearOfPlatforms(Vec3 spot) const;
    void placeSideRelic();
    void placeSecondRelic();
    void placeAmbushes();
    void placeTrial();
};

void SpicePass::upgradeEnemies()
{
    for (Enemy& enemy : level.enemies)
    {
        if ((enemy.kind == 0 || enemy.kind == 1) && enemy.platform >= 0)
        {
            // One draw against rising limits: 20% become kind 6, 14% kind 8, 12% kind 9, 8% kind
            // 7, and 46% stay as they were.
            const int v = randInt(rng, 0, 99);
            if (v < 20)
                enemy.kind = 6;
            else if (v < 34)
                enemy.kind = 8;
            else if (v < 46)
                enemy.kind = 9;
            else if (v < 54)
                enemy.kind = 7;
        }
        else if (enemy.kind == 2 && randInt(rng, 0, 2) == 0)
        {
            enemy.kind = 10;
        }
        // The chance grows from 12% at chapter 0 to 42% at chapter 19. Kinds 4 and 5 fail before
        // the draw, so they use up no random number.
        if (enemy.kind != 4 && enemy.kind != 5 && 0.12f + 0.3f * difficulty > randFloat(rng, 0.0f, 1.0f))
        {
            enemy.elite = true;
            enemy.hp = 2;
            enemy.size *= 1.25f;
        }
    }
}

// Must run before the first isFree call, or extras could land on puzzles, arenas, crumble paths
// and region entrances.
void SpicePass::collectUsed()
{
    used.insert(level.startPlatform);
    for (const Puzzle& puzzle : level.puzzles)
    {
        used.insert(puzzle.platform);
        used.insert(puzzle.exitSteps.begin(), puzzle.exitSteps.end());
    }
    for (const Arena& arena : level.arenas)
    {
        used.insert(arena.platform);
        used.insert(arena.walls.begin(), arena.walls.end());
    }
    for (const CrumblePath& path : level.crumblePaths)
        used.insert(path.platforms.begin(), path.platforms.end());
    for (const Region& region : level.regions)
        used.insert(region.platform);
    used.insert(level.bridgeSteps.begin(), level.bridgeSteps.end());
    for (const Complexity& complexity : level.complexities)
    {
        used.insert(complexity.startPlatform);
        used.insert(complexity.endPlatform);
        used.insert(complexity.exitSteps.begin(), complexity.exitSteps.end());
    }
}

namespace
{
constexpr float railThrow = 7.7f;    // world units a rider flies past a rail's end
constexpr float minimumRail = 6.0f;  // shorter rails keep their end over the platform
}  // namespace

void SpicePass::addRail(int a, int mid, int b, Vec3 direction)
{
    const Platform& from = platform(a);
    const Platform& to = platform(b);
    const Vec3 lift{0.0f, 1.1f, 0.0f};
    const Vec3 start = from.pos + direction * (0.55f * platformFootprint(from)) + lift;
    // A rider leaves the end at rail speed with 5 upward and no steering for
    // 0.45 s: about railThrow further on it comes down. The end stands back
    // far enough for that to fall on the platform, not past it.
    const float footprint = platformFootprint(to);
    // With a footprint of 4 the end stands max(2.2, 5.3) = 5.3 before the centre, so a throw of
    // 7.7 lands 2.4 past it, still on the platform. From a footprint of about 6.7 upward the first
    // term wins.
    const float back = std::max(0.55f * footprint, railThrow - 0.6f * footprint);
    Vec3 end = to.pos - direction * back + lift;
    // Two footprints of 4 whose centres are 12 apart leave 12 - 2.2 - 5.3 = 4.5, which is too
    // short, so the end moves on to 2.2 before the centre and the rail spans 7.6.
    if (dot(end - start, direction) < minimumRail)
        end = to.pos - direction * (0.55f * footprint) + lift;
    const float highest = std::max({from.pos.y, platform(mid).pos.y, to.pos.y}) + 3.5f;

    Rail rail;
    rail.points = {start, start + (end - start) * 0.25f, start + (end - start) * 0.75f, end};
    rail.points[1].y = highest;
    rail.points[2].y = highest;
    // Has to follow the last change to the points, since the spark loop below reads the total
    // length.
    rail.computeLengths();
    for (float s = 2.0f; s < rail.total - 1.0f; s += 2.2f)
        level.sparks.push_back(Pickup{rail.sample(s) + Vec3{0.0f, 0.8f, 0.0f}, false});
    level.rails.push_back(rail);
}

// Slides a window of three route platforms, a, mid and b, along the route and puts at most one
// extra on each. The last region gets none.
void SpicePass::placeRouteExtras()
{
    const int lastRegion = static_cast<int>(level.regionStarts.size()) - 1;
    // Starting at -1 lets the first rail begin at index 4; later ones begin at least 5 after the
    // one before.
    int lastRail = -1;
    for (int i = 1;; ++i)
    {
        const int region = regionOf(i);
        const bool sameRegion = level.regionStarts.empty() || (region == regionOf(i + 2) && region != lastRegion);
        const int a = routeAt(i);
        const int b = routeAt(i + 2);
        const float span = sameRegion ? distanceXZ(platform(a).pos, platform(b).pos) : 0.0f;
        if (sameRegion && isFree(a) && isFree(b) && span >= 12.0f && span <= 34.0f)
        {
            const int mid = routeAt(i + 1);
            const Vec3 direction = directionXZ(platform(a).pos, platform(b).pos);
            const int v = randInt(rng, 0, 99);
            // A draw below 22 that can't become a rail falls through to the launcher test. The
            // rail passes over mid, so mid may be of a moving kind but must not be in use.
            if (v < 22 && i - lastRail >= 5 && !isUsed(mid))
            {
                addRail(a, mid, b, direction);
                lastRail = i;
                // Together with the loop's own step this moves on by 3, so the next window begins
                // past the rail's far platform.
                i += 2;
            }
            else if (v < 36 && isFree(mid))
            {
                const Vec3 from = platform(a).pos;
                const Vec3 over = platform(mid).pos;
                Launcher launcher;
                // Hangs halfway between a and mid, 2.6 above the higher one, and aims at b, so it
                // carries the player over mid.
                launcher.pos = Vec3{(from.x + over.x) * 0.5f, std::max(from.y, over.y) + 2.6f, (from.z + over.z) * 0.5f};
                launcher.target = platform(b).pos + Vec3{0.0f, 0.3f, 0.0f};
                level.launchers.push_back(launcher);
            }
            else if (v >= 36 && v < 54 && platformFootprint(platform(a)) >= 5.5f && isFree(mid))
            {
                const Vec3 toMid = directionXZ(platform(a).pos, platform(mid).pos);
                BouncePad pad;
                pad.pos = platform(a).pos + toMid * (0.45f * platformFootprint(platform(a)));
                pad.target = platform(mid).pos + Vec3{0.0f, 0.3f, 0.0f};
                pad.yaw = stableAtan2(toMid.x, toMid.z);
                level.bouncePads.push_back(pad);
            }
        }
        // Tested after a rail's skip as well, so the next window's i + 2 stays inside the route.
        if (i + 3 >= routeLength)
            break;
    }
}

// No platform within its extent + 2.5 horizontally and 8 vertically.
bool SpicePass::clearOfPlatforms(Vec3 spot) const
{
    for (const Platform& other : level.platforms)
        if (distanceXZ(other.pos, spot) < platformExtent(other) + 2.5f && std::fabs(other.pos.y - spot.y) < 8.0f)
            return false;
    return true;
}

// Tries up to 60 random route platforms in the first four regions and puts a stone with the relic
// beside the first that has room. If none has, the stage goes without this relic.
void SpicePass::placeSideRelic()
{
    for (int attempt = 0; attempt < 60; ++attempt)
    {
        const int k = randInt(rng, 2, routeLength - 3);
        const int p = routeAt(k);
        const int region = regionOf(k);
        if (!isFree(p) || region < 0 || region > 3)
            continue;
        Vec3 direction{1.0f, 0.0f, 0.0f};
        if (k + 1 < routeLength)
            direction = directionXZ(platform(p).pos, platform(routeAt(k + 1)).pos);
        const bool topBit = (static_cast<std::uint32_t>(rng()) & 0x80000000u) != 0;
        const Vec3 offset = topBit ? Vec3{-direction.z, 0.0f, direction.x} : Vec3{direction.z, 0.0f, -direction.x};
        // Beside a footprint of 4 the centre is 9.2 away, which leaves 9.2 - 4 - 1.5 = 3.7 to
        // jump.
        const Vec3 spot = platform(p).pos + offset * (platformFootprint(platform(p)) + 5.2f) + Vec3{0.0f, 1.6f, 0.0f};
        if (!clearOfPlatforms(spot))
            continue;
        const int id = level.addPlatform(spot, 1.5f, 1.5f, 0.0f, true, KindStatic);
        level.platforms[static_cast<std::size_t>(id)].halfHeight = 0.5f;
        // The source platform is looked up again by id, since a reference taken before addPlatform
        // may no longer hold.
        level.platforms[static_cast<std::size_t>(id)].region = platform(p).region;
        level.relics.push_back(Relic{spot + Vec3{0.0f, 1.2f, 0.0f}, level.chapter * 3, false});
        return;
    }
}

// Prefers the middle of a random rail, then the first launcher's path, and builds a stone of its
// own when the stage has neither. It must follow placeRouteExtras, which lays both.
void SpicePass::placeSecondRelic()
{
    // Chapter 4 uses 12 for the side relic and 13 here, so ids of different chapters don't meet.
    const int id = level.chapter * 3 + 1;
    if (!level.rails.empty())
    {
        const Rail& rail = level.rails[static_cast<std::size_t>(randInt(rng, 0, static_cast<int>(level.rails.size()) - 1))];
        level.relics.push_back(Relic{rail.sample(rail.total / 2.0f) + Vec3{0.0f, 0.9f, 0.0f}, id, false});
        return;
    }
    if (!level.launchers.empty())
    {
        const Launcher& launcher = level.launchers.front();
        const Vec3 toward = directionXZ(launcher.pos, launcher.target);
        level.relics.push_back(Relic{launcher.pos + toward * 2.0f + Vec3{0.0f, 1.5f, 0.0f}, id, false});
        return;
    }
    for (int attempt = 0; attempt < 60; ++attempt)
    {
        const int k = randInt(rng, 2, routeLength - 3);
        const int p = routeAt(k);
        const int region = regionOf(k);
        if (!isFree(p) || region < 0 || region > 3)
            continue;
        // These two results are thrown away, but the calls must stay: without them the stone and
        // all later draws would change.
        rng();
        rng();
        const float z = 2.0f * randFloat(rng, 0.0f, 1.0f) - 1.0f;
        const float x = 2.0f * randFloat(rng, 0.0f, 1.0f) - 1.0f;
        const Vec3 spot = platform(p).pos + normalize(Vec3{x, 0.0f, z}) * (platformFootprint(platform(p)) + 6.0f)
                          + Vec3{0.0f, 2.6f, 0.0f};
        if (!clearOfPlatforms(spot))
            continue;
        const int stone = level.addPlatform(spot, 1.3f, 1.3f, 0.0f, true, KindStatic);
        level.platforms[static_cast<std::size_t>(stone)].halfHeight = 0.5f;
        level.platforms[static_cast<std::size_t>(stone)].region = platform(p).region;
        level.relics.push_back(Relic{spot + Vec3{0.0f, 1.2f, 0.0f}, id, false});
        return;
    }
}

void SpicePass::placeAmbushes()
{
    // Chapter 10 is the first above one half, at 10 / 19 = 0.53.
    const int waves = difficulty > 0.5f ? 3 : 2;
    const int regionCount = static_cast<int>(level.regionStarts.size());
    for (int r = 0; r < 4 && r < regionCount; ++r)
    {
        // A region's start is the index of its gate pad, so the search begins one past it.
        const int first = level.regionStarts[static_cast<std::size_t>(r)] + 1;
        const int end = r + 1 < regionCount ? level.regionStarts[static_cast<std::size_t>(r + 1)] : routeLength;
        std::vector<int> candidates;
        for (int index = first; index < end && index < routeLength; ++index)
        {
            const int id = routeAt(index);
            if (isFree(id) && platform(id).kind == KindStatic && platformFootprint(platform(id)) >= 5.5f)
                candidates.push_back(id);
        }
        // Leaves before the draw, whose upper bound would be -1 for an empty list.
        if (candidates.empty())
            continue;
        Ambush ambush;
        ambush.platform = candidates[static_cast<std::size_t>(randInt(rng, 0, static_cast<int>(candidates.size()) - 1))];
        ambush.waves = waves;
        level.ambushes.push_back(ambush);
    }
}

// Finds a spot on the hub for the trial stone, then rings the hub's centre with ten orbs.
void SpicePass::placeTrial()
{
    const Platform& hub = platform(level.startPlatform);
    const float reach = platformFootprint(hub);
    float angle = randFloat(rng, 0.0f, TwoPi);
    for (int j = 0; j < 24; ++j)
    {
        // Each try turns by 0.9 and moves outward, from 20% to 66% of the hub's footprint. The
        // 24th spot is kept even if a prop stands there.
        const float radius = (0.2f + 0.02f * static_cast<float>(j)) * reach;
        level.trialStone = hub.pos + Vec3{std::cos(angle) * radius, 0.0f, std::sin(angle) * radius};
        bool blocked = false;
        for (const Prop& prop : level.props)
            if (!prop.far && distanceXZ(prop.pos, level.trialStone) < 3.5f * prop.scale)
                blocked = true;
        if (!blocked)
            break;
        if (j < 23)
            angle += 0.9f;
    }

    level.trialOrbs.clear();
    for (int k = 0; k < 10; ++k)
    {
        // Neighbours are 0.63 apart and the jitter can bring them at most 0.4 closer, so the orbs
        // keep their order around the hub.
        const float a = angle + 0.6f + TwoPi * static_cast<float>(k) / 10.0f + randFloat(rng, -0.2f, 0.2f);
        const float radius = k % 2 == 1 ? reach * 0.75f : reach * 0.45f;
        const float height = k % 3 == 2 ? 3.2f : 1.2f;
        level.trialOrbs.push_back(hub.pos + Vec3{std::cos(a) * radius, height, std::sin(a) * radius});
    }
    // Needs one entry for each orb pushed above.
    level.trialOrbTaken.assign(10, false);
    level.trialLimit = 24.0f - 4.0f * difficulty;
    level.hasTrial = true;
}

} // namespace

void Level::spice()
{
    // With 8 route entries the relic draws from 2 to routeLength - 3 still have the range 2 to 5,
    // and the first window of placeRouteExtras fits.
    if (route.size() < 8 || regions.empty() || startPlatform < 0
        || startPlatform >= static_cast<int>(platforms.size()))
        return;
    SpicePass pass(*this);
    pass.upgradeEnemies();
    pass.collectUsed();
    pass.placeRouteExtras();
    pass.placeSideRelic();
    pass.placeSecondRelic();
    pass.placeAmbushes();
    pass.placeTrial();
}
