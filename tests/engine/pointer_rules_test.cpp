// The pointer rules frame by frame, for the mouse, for fingers and for both together:
// which contact is the pointer, when it reads down, how short clicks and taps are kept,
// how many fingers touch, what losing focus ends, and that keys last one frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/pointer_rules.h"

namespace {

using fh::InputEvents;
using fh::InputState;
using fh::PointerRules;
using fh::Vec2;

using Event = std::function<void(InputEvents&)>;

// Each helper returns a closure that the tables store and the frame loops run later, so the
// position is captured by value: it must outlive the helper's own arguments. Calls go through
// InputEvents, the interface through which PointerRules takes its events.
Event mouseDown(float x, float y) {
    return [=](InputEvents& in) { in.mouseDown({x, y}); };
}
Event mouseMove(float x, float y) {
    return [=](InputEvents& in) { in.mouseMove({x, y}); };
}
Event mouseUp(float x, float y) {
    return [=](InputEvents& in) { in.mouseUp({x, y}); };
}
// The id ties a later move or lift to the finger that landed. The tables lift an id that never
// landed, or land one twice, to check that neither upsets the count.
Event touchDown(int id, float x, float y) {
    return [=](InputEvents& in) { in.touchDown(id, {x, y}); };
}
Event touchMove(int id, float x, float y) {
    return [=](InputEvents& in) { in.touchMove(id, {x, y}); };
}
Event touchUp(int id, float x, float y) {
    return [=](InputEvents& in) { in.touchUp(id, {x, y}); };
}
// A cancel carries a position too, and the pointer is expected to end there: finger 1 pressed at
// 10,10 and cancelled at 15,15 leaves it at 15,15.
Event touchCancel(int id, float x, float y) {
    return [=](InputEvents& in) { in.touchCancel(id, {x, y}); };
}
// It has no position, so the pointer stays put: a press at 5,5 ended by this still reads 5,5.
Event focusLost() {
    return [](InputEvents& in) { in.focusLost(); };
}

// The tables fill this by position, so the field order matters: {true, 1, {10, 10}} means down,
// one finger, pointer at 10,10.
struct Seen {
    bool down;
    // Fingers still touching when the frame is written. A tap that begins and ends between two
    // frames therefore reads down with 0 touches, and a mouse press adds none.
    int touches;
    Vec2 pointer;
};

struct Case {
    const char* name;
    // The events that arrive before each frame, and what that frame must see.
    std::vector<std::vector<Event>> frames;
    // Needs one entry per frame, also for a frame whose event list is empty.
    std::vector<Seen> seen;
};

// It returns void because a failing ASSERT_EQ returns from the function it stands in. A table with
// unequal lengths thus ends only its own case, and the caller's loop goes on with the next.
void play(const Case& c) {
    SCOPED_TRACE(c.name);
    // Checked before the loop, which indexes seen by the frame number.
    ASSERT_EQ(c.frames.size(), c.seen.size());
    // Fresh for each case, so no held button or finger leaks into the next one. Both then live
    // through all of its frames, because holds and short clicks are carried from one frame to
    // another.
    PointerRules rules;
    InputState input;
    for (size_t f = 0; f < c.frames.size(); ++f) {
        // The order inside a frame counts: up then down on a held button stays down, while down
        // then up reads down now and up in the next frame.
        for (const Event& e : c.frames[f]) e(rules);
        rules.writeFrame(input);
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(input.primaryDown, c.seen[f].down);
        EXPECT_EQ(input.touchCount, c.seen[f].touches);
        EXPECT_EQ(input.pointer, c.seen[f].pointer);
    }
}

// A press while the button is held does not even move the pointer: after 5,5 a press at 9,9 still
// reads 5,5, but the release at 6,6 moves it. Two whole clicks in one frame show as a single frame
// down, not two.
TEST(PointerRules, TheMouse) {
    const Vec2 p{5, 5};
    const std::vector<Case> cases = {
        {"press, hold, release",
         {{mouseDown(5, 5)}, {}, {mouseUp(5, 5)}, {}},
         {{true, 0, p}, {true, 0, p}, {false, 0, p}, {false, 0, p}}},
        {"moves, presses, drags and releases where it lets go",
         {{mouseMove(1, 1)}, {mouseDown(2, 2)}, {mouseMove(3, 3)}, {mouseUp(4, 4)}},
         {{false, 0, {1, 1}}, {true, 0, {2, 2}}, {true, 0, {3, 3}}, {false, 0, {4, 4}}}},
        {"a click inside one frame is seen down for a frame",
         {{mouseDown(5, 5), mouseUp(5, 5)}, {}, {}},
         {{true, 0, p}, {false, 0, p}, {false, 0, p}}},
        {"release then press inside one frame stays down",
         {{mouseDown(5, 5)}, {mouseUp(5, 5), mouseDown(5, 5)}, {}},
         {{true, 0, p}, {true, 0, p}, {true, 0, p}}},
        {"two clicks in one frame still end up",
         {{mouseDown(5, 5), mouseUp(5, 5), mouseDown(5, 5), mouseUp(5, 5)}, {}},
         {{true, 0, p}, {false, 0, p}}},
        {"a stray release does nothing", {{mouseUp(5, 5)}}, {{false, 0, {0, 0}}}},
        {"a second press while held does not press again",
         {{mouseDown(5, 5)}, {mouseDown(9, 9)}, {mouseUp(6, 6)}},
         {{true, 0, p}, {true, 0, p}, {false, 0, {6, 6}}}},
        {"focus lost ends a held press, and its late release does nothing",
         {{mouseDown(5, 5)}, {focusLost()}, {mouseUp(8, 8)}},
         {{true, 0, p}, {false, 0, p}, {false, 0, p}}},
        {"focus lost after a click inside the frame still shows the click",
         {{mouseDown(5, 5), mouseUp(5, 5), focusLost()}, {}},
         {{true, 0, p}, {false, 0, p}}},
    };
    for (const Case& c : cases) play(c);
}

// The count and the pointer are checked apart. When finger 1 lifts at 12,12 with finger 2 still
// down, the frame reads up with 1 touch, and finger 2 moving to 70,70 leaves the pointer at 12,12.
// Finger 3 landing beside finger 2 does not take it either; after a focus loss it does, since the
// fingers were forgotten.
TEST(PointerRules, Fingers) {
    const std::vector<Case> cases = {
        {"a drag with one finger follows it and lets go where it lifts",
         {{touchDown(7, 10, 20)}, {touchMove(7, 30, 40)}, {touchUp(7, 50, 60)}, {}},
         {{true, 1, {10, 20}}, {true, 1, {30, 40}}, {false, 0, {50, 60}}, {false, 0, {50, 60}}}},
        {"a tap between two frames is down for one frame, then up",
         {{touchDown(1, 5, 5), touchUp(1, 5, 5)}, {}, {}},
         {{true, 0, {5, 5}}, {false, 0, {5, 5}}, {false, 0, {5, 5}}}},
        {"a second finger only counts and never moves the pointer",
         {{touchDown(1, 10, 10)},
          {touchDown(2, 90, 90)},
          {touchMove(2, 80, 80)},
          {touchUp(1, 12, 12)},
          {touchMove(2, 70, 70)},
          {touchUp(2, 70, 70)}},
         {{true, 1, {10, 10}},
          {true, 2, {10, 10}},
          {true, 2, {10, 10}},
          {false, 1, {12, 12}},
          {false, 1, {12, 12}},
          {false, 0, {12, 12}}}},
        {"two fingers landing in one frame: the first is the pointer",
         {{touchDown(1, 10, 10), touchDown(2, 20, 20)}, {touchUp(2, 20, 20)}, {touchUp(1, 11, 11)}},
         {{true, 2, {10, 10}}, {true, 1, {10, 10}}, {false, 0, {11, 11}}}},
        {"a finger that lands while another is down does not take over when the first lifts",
         {{touchDown(1, 10, 10)}, {touchDown(2, 50, 50)}, {touchUp(1, 10, 10)}, {touchDown(3, 60, 60)}},
         {{true, 1, {10, 10}}, {true, 2, {10, 10}}, {false, 1, {10, 10}}, {false, 2, {10, 10}}}},
        {"an unknown finger lifting changes nothing",
         {{touchUp(5, 40, 40)}, {touchDown(1, 10, 10)}, {touchUp(9, 40, 40)}},
         {{false, 0, {0, 0}}, {true, 1, {10, 10}}, {true, 1, {10, 10}}}},
        {"a finger reported down twice counts once",
         {{touchDown(1, 10, 10)}, {touchDown(1, 30, 30)}, {touchUp(1, 12, 12)}},
         {{true, 1, {10, 10}}, {true, 1, {10, 10}}, {false, 0, {12, 12}}}},
        {"a cancelled touch lifts like a released one",
         {{touchDown(1, 10, 10)}, {touchDown(2, 20, 20)}, {touchCancel(1, 15, 15)}, {touchCancel(2, 20, 20)}},
         {{true, 1, {10, 10}}, {true, 2, {10, 10}}, {false, 1, {15, 15}}, {false, 0, {15, 15}}}},
        {"hiding the page ends a held drag, forgets the fingers, and the next finger is the pointer",
         {{touchDown(1, 10, 10), touchDown(2, 30, 30)}, {focusLost()}, {touchUp(1, 10, 10)},
          {touchDown(3, 20, 20)}},
         {{true, 2, {10, 10}}, {false, 0, {10, 10}}, {false, 0, {10, 10}}, {true, 1, {20, 20}}}},
    };
    for (const Case& c : cases) play(c);
}

// Whichever holds the pointer first keeps it. A mouse click made under a finger is dropped, not
// saved up: the frame where the finger lifts at 11,11 reads up, and only the next mouse move takes
// the pointer to 3,3.
TEST(PointerRules, MouseAndFingersTogether) {
    const std::vector<Case> cases = {
        {"while a finger holds the pointer the mouse is ignored",
         {{touchDown(1, 10, 10)},
          {mouseMove(99, 99)},
          {mouseDown(99, 99), mouseUp(99, 99)},
          {touchUp(1, 11, 11)},
          {mouseMove(3, 3)}},
         {{true, 1, {10, 10}},
          {true, 1, {10, 10}},
          {true, 1, {10, 10}},
          {false, 0, {11, 11}},
          {false, 0, {3, 3}}}},
        {"a stray mouse release does not lift a finger",
         {{touchDown(1, 10, 10)}, {mouseUp(5, 5)}, {}},
         {{true, 1, {10, 10}}, {true, 1, {10, 10}}, {true, 1, {10, 10}}}},
        {"a finger landing while the button is held only counts, and never becomes the pointer",
         {{mouseDown(1, 1)}, {touchDown(5, 9, 9)}, {touchMove(5, 8, 8)}, {mouseUp(2, 2)}, {touchMove(5, 7, 7)},
          {touchUp(5, 7, 7)}},
         {{true, 0, {1, 1}},
          {true, 1, {1, 1}},
          {true, 1, {1, 1}},
          {false, 1, {2, 2}},
          {false, 1, {2, 2}},
          {false, 0, {2, 2}}}},
    };
    for (const Case& c : cases) play(c);
}

TEST(PointerRules, KeysAndFocusLossLastOneFrameAndClosingStays) {
    PointerRules rules;
    InputState input;
    // Seeded so that replacing can be told from appending, which would leave "Space" in the list
    // twice.
    input.keysPressed = {"Space"};  // left over from a script
    rules.key("Escape");
    rules.key("Space");
    rules.key("F11");
    // Sent after the keys, so the list below also shows that losing focus does not discard keys
    // from the same frame.
    rules.focusLost();
    rules.writeFrame(input);
    EXPECT_EQ(input.keysPressed, (std::vector<std::string>{"Escape", "Space", "F11"}));
    EXPECT_TRUE(input.focusLost);
    EXPECT_FALSE(input.quit);

    // A write with no new events, into the same input, must clear what the last one set.
    rules.writeFrame(input);
    EXPECT_TRUE(input.keysPressed.empty());
    EXPECT_FALSE(input.focusLost);

    rules.closeRequested();
    rules.writeFrame(input);
    // The second write is the real check: a flag lasting one frame would pass after the first
    // alone.
    rules.writeFrame(input);
    EXPECT_TRUE(input.quit) << "closing the window stays asked for";
}

}  // namespace

