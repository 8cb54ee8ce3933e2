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

// Over one of the Loom's three platforms (present and not hidden), from 3
// below its top to 8 above it.
bool ZentTimewheel::onPlatform(const Vec3& position) const
{
    for (int id : {level.loomStepPlatform, level.loomBridgePlatform, level.loomChamberPlatform})
    {
        if (id < 0 || id >= static_cast<int>(level.platforms.size()))
            continue;
        const Platform& platform = level.platforms[static_cast<std::size_t>(id)];
        if (!platform.hidden && platform.overlapsXZ(position, 0.6f) && position.y > platform.pos.y - 3.0f &&
            position.y < platform.pos.y + 8.0f)
            return true;
    }
    return false;
}
