// The sound bank and the music tracks on SFML with OpenAL's null device: voices,
// the round robin, the music switch rules and the Ogg fallback.
#include "audio/music.hpp"
#include "core/sfml_compat.hpp"
#include "audio/songs.hpp"
#include "audio/sound_bank.hpp"
#include "audio/synth.hpp"
#include "temp_folder.hpp"

#include <SFML/Audio/OutputSoundFile.hpp>
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

namespace
{
// Every test here opens OpenAL on its null device, before any audio object exists.
class AudioDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
    }

    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder.path / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    TempFolder folder{"zenttw-audio"};
};

// A short song (one second) so the music tests render quickly.
Song shortSong()
{
    return makeSong(240.0f, "A4 - C5 - E5 - A5 -", "", "A1 - - - E2 - - -", "k . s . k . s .", 0.15f, 0);
}

sf::Sound& trackSound(MusicTracks& tracks, const std::string& name)
{
    return *tracks.at(name)->sound;
}
}  // namespace

TEST_F(AudioDevice, SoundBankGivesEverySlotThreeVoices)
{
    SoundBank bank;
    for (const SoundEffect& effect : bank.effects)
    {
        EXPECT_TRUE(effect.voices.empty());
        EXPECT_EQ(effect.next, 0u);
    }
    buildSoundEffects(bank);
    for (int slot = 0; slot < soundEffectCount; ++slot)
    {
        const SoundEffect& effect = bank.effects[slot];
        ASSERT_EQ(effect.voices.size(), 3u) << slot;
        EXPECT_EQ(effect.buffer.getSampleCount(), effectSampleCount(soundEffectSegments(slot))) << slot;
        EXPECT_EQ(effect.buffer.getSampleRate(), 44100u);
        EXPECT_EQ(effect.buffer.getChannelCount(), 1u);
        for (const sf::Sound& voice : effect.voices)
            EXPECT_EQ(compat::bufferOf(voice), &effect.buffer);
    }
}

// The device probe finds OpenAL's null device, and leaves the library's error
// stream where it was. SFML 3 plays through miniaudio, which has no null
// device to choose: on a machine without sound it falls back to silence and
// the probe rightly says no, so there the test only checks the stream.
TEST_F(AudioDevice, ProbeFindsTheDevice)
{
    std::streambuf* const before = sf::err().rdbuf();
    const bool opens = audioDeviceOpens();
    EXPECT_EQ(sf::err().rdbuf(), before);
#if ZENT_SFML3
    if (!opens)
        GTEST_SKIP() << "no playback device on this machine";
#endif
    EXPECT_TRUE(opens);
}

TEST_F(AudioDevice, PlaySoundRoundRobinAndQuietCases)
{
    playBankSound(nullptr, 3, 1.0f, 100.0f);  // a plain scenario run: no bank, no crash

    SoundBank bank;
    playBankSound(&bank, 3, 1.0f, 100.0f);  // a slot without voices
    EXPECT_EQ(bank.effects[3].next, 0u);

    buildSoundEffects(bank);
    SoundEffect& effect = bank.effects[11];
    const float quietCases[][2] = {{1.0f, 0.0f}, {1.0f, -5.0f}, {0.0f, 80.0f}, {-1.0f, 80.0f},
                                   {NAN, 80.0f}, {100.0f, 80.0f}, {1.0f, NAN}};
    for (const auto& quiet : quietCases)
        playBankSound(&bank, 11, quiet[0], quiet[1]);
    playBankSound(&bank, -1, 1.0f, 80.0f);
    playBankSound(&bank, soundEffectCount, 1.0f, 80.0f);
    EXPECT_EQ(effect.next, 0u);
    for (const sf::Sound& voice : effect.voices)
        EXPECT_EQ(voice.getStatus(), sf::SoundSource::Status::Stopped);

    // Voices 0, 1, 2, then 0 again with its new pitch.
    const float pitches[4] = {1.0f, 1.1f, 1.2f, 1.5f};
    for (float pitch : pitches)
        playBankSound(&bank, 11, pitch, 250.0f);
    EXPECT_EQ(effect.next, 4u);
    EXPECT_FLOAT_EQ(effect.voices[0].getPitch(), 1.5f);
    EXPECT_FLOAT_EQ(effect.voices[1].getPitch(), 1.1f);
    EXPECT_FLOAT_EQ(effect.voices[2].getPitch(), 1.2f);
    EXPECT_FLOAT_EQ(effect.voices[0].getVolume(), 100.0f);
    for (const sf::Sound& voice : effect.voices)
        EXPECT_EQ(voice.getStatus(), sf::SoundSource::Status::Playing);
}

