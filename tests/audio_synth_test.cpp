// The song notation and renderSong: pitches, holds, bar lines, drums, the echo
// tap, the loop seam and the limiter.
#include "audio/synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// A song of one voice without echo.
Song oneVoice(float bpm, int wave, float volume, const std::string& notes)
{
    Song song;
    song.bpm = bpm;
    song.echo = 0.0f;
    song.tracks = {Track{wave, volume, notes, false}};
    return song;
}

// Index of the last non-zero sample, or -1.
long lastSound(const std::vector<std::int16_t>& samples)
{
    for (long i = static_cast<long>(samples.size()) - 1; i >= 0; --i)
    {
        if (samples[i] != 0)
            return i;
    }
    return -1;
}

bool silentIn(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    return std::all_of(samples.begin() + from, samples.begin() + to, [](std::int16_t s) { return s == 0; });
}

int risingZeroCrossings(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    int count = 0;
    for (std::size_t i = from + 1; i < to; ++i)
    {
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++count;
    }
    return count;
}
}  // namespace

TEST(SongNotation, PitchesOfTokens)
{
    struct Case
    {
        const char* token;
        double hz;
    };
    const Case cases[] = {
        {"A4", 440.0},    {"C4", 261.626},  {"D#4", 311.127}, {"Eb4", 311.127}, {"Bb1", 58.2705},
        {"F#6", 1479.98}, {"A5", 880.0},    {"Cb4", 246.942}, {"H4", 0.0},      {"C", 0.0},
        {"F#", 0.0},      {"Bb", 0.0},      {"|D6", 0.0},     {".", 0.0},       {"-", 0.0},
        {"k", 0.0},       {"a4", 0.0},      {"A4x", 0.0},     {"A#b4", 0.0},    {"C123", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(noteFrequency(c.token), c.hz, 0.01) << c.token;
}

TEST(SongNotation, BarLinesTakeNoTime)
{
    EXPECT_EQ(readNoteTokens("A4 | B4").size(), 2u);
    const std::vector<std::string> glued = readNoteTokens("A4 |B4");
    ASSERT_EQ(glued.size(), 2u);
    EXPECT_EQ(noteFrequency(glued[1]), 0.0);
    EXPECT_EQ(readNoteTokens("  | |  ").size(), 0u);
    EXPECT_EQ(repeatBars("k . |", 3), "k . | k . | k . | ");
    EXPECT_EQ(repeatBars("k . |", 0), "");
}

TEST(SongRender, OneNoteIsATone)
{
    const std::vector<std::int16_t> samples = renderSong(oneVoice(120.0f, 1, 0.2f, "A4"));
    ASSERT_EQ(samples.size(), 11025u);
    EXPECT_EQ(stepSamples(120.0f), 11025u);
    // A quarter of a second of 440 Hz.
    EXPECT_NEAR(risingZeroCrossings(samples, 0, samples.size()), 110, 1);
}

TEST(SongRender, HoldsLengthenTheNoteAcrossBarLines)
{
    const std::uint32_t step = stepSamples(120.0f);
    const std::vector<std::int16_t> held = renderSong(oneVoice(120.0f, 2, 0.3f, "A4 - - ."));
    const std::vector<std::int16_t> split = renderSong(oneVoice(120.0f, 2, 0.3f, "A4 - | - ."));
    EXPECT_EQ(held, split);
    ASSERT_EQ(held.size(), 4u * step);
    EXPECT_FALSE(silentIn(held, 2 * step, 2 * step + 1000));  // still sounding in the third step
    EXPECT_TRUE(silentIn(held, 3 * step, 4 * step));           // the rest is silent

    // The same note without holds stops after one step; the dots add nothing.
    const std::vector<std::int16_t> shortNote = renderSong(oneVoice(120.0f, 2, 0.3f, "A4 . . ."));
    EXPECT_TRUE(silentIn(shortNote, step, 4 * step));
    // A hold without a note before it is a rest.
    EXPECT_TRUE(silentIn(renderSong(oneVoice(120.0f, 2, 0.3f, "- - A4")), 0, 2 * step));
}

TEST(SongRender, EmptySongIsOneSilentSample)
{
    EXPECT_EQ(renderSong(Song{}), std::vector<std::int16_t>{0});
    Song blank = oneVoice(120.0f, 0, 0.2f, "");
    blank.tracks.push_back(Track{4, 0.4f, "   ", false});
    blank.echo = 0.25f;
    EXPECT_EQ(renderSong(blank), std::vector<std::int16_t>{0});
    EXPECT_EQ(renderSong(oneVoice(0.0f, 0, 0.2f, "A4 B4")), std::vector<std::int16_t>{0});
}

TEST(SongRender, DrumHitsHaveTheirLengths)
{
    struct Case
    {
        const char* token;
        long length;
    };
    const Case cases[] = {{"k", 7056}, {"s", 5733}, {"h", 1764}, {"c", 26460}};
    for (const Case& c : cases)
    {
        // 30 bpm: one step is a full second, longer than any hit.
        const std::vector<std::int16_t> samples = renderSong(oneVoice(30.0f, 4, 0.42f, c.token));
        const long last = lastSound(samples);
        EXPECT_LT(last, c.length) << c.token;
        EXPECT_GT(last, c.length - 60) << c.token;
    }
    // Other tokens are silent on the drum track, and drum letters on a melodic one.
    EXPECT_EQ(lastSound(renderSong(oneVoice(30.0f, 4, 0.42f, "A4 - x K"))), -1);
    EXPECT_EQ(lastSound(renderSong(oneVoice(30.0f, 0, 0.42f, "k s h c"))), -1);
}

TEST(SongRender, SoundsPastTheEndWrapToTheStart)
{
    // A cymbal on the last of two short steps rings on at the start of the loop.
    const float bpm = 600.0f;
    const std::uint32_t step = stepSamples(bpm);
    const std::vector<std::int16_t> cymbal = renderSong(oneVoice(bpm, 4, 0.42f, ". c"));
    ASSERT_EQ(cymbal.size(), 2u * step);
    EXPECT_FALSE(silentIn(cymbal, 0, 100));

    // A held note running to the end of the loop: its echo continues at the start.
    Song held = oneVoice(120.0f, 1, 0.2f, ". . A4 -");
    held.echo = 0.25f;
    const std::uint32_t heldStep = stepSamples(120.0f);
    const std::vector<std::int16_t> samples = renderSong(held);
    EXPECT_FALSE(silentIn(samples, 0, heldStep));
    EXPECT_TRUE(silentIn(samples, 3 * heldStep / 2, 2 * heldStep));
}

TEST(SongRender, EchoIsOneTapOneAndAHalfStepsLater)
{
    const std::uint32_t step = stepSamples(120.0f);
    const std::size_t tap = 3 * step / 2;
    Song song = oneVoice(120.0f, 1, 0.1f, "A4 . . .");
    const std::vector<std::int16_t> dry = renderSong(song);
    song.echo = 0.25f;
    const std::vector<std::int16_t> wet = renderSong(song);

    EXPECT_TRUE(silentIn(dry, step, dry.size()));
    for (std::size_t i = 0; i < step; i += 97)
    {
        EXPECT_EQ(wet[i], dry[i]);
        // Quiet enough for the limiter to be nearly linear.
        EXPECT_NEAR(wet[tap + i], dry[i] * 0.25, 3.0) << i;
    }
    EXPECT_TRUE(silentIn(wet, step, tap));
    EXPECT_TRUE(silentIn(wet, tap + step, wet.size()));
}

TEST(SongRender, TwoRendersAreIdenticalAndStayWithinTheLimiter)
{
    Song loud = makeSong(140.0f, "A5 - C6 E6 | A6 - - -", repeatBars("A3 E4 A4 C5", 2),
                         repeatBars("A1 - A2 -", 2), repeatBars("k s h c", 2), 0.15f, 3);
    for (Track& track : loud.tracks)
        track.volume *= 20.0f;
    const std::vector<std::int16_t> first = renderSong(loud);
    EXPECT_EQ(first, renderSong(loud));
    const auto [low, high] = std::minmax_element(first.begin(), first.end());
    EXPECT_GE(*low, -30000);
    EXPECT_LE(*high, 30000);
    EXPECT_GT(*high, 29000);  // really pushed into the limiter
}
