// The opening cutscene's 3D scene: its 2D night sky, time streaks, the eye
// that reddens, cracks and bursts, the heroes drifting towards it, and the
// Hourkeep's door opening in the dark. Timing comes from story/cutscene.hpp;
// the captions and flashes are the overlay's (story/cutscene.cpp).
#include "core/game.hpp"
#include "core/maths.hpp"
#include "render/colour.hpp"
#include "story/cutscene.hpp"
#include "world/content.hpp"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// A 90 degree angle in radians. Its negative stands up the disc and ring meshes, which lie in the
// xz plane, so that they face along z.
const float halfTurn = pi / 2.0f;

// A colour channel or alpha computed in floats, truncated into a byte.
std::uint8_t byteOf(float value)
{
    // The clamp comes before the narrowing, since an int above 255 would wrap round to a small
    // byte and turn a bright value dark.
    return static_cast<std::uint8_t>(static_cast<int>(std::clamp(value, 0.0f, 255.0f)));
}

// Gives item i its direction from its index alone. The streaks, shards and lines keep no state
// between frames, so their motion is continuous only while the same index yields the same angle.
float angleOf(int i)
{
    return 2.0f * pi * introHash(i);
}

} // namespace

void ZentTimewheel::drawIntroSky(sf::Vector2u size)
{
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    const float t = introTime;
    // Maps one unit to one pixel with y growing downwards, so the positions and sizes below are
    // fractions of w and h.
    target->setView(sf::View(sf::FloatRect({0.0f, 0.0f}, {w, h})));

    // The horizon glows red while the eye breaks.
    sf::Color bottom(10, 40, 40, 255);
    if (t > 11.0f && t < 16.0f)
    {
        // The product needs both factors: the second brings the glow in from 11 s and the first
        // takes it out from 15.6 s. At g 1 the horizon is (90, 10, 10), at g 0 it is the plain
        // (10, 40, 40).
        const float g = clamp01((1.0f - introRamp(t, 15.6f, 0.4f)) * introRamp(t, 11.0f, 2.0f));
        bottom = sf::Color(byteOf(10.0f + 80.0f * g), byteOf(40.0f - 30.0f * g), byteOf(40.0f - 30.0f * g), 255);
    }
    const sf::Color top(4, 18, 22, 255);
    // The corners go top left, top right, bottom left, bottom right, the order a triangle strip
    // needs to cover the whole rectangle; the colours blend from top to bottom.
    const sf::Vertex gradient[4] = {{{0.0f, 0.0f}, top}, {{w, 0.0f}, top}, {{0.0f, h}, bottom}, {{w, h}, bottom}};
    target->draw(gradient, 4, sf::PrimitiveType::TriangleStrip);

    for (int i = 0; i < 9; ++i)
    {
        const float r = (0.22f * introHash(i + 5) + 0.18f) * w;
        sf::CircleShape glow(r, 40);
        // A circle shape is placed by its top left corner unless the origin is moved, so this
        // makes the position below its centre.
        glow.setOrigin({r, r});
        // The x range is 1.4 widths starting 0.2 widths left of the screen, which lets glows hang
        // over both side edges.
        glow.setPosition({std::fmod(1.4f * w * introHash(i), 1.4f * w) - 0.2f * w, h * introHash(i + 40)});
        glow.setFillColor(i % 2 == 1 ? sf::Color(40, 160, 140, 22) : sf::Color(60, 90, 160, 18));
        target->draw(glow);
    }

    std::vector<sf::Vertex> stars;
    stars.reserve(3 * 220);
    for (int s = 0; s < 220; ++s)
    {
        // Each star takes three hash indices of its own, for x, y and size, so neighbouring stars
        // share no value.
        const int k = 3 * s;
        const float x = w * introHash(k);
        const float y = h * introHash(k + 1);
        const float z = 1.6f * introHash(k + 2) + 0.7f;
        // The star's number shifts the phase so they do not blink together. The factor runs from
        // 0.1 to 1, which gives an alpha from 104 to 230.
        const float twinkle = 0.55f + 0.45f * clockSin(2.0f * time + static_cast<float>(s));
        const sf::Color colour(255, 255, 255, byteOf(twinkle * 140.0f + 90.0f));
        stars.push_back({{x, y - z}, colour});
        stars.push_back({{x + z, y + z}, colour});
        stars.push_back({{x - z, y + z}, colour});
    }
    target->draw(stars.data(), stars.size(), sf::PrimitiveType::Triangles);
    // Puts SFML's render states back to their defaults once the 2D drawing is over, before
    // drawIntroScene goes on to the 3D frame.
    target->resetGLStates();
}

