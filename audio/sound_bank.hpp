// The sound bank: the 24 synthesised effects loaded into SFML, three voices
// each, and the one call the whole game plays them through.
#pragma once

#include "audio/effects.hpp"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <array>
#include <cstdint>
#include <vector>

// Voices per effect: up to three copies of one effect sound at once.
constexpr int soundVoiceCount = 3;

// Highest pitch factor a sound may be played at (three octaves up).
constexpr float maxSoundPitch = 8.0f;

// One slot of the bank. The voices point at the buffer, so a slot never moves.
struct SoundEffect
{
    sf::SoundBuffer buffer;          // the effect's samples
    std::vector<sf::Sound> voices;   // three after a good synthesis, else none
    std::uint64_t next = 0;          // plays so far; picks the next voice round robin
};

struct SoundBank
{
    std::array<SoundEffect, soundEffectCount> effects;  // slots 0..23

    SoundBank() = default;
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;
};

// Renders the segments into the slot's buffer and, when the buffer takes the
// samples, gives the slot its three voices; otherwise the slot stays silent.
void synthEffect(SoundEffect& effect, const std::vector<ToneSegment>& segments);

// True when the audio library can open a sound device. The probe keeps the
// library's complaints off stderr; without a device the game creates no
// sound bank and no music, so nothing further reaches the library.
bool audioDeviceOpens();

// Synthesises all 24 effects of the table into their slots.
void buildSoundEffects(SoundBank& bank);

// Plays slot 0..23 at a pitch factor (1 as synthesised, 2 an octave up) and a
// volume 0..100 on the slot's next voice, restarting it if it still sounds.
// Does nothing without a bank, for a slot without voices or out of range, for a
// pitch outside (0, 8] and at volume 0 or less; the round-robin counter then stays.
void playBankSound(SoundBank* bank, int slot, float pitch, float volume);
