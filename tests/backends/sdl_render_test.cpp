// The draw list renderer through the offscreen backend (no display needed): shapes land
// where the camera puts them, turned the right way, with their colours; emoji are in colour
// and mirror; labels are anti-aliased and aligned in their box; letterbox bars hide what
// lies outside the design space; and the two texture caches reuse and bound their entries.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/font_files.h"
#include "backends/sdl/glyph_cache.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/text_cache.h"
#include "engine/core/pointer_rules.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "sdl_pixels.h"

namespace {

using namespace fh;
using fh::testing::Image;
using fh::testing::near;
using K = Graphic::Kind;

// Unlike every colour drawn over it, so a pixel near this one counts as empty in the checks below.
const Color kBackground{20, 24, 32, 255};

// The position is the centre of the item, in world units with y upwards. Fields not set here keep
// their defaults, and tests fill in the rest on the returned copy.
DrawItem item(K kind, Vec2 position, Vec2 size, Color color) {
    DrawItem d;
    d.kind = kind;
    d.position = position;
    d.size = size;
    d.color = color;
    return d;
}

// A test calls open once, then shoot for each picture. The world positions it probes go through
// the same camera that the backend was given, so expectations can be written in world units
// whatever the window size.
class SdlRender : public ::testing::Test {
protected:
    // The default window shows the 1920x1080 design space at two thirds of a pixel a unit. The
    // poll passes the camera to the backend before the first frame is drawn.
    void open(int width = 1280, int height = 720) {
        SdlOptions options;
        options.offscreen = true;
        options.width = width;
        options.height = height;
        backend = makeSdlBackend(options, log);
        backend->poll(input, camera);
    }
    /// Renders the list and returns its screenshot.
    std::unique_ptr<Image> shoot(const DrawList& list) {
        backend->render(list, camera);
        std::string file =
            (std::filesystem::temp_directory_path() /
             ("fh_sdl_render_" + std::to_string(getpid()) + "_" + std::to_string(serial++) + ".png"))
                .string();
        EXPECT_TRUE(backend->screenshot(file));
        auto image = std::make_unique<Image>(file);
        // The image has already decoded the pixels into a surface of its own, so the file is no
        // longer needed.
        std::filesystem::remove(file);
        EXPECT_TRUE(image->loaded());
        return image;
    }
    Vec2 screen(Vec2 world) const { return camera.worldToScreen(world); }

