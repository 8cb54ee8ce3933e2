// The HeroSelect overlay (hero card, mastery box, people box, the grid with
// its player markers) and the MasteryScreen overlay (level, experience bar,
// the seven perk rows). Both only read the game.
#include "core/game.hpp"
#include "play/mastery.hpp"
#include "ui/overlay_text.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <string>

namespace
{

const sf::Color textShadow(0, 0, 0, 200);
const sf::Color panelFill(12, 10, 30, 210);
const sf::Color paleText(220, 225, 240);
const sf::Color gold(255, 220, 90);
const sf::Color unknownGrey(160, 160, 170);

// A hero's mastery experience; the mastery file is read on first need.
int heroXp(ZentTimewheel& game, int heroIndex)
{
    // This may change the game object, which is why the game is taken by non-const reference here
    // and by const reference in the other helpers.
    if (!game.masteryLoaded)
        game.loadMastery();
    return game.masteryOf(heroIndex);
}

// Perks come in index order, which the hero card relies on when it takes the first one still
// locked as the next.
std::vector<Perk> perksOf(int abilityKind)
{
    std::vector<Perk> perks;
    for (int i = 0; i < perkCount; ++i)
        perks.push_back(perkFor(i, abilityKind));
    return perks;
}

// An index outside the table gives the nearest end: with 5 heroes, -1 gives row 0 and 9 gives row
// 4. The table must hold at least one hero, or the clamp has no valid range.
const Hero& heroRow(int heroIndex)
{
    return heroTable()[static_cast<std::size_t>(std::clamp(heroIndex, 0, heroCount() - 1))];
}

// Only step 1 is player 2's turn; every other value counts as player 1's.
std::string heroSelectTitle(const ZentTimewheel& game)
{
    if (!game.splitScreen)
        return "Choose your hero";
    return game.heroPickStep == 1 ? "Player 2: choose your hero" : "Player 1: choose your hero";
}

// The hero under the cursor on a hero cell, else the hero being picked.
int shownHero(const ZentTimewheel& game)
{
    const int cursor = game.selectedButton;
    // Ids below 100 are heroes, so the id itself is the hero index. On any other button, or with
    // no valid cursor, the card falls back to the hero of the player now picking.
    if (cursor >= 0 && cursor < static_cast<int>(game.buttons.size()) &&
        game.buttons[static_cast<std::size_t>(cursor)].id < 100)
        return game.buttons[static_cast<std::size_t>(cursor)].id;
    return game.heroPickStep == 1 ? game.player2Hero : game.hero;
}

// Called for a hero that is not available. The unlock chapter counts from zero, so a stored 4
// reads "chapter 5".
std::string lockedNote(const ZentTimewheel& game, const Hero& row)
{
    if (!row.variant)
        return "Joins after chapter " + std::to_string(row.unlockCase + 1);
    // The route matters for variants alone: choice 2 shuts them out for good in the text, while
    // any other value still states the condition for getting them.
    const int choice = game.routeChoice();
    if (choice == 2)
        return "Pruned. You chose the Mainline";
    return "A variant: joins after chapter " + std::to_string(row.unlockCase + 1) + ", if you set the variants free";
}

} // namespace

