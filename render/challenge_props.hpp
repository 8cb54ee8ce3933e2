// The challenge pieces of the world pass that have no model of their own:
// puzzle rooms, Complexities, and the props (rails, pads, launchers, relics,
// the trial stone, the ambush ring and the enemy extras). Free functions over
// the stage and the model drawer; the drawer's clock is the animation time.
#pragma once

#include "render/model_drawer.hpp"

struct Level;
struct Puzzle;
struct Complexity;

// One puzzle room's elements: reset stone, switches, crystals, plate, tiles,
// wave arena or shard altars. The crate itself is a platform.
void drawPuzzleRoom(const ModelDrawer& drawer, const Level& level, const Puzzle& puzzle);
// One discovered Complexity within 170 of the eye: trails, core and knots.
void drawComplexityTangle(const ModelDrawer& drawer, const Complexity& complexity, Vec3 eye);
// Rails, pads, launchers, relics, the trial stone and orbs, the running
// ambush ring, then the enemy extras, each culled by its distance from the eye.
void drawChallengeProps(const ModelDrawer& drawer, const Level& level, Vec3 eye);
