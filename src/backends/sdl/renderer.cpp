// The draw list renderer.
#include "backends/sdl/renderer.h"

#include <algorithm>
#include <cmath>

namespace fh::sdl {

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, const FontFile& emoji, const FontFile& text)
    : renderer_(renderer), glyphs_(renderer, emoji), texts_(renderer, text) {}

SDL_Rect DrawListRenderer::viewport(const Camera& camera) {
    Vec2 topLeft = camera.worldToScreen({-Camera::kDesignWidth / 2, Camera::kDesignHeight / 2});
    Vec2 bottomRight = camera.worldToScreen({Camera::kDesignWidth / 2, -Camera::kDesignHeight / 2});
    int x0 = static_cast<int>(std::lround(topLeft.x)), y0 = static_cast<int>(std::lround(topLeft.y));
    int x1 = static_cast<int>(std::lround(bottomRight.x)), y1 = static_cast<int>(std::lround(bottomRight.y));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void DrawListRenderer::flushShapes() {
    if (!shapes_.indices().empty())
        SDL_RenderGeometry(renderer_, nullptr, shapes_.vertices().data(),
                           static_cast<int>(shapes_.vertices().size()), shapes_.indices().data(),
                           static_cast<int>(shapes_.indices().size()));
    shapes_.clear();
}

void DrawListRenderer::copy(SDL_Texture* texture, Vec2 centre, float width, float height,
                            const DrawItem& item, Color tint) {
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_FRect dst{centre.x - width / 2, centre.y - height / 2, width, height};
    // The world turns counter-clockwise with y up; SDL turns clockwise on a y-down screen.
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -item.rotation, nullptr,
                      item.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void DrawListRenderer::drawEmoji(const DrawItem& item, const ScreenTransform& t) {
    float heightPx = item.size.y * t.scale;
    if (!item.text || heightPx < 0.5f || item.color.a == 0) return;
    GlyphCache::Glyph glyph = glyphs_.get(*item.text, heightPx);
    if (!glyph.texture) return;
    // The picture fits the rectangle's height and keeps its own proportions.
    copy(glyph.texture, t.centre, heightPx * glyph.aspect, heightPx, item, item.color);
}

void DrawListRenderer::drawText(const DrawItem& item, const ScreenTransform& t) {
    float sizePx = item.fontSize * t.scale;
    if (!item.text || item.text->empty() || sizePx < 1 || item.color.a == 0) return;
    float boxWidthPx = item.size.x * t.scale;
    TextCache::Label label = texts_.get(*item.text, sizePx, item.wrap ? boxWidthPx : 0, item.align);
    if (!label.texture) return;
    float w = label.width * label.drawScale, h = label.height * label.drawScale;
    // Aligned inside the box horizontally, centred vertically; offsets are in local units
    // so that they turn and mirror with the item.
    float offset = 0;
    float slack = (item.size.x - w / t.scale) * 0.5f;
    if (item.align == Graphic::Align::Left) offset = -slack;
    if (item.align == Graphic::Align::Right) offset = slack;
    copy(label.texture, t.apply({offset, 0}), w, h, item, item.color);
}

void DrawListRenderer::draw(const DrawList& list, const Camera& camera) {
    // One blend mode for the whole frame: opaque pixels blend to themselves, and the driver
    // is never made to flush between shapes for a change of state.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Rect view = viewport(camera);
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    const bool bars = view.x > 0 || view.y > 0 || view.x + view.w < outputW || view.y + view.h < outputH;
    if (bars) {
        SDL_SetRenderDrawColor(renderer_, kLetterboxColour.r, kLetterboxColour.g, kLetterboxColour.b, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, list.clear.r, list.clear.g, list.clear.b, 255);
        SDL_RenderFillRect(renderer_, &view);
    } else {
        SDL_SetRenderDrawColor(renderer_, list.clear.r, list.clear.g, list.clear.b, 255);
        SDL_RenderClear(renderer_);
    }
    // Whatever lies outside the design space stays under the bars.
    SDL_RenderSetClipRect(renderer_, &view);

    const float scale = camera.scale();
    for (const DrawItem& item : list.items) {
        ScreenTransform t =
            ScreenTransform::make(camera.worldToScreen(item.position), scale, item.rotation, item.flipX);
        switch (item.kind) {
            case Graphic::Kind::Emoji:
                flushShapes();
                drawEmoji(item, t);
                break;
            case Graphic::Kind::Text:
                flushShapes();
                drawText(item, t);
                break;
            default:
                shapes_.add(item, t);
                break;
        }
    }
    flushShapes();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace fh::sdl
