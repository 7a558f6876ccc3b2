// Pixel checks on screenshots for the backend's tests: load a PNG, read colours, and
// count pixels of a kind in a region. Lean checks, not golden images.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/math.h"

namespace fh::testing {

class Image {
public:
    explicit Image(const std::string& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Image() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    Color at(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return Color{p[0], p[1], p[2], p[3]};
    }
    /// Pixels in the rectangle [x0, x1) x [y0, y1) for which `test` holds.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(Color)>& test) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width(), x1); ++x)
                if (test(at(x, y))) ++n;
        return n;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

inline bool near(Color a, Color b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
/// Strongly coloured: what colour emoji have and grey text or shapes do not.
inline bool vivid(Color c) {
    int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo > 80;
}

}  // namespace fh::testing
