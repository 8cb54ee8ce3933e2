// The magic step of the world pass: the players' bolts, the circles and copies
// of the spells each local player has running, then the world-wide effects of
// the big spells centred on the viewport's own player. Nearly everything is
// magic circles and line lists; the copies of the player are hero models.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "render/colour.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// Draws the visuals of bolts and running spells from timers it only reads. A positive timer
// switches its effect on, and most effects divide the timer by a fixed length to get a value that
// falls from 1 to 0 and drives opacity, size or both. drawMagicEffects draws the bolts, then makes
// each local player the active character in turn for drawOwnSpells, and lastly calls
// drawWorldSpells, whose Stillpoint and Kaleidofold parts read activeCharacter again. Angles share
// one convention in which yaw 0 points along +z.
const Vec3 up{0.0f, 1.0f, 0.0f};
const sf::Color gold(255, 215, 50);
const sf::Color green(80, 255, 130);
const sf::Color blue(70, 150, 255);
const sf::Color white(255, 255, 255);

// The three colours of the Multi: gold, green and blue in class order.
sf::Color multiColour(int i)
{
    return spellClassColour(i);
}

// Each channel halfway to white.
sf::Color halfToWhite(sf::Color c)
{
    // The integer halves round down, so a channel of 70 becomes 70 + 92 = 162 and 255 stays 255.
    // No sum can pass 255, so the casts never wrap. The result is opaque whatever the alpha of c.
    return {static_cast<std::uint8_t>(c.r + (255 - c.r) / 2), static_cast<std::uint8_t>(c.g + (255 - c.g) / 2),
            static_cast<std::uint8_t>(c.b + (255 - c.b) / 2)};
}

// The point `reach` from p's feet along the yaw `angle`, at height y.
Vec3 flatPoint(Vec3 p, float reach, float angle, float y)
{
    // The height y is absolute and p.y is ignored. Sine goes with x and cosine with z, as in
    // dirFromYaw, so a facing can be passed straight in as the angle.
    return {p.x + reach * std::sin(angle), y, p.z + reach * std::cos(angle)};
}

// The rest of one player's spells, after the casting circle and the Surge.
struct OwnSpells
{
    // Both references are borrowed, so an OwnSpells must not outlive the game or the character it
    // was built from.
    ZentTimewheel& game;
    const CharacterState& p;
    double T;      // the game's time
    Vec3 chest;    // (p.x, p.y + 0.55, p.z)

    void mandala() const
    {
        const float f = p.facing;
        // Opacity stays full until mandalaTime drops below 0.5, then falls in a straight line: 0.2
        // left gives 0.4.
        const float a = std::min(2.0f * p.mandalaTime, 1.0f);
        game.renderer.drawMagicCircle(flatPoint(p.position, 1.2f, f, chest.y), dirFromYaw(f), 1.5f, gold, 3.0f * T, a);
        game.renderer.drawMagicCircle(p.position + Vec3{0, 0.06f, 0}, up, 2.2f, gold, -2.0f * T, 0.7f * a);
    }

    // A whip of 18 segments sweeping across the front as the lash runs out.
    void lash() const
    {
        const float f = p.facing;
        // The tip swings from 1.2 radians on one side of the facing to 1.2 on the other: a
        // lashTime of 0.35 gives f - 1.2, 0.175 gives f, and 0 gives f + 1.2.
        const float tip = f - 1.2f + 2.4f * (1.0f - p.lashTime / 0.35f);
        // The reach of 0.5 matches the reach formula in the loop at g = 0; change both together or
        // the first segment no longer follows the curve.
        Vec3 previous = flatPoint(p.position, 0.5f, f, chest.y);
        for (int i = 1; i <= 18; ++i)
        {
            const float g = static_cast<float>(i) / 18.0f;
            // The root stays on the facing and each point takes a share g of the tip's offset, so
            // the whip bends instead of turning as a straight rod.
            const float angle = f + (tip - f) * g;
            const float reach = 0.5f + 6.5f * g;
            // The ripple is scaled by g, which keeps the hand end steady while the tip waves the
            // most.
            const Vec3 next = flatPoint(p.position, reach, angle, chest.y + 0.25f * g * clockSin(30.0f * T + 7.0f * g));
            const float alpha = 255.0f * std::clamp(1.0f - 0.3f * g, 0.0f, 1.0f);
            game.renderer.addLine(previous, next, withAlpha(sf::Color(255, 227, 111), alpha), withAlpha(gold, alpha));
            previous = next;
        }
    }

