// The 16 built-in songs written in the note notation. Every song has a lead of
// eight bars (four for the guardian song), and arpeggio, bass and drum phrases
// repeated to the same length; each bar is eight eighth notes.
#include "audio/songs.hpp"

#include "audio/synth.hpp"

// D minor, the game's own theme: i - VI - III - VII under a wide pulse melody.
Song songTitle()
{
    const char* lead = "A5 . A5 . D6 - C6 A5 | Bb5 - - - F5 - G5 A5 | C6 - A5 - F5 - A5 C6 | "
                       "E6 - D6 - C6 - - - | D6 - F6 - E6 - D6 C6 | Bb5 - D6 - C6 - Bb5 A5 | "
                       "G5 - A5 - Bb5 - C6 - | D6 - - - - - . . |";
    const std::string arpeggio = repeatBars("D4 A4 D5 A4 D4 A4 D5 A4 | Bb3 F4 Bb4 F4 Bb3 F4 Bb4 F4 | "
                                            "F4 C5 F5 C5 F4 C5 F5 C5 | C4 G4 C5 G4 C4 G4 E5 G4 |", 2);
    const std::string bass = repeatBars("D2 . D2 A1 . D2 A1 . | Bb1 . Bb1 F1 . Bb1 F1 . | "
                                        "F1 . F1 C2 . F1 C2 . | C2 . C2 G1 . C2 E2 . |", 2);
    const std::string drums = std::string("h . h . h . h . | h . h . h . h . | k . h . s . h . | "
                                          "k . h k s . s s |")
                              + " " + repeatBars("k . h . s . h . | k . h k s . h . |", 2);
    return makeSong(112.0f, lead, arpeggio, bass, drums, 0.15f, 0);
}

// The Sundial Kingdom: G major at noon, a bright fanfare that climbs to the top
// of the sky and settles back on the dominant.
Song songEra0()
{
    const char* lead = "G5 - D5 G5 B5 - A5 G5 | E5 - - - B4 - E5 G5 | A5 - G5 E5 C6 - B5 A5 | "
                       "B5 - A5 - F#5 - - - | G5 - B5 D6 G6 - F#6 E6 | D6 - B5 - E6 - D6 B5 | "
                       "C6 - E6 - D6 C6 B5 A5 | A5 - B5 A5 F#5 - D5 . |";
    const std::string arpeggio = repeatBars("G4 B4 D5 B4 G4 B4 D5 B4 | E4 G4 B4 G4 E4 G4 B4 G4 | "
                                            "C4 E4 G4 E4 C4 E4 G4 E4 | D4 F#4 A4 F#4 D4 F#4 A4 C5 |", 2);
    const std::string bass = repeatBars("G1 . G2 . G1 G1 D2 . | E1 . E2 . E1 E1 B1 . | "
                                        "C2 . C3 . C2 C2 G1 . | D2 . D3 . D2 D2 A1 . |", 2);
    const std::string drums = repeatBars("k . s . k k s . |", 8);
    return makeSong(132.0f, lead, arpeggio, bass, drums, 0.15f, 0);
}

// Neon Tomorrow: F minor city pop over pumping octaves; the hook stutters like a
// sign that keeps flickering, and the C major turn pulls it back every time.
Song songEra1()
{
    const char* lead = "F5 . F5 Ab5 . C6 . Bb5 | Ab5 - - F5 - - Db5 - | Eb5 . Eb5 G5 . Bb5 . Ab5 | "
                       "G5 - - - E5 - C5 - | F5 . F5 Ab5 . C6 . Eb6 | Db6 - C6 - Ab5 - F5 - | "
                       "G5 - Bb5 - Eb6 - Db6 C6 | C6 - Bb5 - G5 - E5 . |";
    const std::string arpeggio = repeatBars("F4 C5 F5 Ab5 F4 C5 F5 Ab5 | Db4 Ab4 Db5 F5 Db4 Ab4 Db5 F5 | "
                                            "Eb4 Bb4 Eb5 G5 Eb4 Bb4 Eb5 G5 | C4 G4 C5 E5 C4 G4 Bb4 E5 |", 2);
    const std::string bass = repeatBars("F1 F2 F1 F2 F1 F2 Eb2 F2 | Db1 Db2 Db1 Db2 Db1 Db2 C2 Db2 | "
                                        "Eb1 Eb2 Eb1 Eb2 Eb1 Eb2 Db2 Eb2 | C2 C1 C2 C1 C2 C1 G1 E1 |", 2);
    const std::string drums = repeatBars("k h s h k h s h |", 8);
    return makeSong(150.0f, lead, arpeggio, bass, drums, 0.13f, 1);
}

