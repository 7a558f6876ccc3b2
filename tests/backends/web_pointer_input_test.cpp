// The browser's touch and mouse rules, checked frame by frame: which contact is the
// primary pointer, how short taps are kept, what hiding the page ends. The browser
// backend itself is built only by emscripten; its input rules are plain C++ and are
// compiled into this test directly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backends/web/pointer_input.cpp"

namespace {

using fh::InputState;
using fh::Vec2;
using fh::web::PointerInput;
using Phase = PointerInput::Phase;

struct Seen {
    bool down;
    int touches;
    Vec2 pointer;
};

struct Case {
    const char* name;
    // Events that arrive before each frame, and what that frame must see.
    std::vector<std::function<void(PointerInput&)>> between;
    std::vector<Seen> frames;
};

auto touch(Phase p, int id, float x, float y) {
    return [=](PointerInput& in) { in.touch(p, id, x, y); };
}
auto mouse(Phase p, float x, float y) {
    return [=](PointerInput& in) { in.mouse(p, x, y); };
}
auto both(std::function<void(PointerInput&)> a, std::function<void(PointerInput&)> b) {
    return [=](PointerInput& in) {
        a(in);
        b(in);
    };
}
auto none() {
    return [](PointerInput&) {};
}

TEST(WebPointerInput, FramesSeeTheSameTouchesAsTheDesktop) {
    const std::vector<Case> cases = {
        {"a drag with one finger follows it and lets go where it lifts",
         {touch(Phase::Down, 7, 10, 20), touch(Phase::Move, 7, 30, 40), touch(Phase::Up, 7, 50, 60), none()},
         {{true, 1, {10, 20}}, {true, 1, {30, 40}}, {false, 0, {50, 60}}, {false, 0, {50, 60}}}},
        {"a tap between two frames is down for one frame, then up",
         {both(touch(Phase::Down, 1, 5, 5), touch(Phase::Up, 1, 5, 5)), none(), none()},
         {{true, 0, {5, 5}}, {false, 0, {5, 5}}, {false, 0, {5, 5}}}},
        {"a second finger only counts and never moves the pointer",
         {touch(Phase::Down, 1, 10, 10), touch(Phase::Down, 2, 90, 90), touch(Phase::Move, 2, 80, 80),
          touch(Phase::Up, 1, 12, 12), touch(Phase::Move, 2, 70, 70), touch(Phase::Up, 2, 70, 70)},
         {{true, 1, {10, 10}},
          {true, 2, {10, 10}},
          {true, 2, {10, 10}},
          {false, 1, {12, 12}},
          {false, 1, {12, 12}},
          {false, 0, {12, 12}}}},
        {"a finger that lands while another is down does not take over when the first lifts",
         {touch(Phase::Down, 1, 10, 10), touch(Phase::Down, 2, 50, 50), touch(Phase::Up, 1, 10, 10),
          touch(Phase::Down, 3, 60, 60)},
         {{true, 1, {10, 10}}, {true, 2, {10, 10}}, {false, 1, {10, 10}}, {false, 2, {10, 10}}}},
        {"the mouse presses, drags and releases like a finger",
         {mouse(Phase::Move, 1, 1), mouse(Phase::Down, 2, 2), mouse(Phase::Move, 3, 3),
          mouse(Phase::Up, 4, 4)},
         {{false, 0, {1, 1}}, {true, 0, {2, 2}}, {true, 0, {3, 3}}, {false, 0, {4, 4}}}},
        {"mouse events while a finger is down are ignored",
         {touch(Phase::Down, 1, 10, 10), mouse(Phase::Move, 99, 99),
          both(mouse(Phase::Down, 99, 99), mouse(Phase::Up, 99, 99)), touch(Phase::Up, 1, 11, 11)},
         {{true, 1, {10, 10}}, {true, 1, {10, 10}}, {true, 1, {10, 10}}, {false, 0, {11, 11}}}},
        {"a cancelled or unknown touch lifting changes nothing",
         {touch(Phase::Up, 5, 40, 40), touch(Phase::Down, 1, 10, 10), touch(Phase::Up, 9, 40, 40)},
         {{false, 0, {0, 0}}, {true, 1, {10, 10}}, {true, 1, {10, 10}}}},
        {"hiding the page ends a held drag and the next finger is primary again",
         {touch(Phase::Down, 1, 10, 10), [](PointerInput& in) { in.focusLost(); },
          touch(Phase::Down, 2, 20, 20)},
         {{true, 1, {10, 10}}, {false, 0, {10, 10}}, {true, 1, {20, 20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.between.size(), c.frames.size());
        PointerInput pointer;
        InputState input;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            c.between[f](pointer);
            pointer.begin(input);
            SCOPED_TRACE("frame " + std::to_string(f));
            EXPECT_EQ(input.primaryDown, c.frames[f].down);
            EXPECT_EQ(input.touchCount, c.frames[f].touches);
            EXPECT_EQ(input.pointer, c.frames[f].pointer);
        }
    }
}

TEST(WebPointerInput, KeysAndFocusLossLastOneFrame) {
    PointerInput pointer;
    InputState input;
    pointer.key("Escape");
    pointer.key("Space");
    pointer.focusLost();
    pointer.begin(input);
    EXPECT_EQ(input.keysPressed, (std::vector<std::string>{"Escape", "Space"}));
    EXPECT_TRUE(input.focusLost);
    pointer.begin(input);
    EXPECT_TRUE(input.keysPressed.empty());
    EXPECT_FALSE(input.focusLost);
}

}  // namespace