    // Three green circles rushing ahead along the aim.
    void ageAway() const
    {
        const float k = p.ageAwayTime / 0.55f;
        for (int i = 0; i < 3; ++i)
        {
            // The circles run 1.6 apart, the first leading. At k = 1 they sit at 1.5, -0.1 and
            // -1.7, and at k = 0.5 at 5.0, 3.4 and 1.8.
            const float e = 7.0f * (1.0f - k) + 1.5f - 1.6f * static_cast<float>(i);
            // Circles still behind the chest or too close to it are held back, so at the start
            // only the first one shows and the others follow as k falls.
            if (e >= 0.8f)
                game.renderer.drawMagicCircle(chest + p.castDir * e, p.castDir, 0.6f + 0.38f * e, green,
                                              2.0f * T + static_cast<float>(i), k);
        }
    }

    void selves() const
    {
        for (std::size_t i = 0; i < p.selvesPos.size(); ++i)
        {
            const Vec3 orb = p.selvesPos[i];
            const float fi = static_cast<float>(i);
            // A fresh pose is made for each copy, so the changes below do not carry over to the
            // next one or to the player's own pose.
            HeroPose pose = game.makePose();
            pose.position = orb;
            pose.alpha = 0.6f;
            pose.rainbow = false;
            game.modelDrawer.drawHero(pose);
            // Adding the index to the phase keeps the copies from pulsing in step.
            const float k = 1.05f + 0.05f * clockSin(6.0f * T + fi);
            game.modelDrawer.part(game.meshes.sphere, orb + Vec3{0, 0.6f, 0}, {k, 1.2f * k, k},
                                  sf::Color(255, 255, 255, 120), false);
            game.renderer.drawMagicCircle(orb + Vec3{0, 0.05f, 0}, up, 0.9f, white, 3.0f * T + fi,
                                          std::min(p.selvesTime, 1.0f));
            game.renderer.drawMagicCircle(orb + Vec3{0, 0.6f, 0}, up, 0.6f, white, -5.0f * T, 0.5f);
        }
    }

    void mirror() const
    {
        for (std::size_t k = 0; k < p.mirrorPos.size(); ++k)
        {
            HeroPose pose = game.makePose();
            pose.position = p.mirrorPos[k];
            pose.alpha = 0.55f;
            game.modelDrawer.drawHero(pose);
            game.renderer.drawMagicCircle(p.mirrorPos[k] + Vec3{0, 0.05f, 0}, up, 0.9f, blue,
                                          3.0f * T + static_cast<float>(k), std::min(p.mirrorTime, 1.0f));
        }
    }
};

// The circle that opens in front of the hands and fades after a cast.
void drawCastCircle(Renderer& renderer, const CharacterState& p, Vec3 chest, double T)
{
    // As k falls from 1 to 0 the circle grows from radius 0.6 to 1.2 while it fades; halfway it is
    // 0.9 wide at half opacity.
    const float k = p.castFlash / 0.45f;
    renderer.drawMagicCircle(chest + Vec3{0, 0.15f, 0} + p.castDir * 0.9f, p.castDir, 0.6f + 0.6f * (1.0f - k),
                             spellClassColour(p.castColour), 5.0f * T, k);
}

// The white floor circle of a Multi Surge with the three colours circling it.
void drawSurge(Renderer& renderer, const CharacterState& p, float chestY, double T)
{
    const float a = std::min(p.surgeTime, 1.0f);
    renderer.drawMagicCircle(p.position + Vec3{0, 0.06f, 0}, up, 2.4f, white, 3.0f * T, a);
    for (int i = 0; i < 3; ++i)
    {
        const float fi = static_cast<float>(i);
        // The three circles stand a third of a turn apart. T is a double, so the sum reaches
        // clockAngle without first being rounded to float, which would make the motion coarser as
        // the time grows.
        const float b = clockAngle(2.0f * pi * fi / 3.0f + 3.0f * T);
        const Vec3 centre{p.position.x + 1.3f * std::cos(b), chestY + 0.3f * clockSin(4.0f * T + fi),
                          p.position.z + 1.3f * std::sin(b)};
        // The normal is the same direction as the offset from the player, so each small circle
        // faces straight outwards while it orbits.
        renderer.drawMagicCircle(centre, {std::cos(b), 0.0f, std::sin(b)}, 0.45f, multiColour(i), 6.0f * T, a);
    }
}

}  // namespace

