// Pure camera maths of chapter play: angle wrapping and the eye of the
// orbiting follow camera.
#pragma once

#include "render/math.hpp"

// The angle wrapped into -pi..pi.
float wrapAngle(float angle);

// The eye of a camera orbiting target at yaw (looking along the yaw), raised
// by pitch, distance away.
Vec3 cameraEyeFor(const Vec3& target, float yaw, float distance, float pitch);
