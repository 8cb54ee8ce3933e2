// The autopilot's puzzle solver. Puzzle rooms do not play yet, so the solver
// hands every frame back to the route steering.
#include "core/game.hpp"

// TODO: walk a shard hunt's side path there and back once puzzle rooms play.
bool ZentTimewheel::followPuzzleRoute()
{
    return false;
}

// TODO: play the six room kinds once puzzle rooms play.
bool ZentTimewheel::solvePuzzle()
{
    return false;
}
