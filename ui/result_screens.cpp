// The three screens after a case's closing scene: ChapterClear (the case's
// results, the save's totals and the heroes who joined), TheChoice (the
// stakes and where each answer leads) and EpisodeEnd (the episode's answers
// and the four relationship meters). They only read the game.
#include "core/game.hpp"
#include "story/choices.hpp"
#include "story/relations.hpp"
#include "ui/overlay_text.hpp"
#include "ui/story_screen.hpp"
#include "ui/ui.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <string>

namespace
{

const sf::Color textShadow(0, 0, 0, 200);
const sf::Color headingGold(255, 220, 150);

void drawBackdrop(ZentTimewheel& game, sf::Color colour)
{
    // The veil starts 200 units outside the 960x540 view and ends 200 beyond it on each side, so
    // its edges stay out of sight even when more than the view is visible.
    game.drawVeil({-200.0f, -200.0f}, {1360.0f, 940.0f}, colour);
}

const std::string& caseTitle(int chapterIndex)
{
    return caseTable()[static_cast<std::size_t>(std::clamp(chapterIndex, 0, caseCount - 1))].title;
}

// All joined heroes are called by the people of the first one: the last
// table row of that name, Dova when no row has it.
int joinedPeople(const std::string& firstName)
{
    int people = 0;
    // The loop has no break on purpose of its result: a later row with the same name overrides an
    // earlier one.
    for (const Hero& row : heroTable())
    {
        if (row.name == firstName)
            people = row.people;
    }
    return std::clamp(people, 0, 5);
}

// The answer given in a scene, "(not reached)" for '-'; `silent` tells the
// last option, "[Say nothing]".
std::string answerText(const ChoiceScene& scene, char given, bool& silent)
{
    // Set before the early return, so the caller gets a defined value for an unreached scene too.
    silent = false;
    if (given == '-' || scene.options.empty())
        return "(not reached)";
    // The empty list was turned away above, so last is at least 0 and the clamp below has a valid
    // range.
    const int last = static_cast<int>(scene.options.size()) - 1;
    const int index = std::clamp(given - '0', 0, last);
    // Compared without the clamp, so only the exact last digit counts as silence. With three
    // options '2' gives the third text and silent; '7' also shows the third text, but not as
    // silent.
    silent = given - '0' == last;
    return scene.options[static_cast<std::size_t>(index)].text;
}

} // namespace

