// The StoryScene overlay (episode and case headers, answer feedback, the
// typed dialogue line or the answer panel with its timer) and the radio box
// drawn over play. Both only read the story state.
#include "ui/story_screen.hpp"
#include "core/game.hpp"
#include "story/choices.hpp"
#include "story/relations.hpp"
#include "story/speaker_color.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>

namespace
{

// Shared by the answer panel and the dialogue box, so the two keep one look.
const sf::Color panelFill(10, 8, 26, 225);
const sf::Color panelEdge(255, 255, 255, 60);

} // namespace

int episodeOf(int caseIndex)
{
    // Case 7 gives 7 / 4 = 1; an index of 20 or more would give 5 and is held at 4.
    return std::clamp(caseIndex / 4, 0, 4);
}

const char* episodeTitle(int episode)
{
    static const char* const titles[] = {"Under Arrest", "Noon and Undertow", "The Pruning Grounds", "Paradoxes",
                                         "The End of Time"};
    // Clamped here as well, because a caller may pass an episode that did not come from episodeOf;
    // the table has five titles.
    return titles[std::clamp(episode, 0, 4)];
}

std::string episodeHeader(int caseIndex)
{
    const int episode = episodeOf(caseIndex);
    return "Episode " + std::to_string(episode + 1) + ": " + episodeTitle(episode);
}

std::string caseHeader(int caseIndex, bool after)
{
    const std::string& title = caseTable()[std::clamp(caseIndex, 0, caseCount - 1)].title;
    return (after ? "After case " : "Case ") + std::to_string(caseIndex + 1) + ": " + title;
}

