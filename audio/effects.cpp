// The table of the 24 sound effects and the tone-segment synthesiser that
// renders them (sweeps, triangles and noise with a short attack and a fade).
#include "audio/effects.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// The rate shared by floorSamples() and addSegment(). It has to match the rate the buffers are
// played back at, or every effect changes pitch and length.
constexpr float sampleRate = 44100.0f;

// Builds a segment with wave code 0, which addSegment() renders as a square. Equal startHz and
// endHz give a steady tone, different ones a linear sweep.
ToneSegment square(float start, float duration, float startHz, float endHz, float volume)
{
    return ToneSegment{start, duration, startHz, endHz, 0, volume};
}

ToneSegment triangle(float start, float duration, float startHz, float endHz, float volume)
{
    return ToneSegment{start, duration, startHz, endHz, 1, volume};
}

// Both frequencies are zero because the noise branch of addSegment() ignores the phase. Wave code
// 2 lands there simply by being neither 0 nor 1.
ToneSegment noise(float start, float duration, float volume)
{
    return ToneSegment{start, duration, 0.0f, 0.0f, 2, volume};
}

using EffectTable = std::array<std::vector<ToneSegment>, soundEffectCount>;

EffectTable buildEffectTable()
{
    // A row's position is its slot number, so inserting or reordering rows changes which sound a
    // slot plays. Segments in a row may overlap and are then summed: in slot 1 the second tone
    // starts at 0.05 s while the first lasts until 0.06 s.
    return EffectTable{{
        {square(0, 0.14f, 280, 720, 0.5f)},                                          // 0 jump blip
        {square(0, 0.06f, 1320, 1320, 0.4f), square(0.05f, 0.12f, 1760, 1760, 0.4f)},  // 1 chime
        {square(0, 0.32f, 620, 120, 0.6f), noise(0, 0.2f, 0.4f)},                    // 2 hurt
        {triangle(0, 0.22f, 200, 1100, 0.9f)},                                       // 3 launch
        {noise(0, 0.18f, 0.7f), square(0, 0.1f, 500, 160, 0.4f)},                    // 4 defeat thud
        {noise(0, 0.25f, 0.9f), square(0, 0.25f, 260, 60, 0.6f)},                    // 5 heavy hit
        {noise(0, 0.2f, 0.35f), triangle(0, 0.2f, 500, 900, 0.4f)},                  // 6 whoosh
        {noise(0, 0.25f, 0.45f)},                                                    // 7 noise whoosh
        {square(0, 0.08f, 880, 880, 0.4f), square(0.08f, 0.08f, 1175, 1175, 0.4f),
         square(0.16f, 0.2f, 1760, 1760, 0.4f)},                                     // 8 arpeggio
        {square(0, 0.12f, 523, 523, 0.45f), square(0.12f, 0.12f, 659, 659, 0.45f),
         square(0.24f, 0.12f, 784, 784, 0.45f), square(0.36f, 0.5f, 1047, 1047, 0.45f),
         triangle(0.36f, 0.5f, 523, 523, 0.6f)},                                     // 9 fanfare
        {square(0, 0.06f, 990, 1320, 0.35f)},                                        // 10 menu blip
        {triangle(0, 0.15f, 784, 784, 0.8f), triangle(0.15f, 0.15f, 988, 988, 0.8f),
         triangle(0.3f, 0.15f, 1175, 1175, 0.8f), triangle(0.45f, 0.6f, 1568, 1568, 0.8f)},  // 11
        {triangle(0, 0.12f, 2000, 400, 0.7f), triangle(0.06f, 0.12f, 400, 2400, 0.6f)},  // 12 zap
        {noise(0, 0.35f, 0.6f), square(0, 0.35f, 160, 90, 0.35f)},                   // 13 rumble thud
        {triangle(0, 0.18f, 150, 600, 0.9f)},                                        // 14 spring
        {noise(0, 0.08f, 0.3f), triangle(0, 0.08f, 300, 500, 0.4f)},                 // 15 flap
        {triangle(0, 0.3f, 400, 800, 0.7f), triangle(0.1f, 0.3f, 600, 1200, 0.5f)},  // 16 shield
        {noise(0, 0.6f, 0.9f), square(0, 0.5f, 120, 40, 0.5f)},                      // 17 boom
        {noise(0, 0.3f, 0.8f), square(0, 0.3f, 2400, 300, 0.35f)},                   // 18 falling zap
        {square(0, 0.03f, 2200, 2200, 0.3f), square(0.25f, 0.03f, 1700, 1700, 0.3f)},  // 19 tick-tock
        {noise(0, 0.4f, 0.5f), triangle(0, 0.2f, 300, 900, 0.3f)},                   // 20 splash
        {square(0, 0.15f, 220, 180, 0.4f)},                                          // 21 refusal
        {noise(0, 0.7f, 0.6f), square(0, 0.7f, 140, 70, 0.6f),
         square(0, 0.7f, 147, 72, 0.5f)},                                            // 22 long rumble
        {triangle(0, 0.7f, 1568, 1568, 0.35f), triangle(0, 0.5f, 2349, 2349, 0.15f),
         square(0, 0.9f, 784, 784, 0.1f)},                                           // 23 bell
    }};
}