// Builds the eye's almond outline on the first call and returns the same member mesh afterwards.
// It spans -1 to 1 in x and y, so callers scale it by the half width and half height they want.
const Mesh& ZentTimewheel::introLensMesh()
{
    if (introLensBuilt)
        return introLens;
    introLens = Mesh{};
    const Vec3 back{0.0f, 0.0f, -1.0f};
    const Vec3 front{0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 48; ++i)
    {
        const float x0 = 2.0f * static_cast<float>(i) / 48.0f - 1.0f;
        const float x1 = 2.0f * static_cast<float>(i + 1) / 48.0f - 1.0f;
        // The outline is the parabola 1 - x * x: height 0 at both corners and 1 in the middle. The
        // first strip starts at x -1 with height 0, so its left edge shrinks to a point.
        const float y0 = 1.0f - x0 * x0;
        const float y1 = 1.0f - x1 * x1;
        const Vec3 lowA{x0, -y0, 0.0f}, highA{x0, y0, 0.0f}, highB{x1, y1, 0.0f}, lowB{x1, -y1, 0.0f};
        introLens.addTri(lowA, highA, highB, back, back, back);
        introLens.addTri(lowA, highB, lowB, back, back, back);
        // The same strip again with the winding reversed and the normal flipped, so the flat shape
        // has a face on either side.
        introLens.addTri(lowA, highB, highA, front, front, front);
        introLens.addTri(lowA, lowB, highB, front, front, front);
    }
    introLensBuilt = true;
    return introLens;
}

