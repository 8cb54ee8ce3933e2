// The primitive mesh builders and the mesh library with its shape cache. Every
// builder's vertex order and winding is fixed, so models look the same on
// every machine and the tests can check them.
#include "render/mesh.hpp"

#include "core/maths.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Builds primitive shapes as plain triangle lists and serves them through a library. The builders
// walk round the y axis with ringAngle and ringPoint and pass every triangle to Mesh::addTri,
// which fills positions, normals and the bounding radius together. Corner order matters
// throughout, because it decides the outer side and, for flat shading, the normal. MeshLibrary
// builds its fixed shapes in the constructor, while shape() adds others to a cache on demand.
const float twoPi = 2.0f * std::numbers::pi_v<float>;

void pushVec(std::vector<float>& list, Vec3 v)
{
    list.push_back(v.x);
    list.push_back(v.y);
    list.push_back(v.z);
}

// The angle of index k out of n around the y axis.
float ringAngle(int k, int n)
{
    // Index n gives a full turn and not 0, so the last segment closes on the first vertices to
    // within float rounding.
    return static_cast<float>(k) * twoPi / static_cast<float>(n);
}

Vec3 ringPoint(float angle, float radius, float y)
{
    // Angle 0 is +z and growing angles move towards +x, the same sense as a yaw.
    return {radius * std::sin(angle), y, radius * std::cos(angle)};
}

// A flat-shaded prism over a closed outline of corners given by angle and
// radius: two side triangles, a top cap and a bottom cap per corner pair.
template <typename RadiusOf>
Mesh buildPrism(int corners, RadiusOf radiusOf)
{
    Mesh mesh;
    const Vec3 topCentre{0.0f, 0.5f, 0.0f};
    const Vec3 bottomCentre{0.0f, -0.5f, 0.0f};
    for (int k = 0; k < corners; ++k)
    {
        const float a0 = ringAngle(k, corners);
        const float a1 = ringAngle(k + 1, corners);
        const float r0 = radiusOf(k);
        // The remainder brings the last segment back to corner 0, so radiusOf is asked only for
        // indices from 0 to corners - 1.
        const float r1 = radiusOf((k + 1) % corners);
        const Vec3 b0 = ringPoint(a0, r0, -0.5f), b1 = ringPoint(a1, r1, -0.5f);
        const Vec3 t0 = ringPoint(a0, r0, 0.5f), t1 = ringPoint(a1, r1, 0.5f);
        mesh.addTri(b0, b1, t1);
        mesh.addTri(b0, t1, t0);
        // A fan from the centre fills even a notched outline, because each corner can be reached
        // from the centre without crossing the edge.
        mesh.addTri(topCentre, t0, t1);
        // The ring corners are swapped compared with the top cap, which turns this face downwards.
        mesh.addTri(bottomCentre, b1, b0);
    }
    return mesh;
}
}

void Mesh::addTri(Vec3 a, Vec3 b, Vec3 c)
{
    // The normal follows the corner order: swapping two corners flips it along with the winding.
    const Vec3 n = normalize(cross(b - a, c - a));
    addTri(a, b, c, n, n, n);
}

void Mesh::addTri(Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc)
{
    // The other overload ends here too, so this one place keeps the arrays equally long and the
    // radius valid. The radius is measured from the origin, not from the middle of the mesh, and
    // only grows.
    radius = std::max({radius, length(a), length(b), length(c)});
    pushVec(positions, a);
    pushVec(positions, b);
    pushVec(positions, c);
    pushVec(normals, na);
    pushVec(normals, nb);
    pushVec(normals, nc);
}

