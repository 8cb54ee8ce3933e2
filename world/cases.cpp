// The story case table: each case's title and era, with the opening and
// closing lines written in the two dialogue files.
#include "world/content.hpp"
#include "world/dialogue.hpp"

namespace
{
struct CaseRow
{
    const char* title;
    int era;
};

// Every era holds two consecutive cases.
const CaseRow caseRows[caseCount] = {
    {"Case Number Zero", 4},
    {"The Filing Halls", 4},
    {"The First Morning", 6},
    {"Primal", 6},
    {"The Stopped Noon", 0},
    {"King Noon", 0},
    {"Sinking Hours", 2},
    {"Captain of Nothing", 2},
    {"Where Pruned Things Go", 9},
    {"The Elder", 9},
    {"Flicker City", 1},
    {"The Tomorrow Engine", 1},
    {"Roll Up, Roll Up", 5},
    {"The Paradox Twins", 5},
    {"Stop", 7},
    {"Iron Sr", 7},
    {"A Billionth Apart", 3},
    {"The Root", 3},
    {"The Last Castle", 8},
    {"The End of Time", 8},
};

std::vector<Case> buildCases()
{
    std::vector<CaseScenes> scenes = buildFirstHalfScenes();
    for (CaseScenes& later : buildSecondHalfScenes())
        scenes.push_back(std::move(later));

    std::vector<Case> cases;
    for (int i = 0; i < caseCount; ++i)
        cases.push_back({caseRows[i].title, caseRows[i].era, std::move(scenes[i].opening),
                         std::move(scenes[i].closing)});
    return cases;
}
}

const std::vector<Case>& caseTable()
{
    static const std::vector<Case> cases = buildCases();
    return cases;
}

bool lineShownForChoice(int route, int choice)
{
    // A Choice not made yet reads as the variants' route.
    const int shownRoute = choice == 0 ? 1 : choice;
    return route == 0 || route == shownRoute;
}