// The eye: glow, socket and white lens shapes, iris, fibres, pupil and halos,
// spinning rings and a swirl while it opens, lids, lashes and its cracks.
void ZentTimewheel::drawIntroEye(Vec3 pos, float scale, float glow, float open, float red, float crack, float fade)
{
    // All sizes below are in eye units and pass through this scale. glow, open, red and crack each
    // drive their own parts, while fade multiplies the alpha of the resting eye.
    const float s = scale;
    const float r = clamp01(red);
    const sf::Color iris = lerpColor(sf::Color(40, 130, 255, 255), sf::Color(230, 30, 30, 255), red);
    // Runs from (150, 225, 255) at r 0 to (255, 120, 90) at r 1. It uses the clamped r, whereas
    // lerpColor clamps red itself.
    const sf::Color rim(byteOf(150.0f + 105.0f * r), byteOf(225.0f - 105.0f * r), byteOf(255.0f - 165.0f * r));
    const float lid = 6.4f * (1.0f + 1.5f * introSmooth(clamp01(open)));
    const float irisRadius = 6.0f * open + 3.9f;
    // Iris and pupil both widen with open. At open 0.25 and glow 1 the iris radius is 5.4 and the
    // pupil 3.4, which leaves a band for the fibres from 3.57 to 4.97.
    const float pupil = 0.9f * glow + 1.5f + 4.0f * open;
    const Mesh& lens = introLensMesh();
    // Turns an offset in eye units into a world position. A lower dz lies nearer the heroes, whose
    // z is smaller than the eye's; the layers step from 0.6 for the glow down to -1.0 for the
    // swirl, so they do not share a plane.
    const auto at = [&](float x, float y, float dz) { return pos + Vec3{x, y, dz} * s; };
    // For meshes that lie in the xz plane: it tilts them upright, which is why their radius goes
    // into the x and z sizes, and roll spins them in their own plane.
    const auto flat = [&](const Mesh& mesh, float dz, Vec3 size, sf::Color colour, float roll) {
        modelDrawer.part(mesh, at(0.0f, 0.0f, dz), size * s, colour, false, 0.0f, -halfTurn, roll);
    };

    // The glow and socket lenses are 1.22 and 1.07 times the white's half width of 17, so each
    // shows as a border round the layer in front of it.
    modelDrawer.part(lens, at(0, 0, 0.6f), Vec3{20.74f, 1.6f * lid, 1.0f} * s,
                     withAlpha(iris, (60.0f * glow + 35.0f) * fade), false);
    modelDrawer.part(lens, at(0, 0, 0.3f), Vec3{18.19f, 1.22f * lid, 1.0f} * s,
                     sf::Color(32, 22, 58, byteOf(255.0f * fade)), false);
    const sf::Color white = lerpColor(lerpColor(sf::Color(232, 236, 252), sf::Color(120, 190, 255), introSmooth(clamp01(2.0f * open))),
                                      sf::Color(250, 205, 200), 0.6f * red);
    // Takes the larger of two terms, one growing with open and one for the nearly closed eye, so
    // the white has an alpha at open 0, where the first term is 0.
    const float whiteAlpha = std::max(open * fade, (1.0f - introRamp(open, 0.3f, 0.6f)) * fade);
    modelDrawer.part(lens, at(0, 0, 0.0f), Vec3{17.0f, lid, 1.0f} * s, withAlpha(white, 255.0f * whiteAlpha), false);

    flat(meshes.disc, -0.2f, {irisRadius, 1.0f, irisRadius}, withAlpha(iris, 255.0f * fade), 0.0f);
    flat(meshes.ring, -0.25f, {irisRadius, 1.0f, irisRadius}, withAlpha(rim, 255.0f * fade), 0.0f);
    for (int k = 0; k < 24; ++k)
    {
        // The fibres stand 15 degrees apart and turn together at 0.1 radians per second. Each
        // starts just outside the pupil and fades to nothing before the iris edge.
        const float a = clockAngle(2.0f * pi * static_cast<float>(k) / 24.0f + 0.1f * time);
        renderer.addGlowLine(at(1.05f * pupil * std::cos(a), 1.05f * pupil * std::sin(a), -0.3f),
                             at(0.92f * irisRadius * std::cos(a), 0.92f * irisRadius * std::sin(a), -0.3f),
                             withAlpha(rim, 120.0f * fade), withAlpha(iris, 0.0f));
    }
    const sf::Color pupilBase(byteOf(30.0f + 225.0f * r), byteOf(140.0f - 100.0f * r), byteOf(255.0f - 225.0f * r));
    flat(meshes.disc, -0.35f, {pupil, 1.0f, pupil},
         withAlpha(towardsColor(pupilBase, sf::Color(235, 250, 255), clamp01(0.8f * glow)), 255.0f * fade), 0.0f);
    for (int j = 1; j <= 3; ++j)
    {
        // Each halo is wider and fainter than the one before. With glow 1 the radii are 3.1, 5.2
        // and 7.3 pupils, and the alphas at full fade 110, 55 and 36.
        const float k = pupil * (1.0f + static_cast<float>(j) * (1.6f * glow + 0.5f));
        modelDrawer.part(meshes.sphere, at(0, 0, -0.45f - 0.1f * static_cast<float>(j)), Vec3{k, k, 0.2f} * s,
                         withAlpha(rim, (70.0f * glow + 40.0f) * fade / static_cast<float>(j)), false);
    }

    if (open > 0.01f)
    {
        for (int k = 0; k < 6; ++k)
        {
            // The six rings run from 0.3 to 1.0 of the iris radius, so the largest lies on its
            // edge. Larger rings turn faster, from 2 to 7 radians per second, and every second one
            // turns the other way.
            const float ringSize = (0.14f * static_cast<float>(k) + 0.3f) * irisRadius;
            const float turn = clockAngle(static_cast<float>(k + 2) * time * (k % 2 == 1 ? -1.0f : 1.0f));
            const sf::Color colour = k % 2 == 1 ? withAlpha(sf::Color::White, 160.0f * open) : withAlpha(rim, 200.0f * open);
            flat(meshes.thinRing, -0.8f - 0.05f * static_cast<float>(k), {ringSize, 1.0f, ringSize}, colour, turn);
        }
        for (int k = 0; k < 40; ++k)
        {
            // Each segment ends at the angle and radius where the next one starts, 0.5 radians on
            // and a fortieth further in, so the 40 pieces join into one spiral from the iris edge
            // to the centre.
            const float a = clockAngle(0.5f * static_cast<float>(k) - 4.0f * time);
            const float r0 = (1.0f - static_cast<float>(k) / 40.0f) * irisRadius;
            const float r1 = (1.0f - static_cast<float>(k + 1) / 40.0f) * irisRadius;
            renderer.addGlowLine(at(r0 * std::cos(a), r0 * std::sin(a), -1.0f),
                                 at(r1 * std::cos(a + 0.5f), r1 * std::sin(a + 0.5f), -1.0f),
                                 sf::Color(220, 240, 255, byteOf(200.0f * open)),
                                 sf::Color(120, 180, 255, byteOf(200.0f * open)));
        }
    }

    // Lids, lower then upper, and the lashes above.
    const sf::Color lidColour = withAlpha(rim, 220.0f * fade);
    for (float side : {-1.0f, 1.0f})
    {
        for (int l = 0; l < 48; ++l)
        {
            const float x0 = 2.0f * static_cast<float>(l) / 48.0f - 1.0f;
            const float x1 = x0 + 1.0f / 24.0f;
            // Follows the same parabola and the same 48 steps as the lens mesh, so the lines sit
            // on the edge of the white and the two lids meet at the corners.
            renderer.addGlowLine(at(17.0f * x0, side * (1.0f - x0 * x0) * lid, -0.5f),
                                 at(17.0f * x1, side * (1.0f - x1 * x1) * lid, -0.5f), lidColour, lidColour);
        }
    }
    for (int l = 1; l <= 7; ++l)
    {
        // Spaces the lashes evenly from -0.6375 to 0.6375, with the fourth at 0. The outer end
        // uses 18.6 instead of 17 for x, so lashes lean outwards, more so towards the corners.
        const float x = 1.7f * 0.125f * static_cast<float>(l) - 0.85f;
        const float y = 1.18f * lid * (1.0f - x * x);
        renderer.addGlowLine(at(17.0f * x, y, -0.5f), at(18.6f * x, y + 2.6f - std::fabs(x), -0.5f),
                             sf::Color(80, 60, 130, byteOf(255.0f * fade)), sf::Color(80, 60, 130, 0));
    }

    if (crack > 0.01f)
    {
        for (int c = 0; c < 9; ++c)
        {
            float b = 2.0f * pi * introHash(c + 70);
            float x = pupil * std::cos(b);
            float y = pupil * std::sin(b);
            // One sixth of the crack's length, for the six segments below. A hash of 0.5 at full
            // crack gives 10 units in steps of about 1.67; a smaller crack value shortens the
            // steps and leaves the bends as they are.
            const float step = (8.0f * introHash(c + 90) + 6.0f) * crack / 6.0f;
            // Starting at 10 * c gives each crack its own run of hash indices, so no two bend
            // alike.
            for (int n = 10 * c; n <= 10 * c + 5; ++n)
            {
                b += 0.9f * (introHash(n) - 0.5f);
                const float nx = x + step * std::cos(b);
                const float ny = y + 0.55f * step * std::sin(b);
                renderer.addGlowLine(at(x, y, -0.6f), at(nx, ny, -0.6f), sf::Color(255, 60, 40, 255),
                                     sf::Color(255, 200, 120, 255));
                // The end of this segment becomes the start of the next, which keeps the crack
                // unbroken.
                x = nx;
                y = ny;
            }
        }
    }
}

