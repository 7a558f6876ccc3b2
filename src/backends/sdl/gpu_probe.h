// Whether a window draws with SDL's software renderer or with GL, decided before any GL is
// loaded. Opening a GL context costs 40-50 ms and 80 MiB even where there is no GPU and
// Mesa's software GL (llvmpipe) would only do on the CPU what SDL's own software renderer
// does with a fraction of that; but SDL's renderer draws on the game's own thread, and
// llvmpipe shares a large screen among several.
#pragma once
#include <SDL.h>

namespace fh::sdl {

/// False where GL could only be software: LIBGL_ALWAYS_SOFTWARE or a software Gallium
/// driver asked for, or an X server without DRI3 or DRI2 (Mesa's GPU drivers) or NV-GLX
/// (NVIDIA's own), as under Xvfb or a virtual machine's plain framebuffer. True everywhere
/// else, other video drivers than X11 included, where GL is what SDL picks anyway.
bool windowLikelyHasGpu(SDL_Window* window);

/// The desktop's pixels, which a full-screen window fills (1920x1080 if SDL cannot tell).
long displayPixels();

/// SDL's software renderer walks the farm at 30 fps full screen up to about 1600x900 (at
/// 1920x1080 it managed 25 fps, where llvmpipe's raster threads hold 30).
constexpr long kSoftwareDisplayPixels = 1600L * 900L;

/// Whether `window` draws with SDL's software renderer: as the player's SDL_RENDER_DRIVER
/// says, else without a GPU on a display of at most kSoftwareDisplayPixels.
bool drawsInSoftware(SDL_Window* window);

}  // namespace fh::sdl
