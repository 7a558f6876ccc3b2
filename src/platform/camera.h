// The main camera: maps the 1920x1080 design space into the screen and pointer positions
// back into world points.
#pragma once
#include "platform/math.h"

namespace fh {

/// Places the world (the 1920x1080 design space, origin centre, y up) on a screen. A
/// landscape screen letterboxes the whole of it; a portrait one shows a narrower view that
/// fills the width, standing on the room the screen interface keeps at the bottom (see
/// Layout). Screen canvases have their own scale, uiScale().
class Camera {
public:
    static constexpr float kDesignWidth = 1920, kDesignHeight = 1080;
    /// The portrait design the screen interface is authored against, and the world's view there.
    static constexpr float kPortraitWidth = 1080, kPortraitHeight = 1920;
    static constexpr float kPortraitPanelRoom = 700;   ///< canvas units kept under the world
    static constexpr float kPortraitViewMin = 860, kPortraitViewMax = 1280;  ///< world units across
    static constexpr float kPortraitViewCentre = -60;  ///< the farmer and the hurdle he stops at

    void setScreen(int width, int height) { width_ = width; height_ = height; }
    /// How large a screen pixel is: CSS pixels (1/96 inch at arm's length) per pixel.
    void setCssPerPixel(float css) { css_ = css > 0 ? css : 1; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    float cssPerPixel() const { return css_; }
    bool portrait() const { return height_ > width_; }
    /// Pixels per world unit.
    float scale() const;
    /// Pixels per unit of a screen canvas: the landscape design fitted into a landscape
    /// screen, the portrait design into a portrait one.
    float uiScale() const;
    Vec2 worldToScreen(Vec2 world) const;
    Vec2 screenToWorld(Vec2 screen) const;

private:
    Vec2 origin() const;  ///< where the world's origin is on the screen
    int width_ = 1280, height_ = 720;
    float css_ = 1;
};

}  // namespace fh