namespace
{

void drawTimeStreaks(Renderer& renderer, float t, const Vec3& eye)
{
    for (int i = 0; i < 170; ++i)
    {
        const float a = angleOf(i);
        const float q = 40.0f * introHash(i + 300) + 9.0f;
        // Wraps each streak inside a 240 unit stretch that starts 10 behind the camera's z and
        // moves with it, so they do not run out. The added 2400 is ten whole stretches and keeps
        // the dividend positive. A hash of 0.5 at 10 s gives 2505, which wraps to 105, so 95
        // ahead.
        const float z = std::fmod(240.0f * introHash(i + 600) - 1.5f * t + 2400.0f, 240.0f) + eye.z - 10.0f;
        const Vec3 from{q * std::cos(a), 0.7f * q * std::sin(a), z};
        renderer.addGlowLine(from, from + Vec3{0.0f, 0.0f, -0.33f}, sf::Color(220, 235, 255, 230),
                             sf::Color(120, 160, 255, 0));
    }
}

// The eye's burst: tumbling shards and racing lines, from 15.6 s.
void drawBurst(const ModelDrawer& drawer, Renderer& renderer, const MeshLibrary& meshes, float t)
{
    // Seconds since the burst. drawIntroScene calls this from 15.6 s on, so u starts at 0 and
    // everything multiplied by it starts still at the eye's place.
    const float u = t - 15.6f;
    // The fade's 16.5 and 2.5 add up to 19.0 s, the moment drawIntroScene stops drawing the burst.
    const std::uint8_t shardAlpha = byteOf(255.0f * (1.0f - introRamp(t, 16.5f, 2.5f)));
    const sf::Color shardColours[3] = {sf::Color(230, 40, 30), sf::Color(225, 225, 240), sf::Color(40, 26, 60)};
    for (int i = 0; i < 46; ++i)
    {
        const float b = angleOf(i);
        const float reach = (14.0f * introHash(i + 11) + 6.0f) * u;
        // The terms without reach scatter the shards over the eye's area at u 0; those with it
        // carry them outwards. A hash of 0.5 gives a speed of 13 units per second, flattened to
        // 0.6 of that vertically.
        const Vec3 centre{8.0f * introHash(i + 33) * std::cos(b) + reach * std::cos(b),
                          0.6f * reach * std::sin(b) + 4.0f * introHash(i + 44) * std::sin(b),
                          (0.6f * introHash(i + 22) - 0.3f) * reach + 60.0f};
        const float e = 1.4f * introHash(i + 55) + 0.6f;
        sf::Color colour = shardColours[i % 3];
        colour.a = shardAlpha;
        drawer.part(meshes.bipyramid, centre, {e, 1.4f * e, 0.5f * e}, colour, true,
                    static_cast<float>(i % 5 + 3) * u, 4.0f * u, 2.0f * u);
    }
    const std::uint8_t lineAlpha = byteOf(255.0f * (1.0f - introSmooth(clamp01(u / 1.9f))));
    for (int j = 0; j < 60; ++j)
    {
        const float b = angleOf(j + 200);
        const float reach = (20.0f * introHash(j + 260) + 10.0f) * u;
        renderer.addGlowLine({reach * std::cos(b), reach * std::sin(b), 60.0f},
                             {(reach + 1.5f) * std::cos(b), (reach + 1.5f) * std::sin(b), 60.0f},
                             sf::Color(255, 120, 60, lineAlpha), sf::Color(255, 40, 20, 0));
    }
}

// The heroes of the last adventure in three rows of three, bobbing.
void drawIntroHeroes(const ModelDrawer& drawer, float t, double clock)
{
    // Three rows of three hold nine heroes at most; a smaller cast leaves the last places empty.
    const int n = std::min(9, heroCount());
    for (int i = 0; i < n; ++i)
    {
        const float column = static_cast<float>(i % 3 - 1);
        const int row = i / 3;
        HeroPose pose;
        pose.hero = i;
        float z = 16.0f * introRamp(t, 0.0f, 12.0f) + 18.0f - 1.9f * static_cast<float>(row);
        // The heroes are thrown back by up to 2 units when the eye bursts. From 17 s the shift is
        // a constant, so they stay back for the rest of the scene.
        if (t > 15.6f && t < 17.0f)
            z -= 2.0f * introRamp(t, 15.6f, 0.6f);
        else if (t >= 17.0f)
            z -= 2.0f;
        // The middle row is shifted by 1.3, half the column spacing, so its heroes stand in the
        // gaps. Hero 4 is in column 0 of row 1, at x 1.3 and a base height of 0.
        pose.position = {2.6f * column + 1.3f * static_cast<float>(row % 2),
                         0.35f * clockSin(1.6f * clock + static_cast<float>(i)) + 1.5f * static_cast<float>(row - 1), z};
        pose.yaw = 1.1f * introRamp(t, 19.4f, 1.6f);
        pose.time = static_cast<float>(i) + clock;
        drawer.drawHero(pose);
    }
}

} // namespace

