// The Gateway spell: where the ring opens (into the Loom from the hub's
// balcony, back out of it, onto the farthest ground ahead, or into the air),
// its refusals, and the caster's jump through it.
#include "core/game.hpp"

#include <algorithm>
#include <cmath>

namespace
{

// Where a Gateway leads.
struct GateTarget
{
    Vec3 point;          // feet position on arrival
    bool ground = false; // lands on a platform (else rises out of thin air)
    bool intoLoom = false;
};

bool platformIndexValid(const Level& level, int id)
{
    return id >= 0 && id < static_cast<int>(level.platforms.size());
}

// Standing over the balcony, about 39 out along it, and aiming along it.
bool atLoomThreshold(const ZentTimewheel& game, const Vec3& P, const Vec3& A)
{
    const Level& level = game.level;
    if (!game.hubState.inHourkeep || !platformIndexValid(level, level.balconyPlatform))
        return false;
    if (!level.platforms[static_cast<std::size_t>(level.balconyPlatform)].overlapsXZ(P, 0.4f))
        return false;
    const Vec3 mark = level.balconyDir * 39.0f;
    return lengthXZ(P - mark) < 2.2f && P.y > -1.0f && P.y < 3.0f && dot(A, level.balconyDir) > 0.93f;
}

// A platform fit to land on, below the caster's reach above and its drop below.
bool landable(const Platform& platform, const Vec3& K, float casterHeight)
{
    return platform.solid && platform.crumbleState != 2 && !platform.dormant && !platform.hidden &&
           platform.dip < 0.15f && platform.overlapsXZ(K, -0.3f) && platform.pos.y > casterHeight - 5.0f &&
           platform.pos.y < casterHeight + 3.5f;
}

// The farthest distance ahead (10 down to 3 in half steps) with ground;
// at that distance the highest top wins.
bool groundAhead(const Level& level, const Vec3& P, const Vec3& A, Vec3* out)
{
    for (int step = 0; step < 15; ++step)
    {
        const Vec3 K = P + A * (10.0f - 0.5f * static_cast<float>(step));
        bool found = false;
        float top = 0.0f;
        for (const Platform& platform : level.platforms)
        {
            if (landable(platform, K, P.y) && (!found || platform.pos.y > top))
            {
                top = platform.pos.y;
                found = true;
            }
        }
        if (found)
        {
            *out = Vec3{K.x, top + 0.05f, K.z};
            return true;
        }
    }
    return false;
}

void revealLoom(Level& level)
{
    for (int id : {level.loomStepPlatform, level.loomBridgePlatform, level.loomChamberPlatform})
    {
        if (platformIndexValid(level, id))
            level.platforms[static_cast<std::size_t>(id)].hidden = false;
    }
}

} // namespace

// Refusals cost nothing; the caller then skips cost, cooldown and charge.
bool ZentTimewheel::castGateway(CharacterState& p, const Vec3& A)
{
    const Vec3 P = p.position;
    const Vec3 O = P + Vec3{0.0f, 0.55f, 0.0f};
    const sf::Color C = spellClassColour(ClassYellow);
    auto refuse = [this](const std::string& text)
    {
        showNotice(text);
        playSound(Sfx::RefusalBuzz, 1.0f);
        return false;
    };

    GateTarget landing;
    if (atLoomThreshold(*this, P, A))
    {
        landing = {level.loomEntryPos + Vec3{0.0f, 0.05f, 0.0f}, true, true};
        hubState.loomGatePassed = true;
        hubState.hubWind = 0.0f;
        revealLoom(level);
    }
    else if (hubState.loomGatePassed && onPlatform(P))
    {
        if (!hasMultiversalMagic() || dot(A, level.balconyDir) >= -0.45f)
            return refuse("The Loom won't let a Gateway through");
        landing = {level.balconyDir * 37.0f + Vec3{0.0f, 0.05f, 0.0f}, true, false};
    }
    else if (groundAhead(level, P, A, &landing.point))
    {
        landing.ground = true;
    }
    else if (arenaFights.arenaFight)
    {
        return refuse("No ground there to open a Gateway onto");
    }
    else
    {
        landing.point = P + A * 9.0f + Vec3{0.0f, 0.4f, 0.0f};
    }

    spellEffects.gateFrom = P;
    spellEffects.gateTo = landing.point;
    spellEffects.gateDir = A;
    spellEffects.gateTime = 0.7f;
    spawnParticles(O, C, 18, 5.0f, 0.14f, true);
    p.position = landing.point;
    p.velocity = landing.ground ? Vec3{} : Vec3{0.0f, 5.0f, 0.0f};
    p.grounded = false;
    p.platform = -1;
    p.hurtTime = std::max(p.hurtTime, 0.4f);
    p.history.clear();
    camera.target = landing.point + Vec3{0.0f, 1.4f, 0.0f};
    spawnParticles(landing.point + Vec3{0.0f, 0.55f, 0.0f}, C, 18, 5.0f, 0.14f, true);
    playSound(Sfx::Zap, 0.9f);
    if (landing.intoLoom)
    {
        screenFlash = 0.6f;
        playSound(Sfx::TriangleArpeggio, 0.5f);
        if (!hasMultiversalMagic())
            pushRadio("Elder Sl", "...You found it. The Loom's own chamber. It doesn't want visitors: every step "
                                  "toward it, it pushes back harder. Whatever you do, keep walking.");
        logEvent("gateway into the Loom");
    }
    return true;
}