void ZentTimewheel::drawMagicEffects()
{
    // Bolts of every player.
    for (const Bolt& bolt : spellEffects.bolts)
    {
        const sf::Color colour = spellClassColour(bolt.colour);
        // The velocity serves as the facing without being normalised here; other calls pass plain
        // differences such as cameraEye - centre in the same way.
        renderer.drawMagicCircle(bolt.position, bolt.velocity, 0.4f, colour, bolt.spin, 1.0f);
        modelDrawer.part(meshes.smallSphere, bolt.position, {0.16f, 0.16f, 0.16f}, halfToWhite(colour), false);
    }

    // Each local player's own spells; one waiting to respawn shows none.
    for (int i = 0; i < localPlayerCount(); ++i)
    {
        // This must be a named object: a temporary would be gone before the next statement reads
        // activeCharacter. It is destroyed at the end of each turn of the loop, before
        // drawWorldSpells runs.
        const CurrentCharacter drawn(*this, i);
        drawOwnSpells(activeCharacter->state);
    }

    // The world-wide effects, centred on the viewport's own player.
    drawWorldSpells();
}

void ZentTimewheel::drawOwnSpells(const CharacterState& p)
{
    // This stops only the character's own spells; bolts and world-wide effects are drawn
    // regardless.
    if (p.respawnDelay > 0.0f)
        return;
    const Vec3 chest = p.position + Vec3{0.0f, 0.55f, 0.0f};
    // The values are matched to the fields by position, so the order here must follow the
    // declaration order in OwnSpells.
    const OwnSpells own{*this, p, time, chest};
    if (p.castFlash > 0.0f)
        drawCastCircle(renderer, p, chest, time);
    if (p.surgeTime > 0.0f)
        drawSurge(renderer, p, chest.y, time);
    if (p.mandalaTime > 0.0f)
        own.mandala();
    if (p.lashTime > 0.0f)
        own.lash();
    if (p.ageAwayTime > 0.0f)
        own.ageAway();
    if (p.selvesTime > 0.0f)
        own.selves();
    if (p.mirrorTime > 0.0f)
        own.mirror();
}

void ZentTimewheel::drawWorldSpells()
{
    if (spellEffects.timeStopTime > 0.0f)
        drawStillpoint();
    if (spellEffects.kaleidoTime > 0.0f)
        drawKaleidofold();
    if (spellEffects.gateTime > 0.0f)
    {
        const float a = spellEffects.gateTime / 0.7f;
        // The 0.4 keeps the gate from closing to a point: the radius shrinks from 1.82 at a = 1 to
        // 0.52 as a nears 0.
        const float radius = 1.3f * (a + 0.4f);
        // Adding up raises each circle by one unit, since up doubles as an offset here. The two
        // ends spin in opposite directions.
        renderer.drawMagicCircle(spellEffects.gateFrom + up, spellEffects.gateDir, radius, gold, 6.0f * time, a);
        renderer.drawMagicCircle(spellEffects.gateTo + up, spellEffects.gateDir, radius, gold, -6.0f * time, a);
    }
    if (spellEffects.novaTime > 0.0f)
    {
        // Two rings racing outwards.
        const float w = spellEffects.novaTime / 0.9f;
        // With w falling from 1 to 0, this ring grows from radius 1 to 31 and the one above it
        // from 0.5 to 24.5, both fading on the way.
        renderer.drawMagicCircle(spellEffects.novaCentre - Vec3{0, 0.3f, 0}, up, 30.0f * (1.0f - w) + 1.0f, white, 2.0f * time, w);
        renderer.drawMagicCircle(spellEffects.novaCentre + Vec3{0, 0.6f, 0}, up, 24.0f * (1.0f - w) + 0.5f, sf::Color(230, 240, 255),
                                 -3.0f * time, 0.8f * w);
    }
    if (spellEffects.lanceTime > 0.0f)
        drawPrismLance();
    if (spellEffects.surgeFlashTime > 0.0f)
        drawMultiBurst();
    if (spellEffects.echoTime > 0.0f)
        drawEchoStorm();
}

