// Scaled and turned pictures on SDL's software renderer. SDL scales a blended picture, or
// turns one, through scratch pictures it makes and frees on every copy: a hundred heap
// blocks a frame while walking. Here such a copy is resampled into one kept scratch
// picture instead, only where it meets the clip, and SDL blends that in pixel for pixel,
// which it does without scratch.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/draw_list.h"

namespace fh::sdl {

/// Whether `renderer` is SDL's software renderer.
bool isSoftwareRenderer(SDL_Renderer* renderer);

/// A blended texture of `surface`'s ARGB8888 pixels. On the software renderer it is a
/// streaming one, whose pixels `TransformedCopy` reads back.
SDL_Texture* pictureTexture(SDL_Renderer* renderer, SDL_Surface* surface);

/// Where a destination pixel's centre falls in the source, in texels (texel centres at .5):
/// source = origin + x * stepX + y * stepY for the pixel at column x, row y of the output.
struct SampleMap {
    float originU = 0, originV = 0;
    float stepXU = 0, stepXV = 0, stepYU = 0, stepYV = 0;
};

/// Bilinear resampling of straight-alpha ARGB8888 `source` into `out` (`outW` x `outH`),
/// tinted; outside the source is transparent. Neighbours are weighted by their alpha, so a
/// picture's transparent border does not darken its edge.
void resample(const uint32_t* source, int sourceW, int sourceH, int sourcePitch, uint32_t* out, int outW,
              int outH, int outPitch, const SampleMap& map, Color tint);

class TransformedCopy {
public:
    explicit TransformedCopy(SDL_Renderer* renderer) : renderer_(renderer) {}

    /// Blends `picture` (from `pictureTexture`) into `dst`, turned `degreesClockwise` about
    /// its centre and mirrored first if `flip`, inside the renderer's clip. An upright one
    /// lands on whole pixels, as SDL places it, so a label stays sharp, and one of the
    /// picture's own size is copied as it is. False when it cannot (a picture it cannot
    /// read), and then nothing was drawn.
    bool draw(SDL_Texture* picture, const SDL_FRect& dst, double degreesClockwise, bool flip, Color tint);

private:
    /// A scratch picture, grown to the largest copy seen: a frame's copies make none. One
    /// for each target drawn into (the window, the backdrop), as SDL takes new storage for
    /// a picture each time it is copied to another target than the last.
    struct Scratch {
        SDL_Texture* target = nullptr;
        std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> texture{nullptr, SDL_DestroyTexture};
        int width = 0, height = 0;
    };
    /// The scratch for `target` (null: the window), at least `w` x `h`; null if none can be made.
    SDL_Texture* scratchFor(SDL_Texture* target, int w, int h);

    SDL_Renderer* renderer_;
    std::array<Scratch, 4> scratches_;
};

}  // namespace fh::sdl
