// Translates the page's touch, mouse and key events (web_library.js hands them over as
// small codes) into the raw input the engine's pointer rules read.
#pragma once
#include "backends/backend.h"

namespace fh::web {

/// The phase of a touch or mouse event as the page numbers it: 0 start, 1 move, 2 end,
/// 3 cancelled for a touch, left the page for the mouse. Positions are canvas pixels.
void touch(InputEvents& input, int phase, int id, float x, float y);
void mouse(InputEvents& input, int phase, float x, float y);
/// 0 Escape, 1 Space, 2 F11, 3 Enter, 4 Tab, 5 BackTab, 6-9 Up Down Left Right; a gamepad's
/// 10 A, 11 B, 12 Start, 13-16 Up Down Left Right.
void key(InputEvents& input, int code);

}  // namespace fh::web
