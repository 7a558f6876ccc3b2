// Scaled and turned pictures on SDL's software renderer.
#include "backends/sdl/software_copy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fh::sdl {

bool isSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

SDL_Texture* pictureTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = nullptr;
    if (isSoftwareRenderer(renderer) && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w,
                                    surface->h);
        if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    } else {
        texture = SDL_CreateTextureFromSurface(renderer, surface);
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

namespace {

// Four neighbours weighted by `wx`, `wy` (in 1/128 of a texel) and by their alpha.
inline uint32_t mix(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t wx, uint32_t wy) {
    // Inside a flat area, and in the transparent border around a picture, all four agree.
    if (p00 == p10 && p00 == p01 && p00 == p11) return p00;
    const uint32_t weights[4] = {(128 - wx) * (128 - wy), wx * (128 - wy), (128 - wx) * wy, wx * wy};
    const uint32_t texels[4] = {p00, p10, p01, p11};
    // The four weights add up to 1 << 14, so a weighted sum of alpha times colour stays
    // below 2^32.
    uint32_t a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t p = texels[i], wa = weights[i] * (p >> 24);
        a += wa;
        r += wa * ((p >> 16) & 0xff);
        g += wa * ((p >> 8) & 0xff);
        b += wa * (p & 0xff);
    }
    const uint32_t alpha = (a + (1u << 13)) >> 14;
    if (alpha == 0) return 0;
    // The colour sums over the alpha sum give the straight colour.
    const float inverse = 1.0f / static_cast<float>(a);
    auto straight = [inverse](uint32_t sum) {
        return std::min<uint32_t>(255, static_cast<uint32_t>(static_cast<float>(sum) * inverse + 0.5f));
    };
    return alpha << 24 | straight(r) << 16 | straight(g) << 8 | straight(b);
}

inline uint32_t tinted(uint32_t p, Color tint) {
    const uint32_t a = (p >> 24) * tint.a / 255, r = ((p >> 16) & 0xff) * tint.r / 255;
    const uint32_t g = ((p >> 8) & 0xff) * tint.g / 255, b = (p & 0xff) * tint.b / 255;
    return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace

void resample(const uint32_t* source, int sourceW, int sourceH, int sourcePitch, uint32_t* out, int outW,
              int outH, int outPitch, const SampleMap& map, Color tint) {
    // Positions in 1/65536 of a texel, stepped along a row without rounding again.
    constexpr float kFixed = 65536;
    const bool isTinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    auto texel = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= sourceW || y >= sourceH) return 0;
        return source[static_cast<size_t>(y) * sourcePitch + x];
    };
    // Wide enough that no picture's steps, however extreme its scale, can overflow a row.
    auto fixed = [](float v) { return static_cast<int64_t>(std::clamp(v * kFixed, -1e12f, 1e12f)); };
    const int64_t stepU = fixed(map.stepXU), stepV = fixed(map.stepXV);
    for (int y = 0; y < outH; ++y) {
        uint32_t* row = out + static_cast<size_t>(y) * outPitch;
        // Sampled between texel centres, hence the half.
        int64_t u = fixed(map.originU + y * map.stepYU - 0.5f), v = fixed(map.originV + y * map.stepYV - 0.5f);
        for (int x = 0; x < outW; ++x, u += stepU, v += stepV) {
            // Floor, for negative positions too; beyond the picture either way is outside.
            const int x0 = static_cast<int>(std::clamp<int64_t>(u >> 16, -2, sourceW));
            const int y0 = static_cast<int>(std::clamp<int64_t>(v >> 16, -2, sourceH));
            const uint32_t wx = static_cast<uint32_t>(u >> 9) & 127, wy = static_cast<uint32_t>(v >> 9) & 127;
            uint32_t p;
            if (wx == 0 && wy == 0 && x0 >= 0 && y0 >= 0 && x0 < sourceW && y0 < sourceH) {
                p = source[static_cast<size_t>(y0) * sourcePitch + x0];  // on a texel's centre
            } else if (x0 >= 0 && y0 >= 0 && x0 + 1 < sourceW && y0 + 1 < sourceH) {
                const uint32_t* at = source + static_cast<size_t>(y0) * sourcePitch + x0;
                p = mix(at[0], at[1], at[sourcePitch], at[sourcePitch + 1], wx, wy);
            } else if (x0 >= -1 && y0 >= -1 && x0 < sourceW && y0 < sourceH) {
                p = mix(texel(x0, y0), texel(x0 + 1, y0), texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), wx, wy);
            } else {
                p = 0;
            }
            row[x] = isTinted && p ? tinted(p, tint) : p;
        }
    }
}

