// The frame render: letterbox, the screen's era palette, clear, sky and fog;
// the 3D pass chosen by screen; then the screen's 2D overlay and the white
// flash. The world pass itself lives in render/world_pass.cpp.
#include "core/game.hpp"
#include "core/maths.hpp"

#include "core/interface_view.hpp"
#include "render/frame_layout.hpp"
#include "world/content.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace
{
const int starCount = 160;

// Stars and embers only in the night eras.
bool starryEra(int era)
{
    return era == 3 || era == 6 || era == 8 || era == 9;
}

int caseEra(int caseIndex)
{
    return caseTable()[static_cast<std::size_t>(std::clamp(caseIndex, 0, caseCount - 1))].era;
}

float unitOf(std::uint32_t draw)
{
    return static_cast<float>(draw >> 8) / 16777216.0f;
}
}

sf::FloatRect letterboxViewport(unsigned width, unsigned height)
{
    const float w = static_cast<float>(std::max(width, 1u));
    const float h = static_cast<float>(std::max(height, 1u));
    const float s = std::min(h / viewHeight, w / viewWidth);
    return sf::FloatRect({(1.0f - viewWidth * s / w) / 2.0f, (1.0f - viewHeight * s / h) / 2.0f},
                         {viewWidth * s / w, viewHeight * s / h});
}

WorldViewports worldViewports(int width, int height, bool splitScreen)
{
    WorldViewports out;
    if (!splitScreen)
    {
        out.passes[0] = {0, 0, width, height};
        return out;
    }
    const int half = width / 2;
    out.passes[0] = {0, 0, half, height};
    out.passes[1] = {width - half, 0, half, height};
    out.count = 2;
    return out;
}

std::array<sf::Color, 6> framePalette(int era, float danger)
{
    std::array<sf::Color, 6> palette;
    for (int n = 0; n < 6; ++n)
        palette[static_cast<std::size_t>(n)] = eraColour(era, n);
    if (danger > 0.0f)
    {
        palette[0] = lerpColor(palette[0], sf::Color(8, 6, 20), danger);
        palette[1] = lerpColor(palette[1], sf::Color(20, 12, 40), danger);
        palette[2] = lerpColor(palette[2], sf::Color(8, 6, 20), danger);
    }
    return palette;
}

bool skyIsOpaque(const std::array<sf::Color, 6>& palette)
{
    return palette[0].a == 255 && palette[1].a == 255;
}

int ZentTimewheel::frameEra() const
{
    switch (screen)
    {
    case Screen::ChapterSelect:
        return caseEra(chapterAtCursor());
    case Screen::HeroSelect:
    case Screen::HubMap:
    case Screen::MasteryScreen:
    case Screen::EpisodeEnd:
        return caseEra(chapter);
    case Screen::StoryScene:
        return caseEra(storyChapter);
    case Screen::Play:
    case Screen::Pause:
    case Screen::ChapterClear:
    case Screen::SpellBook:
        return std::clamp(level.era, 0, eraCount - 1);
    case Screen::Credits:
    case Screen::Epilogue:
    case Screen::SpecialStage:
    case Screen::TheChoice:
        return 9;
    default:
        // The ten eras in turn, 7 s each.
        return static_cast<int>(std::fmod(screenTime / 7.0, eraCount));
    }
}

