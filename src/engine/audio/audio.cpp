// The clip library and the mixer: a music channel with one clip, an effects channel of
// overlapping one-shots in a fixed voice pool, per-channel mute and volume, a global pause,
// and a soft-clipped stereo mix. Every game-facing call is traced.
#include "platform/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <system_error>
#include <thread>

#include "engine/audio/audio_recipe.h"
#include "engine/audio/audio_synth.h"
#include "engine/base/data_error.h"
#include "platform/trace.h"

namespace fh {
namespace {

constexpr int kEffectVoices = 32;
constexpr int kMusicVoices = 8;  // one-shots on the music channel: allowed, never needed much

// Trace values compare as text; round so 0.4 reads "0.4", not a float's long tail.
double traceVolume(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

// A knee at 0.8: quiet mixes pass untouched, loud piles of one-shots bend instead of cracking.
inline float softClip(float x) {
    constexpr float kKnee = 0.8f;
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float bent = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
    return x < 0 ? -bent : bent;
}

struct OneShot {
    const Clip* clip = nullptr;
    size_t pos = 0;
    float volume = 0;
    uint64_t order = 0;  // start order; the smallest is the oldest
};

class Channel final : public AudioChannel {
public:
    Channel(std::string name, Trace& trace, int voices)
        : name_(std::move(name)), trace_(trace), voices_(voices) {}

    const std::string& name() const override { return name_; }

    void setClip(const Clip* clip) override {
        // A new clip starts from its beginning and waits for play(), as a fresh source does.
        clip_ = clip;
        state_ = State::Stopped;
        pos_ = 0;
    }
    const Clip* clip() const override { return clip_; }

    void play() override {
        state_ = State::Playing;
        pos_ = 0;
        traceMusic("play");
    }
    void pause() override {
        if (state_ != State::Playing) return;  // pausing nothing, or twice, changes nothing
        state_ = State::Paused;
        traceMusic("pause");
    }
    void resume() override {
        if (state_ != State::Paused) return;  // documented: resume while not paused is silent
        state_ = State::Playing;
        traceMusic("resume");
    }
    void stop() override {
        if (state_ == State::Stopped) return;
        state_ = State::Stopped;
        pos_ = 0;
        traceMusic("stop");
    }
    bool isPlaying() const override { return state_ == State::Playing; }
    bool isPaused() const override { return state_ == State::Paused; }
    void setLoop(bool loop) override { loop_ = loop; }

    void playOneShot(const Clip* clip, float volume) override {
        volume = std::clamp(volume, 0.0f, 1.0f);
        // A missing clip plays nothing, yet the call shows in the trace so a gap in the
        // authored sounds is easy to spot.
        trace_.emit("sound", {{"clip", std::string_view(clip ? clip->name : std::string())},
                              {"volume", traceVolume(volume)}});
        if (!clip || clip->samples.empty()) return;
        OneShot* slot = &voices_[0];
        for (OneShot& v : voices_) {
            if (!v.clip) {
                slot = &v;
                break;
            }
            if (v.order < slot->order) slot = &v;  // all busy: the oldest gives way
        }
        *slot = OneShot{clip, 0, volume, ++started_};
    }

    void setMute(bool mute) override {
        mute_ = mute;
        trace_.emit("mute", {{"channel", std::string_view(name_)}, {"value", mute}});
    }
    bool mute() const override { return mute_; }
    void setVolume(float volume) override { volume_ = std::max(0.0f, volume); }

    /// Adds this channel's next `frames` mono samples into the left slots of `out` and
    /// advances; a muted channel advances the same, silently.
    void mixInto(float* out, int frames) {
        const float gain = mute_ ? 0.0f : volume_;
        if (state_ == State::Playing && clip_) mixMain(out, frames, gain);
        for (OneShot& v : voices_) {
            if (!v.clip) continue;
            const size_t left = v.clip->samples.size() - v.pos;
            const int n = static_cast<int>(std::min<size_t>(left, static_cast<size_t>(frames)));
            const float g = gain * v.volume;
            if (g > 0)
                for (int i = 0; i < n; ++i) out[2 * i] += v.clip->samples[v.pos + i] * g;
            v.pos += static_cast<size_t>(n);
            if (v.pos >= v.clip->samples.size()) v = OneShot{};
        }
    }

    int sounding() const {
        int n = 0;
        for (const OneShot& v : voices_) n += v.clip ? 1 : 0;
        return n;
    }

private:
    enum class State { Stopped, Playing, Paused };

    void mixMain(float* out, int frames, float gain) {
        const std::vector<float>& s = clip_->samples;
        if (s.empty()) {
            state_ = State::Stopped;
            return;
        }
        for (int i = 0; i < frames; ++i) {
            if (pos_ >= s.size()) {
                if (!loop_) {  // ran off the end: stopped, ready to play again from the start
                    state_ = State::Stopped;
                    pos_ = 0;
                    return;
                }
                pos_ = 0;
            }
            out[2 * i] += s[pos_++] * gain;
        }
    }

    void traceMusic(const char* action) {
        trace_.emit("music", {{"action", std::string_view(action)},
                              {"clip", std::string_view(clip_ ? clip_->name : std::string())}});
    }

    std::string name_;
    Trace& trace_;
    const Clip* clip_ = nullptr;
    State state_ = State::Stopped;
    size_t pos_ = 0;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1;
    std::vector<OneShot> voices_;
    uint64_t started_ = 0;
};

}  // namespace

struct Audio::Impl {
    explicit Impl(Trace& trace)
        : music("music", trace, kMusicVoices), effects("effects", trace, kEffectVoices) {}
    std::map<std::string, Clip> clips;          // node-based: clip pointers stay valid as files load
    std::map<std::string, std::string> origin;  // clip name -> file that defined it
    Channel music;
    Channel effects;
    bool paused = false;
};

Audio::Audio(Trace& trace) : impl_(std::make_unique<Impl>(trace)) {}
Audio::~Audio() = default;

void Audio::loadLibrary(const std::string& file) { loadLibraries({file}); }

void Audio::loadLibraries(const std::vector<std::string>& files) {
    // Parse and check every file before synthesising anything, so bad data adds no clip.
    std::vector<audio::Recipe> recipes;
    std::vector<const std::string*> from;
    std::map<std::string, const std::string*> seen;
    for (const std::string& file : files) {
        for (audio::Recipe& r : audio::readLibrary(file)) {
            auto old = impl_->origin.find(r.name);
            if (old != impl_->origin.end())
                throw DataError(file + ": clips." + r.name + ": clip already defined in " + old->second);
            auto [it, fresh] = seen.emplace(r.name, &file);
            if (!fresh)
                throw DataError(file + ": clips." + r.name + ": clip already defined in " + *it->second);
            recipes.push_back(std::move(r));
            from.push_back(&file);
        }
    }
    // Recipes are independent and synthesis is pure, so they share out over a few threads,
    // the long music loops first so no thread is left with one at the end.
    std::vector<size_t> order(recipes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return recipes[a].isMusic && !recipes[b].isMusic; });
    std::vector<std::vector<float>> samples(recipes.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k = next++; k < order.size(); k = next++)
            samples[order[k]] = audio::synthesise(recipes[order[k]]);
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::min({cores - 1, size_t{7}, recipes.size() > 1 ? recipes.size() - 1 : 0});
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no threads here (a browser build without them): this thread does it all
        }
    }
    work();
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < recipes.size(); ++i) {
        Clip& c = impl_->clips[recipes[i].name];
        c.name = recipes[i].name;
        c.samples = std::move(samples[i]);
        impl_->origin[recipes[i].name] = *from[i];
    }
}

const Clip* Audio::clip(const std::string& name) const {
    auto it = impl_->clips.find(name);
    return it == impl_->clips.end() ? nullptr : &it->second;
}

std::vector<std::string> Audio::clipNames() const {
    std::vector<std::string> names;
    names.reserve(impl_->clips.size());
    for (const auto& [name, clip] : impl_->clips) names.push_back(name);
    return names;
}

AudioChannel& Audio::music() { return impl_->music; }
AudioChannel& Audio::effects() { return impl_->effects; }

AudioChannel* Audio::channel(const std::string& name) {
    if (name == "music") return &impl_->music;
    if (name == "effects") return &impl_->effects;
    return nullptr;
}

void Audio::setPaused(bool paused) { impl_->paused = paused; }
bool Audio::paused() const { return impl_->paused; }

void Audio::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    if (impl_->paused) return;  // silent, and every position stays where it was
    impl_->music.mixInto(out, frames);
    impl_->effects.mixInto(out, frames);
    for (int i = 0; i < frames; ++i) {
        const float s = softClip(out[2 * i]);
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
}

}  // namespace fh
