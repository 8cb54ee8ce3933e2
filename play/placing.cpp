// Placing a hero: a scenario or a debug tool puts a body somewhere. That is
// not a move of play, so the rules that judge where play carried a hero (the
// turn-back at the sunk bridge) leave a placed body where it was put.
#include "core/game.hpp"
#include "play/controller.hpp"

// The one door for every scenario and debug placement of a hero: the body is
// at the point with the given velocity (still, by default) and marked placed.
void ZentTimewheel::placeCharacter(CharacterState& p, const Vec3& position, const Vec3& velocity)
{
    p.position = position;
    p.velocity = velocity;
    p.placed = true;
    p.placedGround = -1;
}

// The mark outlives the placement's own settling: a body put in the air falls
// onto the platform below, and that first platform it rests on is where it
// was put. It ends once the body stands on any other platform, which only
// play can bring about (a walk, a jump, a fall and respawn, a launch), and
// from then on every rule of play judges the body again. A jump or a spin
// that ends on the same platform keeps it: the body is still where it was
// put. Only placeCharacter sets the mark, and only scenarios and the debug
// tools call it, so no move of a player can make or keep one.
void settlePlacement(CharacterState& p)
{
    if (!p.placed || !p.grounded)
        return;
    if (p.placedGround < 0)
        p.placedGround = p.platform;
    else if (p.platform != p.placedGround)
    {
        p.placed = false;
        p.placedGround = -1;
    }
}
