// Whether a window is likely to have a GPU to draw with, asked before any GL is loaded.
// Opening a GL context costs 40-50 ms and 80 MiB even where there is no GPU and Mesa's
// software GL (llvmpipe) would only do on the CPU what SDL's own software renderer does
// with a fraction of that: without a GPU the game draws with SDL's renderer instead.
#pragma once
#include <SDL.h>

namespace fh::sdl {

/// False where GL could only be software: LIBGL_ALWAYS_SOFTWARE or a software Gallium
/// driver asked for, or an X server without DRI3 or DRI2 (Mesa's GPU drivers) or NV-GLX (NVIDIA's
/// own), as under Xvfb or a virtual machine's plain framebuffer. True everywhere else,
/// other video drivers than X11 included, where GL is what SDL picks anyway.
bool windowLikelyHasGpu(SDL_Window* window);

}  // namespace fh::sdl
