#include "core/stable_math.hpp"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace
{

// Distance in representable floats; +0 and -0 are one apart here on purpose.
std::int64_t floatsApart(float a, float b)
{
    std::int32_t ia = 0;
    std::int32_t ib = 0;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    const std::int64_t la = ia < 0 ? -static_cast<std::int64_t>(ia & 0x7fffffff) - 1 : ia;
    const std::int64_t lb = ib < 0 ? -static_cast<std::int64_t>(ib & 0x7fffffff) - 1 : ib;
    return la > lb ? la - lb : lb - la;
}

} // namespace

// Zeros, axes, diagonals, infinities and extreme ratios: the same bits as
// the C library's double atan2 rounded to float, signed zeros and all (its
// float atan2 may be one off where it does not round correctly).
TEST(StableAtan2, EdgeCasesMatchTheLibrary)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float y;
        float x;
    } cases[] = {
        {0.0f, 0.0f},   {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {1.0f, 0.0f},  {-1.0f, 0.0f},
        {1.0f, -0.0f},  {0.0f, -1.0f}, {-0.0f, -1.0f}, {0.0f, 5.0f},  {1.0f, 1.0f},  {-1.0f, -1.0f},
        {inf, inf},     {-inf, -inf},  {inf, -inf},   {1.0f, inf},   {1.0f, -inf},  {-1.0f, -inf},
        {inf, 3.0f},    {-inf, -3.0f}, {1e-30f, 1e30f}, {1e30f, -1e-30f},
    };
    for (const auto& c : cases)
    {
        const float ours = stableAtan2(c.y, c.x);
        const float library = static_cast<float>(std::atan2(static_cast<double>(c.y), static_cast<double>(c.x)));
        EXPECT_EQ(floatsApart(ours, library), 0) << "atan2(" << c.y << ", " << c.x << ") = " << ours
                                                 << ", the library says " << library;
    }
    EXPECT_TRUE(std::isnan(stableAtan2(std::nanf(""), 1.0f)));
    EXPECT_TRUE(std::isnan(stableAtan2(1.0f, std::nanf(""))));
}

// Over every quadrant and a wide spread of sizes and ratios, the result is
// the double-precision atan2 rounded to float (the correctly rounded answer
// but for the rarest halfway cases) and never more than one float away.
TEST(StableAtan2, AgreesWithTheRoundedDoubleResult)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-20, 20);
    int exact = 0;
    const int samples = 200000;
    for (int i = 0; i < samples; ++i)
    {
        const float y = std::ldexp(mantissa(rng), exponent(rng));
        const float x = std::ldexp(mantissa(rng), exponent(rng));
        const float ours = stableAtan2(y, x);
        const float rounded = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
        ASSERT_LE(floatsApart(ours, rounded), 1) << "atan2(" << y << ", " << x << ")";
        exact += ours == rounded;
    }
    EXPECT_GE(exact, samples - 2);
}

// Stage layout leans on this: turning a direction into a yaw and back.
TEST(StableAtan2, InvertsSineAndCosine)
{
    for (int step = -31; step <= 31; ++step)
    {
        const float yaw = static_cast<float>(step) * 0.1f;
        EXPECT_NEAR(stableAtan2(std::sin(yaw), std::cos(yaw)), yaw, 2e-7f) << "yaw " << yaw;
    }
}
