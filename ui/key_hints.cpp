// The help lines that name keys, from the binding table.
#include "ui/key_hints.hpp"

#include "core/input_events.hpp"

#include <algorithm>

namespace
{

using namespace controls;

// The groups of a key line, each a key and what it does, set apart.
std::string groups(std::initializer_list<std::string> parts)
{
    std::string line;
    // The separator goes in front of a part only once the line has text, so there is none at
    // either end. An empty part in the middle would still bring its separator and leave two in a
    // row.
    for (const std::string& part : parts)
        line += (line.empty() ? "" : keyGroupSeparator) + part;
    return line;
}

// One group: the key, then what it does; where there is no key, what it
// would do and that it has none.
std::string group(const std::string& keys, const std::string& verb)
{
    return isNoKey(keys) ? verb + ": " + keys : keys + " " + verb;
}

// The four move keys: "WASD" while they are W, A, S and D, else each named.
std::string moveKeys(const Controls& table, KeyNaming naming)
{
    // The order is forward, left, back, right, so that the default keys spell out WASD. If even
    // one differs, the four are listed by name in this same order.
    const std::vector<std::string> keys = {table.keyText(Forward, {}, naming), table.keyText(Left, {}, naming),
                                           table.keyText(Back, {}, naming), table.keyText(Right, {}, naming)};
    if (keys[0] == "W" && keys[1] == "A" && keys[2] == "S" && keys[3] == "D")
        return "WASD";
    return keyList(keys);
}

std::string spellKeys(const Controls& table, KeyNaming naming)
{
    return keyList({spellSlotKey(table, 0, naming), spellSlotKey(table, 1, naming), spellSlotKey(table, 2, naming)});
}

bool allMissing(const std::vector<std::string>& keys)
{
    // True for an empty list as well, so keyList checks for that before it takes the first entry.
    return std::all_of(keys.begin(), keys.end(), isNoKey);
}

// The ability keys as the key line names them: K and Shift while bound.
std::string abilityKeys(const Controls& table, KeyNaming naming)
{
    // naming is a copy, so the short modifier names apply to the ability keys and do not reach the
    // rest of the caller's line.
    naming.shortModifiers = true;
    return table.keyText(Ability, {key::K, key::LShift}, naming);
}

} // namespace

std::string keyList(const std::vector<std::string>& keys)
{
    // When no key in the list is bound, the note is given once instead of once per key. It also
    // keeps the result a text that isNoKey knows, so group can turn it into "spells: no key".
    if (!keys.empty() && allMissing(keys))
        return keys.front();
    // A single name with a blank in it switches the whole list to commas. The words "no key" hold
    // a blank too, so a list with one key missing reads "1, no key, 3".
    const bool oneWordEach = std::none_of(keys.begin(), keys.end(), [](const std::string& key)
                                          { return key.find(' ') != std::string::npos; });
    std::string list;
    for (const std::string& key : keys)
        list += (list.empty() ? "" : oneWordEach ? " " : ", ") + key;
    return list;
}

std::string spellSlotKey(const Controls& table, int slot, KeyNaming naming)
{
    // Counts on the three spell actions having consecutive numbers from Spell1. A slot outside 0
    // to 2 takes the nearest one.
    return table.keyText(Spell1 + std::clamp(slot, 0, 2), {}, naming);
}

std::string playKeysHint(const Controls& table, KeyNaming naming)
{
    const auto key = [&](int action) { return table.keyText(action, {}, naming); };
    // The right mouse button turns the camera whatever is bound, so with neither turn key usable
    // the line names the mouse alone and not a missing key. With just one usable, both are still
    // listed. Spin below does the same with the click.
    const std::string turn = table.canPress(TurnLeft, naming) || table.canPress(TurnRight, naming)
                                 ? "right mouse or " + key(TurnLeft) + " / " + key(TurnRight) + " camera"
                                 : "right mouse camera";
    return groups({group(moveKeys(table, naming), "move"), group(key(Jump), "jump"),
                   table.canPress(Spin, naming) ? key(Spin) + " / click spin" : "click spin",
                   group(abilityKeys(table, naming), "ability"), group(spellKeys(table, naming), "spells"),
                   group(key(SpellBook), "Spell Book"), turn, "Esc pause"});
}

