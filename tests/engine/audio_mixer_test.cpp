// The mixer as the sound manager leans on it: one-shots that overlap and sit where they
// happen between the speakers, mute that keeps time, music that pauses and resumes in
// place, loops, the voice pool, the global pause, fades wherever a wave would be cut, and
// the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "platform/audio.h"
#include "platform/trace.h"

namespace fh {
namespace {

using audio::kCutFrames;
using audio::kFadeFrames;
// One 16-bit step is 1/32768, about 3.1e-5, so this leaves room for about six of them. Silence is
// compared with 0 exactly instead.
constexpr float kTol = 2e-4f;  // clips are kept as 16-bit

// Leaves out the channel count that the stereo test passes as 2, so one sample is one frame. A
// flat level turns a mix into plain sums: the value at a frame tells which clips still sound
// there.
Clip constant(const std::string& name, int frames, float value) {
    return Clip{name, std::vector<float>(frames, value)};
}

// Every sample different, so a wrong position shows.
Clip ramp(const std::string& name, int frames) {
    Clip c{name, {}};
    // Starts at 0.0001 rather than 0, so even the first frame differs from silence.
    for (int i = 0; i < frames; ++i) c.samples.push_back(0.0001f * static_cast<float>(i + 1));
    return c;
}

class Mixer : public ::testing::Test {
protected:
    Mixer() {
        // Set in the constructor's body, when the members already exist, so events is ready for
        // the first call that traces.
        trace.setListener(
            [this](std::string_view event, const std::vector<std::pair<std::string, std::string>>& fields) {
                // Fields are joined in the order they were traced. The trace test compares whole
                // lines, so a changed field order fails it too.
                std::string line(event);
                for (const auto& [key, value] : fields) line += " " + key + "=" + value;
                events.push_back(line);
            });
    }
    // The left channel of the next `frames` frames; nothing here is panned, so the right
    // is the same.
    std::vector<float> mix(int frames) {
        // Two floats a frame, left then right. The filler is a level no test expects, so a frame
        // the mixer leaves unwritten shows up.
        std::vector<float> out(2 * static_cast<size_t>(frames), -9.0f);
        audio.mix(out.data(), frames);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) {
            // EXPECT, because ASSERT returns without a value and can't be used in a function that
            // returns one.
            EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
            left.push_back(out[2 * i]);
        }
        return left;
    }
    // Frame from + i of the mix must be sample at + i of the clip. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    static void expectSlice(const std::vector<float>& out, size_t from, const Clip& c, size_t at, size_t count) {
        for (size_t i = 0; i < count; ++i) ASSERT_NEAR(out[from + i], c.samples[at + i], kTol) << "frame " << from + i;
    }
    static void expectSilent(const std::vector<float>& out, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) ASSERT_EQ(out[i], 0.0f) << "frame " << i;
    }

    // audio is built from trace, so trace has to be declared before it.
    Trace trace;
    Audio audio{trace};
    std::vector<std::string> events;
};

TEST_F(Mixer, OneShotsOverlapAndSumWithoutCuttingEachOther) {
    const Clip a = constant("a", 100, 0.1f), b = constant("b", 100, 0.2f);
    audio.effects().playOneShot(&a, 1);
    mix(40);
    audio.effects().playOneShot(&b, 0.5f);  // starts while a still sounds
    // Here a has 60 of its 100 frames left and b all of its own, so a ends after frame 59 and b
    // after frame 99.
    const std::vector<float> out = mix(120);
    EXPECT_NEAR(out[0], 0.2f, kTol);   // a + b at half volume
    EXPECT_NEAR(out[59], 0.2f, kTol);  // a's last sample
    EXPECT_NEAR(out[60], 0.1f, kTol);  // only b is left
    EXPECT_NEAR(out[99], 0.1f, kTol);
    EXPECT_EQ(out[100], 0.0f);  // both done
}

TEST_F(Mixer, TheSameClipTwiceInOneStepSoundsTwice) {
    const Clip a = constant("a", 10, 0.1f);
    audio.effects().playOneShot(&a, 1);
    audio.effects().playOneShot(&a, 1);
    EXPECT_NEAR(mix(1)[0], 0.2f, kTol);
}

