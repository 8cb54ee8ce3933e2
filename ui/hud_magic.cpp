// The magic HUD: one local player's meter, the three carried spell slots, the
// Multi box and spell notes; and the screen-wide magic effects (Kaleidofold
// rays, the time-stop tint, the magic notice, the awakening banner).
#include "core/game.hpp"
#include "core/maths.hpp"
#include "core/sfml_compat.hpp"
#include "ui/hud.hpp"
#include "ui/key_hints.hpp"
#include "ui/text_fit.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
const sf::Color outline(0, 0, 0, 200);
const sf::Color clear = sf::Color::Transparent;
} // namespace

MagicLayout magicLayout(int player, bool splitScreen)
{
    MagicLayout layout;
    if (!splitScreen)
        return layout;
    layout.pitch = 54.0f;
    layout.slotWidth = 48.0f;
    layout.x0 = player == 1 ? 748.0f : 268.0f;
    layout.ox = player == 1 ? 480.0f : 0.0f;
    layout.firstKey = player == 1 ? 7 : 1;
    return layout;
}

std::string slotSpellName(const std::string& name)
{
    return name.substr(0, name.find(' '));
}

sf::VertexArray buildKaleidofold(float fade, double time)
{
    sf::VertexArray rays(sf::PrimitiveType::Triangles);
    const sf::Vector2f centre(480.0f, 270.0f);
    const float length = 700.0f * fade;
    const auto alpha = [&](float value) { return static_cast<std::uint8_t>(static_cast<int>(value * fade)); };
    for (int k = 0; k < 12; ++k)
    {
        // Alternate rays turn the opposite way.
        const float turn = clockAngle(k % 2 == 1 ? 1.5f * time : -1.5f * time);
        const float start = static_cast<float>(k) * pi / 6.0f + turn;
        const sf::Color edge = k % 2 == 0 ? sf::Color(160, 210, 255, alpha(60.0f)) : sf::Color(70, 150, 255, alpha(110.0f));
        rays.append(sf::Vertex(centre, sf::Color(255, 255, 255, alpha(120.0f))));
        rays.append(sf::Vertex({centre.x + length * std::cos(start), centre.y + length * std::sin(start)}, edge));
        const float end = start + pi / 6.0f;
        rays.append(sf::Vertex({centre.x + length * std::cos(end), centre.y + length * std::sin(end)}, edge));
    }
    return rays;
}

namespace
{

enum SlotState
{
    SlotEmpty,
    SlotLocked,
    SlotUsable,
};

// What one slot shows: the surge spell during a Multi Surge, else the carried
// one. Any negative index is empty; an index above 14 reads as spell 14.
struct SlotView
{
    int spell = -1;
    SlotState state = SlotEmpty;
    sf::Color colour{120, 120, 130};
};

SlotView slotView(const ZentTimewheel& game, const CharacterState& state, int slot)
{
    SlotView view;
    const int carried = game.progress().spells[static_cast<std::size_t>(slot)];
    view.spell = state.surgeTime > 0.0f ? surgeSpells[static_cast<std::size_t>(slot)] : carried;
    if (view.spell < 0)
        return view;
    view.spell = std::min(view.spell, spellCount - 1);
    if (!game.isSpellUnlocked(view.spell))
    {
        view.state = SlotLocked;
        view.colour = sf::Color(110, 110, 120);
        return view;
    }
    view.state = SlotUsable;
    view.colour = spellClassColour(spellTable()[static_cast<std::size_t>(view.spell)].colour);
    return view;
}

void drawMagicMeter(ZentTimewheel& game, const MagicLayout& layout, const CharacterState& state)
{
    const float width = 3.0f * layout.pitch - 6.0f;
    const SlotView picked = slotView(game, state, std::clamp(state.spellSlot, 0, 2));
    const sf::Color fill = picked.spell < 0
        ? spellClassColour(ClassYellow)
        : spellClassColour(spellTable()[static_cast<std::size_t>(picked.spell)].colour);
    game.drawRect({layout.x0, 460.0f}, {width, 8.0f}, sf::Color(0, 0, 0, 150), clear, 0.0f);
    game.drawRect({layout.x0, 460.0f}, {width * state.magic / 100.0f, 8.0f}, fill, clear, 0.0f);
    if (!game.splitScreen)
        game.drawText("Magic " + std::to_string(static_cast<int>(state.magic)), {layout.x0 + 3.0f * layout.pitch, hudBottomBandTop},
                      12, sf::Color(235, 235, 250), alignLeft, 2.0f, outline);
}

// Where a slot's glyph goes: centred in the slot above its name when the key
// label in its corner leaves it room beside (touching by a pixel, as
// neighbours' rims may), otherwise below the label and smaller. A name on two
// lines lifts it and makes it smaller; with no room at all it is left out.
struct GlyphPlace
{
    sf::Vector2f centre;
    float radius = 13.0f;  // 0: no room for the glyph
};

// Slot names are written at 11 px; a broken name's first line sits one pitch
// above the line a whole name takes.
constexpr float slotNameTop = 508.0f;
constexpr float slotNamePitch = 12.0f;

GlyphPlace slotGlyphPlace(float sx, float sw, const sf::FloatRect& keyLabel, float nameTop)
{
    // The glyph keeps a pixel from the slot's top and from the name.
    const float bottom = nameTop - 1.0f;
    GlyphPlace place{{sx + sw / 2.0f, 0.0f}, std::min(13.0f, (bottom - 475.0f) / 2.0f)};
    place.centre.y = bottom - place.radius;
    const float labelRight = compat::rectLeft(keyLabel) + compat::rectWidth(keyLabel);
    if (labelRight <= place.centre.x - place.radius + 1.0f)
        return place;
    const float top = compat::rectTop(keyLabel) + compat::rectHeight(keyLabel) + 1.0f;
    place.radius = std::min((bottom - top) / 2.0f, 13.0f);
    if (place.radius < 6.0f)
        place.radius = 0.0f;
    place.centre.y = top + place.radius;
    return place;
}

} // namespace

