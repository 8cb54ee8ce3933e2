// The game's own atan2 (see stable_math.hpp). It works in double and rounds
// once to float at the end, so the result is the correctly rounded float in
// all but the rarest halfway cases, and always the same bits on every machine.
#include "core/stable_math.hpp"

#include <cmath>

namespace
{

constexpr double halfPi = 1.5707963267948966;
constexpr double quarterPi = 0.7853981633974483;
constexpr double pi = 3.141592653589793;

// atan on [0, 1]: taken back to the nearest quarter c, where
// atan t = atan c + atan((t - c) / (1 + t c)) and the rest is below 1/8.
double atanUnit(double t)
{
    static constexpr double atanOfQuarters[5] = {0.0, 0.24497866312686414, 0.4636476090008061,
                                                 0.6435011087932844, 0.7853981633974483};
    const int nearest = static_cast<int>(std::nearbyint(t * 4.0));
    const double c = nearest * 0.25;
    const double u = (t - c) / (1.0 + t * c);
    const double u2 = u * u;
    // u - u^3/3 + u^5/5 - ... up to u^19; the first left-out term is below 1e-18 of u.
    double sum = -1.0 / 19.0;
    for (int n = 17; n >= 3; n -= 2)
        sum = sum * u2 + ((n / 2) % 2 == 0 ? 1.0 : -1.0) / n;
    return atanOfQuarters[nearest] + (u + u * u2 * sum);
}

} // namespace

float stableAtan2(float y, float x)
{
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    const double ay = std::fabs(static_cast<double>(y));
    const double ax = std::fabs(static_cast<double>(x));
    double angle = 0.0;
    if (ay == 0.0 && ax == 0.0)
        angle = 0.0;
    else if (std::isinf(ay) && std::isinf(ax))
        angle = quarterPi;
    else if (ay <= ax)
        angle = atanUnit(ay / ax);
    else
        angle = halfPi - atanUnit(ax / ay);
    if (std::signbit(x))
        angle = pi - angle;
    return static_cast<float>(std::signbit(y) ? -angle : angle);
}
