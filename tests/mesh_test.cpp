/*
 * Checks generated triangle meshes by their geometry. Positions and normals are flat float lists
 * with three floats per vertex and three vertices per triangle, and the helpers turn a triangle
 * number into corners, a face normal and a centroid. Two shared checks build on them: one pairs up
 * directed edges to prove a surface closed, the other compares normals and winding with a point
 * inside the shape. The tests run these over the library's shapes and some made directly, then pin
 * triangle counts, single vertices, the bounding radius and the library's cache, whose meshes must
 * keep their address.
 */
#include "render/mesh.hpp"

#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace
{
// Works on positions and normals alike, as both hold three floats per vertex: vertex 2 reads
// floats 6, 7 and 8. The index must be below a third of the list's size.
Vec3 vertexAt(const std::vector<float>& list, int vertex)
{
    return {list[3 * vertex], list[3 * vertex + 1], list[3 * vertex + 2]};
}

// The cross product of two edges, left unnormalised: its direction follows the winding by the
// right-hand rule and its length is twice the triangle's area. Callers use only its sign against
// another vector, or its length as an area test.
Vec3 faceNormalOf(const Mesh& mesh, int triangle)
{
    const Vec3 a = vertexAt(mesh.positions, 3 * triangle);
    const Vec3 b = vertexAt(mesh.positions, 3 * triangle + 1);
    const Vec3 c = vertexAt(mesh.positions, 3 * triangle + 2);
    return cross(b - a, c - a);
}

Vec3 centroidOf(const Mesh& mesh, int triangle)
{
    return (vertexAt(mesh.positions, 3 * triangle) + vertexAt(mesh.positions, 3 * triangle + 1) +
            vertexAt(mesh.positions, 3 * triangle + 2)) / 3.0f;
}

bool degenerate(const Mesh& mesh, int triangle)
{
    return length(faceNormalOf(mesh, triangle)) <= 1e-6f;
}

// Vertices welded on a fine grid, since ring point N is computed apart from ring point 0.
std::tuple<long, long, long> weld(Vec3 v)
{
    // Rounds to steps of 0.0001 and gives an ordered tuple that can serve as a map key: 0.50001
    // and 0.5 both become 5000.
    return {std::lround(v.x * 1e4f), std::lround(v.y * 1e4f), std::lround(v.z * 1e4f)};
}

// Closed and consistently wound: every directed edge meets its reverse exactly once.
void expectClosed(const Mesh& mesh, const std::string& name)
{
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (int t = 0; t < mesh.triangleCount(); ++t)
    {
        // A triangle whose corners weld to A, B, B would count the edges A-B and B-A once more and
        // upset the count of one, so triangles without area are left out.
        if (degenerate(mesh, t))
            continue;
        for (int e = 0; e < 3; ++e)
        {
            const auto from = weld(vertexAt(mesh.positions, 3 * t + e));
            // The remainder closes the loop: edge 2 runs from corner 2 back to corner 0.
            const auto to = weld(vertexAt(mesh.positions, 3 * t + (e + 1) % 3));
            ++edges[{from, to}];
        }
    }
    for (const auto& [edge, count] : edges)
    {
        // Neighbours wound the same way round cross their shared edge in opposite directions, so a
        // second use in one direction means a flipped or an extra face. A missing reverse means a
        // hole.
        ASSERT_EQ(count, 1) << name << ": an edge is used twice in one direction";
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << name << ": open edge";
    }
}

// What "outward" is measured from: the shape's centre, the torus's tube
// centre line, or a point below a flat shape that faces up.
enum class Inside { Centre, Tube, Below };

// Unit vertex normals that agree with the winding, and faces that point away
// from the inside.
void expectOutwardUnitNormals(const Mesh& mesh, const std::string& name, Inside inside = Inside::Centre)
{
    ASSERT_EQ(mesh.positions.size(), mesh.normals.size()) << name;
    ASSERT_EQ(mesh.positions.size() % 9, 0u) << name;
    for (int t = 0; t < mesh.triangleCount(); ++t)
    {
        if (degenerate(mesh, t))
            continue;
        const Vec3 face = faceNormalOf(mesh, t);
        const Vec3 middle = centroidOf(mesh, t);
        Vec3 centre{};
        // The nearest point on a circle of radius 1 in the XZ plane, which takes the tube's centre
        // line to have that radius: a centroid at (1.2, 0.1, 0) gives (1, 0, 0). For Below, the
        // point lies straight under the centroid, so the dot product that follows depends on the
        // face's y alone. Otherwise the origin stays.
        if (inside == Inside::Tube)
            centre = normalize(makeVec3(middle.x, 0.0f, middle.z));
        else if (inside == Inside::Below)
            centre = makeVec3(middle.x, -1.0f, middle.z);
        ASSERT_GT(dot(face, middle - centre), 0.0f) << name << " triangle " << t;
        for (int v = 0; v < 3; ++v)
        {
            const Vec3 n = vertexAt(mesh.normals, 3 * t + v);
            ASSERT_NEAR(length(n), 1.0f, 1e-5f) << name << " triangle " << t;
            // Smooth normals may lean away from the face normal, so only an angle under 90 degrees
            // is asked for.
            ASSERT_GT(dot(n, face), 0.0f) << name << " triangle " << t;
        }
    }
}
}

