// The Pause overlay (veil, heading with the chapter, hub or match line, the
// pause menu) and the Spell Book overlay (the page, three spell columns, the
// carried slots and the detail panel). Both read the game; the book alone
// counts the magic notice down, since the play update is not running.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "ui/hud.hpp"
#include "ui/key_hints.hpp"
#include "ui/overlay_text.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{

const sf::Color textShadow(0, 0, 0, 200);
const float pauseHeadingTop = 100.0f;  // view y of "Paused"; its line follows 48 below
const float detailTop = 308.0f;        // view y of the spell detail panel, 96 high, above "Carried spells"
const float spellBookGlyphGap = 740.0f; // view units between the Spell Book's corner glyphs, less a margin
const float spellLabelRoom = 100.0f;   // view units a spell button's label keeps beside its keys
const float spellKeyInset = 8.0f;      // view units from a spell button's right edge to its keys
const sf::Color sealedDot(80, 80, 95);
const sf::Color sealedInk(110, 110, 130);

const char* const classNames[] = {"Normal", "Temporal", "Multiversal", "Multi"};
const char* const columnLines[] = {"Sigils drawn in the air", "Bending the flow of seconds",
                                   "Borrowing from other universes"};

const char* matchModeName(int mode)
{
    static const char* const names[] = {"Together", "Race", "Battle", "Attack Race"};
    return names[std::clamp(mode, 0, 3)];
}

std::string pauseLine(const ZentTimewheel& game)
{
    if (game.matchPlay.inMatch && game.matchPlay.matchMode != 0)
        return std::string(matchModeName(game.matchPlay.matchMode)) + ": " + game.matchLevel.name + "   (the match goes on!)";
    if (game.hubState.inHourkeep)
        return "The Hourkeep";
    return "Chapter " + std::to_string(game.chapter + 1) + ": " +
           caseTable()[static_cast<std::size_t>(std::clamp(game.chapter, 0, caseCount - 1))].title;
}

const SpellInfo& spellRow(int spell)
{
    return spellTable()[static_cast<std::size_t>(std::clamp(spell, 0, spellCount - 1))];
}

// The spell the detail panel shows: a spell button's own, a slot button's
// carried spell, otherwise none (-1).
int focusedSpell(const ZentTimewheel& game)
{
    if (game.selectedButton < 0 || game.selectedButton >= static_cast<int>(game.buttons.size()))
        return -1;
    const int id = game.buttons[static_cast<std::size_t>(game.selectedButton)].id;
    if (id >= 0 && id < spellCount)
        return id;
    if (id >= 20 && id <= 22)
        return game.progress().spells[static_cast<std::size_t>(id - 20)];
    return -1;
}

std::string spellFacts(int spell, const SpellInfo& row)
{
    if (spell == SpellMulti)
        return "White magic   -   all three colours at once   -   can't be carried";
    return std::string(classNames[std::clamp(row.colour, 0, 3)]) + " magic   -   " + std::to_string(row.cost) +
           " magic   -   recharges in " + formatCooldown(row.cooldown) + "s";
}

} // namespace

void ZentTimewheel::drawPause()
{
    drawVeil({-200.0f, -200.0f}, {1360.0f, 940.0f}, sf::Color(0, 0, 20, 140));
    // The frozen HUD keeps its top band (compass, boss bar, hub title and key
    // hint, match clock), so the heading sits below it, above the menu.
    drawHeading("Paused", "", pauseHeadingTop);
    drawPauseLine(pauseLine(*this), pauseHeadingTop + 48.0f);
    buildMenu();
    drawButtons();
}

// The line under "Paused", centred under it. In a Battle with many players
// the standings reach down past it at the top right: where the centred line
// would cross them, it is centred in the room left of them instead.
void ZentTimewheel::drawPauseLine(const std::string& line, float top)
{
    const sf::Color shadow(0, 0, 0, 200);
    const sf::Color ink(220, 230, 255);
    const FittedText centred = fitToBox(line, 17, 2.0f, TextBox{hudTextWidth, 1});
    const float halfWidth = 0.5f * textWidth(centred.lines.front(), centred.size, 2.0f);
    const sf::FloatRect standings = standingsPanel();
    const float standingsLeft = compat::rectLeft(standings) - hudGap;
    const bool meets = compat::rectWidth(standings) > 0.0f &&
                       compat::rectTop(standings) + compat::rectHeight(standings) > top &&
                       480.0f + halfWidth > standingsLeft;
    if (!meets)
    {
        drawFitted(centred, {480.0f, top}, 0.0f, ink, alignCentre, 2.0f, shadow);
        return;
    }
    const float left = 480.0f - 0.5f * hudTextWidth;
    drawTextIn(standingsLeft - left, line, {0.5f * (left + standingsLeft), top}, 17, ink, alignCentre, 2.0f, shadow);
}

