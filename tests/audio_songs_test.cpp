// The 16 built-in songs: their tempo, voices, lengths and drum bars, and that
// every bar of every voice is eight steps long.
#include "audio/songs.hpp"
#include "audio/synth.hpp"
#include "world/content.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace
{
// Runs the built-in song generators and compares what they return with one table of expected
// values. Two tests walk the whole table: the first checks every row in detail, the second checks
// that melodies differ between rows. The era tests then tie an era's index to its song, first
// through the generator lookup and then through the era table, so the order of the rows matters as
// well as their values.
struct SongRow
{
    const char* name;
    Song (*generator)();
    float bpm;
    int steps;
    int leadWave;
    float leadVolume;
    const char* drumBar;  // null for the title, whose drums open with an intro
    // Times the bar text is repeated to fill the song: a one-bar pattern needs 8 for 64 steps, a
    // two-bar pattern 4.
    int drumRepeats;
};

// The ten verse rows must stay in era order right after the title, because EraSongsByIndex finds
// them by position.
const SongRow songRows[] = {
    {"title", songTitle, 112, 64, 0, 0.15f, nullptr, 0},
    {"verse0", songEra0, 132, 64, 0, 0.15f, "k . s . k k s . |", 8},
    {"verse1", songEra1, 150, 64, 1, 0.13f, "k h s h k h s h |", 8},
    {"verse2", songEra2, 100, 64, 2, 0.18f, "k . . h s . . h |", 8},
    {"verse3", songEra3, 124, 64, 0, 0.12f, "k . h . s . h k | k . h s . h s . |", 4},
    {"verse4", songEra4, 128, 64, 1, 0.13f, "k h h h s h h h |", 8},
    {"verse5", songEra5, 156, 64, 0, 0.15f, "k . s . k k s . |", 8},
    {"verse6", songEra6, 116, 64, 3, 0.11f, "k k s . k . s k | k . k s k k s . |", 4},
    {"verse7", songEra7, 88, 64, 2, 0.14f, "k . . . . . . . | . . . . h . . . |", 4},
    {"verse8", songEra8, 108, 64, 0, 0.15f, "k . h . s . h . |", 8},
    {"verse9", songEra9, 80, 64, 2, 0.16f, "k . . . . . . . |", 8},
    {"miniboss", songMiniboss, 158, 32, 0, 0.15f, "k h s h k k s h |", 4},
    {"boss", songBoss, 166, 64, 0, 0.15f, "k h s h k k s h | k h s k k h s s |", 4},
    {"null", songNull, 174, 64, 3, 0.15f, "k h s k k h s h | k k s k k h s s |", 4},
    {"special", songSpecial, 178, 64, 0, 0.13f, "k h s h k h s h | k h s h k k s s |", 4},
    {"words", songWords, 74, 64, 2, 0.16f, ". . . . . . . . |", 8},
};

// The step counts of the bars of a voice, split at its bar lines.
std::vector<int> barLengths(const std::string& notes)
{
    // Starts with one open bar so the first token has a counter to raise; "k . | s ." gives 2, 2.
    std::vector<int> bars(1, 0);
    std::istringstream in(notes);
    std::string token;
    while (in >> token)
    {
        if (token == "|")
            bars.push_back(0);
        else
            ++bars.back();
    }
    // A closing bar line opens a bar that stays empty, so "k . |" gives just 2. Only this last one
    // is dropped; an empty bar in the middle stays as 0 and fails the length check.
    if (bars.back() == 0)
        bars.pop_back();
    return bars;
}
}  // namespace

