// The clip library with its late clips: a window's start-up leaves every sound to a worker,
// the menus' first, then the music and the levels' sounds; whatever is asked for early is
// made on the spot, and every clip comes out the same as when all are made up front.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/clip_library.h"
#include "engine/audio/mixer.h"
#include "platform/audio.h"

namespace fh::audio {
namespace {

namespace fs = std::filesystem;

class ClipLibraryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fh_clips_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        write("shared/sounds/ui.json", R"({"clips": {
            "tap": {"voices": [{"freq": 900, "length": 0.05, "decay": 0.04, "sustain": 0}]},
            "tune": {"music": {"bpm": 120, "loop": true, "tracks": [
                {"notes": "C4:1 E4:1 G4:2"}, {"wave": "triangle", "notes": "C3:4"}]}}}})");
        for (int level = 1; level <= 3; ++level)
            write("levels/L" + std::to_string(level) + "/stations/S1_Gate/sounds/s.json",
                  R"({"clips": {"creak)" + std::to_string(level) + R"(": {"voices": [
                      {"wave": "saw", "freq": 180, "freqEnd": 120, "length": 0.6, "lowpass": 900}]}}})");
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
        files.push_back((root / rel).string());
    }
    static std::vector<float> samplesOf(const Clip& c) {
        std::vector<float> v;
        for (size_t i = 0; i < c.samples.size(); ++i) v.push_back(c.samples[i]);
        return v;
    }

    fs::path root;
    std::vector<std::string> files;
};

TEST_F(ClipLibraryFiles, LateClipsComeOutAsTheyDoWhenAllAreMadeAtOnce) {
    ClipLibrary now, late;
    now.load(files);
    late.setMaking(ClipLibrary::Making::OnWorkers);
    late.load(files);
    late.ensure(late.find("tap"));
    ASSERT_TRUE(late.find("tap")->ready()) << "the menus' sounds come first, or on the spot when asked for";
    // Asked for early, out of the worker's order: made on the spot or waited for.
    late.ensure(late.find("creak3"));
    EXPECT_TRUE(late.find("creak3")->ready());
    late.waitForAll();
    for (const std::string& name : now.names()) {
        const Clip& a = *now.find(name);
        const Clip& b = *late.find(name);
        ASSERT_TRUE(b.ready()) << name;
        EXPECT_EQ(a.channels, b.channels) << name;
        EXPECT_EQ(samplesOf(a), samplesOf(b)) << name;
    }
    EXPECT_EQ(now.find("tune")->channels, 2) << "a tune is in stereo";
}

TEST_F(ClipLibraryFiles, OnlyTheLevelBeingPlayedHoldsItsSounds) {
    ClipLibrary now, late;
    now.load(files);
    late.setMaking(ClipLibrary::Making::OnWorkers);
    late.load(files);
    // A menu sound, made: by its worker, or here on the spot if the worker has not come to it.
    late.ensure(late.find("tap"));
    const std::string level1 = ClipLibrary::levelOf(files[1]), level2 = ClipLibrary::levelOf(files[2]);
    EXPECT_EQ(level1, (root / "levels/L1/").string());
    EXPECT_EQ(ClipLibrary::levelOf(files[0]), "") << "the menus' sounds belong to no level";
    const auto nothingSounds = [](const Clip*) { return false; };
    late.keepLevel(level1, nothingSounds);
    late.ensure(late.find("creak1"));
    EXPECT_EQ(samplesOf(*late.find("creak1")), samplesOf(*now.find("creak1")));

    // Entering level 2 lets level 1's sounds go unless one is still sounding.
    const Clip* creak1 = late.find("creak1");
    late.keepLevel(level2, [creak1](const Clip* c) { return c == creak1; });
    EXPECT_TRUE(creak1->ready()) << "a sound still playing is kept";
    late.keepLevel(level2, nothingSounds);
    EXPECT_FALSE(creak1->ready());
    EXPECT_TRUE(creak1->samples.empty());
    EXPECT_TRUE(late.find("tap")->ready()) << "the menus' sounds stay";
    late.ensure(late.find("creak2"));
    EXPECT_EQ(samplesOf(*late.find("creak2")), samplesOf(*now.find("creak2")));

    // Asked for again, a sound let go is made again, the same as before.
    late.ensure(creak1);
    EXPECT_EQ(samplesOf(*creak1), samplesOf(*now.find("creak1")));
    // Made up front, nothing is ever let go.
    now.keepLevel(level2, nothingSounds);
    EXPECT_TRUE(now.find("creak1")->ready());
}

