// Making a character current for a scope and giving the previous one back.
// Which character is current, and the copies that go with it, live in the
// game object; see core/current_character.hpp.
#include "core/current_character.hpp"

#include "core/game.hpp"

CurrentCharacter::CurrentCharacter(ZentTimewheel& game, int player)
    : owner(game), previous(game.activeCharacter), previousIndex(game.activeIndex)
{
    game.selectPlayerView(player);
}

CurrentCharacter::CurrentCharacter(ZentTimewheel& game, Character& character, int index)
    : owner(game), previous(game.activeCharacter), previousIndex(game.activeIndex)
{
    game.makeCurrent(character, index);
}

CurrentCharacter::~CurrentCharacter()
{
    owner.storePlayerView();
    owner.makeCurrent(*previous, previousIndex);
}
