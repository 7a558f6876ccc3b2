// This frame's pointer, touch and key state, in screen pixels, filled by the backend
// (or by an input script) before the engine's input phase.
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"

namespace fh {

struct InputState {
    bool primaryDown = false;      ///< mouse button 1 held, or the first touch down
    int touchCount = 0;
    Vec2 pointer;                  ///< screen pixels, origin top-left, y down
    std::vector<std::string> keysPressed;  ///< names pressed this frame ("Escape", "F11", "Space")
    bool focusLost = false;        ///< the window lost focus (or the page was hidden) this frame
    bool quit = false;             ///< the window was closed
};

/// Letterboxes the 1920x1080 design space (origin centre, y up) into a screen.
class Camera {
public:
    static constexpr float kDesignWidth = 1920, kDesignHeight = 1080;
    void setScreen(int width, int height) { width_ = width; height_ = height; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    /// Pixels per world unit.
    float scale() const;
    Vec2 worldToScreen(Vec2 world) const;
    Vec2 screenToWorld(Vec2 screen) const;

private:
    int width_ = 1280, height_ = 720;
};

}  // namespace fh
