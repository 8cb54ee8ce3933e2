// The help lines that name keys, from the binding table.
#include "ui/key_hints.hpp"

#include "core/input_rules.hpp"

#include <algorithm>

namespace
{

bool atDefaults(const controls::Controls& table, int action)
{
    if (action < 0 || action >= static_cast<int>(table.bindings.size()))
        return true;
    const controls::Binding& binding = table.bindings[static_cast<std::size_t>(action)];
    return binding.keys == binding.defaults;
}

// The first key bound to the action, or "-"; with split screen player 1's,
// which skips the keys player 2 holds.
std::string firstKeyName(const controls::Controls& table, int action, bool splitPlayerOne)
{
    if (action < 0 || action >= static_cast<int>(table.bindings.size()))
        return "-";
    for (int key : table.bindings[static_cast<std::size_t>(action)].keys)
        if (key >= 0 && !(splitPlayerOne && input::reservedForPlayer2(key)))
            return controls::keyName(key);
    return "-";
}

std::string keysHintFor(const controls::Controls& table, std::initializer_list<int> actions,
                        const std::string& defaultText, const std::string& separator, bool splitPlayerOne)
{
    if (std::all_of(actions.begin(), actions.end(), [&](int action) { return atDefaults(table, action); }))
        return defaultText;
    std::string text;
    for (int action : actions)
        text += (text.empty() ? "" : separator) + firstKeyName(table, action, splitPlayerOne);
    return text;
}

} // namespace

std::string keysHint(const controls::Controls& table, std::initializer_list<int> actions,
                     const std::string& defaultText, const std::string& separator)
{
    return keysHintFor(table, actions, defaultText, separator, false);
}

std::string playerOneKey(const controls::Controls& table, int action, const std::string& defaultText,
                         bool splitScreen)
{
    return keysHintFor(table, {action}, defaultText, " ", splitScreen);
}

std::string spellSlotKey(const controls::Controls& table, int slot, bool splitScreen)
{
    const int clamped = std::clamp(slot, 0, 2);
    return playerOneKey(table, controls::Spell1 + clamped, std::to_string(clamped + 1), splitScreen);
}

namespace
{

using namespace controls;

std::string moveKeys(const Controls& table)
{
    return keysHint(table, {Forward, Left, Back, Right}, "WASD");
}

std::string spellKeys(const Controls& table)
{
    return keysHint(table, {Spell1, Spell2, Spell3}, "1 2 3");
}

} // namespace

std::string playKeysHint(const Controls& table)
{
    return moveKeys(table) + " move   " + keysHint(table, {Jump}, "Space") + " jump   " +
           keysHint(table, {Spin}, "J") + " / click spin   " + keysHint(table, {Ability}, "K / Shift") +
           " ability   " + spellKeys(table) + " spells   " + keysHint(table, {SpellBook}, "B") +
           " Spell Book   right mouse or " + keysHint(table, {TurnLeft, TurnRight}, "Q / E", " / ") +
           " camera   Esc pause";
}

std::string splitPlayerOneKeysHint(const Controls& table)
{
    const auto keys = [&](std::initializer_list<int> actions, const std::string& defaultText)
    { return keysHintFor(table, actions, defaultText, " ", true); };
    return "P1: " + keys({Forward, Left, Back, Right}, "WASD") + ", " + keys({Jump}, "Space") + " jump, " +
           keys({Spin}, "J") + " spin, " + keys({Ability}, "K") + " ability, hold right mouse for camera";
}

std::string hubKeysHint(const Controls& table)
{
    return moveKeys(table) + " move   " + keysHint(table, {Jump}, "Space") + " jump   " + spellKeys(table) +
           " cast spells   " + keysHint(table, {SpellBook}, "B") + " Spell Book   Esc menu";
}

std::string spellBookKeysHint(const Controls& table)
{
    return spellKeys(table) + " cast  -  " + keysHint(table, {Cast}, "R") + " casts the chosen one  -  " +
           keysHint(table, {NextSpell}, "Tab") + " picks  -  " + keysHint(table, {SpellBook}, "B") + " closes";
}

std::string spellKeysSpoken(const Controls& table)
{
    return spellSlotKey(table, 0, false) + ", " + spellSlotKey(table, 1, false) + " and " +
           spellSlotKey(table, 2, false);
}

std::string spellBookKeySpoken(const Controls& table)
{
    return keysHint(table, {SpellBook}, "B");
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

std::string withBoundSpellKeys(const Controls& table, const std::string& description)
{
    std::string text = replaceFirst(description, "press R", "press " + keysHint(table, {Cast}, "R"));
    for (int slot = 0; slot < 3; ++slot)
    {
        const std::string number = std::to_string(slot + 1);
        text = replaceFirst(text, "(key " + number + ")", "(key " + spellSlotKey(table, slot, false) + ")");
    }
    return text;
}
