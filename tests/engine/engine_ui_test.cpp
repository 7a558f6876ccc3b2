// Pointer dispatch to buttons and toggles: pointer-down on press, click on release over
// the same control, toggles flipping, the topmost control winning, and what is ignored.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/animator.h"

namespace fh::testing {
namespace {

// Drives pointer input through whole engine frames and checks which controls respond. Buttons made
// by the fixture append "down" or "click" with their name to one shared list, so a test compares
// both what fired and in which order. The pointer is set in world coordinates and each change runs
// one frame, because a press or release is recognised by its difference from the frame before.
// Later tests look controls up by their bound operation, and move them with a scroll bar before
// pressing them.
class Ui : public EngineFixture {
protected:
    Ui() {
        engine.camera().setScreen(1280, 720);
        go();
    }
    // The operation names are built from the control's name, so "Far" answers to "ClickFar" in a
    // lookup. The callbacks keep their own copy of the name, since they run long after the
    // argument is gone.
    SceneObject& button(const std::string& name, Vec3 at, Vec2 size = {200, 100},
                        SceneObject* parent = nullptr) {
        SceneObject& o = make(name, parent, at);
        o.size = size;
        o.graphic = std::make_unique<Graphic>();
        o.button = std::make_unique<Button>();
        o.button->onPointerDown = {"Panel.Down" + name, std::nullopt,
                                   [this, name] { calls.push_back("down " + name); }};
        o.button->onClick = {"Panel.Click" + name, std::nullopt,
                             [this, name] { calls.push_back("click " + name); }};
        return o;
    }
    // Input takes screen coordinates, so the world point goes through the camera first. Calling
    // this twice with the same button state means holding or hovering, not a second press.
    void pointer(bool down, Vec2 world) {
        engine.input().primaryDown = down;
        engine.input().pointer = engine.camera().worldToScreen(world);
        frames(1);
    }
    // Takes two frames, since a press and a release within one frame would never be seen as two
    // states.
    void tap(Vec2 world) {
        pointer(true, world);
        pointer(false, world);
    }
    std::vector<std::string> calls;
};

TEST_F(Ui, PressFiresPointerDownAndReleaseOverTheSameControlClicks) {
    button("Play", {0, 0, 0});
    pointer(true, {50, 20});
    EXPECT_EQ(calls, (std::vector<std::string>{"down Play"}));
    pointer(true, {60, 20});  // held: nothing new
    pointer(false, {60, 20});
    EXPECT_EQ(calls, (std::vector<std::string>{"down Play", "click Play"}));
}

TEST_F(Ui, ReleasingAwayFromTheControlDoesNotClick) {
    button("Play", {0, 0, 0});
    button("Other", {400, 0, 0});
    // Other spans x from 300 to 500, so the release at 400 really is over it. It stays silent
    // because a click needs the press to have begun on the same control.
    pointer(true, {0, 0});
    pointer(false, {400, 0});   // over another control: neither clicks
    pointer(true, {900, 500});  // pressed on nothing, released on a control
    pointer(false, {0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"down Play"}));
}

TEST_F(Ui, AToggleFlipsShowsItsPictureAndReportsTheChange) {
    SceneObject& music = make("Music");
    music.size = {100, 100};
    music.graphic = std::make_unique<Graphic>();
    music.graphic->kind = Graphic::Kind::Emoji;
    music.graphic->picture = "🔊";
    music.toggle = std::make_unique<Toggle>();
    music.toggle->onPicture = "🔊";
    music.toggle->offPicture = "🔇";
    std::vector<bool> seen;
    // The callback reads isOn when it is called, so this also checks that the flip comes before
    // the report. The first tap reports false because a new toggle starts switched on.
    music.toggle->onChange = {"MenuController.MusicSetting", std::nullopt,
                              [&] { seen.push_back(music.toggle->isOn); }};
    tap({0, 0});
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    EXPECT_EQ(music.graphic->picture, "🔇");
    tap({0, 0});
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(music.graphic->picture, "🔊");
}

TEST_F(Ui, TheTopmostVisibleInteractableControlTakesThePointer) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& under, SceneObject& over)> arrange;
        const char* expected;  // the control that gets the tap, "" none
    };
    const Case cases[] = {
        {"later in tree order draws on top", [](SceneObject&, SceneObject&) {}, "Over"},
        {"a higher layer wins over tree order", [](SceneObject& under, SceneObject&) { under.drawLayer = 1; },
         "Under"},
        {"not interactable", [](SceneObject&, SceneObject& over) { over.button->interactable = false; },
         "Under"},
        {"switched off", [](SceneObject&, SceneObject& over) { over.setActive(false); }, "Under"},
        {"picture switched off", [](SceneObject&, SceneObject& over) { over.graphic->enabled = false; },
         "Under"},
        {"hidden by an animator on an ancestor",
         [](SceneObject&, SceneObject& over) { over.parent()->animated.visible = 0; }, "Under"},
        {"moved away by an animator",
         [](SceneObject&, SceneObject& over) {
             // Over now spans 460 to 660 and no longer reaches the tap at 40, although its
             // authored position is unchanged.
             over.animated.offset = {500, 0};
         },
         "Under"},
        {"shrunk by an animator",
         [](SceneObject&, SceneObject& over) {
             // A tenth of 200 is 20, so Over covers only 50 to 70 and the tap at 40 falls through
             // to Under.
             over.animated.scale = {0.1f, 0.1f};
         },
         "Under"},
        {"nothing interactable",
         [](SceneObject& under, SceneObject& over) {
             under.button->interactable = false;
             over.button->interactable = false;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& panel = make(std::string("Panel ") + c.what);
        SceneObject& under = button("Under", {0, 0, 0}, {200, 100}, &panel);
        // This extra level lets a case hide an ancestor of Over without hiding Under, which hangs
        // directly from the panel.
        SceneObject& holder = make("Holder", &panel);
        // Under spans x from -100 to 100 and Over from -40 to 160, so the tap at 40 lies on both
        // and only the arranged difference decides.
        SceneObject& over = button("Over", {60, 0, 0}, {200, 100}, &holder);
        c.arrange(under, over);
        calls.clear();
        tap({40, 0});
        std::vector<std::string> expected;
        if (*c.expected) expected = {std::string("down ") + c.expected, std::string("click ") + c.expected};
        EXPECT_EQ(calls, expected);
        // Each case puts its controls at the same place, so the old ones must be gone before the
        // next tap or they would compete for it.
        engine.remove(panel);
        frames(1);
    }
}

TEST_F(Ui, AControlThatStopsBeingInteractableBetweenPressAndReleaseDoesNotClick) {
    SceneObject& b = button("Play", {0, 0, 0});
    pointer(true, {0, 0});
    // The press has already fired by now; whether the control is interactable is checked again on
    // release.
    b.button->interactable = false;
    pointer(false, {0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"down Play"}));
}

