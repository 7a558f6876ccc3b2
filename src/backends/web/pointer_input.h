// Folds the browser's touch, mouse and key events into the engine's InputState, the
// same way the desktop backend does: the first touch is the primary pointer, later
// touches only count, and a tap shorter than a frame is still seen down for one frame.
#pragma once
#include <array>

#include "platform/input.h"

namespace fh::web {

class PointerInput {
public:
    enum class Phase { Down, Move, Up };

    /// Starts a frame: clears keys and focus loss, hands over what arrived since the last
    /// frame, and applies a release held back from the last frame.
    void begin(InputState& input);

    /// One changed touch point, in canvas pixels. An Up also stands for a cancelled touch.
    void touch(Phase phase, int id, float x, float y);
    /// The left mouse button and mouse motion, in canvas pixels.
    void mouse(Phase phase, float x, float y);
    /// A key by the name the game knows ("Escape", "Space", "F11").
    void key(const char* name);
    /// The page was hidden: a held drag ends and the frame reports focus lost.
    void focusLost();

private:
    void press();
    void release();

    // State between events; begin() copies it into the frame's InputState.
    bool down_ = false;
    Vec2 pointer_;
    bool pressedThisFrame_ = false;
    bool releasePending_ = false;
    bool focusLost_ = false;
    static constexpr int kMaxKeys = 8;
    std::array<const char*, kMaxKeys> keys_{};
    int keyCount_ = 0;

    bool mouseDown_ = false;
    static constexpr int kMaxFingers = 10;
    std::array<int, kMaxFingers> fingers_{};
    int fingerCount_ = 0;
    bool primaryIsFinger_ = false;
    int primaryFinger_ = 0;
};

}  // namespace fh::web
