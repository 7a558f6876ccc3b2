// This frame's pointer, touch and key state, in screen pixels, written before the
// engine's input phase by the pointer rules from the backend's events (an input script
// writes over the pointer).
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"

namespace fh {

struct InputState {
    bool primaryDown = false;      ///< mouse button 1 held, or the first touch down
    int touchCount = 0;
    Vec2 pointer;                  ///< screen pixels, origin top-left, y down
    bool hover = false;            ///< the pointer is a mouse over the window (a finger never
                                   ///< hovers): the control it rests on may show it
    std::vector<std::string> keysPressed;  ///< names pressed this frame ("Escape", "F11", "Space")
    bool focusLost = false;        ///< the window lost focus (or the page was hidden) this frame
    bool cancelled = false;        ///< the press that just ended was cancelled (a cancelled touch,
                                   ///< lost focus), not let go: what it held is dropped nowhere
    bool quit = false;             ///< the window was closed
};

}  // namespace fh
