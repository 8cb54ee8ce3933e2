/*
 * Tests the renderer without a GL picture: in capture mode submitted draws are recorded in
 * renderer.capture, where the tests read them back. An opaque mesh is recorded at once, while
 * translucent and late ones wait in their own lists until endFrame records them, in that order.
 * Lines and triangles collect in flat float batches that endFrame hands over and empties.
 * beginFrame sets the projection and decides whether the pass culls, so tests that need another
 * viewport or culling call it again after the fixture's own call.
 */
#include "render/renderer.hpp"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>

namespace
{
// A renderer in capture mode looking down -z from the origin.
struct CaptureFixture : ::testing::Test
{
    // Captured draws hold pointers to these meshes, so a test can tell which mesh was drawn by
    // comparing addresses.
    MeshLibrary meshes;
    Renderer renderer;

    void SetUp() override
    {
        renderer.capturing = true;
        renderer.view = lookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
        renderer.eye = {0, 0, 0};
        // No fourth argument is given, so the pass starts without view culling and tests may place
        // meshes anywhere.
        renderer.beginFrame({0, 0, 960, 540}, 1.1f);
    }

    // With unit scale and no rotation, z ends up in element 14 of the matrix, which later tests
    // read to recognise a draw.
    Mat4 at(float x, float y, float z) { return modelMatrix({x, y, z}, {1, 1, 1}, 0, 0, 0); }
};
}

TEST_F(CaptureFixture, AlphaDecidesThePath)
{
    // Alpha 0 is dropped outright: it reaches neither the capture nor the queue.
    renderer.drawMesh(meshes.cube, at(0, 0, -5), sf::Color(10, 20, 30, 0), true);
    EXPECT_TRUE(renderer.capture.draws.empty());
    EXPECT_TRUE(renderer.queue.empty());

    renderer.drawMesh(meshes.cube, at(0, 0, -5), sf::Color(10, 20, 30, 255), true);
    ASSERT_EQ(renderer.capture.draws.size(), 1u);
    EXPECT_EQ(renderer.capture.draws[0].queue, DrawQueue::Opaque);
    EXPECT_EQ(renderer.capture.draws[0].mesh, &meshes.cube);

    // 254 is the highest alpha that still counts as translucent, so this pins the boundary with
    // the opaque path. The capture stays at one draw until endFrame.
    renderer.drawMesh(meshes.sphere, at(0, 0, -5), sf::Color(10, 20, 30, 254), false);
    EXPECT_EQ(renderer.capture.draws.size(), 1u);
    ASSERT_EQ(renderer.queue.size(), 1u);
    // The distance runs from the eye at the origin to the mesh position at z = -5.
    EXPECT_FLOAT_EQ(renderer.queue[0].distance, 5.0f);

    renderer.endFrame();
    ASSERT_EQ(renderer.capture.draws.size(), 2u);
    const CapturedDraw& queued = renderer.capture.draws[1];
    EXPECT_EQ(queued.queue, DrawQueue::Translucent);
    EXPECT_EQ(queued.mesh, &meshes.sphere);
    EXPECT_FALSE(queued.lit);
    EXPECT_EQ(queued.colour, sf::Color(10, 20, 30, 254));
    EXPECT_TRUE(renderer.queue.empty());
}

TEST_F(CaptureFixture, TranslucentDrawsFarToNear)
{
    // Submitted in mixed order, so neither keeping nor reversing the submission order would pass.
    // The shared y of 1 lengthens each distance slightly but does not change their ranking.
    const float depths[] = {-2, -9, -4, -30, -1};
    for (float z : depths)
        renderer.drawMesh(meshes.cube, at(0, 1, z), sf::Color(255, 255, 255, 100), true);
    renderer.endFrame();
    ASSERT_EQ(renderer.capture.draws.size(), 5u);
    const float expected[] = {-30, -9, -4, -2, -1};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(renderer.capture.draws[static_cast<std::size_t>(i)].model[14], expected[i]);
}

