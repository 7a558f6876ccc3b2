// The browser's translation of the page's event codes into raw input. The browser
// backend itself is built only by emscripten; its translation is plain C++ and is
// compiled into this test directly. What the events then mean for the pointer is the
// pointer rules' (engine tests).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backends/web/pointer_input.cpp"
#include "input_recorder.h"

namespace {

using fh::InputEvents;
using Recorder = fh::testing::InputRecorder;

// The page and the backend agree on bare numbers, so each row pins one number, or a short run of
// them, to the call it must produce: touch phases 0 to 3, mouse phases 0 to 2, key codes 0 to 16.
TEST(WebPointerInput, EachPageCodeIsReportedAsWhatItIs) {
    struct Case {
        const char* name;
        // Takes the interface rather than the recorder, and may send several codes in a row, as
        // the arrow row does with 6 to 9.
        std::function<void(InputEvents&)> page;
        // The complete log in order, spelled as the recorder writes it: a touch carries its id
        // before the position, as in "touchDown 7 10,20". Empty means the code must be ignored.
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"touchstart", [](InputEvents& in) { fh::web::touch(in, 0, 7, 10, 20); }, {"touchDown 7 10,20"}},
        {"touchmove", [](InputEvents& in) { fh::web::touch(in, 1, 7, 30, 40); }, {"touchMove 7 30,40"}},
        {"touchend", [](InputEvents& in) { fh::web::touch(in, 2, 7, 50, 60); }, {"touchUp 7 50,60"}},
        {"touchcancel", [](InputEvents& in) { fh::web::touch(in, 3, 7, 50, 60); }, {"touchCancel 7 50,60"}},
        {"a touch phase the page does not send", [](InputEvents& in) { fh::web::touch(in, 4, 7, 0, 0); }, {}},
        {"mousedown", [](InputEvents& in) { fh::web::mouse(in, 0, 1, 2); }, {"mouseDown 1,2"}},
        {"mousemove", [](InputEvents& in) { fh::web::mouse(in, 1, 3, 4); }, {"mouseMove 3,4"}},
        {"mouseup", [](InputEvents& in) { fh::web::mouse(in, 2, 5, 6); }, {"mouseUp 5,6"}},
        {"the mouse is never cancelled", [](InputEvents& in) { fh::web::mouse(in, 3, 5, 6); }, {}},
        {"Escape", [](InputEvents& in) { fh::web::key(in, 0); }, {"key Escape"}},
        {"Space", [](InputEvents& in) { fh::web::key(in, 1); }, {"key Space"}},
        {"F11", [](InputEvents& in) { fh::web::key(in, 2); }, {"key F11"}},
        {"Enter", [](InputEvents& in) { fh::web::key(in, 3); }, {"key Enter"}},
        {"Tab", [](InputEvents& in) { fh::web::key(in, 4); }, {"key Tab"}},
        {"Shift+Tab", [](InputEvents& in) { fh::web::key(in, 5); }, {"key BackTab"}},
        {"the arrows", [](InputEvents& in) { for (int k = 6; k <= 9; ++k) fh::web::key(in, k); },
         {"key Up", "key Down", "key Left", "key Right"}},
        {"a gamepad's buttons", [](InputEvents& in) { for (int k = 10; k <= 12; ++k) fh::web::key(in, k); },
         {"key PadA", "key PadB", "key PadStart"}},
        {"a gamepad's D-pad", [](InputEvents& in) { for (int k = 13; k <= 16; ++k) fh::web::key(in, k); },
         {"key PadUp", "key PadDown", "key PadLeft", "key PadRight"}},
        {"key codes out of range", [](InputEvents& in) {
             // The nearest codes on either side of the 0 to 16 used above, so both bounds are
             // tested.
             fh::web::key(in, -1);
             // Giving 17 a meaning would make this row fail until it moves to the next unused
             // code.
             fh::web::key(in, 17);
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each row, so calls logged by an earlier row cannot enter this
        // comparison.
        Recorder recorder;
        c.page(recorder);
        // Comparing whole vectors also catches extra, missing or reordered calls.
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

}  // namespace
