// Sound recipes as read from a sound library file: the voices of an effect clip and the
// note tracks of a music clip, parsed and checked before anything is synthesised.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fh::audio {

enum class Wave { Sine, Square, Triangle, Saw, Noise, Crackle };
enum class Curve { Linear, Exp };

/// One point of a voice's pitch sequence: from `time` (seconds from the voice's start) the
/// voice plays `freq` Hz (0 = silent) at `level` of its volume.
struct SequencePoint {
    float time = 0;
    float freq = 0;
    float level = 1;
};

/// One oscillator with its pitch, volume envelope, modulation and filters. Times in seconds.
struct Voice {
    Wave wave = Wave::Sine;
    float start = 0;
    float length = 1;
    float freq = 440;
    float freqEnd = -1;  ///< < 0: no sweep
    Curve freqCurve = Curve::Linear;
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.02f;
    float volume = 1;
    float vibratoRate = 0, vibratoDepth = 0;  ///< Hz, semitones
    float tremoloRate = 0, tremoloDepth = 0;  ///< Hz, 0..1
    std::vector<SequencePoint> sequence;
    bool glide = false;                    ///< slide between sequence points instead of stepping
    float lowpass = 0, lowpassEnd = -1;    ///< cutoff Hz (0 = off), swept to lowpassEnd
    float bandpass = 0, bandpassEnd = -1;  ///< centre Hz (0 = off)
    float q = 0.707f;                      ///< resonance of the low/band pass
    float highpass = 0;                    ///< Hz, 0 = off
    float duty = 0.5f;                     ///< square pulse width
    float fmRatio = 0, fmIndex = 0;        ///< sine phase modulator: freq x ratio, depth index
    float drive = 0;                       ///< soft saturation, 0 = clean
    int repeat = 1;
    float interval = 0;                       ///< seconds between repeats
    float repeatPitch = 1, repeatVolume = 1;  ///< multipliers applied at each repeat
    float jitter = 0;                         ///< random shift of each repeat's start, seconds
    uint32_t seed = 0;                        ///< noise seed; 0 = derived from the clip and voice
};

/// A note (or chord) of a music track, in beats.
struct Note {
    float beat = 0;
    float beats = 1;
    std::vector<float> freqs;  ///< empty for a rest
};

struct Track {
    Voice voice;  ///< sound of every note; start, length and freq come from the notes
    std::vector<Note> notes;
    float gate = 0.9f;  ///< fraction of a note's length that sounds
    float sweep = 1;    ///< each note glides to freq x sweep (drums)
    float beats = 0;    ///< length of the track
};

struct Music {
    float bpm = 120;
    bool loop = true;
    std::vector<Track> tracks;
};

struct Recipe {
    std::string name;
    float seconds = -1;     ///< < 0: as long as its voices
    float volume = 0.8f;    ///< the plain gain of a clip that is not normalised
    bool normalize = true;  ///< brought to its kind's loudness (loudness.h), DC out, peaks under -1 dBFS
    std::vector<Voice> voices;
    bool isMusic = false;
    Music music;
};

/// A tune that loops is the game's music; everything else (effects, jingles) is an effect.
inline bool loops(const Recipe& r) { return r.isMusic && r.music.loop; }
/// The loudness (LUFS) a normalised clip of this kind is brought to.
double loudnessTarget(const Recipe& r);

/// Parses a sound library text; `file` names it in errors. Throws fh::DataError with one line
/// naming the file, the clip and the field.
std::vector<Recipe> parseLibrary(const std::string& file, const std::string& text);
/// Reads and parses a sound library file.
std::vector<Recipe> readLibrary(const std::string& file);

/// A note name ("C4", "F#3", "Bb5") or a plain frequency ("880") in Hz; negative when invalid.
float noteFrequency(const std::string& pitch);

}  // namespace fh::audio
