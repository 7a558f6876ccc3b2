// Reads a window's pixels back from the X server.
#include "x_window_pixels.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace fh::testing {

// Finds this process's window by running xdotool on its own pid, loads libX11 at run time and
// copies pixels out of an XImage fetched over a separate display connection. No window id, no
// library or no display gives an empty vector. The X functions are pointers into the loaded
// library, so it is closed only after the image and the display are released.
std::vector<uint32_t> shownWindowPixels(int width, int height) {
    std::string id;
    if (FILE* search = popen(("xdotool search --pid " + std::to_string(getpid()) + " 2>/dev/null").c_str(), "r")) {
        char line[64];
        while (std::fgets(line, sizeof line, search)) id = line;
        pclose(search);
    }
    if (id.empty()) return {};
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11) return {};
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    auto getImage = reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
        dlsym(x11, "XGetImage"));
    std::vector<uint32_t> pixels;
    // The ternary takes the whole && chain as its condition, so openDisplay is called only once
    // all three symbols were found.
    if (Display* display = openDisplay && closeDisplay && getImage ? openDisplay(nullptr) : nullptr) {
        if (XImage* image = getImage(display, std::stoul(id), 0, 0, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), ~0ul, ZPixmap)) {
            pixels.reserve(static_cast<size_t>(width) * height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels.push_back(static_cast<uint32_t>(image->f.get_pixel(image, x, y)) & 0xffffff);
            image->f.destroy_image(image);
        }
        closeDisplay(display);
    }
    dlclose(x11);
    return pixels;
}

}  // namespace fh::testing
