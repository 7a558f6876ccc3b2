// Drawing only what changed: the damage between two lists (matched in order, an inserted
// item damaging only itself, boxes merged without overlap), and a frame drawn again only
// in its damaged boxes over the last one, from the sky up or over the kept backdrop,
// coming out pixel for pixel as a full redraw.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backends/sdl/font_files.h"
#include "backends/shared/backdrop_plan.h"
#include "backends/shared/frame_damage.h"
#include "backends/sdl/renderer.h"
#include "platform/camera.h"
#include "platform/draw_list.h"

namespace {

using namespace fh;
using K = Graphic::Kind;

Footprint print(uint64_t look, int x0, int y0, int x1, int y1) { return {look, {x0, y0, x1, y1}}; }

bool covers(const std::vector<PixelBox>& boxes, const PixelBox& b) {
    for (const PixelBox& d : boxes)
        if (d.x0 <= b.x0 && d.y0 <= b.y0 && d.x1 >= b.x1 && d.y1 >= b.y1) return true;
    return false;
}

TEST(FrameDamage, OnlyWhatChangedIsDrawnAgain) {
    const PixelBox screen{0, 0, 1280, 720};
    std::vector<Footprint> before;
    for (int i = 0; i < 20; ++i) before.push_back(print(100 + i, 60 * i, 10, 60 * i + 50, 60));
    std::vector<PixelBox> out;

    findDamage(before, before, screen, 6, out);
    EXPECT_TRUE(out.empty());

    // One item moved: its old and new places, nothing else.
    auto moved = before;
    moved[5] = print(999, 300, 400, 350, 450);
    findDamage(before, moved, screen, 6, out);
    EXPECT_TRUE(covers(out, before[5].box));
    EXPECT_TRUE(covers(out, moved[5].box));
    long area = 0;
    for (const PixelBox& b : out) area += b.area();
    EXPECT_LE(area, 2 * 50 * 50 + 64 * 64);

    // A prop added in the middle and one removed further on: the items between and after
    // them still match, so only those two boxes are drawn.
    auto edited = before;
    edited.insert(edited.begin() + 3, print(777, 500, 600, 540, 640));
    edited.erase(edited.begin() + 15);
    findDamage(before, edited, screen, 6, out);
    EXPECT_TRUE(covers(out, PixelBox{500, 600, 540, 640}));
    EXPECT_TRUE(covers(out, before[14].box));
    area = 0;
    for (const PixelBox& b : out) area += b.area();
    EXPECT_LE(area, 40 * 40 + 50 * 50 + 64 * 64);

    // Damage everywhere: at most the boxes asked for, none overlapping, all of it covered,
    // nothing outside the screen.
    std::vector<Footprint> scattered;
    for (int i = 0; i < 40; ++i) scattered.push_back(print(5000 + i, (i * 397) % 1200 - 20, (i * 211) % 700, 0, 0));
    for (auto& f : scattered) f.box.x1 = f.box.x0 + 40, f.box.y1 = f.box.y0 + 30;
    findDamage(before, scattered, screen, 4, out);
    ASSERT_LE(out.size(), 4u);
    for (size_t a = 0; a < out.size(); ++a) {
        EXPECT_FALSE(intersect(out[a], screen).area() != out[a].area());
        for (size_t b = a + 1; b < out.size(); ++b) EXPECT_FALSE(out[a].overlaps(out[b]));
    }
    for (const auto& f : scattered) EXPECT_TRUE(covers(out, intersect(f.box, screen)));
    for (const auto& f : before) EXPECT_TRUE(covers(out, f.box));
}

TEST(FrameDamage, LookCoversWhatTheItemShows) {
    DrawItem a;
    a.kind = K::Text;
    std::string hello = "Level 1", other = "Level 2";
    a.text = &hello;
    DrawItem b = a;
    EXPECT_EQ(lookHash(a), lookHash(b));
    b.text = &other;  // the same label with another text
    EXPECT_NE(lookHash(a), lookHash(b));
    b = a;
    b.color.a = 254;
    EXPECT_NE(lookHash(a), lookHash(b));
    b = a;
    b.rotation = 0.5f;
    EXPECT_NE(lookHash(a), lookHash(b));
}

// A software renderer on a plain surface: the same drawing code as the window's.
struct Canvas {
    Canvas(const sdl::FontFile& emoji, const sdl::FontFile& text) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        draw = std::make_unique<sdl::DrawListRenderer>(renderer, emoji, text);
    }
    ~Canvas() {
        draw.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    static constexpr int kWidth = 960, kHeight = 600;  // letterboxed: bars above and below
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::DrawListRenderer> draw;
};

DrawItem shape(K kind, Vec2 position, Vec2 size, Color color, float rotation = 0) {
    DrawItem d;
    d.kind = kind;
    d.position = position;
    d.size = size;
    d.color = color;
    d.color2 = {color.b, color.r, color.g, color.a};
    d.rotation = rotation;
    return d;
}

long differingRows(const SDL_Surface* a, const SDL_Surface* b) {
    long rows = 0;
    for (int y = 0; y < a->h; ++y)
        rows += std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                            static_cast<const char*>(b->pixels) + y * b->pitch, a->w * 4) != 0;
    return rows;
}