// The Drowned Century: C minor sinking down the Andalusian steps; rolling
// arpeggios for the water, and a melody that ends an octave below where it began.
Song songEra2()
{
    const char* lead = "G5 - - - Eb5 - F5 G5 | F5 - - - D5 - - - | Eb5 - C5 - Ab4 - C5 Eb5 | "
                       "D5 - - - B4 - - . | C6 - - - G5 - Ab5 G5 | F5 - D5 - Bb4 - D5 F5 | "
                       "Eb5 - - - C5 - Bb4 Ab4 | G4 - - - - - . . |";
    const std::string arpeggio = repeatBars("C4 Eb4 G4 C5 Eb5 C5 G4 Eb4 | Bb3 D4 F4 Bb4 D5 Bb4 F4 D4 | "
                                            "Ab3 C4 Eb4 Ab4 C5 Ab4 Eb4 C4 | G3 B3 D4 G4 B4 G4 F4 D4 |", 2);
    const std::string bass = repeatBars("C2 - - - G1 - - - | Bb1 - - - F1 - - - | "
                                        "Ab1 - - - Eb2 - - - | G1 - - - D2 - B1 - |", 2);
    const std::string drums = repeatBars("k . . h s . . h |", 8);
    return makeSong(100.0f, lead, arpeggio, bass, drums, 0.18f, 2);
}

// The Complexity: a swung A minor ii - V turnaround with a walking bass; seventh
// chords and chromatic steps for a thousand timelines a billionth apart.
Song songEra3()
{
    const char* lead = "E5 - G5 . A5 - C6 . | B5 - A5 . F#5 - D5 . | E5 - - - A5 - C6 - | "
                       "B5 - G#5 - E5 - D5 . | C5 - E5 . G5 - B5 . | C6 - A5 . F#5 - A5 C6 | "
                       "E6 - - - D6 C6 A5 - | G#5 - - - B5 - . . |";
    const std::string arpeggio = repeatBars("A3 C4 E4 G4 C5 G4 E4 C4 | D4 F#4 A4 C5 F#5 C5 A4 F#4 | "
                                            "F3 A3 C4 E4 A4 E4 C4 A3 | E3 G#3 B3 D4 G#4 D4 B3 G#3 |", 2);
    const std::string bass = repeatBars("A1 - C2 - E2 - Eb2 - | D2 - A1 - F#1 - E1 - | "
                                        "F1 - A1 - C2 - F2 - | E2 - B1 - G#1 - Bb1 - |", 2);
    const std::string drums = repeatBars("k . h . s . h k | k . h s . h s . |", 4);
    return makeSong(124.0f, lead, arpeggio, bass, drums, 0.12f, 0);
}

// The Hourkeep: A major clockwork for the agency and the hub; a tick-tock
// arpeggio, staccato quarter notes in the bass and a tidy, filed-away melody.
Song songEra4()
{
    const char* lead = "E5 . A5 . C#6 . B5 A5 | G#5 - - - E5 . . . | F#5 . A5 . D6 . C#6 B5 | "
                       "B5 - - - G#5 . . . | A5 . C#6 . E6 . D6 C#6 | B5 . G#5 . E5 . C#5 E5 | "
                       "F#5 - A5 - D6 - F#6 - | E6 - - - D6 . B5 . |";
    const std::string arpeggio = repeatBars("A4 E4 A4 E4 C#5 E4 A4 E4 | G#4 E4 G#4 E4 C#5 E4 G#4 E4 | "
                                            "A4 F#4 A4 F#4 D5 F#4 A4 F#4 | G#4 E4 G#4 E4 B4 E4 G#4 D5 |", 2);
    const std::string bass = repeatBars("A1 . A1 . E2 . A1 . | C#2 . C#2 . G#1 . C#2 . | "
                                        "D2 . D2 . A1 . D2 . | E2 . E2 . B1 . G#1 . |", 2);
    const std::string drums = repeatBars("k h h h s h h h |", 8);
    return makeSong(128.0f, lead, arpeggio, bass, drums, 0.13f, 1);
}