void ZentTimewheel::drawStillpoint()
{
    const Vec3 p = activeCharacter->state.position;
    // The effect holds its strength until the last 1.0 of the timer and then fades; the circles on
    // enemies and boss share this value.
    const float o = std::min(spellEffects.timeStopTime, 1.0f);
    renderer.drawMagicCircle(p + Vec3{0, 0.08f, 0}, up, 9.0f, green, 0.15f * time, 0.8f * o);
    for (const Enemy& enemy : level.enemies)
    {
        // The distance is measured in three dimensions from the active player, and an enemy at
        // exactly 40 is already left out.
        if (!enemy.alive || length(enemy.pos - p) >= 40.0f)
            continue;
        const Vec3 centre = enemy.pos + Vec3{0, 0.6f, 0};
        // Aiming the normal at the camera shows the circle face-on from any view. The constant
        // angle 0 keeps it still, unlike the slowly turning floor circle.
        renderer.drawMagicCircle(centre, cameraEye - centre, 0.8f, green, 0.0f, 0.7f * o);
    }
    if (bossPresent())
    {
        const Vec3 centre = bossAimPoint();
        renderer.drawMagicCircle(centre, cameraEye - centre, bossSize() + 1.0f, green, 0.0f, 0.7f * o);
    }
}

// 24 rays and a ring that collapse into the player as the timer runs out.
void ZentTimewheel::drawKaleidofold()
{
    const Vec3 p = activeCharacter->state.position;
    const float chestY = p.y + 0.55f;
    const float v = spellEffects.kaleidoTime / 1.2f;
    const float reach = 16.0f * v;
    for (int i = 0; i < 24; ++i)
    {
        const float fi = static_cast<float>(i);
        // The step of pi / 12 spreads 24 rays evenly over a full turn, so the ray count and this
        // step must change together.
        const float b = clockAngle(2.0f * time + fi * pi / 12.0f);
        // The slope depends on the index alone, so each ray keeps its own tilt, between -0.3 and
        // 0.3, while the whole set turns.
        const float h = 0.3f * std::sin(1.3f * fi);
        const Vec3 outer{p.x + reach * std::cos(b), chestY + h * reach, p.z + reach * std::sin(b)};
        // Scaling all three offsets by 0.3 keeps the inner end on the line from the chest to the
        // outer end.
        const Vec3 inner{p.x + 0.3f * reach * std::cos(b), chestY + 0.3f * h * reach, p.z + 0.3f * reach * std::sin(b)};
        renderer.addGlowLine(outer, inner, withAlpha(blue, 255.0f * std::clamp(v, 0.0f, 1.0f)),
                             withAlpha(white, 200.0f * v));
    }
    renderer.drawMagicCircle({p.x, chestY, p.z}, up, reach + 0.5f, blue, 3.0f * time, v);
}

// A spinning tube of light from start to end with rings running down it.
void ZentTimewheel::drawPrismLance()
{
    const float A = spellEffects.lanceTime / 0.4f;
    const Vec3 d = normalize(spellEffects.lanceEnd - spellEffects.lanceStart);
    // This is a level direction at right angles to d, since -d.z * d.x + d.x * d.z = 0. For a
    // level lance, side and up therefore span the tube's cross-section.
    const Vec3 side = normalize({-d.z, 0.0f, d.x});
    for (int i = 0; i < 10; ++i)
    {
        const float theta = clockAngle(static_cast<float>(i) * pi / 5.0f + 20.0f * time);
        // The tube thins from radius 0.37 at A = 1 towards 0.12. The glow lines below reuse the
        // offset doubled, forming a wider sleeve.
        const Vec3 o = (side * std::cos(theta) + up * std::sin(theta)) * (0.25f * A + 0.12f);
        renderer.addLine(spellEffects.lanceStart + o, spellEffects.lanceEnd + o, withAlpha(white, 230.0f * A),
                         withAlpha(sf::Color(220, 235, 255), 120.0f * A));
        renderer.addGlowLine(spellEffects.lanceStart + 2.0f * o, spellEffects.lanceEnd + 2.0f * o, withAlpha(white, 150.0f * A),
                             withAlpha(white, 0.0f));
    }
    for (int i = 0; i < 6; ++i)
    {
        // The phase is given the same 7.0 as the ring spacing; the two numbers belong together.
        const float e = clockPhase(40.0f * time, 7.0) + 7.0f * static_cast<float>(i);
        renderer.drawMagicCircle(spellEffects.lanceStart + d * e, d, 0.7f, white, 8.0f * time, A);
    }
}

