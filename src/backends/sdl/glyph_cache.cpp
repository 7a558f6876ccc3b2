// Emoji rendering and its size-bucket cache.
#include "backends/sdl/glyph_cache.h"

#include <algorithm>
#include <stdexcept>

#include "backends/sdl/software_copy.h"

namespace fh::sdl {

GlyphCache::GlyphCache(SDL_Renderer* renderer, const FontFile& font) : renderer_(renderer), file_(font) {
    // The stream reads straight from the mapped bytes and copies nothing. An empty font gives a
    // null stream, so font_ stays null and the constructor throws.
    memory_ = SDL_RWFromConstMem(font.data(), static_cast<int>(font.size()));
    // 109 is the point size of the font's single strike; SDL_ttf selects that strike.
    font_ = memory_ ? TTF_OpenFontRW(memory_, 0, 109) : nullptr;
    if (!font_) throw std::runtime_error("cannot open the emoji font " + font.path + ": " + TTF_GetError());
    strikeHeight_ = TTF_FontHeight(font_);
    if (strikeHeight_ <= 0) strikeHeight_ = 128;
    entries_.reserve(256);
}

GlyphCache::~GlyphCache() {
    clear();
    // The font was opened with 0 for freesrc, so closing it leaves the stream alone; the stream
    // goes second because the font reads from it.
    if (font_) TTF_CloseFont(font_);
    if (memory_) SDL_RWclose(memory_);
}

void GlyphCache::clear() {
    for (auto& [picture, entry] : entries_)
        for (SDL_Texture* t : entry.textures)
            if (t) SDL_DestroyTexture(t);
    // This also forgets the failed marks, so those pictures are tried again. Textures in Glyph
    // values handed out earlier are now dangling.
    entries_.clear();
    textureCount_ = 0;
}

// With a strike of 128 and a height of 30, h goes 128, 64, 32 and stops, since 16 is below 30:
// bucket 2. A height of 5 stops at bucket 3, the last, whose 16 pixels are then shrunk by more
// than half.
int GlyphCache::bucketFor(float heightPx, int strikeHeight) {
    int bucket = 0;
    float h = static_cast<float>(strikeHeight);
    // Step down while the next half is still at least as tall as the drawn size, so a
    // texture is only ever shrunk (by at most half) and never blown up, except above the strike.
    while (bucket + 1 < kBuckets && h * 0.5f >= heightPx) {
        h *= 0.5f;
        ++bucket;
    }
    return bucket;
}

SDL_Surface* halveSurface(SDL_Surface* src) {
    int w = std::max(1, src->w / 2), h = std::max(1, src->h / 2);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    // The clamp matters only for a side one pixel long, where the block's second column or row
    // repeats the first. A longer odd side loses its last line instead: 5 gives 2.
    auto pixel = [src](int x, int y) {
        x = std::min(x, src->w - 1);
        y = std::min(y, src->h - 1);
        return static_cast<const Uint32*>(src->pixels)[y * (src->pitch / 4) + x];
    };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < w; ++x) {
            Uint32 sumA = 0, sumR = 0, sumG = 0, sumB = 0;
            for (int k = 0; k < 4; ++k) {
                // Bit 0 of k picks the column and bit 1 the row within the block.
                Uint32 p = pixel(2 * x + (k & 1), 2 * y + (k >> 1));
                Uint32 a = p >> 24;
                sumA += a;
                sumR += ((p >> 16) & 0xff) * a;
                sumG += ((p >> 8) & 0xff) * a;
                sumB += (p & 0xff) * a;
            }
            Uint32 out = 0;
            if (sumA > 0) {
                // One opaque pure red pixel with three clear ones has sumA 255 and sumR 65025, so
                // r stays 255 and alpha becomes 257 / 4 = 64. A plain average would have darkened
                // the red to about 64 as well.
                Uint32 r = (sumR + sumA / 2) / sumA, g = (sumG + sumA / 2) / sumA,
                       b = (sumB + sumA / 2) / sumA;
                out = ((sumA + 2) / 4) << 24 | r << 16 | g << 8 | b;
            }
            row[x] = out;
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
    return dst;
}

void GlyphCache::build(const std::string& picture, Entry& entry, int bucket) {
    ++renders_;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, picture.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        // The mark covers the picture, not just this bucket: get returns an empty Glyph for it at
        // any size until clear, instead of rendering in vain on each draw.
        entry.failed = true;
        return;
    }
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
        if (!surface) {
            entry.failed = true;
            return;
        }
    }
    // Taken before the halving, which rounds odd sides down: 109x128 gives 0.852, but its half,
    // 54x64, only 0.844.
    entry.aspect = surface->h > 0 ? static_cast<float>(surface->w) / surface->h : 1;
    // Each bucket starts again from the full strike, so bucket 2 costs one render and two halvings
    // even if bucket 1 exists.
    for (int b = 0; b < bucket && surface; ++b) {
        SDL_Surface* half = halveSurface(surface);
        SDL_FreeSurface(surface);
        surface = half;
    }
    if (!surface) {
        entry.failed = true;
        return;
    }
    SDL_Texture* texture = pictureTexture(renderer_, surface);
    if (texture) {
        entry.textures[bucket] = texture;
        entry.widths[bucket] = surface->w;
        entry.heights[bucket] = surface->h;
        ++textureCount_;
    } else {
        entry.failed = true;
    }
    SDL_FreeSurface(surface);
}

GlyphCache::Glyph GlyphCache::get(const std::string& picture, float heightPx) {
    if (picture.empty()) return {};
    auto it = entries_.find(picture);
    if (it == entries_.end()) it = entries_.emplace(picture, Entry{}).first;
    Entry& entry = it->second;
    if (entry.failed) return {};
    int bucket = bucketFor(heightPx, strikeHeight_);
    if (!entry.textures[bucket]) build(picture, entry, bucket);
    if (entry.failed || !entry.textures[bucket]) return {};
    return Glyph{entry.textures[bucket], entry.widths[bucket], entry.heights[bucket], entry.aspect};
}

}  // namespace fh::sdl