// The Paradox Fair: a C major ragtime with an oom-pah bass and chromatic circus
// runs; the second half plays the first one backwards, a ride that ends where it
// starts, and again.
Song songEra5()
{
    const char* lead = "E5 F5 F#5 G5 - E6 - C6 | C#6 - A5 - G5 - E5 - | D5 Eb5 E5 F5 - D6 - A5 | "
                       "B5 - - G5 F5 - D5 - | C6 - E6 - G5 F#5 F5 E5 | E5 - G5 - A5 - C#6 - | "
                       "A5 - D6 - F5 E5 Eb5 D5 | D5 - F5 G5 - - B5 . |";
    const std::string arpeggio = repeatBars("C5 E5 G5 E5 C5 E5 G5 E5 | C#5 E5 G5 E5 A4 E5 G5 E5 | "
                                            "D5 F5 A5 F5 D5 F5 A5 F5 | B4 D5 F5 D5 G4 D5 F5 D5 |", 2);
    const std::string bass = repeatBars("C2 . G1 . C2 . G1 . | A1 . E2 . A1 . C#2 . | "
                                        "D2 . A1 . D2 . F2 . | G1 . D2 . G1 . B1 . |", 2);
    const std::string drums = repeatBars("k . s . k k s . |", 8);
    return makeSong(156.0f, lead, arpeggio, bass, drums, 0.15f, 0);
}

// Dawn of Days: D mixolydian, the first sunrise; a hot saw lead rises over a
// two-chord drone (D and C) and tribal drums.
Song songEra6()
{
    const char* lead = "D5 - - - A4 - D5 E5 | E5 - - - G5 - C6 - | F#5 - - - A5 - - - | "
                       "G5 - E5 - C5 - - - | D6 - - - A5 - F#5 A5 | G5 - - - E5 - G5 C6 | "
                       "A5 - - F#5 - - D5 E5 | E5 - D5 - C5 - E5 . |";
    const std::string arpeggio = repeatBars("D4 A4 D5 F#5 A5 F#5 D5 A4 | C4 G4 C5 E5 G5 E5 C5 G4 |", 4);
    const std::string bass = repeatBars("D2 D2 . D2 A1 . D2 . | C2 C2 . C2 G1 . C2 . |", 4);
    const std::string drums = repeatBars("k k s . k . s k | k . k s k k s . |", 4);
    return makeSong(116.0f, lead, arpeggio, bass, drums, 0.11f, 3);
}

// The Frozen Second: E minor with added ninths and open chords that never
// resolve; long held notes, a high icy arpeggio and almost no drums.
Song songEra7()
{
    const char* lead = "B5 - - - - - - - | E6 - - - D6 - B5 - | D6 - - - - - A5 - | "
                       "F#5 - - - - - . . | G5 - - - F#5 - - - | E5 - - - G5 - B5 - | "
                       "D6 - - - - - E6 - | F#6 - - - - - - . |";
    const std::string arpeggio = repeatBars("E5 G5 B5 F#6 B5 G5 E5 B4 | C5 E5 G5 B5 G5 E5 C5 G4 | "
                                            "G4 B4 D5 A5 D5 B4 G4 D4 | F#4 A4 D5 E5 D5 A4 F#4 A4 |", 2);
    const std::string bass = repeatBars("E2 - - - - - B1 - | C2 - - - - - G1 - | "
                                        "G1 - - - - - D2 - | F#1 - - - - - A1 - |", 2);
    const std::string drums = repeatBars("k . . . . . . . | . . . . h . . . |", 4);
    return makeSong(88.0f, lead, arpeggio, bass, drums, 0.14f, 2);
}

