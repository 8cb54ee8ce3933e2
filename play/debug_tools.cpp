// The debug tools that reach into chapter play: sparks, the arena shortcut,
// the region skip and the special stage.
#include "core/game.hpp"

void ZentTimewheel::debugPlayAction(int tool)
{
    // TODO: tool 3 adds 50 sparks, 4 beats the boss or goes to the region's
    // arena, 5 restarts at the next region and 7 starts the special stage,
    // once chapter play holds sparks, arenas, chapter entry and the special stage.
    (void)tool;
}