namespace
{

// The Hourkeep's door: posts, light, the swinging leaf and the clock above.
void drawDoorFrame(const ModelDrawer& drawer, Renderer& renderer, const MeshLibrary& meshes, float t, double clock)
{
    // d scales every part about its fixed centre, so the door grows in place; e then lights the
    // opening and swings the leaf.
    const float d = introRamp(t, 19.2f, 1.8f);
    const float e = introRamp(t, 20.4f, 1.2f);
    const sf::Color wood(150, 80, 30);
    drawer.part(meshes.cube, {7.2f, 3.5f, 40.0f}, {0.4f * d, 7.4f * d, 0.4f * d}, wood, true);
    drawer.part(meshes.cube, {10.8f, 3.5f, 40.0f}, {0.4f * d, 7.4f * d, 0.4f * d}, wood, true);
    drawer.part(meshes.cube, {9.0f, 7.2f, 40.0f}, {4.0f * d, 0.4f * d, 0.4f * d}, wood, true);
    drawer.part(meshes.cube, {9.0f, 3.5f, 40.1f}, {3.2f * d, 7.0f * d, 0.05f * d},
                sf::Color(255, 190, 90, byteOf(255.0f * e)), false);
    // The leaf's centre circles the hinge at x 7.4 with a radius of 1.6, half its width, so the
    // hinged edge stays put. It moves from (9.0, 39.8) in x and z when shut to about (6.9, 41.3)
    // when open; the rotation must use the same 1.9 * e.
    drawer.part(meshes.cube, {7.4f + 1.6f * std::cos(1.9f * e), 3.5f, 39.8f + 1.6f * std::sin(1.9f * e)},
                {3.2f * d, 7.0f * d, 0.2f * d}, sf::Color(110, 60, 30), true, -1.9f * e);
    drawer.part(meshes.torus, {9.0f, 9.6f, 40.0f}, {1.4f * d, 1.4f * d, 1.4f * d}, sf::Color(255, 160, 60), false, 0.0f,
                -halfTurn);
    const sf::Color hand(255, 240, 200, 255);
    // The outer end starts straight up at clock 0 and circles the centre at radius 1.1, inside the
    // dial's 1.4.
    renderer.addGlowLine({9.0f + 1.1f * clockSin(-3.0f * clock), 9.6f + 1.1f * clockCos(-3.0f * clock), 39.7f},
                         {9.0f, 9.6f, 39.7f}, hand, hand);
}

// Pages blowing out of the door from 20.6 s.
void drawPages(const ModelDrawer& drawer, const MeshLibrary& meshes, float t)
{
    // drawIntroScene calls this from 19 s on, so the pages wait here until the door has begun to
    // open.
    if (t < 20.6f)
        return;
    for (int i = 0; i < 30; ++i)
    {
        // Each page's progress from 0 to 1 over three seconds, after which it starts again at the
        // door. The added 10 keeps the dividend positive despite the hash delay: at 21.6 s with a
        // hash of 0.5 it is 10, which wraps to 1, a third of the way.
        const float p = std::fmod(t - 20.6f - 2.0f * introHash(i) + 10.0f, 3.0f) / 3.0f;
        const Vec3 centre{4.0f * (introHash(i + 5) - 0.5f) - 8.0f * p + 9.0f,
                          1.5f * std::sin(6.0f * p + static_cast<float>(i)) + 2.0f * introHash(i + 9) + 3.0f,
                          40.0f - 6.0f * p * introHash(i + 13)};
        drawer.part(meshes.cube, centre, {0.5f, 0.02f, 0.38f}, sf::Color(255, 150, 50), true,
                    static_cast<float>(i % 3 + 2) * t, 3.0f * t, t);
    }
}

// Who steps out: the ring figure, then two warm watchers.
void drawDoorFigures(Renderer& renderer, const MeshLibrary& meshes, float t, double clock)
{
    const float f = introRamp(t, 22.2f, 1.8f);
    // Size, position and last argument all follow f: the figure grows from 1.8 to 2.9 while it
    // moves 2 units out of the doorway.
    if (f > 0.0f)
        renderer.drawRingFigure(meshes, {9.0f, 3.9f, 39.5f - 2.0f * f}, 1.1f * f + 1.8f, clock, 0.0f, f);
    const float g = introRamp(t, 23.0f, 2.0f);
    if (g <= 0.0f)
        return;
    const FigureColours warm{sf::Color(255, 140, 40), sf::Color(255, 215, 120), sf::Color(150, 62, 12),
                             sf::Color(255, 236, 190)};
    const FigureColours gold{sf::Color(255, 175, 50), sf::Color(255, 230, 150), sf::Color(140, 80, 10),
                             sf::Color(255, 245, 210)};
    // The two watchers bob at different rates and come forward by different distances, so they do
    // not move as a pair.
    renderer.drawHypercube(meshes, {13.2f, 1.2f + 0.2f * clockSin(1.5f * clock), 39.4f - 2.2f * g}, 0.7f,
                           1.1f * clock, warm, 0.5f, g, 101, 1.0f);
    renderer.drawHypercube(meshes, {12.6f, 7.4f + 0.2f * clockSin(1.3f * clock + 1.0f), 39.4f - 1.6f * g}, 0.6f,
                           0.9f * clock + 2.0f, gold, -0.4f, g, 102, 1.0f);
}

} // namespace