bool TransformedCopy::draw(SDL_Texture* picture, const SDL_FRect& dst, double degreesClockwise, bool flip,
                           Color tint) {
    Uint32 format = 0;
    int access = 0, texW = 0, texH = 0;
    if (SDL_QueryTexture(picture, &format, &access, &texW, &texH) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING || texW <= 0 || texH <= 0 || !(dst.w > 0) || !(dst.h > 0))
        return false;

    // The target's pixels this copy may touch: the turned rectangle's bounds and a pixel
    // for the filter's fringe, inside the clip.
    const bool turned = std::fmod(degreesClockwise, 360.0) != 0;
    const double radians = degreesClockwise * M_PI / 180;
    const float c = turned ? static_cast<float>(std::cos(radians)) : 1;
    const float s = turned ? static_cast<float>(std::sin(radians)) : 0;
    const float left = turned ? dst.x : std::floor(dst.x), top = turned ? dst.y : std::floor(dst.y);
    const float cx = left + dst.w / 2, cy = top + dst.h / 2;
    const float ex = std::fabs(c) * dst.w / 2 + std::fabs(s) * dst.h / 2 + 1;
    const float ey = std::fabs(s) * dst.w / 2 + std::fabs(c) * dst.h / 2 + 1;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(ex) || !std::isfinite(ey)) return true;
    int targetW = 0, targetH = 0;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (target)
        SDL_QueryTexture(target, nullptr, nullptr, &targetW, &targetH);
    else
        SDL_GetRendererOutputSize(renderer_, &targetW, &targetH);
    SDL_Rect bounds{0, 0, targetW, targetH};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return true;
    }
    auto clampi = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    const int x0 = std::max(bounds.x, clampi(std::floor(cx - ex)));
    const int y0 = std::max(bounds.y, clampi(std::floor(cy - ey)));
    const int x1 = std::min(bounds.x + bounds.w, clampi(std::ceil(cx + ex)));
    const int y1 = std::min(bounds.y + bounds.h, clampi(std::ceil(cy + ey)));
    if (x1 <= x0 || y1 <= y0) return true;
    const int w = x1 - x0, h = y1 - y0;

    SDL_Texture* scratch = scratchFor(target, w, h);
    if (!scratch) return false;

    // The destination pixel's centre, from the picture's centre, turned back and scaled
    // into the picture's texels (mirrored first when flipped).
    const float kx = (flip ? -1.0f : 1.0f) * static_cast<float>(texW) / dst.w;
    const float ky = static_cast<float>(texH) / dst.h;
    const float dx = static_cast<float>(x0) + 0.5f - cx, dy = static_cast<float>(y0) + 0.5f - cy;
    SampleMap map;
    map.originU = kx * (dx * c + dy * s) + texW * 0.5f;
    map.originV = ky * (-dx * s + dy * c) + texH * 0.5f;
    map.stepXU = kx * c;
    map.stepYU = kx * s;
    map.stepXV = -ky * s;
    map.stepYV = ky * c;

    // The software renderer's streaming pictures are its own pixels, readable as they are.
    // Locking the scratch first lets SDL finish a queued copy of its last contents.
    const SDL_Rect area{0, 0, w, h};
    void* outPixels = nullptr;
    void* sourcePixels = nullptr;
    int outPitch = 0, sourcePitch = 0;
    if (SDL_LockTexture(scratch, &area, &outPixels, &outPitch) != 0) return false;
    if (SDL_LockTexture(picture, nullptr, &sourcePixels, &sourcePitch) != 0) {
        SDL_UnlockTexture(scratch);
        return false;
    }
    resample(static_cast<const uint32_t*>(sourcePixels), texW, texH, sourcePitch / 4,
             static_cast<uint32_t*>(outPixels), w, h, outPitch / 4, map, tint);
    SDL_UnlockTexture(picture);
    SDL_UnlockTexture(scratch);
    const SDL_Rect to{x0, y0, w, h};
    SDL_RenderCopy(renderer_, scratch, &area, &to);
    return true;
}

SDL_Texture* TransformedCopy::scratchFor(SDL_Texture* target, int w, int h) {
    Scratch* slot = &scratches_.back();  // more targets than slots: the last one is shared
    for (Scratch& s : scratches_)
        if (s.target == target || !s.texture) {
            slot = &s;
            break;
        }
    slot->target = target;
    if (slot->texture && w <= slot->width && h <= slot->height) return slot->texture.get();
    const int newW = std::max(slot->width, (w + 63) / 64 * 64), newH = std::max(slot->height, (h + 63) / 64 * 64);
    slot->texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, newW, newH));
    slot->width = slot->texture ? newW : 0;
    slot->height = slot->texture ? newH : 0;
    if (slot->texture) SDL_SetTextureBlendMode(slot->texture.get(), SDL_BLENDMODE_BLEND);
    return slot->texture.get();
}

}  // namespace fh::sdl
