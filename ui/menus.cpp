// The HubMap preview build: the chapter's stage shown behind the region menu,
// built once per chapter so going back and forth costs nothing.
#include "core/game.hpp"
#include "world/stages.hpp"

void ZentTimewheel::onEnterHubMap()
{
    if (previewChapter == chapter)
        return;
    chapterPreview = buildLevel(chapter);
    previewChapter = chapter;
}
