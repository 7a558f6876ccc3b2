#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace fh::audio {
namespace {

constexpr int kEffectVoices = 32;
constexpr int kMusicVoices = 8;  // one-shots on the music channel: allowed, never needed much

// A knee at 0.8: quiet mixes pass untouched, loud piles of one-shots bend instead of cracking.
inline float softClip(float x) {
    constexpr float kKnee = 0.8f;
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float bent = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
    return x < 0 ? -bent : bent;
}

}  // namespace

MixChannel::MixChannel(int voices) : voices_(voices) {}

void MixChannel::setClip(const Clip* clip) {
    clip_ = clip;
    state_ = State::Stopped;
    pos_ = 0;
}

void MixChannel::play() {
    state_ = State::Playing;
    pos_ = 0;
}

bool MixChannel::pause() {
    if (state_ != State::Playing) return false;
    state_ = State::Paused;
    return true;
}

bool MixChannel::resume() {
    if (state_ != State::Paused) return false;
    state_ = State::Playing;
    return true;
}

bool MixChannel::stop() {
    if (state_ == State::Stopped) return false;
    state_ = State::Stopped;
    pos_ = 0;
    return true;
}

void MixChannel::playOneShot(const Clip* clip, float volume) {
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

void MixChannel::mixInto(float* out, int frames) {
    const float gain = mute_ ? 0.0f : 1.0f;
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

void MixChannel::mixMain(float* out, int frames, float gain) {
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

Mixer::Mixer() : music_(kMusicVoices), effects_(kEffectVoices) {}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    if (paused_) return;  // silent, and every position stays where it was
    music_.mixInto(out, frames);
    effects_.mixInto(out, frames);
    for (int i = 0; i < frames; ++i) {
        const float s = softClip(out[2 * i]);
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
}

}  // namespace fh::audio
