// The audio as the game sees it: the clip library and the mixer behind one object, and the
// channels the game calls, each call traced as it reaches the mixer.
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/clip_library.h"
#include "engine/audio/mixer.h"
#include "engine/audio/wav_writer.h"
#include "platform/trace.h"

namespace fh {
namespace {

// Trace values compare as text; round so 0.4 reads "0.4", not a float's long tail.
double traceVolume(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

/// A mixer channel under the game's calls. A call that changes nothing (pausing what is not
/// playing, resuming what is not paused, stopping twice) leaves no trace.
class TracedChannel final : public AudioChannel {
public:
    TracedChannel(std::string name, Trace& trace, audio::MixChannel& channel, std::mutex& mixing,
                  audio::ClipLibrary& clips)
        : name_(std::move(name)), trace_(trace), channel_(channel), mixing_(mixing), clips_(clips) {}

    const std::string& name() const override { return name_; }

    void setClip(const Clip* clip) override {
        Lock lock(mixing_);
        channel_.setClip(clip);
    }
    const Clip* clip() const override {
        Lock lock(mixing_);
        return channel_.clip();
    }
    void play() override {
        {
            Lock lock(mixing_);
            channel_.play();
        }
        traceMusic("play");
    }
    void pause() override {
        if (locked([&] { return channel_.pause(); })) traceMusic("pause");
    }
    void resume() override {
        if (locked([&] { return channel_.resume(); })) traceMusic("resume");
    }
    void stop() override {
        if (locked([&] { return channel_.stop(); })) traceMusic("stop");
    }
    bool isPlaying() const override {
        return locked([&] { return channel_.isPlaying(); });
    }
    bool isPaused() const override {
        return locked([&] { return channel_.isPaused(); });
    }
    void setLoop(bool loop) override {
        Lock lock(mixing_);
        channel_.setLoop(loop);
    }

    void playOneShot(const Clip* clip, float volume) override { playOneShot(clip, volume, 0); }
    void playOneShot(const Clip* clip, float volume, float pan) override {
        // Clamped where it enters, NaN as silence: one NaN sample would poison the whole mix.
        volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        if (std::isnan(pan)) pan = 0;
        // A missing clip plays nothing, yet the call shows in the trace so a gap in the
        // authored sounds is easy to spot.
        trace_.emit("sound", {{"clip", std::string_view(clip ? clip->name : std::string())},
                              {"volume", traceVolume(volume)}});
        clips_.ensure(clip);  // a one-shot plays now: made here if the worker has not got to it
        Lock lock(mixing_);
        channel_.playOneShot(clip, volume, pan);
    }

    void setMute(bool mute) override {
        {
            Lock lock(mixing_);
            channel_.setMute(mute);
        }
        trace_.emit("mute", {{"channel", std::string_view(name_)}, {"value", mute}});
    }
    bool mute() const override {
        return locked([&] { return channel_.mute(); });
    }

private:
    using Lock = std::lock_guard<std::mutex>;
    template <class F>
    bool locked(F f) const {
        Lock lock(mixing_);
        return f();
    }

    void traceMusic(const char* action) {
        const Clip* current = clip();
        trace_.emit("music", {{"action", std::string_view(action)},
                              {"clip", std::string_view(current ? current->name : std::string())}});
    }

    std::string name_;
    Trace& trace_;
    audio::MixChannel& channel_;
    std::mutex& mixing_;  // the mixer may be mixing on the audio device's side
    audio::ClipLibrary& clips_;
};

}  // namespace

struct Audio::Impl {
    explicit Impl(Trace& trace)
        : music("music", trace, mixer.music(), mixing, clips),
          effects("effects", trace, mixer.effects(), mixing, clips) {}
    std::mutex mixing;  // every channel call and every mix holds it
    audio::ClipLibrary clips;
    audio::WavWriter recording;
    audio::Mixer mixer;  // before the channels, which hold on to its own
    TracedChannel music;
    TracedChannel effects;
};

Audio::Audio(Trace& trace) : impl_(std::make_unique<Impl>(trace)) {}
Audio::~Audio() = default;

void Audio::loadLibrary(const std::string& file) { impl_->clips.load({file}); }
void Audio::loadLibraries(const std::vector<std::string>& files) { impl_->clips.load(files); }
void Audio::synthesiseInBackground(bool background) {
    impl_->clips.setMaking(background ? audio::ClipLibrary::Making::OnWorkers : audio::ClipLibrary::Making::AtLoad);
}
void Audio::holdSynthesis(bool held) { impl_->clips.hold(held); }
void Audio::synthesiseBetweenFrames() { impl_->clips.setMaking(audio::ClipLibrary::Making::BetweenFrames); }
bool Audio::synthesiseSome(double seconds) { return impl_->clips.makeSome(seconds); }
uint64_t Audio::clipsMade() const { return impl_->clips.madeCount(); }
void Audio::waitForClips() { impl_->clips.waitForAll(); }
void Audio::keepClipsFor(const std::string& sceneFile) {
    // Held while clips are let go, so none goes from under a voice being mixed.
    std::lock_guard<std::mutex> lock(impl_->mixing);
    impl_->clips.keepLevel(audio::ClipLibrary::levelOf(sceneFile),
                           [this](const Clip* c) { return impl_->mixer.uses(c); });
}
const Clip* Audio::clip(const std::string& name) const { return impl_->clips.find(name); }
std::vector<std::string> Audio::clipNames() const { return impl_->clips.names(); }

AudioChannel& Audio::music() { return impl_->music; }
AudioChannel& Audio::effects() { return impl_->effects; }

AudioChannel* Audio::channel(const std::string& name) {
    if (name == "music") return &impl_->music;
    if (name == "effects") return &impl_->effects;
    return nullptr;
}

void Audio::setPaused(bool paused) {
    std::lock_guard<std::mutex> lock(impl_->mixing);
    impl_->mixer.setPaused(paused);
}
bool Audio::paused() const {
    std::lock_guard<std::mutex> lock(impl_->mixing);
    return impl_->mixer.paused();
}

void Audio::mix(float* out, int frames) {
    std::lock_guard<std::mutex> lock(impl_->mixing);
    impl_->mixer.mix(out, frames);
    if (impl_->recording.isOpen()) impl_->recording.write(out, frames);
}

bool Audio::recordTo(const std::string& file) {
    std::lock_guard<std::mutex> lock(impl_->mixing);
    return impl_->recording.open(file);
}

bool Audio::finishRecording() {
    std::lock_guard<std::mutex> lock(impl_->mixing);
    return impl_->recording.close();
}

}  // namespace fh