void ZentTimewheel::render()
{
    if (!target)
        return;
    target->setActive(true);
    const sf::Vector2u size = target->getSize();
    view.setViewport(letterboxViewport(size.x, size.y));

    // The screen's era palette, darkened by danger while playing.
    const int era = frameEra();
    const bool darkening = screen == Screen::Play || screen == Screen::Pause || screen == Screen::SpellBook;
    const float danger = darkening ? std::max({hubState.danger, 0.95f * chapterPlay.complexityNear, 0.0f}) : 0.0f;
    const std::array<sf::Color, 6> palette = framePalette(era, danger);
    // An opaque sky covers every pixel, so only a see-through one needs the
    // clear beneath it.
    if (!skyIsOpaque(palette))
        target->clear(palette[1]);
    drawSky(palette, era);

    // Fog and light of the 3D pass.
    renderer.fogColour = palette[2];
    renderer.fogStart = 35.0f;
    renderer.fogEnd = 140.0f;
    renderer.ambient = starryEra(era) ? 0.55f : 0.45f;
    renderer.darken = 0.7f * danger;

    // The 3D pass: the world once per local player's viewport, the special
    // stage's track, the cutscene's own scene, or the era diorama behind every
    // other screen.
    if (showsWorld(screen))
    {
        const WorldViewports passes = worldViewports(static_cast<int>(size.x), static_cast<int>(size.y), splitScreen);
        for (int i = 0; i < passes.count; ++i)
        {
            drawWorld(passes.passes[static_cast<std::size_t>(i)], i);
            renderer.endFrame();
        }
    }
    else if (screen == Screen::SpecialStage)
    {
        drawSpecialStage3D({0, 0, static_cast<int>(size.x), static_cast<int>(size.y)});
        renderer.endFrame();
    }
    else if (screen == Screen::Intro)
    {
        drawIntroScene(size);
        renderer.endFrame();
    }
    else
    {
        drawMenuBackdrop(size, era);
        renderer.endFrame();
    }

    // The 2D overlay of the screen, in the 960x540 interface view.
    target->resetGLStates();
    target->setView(view);
    drawScreenOverlay();

    // A white flash over everything while one runs.
    if (screenFlash > 0.0f)
    {
        const auto alpha = static_cast<std::uint8_t>(static_cast<int>(std::min(4.0f * screenFlash, 1.0f) * 160.0f));
        drawVeil({-200.0f, -200.0f}, {1360.0f, 940.0f}, sf::Color(255, 255, 255, alpha));
    }
    frameDrawn = true;
}

void ZentTimewheel::drawSky(const std::array<sf::Color, 6>& palette, int era)
{
    const sf::Vector2u size = target->getSize();
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    target->setView(sf::View(sf::FloatRect({0.0f, 0.0f}, {w, h})));

    // An opaque gradient replaces what lies beneath, so it needs no blending.
    const sf::Vertex gradient[4] = {{{0.0f, 0.0f}, palette[0]}, {{w, 0.0f}, palette[0]},
                                    {{0.0f, h}, palette[1]}, {{w, h}, palette[1]}};
    target->draw(gradient, 4, sf::PrimitiveType::TriangleStrip, skyIsOpaque(palette) ? sf::BlendNone : sf::BlendAlpha);

    if (starryEra(era))
    {
        // The same generator seed every frame keeps the star field still;
        // era 6 lets its embers rise and wrap.
        std::mt19937 stars(static_cast<std::uint32_t>(era + 99));
        std::array<sf::Vertex, 3 * starCount> triangles;
        for (int i = 0; i < starCount; ++i)
        {
            const float u1 = unitOf(stars());
            const float u2 = unitOf(stars());
            const float u3 = unitOf(stars());
            const float x = u1 * w;
            float y = u2 * h * 0.7f;
            if (era == 6)
            {
                y = clockPhase(y - (unitOf(stars()) * 30.0f + 20.0f) * time + h, h);
                if (y < 0.0f)
                    y += h;
            }
            const float r = u3 * 2.0f + 1.0f;
            const float twinkle = 0.5f + 0.5f * clockSin(2.0f * time + static_cast<float>(i));
            const sf::Color colour = era == 6
                ? sf::Color(255, 150, 60, static_cast<std::uint8_t>(static_cast<int>(120.0f * twinkle + 60.0f)))
                : sf::Color(255, 255, 255, static_cast<std::uint8_t>(static_cast<int>(150.0f * twinkle + 60.0f)));
            const std::size_t k = static_cast<std::size_t>(3 * i);
            triangles[k] = {{x, y - r}, colour};
            triangles[k + 1] = {{x + r, y + r}, colour};
            triangles[k + 2] = {{x - r, y + r}, colour};
        }
        target->draw(triangles.data(), triangles.size(), sf::PrimitiveType::Triangles);
    }
    if (era == 3 && screenFlash > 0.0f)
    {
        const sf::Color veil(200, 210, 255, 60);
        const sf::Vertex cover[4] = {{{0.0f, 0.0f}, veil}, {{w, 0.0f}, veil}, {{0.0f, h}, veil}, {{w, h}, veil}};
        target->draw(cover, 4, sf::PrimitiveType::TriangleStrip);
    }
    target->resetGLStates();
}
