/*
 * Pins the conventions that the vector, matrix and colour helpers must share: right-handed axes,
 * yaw from +z towards +x, column-major storage and truncating colour arithmetic. Most checks push
 * a point or colour through one helper and compare the result with values worked out by hand. Two
 * local helpers do the comparing, with a small tolerance for vectors and exactly for colours. The
 * tests share no state, so they can run in any order.
 */
#include "core/maths.hpp"
#include "render/colour.hpp"
#include "render/math.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace
{

// The tolerance is absolute and applies to each component on its own, which suits the small
// coordinates used here but would be too strict for large ones.
void expectNear(Vec3 actual, Vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Channels are compared exactly, so a result that rounds where it should truncate fails by one.
void expectColour(sf::Color actual, int r, int g, int b, int a)
{
    EXPECT_EQ(actual.r, r);
    EXPECT_EQ(actual.g, g);
    EXPECT_EQ(actual.b, b);
    EXPECT_EQ(actual.a, a);
}
}

TEST(Math, CrossFollowsRightHand)
{
    expectNear(cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    expectNear(cross({0, 1, 0}, {0, 0, 1}), {1, 0, 0});
    // 1 * 4 + 2 * -5 + 3 * 6 = 12. In the next check the y of 100 must be ignored, leaving the
    // 3-4-5 triangle.
    EXPECT_FLOAT_EQ(dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    EXPECT_FLOAT_EQ(lengthXZ({3, 100, 4}), 5.0f);
}

TEST(Math, NormalizeOfTinyVectorIsZero)
{
    expectNear(normalize({0, 0, 0}), {0, 0, 0});
    // Dividing by this length would give {1, 0, 0}, so the check fails unless very short vectors
    // are treated as zero.
    expectNear(normalize({1e-7f, 0, 0}), {0, 0, 0});
    expectNear(normalize({0, 3, 4}), {0, 0.6f, 0.8f});
}

// Yaw turns +z towards +x, and yawOf undoes dirFromYaw.
TEST(Math, YawConvention)
{
    expectNear(dirFromYaw(0.0f), {0, 0, 1});
    expectNear(dirFromYaw(pi / 2), {1, 0, 0});
    // The yaws stay strictly between -pi and pi; an angle outside that range could come back a
    // whole turn away.
    for (float yaw : {-3.0f, -1.0f, 0.3f, 2.5f})
        EXPECT_NEAR(yawOf(dirFromYaw(yaw)), yaw, 1e-5f);
}

TEST(Math, ModelMatrixYawTurnsZTowardsX)
{
    // At a quarter turn local +z becomes world +x, so {0, 0, 1} lands on {1, 2, 3} + {1, 0, 0}.
    // Local +x becomes world -z.
    const Mat4 model = modelMatrix({1, 2, 3}, {1, 1, 1}, pi / 2, 0, 0);
    expectNear(transformPoint(model, {0, 0, 1}), {2, 2, 3});
    expectNear(transformPoint(model, {1, 0, 0}), {1, 2, 2});
}

TEST(Math, ModelMatrixPitchAndRollSigns)
{
    const float angle = 0.7f;
    // A positive pitch tips +z downwards and a positive roll lifts +x upwards.
    expectNear(transformPoint(modelMatrix({}, {1, 1, 1}, 0, angle, 0), {0, 0, 1}),
               {0, -std::sin(angle), std::cos(angle)});
    expectNear(transformPoint(modelMatrix({}, {1, 1, 1}, 0, 0, angle), {1, 0, 0}),
               {std::cos(angle), std::sin(angle), 0});
}

// Scale is applied first, then roll, pitch, yaw, then the move.
TEST(Math, ModelMatrixComposesInOrder)
{
    const Vec3 position{4, -1, 2};
    const Vec3 scale{2, 3, 0.5f};
    const float yaw = 0.4f, pitch = -0.9f, roll = 1.3f;
    const Vec3 local{0.3f, -0.7f, 1.1f};
    Vec3 p{local.x * scale.x, local.y * scale.y, local.z * scale.z};
    // The braces are evaluated in full before the assignment, so both new coordinates are computed
    // from the old p.
    p = {p.x * std::cos(roll) - p.y * std::sin(roll), p.x * std::sin(roll) + p.y * std::cos(roll), p.z};
    p = {p.x, p.y * std::cos(pitch) - p.z * std::sin(pitch), p.y * std::sin(pitch) + p.z * std::cos(pitch)};
    p = {p.x * std::cos(yaw) + p.z * std::sin(yaw), p.y, -p.x * std::sin(yaw) + p.z * std::cos(yaw)};
    expectNear(transformPoint(modelMatrix(position, scale, yaw, pitch, roll), local), p + position);
}

// glLoadMatrixf reads columns: the diagonal and the translation sit at fixed indices.
TEST(Math, ColumnMajorLayout)
{
    // With no rotation the scale fills indices 0, 5 and 10 and the position fills 12 to 14.
    const Mat4 model = modelMatrix({7, 8, 9}, {2, 3, 4}, 0, 0, 0);
    const float expected[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 7, 8, 9, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(model[i], expected[i]) << "index " << i;
}

TEST(Math, MulAppliesRightFactorFirst)
{
    const Mat4 move = modelMatrix({1, 0, 0}, {1, 1, 1}, 0, 0, 0);
    const Mat4 turn = modelMatrix({}, {1, 1, 1}, pi / 2, 0, 0);
    // Turning first takes {0, 0, 1} to {1, 0, 0}, and the move makes it {2, 0, 0}. Moving first
    // gives {1, 0, 1}, which turns into {1, 0, -1}.
    expectNear(transformPoint(mul(move, turn), {0, 0, 1}), {2, 0, 0});
    expectNear(transformPoint(mul(turn, move), {0, 0, 1}), {1, 0, -1});
    // Relies on a default-constructed Mat4 being the identity.
    const Mat4 identity;
    const Mat4 both = mul(move, turn);
    const Mat4 same = mul(identity, both);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(same[i], both[i]);
}

TEST(Math, LookAtPutsTargetAheadOnNegativeZ)
{
    const Vec3 eye{3, 4, 5};
    const Mat4 view = lookAt(eye, {3, 4, -5}, {0, 1, 0});
    expectNear(transformPoint(view, eye), {0, 0, 0});
    // The target is 10 units from the eye, and what lies ahead has negative z in view space.
    expectNear(transformPoint(view, {3, 4, -5}), {0, 0, -10});
    expectNear(transformPoint(view, {4, 4, 5}), {1, 0, 0});
    expectNear(transformPoint(view, {3, 5, 5}), {0, 1, 0});
}

TEST(Math, LookAtDegenerateGivesZeroRotation)
{
    const Mat4 same = lookAt({1, 2, 3}, {1, 2, 3}, {0, 1, 0});
    // These indices are the 3x3 rotation part. The comparison is exact, so a NaN from dividing by
    // a zero length fails too.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_EQ(same[i], 0.0f) << "index " << i;
    // The view direction is parallel to up, so their cross product vanishes and the side and up
    // rows are zero. The third row still holds the negated direction, {0, 1, 0}, whose y sits at
    // index 6.
    const Mat4 down = lookAt({0, 5, 0}, {0, 0, 0}, {0, 1, 0});
    for (int i : {0, 4, 8, 1, 5, 9})
        EXPECT_EQ(down[i], 0.0f) << "index " << i;
    EXPECT_FLOAT_EQ(down[6], 1.0f);
}

TEST(Colour, LerpClampsAndTruncates)
{
    const sf::Color a(10, 20, 30, 40), b(200, 100, 0, 255);
    expectColour(lerpColor(a, b, -1.0f), 10, 20, 30, 40);
    expectColour(lerpColor(a, b, 2.0f), 200, 100, 0, 255);
    // Halfway is 127.5 and the fraction is dropped.
    expectColour(lerpColor(sf::Color(0, 0, 0, 0), sf::Color(255, 255, 255, 255), 0.5f), 127, 127, 127, 127);
}

TEST(Colour, FadeScalesAlphaOnly)
{
    expectColour(fadeColor(sf::Color(10, 20, 30, 255), 0.5f), 10, 20, 30, 127);
    expectColour(fadeColor(sf::Color(10, 20, 30, 200), 3.0f), 10, 20, 30, 200);
    expectColour(fadeColor(sf::Color(10, 20, 30, 200), -1.0f), 10, 20, 30, 0);
}

TEST(Colour, HashColourIsStableAndSaturated)
{
    const sf::Color first = hashColor(0, 255);
    const sf::Color faded = hashColor(0, 200);
    // The alpha argument must not influence the hue chosen for a seed.
    expectColour(faded, first.r, first.g, first.b, 200);
    for (unsigned seed = 0; seed < 200; ++seed)
    {
        const sf::Color c = hashColor(seed, 115);
        EXPECT_EQ(c.a, 115);
        // One channel is always full; the saturation keeps the lowest at 0.75 * 255 below it.
        EXPECT_EQ(std::max({c.r, c.g, c.b}), 255) << seed;
        EXPECT_LE(std::min({c.r, c.g, c.b}), 64) << seed;
    }
    EXPECT_NE(hashColor(1, 255).toInteger(), hashColor(2, 255).toInteger());
}
