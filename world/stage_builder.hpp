// Working state of one chapter-stage build, shared by world/stage_steps.cpp
// (the placement steps) and world/stage_regions.cpp (region bodies and the
// build itself). Only the chapter generator includes it.
#pragma once

#include "world/level.hpp"

#include <random>

struct StageBuilder
{
    Level level;
    std::mt19937 rng;                 // seeded chapter*7919 + 1234; every draw in order
    int chapter = 0;
    int era = 0;
    float difficulty = 0.0f;          // chapter/19, raised a little per region
    Vec3 cursor;                      // top centre of the last route platform
    float heading = 0.0f;             // current route direction (yaw)
    float regionHeading = 0.0f;       // the region's base direction
    float lastRadius = 6.0f;          // half-extent along the heading of the last route platform
    int lastKind = KindStatic;
    float minHeight = -6.0f;          // lowest allowed route height in this era
    float baseAngle = 0.0f;           // angle of region 0
    int lostSecondHops = 4;
    int hopCount = 0;
    bool lostSecondPlaced = false;
    int lostSecondHop = 0;
    int puzzleCounter = 0;

    explicit StageBuilder(int chapterIndex);

    // Draws.
    float randRange(float a, float b);
    int randIntRange(int a, int b);
    bool chance(int n);               // randInt(0, n - 1) == 0
    float drawSign();                 // +1 when randInt(0, 1) is 1, else -1

    // Route helpers.
    Vec3 dir() const;                 // (sin heading, 0, cos heading)
    float clampRise(float rise) const;
    void wobbleHeading(float spread);
    Platform& lastRoutePlatform();
    void addSpark(Vec3 pos);

    // Placement steps (world/stage_steps.cpp).
    int placeNext(float sizeA, float sizeB, bool disc, int kind, float gap, float rise);
    void bridgeGap(int from, int to);
    void addSparkArc(Vec3 from, Vec3 to, int count);
    void scatterProps(int platform, int count);
    int pickPlatformKind(bool allowSpin);
    int placeHop(bool allowSpin, float bridgeChance);
    int placeRest(bool withCheckpoint);
    void placeLostSecondPath();
    void placeRingPath();
    void addDormantSteps(Vec3 from, Vec3 to, std::vector<int>* list);
    int startRegion(int region, int kind, bool last);
    void placeArena(int region, bool last, bool afterTower, Vec3 towerCentre);
    void placeOuterIslands();

    // Region bodies (world/stage_regions.cpp).
    void buildHub();
    void buildPath();
    void buildRoomRegion(int kind);
    int buildPuzzleRoom(int type);
    void placePuzzleExit(int puzzle);
    void buildSwitches(Puzzle& puzzle, const Platform& room);
    void buildCrystals(Puzzle& puzzle);
    void buildCrate(Puzzle& puzzle, const Platform& room);
    void buildTiles(Puzzle& puzzle);
    void buildShards(Puzzle& puzzle, const Platform& room);
    void buildPruningRun();
    Vec3 buildTower();
    void buildComplexityBridge();
    void claimGround(int first, std::size_t firstCheckpoint, int region);
    void finish();
};

// A platform's footprint (disc radius, or the smaller box half-extent) and
// extent (disc radius, or the larger one).
float platformFootprint(const Platform& platform);
float platformExtent(const Platform& platform);
// Horizontal distance and horizontal unit direction between two points.
float distanceXZ(Vec3 a, Vec3 b);
Vec3 directionXZ(Vec3 from, Vec3 to);