// The Citadel at the End of Time: B harmonic minor, a gothic march with an
// organ-like broken arpeggio and a sharp leading tone at every turn.
Song songEra8()
{
    const char* lead = "F#5 - - - B5 - - A5 | G5 - F#5 - E5 - - - | D5 - G5 - B5 - D6 - | "
                       "C#6 - - - A#5 - - - | B5 - D6 - F#6 - - E6 | D6 - C#6 - B5 - G5 - | "
                       "A5 - B5 - D6 - - B5 | A#5 - - - C#6 - - . |";
    const std::string arpeggio = repeatBars("B4 F#4 D5 F#4 B4 F#4 D5 F#4 | B4 G4 E5 G4 B4 G4 E5 G4 | "
                                            "B4 G4 D5 G4 B4 G4 D5 G4 | A#4 F#4 C#5 F#4 A#4 F#4 E5 F#4 |", 2);
    const std::string bass = repeatBars("B1 - - - F#1 - B1 - | E2 - - - B1 - E2 - | "
                                        "G1 - - - D2 - G1 - | F#1 - - - C#2 - A#1 - |", 2);
    const std::string drums = repeatBars("k . h . s . h . |", 8);
    return makeSong(108.0f, lead, arpeggio, bass, drums, 0.15f, 0);
}

// The Pruning Grounds: A minor drifting to B flat and F minor, far from home;
// a slow, sparse lament with gaps in the arpeggio where things were cut away.
Song songEra9()
{
    const char* lead = "C6 - - - B5 - A5 - | A5 - - - - - F5 - | Ab5 - - - G5 - F5 - | "
                       "E5 - - - - - . . | A5 - - - E6 - - - | D6 - - - C6 - Bb5 - | "
                       "C6 - - - Ab5 - - - | G#5 - - - B5 - - . |";
    const std::string arpeggio = repeatBars("A4 E5 B5 . C6 . B5 E5 | Bb4 F5 A5 . D6 . A5 F5 | "
                                            "F4 C5 Ab5 . F5 . Ab5 C5 | E4 B4 G#5 . E5 . D5 B4 |", 2);
    const std::string bass = repeatBars("A1 - - - - - E1 - | Bb1 - - - - - F1 - | "
                                        "F1 - - - - - C2 - | E1 - - - - - B1 - |", 2);
    const std::string drums = repeatBars("k . . . . . . . |", 8);
    return makeSong(80.0f, lead, arpeggio, bass, drums, 0.16f, 2);
}

// The guardians: E phrygian, one relentless bar of arpeggio and bass under a
// four-bar riff that leans on the flat second.
Song songMiniboss()
{
    const char* lead = "E5 . E5 G5 . E5 A5 G5 | F5 - E5 - D5 - B4 - | E5 . E5 G5 . B5 C6 B5 | "
                       "Bb5 - A5 - G5 - F5 - |";
    const std::string arpeggio = repeatBars("E4 B4 E5 B4 G4 B4 F5 B4 |", 4);
    const std::string bass = repeatBars("E1 E1 E2 E1 D2 E1 G1 F1 |", 4);
    const std::string drums = repeatBars("k h s h k k s h |", 4);
    return makeSong(158.0f, lead, arpeggio, bass, drums, 0.15f, 0);
}

// The chapter bosses: G minor at full drive, i - VI - iv - V, the melody climbing
// to G6 in the second half.
Song songBoss()
{
    const char* lead = "G5 - Bb5 - D6 - C6 Bb5 | C6 - Bb5 - G5 - Eb5 F5 | G5 - - - Eb6 - D6 C6 | "
                       "D6 - - - A5 - F#5 - | G5 . G5 Bb5 D6 - G6 - | F6 - Eb6 - D6 - Bb5 - | "
                       "C6 - Eb6 - G6 - F6 Eb6 | D6 - C6 - A5 - F#5 . |";
    const std::string arpeggio = repeatBars("G4 Bb4 D5 G5 G4 Bb4 D5 G5 | G4 Bb4 Eb5 G5 G4 Bb4 Eb5 G5 | "
                                            "G4 C5 Eb5 G5 G4 C5 Eb5 G5 | F#4 A4 D5 F#5 F#4 A4 D5 A5 |", 2);
    const std::string bass = repeatBars("G1 G1 D2 G1 Bb1 G1 D2 F2 | Eb2 Eb2 Bb1 Eb2 G1 Eb2 Bb1 Eb2 | "
                                        "C2 C2 G1 C2 Eb2 C2 G1 C2 | D2 D2 A1 D2 F#1 D2 A1 C2 |", 2);
    const std::string drums = repeatBars("k h s h k k s h | k h s k k h s s |", 4);
    return makeSong(166.0f, lead, arpeggio, bass, drums, 0.15f, 0);
}

