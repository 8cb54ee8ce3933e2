// The hidden debug mode: the title screen's code box, the code check, the
// panel's labels and its ten tools. Tools act only in the No Save game.
#include "core/game.hpp"

#include <algorithm>

// The code is a build setting (ZENT_DEBUG_CODE in CMake), not a literal in
// the code; the debug scenario types the same value.
#ifndef ZENT_DEBUG_CODE
#define ZENT_DEBUG_CODE "JUN0319994PM"
#endif

const char* debugCode()
{
    return ZENT_DEBUG_CODE;
}

// Fly rises on the Jump keys and sinks on the Ability keys; the label names
// the ones bound now (Shift while it is bound, as the key line calls it).
std::vector<std::string> debugPanelLabels(const controls::Controls& table)
{
    const std::string sink = table.keyText(controls::Ability, {key::LShift}, {false, false, true});
    return {
        "1  Invincible",
        "2  Fly (" + table.keyText(controls::Jump) + " up, " + sink + " down)",
        "3  +50 sparks",
        "4  Beat the boss / go to this act's boss",
        "5  Skip to the next act",
        "6  All 10 Era Shards",
        "7  Special stage now",
        "8  Game speed",
        "9  Info on screen",
        "0  Full hearts",
    };
}

void ZentTimewheel::openDebugCodeBox()
{
    debugState.codeBoxOpen = true;
    debugState.codeText.clear();
    playSound(Sfx::MenuBlip, 0.8f);
}

void ZentTimewheel::typeDebugCodeChar(std::uint32_t character)
{
    if (character >= 'a' && character <= 'z')
        character = character - 'a' + 'A';
    const bool letter = character >= 'A' && character <= 'Z';
    const bool digit = character >= '0' && character <= '9';
    if ((letter || digit) && debugState.codeText.size() < 12)
        debugState.codeText.push_back(static_cast<char>(character));
}

void ZentTimewheel::checkDebugCode()
{
    if (debugState.codeText.size() == 12 && debugState.codeText == debugCode())
    {
        settings.debug = !settings.debug;
        settings.save();
        toastText = settings.debug ? "Debug mode unlocked! Press F1 in a No Save game" : "Debug mode switched off";
        playSound(Sfx::TriangleArpeggio, 1.0f);
    }
    else
    {
        toastText = "Nothing happens...";
        playSound(Sfx::RefusalBuzz, 1.0f);
    }
    toastTime = 3.0f;
    debugState.codeBoxOpen = false;
}

// The tools and the debug speed belong to the No Save game a player chose;
// a multiplayer match also runs without a save but is never theirs to bend.
bool ZentTimewheel::debugToolsAllowed() const
{
    return settings.debug && currentSave < 0 && !matchPlay.inMatch;
}

// Fly and Invincible stay switched on when play moves on, but only act where
// the tools may be used: a saved game, a match or a closed debug mode ignores them.
bool ZentTimewheel::debugFlightOn() const
{
    return debugState.flying && debugToolsAllowed();
}

bool ZentTimewheel::debugInvincibleOn() const
{
    return debugState.invincible && debugToolsAllowed();
}

void ZentTimewheel::debugAction(int tool)
{
    if (!debugToolsAllowed())
    {
        debugState.debugMessage = "Debug tools only work in No Save games";
        debugState.debugMessageTime = 3.0f;
        playSound(Sfx::RefusalBuzz, 1.0f);
        return;
    }
    playSound(Sfx::MenuBlip, 1.2f);
    switch (tool)
    {
    case 1:
        debugState.invincible = !debugState.invincible;
        debugState.debugMessage = debugState.invincible ? "Invincible: on" : "Invincible: off";
        break;
    case 2:
        debugState.flying = !debugState.flying;
        debugState.debugMessage = debugState.flying ? "Fly: on" : "Fly: off";
        break;
    case 6:
        noSaveShards = 1023;
        debugState.debugMessage =
            "All 10 Era Shards (" +
            (playerOneCanPress(controls::Transform)
                 ? "press " + playerOneKeyText(controls::Transform) + " with 50 sparks)"
                 : controls.noKeyNote(controls::Transform) + ")");
        break;
    case 8:
        debugState.gameSpeed = debugState.gameSpeed == 1.0f ? 2.0f : debugState.gameSpeed == 2.0f ? 0.5f : 1.0f;
        debugState.debugMessage = debugState.gameSpeed == 2.0f ? "Game speed x2" : debugState.gameSpeed == 0.5f ? "Game speed x0.5" : "Game speed x1";
        break;
    case 9:
        debugState.showInfo = !debugState.showInfo;
        break;
    case 10:
        for (Character& player : localPlayers)
            player.state.hearts = player.state.maxHearts;
        debugState.debugMessage = "Full hearts";
        break;
    default:
        // Tools 3, 4, 5 and 7 reach into chapter play (sparks, arena fights,
        // chapter entry, the special stage): debugPlayAction serves them.
        debugPlayAction(tool);
        break;
    }
    debugState.debugMessageTime = 2.5f;
}
