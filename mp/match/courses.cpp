// The four race courses of Race and Attack Race: a 31-platform walk from one
// fixed generator per course, with sparks, checkpoints, rails, pads,
// launchers and far scenery; and the listing tests hash.
#include "mp/match/arenas.hpp"

#include "core/maths.hpp"
#include "core/random.hpp"
#include "core/stable_math.hpp"
#include "world/stages.hpp"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace mp
{

namespace
{
// Turns a map number into a finished MatchLevel. buildCourse seeds one generator and walks
// platform by platform, each step reading and updating a shared Walk and appending the new centre
// to the course path. Devices and far scenery are then laid along that path, so they need the walk
// to be complete. Layout depends on the exact order of random draws: adding, removing or moving
// one changes the rest of that course and its listing.
constexpr int lastPlatform = 30;  // the goal platform; the course has 31

float unit(std::mt19937& rng)
{
    return randFloat(rng, 0.0f, 1.0f);
}

// Keeps the top 24 bits and scales by 2^-24, so the result is exact in a float and stays below 1:
// 0x80000000 gives 0.5, 0xFFFFFFFF gives about 0.99999994.
float unitOf(std::uint32_t draw)
{
    return static_cast<float>(draw >> 8) * (1.0f / 16777216.0f);
}

// Neither this lookup nor courseEra checks its index; buildCourse clamps the map number before
// calling them.
const char* courseName(int course)
{
    static const char* const names[matchMapCount] = {"Meadow Dash", "Reef Run", "Citadel Climb",
                                                     "Frostfall Slide"};
    return names[course];
}

int courseEra(int course)
{
    static const int eras[matchMapCount] = {0, 2, 4, 7};
    return eras[course];
}

// The landing platforms of the rails, pads and launchers stay solid.
bool forcedSolid(int j)
{
    static const int fixed[] = {1, 2, 7, 11, 14, 18, 22, 26, 28, 29, 30};
    return std::find(std::begin(fixed), std::end(fixed), j) != std::end(fixed);
}

// The thresholds are cumulative: on course 0 rolls below 15 give a spring, 15 to 24 a slide and
// the rest a static platform. The caller draws the roll even for a forced solid platform, so
// editing that list leaves the roll itself in place.
int kindFor(int course, int j, int roll)
{
    if (forcedSolid(j))
        return KindStatic;
    switch (course)
    {
    case 0:
        return roll < 15 ? KindSpring : roll < 25 ? KindSlide : KindStatic;
    case 1:
        return roll < 22 ? KindSlide : KindStatic;
    case 2:
        return roll < 18 ? KindOrbit : roll < 30 ? KindSlide : KindStatic;
    default:
        return roll < 45 ? KindIce : roll < 55 ? KindCrumble : KindStatic;
    }
}

// The height step of one platform; one draw is always taken first.
float heightStep(std::mt19937& rng, int course, float previousY)
{
    const float first = unitOf(static_cast<std::uint32_t>(rng()));
    switch (course)
    {
    case 0:
        return first * 2.0f - 0.8f;
    case 1:
        // Clamps the absolute height to 0.8 to 4.0 and returns the difference. From 3.8 a step of
        // 1.0 would reach 4.8, so only 0.2 is returned.
        return std::clamp(previousY + (first * 2.0f - 0.8f), 0.8f, 4.0f) - previousY;
    case 2:
        // This course and the default one discard the first draw and take a second. Here the step
        // runs from 0.2 to 1.4, so the path climbs throughout; the default runs from -1.6 to 0.4
        // and mostly descends.
        return unit(rng) * 1.2f + 0.2f;
    default:
        return unit(rng) * 2.0f - 1.6f;
    }
}

struct Walk
{
    Vec3 previous;          // centre of the previous platform
    float previousReach;    // its half depth (radius when round)
    float heading = 0.0f;   // 0 faces +z; x grows with sin
};

// Step j of the walk: one platform, its motion, the sparks over the gap, a
// checkpoint every seventh, a prop on some.
void addCoursePlatform(MatchLevel& course, std::mt19937& rng, int c, int j, Walk& walk)
{
    // The heading turns by at most 0.35 radians a step and stays within 0.7 of +z, so each
    // platform lies further along z than the one before.
    walk.heading = std::clamp(walk.heading + unit(rng) * 0.7f - 0.35f, -0.7f, 0.7f);
    const float h = walk.heading;
    float step = heightStep(rng, c, walk.previous.y);
    // These three are drawn before the shape is known; a round platform leaves n and o unused,
    // while p sets the gap for both shapes.
    const float n = unit(rng);
    const float o = unit(rng);
    const float p = unit(rng);
    const int roll = randInt(rng, 0, 99);
    const int kind = kindFor(c, j, roll);

    bool round = false;
    float halfWidth = 0.0f;
    float halfDepth = 0.0f;
    // An orbit platform is round without taking this draw, because the test short-circuits. For
    // other kinds 2^30 of 2^32 values pass, a quarter of them.
    if (kind == KindOrbit || static_cast<std::uint32_t>(rng()) < (1u << 30))
    {
        round = true;
        halfWidth = unit(rng) * (4.2f - 3.2f) + 3.2f;
        halfDepth = halfWidth;
    }
    else
    {
        halfWidth = n * 1.5f + 3.0f;
        halfDepth = o * 1.5f + 2.5f;
    }
    // The goal overrides come after the shape draws but before the gap is computed, so the spacing
    // allows for the radius of 7. The zero step puts the goal level with platform 29.
    if (j == lastPlatform)
    {
        round = true;
        halfWidth = 7.0f;
        halfDepth = 7.0f;
        step = 0.0f;
    }

    const Vec3 forward{std::sin(h), 0.0f, std::cos(h)};
    // Distance between centres: both reaches plus 2.0 to 3.8 of open space. With p 0.5, a previous
    // reach of 5 and a half depth of 3 it is 10.9, leaving 2.9 between the edges.
    const float gap = p * 1.8f + 2.0f + walk.previousReach + halfDepth;
    const Vec3 centre{walk.previous.x + forward.x * gap, walk.previous.y + step, walk.previous.z + forward.z * gap};
    const int index = course.addPlatform(centre, halfWidth, halfDepth, round, kind, h, 0.0f);
    Platform& platform = course.platforms[static_cast<std::size_t>(index)];
    if (kind == KindSlide)
    {
        // Perpendicular to the heading, so the axis points across the path and not along the gap.
        platform.axis = Vec3{std::cos(h), 0.0f, -std::sin(h)};
        platform.amplitude = unit(rng) * (2.0f - 1.2f) + 1.2f;
        platform.speed = unit(rng) * (1.3f - 0.8f) + 0.8f;
        platform.phase = unit(rng) * 6.0f;
    }
    else if (kind == KindOrbit)
    {
        platform.amplitude = 1.0f;
        // The top bit of the draw picks the sign, so the speed is 0.7 to 1.0 in either direction.
        const float direction = (static_cast<std::uint32_t>(rng()) & 0x80000000u) != 0 ? 1.0f : -1.0f;
        platform.speed = (unit(rng) * 0.3f + 0.7f) * direction;
        platform.phase = unit(rng) * 6.0f;
    }
    course.route.push_back(index);

    const Vec3 edge = walk.previous + forward * walk.previousReach;
    const Vec3 nearEdge = centre - forward * halfDepth;
    for (int k = 1; k <= 3; ++k)
    {
        const float t = static_cast<float>(k) / 4.0f;
        // The arc lifts the sparks by about 1.99, 2.4 and 1.99 at a quarter, half and three
        // quarters of the gap.
        const Vec3 lift{0.0f, std::sin(t * pi) * 1.4f + 1.0f, 0.0f};
        course.sparks.push_back(Pickup{edge + (nearEdge - edge) * t + lift, false});
    }
    if (j % 7 == 0 && j < lastPlatform)
        course.checkpoints.push_back(Pickup{centre, false});
    if (j % 5 == 2)
        course.scatterAround(j, 1, 300 + j);

    // The path gets one centre per platform, start included, so path index j is platform j;
    // addCourseDevices relies on this for its fixed numbers.
    course.course.push_back(centre);
    walk.previous = centre;
    walk.previousReach = halfDepth;
}

// Rails, pads, launchers and hearts along the finished path.
void addCourseDevices(MatchLevel& course)
{
    const std::vector<Vec3>& path = course.course;
    const int count = static_cast<int>(path.size());
    // Each rail runs from platform i to i + 3, ending over 7, 18 and 26, which forcedSolid lists.
    // Moving a rail means updating that list too.
    for (int i : {4, 15, 23})
    {
        if (i + 3 >= count)
            continue;
        Rail rail;
        for (int k = 0; k <= 10; ++k)
        {
            const float t = static_cast<float>(k) / 10.0f;
            // The rail is 1.8 above the centres at its ends and 4.3 above the straight line at its
            // middle.
            const Vec3 lift{0.0f, 1.8f + std::sin(t * pi) * 2.5f, 0.0f};
            rail.points.push_back(path[i] + (path[i + 3] - path[i]) * t + lift);
        }
        rail.computeLengths();
        course.rails.push_back(rail);
    }
    for (int i : {9, 20})
    {
        if (i + 2 >= count)
            continue;
        Vec3 w{path[i + 1].x - path[i].x, 0.0f, path[i + 1].z - path[i].z};
        const float reach = lengthXZ(w);
        // Coinciding centres would divide by zero, so they give a zero direction and the pad stays
        // at the platform's centre.
        w = reach > 1e-6f ? w / reach : Vec3{};
        BouncePad pad;
        pad.pos = path[i] + w * 1.5f + Vec3{0.0f, 0.05f, 0.0f};
        // The pad skips one platform: 9 throws to 11 and 20 to 22, both forced solid.
        pad.target = path[i + 2] + Vec3{0.0f, 0.1f, 0.0f};
        pad.yaw = stableAtan2(w.x, w.z);
        course.bouncePads.push_back(pad);
    }
    for (int i : {12, 26})
    {
        if (i + 2 >= count)
            continue;
        Launcher launcher;
        // Hangs 2.6 above the midpoint between platforms i and i + 1, and aims at 14 or 28.
        launcher.pos = (path[i] + path[i + 1]) * 0.5f + Vec3{0.0f, 2.6f, 0.0f};
        launcher.target = path[i + 2] + Vec3{0.0f, 0.1f, 0.0f};
        course.launchers.push_back(launcher);
    }
    for (int i : {6, 14, 22})
    {
        if (i < count)
            course.hearts.push_back(Pickup{path[i] + Vec3{0.0f, 1.0f, 0.0f}, false});
    }
}

// Far scenery to either side of the path, from a second generator.
void addCourseDecor(MatchLevel& course, int c)
{
    // A separate generator keeps scenery draws from shifting the platforms.
    std::mt19937 rng(static_cast<std::uint32_t>(c + 1200));
    const std::vector<Vec3>& path = course.course;
    for (std::size_t k = 0; k + 1 < path.size(); k += 2)
    {
        const Vec3 d = path[k + 1] - path[k];
        Vec3 side{-d.z, 0.0f, d.x};
        const float reach = length(side);
        side = reach > 1e-6f ? side / reach : Vec3{};
        const float sign = unit(rng) < 0.5f ? -1.0f : 1.0f;
        // Puts the prop 45 to 95 units from the path, on the side the sign chose.
        const float distance = (unit(rng) * 50.0f + 45.0f) * sign;
        Prop prop;
        prop.pos = path[k] + side * distance;
        // The offset runs from -26 to -4, so the prop's position is below its platform's centre.
        prop.pos.y += unit(rng) * 22.0f - 26.0f;
        prop.kind = static_cast<int>(unit(rng) * 3.0f);
        prop.scale = unit(rng) * 5.0f + 3.0f;
        prop.yaw = unit(rng) * 6.0f;
        prop.far = true;
        course.props.push_back(prop);
    }
}
} // namespace

MatchLevel buildCourse(int map)
{
    // An out-of-range map falls back to the nearest course, which also keeps the name and era
    // lookups inside their arrays.
    const int c = std::clamp(map, 0, matchMapCount - 1);
    // Course 1 starts at 1.5, inside the height band that heightStep holds it to.
    const float baseHeight = c == 1 ? 1.5f : 0.0f;
    MatchLevel course;
    course.name = courseName(c);
    course.era = courseEra(c);
    course.lostSecondTaken = true;

    std::mt19937 rng(static_cast<std::uint32_t>(c * 77 + 5000));
    const Vec3 startCentre{0.0f, baseHeight, 0.0f};
    course.addPlatform(startCentre, 7.0f, 5.0f, false, KindStatic, 0.0f, 0.0f);
    course.route.push_back(0);
    course.course.push_back(startCentre);
    // Six spawn points in a row at x -5, -3, -1, 1, 3 and 5, behind the start platform's centre.
    for (int i = 0; i < 6; ++i)
        course.spawnPoints.push_back(Vec3{static_cast<float>(2 * i - 5), baseHeight + 0.1f, -2.0f});
    course.checkpoints.push_back(Pickup{Vec3{0.0f, baseHeight, 3.0f}, true});

    // The reach of 5 must match the start platform's half depth above, or the first gap comes out
    // wrong.
    Walk walk{startCentre, 5.0f, 0.0f};
    for (int j = 1; j <= lastPlatform; ++j)
        addCoursePlatform(course, rng, c, j, walk);
    course.goal = course.course.back() + Vec3{0.0f, 2.2f, 0.0f};

    addCourseDevices(course);
    addCourseDecor(course, c);
    float lowest = course.course.front().y;
    for (const Vec3& point : course.course)
        lowest = std::min(lowest, point.y);
    // Measured from the lowest centre of the whole path, so a descending course does not put its
    // own platforms under the kill height.
    course.killHeight = lowest - 7.0f;
    course.start = course.spawnPoints.front();
    return course;
}

// Progress of the last path point less goalReach, floored at 0 for a path shorter than that. An
// empty path returns early because back() needs an element.
float goalProgress(const MatchLevel& course)
{
    if (course.course.empty())
        return 0.0f;
    return std::max(polylineProgress(course.course, course.course.back()) - goalReach, 0.0f);
}

// Labels, order and number format all feed the hash, so changing one alters it without a change of
// layout. The stream's default precision prints six significant digits, so smaller differences do
// not show.
std::string dumpMatchLevel(const MatchLevel& level)
{
    std::ostringstream out;
    out << "name " << level.name << "\n" << dumpLevel(level);
    auto writePoints = [&out](const char* label, const std::vector<Vec3>& points) {
        for (const Vec3& p : points)
            out << label << " " << p.x << "," << p.y << "," << p.z << "\n";
    };
    writePoints("spawn", level.spawnPoints);
    writePoints("heartSpot", level.heartSpots);
    writePoints("shieldSpot", level.shieldSpots);
    writePoints("course", level.course);
    out << "goal " << level.goal.x << "," << level.goal.y << "," << level.goal.z << "\n";
    out << "kill " << level.killHeight << " start " << level.start.x << "," << level.start.y << ","
        << level.start.z << " era " << level.era << " lost " << level.lostSecondTaken << "\n";
    return out.str();
}

} // namespace mp
