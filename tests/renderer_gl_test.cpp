// Draws a small scene with real OpenGL into an off-screen image (run under
// xvfb-run) and checks a few pixels, so a broken GL state fails a test.
#include "render/renderer.hpp"
#include "core/sfml_compat.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>

namespace
{
const unsigned width = 200;
const unsigned height = 150;

// The image pixel a world point lands on (image row 0 is the top).
sf::Vector2u pixelOf(const Renderer& renderer, Vec3 point)
{
    const Mat4 clip = mul(renderer.projection, renderer.view);
    const float x = clip[0] * point.x + clip[4] * point.y + clip[8] * point.z + clip[12];
    const float y = clip[1] * point.x + clip[5] * point.y + clip[9] * point.z + clip[13];
    const float w = clip[3] * point.x + clip[7] * point.y + clip[11] * point.z + clip[15];
    return {static_cast<unsigned>((x / w + 1.0f) / 2.0f * width),
            static_cast<unsigned>((1.0f - y / w) / 2.0f * height)};
}
}

TEST(RendererGl, LitFoggedCubeAndTranslucentSphere)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; run under xvfb-run";
    sf::RenderTexture target;
    ASSERT_TRUE(compat::makeRenderTexture(target, width, height, sf::ContextSettings(24)));
    ASSERT_TRUE(target.setActive(true));
    target.clear(sf::Color::Black);

    MeshLibrary meshes;
    Renderer renderer;
    renderer.eye = {0, 0, 6};
    renderer.view = lookAt(renderer.eye, {0, 0, 0}, {0, 1, 0});
    renderer.fogColour = sf::Color(40, 60, 250);
    renderer.fogStart = 10.0f;
    renderer.fogEnd = 40.0f;

    // A near red cube showing its +z face, a green one behind it drawn later
    // (the depth test must keep the red), a far red cube half in fog, and a
    // translucent white sphere over the black background.
    const Vec3 nearCube{-1, 0, 0}, farCube{8, 0, -19}, sphere{1, -1.2f, 1};
    renderer.beginFrame({0, 0, static_cast<int>(width), static_cast<int>(height)}, 1.0f);
    renderer.drawMesh(meshes.cube, modelMatrix(nearCube, {1.5f, 1.5f, 1.5f}, 0, 0, 0), sf::Color(220, 40, 40), true);
    renderer.drawMesh(meshes.cube, modelMatrix({-1, 0, -3}, {2.5f, 2.5f, 2.5f}, 0, 0, 0), sf::Color(40, 220, 40), true);
    renderer.drawMesh(meshes.cube, modelMatrix(farCube, {3, 3, 3}, 0.5f, 0.4f, 0), sf::Color(220, 40, 40), true);
    renderer.drawMesh(meshes.sphere, modelMatrix(sphere, {0.5f, 0.5f, 0.5f}, 0, 0, 0), sf::Color(255, 255, 255, 128), false);
    renderer.endFrame();

    // The pass leaves GL ready for 2D drawing.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_FOG));

    target.display();
    const sf::Image image = target.getTexture().copyToImage();

    const sf::Color outside = compat::getPixel(image, 3, 3);
    EXPECT_EQ(outside, sf::Color::Black);

    const sf::Vector2u nearPixel = pixelOf(renderer, nearCube);
    const sf::Color red = compat::getPixel(image, nearPixel.x, nearPixel.y);
    // Ambient 0.45 plus the light's 0.75 at a slant of 0.26 on the +z face: 142.
    EXPECT_GT(red.r, 125) << "lit cube";
    EXPECT_LT(red.r, 160) << "lit cube";
    EXPECT_LT(red.g, 60) << "the cube behind must stay hidden";
    EXPECT_LT(red.b, 60) << "no fog this near";

    const sf::Vector2u farPixel = pixelOf(renderer, farCube);
    const sf::Color fogged = compat::getPixel(image, farPixel.x, farPixel.y);
    EXPECT_GT(fogged.r, 50) << "the cube still shows through the fog";
    EXPECT_GT(fogged.b, 90) << "fog tint";

    const sf::Vector2u spherePixel = pixelOf(renderer, sphere);
    const sf::Color blended = compat::getPixel(image, spherePixel.x, spherePixel.y);
    for (std::uint8_t channel : {blended.r, blended.g, blended.b})
    {
        EXPECT_GT(channel, 110) << "half-transparent white over black";
        EXPECT_LT(channel, 150) << "half-transparent white over black";
    }
}