TEST_F(Mixer, MutedChannelsKeepTimeSilentlyAndComeBackInPlace) {
    struct Case {
        const char* channel;
        bool music;
    };
    for (const Case& c : {Case{"music", true}, Case{"effects", false}}) {
        SCOPED_TRACE(c.channel);
        Trace t;
        Audio a(t);
        const Clip clip = ramp("r", 3000);
        AudioChannel& ch = *a.channel(c.channel);
        ch.setMute(true);  // nothing sounds yet: muted at once
        if (c.music) {
            ch.setClip(&clip);
            ch.play();
        } else {
            ch.playOneShot(&clip, 1);
        }
        // Room for 2000 stereo frames; the longest mix below, kFadeFrames + 40, has to fit.
        std::vector<float> out(2 * 2000);
        // These 60 silent frames still use up samples 0 to 59 of the clip, so the first audible
        // frame below is sample 60.
        a.mix(out.data(), 60);
        for (int i = 0; i < 120; ++i) ASSERT_EQ(out[i], 0.0f);
        ch.setMute(false);  // sounding: fades back in, at the place time has reached
        a.mix(out.data(), kFadeFrames + 40);
        // Inside the fade only bounds are checked: already above silence at its first frame, and
        // never louder than the clip itself.
        for (int i = 0; i < kFadeFrames; ++i) {
            ASSERT_LE(out[2 * i], clip.samples[60 + i] + kTol) << i;
            ASSERT_GT(out[2 * i], 0.0f) << i;
        }
        for (int i = kFadeFrames; i < kFadeFrames + 40; ++i) ASSERT_NEAR(out[2 * i], clip.samples[60 + i], kTol) << i;
    }
}

TEST_F(Mixer, MutingOneChannelLeavesTheOtherAudible) {
    const Clip music = constant("m", 5000, 0.1f), shot = constant("s", 5000, 0.2f);
    audio.music().setClip(&music);
    audio.music().play();
    audio.effects().playOneShot(&shot, 1);
    mix(kFadeFrames);
    audio.music().setMute(true);
    // One frame more than the fade, so back() is the first frame with the music fully gone.
    EXPECT_NEAR(mix(kFadeFrames + 1).back(), 0.2f, kTol);
    audio.music().setMute(false);
    audio.effects().setMute(true);
    EXPECT_NEAR(mix(kFadeFrames + 1).back(), 0.1f, kTol);
}

TEST_F(Mixer, MusicFadesInAndResumesAtTheSampleWhereItPaused) {
    const Clip clip = ramp("tune", 8000);
    AudioChannel& m = audio.music();
    m.setClip(&clip);
    m.play();
    std::vector<float> out = mix(kFadeFrames + 100);
    for (int i = 0; i < kFadeFrames; ++i) {
        // The gain is a straight line that starts above 0 and reaches exactly 1 on the fade's last
        // frame, so from frame kFadeFrames on the clip plays untouched.
        const float in = static_cast<float>(i + 1) / kFadeFrames;
        ASSERT_NEAR(out[i], clip.samples[i] * in, kTol) << "fading in, frame " << i;
    }
    expectSlice(out, kFadeFrames, clip, kFadeFrames, 100);
    const size_t pausedAt = kFadeFrames + 100;
    m.pause();
    EXPECT_TRUE(m.isPaused());
    // The state changes with the call, before the fade-out below has been mixed.
    EXPECT_FALSE(m.isPlaying());
    out = mix(kFadeFrames + 50);
    for (int i = 0; i + 1 < kFadeFrames; ++i) ASSERT_LT(out[i], clip.samples[pausedAt + i] + kTol) << i;
    expectSilent(out, kFadeFrames, kFadeFrames + 50);
    m.resume();
    out = mix(kFadeFrames + 100);
    // The fade-out doesn't move the music's place: resume starts again at pausedAt, so the samples
    // heard while fading out are heard once more while fading in. After kFadeFrames frames the mix
    // is therefore at pausedAt + kFadeFrames.
    expectSlice(out, kFadeFrames, clip, pausedAt + kFadeFrames, 100);
}

TEST_F(Mixer, ResumeOnlyActsOnPausedMusic) {
    const Clip clip = ramp("tune", 3000);
    AudioChannel& m = audio.music();
    m.setClip(&clip);
    m.resume();  // stopped: stays stopped
    EXPECT_FALSE(m.isPlaying());
    m.play();
    mix(kFadeFrames + 100);
    m.resume();  // playing: goes on, not from the start
    expectSlice(mix(10), 0, clip, kFadeFrames + 100, 10);
    m.stop();
    m.resume();
    EXPECT_FALSE(m.isPlaying());
}

TEST_F(Mixer, PlayStartsOverEvenWhenPaused) {
    const Clip clip = ramp("tune", 3000), other = ramp("other", 3000);
    AudioChannel& m = audio.music();
    m.setClip(&clip);
    m.play();
    mix(100);
    m.pause();
    m.setClip(&other);
    m.play();
    // Going on from the paused place would read 100 frames further along the ramp, 0.01 too high.
    // By frame kFadeFrames the old clip's fade is over as well, so only the new one is left.
    expectSlice(mix(kFadeFrames + 10), kFadeFrames, other, kFadeFrames, 10);
}

