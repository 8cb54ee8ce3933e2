// The special stage's HUD (title, orbs, the next gate, progress, messages and
// the opening help line) and the golden kit's HUD (the Domain Expansion title
// and tint, and the panel with the flight, breath and rain meters).
#include "ui/hud_special.hpp"

#include "core/game.hpp"
#include "core/maths.hpp"
#include "play/controller.hpp"
#include "render/shard_stage_draw.hpp"
#include "ui/hud.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

const sf::Color shadow(0, 0, 0, 200);
const sf::Color passedGreen(140, 255, 170);

std::uint8_t byteOf(float value)
{
    return static_cast<std::uint8_t>(static_cast<int>(std::clamp(value, 0.0f, 255.0f)));
}

}  // namespace

std::string specialStageHelp(const controls::Controls& table, controls::KeyNaming naming)
{
    // What the keys do, or in words that there is no key for it.
    const auto piece = [](const std::string& keys, const std::string& verb)
    { return controls::isNoKey(keys) ? verb + ": " + keys : keys + " to " + verb; };
    const bool steers = table.canPress(controls::Left, naming) || table.canPress(controls::Right, naming);
    const std::string steer = steers ? table.keyText(controls::Left, {key::Left}, naming) + " / " +
                                           table.keyText(controls::Right, {key::Right}, naming)
                                     : controls::noKey;
    return piece(steer, "steer") + ", " + piece(table.keyText(controls::Jump, {}, naming), "jump") +
           ". Gather orbs, dodge the pruning mines!";
}

std::string nextGateText(const SpecialStageRun& run)
{
    if (run.gateIndex < 0 || run.gateIndex >= specialGateCount)
        return {};
    return "Gate " + std::to_string(run.gateIndex + 1) + ": " +
           std::to_string(run.gateRequired[static_cast<std::size_t>(run.gateIndex)]) + " orbs";
}

void ZentTimewheel::drawSpecialStageHud()
{
    const SpecialStageRun& run = specialStage;
    const Era& era = eraTable()[static_cast<std::size_t>(std::clamp(run.era, 0, eraCount - 1))];
    drawText("Special Stage: " + era.name, {480.0f, 16.0f}, 18, sf::Color(255, 255, 255, 220), alignCentre, 2.0f, shadow);

    // The orb count beside a gold orb icon.
    const sf::Color orbGold(255, 220, 60);
    const sf::Vertex orb[4] = {{{36.0f, 29.0f}, orbGold}, {{44.0f, 40.0f}, orbGold}, {{36.0f, 51.0f}, orbGold},
                               {{28.0f, 40.0f}, orbGold}};
    drawVertices(orb, 4, sf::PrimitiveType::TriangleFan);
    drawText(std::to_string(run.orbs), {52.0f, 24.0f}, 28, sf::Color::White, alignLeft, 2.0f, shadow);
    if (run.gateIndex < specialGateCount)
    {
        const bool short_ = run.orbs < run.gateRequired[static_cast<std::size_t>(std::max(run.gateIndex, 0))];
        drawText(nextGateText(run), {936.0f, 24.0f}, 22, short_ ? sf::Color(255, 200, 120) : passedGreen, alignRight,
                 2.0f, shadow);
    }
    drawSpecialProgress();

    if (run.messageTime > 0.0f)
    {
        if (run.won)
            drawBannerText(run.message, {480.0f, 170.0f}, 32, stageRainbow(clockAngle(4.0f * time)), 3.0f, shadow);
        else
            drawBannerText(run.message, {480.0f, 170.0f}, 26, run.leaving ? sf::Color(255, 140, 140) : sf::Color::White,
                           3.0f, shadow);
    }
    if (screenTime < 4.0f)
        drawText(specialStageHelp(controls, keyNaming()), {480.0f, 476.0f}, 15,
                 sf::Color(255, 255, 255, 220), alignCentre, 2.0f, shadow);
}

// The run's progress along the bottom with a marker at each gate.
void ZentTimewheel::drawSpecialProgress()
{
    const SpecialStageRun& run = specialStage;
    const float length = run.trackLength > 0.0f ? run.trackLength : specialTrackLength;
    drawRect({200.0f, 510.0f}, {560.0f, 8.0f}, sf::Color(255, 255, 255, 50), sf::Color::Transparent, 0.0f);
    drawRect({200.0f, 510.0f}, {560.0f * std::clamp(run.distance / length, 0.0f, 1.0f), 8.0f}, stageRainbow(clockAngle(2.0f * time)),
             sf::Color::Transparent, 0.0f);
    for (int n = 0; n < specialGateCount; ++n)
    {
        const float x = 200.0f + 560.0f * run.gateDistance[static_cast<std::size_t>(n)] / length - 2.0f;
        drawRect({x, 504.0f}, {4.0f, 20.0f}, n < run.gateIndex ? passedGreen : sf::Color::White,
                 sf::Color::Transparent, 0.0f);
    }
}

void ZentTimewheel::drawKitMeter(float x, float row, const std::string& label, float fraction, sf::Color colour)
{
    drawText(label, {x + 10.0f, 350.0f + row - 3.0f}, 12, sf::Color(255, 238, 190), alignLeft, 2.0f, shadow);
    drawRect({x + 110.0f, 350.0f + row}, {100.0f, 8.0f}, sf::Color(0, 0, 0, 130), sf::Color::Transparent, 0.0f);
    drawRect({x + 110.0f, 350.0f + row}, {100.0f * std::clamp(fraction, 0.0f, 1.0f), 8.0f}, colour,
             sf::Color::Transparent, 0.0f);
}

