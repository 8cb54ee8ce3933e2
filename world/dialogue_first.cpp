// Story lines of cases 0..9: the arrest, the first cases for the Hourkeep and
// the road to the Pruning Grounds. Every line here is seen on both routes.
#include "world/dialogue.hpp"

namespace
{
// Shared by the scenes below so that the speaker is spelled the same in each. The Warden has no
// row in the boss table, so this text is not tied to a name there.
const char* const ozz = "Warden Ozz";
// Must stay equal to the name in row 1 of the boss table, since he is both a speaker and the boss
// of case 1.
const char* const vex = "Hunter Vex";

// Case 0: the heroes land in the Hourkeep and are arrested as strays.
CaseScenes caseNumberZero()
{
    // The first inner list is the opening, the second the closing. Both have the same type, so
    // swapping them would still compile. Neighbouring string literals are joined without a
    // separator, which is why a piece that continues on the next source line ends in a blank. The
    // closing names the Ticker Hound, boss row 0, as beaten.
    return {
        {
            {"Sl", "Where are we? One second the eye was breaking, the next... orange paper everywhere.", 0},
            {ozz, "Name? Shape? Timeline? Never mind, I have it here. Sl, three sides, the Prime Meadows line. "
                  "You're under arrest.", 0},
            {"Sr", "Arrest? For what? We just saved a whole universe!", 0},
            {ozz, "By falling out of it. You're strays now: off your timeline, unfiled. Strays get pruned.", 0},
            {ozz, "Unless... the Hourkeep is short of hands. Work a few cases for me, and I'll see what the "
                  "paperwork allows.", 0},
        },
        {
            {"Fr", "One Ticker Hound, thoroughly unsniffed. Do we get a badge? I'd like a badge.", 0},
            {ozz, "You get case number one. Something is eating the forms in the Filing Halls. Off you go.", 0},
        },
    };
}

// Case 1: the Tuvo of the Filing Halls, and a first fight with Hunter Vex.
CaseScenes theFilingHalls()
{
    // The opening has to introduce Vex, because he is the boss fought before the closing. The Tuvo
    // join in the closing, when two cases are done; as Hero::unlockCase asks for more than n done
    // cases, that moment corresponds to n = 1.
    return {
        {
            {"Tk", "Tick, tock, visitors! Nobody visits the Filing Halls. Not since the big gears stopped.", 0},
            {"Nk", "We are the Tuvo. We keep the cabinets wound. Three point two seconds late, every day.", 0},
            {ozz, "The Tuvo work for us. Sort of. And this is Hunter Vex, my enforcer. Vex, be nice.", 0},
            {vex, "Nice? They're strays, Ozz. Strays are branches, and I prune branches. Let's see them get past me.",
             0},
        },
        {
            {vex, "Enough. You hit hard, for strays. It proves nothing.", 0},
            {ozz, "It proves they can do the job, Vex. Which is more than the last three teams managed.", 0},
            {ozz, "The Tuvo will go with you from now on. Their gears know every corner of time.", 0},
            {"Rw", "If you fall, I can wind you back three seconds. Please don't fall for longer than that.", 0},
            {ozz, "Next stop: the very first morning. Something is chewing holes in it. Bring sunscreen.", 0},
        },
    };
}

// Case 2: the Dawn of Days, and a familiar face on the volcano.
CaseScenes theFirstMorning()
{
    // The opening names the Raptor of Hours, boss row 2. The closing leads into case 3: the figure
    // on the volcano is the boss fought there, so the two scenes depend on each other.
    return {
        {
            {"Pr", "Lava! Real, fresh, first-ever lava! I've never felt so at home.", 0},
            {"Lt", "My gadgets say this is the very first morning. They also say something big is eating it.", 0},
            {ozz, "A Raptor of Hours. It chews up mornings and spits out Tuesdays. Stop it before breakfast.", 0},
        },
        {
            {"Ktr", "That raptor won't chew anything again. But look, up on the volcano. Who is that?", 0},
            {"Sl", "Flames, a club, that grin... Pr, that's you. A lot more of you.", 0},
        },
    };
}

// Case 3: Primal Pr, the first variant, and the first pruning.
CaseScenes primal()
{
    // Primal Pr and Pr are two speakers, told apart only by the full name. Primal Pr is the name
    // in boss row 3, which is drawn with hero row 18. He is cut away here and speaks again in the
    // closing of case 8, so his removal must not read as final. The Ploe ask to join in the last
    // line, with four cases done, which corresponds to an unlockCase of 3.
    return {
        {
            {"Primal Pr", "Me Pr. First Pr. Fire is mine. Small Pr go home, or Pr smash.", 0},
            {"Pr", "He's me. From a timeline where I never left this volcano. He looks so happy.", 0},
            {vex, "He's a variant. An unfiled branch. Beat him down, and I'll handle the rest.", 0},
            {"Sr", "Handle it how? Vex? ...Vex, what's 'the rest'?", 0},
        },
        {
            {"Primal Pr", "Small Pr strong. Good. Primal Pr tired now. Sit by fire?", 0},
            {vex, "No fire where you're going. Variant pruned, filed, gone.", 0},
            {"Pr", "You cut him away! He was sitting down! He only wanted to sit by the fire!", 0},
            {ozz, "It's... procedure. Variants go to the Pruning Grounds. That's how the Hourkeep works.", 0},
            {"Wr", "Um, hi. I'm Wr, of the Ploe. Our century is sinking, slowly. Can the Ploe come with you?", 0},
        },
    };
}

// Case 4: the Sundial Kingdom, where noon never ends.
CaseScenes theStoppedNoon()
{
    // The knight mentioned to the heroes is the Sundial Knight, boss row 4, and the king is kept
    // for case 5. The closing therefore only points up to the throne and does not let him speak
    // yet.
    return {
        {
            {"Fr", "It's noon. It was noon an hour ago. I think it's been noon for a thousand years.", 0},
            {"Cl", "The shadows haven't moved at all. Even mine is stuck. I don't like it, Fr.", 0},
            {ozz, "A king stopped his sundial so noon would never end. Get into his castle, and mind the knight.", 0},
        },
        {
            {"Shl", "The knight's down, and its shadow moved a whole inch! Time is starting to itch again.", 0},
            {"Todric", "TO THE THRONE! The king's up there somewhere. I can smell the noon on him!", 0},
        },
    };
}

// Case 5: King Noon, who kept the best hour of the day for himself.
CaseScenes kingNoon()
{
    // The opening tells that the Rask are locked in the bell tower, and the closing depends on it
    // when they come free. They join with six cases done, which corresponds to an unlockCase of 5.
    // King Noon speaks on both sides of the fight, under the name of boss row 5.
    return {
        {
            {"King Noon", "Who climbs my tower at noon? It's always noon. Noon is the best hour, and it's mine.", 0},
            {"Ktr", "You locked the Rask in your bell tower, King. Storms need time to blow. Let them go.", 0},
        },
        {
            {"King Noon", "Stop, stop! I yield! I only wanted the best hour of the day to last.", 0},
            {"Zt", "The bell tower is open, and our lightning works again. The Rask are free.", 0},
            {"Gst", "We're coming with you. Zt, Vlt and me. Nobody stops the wind twice.", 0},
        },
    };
}

// Case 6: the Drowned Century and the Clockfish that swallows its tides.
CaseScenes sinkingHours()
{
    // Wr and Vlt can speak here because the Ploe joined at the end of case 3 and the Rask at the
    // end of case 5; moved to an earlier case, these lines would come before their arrival. The
    // ship seen in the closing is the one of case 7.
    return {
        {
            {"Wr", "Home! Well, what's left of it. A hundred years, sinking one minute at a time.", 0},
            {ozz, "Something down there swallows the tides, and the years sink with them. A Clockfish, says the file.",
             0},
            {"Vlt", "Water and lightning. Great. I'll stand very, very far away from everyone.", 0},
        },
        {
            {"Cl", "The Clockfish spat the tides back out! The century is floating again. Slowly.", 0},
            {"Sl", "There's a ship down in the wreck hall, lamps still lit. Someone is sailing it. Someone with claws.",
             0},
        },
    };
}

// Case 7: Captain Cl, alone on his ship, and the second pruning.
CaseScenes captainOfNothing()
{
    // Captain Cl is the name in boss row 7, drawn with hero row 19, and stays distinct from the
    // hero Cl who talks to him. Of the scenes here, this is the first in which the Mainline is
    // spoken of, so the closing prepares the word for the decision after case 9.
    return {
        {
            {"Captain Cl", "Ahoy, intruders! I'm captain of this sea. Of this ship. Of... the nothing that's left.", 0},
            {"Cl", "That's me. A me who stayed aboard when the century sank. He's been alone so long.", 0},
            {vex, "Another variant. The Drowned Century is full of loose branches. Bring him down.", 0},
            {"Ktr", "We'll bring him down. Nobody said anything about you cutting him away, Vex.", 0},
        },
        {
            {"Captain Cl", "Beaten by my own crew. It's a fine thing, having a crew again. Even for a minute.", 0},
            {vex, "Minute's over, Captain. Pruned.", 0},
            {ozz, "Vex, he surrendered! We could have filed him, at least. Given him a number.", 0},
            {vex, "Branches grow, Ozz. Growing things break. I cut them before they break the Mainline.", 0},
        },
    };
}

// Case 8: into the Pruning Grounds, where everything cut from time ends up.
CaseScenes wherePrunedThingsGo()
{
    // The Pruner, boss row 8, is only talked about and has no line. Primal Pr returns here after
    // being cut away in case 3, which shows that pruned variants live on, and his Old one
    // announces the boss of case 9.
    return {
        {
            {ozz, "The Pruning Grounds. Everything the Hourkeep cuts from time ends up here. I've never been inside.",
             0},
            {"Tr", "It's so quiet. Half castles, floating cars... and look, a birthday cake drifting by.", 0},
            {ozz, "Something keeps snipping at these grounds, deeper every day. The Pruner. Find it before it finds us.",
             0},
        },
        {
            {"Lt", "The Pruner's scissors are scrap now. And look who's sitting by a little fire over there!", 0},
            {"Primal Pr", "Small Pr friends! Grounds cold. Old one keeps Primal Pr warm. Old one is wise. Go see.", 0},
        },
    };
}

// Case 9: Elder Sl, keeper of the pruned, and the eve of The Choice.
CaseScenes theElder()
{
    // The closing sets out both sides of The Choice: Elder Sl for freeing the variants, Vex for
    // pruning them, Ozz for neither. The lines need route 0 because no Choice exists yet at this
    // point. lineShownForChoice counts a Choice of 0 as 1, so a line with route 2 would stay
    // hidden here and one with route 1 would show.
    return {
        {
            {"Elder Sl", "So. The Hourkeep sends a Sl at last. Three sides, a little dented. That takes me back.", 0},
            {"Sl", "You're... me? An old me. How long have you been down here?", 0},
            {"Elder Sl", "Long enough to keep every pruned thing warm. Nobody else was going to.", 0},
            {"Elder Sl", "Before I let you near them, I'll see how you fight. Still as stubborn as the rest of us?", 0},
        },
        {
            {"Elder Sl", "Every variant here was someone, once. They deserve to live, young one. Set them free.", 0},
            {vex, "They're branches. Leave them loose and they break the Mainline. Prune them. All of them.", 0},
            {ozz, "I've kept the rules all my life. This time it's your call. I'll stand by whatever you choose.", 0},
        },
    };
}
}

// Returns a new list on every call, owned by the caller; buildCases moves the scenes out of it
// into the case table, which is built once.
std::vector<CaseScenes> buildFirstHalfScenes()
{
    // The position in this list is the case number, as no scene carries its own. buildCases
    // appends the second half directly behind these ten and reads entries 0 to 19. With one scene
    // fewer, case 9 would get the lines of case 10, the later cases would shift as well, and the
    // last read would go past the end. Elements of a braced list are copied into the vector, not
    // moved, a cost paid only while the table is built.
    return {caseNumberZero(), theFilingHalls(), theFirstMorning(), primal(),          theStoppedNoon(),
            kingNoon(),       sinkingHours(),   captainOfNothing(), wherePrunedThingsGo(), theElder()};
}