std::string splitPlayerOneKeysHint(const Controls& table, KeyNaming naming)
{
    // Has to be set before any key is named: the lambda holds naming by reference, and moveKeys is
    // handed the same value.
    naming.playerOneOfTwo = true;
    const auto key = [&](int action) { return table.keyText(action, {}, naming); };
    const std::string move = moveKeys(table, naming);
    // The move keys stand without a verb while there are any, as in "P1: WASD, Space jump". With
    // none bound, group adds the verb, since "no key" alone would not say what is missing.
    return "P1: " + (isNoKey(move) ? group(move, "move") : move) + ", " + group(key(Jump), "jump") + ", " +
           group(key(Spin), "spin") + ", " + group(key(Ability), "ability") + ", hold right mouse for camera";
}

std::string hubKeysHint(const Controls& table, KeyNaming naming)
{
    return groups({group(moveKeys(table, naming), "move"), group(table.keyText(Jump, {}, naming), "jump"),
                   group(spellKeys(table, naming), "cast spells"),
                   group(table.keyText(SpellBook, {}, naming), "Spell Book"), "Esc menu"});
}

std::string spellBookKeysHint(const Controls& table, KeyNaming naming)
{
    return groups({group(spellKeys(table, naming), "cast"),
                   group(table.keyText(Cast, {}, naming), "casts the chosen one"),
                   group(table.keyText(NextSpell, {}, naming), "picks"),
                   group(table.keyText(SpellBook, {}, naming), "closes")});
}

std::string playKeysHint(const Controls& table)
{
    // The forms without a naming pass a default one on to the two-argument forms, so the wording
    // lives in one place. Giving those a default argument as well would make a call with the table
    // alone ambiguous.
    return playKeysHint(table, {});
}

std::string splitPlayerOneKeysHint(const Controls& table)
{
    return splitPlayerOneKeysHint(table, {});
}

std::string hubKeysHint(const Controls& table)
{
    return hubKeysHint(table, {});
}

std::string spellBookKeysHint(const Controls& table)
{
    return spellBookKeysHint(table, {});
}

std::string spellKeysSpoken(const Controls& table, KeyNaming naming)
{
    // Unlike keyList, this names the three slots one by one, so a missing key is said for its own
    // slot even when all three are missing.
    return spellSlotKey(table, 0, naming) + ", " + spellSlotKey(table, 1, naming) + " and " +
           spellSlotKey(table, 2, naming);
}

std::string spellBookKeySpoken(const Controls& table, KeyNaming naming)
{
    return table.keyText(SpellBook, {}, naming);
}

std::string spellKeysSpoken(const Controls& table)
{
    return spellKeysSpoken(table, {});
}

std::string spellBookKeySpoken(const Controls& table)
{
    return spellBookKeySpoken(table, {});
}

namespace
{

// `text` with its first `from` made `to`; unchanged when it has none.
std::string replaceFirst(std::string text, const std::string& from, const std::string& to)
{
    // Finds exact text, so the phrases searched for in withBoundSpellKeys must match the wording
    // of the spell descriptions letter for letter.
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::string withBoundSpellKeys(const Controls& table, const std::string& description, KeyNaming naming)
{
    // The colon is part of what gets replaced, so the sentence can go on with ", but" and the note
    // when Cast has no usable key.
    const std::string cast = table.canPress(Cast, naming) ? ": press " + table.keyText(Cast, {}, naming)
                                                          : ", but " + table.noKeyNote(Cast);
    std::string text = replaceFirst(description, ": press R", cast);
    for (int slot = 0; slot < 3; ++slot)
    {
        const std::string number = std::to_string(slot + 1);
        const std::string key = spellSlotKey(table, slot, naming);
        // A missing key drops the word "key" from the bracket, which then reads "(no key)" and not
        // "(key no key)".
        text = replaceFirst(text, "(key " + number + ")", isNoKey(key) ? "(" + key + ")" : "(key " + key + ")");
    }
    return text;
}
