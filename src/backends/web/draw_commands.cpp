// Placing the draw list on the canvas.
#include "backends/web/draw_commands.h"

#include <cstdint>

namespace fh::web {

uint32_t packColour(Color c) {
    return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16 |
           static_cast<uint32_t>(c.a) << 24;
}

namespace {

// Addresses in the module's 32-bit memory.
int32_t address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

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
        frame.viewHeight += frame.viewY;
        frame.viewY = 0;
    }

    const float scale = camera.scale();
    frame.commands.resize(list.items.size());
    frame.firstOverlay = static_cast<int32_t>(list.items.size());
    size_t n = 0;
    for (const DrawItem& item : list.items) {
        if (item.layer >= kScreenLayer && frame.firstOverlay == static_cast<int32_t>(list.items.size()))
            frame.firstOverlay = static_cast<int32_t>(n);
        DrawCommand& c = frame.commands[n++];
        Vec2 centre = camera.worldToScreen(item.position);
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
        c.text = item.text ? address(item.text->data()) : 0;
        c.textLength = item.text ? static_cast<int32_t>(item.text->size()) : 0;
        c.points = item.points && !item.points->empty() ? address(item.points->data()) : 0;
        c.pointCount = item.points ? static_cast<int32_t>(item.points->size()) : 0;
        c.pointScaleX = item.pointScale.x;
        c.pointScaleY = item.pointScale.y;
    }
}

}  // namespace fh::web