Mesh makeCube()
{
    // Each face is a quad p0 p1 p2 p3 split into p0 p1 p2 and p0 p2 p3.
    static const float faces[6][4][3] = {
        {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
        {{0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}},
        {{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}},
        {{0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {{-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}},
        {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}},
    };
    Mesh mesh;
    for (const auto& face : faces)
    {
        Vec3 p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = {face[i][0], face[i][1], face[i][2]};
        mesh.addTri(p[0], p[1], p[2]);
        mesh.addTri(p[0], p[2], p[3]);
    }
    return mesh;
}

Mesh makeSphere(int slices, int stacks)
{
    auto point = [&](int i, int j)
    {
        // Row 0 is the pole at +y and row stacks the one at -y.
        const float theta = static_cast<float>(i) * pi / static_cast<float>(stacks);
        const float phi = ringAngle(j, slices);
        return Vec3{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
    };

    // The pole rows get one triangle per slice, every other row two; each
    // vertex's normal is its own position on the unit sphere.
    Mesh mesh;
    for (int i = 0; i < stacks; ++i)
    {
        for (int j = 0; j < slices; ++j)
        {
            // In row 0, a and c would both be the top pole, and the triangle would have no area.
            if (i > 0)
            {
                const Vec3 a = point(i, j), b = point(i + 1, j), c = point(i, j + 1);
                mesh.addTri(a, b, c, a, b, c);
            }
            // In the last row, a and b would both be the bottom pole. Leaving out both cases gives
            // slices * (2 * stacks - 2) triangles, so 18 by 11 makes 360.
            if (i < stacks - 1)
            {
                const Vec3 a = point(i + 1, j), b = point(i + 1, j + 1), c = point(i, j + 1);
                mesh.addTri(a, b, c, a, b, c);
            }
        }
    }
    return mesh;
}

Mesh makeCylinder(int segments, bool smooth, float top)
{
    Mesh mesh;
    const Vec3 topCentre{0.0f, 0.5f, 0.0f};
    const Vec3 bottomCentre{0.0f, -0.5f, 0.0f};
    for (int k = 0; k < segments; ++k)
    {
        const float a0 = ringAngle(k, segments);
        const float a1 = ringAngle(k + 1, segments);
        const Vec3 b0 = ringPoint(a0, 1.0f, -0.5f), b1 = ringPoint(a1, 1.0f, -0.5f);
        const Vec3 t0 = ringPoint(a0, top, 0.5f), t1 = ringPoint(a1, top, 0.5f);
        // Smooth sides share a normal where segments meet, which hides the edges; the flat branch
        // gives each triangle its own face normal.
        if (smooth)
        {
            // Horizontal normals even on a slanted side: cones shade like cylinders.
            const Vec3 n0 = ringPoint(a0, 1.0f, 0.0f), n1 = ringPoint(a1, 1.0f, 0.0f);
            mesh.addTri(b0, b1, t1, n0, n1, n1);
            mesh.addTri(b0, t1, t0, n0, n1, n0);
        }
        else
        {
            mesh.addTri(b0, b1, t1);
            mesh.addTri(b0, t1, t0);
        }
        // A cone has no top face to close, so the cap is left out: 16 segments give 48 triangles,
        // while a full cylinder of 20 gives 80.
        if (top > 0.01f)
            mesh.addTri(topCentre, t0, t1);
        mesh.addTri(bottomCentre, b1, b0);
    }
    return mesh;
}

Mesh makeBipyramid(int segments, float top, float bottom)
{
    Mesh mesh;
    const Vec3 apexTop{0.0f, top, 0.0f};
    // bottom is passed as a positive depth and negated here. The two heights may differ, as in
    // shape(), which uses 0.62 and 0.48.
    const Vec3 apexBottom{0.0f, -bottom, 0.0f};
    for (int k = 0; k < segments; ++k)
    {
        const Vec3 e0 = ringPoint(ringAngle(k, segments), 1.0f, 0.0f);
        const Vec3 e1 = ringPoint(ringAngle(k + 1, segments), 1.0f, 0.0f);
        mesh.addTri(apexTop, e0, e1);
        // The edge corners are reversed so that the lower faces also point outwards.
        mesh.addTri(apexBottom, e1, e0);
    }
    return mesh;
}

// Each point needs a tip and a notch, so 5 points give 10 corners and, at four triangles per
// corner, 40 triangles.
Mesh makeStar(int points, float inner)
{
    // Even corners are the tips (the first on +z), odd ones the inner notches.
    return buildPrism(2 * points, [inner](int k) { return k % 2 == 0 ? 1.0f : inner; });
}

// Corners 0 to 3 have radii 0.8, 1, 1 and 0.8, so the step from corner 3 to the next tooth's
// corner 0 is the floor of the gap. Ten teeth make 40 corners.
Mesh makeGear(int teeth)
{
    // Four corners per tooth: a flat-topped tooth (corners 1 and 2) then a gap.
    return buildPrism(4 * teeth, [](int k) { return k % 4 == 1 || k % 4 == 2 ? 1.0f : 0.8f; });
}

Mesh makeTorus(float tube)
{
    const int around = 24;
    const int across = 8;
    auto angles = [&](int i, int j, float& theta, float& phi)
    {
        theta = ringAngle(i, around);
        phi = ringAngle(j, across);
    };
    auto point = [&](int i, int j)
    {
        float theta, phi;
        angles(i, j, theta, phi);
        // Radius 1 is the centre line of the tube, so the torus reaches out to 1 + tube: 1.22 for
        // a tube of 0.22.
        const float r = 1.0f + tube * std::cos(phi);
        return Vec3{r * std::sin(theta), tube * std::sin(phi), r * std::cos(theta)};
    };
    auto normal = [&](int i, int j)
    {
        float theta, phi;
        angles(i, j, theta, phi);
        // The normal points away from the tube's centre line and not from the origin; it has
        // length 1 without normalising.
        return Vec3{std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta)};
    };

    Mesh mesh;
    for (int i = 0; i < around; ++i)
    {
        for (int j = 0; j < across; ++j)
        {
            mesh.addTri(point(i, j), point(i + 1, j), point(i + 1, j + 1),
                        normal(i, j), normal(i + 1, j), normal(i + 1, j + 1));
            mesh.addTri(point(i, j), point(i + 1, j + 1), point(i, j + 1),
                        normal(i, j), normal(i + 1, j + 1), normal(i, j + 1));
        }
    }
    return mesh;
}

Mesh makeDisc()
{
    const int segments = 24;
    const Vec3 up{0.0f, 1.0f, 0.0f};
    Mesh mesh;
    for (int k = 0; k < segments; ++k)
    {
        const Vec3 r0 = ringPoint(ringAngle(k, segments), 1.0f, 0.0f);
        const Vec3 r1 = ringPoint(ringAngle(k + 1, segments), 1.0f, 0.0f);
        // The order centre, r0, r1 winds the face towards +y, matching the normals given; there is
        // no underside.
        mesh.addTri(Vec3{}, r0, r1, up, up, up);
    }
    return mesh;
}

// inner is a fraction of the outer radius 1, so 0.85 leaves a band 0.15 wide.
Mesh makeRing(float inner)
{
    const int segments = 40;
    const Vec3 up{0.0f, 1.0f, 0.0f};
    Mesh mesh;
    for (int k = 0; k < segments; ++k)
    {
        const float a0 = ringAngle(k, segments);
        const float a1 = ringAngle(k + 1, segments);
        const Vec3 i0 = ringPoint(a0, inner, 0.0f), i1 = ringPoint(a1, inner, 0.0f);
        const Vec3 o0 = ringPoint(a0, 1.0f, 0.0f), o1 = ringPoint(a1, 1.0f, 0.0f);
        mesh.addTri(i0, o0, o1, up, up, up);
        mesh.addTri(i0, o1, i1, up, up, up);
    }
    return mesh;
}

MeshLibrary::MeshLibrary()
    : cube(makeCube()),
      sphere(makeSphere(18, 11)),
      smallSphere(makeSphere(10, 6)),
      cylinder(makeCylinder(20, true, 1.0f)),
      cone(makeCylinder(16, true, 0.0f)),
      bipyramid(makeBipyramid(4, 0.5f, 0.5f)),
      torus(makeTorus(0.22f)),
      disc(makeDisc()),
      ring(makeRing(0.85f)),
      thinRing(makeRing(0.93f)),
      gear(makeGear(10))
{
}

const Mesh& MeshLibrary::shape(int kind, int segments)
{
    // Kind 2 with 5 segments gets key 205. Kinds 4 and 7 both build a cone, but each is stored
    // under its own key.
    const int key = kind * 100 + segments;
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;

    Mesh mesh;
    switch (kind)
    {
    // Only higher counts are shaded smoothly, so a six-sided cylinder keeps its visible facets;
    // for cones the limit is 8.
    case 0: mesh = makeCylinder(segments, segments > 12, 1.0f); break;
    case 1: mesh = makeBipyramid(segments, 0.62f, 0.48f); break;
    case 2: mesh = makeStar(segments, 0.55f); break;
    case 3: mesh = makeGear(segments); break;
    default: mesh = makeCylinder(segments, segments > 8, 0.0f); break;
    }
    // The reference points into the map, and later insertions leave it valid.
    return cache.emplace(key, std::move(mesh)).first->second;
}
