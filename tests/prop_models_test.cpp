/*
 * Draws props, warps, pickups and shots through the fixture's drawer and checks the captured draws
 * instead of pixels. A test sets up an object, calls the drawer, then takes the list with
 * collect(), which also empties it, so draws left uncollected would count toward the next check.
 * From the list the tests read mesh, colour, queue and model matrix. For far props they also
 * transform the mesh vertices and compare the result with the reach and top that the world code
 * reports.
 */
#include "model_fixture.hpp"

#include "play/shot.hpp"
#include "world/level.hpp"
#include "world/stages.hpp"

#include <algorithm>
#include <cmath>

namespace
{
using PropModels = ModelFixture;

// Where a flat mesh's +y face points after placement.
Vec3 faceNormal(const Mat4& m)
{
    // Elements 4 to 6 are the second column of a column-major matrix, which is where +y goes.
    // Normalizing drops the mesh's scale.
    return normalize({m[4], m[5], m[6]});
}
}

TEST_F(PropModels, EveryEraAndKindDrawsNearAndFar)
{
    for (int era = 0; era < 10; ++era)
        for (int kind = 0; kind < 3; ++kind)
            for (bool far : {false, true})
            {
                Prop prop;
                prop.pos = {1, 2, -3};
                prop.kind = kind;
                prop.far = far;
                drawer.drawProp(prop, era);
                const std::vector<CapturedDraw> draws = collect();
                SCOPED_TRACE(testing::Message() << era << " " << kind << " " << far);
                expectLibraryMeshes(draws);
                EXPECT_GE(draws.size(), 1u);
                EXPECT_LE(draws.size(), 4u);
            }
    Prop hidden;
    hidden.hidden = true;
    // The loop has already collected its own draws, so an empty list here shows that the hidden
    // prop added none.
    drawer.drawProp(hidden, 0);
    EXPECT_TRUE(collect().empty());
}

TEST_F(PropModels, FarPropsReachTheGroundAndEraEightTakesRedFromKind)
{
    Prop prop;
    prop.pos = {0, 3, -10};
    prop.far = true;
    prop.kind = 2;
    drawer.groundY = -20.0f;
    drawer.drawProp(prop, 8);
    std::vector<CapturedDraw> draws = collect();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].colour.r, 150);
    // Element 5 is the vertical scale. From the prop at 3 down to the ground at -20 is 23, and 4
    // more makes 27; with the ground at -40 it becomes 47.
    EXPECT_FLOAT_EQ(draws[0].model[5], 3.0f + 20.0f + 4.0f);
    drawer.groundY = -40.0f;
    drawer.drawProp(prop, 8);
    draws = collect();
    EXPECT_FLOAT_EQ(draws[0].model[5], 3.0f + 40.0f + 4.0f);
}

// The stage keeps landmarks out of play by their reach and top: every vertex
// a far prop draws, turned any way over any ground, lies within them.
TEST_F(PropModels, FarPropsStayWithinTheirReachAndTop)
{
    const auto check = [&](const Prop& prop, int era) {
        float widest = 0.0f;
        float highest = -1e9f;
        drawer.drawProp(prop, era);
        for (const CapturedDraw& draw : collect())
            for (int v = 0; v < draw.mesh->vertexCount(); ++v)
            {
                const float* q = &draw.mesh->positions[static_cast<std::size_t>(3 * v)];
                const Vec3 at = transformPoint(draw.model, {q[0], q[1], q[2]});
                // Measured on the ground plane from the prop's own position, because the prop
                // stands away from the origin.
                widest = std::max(widest, std::hypot(at.x - prop.pos.x, at.z - prop.pos.z));
                highest = std::max(highest, at.y);
            }
        const float reach = farPropReach(prop, era);
        const float top = farPropTop(prop, drawer.groundY);
        EXPECT_LE(widest, reach + 1e-3f);
        // The lower limits keep the bounds tight: a reach or top that is far too generous would
        // pass the upper checks but fail these.
        EXPECT_GT(widest, 0.75f * reach);
        EXPECT_LE(highest, top + 1e-3f);
        EXPECT_GT(highest, top - 1.0f);
    };
    Prop prop;
    prop.pos = {40, -6, -25};
    prop.scale = 5.0f;
    prop.far = true;
    for (float ground : {-30.0f, -90.0f})
        for (int era = 0; era < 10; ++era)
            for (int kind = 0; kind < 3; ++kind)
                for (float yaw : {0.0f, 0.7f, 2.4f})
                {
                    SCOPED_TRACE(testing::Message() << ground << " " << era << " " << kind << " " << yaw);
                    drawer.groundY = ground;
                    prop.kind = kind;
                    prop.yaw = yaw;
                    check(prop, era);
                }
}

