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

bool DrawListRenderer::fillUpright(const DrawItem& item, const ScreenTransform& t) {
    // Opaque square-cornered rectangles and gradients that are not turned are plain pixel
    // fills: far cheaper than triangles for the software renderer, the same on a GPU.
    using K = Graphic::Kind;
    if ((item.kind != K::Rect && item.kind != K::Gradient) || std::fabs(t.sinA) > 1e-6f) return false;
    if (item.cornerRadius * t.scale >= 0.5f || (item.kind == K::Rect && item.outline > 0)) return false;
    if (item.color.a != 255 || (item.kind == K::Gradient && item.color2.a != 255)) return false;
    flushShapes();
    Vec2 a = t.apply({-item.size.x / 2, item.size.y / 2}), b = t.apply({item.size.x / 2, -item.size.y / 2});
    float left = std::min(a.x, b.x), right = std::max(a.x, b.x), top = std::min(a.y, b.y),
          bottom = std::max(a.y, b.y);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (item.kind == K::Rect) {
        SDL_SetRenderDrawColor(renderer_, item.color.r, item.color.g, item.color.b, 255);
        SDL_FRect r{left, top, right - left, bottom - top};
        SDL_RenderFillRectF(renderer_, &r);
    } else {
        // Bands two pixels tall, top colour first; the step between bands is too small to see.
        int count = std::clamp(static_cast<int>(std::ceil((bottom - top) / 2)), 1, 1024);
        bool flipped = a.y > b.y;  // the item's top is on the screen's bottom when mirrored in y
        for (int k = 0; k < count; ++k) {
            float f = (k + 0.5f) / count;
            float u = flipped ? 1 - f : f;
            auto mix = [u](uint8_t p, uint8_t q) { return static_cast<Uint8>(std::lround(p + (q - p) * u)); };
            SDL_SetRenderDrawColor(renderer_, mix(item.color.r, item.color2.r),
                                   mix(item.color.g, item.color2.g), mix(item.color.b, item.color2.b), 255);
            float y0 = top + (bottom - top) * k / count, y1 = top + (bottom - top) * (k + 1) / count;
            SDL_FRect r{left, y0, right - left, y1 - y0};
            SDL_RenderFillRectF(renderer_, &r);
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void DrawListRenderer::addShape(const DrawItem& item, const ScreenTransform& t) {
    if (fillUpright(item, t)) return;
    // An opaque interior is drawn at once without blending; whatever is queued below it
    // goes first, and its own edge fringe waits in the queue above it.
    if (item.color.a == 255) flushShapes();
    shapes_.add(item, t);
    if (shapes_.solidIndices().empty()) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, shapes_.vertices().data(),
                       static_cast<int>(shapes_.vertices().size()), shapes_.solidIndices().data(),
                       static_cast<int>(shapes_.solidIndices().size()));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    shapes_.clearSolid();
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
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, kLetterboxColour.r, kLetterboxColour.g, kLetterboxColour.b, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect view = viewport(camera);
    SDL_SetRenderDrawColor(renderer_, list.clear.r, list.clear.g, list.clear.b, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &view);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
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
                addShape(item, t);
                break;
        }
    }
    flushShapes();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace fh::sdl
