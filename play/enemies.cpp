// Enemies and their shots. The behaviours, defeats and shots are still to
// come; until then chapter play calls these and nothing happens.
#include "core/game.hpp"

void ZentTimewheel::updateEnemies(float dt)
{
    (void)dt;
}

void ZentTimewheel::updateEnemyShots(float dt)
{
    (void)dt;
}

// TODO: a defeat with its burst, drops and counters, once enemies exist.
void ZentTimewheel::defeatEnemy(int enemyIndex)
{
    (void)enemyIndex;
}

// TODO: removes the shots within radius of the body point once shots exist.
int ZentTimewheel::clearShotsNear(const CharacterState& p, float radius)
{
    (void)p;
    (void)radius;
    return 0;
}