// One frame of `list` drawn both ways: on `kept` only in the boxes where it differs from
// the footprints `shown` (which then become its own), on `full` whole. The two must come
// out pixel for pixel the same. Returns the area drawn again.
long drawChangesAndWhole(Canvas& kept, Canvas& full, const DrawList& list, const Camera& camera,
                         std::vector<Footprint>& shown, std::vector<Footprint>& next,
                         std::vector<PixelBox>& damage) {
    kept.draw->footprints(list, camera, next);
    findDamage(shown, next, PixelBox{0, 0, Canvas::kWidth, Canvas::kHeight}, 6, damage);
    long area = 0;
    for (const PixelBox& box : damage) {
        area += box.area();
        kept.draw->drawRange(list, camera, next, box, 0, static_cast<int>(next.size()));
    }
    shown.swap(next);
    full.draw->draw(list, camera);
    SDL_RenderFlush(kept.renderer);
    SDL_RenderFlush(full.renderer);
    EXPECT_EQ(differingRows(kept.surface, full.surface), 0) << "rows differ";
    return area;
}

// Two canvases with the game's fonts: one drawn only in its damaged boxes over its last
// frame, one drawn whole, on a screen of the canvases' size.
class DrawnInBoxes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ttf.ok); }

    struct Ttf {
        bool ok = TTF_Init() == 0;
        ~Ttf() { TTF_Quit(); }
    } ttf;  // first in, last out: the fonts and canvases go before it
    sdl::FontFile emoji = sdl::loadEmojiFont(), text = sdl::loadTextFont();
    Canvas kept{emoji, text}, full{emoji, text};
    Camera camera = [] {
        Camera c;
        c.setScreen(Canvas::kWidth, Canvas::kHeight);
        return c;
    }();
};

TEST_F(DrawnInBoxes, DrawingTheDamageGivesTheFullFrame) {
    std::string cow = "🐄", sun = "☀️", title = "Farm Hurdles", score = "Station 3 of 5";

    auto frame = [&](float t, bool extra) {
        DrawList list;
        list.items.push_back(shape(K::Gradient, {0, 0}, {1920, 1080}, {90, 160, 230, 255}));
        list.items.push_back(shape(K::Ellipse, {-500 + 40 * t, 300}, {300, 120}, {250, 250, 250, 230}));
        list.items.push_back(shape(K::Rect, {0, -400}, {1920, 300}, {80, 170, 60, 255}));
        DrawItem sign = shape(K::Rect, {0, 250}, {700, 200}, {130, 80, 40, 255}, 3 * t);
        sign.cornerRadius = 30;
        sign.outline = 8;
        list.items.push_back(sign);
        DrawItem label = shape(K::Text, {0, 250 + 5 * t}, {650, 120}, {255, 240, 200, 255});
        label.text = t > 1 ? &score : &title;
        label.fontSize = 80;
        list.items.push_back(label);
        DrawItem picture = shape(K::Emoji, {300 - 70 * t, -250}, {180, 180}, {255, 255, 255, 255}, 10 * t);
        picture.text = &cow;
        picture.flipX = t > 1;
        list.items.push_back(picture);
        if (extra) {
            DrawItem prop = shape(K::Emoji, {-700, 380}, {120, 120}, {255, 255, 255, 200});
            prop.text = &sun;
            list.items.push_back(prop);
        }
        // Far outside the design space, under the bars.
        list.items.push_back(shape(K::Ellipse, {0, 700 - 60 * t}, {400, 400}, {200, 40, 40, 255}));
        return list;
    };

    std::vector<Footprint> shown, next;
    std::vector<PixelBox> damage;
    DrawList first = frame(0, false);
    kept.draw->draw(first, camera);
    kept.draw->footprints(first, camera, shown);
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_GT(drawChangesAndWhole(kept, full, frame(0.7f * step, step == 2), camera, shown, next, damage), 0);
    }
}

