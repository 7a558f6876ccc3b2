// The mixer as the sound manager leans on it: one-shots that overlap, mute that keeps time,
// music that pauses and resumes in place, loops, the voice pool, the global pause and the trace.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/trace.h"

namespace fh {
namespace {

Clip constant(const std::string& name, int frames, float value) {
    return Clip{name, std::vector<float>(frames, value)};
}

// Every sample different, so a wrong position shows.
Clip ramp(const std::string& name, int frames) {
    Clip c{name, {}};
    for (int i = 0; i < frames; ++i) c.samples.push_back(0.0005f * static_cast<float>(i + 1));
    return c;
}

class Mixer : public ::testing::Test {
protected:
    Mixer() {
        trace.setListener(
            [this](std::string_view event, const std::vector<std::pair<std::string, std::string>>& fields) {
                std::string line(event);
                for (const auto& [key, value] : fields) line += " " + key + "=" + value;
                events.push_back(line);
            });
    }
    // The left channel of the next `frames` frames (the mix is mono on both sides).
    std::vector<float> mix(int frames) {
        std::vector<float> out(2 * static_cast<size_t>(frames), -9.0f);
        audio.mix(out.data(), frames);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) {
            EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
            left.push_back(out[2 * i]);
        }
        return left;
    }
    static std::vector<float> slice(const Clip& c, size_t from, size_t count) {
        return {c.samples.begin() + static_cast<long>(from),
                c.samples.begin() + static_cast<long>(from + count)};
    }

    Trace trace;
    Audio audio{trace};
    std::vector<std::string> events;
};

TEST_F(Mixer, OneShotsOverlapAndSumWithoutCuttingEachOther) {
    const Clip a = constant("a", 100, 0.1f), b = constant("b", 100, 0.2f);
    audio.effects().playOneShot(&a, 1);
    mix(40);
    audio.effects().playOneShot(&b, 0.5f);  // starts while a still sounds
    const std::vector<float> out = mix(120);
    EXPECT_FLOAT_EQ(out[0], 0.2f);   // a + b at half volume
    EXPECT_FLOAT_EQ(out[59], 0.2f);  // a's last sample
    EXPECT_FLOAT_EQ(out[60], 0.1f);  // only b is left
    EXPECT_FLOAT_EQ(out[99], 0.1f);
    EXPECT_FLOAT_EQ(out[100], 0.0f);  // both done
}

TEST_F(Mixer, TheSameClipTwiceInOneStepSoundsTwice) {
    const Clip a = constant("a", 10, 0.1f);
    audio.effects().playOneShot(&a, 1);
    audio.effects().playOneShot(&a, 1);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.2f);
}

TEST_F(Mixer, MutedChannelsKeepTimeSilently) {
    struct Case {
        const char* channel;
        bool music;
    };
    for (const Case& c : {Case{"music", true}, Case{"effects", false}}) {
        SCOPED_TRACE(c.channel);
        Trace t;
        Audio a(t);
        const Clip clip = ramp("r", 100);
        AudioChannel& ch = *a.channel(c.channel);
        ch.setMute(true);
        if (c.music) {
            ch.setClip(&clip);
            ch.play();
        } else {
            ch.playOneShot(&clip, 1);
        }
        std::vector<float> out(2 * 60);
        a.mix(out.data(), 60);
        for (float s : out) ASSERT_EQ(s, 0.0f);
        ch.setMute(false);
        a.mix(out.data(), 40);
        for (int i = 0; i < 40; ++i) ASSERT_FLOAT_EQ(out[2 * i], clip.samples[60 + i]) << i;
    }
}

TEST_F(Mixer, MutingOneChannelLeavesTheOtherAudible) {
    const Clip music = constant("m", 100, 0.1f), shot = constant("s", 100, 0.2f);
    audio.music().setClip(&music);
    audio.music().play();
    audio.effects().playOneShot(&shot, 1);
    audio.music().setMute(true);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.2f);
    audio.music().setMute(false);
    audio.effects().setMute(true);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.1f);
}

TEST_F(Mixer, MusicResumesAtTheSampleWhereItPaused) {
    const Clip clip = ramp("tune", 300);
    AudioChannel& m = audio.music();
    m.setClip(&clip);
    m.play();
    EXPECT_EQ(mix(100), slice(clip, 0, 100));
    m.pause();
    EXPECT_TRUE(m.isPaused());
    EXPECT_FALSE(m.isPlaying());
    EXPECT_EQ(mix(50), std::vector<float>(50, 0.0f));
    m.resume();
    EXPECT_EQ(mix(100), slice(clip, 100, 100));
}

TEST_F(Mixer, ResumeOnlyActsOnPausedMusic) {
    const Clip clip = ramp("tune", 300);
    AudioChannel& m = audio.music();
    m.setClip(&clip);
    m.resume();  // stopped: stays stopped
    EXPECT_FALSE(m.isPlaying());
    m.play();
    mix(100);
    m.resume();  // playing: goes on, not from the start
    EXPECT_EQ(mix(10), slice(clip, 100, 10));
    m.stop();
    m.resume();
    EXPECT_FALSE(m.isPlaying());
}

