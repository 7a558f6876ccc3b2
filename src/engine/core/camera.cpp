// The world's place on the screen (origin centre, y up, against pixels from the top left,
// y down): the largest uniform scale that fits, centred, on a landscape screen; across the
// width above the interface's room on a portrait one.
#include <algorithm>

#include "platform/camera.h"

namespace fh {

float Camera::uiScale() const {
    if (width_ <= 0 || height_ <= 0) return 0;
    if (portrait()) return std::min(width_ / kPortraitWidth, height_ / kPortraitHeight);
    return std::min(width_ / kDesignWidth, height_ / kDesignHeight);
}

float Camera::scale() const {
    if (width_ <= 0 || height_ <= 0) return 0;
    if (!portrait()) return std::min(width_ / kDesignWidth, height_ / kDesignHeight);
    // As much of the track as fills the height left above the interface, within limits: the
    // farmer and the hurdle must both stay in view, and a short phone crops the sky instead.
    const float room = std::max(1.0f, height_ - kPortraitPanelRoom * uiScale());
    const float across = std::clamp(kDesignHeight * width_ / room, kPortraitViewMin, kPortraitViewMax);
    return width_ / across;
}

Vec2 Camera::origin() const {
    if (!portrait()) return {width_ * 0.5f, height_ * 0.5f};
    const float s = scale();
    const float ground = height_ - kPortraitPanelRoom * uiScale();  // the design's bottom edge
    return {width_ * 0.5f - kPortraitViewCentre * s, ground - kDesignHeight * 0.5f * s};
}

Vec2 Camera::worldToScreen(Vec2 world) const {
    float s = scale();
    Vec2 o = origin();
    return {o.x + world.x * s, o.y - world.y * s};
}

Vec2 Camera::screenToWorld(Vec2 screen) const {
    float s = scale();
    if (s <= 0) return {};  // a minimised window has no world under it
    Vec2 o = origin();
    return {(screen.x - o.x) / s, (o.y - screen.y) / s};
}

}  // namespace fh
