// The 24 synthesised sound effects: lengths, overlapping tones, determinism and
// headroom. Pure samples; the SFML side is tested in audio_playback_test.
#include "audio/effects.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
int peak(const std::vector<std::int16_t>& samples)
{
    int loudest = 0;
    for (std::int16_t sample : samples)
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    return loudest;
}
}  // namespace

TEST(SoundEffects, LengthsOfAllSlots)
{
    // floor(L * 44100) + 1, with L and the product in single precision.
    const std::uint32_t lengths[soundEffectCount] = {
        6175,  7498,  14113, 9703,  7939,  11026, 8821,  11026, 15877, 37927, 2647,  46305,
        7938,  15436, 7939,  3529,  17641, 26461, 13231, 12349, 17641, 6616,  30871, 39691,
    };
    for (int slot = 0; slot < soundEffectCount; ++slot)
    {
        EXPECT_EQ(effectSampleCount(soundEffectSegments(slot)), lengths[slot]) << slot;
        EXPECT_EQ(renderEffect(soundEffectSegments(slot)).size(), lengths[slot]) << slot;
    }
    EXPECT_TRUE(soundEffectSegments(-1).empty());
    EXPECT_TRUE(soundEffectSegments(soundEffectCount).empty());
    EXPECT_EQ(renderEffect({}).size(), 1u);
}

TEST(SoundEffects, OverlappingTonesAdd)
{
    const std::vector<ToneSegment>& chime = soundEffectSegments(1);
    ASSERT_EQ(chime.size(), 2u);
    const std::vector<std::int16_t> both = renderEffect(chime);
    std::vector<std::int16_t> first = renderEffect({chime[0]});
    const std::vector<std::int16_t> second = renderEffect({chime[1]});
    first.resize(both.size(), 0);
    const std::size_t overlapStart = 2206;  // just after 0.05 s
    const std::size_t overlapEnd = 2646;    // 0.06 s
    for (std::size_t i = overlapStart; i < overlapEnd; i += 7)
    {
        EXPECT_EQ(both[i], first[i] + second[i]) << i;
        EXPECT_NE(second[i], 0) << i;
    }
}

TEST(SoundEffects, RenderIsRepeatableAndNeverClamps)
{
    int loudest = 0;
    for (int slot = 0; slot < soundEffectCount; ++slot)
    {
        const std::vector<std::int16_t> samples = renderEffect(soundEffectSegments(slot));
        EXPECT_EQ(samples, renderEffect(soundEffectSegments(slot))) << slot;
        EXPECT_GT(peak(samples), 500) << slot;
        loudest = std::max(loudest, peak(samples));
    }
    // Slot 9's last note and its triangle sum to at most 9450; noise-heavy slots
    // (17 and 22: up to 1.7 x 9000) are the loudest, still far below the clamp.
    EXPECT_LE(peak(renderEffect(soundEffectSegments(9))), 9450);
    EXPECT_LT(loudest, 16000);
}
