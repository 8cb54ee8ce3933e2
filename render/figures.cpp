// The renderer's figures: screen-width thick lines, camera-facing eyes, the
// rotating 4D hypercube, simplex and ring figure, and the magic circle. All of
// them draw through drawMesh, drawLate and the batches; none touches GL.
#include "render/renderer.hpp"

#include "core/maths.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Each 4D figure is made in two stages. A helper turns its points through the fourth dimension,
// divides by the distance along w and returns world positions with the perspective factor. The
// Renderer method then joins those points with faces, lines and spheres, with line widths and
// corner balls scaled by that factor. Motion comes only from the time, phase or spin passed in, so
// the same arguments give the same shape again. drawThickLine and drawEyes also read the camera's
// matrices, eye and viewport height, so these must be set for the current pass before a figure is
// drawn.
const sf::Color pupilColour(20, 20, 40);
const sf::Color white(255, 255, 255, 255);

Mat4 placeUniform(Vec3 position, float scale)
{
    return modelMatrix(position, {scale, scale, scale}, 0.0f, 0.0f, 0.0f);
}

// Clamping comes before the cast because converting an out-of-range float to an integer is
// undefined. The result is cut, not rounded: 0.35 gives 89.25 and so 89.
std::uint8_t alphaByte(float value)
{
    return static_cast<std::uint8_t>(static_cast<int>(255.0f * clamp01(value)));
}

// One projected hypercube vertex.
struct CubeVertex
{
    Vec3 position;  // world units
    float scale;    // perspective factor L
    float w;        // fourth coordinate after the 4D turns
};

// Turns each corner in the xw, zw and yw planes, projects it from 4D to 3D, then leans and spins
// the result. The index in out is a bit pattern, bit 0 for x up to bit 3 for w, and drawHypercube
// finds neighbours by adding 1, 2, 4 or 8, so this numbering must stay.
void projectHypercube(Vec3 centre, float size, double time, float phase, CubeVertex out[16])
{
    const float tilt = 0.35f + 0.15f * clockSin(0.23f * time);
    // The phase enters only this last spin, so two cubes with different phases show the same 4D
    // shape from different sides.
    const float spin = clockAngle(0.18f * time + phase);
    const float alpha = clockAngle(0.55f * time);
    const float beta = clockAngle(0.31f * time);
    const float omega = 0.35f * clockSin(0.27f * time);
    const float k = size / 1.5f;
    for (int v = 0; v < 16; ++v)
    {
        const float x = (v & 1) ? 1.0f : -1.0f;
        const float y = (v & 2) ? 1.0f : -1.0f;
        const float z = (v & 4) ? 1.0f : -1.0f;
        const float w = (v & 8) ? 1.0f : -1.0f;
        const float x1 = std::cos(alpha) * x - std::sin(alpha) * w;
        const float w1 = std::sin(alpha) * x + std::cos(alpha) * w;
        const float z1 = std::cos(beta) * z - std::sin(beta) * w1;
        const float w2 = std::sin(beta) * z + std::cos(beta) * w1;
        const float y1 = std::cos(omega) * y - std::sin(omega) * w2;
        const float w3 = std::sin(omega) * y + std::cos(omega) * w2;
        // The turns keep a corner's length of 2, so w3 stays within -2 and 2 and the divisor never
        // falls below 1. The factor runs from 3 / 5 = 0.6 at the far end to 3 / 1 = 3 at the near
        // end.
        const float scale = 3.0f / (3.0f - w3);
        const float bigX = scale * x1, bigY = scale * y1, bigZ = scale * z1;
        // The lean about the x axis comes before the spin about the vertical, so the leaning
        // direction goes round with the figure.
        const float tiltZ = std::cos(tilt) * bigZ + std::sin(tilt) * bigY;
        const float tiltY = std::cos(tilt) * bigY - std::sin(tilt) * bigZ;
        const float spinX = std::sin(spin) * tiltZ + std::cos(spin) * bigX;
        const float spinZ = std::cos(spin) * tiltZ - std::sin(spin) * bigX;
        out[v] = {centre + k * Vec3{spinX, tiltY, spinZ}, scale, w3};
    }
}

// One projected simplex vertex.
struct SimplexVertex
{
    Vec3 position;  // world units
    float scale;    // perspective factor L
};

