// Text labels as textures, kept in a least-recently-used cache. Labels are rendered in
// white and coloured at draw time (texture colour modulation gives the same pixels), so
// one texture serves every colour of a label; sizes are bucketed so that a label that is
// animated in size does not render a new texture every frame.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backends/sdl/font_files.h"
#include "platform/components.h"

namespace fh::sdl {

class TextCache {
public:
    struct Limits {
        int entries = 256;
        size_t bytes = 64u << 20;
    };
    TextCache(SDL_Renderer* renderer, const FontFile& font, Limits limits);
    TextCache(SDL_Renderer* renderer, const FontFile& font) : TextCache(renderer, font, Limits{}) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Label {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  ///< the label's box (lines, ascent to descent), texture pixels
        /// The part of the box the texture holds: the ink with a clear pixel round it. The
        /// rest is empty, and not drawing it saves filling mostly clear pixels every frame.
        int inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
        float drawScale = 1;  ///< screen pixels per texture pixel
    };
    /// A label of `text` at `sizePx` screen pixels; wrapped inside `wrapPx` when it is > 0
    /// (lines aligned by `align`). Texture null for empty text or a render failure.
    Label get(std::string_view text, float sizePx, float wrapPx, Graphic::Align align);

    /// The size a label is rendered at when drawn `sizePx` tall.
    static int sizeBucket(float sizePx);
    int entries() const { return static_cast<int>(lru_.size()); }
    size_t bytes() const { return bytes_; }
    int renders() const { return renders_; }
    void clear();

private:
    struct Key {
        std::string text;
        int size = 0, wrap = 0, align = 0;
    };
    struct KeyView {
        std::string_view text;
        int size = 0, wrap = 0, align = 0;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(const KeyView& k) const;
        size_t operator()(const Key& k) const { return (*this)(KeyView{k.text, k.size, k.wrap, k.align}); }
    };
    struct Equal {
        using is_transparent = void;
        static KeyView view(const Key& k) { return {k.text, k.size, k.wrap, k.align}; }
        static KeyView view(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            KeyView x = view(a), y = view(b);
            return x.size == y.size && x.wrap == y.wrap && x.align == y.align && x.text == y.text;
        }
    };
    struct Entry {
        Key key;
        Label label;
        size_t bytes = 0;
    };
    void evict();
    static SDL_Rect inkBox(SDL_Surface* surface);

    SDL_Renderer* renderer_;
    SDL_RWops* memory_ = nullptr;
    FontFile file_;  // keeps the mapped bytes for as long as the font reads them
    TTF_Font* font_ = nullptr;
    int fontSize_ = 0;
    Limits limits_;
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, Hash, Equal> index_;
    size_t bytes_ = 0;
    int renders_ = 0;
};

}  // namespace fh::sdl
