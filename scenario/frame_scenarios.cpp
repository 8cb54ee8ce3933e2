// The short scenarios written out for the post-frame hook: each runs once per
// frame after the frame was drawn and changes the game only by writing its
// state or calling its own operations.
#include "core/game.hpp"

#include "world/stages.hpp"

#include <string>

// "dump": every chapter's route platforms as text, all in the first frame.
// The levels are built on the side; the game's own level is not touched.
void ZentTimewheel::runScenarioDump()
{
    for (int chapterIndex = 0; chapterIndex < 20; ++chapterIndex)
    {
        const Level level = buildLevel(chapterIndex);
        logLine("chapter " + std::to_string(chapterIndex + 1));
        for (const std::string& line : dumpRouteLines(level))
            logLine(line);
    }
}
