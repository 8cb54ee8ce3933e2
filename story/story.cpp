// The opening cutscene and the Hourkeep hub. Both are still to come: the
// cutscene is never started (story scenes go on as if it had been seen) and
// the hub only switches to play in it, so the menus can be walked.
#include "core/game.hpp"

void ZentTimewheel::updateIntro(float dt)
{
    (void)dt;
}

void ZentTimewheel::enterHourkeep()
{
    inHourkeep = true;
    switchScreen(Screen::Play);
}

// TODO: the hub's touch interactions (Multi-Stone, Loom pads, doors) once the
// hub lands; the touch pass hands the hub to this instead of its own work.
void ZentTimewheel::updateHourkeep(float dt)
{
    (void)dt;
}
