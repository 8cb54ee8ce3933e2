// Shared rules of the puzzle rooms that the HUD, the drawing and the play step
// all read: the hint lines, the element colours and the room frame.
#pragma once

#include "render/math.hpp"

#include <SFML/Graphics/Color.hpp>

#include <string>

struct Platform;

// How long a solved puzzle's banner stays up, seconds.
constexpr float puzzleBannerSeconds = 3.5f;

// The hint line of a puzzle kind; kind 0 has a timed and an untimed text.
std::string puzzleHint(int puzzleType, bool timed);

// Crystal colour by element index (modulo 5), shard colour by shard index.
sf::Color crystalColour(int element);
sf::Color shardColour(int shard);

// A room-frame offset (x, z) as a world point at the room's current top.
Vec3 roomPoint(const Platform& room, Vec3 offset);
// A world point as a room-frame offset (x, z); y is 0.
Vec3 roomOffset(const Platform& room, Vec3 world);
// Distance across x and z only.
float horizontalDistance(Vec3 a, Vec3 b);
