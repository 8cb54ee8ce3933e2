// Battle bots. Still to come; the play step already calls the bot update.
#include "core/game.hpp"

void ZentTimewheel::updateBots(float dt)
{
    (void)dt;
}
