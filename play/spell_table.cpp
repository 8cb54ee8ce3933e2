// The fifteen spells, their colour classes and who may cast them: the
// availability rule the Spell Book and casting share.
#include "core/game.hpp"
#include "play/magic.hpp"

// A spell's number is its row here, so the rows must stay in the order of the Spell constants;
// moving one would give a spell another's colour, text and unlock rule. The table is built on the
// first call and shared by reference afterwards.
const std::array<SpellInfo, 15>& spellTable()
{
    // The fifth value of a row is the number of cases needed, with -1 for spells that wait for
    // multiversal magic instead: yellow and green rows run from 0 to 9, blue and white rows all
    // hold -1. The figures in the descriptions are plain text. Stillpoint's 3.5 seconds, for
    // example, is set separately in castSimple, so a change there needs the same change here.
    static const std::array<SpellInfo, 15> table{{
        {"Sigil Bolt", ClassYellow, 12, 0.35f, 0,
         "Fling a spinning rune disc. It seeks the nearest foe, breaks enemies and Complexity knots, and wears "
         "bosses down.",
         "The first shape every student draws, and the last one they forget."},
        {"Mandala Shield", ClassYellow, 25, 3.0f, 0,
         "A wheel of sigils spins up around you for 3 seconds. Shots that touch it fly straight back at whoever "
         "threw them.",
         "Draw the circle closed and nothing gets in."},
        {"Light Lash", ClassYellow, 18, 1.1f, 0,
         "Crack a whip of light in a wide arc ahead. Breaks everything it touches and drags nearby sparks to you.",
         "Light can be pulled like rope, if you hold it right."},
        {"Gateway", ClassYellow, 30, 2.0f, 1,
         "Spin open a ring of sparks and step through it, ten metres ahead, over gaps if you like. Some places "
         "can only be reached this way.",
         "Every door is a circle if you draw it fast enough."},
        {"Stillpoint", ClassGreen, 45, 10.0f, 3,
         "Stop time for 3.5 seconds. Enemies, shots and bosses hang frozen. A frozen enemy shatters at a touch.",
         "Between one tick and the next there is a moment. Live in it."},
        {"Unwind", ClassGreen, 40, 9.0f, 5,
         "Run time backwards around you: every shot nearby flies back the way it came, and you get back a heart "
         "you lost.",
         "What was thrown can be un-thrown."},
        {"Quickstep", ClassGreen, 35, 8.0f, 7,
         "Speed up your own seconds. For 4.5 seconds you move faster while the world crawls.",
         "The Hourkeep's runners swear by it. The Hourkeep's clocks do not."},
        {"Age Away", ClassGreen, 30, 2.5f, 9,
         "A green wave rushes ahead and ages everything in it a thousand years. Enemies crumble to dust; bosses "
         "stagger.",
         "Give anything enough time and it becomes sand."},
        {"Mirror Split", ClassBlue, 50, 12.0f, -1,
         "Two of you from other universes step through and fight beside you for 9 seconds, firing bolts of "
         "their own.",
         "In some universe, you already won. Borrow that one."},
        {"Kaleidofold", ClassBlue, 60, 14.0f, -1,
         "Fold space like paper. Everything nearby is crushed into the crease: enemies, shots, knots. Bosses "
         "reel.",
         "The world has corners you were never meant to see."},
        {"Echo Storm", ClassBlue, 80, 20.0f, -1,
         "Call twelve of your variants from twelve universes. They ring the strongest foe and strike all at "
         "once.",
         "Alone you are one. Across the Loom you are a crowd."},
        {"Multi", ClassWhite, 0, 0.0f, -1,
         "Can't be carried. Cast a yellow, a green and a blue spell in a row and Multi charges: press R. Time "
         "stops, everything breaks, a boss is struck four times, and for 15 seconds your slots hold three white "
         "spells.",
         "Three colours make white."},
        {"Nova", ClassWhite, 0, 1.2f, -1,
         "Only during a Multi Surge (key 1). A white shockwave breaks everything for 30 metres and strikes any "
         "boss in reach, worn out or not.",
         "Light, all at once, in every direction."},
        {"Prism Lance", ClassWhite, 0, 0.6f, -1,
         "Only during a Multi Surge (key 2). A white beam forty metres long pierces everything in its line and "
         "strikes a boss it touches.",
         "A single thread of white, pulled tight."},
        {"Thousand Selves", ClassWhite, 0, 6.0f, -1,
         "Only during a Multi Surge (key 3). Four white copies of you, one from every corner of the Loom, circle "
         "you firing white bolts until the surge ends.",
         "Every you, everywhere, at once."},
    }};
    return table;
}

// Takes a class number, not a spell number. Yellow has no case of its own: it is the default, so
// an unknown class is also drawn yellow.
sf::Color spellClassColour(int colourClass)
{
    switch (colourClass)
    {
    case ClassGreen:
        return sf::Color(80, 255, 130);
    case ClassBlue:
        return sf::Color(70, 150, 255);
    case ClassWhite:
        return sf::Color(255, 255, 255);
    default:
        return sf::Color(255, 215, 50);
    }
}

bool ZentTimewheel::hasMultiversalMagic() const
{
    // Only the lowest bit of hubFlags counts: a value of 5 has it set, a value of 6 does not. The
    // other bits can change without touching the unlock.
    return (progress().hubFlags & 1) != 0;
}

// The No Save game has every chapter open, so it counts as 20 cases done;
// the multiversal spells still wait for the awakening in its own record.
bool ZentTimewheel::isSpellUnlocked(int spell) const
{
    // This guard comes before the table lookup, so a caller may pass any number, such as an empty
    // slot's negative one, and simply gets false. It relies on spellCount being no larger than the
    // table.
    if (spell < 0 || spell >= spellCount)
        return false;
    const SpellInfo& row = spellTable()[static_cast<std::size_t>(spell)];
    // The negative mark has to be handled before the comparison below, where any count of cases
    // would be at least -1 and the multiversal spells would be open from the start.
    if (row.casesRequired < 0)
        return hasMultiversalMagic();
    // A negative currentSave means the No Save game, whose 20 is above the table's highest
    // requirement of 9. In a saved game with 4 cases done, Stillpoint (3) is open and Unwind (5)
    // is not.
    const int casesDone = currentSave < 0 ? 20 : progress().casesDone;
    return casesDone >= row.casesRequired;
}
