// The farmhurdles executable.
#include <cstdlib>  // says whether this is the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/run.h"
#include "backends/speech/speech.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // The largest buffers are made once and let go (a tune being made, a level's sounds,
    // the data as it is read): each goes to the system and back, rather than the C
    // library raising its threshold after the first and keeping the rest in its heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    fh::speech::install();
    return fh::app::runMain({argv + 1, argv + argc});
}
