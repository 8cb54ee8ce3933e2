// The opening cutscene on the Intro screen: its cue and caption tables, the
// camera path, the per-frame update with its sounds and skip, and the 2D
// overlay (flashes, fades, letterbox and captions). The 3D scene is drawn by
// render/cutscene_scene.cpp.
#include "story/cutscene.hpp"

#include "core/game.hpp"
#include "story/speaker_color.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Runs the opening cutscene from one clock, introTime, which the update advances and the drawing
// only reads. The update plays the cues in table order through an index, then hands over to the
// story when time runs out or a key skips the rest. Camera, fades and captions are all computed
// from the time through the same clamped ramp, so none of them depends on earlier frames. The cues
// must stay sorted by time, because the update looks only at the next one.
const std::vector<IntroCue>& introCues()
{
    static const std::vector<IntroCue> cues = {
        {9.4f, Sfx::NoiseWhoosh, 0.7f},       {12.2f, Sfx::FallingZap, 0.6f},
        {13.6f, Sfx::FallingZap, 0.5f},       {15.6f, Sfx::Boom, 0.8f},
        {19.4f, Sfx::TickTock, 1.0f},         {20.0f, Sfx::TickTock, 1.0f},
        {20.6f, Sfx::TriangleArpeggio, 0.8f}, {21.2f, Sfx::TickTock, 1.0f},
    };
    return cues;
}

const std::vector<IntroCaption>& introCaptions()
{
    // Times must not overlap, since all captions are drawn at the same spot; each starts at least
    // 0.2 s after the one before ends.
    static const std::vector<IntroCaption> captions = {
        {0.8f, 5.0f, "", "Gorm was beaten, and the Multiversal Stones were safe."},
        {5.2f, 9.0f, "", "All they needed now was a way home: this universe's eye."},
        {9.2f, 12.0f, "Sl", "There it is! Home, here we come."},
        {12.2f, 15.4f, "Pr", "Uh... is it supposed to be red?"},
        {15.6f, 18.6f, "", "The eye cracked, and broke apart."},
        {19.4f, 22.6f, "", "Then a door opened in the dark. Orange paper. Ticking."},
        {22.8f, 26.0f, "", "The Hourkeep had come."},
    };
    return captions;
}

float introSmooth(float x)
{
    // The slope is zero at 0 and 1, so moves start and stop softly. Outside that range it runs
    // away: 2 gives -4.
    return x * x * (3.0f - 2.0f * x);
}

float introRamp(float t, float a, float d)
{
    // The duration d must be above zero, as it divides. With a = 12 and d = 0.4, t = 12.1 gives x
    // = 0.25 and a result of about 0.16.
    return introSmooth(clamp01((t - a) / d));
}

float introHash(int k)
{
    const float v = std::sin(127.1f * static_cast<float>(k) + 311.7f) * 43758.547f;
    // Subtracting the floor keeps negative products in range too: -2.3 becomes 0.7.
    return v - std::floor(v);
}

void introCamera(float t, Vec3& eye, Vec3& target)
{
    // a runs from 18 to 34 over 12 s and b from 0 to 1 between 3 and 8 s, so the eye glides from
    // (-14, 5, 10) to (0, 4.6, 22).
    const float a = 16.0f * introRamp(t, 0.0f, 12.0f) + 18.0f;
    const float b = introRamp(t, 3.0f, 5.0f);
    eye = {-14.0f + 14.0f * b, 5.0f - 0.4f * b, (a - 8.0f) - 4.0f * b};
    target = {0.0f, 1.5f * b, 50.0f + 10.0f * b};

    // After 18.5 s the camera turns towards the door.
    if (t > 18.5f)
    {
        // c is 0 at 18.5 s, so the turn starts from the current view without a jump.
        const float c = introRamp(t, 18.5f, 2.0f);
        eye = eye + (Vec3{-8.0f, 3.0f, a - 9.0f} - eye) * c;
        target = target + (Vec3{9.0f, 3.0f, 40.0f} - target) * c;
    }

    // The eye's breaking shakes the camera sideways and up, never forward.
    if (t > 10.5f && t < 17.0f)
    {
        const float m = t < 16.2f ? 1.0f : 0.3f;
        // The shake starts at 0.06, reaches 0.36 at 15.6 s with the boom, and falls to 0.15 from
        // 16.2 s.
        const float k = 0.3f * m * introRamp(t, 11.0f, 4.6f) + 0.06f;
        eye.x += k * std::sin(47.0f * t);
        eye.y += k * std::cos(39.0f * t);
    }
}