TEST_F(Mixer, PlayStartsOverEvenWhenPaused) {
    const Clip clip = ramp("tune", 300), other = ramp("other", 300);
    AudioChannel& m = audio.music();
    m.setClip(&clip);
    m.play();
    mix(100);
    m.pause();
    m.setClip(&other);
    m.play();
    EXPECT_EQ(mix(10), slice(other, 0, 10));
}

TEST_F(Mixer, LoopingMusicWrapsAndOneTimeMusicStops) {
    const Clip clip = ramp("tune", 10);
    AudioChannel& m = audio.music();
    m.setClip(&clip);
    m.setLoop(true);
    m.play();
    std::vector<float> out = mix(25);
    EXPECT_EQ(std::vector<float>(out.begin() + 10, out.begin() + 20), clip.samples);
    EXPECT_FLOAT_EQ(out[24], clip.samples[4]);
    EXPECT_TRUE(m.isPlaying());

    m.setLoop(false);
    m.play();
    out = mix(25);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 10), clip.samples);
    EXPECT_EQ(std::vector<float>(out.begin() + 10, out.end()), std::vector<float>(15, 0.0f));
    EXPECT_FALSE(m.isPlaying());
}

TEST_F(Mixer, GlobalPauseFreezesAndSilencesEverything) {
    const Clip tune = ramp("tune", 300), shot = ramp("shot", 300);
    audio.music().setClip(&tune);
    audio.music().play();
    audio.effects().playOneShot(&shot, 1);
    mix(50);
    audio.setPaused(true);
    EXPECT_EQ(mix(70), std::vector<float>(70, 0.0f));
    audio.setPaused(false);
    const std::vector<float> out = mix(1);
    EXPECT_FLOAT_EQ(out[0], tune.samples[50] + shot.samples[50]);
}

TEST_F(Mixer, AFullVoicePoolGivesUpItsOldestOneShot) {
    // Effects pile up in the HUD and the scripts; the music channel takes a few one-shots too.
    struct Case {
        const char* channel;
        int voices;
    };
    for (const Case& c : {Case{"effects", 32}, Case{"music", 8}}) {
        SCOPED_TRACE(c.channel);
        Trace t;
        Audio a(t);
        AudioChannel& ch = *a.channel(c.channel);
        const Clip oldest = constant("oldest", 1000, 0.02f), rest = constant("rest", 1000, 0.01f);
        const auto left = [&] {
            std::vector<float> out(2);
            a.mix(out.data(), 1);
            return out[0];
        };
        ch.playOneShot(&oldest, 1);
        for (int i = 1; i < c.voices; ++i) ch.playOneShot(&rest, 1);
        const float full = 0.02f + 0.01f * static_cast<float>(c.voices - 1);
        EXPECT_NEAR(left(), full, 1e-5);
        ch.playOneShot(&rest, 1);  // one more takes the oldest's voice
        EXPECT_NEAR(left(), full - 0.01f, 1e-5);
    }
}

TEST_F(Mixer, LoudPilesBendInsteadOfClipping) {
    const Clip loud = constant("loud", 10, 0.6f), quiet = constant("quiet", 10, 0.3f);
    audio.effects().playOneShot(&loud, 1);
    audio.effects().playOneShot(&loud, 1);
    float peak = mix(1)[0];
    EXPECT_GT(peak, 0.8f);
    EXPECT_LT(peak, 1.0f);
    for (int i = 0; i < 30; ++i) audio.effects().playOneShot(&loud, 1);
    peak = mix(1)[0];
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.99f);
    Trace t;
    Audio calm(t);
    calm.effects().playOneShot(&quiet, 1);
    std::vector<float> out(2);
    calm.mix(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 0.3f);  // under the knee nothing is touched
}

TEST_F(Mixer, TracesTheCallsThatHappen) {
    const Clip tune = ramp("menu_music", 10), shot = ramp("moo", 10);
    struct Step {
        std::function<void()> call;
        std::vector<std::string> expected;
    };
    AudioChannel& m = audio.music();
    const std::vector<Step> steps = {
        {[&] { m.setClip(&tune); }, {}},
        {[&] { m.pause(); }, {}},   // nothing playing
        {[&] { m.resume(); }, {}},  // nothing paused
        {[&] { m.play(); }, {"music action=play clip=menu_music"}},
        {[&] { m.resume(); }, {}},  // already playing
        {[&] { m.pause(); }, {"music action=pause clip=menu_music"}},
        {[&] { m.pause(); }, {}},
        {[&] { m.resume(); }, {"music action=resume clip=menu_music"}},
        {[&] { m.stop(); }, {"music action=stop clip=menu_music"}},
        {[&] { m.stop(); }, {}},
        {[&] { audio.effects().playOneShot(&shot, 0.4f); }, {"sound clip=moo volume=0.4"}},
        {[&] { audio.effects().playOneShot(nullptr, 1); }, {"sound clip= volume=1"}},
        {[&] { audio.effects().setMute(true); }, {"mute channel=effects value=true"}},
        {[&] { m.setMute(false); }, {"mute channel=music value=false"}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        events.clear();
        steps[i].call();
        EXPECT_EQ(events, steps[i].expected) << "step " << i;
    }
}

TEST_F(Mixer, AMissingClipPlaysNothing) {
    audio.effects().playOneShot(nullptr, 1);
    audio.music().setClip(nullptr);
    audio.music().play();
    EXPECT_EQ(mix(10), std::vector<float>(10, 0.0f));
}

}  // namespace
}  // namespace fh