// Same scheme as the hypercube with five corners. The three timed turns differ in speed, and the
// caller's yaw is applied last, so it swings the finished 3D shape about the vertical.
void projectSimplex(Vec3 centre, float size, double time, float yaw, SimplexVertex out[5])
{
    const float r5 = 1.0f / std::sqrt(5.0f);
    // Brings every corner to length one: 3 + 1/5 = 3.2 for the first four and (4 / sqrt 5) squared
    // = 3.2 for the last. Any two corners then lie sqrt(8 / 3.2), about 1.58, apart.
    const float unit = 1.0f / std::sqrt(3.2f);
    const float corners[5][4] = {
        {1, 1, 1, -r5}, {1, -1, -1, -r5}, {-1, 1, -1, -r5}, {-1, -1, 1, -r5}, {0, 0, 0, 4 * r5},
    };
    const float a = clockAngle(0.9f * time), b = clockAngle(0.6f * time), c = clockAngle(0.35f * time);
    const float k = size / 1.3f;
    for (int i = 0; i < 5; ++i)
    {
        const float x = corners[i][0] * unit, y = corners[i][1] * unit;
        const float z = corners[i][2] * unit, w = corners[i][3] * unit;
        const float x1 = std::cos(a) * x - std::sin(a) * w;
        const float w1 = std::cos(a) * w + std::sin(a) * x;
        // The bracketed depth lies within -1 and 1 because the corners have unit length, so the
        // divisor stays between 1.6 and 3.6 and the factor between about 0.72 and 1.63.
        const float scale = 2.6f / (2.6f - (std::sin(b) * y + std::cos(b) * w1));
        const float bigZ = (std::cos(c) * z - std::sin(c) * x1) * scale;
        const float bigX = (std::sin(c) * z + std::cos(c) * x1) * scale;
        const float bigY = (std::cos(b) * y - std::sin(b) * w1) * scale;
        const Vec3 turned{std::sin(yaw) * bigZ + std::cos(yaw) * bigX, bigY,
                          std::cos(yaw) * bigZ - std::sin(yaw) * bigX};
        out[i] = {centre + k * turned, scale};
    }
}

// The ring figure's three groups of rings on the three-sphere.
struct RingGroup
{
    // Splits the unit radius between two circles, cos(tilt) in the xz plane and sin(tilt) in the
    // yw plane. At pi / 4 both are equally wide.
    float tilt;       // radians
    int rings;        // rings in the group
    sf::Color colour;
};

// The last two tilts add up to a quarter turn, so the wide circle of one group is as wide as the
// other circle of the next: cos 0.45 and sin 1.1208 are both about 0.90.
const RingGroup ringGroups[3] = {
    {pi / 4.0f, 6, sf::Color(255, 175, 60)},
    {0.45f, 3, sf::Color(255, 250, 235)},
    {1.1207964f, 3, sf::Color(255, 120, 50)},
};
const sf::Color ringDeep(140, 66, 8);
const sf::Color ringBright(255, 250, 235);

// Near parts of a ring glow in its own light tone, far parts sink to deep.
sf::Color ringDepthColour(const RingGroup& group, float w)
{
    // Ring points lie on the unit three-sphere, so w runs from -1 to 1 and t from 0 to 1. The fade
    // factor below then goes from 0.45 at the far side to 1 at the near side.
    const float t = clamp01((w + 1.0f) / 2.0f);
    const sf::Color base = lerpColor(group.colour, ringDeep, 0.6f);
    const sf::Color light = towardsColor(group.colour, ringBright, 0.55f);
    return fadeColor(lerpColor(base, light, t), 0.55f * t + 0.45f);
}

// One point of a ring after the 4D turns: position, perspective factor, w.
struct RingPoint
{
    Vec3 position;
    float scale;
    float w;
};

// Worked out once per figure and shared by all its ring points, so every point of one draw sees
// the same angles.
struct RingTurns
{
    float sigma, d, e, f, scale;  // radians, and the figure's world scale
    Vec3 centre;
};

