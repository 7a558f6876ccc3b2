// The draw list renderer.
#include "backends/sdl/renderer.h"

#include <algorithm>
#include <cmath>

#include "backends/sdl/upright_fill.h"

namespace fh::sdl {

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, const FontFile& emoji, const FontFile& text)
    : renderer_(renderer), transformed_(renderer), glyphs_(renderer, emoji), texts_(renderer, text) {
    software_ = isSoftwareRenderer(renderer);
    if (software_) {
        // A white picture to blend shapes through (flushShapes).
        static const Uint32 kWhite[4] = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
        white_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 2));
        if (white_) {
            SDL_UpdateTexture(white_.get(), nullptr, kWhite, 2 * sizeof(Uint32));
            SDL_SetTextureBlendMode(white_.get(), SDL_BLENDMODE_BLEND);
        }
    }
}

SDL_Rect DrawListRenderer::viewport(const Camera& camera) {
    Vec2 topLeft = camera.worldToScreen({-Camera::kDesignWidth / 2, Camera::kDesignHeight / 2});
    Vec2 bottomRight = camera.worldToScreen({Camera::kDesignWidth / 2, -Camera::kDesignHeight / 2});
    int x0 = static_cast<int>(std::lround(topLeft.x)), y0 = static_cast<int>(std::lround(topLeft.y));
    int x1 = static_cast<int>(std::lround(bottomRight.x)), y1 = static_cast<int>(std::lround(bottomRight.y));
    // On a tall screen the sky goes on above the design space, up to the screen's top.
    if (camera.portrait() && y0 > 0) y0 = 0;
    // Only what lies on the screen: a tall screen's view runs past its sides, and no box
    // drawn or copied to the window may.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, camera.screenWidth());
    y1 = std::min(y1, camera.screenHeight());
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {

// The screen interface sorts after the world: the index of its first item.
size_t firstOverlay(const DrawList& list, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (list.items[i].layer >= kScreenLayer) return i;
    return n;
}

}  // namespace

void DrawListRenderer::flushShapes() {
    const std::vector<SDL_Vertex>& vertices = shapes_.vertices();
    const std::vector<int>& indices = shapes_.indices();
    if (indices.empty()) {
        shapes_.clear();
        return;
    }
    const int count = static_cast<int>(vertices.size());
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (software_) SDL_GetRenderDrawBlendMode(renderer_, &mode);
    if (!software_ || mode == SDL_BLENDMODE_NONE) {
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), count, indices.data(),
                           static_cast<int>(indices.size()));
    } else {
        // SDL's software renderer blends a coloured triangle through a scratch picture the
        // size of its bounds, made and freed each time. The opaque ones (a shape's inside,
        // a gradient's bands) go without blending, which they do not need, and the others
        // (the soft edges) as a white picture tinted by their colours, which it blends
        // straight into the target; each in its turn.
        auto opaque = [&](size_t t) {
            return vertices[indices[t]].color.a == 255 && vertices[indices[t + 1]].color.a == 255 &&
                   vertices[indices[t + 2]].color.a == 255;
        };
        for (size_t from = 0; from < indices.size();) {
            const bool solid = opaque(from);
            size_t to = from + 3;
            while (to < indices.size() && opaque(to) == solid) to += 3;
            SDL_SetRenderDrawBlendMode(renderer_, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, solid ? nullptr : white_.get(), vertices.data(), count,
                               indices.data() + from, static_cast<int>(to - from));
            from = to;
        }
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    shapes_.clear();
}