void ZentTimewheel::drawChapterResults()
{
    drawBackdrop(*this, sf::Color(0, 0, 20, 120));
    // Chapters count from 0 in the game and from 1 on screen; caseTitle takes the zero-based
    // index.
    drawHeading("Chapter " + std::to_string(chapter + 1) + " clear!", caseTitle(chapter));
    drawPanel({280.0f, 120.0f}, {400.0f, 260.0f}, sf::Color(12, 10, 30, 210));

    drawText("Sparks: " + std::to_string(chapterPlay.sparks) + " / " + std::to_string(chapterPlay.sparksPlaced), {310.0f, 140.0f}, 20,
             sf::Color::White, alignLeft, 2.0f, textShadow);
    drawText("Enemies beaten: " + std::to_string(chapterPlay.enemiesBeaten), {310.0f, 172.0f}, 20, sf::Color::White, alignLeft,
             2.0f, textShadow);
    drawText("Time: " + formatPlayTime(chapterPlay.playTime), {310.0f, 204.0f}, 20, sf::Color::White, alignLeft, 2.0f,
             textShadow);
    drawText("Falls: " + std::to_string(chapterPlay.falls) + "     Bosses beaten: " + std::to_string(arenaFights.bossesBeaten),
             {310.0f, 236.0f}, 20, sf::Color::White, alignLeft, 2.0f, textShadow);
    // This line tells of the current level only, while the totals below count the bits gathered in
    // the save.
    if (level.lostSecondTaken)
        drawText("Lost Second: found!", {310.0f, 268.0f}, 20, sf::Color(255, 240, 190), alignLeft, 2.0f, textShadow);
    else
        drawText("Lost Second: still out there...", {310.0f, 268.0f}, 20, sf::Color(180, 180, 200), alignLeft, 2.0f,
                 textShadow);

    // The two lines below are wider than the panel in a wide font (or with
    // many heroes joining): they shrink until they fit inside it.
    if (currentSave >= 0)
    {
        // The save is read only when a slot is selected; with currentSave below 0 the totals line
        // is left out and the rest of the panel still stands.
        const SaveSlot& save = progress();
        const std::string totals = "Lost Seconds: " + std::to_string(countBits20(save.lostSeconds)) +
                                   " / 20     Era Shards: " + std::to_string(countBits20(save.eraShards)) + " / 10";
        // The panel spans x 280 to 680. Starting at 310, a width of 360 ends at 670, which leaves
        // 10 units before the right edge. Moving the panel or the text means working this figure
        // out again.
        drawTextIn(360.0f, totals, {310.0f, 300.0f}, 18, sf::Color(220, 220, 240), alignLeft, 2.0f, textShadow);
    }
    if (!joinedNames.empty())
    {
        // front() needs at least one name, which the check above provides. The first hero's people
        // speaks for the whole group, whatever the others belong to.
        const std::string joined =
            joinNames(joinedNames) + " of the " + peopleName(joinedPeople(joinedNames.front())) + " joined you!";
        // Centred on 480 with 380 units of room, the sentence stays between 290 and 670, 10 units
        // inside the panel on both sides.
        drawTextIn(380.0f, joined, {480.0f, 340.0f}, 18, sf::Color(140, 255, 200), alignCentre, 2.0f, textShadow);
    }

    buildMenu();
    drawButtons();
}

void ZentTimewheel::drawTheChoice()
{
    drawBackdrop(*this, sf::Color(0, 0, 10, 150));
    drawHeading("The Choice", "The Pruning Grounds, after chapter 10");
    // The size 17 given here has to match the one in the drawing loop below, or the lines would be
    // broken for a different width than they are drawn at.
    const std::vector<std::string> stakes = wrapText(
        "Every variant here was someone, until the Hourkeep cut their timeline away. Hunter Vex says they are "
        "branches waiting to break the Mainline. Elder Sl says they deserve to live. Warden Ozz will stand by "
        "whatever you choose. The rest of the story follows your choice.",
        17, 760.0f);
    // The text grows downwards by 24 units a line, while the two columns below stay fixed from y
    // 400, so longer stakes use up the gap between them.
    for (std::size_t k = 0; k < stakes.size(); ++k)
        drawText(stakes[k], {480.0f, 120.0f + 24.0f * static_cast<float>(k)}, 17, sf::Color(230, 230, 245),
                 alignCentre, 2.0f, textShadow);

    // Each answer has one colour and one column, centred 200 units left and right of the middle at
    // 480, so its two lines read as a pair.
    const sf::Color setFree(150, 255, 200);
    const sf::Color prune(255, 190, 150);
    drawText("The variants join you as heroes.", {280.0f, 400.0f}, 14, setFree, alignCentre, 2.0f, textShadow);
    drawText("Last boss: the Hand of Hours", {280.0f, 420.0f}, 14, setFree, alignCentre, 2.0f, textShadow);
    drawText("Only one timeline is kept.", {680.0f, 400.0f}, 14, prune, alignCentre, 2.0f, textShadow);
    drawText("Last boss: Nul, the first stray", {680.0f, 420.0f}, 14, prune, alignCentre, 2.0f, textShadow);

    buildMenu();
    drawButtons();
}

