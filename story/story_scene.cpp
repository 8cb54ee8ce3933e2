// Story scenes on the StoryScene screen: starting a case's opening or closing
// scene, stepping through its lines, the answer prompt and its timer,
// applying an answer to the progress record (written at once), and what
// follows a scene: the chapter, The Choice, the results or the episode end.
#include "core/game.hpp"
#include "story/relations.hpp"

#include <algorithm>

namespace
{

constexpr float typeRate = 55.0f;        // characters typed per second
constexpr float revealAll = 999.0f;      // typedChars that shows any line whole
constexpr float answerTimeout = 10.0f;   // seconds before silence is the answer
constexpr float feedbackSeconds = 3.5f;  // how long the feedback shows
constexpr float advanceDelay = 0.2f;     // the scene ignores confirm this long
constexpr float readDelay = 0.8f;        // a prompt ignores confirm this long: it is read first

bool isPrompt(const DialogueLine& line)
{
    return line.speaker == promptSpeaker;
}

} // namespace

void ZentTimewheel::playStory(int chapterIndex, bool after)
{
    // The opening cutscene comes before chapter 0's opening scene, unless it
    // has just ended. Scenario runs never see it, but for the one that films it.
    const bool cutsceneRun = !scenarioMode || scenarioName == "cutscene";
    if (chapterIndex == 0 && !after && !introDone && cutsceneRun)
    {
        storyChapter = 0;
        storyAfter = false;
        introTime = 0.0f;
        introCue = 0;
        switchScreen(Screen::Intro);
        return;
    }
    introDone = false;
    storyChapter = chapterIndex;
    storyAfter = after;
    storyLine = 0;
    typedChars = 0.0f;
    buildStoryLines();
    answerWait = 0.0f;
    // The last scene's answer feedback stops with that scene; its timer only
    // runs on this screen, so it would otherwise show again here.
    feedbackTime = 0.0f;

    if (storyLines.empty())
    {
        finishStory();
        return;
    }
    switchScreen(Screen::StoryScene);
    if (after && chapterIndex == caseCount - 1)
        playMusic("words");
    else
        playMusic("verse" + std::to_string(caseTable()[chapterIndex].era));
}

void ZentTimewheel::buildStoryLines()
{
    storyLines.clear();
    if (storyChapter < 0 || storyChapter >= caseCount)
        return;
    const Case& row = caseTable()[storyChapter];
    const int choice = routeChoice();
    storyLines = buildSceneLines(storyAfter ? row.closing : row.opening,
                                 findChoiceScene(storyChapter, storyAfter), choice);
}

bool ZentTimewheel::isLockedAnswer() const
{
    return screen == Screen::StoryScene && storyLine >= 0 && storyLine < static_cast<int>(storyLines.size()) &&
           isPrompt(storyLines[storyLine]);
}

std::vector<std::string> ZentTimewheel::storyAnswerOptions() const
{
    std::vector<std::string> texts;
    const ChoiceScene* scene = findChoiceScene(storyChapter, storyAfter);
    if (!isLockedAnswer() || !scene)
        return texts;
    for (const ChoiceOption& option : scene->options)
        texts.push_back(option.text);
    return texts;
}

void ZentTimewheel::updateStory(float dt)
{
    typedChars += typeRate * dt;
    feedbackTime = std::max(feedbackTime - dt, 0.0f);
    const ChoiceScene* scene = findChoiceScene(storyChapter, storyAfter);
    const int silence = scene ? static_cast<int>(scene->options.size()) - 1 : 0;

    if (isLockedAnswer())
    {
        answerWait += dt;
        // Enter tapped through the lines before the prompt must not answer it.
        if (answerWait <= readDelay)
            input.confirm = false;
        const int pick = menuPick();
        if (pick >= 0 && pick <= 9)
            chooseAnswer(pick);
        else if (answerWait > answerTimeout || input.back)
            chooseAnswer(silence);
        return;
    }

    const int count = static_cast<int>(storyLines.size());
    if (input.back)
    {
        // Skipping still answers: the prompt ahead gets silence, unheard.
        for (int i = std::max(storyLine, 0); i < count; ++i)
        {
            if (isPrompt(storyLines[i]))
            {
                storyLine = i;
                if (scene)
                    chooseAnswer(silence);
                break;
            }
        }
        if (screen == Screen::StoryScene)
            finishStory();
        return;
    }

    const bool advance = input.confirm || input.click || input.spinPressed;
    if (!advance || screenTime <= advanceDelay)
        return;
    const int shown = std::clamp(storyLine, 0, std::max(count - 1, 0));
    if (count > 0 && static_cast<float>(storyLines[shown].text.size()) > typedChars)
    {
        typedChars = revealAll;
        return;
    }
    if (storyLine + 1 < count)
    {
        ++storyLine;
        typedChars = 0.0f;
    }
    else
    {
        finishStory();
    }
}

void ZentTimewheel::chooseAnswer(int answer)
{
    const ChoiceScene* scene = findChoiceScene(storyChapter, storyAfter);
    if (!scene || scene->options.empty())
        return;
    const int last = static_cast<int>(scene->options.size()) - 1;
    const int pick = std::clamp(answer, 0, last);

    answerFeedback = applyAnswer(progress(), *scene, pick);
    feedbackTime = answerFeedback.empty() ? 0.0f : feedbackSeconds;
    writeProgress();

    // The replies take the prompt's place, the first becoming the shown line.
    const int at = std::clamp(storyLine, 0, static_cast<int>(storyLines.size()));
    if (at < static_cast<int>(storyLines.size()))
        storyLines.erase(storyLines.begin() + at);
    const std::vector<DialogueLine>& replies = scene->options[pick].replies;
    storyLines.insert(storyLines.begin() + at, replies.begin(), replies.end());
    storyLine = at;

    answerWait = 0.0f;
    typedChars = 0.0f;
    playSound(pick == last ? Sfx::RefusalBuzz : Sfx::MenuBlip, 1.0f);
    if (storyLine >= static_cast<int>(storyLines.size()))
        finishStory();
}

void ZentTimewheel::finishStory()
{
    if (!storyAfter)
    {
        enterChapter(storyChapter, 0);
        return;
    }
    const int choice = routeChoice();
    if (storyChapter == 9 && choice == 0)
    {
        switchScreen(Screen::TheChoice);
        playMusic("words");
        return;
    }

    joinedNames.clear();
    if (usesSaveSlot())
    {
        const ClearedCase cleared{chapter, level.lostSecondTaken, chapterPlay.sparks, hero};
        joinedNames = recordCase(progress(), cleared, chapterPlay.sparksBanked);
        writeProgress();
    }

    if (storyChapter % 4 == 3)
    {
        switchScreen(Screen::EpisodeEnd);
        playMusic("words");
    }
    else
    {
        switchScreen(Screen::ChapterClear);
    }
}
