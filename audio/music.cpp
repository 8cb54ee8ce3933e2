// Music tracks: registration of the 16 tracks, lazy preparation (Ogg file or
// synthesised song) and the switch between them. The songs live in songs.cpp.
#include "audio/music.hpp"

#include "audio/songs.hpp"
#include "audio/synth.hpp"
#include "core/sfml_compat.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace
{
// Returns null for an unregistered name. The map keeps ownership, so the pointer lasts until the
// track is replaced or removed. A const map still hands out a modifiable track.
MusicTrack* findTrack(const MusicTracks& tracks, const std::string& name)
{
    const auto found = tracks.find(name);
    return found == tracks.end() ? nullptr : found->second.get();
}

void stopTrack(MusicTrack& track)
{
    // Cancels a pending start. Left set, the flag would make updateMusic() start the track a
    // second time after a later switch back had already started it. A background render itself
    // keeps running and its result stays available.
    track.waiting = false;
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
    // With an error code, a failing file system query counts as a missing file instead of
    // throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

std::vector<std::int16_t> renderGenerated(const std::function<Song()>& song)
{
    // Calling an empty std::function would throw, so a track without a generator renders a default
    // Song instead.
    return song ? renderSong(song()) : renderSong(Song{});
}

void startTrack(MusicTrack& track, float volume)
{
    // Must come first, as it decides between the streamed file and the rendered sound. If it
    // leaves neither, nothing plays.
    track.prepare();
    volume = clampVolume(volume);
    if (track.streamed)
    {
        track.music.setVolume(volume);
        track.music.play();
    }
    else if (track.sound)
    {
        track.sound->setVolume(volume);
        track.sound->play();
    }
}
}  // namespace

void MusicTrack::prepare()
{
    if (prepared)
        return;
    // Set before the work, so a failed load is not tried again and the track simply stays silent.
    prepared = true;

    // A background render already chose the song over the file.
    std::vector<std::int16_t> samples;
    if (rendering.valid())
    {
        // Blocks until the worker is done and leaves the future invalid; ready() then relies on
        // the prepared flag.
        samples = rendering.get();
    }
    else
    {
        // A missing, empty or unreadable file falls back to the built-in song.
        if (fileExists(path) && music.openFromFile(path))
        {
            streamed = true;
            compat::setLooping(music, true);
            return;
        }
        samples = renderGenerated(song);
    }
    if (!compat::loadMonoSamples(buffer, samples.data(), samples.size(), audioSampleRate))
        return;
    // The sound refers to this track's own buffer, so the buffer has to outlive it and the track
    // must stay at its address.
    sound.emplace(buffer);
    compat::setLooping(*sound, true);
}

void MusicTrack::renderInBackground()
{
    // Only the file's existence is checked here. A file that exists but does not open makes
    // prepare() render the song on the calling thread.
    if (prepared || rendering.valid() || fileExists(path))
        return;
    // The worker gets its own copy of the generator and touches nothing else.
    rendering = std::async(std::launch::async, [generator = song] { return renderGenerated(generator); });
}

bool MusicTrack::ready() const
{
    // The valid() test guards wait_for(), which needs a valid future. The render is launched with
    // std::launch::async because a deferred task would never report ready here. A track with no
    // render started also counts as ready, although prepare() may then take a while.
    return prepared || !rendering.valid() ||
           rendering.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void addTrack(MusicTracks& tracks, const std::string& name, std::function<Song()> song)
{
    auto track = std::make_unique<MusicTrack>();
    track->path = "music/" + name + ".ogg";
    track->song = std::move(song);
    // Replacing a track destroys the old one, which waits for its worker if a render is still
    // running.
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
    // Asking for the current track again neither restarts it nor changes its volume.
    if (audioOff || name == currentMusic)
        return;
    if (MusicTrack* playing = findTrack(tracks, currentMusic))
        stopTrack(*playing);
    // Changed only after the old track has been looked up by this name and stopped.
    currentMusic = name;

    // An unknown name leaves silence, and stays current.
    MusicTrack* track = findTrack(tracks, name);
    if (track == nullptr)
        return;
    if (!track->ready())
    {
        // The main thread does not wait for the worker; updateMusic() makes the start later with
        // the volume kept here.
        track->waiting = true;
        track->waitingVolume = volume;
        return;
    }
    startTrack(*track, volume);
}

void updateMusic(MusicTracks& tracks, const std::string& currentMusic)
{
    MusicTrack* track = findTrack(tracks, currentMusic);
    if (track == nullptr || !track->waiting || !track->ready())
        return;
    // Cleared before starting, so the track is started once and not again on the next frame.
    track->waiting = false;
    startTrack(*track, track->waitingVolume);
}

void setMusicVolume(MusicTracks& tracks, const std::string& currentMusic, float volume)
{
    MusicTrack* track = findTrack(tracks, currentMusic);
    if (track == nullptr)
        return;
    volume = clampVolume(volume);
    // Also stored for a track still waiting, so that it starts at the newest volume rather than
    // the one given at the switch.
    track->waitingVolume = volume;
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
        return track->music.getStatus() == sf::SoundSource::Status::Playing;
    // A track that is waiting for its render, or whose samples failed to load, has no sound yet
    // and counts as not playing.
    return track->sound && track->sound->getStatus() == sf::SoundSource::Status::Playing;
}
