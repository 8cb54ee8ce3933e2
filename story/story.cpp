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