// A walk: the camera moves and everything with it. The sky and the ground run far past
// both sides of the screen, so only the hill and the farmer are drawn again, and the
// frame still comes out as a full redraw, pixel for pixel.
TEST_F(DrawnInBoxes, AWalkDoesNotRedrawTheGroundItScrollsOver) {
    auto frame = [&](float walked) {
        DrawList list;
        list.items.push_back(shape(K::Gradient, {-walked, 100}, {6000, 900}, {90, 160, 230, 255}));
        list.items.push_back(shape(K::Ellipse, {600 - walked, -150}, {500, 300}, {60, 150, 50, 255}));
        DrawItem ground = shape(K::Rect, {-walked, -420}, {6000, 260}, {110, 70, 40, 255});
        ground.cornerRadius = 20;
        ground.outline = 6;
        list.items.push_back(ground);
        list.items.push_back(shape(K::Ellipse, {-500, -250}, {120, 200}, {230, 200, 60, 255}, walked / 10));
        return list;
    };
    std::vector<Footprint> shown, next;
    std::vector<PixelBox> damage;
    DrawList first = frame(0);
    kept.draw->draw(first, camera);
    kept.draw->footprints(first, camera, shown);
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_LT(drawChangesAndWhole(kept, full, frame(13.3f * step), camera, shown, next, damage),
                  long{Canvas::kWidth} * Canvas::kHeight / 4);
    }
}

TEST(FrameDamage, AFillMovedIsDrawnAgainWhereItsMoveCanShow) {
    const PixelBox screen{0, 0, 960, 600};
    const float scale = 0.5f;
    struct Case {
        const char* what;
        DrawItem item;
        Vec2 from, to;  // its centre on the screen
        bool same;
    };
    DrawItem ground = shape(K::Rect, {}, {6000, 260}, {110, 70, 40, 255});
    DrawItem sky = shape(K::Gradient, {}, {6000, 900}, {90, 160, 230, 255});
    DrawItem board = shape(K::Rect, {}, {1800, 260}, {110, 70, 40, 255});
    DrawItem wide = ground;
    wide.cornerRadius = 40;
    wide.outline = 10;
    DrawItem turned = shape(K::Rect, {}, {6000, 260}, {110, 70, 40, 255}, 1);
    DrawItem hill = shape(K::Ellipse, {}, {6000, 260}, {110, 70, 40, 255});
    const std::vector<Case> cases = {
        {"ground scrolled sideways", ground, {480, 500}, {440, 500}, true},
        {"sky scrolled sideways", sky, {480, 200}, {520, 200}, true},
        {"ground moved up", ground, {480, 500}, {480, 490}, false},
        {"sky moved up", sky, {480, 200}, {480, 190}, false},
        {"a board whose ends show", board, {480, 500}, {470, 500}, false},
        {"ground whose rounded end comes in sight", wide, {480, 500}, {-1010, 500}, false},
        {"turned ground", turned, {480, 500}, {440, 500}, false},
        {"an ellipse", hill, {480, 500}, {440, 500}, false},
    };
    for (const Case& c : cases) {
        const PixelBox box{-2000, 400, 3000, 600};
        Footprint a = placedFootprint(c.item, c.from, scale, box, screen);
        Footprint b = placedFootprint(c.item, c.to, scale, box, screen);
        EXPECT_EQ(a == b, c.same) << c.what;
        if (c.same) {
            EXPECT_TRUE(a.box.x0 >= screen.x0 && a.box.x1 <= screen.x1) << c.what;
        }
    }
}

