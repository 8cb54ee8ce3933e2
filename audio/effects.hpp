// The 24 sound effects as tone segments, and the pure synthesiser that turns a
// list of segments into 16-bit samples. Loading them into SFML is sound_bank's job.
#pragma once

#include <cstdint>
#include <vector>

// Number of sound-effect slots; gameplay names them by `Sfx` (audio/sound_names.hpp).
constexpr int soundEffectCount = 24;

// One tone or noise burst of an effect.
struct ToneSegment
{
    float start = 0.0f;     // seconds into the effect
    float duration = 0.0f;  // seconds
    float startHz = 0.0f;   // frequency at the segment's start
    float endHz = 0.0f;     // frequency at its end, linear in between; unused by noise
    int wave = 0;           // 0 square, 1 triangle, anything else noise (the table uses 2)
    float volume = 0.0f;    // gain
};

// The segments of effect slot 0..23 (empty for any other slot).
const std::vector<ToneSegment>& soundEffectSegments(int slot);

// Samples in an effect: floor(L * 44100) + 1 with L its latest segment end,
// worked in single precision as the effects are defined.
std::uint32_t effectSampleCount(const std::vector<ToneSegment>& segments);

// The effect's samples, 44100 Hz mono, each clamped to -32767..32767.
std::vector<std::int16_t> renderEffect(const std::vector<ToneSegment>& segments);
