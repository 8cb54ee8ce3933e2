// Story lines of cases 10..19, after The Choice. Route 1 lines follow the
// variants set free (the Hand of Hours waits at the end); route 2 lines follow
// the Mainline kept (Nul, the first stray, waits instead).
#include "world/dialogue.hpp"

namespace
{
// Ozz and Vex speak often enough to share their names as constants, which keeps the spelling the
// same in each line. Ozz speaks under all three tags, the setFree one just once, to report that
// Vex is gone.
const char* const ozz = "Warden Ozz";
// Each Vex line in these ten cases carries the mainline tag. On the setFree route Vex is only
// spoken about, by Ozz in cases 13 and 19 and by Elder Sl in case 19, so an always line for Vex
// would break that split.
const char* const vex = "Hunter Vex";
// The three tags are plain ints sharing the last field of a line, so a line belongs to both routes
// or to exactly one. The mark for both is 0, not a sum of the other two.
constexpr int always = 0;
// Elder Sl, who has lines in six of these cases, speaks under this tag alone.
constexpr int setFree = 1;
// Nul speaks only under this tag and the Hand of Hours only under setFree, so the two final
// opponents never share a route.
constexpr int mainline = 2;

// Case 10: Neon Tomorrow, a city flickering in and out, and Glitch Lt.
CaseScenes flickerCity()
{
    // The outer braces hold two lists: lines that lead into the case, then lines that speak of it
    // as over. Order within a list is the order of the talk. Counting the always lines, both
    // routes have three lines in the first list and two in the second.
    return {
        {
            {"Elder Sl", "You chose to set us free. Then let's go somewhere with a little more light.", setFree},
            {"Glitch Lt", "H-hi! I'm Lt. A Lt. From tom-tom-tomorrow. This city won't stop flickering. Neither will I!",
             setFree},
            {vex, "You chose the Mainline. Good. A whole city of strays flickered into tomorrow. Prune it.", mainline},
            {ozz, "By the book, then. Find what makes this city flicker, and we'll file it properly.", mainline},
            {"Lt", "A neon city from the future, with hover cars? I'm never leaving. Okay, I'm leaving. After.",
             always},
        },
        {
            {"Glitch Lt", "I'm solid again. Mostly. Can I come with you? I'm great at being in two places.", setFree},
            {"Glitch Lt", "So this is the Mainline, huh. Then this is where I blink out. Tell tomorrow I said h-h-",
             mainline},
            {"Tk", "The city ticks properly now. But listen: something deeper is still winding it. An engine.",
             always},
        },
    };
}

// Case 11: the Tomorrow Engine, built from stolen Tuvo gears.
CaseScenes theTomorrowEngine()
{
    // Both routes share the opening, and the split comes only after the engine stops. Vex and
    // Elder Sl then judge the same open tomorrow from opposite sides, one line per route.
    return {
        {
            {"Nk", "Those are Tuvo gears in that engine. Our gears! Stolen to build a tomorrow nobody asked for.",
             always},
            {ozz, "It builds futures before they happen. That breaks about forty regulations. Switch it off.", always},
        },
        {
            {"Rw", "It's stopped. No more ready-made tomorrows. Just... whatever comes next.", always},
            {vex, "An open tomorrow is a crack in the Mainline. The Hourkeep will be watching this city.", mainline},
            {"Elder Sl", "A tomorrow nobody has written yet. That's the best kind. Trust me, I've had a few.", setFree},
        },
    };
}

// Case 12: the Paradox Fair and its ringmaster, who sells moments that never were.
CaseScenes rollUpRollUp()
{
    // No line depends on the route here. The tickets in the second list announce the twins of the
    // next case, which ties this scene to its place in the order.
    return {
        {
            {"Todric", "A FAIR! Rides! Candy floss! Todric wants to go on EVERYTHING!", always},
            {"Gst", "Careful. I just saw a coaster finish its loop before it left the station.", always},
            {ozz, "The ringmaster sells moments that never happened. Don't buy anything. Probably.", always},
        },
        {
            {"Shl", "The big top folded up before we knocked the ringmaster down. I think. My head hurts.", always},
            {"Fr", "Two tickets on the ground. Both say 'The Paradox Twins, tonight. Also last night.'", always},
        },
    };
}

// Case 13: the Paradox Twins, and the first word about Vex's rod.
CaseScenes theParadoxTwins()
{
    // The twins' offer to join is setFree and their removal is mainline. The line about the rod is
    // always, because the rod returns on both routes in case 19 and would come from nowhere on a
    // route that had missed it.
    return {
        {
            {"Twin aLt", "Step right up! We are aLt!", always},
            {"Twin aLt", "We are ALSO aLt. One of us happened first, and we will never agree which.", always},
            {"aLt", "I'm aLt. Just the one of me. Can we sort this out without three of us shouting 'aLt'?", always},
        },
        {
            {"Twin aLt", "You beat both of us at once! Take us along. We can be on two sides of every fight.", setFree},
            {vex, "Two variants, one cut. Efficient. To the Grounds with them.", mainline},
            {ozz, "Psst. Over here. Have you seen that rod Vex keeps carrying? The Hourkeep never issued it.",
             always},
        },
    };
}

// Case 14: the Frozen Second, where everything waits mid-fall.
CaseScenes stop()
{
    // All four lines are shared. The dented red armour at the end leads into Iron Sr in the next
    // case, so it has to stay on both routes.
    return {
        {
            {"Zt", "Everything stopped mid-fall. The snow, the waves, even a bolt of lightning, just waiting.", always},
            {ozz, "One second, stretched out forever. Whatever holds it sits at the heart of the freeze. Break it.",
             always},
        },
        {
            {"Ktr", "The second's moving! The snow finally landed. It waited a long time for that.", always},
            {"Sr", "Guys... there's a shape in the ice over there. Red armour. Dented. It looks like me.", always},
        },
    };
}

// Case 15: Iron Sr, the Sr who never stopped running.
CaseScenes ironSr()
{
    // The second list interleaves the routes: setFree has its first and last lines, mainline the
    // three between. Leaving out the other route's lines puts Elder Sl directly after Iron Sr, and
    // Ozz's answer directly after Vex, so each route still reads as an unbroken talk.
    return {
        {
            {"Iron Sr", "Clank. I never stopped. Never rested. In every timeline I kept running until I rusted.",
             always},
            {"Sr", "So you're what I become if I never slow down? That's... not cool. At all.", always},
        },
        {
            {"Iron Sr", "Stopped, at last. It feels good. Take me along? I'll block a hit for you. Clank.", setFree},
            {vex, "Variant down. Pruning it now.", mainline},
            {vex, "And stop staring at the rod, Ozz. It's Hourkeep business.", mainline},
            {ozz, "Hourkeep business is MY business, Vex. We'll talk about that rod. Soon.", mainline},
            {"Elder Sl", "Rest your plates, old friend. You're among your own now.", setFree},
        },
    };
}

// Case 16: the Complexity, a thousand timelines swinging a billionth apart.
CaseScenes aBillionthApart()
{
    // All five lines are shared, and the last one sends both routes down to the root, where case
    // 17 begins.
    return {
        {
            {"Gst", "Pendulums everywhere, swinging together. Every swing is a whole timeline, a billionth apart.",
             always},
            {"Rw", "They're in step now. In about thirty seconds they'll fall out of step. Then it gets messy.",
             always},
            {ozz, "This is the Complexity: timelines knotted together. Break the knots, and mind the hydra.", always},
        },
        {
            {"Vlt", "The hydra's down! Every head swung the other way at once. I love a good thunderclap.", always},
            {"Tr", "All the pendulums point one way now. Down, into the root of the Complexity.", always},
        },
    };
}

// Case 17: Shadow Sl, the root of the Complexity.
CaseScenes theRoot()
{
    // The opening gives mainline three lines against two for setFree, since Vex's order to prune
    // has no counterpart. Afterwards each route has two lines of its own and none is shared,
    // because Shadow Sl is taken in on one route and cut on the other.
    return {
        {
            {"Shadow Sl", "You came. Every Sl comes down here, in every swing. I've watched a thousand of you.", always},
            {"Sl", "You're another me? How many of us did time cut away?", always},
            {vex, "That one is the root of the whole Complexity. Prune it, and a thousand branches fall.", mainline},
        },
        {
            {"Shadow Sl", "The swinging... is stopping. I can hear myself think. Just one of me.", setFree},
            {"Elder Sl", "Come up out of the dark, little shadow. There's a fire in the Grounds, and room beside it.",
             setFree},
            {vex, "Root cut. The Complexity will wither now. Good work, stray.", mainline},
            {ozz, "One step left: the Citadel at the End of Time. Every record we ever kept is there.", mainline},
        },
    };
}

// Case 18: the Citadel's shelves of every timeline, and its Clock Sentinel.
CaseScenes theLastCastle()
{
    // The two route lines stand side by side at the end of the opening, after the shared ones.
    // Each route therefore has three lines and then two, and both meet again at the door to case
    // 19.
    return {
        {
            {ozz, "The Citadel. Every timeline's records, shelved up to the sky. I used to dream of this place.",
             always},
            {"Todric", "Look how high it goes! Todric will climb ALL of it! Then read ALL of it!", always},
            {"Elder Sl", "Something at the top is waking. Something old, that hates every branch we set free.", setFree},
            {vex, "The top shelf holds the Mainline itself, and something down here is gnawing at it. Move.",
             mainline},
        },
        {
            {"Nk", "The Sentinel's bell has stopped. Three point two seconds late, as usual, but stopped.", always},
            {ozz, "One door left: the End of Time itself. Whatever waits there, we face it together.", always},
        },
    };
}

// Case 19: the End of Time. The Hand of Hours on one route, Nul on the other.
CaseScenes theEndOfTime()
{
    // This is the one case whose opening has no shared line: the opponent and the side Vex takes
    // both differ by route. In the second list setFree has four lines and mainline three, and Sr's
    // always line stands last so that both routes end on it.
    return {
        {
            {"The Hand of Hours", "I kept the Mainline straight while the Hourkeep slept. You let the branches grow.",
             setFree},
            {"Elder Sl", "Vex carried a splinter of it for years: that rod. And now Vex has gone over to it.", setFree},
            {"Sl", "Then we stop it. Every branch gets its chance. Even the crooked ones. Even us.", setFree},
            {"Nul", "I am Nul, the first stray, the first branch ever cut. You pruned my children.", mainline},
            {vex, "This is what the rod was for. The Hand of Hours gave it to me to cut Nul at the root.", mainline},
            {"Sl", "Okay. Together, then. Let's end this, Vex.", mainline},
        },
        {
            {"The Hand of Hours", "The hands... are slipping. Time will branch and branch, and no one will hold it...",
             setFree},
            {"Elder Sl", "No one has to. Let it branch. We'll be there whenever one starts to break.", setFree},
            {ozz, "Vex went with it, at the end. I'll file that under 'later'. Much later.", setFree},
            {"Sl", "It's over. No more pruning. Every timeline gets to keep going.", setFree},
            {"Nul", "Cut again. Then I'll wait, the way strays always do. Someone will open the door one day.",
             mainline},
            {ozz, "Nul has gone back into the dark. The Mainline holds. I thought this would feel better.", mainline},
            {vex, "The rod is broken. Good. ...You fought well, stray. I was wrong about you.", mainline},
            {"Sr", "So that's it? We saved time itself? Somebody PLEASE tell me we get a holiday now.", always},
        },
    };
}
}

// Runs all ten builders and returns their scenes by value, so each call builds the whole set
// afresh.
std::vector<CaseScenes> buildSecondHalfScenes()
{
    // Position is the only link between a scene and its case: element 0 is case 10, so case n sits
    // at n - 10 and case 13 at 3. The scenes carry no number of their own, so swapping two calls
    // would give both cases the wrong talk without any error.
    return {flickerCity(), theTomorrowEngine(), rollUpRollUp(), theParadoxTwins(), stop(),
            ironSr(),      aBillionthApart(),   theRoot(),      theLastCastle(),   theEndOfTime()};
}