    Trace trace;
    // Members are built in this order and destroyed in reverse: the log needs the trace, and the
    // backend, made with the log, goes before it.
    Log log{trace};
    std::unique_ptr<Backend> backend;
    PointerRules input;
    Camera camera;
    // Together with the process id this makes each screenshot's file name unique, so tests running
    // in parallel and several shots in one test do not overwrite each other.
    int serial = 0;
};

TEST_F(SdlRender, ShapesLandWhereTheCameraPutsThem) {
    open();
    // Corners relative to the item's centre. The shape is concave: a wedge opens at the top and
    // narrows to a tip at 0,-50, which a fill that assumes convex shapes would cover. Items hold a
    // pointer to the points, so these must live until the list is rendered.
    static const std::vector<Vec2> notch = {{-150, -150}, {150, -150}, {150, 150}, {50, 150},
                                            {0, -50},     {-50, 150},  {-150, 150}};
    DrawList list;
    list.clear = kBackground;
    list.items.push_back(item(K::Rect, {-600, 300}, {300, 150}, {220, 30, 30, 255}));
    // Half the bar is 225 units long. The probe at 106,406 lies 150 units from the centre along
    // the 45 degree diagonal, so it is inside only when the turn is counter-clockwise.
    DrawItem bar = item(K::Rect, {0, 300}, {450, 30}, {30, 60, 220, 255});
    bar.rotation = 45;
    list.items.push_back(bar);
    DrawItem gradient = item(K::Gradient, {600, 300}, {300, 300}, {255, 0, 0, 255});
    gradient.color2 = {0, 0, 255, 255};
    list.items.push_back(gradient);
    // The radius is 150 and the outline takes the outer 15 units. The probe at x -458 is 142 from
    // the centre, within the outline. The one at -465,-65 is about 191 away, outside the curve but
    // still inside the bounding box.
    DrawItem ring = item(K::Ellipse, {-600, -200}, {300, 300}, {250, 200, 40, 255});
    ring.outline = 15;
    ring.color2 = {100, 50, 0, 255};
    list.items.push_back(ring);
    DrawItem polygon = item(K::Polygon, {300, -200}, {300, 300}, {40, 160, 60, 255});
    polygon.points = &notch;
    list.items.push_back(polygon);
    // Alpha 128 is about half, so the red channel becomes 20 * 0.498 + 255 * 0.502, which is 138.
    list.items.push_back(item(K::Rect, {0, -400}, {200, 100}, {255, 255, 255, 128}));  // alpha premultiplied
    // The corner radius is half the height, so each end is a half circle. The left end is at x
    // -320: the probe at -324 is just outside, -318 is within the 5 unit outline and -300 is in
    // the fill.
    DrawItem pill = item(K::Rect, {-200, -120}, {240, 96}, {90, 190, 60, 255});  // the game's buttons
    pill.cornerRadius = 48;
    pill.outline = 5;
    pill.color2 = {255, 255, 255, 255};
    list.items.push_back(pill);
    auto image = shoot(list);

    struct Probe {
        const char* what;
        Vec2 world;
        Color expected;
    };
    const Probe probes[] = {
        {"rect centre", {-600, 300}, {220, 30, 30, 255}},
        {"rect inside its right edge", {-460, 370}, {220, 30, 30, 255}},
        {"just outside the rect", {-440, 300}, kBackground},
        {"bar turned counter-clockwise reaches up-right", {106, 406}, {30, 60, 220, 255}},
        {"and not down-right", {106, 194}, kBackground},
        {"gradient top is the first colour", {600, 440}, {242, 0, 13, 255}},
        {"gradient bottom is the second", {600, 160}, {13, 0, 242, 255}},
        {"ellipse fill", {-600, -200}, {250, 200, 40, 255}},
        {"ellipse outline inside its edge", {-458, -200}, {100, 50, 0, 255}},
        {"outside the ellipse's curve", {-465, -65}, kBackground},
        {"polygon arm", {200, -100}, {40, 160, 60, 255}},
        {"polygon base", {300, -300}, {40, 160, 60, 255}},
        {"inside the notch is empty", {300, -100}, kBackground},
        {"half-transparent white over the background", {0, -400}, {138, 140, 144, 255}},
        {"a pill's round ends meet without a spike", {-324, -120}, kBackground},
        {"its outline runs round the left end", {-318, -120}, {255, 255, 255, 255}},
        {"and its fill inside", {-300, -120}, {90, 190, 60, 255}},
    };
    // The tolerance leaves room for the gradient: 10 units below the top of 300 the exact red is
    // about 246, against the 242 expected.
    for (auto& p : probes) {
        Vec2 s = screen(p.world);
        Color got = image->at(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_TRUE(near(got, p.expected, 14))
            << p.what << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

TEST_F(SdlRender, EmojiAreColourAndMirrorAndFade) {
    open();
    static const std::string apple = "🍎", cow = "🐄";
    DrawList list;
    list.clear = kBackground;
    DrawItem a = item(K::Emoji, {-600, 200}, {300, 300}, {255, 255, 255, 255});
    a.text = &apple;
    list.items.push_back(a);
    DrawItem left = item(K::Emoji, {-200, -200}, {300, 300}, {255, 255, 255, 255});
    left.text = &cow;
    DrawItem right = left;
    right.position = {400, -200};
    right.flipX = true;
    list.items.push_back(left);
    list.items.push_back(right);
    // Copied from the apple, so only the position and the alpha differ and an empty result can
    // only come from the alpha.
    DrawItem hidden = a;
    hidden.position = {600, 200};
    hidden.color = {255, 255, 255, 0};
    list.items.push_back(hidden);
    auto image = shoot(list);

    // An emoji of 300 units is 200 pixels here, so the box of 100 pixels each way covers it whole.
    auto box = [&](Vec2 world, const std::function<bool(Color)>& test) {
        Vec2 s = screen(world);
        return image->count(int(s.x) - 100, int(s.y) - 100, int(s.x) + 100, int(s.y) + 100, test);
    };
    EXPECT_GT(box({-600, 200}, fh::testing::vivid), 12000) << "the apple is drawn in colour";
    // The small tolerance and the count of zero rule out even a faint trace.
    EXPECT_EQ(box({600, 200}, [](Color c) { return !near(c, kBackground, 2); }), 0)
        << "alpha 0 draws nothing";

    Vec2 l = screen({-200, -200}), r = screen({400, -200});
    int same = 0, drawn = 0;
    for (int y = -100; y < 100; ++y)
        for (int x = -100; x < 100; ++x) {
            Color p = image->at(int(l.x) + x, int(l.y) + y);
            // Empty pixels would match their mirror anyway and hide a wrong picture, so only drawn
            // ones are counted.
            if (near(p, kBackground, 2)) continue;
            ++drawn;
            // Columns run from -100 to 99, so the mirror of column x is -x - 1: 0 pairs with -1,
            // and 99 with -100. The wide tolerance allows for edge pixels that are sampled
            // differently.
            if (near(p, image->at(int(r.x) - x - 1, int(r.y) + y), 40)) ++same;
        }
    EXPECT_GT(drawn, 5000);
    EXPECT_GT(same, drawn * 9 / 10) << "the flipped cow is the mirror image of the other";
}

TEST_F(SdlRender, LabelsAreSmoothAndAlignedInTheirBox) {
    open();
    static const std::string word = "Hurdle";
    struct Case {
        Graphic::Align align;
        // The box is 1400 wide and centred on 0, so its sides are at -700 and 700. Ink touches
        // only the side it is aligned to; the other end depends on the font.
        float expectLeft, expectRight;  // world x of the drawn ink, or NAN when not fixed by the box
    };
    const Case cases[] = {{Graphic::Align::Left, -700, NAN},
                          {Graphic::Align::Centre, NAN, NAN},
                          {Graphic::Align::Right, NAN, 700}};
    for (auto& c : cases) {
        DrawList list;
        list.clear = kBackground;
        DrawItem label = item(K::Text, {0, 0}, {1400, 200}, {255, 255, 255, 255});
        label.text = &word;
        label.fontSize = 150;
        label.align = c.align;
        list.items.push_back(label);
        auto image = shoot(list);

        // The bounds start crossed, so the first ink pixel sets both.
        int minX = image->width(), maxX = -1, full = 0, partial = 0;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                Color p = image->at(x, y);
                if (near(p, kBackground, 3)) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                // Pure white is the inside of a stroke; whatever lies between white and the
                // background is a blended edge. Text without smoothing would have almost no such
                // pixels.
                if (near(p, {255, 255, 255, 255}, 3))
                    ++full;
                else
                    ++partial;
            }
        ASSERT_GT(full, 1000) << "the label is drawn";
        EXPECT_GT(partial, full / 20) << "edges are anti-aliased";
        // Back in world units, the tolerance of 30 is 20 pixels, enough for the blank margin a
        // font leaves beside a letter.
        float left = camera.screenToWorld({float(minX), 0}).x,
              right = camera.screenToWorld({float(maxX), 0}).x;
        if (!std::isnan(c.expectLeft)) {
            EXPECT_NEAR(left, c.expectLeft, 30);
        }
        if (!std::isnan(c.expectRight)) {
            EXPECT_NEAR(right, c.expectRight, 30);
        }
        // Centred ink lies equally far on both sides of 0, so its ends cancel out whatever the
        // word's width.
        if (c.align == Graphic::Align::Centre) {
            EXPECT_NEAR(left + right, 0, 30) << "centred";
        }
    }
}

TEST_F(SdlRender, TurnedLabelTurnsCounterClockwise) {
    open();
    // A long word of wide letters, so that its ink reaches the probe about 283 units from the
    // centre.
    static const std::string word = "MMMMMMMM";
    DrawList list;
    list.clear = kBackground;
    DrawItem label = item(K::Text, {0, 0}, {900, 120}, {255, 255, 255, 255});
    label.text = &word;
    label.fontSize = 80;
    label.rotation = 45;
    list.items.push_back(label);
    auto image = shoot(list);
    auto ink = [&](Vec2 world) {
        Vec2 s = screen(world);
        return image->count(int(s.x) - 20, int(s.y) - 20, int(s.x) + 20, int(s.y) + 20,
                            [](Color p) { return !near(p, kBackground, 3); });
    };
    EXPECT_GT(ink({200, 200}), 100) << "the label rises to the right";
    // This is where a clockwise turn would have put the label.
    EXPECT_EQ(ink({200, -200}), 0);
}

TEST_F(SdlRender, UprightBoardsMeetWithoutASeamAndAGradientRunsTopToBottom) {
    open();  // 1280x720: two thirds of a pixel a unit
    DrawList list;
    list.clear = kBackground;
    // The ground as the farm tiles it: boards that meet, here at every tenth of a pixel.
    const Color grass{100, 200, 80, 255};
    std::vector<Vec2> seams;
    for (int i = 0; i < 10; ++i) {
        // A step of 0.15 units is a tenth of a pixel, so the ten seams cover every tenth of a
        // pixel column. The 20.3 units between rows keep boards 15 high from touching the next
        // pair.
        const Vec2 meet{i * 0.15f, -450.0f + i * 20.3f};
        // The centre is half a width from the meeting point on each side, so the two boards share
        // exactly one edge.
        list.items.push_back(item(K::Rect, {meet.x - 200, meet.y}, {400, 15}, grass));
        list.items.push_back(item(K::Rect, {meet.x + 150, meet.y}, {300, 15}, grass));
        seams.push_back(screen(meet));
    }
    DrawItem sky = item(K::Gradient, {0, 200}, {1200, 600}, {0, 0, 200, 255});
    sky.color2 = {200, 0, 0, 255};
    list.items.push_back(sky);
    auto image = shoot(list);
    // Two edges that each cover half a pixel and blend one after the other leave a quarter of the
    // background: green would be 156 instead of 200, far outside the tolerance.
    for (const Vec2& seam : seams)
        for (int x = int(seam.x) - 2; x <= int(seam.x) + 2; ++x)
            EXPECT_TRUE(near(image->at(x, int(seam.y)), grass, 2)) << "column " << x << " at " << seam.y;
    // The gradient spans y 500 down to -100. The outer probes lie 10 units inside its ends, where
    // the colour has moved only a sixtieth of the way, and the middle is an even mix.
    const Vec2 top = screen({0, 490}), middle = screen({0, 200}), bottom = screen({0, -90});
    EXPECT_TRUE(near(image->at(int(top.x), int(top.y)), {6, 0, 194, 255}, 8));
    EXPECT_TRUE(near(image->at(int(middle.x), int(middle.y)), {100, 0, 100, 255}, 4));
    EXPECT_TRUE(near(image->at(int(bottom.x), int(bottom.y)), {194, 0, 6, 255}, 8));
}

TEST_F(SdlRender, LetterboxHidesWhatLiesOutsideTheDesignSpace) {
    // The 1920 units of width fill 1000 pixels, so the 1080 units of height take about 562 and
    // leave a bar of about 219 pixels above and below.
    open(1000, 1000);  // square: bars above and below
    DrawList list;
    list.clear = {200, 100, 50, 255};
    list.items.push_back(
        item(K::Rect, {0, 800}, {400, 200}, {255, 255, 255, 255}));  // above the design space
    list.items.push_back(item(K::Rect, {0, 0}, {400, 200}, {0, 255, 0, 255}));
    auto image = shoot(list);
    Color bar{sdl::kLetterboxColour};
    EXPECT_TRUE(near(image->at(500, 60), bar, 2));
    EXPECT_TRUE(near(image->at(500, 940), bar, 2));
    // Lands near row 83, well inside the upper bar, so the white rectangle would show here if the
    // bars did not cover it.
    Vec2 above = screen({0, 800});
    EXPECT_TRUE(near(image->at(int(above.x), int(above.y)), bar, 2)) << "drawn into the bar";
    EXPECT_TRUE(near(image->at(20, 500), {200, 100, 50, 255}, 2)) << "the design space is the scene's colour";
    EXPECT_TRUE(near(image->at(500, 500), {0, 255, 0, 255}, 2));
}

TEST_F(SdlRender, UprightTheSkyReachesTheTopAndTheInterfaceTheWholeScreen) {
    open(720, 1280);
    DrawList list;
    list.clear = {200, 100, 50, 255};
    list.items.push_back(item(K::Rect, {0, -900}, {400, 200}, {255, 255, 255, 255}));  // under the world
    DrawItem panel = item(K::Rect, {0, -900}, {400, 200}, {0, 0, 255, 255});
    // The layer is what sets this panel apart from the white rectangle: both lie at the same
    // height below the world, and only the panel may show there. The shift to the left keeps the
    // two from covering each other.
    panel.layer = kScreenLayer;
    panel.position = {-400, -900};
    list.items.push_back(panel);
    auto image = shoot(list);
    EXPECT_TRUE(near(image->at(360, 10), {200, 100, 50, 255}, 2)) << "no bar above the world";
    Vec2 under = screen({0, -900}), interfaceAt = screen({-400, -900});
    // Screen y grows downwards and the world ends at -540. This makes sure the probes really lie
    // below the world's view before their colours are judged.
    ASSERT_GT(under.y, screen({0, -540}).y);
    EXPECT_TRUE(near(image->at(int(under.x), int(under.y)), Color{sdl::kLetterboxColour}, 2))
        << "the world stays in its view";
    EXPECT_TRUE(near(image->at(int(interfaceAt.x), int(interfaceAt.y)), {0, 0, 255, 255}, 2))
        << "the interface is drawn below it";
}

TEST_F(SdlRender, ScreenshotNeedsARenderedFrame) {
    open();
    std::string file = (std::filesystem::temp_directory_path() / "fh_sdl_never_written.png").string();
    // Only open has run, and it renders nothing. The call must fail by its return value, leave no
    // file behind and say why in the log.
    EXPECT_FALSE(backend->screenshot(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    // Stops the test here when the log is empty, because reading its last line would then be
    // undefined.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().find("screenshot"), std::string::npos);
}

/// A software renderer of its own for the caches.
class SdlCache : public ::testing::Test {
protected:
    // The small surface only backs the renderer, which the caches need to make textures.
    SdlCache() {
        TTF_Init();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SdlCache() override {
        // The renderer draws on the surface, so it goes first. Fonts and caches are locals of the
        // tests and are gone by the time this runs.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        TTF_Quit();
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

TEST_F(SdlCache, TextCacheKeepsTheRecentlyUsedWithinItsBound) {
    sdl::FontFile font = sdl::loadTextFont();
    // Room for three labels. The byte limit of 64 MiB is far above what they need, so only the
    // count causes evictions here.
    sdl::TextCache cache(renderer, font, {3, 64u << 20});
    auto get = [&](const char* text, float size = 30, float wrap = 0) {
        return cache.get(text, size, wrap, Graphic::Align::Centre);
    };
    get("one");
    get("two");
    get("three");
    // Counts labels actually rendered, so a request answered from the cache leaves it unchanged.
    EXPECT_EQ(cache.renders(), 3);
    get("one");   // a hit, and now the most recent
    get("four");  // evicts "two", the least recent
    EXPECT_EQ(cache.entries(), 3);
    EXPECT_EQ(cache.renders(), 4);
    get("one");
    get("three");
    EXPECT_EQ(cache.renders(), 4) << "recently used labels stay";
    get("two");
    // The cache was full again, so this render in turn pushes out "four", by now the least
    // recently used.
    EXPECT_EQ(cache.renders(), 5) << "the evicted label renders again";

    // Another size bucket or wrap width is another texture; a size in the same bucket is not.
    sdl::TextCache roomy(renderer, font);
    // Four requests but three renders: 30.2 falls into the bucket of 30, while size 60 and wrap
    // width 200 each need a texture of their own.
    for (auto [size, wrap] : {std::pair{30.0f, 0.0f}, {60.0f, 0.0f}, {30.0f, 200.0f}, {30.2f, 0.0f}})
        roomy.get("one", size, wrap, Graphic::Align::Centre);
    EXPECT_EQ(roomy.renders(), 3);

    // A tiny byte budget still keeps the label being drawn.
    sdl::TextCache tight(renderer, font, {100, 16});
    auto label = tight.get("a label far larger than sixteen bytes", 40, 0, Graphic::Align::Left);
    EXPECT_NE(label.texture, nullptr);
    EXPECT_EQ(tight.entries(), 1);
}

TEST_F(SdlCache, WrappedLabelsStayInsideTheirWidth) {
    sdl::FontFile font = sdl::loadTextFont();
    sdl::TextCache cache(renderer, font);
    const char* text = "Drag one of the objects onto the hurdle to clear the way";
    // A wrap width of 0 means no wrapping and gives the length of the text on one line.
    auto line = cache.get(text, 30, 0, Graphic::Align::Left);
    auto wrapped = cache.get(text, 30, 300, Graphic::Align::Left);
    ASSERT_NE(wrapped.texture, nullptr);
    EXPECT_GT(line.width * line.drawScale, 600);
    EXPECT_LE(wrapped.width * wrapped.drawScale, 301);
    // The single line is over 600 wide, so at 300 a line it needs at least three lines.
    EXPECT_GE(wrapped.height, 3 * line.height);
    EXPECT_EQ(cache.get("", 30, 0, Graphic::Align::Left).texture, nullptr);
}

TEST_F(SdlCache, EmojiRenderOncePerBucket) {
    sdl::FontFile font = sdl::loadEmojiFont();
    sdl::GlyphCache cache(renderer, font);
    auto big = cache.get("🐄", 120);
    // Sizes 110 and 120 share a bucket, so the first texture serves both.
    cache.get("🐄", 110);
    EXPECT_EQ(cache.renders(), 1);
    auto small = cache.get("🐄", 40);
    EXPECT_EQ(cache.renders(), 2);
    EXPECT_EQ(cache.textureCount(), 2);
    ASSERT_NE(big.texture, nullptr);
    ASSERT_NE(small.texture, nullptr);
    // The texture is at least as tall as the size asked for, so drawing only ever scales it down
    // and it stays sharp.
    EXPECT_GE(small.height, 40) << "a bucket is never blown up";
    EXPECT_LT(small.height, big.height);
    // The proportions must not depend on the bucket, or an emoji would change shape as it grows.
    EXPECT_NEAR(small.aspect, big.aspect, 1e-6);
    EXPECT_EQ(cache.get("", 40).texture, nullptr);
    // A sequence joined by zero-width joiners is one picture, not three.
    auto farmer = cache.get("🧑‍🌾", 120);
    // Person and plant drawn side by side would come out about twice as wide for their height as a
    // single emoji.
    EXPECT_NEAR(farmer.aspect, big.aspect, 0.05);
}

}  // namespace
