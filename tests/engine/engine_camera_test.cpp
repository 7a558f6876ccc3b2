// The camera at several window shapes: round trips and where the design space lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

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

TEST(Camera, APortraitScreenShowsTheTrackAcrossItsWidthAboveTheInterfacesRoom) {
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{640, 1136}, std::pair{1170, 2532}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Camera cam;
        cam.setScreen(w, h);
        ASSERT_TRUE(cam.portrait());
        const float u = std::min(w / 1080.0f, h / 1920.0f);
        EXPECT_FLOAT_EQ(cam.uiScale(), u);
        // Between the narrowest and widest views, never the 16:9 strip across the width.
        EXPECT_GE(cam.scale(), w / Camera::kPortraitViewMax - 1e-6f);
        EXPECT_LE(cam.scale(), w / Camera::kPortraitViewMin + 1e-6f);
        EXPECT_GT(cam.scale(), w / 1920.0f * 1.4f);
        EXPECT_NEAR(cam.worldToScreen({0, -540}).y, h - Camera::kPortraitPanelRoom * u, 1e-2);
        EXPECT_NEAR(cam.worldToScreen({Camera::kPortraitViewCentre, 0}).x, w / 2.0f, 1e-2);
        for (Vec2 p : {Vec2{0, 0}, Vec2{-960, 540}, Vec2{123.5f, -77.25f}}) {
            Vec2 back = cam.screenToWorld(cam.worldToScreen(p));
            EXPECT_NEAR(back.x, p.x, 1e-2);
            EXPECT_NEAR(back.y, p.y, 1e-2);
        }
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