RingPoint ringPoint(const RingTurns& turns, const RingGroup& group, int groupIndex, int ring, int step)
{
    // A ring is 48 steps: step 12 is a quarter turn, and step 48 comes back to step 0, which
    // closes the loop.
    const float phi = static_cast<float>(step) * 2.0f * pi / 48.0f;
    // Both angles advance together, which makes each ring a great circle. The offset keeps rings
    // apart: ring 2 of 6 in group 1 leads by 2 * 2 pi / 6 + 0.6, about 2.69 radians.
    const float psi = static_cast<float>(ring) * 2.0f * pi / static_cast<float>(group.rings) +
                      0.6f * static_cast<float>(groupIndex) + phi;
    const float x = std::cos(group.tilt) * std::sin(phi);
    const float y = std::sin(group.tilt) * std::cos(psi);
    const float z = std::cos(group.tilt) * std::cos(phi);
    const float w = std::sin(group.tilt) * std::sin(psi);
    const float z1 = std::cos(turns.d) * z - std::sin(turns.d) * w;
    const float w1 = std::sin(turns.d) * z + std::cos(turns.d) * w;
    const float x1 = std::cos(turns.e) * x - std::sin(turns.e) * y;
    const float y1 = std::sin(turns.e) * x + std::cos(turns.e) * y;
    // With w1 between -1 and 1 the divisor stays between 0.6 and 2.6, so the factor runs from
    // about 0.62 to 2.67 and never divides by zero.
    const float scale = 1.6f / (1.6f - w1);
    const float u = (std::cos(turns.f) * z1 - std::sin(turns.f) * x1) * scale;
    const float bigY = (std::cos(turns.f) * x1 + std::sin(turns.f) * z1) * scale;
    const float v = y1 * scale;
    const Vec3 turned{std::cos(turns.sigma) * u + std::sin(turns.sigma) * v, bigY,
                      std::cos(turns.sigma) * v - std::sin(turns.sigma) * u};
    return {turns.centre + turns.scale * turned, scale, w1};
}
}

// Width is in world units, but the number of copies follows from how many pixels it covers. The
// centre line is drawn at any width, so a distant line thins to one line instead of vanishing.
void Renderer::drawThickLine(Vec3 a, Vec3 b, sf::Color ca, sf::Color cb, float width, bool glow)
{
    // The camera's right and up axes are rows 0 and 1 of the view matrix.
    const Vec3 right{view[0], view[4], view[8]};
    const Vec3 up{view[1], view[5], view[9]};
    // One distance, taken at the midpoint, serves the whole line. The floor of 0.5 keeps the pixel
    // size from reaching zero when the eye sits on the line.
    const float distance = std::max(length((a + b) * 0.5f - eye), 0.5f);
    // World height of one pixel at that distance. With distance 10, projection[5] at 2 and a
    // viewport 1000 high, it is 20 / 2000 = 0.01.
    const float pixel = distance * 2.0f / (std::max(projection[5], 0.1f) * viewportHeight);
    // Half the width in pixels, rounded: width 0.06 over pixel 0.01 gives 3.5, cut to 3. The cap
    // limits one call to 1 + 3 * 6 = 19 lines, so a line very close to the eye stops growing
    // wider.
    const int rings = std::clamp(static_cast<int>(width / pixel * 0.5f + 0.5f), 0, 3);

    if (glow)
        addGlowLine(a, b, ca, cb);
    else
        addLine(a, b, ca, cb);

    // Rings of six thin copies around the centre line fake the width.
    for (int i = 1; i <= rings; ++i)
    {
        const float radius = static_cast<float>(i) * pixel * 0.8f;
        // Factors 0.55, 0.275 and about 0.18 from the inner ring outwards. Only glowing copies use
        // them; the others keep their full colour.
        const float fade = clamp01(0.55f / static_cast<float>(i));
        for (int j = 0; j < 6; ++j)
        {
            // The extra half radian per ring keeps copies of successive rings from lining up in
            // spokes.
            const float angle = static_cast<float>(j) * pi / 3.0f + 0.5f * static_cast<float>(i);
            const Vec3 offset = (right * std::cos(angle) + up * std::sin(angle)) * radius;
            if (glow)
                addGlowLine(a + offset, b + offset, alphaTimes(ca, fade), alphaTimes(cb, fade));
            else
                addLine(a + offset, b + offset, ca, cb);
        }
    }
}

