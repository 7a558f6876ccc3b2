// Colour emoji as textures. Noto Color Emoji is a bitmap font with one fixed strike, so each
// picture is rendered once at the strike size and halved into a few smaller size buckets;
// a drawn emoji uses the smallest bucket at least as tall as it and lets the GPU scale it.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <string>
#include <unordered_map>

#include "backends/sdl/font_files.h"

namespace fh::sdl {

class GlyphCache {
public:
    /// Buckets: the strike itself, then halves of it.
    static constexpr int kBuckets = 4;

    GlyphCache(SDL_Renderer* renderer, const FontFile& font);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    struct Glyph {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  ///< the texture's pixels
        float aspect = 1;           ///< width / height of the picture
    };
    /// The texture to draw `picture` at `heightPx` pixels tall; texture null if the picture
    /// can't be rendered (empty, or no glyph in the font).
    Glyph get(const std::string& picture, float heightPx);

    /// The bucket used for a picture drawn `heightPx` tall, given the strike's height.
    static int bucketFor(float heightPx, int strikeHeight);
    int strikeHeight() const { return strikeHeight_; }
    int textureCount() const { return textureCount_; }
    int renders() const { return renders_; }
    void clear();

private:
    struct Entry {
        std::array<SDL_Texture*, kBuckets> textures{};
        std::array<int, kBuckets> widths{}, heights{};
        float aspect = 1;
        bool failed = false;
    };
    void build(const std::string& picture, Entry& entry, int bucket);

    SDL_Renderer* renderer_;
    SDL_RWops* memory_ = nullptr;
    FontFile file_;  // keeps the mapped bytes for as long as the font reads them
    TTF_Font* font_ = nullptr;
    int strikeHeight_ = 128;
    int textureCount_ = 0;
    int renders_ = 0;
    std::unordered_map<std::string, Entry> entries_;
};

/// Halves an ARGB8888 surface, averaging each 2x2 block weighted by alpha so that the
/// transparent border does not darken the picture's edge. Returns a new surface.
SDL_Surface* halveSurface(SDL_Surface* source);

}  // namespace fh::sdl