float introCaptionAlpha(const IntroCaption& caption, float t)
{
    if (t < caption.start || t > caption.end)
        return 0.0f;
    return std::min(introRamp(t, caption.start, 0.4f), 1.0f - introRamp(t, caption.end - 0.4f, 0.4f));
}

std::string introCaptionLine(const IntroCaption& caption)
{
    return caption.speaker.empty() ? caption.text : caption.speaker + ": " + caption.text;
}

namespace
{

std::uint8_t alphaByte(float fraction)
{
    return static_cast<std::uint8_t>(static_cast<int>(255.0f * std::clamp(fraction, 0.0f, 1.0f)));
}

// A veil over the whole window in `colour` at alpha `fraction`, when it shows.
void drawFade(ZentTimewheel& game, sf::Color colour, float fraction)
{
    if (fraction <= 0.01f)
        return;
    colour.a = alphaByte(fraction);
    game.drawVeil({-10.0f, -10.0f}, {980.0f, 560.0f}, colour);
}

} // namespace

void ZentTimewheel::updateIntro(float dt)
{
    introTime += dt;
    const std::vector<IntroCue>& cues = introCues();
    // A loop, not a single test, so a long frame that passes several cues still plays each of them
    // once.
    while (introCue < static_cast<int>(cues.size()) && introTime >= cues[static_cast<std::size_t>(introCue)].time)
    {
        const IntroCue& cue = cues[static_cast<std::size_t>(introCue)];
        playSound(cue.sound, cue.pitch);
        ++introCue;
    }

    const bool skip = introTime > introSkipAfter && (input.back || input.confirm || input.click || input.jumpPressed);
    if (introTime >= introLength || skip)
    {
        introDone = true;
        playStory(0, false);
    }
}

void ZentTimewheel::drawIntro()
{
    const float t = introTime;

    // Flashes and fades over the whole view, then the letterbox bars.
    drawFade(*this, sf::Color(255, 40, 30), 0.5f * (introRamp(t, 12.0f, 0.4f) - introRamp(t, 12.4f, 0.8f)));
    drawFade(*this, sf::Color(255, 120, 80), 0.8f * (introRamp(t, 15.5f, 0.2f) - introRamp(t, 15.7f, 0.9f)));
    // Full black lasts from 18.6 to 18.8 s and hides the start of the camera's turn.
    drawFade(*this, sf::Color::Black, introRamp(t, 17.6f, 1.0f) - introRamp(t, 18.8f, 0.8f));
    drawFade(*this, sf::Color::Black, 1.0f - introRamp(t, 0.0f, 1.2f));
    drawFade(*this, sf::Color::Black, introRamp(t, 25.8f, 1.2f));
    // The bars come after the flashes, so they stay black while the view lights up.
    drawVeil({-10.0f, -10.0f}, {980.0f, 58.0f}, sf::Color::Black);
    drawVeil({-10.0f, 492.0f}, {980.0f, 58.0f}, sf::Color::Black);

    for (const IntroCaption& caption : introCaptions())
    {
        if (t < caption.start || t > caption.end)
            continue;
        const float a = introCaptionAlpha(caption, t);
        sf::Color colour = caption.speaker.empty() ? sf::Color(235, 235, 255) : speakerColor(caption.speaker);
        colour.a = alphaByte(a);
        const sf::Color outline(0, 0, 0, static_cast<std::uint8_t>(static_cast<int>(220.0f * std::clamp(a, 0.0f, 1.0f))));
        drawText(introCaptionLine(caption), {480.0f, 442.0f}, 22, colour, alignCentre, 2.0f, outline);
    }
    drawText("Esc skips", {944.0f, 16.0f}, 14, sf::Color(255, 255, 255, 150), alignRight, 0.0f, sf::Color::Transparent);
}