namespace
{

// The kit's player, or null when the player's hero has no golden kit.
const CharacterState* goldenKitOf(const ZentTimewheel& game, int player)
{
    const Character& viewer = game.localPlayers[static_cast<std::size_t>(player)];
    return heroRow(viewer.hero).ability == AbilityGoldenWings ? &viewer.state : nullptr;
}

} // namespace

// The tint covers the player's part of the view.
void ZentTimewheel::drawGoldenTint(int player)
{
    const CharacterState* kit = goldenKitOf(*this, player);
    if (kit == nullptr || kit->domainTime <= 0.0f)
        return;
    const StatusLayout area = statusLayout(player, splitScreen);
    drawDomainTint(kit->domainTime, area.ox, area.width);
}

void ZentTimewheel::drawGoldenPanel(int player)
{
    const CharacterState* kit = goldenKitOf(*this, player);
    if (kit == nullptr)
        return;
    const CharacterState& p = *kit;
    const StatusLayout area = statusLayout(player, splitScreen);
    const float width = area.width;
    const float left = area.ox;

    // The panel with its three meters.
    const float x = splitScreen && player == 1 ? left + width - 236.0f : left + 16.0f;
    drawRect({x, 350.0f}, {220.0f, 64.0f}, sf::Color(12, 10, 30, 210), sf::Color(255, 255, 255, 60), 1.5f);
    drawKitMeter(x, 10.0f, "FLIGHT", p.flightMeter / 3.5f, sf::Color(255, 200, 50));
    drawKitMeter(x, 29.0f, "BREATH", 1.0f - p.breathCooldown / 2.5f, sf::Color(255, 150, 40));
    const bool domain = p.domainTime > 0.0f;
    const bool ready = !domain && p.rainMeter >= 100.0f;
    if (ready)
    {
        const sf::Color blink = std::fmod(time, 0.3f) < 0.15f ? sf::Color(255, 250, 200) : sf::Color(255, 210, 60);
        drawKitMeter(x, 48.0f, "RAIN READY!", p.rainMeter / 100.0f, blink);
    }
    else
        drawKitMeter(x, 48.0f, "GOLDEN RAIN", domain ? p.domainTime / 6.0f : p.rainMeter / 100.0f,
                     sf::Color(255, 215, 80));

    if (player != 0)
        return;
    if (ready)
    {
        const auto prompt = [&](bool shortForms)
        {
            const std::string key = controls.keyText(controls::GoldenRain, {}, keyNaming(shortForms));
            return controls::isNoKey(key) ? "Domain Expansion: " + key : "Press " + key + ": Domain Expansion!";
        };
        // Long key names keep the prompt within the player's part of the view.
        const float room = left + width - hudGap - (x + 4.0f);
        drawFitted(fitKeyLine(prompt, 13, 2.0f, TextBox{room, 1}), {x + 4.0f, 332.0f}, 0.0f, sf::Color(255, 230, 140),
                   alignLeft, 2.0f, shadow);
    }
}

void ZentTimewheel::drawGoldenNotes(int player)
{
    const CharacterState* kit = goldenKitOf(*this, player);
    if (kit == nullptr || kit->domainTime <= 0.0f)
        return;
    const StatusLayout area = statusLayout(player, splitScreen);
    placeOnHud(HudBand{}, [&] { drawDomainTitle(kit->domainTime, area.ox, area.width); });
}

// The bridge line, for any hero: a golden flight stopped over the sunk bridge,
// or a hero turned back from the boss region's ground. It is that player's,
// so with split screen it shows in that player's half.
void ZentTimewheel::drawBridgeMessage()
{
    if (hudTimers.bridgeMessageTime <= 0.0f)
        return;
    inColumnOf(hudTimers.bridgeMessagePlayer, [&] {
        placeOnHud(HudBand{}, [&] { drawColumnText(bridgeMessage, 150.0f, 18, sf::Color(255, 220, 120), 2.0f, shadow); },
                   HudNote::BridgeMessage);
    });
}

// The golden tint of a Domain Expansion, bright at first, and its title for
// the first 2.6 s, growing in and fading out over the last half second.
void ZentTimewheel::drawDomainTint(float domainLeft, float panelLeft, float width)
{
    const float e = 6.0f - domainLeft;
    const float k = std::min(domainLeft / 0.6f, 1.0f);
    drawVeil({panelLeft, -200.0f}, {width, 940.0f},
             sf::Color(255, 190, 40, byteOf((std::max(1.0f - 2.0f * e, 0.0f) * 170.0f + 35.0f) * k)));
}

void ZentTimewheel::drawDomainTitle(float domainLeft, float panelLeft, float width)
{
    const float e = 6.0f - domainLeft;
    if (e >= 2.6f)
        return;
    const float g = std::min(4.0f * e, 1.0f);
    const std::uint8_t h = byteOf(255.0f * (e > 2.1f ? 2.0f * (2.6f - e) : 1.0f));
    const float centre = panelLeft + width / 2.0f;
    drawText("DOMAIN EXPANSION", {centre, 236.0f}, static_cast<unsigned>(24.0f + 10.0f * g),
             sf::Color(255, 250, 225, h), alignCentre, 3.0f, sf::Color(110, 60, 0, h));
    drawText("GOLDEN RAIN", {centre, 276.0f}, static_cast<unsigned>(38.0f + 22.0f * g), sf::Color(255, 200, 40, h),
             alignCentre, 4.0f, sf::Color(90, 45, 0, h));
}