FittedText fitSlotName(const std::string& spellName, float slotWidth, const TextWidth& widthOf)
{
    return fitBreakingWord(slotSpellName(spellName), 11, TextBox{slotWidth, 2}, widthOf);
}

namespace
{

void drawSlotFace(ZentTimewheel& game, const SlotView& view, const CharacterState& state, float sx, float sw,
                  const sf::FloatRect& keyLabel)
{
    const float cx = sx + sw / 2.0f;
    if (view.state == SlotEmpty)
    {
        // In words: a lone "-" would read as the Hyphen key.
        game.drawText("empty", {cx, 492.0f}, 11, sf::Color(170, 170, 180), alignCentre, 1.0f, outline);
        return;
    }
    const SpellInfo& info = spellTable()[static_cast<std::size_t>(view.spell)];
    const FittedText name = fitSlotName(info.name, sw, [&](const std::string& line, unsigned size)
                                        { return game.textWidth(line, size, 1.0f); });
    const float nameTop = slotNameTop - slotNamePitch * static_cast<float>(name.lines.size() - 1);
    const GlyphPlace glyphPlace = slotGlyphPlace(sx, sw, keyLabel, nameTop);
    const float cooldown = state.spellCooldowns[static_cast<std::size_t>(view.spell)];
    // The shade covers a locked spell, and sinks as a spell recharges. It
    // lies under the name, which the player reads all the while: a text's
    // colour is made readable against what is drawn before it.
    const sf::Color shade(0, 0, 0, 140);
    if (view.state == SlotLocked)
        game.drawRect({sx + 1.0f, 475.0f}, {sw - 2.0f, 48.0f}, shade, clear, 0.0f);
    else if (cooldown > 0.0f && info.cooldown > 0.0f)
    {
        const float q = std::min(cooldown / info.cooldown, 1.0f);
        game.drawRect({sx + 1.0f, 475.0f + 48.0f * (1.0f - q)}, {sw - 2.0f, 48.0f * q}, shade, clear, 0.0f);
    }
    if (view.state == SlotUsable && cooldown <= 0.0f && glyphPlace.radius > 0.0f)
    {
        const sf::Color glyph = state.magic >= static_cast<float>(info.cost) ? view.colour : scaleAlpha(0.35f, view.colour);
        game.drawMagicGlyph(glyphPlace.centre, glyphPlace.radius, glyph, 1.5f * game.time);
    }
    game.drawFitted(name, {cx, nameTop}, slotNamePitch, view.state == SlotUsable ? view.colour : sf::Color(140, 140, 150),
                    alignCentre, 1.0f, outline);
}

// The key that casts a slot's spell: player 2's keys are fixed (the number
// pad's 7, 8 and 9), player 1's are the bound ones, by their short forms
// where a box has no room for more.
std::string slotKey(const ZentTimewheel& game, const MagicLayout& layout, int player, int slot,
                    bool shortForms = false)
{
    if (game.splitScreen && player == 1)
        return (shortForms ? "Num" : "Num ") + std::to_string(layout.firstKey + slot);
    return spellSlotKey(game.controls, slot, game.keyNaming(shortForms));
}

void drawSpellSlots(ZentTimewheel& game, const MagicLayout& layout, int player, const CharacterState& state)
{
    for (int k = 0; k < 3; ++k)
    {
        const SlotView view = slotView(game, state, k);
        const float sx = layout.x0 + static_cast<float>(k) * layout.pitch;
        const bool selected = k == state.spellSlot;
        game.drawRect({sx, 474.0f}, {layout.slotWidth, 50.0f}, sf::Color(10, 8, 26, 200),
                      selected ? sf::Color::White : scaleAlpha(0.8f, view.colour), selected ? 2.5f : 1.5f);
        const FittedText keyLabel =
            game.fitKeyLine([&](bool shortForms) { return slotKey(game, layout, player, k, shortForms); }, 11, 1.0f,
                            TextBox{layout.slotWidth - 6.0f, 1});
        const float keyWidth = game.textWidth(keyLabel.lines.front(), keyLabel.size, 1.0f);
        const sf::FloatRect keyBox = compat::makeRect(sx + 4.0f, 475.0f, keyWidth, 14.0f);
        drawSlotFace(game, view, state, sx, layout.slotWidth, keyBox);
        game.drawFitted(keyLabel, {sx + 4.0f, 475.0f}, 0.0f, sf::Color(255, 255, 255, 200), alignLeft, 1.0f, outline);
    }
}

// In the player's own column: with split screen, that player's half.
void drawSurgeLine(ZentTimewheel& game, int player, const CharacterState& state)
{
    const MagicLayout layout = magicLayout(player, game.splitScreen);
    const auto spell = [&](int slot, const std::string& name)
    {
        const std::string key = slotKey(game, layout, player, slot);
        return controls::isNoKey(key) ? name + ": " + key : key + " " + name;
    };
    const std::string line = "MULTI SURGE " + std::to_string(static_cast<int>(std::ceil(state.surgeTime))) + "s" +
                             keyGroupSeparator + "untouchable" + keyGroupSeparator + spell(0, "Nova") +
                             keyGroupSeparator + spell(1, "Prism Lance") + keyGroupSeparator +
                             spell(2, "Thousand Selves");
    const int colourClass = static_cast<int>(12.0f * game.time) % 4;
    const HudColumn column = bannerColumn(player, game.splitScreen);
    game.drawBannerText(line, {column.centre, 436.0f}, game.splitScreen ? 13 : 17, spellClassColour(colourClass),
                        2.0f, outline, column.width);
}

void drawCircle(ZentTimewheel& game, sf::Vector2f centre, float radius, sf::Color colour)
{
    sf::Vertex fan[32];
    fan[0] = sf::Vertex(centre, colour);
    for (int i = 0; i <= 30; ++i)
    {
        const float angle = static_cast<float>(i) * 2.0f * pi / 30.0f;
        fan[i + 1] = sf::Vertex({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)}, colour);
    }
    game.drawVertices(fan, 32, sf::PrimitiveType::TriangleFan);
}

