// The screen layout: a small world and interface laid out on desktop windows and on phones
// held either way, checked as the player meets them (sizes in CSS px, presses landing on
// what is drawn, panels on screen) and against the authored scene on a 16:9 window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/draw_list_builder.h"
#include "engine/core/screen_layout.h"
#include "engine_fixture.h"
#include "platform/camera.h"

namespace fh::testing {
namespace {

// Positions are centres measured from the parent's centre with y upward, so Corner at (858, 466)
// stands 102 units from the right edge of a 1920 x 1080 design and 74 from its top. The portrait
// Sky, 1800 tall about y 360, runs from -540 to 1260: its lower edge stays on the design's bottom
// while the top rises. The tests find objects by these names and repeat these numbers, so a change
// here has to be made there too.
constexpr const char* kScene = R"([
  {"name": "World", "canvas": true, "size": [1920, 1080], "children": [
    {"name": "Sky", "size": [1920, 1080], "graphic": {"kind": "rect"},
     "layout": {"portrait": {"position": [0, 360], "size": [1920, 1800]}}},
    {"name": "Farmer", "position": [-337, -330], "size": [150, 220], "emoji": "F"}
  ]},
  {"name": "HUD", "canvas": true, "size": [1920, 1080],
   "layout": {"screen": true, "minTouch": 44, "minText": 12},
   "children": [
    {"name": "Corner", "position": [858, 466], "size": [112, 112], "button": {},
     "layout": {"anchor": [1, 1]}},
    {"name": "Title", "position": [-640, 462], "size": [300, 40], "layer": 1,
     "graphic": {"kind": "text", "text": "Level 1", "fontSize": 24},
     "layout": {"anchor": [-1, 1]}},
    {"name": "Panel", "position": [0, 158], "size": [1580, 440], "graphic": {"kind": "rect"},
     "layout": {"fit": true, "portrait": {"anchor": [0, -1], "position": [0, -610], "size": [1048, 680]}},
     "children": [
      {"name": "Grid", "layout": {"portrait": {"grid": {"rows": 2, "cell": [330, 230]}}}, "children": [
        {"name": "Group", "children": [
          {"name": "A", "position": [-450, 0], "size": [150, 150], "button": {},
           "children": [{"name": "Label", "position": [0, -100], "size": [220, 40],
                         "graphic": {"kind": "text", "text": "Bucket", "fontSize": 28}}]},
          {"name": "Objective", "position": [0, 170], "size": [1380, 76],
           "graphic": {"kind": "text", "text": "A big smelly dung hill blocks the path.", "fontSize": 30, "wrap": true}},
          {"name": "B", "position": [-150, 0], "size": [150, 150], "button": {}},
          {"name": "C", "position": [150, 0], "size": [150, 150], "button": {}},
          {"name": "D", "position": [450, 0], "size": [150, 150], "button": {}}
        ]}
      ]}
     ]},
    {"name": "Menu", "children": [
      {"name": "Dim", "size": [1920, 1080], "button": {}, "layout": {"stretch": true}},
      {"name": "Restart", "position": [-260, -200], "size": [86, 86], "button": {}, "layer": 1}
    ]},
    {"name": "Drag"}
  ]}
])";

struct Screen {
    int w, h;
    float css;  ///< CSS px per pixel: 1/2 is a phone at twice the density
    const char* name;
};