TEST_F(Mixer, LoopingMusicWrapsAndOneTimeMusicStops) {
    const Clip clip = ramp("tune", 2000);
    AudioChannel& m = audio.music();
    m.setClip(&clip);
    m.setLoop(true);
    m.play();
    std::vector<float> out = mix(2500);
    // The wrap falls right after sample 1999 and has no fade: frame 2000 is sample 0 at full
    // level.
    expectSlice(out, 2000, clip, 0, 500);
    EXPECT_TRUE(m.isPlaying());

    m.stop();
    // Lets the stopped take fade out completely, so it doesn't mix into the next one.
    mix(kFadeFrames);
    m.setLoop(false);
    m.play();
    out = mix(2500);
    expectSlice(out, kFadeFrames, clip, kFadeFrames, 2000 - kFadeFrames);
    expectSilent(out, 2000, 2500);
    EXPECT_FALSE(m.isPlaying());
}

TEST_F(Mixer, GlobalPauseFadesThenFreezesEverything) {
    const Clip tune = ramp("tune", 8000), shot = ramp("shot", 8000);
    audio.music().setClip(&tune);
    audio.music().play();
    audio.effects().playOneShot(&shot, 1);
    mix(kFadeFrames + 50);
    audio.setPaused(true);
    std::vector<float> out = mix(kFadeFrames + 70);
    EXPECT_GT(out[0], 0.0f);
    expectSilent(out, kFadeFrames, kFadeFrames + 70);
    mix(500);  // frozen
    audio.setPaused(false);
    mix(kFadeFrames);
    // Both moved on by the pause's fade and the resume's, not by the frozen frames.
    const size_t at = kFadeFrames + 50 + 2 * kFadeFrames;
    // Unlike a channel's own pause, the global one keeps the clips moving while it fades. The
    // place goes from kFadeFrames + 50 up by one fade during the pause, by nothing in the 70 and
    // 500 silent frames, and by another fade on resuming. Two clips add up here, hence twice the
    // tolerance.
    EXPECT_NEAR(mix(1)[0], tune.samples[at] + shot.samples[at], 2 * kTol);
}

TEST_F(Mixer, AFullVoicePoolGivesUpItsOldestOneShotWithAShortFade) {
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
        // The oldest is twice as loud as the rest, so the sum shows which voice was given up. With
        // 32 voices the pool sums to 0.02 + 31 * 0.01 = 0.33; losing the oldest to a new one ends
        // at 0.32, while losing any other would end at 0.33 again.
        const Clip oldest = constant("oldest", 5000, 0.02f), rest = constant("rest", 5000, 0.01f);
        std::vector<float> out(2 * (kCutFrames + 1));
        ch.playOneShot(&oldest, 1);
        for (int i = 1; i < c.voices; ++i) ch.playOneShot(&rest, 1);
        const float full = 0.02f + 0.01f * static_cast<float>(c.voices - 1);
        a.mix(out.data(), 1);
        EXPECT_NEAR(out[0], full, 1e-3);
        ch.playOneShot(&rest, 1);  // one more takes the oldest's voice; the oldest fades out
        a.mix(out.data(), kCutFrames + 1);
        EXPECT_NEAR(out[0], full + 0.01f, 1e-3) << "not cut at once";
        EXPECT_NEAR(out[2 * kCutFrames], full - 0.01f, 1e-3) << "gone after the fade";
    }
}

TEST_F(Mixer, NothingStartsOrStopsWithAStep) {
    // A loud steady tone: any cut would jump by about its level from one frame to the next.
    std::vector<float> wave(48000);
    // A 100 Hz sine at half level climbs at most 0.5 * 2 * pi * 100 / 48000, about 0.0065 a frame;
    // the music and the one-shot together make the 0.013 named below.
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = 0.5f * std::sin(2 * 3.14159265f * 100 * static_cast<float>(i) / 48000);
    const Clip tune{"tune", wave}, other{"other", wave};
    struct Case {
        const char* what;
        std::function<void(Audio&)> call;
    };
    // In the last case the pool of 32 already holds the loud one-shot, so 31 quiet ones fill it
    // and the 32nd takes the loud one's voice. Their volume of 0.01 keeps their own sound from
    // hiding a jump.
    const Case cases[] = {
        {"stop", [](Audio& a) { a.music().stop(); }},
        {"pause", [](Audio& a) { a.music().pause(); }},
        {"mute", [](Audio& a) { a.music().setMute(true); }},
        {"global pause", [](Audio& a) { a.setPaused(true); }},
        {"a new clip", [&](Audio& a) { a.music().setClip(&other); a.music().play(); }},
        {"play again", [](Audio& a) { a.music().play(); }},
        {"a one-shot giving up its voice", [&](Audio& a) { for (int i = 0; i < 32; ++i) a.effects().playOneShot(&other, 0.01f); }},
    };
    for (const Case& c : cases) {
        Trace t;
        Audio a(t);
        a.music().setClip(&tune);
        a.music().setLoop(true);
        a.music().play();
        a.effects().playOneShot(&tune, 1);
        std::vector<float> out(2 * 4000);
        // 2000 frames are 4 1/6 periods of the tone, so each wave stands near 0.5 * sin(60
        // degrees) = 0.43 when the call comes. Cutting one there would jump far past the limit.
        a.mix(out.data(), 2000);
        // The last frame before the call, so the step across the call itself is measured too.
        float last = out[2 * 1999];
        c.call(a);
        a.mix(out.data(), 4000);
        float jump = 0;
        for (int i = 0; i < 4000; ++i) {
            jump = std::max(jump, std::fabs(out[2 * i] - last));
            last = out[2 * i];
        }
        EXPECT_LT(jump, 0.03f) << c.what;  // the tone itself moves by at most 0.013 a frame
    }
}