// Draws one frame from introTime alone: the flat sky first, then the 3D parts over it. The eye,
// its burst and the door take turns by time, while the streaks and heroes are drawn throughout.
void ZentTimewheel::drawIntroScene(sf::Vector2u size)
{
    const float t = introTime;
    drawIntroSky(size);

    Vec3 eye;
    Vec3 aim;
    // Fills in eye and aim, which the view, the fog settings' camera position and the streaks all
    // depend on, so it comes before them.
    introCamera(t, eye, aim);
    cameraEye = eye;
    renderer.view = lookAt(eye, aim, {0.0f, 1.0f, 0.0f});
    renderer.eye = eye;
    renderer.fogColour = sf::Color(4, 6, 20, 255);
    renderer.fogStart = 150.0f;
    renderer.fogEnd = 255.0f;
    renderer.ambient = 0.6f;
    renderer.beginFrame({0, 0, static_cast<int>(size.x), static_cast<int>(size.y)}, 1.0f);

    drawTimeStreaks(renderer, t, eye);
    if (t < 15.6f)
    {
        // 13.0 and 2.6 add up to 15.6 s, so the cracks have their full time just as the burst
        // takes over.
        const float crack = introRamp(t, 13.0f, 2.6f);
        const float red = introRamp(t, 12.0f, 1.6f);
        // Turning red dims the glow, to 0.6 of its value at full red.
        const float glow = introRamp(t, 6.0f, 4.0f) * (1.0f - 0.4f * red);
        // The first factor opens the eye to 0.25 at most and the second shuts it again from 12 s,
        // as the red sets in.
        const float open = 0.25f * introRamp(t, 7.0f, 4.0f) * (1.0f - introRamp(t, 12.0f, 0.6f));
        // The shaking grows with the cracks, up to 0.6 units. Different rates for x and y keep it
        // from tracing a plain circle.
        const Vec3 pos{0.6f * crack * std::sin(60.0f * t), 0.6f * crack * std::cos(53.0f * t), 60.0f};
        drawIntroEye(pos, 1.0f, glow, open, red, crack, introRamp(t, 0.0f, 2.0f));
    }
    else if (t < 19.0f)
    {
        drawBurst(modelDrawer, renderer, meshes, t);
    }
    drawIntroHeroes(modelDrawer, t, time);
    if (t > 19.0f)
    {
        drawDoorFrame(modelDrawer, renderer, meshes, t, time);
        drawPages(modelDrawer, meshes, t);
        drawDoorFigures(renderer, meshes, t, time);
    }
}
