// The audio model: clips synthesised from recipes, a music channel, an effects channel
// of overlapping one-shots placed left to right, per-channel mute and a global pause, each
// change of which fades (nothing starts or stops with a click). The mixer is deterministic
// and produces 48 kHz interleaved stereo float frames; a backend pulls them.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fh {

class Trace;

constexpr int kSampleRate = 48000;

/// A clip's samples, kept as 16-bit: half the memory of float, and finer than any speaker.
/// Read back as floats in [-1, 1].
class ClipSamples {
public:
    ClipSamples() = default;
    ClipSamples(const std::vector<float>& v) { assign(v); }  // NOLINT: a clip is made from floats
    void assign(const std::vector<float>& v) {
        pcm_.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) pcm_[i] = quantise(v[i]);
    }
    void assign(size_t n, float v) { pcm_.assign(n, quantise(v)); }
    void push_back(float v) { pcm_.push_back(quantise(v)); }
    size_t size() const { return pcm_.size(); }
    bool empty() const { return pcm_.empty(); }
    float operator[](size_t i) const { return static_cast<float>(pcm_[i]) * (1.0f / kFull); }
    size_t bytes() const { return pcm_.size() * sizeof(int16_t); }

private:
    static constexpr float kFull = 32767;
    static int16_t quantise(float v) {
        const float c = v < -1 ? -1 : (v > 1 ? 1 : v);
        return static_cast<int16_t>(c * kFull + (c < 0 ? -0.5f : 0.5f));
    }
    std::vector<int16_t> pcm_;
};

/// A synthesised sound at kSampleRate: mono, or interleaved stereo (the music).
struct Clip {
    std::string name;
    ClipSamples samples;
    int channels = 1;
    /// Set while the clip library is still making the samples (they must not be read
    /// then); null for a clip that was complete when made.
    const std::atomic<bool>* pending = nullptr;
    bool ready() const { return !pending || !pending->load(std::memory_order_acquire); }
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
    float seconds() const { return static_cast<float>(frames()) / kSampleRate; }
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
    /// The same, placed between the left (-1) and the right (1) speaker: where it happens on screen.
    virtual void playOneShot(const Clip* clip, float volume, float pan) = 0;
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
    /// Whether later loads leave every clip to worker threads, the menus' and HUD's first,
    /// then the music, and a level's own sounds when it is entered (a window's start-up);
    /// off by default, so everything is made before a load returns (headless runs stay the
    /// same every time).
    void synthesiseInBackground(bool background);
    /// While held, the background makes nothing (a window holds it until its first frame
    /// is on the screen); a sound played meanwhile is made on the spot.
    void holdSynthesis(bool held);
    /// Where there are no threads (a browser): later loads make nothing at once, and each
    /// call of synthesiseSome, between frames, makes clips for about `seconds` (at least
    /// one), the menus' and HUD's first, then the music, then the level's; it returns true
    /// while any are left. A sound played before its clip is made is made on the spot.
    void synthesiseBetweenFrames();
    bool synthesiseSome(double seconds);
    /// Clips made so far (between frames, on the spot or on a worker).
    uint64_t clipsMade() const;
    /// Returns once every clip is made.
    void waitForClips();
    /// A scene of `sceneFile` is starting: with sounds made in the background, its level's
    /// own sounds are made now and those of the other levels let go (any still sounding
    /// are kept), so only one level's sounds are held. Nothing changes otherwise.
    void keepClipsFor(const std::string& sceneFile);
    const Clip* clip(const std::string& name) const;  ///< nullptr when unknown; maybe still being made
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
