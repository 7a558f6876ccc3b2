// Every clip the game synthesises, measured with libebur128 (EBU R128): effects and jingles
// at one loudness, the music under them by the margin that lets effects through, no DC and
// no peak at or above -1 dBFS. A new or changed recipe that drifts fails here by name.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_recipe.h"
#include "engine/audio/audio_synth.h"
#include "engine/audio/loudness.h"
#include "platform/audio.h"

namespace fh::audio {
namespace {

namespace fs = std::filesystem;

// Integrated loudness of a mono clip heard once (or round and round, for a loop), as
// libebur128 measures it over the clip repeated to a few seconds.
double r128(const std::vector<float>& clip) {
    const std::vector<float> x = repeatedForLoudness(clip);
    ebur128_state* st = ebur128_init(1, kSampleRate, EBUR128_MODE_I);
    ebur128_add_frames_float(st, x.data(), x.size());
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(st, &lufs);
    ebur128_destroy(&st);
    return lufs;
}

std::vector<std::string> soundLibraries() {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(std::string(FH_SOURCE_DIR) + "/assets"))
        if (e.is_regular_file() && e.path().extension() == ".json" && e.path().parent_path().filename() == "sounds")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

struct Measured {
    std::string name;
    bool music;
    double lufs, dc, peak;
};

const std::vector<Measured>& everyClip() {
    static const std::vector<Measured> all = [] {
        std::vector<Measured> m;
        for (const std::string& file : soundLibraries())
            for (const Recipe& r : readLibrary(file)) {
                if (!r.normalize) continue;
                const std::vector<float> s = synthesise(r);
                double sum = 0;
                float peak = 0;
                for (float x : s) {
                    sum += x;
                    peak = std::max(peak, std::fabs(x));
                }
                m.push_back({r.name, loops(r), r128(s), sum / static_cast<double>(std::max<size_t>(s.size(), 1)), peak});
            }
        return m;
    }();
    return all;
}

TEST(AudioLoudness, TheGameHasMusicAndEffectsToMeasure) {
    size_t music = 0;
    for (const Measured& c : everyClip()) music += c.music;
    EXPECT_EQ(music, 2u) << "the menu and the level music";
    EXPECT_GT(everyClip().size(), 100u);
}

TEST(AudioLoudness, EveryClipSitsOnItsKindsLoudness) {
    // Within 1 LU of the target, so any two effects are within 2 LU of each other.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const Measured& c : everyClip()) {
        const double target = c.music ? kMusicLoudness : kEffectLoudness;
        EXPECT_NEAR(c.lufs, target, 1.0) << c.name << (c.music ? " (music)" : " (effect)");
        if (!c.music) {
            lo = std::min(lo, c.lufs);
            hi = std::max(hi, c.lufs);
        }
    }
    EXPECT_LE(hi - lo, 2.0) << "spread of the effects' loudness";
    EXPECT_GE(kEffectLoudness - kMusicLoudness, 6.0);
    EXPECT_LE(kEffectLoudness - kMusicLoudness, 8.0);
}

TEST(AudioLoudness, NoClipCarriesDcOrPeaksAtMinusOneDbfs) {
    const float minusOneDb = std::pow(10.0f, -1.0f / 20);
    for (const Measured& c : everyClip()) {
        EXPECT_LT(std::fabs(c.dc), 1e-3) << c.name;
        EXPECT_LT(c.peak, minusOneDb) << c.name;
    }
}

TEST(AudioLoudness, TheGamesOwnEstimateAgreesWithTheMeter) {
    // Clips of every kind: a steady tone, a short click, a noise burst, a quiet long tail.
    struct Case {
        const char* what;
        std::vector<float> samples;
    };
    auto tone = [](float freq, float level, double seconds, double decay) {
        std::vector<float> s(static_cast<size_t>(seconds * kSampleRate));
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            s[i] = static_cast<float>(level * std::exp(-decay * t) * std::sin(2 * M_PI * freq * t));
        }
        return s;
    };
    std::vector<float> noise(24000);
    uint32_t n = 1;
    for (float& x : noise) x = static_cast<float>(((n = n * 1664525u + 1013904223u) >> 8) / 8388608.0 - 1.0) * 0.3f;
    const Case cases[] = {
        {"1 kHz tone, 2 s", tone(1000, 0.5f, 2, 0)},
        {"80 Hz hum, 1 s", tone(80, 0.8f, 1, 0)},
        {"30 ms click", tone(3000, 0.9f, 0.03, 100)},
        {"noise burst", noise},
        {"long fading bell", tone(660, 0.7f, 4, 1.5)},
    };
    for (const Case& c : cases) EXPECT_NEAR(estimateLoudness(c.samples), r128(c.samples), 0.3) << c.what;
}

}  // namespace
}  // namespace fh::audio
