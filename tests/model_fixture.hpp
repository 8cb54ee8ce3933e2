// A model drawer over a capturing renderer, with helpers that collect every
// draw of a model (opaque and translucent) and check where its meshes live.
#pragma once

#include "render/mesh.hpp"
#include "render/model_drawer.hpp"
#include "render/renderer.hpp"

#include <gtest/gtest.h>

#include <vector>

struct ModelFixture : ::testing::Test
{
    MeshLibrary meshes;
    Renderer renderer;
    ModelDrawer drawer;

    void SetUp() override
    {
        renderer.capturing = true;
        renderer.view = lookAt({0, 5, 10}, {0, 0, 0}, {0, 1, 0});
        renderer.eye = {0, 5, 10};
        renderer.beginFrame({0, 0, 960, 540}, 1.1f);
        drawer.renderer = &renderer;
        drawer.meshes = &meshes;
        drawer.time = 1.25f;
    }

    // Ends the pass and hands back everything it drew, emptying the capture.
    std::vector<CapturedDraw> collect()
    {
        renderer.endFrame();
        std::vector<CapturedDraw> draws = renderer.capture.draws;
        renderer.resetCapture();
        renderer.beginFrame({0, 0, 960, 540}, 1.1f);
        return draws;
    }

    // Whether the mesh is one of the library's shared meshes or cached shapes.
    bool ownedByLibrary(const Mesh* mesh) const
    {
        const Mesh* shared[] = {&meshes.cube, &meshes.sphere, &meshes.smallSphere, &meshes.cylinder,
                                &meshes.cone, &meshes.bipyramid, &meshes.torus, &meshes.disc,
                                &meshes.ring, &meshes.thinRing, &meshes.gear};
        for (const Mesh* candidate : shared)
            if (candidate == mesh)
                return true;
        for (const auto& entry : meshes.cache)
            if (&entry.second == mesh)
                return true;
        return false;
    }

    void expectLibraryMeshes(const std::vector<CapturedDraw>& draws)
    {
        for (const CapturedDraw& draw : draws)
            EXPECT_TRUE(ownedByLibrary(draw.mesh));
    }

    static int countMesh(const std::vector<CapturedDraw>& draws, const Mesh& mesh)
    {
        int n = 0;
        for (const CapturedDraw& draw : draws)
            n += draw.mesh == &mesh ? 1 : 0;
        return n;
    }
};

inline Vec3 translationOf(const Mat4& m)
{
    return {m[12], m[13], m[14]};
}
