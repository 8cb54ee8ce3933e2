// The notices of saves: the save folder queues each failed try, this reads
// them once a frame, tells the run log and shows one short line over whatever
// screen is up, in the place "Progress saved" shares with it; at exit it
// tells what could not be saved at all. The writing and the retry are
// core/save.cpp's.
#include "core/game.hpp"
#include "ui/hud.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <iostream>

namespace
{

// How long the notice stays, seconds; its last second fades out.
constexpr float saveNoticeSeconds = 5.0f;
// The damaged-file notice has a file name to read: it stays longer.
constexpr float damageNoticeSeconds = 10.0f;
// A file that keeps failing brings the notice back at most this often
// (seconds from one coming to the next), so it comes and goes.
constexpr float saveNoticeRepeatGap = 8.0f;

} // namespace

void ZentTimewheel::updateSaveNotice(float dt)
{
    saveNoticeTime = std::max(saveNoticeTime - dt, 0.0f);
    saveNoticeSince += dt;
    damageNoticeTime = std::max(damageNoticeTime - dt, 0.0f);
    retryBusySaves();
    reportSaveFailures();
    reportDamagedFiles();
}

// A save file that did not read whole is named once, with where its copy is;
// the error output has said so already, at the read. Files found damaged
// together (at start-up, each slot read in turn) are named one after another.
void ZentTimewheel::reportDamagedFiles()
{
    for (const DamagedFile& file : takeDamagedFiles())
    {
        const std::string name = saveFileName(file.path);
        logEvent("save file damaged: " + name + (file.keptAs.empty() ? ", no copy kept" : ", kept as " + file.keptAs));
        damageNoticesWaiting.push_back(name + " was damaged - " +
                                       (file.keptAs.empty() ? std::string("it could not be copied")
                                                            : "a copy is kept as " + file.keptAs));
    }
    if (damageNoticeTime > 0.0f || damageNoticesWaiting.empty())
        return;
    damageNoticeText = damageNoticesWaiting.front();
    damageNoticesWaiting.pop_front();
    damageNoticeTime = damageNoticeSeconds;
}

// A file's first failure since it last saved is told at once. A file that
// fails again is told again too, by name, once per failed try, but only when the
// notice is down and came up a few seconds ago or more, so saves that fail
// frame after frame never keep it up; a failure while the notice is up is
// covered by it. Either takes the place of "Progress saved", which would no
// longer be true.
void ZentTimewheel::reportSaveFailures()
{
    const std::vector<SaveFailure>& failures = saveFailures();
    if (failures.empty())
        return;
    const bool firstFailure =
        std::any_of(failures.begin(), failures.end(), [](const SaveFailure& failure) { return !failure.again; });
    if (!firstFailure && saveNoticeTime > 0.0f)
    {
        takeSaveFailures();
        return;
    }
    if (!firstFailure && saveNoticeSince < saveNoticeRepeatGap)
        return;
    const std::vector<SaveFailure> taken = takeSaveFailures();
    for (const SaveFailure& failure : taken)
        logEvent("save failed: " + saveFileName(failure.path));
    // A save that trying again cannot land is always named, with why.
    saveNoticeProblem = taken.front().problem;
    const bool named = !firstFailure || !saveNoticeProblem.retryHelps;
    saveNoticeFile = named ? saveFileName(taken.front().path) : std::string();
    saveNoticeTime = saveNoticeSeconds;
    saveNoticeSince = 0.0f;
    hudTimers.savedNoteTime = 0.0f;
}

// Quitting tries every waiting save once more, unless the player has just
// seen that last try fail and chose to quit anyway. A failure of the run's
// last frames still reaches the run log; a file that cannot be saved even now
// loses its last changes, and the error output and the run log say which.
bool ZentTimewheel::reportSavesAtExit()
{
    for (const SaveFailure& failure : takeSaveFailures())
        logEvent("save failed: " + saveFileName(failure.path));
    const std::vector<std::string> lost = quitDialog.triedAtQuit ? waitingSaves() : writeWaitingSaves();
    for (const std::string& path : lost)
    {
        std::cerr << "ZentTimewheel: could not save " << path << "; its last changes are lost\n";
        logEvent("not saved at exit: " + saveFileName(path));
    }
    return lost.empty();
}

// A save that trying again can land says the game will; one that cannot
// says why instead.
std::string ZentTimewheel::saveNoticeText() const
{
    const std::string what = saveNoticeFile.empty() ? "Could not save" : "Could not save " + saveNoticeFile;
    if (saveNoticeProblem.retryHelps)
        return what + " - will try again";
    return what + ": " + saveNoticeProblem.why;
}

// The save results' one place, at the bottom right of whatever screen is up:
// a failure's notice over "Progress saved" when both show, never one on the
// other, taking the free place nearest its own so that neither covers what
// the screen drew there (a split screen's spell slots, a menu's buttons).
// "Progress saved" belongs to play: its timer only runs there.
void ZentTimewheel::drawSaveNotice()
{
    const bool failed = saveNoticeTime > 0.0f;
    const bool damaged = damageNoticeTime > 0.0f;
    const bool inPlay = screen == Screen::Play || screen == Screen::Pause;
    const bool saved = inPlay && hudTimers.savedNoteTime > 0.0f && arenaFights.portalHintTime <= 0.0f;
    if (!failed && !saved && !damaged)
        return;
    const sf::Color shadow(0, 0, 0, 200);
    placeOnHud(HudBand{0.0f, viewHeight, false}, [&] {
        float y = 510.0f;
        if (saved)
        {
            drawText("Progress saved", {940.0f, y}, 15, sf::Color(200, 255, 220, fadeAlpha(hudTimers.savedNoteTime)),
                     alignRight, 2.0f, shadow);
            y -= 20.0f;
        }
        if (failed)
        {
            drawText(saveNoticeText(), {940.0f, y}, 15,
                     scaleAlpha(std::min(saveNoticeTime, 1.0f), sf::Color(255, 150, 130)), alignRight, 2.0f, shadow);
            y -= 20.0f;
        }
        if (damaged)
            drawText(damageNoticeText, {940.0f, y}, 15,
                     scaleAlpha(std::min(damageNoticeTime, 1.0f), sf::Color(255, 200, 120)), alignRight, 2.0f, shadow);
    });
}
