// The draw list as a flat array the page's canvas code reads straight out of the
// WebAssembly memory: one fixed-size record of 32-bit words per item, already placed on
// the screen, so that a frame costs one call into JavaScript.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "backends/shared/frame_damage.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/input.h"

namespace fh::web {

/// One drawn item. Word offsets are read by web_library.js; keep the two in step.
struct DrawCommand {
    int32_t kind;    ///< Graphic::Kind
    float x, y;      ///< centre, canvas pixels
    float scale;     ///< canvas pixels per world unit
    float rotation;  ///< degrees, counter-clockwise on the screen
    int32_t flipX;
    float width, height;                    ///< world units
    uint32_t color, color2;                 ///< 0xAABBGGRR
    float outline, cornerRadius, fontSize;  ///< world units
    int32_t align;                          ///< Graphic::Align
    int32_t wrap;
    int32_t text, textLength;    ///< UTF-8 bytes in the module's memory
    int32_t points, pointCount;  ///< Vec2 pairs, local units, y up
    float pointScaleX, pointScaleY;
};
static_assert(sizeof(DrawCommand) == 21 * 4, "web_library.js reads 21 words per command");

/// The whole frame: the design space's rectangle on the canvas and its items.
struct Frame {
    uint32_t clear = 0;
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    int32_t firstOverlay = 0;  ///< commands from here on are the screen interface's, not clipped to the view
    std::vector<DrawCommand> commands;
};

uint32_t packColour(Color c);

/// Fills `frame` from `list` through `camera`; reuses the frame's storage.
void encode(const DrawList& list, const Camera& camera, Frame& frame);

/// What a picture or a label covers, in canvas pixels around the command's centre, before
/// it is turned or mirrored (y down). Only the page knows its fonts, so it measures.
struct Ink {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
using MeasureInk = std::function<Ink(const DrawCommand& command, std::string_view text)>;

/// Each command's footprint for the damage finder: a hash of its look on the canvas and a
/// box holding every pixel the page may touch drawing it. `list` is the list `frame` was
/// encoded from.
void footprints(const DrawList& list, const Frame& frame, const MeasureInk& measure, PixelBox screen,
                std::vector<Footprint>& out);

}  // namespace fh::web
