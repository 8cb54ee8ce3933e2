// The answer choice of every case, the callback lines that remember answers,
// and the colour a speaker's name is drawn in.
#include "story/choices.hpp"

#include <utility>

// Holds the fixed story data for one decision per chapter and for the lines that recall it later,
// and picks the colour of a speaker's name. Two builder functions fill the tables, each run once
// on the first request, and callers then share references into them. The tables are tied together
// only by memory bit numbers: an answer carries a bit, and a callback in a later chapter names the
// same bit. A bit renumbered in one table must therefore be renumbered in the other. Nothing here
// changes a meter, stores a bit or queues a line; that is left to the callers.
ChoiceOption::ChoiceOption(std::string label, std::vector<DialogueLine> answers, int ozz, int vex, int sl, int team,
                           int bit)
    : text(std::move(label)), replies(std::move(answers)), delta{ozz, vex, sl, team}, memoryBit(bit)
{
}

namespace
{

// One scene per chapter, in chapter order; answers in order with their meter
// deltas (Ozz, Vex, Elder Sl, team), memory bit and reply lines.
std::vector<ChoiceScene> buildChoiceScenes()
{
    std::vector<ChoiceScene> scenes;
    // Reserving sets capacity only, so a count that no longer fits the table would cost a
    // reallocation but lose no scene.
    scenes.reserve(caseCount);
    // The five numbers after the replies are Ozz, Vex, Elder Sl, team and bit, so the third answer
    // becomes delta {2, 0, 0, 0} with bit 0. Bit 0 is a real memory, so code that asks whether an
    // answer leaves one must compare with -1, not with zero.
    scenes.push_back(ChoiceScene{0, false, 5, "Warden Ozz is waiting for an answer.", {
        ChoiceOption{"Fine. We'll work for you.", {{"Warden Ozz", "Smart. Pruning is SO much paperwork.", 0}}, 1, 0, 0, 0, -1},
        ChoiceOption{"We didn't do anything wrong!", {{"Sr", "Yeah! What Sl said!", 0}, {"Warden Ozz", "Everyone says that. Everyone.", 0}}, 0, 0, 0, 1, -1},
        ChoiceOption{"Can I read the paperwork first?", {{"Warden Ozz", "...Nobody has EVER asked to read the paperwork. I think I like you.", 0}}, 2, 0, 0, 0, 0},
        ChoiceOption{"[Say nothing]", {{"Warden Ozz", "The quiet type. Fine. Quiet types work hard.", 0}}, 0, 0, 0, 0, -1},
    }});
    // The third answer moves two meters in opposite directions, +1 for Ozz and -1 for Vex. No
    // answer here sets a bit, so no callback line can refer back to this scene.
    scenes.push_back(ChoiceScene{1, false, 4, "Hunter Vex is glaring at you.", {
        ChoiceOption{"Nice to meet you too, Vex.", {{"Hunter Vex", "Hm. Manners. Rare, in a stray.", 0}}, 0, 1, 0, 0, -1},
        ChoiceOption{"Back off. We're on the same side.", {{"Hunter Vex", "We'll see whose side you're on.", 0}, {"Fr", "Ooh. Tense.", 0}}, 0, 0, 0, 1, -1},
        ChoiceOption{"Ozz, is Vex always like this?", {{"Warden Ozz", "Only on days that end in 'day'.", 0}, {"Hunter Vex", "I can hear you.", 0}}, 1, -1, 0, 0, -1},
        ChoiceOption{"[Say nothing]", {{"Hunter Vex", "Good. Strays should be seen and not heard.", 0}}, 0, 0, 0, 0, -1},
    }});
    // The prompt belongs to the closing scene, so a lookup for chapter 2 with closing false finds
    // nothing. The second and third answers pull Ozz and the team opposite ways, +1 and -1 against
    // -1 and +1. Only the third leaves a memory, bit 1, which the callback in chapter 3 needs.
    scenes.push_back(ChoiceScene{2, true, 2, "Someone at the top of the volcano looks a lot like Pr.", {
        ChoiceOption{"Let's go up and talk to him.", {{"Pr", "Talk to... me? Okay. That's weird. Let's do it.", 0}}, 0, 0, 0, 1, -1},
        ChoiceOption{"Ozz needs to hear about this.", {{"Warden Ozz", "A variant? Good work. I'll send Vex.", 0}, {"Pr", "...Wait, send Vex to do WHAT?", 0}}, 1, 1, 0, -1, -1},
        ChoiceOption{"Keep it quiet. Don't tell Ozz.", {{"Pr", "Thanks. I don't know why, but I want to meet him first.", 0}}, -1, 0, 0, 1, 1},
        ChoiceOption{"[Say nothing]", {{"Ktr", "Well? Are we going up or not?", 0}}, 0, 0, 0, 0, -1},
    }});
    // Silence has a price here: the last answer takes 1 from the team, while in the other scenes
    // it leaves all four meters alone. Bit 2 is recalled twice, in chapters 4 and 8. Bit 5 can
    // also be set in chapter 7, so its callback in chapter 10 must suit both answers.
    scenes.push_back(ChoiceScene{3, true, 4, "Pr is shaking. Ozz won't look at anyone.", {
        ChoiceOption{"Ozz, that wasn't fair.", {{"Warden Ozz", "...No. It wasn't.", 0}}, 1, -1, 0, 1, -1},
        ChoiceOption{"Vex was only doing the job.", {{"Hunter Vex", "Finally. Someone who understands the job.", 0}, {"Pr", "...", 0}}, 0, 2, 0, -1, 5},
        ChoiceOption{"Pr, I promise we'll find him.", {{"Pr", "You'd better mean that.", 0}}, 0, 0, 0, 2, 2},
        ChoiceOption{"[Say nothing]", {{"Pr", "Nobody's going to say anything? Fine.", 0}}, 0, 0, 0, -1, -1},
    }});
    // Bit 3 is recalled in chapter 7, after bit 4 has had its turn in chapter 6, so bit numbers
    // say nothing about the order in which memories come back.
    scenes.push_back(ChoiceScene{4, false, 3, "The sundial knight blocks the castle gate.", {
        ChoiceOption{"Ask it nicely to let us through.", {{"Cl", "It doesn't seem to have ears. Or manners.", 0}}, 0, 0, 1, 1, -1},
        ChoiceOption{"CHARGE!", {{"Todric", "CHAAAARGE!", 0}, {"Fr", "Todric, wait for the rest of us!", 0}}, 0, 1, 0, 0, -1},
        ChoiceOption{"Look for another way in.", {{"Fr", "There's always a back door. Always.", 0}}, 1, 0, 0, 0, 3},
        ChoiceOption{"[Say nothing]", {{"Shl", "Okay... I guess we just stand here then.", 0}}, 0, 0, 0, 0, -1},
    }});
    // Granting the wish costs 1 with Vex and gives 1 each to Elder Sl and the team. It is the only
    // answer here that sets a bit, recalled in the very next chapter.
    scenes.push_back(ChoiceScene{5, true, 1, "King Noon asks: \"Let me keep just one more noon?\"", {
        ChoiceOption{"Of course. Enjoy it.", {{"King Noon", "Thank you. I'll make it a good one.", 0}}, 0, -1, 1, 1, 4},
        ChoiceOption{"No. Time has to move on.", {{"King Noon", "...Yes. I suppose it does.", 0}, {"Warden Ozz", "Textbook.", 0}}, 1, 1, 0, 0, -1},
        ChoiceOption{"Only if you set the Rask free.", {{"King Noon", "A bargain! Done. They're yours.", 0}, {"Zt", "We were never his to give. But thanks.", 0}}, 0, 0, 0, 1, -1},
        ChoiceOption{"[Say nothing]", {{"King Noon", "Silence. The sound of a long afternoon.", 0}}, 0, 0, 0, 0, -1},
    }});
    // No answer here lowers a meter or leaves a memory; the choice is only about which meters
    // rise.
    scenes.push_back(ChoiceScene{6, false, 3, "Wr wants to dive into the Drowned Century first.", {
        ChoiceOption{"Lead the way, Wr.", {{"Wr", "Finally, someone who trusts a Ploe underwater!", 0}}, 0, 0, 0, 2, -1},
        ChoiceOption{"I'll go first. Stay behind me.", {{"Hunter Vex", "A stray with a spine. Interesting.", 0}}, 0, 1, 0, 0, -1},
        ChoiceOption{"We all go down together.", {{"Cl", "Together. Like a school of fish.", 0}}, 0, 0, 1, 1, -1},
        ChoiceOption{"[Say nothing]", {{"Wr", "Okay, I'm going. Nobody stop me.", 0}}, 0, 0, 0, 0, -1},
    }});
    // The second answer has the same effect as the second one in chapter 3: delta {0, 2, 0, -1}
    // and bit 5. Siding with Vex both times adds up to +4 for Vex and -2 for the team before any
    // limit, but still gives one memory, since a bit that is already set stays set.
    scenes.push_back(ChoiceScene{7, true, 4, "Vex says: \"Branches grow. Growing things break.\"", {
        ChoiceOption{"Some things grow without breaking.", {{"Warden Ozz", "...I'd like to believe that.", 0}}, 1, -1, 1, 0, -1},
        ChoiceOption{"Maybe you're right, Vex.", {{"Hunter Vex", "I usually am.", 0}}, 0, 2, 0, -1, 5},
        ChoiceOption{"Ozz, do YOU believe that?", {{"Warden Ozz", "I used to. I'm... less sure every case.", 0}}, 2, 0, 0, 0, -1},
        ChoiceOption{"[Say nothing]", {{"Hunter Vex", "No answer. Good. Nothing to argue with.", 0}}, 0, 0, 0, 0, -1},
    }});
    // Bit 6 rests for five chapters and is recalled in chapter 13.
    scenes.push_back(ChoiceScene{8, false, 2, "A birthday cake floats past, its candles still lit after who knows how long.", {
        ChoiceOption{"Make a wish.", {{"Tr", "What did you wish for?", 0}, {"Sl", "If I tell you, it won't come true.", 0}}, 0, 0, 1, 1, 6},
        ChoiceOption{"Blow the candles out.", {{"Warden Ozz", "Somebody's birthday, finally over. Probably for the best.", 0}}, 1, 0, 0, 0, -1},
        ChoiceOption{"Leave it be. It's not ours.", {{"Elder Sl", "(from somewhere far off) Kind. Very kind.", 0}}, 0, 0, 2, 0, -1},
        ChoiceOption{"[Say nothing]", {{"Tr", "...It's still burning. After all this time.", 0}}, 0, 0, 0, 0, -1},
    }});
    // The +3 for Elder Sl in the third answer is the largest single step in the table, on a meter
    // that ends at 10. Its bit 7 also waits the longest, nine chapters, until chapter 18.
    scenes.push_back(ChoiceScene{9, false, 4, "Elder Sl wants to know if you're still as stubborn as every Sl.", {
        ChoiceOption{"Always.", {{"Elder Sl", "Ha! Good. Never stop.", 0}}, 0, 0, 1, 1, -1},
        ChoiceOption{"Not anymore. I've grown up.", {{"Elder Sl", "Hm. Then you've grown further than I ever did.", 0}}, 0, 0, 2, 0, -1},
        ChoiceOption{"Are you going to be okay here?", {{"Elder Sl", "Nobody has asked me that in a very long time. ...Thank you.", 0}}, 0, 0, 3, 0, 7},
        ChoiceOption{"[Say nothing]", {{"Elder Sl", "The silent stare. Yes. That's us.", 0}}, 0, 0, 0, 0, -1},
    }});
    // Bit 8 is recalled in chapter 12. The fourth answer, as in every scene, carries -1 and so
    // leaves no memory.
    scenes.push_back(ChoiceScene{10, false, 5, "Tomorrow's city flickers in and out around you.", {
        ChoiceOption{"Help the flickering people first.", {{"Lt", "On it! I've got a gadget for this. Probably.", 0}}, 0, 0, 1, 2, -1},
        ChoiceOption{"Find the source, fast.", {{"Warden Ozz", "Efficient. I approve.", 0}}, 1, 1, 0, 0, -1},
        ChoiceOption{"Something's wrong with Vex. Stay alert.", {{"Warden Ozz", "...You noticed too.", 0}}, 1, -1, 0, 0, 8},
        ChoiceOption{"[Say nothing]", {{"Lt", "Neon AND silence. Very moody.", 0}}, 0, 0, 0, 0, -1},
    }});
    // The insert position refers to the lines of the case's own scene, so adding or removing a
    // line ahead of the prompt there means changing this number too.
    scenes.push_back(ChoiceScene{11, true, 1, "The engine has stopped. Tomorrow can be anything now. How does that feel?", {
        ChoiceOption{"Scary. And kind of great.", {{"Rw", "That's exactly how a free tomorrow should feel.", 0}}, 0, 0, 1, 1, -1},
        ChoiceOption{"Risky. Someone should keep an eye on it.", {{"Hunter Vex", "Someone. Like the Hourkeep.", 0}}, 1, 1, 0, 0, -1},
        ChoiceOption{"Like the Tuvo's gears are finally ours again.", {{"Nk", "Exactly three point two seconds late, but ours.", 0}}, 0, 0, 0, 2, -1},
        ChoiceOption{"[Say nothing]", {{"Tk", "Ticking. Listen. It's ticking again.", 0}}, 0, 0, 0, 0, -1},
    }});
    // Only buying the ticket sets bit 9, and the line in chapter 16 speaks of that ticket, so the
    // bit must not be reused for the other answers.
    scenes.push_back(ChoiceScene{12, false, 3, "The ringmaster offers you a ticket to \"a moment that never happened\".", {
        ChoiceOption{"Buy one.", {{"Todric", "What's on it? What's on it?!", 0}, {"Sl", "...It's us. Laughing. Somewhere we've never been.", 0}}, 0, 0, 1, 1, 9},
        ChoiceOption{"No thanks. We make our own moments.", {{"Gst", "Ooh, good line.", 0}}, 0, 0, 0, 2, -1},
        ChoiceOption{"Take two. One for Ozz.", {{"Warden Ozz", "For... me? I'll file it somewhere special.", 0}}, 2, 0, 0, 0, -1},
        ChoiceOption{"[Say nothing]", {{"Ringmaster Ripple", "No sale! A paradox in itself!", 0}}, 0, 0, 0, 0, -1},
    }});
    // Two different memories can come from this scene, but never both from one answer. Bit 10
    // leads to the callback in chapter 14, while bit 8 is the one chapter 10 also uses, so
    // watching Vex in either place counts as the same memory. The -2 for Vex is the largest loss
    // in the table.
    scenes.push_back(ChoiceScene{13, true, 3, "Ozz asks quietly about the strange rod Vex is carrying.", {
        ChoiceOption{"Confront Vex. Right now.", {{"Hunter Vex", "Careful, stray. You don't know what you're poking.", 0}}, 1, -2, 0, 1, 10},
        ChoiceOption{"Wait. Watch. Don't tip Vex off.", {{"Warden Ozz", "Agreed. Quietly.", 0}}, 2, 0, 0, 0, 8},
        ChoiceOption{"It's just a rod. Trust Vex.", {{"Hunter Vex", "See, Ozz? The stray trusts me.", 0}}, -1, 2, 0, 0, -1},
        ChoiceOption{"[Say nothing]", {{"Warden Ozz", "...Right. I'll keep an eye on it myself.", 0}}, 0, 0, 0, 0, -1},
    }});
    scenes.push_back(ChoiceScene{14, false, 1, "A snowflake hangs in the air, frozen halfway down.", {
        ChoiceOption{"Catch it.", {{"Ktr", "It's still cold. A second can be cold for a really long time.", 0}}, 0, 0, 1, 1, -1},
        ChoiceOption{"Let it fall. Unfreeze this place.", {{"Warden Ozz", "Good. Stuck seconds are bad for business.", 0}}, 1, 0, 0, 0, -1},
        ChoiceOption{"Count the snowflakes.", {{"Zt", "There are too many! ...Forty thousand and six.", 0}}, 0, 0, 0, 1, -1},
        ChoiceOption{"[Say nothing]", {{"Zt", "Even the lightning is waiting.", 0}}, 0, 0, 0, 0, -1},
    }});
    scenes.push_back(ChoiceScene{15, false, 2, "Sr stares at Iron Sr's dented armour.", {
        ChoiceOption{"Sr, you'll never end up like that.", {{"Sr", "...Yeah. Because I've got you lot.", 0}}, 0, 0, 0, 2, -1},
        ChoiceOption{"Ask Iron Sr what happened.", {{"Iron Sr", "Every timeline, I fought alone. Nobody ever asked.", 0}}, 0, 0, 2, 0, -1},
        ChoiceOption{"Fight smart. It's a guardian of time.", {{"Hunter Vex", "Finally, a tactician.", 0}}, 0, 1, 0, 0, -1},
        ChoiceOption{"[Say nothing]", {{"Iron Sr", "Clank.", 0}}, 0, 0, 0, 0, -1},
    }});
    // Bit 11 is recalled in chapter 17, where the speaker is the one left without a hand to hold
    // in this reply.
    scenes.push_back(ChoiceScene{16, false, 2, "Rw says the pendulums will fall out of step in about thirty seconds.", {
        ChoiceOption{"Then RUN!", {{"Vlt", "Finally, a plan I like!", 0}}, 0, 1, 0, 0, -1},
        ChoiceOption{"Count with me. One, two...", {{"Rw", "...three, four. You're learning, timekeeper.", 0}}, 1, 0, 1, 0, -1},
        ChoiceOption{"Everyone hold hands.", {{"Todric", "I've got Fr! Fr's got Sr! Sr's got... nobody, Sr hold someone's hand!", 0}}, 0, 0, 0, 2, 11},
        ChoiceOption{"[Say nothing]", {{"Gst", "Swing... swing... uh oh.", 0}}, 0, 0, 0, 0, -1},
    }});
    scenes.push_back(ChoiceScene{17, true, 1, "Shadow Sl's last swing slows to a stop.", {
        ChoiceOption{"You're not alone anymore.", {{"Shadow Sl", "...I believe you.", 0}}, 0, 0, 1, 2, -1},
        ChoiceOption{"Rest. You've earned it.", {{"Shadow Sl", "A thousand lives. One rest. Fair trade.", 0}}, 0, 0, 2, 0, -1},
        ChoiceOption{"What did you see in there?", {{"Shadow Sl", "Every way this could end. Most of them, you were there.", 0}}, 1, 0, 0, 1, -1},
        ChoiceOption{"[Say nothing]", {{"Shadow Sl", "Quiet. Good. It was so loud in there.", 0}}, 0, 0, 0, 0, -1},
    }});
    scenes.push_back(ChoiceScene{18, false, 1, "Warden Ozz is staring up at the shelves of every timeline ever kept.", {
        ChoiceOption{"Ozz, we couldn't have done this without you.", {{"Warden Ozz", "...Don't. I'll get paperwork on my face.", 0}}, 2, 0, 0, 0, -1},
        ChoiceOption{"Stay focused. It's not over.", {{"Hunter Vex", "Agreed. Feelings after.", 0}}, 0, 1, 0, 0, -1},
        ChoiceOption{"Let's find our records first. For fun.", {{"Todric", "MINE IS THE LONGEST.", 0}}, 0, 0, 0, 2, -1},
        ChoiceOption{"[Say nothing]", {{"Warden Ozz", "Right. Up we go.", 0}}, 0, 0, 0, 0, -1},
    }});
    // The three spoken answers set three different bits, 12, 13 and 14, so the chosen future can
    // be told apart afterwards, and silence sets none of them. No callback line uses these bits,
    // because this is the last chapter and a callback needs a later one.
    scenes.push_back(ChoiceScene{19, true, 8, "Ozz turns to you: \"So what should the Hourkeep become now?\"", {
        ChoiceOption{"Helpers. For every branch that starts to break.", {{"Warden Ozz", "Helpers. I like the sound of that.", 0}}, 1, 0, 1, 1, 12},
        ChoiceOption{"Keepers still. Just kinder ones.", {{"Warden Ozz", "Kinder keepers. We can do that.", 0}}, 1, 1, 0, 0, 13},
        ChoiceOption{"Nothing. Time doesn't need keepers.", {{"Warden Ozz", "...Then I'll finally get a holiday.", 0}}, 0, -1, 1, 1, 14},
        ChoiceOption{"[Say nothing]", {{"Warden Ozz", "I'll take that as 'figure it out yourself'. Typical.", 0}}, 0, 0, 0, 0, -1},
    }});
    return scenes;
}

// Each line stands in a chapter after the first scene that can set its bit: bit 0 comes from
// chapter 0 and is recalled in chapter 1. A new line must keep to this, or its bit could not yet
// be set when the story is played in order. No chapter has more than one line, and the list is not
// sorted by chapter, so a search must not stop at the first higher number.
std::vector<CallbackLine> buildCallbackLines()
{
    std::vector<CallbackLine> lines;
    lines.push_back(CallbackLine{1, 0, "Warden Ozz", "I left you some light reading. Forty pages. You did ask."});
    lines.push_back(CallbackLine{3, 1, "Warden Ozz", "I know you kept that Pr variant quiet. I'll let it slide. Once."});
    lines.push_back(CallbackLine{4, 2, "Pr", "I haven't forgotten your promise. He's out there somewhere."});
    // This needs the same bit as the chapter 4 line above, so playing a callback must leave its
    // bit set, or the second reminder would be lost.
    lines.push_back(CallbackLine{8, 2, "Pr", "The Pruning Grounds. You promised. Let's find him."});
    lines.push_back(CallbackLine{6, 4, "Warden Ozz", "King Noon sent a thank-you note. It just says 'noon' a lot."});
    lines.push_back(CallbackLine{7, 3, "Fr", "Remember the back door at the castle? Let's find one here too."});
    // Bit 5 has two sources, chapters 3 and 7, so the wording names neither occasion.
    lines.push_back(CallbackLine{10, 5, "Hunter Vex", "You understand the job. Stay close in this city."});
    lines.push_back(CallbackLine{12, 8, "Warden Ozz", "Still watching Vex? Me too. Quietly."});
    lines.push_back(CallbackLine{13, 6, "Tr", "Hey. Did your birthday wish ever come true?"});
    lines.push_back(CallbackLine{14, 10, "Hunter Vex", "Still sore about the rod? Keep your eyes on the case, stray."});
    lines.push_back(CallbackLine{16, 9, "Todric", "I still have the ticket! The moment hasn't happened yet. Twice."});
    lines.push_back(CallbackLine{17, 11, "Sr", "Okay, fine, I'll hold someone's hand. Just this once."});
    lines.push_back(CallbackLine{18, 7, "Elder Sl", "You asked if I'd be okay, back then. I am. Because of you."});
    return lines;
}

} // namespace

