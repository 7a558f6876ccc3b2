// Copies of part of the back buffer: SDL's own for its window surface, or GLX's, found at
// run time through SDL (nothing here links against GL or X).
#include "backends/sdl/window_copy.h"

#include <SDL_syswm.h>

#include <cstring>

namespace fh::sdl {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
constexpr int kGlxWidth = 0x801D;         // GLX_WIDTH
constexpr int kGlxHeight = 0x801E;        // GLX_HEIGHT

bool hasWord(const char* list, const char* word) {
    if (!list) return false;
    const size_t n = std::strlen(word);
    for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

std::unique_ptr<WindowCopy> WindowCopy::open(SDL_Window* window, SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return nullptr;
    if (std::strcmp(info.name, "software") == 0) {
        // SDL's software renderer draws into the window surface and never clears it.
        auto result = std::make_unique<WindowCopy>();
        result->surfaceWindow_ = window;
        return result;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    if (std::strcmp(info.name, "opengl") != 0) return nullptr;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
    using Extensions = const char* (*)(Display*, int);
    using CurrentDrawable = unsigned long (*)();
    using GetString = const unsigned char* (*)(unsigned);
    auto extensions = reinterpret_cast<Extensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto currentDrawable = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    auto copy = reinterpret_cast<CopyFn>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    auto query = reinterpret_cast<QueryFn>(SDL_GL_GetProcAddress("glXQueryDrawable"));
    if (!extensions || !currentDrawable || !getString || !copy || !query) return nullptr;
    // The renderer's context must be GLX's, on this very window.
    if (currentDrawable() != wm.info.x11.window) return nullptr;
    if (!hasWord(extensions(wm.info.x11.display, DefaultScreen(wm.info.x11.display)), "GLX_MESA_copy_sub_buffer"))
        return nullptr;
    // A GPU swaps in step with the display and copies for free: leave it to swap.
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name || (!std::strstr(name, "llvmpipe") && !std::strstr(name, "softpipe"))) return nullptr;
    auto result = std::make_unique<WindowCopy>();
    result->copy_ = copy;
    result->query_ = query;
    result->display_ = wm.info.x11.display;
    result->drawable_ = wm.info.x11.window;
    return result;
#else
    (void)window;
    (void)renderer;
    return nullptr;
#endif
}

void WindowCopy::copy(const std::vector<PixelBox>& boxes, int outputHeight) {
    if (surfaceWindow_) {
        // One update for all of them: each waits for the X server to take the pixels.
        rects_.clear();
        for (const PixelBox& box : boxes)
            if (!box.empty()) rects_.push_back(SDL_Rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
        if (!rects_.empty())
            SDL_UpdateWindowSurfaceRects(surfaceWindow_, rects_.data(), static_cast<int>(rects_.size()));
        return;
    }
    // GLX counts rows from the bottom.
    for (const PixelBox& box : boxes)
        if (!box.empty()) copy_(display_, drawable_, box.x0, outputHeight - box.y1, box.x1 - box.x0, box.y1 - box.y0);
}

bool WindowCopy::sizeIs(int width, int height) const {
    if (surfaceWindow_) {
        // The surface follows the window's size as SDL sees it; copies are clipped to it.
        const SDL_Surface* surface = SDL_GetWindowSurface(surfaceWindow_);
        return surface && surface->w == width && surface->h == height;
    }
    unsigned w = 0, h = 0;
    query_(display_, drawable_, kGlxWidth, &w);
    query_(display_, drawable_, kGlxHeight, &h);
    return w == static_cast<unsigned>(width) && h == static_cast<unsigned>(height);
}

}  // namespace fh::sdl
