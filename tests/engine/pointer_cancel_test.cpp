// A press that ends by a cancelled touch or lost focus says so, with the frame that shows it
// up, so what it held is dropped nowhere; a press let go is never called cancelled.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/pointer_rules.h"

namespace fh {
namespace {

using Event = std::function<void(InputEvents&)>;

struct CancelCase {
    const char* what;
    std::vector<std::vector<Event>> frames;  // the events reported before each frame
    std::vector<bool> down, cancelled;       // each frame's input
};

class PointerCancelTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(PointerCancelTest, TheEndOfAPressSaysWhetherItWasCancelled) {
    const CancelCase& c = GetParam();
    PointerRules rules;
    InputState input;
    for (size_t f = 0; f < c.frames.size(); ++f) {
        for (const Event& e : c.frames[f]) e(rules);
        rules.writeFrame(input);
        EXPECT_EQ(input.primaryDown, c.down[f]) << "frame " << f;
        EXPECT_EQ(input.cancelled, c.cancelled[f]) << "frame " << f;
    }
}

Event touchDown(int id) { return [=](InputEvents& in) { in.touchDown(id, {10, 10}); }; }
Event touchUp(int id) { return [=](InputEvents& in) { in.touchUp(id, {10, 10}); }; }
Event touchCancel(int id) { return [=](InputEvents& in) { in.touchCancel(id, {10, 10}); }; }
Event mouseDown() { return [](InputEvents& in) { in.mouseDown({5, 5}); }; }
Event mouseUp() { return [](InputEvents& in) { in.mouseUp({5, 5}); }; }
Event focusLost() { return [](InputEvents& in) { in.focusLost(); }; }

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerCancelTest,
    ::testing::Values(
        CancelCase{"touch_cancelled", {{touchDown(1)}, {touchCancel(1)}, {}}, {true, false, false},
                   {false, true, false}},
        CancelCase{"touch_lifted", {{touchDown(1)}, {touchUp(1)}, {}}, {true, false, false}, {false, false, false}},
        CancelCase{"second_finger_cancelled", {{touchDown(1)}, {touchDown(2)}, {touchCancel(2)}, {touchUp(1)}},
                   {true, true, true, false}, {false, false, false, false}},
        CancelCase{"focus_lost_while_held", {{mouseDown()}, {focusLost()}, {}}, {true, false, false},
                   {false, true, false}},
        CancelCase{"focus_lost_while_up", {{mouseDown()}, {mouseUp()}, {focusLost()}}, {true, false, false},
                   {false, false, false}},
        CancelCase{"tap_cancelled_within_a_frame", {{touchDown(1), touchCancel(1)}, {}, {}}, {true, false, false},
                   {false, true, false}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace fh