TEST_F(PropModels, TranslucentPropsGoThroughTheQueue)
{
    // Pairs of era and kind: all three kinds in era 1, and only kind 1 in era 7.
    for (auto [era, kind] : {std::pair{1, 0}, {1, 1}, {1, 2}, {7, 1}})
    {
        Prop prop;
        prop.kind = kind;
        drawer.drawProp(prop, era);
        for (const CapturedDraw& draw : collect())
            EXPECT_EQ(draw.queue, DrawQueue::Translucent);
    }
}

TEST_F(PropModels, WarpHalosFaceOppositeWays)
{
    drawer.drawWarp({0, 0, -5}, 0.55f);
    std::vector<Vec3> normals;
    // The warp may draw other meshes too, so the halos are picked out by the address of the shared
    // disc mesh.
    for (const CapturedDraw& draw : collect())
        if (draw.mesh == &meshes.disc)
            normals.push_back(faceNormal(draw.model));
    ASSERT_EQ(normals.size(), 2u);
    EXPECT_NEAR(dot(normals[0], normals[1]), -1.0f, 1e-5f);
    EXPECT_NEAR(normals[0].y, 0.0f, 1e-5f);  // the halos stand upright
}

TEST_F(PropModels, PickupsAndOrbDraw)
{
    drawer.drawHeart({0, 1, -3});
    drawer.drawLostSecond({0, 1, -3});
    drawer.drawOrb({0, 1, -3}, 1.0f, sf::Color(100, 200, 255, 200));
    const std::vector<CapturedDraw> draws = collect();
    expectLibraryMeshes(draws);
    EXPECT_EQ(draws.size(), 3u + 6u + 3u);
    int glows = 0;
    for (const CapturedDraw& draw : draws)
        glows += draw.mesh == &meshes.sphere && draw.colour.a == 50 ? 1 : 0;
    EXPECT_EQ(glows, 1);
}

TEST_F(PropModels, ShotsAreBallsOrSpindlesAlongTheirHeading)
{
    Shot ball;
    ball.position = {0, 1, -4};
    ball.colour = sf::Color(255, 90, 60);
    ball.homing = true;
    drawer.drawShot(ball);
    std::vector<CapturedDraw> draws = collect();
    ASSERT_EQ(draws.size(), 2u);  // body and pulsing halo
    expectLibraryMeshes(draws);

    // The copy keeps position and colour. With homing off the second draw goes away, and the
    // streak turns the body into a spindle.
    Shot bolt = ball;
    bolt.homing = false;
    bolt.streak = 1;
    bolt.velocity = {0, 9, 0};  // straight up: heading atan2(0, 0) = 0
    drawer.drawShot(bolt);
    draws = collect();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mesh, &meshes.bipyramid);
    // The spindle's long axis lies along +z (the heading 0).
    const Vec3 tip = transformPoint(draws[0].model, {0, 1, 0}) - bolt.position;
    // The mesh's tip at +y ends up 0.42 along +z, so the spindle lies flat even though the shot
    // flies straight up.
    EXPECT_NEAR(tip.z, 0.42f, 1e-5f);
    EXPECT_NEAR(tip.y, 0.0f, 1e-5f);
}