// The effects' noise source: a 32-bit linear congruential generator, -1..+1.
struct EffectNoise
{
    // The fixed seed makes an effect render to the same samples each time, since renderEffect()
    // starts a fresh generator per call.
    std::uint32_t state = 12345;

    double draw()
    {
        // Unsigned arithmetic wraps, which gives the modulo 2^32 the generator relies on.
        state = state * 1664525u + 1013904223u;
        // Takes bits 9 to 24, because the lowest bits of such a generator repeat quickly. The
        // 16-bit value 0 maps to -1.0, 32768 to 0.0 and 65535 to just under 1.0.
        return static_cast<double>((state >> 9) & 0xFFFF) / 32768.0 - 1.0;
    }
};

// Whole samples in a span of seconds, rounded down in single precision.
std::uint32_t floorSamples(float seconds)
{
    // The product is rounded to float before it is truncated, and that decides the count: 0.06f is
    // slightly below 0.06, yet the product rounds to exactly 2646, where double precision would
    // truncate to 2645.
    const float samples = seconds * sampleRate;
    // Zero, negative and not-a-number lengths all fail the comparison and give 0.
    return samples > 0.0f ? static_cast<std::uint32_t>(samples) : 0;
}

// Mixes one segment into the buffer on top of what is already there. The generator is passed by
// reference so that a later noise segment continues the sequence instead of repeating it. Inside
// this function the parameter hides the noise() builder above.
void addSegment(std::vector<std::int16_t>& samples, const ToneSegment& segment, EffectNoise& noise)
{
    const std::size_t first = floorSamples(segment.start);
    const std::size_t length = floorSamples(segment.duration);
    double phase = 0.0;
    // Start and duration are rounded separately, so the buffer size is checked as well as the
    // length. A zero duration gives length 0, which also keeps the division by duration below from
    // running.
    for (std::size_t i = 0; i < length && first + i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / sampleRate;
        const double u = t / segment.duration;
        // For slot 0, halfway through its 0.14 s, u is 0.5 and the frequency is 280 + 440 * 0.5 =
        // 500 Hz.
        const double hz = segment.startHz + (segment.endHz - segment.startHz) * u;
        // The phase is accumulated step by step because the frequency changes during a sweep;
        // multiplying the current frequency by t would bend the pitch wrongly. Dropping the whole
        // part keeps it in 0..1, counted in cycles, as the wave formulas below expect.
        phase += hz / sampleRate;
        phase -= std::floor(phase);
        double wave = 0.0;
        if (segment.wave == 0)
            wave = phase < 0.5 ? 1.0 : -1.0;
        else if (segment.wave == 1)
            wave = std::fabs(phase - 0.5) * 4.0 - 1.0;
        else
            wave = noise.draw();
        // A 4 ms attack, then a linear fade to nothing over the segment.
        const double value = std::min(t / 0.004, 1.0) * (1.0 - u) * wave * segment.volume * 9000.0;
        // Summed as int so that overlapping segments can exceed 16 bits before the clamp. The
        // clamp applies after each segment, so once a mix clips, the order of the segments affects
        // the result.
        const int mixed = samples[first + i] + static_cast<int>(value);
        samples[first + i] = static_cast<std::int16_t>(std::clamp(mixed, -32767, 32767));
    }
}
}  // namespace

const std::vector<ToneSegment>& soundEffectSegments(int slot)
{
    // Built on the first call and kept for the rest of the program, so the returned references
    // stay valid.
    static const EffectTable table = buildEffectTable();
    static const std::vector<ToneSegment> none;
    if (slot < 0 || slot >= soundEffectCount)
        return none;
    return table[slot];
}

std::uint32_t effectSampleCount(const std::vector<ToneSegment>& segments)
{
    // The latest end counts, not the last segment's: in slot 2 the square ends at 0.32 s and the
    // noise listed after it at 0.2 s, giving 14112 + 1 samples. An empty list still yields one
    // silent sample.
    float length = 0.0f;
    for (const ToneSegment& segment : segments)
        length = std::max(length, segment.start + segment.duration);
    return floorSamples(length) + 1;
}

std::vector<std::int16_t> renderEffect(const std::vector<ToneSegment>& segments)
{
    // Starts as silence because addSegment() adds to the existing samples.
    std::vector<std::int16_t> samples(effectSampleCount(segments), 0);
    EffectNoise noise;
    for (const ToneSegment& segment : segments)
        addSegment(samples, segment, noise);
    return samples;
}
