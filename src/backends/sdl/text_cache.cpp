// Noto Sans labels and their least-recently-used cache.
#include "backends/sdl/text_cache.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "backends/sdl/software_copy.h"

namespace fh::sdl {

// Renders text to textures on a miss and reuses them after that, with `lru_` owning the entries
// and `index_` mapping each key to its list node. A request is bucketed by size, looked up, and
// either moved to the front or rendered, cropped to its ink and inserted, after which old entries
// are evicted. The list, the index and `bytes_` must change together. A texture handed out still
// belongs to the cache and lasts until a later `get` evicts it or `clear` runs.
TextCache::TextCache(SDL_Renderer* renderer, const FontFile& font, Limits limits)
    : renderer_(renderer), file_(font), limits_(limits) {
    memory_ = SDL_RWFromConstMem(font.data(), static_cast<int>(font.size()));
    fontSize_ = 40;
    // The 0 leaves the stream open when the font closes, so the destructor closes it itself, after
    // the font that reads from it.
    font_ = memory_ ? TTF_OpenFontRW(memory_, 0, fontSize_) : nullptr;
    if (!font_) throw std::runtime_error("cannot open the text font " + font.path + ": " + TTF_GetError());
    index_.reserve(static_cast<size_t>(limits_.entries) * 2);
}

TextCache::~TextCache() {
    clear();
    if (font_) TTF_CloseFont(font_);
    if (memory_) SDL_RWclose(memory_);
}

void TextCache::clear() {
    for (auto& e : lru_)
        if (e.label.texture) SDL_DestroyTexture(e.label.texture);
    index_.clear();
    lru_.clear();
    bytes_ = 0;
}

// Stored keys hash through this same function, so a view of the caller's text finds an entry
// without building a string.
size_t TextCache::Hash::operator()(const KeyView& k) const {
    size_t h = std::hash<std::string_view>{}(k.text);
    h ^= static_cast<size_t>(k.size) * 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= static_cast<size_t>(k.wrap) * 0xc2b2ae3d27d4eb4full + (h << 6) + (h >> 2);
    h ^= static_cast<size_t>(k.align) + (h << 6) + (h >> 2);
    return h;
}

int TextCache::sizeBucket(float px) {
    if (!(px > 0)) return 0;
    // Whole pixels for small text, where a fraction of a pixel shows; above that, steps of
    // 4 % so that scaling a texture by at most 2 % stays invisible.
    if (px < 24) return std::max(4, static_cast<int>(std::lround(px)));
    // The nearest power of 1.04 above 24: 100 px gives k = 36 and a bucket of 98, later drawn at a
    // scale of about 1.02.
    float k = std::round(std::log(px / 24.0f) / std::log(1.04f));
    return static_cast<int>(std::lround(24.0f * std::pow(1.04f, k)));
}

SDL_Rect TextCache::inkBox(SDL_Surface* surface) {
    // The rows and columns holding any alpha, and one clear pixel more on each side, so
    // that the filter at the edge reads clear pixels just as it did in the whole box.
    if (surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return {0, 0, surface->w, surface->h};
    const Uint32 alpha = surface->format->Amask;
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if (row[x] & alpha) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    }
    SDL_UnlockSurface(surface);
    // No pixel had alpha, as with a label of spaces: `get` then makes no texture but keeps the box
    // size.
    if (x1 < 0) return {0, 0, 0, 0};
    // Both ends are inclusive: ink in columns 5 to 9 of a wide surface becomes 4 to 10, a width of
    // 7.
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(surface->w - 1, x1 + 1), y1 = std::min(surface->h - 1, y1 + 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void TextCache::evict() {
    // The newest label always stays: it is what the caller is about to draw.
    while (lru_.size() > 1 && (static_cast<int>(lru_.size()) > limits_.entries || bytes_ > limits_.bytes)) {
        Entry& last = lru_.back();
        if (last.label.texture) SDL_DestroyTexture(last.label.texture);
        bytes_ -= last.bytes;
        // The key lives in the list node, so the index entry goes before the node does.
        index_.erase(last.key);
        lru_.pop_back();
    }
}

TextCache::Label TextCache::get(std::string_view text, float sizePx, float wrapPx, Graphic::Align align) {
    if (text.empty()) return {};
    int size = sizeBucket(sizePx);
    if (size <= 0) return {};
    float toBucket = static_cast<float>(size) / sizePx;
    bool multiline = text.find('\n') != std::string_view::npos;
    // The wrap width is in bucket pixels: 200 at 100 px becomes 196 at 98. At least 1, because 0
    // means no wrapping.
    int wrap = wrapPx > 0 ? std::max(1, static_cast<int>(std::lround(wrapPx * toBucket))) : 0;
    // Alignment cannot alter a single unwrapped line, so all alignments share one entry.
    int alignKey = (wrap > 0 || multiline) ? static_cast<int>(align) : 0;

    KeyView view{text, size, wrap, alignKey};
    if (auto it = index_.find(view); it != index_.end()) {
        // Splicing relinks the node without moving it, so the iterators in `index_` stay valid.
        lru_.splice(lru_.begin(), lru_, it->second);
        Label label = it->second->label;
        // Set on the copy, since sizes sharing a bucket need different scales.
        label.drawScale = 1 / toBucket;
        return label;
    }

    ++renders_;
    if (fontSize_ != size) {
        TTF_SetFontSize(font_, size);
        fontSize_ = size;
    }
    // The renderer needs a terminated string, which a view does not promise.
    std::string owned(text);
    SDL_Surface* surface = nullptr;
    const SDL_Color white{255, 255, 255, 255};
    if (wrap > 0 || multiline) {
        TTF_SetFontWrappedAlign(font_, align == Graphic::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == Graphic::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
        surface = TTF_RenderUTF8_Blended_Wrapped(font_, owned.c_str(), white, static_cast<Uint32>(wrap));
    } else {
        surface = TTF_RenderUTF8_Blended(font_, owned.c_str(), white);
    }
    Entry entry;
    entry.key = Key{std::move(owned), size, wrap, alignKey};
    if (surface) {
        entry.label.width = surface->w;
        entry.label.height = surface->h;
        const SDL_Rect ink = inkBox(surface);
        entry.label.inkX = ink.x;
        entry.label.inkY = ink.y;
        entry.label.inkWidth = ink.w;
        entry.label.inkHeight = ink.h;
        if (ink.w > 0 && ink.h > 0) {
            // This surface borrows the pixels of the full one, which must outlive it and the
            // texture upload.
            SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
                static_cast<Uint8*>(surface->pixels) + ink.y * surface->pitch + ink.x * 4, ink.w, ink.h, 32,
                surface->pitch, surface->format->format);
            if (part) entry.label.texture = pictureTexture(renderer_, part);
            SDL_FreeSurface(part);
        }
        entry.bytes = static_cast<size_t>(ink.w) * ink.h * 4;
        SDL_FreeSurface(surface);
    }
    // A failed render is cached too (as an empty label) so it is not retried every frame.
    lru_.push_front(std::move(entry));
    index_.emplace(lru_.front().key, lru_.begin());
    bytes_ += lru_.front().bytes;
    Label label = lru_.front().label;
    label.drawScale = 1 / toBucket;
    evict();
    return label;
}

}  // namespace fh::sdl
