// The audio as the game sees it: the clip library and the mixer behind one object, and the
// channels the game calls, each call traced as it reaches the mixer.
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/clip_library.h"
#include "engine/audio/mixer.h"
#include "platform/trace.h"

namespace fh {
namespace {

// Trace values compare as text; round so 0.4 reads "0.4", not a float's long tail.
double traceVolume(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

/// A mixer channel under the game's calls. A call that changes nothing (pausing what is not
/// playing, resuming what is not paused, stopping twice) leaves no trace.
class TracedChannel final : public AudioChannel {
public:
    TracedChannel(std::string name, Trace& trace, audio::MixChannel& channel)
        : name_(std::move(name)), trace_(trace), channel_(channel) {}

    const std::string& name() const override { return name_; }

    void setClip(const Clip* clip) override { channel_.setClip(clip); }
    const Clip* clip() const override { return channel_.clip(); }
    void play() override {
        channel_.play();
        traceMusic("play");
    }
    void pause() override {
        if (channel_.pause()) traceMusic("pause");
    }
    void resume() override {
        if (channel_.resume()) traceMusic("resume");
    }
    void stop() override {
        if (channel_.stop()) traceMusic("stop");
    }
    bool isPlaying() const override { return channel_.isPlaying(); }
    bool isPaused() const override { return channel_.isPaused(); }
    void setLoop(bool loop) override { channel_.setLoop(loop); }

    void playOneShot(const Clip* clip, float volume) override {
        volume = std::clamp(volume, 0.0f, 1.0f);
        // A missing clip plays nothing, yet the call shows in the trace so a gap in the
        // authored sounds is easy to spot.
        trace_.emit("sound", {{"clip", std::string_view(clip ? clip->name : std::string())},
                              {"volume", traceVolume(volume)}});
        channel_.playOneShot(clip, volume);
    }

    void setMute(bool mute) override {
        channel_.setMute(mute);
        trace_.emit("mute", {{"channel", std::string_view(name_)}, {"value", mute}});
    }
    bool mute() const override { return channel_.mute(); }

private:
    void traceMusic(const char* action) {
        const Clip* clip = channel_.clip();
        trace_.emit("music", {{"action", std::string_view(action)},
                              {"clip", std::string_view(clip ? clip->name : std::string())}});
    }

    std::string name_;
    Trace& trace_;
    audio::MixChannel& channel_;
};

}  // namespace

struct Audio::Impl {
    explicit Impl(Trace& trace)
        : music("music", trace, mixer.music()), effects("effects", trace, mixer.effects()) {}
    audio::ClipLibrary clips;
    audio::Mixer mixer;  // before the channels, which hold on to its own
    TracedChannel music;
    TracedChannel effects;
};

Audio::Audio(Trace& trace) : impl_(std::make_unique<Impl>(trace)) {}
Audio::~Audio() = default;

void Audio::loadLibrary(const std::string& file) { impl_->clips.load({file}); }
void Audio::loadLibraries(const std::vector<std::string>& files) { impl_->clips.load(files); }
const Clip* Audio::clip(const std::string& name) const { return impl_->clips.find(name); }
std::vector<std::string> Audio::clipNames() const { return impl_->clips.names(); }

AudioChannel& Audio::music() { return impl_->music; }
AudioChannel& Audio::effects() { return impl_->effects; }

AudioChannel* Audio::channel(const std::string& name) {
    if (name == "music") return &impl_->music;
    if (name == "effects") return &impl_->effects;
    return nullptr;
}

void Audio::setPaused(bool paused) { impl_->mixer.setPaused(paused); }
bool Audio::paused() const { return impl_->mixer.paused(); }

void Audio::mix(float* out, int frames) { impl_->mixer.mix(out, frames); }

}  // namespace fh
