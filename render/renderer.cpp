// The renderer's pass: beginFrame sets every GL state the 3D pass uses, draws
// go out at once or into the translucent queue, and endFrame draws the queue,
// the batches and the late list, then leaves GL clean for the 2D overlays.
// Capture mode runs the same logic and records the draws instead.
#include "render/renderer.hpp"

#include <SFML/OpenGL.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// Each vertex adds three floats to positions and four to colours, and both arrays must grow
// together: drawBatch takes the vertex count from positions alone, and sortTriangles cuts 9 and 12
// floats per triangle with one index.
void pushVertex(std::vector<float>& positions, std::vector<float>& colours, Vec3 p, sf::Color c)
{
    positions.insert(positions.end(), {p.x, p.y, p.z});
    colours.insert(colours.end(), {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f});
}

void appendBatch(VertexBatch& target, const std::vector<float>& positions, const std::vector<float>& colours)
{
    target.positions.insert(target.positions.end(), positions.begin(), positions.end());
    target.colours.insert(target.colours.end(), colours.begin(), colours.end());
}

// Column-major projection looking down -z: element 11 puts -z into w, so a point at z = -0.2 gets
// depth -1 and one at z = -260 gets 1. fovY is the vertical angle, so only x is divided by the
// aspect.
Mat4 perspective(float fovY, float aspect)
{
    const float nearPlane = 0.2f;
    const float farPlane = 260.0f;
    const float f = 1.0f / std::tan(fovY / 2.0f);
    Mat4 result;
    result.m.fill(0.0f);
    result[0] = f / aspect;
    result[5] = f;
    result[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    result[11] = -1.0f;
    result[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    return result;
}

// The fixed state of a pass: depth, culling, shading and client arrays.
void setPassState(Viewport viewport)
{
    glViewport(viewport.left, viewport.top, viewport.width, viewport.height);
    // glClear obeys the depth mask, so depth writes must be on before it. The colour buffer is not
    // cleared, so what was drawn earlier stays behind the scene.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Model matrices can carry a different scale per axis, which changes the length of the
    // normals; without this the lighting would come out too bright or too dark.
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
}

// One directional light fixed in world space (given while the modelview
// matrix holds the view) and a slightly blue ambient.
void setLight(Vec3 lightDir, float ambient)
{
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat position[4] = {lightDir.x, lightDir.y, lightDir.z, 0.0f};
    const GLfloat diffuse[4] = {0.75f, 0.73f, 0.68f, 1.0f};
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    const GLfloat sceneAmbient[4] = {ambient, ambient, 1.08f * ambient, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}

void setFog(sf::Color colour, float start, float end)
{
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    const GLfloat fog[4] = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, fog);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
}

// Has to run before setLight. It leaves the modelview matrix selected, because glMeshDraw and
// glBatch load theirs without choosing a mode.
void loadPassMatrices(const Mat4& projection, const Mat4& view)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.data());
}

std::array<float, 4> colourOf(sf::Color colour, bool lit, float darken)
{
    const float k = lit ? 1.0f - darken : 1.0f;
    return {colour.r / 255.0f * k, colour.g / 255.0f * k, colour.b / 255.0f * k, colour.a / 255.0f};
}

void glMeshDraw(const Mesh& mesh, const Mat4& view, const Mat4& model, const std::array<float, 4>& colour, bool lit)
{
    glLoadMatrixf(mul(view, model).data());
    if (lit)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    glColor4f(colour[0], colour[1], colour[2], colour[3]);
    if (mesh.positions.empty())
        return;
    glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount());
}

// Translucent meshes go without depth writes, pulled slightly towards the
// viewer so a glow lying on an opaque surface wins against it.
void beginQueuedState()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
}

