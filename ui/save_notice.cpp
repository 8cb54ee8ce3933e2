// The notice of a save that failed: the save folder queues a file's first
// failure, this takes it once a frame, tells the run log and shows one short
// line over whatever screen is up. The writing and the retry are core/save.cpp's.
#include "core/game.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace
{

// How long the notice stays, seconds; its last second fades out.
constexpr float saveNoticeSeconds = 5.0f;

} // namespace

void ZentTimewheel::updateSaveNotice(float dt)
{
    saveNoticeTime = std::max(saveNoticeTime - dt, 0.0f);
    reportSaveFailures();
}

// A file is reported when it stops saving, not at every try after, so the
// notice comes once and never stays up frame after frame. It takes the place
// of "Progress saved", which would no longer be true.
void ZentTimewheel::reportSaveFailures()
{
    for (const std::string& name : takeSaveFailures())
    {
        logEvent("save failed: " + name);
        saveNoticeTime = saveNoticeSeconds;
        hudTimers.savedNoteTime = 0.0f;
    }
}

// Bottom right, where "Progress saved" goes, small and above everything.
void ZentTimewheel::drawSaveNotice()
{
    if (saveNoticeTime <= 0.0f)
        return;
    drawText("Could not save - will try again", {940.0f, 510.0f}, 15,
             scaleAlpha(std::min(saveNoticeTime, 1.0f), sf::Color(255, 150, 130)), alignRight, 2.0f,
             sf::Color(0, 0, 0, 200));
}