void ZentTimewheel::drawSpellBook()
{
    const bool multiversal = hasMultiversalMagic();
    drawVeil({-200.0f, -200.0f}, {1360.0f, 940.0f}, sf::Color(4, 2, 12, 170));
    drawRect({34.0f, 18.0f}, {892.0f, 510.0f}, sf::Color(30, 20, 14, 240), sf::Color(200, 160, 90, 200), 2.0f);
    drawRect({479.0f, 96.0f}, {2.0f, 200.0f}, sf::Color(200, 160, 90, 60), sf::Color::Transparent, 0.0f);
    // The corner glyphs sit high enough for the key line under the title to pass below them.
    drawMagicGlyph({80.0f, 41.0f}, 26.0f, sf::Color(255, 215, 50, 204), 0.6f * time);
    drawMagicGlyph({880.0f, 41.0f}, 26.0f, sf::Color(80, 255, 130, 204), -0.6f * time);
    drawSpellBookTitle();

    // Column headings; the multiversal page stays sealed until it is learned.
    for (int column = 0; column < 3; ++column)
    {
        const float x = 190.0f + 290.0f * static_cast<float>(column);
        const bool sealed = column == 2 && !multiversal;
        drawText(sealed ? "?????" : std::string(classNames[column]) + " magic", {x, 92.0f}, 19,
                 sealed ? sf::Color(120, 120, 140) : spellClassColour(column), alignCentre, 2.0f, textShadow);
        drawText(sealed ? "A sealed page" : columnLines[column], {x, 116.0f}, 12, sf::Color(220, 210, 190),
                 alignCentre, 1.0f, textShadow);
    }

    buildMenu();
    std::vector<FittedText> labels = fitButtonLabels();
    const std::vector<FittedText> corners = fitSpellKeyCorners(labels);
    drawButtons(labels);

    // Each spell button's colour dot and the keys of the slots carrying it.
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        const Button& button = buttons[i];
        if (button.id >= spellCount)
            continue;
        const int spell = std::max(button.id, 0);
        const int colourClass = spellRow(spell).colour;
        drawCircle({button.x - 12.0f, button.y + button.height / 2.0f}, 6.0f,
                   colourClass >= ClassBlue && !multiversal ? sealedDot : spellClassColour(colourClass));
        drawFitted(corners[i], {button.x + button.width - spellKeyInset, button.y + 2.0f}, 0.0f,
                   sf::Color(255, 230, 120), alignRight, 1.5f, textShadow);
    }

    // A pulsing frame round the slot the next pick fills.
    const auto pulse = static_cast<std::uint8_t>(static_cast<int>(100.0f * std::sin(6.0f * time) + 150.0f));
    for (const Button& button : buttons)
    {
        if (button.id == 20 + spellSlotCursor)
            drawRect({button.x - 4.0f, button.y - 4.0f}, {button.width + 8.0f, button.height + 8.0f},
                     sf::Color::Transparent, sf::Color(255, 220, 90, pulse), 2.0f);
    }

    if (spellEffects.noticeTime > 0.0f)
        drawTextIn(860.0f, spellEffects.noticeText, {480.0f, 412.0f}, 14, sf::Color(255, 190, 150), alignCentre, 1.5f,
                   textShadow);
    else
        drawText("Carried spells", {480.0f, 412.0f}, 14, sf::Color(255, 230, 170), alignCentre, 1.5f, textShadow);
    // The play update that counts the notice down is not running here.
    spellEffects.noticeTime = std::max(spellEffects.noticeTime - 1.0f / 60.0f, 0.0f);

    drawSpellDetail(focusedSpell(*this));
}

namespace
{

// The keys of the slots carrying `spell`, one after the other.
std::string carriedKeys(const ZentTimewheel& game, int spell, bool shortForms)
{
    std::vector<std::string> keys;
    for (int slot = 0; slot < 3; ++slot)
    {
        if (game.progress().spells[static_cast<std::size_t>(slot)] == spell)
            keys.push_back(spellSlotKey(game.controls, slot, game.keyNaming(shortForms)));
    }
    return keyList(keys);
}

} // namespace

// The keys that cast a carried spell sit in its button's top right corner.
// They take up to the room a label of `spellLabelRoom` leaves, by their short
// forms where the names would need more; the centred label keeps clear of
// them on both sides, shrinking where it must. A button of no carried spell
// gets no lines.
std::vector<FittedText> ZentTimewheel::fitSpellKeyCorners(std::vector<FittedText>& labels) const
{
    std::vector<FittedText> corners(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        const Button& button = buttons[i];
        if (button.id < 0 || button.id >= spellCount || carriedKeys(*this, button.id, false).empty())
            continue;
        const float keyRoom = 0.5f * (button.width - spellLabelRoom) - spellKeyInset - hudGap;
        corners[i] = fitKeyLine([&](bool shortForms) { return carriedKeys(*this, button.id, shortForms); }, 12, 1.5f,
                                TextBox{keyRoom, 1});
        const float keysWidth = textWidth(corners[i].lines.front(), corners[i].size, 1.5f);
        const float labelRoom = button.width - 2.0f * (keysWidth + spellKeyInset + hudGap);
        if (textWidth(labels[i].lines.front(), labels[i].size) > labelRoom)
            labels[i] = fitToBox(button.label, labels[i].size, 0.0f, TextBox{labelRoom, 1});
    }
    return corners;
}

