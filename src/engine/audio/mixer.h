// The mixer: a music channel with one clip, an effects channel of overlapping one-shots in
// a fixed voice pool, per-channel mute, a global pause, and a soft-clipped stereo mix. It
// only plays: the clips come from the clip library, the trace from the game-facing channels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

namespace fh::audio {

/// One channel's playback: its own clip (the music) with a position, and the one-shots
/// sounding over it. The calls that may change nothing say whether they did.
class MixChannel {
public:
    explicit MixChannel(int voices);

    /// A new clip starts from its beginning and waits for play(), as a fresh source does.
    void setClip(const Clip* clip);
    const Clip* clip() const { return clip_; }
    void play();    ///< from the beginning, whatever it was doing
    bool pause();   ///< keeps the position; false when it was not playing
    bool resume();  ///< false when it was not paused
    bool stop();    ///< back to the beginning; false when it was stopped already
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    void setLoop(bool loop) { loop_ = loop; }

    /// Starts `clip` at `volume` (0..1) over whatever sounds; a missing or empty clip plays
    /// nothing. When every voice is busy, the oldest one-shot gives way.
    void playOneShot(const Clip* clip, float volume);

    void setMute(bool mute) { mute_ = mute; }
    bool mute() const { return mute_; }

    /// Adds this channel's next `frames` mono samples into the left slots of `out` and
    /// advances; a muted channel advances the same, silently.
    void mixInto(float* out, int frames);

private:
    enum class State { Stopped, Playing, Paused };
    struct OneShot {
        const Clip* clip = nullptr;
        size_t pos = 0;
        float volume = 0;
        uint64_t order = 0;  // start order; the smallest is the oldest
    };

    void mixMain(float* out, int frames, float gain);

    const Clip* clip_ = nullptr;
    State state_ = State::Stopped;
    size_t pos_ = 0;
    bool loop_ = false;
    bool mute_ = false;
    std::vector<OneShot> voices_;
    uint64_t started_ = 0;
};

class Mixer {
public:
    Mixer();

    MixChannel& music() { return music_; }
    MixChannel& effects() { return effects_; }

    /// The global pause: silences both channels and freezes their positions.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    /// Mixes the next `frames` stereo frames (2 x frames floats) into `out`. Never allocates.
    void mix(float* out, int frames);

private:
    MixChannel music_;
    MixChannel effects_;
    bool paused_ = false;
};

}  // namespace fh::audio
