// The help lines that name keys, from the binding table.
#include "ui/key_hints.hpp"

#include "core/input_events.hpp"

#include <algorithm>

namespace
{

using namespace controls;

// The four move keys: "WASD" while they are W, A, S and D, else each named.
std::string moveKeys(const Controls& table, KeyNaming naming)
{
    const std::string keys[4] = {table.keyText(Forward, {}, naming), table.keyText(Left, {}, naming),
                                 table.keyText(Back, {}, naming), table.keyText(Right, {}, naming)};
    if (keys[0] == "W" && keys[1] == "A" && keys[2] == "S" && keys[3] == "D")
        return "WASD";
    return keys[0] + " " + keys[1] + " " + keys[2] + " " + keys[3];
}

std::string spellKeys(const Controls& table, KeyNaming naming)
{
    return spellSlotKey(table, 0, naming) + " " + spellSlotKey(table, 1, naming) + " " +
           spellSlotKey(table, 2, naming);
}

// The ability keys as the key line names them: K and Shift while bound.
std::string abilityKeys(const Controls& table, KeyNaming naming)
{
    naming.shortForms = true;
    return table.keyText(Ability, {key::K, key::LShift}, naming);
}

} // namespace

std::string spellSlotKey(const Controls& table, int slot, KeyNaming naming)
{
    return table.keyText(Spell1 + std::clamp(slot, 0, 2), {}, naming);
}

std::string playKeysHint(const Controls& table, KeyNaming naming)
{
    const auto key = [&](int action) { return table.keyText(action, {}, naming); };
    return moveKeys(table, naming) + " move   " + key(Jump) + " jump   " + key(Spin) + " / click spin   " +
           abilityKeys(table, naming) + " ability   " + spellKeys(table, naming) + " spells   " + key(SpellBook) +
           " Spell Book   right mouse or " + key(TurnLeft) + " / " + key(TurnRight) + " camera   Esc pause";
}

std::string splitPlayerOneKeysHint(const Controls& table, KeyNaming naming)
{
    naming.playerOneOfTwo = true;
    const auto key = [&](int action) { return table.keyText(action, {}, naming); };
    return "P1: " + moveKeys(table, naming) + ", " + key(Jump) + " jump, " + key(Spin) + " spin, " + key(Ability) +
           " ability, hold right mouse for camera";
}

std::string hubKeysHint(const Controls& table, KeyNaming naming)
{
    return moveKeys(table, naming) + " move   " + table.keyText(Jump, {}, naming) + " jump   " +
           spellKeys(table, naming) + " cast spells   " + table.keyText(SpellBook, {}, naming) +
           " Spell Book   Esc menu";
}

std::string spellBookKeysHint(const Controls& table, KeyNaming naming)
{
    return spellKeys(table, naming) + " cast  -  " + table.keyText(Cast, {}, naming) + " casts the chosen one  -  " +
           table.keyText(NextSpell, {}, naming) + " picks  -  " + table.keyText(SpellBook, {}, naming) + " closes";
}

std::string playKeysHint(const Controls& table)
{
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
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::string withBoundSpellKeys(const Controls& table, const std::string& description, KeyNaming naming)
{
    std::string text = replaceFirst(description, "press R", "press " + table.keyText(Cast, {}, naming));
    for (int slot = 0; slot < 3; ++slot)
    {
        const std::string number = std::to_string(slot + 1);
        text = replaceFirst(text, "(key " + number + ")", "(key " + spellSlotKey(table, slot, naming) + ")");
    }
    return text;
}
