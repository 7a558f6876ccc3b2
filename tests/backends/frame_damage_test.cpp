// Drawing only what changed: the damage between two lists (matched in order, an inserted
// item damaging only itself, boxes merged without overlap), and a frame drawn again only
// in its damaged boxes over the last one coming out pixel for pixel as a full redraw.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backends/sdl/font_files.h"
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

TEST(FrameDamage, DrawingTheDamageGivesTheFullFrame) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        sdl::FontFile emoji = sdl::loadEmojiFont(), text = sdl::loadTextFont();
        Canvas kept(emoji, text), full(emoji, text);
        Camera camera;
        camera.setScreen(Canvas::kWidth, Canvas::kHeight);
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
            DrawList list = frame(0.7f * step, step == 2);
            kept.draw->footprints(list, camera, next);
            findDamage(shown, next, PixelBox{0, 0, Canvas::kWidth, Canvas::kHeight}, 6, damage);
            ASSERT_FALSE(damage.empty());
            kept.draw->drawBoxes(list, camera, next, damage);
            shown.swap(next);
            full.draw->draw(list, camera);
            SDL_RenderFlush(kept.renderer);
            SDL_RenderFlush(full.renderer);
            long differing = 0;
            for (int y = 0; y < Canvas::kHeight; ++y)
                differing += std::memcmp(static_cast<const char*>(kept.surface->pixels) + y * kept.surface->pitch,
                                         static_cast<const char*>(full.surface->pixels) + y * full.surface->pitch,
                                         Canvas::kWidth * 4) != 0;
            EXPECT_EQ(differing, 0) << "rows differ after step " << step;
        }
    }
    TTF_Quit();
}

}  // namespace