// The menu is built first because the shown hero is looked up in its buttons. The buttons are
// drawn after the card and boxes, and the markers last so that they lie on top of the cells.
void ZentTimewheel::drawHeroSelect()
{
    drawHeading(heroSelectTitle(*this),
                "Chapter " + std::to_string(chapter + 1) + ": " +
                    caseTable()[static_cast<std::size_t>(std::clamp(chapter, 0, caseCount - 1))].title);
    buildMenu();
    const int shown = shownHero(*this);
    drawHeroCard(shown);

    // The people box shows for every hero, locked or not.
    const int people = heroRow(shown).people;
    drawPanel({590.0f, 104.0f}, {330.0f, 120.0f}, panelFill);
    drawText(peopleName(people), {606.0f, 110.0f}, 20, sf::Color::White, alignLeft, 2.0f, textShadow);
    // The text starts 16 units inside the box and wraps at 300, ending 14 short of the right edge.
    // Four lines start at 140 to 200, within a box that ends at 224.
    const std::vector<std::string> lines = wrapText(peopleText(people), 15, 300.0f);
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(lines[i], {606.0f, 140.0f + 20.0f * static_cast<float>(i)}, 15, paleText, alignLeft, 1.0f,
                 textShadow);

    drawButtons();

    // Markers on the cells: player 1's colour bar, and P1 / P2 tags in split screen.
    for (int i = 0; i < std::min(static_cast<int>(buttons.size()), heroCount()); ++i)
    {
        // A marker is placed by position, so it is drawn only where the button at position i
        // really is hero i; other buttons are passed over.
        const Button& cell = buttons[static_cast<std::size_t>(i)];
        if (cell.id != i)
            continue;
        if (i == hero)
            drawRect({cell.x + 4.0f, cell.y + cell.height - 8.0f}, {cell.width - 8.0f, 4.0f},
                     toColour(heroRow(i).colour), sf::Color::Transparent, 0.0f);
        // P2 goes to the left corner and P1 to the right, so both tags can be read when the two
        // players hold the same hero.
        if (splitScreen && i == player2Hero)
            drawText("P2", {cell.x + 4.0f, cell.y + 2.0f}, 12, sf::Color(255, 220, 120), alignLeft, 1.0f, textShadow);
        if (splitScreen && i == hero)
            drawText("P1", {cell.x + cell.width - 20.0f, cell.y + 2.0f}, 12, sf::Color(140, 220, 255), alignLeft, 1.0f,
                     textShadow);
    }
}

// The card of the shown hero and, when it may be played, its mastery box.
void ZentTimewheel::drawHeroCard(int heroIndex)
{
    const Hero& row = heroRow(heroIndex);
    drawPanel({40.0f, 104.0f}, {330.0f, 200.0f}, panelFill);
    // A locked hero ends here: its name, ability and mastery box stay hidden, and its experience
    // is not asked for.
    if (!isHeroAvailable(heroIndex))
    {
        drawText("???", {58.0f, 112.0f}, 34, unknownGrey, alignLeft, 2.0f, textShadow);
        // The variant note is wider than the card in the real font: it wraps
        // to the card's width, so a note that fits stays one line.
        const unsigned size = row.variant ? 13 : 18;
        // Lines are spaced by the text size plus 5: a variant's note at size 13 has its lines at
        // 160, 178 and 196.
        const std::vector<std::string> note = wrapText(lockedNote(*this, row), size, 300.0f);
        for (std::size_t i = 0; i < note.size(); ++i)
            drawText(note[i], {58.0f, 160.0f + static_cast<float>((size + 5) * i)}, size, sf::Color(200, 200, 210),
                     alignLeft, 2.0f, textShadow);
        return;
    }
    drawText(row.name, {58.0f, 112.0f}, 34, toColour(row.colour), alignLeft, 2.0f, textShadow);
    drawText(std::string("of the ") + peopleName(row.people), {58.0f, 156.0f}, 17, sf::Color(220, 220, 240),
             alignLeft, 2.0f, textShadow);
    drawText(row.abilityName, {58.0f, 186.0f}, 20, sf::Color::White, alignLeft, 2.0f, textShadow);
    const std::vector<std::string> lines = wrapText(row.abilityText, 15, 300.0f);
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(lines[i], {58.0f, 216.0f + 20.0f * static_cast<float>(i)}, 15, paleText, alignLeft, 1.0f,
                 textShadow);

    const MasteryProgress mastery = masteryProgress(heroXp(*this, heroIndex));
    drawPanel({590.0f, 232.0f}, {330.0f, 72.0f}, panelFill);
    drawText("Mastery Lv " + std::to_string(mastery.level), {606.0f, 238.0f}, 20, gold, alignLeft, 2.0f, textShadow);
    // This text stays when the loop below finds no perk above the hero's level.
    std::string next = "MASTERED!";
    for (const Perk& perk : perksOf(row.ability))
    {
        // The first perk above the level is taken, which is the nearest one as long as perk levels
        // rise with their index. At level 3 with perks at 2, 5 and 8, it names the one at 5.
        if (perk.level > mastery.level)
        {
            next = "Next: Lv " + std::to_string(perk.level) + " " + perk.name;
            break;
        }
    }
    drawText(next, {606.0f, 268.0f}, 15, paleText, alignLeft, 2.0f, textShadow);
}

