// The HubMap preview build: the chapter's stage shown behind the region menu.
#include "core/game.hpp"

void ZentTimewheel::onEnterHubMap()
{
    previewChapter = chapter;
}
