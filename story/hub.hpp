// The Hourkeep's plain rules: the ring of twenty case doors around the plaza,
// how many of them are open, and the Elder's two lines. The game's hub step
// (story/hub.cpp) and the hub HUD use them.
#pragma once

#include "render/math.hpp"

constexpr int hubDoorCount = 20;          // one door per case
constexpr float hubDoorRadius = 23.0f;    // plaza centre to each door, world units
constexpr float hubDoorReach = 1.7f;      // walking this near an open door takes it
constexpr float multiStoneReach = 1.7f;   // body point to the stone's heart to touch it
constexpr float returnPadReach = 1.6f;    // horizontal reach of the Loom's return pad
constexpr float returnPadDistance = 37.0f;  // where the pad puts the player along the walkway

extern const char* const hubElder;        // speaker of the hub's radio lines
extern const char* const balconyLine;     // once per run, ten cases in, stone untouched
extern const char* const multiStoneLine;  // when the Multi-Stone is touched

// Angle of door i on the ring: pi/10 steps starting at pi.
float hubDoorAngle(int door);
// Position of door i on the ground plane (y 0).
Vec3 hubDoorPoint(int door);
// Doors open in order: one past the cases done in a save, all twenty without one.
int hubOpenDoors(bool saved, int casesDone);
// The door point nearest to `position` within maxDist (strictly nearer); the
// lower index wins a tie; -1 when none is that near.
int nearestHubDoor(Vec3 position, float maxDist);
