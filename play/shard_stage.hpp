// The special stage: a run along a winding track in space with three lanes,
// orbs, mines and three gates. The record, the track geometry and the layout
// are pure; the game object runs it on the SpecialStage screen and the frame
// render draws it from this record.
#pragma once

#include "render/math.hpp"

#include <array>
#include <string>
#include <vector>

constexpr float specialTrackLength = 640.0f;  // world units along the track
constexpr float specialLaneLimit = 3.2f;      // lateral offset either side
constexpr int specialGateCount = 3;

struct StageItem
{
    float distance = 0.0f;  // along the track
    float lateral = 0.0f;   // sideways offset
    float height = 0.0f;    // above the track
    int mine = 0;           // 0 orb, 1 mine
    bool taken = false;
};

struct SpecialStageRun
{
    int era = 0;                                   // the stage's era (the level's era at the start)
    float distance = 0.0f;                         // along the track
    float lateral = 0.0f;                          // sideways offset, -3.2..3.2
    float height = 0.0f;                           // jump height above the track, >= 0
    float verticalSpeed = 0.0f;                    // units per second, up
    float trackLength = specialTrackLength;
    float stunTime = 0.0f;                         // seconds slowed after a mine
    float exitTimer = 0.0f;                        // above 0: ending; the chapter returns at 0
    float messageTime = 0.0f;                      // seconds the message shows
    int orbs = 0;                                  // orbs held
    int gateIndex = 0;                             // gates passed, 0..3
    std::array<float, specialGateCount> gateDistance{};  // where the gates stand
    std::array<int, specialGateCount> gateRequired{};     // orbs needed at each gate
    std::vector<StageItem> items;                  // orbs and mines
    bool leaving = false;                          // ended without the shard (gave up or shut out)
    bool won = false;                              // the third gate was passed
    std::string message;                           // the centre message
    Vec3 savedPosition;                            // where the hero stood in the chapter
};

struct TrackFrame
{
    Vec3 tangent;  // along the track
    Vec3 right;    // across it, horizontal
    Vec3 up;       // right x tangent
};

// The centre line at arc parameter s.
Vec3 trackCentre(float s);
TrackFrame trackFrame(float s);
// A point of the stage: the centre moved across by lateral and up by height + 0.15.
Vec3 trackPoint(float s, float lateral, float height);

// A fresh run of an era: its items from the era's own generator and its gates.
// Only distances, items and gates are set; the caller fills the rest.
SpecialStageRun buildSpecialStage(int era);

// Forward speed at a distance: 17 at the start to 26 at the end, times 0.6
// while stunned.
float specialStageSpeed(const SpecialStageRun& run);