void endQueuedState()
{
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

// The vertices are already in world space, so the view alone is loaded. A batch has colours but no
// normals, so the client arrays are swapped here and swapped back at the end: the late meshes need
// the normal array and depth writes again. Additive blending makes overlapping glow lines add up.
void glBatch(const float* positions, const float* colours, std::size_t vertexCount, const Mat4& view,
             bool additive, bool triangles)
{
    glLoadMatrixf(view.data());
    glDisable(GL_LIGHTING);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glDrawArrays(triangles ? GL_TRIANGLES : GL_LINES, 0, static_cast<GLsizei>(vertexCount));
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Leaves GL clean for the 2D overlays.
void finishPassState()
{
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_NORMALIZE);
    glDisableClientState(GL_NORMAL_ARRAY);
    // The current colour outlives the pass and could tint the overlays if it were not set back to
    // white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
}

FigureColours defaultFigureColours()
{
    return {sf::Color(255, 70, 35), sf::Color(255, 160, 100), sf::Color(120, 18, 8), sf::Color(255, 210, 190)};
}

// The view, light and fog must be set before this call, because the planes and the GL state are
// taken from them here. Only the translucent queue is emptied: lines, triangles and late meshes
// added earlier are still drawn by the next endFrame. Capture mode leaves before the first GL
// call.
void Renderer::beginFrame(Viewport viewport, float fovY, bool cullingPass)
{
    // A height under 2 counts as 1, so a viewport of height 0 causes no division by zero in the
    // aspect.
    viewportHeight = viewport.height < 2 ? 1.0f : static_cast<float>(viewport.height);
    projection = perspective(fovY, static_cast<float>(viewport.width) / viewportHeight);
    queue.clear();
    culling = cullingPass;
    takeViewPlanes();
    if (capturing)
        return;

    setPassState(viewport);
    loadPassMatrices(projection, view);
    setLight(lightDir, ambient);
    setFog(fogColour, fogStart, fogEnd);
}

// Alpha decides the route: 0 is dropped, 255 goes out at once, and 1 to 254 waits for endFrame.
// The queue keeps the mesh's address, so the mesh must live until then. The matrix's translation,
// elements 12 to 14, stands for the whole mesh when its distance is taken.
void Renderer::drawMesh(const Mesh& mesh, const Mat4& model, sf::Color colour, bool lit)
{
    if (colour.a == 0 || culled(mesh, model))
        return;
    if (colour.a == 255)
    {
        issueDraw(mesh, model, colour, lit, DrawQueue::Opaque);
        return;
    }
    const Vec3 position{model[12], model[13], model[14]};
    queue.push_back(DrawItem{&mesh, model, colour, lit, length(position - eye)});
}

// Skips both the alpha test and the queue. setPassState leaves blending off, so an alpha under 255
// shows as solid unless the caller turns blending on first.
void Renderer::drawNow(const Mesh& mesh, const Mat4& model, sf::Color colour, bool lit)
{
    if (culled(mesh, model))
        return;
    issueDraw(mesh, model, colour, lit, DrawQueue::Opaque);
}

std::array<float, 4> Renderer::meshColour(sf::Color colour, bool lit) const
{
    return colourOf(colour, lit, darken);
}

// Opaque, queued and late meshes all leave through here. A capture records the colour as given,
// before darken is applied, and it is the only user of path.
void Renderer::issueDraw(const Mesh& mesh, const Mat4& model, sf::Color colour, bool lit, DrawQueue path)
{
    if (capturing)
    {
        capture.draws.push_back(CapturedDraw{&mesh, model, colour, lit, path});
        return;
    }
    glMeshDraw(mesh, view, model, meshColour(colour, lit), lit);
}

// Culling is decided when the mesh is added, not when it is drawn. The distance is 0 because the
// late list is never sorted; it is drawn in the order it was filled.
void Renderer::drawLate(const Mesh& mesh, const Mat4& model, sf::Color colour)
{
    if (culled(mesh, model))
        return;
    lateList.push_back(DrawItem{&mesh, model, colour, true, 0.0f});
}

void Renderer::addLine(Vec3 a, Vec3 b, sf::Color ca, sf::Color cb)
{
    pushVertex(linePositions, lineColours, a, ca);
    pushVertex(linePositions, lineColours, b, cb);
}

void Renderer::addGlowLine(Vec3 a, Vec3 b, sf::Color ca, sf::Color cb)
{
    pushVertex(glowLinePositions, glowLineColours, a, ca);
    pushVertex(glowLinePositions, glowLineColours, b, cb);
}

void Renderer::addTriangle(Vec3 a, Vec3 b, Vec3 c, sf::Color colour)
{
    pushVertex(trianglePositions, triangleColours, a, colour);
    pushVertex(trianglePositions, triangleColours, b, colour);
    pushVertex(trianglePositions, triangleColours, c, colour);
}

// The order matters: opaque meshes have already filled the depth buffer, so they hide the queued
// meshes and batches behind them, and blending needs the far ones first. std::sort may swap items
// at equal distance.
void Renderer::endFrame()
{
    // Translucent meshes far to near.
    std::sort(queue.begin(), queue.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    if (!capturing)
        beginQueuedState();
    for (const DrawItem& item : queue)
        issueDraw(*item.mesh, item.model, item.colour, item.lit, DrawQueue::Translucent);
    if (!capturing)
        endQueuedState();
    queue.clear();

    // Figure faces and lines: seen from both sides, hidden by opaque geometry
    // but never hiding each other.
    sortTriangles();
    if (!capturing)
        glDisable(GL_CULL_FACE);
    drawBatch(trianglePositions, triangleColours, false, true);
    drawBatch(linePositions, lineColours, false, false);
    drawBatch(glowLinePositions, glowLineColours, true, false);
    if (!capturing)
    {
        // Late meshes need back-face culling on and blending off again. Nothing translucent wrote
        // depth, so of all that came before only solid meshes can hide them.
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
    }

    // The late list stays solid on top of everything translucent.
    for (const DrawItem& item : lateList)
        issueDraw(*item.mesh, item.model, item.colour, true, DrawQueue::Late);
    lateList.clear();

    culling = false;
    if (!capturing)
        finishPassState();
}

// Both routes empty the buffers, so vertices must be added again for each frame, and an empty
// batch leaves the GL state untouched. Clearing comes after glBatch because GL reads the arrays
// during the draw call.
void Renderer::drawBatch(std::vector<float>& positions, std::vector<float>& colours, bool additive,
                         bool triangles)
{
    if (positions.empty())
        return;
    if (capturing)
    {
        VertexBatch& target = triangles ? capture.triangles : (additive ? capture.glowLines : capture.lines);
        appendBatch(target, positions, colours);
        positions.clear();
        colours.clear();
        return;
    }

    glBatch(positions.data(), colours.data(), positions.size() / 3, view, additive, triangles);
    positions.clear();
    colours.clear();
}

void Renderer::sortTriangles()
{
    const int count = static_cast<int>(trianglePositions.size() / 9);
    if (count < 2)
        return;

    // Key (-d^2, index): far triangles first, equal distances in batch order.
    triangleKeys.clear();
    for (int i = 0; i < count; ++i)
    {
        const float* p = &trianglePositions[9 * static_cast<std::size_t>(i)];
        const Vec3 centroid{(p[0] + p[3] + p[6]) / 3.0f, (p[1] + p[4] + p[7]) / 3.0f,
                            (p[2] + p[5] + p[8]) / 3.0f};
        const Vec3 d = centroid - eye;
        // Squared distance sorts the same as distance and needs no root. Distances 2 and 5 give
        // keys -4 and -25, so the ascending sort puts the triangle at 5 first.
        triangleKeys.emplace_back(-dot(d, d), i);
    }
    std::sort(triangleKeys.begin(), triangleKeys.end());

    sortedPositions.clear();
    sortedColours.clear();
    for (const auto& key : triangleKeys)
    {
        const auto first = static_cast<std::size_t>(key.second);
        sortedPositions.insert(sortedPositions.end(), trianglePositions.begin() + 9 * first,
                               trianglePositions.begin() + 9 * (first + 1));
        sortedColours.insert(sortedColours.end(), triangleColours.begin() + 12 * first,
                             triangleColours.begin() + 12 * (first + 1));
    }
    std::copy(sortedPositions.begin(), sortedPositions.end(), trianglePositions.begin());
    std::copy(sortedColours.begin(), sortedColours.end(), triangleColours.begin());
}

// issueDraw and drawBatch only append to the capture, so draws pile up over several frames until
// this runs.
void Renderer::resetCapture()
{
    capture.draws.clear();
    capture.triangles.positions.clear();
    capture.triangles.colours.clear();
    capture.lines.positions.clear();
    capture.lines.colours.clear();
    capture.glowLines.positions.clear();
    capture.glowLines.colours.clear();
}

// The six planes of the view volume from the rows of projection * view
// (Gribb and Hartmann), scaled to unit normals so a plane value is a
// distance in world units.
void Renderer::takeViewPlanes()
{
    planesView = view;
    const Mat4 clip = mul(projection, view);
    const auto row = [&clip](int r) { return std::array<float, 4>{clip[r], clip[4 + r], clip[8 + r], clip[12 + r]}; };
    const std::array<float, 4> w = row(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const std::array<float, 4> a = row(axis);
        for (int side = 0; side < 2; ++side)
        {
            // A visible point has -w <= x <= w, so w + x and w - x are both at least 0. The same
            // for y and z gives the planes in the order left, right, bottom, top, near, far, each
            // positive on the inside.
            const float sign = side == 0 ? 1.0f : -1.0f;
            std::array<float, 4>& plane = viewPlanes[static_cast<std::size_t>(2 * axis + side)];
            for (std::size_t k = 0; k < 4; ++k)
                plane[k] = w[k] + sign * a[k];
            const float norm = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
            if (norm > 0.0f)
                for (float& value : plane)
                    value /= norm;
        }
    }
}

bool Renderer::outsideView(const Mesh& mesh, const Mat4& model) const
{
    // The mesh's bounding sphere about its origin, grown by the largest axis
    // scale of the placement, plus a margin against rounding: a sphere wholly
    // behind one plane cannot put a single pixel on screen.
    const float margin = 0.5f;
    const auto axisLength = [&model](int column)
    {
        return std::sqrt(model[column] * model[column] + model[column + 1] * model[column + 1] +
                         model[column + 2] * model[column + 2]);
    };
    // The longest matrix column is the largest axis scale. Scales of 0.6, 0.12 and 0.6 with a mesh
    // radius of 1 give a test radius of 0.612 + 0.5 = 1.112.
    const float scale = std::max({axisLength(0), axisLength(4), axisLength(8)});
    const float radius = 1.02f * mesh.radius * scale + margin;
    for (const std::array<float, 4>& plane : viewPlanes)
        if (plane[0] * model[12] + plane[1] * model[13] + plane[2] * model[14] + plane[3] < -radius)
            return true;
    // This means only that the mesh may be visible: a sphere past a corner of the volume can be
    // outside without being wholly behind one plane.
    return false;
}

// The renderer's one culling decision, taken before a draw is either sent to
// GL or captured, so both modes keep the same draws.
bool Renderer::culled(const Mesh& mesh, const Mat4& model)
{
    if (!culling || !viewCulling)
        return false;
    // The view may change during a pass, so the planes are rebuilt as soon as it differs from the
    // one they were made with.
    if (planesView.m != view.m)
        takeViewPlanes();
    return outsideView(mesh, model);
}
