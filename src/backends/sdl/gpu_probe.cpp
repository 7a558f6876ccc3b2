// Asks the X server which GL it could give, from its extensions: one round trip each, no GL
// library loaded. Nothing here links against X: the query is found in the X library that
// SDL has already loaded.
#include "backends/sdl/gpu_probe.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

namespace fh::sdl {
namespace {

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0;
}

bool softwareGalliumAsked() {
    const char* v = std::getenv("GALLIUM_DRIVER");
    return v && (std::strcmp(v, "llvmpipe") == 0 || std::strcmp(v, "softpipe") == 0 || std::strcmp(v, "swr") == 0);
}

}  // namespace

bool windowLikelyHasGpu(SDL_Window* window) {
    if (set("LIBGL_ALWAYS_SOFTWARE") || softwareGalliumAsked()) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return true;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    void* x11 = SDL_LoadObject("libX11.so.6");
    auto query = x11 ? reinterpret_cast<QueryExtension>(SDL_LoadFunction(x11, "XQueryExtension")) : nullptr;
    bool gpu = true;
    if (query) {
        int opcode = 0, event = 0, error = 0;
        Display* display = wm.info.x11.display;
        gpu = query(display, "DRI3", &opcode, &event, &error) || query(display, "DRI2", &opcode, &event, &error) ||
              query(display, "NV-GLX", &opcode, &event, &error);
    }
    if (x11) SDL_UnloadObject(x11);  // SDL keeps its own hold on the library
    return gpu;
#else
    (void)window;
    return true;
#endif
}

long displayPixels() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) return long{mode.w} * mode.h;
    return 1920L * 1080L;
}

bool drawsInSoftware(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && *asked) return std::strcmp(asked, "software") == 0;
    return !windowLikelyHasGpu(window) && displayPixels() <= kSoftwareDisplayPixels;
}

}  // namespace fh::sdl
