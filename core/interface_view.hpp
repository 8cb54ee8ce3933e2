// The interface view every 2D screen, HUD and pointer position is laid out
// in: 960 by 540 units, shown letterboxed to 16:9 in a window of any shape.
#pragma once

inline constexpr float viewWidth = 960.0f;   // view units
inline constexpr float viewHeight = 540.0f;  // view units