// The scenery stays, a cloud drifts low in the list, a sign sways over it, a ball rolls in
// front; on the way a prop is added, a hill under the sign changes colour (what the
// backdrop holds there goes wrong) and the cloud stops. Every frame drawn over the last
// one with the backdrop's help must equal the same frame drawn whole. (Pictures are left
// out: this software renderer samples a scaled picture cut by a clip from another phase,
// which the window's GL scissor does not.)
TEST_F(DrawnInBoxes, FramesDrawnOverTheBackdropEqualWholeFrames) {
    SDL_Texture* backdrop = SDL_CreateTexture(kept.renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, Canvas::kWidth, Canvas::kHeight);
    ASSERT_NE(backdrop, nullptr);
    SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
    std::string title = "Farm Hurdles";

    auto frame = [&](int step) {
        DrawList list;
        list.items.push_back(shape(K::Gradient, {0, 0}, {1920, 1080}, {90, 160, 230, 255}));
        const float drift = std::min(step, 14) * 7.5f;
        list.items.push_back(shape(K::Ellipse, {-500 + drift, 300}, {300, 120}, {250, 250, 250, 230}));
        for (int hill = 0; hill < 6; ++hill)
            list.items.push_back(shape(K::Ellipse, {-800.0f + 320 * hill, -150}, {500, 400},
                                       {60, static_cast<uint8_t>(step >= 12 && hill == 2 ? 90 : 150), 50, 255}));
        if (step >= 8) list.items.push_back(shape(K::Ellipse, {-700, 380}, {120, 120}, {250, 220, 60, 200}));
        list.items.push_back(shape(K::Rect, {0, -400}, {1920, 300}, {80, 170, 60, 255}));
        DrawItem sign = shape(K::Rect, {0, 250}, {700, 200}, {130, 80, 40, 255}, 2.0f * (step % 3));
        sign.cornerRadius = 30;
        sign.outline = 8;
        list.items.push_back(sign);
        DrawItem label = shape(K::Text, {0, 250}, {650, 120}, {255, 240, 200, 255});
        label.text = &title;
        label.fontSize = 80;
        list.items.push_back(label);
        list.items.push_back(shape(K::Ellipse, {300 - 25.0f * step, -250}, {180, 180}, {200, 60, 60, 240}));
        list.items.push_back(shape(K::Ellipse, {-200, -300}, {200, 150}, {40, 120, 40, 255}));
        return list;
    };

    const PixelBox screen{0, 0, Canvas::kWidth, Canvas::kHeight};
    BackdropPlan plan;
    plan.resize(Canvas::kWidth, Canvas::kHeight);
    std::vector<Footprint> shown, next;
    std::vector<PixelBox> damage{screen};
    int learned = 0, copied = 0, covered = 0;
    for (int step = 0; step <= 24; ++step) {
        DrawList list = frame(step);
        kept.draw->footprints(list, camera, next);
        if (step > 0) findDamage(shown, next, screen, 64, damage);
        plan.plan(next, damage);
        SDL_SetRenderTarget(kept.renderer, backdrop);
        for (const BackdropPlan::Update& u : plan.updates()) {
            kept.draw->drawRange(list, camera, next, u.box, u.from, u.to);
            ++learned;
        }
        SDL_SetRenderTarget(kept.renderer, nullptr);
        kept.draw->drawPlanned(list, camera, next, plan.draws(), backdrop);
        for (const BackdropPlan::Draw& d : plan.draws()) {
            copied += d.from >= 0;
            PixelBox inner;
            covered += kept.draw->topCover(list, camera, next, d.box, 0, static_cast<int>(next.size()), inner) > 0;
        }
        shown.swap(next);
        full.draw->draw(list, camera);
        SDL_RenderFlush(kept.renderer);
        SDL_RenderFlush(full.renderer);
        EXPECT_EQ(differingRows(kept.surface, full.surface), 0) << "rows differ at step " << step;
        for (size_t a = 0; a < plan.draws().size(); ++a)
            for (size_t b = a + 1; b < plan.draws().size(); ++b)
                EXPECT_FALSE(plan.draws()[a].box.overlaps(plan.draws()[b].box));
    }
    // The backdrop was used, not only drawn around, and so was the sign's board.
    EXPECT_GT(learned, 0);
    EXPECT_GT(copied, 10);
    EXPECT_GT(covered, 10);
    SDL_DestroyTexture(backdrop);
}

}  // namespace
