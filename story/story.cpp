// Story scenes, the opening cutscene and the radio queue.
#include "core/game.hpp"

void ZentTimewheel::updateStory(float dt)
{
    (void)dt;
}

void ZentTimewheel::updateIntro(float dt)
{
    (void)dt;
}

void ZentTimewheel::pushRadio(const std::string& speaker, const std::string& text)
{
    // Scenario runs keep the radio quiet except where a scenario reads it.
    if (scenarioMode && scenarioName != "bot" && scenarioName != "story")
        return;
    if (static_cast<int>(radio.size()) >= radioQueueCap)
        return;
    radio.push_back(RadioLine{speaker, text});
}

// Stubs until story scenes, chapter entry and the hub land: each only makes
// the screen change its caller expects, so the menus can be walked.
void ZentTimewheel::playStory(int chapterIndex, bool after)
{
    (void)after;
    chapter = chapterIndex;
    switchScreen(Screen::StoryScene);
}

void ZentTimewheel::finishStory()
{
}

void ZentTimewheel::enterChapter(int chapterIndex, int startRegion)
{
    chapter = chapterIndex;
    region = startRegion > 0 ? startRegion - 1 : 0;
    atCrossroads = startRegion == 0;
    inHourkeep = false;
    switchScreen(Screen::Play);
}

void ZentTimewheel::enterHourkeep()
{
    inHourkeep = true;
    switchScreen(Screen::Play);
}

std::vector<std::string> ZentTimewheel::storyAnswerOptions() const
{
    return {};
}
