// The software renderer's own resampling of scaled, turned and mirrored pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backends/sdl/software_copy.h"

namespace {

using fh::Color;
using fh::sdl::resample;
using fh::sdl::SampleMap;

constexpr uint32_t kRed = 0xffff0000, kBlue = 0xff0000ff, kGreen = 0xff00ff00, kClear = 0;

// A map that puts output pixel (x, y)'s centre at source texel centre (u, v) = start + steps.
SampleMap mapOf(float u0, float v0, float xu, float xv, float yu, float yv) {
    SampleMap m;
    m.originU = u0;
    m.originV = v0;
    m.stepXU = xu;
    m.stepXV = xv;
    m.stepYU = yu;
    m.stepYV = yv;
    return m;
}

std::vector<uint32_t> run(const std::vector<uint32_t>& source, int w, int h, int outW, int outH, const SampleMap& map,
                          Color tint = {255, 255, 255, 255}) {
    std::vector<uint32_t> out(static_cast<size_t>(outW) * outH, 0xdeadbeef);
    resample(source.data(), w, h, w, out.data(), outW, outH, outW, map, tint);
    return out;
}

TEST(SoftwareCopy, PixelForPixelMirroredAndTurnedCopiesMoveTexelsExactly) {
    // 3 x 2: red green blue / blue red green.
    const std::vector<uint32_t> source = {kRed, kGreen, kBlue, kBlue, kRed, kGreen};
    struct Case {
        const char* what;
        SampleMap map;
        int outW, outH;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"as it is", mapOf(0.5f, 0.5f, 1, 0, 0, 1), 3, 2, source},
        {"mirrored", mapOf(2.5f, 0.5f, -1, 0, 0, 1), 3, 2, {kBlue, kGreen, kRed, kGreen, kRed, kBlue}},
        // A quarter turn clockwise: the output's first row is the source's first column, upwards.
        {"turned", mapOf(0.5f, 1.5f, 0, -1, 1, 0), 2, 3, {kBlue, kRed, kRed, kGreen, kGreen, kBlue}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(source, 3, 2, c.outW, c.outH, c.map), c.expected) << c.what;
}

TEST(SoftwareCopy, BlendsNeighboursByTheirAlphaAndLeavesOutsideClear) {
    // Red beside transparent black: halfway between, still red, half covered; never darker.
    const std::vector<uint32_t> edge = {kRed, kClear};
    const auto between = run(edge, 2, 1, 1, 1, mapOf(1.0f, 0.5f, 1, 0, 0, 1));
    EXPECT_EQ(between[0] >> 24, 128u);
    EXPECT_EQ(between[0] & 0xffffff, 0xff0000u);
    // Red and blue, opaque: an even mix.
    const auto mixed = run({kRed, kBlue}, 2, 1, 1, 1, mapOf(1.0f, 0.5f, 1, 0, 0, 1));
    EXPECT_EQ(mixed[0] >> 24, 255u);
    EXPECT_NEAR((mixed[0] >> 16) & 0xff, 128, 1);
    EXPECT_NEAR(mixed[0] & 0xff, 128, 1);
    // Well past the picture's side: nothing.
    const auto outside = run(edge, 2, 1, 2, 1, mapOf(-3.0f, 0.5f, -1, 0, 0, 1));
    EXPECT_EQ(outside, (std::vector<uint32_t>{kClear, kClear}));
}

TEST(SoftwareCopy, TintMultipliesColourAndCover) {
    const auto out = run({0xffffffff, 0x80ffffff}, 2, 1, 2, 1, mapOf(0.5f, 0.5f, 1, 0, 0, 1), Color{255, 128, 0, 128});
    EXPECT_EQ(out[0], 0x80ff8000u);
    EXPECT_EQ(out[1], 0x40ff8000u);
}

}  // namespace