TEST_F(CaptureFixture, LateListComesLastAndStaysLit)
{
    // Submitted first and nearest, yet expected last: the order comes from the kind of draw, not
    // from the call order. drawLate takes no lit flag, and its draw is recorded as lit.
    renderer.drawLate(meshes.smallSphere, at(0, 0, -3), sf::Color(20, 20, 40, 128));
    renderer.drawMesh(meshes.cube, at(0, 0, -6), sf::Color(1, 2, 3, 90), false);
    renderer.drawMesh(meshes.cube, at(0, 0, -7), sf::Color(1, 2, 3, 255), false);
    renderer.endFrame();
    ASSERT_EQ(renderer.capture.draws.size(), 3u);
    EXPECT_EQ(renderer.capture.draws[0].queue, DrawQueue::Opaque);
    EXPECT_EQ(renderer.capture.draws[1].queue, DrawQueue::Translucent);
    EXPECT_EQ(renderer.capture.draws[2].queue, DrawQueue::Late);
    EXPECT_TRUE(renderer.capture.draws[2].lit);
    EXPECT_TRUE(renderer.lateList.empty());
}

TEST_F(CaptureFixture, DarkenAppliesToLitMeshesOnly)
{
    // A darken of 0.7 leaves 0.3 of the light, so red 200 becomes 0.3 * 200 / 255, about 0.235,
    // when lit and stays about 0.784 when unlit. Alpha is 1 in both cases.
    renderer.darken = 0.7f;
    const auto lit = renderer.meshColour(sf::Color(200, 100, 50, 255), true);
    const auto unlit = renderer.meshColour(sf::Color(200, 100, 50, 255), false);
    const float litExpected[] = {0.3f * 200 / 255, 0.3f * 100 / 255, 0.3f * 50 / 255, 1};
    const float unlitExpected[] = {200.0f / 255, 100.0f / 255, 50.0f / 255, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(lit[static_cast<std::size_t>(i)], litExpected[i], 1e-6f);
        EXPECT_NEAR(unlit[static_cast<std::size_t>(i)], unlitExpected[i], 1e-6f);
    }
}

// Lines queued before a pass starts belong to that pass; endFrame empties every batch.
TEST_F(CaptureFixture, BatchesSurviveBeginFrameAndEmptyAtEnd)
{
    renderer.addLine({0, 0, -1}, {1, 0, -1}, sf::Color::Red, sf::Color::Blue);
    renderer.beginFrame({0, 0, 960, 540}, 1.1f);
    renderer.addGlowLine({0, 0, -1}, {0, 1, -1}, sf::Color::White, sf::Color::White);
    renderer.endFrame();
    // One line has two ends, each with three position floats and four colour floats, which gives 6
    // and 8. Colour index 0 is the red of the first end, and index 6 (4 + 2) is the blue of the
    // second.
    ASSERT_EQ(renderer.capture.lines.positions.size(), 6u);
    ASSERT_EQ(renderer.capture.lines.colours.size(), 8u);
    EXPECT_FLOAT_EQ(renderer.capture.lines.colours[0], 1.0f);
    EXPECT_FLOAT_EQ(renderer.capture.lines.colours[6], 1.0f);
    EXPECT_EQ(renderer.capture.glowLines.positions.size(), 6u);
    EXPECT_TRUE(renderer.linePositions.empty());
    EXPECT_TRUE(renderer.glowLinePositions.empty());
    EXPECT_TRUE(renderer.trianglePositions.empty());
}

TEST_F(CaptureFixture, TrianglesSortFarToNearKeepingTies)
{
    // The red channel carries a tag that identifies each triangle after sorting; tags 1 and 3
    // share a depth to test the tie.
    auto triangleAt = [&](float z, std::uint8_t tag)
    {
        renderer.addTriangle({-1, 0, z}, {1, 0, z}, {0, 1, z}, sf::Color(tag, 0, 0, 100));
    };
    triangleAt(-3, 1);
    triangleAt(-8, 2);
    triangleAt(-3, 3);
    triangleAt(-20, 4);
    renderer.sortTriangles();
    const int order[] = {4, 2, 1, 3};
    // A triangle takes 12 colour floats (three corners of four), so index 12 * i is the red of its
    // first corner. Multiplying by 255 turns it back into the tag. Colours must move together with
    // positions, or the tags would come out in the wrong order.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(renderer.triangleColours[12 * static_cast<std::size_t>(i)] * 255.0f, order[i], 1e-3f);
    EXPECT_FLOAT_EQ(renderer.trianglePositions[2], -20.0f);
    // Nine position floats per triangle make index 9 * 3 + 8 = 35 the z of the last corner of the
    // fourth triangle.
    EXPECT_FLOAT_EQ(renderer.trianglePositions[9 * 3 + 8], -3.0f);
}

