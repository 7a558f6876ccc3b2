// Showing only part of a frame. Without a GPU every pixel copied costs the CPU, so the
// window keeps its frame in the back buffer and is never swapped: each frame draws again
// only what changed there and copies just those boxes to the window. The back buffer is
// SDL's software renderer's window surface, or a software GL driver's (Mesa's llvmpipe,
// copied with GLX_MESA_copy_sub_buffer); its pixels stay defined because no swap ever
// happens.
//
// The window surface's boxes go to an X server as plain images sent down the connection,
// which nothing has to wait for: SDL's own update shares the pixels with the server and
// then waits for it to have read them, a round trip whose reply the X library allocates,
// every frame. Elsewhere (another video driver, an unusual visual) SDL's update is used.
#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

#include "backends/shared/frame_damage.h"

namespace fh::sdl {

class WindowCopy {
public:
    /// The copy for `window`, drawn by `renderer`; null where it does not apply (a GPU
    /// driver, or SDL's OpenGL renderer without GLX or without copy_sub_buffer).
    static std::unique_ptr<WindowCopy> open(SDL_Window* window, SDL_Renderer* renderer);
    /// Sends `boxes` (screen pixels, origin top left) of the back buffer to the window; the
    /// renderer's queued drawing must already be flushed.
    void copy(const std::vector<PixelBox>& boxes, int outputHeight);
    /// Whether the X server's window is `width` x `height` right now. While a resize is
    /// under way the server's size runs ahead of the one SDL has told the game, and a copy
    /// of a box the window no longer has is an X error that ends the program.
    bool sizeIs(int width, int height) const;
    /// Frames drawn at one size before copies start: a GL driver's buffer catches up with
    /// a resize a few frames after the server and SDL's events (until then frames are
    /// swapped whole), while the window surface is made at the size SDL knows.
    int settleFrames() const { return surfaceWindow_ ? 0 : 5; }

private:
    struct XPut;  // the X library's image sending, where it applies
    /// Whether `surface`'s pixels can be sent as they are, the image aimed at them.
    bool aimAt(SDL_Surface* surface);

    SDL_Window* surfaceWindow_ = nullptr;  // set when the back buffer is the window surface
    std::vector<SDL_Rect> rects_;           // the boxes, for one update of the surface
    std::unique_ptr<XPut, void (*)(XPut*)> put_{nullptr, nullptr};
    using CopyFn = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    using QueryFn = void (*)(void* display, unsigned long drawable, int attribute, unsigned* value);
    CopyFn copy_ = nullptr;
    QueryFn query_ = nullptr;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
};

}  // namespace fh::sdl
