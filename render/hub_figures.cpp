// The hub's own sights in the world pass: the watchers orbiting the plaza,
// the great watcher and the presence above it, and the Loom landmark out past
// the unfinished balcony (its sign, pillar ring, lamps, gate and Multi-Stone).
#include "core/game.hpp"

#include "render/colour.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

const float pi = std::numbers::pi_v<float>;
const sf::Color loomBlue(70, 150, 255);
const sf::Color paleLight(200, 230, 255);
const sf::Color gateWood(150, 120, 80);
const sf::Color pillarStone(28, 30, 48);

const FigureColours warmSet{sf::Color(255, 140, 40), sf::Color(255, 215, 120), sf::Color(150, 62, 12),
                            sf::Color(255, 236, 190)};
const FigureColours goldSet{sf::Color(255, 175, 50), sf::Color(255, 230, 150), sf::Color(140, 80, 10),
                            sf::Color(255, 245, 210)};

float orbitAngle(int i, float t)
{
    const float direction = i % 2 == 1 ? 1.0f : -1.0f;
    return direction * t * (0.035f + 0.008f * static_cast<float>(i)) + static_cast<float>(i) * 2.0f * pi / 6.0f + 0.3f;
}

sf::Uint8 byteOf(float value)
{
    return static_cast<sf::Uint8>(static_cast<int>(std::clamp(value, 0.0f, 255.0f)));
}

} // namespace

Vec3 ZentTimewheel::hubFigurePosition(int i) const
{
    const float r = 13.0f + 3.0f * static_cast<float>(i % 3);
    const float a = orbitAngle(i, time);
    return {r * std::sin(a), 2.6f + 0.35f * static_cast<float>(i % 2) + 0.18f * std::sin(1.4f * time + static_cast<float>(i)),
            r * std::cos(a)};
}

void ZentTimewheel::drawHubFigures()
{
    const float t = time;
    for (int i = 0; i < 6; ++i)
    {
        const Vec3 p = hubFigurePosition(i);
        if (length(p - renderer.eye) > 110.0f)
            continue;
        const bool large = i % 3 == 2;
        renderer.drawHypercube(meshes, p, large ? 0.62f : 0.5f, (0.8f + 0.07f * static_cast<float>(i)) * t + 1.3f * static_cast<float>(i),
                               large ? goldSet : warmSet, orbitAngle(i, t), 1.0f, i + 1, 1.0f);
        modelDrawer.drawShadow({p.x, 0.0f, p.z}, 0.45f, 0.18f);
    }

    const float q = 2.0f - 0.06f * t;
    const Vec3 great{18.0f * std::sin(q), 3.0f + 0.2f * std::sin(2.0f * t), 18.0f * std::cos(q)};
    renderer.drawHypercube(meshes, great, 0.85f, 1.2f * t, defaultFigureColours(), -0.06f * t, 1.0f, 66, 0.6f);
    modelDrawer.drawShadow({great.x, 0.0f, great.z}, 0.55f, 0.2f);

    const Vec3 presence{0.6f * std::sin(0.3f * t), 6.3f + 0.3f * std::sin(0.9f * t), 0.6f * std::cos(0.3f * t)};
    renderer.drawRingFigure(meshes, presence, 1.7f, t, 0.0f, 1.0f);
    modelDrawer.drawShadow({presence.x, 0.0f, presence.z}, 1.1f, 0.15f);
}
