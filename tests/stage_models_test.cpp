/*
 * Draws enemies, platforms and whole stages through the fixture's drawer, then checks which meshes
 * came out and with what model matrices, colours and queues. The small builders make one enemy or
 * slab with fixed numbers, and a test changes just the fields it is about before drawing it.
 * Calling collect() after a draw yields the draws made since the previous collect(), so counts
 * rely on one collect() per drawing step. Loose triangles, such as enemy faces, are read from the
 * renderer's capture instead. The expected sizes and heights are worked out from the builders'
 * numbers, so changing a builder shifts many expectations.
 */
#include "model_fixture.hpp"

#include "render/world_draw.hpp"
#include "world/level.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using StageModels = ModelFixture;

// The home starts equal to the position; tests that need the two to differ set them afterwards.
Enemy enemyOfKind(int kind)
{
    Enemy enemy;
    enemy.kind = kind;
    enemy.pos = {1, 0, -2};
    enemy.home = enemy.pos;
    return enemy;
}

// The slab's top is at y 2 and its underside at 2 - 2 * 0.6 = 0.8, which the column and gear
// checks build on. The unequal sizes, 2 by 1.5, show which one a round shape uses.
Platform slab(int kind, bool round, int role)
{
    Platform platform;
    platform.kind = kind;
    platform.round = round;
    platform.role = role;
    platform.base = platform.pos = {0, 2, -4};
    platform.sizeX = 2.0f;
    platform.sizeZ = 1.5f;
    platform.halfHeight = 0.6f;
    platform.towerCentre = {6, 2, -4};
    return platform;
}

// Matrices are stored column by column, so column c starts at element 4 * c. Its first three
// entries give the scale along that axis, whatever the rotation.
float columnLength(const Mat4& m, int column)
{
    return std::sqrt(m[4 * column] * m[4 * column] + m[4 * column + 1] * m[4 * column + 1] +
                     m[4 * column + 2] * m[4 * column + 2]);
}
}

TEST_F(StageModels, EveryEnemyKindDrawsFromLibraryMeshes)
{
    for (int kind = 0; kind <= 10; ++kind)
    {
        SCOPED_TRACE(kind);
        drawer.drawEnemy(enemyOfKind(kind), 3);
        const std::vector<CapturedDraw> draws = collect();
        expectLibraryMeshes(draws);
        EXPECT_FALSE(draws.empty());
        // The flyer has no shadow; every other living kind has one.
        EXPECT_EQ(countMesh(draws, meshes.disc), kind == 2 ? 0 : 1);
    }
}

TEST_F(StageModels, DeadEnemyFadesAndSwellsThenVanishes)
{
    Enemy hopper = enemyOfKind(1);
    hopper.alive = false;
    // With 0.2 left on the timer the cone is expected at alpha 127, about half of 255, and at a
    // width of 0.15 * 1.6 = 0.24.
    hopper.deathTimer = 0.2f;
    drawer.drawEnemy(hopper, 0);
    const std::vector<CapturedDraw> dying = collect();
    ASSERT_EQ(countMesh(dying, meshes.cone), 1);
    EXPECT_EQ(countMesh(dying, meshes.disc), 0);
    for (const CapturedDraw& draw : dying)
        if (draw.mesh == &meshes.cone)
        {
            EXPECT_EQ(draw.colour.a, 127);
            EXPECT_NEAR(columnLength(draw.model, 0), 0.15f * 1.6f, 1e-5f);
        }

    hopper.deathTimer = 0.0f;
    drawer.drawEnemy(hopper, 0);
    EXPECT_TRUE(collect().empty());
    EXPECT_TRUE(renderer.capture.triangles.positions.empty());
}