const std::vector<ChoiceScene>& choiceScenes()
{
    // A local static is built on the first call, and C++ lets only one thread do it. Later calls
    // cost no rebuild, and since the vector is const its elements never move.
    static const std::vector<ChoiceScene> scenes = buildChoiceScenes();
    return scenes;
}

// Chapter and side must both match: (2, true) gives the volcano scene, while (2, false) or a
// chapter outside the table gives null, which callers must expect. The pointer leads into the
// shared table, so it must not be deleted. The first match wins, so a second scene with the same
// chapter and side would never be found.
const ChoiceScene* findChoiceScene(int chapterIndex, bool closing)
{
    for (const ChoiceScene& scene : choiceScenes())
    {
        if (scene.chapter == chapterIndex && scene.closing == closing)
            return &scene;
    }
    return nullptr;
}

const std::vector<CallbackLine>& callbackLines()
{
    static const std::vector<CallbackLine> lines = buildCallbackLines();
    return lines;
}

// Heroes are tried first, then bosses, then the fixed names, so a name found in two places takes
// the earlier colour. The comparison is exact, including case and spaces: "Ozz" does not match
// "Warden Ozz".
Rgba speakerRgba(const std::string& speaker)
{
    for (const Hero& row : heroTable())
    {
        if (row.name == speaker)
            return row.colour;
    }
    for (const BossInfo& row : bossTable())
    {
        // Each channel moves 30% of the way to 255, so 100 becomes about 146 and even a black boss
        // colour ends near 76, a visible grey.
        if (row.name == speaker)
            return lerpRgba(row.colour, Rgba{255, 255, 255, 255}, 0.3f);
    }
    if (speaker == "Warden Ozz")
        return Rgba{255, 200, 120, 255};
    if (speaker == "Hunter Vex")
        return Rgba{255, 150, 80, 255};
    if (speaker == "Nul")
        return Rgba{200, 200, 230, 255};
    // An unknown or misspelt name ends here without an error, so a typo in the dialogue shows only
    // as the wrong colour.
    return Rgba{255, 240, 170, 255};
}
