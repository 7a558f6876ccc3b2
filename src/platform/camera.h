// The main camera: maps the 1920x1080 design space into the screen and pointer positions
// back into world points.
#pragma once
#include "platform/math.h"

namespace fh {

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
