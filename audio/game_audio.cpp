// The game's two doors into audio: music by track name and sound effects by
// slot. Until the sound bank exists these only remember the track asked for.
#include "core/game.hpp"

void ZentTimewheel::playMusic(const std::string& name)
{
    // A plain scenario run has no audio at all.
    if (scenarioMode && !previewWindow)
        return;
    if (name == currentMusic)
        return;
    currentMusic = name;
}

void ZentTimewheel::playSound(int slot, float pitch)
{
    (void)slot;
    (void)pitch;
}

void ZentTimewheel::applyMusicVolume()
{
}
