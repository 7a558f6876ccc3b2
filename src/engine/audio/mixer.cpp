#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace fh::audio {
namespace {

constexpr int kEffectVoices = 32;
constexpr int kMusicVoices = 8;  // one-shots on the music channel: allowed, never needed much
constexpr int kChunk = 256;      // frames mixed at a time

// A knee at 0.8: quiet mixes pass untouched, loud piles of one-shots bend instead of cracking.
inline float softClip(float x) {
    constexpr float kKnee = 0.8f;
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float bent = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
    return x < 0 ? -bent : bent;
}

}  // namespace

Pan Pan::at(float pan) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    return {pan > 0 ? 1 - pan : 1, pan < 0 ? 1 + pan : 1};
}

void Sounding::fadeTo(float target, int frames, bool ends) {
    rampLeft = std::max(frames, 1);
    step = (target - gain) / static_cast<float>(rampLeft);
    endsWithRamp = ends;
}

template <class Level>
bool Sounding::mixInto(float* out, int frames, Level level) {
    if (!clip->ready()) return true;  // still being made: it starts, and fades in, once it is
    const ClipSamples& s = clip->samples;
    const size_t length = clip->frames();
    const bool stereo = clip->channels == 2;
    for (int i = 0; i < frames; ++i) {
        if (pos >= length) {
            if (!loop || length == 0) return false;
            pos = 0;
        }
        if (rampLeft > 0) {
            gain += step;
            if (--rampLeft == 0) {
                if (endsWithRamp) return false;
                gain = 1;  // a fade in ends at full level, not a rounding error short of it
            }
        }
        const float g = gain * volume * level(i);
        const float l = stereo ? s[2 * pos] : s[pos];
        const float r = stereo ? s[2 * pos + 1] : l;
        out[2 * i] += l * g * pan.left;
        out[2 * i + 1] += r * g * pan.right;
        ++pos;
    }
    return true;
}

MixChannel::MixChannel(int voices) : voices_(voices) {}

bool MixChannel::sounding() const {
    if (state_ == State::Playing && main_.clip) return true;
    for (const Sounding& v : voices_)
        if (v.clip) return true;
    for (const Sounding& v : fading_)
        if (v.clip) return true;
    return false;
}

void MixChannel::fadeAway(const Sounding& v, int frames) {
    if (!v.clip || v.gain <= 0) return;
    Sounding* slot = &fading_[0];
    for (Sounding& f : fading_) {
        if (!f.clip) {
            slot = &f;
            break;
        }
        if (f.gain < slot->gain) slot = &f;  // all busy: the quietest is nearly gone anyway
    }
    *slot = v;
    slot->fadeTo(0, frames, true);
}

void MixChannel::setClip(const Clip* clip) {
    if (state_ == State::Playing) fadeAway(main_, kFadeFrames);
    const bool loop = main_.loop;
    main_ = Sounding{};
    main_.clip = clip;
    main_.loop = loop;
    state_ = State::Stopped;
}

void MixChannel::play() {
    if (state_ == State::Playing) fadeAway(main_, kFadeFrames);
    main_.pos = 0;
    main_.gain = 0;
    main_.fadeTo(1, kFadeFrames, false);
    state_ = State::Playing;
}

bool MixChannel::pause() {
    if (state_ != State::Playing) return false;
    fadeAway(main_, kFadeFrames);  // the position stays here; a copy of the music fades on
    state_ = State::Paused;
    return true;
}

bool MixChannel::resume() {
    if (state_ != State::Paused) return false;
    main_.gain = 0;
    main_.fadeTo(1, kFadeFrames, false);
    state_ = State::Playing;
    return true;
}

bool MixChannel::stop() {
    if (state_ == State::Stopped) return false;
    if (state_ == State::Playing) fadeAway(main_, kFadeFrames);
    state_ = State::Stopped;
    main_.pos = 0;
    return true;
}

bool MixChannel::uses(const Clip* clip) const {
    if (main_.clip == clip) return true;
    for (const Sounding& v : voices_)
        if (v.clip == clip) return true;
    for (const Sounding& v : fading_)
        if (v.clip == clip) return true;
    return false;
}

void MixChannel::playOneShot(const Clip* clip, float volume, float pan) {
    if (!clip || (clip->ready() && clip->samples.empty())) return;
    Sounding* slot = &voices_[0];
    for (Sounding& v : voices_) {
        if (!v.clip) {
            slot = &v;
            break;
        }
        if (v.order < slot->order) slot = &v;  // all busy: the oldest gives way
    }
    fadeAway(*slot, kCutFrames);
    *slot = Sounding{};
    slot->clip = clip;
    slot->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    slot->pan = Pan::at(std::isnan(pan) ? 0.0f : pan);
    slot->order = ++started_;
}

void MixChannel::setMute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    const float target = mute ? 0.0f : 1.0f;
    if (!sounding()) {  // nothing to cut: the switch is instant
        muteGain_ = target;
        muteLeft_ = 0;
        return;
    }
    muteLeft_ = kFadeFrames;
    muteStep_ = (target - muteGain_) / static_cast<float>(kFadeFrames);
}

void MixChannel::mixInto(float* out, int frames) {
    // The mute's fade, worked out per frame for this chunk.
    float level[kChunk];
    for (int done = 0; done < frames; done += kChunk) {
        const int n = std::min(kChunk, frames - done);
        for (int i = 0; i < n; ++i) {
            if (muteLeft_ > 0) {
                muteGain_ += muteStep_;
                if (--muteLeft_ == 0) muteGain_ = mute_ ? 0.0f : 1.0f;
            }
            level[i] = muteGain_;
        }
        const auto at = [&](int i) { return level[i]; };
        float* o = out + 2 * done;
        if (state_ == State::Playing && main_.clip && !main_.mixInto(o, n, at)) {
            // ran off the end: stopped, ready to play again from the start
            state_ = State::Stopped;
            main_.pos = 0;
        }
        for (Sounding& v : voices_)
            if (v.clip && !v.mixInto(o, n, at)) v = Sounding{};
        for (Sounding& v : fading_)
            if (v.clip && !v.mixInto(o, n, at)) v = Sounding{};
    }
}

Mixer::Mixer() : music_(kMusicVoices), effects_(kEffectVoices) {}

void Mixer::setPaused(bool paused) { paused_ = paused; }

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    constexpr float kStep = 1.0f / kFadeFrames;
    if (paused_) {
        // The pause fades the mix out; once it has, every position stays where it was.
        frames = std::min(frames, static_cast<int>(std::ceil(pauseGain_ / kStep - 1e-3f)));
        if (frames <= 0) {
            pauseGain_ = 0;
            return;
        }
    }
    music_.mixInto(out, frames);
    effects_.mixInto(out, frames);
    for (int i = 0; i < frames; ++i) {
        if (paused_)
            pauseGain_ = std::max(0.0f, pauseGain_ - kStep);
        else if (pauseGain_ < 1)
            pauseGain_ = std::min(1.0f, pauseGain_ + kStep);
        out[2 * i] = softClip(out[2 * i] * pauseGain_);
        out[2 * i + 1] = softClip(out[2 * i + 1] * pauseGain_);
    }
}

}  // namespace fh::audio
