// The browser's footprints of drawn items, which decide what the canvas draws again. The
// browser backend is built only by emscripten; its command encoding is plain C++ and is
// compiled into this test directly. The page's measuring of labels is stood in for.
#include <gtest/gtest.h>

#include <string>

#include "backends/web/draw_commands.cpp"

namespace {

using fh::Camera;
using fh::DrawItem;
using fh::DrawList;
using fh::Footprint;
using fh::Graphic;
using fh::web::Ink;

struct Drawn {
    fh::web::Frame frame;
    std::vector<Footprint> prints;
};

Drawn draw(const DrawList& list, Ink ink = {}) {
    Camera camera;
    camera.setScreen(1920, 1080);
    Drawn d;
    fh::web::encode(list, camera, d.frame);
    fh::web::footprints(list, d.frame, [&](const fh::web::DrawCommand&, std::string_view) { return ink; },
                        fh::PixelBox{0, 0, 1920, 1080}, d.prints);
    return d;
}

TEST(WebFootprints, AShapeTurnedOrMovedIsCoveredWhereverItLies) {
    DrawList list;
    DrawItem& bar = list.items.emplace_back();
    bar.size = {400, 20};
    bar.color = {200, 40, 40, 255};
    const Drawn flat = draw(list);
    const fh::web::DrawCommand& c = flat.frame.commands[0];
    const fh::PixelBox box = flat.prints[0].box;
    EXPECT_LE(box.x0, c.x - 200 * c.scale);
    EXPECT_GE(box.x1, c.x + 200 * c.scale);
    EXPECT_LE(box.y0, c.y - 10 * c.scale);
    EXPECT_GE(box.y1, c.y + 10 * c.scale);
    EXPECT_LT(box.y1 - box.y0, 40);  // a flat bar's box stays flat

    list.items[0].rotation = 90;  // upright now: its box stands on end
    const Drawn turned = draw(list);
    EXPECT_LE(turned.prints[0].box.y0, c.y - 200 * c.scale);
    EXPECT_GE(turned.prints[0].box.y1, c.y + 200 * c.scale);
    EXPECT_LT(turned.prints[0].box.x1 - turned.prints[0].box.x0, 40);
    EXPECT_NE(turned.prints[0].look, flat.prints[0].look);

    EXPECT_EQ(draw(list).prints[0].look, turned.prints[0].look);  // the same frame again: unchanged
    list.items[0].position.x += 0.5f;
    EXPECT_NE(draw(list).prints[0].look, turned.prints[0].look);
}

TEST(WebFootprints, ALabelCoversTheInkThePageMeasuredMirroredWithIt) {
    DrawList list;
    const std::string text = "Play";
    DrawItem& label = list.items.emplace_back();
    label.kind = Graphic::Kind::Text;
    label.text = &text;
    label.size = {300, 60};
    label.fontSize = 40;
    label.color = {255, 255, 255, 255};
    // Left-aligned ink, reaching past its box on the right.
    const Ink ink{-150, -25, 190, 25};
    const Drawn plain = draw(list, ink);
    const float cx = plain.frame.commands[0].x;
    EXPECT_LE(plain.prints[0].box.x0, cx - 150);
    EXPECT_GE(plain.prints[0].box.x1, cx + 190);
    EXPECT_LT(plain.prints[0].box.x1, cx + 200);

    list.items[0].flipX = true;
    const Drawn mirrored = draw(list, ink);
    EXPECT_LE(mirrored.prints[0].box.x0, cx - 190);
    EXPECT_GE(mirrored.prints[0].box.x1, cx + 150);
    EXPECT_LT(mirrored.prints[0].box.x1, cx + 160);

    list.items[0].color.a = 0;  // drawn invisible: touches nothing
    EXPECT_TRUE(draw(list, ink).prints[0].box.empty());
}

}  // namespace
