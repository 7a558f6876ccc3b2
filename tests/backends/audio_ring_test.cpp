// The ring between the game's mixer and the audio device's thread: frames come out in the
// order they went in, across the wrap and across threads, and what is missing at the
// speaker is silence that is counted.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "backends/sdl/audio_device.h"
#include "backends/sdl/audio_ring.h"

namespace fh::sdl {
namespace {

// Stereo frames numbered from `from`: left n, right -n.
std::vector<float> numbered(size_t from, size_t frames) {
    std::vector<float> v;
    for (size_t i = 0; i < frames; ++i) {
        v.push_back(static_cast<float>(from + i));
        v.push_back(-static_cast<float>(from + i));
    }
    return v;
}

TEST(AudioRing, KeepsOrderAcrossTheWrapWithUnevenWritesAndReads) {
    AudioRing ring(10);
    size_t in = 0, out = 0;
    const size_t writes[] = {3, 7, 1, 9, 4, 10, 2};
    const size_t reads[] = {2, 8, 5, 1, 10, 3, 9};
    for (int round = 0; round < 20; ++round) {
        const size_t w = writes[round % 7], r = reads[round % 7];
        auto frames = numbered(in, w);
        in += ring.write(frames.data(), w);
        std::vector<float> got(2 * r);
        const size_t n = ring.read(got.data(), r);
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(got[2 * i], static_cast<float>(out + i)) << "round " << round;
            ASSERT_EQ(got[2 * i + 1], -static_cast<float>(out + i)) << "round " << round;
        }
        out += n;
        ASSERT_EQ(ring.queued(), in - out);
    }
    EXPECT_GT(out, 30u);
}

TEST(AudioRing, TakesNoMoreThanItHasRoomFor) {
    AudioRing ring(8);
    auto frames = numbered(0, 12);
    EXPECT_EQ(ring.write(frames.data(), 12), 8u);
    EXPECT_EQ(ring.room(), 0u);
    EXPECT_EQ(ring.write(frames.data(), 1), 0u);
    std::vector<float> got(2 * 12);
    EXPECT_EQ(ring.read(got.data(), 12), 8u);
    EXPECT_EQ(got[14], 7.0f);  // the eighth frame, not one written over it
}

TEST(AudioRing, AProducerAndAConsumerThreadSeeEveryFrameOnceInOrder) {
    AudioRing ring(257);
    constexpr size_t kTotal = 200000;
    std::thread producer([&] {
        size_t in = 0;
        while (in < kTotal) {
            auto frames = numbered(in, std::min<size_t>(61, kTotal - in));
            in += ring.write(frames.data(), frames.size() / 2);
            if (ring.room() == 0) std::this_thread::yield();
        }
    });
    size_t out = 0;
    bool inOrder = true;
    std::vector<float> got(2 * 97);
    while (out < kTotal) {
        const size_t n = ring.read(got.data(), 97);
        for (size_t i = 0; i < n; ++i)
            inOrder = inOrder && got[2 * i] == static_cast<float>(out + i) && got[2 * i + 1] == -static_cast<float>(out + i);
        out += n;
        if (n == 0) std::this_thread::yield();
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.queued(), 0u);
}

TEST(AudioRing, AShortCallbackIsPaddedWithSilenceAndCountedOnceSoundHasStarted) {
    struct Case {
        const char* what;
        bool primed;
        size_t queued, asked;
        uint64_t times, frames;
    };
    const Case cases[] = {
        {"enough queued", true, 600, 512, 0, 0},
        {"short once playing", true, 100, 512, 1, 412},
        {"empty once playing", true, 0, 512, 1, 512},
        {"empty before the first feed", false, 0, 512, 0, 0},
    };
    for (const Case& c : cases) {
        AudioRing ring(1024);
        auto frames = numbered(1, c.queued);
        ring.write(frames.data(), c.queued);
        UnderrunCount underruns;
        std::vector<float> out(2 * c.asked, 9.0f);
        drainRing(ring, out.data(), c.asked, c.primed, underruns);
        EXPECT_EQ(underruns.times.load(), c.times) << c.what;
        EXPECT_EQ(underruns.frames.load(), c.frames) << c.what;
        const size_t played = std::min(c.queued, c.asked);
        for (size_t i = 0; i < c.asked; ++i)
            ASSERT_EQ(out[2 * i], i < played ? static_cast<float>(1 + i) : 0.0f) << c.what << " frame " << i;
    }
}

}  // namespace
}  // namespace fh::sdl
