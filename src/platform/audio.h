// The audio model: clips synthesised from recipes, a music channel, an effects channel
// of overlapping one-shots, per-channel mute and a global pause. The mixer is
// deterministic and produces 48 kHz interleaved stereo float frames; a backend pulls them.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace fh {

class Trace;

constexpr int kSampleRate = 48000;

/// A synthesised sound, mono, at kSampleRate.
struct Clip {
    std::string name;
    std::vector<float> samples;
    float seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

/// A channel as the game sees it. The music channel plays one clip; the effects channel
/// plays one-shots that overlap. Every call is traced.
struct AudioChannel {
    virtual ~AudioChannel() = default;
    virtual const std::string& name() const = 0;  ///< "music" or "effects"
    // Music
    virtual void setClip(const Clip* clip) = 0;
    virtual const Clip* clip() const = 0;
    virtual void play() = 0;    ///< from the beginning
    virtual void pause() = 0;   ///< keeps the position
    virtual void resume() = 0;  ///< no effect unless paused
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isPaused() const = 0;
    virtual void setLoop(bool loop) = 0;
    // Effects
    virtual void playOneShot(const Clip* clip, float volume) = 0;  ///< a null clip plays nothing
    // Both
    virtual void setMute(bool mute) = 0;
    virtual bool mute() const = 0;
};

class Audio {
public:
    explicit Audio(Trace& trace);
    ~Audio();

    /// Synthesises every recipe of a sound library file (assets/sounds/*.json).
    /// Throws DataError naming the file, the recipe and the field on bad data.
    void loadLibrary(const std::string& file);
    /// The same for several files at once, synthesised together over a few threads: the
    /// quick way to load the whole of assets/sounds/ at start-up. A clip name used twice,
    /// in one file or across files, is a DataError.
    void loadLibraries(const std::vector<std::string>& files);
    const Clip* clip(const std::string& name) const;  ///< nullptr when unknown
    std::vector<std::string> clipNames() const;

    AudioChannel& music();
    AudioChannel& effects();
    AudioChannel* channel(const std::string& name);  ///< "music", "effects"; nullptr otherwise

    /// The global audio pause: silences both channels and freezes their positions.
    void setPaused(bool paused);
    bool paused() const;

    /// Mixes the next `frames` stereo frames (2 x frames floats) into `out`. Never allocates.
    /// May be called from another thread than the game's: it and every channel call take
    /// the same short lock, so a device must not call it from a callback that may not wait
    /// (it plays from a ring the game side fills ahead instead).
    void mix(float* out, int frames);

    /// From now on every frame mix() hands out is also written to `file`, a 48 kHz stereo
    /// float WAV. False when the file cannot be created.
    bool recordTo(const std::string& file);
    /// Ends the recording; false when any of it could not be written (a full disk).
    bool finishRecording();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fh