TEST_F(CaptureFixture, ProjectionFollowsTheViewport)
{
    renderer.beginFrame({0, 0, 1000, 500}, 1.0f);
    // The field of view of 1.0 rad is vertical, so its half angle gives f, about 1.83. The 1000 by
    // 500 viewport has an aspect of 2, which halves the horizontal factor to about 0.915.
    const float f = 1.0f / std::tan(0.5f);
    EXPECT_FLOAT_EQ(renderer.projection[5], f);
    EXPECT_FLOAT_EQ(renderer.projection[0], f / 2.0f);
    EXPECT_FLOAT_EQ(renderer.projection[11], -1.0f);
    EXPECT_FLOAT_EQ(renderer.projection[15], 0.0f);
    // A height of zero is raised to 1, which keeps the aspect ratio from dividing by zero.
    renderer.beginFrame({0, 0, 10, 0}, 1.0f);
    EXPECT_FLOAT_EQ(renderer.viewportHeight, 1.0f);
}

// The second identical frame reuses every buffer the first one grew.
TEST_F(CaptureFixture, SteadyFramesKeepTheirBuffers)
{
    auto frame = [&]
    {
        // Without this reset the second frame's draws would be added to the first's, and the
        // capture could outgrow its buffer.
        renderer.resetCapture();
        renderer.beginFrame({0, 0, 960, 540}, 1.1f);
        for (int i = 0; i < 50; ++i)
            renderer.drawMesh(meshes.cube, at(0, 0, -1.0f - i), sf::Color(9, 9, 9, 120), true);
        renderer.drawHypercube(meshes, {0, 0, -6}, 1, 0.5f, defaultFigureColours(), 0, 1, 3, 1);
        renderer.endFrame();
    };
    frame();
    // endFrame has emptied the batches, but a cleared vector keeps its storage; an unchanged
    // address or capacity after the next frame means that nothing was reallocated. The cast
    // pointer is only compared, not read through.
    const DrawItem* queueData = renderer.queue.data();
    const float* lines = renderer.linePositions.data();
    const float* capturedDraws = reinterpret_cast<const float*>(renderer.capture.draws.data());
    const std::size_t triangleCapacity = renderer.trianglePositions.capacity();
    frame();
    EXPECT_EQ(renderer.queue.data(), queueData);
    EXPECT_EQ(renderer.linePositions.data(), lines);
    EXPECT_EQ(reinterpret_cast<const float*>(renderer.capture.draws.data()), capturedDraws);
    EXPECT_EQ(renderer.trianglePositions.capacity(), triangleCapacity);
}

namespace
{
// Which of a table of placements a pass keeps, drawn opaque in capture mode.
struct Placement
{
    Vec3 position;
    float scale;
    // The result expected in a culling pass; with culling off each row is kept.
    bool kept;
    const char* what;
};

// Does not begin a pass itself, so the caller's beginFrame decides about culling. The opaque
// colour matters: such a draw is captured at once, without endFrame, and because the capture is
// reset before each one, a non-empty capture means this placement was kept.
std::vector<bool> keptDraws(Renderer& renderer, const Mesh& mesh, const std::vector<Placement>& placements)
{
    std::vector<bool> kept;
    for (const Placement& p : placements)
    {
        renderer.resetCapture();
        renderer.drawMesh(mesh, modelMatrix(p.position, {p.scale, p.scale, p.scale}, 0.3f, 0.2f, 0.0f),
                          sf::Color(200, 100, 50), true);
        kept.push_back(!renderer.capture.draws.empty());
    }
    return kept;
}
}