TEST(BuiltInSongs, MatchTheirTable)
{
    for (const SongRow& row : songRows)
    {
        SCOPED_TRACE(row.name);
        const Song song = row.generator();
        EXPECT_EQ(song.bpm, row.bpm);
        EXPECT_EQ(song.echo, 0.25f);
        // Stops the test here on a wrong count, since the code below indexes four tracks.
        ASSERT_EQ(song.tracks.size(), 4u);
        EXPECT_EQ(song.tracks[0].wave, row.leadWave);
        EXPECT_EQ(song.tracks[0].volume, row.leadVolume);
        EXPECT_TRUE(song.tracks[0].vibrato);
        // Only the lead varies between songs; the other three voices share fixed waves and
        // volumes.
        const int waves[4] = {row.leadWave, 1, 2, 4};
        const float volumes[4] = {row.leadVolume, 0.05f, 0.36f, 0.42f};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(song.tracks[i].wave, waves[i]);
            EXPECT_EQ(song.tracks[i].volume, volumes[i]);
            EXPECT_EQ(static_cast<int>(readNoteTokens(song.tracks[i].notes).size()), row.steps) << i;
            for (int length : barLengths(song.tracks[i].notes))
                EXPECT_EQ(length, 8) << "voice " << i;
        }
        if (row.drumBar != nullptr)
        {
            // Compares exact text, including the space repeatBars leaves after each copy.
            EXPECT_EQ(song.tracks[3].notes, repeatBars(row.drumBar, row.drumRepeats));
        }
        // Every lead note is a real pitch in a singable range.
        for (const std::string& token : readNoteTokens(song.tracks[0].notes))
        {
            // Rests and holds have frequency 0 and must be skipped; a misspelled note also yields
            // 0 and so fails the check below.
            if (token != "." && token != "-")
            {
                EXPECT_GT(noteFrequency(token), 200.0) << token;
            }
        }
    }
}

TEST(BuiltInSongs, NoTwoAreAlike)
{
    // Equal strings collapse in a set, so a repeated voice makes it smaller than the table. Drums
    // are left out because verse0 and verse5 share theirs.
    std::set<std::string> leads;
    std::set<std::string> arpeggios;
    std::set<std::string> basses;
    for (const SongRow& row : songRows)
    {
        const Song song = row.generator();
        leads.insert(song.tracks[0].notes);
        arpeggios.insert(song.tracks[1].notes);
        basses.insert(song.tracks[2].notes);
    }
    EXPECT_EQ(leads.size(), std::size(songRows));
    EXPECT_EQ(arpeggios.size(), std::size(songRows));
    EXPECT_EQ(basses.size(), std::size(songRows));
}

TEST(BuiltInSongs, TitleSongShape)
{
    const Song title = songTitle();
    const std::vector<std::string> lead = readNoteTokens(title.tracks[0].notes);
    // Step 32 opens the fifth bar; this note lasts exactly two steps.
    EXPECT_EQ(lead[32], "D6");
    EXPECT_EQ(lead[33], "-");
    EXPECT_NE(lead[34], "-");
    const std::vector<std::string> drums = readNoteTokens(title.tracks[3].notes);
    EXPECT_EQ(drums[32], "k");
    EXPECT_EQ(drums[16], "k");
}

TEST(BuiltInSongs, WordsHasNoDrumSound)
{
    Song words = songWords();
    const std::vector<std::int16_t> withDrums = renderSong(words);
    // Removes the drums, the last track; the remaining voices keep the loop at 64 steps, so the
    // lengths still match.
    words.tracks.pop_back();
    EXPECT_EQ(withDrums, renderSong(words));
}

TEST(BuiltInSongs, EraSongsByIndex)
{
    // Row 0 is the title, so era 0 maps to row 1 and era 9 to row 10.
    for (int era = 0; era < 10; ++era)
        EXPECT_EQ(eraSongGenerator(era), songRows[1 + era].generator) << era;
    EXPECT_EQ(eraSongGenerator(-1), nullptr);
    EXPECT_EQ(eraSongGenerator(10), nullptr);
}

TEST(BuiltInSongs, EraTableHoldsTheVerseSongs)
{
    const std::vector<Era>& eras = eraTable();
    ASSERT_EQ(eras.size(), 10u);
    for (int era = 0; era < 10; ++era)
    {
        ASSERT_TRUE(eras[era].song) << era;
        const Song fromTable = eras[era].song();
        const Song expected = eraSongGenerator(era)();
        EXPECT_EQ(fromTable.bpm, expected.bpm) << era;
        ASSERT_EQ(fromTable.tracks.size(), 4u) << era;
        // The lead is enough to identify the song, as NoTwoAreAlike requires all leads to differ.
        EXPECT_EQ(fromTable.tracks[0].notes, expected.tracks[0].notes) << era;
    }
}
