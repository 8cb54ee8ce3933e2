/*
 * Checks the renderer's figures, thick lines, eyes and magic circles by the numbers they record
 * rather than by pixels. The fixture opens a frame with a fixed camera; a test then calls a draw
 * function, closes the frame with endFrame and reads meshes, lines, glow lines and triangles from
 * the capture. Tests that draw several times reset the capture before each round, so that counts
 * and draw indices start again from zero. The face alpha test is the exception: it reads the
 * renderer's triangle colours directly, without closing the frame.
 */
#include "render/renderer.hpp"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
// A capture-mode renderer with a camera at (0, 2, 8) looking at (0, 1, 0).
struct FigureFixture : ::testing::Test
{
    MeshLibrary meshes;
    Renderer renderer;

    void SetUp() override
    {
        renderer.capturing = true;
        renderer.eye = {0, 2, 8};
        renderer.view = lookAt(renderer.eye, {0, 1, 0}, {0, 1, 0});
        // The thick line test relies on this height of 540 to turn pixels into world units, and on
        // the eye set above for its distance.
        renderer.beginFrame({0, 0, 960, 540}, 1.1f);
    }

    // Eyes are the draws that land in the Late queue, four for a pair, so the tests count that
    // queue to see whether a figure has its eyes.
    int countQueue(DrawQueue queue) const
    {
        int count = 0;
        for (const CapturedDraw& draw : renderer.capture.draws)
            count += draw.queue == queue ? 1 : 0;
        return count;
    }

    // A line is two points of three floats, hence 6; a triangle is three points, hence 9.
    std::size_t lineCount() const { return renderer.capture.lines.positions.size() / 6; }
    std::size_t glowCount() const { return renderer.capture.glowLines.positions.size() / 6; }
    std::size_t faceCount() const { return renderer.capture.triangles.positions.size() / 9; }
};

// One expected captured draw: index, translation, x scale, colour and path.
struct GoldenDraw
{
    // The index is the place in the capture, so the order in which a figure draws its parts is
    // under test too.
    int index;
    float x, y, z, scale;
    sf::Color colour;
    DrawQueue queue;
};

void expectGolden(const Capture& capture, const GoldenDraw& golden, float time)
{
    // The check comes before the lookup because a short capture would be read past its end; it
    // leaves only this helper, and the calling test goes on.
    ASSERT_LT(static_cast<std::size_t>(golden.index), capture.draws.size());
    const CapturedDraw& draw = capture.draws[static_cast<std::size_t>(golden.index)];
    // The matrix is stored by columns: 12 to 14 hold the translation and 0 the x scale. The
    // tolerance leaves room for golden values rounded to four decimals.
    EXPECT_NEAR(draw.model[12], golden.x, 2e-4f) << "time " << time << " draw " << golden.index;
    EXPECT_NEAR(draw.model[13], golden.y, 2e-4f) << "time " << time << " draw " << golden.index;
    EXPECT_NEAR(draw.model[14], golden.z, 2e-4f) << "time " << time << " draw " << golden.index;
    EXPECT_NEAR(draw.model[0], golden.scale, 2e-4f) << "time " << time << " draw " << golden.index;
    EXPECT_EQ(draw.colour, golden.colour) << "time " << time << " draw " << golden.index;
    EXPECT_EQ(draw.queue, golden.queue) << "time " << time << " draw " << golden.index;
}
}

