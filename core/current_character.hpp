// The scoped way to make one character the game's current one (the character
// the controller simulates and the passes draw) and to give the previous one
// back when the scope ends.
#pragma once

class ZentTimewheel;
struct Character;

// While a CurrentCharacter lives, its character is the game's current one:
// `activeCharacter` and `activeIndex` name it, and `hero`, `input` and
// `camera` are working copies read from its record, as selectPlayerView
// reads them. On scope exit the copies of input and camera go back into the
// character's record, and the character that was current before becomes
// current again, its copies read afresh from its record. Entering writes
// nothing back for the character current before, so a scope opens only
// where that character's copies hold nothing its record lacks.
class CurrentCharacter
{
public:
    CurrentCharacter(ZentTimewheel& game, int player);                        // local player 0 or 1
    CurrentCharacter(ZentTimewheel& game, Character& character, int index);  // a bot's body
    ~CurrentCharacter();

    CurrentCharacter(const CurrentCharacter&) = delete;
    CurrentCharacter& operator=(const CurrentCharacter&) = delete;

private:
    ZentTimewheel& owner;  // the game whose current character this is
    Character* previous;   // the character current before this scope
    int previousIndex;     // its active index
};