// The last boss: E minor torn by tritones, chords a semitone apart (E minor, F,
// D, B) and a falling arpeggio; the saw lead never rests.
Song songNull()
{
    const char* lead = "E5 - G5 - Bb5 - B5 - | C6 - A5 - F5 - E5 - | D5 - F#5 - A5 - C6 - | "
                       "D#6 - - - B5 - F#5 - | E6 - - - Bb5 - B5 - | C6 - F6 - E6 - C6 - | "
                       "D6 - A5 - F#5 - D5 - | D#5 - F#5 - A5 - C6 B5 |";
    const std::string arpeggio = repeatBars("G5 E5 B4 E4 G5 E5 Bb4 E4 | A5 F5 C5 F4 A5 F5 B4 F4 | "
                                            "F#5 D5 A4 D4 F#5 D5 Ab4 D4 | D#5 B4 F#4 B3 D#5 A4 F4 B3 |", 2);
    const std::string bass = repeatBars("E1 E1 B1 E1 E1 E1 Bb1 E1 | F1 F1 C2 F1 F1 F1 B1 F1 | "
                                        "D2 D2 A1 D2 D2 D2 Ab1 D2 | B1 B1 F#1 B1 B1 B1 F1 B1 |", 2);
    const std::string drums = repeatBars("k h s k k h s h | k k s k k h s s |", 4);
    return makeSong(174.0f, lead, arpeggio, bass, drums, 0.15f, 3);
}

// The special stage: E major with the flat sixth and seventh (E, C, D, B), fast
// and sparkling high in the sixth octave.
Song songSpecial()
{
    const char* lead = "B5 - E6 - G#6 - F#6 E6 | G6 - E6 - C6 - E6 G6 | F#6 - D6 - A5 - D6 F#6 | "
                       "D#6 - - - B5 - - - | E6 - B5 - E6 - G#6 B6 | G6 - - - E6 - C6 - | "
                       "D6 - F#6 - A6 - F#6 A6 | B6 - - - A6 - F#6 D#6 |";
    const std::string arpeggio = repeatBars("E4 G#4 B4 E5 G#5 E5 B4 G#4 | E4 G4 C5 E5 G5 E5 C5 G4 | "
                                            "F#4 A4 D5 F#5 A5 F#5 D5 A4 | D#4 F#4 B4 D#5 F#5 D#5 B4 A4 |", 2);
    const std::string bass = repeatBars("E1 E2 . E1 E2 . B1 E2 | C2 C3 . C2 C3 . G1 C3 | "
                                        "D2 D3 . D2 D3 . A1 D3 | B1 B2 . B1 B2 . F#1 A1 |", 2);
    const std::string drums = repeatBars("k h s h k h s h | k h s h k k s s |", 4);
    return makeSong(178.0f, lead, arpeggio, bass, drums, 0.13f, 0);
}

// Credits and epilogue: a slow F major song without drums, I - iii - IV - V,
// with gentle broken chords and a long-breathed melody.
Song songWords()
{
    const char* lead = "A5 - - - G5 - F5 - | E5 - - - - - C5 - | D5 - - - F5 - Bb5 - | "
                       "A5 - - - G5 - - - | C6 - - - A5 - F5 - | G5 - - - E5 - - - | "
                       "D5 - F5 - Bb5 - A5 G5 | E5 - - - - - . . |";
    const std::string arpeggio = repeatBars("F3 C4 F4 A4 C5 A4 F4 C4 | A3 E4 A4 C5 E5 C5 A4 E4 | "
                                            "Bb3 F4 Bb4 D5 F5 D5 Bb4 F4 | C4 G4 C5 E5 G5 E5 C5 G4 |", 2);
    const std::string bass = repeatBars("F1 - - - C2 - - - | A1 - - - E2 - - - | "
                                        "Bb1 - - - F2 - - - | C2 - - - G1 - - - |", 2);
    const std::string drums = repeatBars(". . . . . . . . |", 8);
    return makeSong(74.0f, lead, arpeggio, bass, drums, 0.16f, 2);
}

auto eraSongGenerator(int era) -> Song (*)()
{
    static Song (*const generators[10])() = {songEra0, songEra1, songEra2, songEra3, songEra4,
                                             songEra5, songEra6, songEra7, songEra8, songEra9};
    if (era < 0 || era >= 10)
        return nullptr;
    return generators[era];
}