TEST_F(CaptureFixture, CullingPassDropsOnlyMeshesWhollyOutOfView)
{
    // Looking down -z; the vertical field is 1.1 rad, so at z = -5 the right
    // edge of the view lies near x = 5.45 and the far plane at z = -260.
    const std::vector<Placement> placements = {
        {{0, 0, -5}, 1, true, "ahead"},
        {{0, 0, 5}, 1, false, "behind"},
        {{30, 0, -5}, 1, false, "far right"},
        {{-30, 0, -5}, 1, false, "far left"},
        {{0, 30, -5}, 1, false, "far above"},
        {{0, -30, -5}, 1, false, "far below"},
        {{0, 0, -300}, 1, false, "beyond the far plane"},
        {{6.2f, 0, -5}, 1, true, "a corner inside the right edge"},
        {{0, 0, 0.4f}, 1, true, "around the eye"},
        {{0, -5, 20}, 260, true, "a huge shape centred behind, reaching ahead"},
        {{40, 0, -5}, 60, true, "a large shape centred outside"},
    };
    // The last argument asks for culling. The edge comes from 5 * tan(0.55), about 3.07 up, times
    // the aspect 960 / 540, about 5.45 across.
    renderer.beginFrame({0, 0, 960, 540}, 1.1f, true);
    const std::vector<bool> kept = keptDraws(renderer, meshes.cube, placements);
    for (std::size_t i = 0; i < placements.size(); ++i)
        EXPECT_EQ(kept[i], placements[i].kept) << placements[i].what;

    // Without culling every placement is drawn: other passes, and the test switch.
    renderer.beginFrame({0, 0, 960, 540}, 1.1f);
    for (bool k : keptDraws(renderer, meshes.cube, placements))
        EXPECT_TRUE(k);
    // Switched off before beginFrame: the pass still asks for culling, but every placement must be
    // drawn.
    renderer.viewCulling = false;
    renderer.beginFrame({0, 0, 960, 540}, 1.1f, true);
    for (bool k : keptDraws(renderer, meshes.cube, placements))
        EXPECT_TRUE(k);
}

TEST_F(CaptureFixture, CullingCoversEveryPathFollowsTheViewAndEndsWithThePass)
{
    renderer.beginFrame({0, 0, 960, 540}, 1.1f, true);
    // The mesh lies behind the camera. Each call takes a different path (the queue, the late list,
    // an immediate draw), and none may let it through.
    renderer.drawMesh(meshes.sphere, at(0, 0, 5), sf::Color(10, 20, 30, 128), false);
    renderer.drawLate(meshes.sphere, at(0, 0, 5), sf::Color(10, 20, 30));
    renderer.drawNow(meshes.sphere, at(0, 0, 5), sf::Color(10, 20, 30, 128), false);
    EXPECT_TRUE(renderer.queue.empty());
    EXPECT_TRUE(renderer.lateList.empty());
    EXPECT_TRUE(renderer.capture.draws.empty());

    // The camera turned round after the pass began: the planes turn with it.
    renderer.view = lookAt({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // No new beginFrame is called, so the result must follow the current view: z = 5 is now ahead
    // and z = -5 behind.
    renderer.drawMesh(meshes.sphere, at(0, 0, 5), sf::Color(10, 20, 30), true);
    renderer.drawMesh(meshes.sphere, at(0, 0, -5), sf::Color(10, 20, 30), true);
    ASSERT_EQ(renderer.capture.draws.size(), 1u);
    EXPECT_FLOAT_EQ(renderer.capture.draws[0].model[14], 5.0f);

    // Draws after the pass's end are not culled.
    renderer.endFrame();
    renderer.resetCapture();
    // The view still faces +z, so this mesh is behind the camera and would be dropped if the pass
    // were still culling.
    renderer.drawMesh(meshes.sphere, at(0, 0, -50), sf::Color(10, 20, 30), true);
    EXPECT_EQ(renderer.capture.draws.size(), 1u);
}
