// The page's event codes into raw input events.
#include "backends/web/pointer_input.h"

#include <array>

namespace fh::web {

// Turns the page's numeric event codes into calls on the engine's input collector, one call for
// each recognised code. A phase or key code outside the known range is dropped without a call, so
// an unknown number changes nothing.
void touch(InputEvents& input, int phase, int id, float x, float y) {
    switch (phase) {
        case 0:
            input.touchDown(id, {x, y});
            break;
        case 1:
            input.touchMove(id, {x, y});
            break;
        case 2:
            input.touchUp(id, {x, y});
            break;
        case 3:
            input.touchCancel(id, {x, y});
            break;
        default:
            break;
    }
}

void mouse(InputEvents& input, int phase, float x, float y) {
    switch (phase) {
        case 0:
            input.mouseDown({x, y});
            break;
        case 1:
            input.mouseMove({x, y});
            break;
        case 2:
            input.mouseUp({x, y});
            break;
        case 3:
            input.mouseLeft();
            break;
        default:
            break;
    }
}

void key(InputEvents& input, int code) {
    // The page's codes, in this order (web_library.js sends them).
    static constexpr std::array<const char*, 17> names{
        "Escape", "Space", "F11", "Enter", "Tab", "BackTab", "Up", "Down", "Left", "Right",
        "PadA", "PadB", "PadStart", "PadUp", "PadDown", "PadLeft", "PadRight"};
    // The code is the index into names, so entries can't be reordered or inserted without changing
    // the page's numbers too: the gamepad poll sends 10 for A, which picks PadA.
    if (code >= 0 && code < static_cast<int>(names.size())) input.key(names[code]);
}

}  // namespace fh::web
