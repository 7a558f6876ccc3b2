// Shape geometry: ear-clipping of the polygons scenes draw (hills, notches, either winding),
// the screen transform's turning direction, and the size buckets of the two caches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backends/sdl/glyph_cache.h"
#include "backends/sdl/shape_geometry.h"
#include "backends/sdl/text_cache.h"

namespace {

using fh::Vec2;
using fh::sdl::signedArea;
using fh::sdl::triangulate;

std::vector<Vec2> reversed(std::vector<Vec2> p) { return {p.rbegin(), p.rend()}; }

float triangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

TEST(SdlShapes, TrianglesCoverThePolygonExactly) {
    std::vector<Vec2> hills;  // a ridge line over a flat bottom: many reflex vertices
    for (int i = 0; i <= 16; ++i) hills.push_back({-800.0f + 100 * i, (i % 2) ? 300.0f : 60.0f});
    hills.push_back({800, -200});
    hills.push_back({-800, -200});
    std::vector<Vec2> collinear = {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {50, 100}, {0, 100}};
    struct Case {
        const char* name;
        std::vector<Vec2> points;
    };
    std::vector<Case> cases = {
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}},
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"L shape", {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}}},
        {"notch from the top", {{0, 0}, {40, 0}, {40, 40}, {25, 40}, {20, 5}, {15, 40}, {0, 40}}},
        {"hills", hills},
        {"hills clockwise", reversed(hills)},
        {"points along straight edges", collinear},
    };
    for (auto& c : cases) {
        std::vector<int> indices;
        triangulate(c.points, indices);
        ASSERT_EQ(indices.size() % 3, 0u) << c.name;
        EXPECT_EQ(indices.size() / 3, c.points.size() - 2) << c.name;
        float covered = 0;
        for (size_t k = 0; k < indices.size(); k += 3)
            covered += triangleArea(c.points[indices[k]], c.points[indices[k + 1]], c.points[indices[k + 2]]);
        // Triangles outside the polygon or overlapping each other would add area.
        EXPECT_NEAR(covered, std::fabs(signedArea(c.points)), 1e-3f * std::fabs(signedArea(c.points)))
            << c.name;
    }
}

TEST(SdlShapes, TooFewPointsDrawNothing) {
    std::vector<int> indices;
    triangulate({{0, 0}, {1, 1}}, indices);
    EXPECT_TRUE(indices.empty());
}

TEST(SdlShapes, TransformTurnsCounterClockwiseWithYUp) {
    // The item sits at screen (100, 100), two pixels per unit. A point one unit to its right...
    struct Case {
        float degrees;
        bool flip;
        Vec2 screen;
    };
    const Case cases[] = {
        {0, false, {102, 100}},
        {90, false, {100, 98}},  // ...turned a quarter counter-clockwise is above it (smaller y)
        {-90, false, {100, 102}},
        {180, false, {98, 100}},
        {0, true, {98, 100}},    // mirrored, it is on the left
        {90, true, {100, 102}},  // mirrored first, then turned
    };
    for (auto& c : cases) {
        auto t = fh::sdl::ScreenTransform::make({100, 100}, 2, c.degrees, c.flip);
        Vec2 p = t.apply({1, 0});
        EXPECT_NEAR(p.x, c.screen.x, 1e-4) << c.degrees << (c.flip ? " flipped" : "");
        EXPECT_NEAR(p.y, c.screen.y, 1e-4) << c.degrees << (c.flip ? " flipped" : "");
    }
}

TEST(SdlShapes, AShapeIsTessellatedOnceWhileItsLookStaysTheSame) {
    using fh::DrawItem;
    using fh::sdl::ScreenTransform;
    using K = fh::Graphic::Kind;
    static const std::vector<Vec2> hill = {{-100, -50}, {100, -50}, {60, 40}, {0, 10}, {-60, 40}};
    DrawItem pill;  // the game's buttons: rounded, outlined
    pill.kind = K::Rect;
    pill.size = {240, 96};
    pill.cornerRadius = 48;
    pill.outline = 5;
    pill.color = {90, 190, 60, 255};
    pill.color2 = {255, 255, 255, 255};
    DrawItem polygon;
    polygon.kind = K::Polygon;
    polygon.size = {200, 100};
    polygon.points = &hill;
    polygon.color = {40, 160, 60, 255};

    // Each case changes one thing from the shape as first drawn at (400, 300), 0.5 px a unit.
    struct Case {
        const char* what;
        void (*change)(DrawItem&, Vec2& at, float& scale, float& degrees);
        bool tessellatesAgain;
    };
    const Case cases[] = {
        {"moved", [](DrawItem&, Vec2& at, float&, float&) { at = {700, 120}; }, false},
        {"turned", [](DrawItem&, Vec2&, float&, float& d) { d = 30; }, true},  // turned edges get a fringe
        {"turned further", [](DrawItem&, Vec2&, float&, float& d) { d = 75; }, false},
        {"resized", [](DrawItem& i, Vec2&, float&, float&) { i.size.x += 10; }, true},
        {"recoloured", [](DrawItem& i, Vec2&, float&, float&) { i.color.a = 128; }, true},
        {"drawn at another zoom", [](DrawItem&, Vec2&, float& s, float&) { s = 0.75f; }, true},
    };
    for (const DrawItem* original : {&pill, &polygon}) {
        fh::sdl::ShapeBatch batch;
        batch.add(*original, ScreenTransform::make({400, 300}, 0.5f, 0, false));
        const std::vector<SDL_Vertex> first = batch.vertices();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(batch.tessellations(), 1);

        DrawItem item = *original;
        Vec2 at{400, 300};
        float scale = 0.5f, degrees = 0;
        for (const Case& c : cases) {
            long before = batch.tessellations();
            c.change(item, at, scale, degrees);
            batch.clear();
            batch.add(item, ScreenTransform::make(at, scale, degrees, false));
            EXPECT_EQ(batch.tessellations() - before, c.tessellatesAgain ? 1 : 0)
                << (original == &pill ? "pill " : "polygon ") << c.what;
            if (std::string(c.what) == "moved") {
                // The cached shape lands exactly where a fresh one would: moved, not changed.
                ASSERT_EQ(batch.vertices().size(), first.size());
                for (size_t k = 0; k < first.size(); ++k) {
                    EXPECT_NEAR(batch.vertices()[k].position.x, first[k].position.x + 300, 1e-3);
                    EXPECT_NEAR(batch.vertices()[k].position.y, first[k].position.y - 180, 1e-3);
                }
            }
        }
    }
}

