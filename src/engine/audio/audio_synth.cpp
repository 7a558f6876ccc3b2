// The synthesiser behind every clip: table oscillators, seeded noise, ADSR, pitch sweeps and
// sequences, vibrato and tremolo, a state-variable filter and a soft drive, summed per voice.
#include "engine/audio/audio_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "engine/audio/loudness.h"
#include "platform/audio.h"

namespace fh::audio {
namespace {

constexpr float kSr = static_cast<float>(kSampleRate);
constexpr float kInvSr = 1.0f / kSr;
constexpr double kPi = 3.14159265358979323846;

// A sine table with a guard point, read with linear interpolation: fast, and the same on
// every machine, which keeps start-up quick with a whole album to synthesise.
constexpr int kTable = 4096;
struct SineTable {
    float t[kTable + 1];
    SineTable() {
        for (int i = 0; i <= kTable; ++i) t[i] = static_cast<float>(std::sin(2 * kPi * i / kTable));
    }
};
const SineTable kSine;

inline float sine(float phase) {  // phase in [0, 1)
    const float x = phase * kTable;
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    return kSine.t[i] + (kSine.t[i + 1] - kSine.t[i]) * f;
}

inline float wrap01(float p) { return p - std::floor(p); }
// Phases only ever step forward by less than a cycle.
inline float advance(float p, float dt) {
    p += dt;
    return p >= 1 ? p - 1 : p;
}

// A rational tanh: the same on every machine and far cheaper than the library's.
inline float softSat(float x) {
    if (x > 3) return 1;
    if (x < -3) return -1;
    const float x2 = x * x;
    return x * (27 + x2) / (27 + 9 * x2);
}

// Band-limits the jumps of the square and saw so high notes don't fizz.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float bipolar() { return uniform() * 2 - 1; }
};

// Topology-preserving state-variable filter (low and band pass outputs).
struct Svf {
    float ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0;
    void tune(float cutoff, float q) {
        cutoff = std::clamp(cutoff, 10.0f, kSr * 0.45f);
        const float g = static_cast<float>(std::tan(kPi * cutoff / kSr));
        const float k = 1.0f / q;
        a1 = 1.0f / (1 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void run(float x, float& low, float& band) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
    }
};

// The volume envelope at time t: attack, a quadratic fall to the sustain level (it sounds more
// natural than a straight line), and a quadratic release over the last `release` seconds.
struct Envelope {
    const Voice& v;
    float invAttack, invDecay, invRelease;
    explicit Envelope(const Voice& voice)
        : v(voice),
          invAttack(voice.attack > 0 ? 1 / voice.attack : 0),
          invDecay(voice.decay > 0 ? 1 / voice.decay : 0),
          invRelease(voice.release > 0 ? 1 / voice.release : 0) {}
    float at(float t) const {
        float level;
        if (t < v.attack) {
            level = t * invAttack;
        } else if (t < v.attack + v.decay) {
            const float x = 1 - (t - v.attack) * invDecay;
            level = v.sustain + (1 - v.sustain) * x * x;
        } else {
            level = v.sustain;
        }
        const float untilEnd = v.length - t;
        if (untilEnd < v.release) {
            const float x = std::max(0.0f, untilEnd * invRelease);
            level *= x * x;
        }
        return level;
    }
};

// Adds one voice, once, into the start of `out`. Works in short blocks, one stage at a
// time, so each inner loop stays small and branch-free.
void renderVoice(const Voice& v, uint32_t seed, float* out, long outLen) {
    const long n = static_cast<long>(v.length * kSr);
    if (n <= 0 || outLen <= 0) return;
    // A voice whose envelope has fallen to silence for good stops early.
    long audible = v.sustain > 0 ? n : std::min(n, static_cast<long>((v.attack + v.decay) * kSr) + 1);
    audible = std::min(audible, outLen);

    Rng rng(seed);
    Svf svf;
    const Envelope env(v);
    const bool useLow = v.lowpass > 0, useBand = v.bandpass > 0;
    const float cutFrom = useLow ? v.lowpass : v.bandpass;
    const float cutTo =
        useLow ? (v.lowpassEnd > 0 ? v.lowpassEnd : cutFrom) : (v.bandpassEnd > 0 ? v.bandpassEnd : cutFrom);
    const bool cutSweeps = cutTo != cutFrom;
    if (useLow || useBand) svf.tune(cutFrom, v.q);
    const float hpA = v.highpass > 0 ? 1.0f / (1.0f + 2 * static_cast<float>(kPi) * v.highpass / kSr) : 0;
    float hpY = 0, hpX = 0;
    const float drive = 1 + v.drive, driveNorm = v.drive > 0 ? 1.0f / softSat(1 + v.drive) : 1;

    const bool sweeps = v.freqEnd > 0 && v.sequence.empty();
    const bool expSweep = sweeps && v.freqCurve == Curve::Exp && v.freq > 0;
    const double expStep = expSweep ? std::pow(static_cast<double>(v.freqEnd) / v.freq, 1.0 / n) : 1.0;
    double expFreq = v.freq;
    const float linSlope = sweeps ? (v.freqEnd - v.freq) / static_cast<float>(n) : 0;
    size_t seqIndex = 0;

    float phase = 0, modPhase = 0, vibPhase = 0, tremPhase = 0;
    float noiseA = rng.bipolar(), noiseB = rng.bipolar();
    float pop = 0;
    const float popDecay = std::exp(-1.0f / (0.0025f * kSr));
    const float popChance = (v.freq > 0 ? v.freq : 30) / kSr;
    const bool white = v.freq <= 0 || v.freq >= kSr * 0.5f;

    // The voice is rendered aside, with the level it has at each sample, so that its DC
    // (a narrow pulse, a lopsided drive) can be taken out in the shape of its own envelope:
    // silence around it stays exact silence.
    thread_local std::vector<float> sound, shape;
    sound.assign(static_cast<size_t>(audible), 0.0f);
    shape.assign(static_cast<size_t>(audible), 0.0f);

    constexpr int kBlock = 64;
    float freq[kBlock], level[kBlock], x[kBlock];
    for (long b0 = 0; b0 < audible; b0 += kBlock) {
        const int m = static_cast<int>(std::min<long>(kBlock, audible - b0));
        // Pitch and the sequence's level.
        for (int i = 0; i < m; ++i) level[i] = 1;
        if (!v.sequence.empty()) {
            for (int i = 0; i < m; ++i) {
                const float t = static_cast<float>(b0 + i) / kSr;
                while (seqIndex + 1 < v.sequence.size() && v.sequence[seqIndex + 1].time <= t) ++seqIndex;
                const SequencePoint& a = v.sequence[seqIndex];
                float f = a.freq, l = a.level;
                if (t < a.time) {
                    f = 0;
                } else if (v.glide && seqIndex + 1 < v.sequence.size()) {
                    const SequencePoint& b = v.sequence[seqIndex + 1];
                    const float k = (t - a.time) / (b.time - a.time);
                    f = a.freq + (b.freq - a.freq) * k;
                    l = a.level + (b.level - a.level) * k;
                }
                freq[i] = f;
                level[i] = f > 0 ? l : 0;
            }
        } else if (expSweep) {
            for (int i = 0; i < m; ++i) {
                freq[i] = static_cast<float>(expFreq);
                expFreq *= expStep;
            }
        } else {
            for (int i = 0; i < m; ++i) freq[i] = v.freq + linSlope * static_cast<float>(b0 + i);
        }
        if (v.vibratoDepth > 0) {  // one step per block is smooth at vibrato rates
            const float vib = std::exp2(v.vibratoDepth / 12.0f * sine(vibPhase));
            vibPhase = wrap01(vibPhase + v.vibratoRate * kBlock / kSr);
            for (int i = 0; i < m; ++i) freq[i] *= vib;
        }
        // From here on freq[] holds each sample's phase step (cycles per sample).
        for (int i = 0; i < m; ++i) freq[i] = std::min(freq[i] * kInvSr, 0.5f);
        // Oscillator.
        switch (v.wave) {
            case Wave::Sine:
                if (v.fmIndex > 0) {
                    const float index = v.fmIndex / static_cast<float>(2 * kPi);
                    for (int i = 0; i < m; ++i) {
                        const float dt = freq[i];
                        x[i] = sine(wrap01(phase + index * sine(modPhase)));
                        modPhase = wrap01(modPhase + dt * v.fmRatio);
                        phase = advance(phase, dt);
                    }
                } else {
                    for (int i = 0; i < m; ++i) {
                        x[i] = sine(phase);
                        phase = advance(phase, freq[i]);
                    }
                }
                break;
            case Wave::Triangle:
                for (int i = 0; i < m; ++i) {
                    const float dt = freq[i];
                    float p = phase;
                    if (v.fmIndex > 0) {
                        p = wrap01(phase + v.fmIndex / static_cast<float>(2 * kPi) * sine(modPhase));
                        modPhase = wrap01(modPhase + dt * v.fmRatio);
                    }
                    x[i] = p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
                    phase = advance(phase, dt);
                }
                break;
            case Wave::Saw:
                for (int i = 0; i < m; ++i) {
                    const float dt = freq[i];
                    x[i] = 2 * phase - 1 - polyBlep(phase, dt);
                    phase = advance(phase, dt);
                }
                break;
            case Wave::Square:
                for (int i = 0; i < m; ++i) {
                    const float dt = freq[i];
                    x[i] = (phase < v.duty ? 1.0f : -1.0f) + polyBlep(phase, dt) -
                           polyBlep(wrap01(phase - v.duty + 1), dt);
                    phase = advance(phase, dt);
                }
                break;
            case Wave::Noise:
                if (white) {
                    for (int i = 0; i < m; ++i) x[i] = rng.bipolar();
                } else {  // value noise: a new random point freq times a second, joined by lines
                    for (int i = 0; i < m; ++i) {
                        const float dt = freq[i];
                        x[i] = noiseA + (noiseB - noiseA) * phase;
                        if (phase + dt >= 1) {
                            noiseA = noiseB;
                            noiseB = rng.bipolar();
                        }
                        phase = advance(phase, dt);
                    }
                }
                break;
            case Wave::Crackle:
                for (int i = 0; i < m; ++i) {
                    if (rng.uniform() < popChance) pop = 0.3f + 0.7f * rng.uniform();
                    x[i] = pop * rng.bipolar();
                    pop *= popDecay;
                }
                break;
        }
        // Filters and drive.
        if (useLow || useBand) {
            if (cutSweeps) svf.tune(cutFrom * std::pow(cutTo / cutFrom, static_cast<float>(b0) / n), v.q);
            float low, band;
            if (useLow) {
                for (int i = 0; i < m; ++i) {
                    svf.run(x[i], low, band);
                    x[i] = low;
                }
            } else {  // scaled to unity gain at the centre, so q changes the width, not the level
                const float k = 1 / v.q;
                for (int i = 0; i < m; ++i) {
                    svf.run(x[i], low, band);
                    x[i] = band * k;
                }
            }
        }
        if (hpA > 0) {
            for (int i = 0; i < m; ++i) {
                hpY = hpA * (hpY + x[i] - hpX);
                hpX = x[i];
                x[i] = hpY;
            }
        }
        if (v.drive > 0)
            for (int i = 0; i < m; ++i) x[i] = softSat(x[i] * drive) * driveNorm;
        // Envelope and tremolo move slowly next to a block, so they are worked out at its ends
        // and joined by a line; then into the clip.
        const float t0 = static_cast<float>(b0) / kSr, t1 = static_cast<float>(b0 + m) / kSr;
        float g0 = env.at(t0) * v.volume, g1 = env.at(t1) * v.volume;
        if (v.tremoloDepth > 0) {
            g0 *= 1 - v.tremoloDepth * 0.5f * (1 + sine(tremPhase));
            tremPhase = wrap01(tremPhase + v.tremoloRate * static_cast<float>(m) / kSr);
            g1 *= 1 - v.tremoloDepth * 0.5f * (1 + sine(tremPhase));
        }
        const float step = (g1 - g0) / static_cast<float>(m);
        for (int i = 0; i < m; ++i) level[i] *= g0 + step * static_cast<float>(i);
        for (int i = 0; i < m; ++i) {
            sound[static_cast<size_t>(b0 + i)] = x[i] * level[i];
            shape[static_cast<size_t>(b0 + i)] = level[i];
        }
    }
    double dc = 0, weight = 0;
    for (long i = 0; i < audible; ++i) {
        dc += sound[static_cast<size_t>(i)];
        weight += shape[static_cast<size_t>(i)];
    }
    const float k = weight > 0 ? static_cast<float>(dc / weight) : 0.0f;
    for (long i = 0; i < audible; ++i) out[i] += sound[static_cast<size_t>(i)] - k * shape[static_cast<size_t>(i)];
}

uint32_t nameSeed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

long toSample(float seconds) { return static_cast<long>(std::lround(static_cast<double>(seconds) * kSr)); }

// Seconds a voice really sounds: one without sustain is silent once it has decayed.
float audibleSeconds(const Voice& v) {
    return v.sustain > 0 ? v.length : std::min(v.length, v.attack + v.decay + kInvSr);
}

std::vector<float> synthEffect(const Recipe& r) {
    float end = 0;
    for (const Voice& v : r.voices)
        end = std::max(
            end, v.start + v.interval * static_cast<float>(v.repeat - 1) + v.jitter + audibleSeconds(v));
    std::vector<float> out(static_cast<size_t>(toSample(r.seconds > 0 ? r.seconds : end)), 0.0f);
    const long outLen = static_cast<long>(out.size());
    const uint32_t base = nameSeed(r.name);
    std::vector<float> takes[3];
    for (size_t vi = 0; vi < r.voices.size(); ++vi) {
        const Voice& v = r.voices[vi];
        const uint32_t seed = v.seed ? v.seed : base + static_cast<uint32_t>(vi) * 7919u;
        Rng jitter(seed ^ 0x5bd1e995u);
        // Repeats at one pitch sound the same but for their noise, so a few takes are
        // rendered and reused (a tone needs one, noise three so footsteps don't clone).
        // Repeats that change pitch are rendered one by one, straight into the clip.
        const bool reuse = v.repeatPitch == 1 && v.repeat > 1;
        const bool noisy = v.wave == Wave::Noise || v.wave == Wave::Crackle;
        const int takeCount = reuse ? std::min(v.repeat, noisy ? 3 : 1) : 0;
        Voice copy = v;
        if (reuse) copy.volume = 1;
        float volume = v.volume;
        for (int k = 0; k < v.repeat; ++k) {
            const float start = v.start + v.interval * static_cast<float>(k) + v.jitter * jitter.uniform();
            const long at = toSample(start);
            const uint32_t takeSeed = seed + static_cast<uint32_t>(k) * 104729u;
            if (at >= outLen) {  // cut off by the clip's "seconds"
            } else if (!reuse) {
                renderVoice(copy, takeSeed, out.data() + at, outLen - at);
            } else {
                std::vector<float>& take = takes[k % takeCount];
                if (k < takeCount) {
                    take.assign(static_cast<size_t>(toSample(audibleSeconds(v)) + 1), 0.0f);
                    renderVoice(copy, takeSeed, take.data(), static_cast<long>(take.size()));
                }
                const long n = std::min(static_cast<long>(take.size()), outLen - at);
                for (long i = 0; i < n; ++i)
                    out[static_cast<size_t>(at + i)] += take[static_cast<size_t>(i)] * volume;
            }
            volume *= v.repeatVolume;
            copy.volume *= reuse ? 1 : v.repeatVolume;
            copy.freq *= v.repeatPitch;
            if (copy.freqEnd > 0) copy.freqEnd *= v.repeatPitch;
            if (v.repeatPitch != 1)
                for (SequencePoint& p : copy.sequence) p.freq *= v.repeatPitch;
        }
    }
    return out;
}

// Where a tune's tracks sit between the speakers: the first (the tune) and any drums in the
// middle, the others spread out to both sides in turn.
float trackPan(const Track& t, size_t index) {
    if (index == 0 || t.voice.wave == Wave::Noise || t.voice.wave == Wave::Crackle) return 0;
    const float side = index % 2 == 1 ? -1.0f : 1.0f;
    return side * std::min(0.6f, 0.3f + 0.15f * static_cast<float>((index - 1) / 2));
}

// A tune in stereo: each track rendered once and laid into the left and the right at its pan.
void synthMusic(const Recipe& r, std::vector<float>& left, std::vector<float>& right) {
    const float spb = 60.0f / r.music.bpm;
    float beats = 0, tail = 0;
    for (const Track& t : r.music.tracks) {
        beats = std::max(beats, t.beats);
        for (const Note& n : t.notes)
            if (!n.freqs.empty()) tail = std::max(tail, n.beat + n.beats * t.gate);
    }
    float seconds = (r.music.loop ? beats : std::max(beats, tail)) * spb;
    if (r.seconds > 0) seconds = r.seconds;
    const size_t frames = static_cast<size_t>(toSample(seconds));
    left.reserve(2 * frames);  // room to interleave the two channels in (render)
    left.assign(frames, 0.0f);
    right.assign(frames, 0.0f);
    const uint32_t base = nameSeed(r.name);
    const long outLen = static_cast<long>(left.size());
    for (size_t ti = 0; ti < r.music.tracks.size(); ++ti) {
        const Track& t = r.music.tracks[ti];
        const float pan = trackPan(t, ti);
        const float toLeft = pan > 0 ? 1 - pan : 1, toRight = pan < 0 ? 1 + pan : 1;
        Voice v = t.voice;
        const uint32_t seed = v.seed ? v.seed : base + static_cast<uint32_t>(ti) * 7919u;
        // Tunes repeat themselves: each distinct note (pitches and length) is rendered once and
        // copied wherever it recurs. Noise keeps four takes so drums don't sound stamped out.
        const bool noisy = v.wave == Wave::Noise || v.wave == Wave::Crackle;
        std::map<std::tuple<size_t, long, std::vector<float>>, std::vector<float>> rendered;
        for (size_t ni = 0; ni < t.notes.size(); ++ni) {
            const Note& n = t.notes[ni];
            if (n.freqs.empty()) continue;
            v.length = n.beats * spb * t.gate;
            const long len = static_cast<long>(v.length * kSr);
            auto key = std::make_tuple(noisy ? ni % 4 : 0, len, n.freqs);
            auto it = rendered.find(key);
            if (it == rendered.end()) {
                std::vector<float> note(static_cast<size_t>(std::max(len, 1L)), 0.0f);
                for (float f : n.freqs) {
                    v.freq = f;
                    v.freqEnd = t.sweep != 1 ? f * t.sweep : -1;
                    v.freqCurve = Curve::Exp;
                    renderVoice(v, seed + static_cast<uint32_t>(ni) * 104729u, note.data(),
                                static_cast<long>(note.size()));
                }
                it = rendered.emplace(std::move(key), std::move(note)).first;
            }
            const std::vector<float>& note = it->second;
            long at = toSample(n.beat * spb) % std::max(outLen, 1L);
            for (size_t i = 0; i < note.size(); ++i, ++at) {
                if (at >= outLen) {
                    if (!r.music.loop) break;
                    at = 0;  // the tail of the last note starts the loop over
                }
                left[static_cast<size_t>(at)] += note[i] * toLeft;
                right[static_cast<size_t>(at)] += note[i] * toRight;
            }
        }
    }
}

}  // namespace

Sound render(const Recipe& recipe) {
    Sound out;
    if (!recipe.isMusic) {
        out.samples = synthEffect(recipe);
        if (recipe.normalize)
            master(out.samples, loudnessTarget(recipe), false);
        else
            for (float& x : out.samples) x *= recipe.volume;
        return out;
    }
    std::vector<float> left, right;
    synthMusic(recipe, left, right);
    if (recipe.normalize) {
        masterStereo(left, right, loudnessTarget(recipe), loops(recipe));
    } else {
        for (float& x : left) x *= recipe.volume;
        for (float& x : right) x *= recipe.volume;
    }
    // Interleaved in place, in the room synthMusic left behind the left channel: a tune's
    // channels are the largest buffers the game makes, and a copy of both would double them.
    const size_t n = left.size();
    left.resize(2 * n);
    for (size_t i = n; i-- > 0;) {
        left[2 * i + 1] = right[i];
        left[2 * i] = left[i];
    }
    out.channels = 2;
    out.samples = std::move(left);
    return out;
}

std::vector<float> synthesise(const Recipe& recipe) {
    Sound s = render(recipe);
    if (s.channels == 1) return std::move(s.samples);
    std::vector<float> mid(s.samples.size() / 2);
    for (size_t i = 0; i < mid.size(); ++i) mid[i] = 0.5f * (s.samples[2 * i] + s.samples[2 * i + 1]);
    return mid;
}

}  // namespace fh::audio
