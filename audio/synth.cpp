// The song notation (tokens, pitches, holds) and renderSong, which mixes the four
// voices, the drum kit and the echo into one seamless loop of samples.
#include "audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double sampleRate = audioSampleRate;
constexpr int drumWave = 4;

// The song's noise source: a 32-bit linear congruential generator, about -1..+1.
struct SongNoise
{
    std::uint32_t state = 12345;

    double draw()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 16) & 0x7FFF) / 16383.5 - 1.0;
    }
};

// A write position in the loop that wraps at its end, so sounds running past the
// last sample continue at the first one.
struct LoopCursor
{
    std::vector<float>& mix;  // the loop being mixed
    std::size_t index;        // current sample index, always < mix.size()

    void add(double value)
    {
        mix[index] += static_cast<float>(value);
        if (++index == mix.size())
            index = 0;
    }
};

int letterSemitone(char letter)
{
    static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    return semitones[letter - 'A'];
}

// The value of one melodic waveform at a phase in [0, 1).
double waveValue(int wave, double phase)
{
    switch (wave)
    {
    case 0:
        return phase < 0.25 ? 1.0 : -1.0;
    case 1:
        return phase < 0.5 ? 0.8 : -0.8;
    case 3:
        return (2.0 * phase - 1.0) * 0.8;
    default:
        return std::fabs(phase - 0.5) * 4.0 - 1.0;
    }
}

// One note of f hertz lasting samples, written from the cursor on.
void addNote(LoopCursor cursor, const Track& track, double frequency, std::size_t samples)
{
    const double duration = static_cast<double>(samples) / sampleRate;
    double phase = 0.0;
    for (std::size_t j = 0; j < samples; ++j)
    {
        const double t = static_cast<double>(j) / sampleRate;
        double hz = frequency;
        if (track.vibrato && t > 0.15)
            hz *= 1.0 + 0.006 * std::sin(twoPi * 5.5 * t);
        phase += hz / sampleRate;
        phase -= std::floor(phase);
        // 5 ms attack, 30 ms release and a linear fall to 60 % over the note.
        const double envelope = std::min(t / 0.005, 1.0) * std::min((duration - t) / 0.03, 1.0)
                                * (1.0 - 0.4 * t / duration);
        cursor.add(envelope * waveValue(track.wave, phase) * track.volume);
    }
}

void addKick(LoopCursor cursor, double volume)
{
    double phase = 0.0;
    for (int j = 0; j < 7056; ++j)
    {
        const double t = j / sampleRate;
        phase += (110.0 * std::exp(-32.0 * t) + 45.0) / sampleRate;
        cursor.add(std::sin(twoPi * phase) * std::exp(-16.0 * t) * volume);
    }
}

void addSnare(LoopCursor cursor, double volume, SongNoise& noise)
{
    double phase = 0.0;
    for (int j = 0; j < 5733; ++j)
    {
        const double t = j / sampleRate;
        phase += 0.00430839;
        const double body = 0.3 * std::sin(twoPi * phase) + 0.65 * noise.draw();
        cursor.add(body * std::exp(-22.0 * t) * volume);
    }
}

// Hi-hat and cymbal: noise with an exponential decay.
void addNoiseHit(LoopCursor cursor, double volume, SongNoise& noise, int samples, double gain,
                 double decay)
{
    for (int j = 0; j < samples; ++j)
    {
        const double t = j / sampleRate;
        cursor.add(gain * noise.draw() * std::exp(-decay * t) * volume);
    }
}

void addDrumHit(LoopCursor cursor, const std::string& token, double volume, SongNoise& noise)
{
    if (token == "k")
        addKick(cursor, volume);
    else if (token == "s")
        addSnare(cursor, volume, noise);
    else if (token == "h")
        addNoiseHit(cursor, volume, noise, 1764, 0.3, 90.0);
    else if (token == "c")
        addNoiseHit(cursor, volume, noise, 26460, 0.4, 5.0);
}

// Holds directly after the token at index, up to the end of the voice.
std::size_t countHolds(const std::vector<std::string>& tokens, std::size_t index)
{
    std::size_t holds = 0;
    while (index + 1 + holds < tokens.size() && tokens[index + 1 + holds] == "-")
        ++holds;
    return holds;
}