TEST(SdlShapes, ShapesDrawnEveryFrameKeepTheirMeshesWhileOneOfThemPulses) {
    using fh::DrawItem;
    using fh::sdl::ScreenTransform;
    using K = fh::Graphic::Kind;
    // Two mountains alike but for their outline, whose vectors lie 6 KiB apart: the same
    // low address bits, which once sent both to one cache slot to throw each other out.
    static std::vector<Vec2> outlines[257];
    outlines[0] = outlines[256] = {{-100, -50}, {100, -50}, {0, 60}};
    DrawItem mountains[2];
    for (int i = 0; i < 2; ++i) {
        mountains[i].kind = K::Polygon;
        mountains[i].size = {200, 110};
        mountains[i].points = &outlines[i * 256];
        mountains[i].color = {142, 156, 203, 255};
        mountains[i].sequence = i;
    }
    DrawItem knot;  // grows a little every frame
    knot.kind = K::Ellipse;
    knot.color = {92, 58, 26, 255};
    knot.sequence = 2;

    fh::sdl::ShapeBatch batch;
    const ScreenTransform at = ScreenTransform::make({400, 300}, 0.6f, 0, false);
    long whilePulsing = 0;
    for (int frame = 0; frame < 40; ++frame) {
        batch.nextFrame();
        const bool pulsing = frame < 30;
        knot.size = {22 + (pulsing ? frame : 30) * 0.01f, 22};
        const long before = batch.tessellations();
        for (const DrawItem& m : mountains) batch.add(m, at);
        batch.add(knot, at);
        batch.add(knot, at);  // a second box of the same frame needs no new mesh
        batch.clear();
        const long built = batch.tessellations() - before;
        if (frame == 0) {
            EXPECT_EQ(built, 3);
        } else if (pulsing) {
            whilePulsing += built;
        } else if (frame > 31) {
            EXPECT_EQ(built, 0) << "frame " << frame;  // its look held: kept like the others
        }
    }
    // The knot each frame, and each mountain at most once more, when it moves to its slot.
    EXPECT_GE(whilePulsing, 29);
    EXPECT_LE(whilePulsing, 31);
}

TEST(SdlShapes, EmojiBucketIsNeverSmallerThanTheDrawnSizeBelowTheStrike) {
    const int strike = 128;
    struct Case {
        float px;
        int bucket;
    };
    const Case cases[] = {{400, 0}, {128, 0}, {100, 0}, {64, 1}, {63, 1}, {32, 2}, {20, 2}, {16, 3}, {2, 3}};
    for (auto& c : cases) EXPECT_EQ(fh::sdl::GlyphCache::bucketFor(c.px, strike), c.bucket) << c.px;
}

TEST(SdlShapes, TextSizeBucketsStayCloseAndFew) {
    int distinct = 0, previous = -1;
    for (float px = 4; px <= 300; px += 0.25f) {
        int bucket = fh::sdl::TextCache::sizeBucket(px);
        // A label is scaled by at most 2 % and the half pixel of rounding to a whole size.
        EXPECT_LE(std::fabs(bucket - px), px * 0.0201f + 0.5f) << px;
        EXPECT_GE(bucket, previous) << px;
        if (bucket != previous) ++distinct;
        previous = bucket;
    }
    EXPECT_LT(distinct, 100) << "sizes animating over a range must not each get a texture";
    EXPECT_EQ(fh::sdl::TextCache::sizeBucket(0), 0);
    EXPECT_EQ(fh::sdl::TextCache::sizeBucket(-5), 0);
}

}  // namespace
