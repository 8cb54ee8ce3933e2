// A frame of 2,000 mesh draws, half of them translucent, through the renderer:
// in capture mode (the CPU side alone), with OpenGL into an off-screen target
// without and with the 4x antialiasing a scenario run's image has (the GL ones
// need a display; run under xvfb-run).
#include "render/renderer.hpp"
#include "core/sfml_compat.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>

namespace
{
struct Scene
{
    std::vector<const Mesh*> meshes;
    std::vector<Mat4> models;
    std::vector<sf::Color> colours;
};

// 2,000 placements on a grid in front of the camera; every other one translucent.
Scene buildScene(const MeshLibrary& library)
{
    const Mesh* shapes[] = {&library.cube, &library.sphere, &library.cylinder, &library.smallSphere};
    Scene scene;
    for (int i = 0; i < 2000; ++i)
    {
        const float x = static_cast<float>(i % 40) - 20.0f;
        const float z = -5.0f - static_cast<float>(i / 40) * 1.5f;
        scene.meshes.push_back(shapes[i % 4]);
        scene.models.push_back(modelMatrix({x, static_cast<float>(i % 7) * 0.3f, z}, {0.6f, 0.6f, 0.6f},
                                           0.1f * static_cast<float>(i % 13), 0.0f, 0.0f));
        const std::uint8_t alpha = i % 2 == 0 ? 255 : 128;
        scene.colours.emplace_back(static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 91), 180, alpha);
    }
    return scene;
}

void drawScene(Renderer& renderer, const Scene& scene)
{
    renderer.beginFrame({0, 0, 1280, 720}, 1.1f);
    for (std::size_t i = 0; i < scene.meshes.size(); ++i)
        renderer.drawMesh(*scene.meshes[i], scene.models[i], scene.colours[i], i % 3 != 0);
    renderer.endFrame();
}

void setCamera(Renderer& renderer)
{
    renderer.eye = {0, 6, 10};
    renderer.view = lookAt(renderer.eye, {0, 0, -30}, {0, 1, 0});
}
}

static void BM_RendererCapture2000(benchmark::State& state)
{
    const MeshLibrary library;
    const Scene scene = buildScene(library);
    Renderer renderer;
    renderer.capturing = true;
    setCamera(renderer);
    for (auto _ : state)
    {
        renderer.resetCapture();
        drawScene(renderer, scene);
        benchmark::DoNotOptimize(renderer.capture.draws.data());
    }
}
BENCHMARK(BM_RendererCapture2000)->Unit(benchmark::kMicrosecond);

namespace
{
// Draws the scene with GL into a 1280x720 target of the given antialiasing
// level.
void drawWithGl(benchmark::State& state, unsigned antialiasing)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("no display; run under xvfb-run");
        return;
    }
    sf::RenderTexture target;
    if (!compat::makeRenderTexture(target, 1280, 720, sf::ContextSettings(24, 0, antialiasing, 1, 1)) ||
        !target.setActive(true))
    {
        state.SkipWithError("no GL context");
        return;
    }
    const MeshLibrary library;
    const Scene scene = buildScene(library);
    Renderer renderer;
    setCamera(renderer);
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        drawScene(renderer, scene);
        // display() resolves the antialiased image into the texture, as a
        // saved frame does.
        target.display();
        glFinish();
    }
}
}

static void BM_RendererGl2000(benchmark::State& state)
{
    drawWithGl(state, 0);
}
BENCHMARK(BM_RendererGl2000)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_RendererGl2000Antialiased4x(benchmark::State& state)
{
    drawWithGl(state, 4);
}
BENCHMARK(BM_RendererGl2000Antialiased4x)->Unit(benchmark::kMillisecond)->UseRealTime();