TEST_F(StageModels, FaceColoursFollowTheHomeCell)
{
    // Ends the frame by hand because it needs the raw triangle colours, then clears the capture
    // and opens a new frame so the next call's faces don't mix with these.
    const auto faceColours = [&](Vec3 position, Vec3 home)
    {
        Enemy walker = enemyOfKind(0);
        walker.pos = position;
        walker.home = home;
        drawer.drawEnemy(walker, 2);
        renderer.endFrame();
        // Faces are sorted far to near, so compare them as a set of colours.
        const std::vector<float>& raw = renderer.capture.triangles.colours;
        std::vector<std::array<float, 4>> colours;
        for (std::size_t i = 0; i + 3 < raw.size(); i += 4)
            colours.push_back({raw[i], raw[i + 1], raw[i + 2], raw[i + 3]});
        std::sort(colours.begin(), colours.end());
        renderer.resetCapture();
        renderer.beginFrame({0, 0, 960, 540}, 1.1f);
        return colours;
    };
    const auto first = faceColours({1, 0, 1}, {1.0f, 0, 1.0f});
    // Moving the walker, and its home by a few hundredths, must keep the colours; the next check
    // moves the home three units and must change them.
    EXPECT_EQ(first, faceColours({3, 0, -2}, {1.05f, 0, 1.02f}));
    EXPECT_NE(first, faceColours({1, 0, 1}, {4.0f, 0, 1.0f}));
}

TEST_F(StageModels, EveryPlatformKindAndRoleDraws)
{
    // Nine kinds, six roles, two shapes and four eras make 432 combinations, including pairs a
    // stage may not contain.
    for (int kind = 0; kind <= 8; ++kind)
        for (int role = 0; role <= 5; ++role)
            for (int round = 0; round < 2; ++round)
                for (int era : {0, 4, 5, 8})
                {
                    drawer.drawPlatform(slab(kind, round == 1, role), era);
                    const std::vector<CapturedDraw> draws = collect();
                    SCOPED_TRACE(testing::Message() << kind << " " << role << " " << round << " " << era);
                    expectLibraryMeshes(draws);
                    EXPECT_GE(draws.size(), 1u);
                }
}

TEST_F(StageModels, BlinkPlatformIsTranslucentAndNeverBeamsToItsTower)
{
    // The role alone would bring a beam and a strut, as the static step below shows with four
    // draws, so a count of two proves that the blink kind suppresses them.
    Platform blink = slab(KindBlink, false, RoleTowerStep);
    blink.solid = false;
    drawer.drawPlatform(blink, 0);
    std::vector<CapturedDraw> draws = collect();
    ASSERT_EQ(draws.size(), 2u);  // top and body only
    for (const CapturedDraw& draw : draws)
    {
        EXPECT_EQ(draw.colour.a, 45);
        EXPECT_EQ(draw.queue, DrawQueue::Translucent);
    }
    Platform step = slab(KindStatic, false, RoleTowerStep);
    drawer.drawPlatform(step, 0);
    EXPECT_EQ(collect().size(), 4u);  // top, body, beam, strut: no column for a step
}

TEST_F(StageModels, DormantFallenAndColumnRules)
{
    Platform dormant = slab(KindStatic, true, RoleOrdinary);
    dormant.dormant = true;
    // Only the position moves; the base stays at y 2. The ring expected at 2.05 therefore shows
    // that a dormant platform is marked at its base.
    dormant.pos = {5, -9, 5};
    drawer.drawPlatform(dormant, 0);
    std::vector<CapturedDraw> draws = collect();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mesh, &meshes.thinRing);
    EXPECT_FLOAT_EQ(translationOf(draws[0].model).y, 2.05f);

    Platform falling = slab(KindCrumble, false, RoleOrdinary);
    falling.crumbleState = 2;
    // The drop is still drawn at exactly 30 and gone at 30.5, which pins the cutoff between them.
    falling.fallOffset = 30.0f;
    drawer.drawPlatform(falling, 0);
    EXPECT_EQ(collect().size(), 2u);
    falling.fallOffset = 30.5f;
    drawer.drawPlatform(falling, 0);
    EXPECT_TRUE(collect().empty());

    // A tall column gets bands every 7 units; one at the ground gets none.
    drawer.groundY = -20.0f;
    drawer.drawPlatform(slab(KindStatic, false, RoleOrdinary), 0);
    draws = collect();
    // Two slab parts, one column and three bands make six draws; a fourth band would sit at 25,
    // past the column's depth.
    EXPECT_EQ(draws.size(), 2u + 1u + 3u);  // depth 21.22: bands at 4, 11, 18
    // This puts the ground at 0.82, just above the underside at 0.8, leaving no gap for a column
    // to fill.
    drawer.groundY = 2.0f - 1.2f + 0.02f;
    drawer.drawPlatform(slab(KindStatic, false, RoleOrdinary), 0);
    EXPECT_EQ(collect().size(), 2u);
}