void Renderer::drawEyes(const MeshLibrary& meshes, Vec3 centre, float forward, float spacing, float size,
                        float open, sf::Color pupil)
{
    // The base frame's local +z points at the camera.
    const float yaw = std::atan2(eye.x - centre.x, eye.z - centre.z);
    // The floor on the horizontal distance keeps the second argument above zero, so an eye
    // straight overhead gives a pitch just under a quarter turn.
    const float pitch = std::atan2(eye.y - centre.y, std::max(lengthXZ(eye - centre), 0.01f));
    const Mat4 base = modelMatrix(centre, {1.0f, 1.0f, 1.0f}, yaw, -pitch, 0.0f);

    for (float side : {-1.0f, 1.0f})
    {
        const Mat4 whitePart = modelMatrix({side * spacing, 0.0f, forward},
                                           {size, 1.2f * size * open, 0.6f * size}, 0.0f, 0.0f, 0.0f);
        drawLate(meshes.smallSphere, mul(base, whitePart), white);
        // The pupil sits 0.45 * size nearer the camera than the white, so it shows in front of it.
        // Its height stops shrinking at half open, so it stays visible when open is 0 and the
        // white is flat.
        const Mat4 pupilPart = modelMatrix({side * spacing, 0.0f, forward + 0.45f * size},
                                           {0.5f * size, 0.6f * size * std::max(open, 0.5f), 0.3f * size},
                                           0.0f, 0.0f, 0.0f);
        drawLate(meshes.smallSphere, mul(base, pupilPart), pupil);
    }
}

// Faces, edges and corner balls all read one projected vertex array, so they meet exactly. The
// seed picks only the face colours, and open goes on to the eyes.
void Renderer::drawHypercube(const MeshLibrary& meshes, Vec3 centre, float size, double time,
                             const FigureColours& colours, float phase, float alpha, int seed, float open)
{
    if (alpha <= 0.01f)
        return;
    CubeVertex vertex[16];
    projectHypercube(centre, size, time, phase, vertex);

    // 24 square faces, two per axis pair and per corner of the other two axes.
    const int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    const int faceAlpha = static_cast<int>(115.0f * alpha);
    for (int pair = 0; pair < 6; ++pair)
    {
        const int a = pairs[pair][0], b = pairs[pair][1];
        int others[2], count = 0;
        for (int axis = 0; axis < 4; ++axis)
            if (axis != a && axis != b)
                others[count++] = axis;
        for (int q = 0; q < 4; ++q)
        {
            // Bits a and b are clear in corner, so adding them cannot carry into another axis. For
            // axes 0 and 2 with q = 3 the fixed bits give 2 + 8 = 10, and the face is 10, 11, 15,
            // 14.
            const int corner = (q & 1) * (1 << others[0]) + ((q >> 1) & 1) * (1 << others[1]);
            // The key depends on the face and not on time, so a face keeps its colour from frame
            // to frame. Faces use 24 keys and seeds lie 41 apart, so no two seeds share a key.
            const sf::Color colour = hashColor(static_cast<unsigned>(41 * seed + 4 * pair + q), faceAlpha);
            if (colour.a == 0)
                continue;
            const Vec3 p0 = vertex[corner].position;
            const Vec3 pa = vertex[corner + (1 << a)].position;
            const Vec3 pab = vertex[corner + (1 << a) + (1 << b)].position;
            const Vec3 pb = vertex[corner + (1 << b)].position;
            addTriangle(p0, pa, pab, colour);
            addTriangle(p0, pab, pb, colour);
        }
    }

    // 32 edges: a wide dark line with a glowing one over it, near ends bright.
    const sf::Color edgeColour = fadeColor(colours.edge, alpha);
    for (int v = 0; v < 16; ++v)
    {
        for (int step : {1, 2, 4, 8})
        {
            // Takes each edge only from the end whose bit is clear; otherwise it would be drawn
            // twice. Vertex 5 skips steps 1 and 4 and leads to 7 and 13.
            if (v & step)
                continue;
            const CubeVertex& from = vertex[v];
            const CubeVertex& to = vertex[v + step];
            // Width follows the mean factor of both ends. For size 1 and factors 0.6 and 3 it is
            // 0.035 * 1.8 = 0.063, and the dark line beneath is 1.6 times that.
            const float e = 0.035f * size * (from.scale + to.scale) / 2.0f;
            drawThickLine(from.position, to.position, edgeColour, edgeColour, 1.6f * e, false);
            // Maps w from -1.6 to 1.6 onto deep to glow, with w = 0 halfway. Corners can reach 2
            // either way, so the clamp is needed.
            const sf::Color glowFrom = lerpColor(colours.deep, colours.glow, clamp01((from.w + 1.6f) / 3.2f));
            const sf::Color glowTo = lerpColor(colours.deep, colours.glow, clamp01((to.w + 1.6f) / 3.2f));
            drawThickLine(from.position, to.position, fadeColor(glowFrom, alpha), fadeColor(glowTo, alpha),
                          e, true);
        }
    }

    for (const CubeVertex& v : vertex)
    {
        const sf::Color colour = lerpColor(colours.deep, colours.vertex, clamp01((v.w + 1.0f) / 2.0f));
        drawMesh(meshes.smallSphere, placeUniform(v.position, 0.06f * size * v.scale),
                 fadeColor(colour, alpha), false);
    }
    // The eyes take no alpha and are drawn in solid colours, so they appear only once the figure
    // is more than half opaque instead of fading with it.
    if (alpha > 0.5f)
        drawEyes(meshes, centre, 0.6f * size, 0.24f * size, 0.17f * size, open, pupilColour);
}

