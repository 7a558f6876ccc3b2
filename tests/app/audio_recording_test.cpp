// The sound of a run as --record-audio writes it: what the demo sounds like from the menu
// through levels, fail panels and scene loads, read back from the WAV file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>


namespace {

namespace fs = std::filesystem;

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Recording {
    uint16_t format = 0, channels = 0;
    uint32_t rate = 0;
    std::vector<float> samples;  // interleaved stereo
    size_t frames() const { return samples.size() / 2; }
};

uint32_t u32(const std::string& s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
uint16_t u16(const std::string& s, size_t at) {
    uint16_t v;
    std::memcpy(&v, s.data() + at, 2);
    return v;
}

Recording readWav(const fs::path& file) {
    const std::string s = slurp(file);
    Recording r;
    if (s.size() < 44 || s.compare(0, 4, "RIFF") != 0 || s.compare(36, 4, "data") != 0) return r;
    r.format = u16(s, 20);
    r.channels = u16(s, 22);
    r.rate = u32(s, 24);
    const uint32_t bytes = std::min<uint32_t>(u32(s, 40), static_cast<uint32_t>(s.size() - 44));
    r.samples.resize(bytes / 4);
    std::memcpy(r.samples.data(), s.data() + 44, r.samples.size() * 4);
    return r;
}

class AudioRecording : public ::testing::Test {
protected:
    fs::path dir;
    std::string err;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fh_rec_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(std::vector<std::string> args) {
        std::string cmd = quote(FH_GAME_BINARY);
        args.insert(args.end(), {"--assets", std::string(FH_SOURCE_DIR) + "/assets", "--data-dir", (dir / "saves").string()});
        for (auto& a : args) cmd += " " + quote(a);
        cmd += " >" + quote((dir / "out").string()) + " 2>" + quote((dir / "err").string()) + " </dev/null";
        const int status = std::system(cmd.c_str());
        err = slurp(dir / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// A stretch of exact zeros in both channels with sound close to full level on either side
// is the sound cut, not a rest: a clip or the music stopped (or started) without a fade,
// or the mixer handed out nothing. Rests in the tune fade into and out of their zeros.
struct Cut {
    size_t at, frames;
    float before, after;
};

std::vector<Cut> cuts(const Recording& r) {
    constexpr size_t kShortest = 32;  // shorter runs of zeros happen at any zero crossing
    constexpr float kLoud = 0.01f;    // -40 dBFS
    std::vector<Cut> found;
    auto level = [&](size_t f) { return std::max(std::fabs(r.samples[2 * f]), std::fabs(r.samples[2 * f + 1])); };
    size_t f = 0;
    while (f < r.frames() && level(f) == 0) ++f;  // silence before the first sound is no gap
    while (f < r.frames()) {
        if (level(f) != 0) {
            ++f;
            continue;
        }
        const size_t from = f;
        while (f < r.frames() && level(f) == 0) ++f;
        if (f == r.frames()) break;  // silence to the end
        const float before = level(from - 1), after = level(f);
        if (f - from >= kShortest && (before > kLoud || after > kLoud)) found.push_back({from, f - from, before, after});
    }
    return found;
}

TEST_F(AudioRecording, TheDemoSoundsWithoutACutWithoutDcAndBelowFullScale) {
    // 100 s of the demo: menu music, level music, every kind of station sound, fail panels,
    // stage-clear jingles and the scene loads between them.
    const fs::path wav = dir / "demo.wav";
    ASSERT_EQ(run({"--headless", "--demo", "--seconds", "100", "--record-audio", wav.string()}), 0) << err;
    const Recording r = readWav(wav);
    ASSERT_EQ(r.format, 3) << "32-bit float";
    ASSERT_EQ(r.channels, 2);
    ASSERT_EQ(r.rate, 48000u);
    EXPECT_EQ(r.frames() % 1600, 0u) << "a headless frame pulls 1/30 s";
    EXPECT_NEAR(static_cast<double>(r.frames()) / 48000, 100, 0.1);

    for (const Cut& c : cuts(r))
        ADD_FAILURE() << "a cut of " << c.frames << " frames at " << static_cast<double>(c.at) / 48000
                      << " s, level " << c.before << " before and " << c.after << " after";

    double sum[2] = {0, 0};
    float peak = 0;
    bool stereo = false;
    for (size_t f = 0; f < r.frames(); ++f) {
        const float L = r.samples[2 * f], R = r.samples[2 * f + 1];
        sum[0] += L;
        sum[1] += R;
        peak = std::max({peak, std::fabs(L), std::fabs(R)});
        stereo = stereo || std::fabs(L - R) > 1e-3f;
    }
    for (double s : sum) EXPECT_LT(std::fabs(s / static_cast<double>(r.frames())), 1e-3) << "DC offset";
    EXPECT_LT(peak, 1.0f);
    EXPECT_TRUE(stereo) << "left and right never differ";
}

TEST_F(AudioRecording, AHeadlessRunRecordsTheSameSoundEveryTime) {
    const fs::path a = dir / "a.wav", b = dir / "b.wav";
    ASSERT_EQ(run({"--headless", "--demo", "--seconds", "15", "--record-audio", a.string()}), 0) << err;
    ASSERT_EQ(run({"--headless", "--demo", "--seconds", "15", "--record-audio", b.string()}), 0) << err;
    const std::string first = slurp(a);
    EXPECT_GT(first.size(), 15u * 48000 * 8);
    EXPECT_TRUE(first == slurp(b)) << "two runs recorded different sound";
}

TEST_F(AudioRecording, AFileThatCannotBeWrittenInFullStopsTheRunNamingIt) {
    struct Case {
        std::string file;
        int status;
    };
    const Case cases[] = {
        {(dir / "no" / "such" / "folder.wav").string(), 2},  // cannot be created: before anything runs
        {"/dev/full", 1},                                    // created, then nothing fits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run({"--headless", "--seconds", "2", "--record-audio", c.file}), c.status) << c.file;
        EXPECT_NE(err.find("--record-audio"), std::string::npos) << err;
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}  // namespace