TEST(Mesh, ClosedShapesAreClosedWithOutwardFaces)
{
    const MeshLibrary library;
    // Holds pointers into the library, not copies, because the torus is picked out by its address
    // in the loop.
    const std::pair<const Mesh*, const char*> closed[] = {
        {&library.cube, "cube"}, {&library.sphere, "sphere"}, {&library.smallSphere, "small sphere"},
        {&library.cylinder, "cylinder"}, {&library.cone, "cone"}, {&library.bipyramid, "bipyramid"},
        {&library.torus, "torus"}, {&library.gear, "gear"},
    };
    for (auto [mesh, name] : closed)
    {
        expectClosed(*mesh, name);
        expectOutwardUnitNormals(*mesh, name, mesh == &library.torus ? Inside::Tube : Inside::Centre);
    }
    const Mesh star = makeStar(5, 0.55f);
    expectClosed(star, "star");
    expectOutwardUnitNormals(star, "star");
    const Mesh faceted = makeCylinder(7, false, 0.4f);
    expectClosed(faceted, "faceted frustum");
    expectOutwardUnitNormals(faceted, "faceted frustum");
}

TEST(Mesh, FlatShapesFaceUp)
{
    const MeshLibrary library;
    for (const Mesh* mesh : {&library.disc, &library.ring, &library.thinRing})
    {
        expectOutwardUnitNormals(*mesh, "flat", Inside::Below);
        for (int t = 0; t < mesh->triangleCount(); ++t)
        {
            EXPECT_GT(faceNormalOf(*mesh, t).y, 0.0f);
            // Nine floats make up a triangle, so 9 * t + 1 is the y of its first corner's normal.
            EXPECT_FLOAT_EQ(mesh->normals[9 * t + 1], 1.0f);
        }
    }
    EXPECT_EQ(library.disc.triangleCount(), 24);
    EXPECT_EQ(library.ring.triangleCount(), 80);
}

TEST(Mesh, TriangleCounts)
{
    // The counts follow from the segments: a cylinder has four triangles for each, 20 * 4 = 80,
    // and a top radius of 0 leaves three, 16 * 3 = 48. The gear has 16 for each tooth and the star
    // 8 for each point.
    const std::tuple<Mesh, int, const char*> cases[] = {
        {makeCube(), 12, "cube"},
        {makeSphere(18, 11), 360, "sphere"},
        {makeCylinder(20, true, 1.0f), 80, "cylinder"},
        {makeCylinder(16, true, 0.0f), 48, "cone"},
        {makeBipyramid(4, 0.5f, 0.5f), 8, "bipyramid"},
        {makeTorus(0.22f), 384, "torus"},
        {makeGear(10), 160, "gear"},
        {makeStar(5, 0.55f), 40, "star"},
    };
    for (const auto& [mesh, triangles, name] : cases)
        EXPECT_EQ(mesh.triangleCount(), triangles) << name;
}

TEST(Mesh, CubeNormalsAreTheSixAxes)
{
    const Mesh cube = makeCube();
    ASSERT_EQ(cube.vertexCount(), 36);
    const Vec3 expected[6] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int v = 0; v < 36; ++v)
    {
        const Vec3 n = vertexAt(cube.normals, v);
        // Six vertices in a row share a face, so v / 6 picks the axis: vertex 13 belongs to face
        // 2, which looks along -x. The order of the faces is therefore fixed too.
        EXPECT_EQ(n, expected[v / 6]) << "vertex " << v;
    }
}