// In a simplex every pair of corners is an edge and every three are a face, so the nested loops
// with rising indices visit 10 edges and 10 faces once each.
void Renderer::drawSimplex(const MeshLibrary& meshes, Vec3 centre, float size, double time, sf::Color main,
                           sf::Color edge, float yaw, float alpha, int seed)
{
    if (alpha <= 0.01f)
        return;
    SimplexVertex vertex[5];
    projectSimplex(centre, size, time, yaw, vertex);

    const int faceAlpha = static_cast<int>(125.0f * alpha);
    // Counts faces in loop order, 0 to 9, which gives each a steady colour key. The step of 17 per
    // seed leaves room for all ten.
    int face = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            for (int m = j + 1; m < 5; ++m, ++face)
            {
                const sf::Color colour = hashColor(static_cast<unsigned>(17 * seed + face), faceAlpha);
                if (colour.a > 0)
                    addTriangle(vertex[i].position, vertex[j].position, vertex[m].position, colour);
            }

    const sf::Color edgeColour = fadeColor(edge, alpha);
    const sf::Color glowColour = fadeColor(main, alpha);
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
        {
            const float e = 0.045f * size * (vertex[i].scale + vertex[j].scale) / 2.0f;
            drawThickLine(vertex[i].position, vertex[j].position, edgeColour, edgeColour, 1.6f * e, false);
            drawThickLine(vertex[i].position, vertex[j].position, glowColour, glowColour, e, true);
        }

    const sf::Color ball = fadeColor(towardsColor(main, white, 0.5f), alpha);
    for (const SimplexVertex& v : vertex)
        drawMesh(meshes.smallSphere, placeUniform(v.position, 0.08f * size * v.scale), ball, false);
    if (alpha > 0.5f)
        drawEyes(meshes, centre, 0.35f * size, 0.22f * size, 0.16f * size, 0.75f, pupilColour);
}

void Renderer::drawRingFigure(const MeshLibrary& meshes, Vec3 centre, float size, double time, float phase,
                              float alpha)
{
    if (alpha <= 0.01f)
        return;
    // Projecting the unit three-sphere from 1.6 away reaches at most 1.6 / sqrt(1.6 * 1.6 - 1) =
    // 1.6 / sqrt(1.56) from the centre. The inverse factor makes size the figure's outer radius.
    // The phase shifts only the final turn about the vertical.
    const RingTurns turns{clockAngle(0.1f * time + phase), clockAngle(0.41f * time), clockAngle(0.29f * time),
                          clockAngle(0.13f * time),
                          size * std::sqrt(1.56f) / 1.6f, centre};
    const float lineScale = 0.022f * size;
    // The wide line keeps one alpha all round the ring, while the glow over it dims with depth.
    const sf::Color wide(ringDeep.r, ringDeep.g, ringDeep.b, alphaByte(alpha));

    for (int g = 0; g < 3; ++g)
    {
        const RingGroup& group = ringGroups[g];
        for (int r = 0; r < group.rings; ++r)
        {
            // Each point is carried over as the start of the next segment, so a ring needs 49
            // point calculations, not 96.
            RingPoint previous = ringPoint(turns, group, g, r, 0);
            for (int i = 1; i <= 48; ++i)
            {
                const RingPoint point = ringPoint(turns, group, g, r, i);
                const float s = (previous.scale + point.scale) * lineScale / 2.0f;
                drawThickLine(previous.position, point.position, wide, wide, 1.5f * s, false);
                drawThickLine(previous.position, point.position,
                              fadeColor(ringDepthColour(group, previous.w), alpha),
                              fadeColor(ringDepthColour(group, point.w), alpha), s, true);
                previous = point;
            }
        }
    }

    // The core pulses by 8 percent about its size: for size 2 the scale moves between 0.368 and
    // 0.432.
    const float coreScale = 0.2f * size * (1.0f + 0.08f * clockSin(2.4f * time));
    drawMesh(meshes.sphere, placeUniform(centre, coreScale), sf::Color(255, 175, 60, alphaByte(0.35f * alpha)),
             false);
    drawMesh(meshes.sphere, placeUniform(centre, 1.02f * size), sf::Color(255, 200, 120, alphaByte(0.1f * alpha)),
             false);
    if (alpha > 0.5f)
        drawEyes(meshes, centre, 0.25f * size, 0.13f * size, 0.09f * size, 1.0f, pupilColour);
}

