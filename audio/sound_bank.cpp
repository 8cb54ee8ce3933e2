// Loads the synthesised effects into SFML sound buffers and plays them on three
// round-robin voices per slot. The samples themselves come from effects.cpp.
#include "audio/sound_bank.hpp"

#include "core/sfml_compat.hpp"

#include <SFML/System/Err.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

// The first audio object opens the device (SFML 2.5: any buffer; SFML 3: the
// first sound); when that fails the library says so on its error stream (SFML
// 3 falls back to a silent device and says that). Anything said while a probe
// sound lives therefore means no device.
bool audioDeviceOpens()
{
    std::ostringstream complaints;
    std::streambuf* const previous = sf::err().rdbuf(complaints.rdbuf());
    {
        const sf::SoundBuffer buffer;
        const sf::Sound probe(buffer);
    }
    sf::err().rdbuf(previous);
    return complaints.str().empty();
}

void synthEffect(SoundEffect& effect, const std::vector<ToneSegment>& segments)
{
    effect.voices.clear();
    const std::vector<std::int16_t> samples = renderEffect(segments);
    if (!compat::loadMonoSamples(effect.buffer, samples.data(), samples.size(), 44100))
        return;
    effect.voices.assign(soundVoiceCount, sf::Sound(effect.buffer));
}

void buildSoundEffects(SoundBank& bank)
{
    for (int slot = 0; slot < soundEffectCount; ++slot)
        synthEffect(bank.effects[slot], soundEffectSegments(slot));
}

void playBankSound(SoundBank* bank, int slot, float pitch, float volume)
{
    if (bank == nullptr || slot < 0 || slot >= soundEffectCount)
        return;
    SoundEffect& effect = bank->effects[slot];
    if (effect.voices.empty() || !(volume > 0.0f))
        return;
    if (!(pitch > 0.0f && pitch <= maxSoundPitch))
        return;

    sf::Sound& voice = effect.voices[effect.next % effect.voices.size()];
    effect.next += 1;
    voice.setVolume(std::min(volume, 100.0f));
    voice.setPitch(pitch);
    // Playing a source that still sounds restarts it from the beginning.
    voice.play();
}
