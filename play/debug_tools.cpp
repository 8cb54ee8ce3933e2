// The debug tools that reach into chapter play: sparks, the arena shortcut,
// the region skip and the special stage.
#include "core/game.hpp"

#include <optional>
#include <string>

namespace
{

// Tool 4 away from a fight: every local player goes to the entry of the
// current region's arena, player 2 a little to the side.
void goToArena(ZentTimewheel& game, const Arena& arena)
{
    for (int i = 0; i < game.localPlayerCount(); ++i)
    {
        Character& character = game.localPlayers[i];
        game.placeCharacter(character.state, arena.entry + Vec3{i == 1 ? 1.5f : 0.0f, 0.3f, 0.0f});
        character.camera.target = character.state.position + Vec3{0.0f, 1.4f, 0.0f};
    }
    game.selectPlayerView(0);
}

// Tool 4: beat the boss of the running fight, else go to this region's
// unbeaten arena, else nothing (the previous message shows again).
void beatBossOrGoToArena(ZentTimewheel& game)
{
    std::optional<Boss>& boss = game.arenaFights.boss;
    const int region = game.chapterPlay.region;
    Level& level = game.level;
    if (game.arenaFights.arenaFight && boss && boss->state != BossDown && boss->state != BossGone)
    {
        boss->hp = 0;
        boss->state = BossDown;
        boss->stateTime = 1.5f;
        game.debugState.debugMessage = "Boss beaten";
        return;
    }
    if (region >= 0 && region < static_cast<int>(level.arenas.size()) && !level.arenas[region].beaten)
    {
        goToArena(game, level.arenas[region]);
        game.debugState.debugMessage = "To the guardian of region " + std::to_string(region + 1);
    }
}

// Tool 5: restart the chapter at the next region's gate.
void skipToNextRegion(ZentTimewheel& game)
{
    if (game.chapterPlay.region + 1 < static_cast<int>(game.level.regions.size()))
    {
        const int next = game.chapterPlay.region + 2;
        game.enterChapter(game.chapter, next);
        game.debugState.debugMessage = "Region " + std::to_string(next);
    }
    else
    {
        game.debugState.debugMessage = "This is the last region";
    }
}

}  // namespace

void ZentTimewheel::debugPlayAction(int tool)
{
    if (tool == 3)
    {
        chapterPlay.sparks += 50;
        debugState.debugMessage = "+50 sparks";
    }
    else if (tool == 4)
    {
        beatBossOrGoToArena(*this);
    }
    else if (tool == 5)
    {
        skipToNextRegion(*this);
    }
    else if (tool == 7 && !arenaFights.arenaFight)
    {
        debugState.debugPanel = false;
        startSpecialStage();
    }
}