TEST_F(Mixer, APannedOneShotSitsBetweenTheSpeakers) {
    struct Case {
        float pan, left, right;
    };
    // Panning only turns down the far side: left is 1 - pan and right 1 + pan, both held to at
    // most 1. A pan of 0.25 gives 0.75 and 1, and a pan of 3 counts as 1.
    const Case cases[] = {{-1, 1, 0}, {-0.5f, 1, 0.5f}, {0, 1, 1}, {0.25f, 0.75f, 1}, {1, 0, 1}, {3, 0, 1}};
    const Clip shot = constant("shot", 10, 0.4f);
    for (const Case& c : cases) {
        Trace t;
        Audio a(t);
        a.effects().playOneShot(&shot, 0.5f, c.pan);
        float out[2];
        a.mix(out, 1);
        EXPECT_NEAR(out[0], 0.2f * c.left, kTol) << "pan " << c.pan;
        EXPECT_NEAR(out[1], 0.2f * c.right, kTol) << "pan " << c.pan;
    }
}

TEST_F(Mixer, AStereoClipPlaysItsOwnLeftAndRight) {
    // Samples alternate left and right, so these four with a channel count of 2 make two frames.
    Clip tune{"tune", std::vector<float>{0.1f, -0.3f, 0.2f, -0.4f}, 2};
    audio.effects().playOneShot(&tune, 1);
    float out[6];
    audio.mix(out, 3);
    EXPECT_NEAR(out[0], 0.1f, kTol);
    EXPECT_NEAR(out[1], -0.3f, kTol);
    EXPECT_NEAR(out[3], -0.4f, kTol);
    EXPECT_EQ(out[4], 0.0f);  // two frames long
}

TEST_F(Mixer, LoudPilesBendInsteadOfClipping) {
    const Clip loud = constant("loud", 10, 0.6f), quiet = constant("quiet", 10, 0.3f);
    audio.effects().playOneShot(&loud, 1);
    audio.effects().playOneShot(&loud, 1);
    float peak = mix(1)[0];
    EXPECT_GT(peak, 0.8f);
    EXPECT_LT(peak, 1.0f);
    // The first two have played one of their ten frames, so 32 now sound, just filling the pool
    // without pushing any out. They sum to 19.2 and must still come out between 0.99 and 1.
    for (int i = 0; i < 30; ++i) audio.effects().playOneShot(&loud, 1);
    peak = mix(1)[0];
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.99f);
    Trace t;
    Audio calm(t);
    calm.effects().playOneShot(&quiet, 1);
    std::vector<float> out(2);
    calm.mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.3f, kTol);  // under the knee nothing is touched
}

TEST_F(Mixer, TracesTheCallsThatHappen) {
    const Clip tune = ramp("menu_music", 10), shot = ramp("moo", 10);
    struct Step {
        std::function<void()> call;
        std::vector<std::string> expected;
    };
    AudioChannel& m = audio.music();
    // The steps run in order on one mixer, and each relies on the state the earlier ones left.
    // Calls that change nothing, like a second pause or stop, trace nothing, but a one-shot
    // without a clip is traced with an empty name, and unmuting a channel that wasn't muted is
    // traced too. The pan isn't part of the line.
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
        {[&] { audio.effects().playOneShot(&shot, 0.4f, -0.5f); }, {"sound clip=moo volume=0.4"}},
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
    // Exact zeros also show that the mixer wrote the frames, since mix fills the buffer with -9
    // beforehand.
    EXPECT_EQ(mix(10), std::vector<float>(10, 0.0f));
}

}  // namespace
}  // namespace fh
