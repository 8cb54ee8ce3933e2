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
    p.placedAt = position;
    p.placedGround = -1;
}

// The mark outlives the placement's own settling: a body put in the air falls
// onto the platform below the point it was put at, and that platform is
// where it was put. Coming to rest anywhere else first (a fall past every
// platform and a respawn, a rewind, a teleport) ends the mark, and so does
// standing on any other platform after it settled, which only play can bring
// about (a walk, a jump or fall onto other ground, a launch). From then on
// every rule of play judges the body again. A jump or a spin that ends on
// the same platform keeps it: the body is still where it was put. Only
// placeCharacter sets the mark, and only scenarios and the debug tools call
// it, so no move of a player can make or keep one.
void settlePlacement(const Level& level, CharacterState& p)
{
    if (!p.placed || !p.grounded)
        return;
    // The fall may drift a little off the point (a gust, the platform's own
    // motion) and still count as landing below it.
    constexpr float settleReach = 1.0f;
    const bool below = p.placedGround < 0 && validPlatform(level, p.platform) &&
                       level.platforms[static_cast<std::size_t>(p.platform)].overlapsXZ(p.placedAt, settleReach);
    if (below)
        p.placedGround = p.platform;
    if (p.platform != p.placedGround)
    {
        p.placed = false;
        p.placedGround = -1;
    }
}