void drawMultiBox(ZentTimewheel& game, const MagicLayout& layout, int player, const CharacterState& state)
{
    const float room = layout.slotWidth;
    const sf::Vector2f box(layout.x0 + 3.0f * layout.pitch, 474.0f);
    const float cx = box.x + layout.slotWidth / 2.0f;
    if (state.multiCharged > 0.0f)
    {
        const auto pulse = static_cast<std::uint8_t>(static_cast<int>(85.0f * std::sin(10.0f * game.time) + 170.0f));
        game.drawRect(box, {layout.slotWidth, 50.0f}, sf::Color(60, 60, 80, 220), sf::Color(255, 255, 255, pulse), 3.0f);
        // The Cast key casts a charged Multi. Where its label needs two
        // lines (a narrow split-screen box, a long key), the glyph above it
        // rises and shrinks to keep clear of them.
        const auto castKey = [&](bool shortForms)
        {
            // Player 2's keyboard has no key for it (a pad's button does it).
            if (player == 1)
                return std::string("Multi ready");
            // Without a Cast key, the Multi key casts it.
            const int action = game.playerOneCanPress(controls::Cast) ? controls::Cast : controls::Multi;
            const std::string key = game.controls.keyText(action, {}, game.keyNaming(shortForms));
            return controls::isNoKey(key) ? "Multi: " + key : key + ": Multi";
        };
        const FittedText label = game.fitKeyLine(castKey, 11, 1.0f, TextBox{room, 2});
        const float labelTop = slotNameTop - slotNamePitch * static_cast<float>(label.lines.size() - 1);
        const float radius = label.lines.size() > 1 ? (labelTop - 1.0f - 475.0f) / 2.0f : 14.0f;
        game.drawMagicGlyph({cx, label.lines.size() > 1 ? labelTop - 1.0f - radius : 494.0f}, radius, sf::Color::White,
                            4.0f * game.time);
        game.drawFitted(label, {cx, labelTop}, slotNamePitch, sf::Color::White, alignCentre, 1.0f, outline);
        return;
    }
    game.drawRect(box, {layout.slotWidth, 50.0f}, sf::Color(10, 8, 26, 200), sf::Color(255, 255, 255, 90), 1.5f);
    for (int c = 0; c < 3; ++c)
    {
        const sf::Color dot = state.colourCharge[static_cast<std::size_t>(c)] > 0.0f ? spellClassColour(c)
                                                                                   : sf::Color(60, 60, 75);
        drawCircle(game, {cx + 14.0f * static_cast<float>(c - 1), 494.0f}, 5.0f, dot);
    }
    game.drawTextIn(room, "Multi", {cx, 508.0f}, 11, sf::Color(220, 220, 230), alignCentre, 1.0f, outline);
}

} // namespace