// The release of a Multi: wide white rings, the three colours and 36 rays.
void ZentTimewheel::drawMultiBurst()
{
    const Vec3 m = spellEffects.surgeCentre;
    const float b = spellEffects.surgeFlashTime / 3.0f;
    // F runs from 0 to 1 as b runs from 1 to 0, so sizes grow while opacity falls: the lower ring
    // goes from radius 4 to 44, the upper from 3 to 21.
    const float F = 1.0f - b;
    renderer.drawMagicCircle(m - Vec3{0, 0.4f, 0}, up, 40.0f * F + 4.0f, white, 1.5f * time, b);
    renderer.drawMagicCircle(m + Vec3{0, 6.0f, 0}, up, 18.0f * F + 3.0f, white, -2.0f * time, 0.8f * b);
    for (int i = 0; i < 3; ++i)
    {
        const float fi = static_cast<float>(i);
        const float a = clockAngle(2.0f * pi * fi / 3.0f + 2.0f * time);
        renderer.drawMagicCircle(m + up, {std::cos(a), 0.6f, std::sin(a)}, 4.0f * F + 2.0f, multiColour(i),
                                 (fi + 3.0f) * time, b);
    }
    const float reach = 34.0f * F + 3.0f;
    for (int j = 0; j < 36; ++j)
    {
        const float fj = static_cast<float>(j);
        // Each ray lies 2.399 radians, about 137 degrees, on from the one before, so neighbours in
        // the loop point far apart.
        const float a = clockAngle(2.399f * fj + time);
        const float e = 0.9f * std::sin(1.7f * fj);
        // The bracketed vector has length 1 for any a and e, so all rays end on a sphere of radius
        // reach, which grows from 3 to 37.
        const Vec3 end = m + Vec3{std::cos(a) * std::cos(e), std::sin(e), std::sin(a) * std::cos(e)} * reach;
        renderer.addGlowLine(m, end, withAlpha(white, 230.0f * b), withAlpha(white, 0.0f));
    }
}

// Twelve heroes in a ring around the strike, each sending a ray into it.
void ZentTimewheel::drawEchoStorm()
{
    const Vec3 q = spellEffects.echoCentre;
    const float E = spellEffects.echoTime / 1.6f;
    // A count of at least 1 keeps the remainder below from dividing by zero.
    const int heroes = std::max(heroCount(), 1);
    for (int i = 0; i < 12; ++i)
    {
        const float fi = static_cast<float>(i);
        // The copies stand 30 degrees apart, and the ring turns by 0.6 radians in all as E falls
        // from 1 to 0.
        const float a = fi * pi / 6.0f + 0.6f * (1.0f - E);
        const Vec3 s{q.x + 6.5f * std::cos(a), q.y - 0.6f, q.z + 6.5f * std::sin(a)};
        // The pose starts from its defaults and not from makePose, because the copies show
        // different heroes.
        HeroPose pose;
        // The ring starts at the current hero and wraps round: with 5 heroes and hero 3 it runs 3,
        // 4, 0, 1 and so on.
        pose.hero = (i + hero) % heroes;
        pose.position = s;
        // The x difference comes first because yaw 0 is +z. A copy due +x of the strike gets
        // atan2(-6.5, 0), a quarter turn negative, and so faces -x, towards the centre.
        pose.yaw = std::atan2(q.x - s.x, q.z - s.z);
        pose.time = time;
        pose.alpha = 0.7f * std::min(2.0f * E, 1.0f);
        modelDrawer.drawHero(pose);
        renderer.drawMagicCircle(s + Vec3{0, 0.05f, 0}, up, 0.9f, blue, 4.0f * time + fi, E);
        // The rays wait until echoTime is below 1.12, then appear at nearly full strength and fade
        // with E.
        if (E < 0.7f)
        {
            const float alpha = 255.0f * std::clamp(E / 0.7f, 0.0f, 1.0f);
            renderer.addGlowLine(s + Vec3{0, 0.7f, 0}, q, withAlpha(sf::Color(170, 210, 255), alpha),
                                 withAlpha(blue, alpha));
        }
    }
    renderer.drawMagicCircle(q, cameraEye - q, 2.5f * (1.3f - E), blue, 4.0f * time, E);
}
