// Upright rectangles and gradients as filled rows.
#include "backends/sdl/upright_fill.h"

#include <algorithm>
#include <cmath>

namespace fh::sdl {

// Paints axis-aligned rectangles and vertical gradients as horizontal runs of pixels. The first
// function is the gate for the second, which checks neither corners, outline nor tilt and so must
// only get items that passed. The fill turns the item's edges into a half-open pixel range, cuts
// it to the renderer's clip, then sends each run of equally coloured rows as one rectangle.
bool fillsUpright(const DrawItem& item, const ScreenTransform& t) {
    using K = Graphic::Kind;
    return (item.kind == K::Rect || item.kind == K::Gradient) && item.cornerRadius <= 0 &&
           (item.kind == K::Gradient || item.outline <= 0) && std::fabs(t.sinA) <= 1e-6f;
}

void fillUpright(SDL_Renderer* renderer, const DrawItem& item, const ScreenTransform& t) {
    using K = Graphic::Kind;
    // A gradient turned upside down runs the other way.
    const bool upsideDown = t.cosA < 0;
    const Color top = item.kind == K::Gradient && upsideDown ? item.color2 : item.color;
    const Color bottom = item.kind == K::Gradient && !upsideDown ? item.color2 : item.color;
    const float halfW = item.size.x * t.scale / 2, halfH = item.size.y * t.scale / 2;
    const float left = t.centre.x - halfW, right = t.centre.x + halfW;
    const float upper = t.centre.y - halfH, lower = t.centre.y + halfH;
    // NaN would pass through std::clamp below, and converting it to int is undefined.
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(upper) || !std::isfinite(lower)) return;

    // The pixels whose centres lie inside, as SDL rasterises the triangles.
    auto first = [](float edge) { return static_cast<int>(std::clamp(std::ceil(edge - 0.5f), -1e6f, 1e6f)); };
    // Half-open ranges: edges 10.5 and 12.5 give 10 and 12, so pixels 10 and 11 are filled and a
    // neighbour starting at 12.5 shares none.
    int x0 = first(left), x1 = first(right), y0 = first(upper), y1 = first(lower);
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer, &clip);
        x0 = std::max(x0, clip.x);
        x1 = std::min(x1, clip.x + clip.w);
        y0 = std::max(y0, clip.y);
        y1 = std::min(y1, clip.y + clip.h);
    }
    if (x1 <= x0 || y1 <= y0 || (top.a == 0 && bottom.a == 0)) return;

    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    SDL_SetRenderDrawBlendMode(renderer, top.a == 255 && bottom.a == 255 ? SDL_BLENDMODE_NONE : mode);
    // Each row takes the colour the triangles give its pixels' centres; rows of one
    // colour go as one rectangle.
    auto rowColour = [&](int y) {
        // Measured from the unclipped edges, so clipping never shifts the gradient. The early
        // return ensures lower > upper. A height of 4 gives its first row 0.125.
        const float f = std::clamp((static_cast<float>(y) + 0.5f - upper) / (lower - upper), 0.0f, 1.0f);
        auto mix = [f](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * f)); };
        return Color{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
    };
    auto same = [](Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    int from = y0;
    Color colour = rowColour(y0);
    // The extra step at y1 only flushes the last run.
    for (int y = y0 + 1; y <= y1; ++y) {
        const Color next = y < y1 ? rowColour(y) : colour;
        if (y < y1 && same(next, colour)) continue;
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        const SDL_Rect rows{x0, from, x1 - x0, y - from};
        SDL_RenderFillRect(renderer, &rows);
        from = y;
        colour = next;
    }
    SDL_SetRenderDrawBlendMode(renderer, mode);
}

}  // namespace fh::sdl
