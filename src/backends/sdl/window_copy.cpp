// Copies of part of the back buffer: the window surface's through the X library (or SDL's
// own update elsewhere), or GLX's; the X and GL functions are found at run time through
// SDL (nothing here links against GL or X).
#include "backends/sdl/window_copy.h"

#include <SDL_syswm.h>

#include <cstring>
#include <type_traits>

#include "backends/sdl/software_copy.h"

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

#if defined(SDL_VIDEO_DRIVER_X11)
struct WindowCopy::XPut {
    void* library = nullptr;
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XWindowAttributes attributes{};
    XImage image{};
    SDL_Surface* surface = nullptr;  // whose pixels `image` describes
    int (*putImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned) = nullptr;
    int (*flush)(Display*) = nullptr;
    Status (*initImage)(XImage*) = nullptr;
    int (*freeGc)(Display*, GC) = nullptr;

    static XPut* open(const SDL_SysWMinfo& wm) {
        auto put = std::make_unique<XPut>();
        put->library = SDL_LoadObject("libX11.so.6");  // SDL has it loaded already
        if (!put->library) return nullptr;
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(put->library, name));
            return fn != nullptr;
        };
        Status (*getAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
        GC (*createGc)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
        put->display = wm.info.x11.display;
        put->window = wm.info.x11.window;
        if (!find(put->putImage, "XPutImage") || !find(put->flush, "XFlush") || !find(put->initImage, "XInitImage") ||
            !find(put->freeGc, "XFreeGC") || !find(getAttributes, "XGetWindowAttributes") ||
            !find(createGc, "XCreateGC") || !getAttributes(put->display, put->window, &put->attributes) ||
            !put->attributes.visual || !(put->gc = createGc(put->display, put->window, 0, nullptr))) {
            close(put.release());
            return nullptr;
        }
        return put.release();
    }
    static void close(XPut* put) {
        if (!put) return;
        if (put->gc) put->freeGc(put->display, put->gc);
        if (put->library) SDL_UnloadObject(put->library);
        delete put;
    }
};
#else
struct WindowCopy::XPut {
    static void close(XPut*) {}
};
#endif

std::unique_ptr<WindowCopy> WindowCopy::open(SDL_Window* window, SDL_Renderer* renderer) {
    if (isSoftwareRenderer(renderer)) {
        // SDL's software renderer draws into the window surface and never clears it.
        auto result = std::make_unique<WindowCopy>();
        result->surfaceWindow_ = window;
#if defined(SDL_VIDEO_DRIVER_X11)
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11)
            result->put_ = {XPut::open(wm), XPut::close};
#endif
        return result;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0) return nullptr;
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

bool WindowCopy::aimAt(SDL_Surface* surface) {
#if defined(SDL_VIDEO_DRIVER_X11)
    XPut& put = *put_;
    if (put.surface == surface && put.image.data == surface->pixels && put.image.width == surface->w &&
        put.image.height == surface->h)
        return true;
    put.surface = nullptr;
    // Only pixels laid out as the window's visual wants them go as they are; the server
    // would refuse others, and the X library ends the program at such an error.
    const Visual* visual = put.attributes.visual;
    const SDL_PixelFormat* format = surface->format;
    if (format->BitsPerPixel != 32 || (put.attributes.depth != 24 && put.attributes.depth != 32) ||
        format->Rmask != visual->red_mask || format->Gmask != visual->green_mask || format->Bmask != visual->blue_mask)
        return false;
    XImage image{};
    image.width = surface->w;
    image.height = surface->h;
    image.format = ZPixmap;
    image.data = static_cast<char*>(surface->pixels);
    image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = put.attributes.depth;
    image.bytes_per_line = surface->pitch;
    image.bits_per_pixel = 32;
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    if (!put.initImage(&image)) return false;
    put.image = image;
    put.surface = surface;
    return true;
#else
    (void)surface;
    return false;
#endif
}

void WindowCopy::copy(const std::vector<PixelBox>& boxes, int outputHeight) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_Surface* surface = put_ && surfaceWindow_ ? SDL_GetWindowSurface(surfaceWindow_) : nullptr;
    if (surface && aimAt(surface)) {
        for (const PixelBox& box : boxes) {
            // Clipped to the surface: the server's window may be a resize ahead of it.
            const PixelBox part = intersect(box, PixelBox{0, 0, surface->w, surface->h});
            if (!part.empty())
                put_->putImage(put_->display, put_->window, put_->gc, &put_->image, part.x0, part.y0, part.x0,
                               part.y0, static_cast<unsigned>(part.x1 - part.x0),
                               static_cast<unsigned>(part.y1 - part.y0));
        }
        put_->flush(put_->display);
        return;
    }
#endif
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
