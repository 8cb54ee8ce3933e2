// Pure camera maths of chapter play: angle wrapping, the eye of the
// orbiting follow camera and the easing of its puzzle zoom.
#pragma once

#include "render/math.hpp"

// The angle wrapped into -pi..pi.
float wrapAngle(float angle);

// The eye of a camera orbiting target at yaw (looking along the yaw), raised
// by pitch, distance away.
Vec3 cameraEyeFor(const Vec3& target, float yaw, float distance, float pitch);

// One frame's step of the camera's puzzle zoom towards goal (0 or 1).
float easeZoom(float zoom, float goal);