TEST_F(AudioDevice, RegistersTheSixteenTracks)
{
    MusicTracks tracks;
    registerMusicTracks(tracks);
    ASSERT_EQ(tracks.size(), 16u);
    for (const char* name : {"title", "verse0", "verse4", "verse9", "miniboss", "boss", "null", "words",
                             "special"})
    {
        ASSERT_TRUE(tracks.count(name)) << name;
        const MusicTrack& track = *tracks.at(name);
        EXPECT_EQ(track.path, std::string("music/") + name + ".ogg");
        EXPECT_FALSE(track.prepared);
        EXPECT_FALSE(track.streamed);
        EXPECT_FALSE(track.sound.has_value());
    }
    EXPECT_EQ(tracks.at("verse7")->song().bpm, 88.0f);
}

TEST_F(AudioDevice, SameTrackKeepsPlayingAndUnknownNamesSilence)
{
    MusicTracks tracks;
    addTrack(tracks, "title", shortSong);
    addTrack(tracks, "boss", shortSong);
    tracks.at("title")->path = (folder.path / "title.ogg").string();
    tracks.at("boss")->path = (folder.path / "boss.ogg").string();
    std::string current;

    switchMusic(tracks, current, "title", 70.0f, false);
    EXPECT_EQ(current, "title");
    ASSERT_TRUE(isMusicPlaying(tracks, "title"));
    EXPECT_FLOAT_EQ(trackSound(tracks, "title").getVolume(), 70.0f);
    EXPECT_TRUE(compat::isLooping(trackSound(tracks, "title")));

    // Playing the current track again does not restart it.
    trackSound(tracks, "title").setPlayingOffset(sf::seconds(0.75f));
    switchMusic(tracks, current, "title", 30.0f, false);
    EXPECT_GE(trackSound(tracks, "title").getPlayingOffset().asSeconds(), 0.74f);
    EXPECT_FLOAT_EQ(trackSound(tracks, "title").getVolume(), 70.0f);

    // An unknown name stops the music and becomes current.
    switchMusic(tracks, current, "nothing", 70.0f, false);
    EXPECT_EQ(current, "nothing");
    EXPECT_FALSE(isMusicPlaying(tracks, "title"));

    // Back to the title: it starts again from the top.
    switchMusic(tracks, current, "title", 70.0f, false);
    EXPECT_TRUE(isMusicPlaying(tracks, "title"));
    EXPECT_LT(trackSound(tracks, "title").getPlayingOffset().asSeconds(), 0.5f);

    // Switching stops the old track; volume 0 still starts the new one.
    switchMusic(tracks, current, "boss", 0.0f, false);
    EXPECT_EQ(current, "boss");
    EXPECT_FALSE(isMusicPlaying(tracks, "title"));
    EXPECT_TRUE(isMusicPlaying(tracks, "boss"));
    EXPECT_FLOAT_EQ(trackSound(tracks, "boss").getVolume(), 0.0f);
    setMusicVolume(tracks, current, 45.0f);
    EXPECT_FLOAT_EQ(trackSound(tracks, "boss").getVolume(), 45.0f);
}

TEST_F(AudioDevice, ScenarioRunPlaysNoMusic)
{
    MusicTracks tracks;
    addTrack(tracks, "title", shortSong);
    std::string current;
    switchMusic(tracks, current, "title", 100.0f, true);
    EXPECT_EQ(current, "");
    EXPECT_FALSE(tracks.at("title")->prepared);

    current = "boss";
    switchMusic(tracks, current, "title", 100.0f, true);
    EXPECT_EQ(current, "boss");
}

TEST_F(AudioDevice, BadOggFilesFallBackToTheSong)
{
    const std::string badFiles[][2] = {
        {"missing.ogg", ""},
        {"empty.ogg", "-"},
        {"corrupt.ogg", "OggS\x00\x02 this is not a vorbis stream at all"},
        {"text.ogg", "just some text that happens to end in .ogg"},
    };
    for (const auto& bad : badFiles)
    {
        std::string path = (folder.path / bad[0]).string();
        if (bad[1] == "-")
            path = writeFile(bad[0], "");
        else if (!bad[1].empty())
            path = writeFile(bad[0], bad[1]);
        MusicTrack track;
        track.path = path;
        track.song = shortSong;
        track.prepare();
        EXPECT_TRUE(track.prepared) << bad[0];
        EXPECT_FALSE(track.streamed) << bad[0];
        ASSERT_TRUE(track.sound.has_value()) << bad[0];
        EXPECT_EQ(track.buffer.getSampleCount(), renderSong(shortSong()).size()) << bad[0];
    }
}

