// The debug code box and the debug tools' state, in a record the game object
// holds; its default values are the values a run starts from.
#pragma once

#include <string>

struct DebugState
{
    bool codeBoxOpen = false;                    // the title screen's debug code box is open
    std::string codeText;                        // typed code, at most 12 characters
    bool debugPanel = false;                     // the debug panel is shown
    bool invincible = false;                     // no damage
    bool flying = false;                         // free flight
    bool showInfo = false;                       // information overlay
    float gameSpeed = 1.0f;                      // game speed factor
    std::string debugMessage;                    // last debug message
    float debugMessageTime = 0.0f;               // seconds left of debugMessage
};
