// The golden kit in the world pass: the Golden Breath's fire puffs and the
// Domain Expansion's dome, rings and golden rain around the current character.
// The kit's rules and its flight trail particles are play/golden_kit.cpp.
#include "core/game.hpp"
#include "core/maths.hpp"

#include "play/controller.hpp"
#include "render/colour.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// Ten puffs along the breath cone, growing and reddening away from the mouth.
void drawBreath(const ZentTimewheel& game, const CharacterState& p)
{
    const float f = p.facing;
    const Vec3 d{std::sin(f), 0.0f, std::cos(f)};
    const Vec3 origin = p.position + Vec3{0.45f * d.x, 0.65f, 0.45f * d.z};
    const float fade = std::min(p.breathTime / 0.15f, 1.0f);
    for (int i = 0; i < 10; ++i)
    {
        const float l = static_cast<float>(i) / 9.0f;
        const float m = 1.25f * l + 0.22f;
        const float w = 0.12f * l * clockSin(1.9f * static_cast<float>(i) + 30.0f * game.time);
        const sf::Color colour = lerpColor(sf::Color(255, 232, 120), sf::Color(255, 140, 20), l);
        game.modelDrawer.part(game.meshes.smallSphere, origin + d * (0.9f * 6.5f * l + 0.4f) + Vec3{w, 0.5f * w, -w},
                              {m, 0.75f * m, m}, withAlpha(colour, fade * 230.0f * (1.0f - 0.7f * l)), false);
    }
}

// The dome, its edge ring, three rings travelling outwards and 90 streaks of
// golden rain falling through it.
void drawDomain(const ZentTimewheel& game, const CharacterState& p)
{
    const ModelDrawer& drawer = game.modelDrawer;
    const MeshLibrary& meshes = game.meshes;
    const double T = game.time;
    const Vec3 x = p.position;
    const float R = domainRadius(p.domainTime);
    const float k = std::min(p.domainTime / 0.6f, 1.0f);
    drawer.part(meshes.sphere, x, {R, 0.55f * R, R}, withAlpha(sf::Color(255, 205, 60), 40.0f * k), false);
    drawer.part(meshes.thinRing, x + Vec3{0, 0.15f, 0}, {R, 1.0f, R}, withAlpha(sf::Color(255, 225, 110), 220.0f * k),
                false, clockAngle(0.5f * T));
    for (int n = 1; n <= 3; ++n)
    {
        const float r = R * clockPhase(static_cast<float>(n) / 3.0f + 0.6f * T, 1.0);
        const float alpha = 150.0f * k * (1.0f - r / std::max(R, 1.0f));
        drawer.part(meshes.thinRing, x + Vec3{0, 0.1f, 0}, {r, 1.0f, r}, withAlpha(sf::Color(255, 240, 170), alpha),
                    false, clockAngle(-T));
    }
    const sf::Color rain = withAlpha(sf::Color(255, 216, 90), 210.0f * k);
    for (int i = 0; i < 90; ++i)
    {
        const float fi = static_cast<float>(i);
        const float rho = R * std::sqrt(std::fmod(0.618034f * fi, 1.0f));
        const Vec3 at{x.x + std::cos(2.39996f * fi) * rho, x.y + 15.0f - static_cast<float>(std::fmod(22.0f * T + 1.37f * fi, 16.0f)),
                      x.z + std::sin(2.39996f * fi) * rho};
        drawer.part(meshes.cube, at, {0.05f, 0.9f, 0.05f}, rain, false);
    }
}

}  // namespace

void ZentTimewheel::drawGoldenKit()
{
    if (heroRow(hero).ability != AbilityGoldenWings)
        return;
    const CharacterState& p = activeCharacter->state;
    if (p.breathTime > 0.0f)
        drawBreath(*this, p);
    if (p.domainTime > 0.0f)
        drawDomain(*this, p);
}
