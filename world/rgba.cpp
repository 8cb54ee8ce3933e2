// The colour record of the content tables: unpacking and the truncating blend
// the guardian rows are tinted with.
#include "world/content.hpp"

namespace
{
std::uint8_t blendChannel(std::uint8_t a, std::uint8_t b, float t)
{
    const float fa = static_cast<float>(a);
    const float fb = static_cast<float>(b);
    return static_cast<std::uint8_t>(static_cast<int>(fa + (fb - fa) * t));
}
}

Rgba unpackRgba(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8 & 0xFF),
            static_cast<std::uint8_t>(value >> 16 & 0xFF), static_cast<std::uint8_t>(value >> 24 & 0xFF)};
}

Rgba lerpRgba(Rgba a, Rgba b, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {blendChannel(a.r, b.r, t), blendChannel(a.g, b.g, t), blendChannel(a.b, b.b, t),
            blendChannel(a.a, b.a, t)};
}
