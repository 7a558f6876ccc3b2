// The letterbox camera at several window shapes: round trips and where the design space lands.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.h"
#include "platform/input.h"

namespace fh {
namespace {

TEST(Camera, LetterboxesTheDesignSpaceIntoAnyScreen) {
    struct Case {
        int w, h;
        float scale;
        Vec2 topLeft;  // where the design space's top-left corner lands, pixels
    };
    const Case cases[] = {
        {1920, 1080, 1, {0, 0}},
        {1280, 720, 2.0f / 3, {0, 0}},
        {1000, 1000, 1000.0f / 1920, {0, 500 - 540 * 1000.0f / 1920}},  // bars above and below
        {720, 1280, 0.375f, {0, 640 - 540 * 0.375f}},                   // portrait phone
        {2560, 1080, 1, {320, 0}},                                      // bars left and right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Camera cam;
        cam.setScreen(c.w, c.h);
        EXPECT_FLOAT_EQ(cam.scale(), c.scale);
        Vec2 tl = cam.worldToScreen({-960, 540});
        EXPECT_NEAR(tl.x, c.topLeft.x, 1e-3);
        EXPECT_NEAR(tl.y, c.topLeft.y, 1e-3);
        Vec2 centre = cam.worldToScreen({0, 0});
        EXPECT_FLOAT_EQ(centre.x, c.w / 2.0f);
        EXPECT_FLOAT_EQ(centre.y, c.h / 2.0f);
        for (Vec2 p : {Vec2{0, 0}, Vec2{-960, 540}, Vec2{960, -540}, Vec2{123.5f, -77.25f}}) {
            Vec2 back = cam.screenToWorld(cam.worldToScreen(p));
            EXPECT_NEAR(back.x, p.x, 1e-2);
            EXPECT_NEAR(back.y, p.y, 1e-2);
        }
        // y points up in the world and down on the screen.
        EXPECT_LT(cam.worldToScreen({0, 100}).y, centre.y);
    }
}

TEST(Camera, AnEmptyScreenMapsEverythingToTheOrigin) {
    Camera cam;
    cam.setScreen(0, 0);
    Vec2 w = cam.screenToWorld({10, 10});
    EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
    EXPECT_EQ(w, (Vec2{0, 0}));
}

}  // namespace
}  // namespace fh
