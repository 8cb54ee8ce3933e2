// One local player's input for one frame. The frame clears both records, then
// input polling, the bot AI or the scenario runner fills them; every consumer
// reads the record, never a device.
#pragma once

struct PlayerInput
{
    float moveX = 0.0f;             // sideways, -1 left .. +1 right
    float moveY = 0.0f;             // forward, -1 back .. +1 forward; |(moveX, moveY)| <= 1
    bool jumpHeld = false;          // Jump is held
    bool jumpPressed = false;       // Jump was pressed this frame
    bool spinPressed = false;       // Spin was pressed this frame
    bool abilityHeld = false;       // Ability is held
    bool abilityPressed = false;    // Ability was pressed this frame
    float turn = 0.0f;              // camera turn this frame, -1 left .. +1 right (pads beyond)
    bool pausePressed = false;      // pause was asked for this frame
    bool menuUp = false;            // one menu step up this frame
    bool menuDown = false;
    bool menuLeft = false;
    bool menuRight = false;
    bool confirm = false;           // menu confirm this frame
    bool back = false;              // menu back this frame
    bool click = false;             // a pointer click at `pointer` this frame
    bool transformPressed = false;  // Transform was pressed this frame
    bool breathPressed = false;     // Golden Breath was pressed this frame
    bool flightHeld = false;        // Golden Flight is held
    bool rainPressed = false;       // Golden Rain was pressed this frame
    int spellKey = -1;              // -1 none; 0..2 carried spell; 3 Cast; 4 Multi
    bool nextSpellPressed = false;  // Next spell was pressed this frame
    bool spellBookPressed = false;  // Spell Book was pressed this frame
    float pointerX = 0.0f;          // pointer in the 960x540 interface view
    float pointerY = 0.0f;
    bool pointerMoved = false;      // the mouse moved this frame
};