// The hypercube's vertex balls and eyes at three fixed times. At time 0 the
// 4D turns are still and ball 0, the corner (-1, -1, -1, -1), sits at
// centre + 0.8 * spin(tilt(0.75 * (-1, -1, -1))) with tilt 0.35 and spin 0.3.
TEST_F(FigureFixture, HypercubeMatchesGoldenDraws)
{
    struct Moment
    {
        float time;
        // The line totals depend on the time, so each moment brings its own; the 20 draws and 48
        // faces stay the same.
        std::size_t lines, glowLines;
        GoldenDraw draws[4];
    };
    const sf::Color deep(255, 160, 100), vertex(255, 210, 190), white(255, 255, 255), pupil(20, 20, 40);
    // For ball 0 at time 0, y is 1 + 0.8 * -0.75 * (cos 0.35 - sin 0.35) = 0.6421. Ball 15, the
    // opposite corner, has twice the offset from the centre and twice the scale. Ball 5 at 1.7 is
    // coloured about 0.76 of the way from deep to vertex: green 160 + 0.76 * 50 = 198. The eyes,
    // draws 16 to 19, keep their place while the balls move.
    const Moment moments[] = {
        {0.0f, 350, 236, {{0, 0.1994f, 0.6421f, -2.5577f, 0.0540f, deep, DrawQueue::Opaque},
                          {15, 2.6011f, 1.7158f, -0.8846f, 0.1080f, vertex, DrawQueue::Opaque},
                          {16, 0.6421f, 1.0713f, -1.3158f, 0.2030f, white, DrawQueue::Late},
                          {19, 1.2062f, 1.0804f, -1.1675f, 0.1015f, pupil, DrawQueue::Late}}},
        {1.7f, 344, 248, {{0, 0.9633f, 0.7025f, -2.2363f, 0.0446f, deep, DrawQueue::Opaque},
                          {5, 2.2586f, -0.2639f, -2.5621f, 0.0872f, sf::Color(255, 198, 168), DrawQueue::Opaque},
                          {15, 1.1542f, 2.2488f, -1.0081f, 0.1871f, vertex, DrawQueue::Opaque},
                          {19, 1.2062f, 1.0804f, -1.1675f, 0.1015f, pupil, DrawQueue::Late}}},
        {6.0f, 344, 248, {{0, 0.5898f, 0.9729f, -2.5250f, 0.0475f, deep, DrawQueue::Opaque},
                          {5, -0.5362f, 0.5247f, -1.2460f, 0.0811f, sf::Color(255, 193, 160), DrawQueue::Opaque},
                          {15, 2.2870f, 1.0849f, -0.3528f, 0.1490f, vertex, DrawQueue::Opaque},
                          {16, 0.6421f, 1.0713f, -1.3158f, 0.2030f, white, DrawQueue::Late}}},
    };
    for (const Moment& moment : moments)
    {
        // Only the capture is cleared here; the camera from SetUp serves all three moments.
        renderer.resetCapture();
        renderer.drawHypercube(meshes, {1, 1, -2}, 1.2f, moment.time, defaultFigureColours(), 0.3f, 1.0f, 7, 0.8f);
        renderer.endFrame();
        // 16 corner balls and 4 eye draws.
        ASSERT_EQ(renderer.capture.draws.size(), 20u) << moment.time;
        // A hypercube has 24 square faces, two triangles each.
        EXPECT_EQ(faceCount(), 48u);
        EXPECT_EQ(lineCount(), moment.lines) << moment.time;
        EXPECT_EQ(glowCount(), moment.glowLines) << moment.time;
        for (const GoldenDraw& golden : moment.draws)
            expectGolden(renderer.capture, golden, moment.time);
    }
}

TEST_F(FigureFixture, SimplexMatchesGoldenDraws)
{
    renderer.drawSimplex(meshes, {0, 1, 0}, 1.0f, 2.0f, sf::Color(200, 80, 40), sf::Color(40, 10, 10), 0.5f, 1.0f, 3);
    renderer.endFrame();
    // Five corner balls come first, then the four eye draws; the ten faces are the triangles that
    // five corners can form.
    ASSERT_EQ(renderer.capture.draws.size(), 9u);
    EXPECT_EQ(faceCount(), 10u);
    EXPECT_EQ(lineCount(), 130u);
    EXPECT_EQ(glowCount(), 82u);
    // Balls take the main colour moved halfway to white, alpha included.
    const sf::Color ball(227, 167, 147, 255);
    // The halfway colour drops its fraction: 200 + 55 / 2 = 227.5 gives 227, and 80 gives 167.
    expectGolden(renderer.capture, {0, 0.6052f, 0.6155f, 0.1010f, 0.1118f, ball, DrawQueue::Opaque}, 2.0f);
    expectGolden(renderer.capture, {4, -0.2631f, 1.1579f, 0.6768f, 0.0775f, ball, DrawQueue::Opaque}, 2.0f);
    EXPECT_EQ(countQueue(DrawQueue::Late), 4);
}

