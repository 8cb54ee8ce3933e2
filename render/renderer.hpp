// The fixed-function 3D renderer: opaque meshes drawn at once, translucent ones
// queued and drawn far to near, line and figure-face batches, and a late list
// drawn on top. It is the only code that talks to OpenGL for 3D, and only in
// beginFrame, the draw calls and endFrame; in capture mode it records every
// draw instead, so figures and model drawers can be tested without a GPU.
#pragma once

#include "render/colour.hpp"
#include "render/math.hpp"
#include "render/mesh.hpp"

#include <array>
#include <utility>
#include <vector>

// A rectangle of the current render target in pixels, as glViewport takes it.
struct Viewport
{
    int left = 0;    // pixels from the left edge
    int top = 0;     // passed to glViewport as its y
    int width = 0;   // pixels
    int height = 0;  // pixels
};

// One queued mesh draw. The mesh is held by pointer so items can be sorted,
// and it must belong to the MeshLibrary: only library meshes live through
// the whole pass.
struct DrawItem
{
    const Mesh* mesh = nullptr;  // owned by the MeshLibrary
    Mat4 model;                  // placement, copied at submission
    sf::Color colour;            // alpha 1..254 for the translucent queue
    bool lit = true;             // lit by the light, else flat colour
    float distance = 0.0f;       // world units from the eye, the sort key
};

// Which path a draw took: drawn at once, through the far-to-near translucent
// queue, or through the late list on top of everything.
enum class DrawQueue
{
    Opaque,
    Translucent,
    Late,
};

// One draw recorded in capture mode, in the order the GL draws would happen.
struct CapturedDraw
{
    const Mesh* mesh = nullptr;
    Mat4 model;
    sf::Color colour;
    bool lit = true;
    DrawQueue queue = DrawQueue::Opaque;
};

// A flat vertex batch: 3 position floats and 4 colour floats (0..1) per vertex.
struct VertexBatch
{
    std::vector<float> positions;
    std::vector<float> colours;
};

// What capture mode recorded since the last resetCapture: every mesh draw,
// and every batch endFrame would have drawn, in submission order.
struct Capture
{
    std::vector<CapturedDraw> draws;
    VertexBatch triangles;  // figure faces after the far-to-near sort
    VertexBatch lines;      // alpha-blended lines
    VertexBatch glowLines;  // additive lines
};

// The colour set of a hypercube figure.
struct FigureColours
{
    sf::Color glow;    // glowing edges on the near side
    sf::Color deep;    // glowing edges and vertices on the far side
    sf::Color edge;    // the wide edge lines
    sf::Color vertex;  // vertices on the near side
};

FigureColours defaultFigureColours();

struct Renderer
{
    Mat4 projection;                                     // of the current pass
    Mat4 view;                                           // written by the camera code
    Vec3 eye;                                            // camera position, world units
    sf::Color fogColour = sf::Color(150, 200, 255, 255);
    float fogStart = 30.0f;                              // world units
    float fogEnd = 90.0f;                                // world units
    Vec3 lightDir = normalize({-0.4f, 1.0f, 0.3f});      // towards the light
    float ambient = 0.45f;                               // light-model ambient level
    std::vector<DrawItem> queue;                         // translucent meshes of the pass
    std::vector<DrawItem> lateList;                      // drawn last, opaque
    float darken = 0.0f;                                 // 0..1, darkening of lit meshes
    std::vector<float> glowLinePositions;                // additive lines, 2 vertices each
    std::vector<float> glowLineColours;
    std::vector<float> linePositions;                    // alpha-blended lines
    std::vector<float> lineColours;
    std::vector<float> trianglePositions;                // translucent figure faces
    std::vector<float> triangleColours;
    float viewportHeight = 540.0f;                       // pixels, at least 1

    bool capturing = false;                              // record draws instead of GL calls
    Capture capture;                                     // what capture mode recorded
    bool viewCulling = true;                             // culling passes skip meshes out of view; tests turn it off to compare

    // Starts a 3D pass: viewport, projection, light, fog and every GL state
    // the pass relies on (the context may have been re-created since). A
    // culling pass drops every mesh draw that lies wholly outside the view,
    // the same way whether it is drawn or captured.
    void beginFrame(Viewport viewport, float fovY, bool culling = false);
    // Alpha 0 draws nothing, 255 draws now, anything else is queued.
    void drawMesh(const Mesh& mesh, const Mat4& model, sf::Color colour, bool lit);
    void drawNow(const Mesh& mesh, const Mat4& model, sf::Color colour, bool lit);
    // Queues an opaque lit mesh drawn after everything translucent.
    void drawLate(const Mesh& mesh, const Mat4& model, sf::Color colour);
    void addLine(Vec3 a, Vec3 b, sf::Color ca, sf::Color cb);
    void addGlowLine(Vec3 a, Vec3 b, sf::Color ca, sf::Color cb);
    // Adds one translucent face to the figure-face batch.
    void addTriangle(Vec3 a, Vec3 b, Vec3 c, sf::Color colour);
    // Draws the queues and batches and leaves the GL state clean for 2D.
    void endFrame();
    // Orders the figure-face batch far to near, keeping batch order on ties.
    void sortTriangles();
    // The GL current colour of a mesh draw: channels over 255, lit ones darkened.
    std::array<float, 4> meshColour(sf::Color colour, bool lit) const;
    // Empties the capture record, keeping its capacity.
    void resetCapture();
    // Whether the mesh placed by model lies wholly outside the pass's view
    // volume, with a margin: true only when no part of it can show.
    bool outsideView(const Mesh& mesh, const Mat4& model) const;

    // Figures (render/figures.cpp): lines, eyes, the 4D figures, magic circles.
    void drawThickLine(Vec3 a, Vec3 b, sf::Color ca, sf::Color cb, float width, bool glow);
    void drawEyes(const MeshLibrary& meshes, Vec3 centre, float forward, float spacing, float size,
                  float open, sf::Color pupil);
    void drawHypercube(const MeshLibrary& meshes, Vec3 centre, float size, double time,
                       const FigureColours& colours, float phase, float alpha, int seed, float open);
    void drawSimplex(const MeshLibrary& meshes, Vec3 centre, float size, double time, sf::Color main,
                     sf::Color edge, float yaw, float alpha, int seed);
    void drawRingFigure(const MeshLibrary& meshes, Vec3 centre, float size, double time, float phase,
                        float alpha);
    void drawMagicCircle(Vec3 centre, Vec3 normal, float radius, sf::Color colour, double spin, float alpha);

private:
    void issueDraw(const Mesh& mesh, const Mat4& model, sf::Color colour, bool lit, DrawQueue path);
    bool culled(const Mesh& mesh, const Mat4& model);
    void takeViewPlanes();
    void drawBatch(std::vector<float>& positions, std::vector<float>& colours, bool additive,
                   bool triangles);

    bool culling = false;                             // this pass culls (beginFrame)
    std::array<std::array<float, 4>, 6> viewPlanes{}; // of projection * view, inside is positive
    Mat4 planesView;                                  // the view the planes were taken from
    std::vector<std::pair<float, int>> triangleKeys;  // sort scratch, keeps its capacity
    std::vector<float> sortedPositions;               // sort scratch
    std::vector<float> sortedColours;                 // sort scratch
};