void ZentTimewheel::drawEpisodeComplete()
{
    drawBackdrop(*this, sf::Color(0, 0, 12, 170));
    const int episode = episodeOf(chapter);
    drawHeading("Episode " + std::to_string(episode + 1) + " complete", episodeTitle(episode));
    const SaveSlot& record = progress();

    // The episode's four choice scenes and the answers given in them.
    drawText("Your choices", {70.0f, 104.0f}, 18, headingGold, alignLeft, 2.0f, textShadow);
    // y moves on only for scenes that are drawn, so skipped episodes leave no gaps. Four scenes
    // start at 132, 178, 224 and 270.
    float y = 132.0f;
    for (const ChoiceScene& scene : choiceScenes())
    {
        if (episodeOf(scene.chapter) != episode)
            continue;
        const std::size_t at = static_cast<std::size_t>(std::clamp(scene.chapter, 0, caseCount - 1));
        // Answers are stored by chapter index. A record too short to hold this chapter reads as
        // '-', which answerText turns into "(not reached)".
        const char given = at < record.answers.size() ? record.answers[at] : '-';
        bool silent = false;
        const std::string answer = answerText(scene, given, silent);
        // Only the first wrapped line is drawn, as each scene has room for one prompt line. The
        // 400 unit width ends it at x 470, clear of the meters that begin at 560.
        const std::vector<std::string> prompt = wrapText(scene.prompt, 14, 400.0f);
        drawText(prompt.empty() ? std::string() : prompt.front(), {70.0f, y}, 14, sf::Color(200, 200, 220), alignLeft,
                 2.0f, textShadow);
        drawText("You: " + answer, {90.0f, y + 18.0f}, 15, silent ? sf::Color(170, 170, 190) : sf::Color::White,
                 alignLeft, 2.0f, textShadow);
        y += 46.0f;
    }

    // Where the four meters stand, with the white line where the perk is earned.
    drawText("Where you stand", {560.0f, 104.0f}, 18, headingGold, alignLeft, 2.0f, textShadow);
    for (int i = 0; i < meterCount; ++i)
    {
        const float top = 136.0f + 52.0f * static_cast<float>(i);
        // The same index i picks the value, the threshold and the name, so all three must keep one
        // order of meters.
        const int value = record.relations[static_cast<std::size_t>(i)];
        const int threshold = perkThreshold(i);
        // The bar covers values from -5 to 10, 15 steps in all. A value of 0 fills a third (100 of
        // 300 units) and 4 fills 0.6 (180 units); values outside the range are held at the ends.
        const float fill = std::clamp((static_cast<float>(value) + 5.0f) / 15.0f, 0.0f, 1.0f);
        // The threshold is tested first, so a meter that has earned its perk is green whatever its
        // sign. Below it, negative values are red and the rest yellow.
        const sf::Color bar = value >= threshold ? sf::Color(120, 255, 170)
                              : value < 0        ? sf::Color(255, 110, 110)
                                                 : sf::Color(255, 210, 110);
        drawText(meterName(i), {560.0f, top}, 16, sf::Color::White, alignLeft, 2.0f,
                 textShadow);
        // Track, fill and mark are drawn in this order, each over the one before; the mark would
        // vanish under the fill if it came earlier.
        drawRect({560.0f, top + 22.0f}, {300.0f, 10.0f}, sf::Color(30, 30, 50), sf::Color::Transparent, 0.0f);
        drawRect({560.0f, top + 22.0f}, {300.0f * fill, 10.0f}, bar, sf::Color::Transparent, 0.0f);
        // The mark uses the scale of the fill, so a value equal to the threshold ends exactly at
        // its left edge: a threshold of 5 sits at 560 + 200 = 760. Nothing clamps it here, so
        // thresholds must lie within -5 to 10 to stay on the bar. It stands out 4 units above and
        // below.
        drawRect({560.0f + 300.0f * static_cast<float>(threshold + 5) / 15.0f, top + 18.0f}, {2.0f, 18.0f},
                 sf::Color(255, 255, 255, 160), sf::Color::Transparent, 0.0f);
    }
    drawText("Reach the white line to earn a perk.", {560.0f, 352.0f}, 13, sf::Color(220, 220, 240), alignLeft, 2.0f,
             textShadow);

    buildMenu();
    drawButtons();
}