void DrawListRenderer::copy(SDL_Texture* texture, Vec2 centre, float width, float height,
                            const DrawItem& item, Color tint) {
    SDL_FRect dst{centre.x - width / 2, centre.y - height / 2, width, height};
    // The world turns counter-clockwise with y up; SDL turns clockwise on a y-down screen.
    const double clockwise = -item.rotation;
    if (software_ && transformed_.draw(texture, dst, clockwise, item.flipX, tint)) return;
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, clockwise, nullptr,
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

bool DrawListRenderer::placeLabel(const DrawItem& item, const ScreenTransform& t, PlacedLabel& out) {
    float sizePx = item.fontSize * t.scale;
    if (!item.text || item.text->empty() || sizePx < 1 || item.color.a == 0) return false;
    float boxWidthPx = item.size.x * t.scale;
    const TextCache::Label label = texts_.get(*item.text, sizePx, item.wrap ? boxWidthPx : 0, item.align);
    if (!label.texture) return false;
    const float ds = label.drawScale;
    const float w = label.width * ds;
    // Aligned inside the box horizontally, centred vertically; offsets are in local units
    // so that they turn and mirror with the item. The texture holds only the ink's part
    // of the label's box: its centre lies that far from the box's.
    float offset = 0;
    float slack = (item.size.x - w / t.scale) * 0.5f;
    if (item.align == Graphic::Align::Left) offset = -slack;
    if (item.align == Graphic::Align::Right) offset = slack;
    const float inkDx = (label.inkX + label.inkWidth * 0.5f - label.width * 0.5f) * ds;
    const float inkDy = (label.inkY + label.inkHeight * 0.5f - label.height * 0.5f) * ds;
    out.texture = label.texture;
    out.centre = t.apply({offset + inkDx / t.scale, -inkDy / t.scale});
    out.width = label.inkWidth * ds;
    out.height = label.inkHeight * ds;
    return true;
}

void DrawListRenderer::drawText(const DrawItem& item, const ScreenTransform& t) {
    PlacedLabel placed;
    if (placeLabel(item, t, placed)) copy(placed.texture, placed.centre, placed.width, placed.height, item, item.color);
}

void DrawListRenderer::background(const DrawList& list, const SDL_Rect& view, const SDL_Rect* area) {
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    const bool bars = view.x > 0 || view.y > 0 || view.x + view.w < outputW || view.y + view.h < outputH;
    if (!area) {
        if (bars) {
            SDL_SetRenderDrawColor(renderer_, kLetterboxColour.r, kLetterboxColour.g, kLetterboxColour.b, 255);
            SDL_RenderClear(renderer_);
            SDL_SetRenderDrawColor(renderer_, list.clear.r, list.clear.g, list.clear.b, 255);
            SDL_RenderFillRect(renderer_, &view);
        } else {
            SDL_SetRenderDrawColor(renderer_, list.clear.r, list.clear.g, list.clear.b, 255);
            SDL_RenderClear(renderer_);
        }
        return;
    }
    // A clear ignores the clip; opaque rectangles give the same pixels inside the box only.
    SDL_RenderSetClipRect(renderer_, area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (bars) {
        SDL_SetRenderDrawColor(renderer_, kLetterboxColour.r, kLetterboxColour.g, kLetterboxColour.b, 255);
        SDL_RenderFillRect(renderer_, area);
    }
    SDL_Rect inside;
    if (SDL_IntersectRect(area, &view, &inside)) {
        SDL_SetRenderDrawColor(renderer_, list.clear.r, list.clear.g, list.clear.b, 255);
        SDL_RenderFillRect(renderer_, &inside);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void DrawListRenderer::drawItem(const DrawItem& item, float scale, const Camera& camera) {
    ScreenTransform t =
        ScreenTransform::make(drawnCentre(camera, item), scale, item.rotation, item.flipX);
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
            if (software_ && fillsUpright(item, t)) {
                flushShapes();
                fillUpright(renderer_, item, t);
                break;
            }
            shapes_.add(item, t);
            break;
    }
}

void DrawListRenderer::draw(const DrawList& list, const Camera& camera) {
    // One blend mode for the whole frame: opaque pixels blend to themselves, and the driver
    // is never made to flush between shapes for a change of state.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Rect view = viewport(camera);
    background(list, view, nullptr);
    // Whatever lies outside the design space stays under the bars.
    SDL_RenderSetClipRect(renderer_, &view);
    const float scale = camera.scale();
    const size_t overlay = firstOverlay(list, list.items.size());
    size_t i = 0;
    if (overlay > 0 && paintsOver(list.items[0], camera, PixelBox{view.x, view.y, view.x + view.w, view.y + view.h}))
        drawOpaque(list.items[i++], scale, camera);
    shapes_.drawingWholeFrame(true);
    for (; i < list.items.size(); ++i) {
        // The interface may use the whole screen, the bars too.
        if (i == overlay) {
            flushShapes();
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        drawItem(list.items[i], scale, camera);
    }
    flushShapes();
    shapes_.drawingWholeFrame(false);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void DrawListRenderer::drawOpaque(const DrawItem& item, float scale, const Camera& camera) {
    // Its pixels replace what lay under them, which the driver then need not read (and
    // may drop what it had queued under them).
    flushShapes();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    drawItem(item, scale, camera);
    flushShapes();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void DrawListRenderer::drawRange(const DrawList& list, const Camera& camera, const std::vector<Footprint>& prints,
                                 const PixelBox& box, int from, int to) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const SDL_Rect view = viewport(camera);
    const PixelBox viewBox{view.x, view.y, view.x + view.w, view.y + view.h};
    const float scale = camera.scale();
    const size_t n = std::min({prints.size(), list.items.size(), static_cast<size_t>(std::max(to, 0))});
    const size_t start = static_cast<size_t>(std::max(from, 0));
    const size_t overlay = firstOverlay(list, n);
    const SDL_Rect area{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    const PixelBox inside = intersect(box, viewBox);
    // A box that the first thing drawn in it paints over whole (the sky) needs no clear,
    // and that first thing needs nothing under it.
    size_t opaque = n;
    if (start == 0) {
        size_t first = 0;
        while (first < overlay && !prints[first].box.overlaps(inside)) ++first;
        if (first < overlay && inside.area() == box.area() && paintsOver(list.items[first], camera, box))
            opaque = first;
        else
            background(list, view, &area);
    }
    if (!inside.empty() && start < overlay) {
        SDL_Rect clip{inside.x0, inside.y0, inside.x1 - inside.x0, inside.y1 - inside.y0};
        SDL_RenderSetClipRect(renderer_, &clip);
        for (size_t i = start; i < overlay; ++i)
            if (i == opaque)
                drawOpaque(list.items[i], scale, camera);
            else if (prints[i].box.overlaps(inside))
                drawItem(list.items[i], scale, camera);
        flushShapes();
    }
    // The interface is clipped to the box only, not to the world's view.
    SDL_RenderSetClipRect(renderer_, &area);
    for (size_t i = std::max(start, overlay); i < n; ++i)
        if (prints[i].box.overlaps(box)) drawItem(list.items[i], scale, camera);
    flushShapes();
}

void DrawListRenderer::drawPlanned(const DrawList& list, const Camera& camera, const std::vector<Footprint>& prints,
                                   const std::vector<BackdropPlan::Draw>& draws, SDL_Texture* backdrop) {
    const int n = static_cast<int>(std::min(prints.size(), list.items.size()));
    // A box as planned: the backdrop and what lies above it, or everything from the sky up.
    auto plain = [&](const PixelBox& box, int from) {
        if (box.empty()) return;
        if (from >= 0 && backdrop) {
            copyBox(backdrop, box);
            drawRange(list, camera, prints, box, from, n);
        } else {
            drawRange(list, camera, prints, box, 0, n);
        }
    };
    for (const BackdropPlan::Draw& d : draws) {
        // Where an opaque board (a sign, a panel) covers the box, nothing under it needs
        // drawing or copying: that part is drawn from the board up, the rest as planned.
        PixelBox inner;
        const int cover = topCover(list, camera, prints, d.box, std::max(d.from, 0), n, inner);
        if (cover <= 0) {
            plain(d.box, d.from);
            continue;
        }
        drawRange(list, camera, prints, inner, cover, n);
        plain({d.box.x0, d.box.y0, d.box.x1, inner.y0}, d.from);
        plain({d.box.x0, inner.y1, d.box.x1, d.box.y1}, d.from);
        plain({d.box.x0, inner.y0, inner.x0, inner.y1}, d.from);
        plain({inner.x1, inner.y0, d.box.x1, inner.y1}, d.from);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void DrawListRenderer::copyBox(SDL_Texture* picture, const PixelBox& box) {
    // Pixel for pixel, replacing what lay there.
    const SDL_Rect area{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, picture, &area, &area);
}

bool DrawListRenderer::paintsOver(const DrawItem& item, const Camera& camera, const PixelBox& box) {
    const PixelBox inside = opaqueInside(item, drawnCentre(camera, item), camera.scale());
    return intersect(inside, box).area() == box.area();
}

int DrawListRenderer::topCover(const DrawList& list, const Camera& camera, const std::vector<Footprint>& prints,
                               const PixelBox& box, int from, int to, PixelBox& inner) {
    // World items are cut to the design space: they cover only what lies inside it.
    const SDL_Rect v = viewport(camera);
    const PixelBox viewBox{v.x, v.y, v.x + v.w, v.y + v.h};
    // A board covering only a sliver is not worth cutting the box into five for.
    const long worth = std::max(32L * 32, box.area() / 4);
    const int n = static_cast<int>(std::min(prints.size(), list.items.size()));
    for (int i = std::min(to, n) - 1; i >= std::max(from, 0); --i) {
        const auto at = static_cast<size_t>(i);
        if (!prints[at].box.overlaps(box)) continue;
        const DrawItem& item = list.items[at];
        PixelBox part = intersect(opaqueInside(item, drawnCentre(camera, item), camera.scale()), box);
        if (item.layer < kScreenLayer) part = intersect(part, viewBox);
        if (part.area() >= worth) {
            inner = part;
            return i;
        }
    }
    return -1;
}

PixelBox DrawListRenderer::footprint(const DrawItem& item, const ScreenTransform& t) {
    // Half the drawn rectangle in pixels, around `centre`, and a margin for what spills over
    // its edge (a shape's fading fringe, mitred at sharp corners; a scaled picture's filter).
    float halfW = 0, halfH = 0, margin = 2;
    Vec2 centre = t.centre;
    switch (item.kind) {
        case Graphic::Kind::Emoji: {
            float heightPx = item.size.y * t.scale;
            if (!item.text || heightPx < 0.5f || item.color.a == 0) return {};
            GlyphCache::Glyph glyph = glyphs_.get(*item.text, heightPx);
            if (!glyph.texture) return {};
            halfW = heightPx * glyph.aspect / 2;
            halfH = heightPx / 2;
            break;
        }
        case Graphic::Kind::Text: {
            PlacedLabel placed;
            if (!placeLabel(item, t, placed)) return {};
            centre = placed.centre;
            halfW = placed.width / 2;
            halfH = placed.height / 2;
            break;
        }
        case Graphic::Kind::Polygon: {
            if (!item.points) return {};
            for (Vec2 p : *item.points) {
                halfW = std::max(halfW, std::fabs(p.x * item.pointScale.x));
                halfH = std::max(halfH, std::fabs(p.y * item.pointScale.y));
            }
            halfW *= t.scale;
            halfH *= t.scale;
            margin = 5;
            break;
        }
        default:
            halfW = item.size.x * t.scale / 2;
            halfH = item.size.y * t.scale / 2;
            margin = 5;
            break;
    }
    const float c = std::fabs(t.cosA), s = std::fabs(t.sinA);
    const float ex = c * halfW + s * halfH + margin, ey = s * halfW + c * halfH + margin;
    if (!std::isfinite(ex) || !std::isfinite(ey) || !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return {-(1 << 20), -(1 << 20), 1 << 20, 1 << 20};
    auto lo = [](float v) { return static_cast<int>(std::clamp(std::floor(v), -1e6f, 1e6f)); };
    auto hi = [](float v) { return static_cast<int>(std::clamp(std::ceil(v), -1e6f, 1e6f)) + 1; };
    return {lo(centre.x - ex), lo(centre.y - ey), hi(centre.x + ex), hi(centre.y + ey)};
}

void DrawListRenderer::footprints(const DrawList& list, const Camera& camera, std::vector<Footprint>& out) {
    out.clear();
    const float scale = camera.scale();
    const PixelBox screen{0, 0, camera.screenWidth(), camera.screenHeight()};
    for (const DrawItem& item : list.items) {
        ScreenTransform t =
            ScreenTransform::make(drawnCentre(camera, item), scale, item.rotation, item.flipX);
        out.push_back(placedFootprint(item, t.centre, scale, footprint(item, t), screen));
    }
}

}  // namespace fh::sdl
