// Preloaded into a measured game by state_bench.py: counts the frames it presents
// (SDL_RenderPresent or SDL_GL_SwapWindow, or, where the game shows only the changed boxes
// of a frame, its copies to the window through XPutImage, SDL_UpdateWindowSurfaceRects or
// glXCopySubBufferMESA: the copies of one frame come together, so a copy more than 2 ms
// after the last starts a new frame) and the heap allocations of the whole process (every
// malloc, calloc and realloc, whoever calls them), and appends
// "<monotonic seconds> <frames> <allocations>" to $FH_PRESENT_LOG at the first frame and
// every 15th after it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long allocations;

void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
    __atomic_add_fetch(&allocations, 1, __ATOMIC_RELAXED);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    __atomic_add_fetch(&allocations, 1, __ATOMIC_RELAXED);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    __atomic_add_fetch(&allocations, 1, __ATOMIC_RELAXED);
    return __libc_realloc(p, n);
}

static long presented;

static void note(void) {
    // Written without allocating, so as not to count itself.
    const long allocated = __atomic_load_n(&allocations, __ATOMIC_RELAXED);
    const char* path = getenv("FH_PRESENT_LOG");
    if (!path) return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    char line[96];
    int n = snprintf(line, sizeof line, "%.4f %ld %ld\n", ts.tv_sec + ts.tv_nsec / 1e9, presented, allocated);
    if (n > 0 && write(fd, line, (size_t)n) < 0) {
        // nothing to be done: the figure is missing
    }
    close(fd);
}

static void counted(void) {
    if (++presented == 1 || presented % 15 == 0) note();
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    counted();
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    counted();
}

// The copies of one frame's boxes come together: a copy more than 2 ms after the last
// starts a new frame.
static double lastCopy = -1;

static void copied(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    double now = ts.tv_sec + ts.tv_nsec / 1e9;
    if (lastCopy < 0 || now - lastCopy > 0.002) counted();
    lastCopy = now;
}

// SDL's software renderer in a window: boxes of the window surface.
int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static int (*real)(void*, const void*, int);
    if (!real) real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    copied();
    return result;
}

// The game finds the GLX copy through SDL; hand it one that counts.
typedef void (*CopySubBuffer)(void*, unsigned long, int, int, int, int);
static CopySubBuffer realCopy;

static void countingCopy(void* display, unsigned long drawable, int x, int y, int w, int h) {
    realCopy(display, drawable, x, y, w, h);
    copied();
}

void* SDL_GL_GetProcAddress(const char* name) {
    static void* (*real)(const char*);
    if (!real) real = (void* (*)(const char*))dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress");
    void* p = real(name);
    if (p && strcmp(name, "glXCopySubBufferMESA") == 0) {
        realCopy = (CopySubBuffer)p;
        return (void*)countingCopy;
    }
    return p;
}

// The game sends its window surface's boxes with the X library's XPutImage, which it finds
// through SDL too.
typedef int (*PutImage)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned);
static PutImage realPut;

static int countingPut(void* display, unsigned long drawable, void* gc, void* image, int sx, int sy, int dx, int dy,
                       unsigned w, unsigned h) {
    int result = realPut(display, drawable, gc, image, sx, sy, dx, dy, w, h);
    copied();
    return result;
}

void* SDL_LoadFunction(void* handle, const char* name) {
    static void* (*real)(void*, const char*);
    if (!real) real = (void* (*)(void*, const char*))dlsym(RTLD_NEXT, "SDL_LoadFunction");
    void* p = real(handle, name);
    if (p && strcmp(name, "XPutImage") == 0) {
        realPut = (PutImage)p;
        return (void*)countingPut;
    }
    return p;
}