// One clamped index serves the name, the experience and the perks, so they all belong to the same
// hero. A locked hero has its name hidden, but its level, bar and perk rows are still drawn.
void ZentTimewheel::drawMasteryScreen()
{
    const int h = std::clamp(masteryHero, 0, heroCount() - 1);
    const Hero& row = heroRow(h);
    const bool available = isHeroAvailable(h);
    drawHeading("Mastery", "");
    buildMenu();

    const MasteryProgress mastery = masteryProgress(heroXp(*this, h));
    drawPanel({110.0f, 92.0f}, {740.0f, 56.0f}, panelFill);
    drawText(available ? row.name : "???", {130.0f, 98.0f}, 30,
             available ? toColour(row.colour) : unknownGrey,
             alignLeft, 2.0f, textShadow);
    drawText(mastery.mastered() ? "Lv MAX" : "Lv " + std::to_string(mastery.level), {250.0f, 106.0f}, 20, gold,
             alignLeft, 2.0f, textShadow);
    drawRect({340.0f, 112.0f}, {280.0f, 12.0f}, sf::Color(0, 0, 0, 120), sf::Color::Transparent, 0.0f);
    // The gold bar lies over the dark track of the same place and full width: a fill of 0.25
    // covers 70 of the 280 units.
    drawRect({340.0f, 112.0f}, {280.0f * mastery.fill(), 12.0f}, gold, sf::Color::Transparent, 0.0f);
    drawText(mastery.mastered() ? "Fully mastered!"
                                : std::to_string(mastery.xp) + " / " + std::to_string(mastery.needed) + " XP",
             {640.0f, 106.0f}, 16, paleText, alignLeft, 2.0f, textShadow);

    const std::vector<Perk> perks = perksOf(row.ability);
    for (std::size_t j = 0; j < perks.size(); ++j)
    {
        const Perk& perk = perks[j];
        // Reaching a perk's level exactly is enough to open it.
        const bool open = mastery.level >= perk.level;
        // Rows are 38 high with a gap of 5. The seventh starts at 413 and ends at 451, just above
        // the hint line at 457, so taller rows or one more would run into it.
        const float top = 155.0f + 43.0f * static_cast<float>(j);
        drawRect({110.0f, top}, {740.0f, 38.0f}, open ? sf::Color(40, 80, 50, 220) : sf::Color(20, 18, 40, 200),
                 sf::Color::Transparent, 0.0f);
        if (open)
            drawRect({110.0f, top}, {5.0f, 38.0f}, gold, sf::Color::Transparent, 0.0f);
        drawText("Lv " + std::to_string(perk.level), {128.0f, top + 9.0f}, 18,
                 open ? gold : sf::Color(150, 150, 170), alignLeft, 2.0f, textShadow);
        // The name stands high in its row so its rim clears the description's.
        drawText(perk.name, {210.0f, top - 1.0f}, 18, open ? sf::Color::White : sf::Color(160, 160, 180), alignLeft,
                 2.0f, textShadow);
        drawText(perk.description, {210.0f, top + 21.0f}, 14,
                 open ? sf::Color(210, 235, 215) : sf::Color(130, 130, 150), alignLeft, 2.0f, textShadow);
        drawText(open ? "UNLOCKED" : "LOCKED", {832.0f, top + 10.0f}, 16,
                 open ? sf::Color(140, 255, 160) : sf::Color(140, 140, 160), alignRight, 2.0f, textShadow);
    }

    // The brackets around the choice are needed, since + binds tighter than ?: and would otherwise
    // take the condition into the joined text. A locked hero's name is withheld here too.
    drawText("Beat enemies and bosses with " + (available ? row.name : std::string("this hero")) + " to level up",
             {480.0f, 457.0f}, 14, paleText, alignCentre, 1.0f, textShadow);
    drawButtons();
}
