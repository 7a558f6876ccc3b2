// Draws a frame's DrawList with an SDL renderer: letterbox bars, the design-space
// background, then every item in order through the camera. Shared by the window and the
// offscreen mode, so both draw the same pixels.
#pragma once
#include <SDL.h>

#include <memory>

#include "backends/sdl/font_files.h"
#include "backends/shared/backdrop_plan.h"
#include "backends/shared/frame_damage.h"
#include "backends/sdl/glyph_cache.h"
#include "backends/sdl/shape_geometry.h"
#include "backends/sdl/software_copy.h"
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
    /// Called before each frame's drawing.
    void beginFrame() { shapes_.nextFrame(); }
    /// Draws into the renderer's current target, whose size the camera already holds.
    void draw(const DrawList& list, const Camera& camera);

    /// Each item's look and the screen pixels it may touch, in drawing order (see
    /// frame_damage.h). Renders the pictures and labels it has not drawn before.
    void footprints(const DrawList& list, const Camera& camera, std::vector<Footprint>& out);
    /// Items [from, to) whose footprint meets `box`, clipped to it, over what the target
    /// holds there; from 0, the box is cleared first.
    void drawRange(const DrawList& list, const Camera& camera, const std::vector<Footprint>& prints,
                   const PixelBox& box, int from, int to);
    /// The frame inside each planned box, over the target's last frame: from the backdrop
    /// where the box uses it (none: from the sky up), or from an opaque board covering it.
    void drawPlanned(const DrawList& list, const Camera& camera, const std::vector<Footprint>& prints,
                     const std::vector<BackdropPlan::Draw>& draws, SDL_Texture* backdrop);
    /// The last of items [from, to) that paints a good part of `box` opaquely, or -1; that
    /// part in `inner`: drawn from that item up, it needs nothing under it.
    int topCover(const DrawList& list, const Camera& camera, const std::vector<Footprint>& prints,
                 const PixelBox& box, int from, int to, PixelBox& inner);
    /// `box` of `picture` (as large as the target, blending none) copied to the same place.
    void copyBox(SDL_Texture* picture, const PixelBox& box);

    GlyphCache& glyphs() { return glyphs_; }
    TextCache& texts() { return texts_; }
    const ShapeBatch& shapes() const { return shapes_; }

    /// The design space's rectangle on the screen, in pixels.
    static SDL_Rect viewport(const Camera& camera);

private:
    void flushShapes();
    /// Clears `area` (the whole output when null) to the bars' and the design space's colours.
    void background(const DrawList& list, const SDL_Rect& view, const SDL_Rect* area);
    void drawItem(const DrawItem& item, float scale, const Camera& camera);
    /// Draws an item that paints over every pixel it is clipped to, without blending.
    void drawOpaque(const DrawItem& item, float scale, const Camera& camera);
    PixelBox footprint(const DrawItem& item, const ScreenTransform& t);
    static bool paintsOver(const DrawItem& item, const Camera& camera, const PixelBox& box);
    void drawEmoji(const DrawItem& item, const ScreenTransform& t);
    void drawText(const DrawItem& item, const ScreenTransform& t);
    /// Where a label's texture goes: its centre and size in screen pixels.
    struct PlacedLabel {
        SDL_Texture* texture = nullptr;
        Vec2 centre;
        float width = 0, height = 0;
    };
    bool placeLabel(const DrawItem& item, const ScreenTransform& t, PlacedLabel& out);
    void copy(SDL_Texture* texture, Vec2 centre, float width, float height, const DrawItem& item, Color tint);

    SDL_Renderer* renderer_;
    bool software_ = false;  // SDL's software renderer, which blends a triangle slowly
    std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> white_{nullptr, SDL_DestroyTexture};
    TransformedCopy transformed_;  // the software renderer's scaled and turned pictures
    GlyphCache glyphs_;
    TextCache texts_;
    ShapeBatch shapes_;
};

}  // namespace fh::sdl