TEST_F(Ui, ControlsAreFoundByTheirBoundOperation) {
    SceneObject& first = make("Level1");
    SceneObject& second = make("Level2");
    SceneObject& hidden = make("Level3");
    // The three share one operation and differ only in their argument, so a lookup has to use the
    // argument to tell them apart.
    for (auto [o, arg] : {std::pair{&first, 0}, {&second, 1}, {&hidden, 2}}) {
        o->button = std::make_unique<Button>();
        o->button->onClick = {"LevelController.StartLevel", arg, [] {}};
    }
    hidden.animated.visible = 0;
    SceneObject& option = make("Option");
    option.button = std::make_unique<Button>();
    option.button->onPointerDown = {"SelectOptionObject", 3, [] {}};
    SceneObject& sound = make("Sound");
    sound.toggle = std::make_unique<Toggle>();
    sound.toggle->onChange = {"MenuController.SoundSetting", std::nullopt, [] {}};

    using Found = std::vector<SceneObject*>;
    // A name without a class part matches the part after the dot, and no argument means whichever
    // argument is bound. Level3 is left out because an animator hides it.
    EXPECT_EQ(engine.controlsBoundTo("StartLevel", std::nullopt), (Found{&first, &second}));
    EXPECT_EQ(engine.controlsBoundTo("LevelController.StartLevel", 1), (Found{&second}));
    // When both the query and the binding carry a class part, the two must agree.
    EXPECT_EQ(engine.controlsBoundTo("MenuController.StartLevel", 1), Found{});
    EXPECT_EQ(engine.controlsBoundTo("StartLevel", 2), Found{}) << "hidden";
    // The button is bound to plain "SelectOptionObject", so the class part of the query has
    // nothing to disagree with. Pointer-down bindings are searched as well as clicks.
    EXPECT_EQ(engine.controlsBoundTo("Option_ObjectManager.SelectOptionObject", 3), (Found{&option}));
    EXPECT_EQ(engine.controlsBoundTo("SoundSetting", std::nullopt), (Found{&sound}));
    // Names are compared whole: "Start" is only the beginning of "StartLevel" and finds nothing.
    EXPECT_EQ(engine.controlsBoundTo("Start", std::nullopt), Found{});
}

}  // namespace
}  // namespace fh::testing

