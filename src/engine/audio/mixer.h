// The mixer: a music channel with one clip, an effects channel of overlapping one-shots in
// a fixed voice pool, per-channel mute, a global pause, and a soft-clipped stereo mix. Every
// change that would cut a sounding wave fades instead: the music over kFadeFrames when it
// stops, starts, pauses, resumes or is muted, a one-shot that gives up its voice over
// kCutFrames. It only plays: the clips come from the clip library, the trace from the
// game-facing channels.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

namespace fh::audio {

constexpr int kFadeFrames = kSampleRate / 50;   // 20 ms
constexpr int kCutFrames = kSampleRate / 100;   // 10 ms

/// Left and right gains for a place between the speakers, -1 (left) to 1 (right): the far
/// side falls away and the centre stays at full level on both.
struct Pan {
    float left = 1, right = 1;
    static Pan at(float pan);
};

/// A clip sounding: the music's, a one-shot, or either fading away.
struct Sounding {
    const Clip* clip = nullptr;
    size_t pos = 0;  // frames
    float volume = 1;
    Pan pan;
    bool loop = false;
    uint64_t order = 0;  // start order; the smallest is the oldest
    float gain = 1;      // the fade: gain moves by step a frame for rampLeft frames
    float step = 0;
    int rampLeft = 0;
    bool endsWithRamp = false;  // a fade-out: the voice ends when its ramp does

    void fadeTo(float target, int frames, bool ends);
    /// Adds `frames` frames times `level(i)` into `out`; false once the voice has ended.
    template <class Level>
    bool mixInto(float* out, int frames, Level level);
};

/// One channel's playback: its own clip (the music) with a position, and the one-shots
/// sounding over it. The calls that may change nothing say whether they did.
class MixChannel {
public:
    explicit MixChannel(int voices);

    /// A new clip starts from its beginning and waits for play(), as a fresh source does.
    void setClip(const Clip* clip);
    const Clip* clip() const { return main_.clip; }
    void play();    ///< from the beginning, whatever it was doing
    bool pause();   ///< keeps the position; false when it was not playing
    bool resume();  ///< false when it was not paused
    bool stop();    ///< back to the beginning; false when it was stopped already
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    void setLoop(bool loop) { main_.loop = loop; }

    /// Starts `clip` at `volume` (0..1) and `pan` over whatever sounds; a missing or empty
    /// clip plays nothing. When every voice is busy, the oldest one-shot fades out for it.
    void playOneShot(const Clip* clip, float volume, float pan = 0);

    void setMute(bool mute);
    bool mute() const { return mute_; }

    /// Adds this channel's next `frames` stereo frames into `out` and advances; a muted
    /// channel advances the same, silently.
    void mixInto(float* out, int frames);
    /// Whether `clip` is this channel's clip or sounds in it, fading included.
    bool uses(const Clip* clip) const;

private:
    enum class State { Stopped, Playing, Paused };

    bool sounding() const;
    void fadeAway(const Sounding& v, int frames);  // a copy of v fades out on its own

    Sounding main_;
    State state_ = State::Stopped;
    bool mute_ = false;
    float muteGain_ = 1, muteStep_ = 0;
    int muteLeft_ = 0;
    std::vector<Sounding> voices_;
    std::array<Sounding, 6> fading_{};
    uint64_t started_ = 0;
};

class Mixer {
public:
    Mixer();

    MixChannel& music() { return music_; }
    MixChannel& effects() { return effects_; }

    /// The global pause: fades both channels out and then freezes their positions.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    bool uses(const Clip* clip) const { return music_.uses(clip) || effects_.uses(clip); }

    /// Mixes the next `frames` stereo frames (2 x frames floats) into `out`. Never allocates.
    void mix(float* out, int frames);

private:
    MixChannel music_;
    MixChannel effects_;
    bool paused_ = false;
    float pauseGain_ = 1;  // 1 playing, 0 frozen; in between the pause fades
};

}  // namespace fh::audio
