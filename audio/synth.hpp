// The song notation and the synthesiser that renders a Song into one loop of
// 16-bit mono samples. Pure code: no sound device is touched here.
#pragma once

#include "audio/song.hpp"

#include <cstdint>
#include <string>
#include <vector>

// Sample rate of every rendered song and sound effect, in hertz.
constexpr int audioSampleRate = 44100;

// n copies of bars, each followed by one blank ("" for n <= 0).
std::string repeatBars(const std::string& bars, int n);

// A song with echo 0.25 and the four voices in order: lead (leadWave, leadVolume,
// vibrato), arpeggio (square, 0.05), bass (triangle, 0.36), drums (kit, 0.42).
Song makeSong(float bpm, const std::string& lead, const std::string& arpeggio, const std::string& bass,
              const std::string& drums, float leadVolume, int leadWave);

// The steps of a voice: its tokens split at white space, bar lines dropped.
std::vector<std::string> readNoteTokens(const std::string& notes);

// The pitch of a note token in hertz ("A4" is 440); 0 for any token that is not
// a note (rests, holds, drum letters, a letter without an octave).
double noteFrequency(const std::string& token);

// Samples in one step (an eighth note) at this tempo, as the song is rendered.
std::uint32_t stepSamples(float bpm);

// One loop of the song: 44100 Hz mono, at least one sample, within +-30000.
std::vector<std::int16_t> renderSong(const Song& song);
