// The synthesiser behind every clip: table oscillators, seeded noise, ADSR, pitch sweeps and
// sequences, vibrato and tremolo, a state-variable filter and a soft drive, summed per voice.
#include "platform/audio_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/audio.h"

namespace fh::audio {
namespace {

// Renders a recipe, either an effect or a piece of music, into one buffer of float samples.
// synthesise() picks the path; each path works out the length, starts from silence and calls
// renderVoice() once per repeat or per note frequency, and every call adds into the same buffer,
// so the order of voices hardly matters. The overall gain comes last, once the sum is complete.
// Randomness comes only from seeds set in the recipe or derived from its name and indices, so the
// same recipe gives the same noise each time.
constexpr float kSr = static_cast<float>(kSampleRate);
constexpr double kPi = 3.14159265358979323846;

// A sine table with a guard point, read with linear interpolation: fast, and the same on
// every machine, which keeps start-up quick with a whole album to synthesise.
constexpr int kTable = 4096;
// Built on the first call and read-only afterwards. The extra last entry lets sine() read t[i + 1]
// even from the last interval.
const std::array<float, kTable + 1>& sineTable() {
    static const std::array<float, kTable + 1> table = [] {
        std::array<float, kTable + 1> t{};
        for (int i = 0; i <= kTable; ++i) t[i] = static_cast<float>(std::sin(2 * kPi * i / kTable));
        return t;
    }();
    return table;
}

inline float sine(float phase) {  // phase in [0, 1)
    const float x = phase * kTable;
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    const auto& t = sineTable();
    return t[i] + (t[i + 1] - t[i]) * f;
}

inline float wrap01(float p) { return p - std::floor(p); }

// Band-limits the jumps of the square and saw so high notes don't fizz.
inline float polyBlep(float t, float dt) {
    // t is the phase and dt its step per sample; only the sample on either side of the jump is
    // changed. At t = 0 the result is -1, which puts the saw at 0, the middle of its jump. With dt
    // = 0 neither branch runs, so nothing is divided by zero.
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
    // A zero state would stay zero through every shift and xor, so seed 0 is replaced.
    explicit Rng(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // The top 24 bits fit a float exactly, so the result cannot round up to 1.
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float bipolar() { return uniform() * 2 - 1; }
};

// Topology-preserving state-variable filter (low and band pass outputs).
struct Svf {
    // ic1 and ic2 are the filter's memory; a1 to a3 are coefficients. tune() leaves the memory
    // alone, so the cutoff can move in mid-voice without a restart.
    float ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0;
    void tune(float cutoff, float q) {
        // The upper limit, 21600 Hz, keeps tan() away from its pole at half the sample rate.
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

// The release lies inside v.length, not after it, and scales whatever level the other stages give.
// With length 1, release 0.2 and t = 0.9, x is 0.5 and the level is multiplied by 0.25. A stage of
// zero length is skipped by its comparison before it can divide.
inline float envelope(const Voice& v, float t) {
    float level;
    if (t < v.attack) {
        level = t / v.attack;
    } else if (t < v.attack + v.decay) {
        const float x = 1 - (t - v.attack) / v.decay;
        level = v.sustain + (1 - v.sustain) * x * x;  // a quadratic fall sounds more natural
    } else {
        level = v.sustain;
    }
    const float untilEnd = v.length - t;
    if (untilEnd < v.release) {
        const float x = std::max(0.0f, untilEnd / v.release);
        level *= x * x;
    }
    return level;
}

// Adds one voice, once, starting `startSample` into `out`. With `wrap` the tail that runs
// past the end continues at the beginning (a seamless music loop).
void renderVoice(const Voice& v, uint32_t seed, long startSample, float* out, long outLen, bool wrap) {
    const long n = static_cast<long>(v.length * kSr);
    // An empty buffer must stop here: the wrap below takes a remainder by outLen.
    if (n <= 0 || outLen <= 0) return;
    Rng rng(seed);
    Svf svf;
    const bool useLow = v.lowpass > 0, useBand = v.bandpass > 0;
    // Low pass wins when both filters are set. An end cutoff of 0 or less means the cutoff stays
    // put.
    const float cutFrom = useLow ? v.lowpass : v.bandpass;
    const float cutTo = useLow ? (v.lowpassEnd > 0 ? v.lowpassEnd : cutFrom) : (v.bandpassEnd > 0 ? v.bandpassEnd : cutFrom);
    const bool cutSweeps = cutTo != cutFrom;
    if (useLow || useBand) svf.tune(cutFrom, v.q);
    const float hpA = v.highpass > 0 ? 1.0f / (1.0f + 2 * static_cast<float>(kPi) * v.highpass / kSr) : 0;
    float hpY = 0, hpX = 0;
    // Scales the drive so that an input of 1 still comes out as 1.
    const float driveNorm = v.drive > 0 ? 1.0f / std::tanh(1 + v.drive) : 1;

    const bool sweeps = v.freqEnd > 0 && v.sequence.empty();
    // The ratio per sample, so that n multiplications lead from freq to freqEnd: 200 to 800 Hz
    // passes 400 Hz halfway. It is kept in double because rounding errors build up over the many
    // steps.
    const double expStep = (sweeps && v.freqCurve == Curve::Exp && v.freq > 0)
                               ? std::pow(static_cast<double>(v.freqEnd) / v.freq, 1.0 / n)
                               : 1.0;
    double expFreq = v.freq;
    size_t seqIndex = 0;

    // Phases count cycles, not radians, and are wrapped into [0, 1) as sine() needs.
    float phase = 0, modPhase = 0, vibPhase = 0, tremPhase = 0;
    float noiseA = rng.bipolar(), noiseB = rng.bipolar();
    float pop = 0;
    // A pop fades by a factor of e every 2.5 ms, which is 120 samples.
    const float popDecay = std::exp(-1.0f / (0.0025f * kSr));
    const float popRate = v.freq > 0 ? v.freq : 30;

    for (long i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSr;
        float f = v.freq, level = 1;
        if (!v.sequence.empty()) {
            while (seqIndex + 1 < v.sequence.size() && v.sequence[seqIndex + 1].time <= t) ++seqIndex;
            // seqIndex only moves forward, so the points must be sorted by time.
            const SequencePoint& a = v.sequence[seqIndex];
            if (t < a.time) {  // before the first point
                f = 0;
            } else if (v.glide && seqIndex + 1 < v.sequence.size()) {
                const SequencePoint& b = v.sequence[seqIndex + 1];
                // The search above stopped at b, so b.time > t >= a.time and the divisor is
                // positive, even when points share a time.
                const float x = (t - a.time) / (b.time - a.time);
                f = a.freq + (b.freq - a.freq) * x;
                level = a.level + (b.level - a.level) * x;
            } else {
                f = a.freq;
                level = a.level;
            }
            // A frequency of 0 is a rest.
            if (f <= 0) level = 0;
        } else if (sweeps) {
            if (v.freqCurve == Curve::Exp) {
                f = static_cast<float>(expFreq);
                expFreq *= expStep;
            } else {
                f = v.freq + (v.freqEnd - v.freq) * (static_cast<float>(i) / n);
            }
        }
        if (v.vibratoDepth > 0) {
            // Depth is in semitones: 12 swings the pitch an octave each way.
            f *= std::exp2(v.vibratoDepth / 12.0f * sine(vibPhase));
            vibPhase = wrap01(vibPhase + v.vibratoRate / kSr);
        }
        // At most half a cycle per sample, the highest pitch the sample rate can carry.
        const float dt = std::min(f / kSr, 0.5f);
        float p = phase;
        if (v.fmIndex > 0) {
            // The index is in radians, hence the division. Only the reading position p is shifted;
            // phase itself runs on evenly, so the modulation does not detune the note.
            p = wrap01(phase + v.fmIndex / static_cast<float>(2 * kPi) * sine(modPhase));
            modPhase = wrap01(modPhase + dt * v.fmRatio);
        }
        float x = 0;
        switch (v.wave) {
            case Wave::Sine: x = sine(p); break;
            case Wave::Triangle: x = p < 0.5f ? 4 * p - 1 : 3 - 4 * p; break;
            case Wave::Saw: x = 2 * p - 1 - polyBlep(p, dt); break;
            case Wave::Square:
                // A square jumps twice per cycle. The second correction shifts the phase so that
                // the fall at v.duty lands on 0, where polyBlep() expects a jump.
                x = (p < v.duty ? 1.0f : -1.0f) + polyBlep(p, dt) - polyBlep(wrap01(p - v.duty + 1), dt);
                break;
            case Wave::Noise:
                if (f <= 0 || f >= kSr * 0.5f) {
                    x = rng.bipolar();
                } else {  // value noise: a new random point f times a second, joined by lines
                    x = noiseA + (noiseB - noiseA) * phase;
                    // This is the step on which phase wraps below, so the next line starts where
                    // this one ended.
                    if (phase + dt >= 1) {
                        noiseA = noiseB;
                        noiseB = rng.bipolar();
                    }
                }
                break;
            case Wave::Crackle:
                // The chance per sample gives popRate pops a second on average: 480 means one
                // sample in 100.
                if (rng.uniform() < popRate / kSr) pop = 0.3f + 0.7f * rng.uniform();
                x = pop * rng.bipolar();
                pop *= popDecay;
                break;
        }
        phase = wrap01(phase + dt);

        if (useLow || useBand) {
            // Retuning costs a tan() and a pow(), so it is done every 16th sample. The sweep is
            // geometric: 200 to 3200 Hz passes 800 Hz halfway.
            if (cutSweeps && (i & 15) == 0) {
                const float cut = cutFrom * std::pow(cutTo / cutFrom, static_cast<float>(i) / n);
                svf.tune(cut, v.q);
            }
            float low, band;
            svf.run(x, low, band);
            x = useLow ? low : band;
        }
        if (hpA > 0) {
            hpY = hpA * (hpY + x - hpX);
            hpX = x;
            x = hpY;
        }
        // Drive comes before the envelope, so the amount of distortion does not change as the note
        // fades.
        if (v.drive > 0) x = std::tanh(x * (1 + v.drive)) * driveNorm;
        float amp = envelope(v, t) * level * v.volume;
        if (v.tremoloDepth > 0) {
            // Tremolo only lowers the level, between 1 and 1 - tremoloDepth.
            amp *= 1 - v.tremoloDepth * 0.5f * (1 + sine(tremPhase));
            tremPhase = wrap01(tremPhase + v.tremoloRate / kSr);
        }
        long at = startSample + i;
        if (at >= outLen) {
            if (!wrap) break;
            // With outLen 1000, sample 1005 lands on 5.
            at %= outLen;
        }
        out[at] += x * amp;
    }
}

// The bytes are taken as unsigned, so non-ASCII names hash alike whether or not char is signed.
uint32_t nameSeed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

long toSample(float seconds) { return static_cast<long>(std::lround(static_cast<double>(seconds) * kSr)); }

std::vector<float> synthEffect(const Recipe& r) {
    // The latest moment a voice can sound, counting full jitter: start 0.1, interval 0.2, 3
    // repeats, jitter 0.05 and length 0.3 give 0.85 s. A length set in the recipe takes precedence
    // and cuts off what runs past it.
    float end = 0;
    for (const Voice& v : r.voices)
        end = std::max(end, v.start + v.interval * static_cast<float>(v.repeat - 1) + v.jitter + v.length);
    std::vector<float> out(static_cast<size_t>(toSample(r.seconds > 0 ? r.seconds : end)), 0.0f);
    const uint32_t base = nameSeed(r.name);
    for (size_t vi = 0; vi < r.voices.size(); ++vi) {
        const Voice& v = r.voices[vi];
        const uint32_t seed = v.seed ? v.seed : base + static_cast<uint32_t>(vi) * 7919u;
        // Jitter has its own generator, so its draws do not disturb the noise inside the voice.
        Rng jitter(seed ^ 0x5bd1e995u);
        Voice copy = v;
        for (int k = 0; k < v.repeat; ++k) {
            const float start = v.start + v.interval * static_cast<float>(k) + v.jitter * jitter.uniform();
            renderVoice(copy, seed + static_cast<uint32_t>(k) * 104729u, toSample(start), out.data(),
                        static_cast<long>(out.size()), false);
            // Changes build up from repeat to repeat: a repeatPitch of 0.9 gives 1, 0.9, 0.81.
            // Sweep ends and sequence points move too, which keeps the intervals.
            copy.freq *= v.repeatPitch;
            if (copy.freqEnd > 0) copy.freqEnd *= v.repeatPitch;
            for (SequencePoint& p : copy.sequence) p.freq *= v.repeatPitch;
            copy.volume *= v.repeatVolume;
        }
    }
    return out;
}

std::vector<float> synthMusic(const Recipe& r) {
    const float spb = 60.0f / r.music.bpm;
    float beats = 0, tail = 0;
    for (const Track& t : r.music.tracks) {
        beats = std::max(beats, t.beats);
        for (const Note& n : t.notes) tail = std::max(tail, n.beat + n.beats * t.gate);
    }
    // A loop lasts exactly its longest track, and tails fold back to the start; a piece played
    // once is extended to let its last note finish. 16 beats at 120 bpm last 8 s.
    float seconds = (r.music.loop ? beats : std::max(beats, tail)) * spb;
    if (r.seconds > 0) seconds = r.seconds;
    std::vector<float> out(static_cast<size_t>(toSample(seconds)), 0.0f);
    const uint32_t base = nameSeed(r.name);
    for (size_t ti = 0; ti < r.music.tracks.size(); ++ti) {
        const Track& t = r.music.tracks[ti];
        Voice v = t.voice;
        const uint32_t seed = v.seed ? v.seed : base + static_cast<uint32_t>(ti) * 7919u;
        for (size_t ni = 0; ni < t.notes.size(); ++ni) {
            const Note& n = t.notes[ni];
            // The gate shortens the sound but not the note's place: one beat at 120 bpm with gate
            // 0.8 sounds for 0.4 s.
            v.length = n.beats * spb * t.gate;
            for (float f : n.freqs) {
                v.freq = f;
                // The sweep is a ratio, so 2 slides up an octave over the note; -1 turns sweeping
                // off in renderVoice().
                v.freqEnd = t.sweep != 1 ? f * t.sweep : -1;
                v.freqCurve = Curve::Exp;
                renderVoice(v, seed + static_cast<uint32_t>(ni) * 104729u, toSample(n.beat * spb), out.data(),
                            static_cast<long>(out.size()), r.music.loop);
            }
        }
    }
    return out;
}

}  // namespace

std::vector<float> synthesise(const Recipe& recipe) {
    std::vector<float> out = recipe.isMusic ? synthMusic(recipe) : synthEffect(recipe);
    float gain = recipe.volume;
    if (recipe.normalize) {
        float peak = 0;
        for (float s : out) peak = std::max(peak, std::fabs(s));
        // The loudest sample ends at the recipe's volume: peak 0.5 and volume 0.8 give a gain of
        // 1.6. Silence gets 0 instead of a division by zero.
        gain = peak > 0 ? recipe.volume / peak : 0;
    }
    for (float& s : out) s *= gain;
    return out;
}

}  // namespace fh::audio