TEST_F(ClipLibraryFiles, BetweenFramesTheClipsComeOneByOneInTheOrderThePlayerNeedsThem) {
    ClipLibrary now, late;
    now.load(files);
    late.setMaking(ClipLibrary::Making::BetweenFrames);
    late.load(files);
    const auto ready = [&late] {
        std::vector<std::string> made;
        for (const std::string& name : late.names())
            if (late.find(name)->ready()) made.push_back(name);
        return made;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(ready(), Names{}) << "nothing is made before the first frame";
    // A frame with no time to spare still makes one clip: the menus' first, then the music.
    EXPECT_TRUE(late.makeSome(0));
    EXPECT_EQ(ready(), Names{"tap"});
    EXPECT_FALSE(late.makeSome(0)) << "the music was the last for the menus";
    EXPECT_EQ(ready(), (Names{"tap", "tune"}));
    EXPECT_FALSE(late.makeSome(0));

    // Entering a level queues its own sounds; one played early is made on the spot.
    late.keepLevel(ClipLibrary::levelOf(files[2]), [](const Clip*) { return false; });
    late.ensure(late.find("creak3"));
    EXPECT_EQ(ready(), (Names{"creak3", "tap", "tune"}));
    EXPECT_FALSE(late.makeSome(1));
    EXPECT_EQ(ready(), (Names{"creak2", "creak3", "tap", "tune"}));
    for (const std::string& name : ready())
        EXPECT_EQ(samplesOf(*late.find(name)), samplesOf(*now.find(name))) << name;
}

// A window holds the workers until its first frame is on the screen.
TEST_F(ClipLibraryFiles, HeldWorkersMakeNothingUntilLetGoAndAHeldLibraryStillGoesAway) {
    ClipLibrary now, late;
    now.load(files);
    late.setMaking(ClipLibrary::Making::OnWorkers);
    late.hold(true);
    late.load(files);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(late.find("tune")->ready()) << "held: the worker has not started";
    late.ensure(late.find("tap"));  // a sound played meanwhile is made on the spot
    EXPECT_TRUE(late.find("tap")->ready());
    late.hold(false);
    late.waitForAll();
    EXPECT_EQ(samplesOf(*late.find("tune")), samplesOf(*now.find("tune")));

    auto held = std::make_unique<ClipLibrary>();
    held->setMaking(ClipLibrary::Making::OnWorkers);
    held->hold(true);
    held->load(files);
    held.reset();  // its waiting worker is stopped and joined, not left waiting for good
}

TEST_F(ClipLibraryFiles, ALibraryGoesAwayWhileItsWorkerIsStillMaking) {
    auto late = std::make_unique<ClipLibrary>();
    late->setMaking(ClipLibrary::Making::OnWorkers);
    late->load(files);
    late.reset();  // joins the worker; nothing is left writing to freed clips
    SUCCEED();
}

TEST(MixerAndLateClips, MusicThatIsNotMadeYetWaitsAndThenFadesInFromItsStart) {
    std::atomic<bool> pending{true};
    Clip tune{"tune", std::vector<float>(4000, 0.5f)};
    tune.pending = &pending;
    Mixer mixer;
    mixer.music().setClip(&tune);
    mixer.music().play();
    std::vector<float> out(2 * 2000);
    mixer.mix(out.data(), 2000);
    for (float x : out) ASSERT_EQ(x, 0.0f) << "nothing is read from a clip being made";
    pending = false;
    mixer.mix(out.data(), 2000);
    EXPECT_GT(out[0], 0.0f);
    EXPECT_LT(out[0], 0.01f) << "it fades in";
    EXPECT_NEAR(out[2 * kFadeFrames + 2], 0.5f, 1e-3f);
    mixer.mix(out.data(), 2000);
    EXPECT_NEAR(out[2 * 1999], 0.5f, 1e-3f);
    mixer.mix(out.data(), 10);
    EXPECT_EQ(out[0], 0.0f) << "over after its 4000 frames, counted from when it could start";
}

}  // namespace
}  // namespace fh::audio
