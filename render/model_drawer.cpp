// The model drawer's shared pieces: era colours, placing one part in
// world space or on a parent matrix, the blob shadow and a pair of eyes.
// Heroes, stage models and props live in their own files.
#include "render/model_drawer.hpp"

#include "render/mesh.hpp"
#include "render/renderer.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cstdint>

sf::Color eraColour(int era, int n)
{
    const Era& row = eraTable()[static_cast<std::size_t>(std::clamp(era, 0, eraCount - 1))];
    return toColour(row.colours[static_cast<std::size_t>(std::clamp(n, 0, 5))]);
}

void ModelDrawer::part(const Mesh& mesh, Vec3 position, Vec3 scale, sf::Color colour, bool lit, float yaw,
                       float pitch, float roll) const
{
    renderer->drawMesh(mesh, modelMatrix(position, scale, yaw, pitch, roll), colour, lit);
}

void ModelDrawer::partOn(const Mat4& parent, const Mesh& mesh, Vec3 position, Vec3 scale, sf::Color colour,
                         bool lit, float yaw, float pitch, float roll) const
{
    renderer->drawMesh(mesh, mul(parent, modelMatrix(position, scale, yaw, pitch, roll)), colour, lit);
}

void ModelDrawer::drawShadow(Vec3 position, float size, float alpha) const
{
    // No clamping: callers pass 0..1.
    const auto alphaByte = static_cast<std::uint8_t>(static_cast<int>(alpha * 255.0f));
    part(meshes->disc, {position.x, position.y + 0.03f, position.z}, {size, 1.0f, size},
         sf::Color(0, 0, 0, alphaByte), false);
}

void ModelDrawer::drawFaceEyes(const Mat4& parent, Vec3 centre, float spacing, float size, sf::Color white,
                               sf::Color pupil) const
{
    for (int side = -1; side <= 1; side += 2)
    {
        const float x = centre.x + static_cast<float>(side) * spacing;
        partOn(parent, meshes->smallSphere, {x, centre.y, centre.z}, {size, 1.2f * size, 0.6f * size}, white,
               true);
        partOn(parent, meshes->smallSphere, {x, centre.y, centre.z + 0.45f * size},
               {0.5f * size, 0.6f * size, 0.3f * size}, pupil, true);
    }
}