std::vector<std::string> feedbackLines(const std::string& feedback)
{
    // Starts with one empty line so that lines.back() is valid from the first character. Empty
    // feedback therefore gives one empty line, and "a\nb\n" gives "a", "b" and "".
    std::vector<std::string> lines(1);
    for (char c : feedback)
    {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

bool isDislikeLine(const std::string& line)
{
    // The colour hangs on the wording alone: feedback reworded without a lower-case "didn't" is no
    // longer shown red.
    return line.find("didn't") != std::string::npos;
}

std::string typedPrefix(const std::string& text, float typed)
{
    // Held at 0 before the cast, since turning a negative float into an unsigned type is
    // undefined. 2.9 typed gives 2 bytes.
    std::size_t count = static_cast<std::size_t>(std::max(std::trunc(typed), 0.0f));
    // Besides showing the whole line, this keeps text[count] below inside the string.
    if (count >= text.size())
        return text;
    // Never cut a character in two: step back over UTF-8 continuation bytes.
    while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80)
        --count;
    return text.substr(0, count);
}

float answerTimeLeft(float answerWait)
{
    // 2.5 s of waiting leaves 0.75. The floor at 0 keeps the timer bar's width from going negative
    // once the wait passes 10 s.
    return std::max(1.0f - answerWait / 10.0f, 0.0f);
}

void ZentTimewheel::drawStoryScene()
{
    const int count = static_cast<int>(storyLines.size());
    // Everything below needs a line: with none, the clamp to count - 1 would have its upper bound
    // under its lower one.
    if (count == 0)
        return;
    const sf::Color outline(0, 0, 0, 200);
    drawText(episodeHeader(storyChapter), {480.0f, 12.0f}, 15, sf::Color(255, 220, 150, 220), alignCentre, 2.0f,
             outline);
    drawText(caseHeader(storyChapter, storyAfter), {480.0f, 32.0f}, 18, sf::Color(255, 255, 255, 220), alignCentre,
             2.0f, outline);

    if (feedbackTime > 0.0f)
    {
        const std::vector<std::string> lines = feedbackLines(answerFeedback);
        // Opaque until the last half second, then fading out: 0.25 s left gives 0.5.
        const float fade = std::min(2.0f * feedbackTime, 1.0f);
        for (std::size_t k = 0; k < lines.size(); ++k)
        {
            const sf::Color colour = isDislikeLine(lines[k]) ? sf::Color(255, 150, 150) : sf::Color(150, 255, 200);
            drawText(lines[k], {942.0f, 60.0f + 20.0f * static_cast<float>(k)}, 15, scaleAlpha(fade, colour),
                     alignRight, 2.0f, outline);
        }
    }

    // The question is itself an entry of storyLines, marked by its speaker. The range checks must
    // stay before the lookup, which relies on them.
    const bool atPrompt = screen == Screen::StoryScene && storyLine >= 0 && storyLine < count &&
                          storyLines[storyLine].speaker == promptSpeaker;
    if (atPrompt)
    {
        // May be null when the case has no choice scene; the panel and timer are then drawn with
        // an empty prompt.
        const ChoiceScene* scene = findChoiceScene(storyChapter, storyAfter);
        drawRect({120.0f, 196.0f}, {720.0f, 90.0f}, panelFill, panelEdge, 1.5f);
        const std::vector<std::string> prompt = wrapText(scene ? scene->prompt : std::string(), 20, 660.0f);
        for (std::size_t k = 0; k < prompt.size(); ++k)
            drawText(prompt[k], {480.0f, 210.0f + 26.0f * static_cast<float>(k)}, 20, sf::Color(255, 235, 180),
                     alignCentre, 2.0f, outline);
        const float left = answerTimeLeft(answerWait);
        // Turns red once less than 0.3 is left, which is after 7 s of waiting.
        const sf::Color bar = left < 0.3f ? sf::Color(255, 90, 90) : sf::Color(255, 220, 120);
        // The left end stays at 150 and the bar shrinks towards it: after 4 s it is 660 * 0.6 =
        // 396 wide.
        drawRect({150.0f, 270.0f}, {660.0f * left, 6.0f}, bar, sf::Color::Transparent, 0.0f);
        buildMenu();
        drawButtons();
        drawText("Click an answer, or use the arrows and Space", {480.0f, 428.0f}, 14, sf::Color(220, 220, 240),
                 alignCentre, 2.0f, outline);
        // The answer panel replaces the dialogue box; going on would draw that box and the skip
        // hint as well.
        return;
    }

    // Unlike the prompt test, this accepts a storyLine out of range and shows the first or last
    // line instead.
    const DialogueLine& line = storyLines[std::clamp(storyLine, 0, count - 1)];
    drawRect({60.0f, 380.0f}, {840.0f, 140.0f}, panelFill, panelEdge, 1.5f);
    drawText(line.speaker, {84.0f, 390.0f}, 22, speakerColor(line.speaker), alignLeft, 2.0f, outline);
    // The prefix is cut before wrapping, so the line breaks are worked out anew for what has been
    // typed so far.
    const std::vector<std::string> typed = wrapText(typedPrefix(line.text, typedChars), 19, 780.0f);
    for (std::size_t k = 0; k < typed.size(); ++k)
        drawText(typed[k], {84.0f, 424.0f + 26.0f * static_cast<float>(k)}, 19, sf::Color::White, alignLeft, 1.0f,
                 outline);
    // typedChars counts bytes, as size() does, so text with multi-byte characters still compares
    // rightly.
    const bool whole = typedChars >= static_cast<float>(line.text.size());
    // Blinks with half a second on and half a second off: time 3.2 gives 6, shown; 3.6 gives 7,
    // hidden.
    if (whole && static_cast<long>(std::trunc(2.0f * time)) % 2 == 0)
        drawText("Space", {876.0f, 496.0f}, 14, sf::Color(200, 200, 220), alignRight);
    // Over the world's sky, bright in many eras: it reads by its rim.
    drawText("Esc skips", {890.0f, 18.0f}, 13, sf::Color(255, 255, 255, 200), alignRight, 2.0f, outline);
}

void ZentTimewheel::drawRadio()
{
    if (radio.empty())
        return;
    // Only the front of the queue is shown; this reads it and leaves removing it to other code.
    const RadioLine& line = radio.front();
    // Reaches full strength at a radioTime of 0.25 s; 0.1 s gives 0.4.
    const float fade = std::min(4.0f * radioTime, 1.0f);
    const std::vector<std::string> lines = wrapText(line.text, 15, 400.0f);
    // The box grows with its text: 19 a line, plus 28 above the first line for the speaker's name
    // and 6 below. Three lines give 91.
    const float height = 19.0f * static_cast<float>(lines.size()) + 34.0f;
    const sf::Color colour = speakerColor(line.speaker);
    // The text's dark rim fades in with it, or the line flashes black before its panel shows.
    const sf::Color outline = scaleAlpha(fade, sf::Color(0, 0, 0, 200));

    drawRect({14.0f, 98.0f}, {432.0f, height}, scaleAlpha(fade, sf::Color(14, 10, 30, 200)),
             scaleAlpha(0.7f * fade, colour), 1.5f);
    // A strip in the speaker's colour along the left edge, drawn after the panel so that it lies
    // on top.
    drawRect({14.0f, 98.0f}, {6.0f, height}, scaleAlpha(fade, colour), sf::Color::Transparent, 0.0f);
    // Matched by exact name, so a renamed speaker loses the radio mark until this line is changed
    // too.
    const bool byRadio = line.speaker == "Warden Ozz" || line.speaker == "Hunter Vex";
    drawText(line.speaker + (byRadio ? "  (radio)" : ""), {30.0f, 104.0f}, 15, scaleAlpha(fade, colour), alignLeft,
             2.0f, outline);
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(lines[i], {30.0f, 126.0f + 19.0f * static_cast<float>(i)}, 15,
                 scaleAlpha(fade, sf::Color::White), alignLeft, 1.5f, outline);
}
