// The game's two doors into audio: music by track name and sound effects by
// name. A plain scenario run has neither; the calls then do nothing.
#include "core/game.hpp"

#include "audio/music.hpp"
#include "audio/sound_bank.hpp"

void ZentTimewheel::registerMusic()
{
    registerMusicTracks(music);
}

void ZentTimewheel::playMusic(const std::string& name)
{
    // No scenario run plays music, even with its preview window open.
    switchMusic(music, currentMusic, name, static_cast<float>(settings.musicVolume), scenarioMode);
}

// Every slot of the bank has a name and every name a slot.
static_assert(static_cast<int>(Sfx::Bell) + 1 == soundEffectCount);

void ZentTimewheel::playSound(Sfx sound, float pitch)
{
    playBankSound(sounds.get(), static_cast<int>(sound), pitch, static_cast<float>(settings.soundVolume));
}

void ZentTimewheel::applyMusicVolume()
{
    setMusicVolume(music, currentMusic, static_cast<float>(settings.musicVolume));
}