TEST_F(AudioDevice, GoodOggFileIsStreamed)
{
    const std::string path = (folder.path / "boss.ogg").string();
    {
        const std::vector<std::int16_t> samples = renderSong(shortSong());
        sf::OutputSoundFile file;
        ASSERT_TRUE(compat::openMonoSoundFile(file, path, 44100));
        file.write(samples.data(), samples.size());
    }
    MusicTracks tracks;
    addTrack(tracks, "boss", songBoss);
    tracks.at("boss")->path = path;
    std::string current;
    switchMusic(tracks, current, "boss", 60.0f, false);
    const MusicTrack& track = *tracks.at("boss");
    EXPECT_TRUE(track.streamed);
    EXPECT_FALSE(track.sound.has_value());  // the built-in song was never rendered
    EXPECT_TRUE(compat::isLooping(track.music));
    EXPECT_FLOAT_EQ(track.music.getVolume(), 60.0f);
    EXPECT_TRUE(isMusicPlaying(tracks, "boss"));

    // Once prepared, the track keeps its source even if the file goes away.
    switchMusic(tracks, current, "", 60.0f, false);
    std::filesystem::remove(path);
    switchMusic(tracks, current, "boss", 60.0f, false);
    EXPECT_TRUE(track.streamed);
}

// A song synthesised on a worker thread: the switch does not wait for it, the
// track starts on the first update after the song is ready, at the volume set
// meanwhile, and only while it is still the current track.
TEST_F(AudioDevice, BackgroundSongStartsWhenReadyAndOnlyWhileCurrent)
{
    MusicTracks tracks;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    addTrack(tracks, "title", [released] {
        released.wait();
        return shortSong();
    });
    addTrack(tracks, "boss", shortSong);
    tracks.at("title")->path = (folder.path / "title.ogg").string();
    tracks.at("boss")->path = (folder.path / "boss.ogg").string();
    std::string current;

    tracks.at("title")->renderInBackground();
    switchMusic(tracks, current, "title", 70.0f, false);
    EXPECT_EQ(current, "title");
    EXPECT_FALSE(tracks.at("title")->prepared);
    updateMusic(tracks, current);
    EXPECT_FALSE(isMusicPlaying(tracks, "title"));
    setMusicVolume(tracks, current, 40.0f);

    release.set_value();
    tracks.at("title")->rendering.wait();
    updateMusic(tracks, current);
    ASSERT_TRUE(isMusicPlaying(tracks, "title"));
    EXPECT_FLOAT_EQ(trackSound(tracks, "title").getVolume(), 40.0f);
    EXPECT_TRUE(compat::isLooping(trackSound(tracks, "title")));
    EXPECT_EQ(tracks.at("title")->buffer.getSampleCount(), renderSong(shortSong()).size());
}

TEST_F(AudioDevice, BackgroundSongLeftBehindStaysSilentUntilChosenAgain)
{
    MusicTracks tracks;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    addTrack(tracks, "title", [released] {
        released.wait();
        return shortSong();
    });
    addTrack(tracks, "boss", shortSong);
    tracks.at("title")->path = (folder.path / "title.ogg").string();
    tracks.at("boss")->path = (folder.path / "boss.ogg").string();
    std::string current;

    tracks.at("title")->renderInBackground();
    switchMusic(tracks, current, "title", 70.0f, false);
    switchMusic(tracks, current, "boss", 70.0f, false);
    EXPECT_TRUE(isMusicPlaying(tracks, "boss"));
    release.set_value();
    tracks.at("title")->rendering.wait();
    updateMusic(tracks, current);
    EXPECT_FALSE(isMusicPlaying(tracks, "title"));
    EXPECT_TRUE(isMusicPlaying(tracks, "boss"));

    // Chosen again, the finished song plays at once from the worker's samples.
    switchMusic(tracks, current, "title", 70.0f, false);
    EXPECT_TRUE(isMusicPlaying(tracks, "title"));
    EXPECT_FALSE(isMusicPlaying(tracks, "boss"));
    EXPECT_EQ(tracks.at("title")->buffer.getSampleCount(), renderSong(shortSong()).size());
}
