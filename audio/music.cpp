// Music tracks: registration of the 16 tracks, lazy preparation (Ogg file or
// synthesised song) and the switch between them. The songs live in songs.cpp.
#include "audio/music.hpp"

#include "audio/songs.hpp"
#include "audio/synth.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
MusicTrack* findTrack(const MusicTracks& tracks, const std::string& name)
{
    const auto found = tracks.find(name);
    return found == tracks.end() ? nullptr : found->second.get();
}

void stopTrack(MusicTrack& track)
{
    if (track.streamed)
        track.music.stop();
    else if (track.sound)
        track.sound->stop();
}

// A volume on SFML's 0..100 scale; anything that is not a number is silence.
float clampVolume(float volume)
{
    return volume > 0.0f ? std::min(volume, 100.0f) : 0.0f;
}

bool fileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}
}  // namespace

void MusicTrack::prepare()
{
    if (prepared)
        return;
    prepared = true;

    // A missing, empty or unreadable file falls back to the built-in song.
    if (fileExists(path) && music.openFromFile(path))
    {
        streamed = true;
        music.setLoop(true);
        return;
    }
    const std::vector<std::int16_t> samples = song ? renderSong(song()) : renderSong(Song{});
    if (!buffer.loadFromSamples(samples.data(), samples.size(), 1, audioSampleRate))
        return;
    sound.emplace(buffer);
    sound->setLoop(true);
}

void addTrack(MusicTracks& tracks, const std::string& name, std::function<Song()> song)
{
    auto track = std::make_unique<MusicTrack>();
    track->path = "music/" + name + ".ogg";
    track->song = std::move(song);
    tracks[name] = std::move(track);
}

void registerMusicTracks(MusicTracks& tracks)
{
    addTrack(tracks, "title", songTitle);
    for (const Era& era : eraTable())
        addTrack(tracks, "verse" + std::to_string(era.index), era.song);
    addTrack(tracks, "miniboss", songMiniboss);
    addTrack(tracks, "boss", songBoss);
    addTrack(tracks, "null", songNull);
    addTrack(tracks, "words", songWords);
    addTrack(tracks, "special", songSpecial);
}

void switchMusic(MusicTracks& tracks, std::string& currentMusic, const std::string& name, float volume,
                 bool audioOff)
{
    if (audioOff || name == currentMusic)
        return;
    if (MusicTrack* playing = findTrack(tracks, currentMusic))
        stopTrack(*playing);
    currentMusic = name;

    // An unknown name leaves silence, and stays current.
    MusicTrack* track = findTrack(tracks, name);
    if (track == nullptr)
        return;
    track->prepare();
    volume = clampVolume(volume);
    if (track->streamed)
    {
        track->music.setVolume(volume);
        track->music.play();
    }
    else if (track->sound)
    {
        track->sound->setVolume(volume);
        track->sound->play();
    }
}

void setMusicVolume(MusicTracks& tracks, const std::string& currentMusic, float volume)
{
    MusicTrack* track = findTrack(tracks, currentMusic);
    if (track == nullptr)
        return;
    volume = clampVolume(volume);
    if (track->streamed)
        track->music.setVolume(volume);
    else if (track->sound)
        track->sound->setVolume(volume);
}

bool isMusicPlaying(const MusicTracks& tracks, const std::string& name)
{
    const MusicTrack* track = findTrack(tracks, name);
    if (track == nullptr)
        return false;
    if (track->streamed)
        return track->music.getStatus() == sf::SoundSource::Playing;
    return track->sound && track->sound->getStatus() == sf::SoundSource::Playing;
}