TEST_F(FigureFixture, AlphaGatesFiguresAndEyes)
{
    struct Case
    {
        float alpha;
        bool drawn;
        bool eyes;
    };
    // The rows sit around the two limits: at 0.01 nothing is drawn, and eyes need more than 0.5,
    // so 0.5 itself shows a figure without them.
    const Case cases[] = {{0.01f, false, false}, {0.5f, true, false}, {0.51f, true, true}, {1.0f, true, true}};
    for (const Case& c : cases)
    {
        for (int figure = 0; figure < 3; ++figure)
        {
            renderer.resetCapture();
            if (figure == 0)
                renderer.drawHypercube(meshes, {0, 1, 0}, 1, 0.4f, defaultFigureColours(), 0, c.alpha, 1, 1);
            else if (figure == 1)
                renderer.drawSimplex(meshes, {0, 1, 0}, 1, 0.4f, sf::Color::Red, sf::Color::Black, 0, c.alpha, 1);
            else
                renderer.drawRingFigure(meshes, {0, 1, 0}, 1, 0.4f, 0, c.alpha);
            renderer.endFrame();
            const bool anything = !renderer.capture.draws.empty() || lineCount() > 0 || glowCount() > 0;
            EXPECT_EQ(anything, c.drawn) << "figure " << figure << " alpha " << c.alpha;
            EXPECT_EQ(countQueue(DrawQueue::Late), c.eyes ? 4 : 0) << "figure " << figure << " alpha " << c.alpha;
        }
    }
}

TEST_F(FigureFixture, FaceAlphaOfFullyVisibleFigures)
{
    renderer.drawHypercube(meshes, {0, 1, 0}, 1, 0.4f, defaultFigureColours(), 0, 1.0f, 5, 1);
    renderer.drawSimplex(meshes, {0, 1, 0}, 1, 0.4f, sf::Color::Red, sf::Color::Black, 0, 1.0f, 5);
    std::size_t hypercube = 0, simplex = 0;
    // Each vertex has four floats from 0 to 1 with alpha last. Both figures share one batch and
    // are told apart by alpha alone, 115 for the hypercube and 125 for the simplex; a vertex with
    // another alpha joins neither count, and a total falls short.
    for (std::size_t vertex = 0; vertex < renderer.triangleColours.size() / 4; ++vertex)
    {
        const float alpha = renderer.triangleColours[4 * vertex + 3] * 255.0f;
        if (std::fabs(alpha - 115.0f) < 1e-3f)
            ++hypercube;
        else if (std::fabs(alpha - 125.0f) < 1e-3f)
            ++simplex;
    }
    // Three vertices for each triangle: 48 faces make 144 and 10 make 30.
    EXPECT_EQ(hypercube, 48u * 3u);
    EXPECT_EQ(simplex, 10u * 3u);
}

TEST_F(FigureFixture, ThickLineRingsFollowScreenWidth)
{
    // At distance 8 from the eye one pixel is 16 / (f * 540) world units.
    const Vec3 a{0, 2, 0}, b{0, 2, 0.001f};
    const float pixel = 8.0f * 2.0f / (renderer.projection[5] * 540.0f);
    // A line under one pixel wide stays single; wider ones gain rings of six around it, 1 + 6, 1 +
    // 12, 1 + 18. Three rings are the limit, so 40 pixels give no more lines than 5.
    const std::pair<float, std::size_t> cases[] = {{0.5f, 1}, {0.9f, 1}, {1.2f, 7}, {3.2f, 13}, {5.0f, 19}, {40.0f, 19}};
    for (auto [pixels, lines] : cases)
    {
        renderer.resetCapture();
        renderer.drawThickLine(a, b, sf::Color::Red, sf::Color::Blue, pixels * pixel, false);
        renderer.endFrame();
        EXPECT_EQ(lineCount(), lines) << pixels << " pixels";
    }
    // Glow rings fade with their distance from the centre line.
    renderer.resetCapture();
    renderer.drawThickLine(a, b, sf::Color::White, sf::Color::White, 5.0f * pixel, true);
    renderer.endFrame();
    ASSERT_EQ(glowCount(), 19u);
    const std::vector<float>& colours = renderer.capture.glowLines.colours;
    EXPECT_FLOAT_EQ(colours[3], 1.0f);
    EXPECT_FLOAT_EQ(colours[8 * 1 + 3], 140.0f / 255.0f);
    EXPECT_FLOAT_EQ(colours[8 * 18 + 3], 46.0f / 255.0f);
}