// Only a mouse hovers: it does from its first move or press in the window until it leaves,
// the focus goes or a finger lands; a finger's pointer never does.
TEST(PointerRules, OnlyTheMouseHovers) {
    struct HoverCase {
        const char* name;
        std::vector<std::vector<Event>> frames;
        // One flag per frame, indexed by the frame number in the loop below.
        std::vector<bool> hover;
    };
    const Event left = [](InputEvents& in) { in.mouseLeft(); };
    // In the first case {{}} is one frame without events, not zero frames, so its flag is checked.
    // Hover also outlasts an empty frame, but a finger's lift does not bring it back: that takes
    // another mouse move.
    const std::vector<HoverCase> cases = {
        {"nothing moved yet", {{}}, {false}},
        {"a move hovers, and stays over through a click",
         {{mouseMove(1, 1)}, {mouseDown(1, 1)}, {mouseUp(1, 1)}, {}},
         {true, true, true, true}},
        {"leaving the window ends it, coming back starts it again",
         {{mouseMove(1, 1)}, {left}, {}, {mouseMove(2, 2)}},
         {true, false, false, true}},
        {"a finger never hovers, nor the mouse while it holds the pointer, nor after it lifts",
         {{touchDown(1, 5, 5)}, {mouseMove(9, 9)}, {touchUp(1, 5, 5)}, {}, {mouseMove(9, 9)}},
         {false, false, false, false, true}},
        {"a finger landing while the mouse hovers ends it",
         {{mouseMove(1, 1)}, {touchDown(2, 5, 5)}, {touchUp(2, 5, 5)}},
         {true, false, false}},
        {"losing the focus ends it", {{mouseMove(1, 1)}, {focusLost()}}, {true, false}},
    };
    for (const HoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        PointerRules rules;
        InputState input;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            for (const Event& e : c.frames[f]) e(rules);
            rules.writeFrame(input);
            EXPECT_EQ(input.hover, c.hover[f]) << "frame " << f;
        }
    }
}
