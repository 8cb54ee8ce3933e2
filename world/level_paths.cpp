// Curves of a stage: the double pendulums over bridges and Complexities,
// horizontal polylines (pruning runs, chase walls) and grind rails.
#include "world/level.hpp"
#include "core/stable_math.hpp"

#include <algorithm>
#include <cmath>

namespace
{

// Moves double pendulums and converts between positions and distances along point lists. A
// PendulumState carries two angles and two angular velocities through rungeKutta, and doubleBob
// turns angles into a world position. Polyline distances ignore height, so polylineProgress and
// polylinePointAt share one measure. Rails use full lengths between points instead, cached by
// computeLengths, which has to run before sample can interpolate.
struct PendulumState
{
    // Both angles are radians from straight down; theta2 is absolute, not relative to the first
    // rod.
    double theta1 = 0.0;
    double theta2 = 0.0;
    double omega1 = 0.0;
    double omega2 = 0.0;
};

// The angular accelerations of a double pendulum with equal bob masses.
PendulumState pendulumSlope(const PendulumState& state, double length1, double length2,
                            double gravity, double damping)
{
    const double delta = state.theta1 - state.theta2;
    // Equal masses cancel out, leaving a value between 2 and 4, so the divisions below depend only
    // on the rod lengths being nonzero.
    const double denominator = 3.0 - std::cos(2.0 * delta);
    const double sinDelta = std::sin(delta);
    const double cosDelta = std::cos(delta);
    const double w1 = state.omega1;
    const double w2 = state.omega2;
    PendulumState slope;
    // The result reuses the state's fields as rates: the theta slots hold angular velocities, the
    // omega slots angular accelerations.
    slope.theta1 = w1;
    slope.theta2 = w2;
    slope.omega1 = (-3.0 * gravity * std::sin(state.theta1)
                    - gravity * std::sin(state.theta1 - 2.0 * state.theta2)
                    - 2.0 * sinDelta * (w2 * w2 * length2 + w1 * w1 * length1 * cosDelta))
                       / (length1 * denominator)
                   - damping * w1;
    slope.omega2 = (2.0 * sinDelta
                    * (2.0 * w1 * w1 * length1 + 2.0 * gravity * std::cos(state.theta1)
                       + w2 * w2 * length2 * cosDelta))
                       / (length2 * denominator)
                   - damping * w2;
    return slope;
}

// Each Runge-Kutta trial leaves from the original state, not from the previous trial's end.
PendulumState advance(const PendulumState& state, const PendulumState& slope, double h)
{
    return {state.theta1 + slope.theta1 * h, state.theta2 + slope.theta2 * h,
            state.omega1 + slope.omega1 * h, state.omega2 + slope.omega2 * h};
}

// Classical fourth-order Runge-Kutta, weights 1, 2, 2, 1 over 6.
PendulumState rungeKutta(const PendulumState& state, double length1, double length2, double dt,
                         double gravity, double damping)
{
    const PendulumState k1 = pendulumSlope(state, length1, length2, gravity, damping);
    const PendulumState k2 = pendulumSlope(advance(state, k1, dt / 2.0), length1, length2, gravity, damping);
    const PendulumState k3 = pendulumSlope(advance(state, k2, dt / 2.0), length1, length2, gravity, damping);
    const PendulumState k4 = pendulumSlope(advance(state, k3, dt), length1, length2, gravity, damping);
    // Slopes 1, 2, 2, 3 with dt 0.6 give 0.1 * (1 + 4 + 4 + 3) = 1.2.
    auto combine = [dt](double a, double b, double c, double d) { return dt / 6.0 * (a + 2.0 * b + 2.0 * c + d); };
    return {state.theta1 + combine(k1.theta1, k2.theta1, k3.theta1, k4.theta1),
            state.theta2 + combine(k1.theta2, k2.theta2, k3.theta2, k4.theta2),
            state.omega1 + combine(k1.omega1, k2.omega1, k3.omega1, k4.omega1),
            state.omega2 + combine(k1.omega2, k2.omega2, k3.omega2, k4.omega2)};
}

// The end of two rods hanging from an origin in the swing plane `axis`.
Vec3 doubleBob(Vec3 origin, Vec3 axis, double length1, double length2, double theta1, double theta2)
{
    const double across = length1 * std::sin(theta1) + length2 * std::sin(theta2);
    const double down = length1 * std::cos(theta1) + length2 * std::cos(theta2);
    // With both angles zero the bob hangs length1 + length2 straight below the origin.
    return origin + axis * static_cast<float>(across) - Vec3{0.0f, static_cast<float>(down), 0.0f};
}

float horizontalDistance(Vec3 a, Vec3 b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

void Pendulum::step(int timeline, double dt, double gravity, double damping)
{
    // A timeline outside 0..3 is ignored here, whereas bobPosition clamps it to the nearest valid
    // one.
    if (timeline < 0 || timeline > 3)
        return;
    const auto i = static_cast<std::size_t>(timeline);
    const PendulumState next = rungeKutta({theta1[i], theta2[i], omega1[i], omega2[i]},
                                          length1, length2, dt, gravity, damping);
    theta1[i] = next.theta1;
    theta2[i] = next.theta2;
    omega1[i] = next.omega1;
    omega2[i] = next.omega2;
}

Vec3 Pendulum::bobPosition(int timeline) const
{
    const auto i = static_cast<std::size_t>(std::clamp(timeline, 0, 3));
    return doubleBob(pivot, swingAxis, length1, length2, theta1[i], theta2[i]);
}

// Updates the caller's four values in place with the integrator behind Pendulum::step, but with
// zero damping.
void stepDoublePendulum(double& theta1, double& theta2, double& omega1, double& omega2,
                        double length1, double length2, double dt, double gravity)
{
    const PendulumState next = rungeKutta({theta1, theta2, omega1, omega2}, length1, length2, dt, gravity, 0.0);
    theta1 = next.theta1;
    theta2 = next.theta2;
    omega1 = next.omega1;
    omega2 = next.omega2;
}

Vec3 Complexity::knotPosition(const Knot& knot) const
{
    // A unit vector, so rod lengths are kept: yaw 0 swings along z, a quarter turn along x.
    const Vec3 plane{std::sin(knot.yaw), 0.0f, std::cos(knot.yaw)};
    return doubleBob(centre, plane, length1, length2, knot.theta1, knot.theta2);
}

// Projects p onto each segment and returns the distance walked to the nearest projection. With x,
// z points (0,0), (10,0), (10,10), p = (12,4) is 2 away from the second segment at t = 0.4, giving
// 10 + 4 = 14.
float polylineProgress(const std::vector<Vec3>& points, Vec3 p)
{
    if (points.size() < 2)
        return 0.0f;
    float best = 1e9f;
    float bestProgress = 0.0f;
    float walked = 0.0f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        const Vec3 a = points[i];
        const Vec3 b = points[i + 1];
        const float ex = b.x - a.x;
        const float ez = b.z - a.z;
        const float lengthSquared = ex * ex + ez * ez;
        const float length = std::sqrt(lengthSquared);
        float t = 0.0f;
        // Two equal neighbouring points make a zero-length segment; t then stays 0 and the
        // division is skipped.
        if (lengthSquared > 0.0f)
            t = std::clamp(((p.x - a.x) * ex + (p.z - a.z) * ez) / lengthSquared, 0.0f, 1.0f);
        const float candidate = horizontalDistance(p, Vec3{a.x + ex * t, 0.0f, a.z + ez * t});
        // The strict comparison keeps the earlier segment on a tie, such as at a shared corner.
        if (candidate < best)
        {
            best = candidate;
            bestProgress = walked + t * length;
        }
        walked += length;
    }
    return bestProgress;
}

bool crumbleStartsAt(const CrumblePath& path, float progress, float offPath)
{
    float total = 0.0f;
    for (std::size_t i = 0; i + 1 < path.points.size(); ++i)
        total += horizontalDistance(path.points[i], path.points[i + 1]);
    // On a path 20 long, progress must lie strictly between 7 and 15; a path of 12 or less never
    // qualifies.
    return offPath < 7.0f && progress > 7.0f && progress < total - 5.0f;
}

// Derives both measures from the position: progress first, then the horizontal gap to the path
// point at that progress. Height plays no part.
bool crumbleStartsAt(const CrumblePath& path, Vec3 position)
{
    const float g = polylineProgress(path.points, position);
    return crumbleStartsAt(path, g, horizontalDistance(polylinePointAt(path.points, g), position));
}

Vec3 polylinePointAt(const std::vector<Vec3>& points, float distance, float* heading)
{
    if (points.empty())
        return Vec3{};
    if (points.size() < 2)
        return points.front();
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        const Vec3 a = points[i];
        const Vec3 b = points[i + 1];
        const float length = horizontalDistance(a, b);
        const bool lastSegment = i + 2 == points.size();
        // With two segments of 10, distance 14 leaves 4 for the second, so t = 0.4. The last
        // segment takes any overshoot, which the clamp pins to the end point; a negative distance
        // yields the start.
        if (distance <= length || lastSegment)
        {
            if (heading)
                *heading = stableAtan2(b.x - a.x, b.z - a.z);
            const float t = length > 0.0f ? std::clamp(distance / length, 0.0f, 1.0f) : 0.0f;
            return a + (b - a) * t;
        }
        distance -= length;
    }
    return points.back();
}

// Fills lengths with the running distance from the start to each point. Call it again whenever
// points change, since sample only compares the two sizes.
void Rail::computeLengths()
{
    lengths.assign(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i)
        lengths[i] = lengths[i - 1] + length(points[i] - points[i - 1]);
    total = lengths.empty() ? 0.0f : lengths.back();
}

Vec3 Rail::sample(float distance, Vec3* tangent) const
{
    // Without matching lengths this falls back to the last point, or the zero vector if there are
    // none, and leaves tangent unwritten.
    if (points.size() < 2 || lengths.size() != points.size())
        return points.empty() ? Vec3{} : points.back();
    distance = std::clamp(distance, 0.0f, total);
    std::size_t i = 1;
    // With lengths 0, 4, 10 and distance 6, i stops at 2 and the result lies 2 past points[1].
    while (i + 1 < points.size() && distance > lengths[i])
        ++i;
    const float segment = lengths[i] - lengths[i - 1];
    // The floor avoids dividing by zero when points coincide; the direction is then zero.
    const Vec3 direction = (points[i] - points[i - 1]) / std::max(segment, 0.0001f);
    if (tangent)
        *tangent = direction;
    return points[i - 1] + direction * (distance - lengths[i - 1]);
}