TEST_F(StageModels, RoundSpinPlatformIsAGearTurningWithItsSpin)
{
    Platform spin = slab(KindSpin, true, RoleOrdinary);
    spin.spin = 0.7f;
    drawer.drawPlatform(spin, 0);
    const std::vector<CapturedDraw> draws = collect();
    ASSERT_EQ(countMesh(draws, meshes.gear), 1);
    // The gear is centred in the slab's thickness, 0.6 below the top, with the full height of 1.2.
    // It takes sizeX both ways and ignores the 1.5 of sizeZ. The match is exact, so both sides
    // must go through the same matrix arithmetic.
    const Mat4 expected = modelMatrix({0, 2 - 0.6f, -4}, {2, 1.2f, 2}, 0.7f, 0, 0);
    EXPECT_EQ(draws[0].model.m, expected.m);
    drawer.drawPlatform(slab(KindSpin, false, RoleOrdinary), 0);
    EXPECT_EQ(countMesh(collect(), meshes.gear), 0);
}

// An open hub door's warp rings sit in the door's opening, between the floor
// and the lintel (3.35 to 3.75 up), not on the lintel.
TEST_F(StageModels, HubDoorWarpSitsInTheOpening)
{
    Level hub;
    StageView view;
    view.inHub = true;
    view.openDoors = 20;
    view.eye = {0, 5, 0};
    drawStage(drawer, hub, view);
    int rings = 0;
    for (const CapturedDraw& draw : collect())
    {
        if (draw.mesh != &meshes.torus)
            continue;
        const Vec3 at{draw.model[12], draw.model[13], draw.model[14]};
        // Door rings are told from other torus draws by standing 23 from the stage's centre.
        if (std::abs(std::hypot(at.x, at.z) - 23.0f) > 0.01f)
            continue;
        ++rings;
        EXPECT_NEAR(at.y, 1.7f, 0.01f);
        // The widest ring reaches 1.7 + 0.858 = 2.558.
        EXPECT_LT(at.y + 1.5f * 0.55f * 1.04f, 3.35f);  // the widest ring clears the lintel
    }
    EXPECT_GE(rings, 3);  // three rings a door; doors out of the view may be culled
    // Culling must take a door's rings together, so a count that is not a multiple of three means
    // a door was drawn in part.
    EXPECT_EQ(rings % 3, 0);
}

// A region gate's medallion faces along the region's heading, whichever way
// the gate is turned, so it shows as a disc and not as a sliver.
TEST_F(StageModels, GateMedallionTurnsWithTheGate)
{
    for (const float yaw : {0.0f, 0.9f, 1.5707963f})
    {
        Level level;
        level.regions.resize(2);
        level.regions[1].gatePos = {0.0f, 0.0f, -6.0f};
        level.regions[1].yaw = yaw;
        StageView view;
        view.eye = {0, 5, 0};
        drawStage(drawer, level, view);
        int medallions = 0;
        for (const CapturedDraw& draw : collect())
        {
            // The medallion is recognised by its mesh and its height of 4.2, so raising it in the
            // drawer means changing this filter too.
            if (draw.mesh != &meshes.cylinder || std::fabs(draw.model[13] - 4.2f) > 0.01f)
                continue;
            ++medallions;
            // The disc's axis (the mesh's y) lies along (sin yaw, 0, cos yaw).
            const Vec3 axis = normalize(Vec3{draw.model[4], draw.model[5], draw.model[6]});
            // The absolute value accepts an axis pointing either way, since a disc looks the same
            // from both ends.
            EXPECT_NEAR(std::fabs(axis.x * std::sin(yaw) + axis.z * std::cos(yaw)), 1.0f, 1e-4f) << yaw;
        }
        EXPECT_EQ(medallions, 1) << yaw;
    }
}
