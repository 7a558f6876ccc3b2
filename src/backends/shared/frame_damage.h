// Which parts of the screen a frame has to draw again. The window keeps its last frame in
// a texture; a new frame compares its draw list with the last one, item by item (each
// item's look and the pixels it may touch), and redraws only the boxes where something
// was added, removed, changed or moved. Everything else is the last frame's pixels, which
// are the same pixels a full redraw would give there: an unchanged item covering an
// unchanged pixel, under and over the same unchanged items, blends to the same colour.
//
// Free of any backend's library: the desktop window and the browser's canvas both keep
// their last frame and use it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_list.h"

namespace fh {

/// A box of screen pixels, x0/y0 inclusive, x1/y1 exclusive.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    bool overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
PixelBox unite(const PixelBox& a, const PixelBox& b);
PixelBox intersect(const PixelBox& a, const PixelBox& b);

/// One drawn item as the damage finder sees it: a hash of everything that decides its
/// pixels, and a box holding every pixel it may touch (empty when it draws nothing).
struct Footprint {
    uint64_t look = 0;
    PixelBox box;
    bool operator==(const Footprint& o) const {
        return look == o.look && box.x0 == o.box.x0 && box.y0 == o.box.y0 && box.x1 == o.box.x1 && box.y1 == o.box.y1;
    }
};

/// A hash of the item's look apart from its place (kind, size, turn, colours, text,
/// points); the backends add where it lands on the screen.
uint64_t lookHash(const DrawItem& item);

/// The item as the damage finder sees it: its look, with its place on the screen
/// (`centre`, `scale` pixels per world unit) added, and `box`, every pixel it may touch. A
/// plain fill that runs well past both edges of the screen (the ground, a band of sky)
/// paints the same pixels wherever it lies along them: its place along them is left out
/// and its box is cut to the screen, so the ground scrolling under a walk is not drawn again.
Footprint placedFootprint(const DrawItem& item, Vec2 centre, float scale, PixelBox box, PixelBox screen);

/// Where the item's centre is drawn on the screen: its place through the camera, kept to a
/// quarter of a pixel, which the eye cannot tell apart, so that an item drifting slower
/// than that (a cloud) is not drawn again every frame.
Vec2 drawnCentre(const Camera& camera, const DrawItem& item);

/// The upright box of screen pixels that `item`, drawn around `screenCentre` at `scale`
/// pixels per world unit, paints opaquely whatever lay under it (empty for all but opaque
/// rectangles and gradients): inside it, clear of its rounded corners, its outline and its
/// soft edge, and inside its turn.
PixelBox opaqueInside(const DrawItem& item, Vec2 screenCentre, float scale);

/// The boxes to draw again when the screen showing `before` is to show `now` (both in
/// drawing order), clipped to `screen`, merged into at most `maxBoxes` boxes that do not
/// overlap each other. Items are matched in order; an item with no match in the other
/// list, unmatched on either side, damages its box.
void findDamage(const std::vector<Footprint>& before, const std::vector<Footprint>& now, PixelBox screen,
                int maxBoxes, std::vector<PixelBox>& out);

/// `boxes` merged into at most `maxBoxes` boxes that do not overlap and cover them all.
void mergeBoxes(std::vector<PixelBox>& boxes, int maxBoxes);

}  // namespace fh
