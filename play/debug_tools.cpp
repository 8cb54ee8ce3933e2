// The debug tools that reach into chapter play: sparks, the arena shortcut,
// the region skip and the special stage.
#include "core/game.hpp"

void ZentTimewheel::debugPlayAction(int tool)
{
    // TODO: tool 3 adds 50 sparks, 4 beats the boss or goes to the region's
    // arena and 5 restarts at the next region, once chapter play holds
    // sparks, arenas and chapter entry.
    if (tool == 7 && !arenaFight)
    {
        debugPanel = false;
        startSpecialStage();
    }
}
