// A song in the game's note notation: four voices and a tempo, rendered by the
// synthesiser into one loop of samples.
#pragma once

#include <string>
#include <vector>

struct Track
{
    int wave = 0;          // 0 pulse 25 %, 1 square, 2 triangle, 3 saw, 4 drum kit
    float volume = 0.0f;   // gain of the voice
    std::string notes;     // the voice in the note notation
    bool vibrato = false;  // notes get a vibrato after their first 0.15 s
};

struct Song
{
    float bpm = 120.0f;         // beats per minute; one token is an eighth note
    std::vector<Track> tracks;  // rendered in list order: lead, arpeggio, bass, drums
    float echo = 0.0f;          // gain of the single echo tap; 0 or less means none
};
