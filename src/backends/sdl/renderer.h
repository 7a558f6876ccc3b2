// Draws a frame's DrawList with an SDL renderer: letterbox bars, the design-space
// background, then every item in order through the camera. Shared by the window and the
// offscreen mode, so both draw the same pixels.
#pragma once
#include <SDL.h>

#include <memory>

#include "backends/sdl/font_files.h"
#include "backends/sdl/glyph_cache.h"
#include "backends/sdl/shape_geometry.h"
#include "backends/sdl/text_cache.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/input.h"

namespace fh::sdl {

/// Colour of the bars around the design space when the window's aspect differs.
constexpr Color kLetterboxColour{8, 9, 12, 255};

class DrawListRenderer {
public:
    DrawListRenderer(SDL_Renderer* renderer, const FontFile& emoji, const FontFile& text);
    /// Draws into the renderer's current target, whose size the camera already holds.
    void draw(const DrawList& list, const Camera& camera);

    GlyphCache& glyphs() { return glyphs_; }
    TextCache& texts() { return texts_; }
    const ShapeBatch& shapes() const { return shapes_; }

    /// The design space's rectangle on the screen, in pixels.
    static SDL_Rect viewport(const Camera& camera);

private:
    void flushShapes();
    void drawEmoji(const DrawItem& item, const ScreenTransform& t);
    void drawText(const DrawItem& item, const ScreenTransform& t);
    void copy(SDL_Texture* texture, Vec2 centre, float width, float height, const DrawItem& item, Color tint);

    SDL_Renderer* renderer_;
    GlyphCache glyphs_;
    TextCache texts_;
    ShapeBatch shapes_;
};

}  // namespace fh::sdl