void ZentTimewheel::drawMagicHud(int player)
{
    const MagicLayout layout = magicLayout(player, splitScreen);
    const CharacterState& state = localPlayers[static_cast<std::size_t>(player)].state;
    drawMagicMeter(*this, layout, state);
    drawSpellSlots(*this, layout, player, state);
    if (hasMultiversalMagic())
        drawMultiBox(*this, layout, player, state);
}

void ZentTimewheel::drawMagicNotes(int player)
{
    const CharacterState& state = localPlayers[static_cast<std::size_t>(player)].state;
    if (state.surgeTime > 0.0f)
        placeOnHud(HudBand{}, [&] { drawSurgeLine(*this, player, state); });
}

void ZentTimewheel::drawMagicVeils()
{
    if (spellEffects.kaleidoTime > 0.0f)
    {
        const sf::VertexArray rays = buildKaleidofold(spellEffects.kaleidoTime / 1.2f, time);
        drawVertices(&rays[0], rays.getVertexCount(), sf::PrimitiveType::Triangles);
    }
    if (spellEffects.timeStopTime > 0.0f)
        drawVeil({-200.0f, -200.0f}, {1360.0f, 940.0f},
                 sf::Color(40, 255, 120, static_cast<std::uint8_t>(static_cast<int>(28.0f * std::min(spellEffects.timeStopTime, 1.0f)))));
}

void ZentTimewheel::drawMultiversalBanner()
{
    if (hudTimers.multiversalBannerTime > 0.0f)
    {
        const std::uint8_t alpha = fadeAlpha(hudTimers.multiversalBannerTime);
        placeHeadline(HudNote::MultiversalBanner, [&]
                      {
                          const float extra = drawColumnText("MULTIVERSAL MAGIC AWAKENS", 150.0f, 40,
                                                             sf::Color(70, 150, 255, alpha), 4.0f,
                                                             sf::Color(0, 0, 30, alpha));
                          drawColumnText("Mirror Split, Kaleidofold and Echo Storm are in your Spell Book (" +
                                             spellBookKeySpoken(controls, keyNaming()) + ")",
                                         202.0f + extra, 18, sf::Color(220, 235, 255, alpha), 2.0f,
                                         sf::Color(0, 0, 0, alpha));
                      });
    }
}

// The notices come from player 1's casts and Spell Book only (showNotice).
void ZentTimewheel::drawMagicNotice()
{
    if (spellEffects.noticeTime <= 0.0f)
        return;
    const float fade = std::min(2.0f * spellEffects.noticeTime, 1.0f);
    inColumnOf(0, [&] {
        placeOnHud(HudBand{}, [&] { drawColumnText(spellEffects.noticeText, 390.0f, 17,
                                                   sf::Color(255, 210, 160, fadeAlpha(fade)), 2.0f,
                                                   scaleAlpha(fade, outline)); },
                   HudNote::MagicNotice);
    });
}
