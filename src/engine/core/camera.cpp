// The letterbox between the 1920x1080 design space (origin centre, y up) and screen
// pixels (origin top-left, y down): the largest uniform scale that fits, centred.
#include <algorithm>

#include "platform/camera.h"

namespace fh {

float Camera::scale() const {
    if (width_ <= 0 || height_ <= 0) return 0;
    return std::min(width_ / kDesignWidth, height_ / kDesignHeight);
}

Vec2 Camera::worldToScreen(Vec2 world) const {
    float s = scale();
    return {width_ * 0.5f + world.x * s, height_ * 0.5f - world.y * s};
}

Vec2 Camera::screenToWorld(Vec2 screen) const {
    float s = scale();
    if (s <= 0) return {};  // a minimised window has no world under it
    return {(screen.x - width_ * 0.5f) / s, (height_ * 0.5f - screen.y) / s};
}

}  // namespace fh
