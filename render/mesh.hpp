// Triangle meshes and the shared library of primitive shapes every model is
// composed from. Pure geometry: no GL, no SFML.
#pragma once

#include "render/math.hpp"

#include <map>
#include <vector>

// A plain non-indexed triangle list: every three vertices form one triangle,
// wound counter-clockwise seen from outside. Both arrays hold three floats per
// vertex and always have the same length.
struct Mesh
{
    std::vector<float> positions;  // x, y, z of each vertex, world units before placement
    std::vector<float> normals;    // one unit normal per vertex (zero for a degenerate face)
    float radius = 0.0f;           // world units before placement: no vertex lies farther from the origin

    // Appends the triangle a, b, c with its face normal on all three vertices.
    void addTri(Vec3 a, Vec3 b, Vec3 c);
    // Appends a triangle with a normal of its own on each vertex.
    void addTri(Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc);
    int vertexCount() const { return static_cast<int>(positions.size() / 3); }
    int triangleCount() const { return static_cast<int>(positions.size() / 9); }
};

// All primitives are centred on the origin and sized so that a placement's
// scale is the final size: the cube spans +-0.5, round shapes have radius 1,
// prisms span y from -0.5 to +0.5, flat shapes lie in y = 0 facing +y.
Mesh makeCube();
Mesh makeSphere(int slices, int stacks);
// Bottom ring radius 1 at y -0.5, top ring radius top at y +0.5; top 0 is a cone.
Mesh makeCylinder(int segments, bool smooth, float top);
Mesh makeBipyramid(int segments, float top, float bottom);
Mesh makeStar(int points, float inner);
Mesh makeGear(int teeth);
Mesh makeTorus(float tube);
Mesh makeDisc();
Mesh makeRing(float inner);

// The eleven shared meshes, built once with the game, and a cache of shapes
// built on first use. The library is never copied: draw code and the
// renderer's translucent list hold pointers into it for a whole pass.
struct MeshLibrary
{
    Mesh cube;
    Mesh sphere;       // 18 slices, 11 stacks
    Mesh smallSphere;  // 10 slices, 6 stacks
    Mesh cylinder;     // 20 segments, smooth
    Mesh cone;         // 16 segments, smooth, with a bottom cap
    Mesh bipyramid;    // an octahedron-like diamond
    Mesh torus;        // tube radius 0.22
    Mesh disc;
    Mesh ring;         // inner radius 0.85
    Mesh thinRing;     // inner radius 0.93
    Mesh gear;         // 10 teeth
    std::map<int, Mesh> cache;  // key kind * 100 + segments; nodes never move

    MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    // The cached shape of a kind (0 cylinder, 1 bipyramid, 2 star, 3 gear,
    // others a cone) with the given segment count, built on first request.
    // Segment counts must stay below 100 so kinds do not share keys.
    const Mesh& shape(int kind, int segments);
};
