// Preloaded into a measured game by state_bench.py: counts the frames it presents
// (SDL_RenderPresent or SDL_GL_SwapWindow) and appends "<monotonic seconds> <count>" to
// $FH_PRESENT_LOG at the first frame and every 15th after it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long presented;

static void note(void) {
    const char* path = getenv("FH_PRESENT_LOG");
    if (!path) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    fprintf(f, "%.4f %ld\n", ts.tv_sec + ts.tv_nsec / 1e9, presented);
    fclose(f);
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