void addTrack(std::vector<float>& mix, const Track& track, std::uint32_t step, SongNoise& noise)
{
    const std::vector<std::string> tokens = readNoteTokens(track.notes);
    for (std::size_t w = 0; w < tokens.size(); ++w)
    {
        LoopCursor cursor{mix, (w * step) % mix.size()};
        if (track.wave == drumWave)
        {
            addDrumHit(cursor, tokens[w], track.volume, noise);
            continue;
        }
        const double frequency = noteFrequency(tokens[w]);
        if (frequency > 0.0)
            addNote(cursor, track, frequency, (1 + countHolds(tokens, w)) * step);
    }
}

// One echo tap one and a half steps later, fed from the dry mix only.
void addEcho(std::vector<float>& mix, float echo, std::uint32_t step)
{
    const std::vector<float> dry = mix;
    LoopCursor cursor{mix, (3 * static_cast<std::size_t>(step) / 2) % mix.size()};
    for (float sample : dry)
        cursor.add(static_cast<double>(sample) * echo);
}
}  // namespace

std::string repeatBars(const std::string& bars, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
    {
        out += bars;
        out += ' ';
    }
    return out;
}

Song makeSong(float bpm, const std::string& lead, const std::string& arpeggio, const std::string& bass,
              const std::string& drums, float leadVolume, int leadWave)
{
    Song song;
    song.bpm = bpm;
    song.echo = 0.25f;
    song.tracks = {
        Track{leadWave, leadVolume, lead, true},
        Track{1, 0.05f, arpeggio, false},
        Track{2, 0.36f, bass, false},
        Track{4, 0.42f, drums, false},
    };
    return song;
}

std::vector<std::string> readNoteTokens(const std::string& notes)
{
    std::vector<std::string> tokens;
    std::istringstream in(notes);
    std::string token;
    while (in >> token)
    {
        if (token != "|")
            tokens.push_back(token);
    }
    return tokens;
}

double noteFrequency(const std::string& token)
{
    if (token.empty() || token[0] < 'A' || token[0] > 'G')
        return 0.0;
    int semitone = letterSemitone(token[0]);
    std::size_t octaveAt = 1;
    if (token.size() > 1 && (token[1] == '#' || token[1] == 'b'))
    {
        semitone += token[1] == '#' ? 1 : -1;
        octaveAt = 2;
    }
    // The octave is one or two decimal digits; anything else is not a note.
    const std::size_t digits = token.size() - octaveAt;
    if (digits < 1 || digits > 2)
        return 0.0;
    int octave = 0;
    for (std::size_t i = octaveAt; i < token.size(); ++i)
    {
        if (token[i] < '0' || token[i] > '9')
            return 0.0;
        octave = octave * 10 + (token[i] - '0');
    }
    return 440.0 * std::pow(2.0, (12.0 * octave + semitone - 57.0) / 12.0);
}

std::uint32_t stepSamples(float bpm)
{
    // Single precision on purpose: the loop lengths of the songs are defined by it.
    const float samples = (60.0f / bpm) * 0.5f * static_cast<float>(audioSampleRate);
    if (!(samples >= 0.0f) || samples >= 4294967296.0f)
        return 0;
    return static_cast<std::uint32_t>(samples);
}

std::vector<std::int16_t> renderSong(const Song& song)
{
    const std::uint32_t step = stepSamples(song.bpm);
    std::size_t longest = 0;
    for (const Track& track : song.tracks)
        longest = std::max(longest, readNoteTokens(track.notes).size());
    std::vector<float> mix(std::max<std::size_t>(1, step * longest), 0.0f);

    SongNoise noise;
    for (const Track& track : song.tracks)
        addTrack(mix, track, step, noise);
    if (song.echo > 0.0f)
        addEcho(mix, song.echo, step);

    // Soft limiter: tanh keeps every sample within +-30000.
    std::vector<std::int16_t> samples(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::tanh(1.1 * mix[i]) * 30000.0);
    return samples;
}
