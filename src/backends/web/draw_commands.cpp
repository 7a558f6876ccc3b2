// Placing the draw list on the canvas.
#include "backends/web/draw_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fh::web {

// Turns a draw list into flat records for the page, then works out which canvas pixels each record
// may touch. encode has to run first: it places the items through the camera and writes one
// command per item, in list order. footprints then pairs the same list and frame by index and
// sizes each box from the command, so the box and the drawing share one centre and scale.
uint32_t packColour(Color c) {
    return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16 |
           static_cast<uint32_t>(c.a) << 24;
}

namespace {

// Addresses in the module's 32-bit memory.
int32_t address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// The canvas box around a local box [x0,x1]x[y0,y1] drawn at `c`: mirrored, then turned
// as the page turns it, grown by `margin` for the edges' antialiased fringe.
PixelBox placed(const DrawCommand& c, float x0, float y0, float x1, float y1, float margin) {
    // Mirroring swaps the ends as well as their signs, so x0 stays the left edge: -2 to 5 becomes
    // -5 to 2.
    if (c.flipX) {
        const float a = -x1;
        x1 = -x0;
        x0 = a;
    }
    // The item turns counter-clockwise but canvas y runs down, hence the minus: at 90 degrees the
    // point (10, 0) lands at (0, -10), straight above the centre.
    const float turn = -c.rotation * 3.14159265358979f / 180.0f;
    const float cs = c.rotation ? std::cos(turn) : 1.0f, sn = c.rotation ? std::sin(turn) : 0.0f;
    float lox = 1e30f, loy = 1e30f, hix = -1e30f, hiy = -1e30f;
    for (float x : {x0, x1})
        for (float y : {y0, y1}) {
            const float px = c.x + x * cs - y * sn, py = c.y + x * sn + y * cs;
            lox = std::min(lox, px), hix = std::max(hix, px);
            loy = std::min(loy, py), hiy = std::max(hiy, py);
        }
    if (!std::isfinite(lox) || !std::isfinite(hix) || !std::isfinite(loy) || !std::isfinite(hiy))
        return {-(1 << 20), -(1 << 20), 1 << 20, 1 << 20};
    // Clamped before the cast, as a float outside int's range has no defined conversion. The high
    // side goes one past the ceiling because x1 and y1 are exclusive: 10.2 gives 12, and 10 on the
    // low side.
    auto lo = [](float v) { return static_cast<int>(std::clamp(std::floor(v), -1e6f, 1e6f)); };
    auto hi = [](float v) { return static_cast<int>(std::clamp(std::ceil(v), -1e6f, 1e6f)) + 1; };
    return {lo(lox - margin), lo(loy - margin), hi(hix + margin), hi(hiy + margin)};
}

PixelBox footprint(const DrawItem& item, const DrawCommand& c, const MeasureInk& measure) {
    const float s = c.scale;
    switch (item.kind) {
        case Graphic::Kind::Emoji:
            if (!c.textLength || c.height * s < 0.5f || (c.color >> 24) == 0 || !item.text) return {};
            break;
        case Graphic::Kind::Text:
            if (!c.textLength || c.fontSize * s < 1 || (c.color >> 24) == 0 || !item.text) return {};
            break;
        case Graphic::Kind::Polygon: {
            if (!item.points || item.points->size() < 3) return {};
            float halfW = 0, halfH = 0;
            // The farthest point sets both sides, so the box holds whichever way y runs: at point
            // scale 1, x from -2 to 5 gives -5 to 5.
            for (Vec2 p : *item.points) {
                halfW = std::max(halfW, std::fabs(p.x * c.pointScaleX));
                halfH = std::max(halfH, std::fabs(p.y * c.pointScaleY));
            }
            return placed(c, -halfW * s, -halfH * s, halfW * s, halfH * s, 5);
        }
        default: {
            const float halfW = c.width * s / 2, halfH = c.height * s / 2;
            return placed(c, -halfW, -halfH, halfW, halfH, 5);
        }
    }
    // Only emoji and text get here, and both returned early on a null text.
    const Ink ink = measure(c, *item.text);
    return placed(c, ink.x0, ink.y0, ink.x1, ink.y1, 3);
}

}  // namespace

void footprints(const DrawList& list, const Frame& frame, const MeasureInk& measure, PixelBox screen,
                std::vector<Footprint>& out) {
    out.clear();
    const size_t n = std::min(list.items.size(), frame.commands.size());
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& item = list.items[i];
        const DrawCommand& c = frame.commands[i];
        out.push_back(placedFootprint(item, {c.x, c.y}, c.scale, footprint(item, c, measure), screen));
    }
}

void encode(const DrawList& list, const Camera& camera, Frame& frame) {
    frame.clear = packColour(list.clear);
    Vec2 topLeft = camera.worldToScreen({-Camera::kDesignWidth / 2, Camera::kDesignHeight / 2});
    Vec2 bottomRight = camera.worldToScreen({Camera::kDesignWidth / 2, -Camera::kDesignHeight / 2});
    frame.viewX = topLeft.x;
    frame.viewY = topLeft.y;
    frame.viewWidth = bottomRight.x - topLeft.x;
    frame.viewHeight = bottomRight.y - topLeft.y;
    // On a tall screen the sky goes on above the design space, up to the screen's top.
    if (camera.portrait() && frame.viewY > 0) {
        // Height grows before the top is zeroed, which keeps the bottom edge in place: top 200 and
        // height 800 become 0 and 1000.
        frame.viewHeight += frame.viewY;
        frame.viewY = 0;
    }

    const float scale = camera.scale();
    frame.commands.resize(list.items.size());
    // The item count stands for "no overlay yet"; n stays below it inside the loop, so only the
    // first screen-layer item sets this. Every later command then counts as overlay, so the list
    // must hold those items last.
    frame.firstOverlay = static_cast<int32_t>(list.items.size());
    size_t n = 0;
    for (const DrawItem& item : list.items) {
        if (item.layer >= kScreenLayer && frame.firstOverlay == static_cast<int32_t>(list.items.size()))
            frame.firstOverlay = static_cast<int32_t>(n);
        // Records are reused from the last frame, so a field left unassigned here would keep the
        // value of whatever item held this slot before.
        DrawCommand& c = frame.commands[n++];
        Vec2 centre = drawnCentre(camera, item);
        c.kind = static_cast<int32_t>(item.kind);
        c.x = centre.x;
        c.y = centre.y;
        c.scale = scale;
        c.rotation = item.rotation;
        c.flipX = item.flipX ? 1 : 0;
        c.width = item.size.x;
        c.height = item.size.y;
        c.color = packColour(item.color);
        c.color2 = packColour(item.color2);
        c.outline = item.outline;
        c.cornerRadius = item.cornerRadius;
        c.fontSize = item.fontSize;
        c.align = static_cast<int32_t>(item.align);
        c.wrap = item.wrap ? 1 : 0;
        // Only an address is stored, so the list's strings and points must stay alive and unmoved
        // until the page has drawn the frame.
        c.text = item.text ? address(item.text->data()) : 0;
        c.textLength = item.text ? static_cast<int32_t>(item.text->size()) : 0;
        c.points = item.points && !item.points->empty() ? address(item.points->data()) : 0;
        c.pointCount = item.points ? static_cast<int32_t>(item.points->size()) : 0;
        c.pointScaleX = item.pointScale.x;
        c.pointScaleY = item.pointScale.y;
    }
}

}  // namespace fh::web
