// Music tracks: each plays music/<name>.ogg when that file opens, else its
// built-in song rendered once; one track plays at a time, looping.
#pragma once

#include "audio/song.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct MusicTrack
{
    std::string path;                // "music/<name>.ogg", relative to the working folder
    std::function<Song()> song;      // generator of the built-in song
    sf::Music music;                 // the streamed file, used when streamed is set
    bool streamed = false;           // the Ogg file opened and is used
    bool prepared = false;           // prepare() has run
    sf::SoundBuffer buffer;          // the rendered built-in song
    std::optional<sf::Sound> sound;  // looping sound on buffer, after a good render
    std::future<std::vector<std::int16_t>> rendering;  // the song being synthesised on a worker thread
    bool waiting = false;            // switched to before its song was ready: starts when it is
    float waitingVolume = 0.0f;      // 0..100, the volume it starts at then

    // Readies the track once: opens the Ogg file, else renders the song (or
    // takes the samples of a background render, waiting for them if need be).
    void prepare();
    // Starts synthesising the built-in song on a worker thread, so the main
    // thread can draw meanwhile. Does nothing once prepared or started, or
    // when an Ogg file stands in for the song.
    void renderInBackground();
    // Whether prepare() would return without waiting for a worker thread.
    bool ready() const;
};

// The registered tracks by name. Tracks hold SFML sources and never move.
using MusicTracks = std::map<std::string, std::unique_ptr<MusicTrack>>;

// Registers a track under name, replacing any track of that name.
void addTrack(MusicTracks& tracks, const std::string& name, std::function<Song()> song);

// Registers the game's 16 tracks: "title", verse0..verse9 with the song of each
// row of the era table, then "miniboss", "boss", "null", "words", "special".
void registerMusicTracks(MusicTracks& tracks);

// Switches the music to the named track at a volume 0..100. Nothing happens when
// audioOff is set (a scenario run without sound) or when name is already
// current; otherwise the current track stops, name becomes current and its
// track, if one is registered under that name, starts from the top. A track
// still being synthesised in the background starts later, through
// updateMusic, as soon as its song is ready.
void switchMusic(MusicTracks& tracks, std::string& currentMusic, const std::string& name, float volume,
                 bool audioOff);

// Once a frame: starts the current track if it was waiting for its song and
// the song is ready now.
void updateMusic(MusicTracks& tracks, const std::string& currentMusic);

// Sets the volume 0..100 of the track playing now (the settings screen).
void setMusicVolume(MusicTracks& tracks, const std::string& currentMusic, float volume);

// True while the named track is registered and sounding.
bool isMusicPlaying(const MusicTracks& tracks, const std::string& name);
