// What the engine hands the renderer each frame: items in drawing order, in world space.
// Built without allocation once warm: strings are pointed to, not copied.
#pragma once
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/math.h"

namespace fh {

/// Layers from here up belong to the screen interface (a screen canvas, see Layout): drawn
/// over the whole screen, where the world below them stays inside its view. The layout
/// lifts those objects' authored layers by it, so they sort after the world's.
constexpr int kScreenLayer = 1000;

struct DrawItem {
    Graphic::Kind kind = Graphic::Kind::Rect;
    Vec2 position;                 ///< world centre
    Vec2 size;                     ///< world size (rectangle x world scale, sign dropped)
    float rotation = 0;            ///< degrees, counter-clockwise
    bool flipX = false;
    Color color, color2;           ///< alpha already multiplied in
    float outline = 0, cornerRadius = 0;
    const std::string* text = nullptr;        ///< Emoji picture or Text label
    float fontSize = 0;            ///< world units, already scaled
    Graphic::Align align = Graphic::Align::Centre;
    bool wrap = false;
    const std::vector<Vec2>* points = nullptr;  ///< Polygon, local units
    Vec2 pointScale{1, 1};         ///< Polygon: world scale applied to points (x unsigned: flipX mirrors)
    int layer = 0;                 ///< the object's draw layer (the list is already sorted by it)
    int sequence = 0;              ///< emission order, which keeps tree order within a layer
};

struct DrawList {
    Color clear{20, 24, 32, 255};
    std::vector<DrawItem> items;
};

}  // namespace fh
