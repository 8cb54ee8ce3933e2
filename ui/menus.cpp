// The menu update shared by every menu screen.
#include "core/game.hpp"

void ZentTimewheel::updateMenus()
{
}

bool ZentTimewheel::isHeroAvailable(int heroIndex) const
{
    return heroIndex >= 0 && heroIndex < 25;
}

void ZentTimewheel::onEnterHubMap()
{
    previewChapter = chapter;
}
