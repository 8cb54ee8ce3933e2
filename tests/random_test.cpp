/*
 * Checks the random helpers by running pairs of equally seeded engines side by side: one goes
 * through the helper, the other through the expected calculation or a second identical call.
 * Results must match exactly, since both engines advance together.
 */
#include "core/random.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

// Our integer draw must agree with libstdc++'s distribution, which uses the
// same multiply-shift with rejection; stages generated before and after a
// change of library then stay the same.
TEST(Random, IntMatchesLibraryDistribution)
{
    const std::pair<int, int> ranges[] = {{0, 1}, {0, 6}, {-5, 5}, {3, 1000}, {0, 2147483646}};
    for (auto [a, b] : ranges)
    {
        std::mt19937 ours(77), theirs(77);
        for (int i = 0; i < 2000; ++i)
        {
            std::uniform_int_distribution<int> dist(a, b);
            // ASSERT stops at the first mismatch; if one side used a different number of raw
            // values, later draws would differ as well.
            ASSERT_EQ(randInt(ours, a, b), dist(theirs)) << a << ".." << b << " draw " << i;
        }
    }
}

TEST(Random, SingleValueRangeDrawsNothing)
{
    std::mt19937 rng(5), copy(5);
    EXPECT_EQ(randInt(rng, 4, 4), 4);
    // Equal next outputs show that the single-value draw left the engine's state untouched.
    EXPECT_EQ(rng(), copy());
}

TEST(Random, FloatStaysInRangeAndUsesTopBits)
{
    std::mt19937 rng(1), raw(1);
    for (int i = 0; i < 1000; ++i)
    {
        const float f = randFloat(rng, -2.0f, 3.0f);
        // The shift leaves 24 bits, which a float holds exactly.
        const float expected = -2.0f + static_cast<float>(raw() >> 8) * (1.0f / 16777216.0f) * 5.0f;
        ASSERT_EQ(f, expected);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
}

TEST(Random, ShuffleIsAPermutationAndRepeats)
{
    std::vector<int> a(20), b(20);
    for (int i = 0; i < 20; ++i)
        a[i] = b[i] = i;
    std::mt19937 r1(9), r2(9);
    shuffle(r1, a);
    shuffle(r2, b);
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(sorted[i], i);
}