// The title and the key line under it: one line at its size while it fits;
// long bound key names wrap it onto two smaller lines, which keep between the
// corner glyphs, with the title a little higher, before it is cut.
void ZentTimewheel::drawSpellBookTitle()
{
    const auto keyLine = [&](bool shortForms)
    {
        return "Pick a slot below, then a spell to carry in it.     " +
               spellBookKeysHint(controls, keyNaming(shortForms));
    };
    FittedText keys = fitToBox(keyLine(false), 13, 1.5f, TextBox{880.0f, 1});
    const bool wraps = keys.size < 13 || keys.cut;
    if (wraps)
        keys = fitKeyLine(keyLine, 11, 1.5f, TextBox{spellBookGlyphGap, 2});
    drawText("Spell Book", {480.0f, wraps ? 20.0f : 24.0f}, 34, sf::Color(255, 230, 170), alignCentre, 3.0f,
             textShadow);
    // Two wrapped lines keep apart by their size and both rims of their outline.
    drawFitted(keys, {480.0f, wraps ? 65.0f : 66.0f}, 11.0f + 2.0f * 1.5f, sf::Color(235, 220, 190), alignCentre, 1.5f,
               textShadow);
}

// The detail panel of the spell in focus; empty for -1. Its texts keep left
// of the glyph at the panel's right end: the name and the facts on top, the
// description on the lines it needs (up to three), the quote or the lock at
// the panel's foot.
void ZentTimewheel::drawSpellDetail(int spell)
{
    drawRect({60.0f, detailTop}, {840.0f, 96.0f}, sf::Color(15, 10, 8, 200), sf::Color(200, 160, 90, 90), 1.0f);
    if (spell < 0)
        return;
    spell = std::min(spell, spellCount - 1);
    const SpellInfo& row = spellRow(spell);
    const bool sealed = row.colour >= ClassBlue && !hasMultiversalMagic();
    const sf::Color colour = sealed ? sealedInk : spellClassColour(row.colour);
    const sf::Vector2f glyph(848.0f, 361.0f);
    const float glyphRadius = 36.0f;
    const float textRight = glyph.x - glyphRadius - 12.0f;
    drawMagicGlyph(glyph, glyphRadius, colour, (row.colour == ClassGreen ? -1.2f : 1.2f) * time);
    if (sealed)
    {
        drawText("A sealed page", {76.0f, detailTop + 6.0f}, 20, colour, alignLeft, 2.0f, textShadow);
        const FittedText ink = fitToBox(
            "The ink shifts like water. They say it only settles for someone who has touched the Multi-Stone.", 14,
            2.0f, TextBox{textRight - 76.0f, 2});
        drawFitted(ink, {76.0f, detailTop + 36.0f}, 18.0f, sf::Color(200, 200, 215), alignLeft, 2.0f, textShadow);
        return;
    }
    // The name keeps left of the facts line, the facts line left of the glyph.
    drawTextIn(212.0f, row.name, {76.0f, detailTop + 4.0f}, 20, colour, alignLeft, 2.0f, textShadow);
    drawTextIn(textRight - 300.0f, spellFacts(spell, row), {300.0f, detailTop + 9.0f}, 13, sf::Color(230, 220, 200),
               alignLeft, 2.0f, textShadow);
    const float descriptionTop = detailTop + 30.0f;
    const float pitch = 16.0f;
    const FittedText lines = fitToBox(withBoundSpellKeys(controls, row.description, keyNaming()), 14, 1.0f,
                                      TextBox{std::min(640.0f, textRight - 76.0f), 3});
    drawFitted(lines, {76.0f, descriptionTop}, pitch, sf::Color::White, alignLeft, 1.0f, textShadow);
    const float footTop = detailTop + 80.0f;
    if (isSpellUnlocked(spell))
    {
        drawTextIn(textRight - 76.0f, std::string("\"") + row.flavour + "\"", {76.0f, footTop}, 12,
                   sf::Color(210, 190, 150), alignLeft, 1.0f, textShadow);
        return;
    }
    drawTextIn(textRight - 76.0f,
               "Learned after closing " + std::to_string(row.casesRequired) +
                   (row.casesRequired == 1 ? " case" : " cases"),
               {76.0f, footTop}, 12, sf::Color(255, 160, 120), alignLeft, 1.0f, textShadow);
}