// The spin is an angle in radians and the parts turn at fixed multiples of it, some backwards, so
// one value drives the whole pattern.
void Renderer::drawMagicCircle(Vec3 centre, Vec3 normal, float radius, sf::Color colour, double spin, float alpha)
{
    // The turns of the rings, squares, ticks and spokes, each brought into one
    // turn while the spin is still a double.
    const float outerTurn = clockAngle(spin);
    const float tickTurn = clockAngle(-0.6 * spin);
    const float spokeTurn = clockAngle(1.4 * spin);
    const float squareTurns[2] = {clockAngle(0.8 * spin), clockAngle(-0.8 * spin)};

    // The circle's plane: u and v span it, perpendicular to the normal.
    const Vec3 n = normalize(normal);
    // Near the vertical the cross product with the up axis shrinks towards zero and gives no
    // usable direction, so the x axis stands in. A normal of (0, 1, 0) gives u = (1, 0, 0) and v =
    // (0, 0, 1).
    const Vec3 u = std::fabs(n.y) < 0.95f ? normalize(cross(n, {0.0f, 1.0f, 0.0f})) : Vec3{1.0f, 0.0f, 0.0f};
    const Vec3 v = cross(u, n);
    auto at = [&](float angle, float r) { return centre + u * (r * std::cos(angle)) + v * (r * std::sin(angle)); };

    const sf::Color main = fadeColor(colour, 0.95f * alpha);
    const sf::Color dim = fadeColor(colour, 0.55f * alpha);
    const sf::Color light = fadeColor(towardsColor(colour, white, 0.25f), alpha);
    const float big = radius;
    const float step = 2.0f * pi / 40.0f;

    // Five rings turning at their own speeds.
    for (int i = 0; i < 40; ++i)
    {
        // Both ends come from the index instead of a running sum, so the chords of 9 degrees join
        // and the last one ends at a full turn.
        const float a0 = static_cast<float>(i) * step;
        const float a1 = static_cast<float>(i + 1) * step;
        addLine(at(a0 + outerTurn, big), at(a1 + outerTurn, big), light, light);
        addLine(at(a0 + outerTurn, 1.02f * big), at(a1 + outerTurn, 1.02f * big), main, main);
        addGlowLine(at(a0 + outerTurn, 1.05f * big), at(a1 + outerTurn, 1.05f * big), dim, dim);
        // This ring shares the turn of the ticks, and the next one that of the spokes, so each
        // moves as one piece with them.
        addLine(at(a0 + tickTurn, 0.86f * big), at(a1 + tickTurn, 0.86f * big), main, main);
        addLine(at(a0 + spokeTurn, 0.42f * big), at(a1 + spokeTurn, 0.42f * big), dim, dim);
    }

    // Two squares turning against each other.
    for (int j = 0; j < 2; ++j)
    {
        // The second square starts 45 degrees on, so at spin 0 the two form an eight-pointed star.
        const float base = static_cast<float>(j) * pi / 4.0f + squareTurns[j];
        for (int k = 0; k < 4; ++k)
        {
            const float c0 = base + static_cast<float>(k) * pi / 2.0f;
            const float c1 = base + static_cast<float>(k + 1) * pi / 2.0f;
            addLine(at(c0, 0.8f * big), at(c1, 0.8f * big), main, main);
        }
    }

    // Ticks, every third one long, then six spokes.
    for (int k = 0; k < 24; ++k)
    {
        const float angle = static_cast<float>(k) * 2.0f * pi / 24.0f + tickTurn;
        // Eight ticks start at 0.62 and sixteen at 0.88 of the radius; all end at 0.98, just
        // inside the outer ring.
        const float inner = k % 3 == 0 ? 0.62f : 0.88f;
        addLine(at(angle, inner * big), at(angle, 0.98f * big), dim, main);
    }
    for (int l = 0; l < 6; ++l)
    {
        // Spokes end at 0.42, the radius of the inner ring, and fade from light near the centre to
        // dim where they meet it.
        const float angle = static_cast<float>(l) * pi / 3.0f + spokeTurn;
        addLine(at(angle, 0.1f * big), at(angle, 0.42f * big), light, dim);
    }
}