namespace fh::testing {
namespace {

TEST_F(Ui, AScrollBarSlidesItsContentFromWhereItWasAuthored) {
    SceneObject& list = make("List", nullptr, {150, 20, 0});
    SceneObject& bar = make("Bar");
    bar.size = {700, 18};
    SceneObject& thumb = make("Thumb", &bar);
    thumb.size = {100, 18};
    bar.scrollBar = std::make_unique<ScrollBar>();
    bar.scrollBar->content = &list;
    bar.scrollBar->scrollWidth = 1000;
    bar.scrollBar->handle = &thumb;
    struct Case {
        float value, x, thumbX;  // the thumb travels the bar's width less its own
    };
    // The list stands at 150 - value * 1000, so 0.034 gives 116. The thumb has 700 - 100 = 600 to
    // travel, starting at -300, so the same value puts it at -300 + 20.4 = -279.6.
    for (Case c : {Case{0, 150, -300}, Case{0.5f, -350, 0}, Case{1, -850, 300}, Case{0.034f, 116, -279.6f}}) {
        bar.scrollBar->value = c.value;
        frames(1);
        EXPECT_FLOAT_EQ(list.localPosition.x, c.x) << "value " << c.value;
        EXPECT_FLOAT_EQ(list.localPosition.y, 20);
        EXPECT_NEAR(thumb.localPosition.x, c.thumbX, 1e-3) << "value " << c.value;
    }
    // A press on an entry hits it where it now stands, not where it was authored.
    button("Entry", {500, 0, 0}, {200, 100}, &list);  // at world x 150 once the list slid by 500
    // At 0.5 the list stands at 150 - 500 = -350, which brings the entry at local x 500 to world x
    // 150. Its y follows the list's 20.
    bar.scrollBar->value = 0.5f;
    frames(1);
    tap({150, 20});
    EXPECT_EQ(calls, (std::vector<std::string>{"down Entry", "click Entry"}));
}

// A scroll content with a size shows only that window at its home position: an entry slid
// outside it (under the level select's posts) takes no press and no tap finds it. A content
// shrunk (the upright level list) slides by its own shrunk units, its window shrunk with it.
TEST_F(Ui, AScrollWindowClipsThePressesOfWhatSlidOutOfIt) {
    SceneObject& list = make("List", nullptr, {0, 0, 0});
    list.size = {600, 300};  // the window: x from -300 to 300
    SceneObject& bar = make("Bar");
    bar.size = {700, 18};
    bar.scrollBar = std::make_unique<ScrollBar>();
    // No handle is set on this bar: the content must slide without a thumb to move.
    bar.scrollBar->content = &list;
    bar.scrollBar->scrollWidth = 1000;
    button("Near", {0, 0, 0}, {200, 100}, &list);
    button("Far", {500, 0, 0}, {200, 100}, &list);
    struct Case {
        float value;
        Vec2 at;
        const char* pressed;  // nullptr: nothing
    };
    for (float scale : {0.5f, 1.0f}) {
        // The same table serves both scales because its points are in the list's own units. At
        // scale 0.5 and value 0.5 the list moves 250 world units, and Far, 250 from the list's
        // origin, lands on 0.
        list.localScale = {scale, scale};
        for (Case c : {Case{0, {0, 0}, "Near"}, Case{0, {400, 0}, nullptr}, Case{0, {320, 0}, nullptr},
                       Case{0.5f, {0, 0}, "Far"}, Case{0.5f, {-500, 0}, nullptr}}) {
            bar.scrollBar->value = c.value;
            frames(1);
            // Asks for the control under the point without pressing, so no callback runs while the
            // table is walked.
            SceneObject* hit = engine.controlAt(c.at * scale);
            EXPECT_EQ(hit ? hit->name() : "nothing", c.pressed ? c.pressed : "nothing")
                << "value " << c.value << " at " << c.at.x << " scaled " << scale;
        }
    }
    bar.scrollBar->value = 0;
    frames(1);
    calls.clear();
    tap({400, 0});
    EXPECT_TRUE(calls.empty());
    // Far is active and interactable, yet its centre at 500 lies beyond the window's edge at 300,
    // so the lookup must skip it just as the pointer does.
    EXPECT_TRUE(engine.controlsBoundTo("ClickFar", std::nullopt).empty());
    EXPECT_EQ(engine.controlsBoundTo("ClickNear", std::nullopt).size(), 1u);
}

}  // namespace
}  // namespace fh::testing
