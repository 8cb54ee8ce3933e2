// The stage's own elements in the world pass, as free functions over a Level
// and the model drawer: what the pass draws itself rather than hands to the
// play, story or multiplayer code.
#pragma once

#include "render/model_drawer.hpp"

#include <array>

struct Level;

// What the stage drawing needs of the game besides the Level.
struct StageView
{
    Vec3 eye;                           // camera position, distance culls measure from it
    Vec3 character;                     // the current character's feet (lava embers)
    double time = 0.0;                  // the game's total time, seconds
    std::array<sf::Color, 6> palette;   // era colours after the danger blend
    float darken = 0.0f;                // the renderer's darkening, 0..0.7
    int region = 0;                     // the region the player is in
    bool inHub = false;                 // the Hourkeep with its 20 doors
    int openDoors = 20;                 // doors open in the hub
    int doneDoors = 0;                  // doors of finished cases
    bool shardWon = false;              // this era's Era Shard is already won
};

// The pendulum rod from a to b lying in the swing plane of swingAxis.
Mat4 beamMatrix(Vec3 a, Vec3 b, Vec3 swingAxis);
void drawBeam(const ModelDrawer& drawer, Vec3 a, Vec3 b, Vec3 swingAxis, sf::Color colour, bool lit);

// The top of the highest standable platform under a point, or -1e30 when none.
float shadowHeight(const Level& level, Vec3 point);

// Platforms, props, checkpoints, puzzle rooms within 140, gates, hub doors,
// Complexities, pendulums, crumble fronts, sparks, hearts, the Lost Second,
// the ring and flame vents, in that order.
void drawStage(const ModelDrawer& drawer, const Level& level, const StageView& view);
// The ground and haze discs under the stage, the era-2 tide and the era-6 lava.
void drawStageGround(const ModelDrawer& drawer, const Level& level, const StageView& view);