TEST(Mesh, SphereStartsAtTheTopPole)
{
    const Mesh sphere = makeSphere(18, 11);
    const Vec3 pole = vertexAt(sphere.positions, 2);
    EXPECT_NEAR(pole.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(pole.y, 1.0f);
    EXPECT_NEAR(pole.z, 0.0f, 1e-6f);
    // On a unit sphere about the origin the outward normal equals the position, and the two must
    // match exactly.
    for (int v = 0; v < sphere.vertexCount(); ++v)
        ASSERT_EQ(vertexAt(sphere.normals, v), vertexAt(sphere.positions, v));
}

TEST(Mesh, GearCornersAlternateToothAndGap)
{
    const Mesh gear = makeGear(10);
    // The first side triangle of corner pair k starts at bottom corner k.
    for (int k = 0; k < 8; ++k)
    {
        // Each corner pair takes four triangles, hence 12 vertices. Corners 1 and 2 of every four
        // lie on the tooth at radius 1, corners 0 and 3 in the gap at 0.8; eight corners cover two
        // teeth.
        const float radius = lengthXZ(vertexAt(gear.positions, 12 * k));
        EXPECT_NEAR(radius, k % 4 == 1 || k % 4 == 2 ? 1.0f : 0.8f, 1e-5f) << "corner " << k;
    }
    EXPECT_NEAR(vertexAt(gear.positions, 0).z, 0.8f, 1e-6f);
}

TEST(Mesh, SmoothCylinderSidesHaveHorizontalNormals)
{
    const Mesh cone = makeCylinder(16, true, 0.0f);
    // Segment 0's first side triangle: b0, b1, t1 with normals n0, n1, n1.
    EXPECT_EQ(vertexAt(cone.normals, 0), makeVec3(0, 0, 1));
    // The y is exactly 0 although a cone's side slopes: the normals point straight out from the
    // axis.
    EXPECT_EQ(vertexAt(cone.normals, 1).y, 0.0f);
    EXPECT_EQ(vertexAt(cone.normals, 2), vertexAt(cone.normals, 1));
}

TEST(MeshLibrary, CacheKeepsOneMeshPerKey)
{
    MeshLibrary library;
    const Mesh& first = library.shape(0, 24);
    const Mesh& again = library.shape(0, 24);
    EXPECT_EQ(&first, &again);
    EXPECT_NE(&library.shape(1, 24), &first);
    // Other insertions must not move a mesh already handed out.
    for (int segments = 3; segments < 40; ++segments)
        library.shape(2, segments);
    EXPECT_EQ(&library.shape(0, 24), &first);
    // Two entries for kinds 0 and 1 at 24 segments, plus 37 for kind 2 with 3 to 39 segments. The
    // repeated lookups add none.
    EXPECT_EQ(library.cache.size(), 39u);
}

TEST(MeshLibrary, ShapeKindsAndSmoothness)
{
    MeshLibrary library;
    auto smooth = [](const Mesh& mesh)
    {
        // A faceted side repeats its face normal; a smooth one differs across a triangle.
        return !(vertexAt(mesh.normals, 0) == vertexAt(mesh.normals, 1));
    };
    // For kind 0 the change from faceted to smooth falls between 12 and 13 segments. Kind 5 is
    // smooth at 9 already.
    EXPECT_FALSE(smooth(library.shape(0, 8)));
    EXPECT_TRUE(smooth(library.shape(0, 13)));
    EXPECT_FALSE(smooth(library.shape(0, 12)));
    const Mesh& cone = library.shape(5, 9);
    EXPECT_TRUE(smooth(cone));
    EXPECT_EQ(cone.triangleCount(), 27);
    EXPECT_FALSE(smooth(library.shape(4, 8)));
    // The same ratios as for the directly made shapes: two triangles per side for the bipyramid,
    // 16 per tooth for the gear, 8 per point for the star.
    EXPECT_EQ(library.shape(1, 6).triangleCount(), 12);
    EXPECT_EQ(library.shape(3, 6).triangleCount(), 96);
    EXPECT_EQ(library.shape(2, 5).triangleCount(), 40);
}

TEST(Mesh, RadiusReachesTheFarthestVertex)
{
    const MeshLibrary library;
    // A corner of the unit cube lies 0.5 out on each axis, so its distance is the root of 3 *
    // 0.25. The cylinder's rim is 1 out and 0.5 up, which gives the root of 1.25.
    EXPECT_FLOAT_EQ(library.cube.radius, std::sqrt(0.75f));
    EXPECT_NEAR(library.sphere.radius, 1.0f, 1e-5f);
    EXPECT_NEAR(library.cylinder.radius, std::sqrt(1.25f), 1e-5f);
    EXPECT_NEAR(library.disc.radius, 1.0f, 1e-5f);
    EXPECT_EQ(Mesh{}.radius, 0.0f);
}