TEST_F(FigureFixture, EyesFaceTheCamera)
{
    // The centre lies off the camera's axis, so eyes turned in a fixed direction would fail.
    const Vec3 centre{3, 1, -4};
    renderer.drawEyes(meshes, centre, 0.5f, 0.2f, 0.1f, 1.0f, sf::Color(20, 20, 40));
    renderer.endFrame();
    ASSERT_EQ(renderer.capture.draws.size(), 4u);
    const Vec3 toEye = normalize(renderer.eye - centre);
    // The part of the offset along the view is the forward distance; pupils sit 0.045 further out
    // than the whites, in front of them. What remains is the sideways part, whose length is the
    // same for the left and the right eye.
    for (const CapturedDraw& draw : renderer.capture.draws)
    {
        const Vec3 offset = makeVec3(draw.model[12], draw.model[13], draw.model[14]) - centre;
        // Forward 0.5 along the view direction, 0.2 to the side.
        EXPECT_NEAR(dot(offset, toEye), draw.colour == sf::Color::White ? 0.5f : 0.545f, 1e-4f);
        EXPECT_NEAR(length(offset - toEye * dot(offset, toEye)), 0.2f, 1e-4f);
        EXPECT_EQ(draw.queue, DrawQueue::Late);
    }
}

TEST_F(FigureFixture, MagicCirclePlanes)
{
    struct Case
    {
        Vec3 normal;
        Vec3 firstPoint;  // the outer ring's first point with spin 0, radius 2
    };
    // Normals of length 5 and 3 must still give a ring of radius 2, so the length of the normal
    // may not reach the size. Turning the normal from up to down keeps the first point, while one
    // along z starts at -x.
    const Case cases[] = {{{0, 1, 0}, {2, 0, 0}}, {{0, 0, 5}, {-2, 0, 0}}, {{0, -3, 0}, {2, 0, 0}}};
    for (const Case& c : cases)
    {
        renderer.resetCapture();
        const Vec3 centre{1, 2, 3};
        renderer.drawMagicCircle(centre, c.normal, 2.0f, sf::Color(100, 200, 255, 255), 0.0f, 1.0f);
        renderer.endFrame();
        const std::vector<float>& points = renderer.capture.lines.positions;
        ASSERT_FALSE(points.empty());
        // The first three floats are the start of the first line drawn, so the outer ring has to
        // be recorded before the other parts.
        EXPECT_NEAR(points[0], centre.x + c.firstPoint.x, 1e-5f);
        EXPECT_NEAR(points[1], centre.y + c.firstPoint.y, 1e-5f);
        EXPECT_NEAR(points[2], centre.z + c.firstPoint.z, 1e-5f);
        const Vec3 n = normalize(c.normal);
        // Every recorded line point must lie in the plane through the centre, whichever part of
        // the circle it belongs to.
        for (std::size_t i = 0; i < points.size(); i += 3)
            ASSERT_NEAR(dot(makeVec3(points[i], points[i + 1], points[i + 2]) - centre, n), 0.0f, 1e-5f);
        // 40 segments of four lines, two squares, 24 ticks, 6 spokes; one glow ring.
        EXPECT_EQ(lineCount(), 40u * 4u + 8u + 24u + 6u);
        EXPECT_EQ(glowCount(), 40u);
    }
}