// Loads the small scene once per test and measures it in screen pixels or CSS px. Tests call
// show() again after SetUp, because the first call comes before the scene's objects are loaded.
struct ScreenLayout : EngineFixture {
    void SetUp() override {
        addScene("Screens", kScene);
        show({1920, 1080, 1, "desktop"});
        engine.loadScene("Screens");
    }
    void show(const Screen& s) {
        // The layout is worked out from the camera, so the screen size and the density must both
        // be set before layOutScreen runs, or objects would be fitted to the previous screen.
        engine.camera().setScreen(s.w, s.h);
        engine.camera().setCssPerPixel(s.css);
        layOutScreen(engine.root(), engine.camera());
    }
    SceneObject& at(const std::string& path) {
        // A mistyped path ends the test with its name in the message instead of dereferencing
        // null.
        SceneObject* o = engine.find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    /// The drawn rectangle on the screen, in pixels: centre and size.
    Rect onScreen(const std::string& path) {
        // Only the centre goes through worldToScreen, which also turns y downward; the size is
        // just multiplied by the scale, so it stays positive.
        const Rect r = engine.drawnRect(at(path));
        const float s = engine.camera().scale();
        return {engine.camera().worldToScreen(r.centre), {r.size.x * s, r.size.y * s}};
    }
    float textCss(const std::string& path) {
        SceneObject& o = at(path);
        // Font size in scene units, times the object's drawn scale, times pixels per unit, times
        // CSS px per pixel. A 24-unit text at drawn scale 1, camera scale 0.5 and density 0.5
        // comes to 6 CSS px, half the minimum of 12. fabs keeps a mirrored object's size positive.
        // The path must name an object that has a graphic.
        return o.graphic->fontSize * std::fabs(drawnPlacement(o).scale.y) * engine.camera().scale() *
               engine.camera().cssPerPixel();
    }
};

// The phone test opens the menu for paths containing "Menu", so a control added from inside the
// menu needs that word in its path.
const char* const kControls[] = {"HUD/Corner", "HUD/Panel/Grid/Group/A", "HUD/Panel/Grid/Group/D",
                                 "HUD/Menu/Restart"};

// Exact comparison is intended: on a 16:9 window the layout leaves authored values alone and the
// camera scale alone accounts for the window size. At 1280 x 720 the minimums do not step in
// either, as Restart is still 57 px wide and Title 16 px high.
TEST_F(ScreenLayout, A16By9WindowDrawsTheSceneAsAuthored) {
    for (Screen s : {Screen{1920, 1080, 1, "1920x1080"}, Screen{1280, 720, 1, "1280x720"}}) {
        SCOPED_TRACE(s.name);
        show(s);
        const float px = s.w / 1920.0f;
        EXPECT_EQ(at("HUD").localPosition, (Vec3{0, 0, 0}));
        EXPECT_EQ(at("HUD").localScale, (Vec2{1, 1}));
        EXPECT_EQ(at("HUD/Corner").localPosition, (Vec3{858, 466, 0}));
        EXPECT_EQ(at("HUD/Panel").localScale, (Vec2{1, 1}));
        EXPECT_EQ(at("HUD/Panel/Grid/Group/B").localPosition, (Vec3{-150, 0, 0}));
        EXPECT_EQ(at("HUD/Menu/Dim").size, (Vec2{1920, 1080}));
        EXPECT_EQ(at("World/Sky").size, (Vec2{1920, 1080}));
        const Rect corner = onScreen("HUD/Corner");
        // Screen x counts from the left edge and scene x from the middle, hence the 960. At 1280
        // wide the centre falls at 1818 * 2/3 = 1212 px and the button is about 74.7 px wide.
        EXPECT_NEAR(corner.centre.x, (960 + 858) * px, 1e-3);
        EXPECT_NEAR(corner.size.x, 112 * px, 1e-3);
    }
}

TEST_F(ScreenLayout, OnPhonesEveryControlAndTextIsLargeEnoughOnScreenAndPressable) {
    const Screen phones[] = {
        {780, 1688, 0.5f, "390x844 portrait"}, {1688, 780, 0.5f, "844x390 landscape"},
        {640, 1136, 0.5f, "320x568 portrait"}, {1136, 640, 0.5f, "568x320 landscape"},
        {1170, 2532, 1 / 3.0f, "390x844 at three pixels a point"}, {1024, 768, 1, "1024x768 tablet"},
        {1080, 1920, 1, "a tall desktop window"},
    };
    for (const Screen& s : phones) {
        SCOPED_TRACE(s.name);
        show(s);
        for (const char* path : kControls) {
            // The menu's controls are pressed with the menu open, its dim over the rest.
            at("HUD/Menu").setActive(std::string(path).find("Menu") != std::string::npos);
            SCOPED_TRACE(path);
            const Rect r = onScreen(path);
            // The shorter side decides. 44 CSS px means 88 pixels at density 1/2 and 132 at 1/3;
            // the small slack absorbs float rounding.
            EXPECT_GE(std::min(r.size.x, r.size.y) * s.css, 44 - 1e-3);
            // Wholly on the screen, and a press at its centre lands on it.
            EXPECT_GE(r.centre.x - r.size.x / 2, -1e-3);
            EXPECT_LE(r.centre.x + r.size.x / 2, s.w + 1e-3);
            EXPECT_GE(r.centre.y - r.size.y / 2, -1e-3);
            EXPECT_LE(r.centre.y + r.size.y / 2, s.h + 1e-3);
            // Comparing addresses proves that this very control takes the press. A button covered
            // by another fails here even when its size and place are right, as would happen to the
            // other controls if the full-screen Dim were left active.
            EXPECT_EQ(engine.controlAt(engine.camera().screenToWorld(r.centre)), &at(path));
        }
        // Restart is last in kControls, so the menu is still open from here on, while the texts
        // and the dim are measured.
        EXPECT_GE(textCss("HUD/Title"), 12 - 1e-3);
        EXPECT_GE(textCss("HUD/Panel/Grid/Group/A/Label"), 12 - 1e-3);
        // A wrapped text grows its letters, not the width it wraps in.
        EXPECT_GE(textCss("HUD/Panel/Grid/Group/Objective"), 12 - 1e-3);
        // The expected width uses the scale of the parent Group, so any scaling applied to
        // Objective itself would show up as a difference.
        EXPECT_NEAR(onScreen("HUD/Panel/Grid/Group/Objective").size.x,
                    1380 * std::fabs(drawnPlacement(at("HUD/Panel/Grid/Group")).scale.x) * engine.camera().scale(), 0.5);
        // The dim behind a menu covers the whole screen, whatever its shape.
        const Rect dim = onScreen("HUD/Menu/Dim");
        EXPECT_NEAR(dim.size.x, s.w, 0.5);
        EXPECT_NEAR(dim.size.y, s.h, 0.5);
        // The corner button keeps its authored distance to the top-right corner (growing,
        // if it must, about its centre).
        const Rect corner = onScreen("HUD/Corner");
        const float u = engine.camera().uiScale();
        // 102 and 74 interface units, turned into pixels by uiScale. The distance is taken to the
        // centre, so enlarging the button for touch does not disturb it.
        EXPECT_NEAR(s.w - corner.centre.x, (960 - 858) * u, 0.5);
        EXPECT_NEAR(corner.centre.y, (540 - 466) * u, 0.5);
    }
}

TEST_F(ScreenLayout, PortraitStandsTheWorldAcrossTheWidthOverThePanelRoom) {
    show({780, 1688, 0.5f, "390x844"});
    const Camera& cam = engine.camera();
    const float u = cam.uiScale();
    // The design's bottom edge meets the room kept for the panel; the world fills the width.
    EXPECT_NEAR(cam.worldToScreen({0, -540}).y, 1688 - Camera::kPortraitPanelRoom * u, 0.5);
    // The design's side edges fall outside the 780 pixels: the world is drawn larger than a plain
    // fit to the width and loses its sides. That is why the farmer, whose left edge is at -337 -
    // 75 = -412, is then checked to be still in view.
    EXPECT_LT(cam.worldToScreen({-960, 0}).x, 0);
    EXPECT_GT(cam.worldToScreen({960, 0}).x, 780);
    const Rect farmer = onScreen("World/Farmer");
    EXPECT_GT(farmer.centre.x - farmer.size.x / 2, 0);
    // Fitting 1920 units into 780 pixels would make the farmer about 89 px tall; he must exceed
    // 1.5 times that, about 134 px.
    EXPECT_GT(farmer.size.y, 220 * 780 / 1920.0f * 1.5f) << "bigger than a 16:9 strip across the width";
    // The panel lies in that room, its four controls two by two.
    const Rect panel = onScreen("HUD/Panel");
    EXPECT_GE(panel.centre.y - panel.size.y / 2, cam.worldToScreen({0, -540}).y - 0.5);
    EXPECT_LE(panel.centre.y + panel.size.y / 2, 1688 + 0.5);
    const Rect a = onScreen("HUD/Panel/Grid/Group/A"), b = onScreen("HUD/Panel/Grid/Group/B");
    const Rect c = onScreen("HUD/Panel/Grid/Group/C");
    // A and B share a row, and C starts the next one under A. The 100 px gap rules out a single
    // row with slight offsets.
    EXPECT_NEAR(a.centre.y, b.centre.y, 1e-2);
    EXPECT_NEAR(a.centre.x, c.centre.x, 1e-2);
    EXPECT_GT(c.centre.y, a.centre.y + 100);
    // The sky reaches the top of the screen.
    EXPECT_EQ(at("World/Sky").size, (Vec2{1920, 1800}));

    // Turned back, everything is where it was authored.
    show({1920, 1080, 1, "desktop"});
    // Portrait had replaced these values, so the layout must start from the authored ones each
    // time. If it built on its own last result, turning the phone back and forth would leave
    // objects displaced.
    EXPECT_EQ(at("HUD/Panel/Grid/Group/A").localPosition, (Vec3{-450, 0, 0}));
    EXPECT_EQ(at("HUD/Panel").localPosition, (Vec3{0, 158, 0}));
    EXPECT_EQ(at("HUD/Panel").size, (Vec2{1580, 440}));
    EXPECT_EQ(at("World/Sky").localPosition, (Vec3{0, 0, 0}));
}

// The interface is scaled on this screen, so setWorldPosition has to allow for the parents' scale
// when it stores a local position. The finger's pixel goes to world units, into the copy, and back
// to pixels through onScreen; both ends must agree.
TEST_F(ScreenLayout, ADragCopyUnderTheScaledInterfaceIsDrawnUnderTheFinger) {
    show({780, 1688, 0.5f, "390x844"});
    SceneObject& copy = make("Copy", &at("HUD/Drag"));
    copy.size = {100, 100};
    const Vec2 finger{300, 600};
    const Vec2 world = engine.camera().screenToWorld(finger);
    copy.setWorldPosition({world.x, world.y, 0});
    const Rect r = onScreen("HUD/Drag/Copy");
    EXPECT_NEAR(r.centre.x, finger.x, 1e-2);
    EXPECT_NEAR(r.centre.y, finger.y, 1e-2);
    EXPECT_NEAR(copy.worldPosition().x, world.x, 1e-2);
}

TEST_F(ScreenLayout, TheInterfaceDrawsAboveTheWorldAndOnlyItLeavesTheWorldsView) {
    show({780, 1688, 0.5f, "390x844"});
    DrawList list;
    buildDrawList(engine.root(), list);
    bool seenInterface = false;
    for (const DrawItem& item : list.items) {
        const bool interface = item.layer >= kScreenLayer;
        // seenInterface latches at the first interface item, so one pass finds a world item
        // anywhere after it.
        EXPECT_FALSE(seenInterface && !interface) << "a world item after the interface";
        seenInterface = seenInterface || interface;
    }
    // Without this, a list holding no interface items would pass the loop unnoticed.
    EXPECT_TRUE(seenInterface);
}

TEST(ScreenLayoutData, ABadLayoutNamesItsField) {
    struct Case {
        const char* layout;
        const char* message;
    };
    // Each message must give the full dotted path, including the portrait block and the grid
    // inside it. "screen" is accepted at the top level, as in kScene, but refused under portrait.
    const Case cases[] = {
        {R"({"anchor": [2, 0]})", "layout.anchor"},
        {R"({"portrait": {"grid": {"rows": 0, "cell": [1, 1]}}})", "layout.portrait.grid.rows"},
        {R"({"fit": 1})", "layout.fit"},
        {R"({"portrait": {"screen": true}})", "layout.portrait.screen"},
        {R"({"wobble": true})", "layout.wobble"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // Derived from the fixture only to borrow its engine and helpers; each case gets a new
        // one. TestBody is overridden because the test base class is abstract, and since gtest
        // does not run this object, SetUp is not called.
        struct Loader : EngineFixture {
            void TestBody() override {}
            std::string refusal(const std::string& layout) {
                try {
                    addScene("Bad", std::string(R"([{"name": "HUD", "layout": )") + layout + "}]");
                    engine.loadScene("Bad");
                } catch (const DataError& e) {
                    return e.what();
                }
                // An empty string means the layout was accepted. No field name can be found in it,
                // so the expectation fails.
                return "";
            }
        } loader;
        EXPECT_NE(loader.refusal(c.layout).find(c.message), std::string::npos) << loader.refusal(c.layout);
    }
}

}  // namespace
}  // namespace fh::testing
