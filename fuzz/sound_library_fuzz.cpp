// Fuzz target: a sound library file, read into recipes (not synthesised: every accepted
// recipe is bounded in length, and synthesis would slow the search to a crawl). Anything but
// recipes or a one-line DataError is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data_error_check.h"
#include "engine/audio/audio_recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        fh::audio::parseLibrary("Fuzzed.json", std::string(reinterpret_cast<const char*>(data), size));
    } catch (const fh::DataError& e) {
        requireOneLine(e);
    }
    return 0;
}
